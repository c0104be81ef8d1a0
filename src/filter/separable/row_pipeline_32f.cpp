// The exported float row passes: checks, the thread split and the choice of
// row kernel by kernel size.
#include "core/pxl_internal.h"

#include <cstdint>

#include "filter/separable/pipeline_frame.h"
#include "filter/separable/row_kernels_32f.h"

namespace {

// BorderArg is a float for one channel and a pointer to the channel values for three. The last int
// is the height of the whole image, not of the stripe.
template <class BorderArg>
using RowKernel = StatusCode (*)(const float*, int, float**, void*, RoiSize, const float*, int, int,
                                 BorderArg, int);
// Same as RowKernel, with the kernel size inserted between the taps and the anchor.
template <class BorderArg>
using RowKernelX = StatusCode (*)(const float*, int, float**, void*, RoiSize, const float*, int,
                                  int, int, BorderArg, int);

template <class BorderArg>
struct RowKernels {
  RowKernel<BorderArg> k3, k5;
  RowKernelX<BorderArg> kx;
};

// The initialisers are positional, and k3 and k5 have the same type: swapping them would compile
// and run the wrong tap count.
constexpr RowKernels<float> kC1{ownFilterRowBorderPipeline_32f_C1R_3x3,
                                ownFilterRowBorderPipeline_32f_C1R_5x5,
                                ownFilterRowBorderPipeline_32f_C1R_X};
constexpr RowKernels<const float*> kC3{ownFilterRowBorderPipeline_32f_C3R_3x3,
                                       ownFilterRowBorderPipeline_32f_C3R_5x5,
                                       ownFilterRowBorderPipeline_32f_C3R_X};

// Expects arguments that have already been checked. It converts the step, picks the kernel by size
// and runs it over one stripe or several, returning the status that forEachPipelineStripe yields.
template <class BorderArg>
StatusCode rowPipeline(const RowKernels<BorderArg>& kernels, int64_t blockBytes, bool mayFork,
                       const float* pSrc, int srcStep, float** ppDst, RoiSize roi,
                       const float* pKernel, int k, int xAnchor, BorderType borderType,
                       BorderArg borderArg, uint8_t* pBuffer) {
  const int W = roi.width, H = roi.height;
  // The exported step is in bytes and the kernels count floats: 2560 bytes become 640. The byte
  // step is still needed below to find a stripe's first row.
  const int srcStepArg = srcStep / 4;
  // Runs one stripe. The part has the stripe's row count, but H is passed as the store height: an
  // image of 1080 rows cut into four still reports 1080 for each 270-row stripe, so the choice of
  // streaming does not vary with the thread count.
  auto run = [&](const float* src, float** dst, void* scratch, int rows) {
    const RoiSize part{W, rows};
    if (k == 3)
      return kernels.k3(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType,
                        borderArg, H);
    if (k == 5)
      return kernels.k5(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType,
                        borderArg, H);
    // Takes the remaining sizes, so small ones such as 1, 2 and 4 as well as 7 and up.
    return kernels.kx(src, srcStepArg, dst, scratch, part, pKernel, k, xAnchor, borderType,
                      borderArg, H);
  };
  const int T = owncvGetMaxNumThreads();
  const bool fork = mayFork && pxl::sep::bigEnoughToSplit(roi, T);
  return pxl::sep::forEachPipelineStripe(
      fork, T, H, k, blockBytes, pBuffer, 32, [&](int firstRow, int rows, uint8_t* scratch) {
        // The source advances by bytes and ppDst by entries, so row 0 of a stripe matches row
        // firstRow of the image in both.
        return run(pxl::rowAt(pSrc, srcStep, firstRow), ppDst + firstRow, scratch, rows);
      });
}

}  // namespace

StatusCode pxliFilterRowBorderPipeline_32f_C1R(const float* pSrc, int srcStep, float** ppDst,
                                               RoiSize roiSize, const float* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               float borderValue, uint8_t* pBuffer) {
  const StatusCode st = pxl::sep::checkRowArgs(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize,
                                               xAnchor, borderType, pBuffer, 1, false, false);
  if (st != StatusOk) return st;
  // Scratch per thread is 960 bytes for 7 taps; the 64-bit product cannot overflow for a large
  // kernel size. Whether this form may fork depends on runsepomp, unlike the three-channel one.
  return rowPipeline(kC1, 128 * static_cast<int64_t>(kernelSize) + 64, runsepomp(kernelSize) != 0,
                     pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor, borderType,
                     borderValue, pBuffer);
}

StatusCode pxliFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep, float** ppDst,
                                               RoiSize roiSize, const float* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               const float borderValue[3], uint8_t* pBuffer) {
  // The null test on borderValue is made here and handed over as a flag, since the shared check
  // does not receive the pointer.
  const StatusCode st =
      pxl::sep::checkRowArgs(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                             borderType, pBuffer, 3, borderValue == nullptr, false);
  if (st != StatusOk) return st;
  // For 7 taps a block has 1376 bytes, of which the any-size kernel uses 112 for broadcast taps,
  // 56 for the gathered channel and 216 for the edge rows, besides alignment.
  return rowPipeline(kC3, 192 * static_cast<int64_t>(kernelSize) + 32, true, pSrc, srcStep, ppDst,
                     roiSize, pKernel, kernelSize, xAnchor, borderType, borderValue, pBuffer);
}
