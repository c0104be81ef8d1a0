// Work-buffer sizes of the separable row and column passes. A threaded pass
// gives each thread of the team a row-pointer array and a scratch block, so
// every size counts the thread limit T: 32 x T + 8 x T x (H + k) + T x B,
// B being the per-thread block of the function. Sizes are formed in 64 bits;
// a size beyond the int range is refused rather than wrapped.
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/align.h"
#include "core/size_math.h"
#include "core/threads.h"

namespace {

using pxl::alignUp;
using pxl::Bytes;

// blockBytes(k, W) is the per-thread block; extraPerThread the row pass of
// one-channel floats' additional 16 bytes per thread.
template <class Block>
StatusCode pipelineSize(RoiSize roi, int kernelSize, int* pBufferSize, Block blockBytes,
                        int64_t extraPerThread = 0) {
  if (!pBufferSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1 || kernelSize < 1) return StatusBadSize;
  const Bytes T = owncvGetMaxNumThreads();
  const Bytes bytes = T * 32 + T * 8 * (Bytes(roi.height) + kernelSize) +
                      T * blockBytes(kernelSize, roi.width) + T * extraPerThread;
  return pxl::storeQuery(bytes, pBufferSize);
}

// Per-thread blocks of the row passes: a + b x kernelSize bytes.
StatusCode rowSize(RoiSize roi, int k, int* p, int64_t perTap, int64_t fixed, int64_t extra = 0) {
  return pipelineSize(
      roi, k, p, [=](int kk, int) { return Bytes(perTap) * kk + fixed; }, extra);
}

// Per-thread blocks of the integer column passes: perColumn x alignUp(W) + 32.
StatusCode columnSize(RoiSize roi, int k, int* p, int64_t perColumn, int64_t align) {
  return pipelineSize(roi, k, p,
                      [=](int, int w) { return Bytes(perColumn) * alignUp(w, align) + 32; });
}

// The float column passes never fork and need no buffer beyond a token one.
StatusCode columnSize32f(RoiSize roi, int k, int* p) {
  if (!p) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1 || k < 1) return StatusBadSize;
  *p = 32;
  return StatusOk;
}

}  // namespace

StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 36, 112);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 60, 112);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C1R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 48, 80);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C3R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 40, 64);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 24, 64);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 208, 64);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C1R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 128, 64, 16);
}
StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C3R(RoiSize roi, int k, int* p) {
  return rowSize(roi, k, p, 192, 32);
}

StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C1R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 12, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C3R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 36, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C1R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 12, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C3R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 36, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C1R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 12, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C3R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 36, 4);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 12, 8);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R(RoiSize roi, int k, int* p) {
  return columnSize(roi, k, p, 36, 8);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C1R(RoiSize roi, int k, int* p) {
  return columnSize32f(roi, k, p);
}
StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C3R(RoiSize roi, int k, int* p) {
  return columnSize32f(roi, k, p);
}
