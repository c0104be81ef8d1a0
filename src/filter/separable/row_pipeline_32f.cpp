// The exported float row passes: checks, the thread split and the choice of
// row kernel by kernel size.
#include "core/pxl_internal.h"

#include <atomic>
#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "filter/separable/row_kernels_32f.h"
#include "filter/separable/vec32f.h"

namespace {

// Rows a thread team of T splits once the image has T x 32768 pixels.
bool bigEnoughToSplit(RoiSize roi, int T) {
  return static_cast<int64_t>(roi.width) * roi.height >= (static_cast<int64_t>(T) << 15);
}

template <class BorderArg>
using RowKernel = StatusCode (*)(const float*, int, float**, void*, RoiSize, const float*, int,
                                 int, BorderArg, int);
template <class BorderArg>
using RowKernelX = StatusCode (*)(const float*, int, float**, void*, RoiSize, const float*, int,
                                  int, int, BorderArg, int);

template <class BorderArg>
struct RowKernels {
  RowKernel<BorderArg> k3, k5;
  RowKernelX<BorderArg> kx;
};

constexpr RowKernels<float> kC1{ownFilterRowBorderPipeline_32f_C1R_3x3,
                                ownFilterRowBorderPipeline_32f_C1R_5x5,
                                ownFilterRowBorderPipeline_32f_C1R_X};
constexpr RowKernels<const float*> kC3{ownFilterRowBorderPipeline_32f_C3R_3x3,
                                       ownFilterRowBorderPipeline_32f_C3R_5x5,
                                       ownFilterRowBorderPipeline_32f_C3R_X};

template <class BorderArg>
StatusCode rowPipeline(const RowKernels<BorderArg>& kernels, int64_t blockBytes,
                       bool mayFork, const float* pSrc, int srcStep, float** ppDst, RoiSize roi,
                       const float* pKernel, int k, int xAnchor, BorderType borderType,
                       BorderArg borderArg, uint8_t* pBuffer) {
  const int W = roi.width, H = roi.height;
  const int srcStepArg = srcStep / 4;
  auto run = [&](const float* src, float** dst, void* scratch, int rows) {
    const RoiSize part{W, rows};
    if (k == 3) return kernels.k3(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType, borderArg, H);
    if (k == 5) return kernels.k5(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType, borderArg, H);
    return kernels.kx(src, srcStepArg, dst, scratch, part, pKernel, k, xAnchor, borderType, borderArg, H);
  };
  const int T = owncvGetMaxNumThreads();
  if (!mayFork || !bigEnoughToSplit(roi, T))
    return run(pSrc, ppDst, pxl::sep::alignUpPtr<void>(pBuffer, 32), H);

  // Thread t's scratch block lies past the team's row-pointer arrays, at
  // 32 x n + 8 x n x (H + k) + t x B, rounded up to 32 bytes. The threads
  // name their destination rows straight from ppDst.
  std::atomic<StatusCode> status{StatusOk};
  pxl::forEachStripe(pxl::teamRequest(T), H, [&](const pxl::Stripe& s) {
    const int64_t n = s.team;
    uint8_t* block = pBuffer + 32 * n + 8 * n * (static_cast<int64_t>(H) + k) + s.thread * blockBytes;
    const float* src = pxl::rowAt(pSrc, srcStep, s.firstRow);
    const StatusCode st = run(src, ppDst + s.firstRow, pxl::sep::alignUpPtr<void>(block, 32), s.rows);
    if (st != StatusOk) status.store(st);
  });
  return status.load();
}

// The checks every row pass makes, in order; StatusOk when the call may run.
StatusCode checkRowArgs(const float* pSrc, int srcStep, float** ppDst, RoiSize roi,
                        const float* pKernel, int k, int xAnchor, BorderType borderType,
                        const uint8_t* pBuffer, int channels, bool borderValueMissing) {
  if (!pSrc || !ppDst || !pKernel || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi) || k < 1) return StatusBadSize;
  if (xAnchor < 0 || xAnchor >= k) return StatusBadAnchor;
  if (pxl::stepTooSmall(srcStep, roi.width, channels, 4)) return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, 4)) return StatusStepNotElementMultiple;
  if (borderType < 0 || borderType > 4) return StatusBadArgument;
  if (borderType == 0 && borderValueMissing) return StatusNullPointer;
  // Every destination row is named before anything is written.
  for (int y = 0; y < roi.height; ++y)
    if (!ppDst[y]) return StatusNullPointer;
  return StatusOk;
}

}  // namespace

StatusCode pxliFilterRowBorderPipeline_32f_C1R(const float* pSrc, int srcStep, float** ppDst,
                                               RoiSize roiSize, const float* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               float borderValue, uint8_t* pBuffer) {
  const StatusCode st = checkRowArgs(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                                     borderType, pBuffer, 1, false);
  if (st != StatusOk) return st;
  return rowPipeline(kC1, 128 * static_cast<int64_t>(kernelSize) + 64,
                     runsepomp(kernelSize) != 0, pSrc, srcStep, ppDst, roiSize, pKernel,
                     kernelSize, xAnchor, borderType, borderValue, pBuffer);
}

StatusCode pxliFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep, float** ppDst,
                                               RoiSize roiSize, const float* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               const float borderValue[3], uint8_t* pBuffer) {
  const StatusCode st = checkRowArgs(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                                     borderType, pBuffer, 3, borderValue == nullptr);
  if (st != StatusOk) return st;
  return rowPipeline(kC3, 192 * static_cast<int64_t>(kernelSize) + 32, true, pSrc, srcStep,
                     ppDst, roiSize, pKernel, kernelSize, xAnchor, borderType, borderValue,
                     pBuffer);
}
