// The exported float column passes: checks, then one kernel call in the
// calling thread (the float column pass never forks).
#include "core/pxl_internal.h"

#include <cstdint>

#include "filter/separable/pipeline_frame.h"
#include "filter/separable/column_kernels_32f.h"

namespace {

StatusCode columnPipeline(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi,
                          const float* pKernel, int k, const uint8_t* pBuffer, int channels) {
  const StatusCode st =
      pxl::sep::checkColumnArgs(ppSrc, pDst, dstStep, roi, pKernel, k, pBuffer, channels, false);
  if (st != StatusOk) return st;
  // Interleaved channels are filtered as one row three times as wide.
  const RoiSize rows{roi.width * channels, roi.height};
  const int step = dstStep / 4;
  if (k == 3) return ownFilterColumnPipeline_32f_C1R_3x3(ppSrc, pDst, step, rows, pKernel);
  if (k == 5) return ownFilterColumnPipeline_32f_C1R_5x5(ppSrc, pDst, step, rows, pKernel);
  return ownFilterColumnPipeline_32f_C1R_X(ppSrc, pDst, step, rows, pKernel, k);
}

}  // namespace

StatusCode pxliFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst, int dstStep,
                                            RoiSize roiSize, const float* pKernel, int kernelSize,
                                            uint8_t* pBuffer) {
  return columnPipeline(ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, pBuffer, 1);
}

StatusCode pxliFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst, int dstStep,
                                            RoiSize roiSize, const float* pKernel, int kernelSize,
                                            uint8_t* pBuffer) {
  return columnPipeline(ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, pBuffer, 3);
}
