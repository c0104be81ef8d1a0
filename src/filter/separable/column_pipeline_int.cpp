// The exported integer column passes (16s, 16s8u, 16s8s, Low_16s): checks,
// the thread split and the choice of column kernel by kernel size, on the
// frame of the float passes. Three interleaved channels are filtered as one
// row three times as wide.
#include "core/pxl_internal.h"

#include <cstdint>

#include "filter/separable/column_kernels_int.h"
#include "filter/separable/pipeline_frame.h"

namespace {

template <class Dst>
using ColumnKernel = StatusCode (*)(const int16_t* const*, Dst*, int, RoiSize, const int16_t*, int,
                                    int, int, int);

// One set of kernels per destination format; columnPipeline picks a member by kernel size, so all
// three must share the ColumnKernel signature even where a kernel ignores some arguments.
template <class Dst>
struct ColumnKernels {
  ColumnKernel<Dst> k3, k5, kx;
  int alignColumns;  // the per-thread block is 12 x ch x alignUp(W) + 32 bytes
};

constexpr ColumnKernels<int16_t> k16s{ownFilterColumnPipeline_16s_C1R_3x3,
                                      ownFilterColumnPipeline_16s_C1R_5x5,
                                      ownFilterColumnPipeline_16s_C1R_X, 4};
constexpr ColumnKernels<uint8_t> k16s8u{ownFilterColumnPipeline_16s8u_C1R_3x3,
                                        ownFilterColumnPipeline_16s8u_C1R_5x5,
                                        ownFilterColumnPipeline_16s8u_C1R_X, 4};
constexpr ColumnKernels<int8_t> k16s8s{ownFilterColumnPipeline_16s8s_C1R_3x3,
                                       ownFilterColumnPipeline_16s8s_C1R_5x5,
                                       ownFilterColumnPipeline_16s8s_C1R_X, 4};
constexpr ColumnKernels<int16_t> kLow{ownFilterColumnLowPipeline_16s_C1R_3x3,
                                      ownFilterColumnLowPipeline_16s_C1R_5x5,
                                      ownFilterColumnLowPipeline_16s_C1R_X, 8};

template <class Dst>
StatusCode columnPipeline(const ColumnKernels<Dst>& kernels, int channels,
                          const int16_t* const* ppSrc, Dst* pDst, int dstStep, RoiSize roi,
                          const int16_t* pKernel, int k, int divisor, uint8_t* pBuffer) {
  // The zero-divisor test goes in with the other argument checks and has to come first, because
  // the single-precision kernels compute 1/divisor without testing it again.
  const StatusCode st = pxl::sep::checkColumnArgs(ppSrc, pDst, dstStep, roi, pKernel, k, pBuffer,
                                                  channels, divisor == 0);
  if (st != StatusOk) return st;
  // Kernels count samples, not pixels: 10 pixels of 3 channels become a row of 30, and the
  // vector/tail split is taken from that 30.
  const int H = roi.height, width = roi.width * channels;
  // dstStep is in bytes here, while the kernels step in destination elements: 640 bytes is 320 for
  // int16 and 640 for the 8-bit types.
  const int dstStepArg = dstStep / static_cast<int>(sizeof(Dst));
  const ColumnKernel<Dst> kernel = k == 3 ? kernels.k3 : k == 5 ? kernels.k5 : kernels.kx;
  // Output row y reads ppSrc[y .. y + k - 1], so moving both pointers by firstRow is enough to
  // start a stripe. firstRow and H also go to the kernel, whose choice of formula depends on the
  // place in the whole image: a 3-row stripe starting at row 40 must not treat its first row as
  // image row 0.
  auto run = [&](int firstRow, int rows, uint8_t*) {
    return kernel(ppSrc + firstRow, pxl::rowAt(pDst, dstStep, firstRow), dstStepArg,
                  RoiSize{width, rows}, pKernel, k, divisor, firstRow, H);
  };
  const int T = owncvGetMaxNumThreads();
  const bool fork = runsepomp(k) != 0 && pxl::sep::bigEnoughToSplit(roi, T);
  const int64_t a = kernels.alignColumns;
  // The width is rounded up in pixels before scaling by channels. For W = 10 and one channel,
  // alignment 4 gives 12 x 12 + 32 = 176 bytes and alignment 8 gives 12 x 16 + 32 = 224. The int64
  // alignment makes the product 64-bit.
  const int64_t block = 12 * channels * ((roi.width + a - 1) / a * a) + 32;
  return pxl::sep::forEachPipelineStripe(fork, T, H, k, block, pBuffer, 1, run);
}

}  // namespace

#define PXL_COLUMN_ENTRY(name, Dst, kernels, channels)                                           \
  StatusCode name(const int16_t* const* ppSrc, Dst* pDst, int dstStep, RoiSize roiSize,          \
                  const int16_t* pKernel, int kernelSize, int divisor, uint8_t* pBuffer) {       \
    return columnPipeline(kernels, channels, ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, \
                          divisor, pBuffer);                                                     \
  }

PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s_C1R, int16_t, k16s, 1)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s_C3R, int16_t, k16s, 3)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s8u_C1R, uint8_t, k16s8u, 1)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s8u_C3R, uint8_t, k16s8u, 3)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s8s_C1R, int8_t, k16s8s, 1)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_16s8s_C3R, int8_t, k16s8s, 3)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_Low_16s_C1R, int16_t, kLow, 1)
PXL_COLUMN_ENTRY(pxliFilterColumnPipeline_Low_16s_C3R, int16_t, kLow, 3)
#undef PXL_COLUMN_ENTRY
