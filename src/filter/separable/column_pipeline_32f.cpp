// The exported float column passes: checks, then one kernel call in the
// calling thread (the float column pass never forks).
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/checks.h"
#include "filter/separable/column_kernels_32f.h"

namespace {

StatusCode columnPipeline(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi,
                          const float* pKernel, int k, const uint8_t* pBuffer, int channels) {
  if (!ppSrc || !pDst || !pKernel) return StatusNullPointer;
  if (pxl::badSize(roi) || k < 1) return StatusBadSize;
  if (pxl::stepTooSmall(dstStep, roi.width, channels, 4)) return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, 4)) return StatusStepNotElementMultiple;
  if (!pBuffer) return StatusNullPointer;
  const int64_t sourceRows = static_cast<int64_t>(roi.height) + k - 1;
  for (int64_t i = 0; i < sourceRows; ++i)
    if (!ppSrc[i]) return StatusNullPointer;
  // Interleaved channels are filtered as one row three times as wide.
  const RoiSize rows{roi.width * channels, roi.height};
  const int step = dstStep / 4;
  if (k == 3) return ownFilterColumnPipeline_32f_C1R_3x3(ppSrc, pDst, step, rows, pKernel);
  if (k == 5) return ownFilterColumnPipeline_32f_C1R_5x5(ppSrc, pDst, step, rows, pKernel);
  return ownFilterColumnPipeline_32f_C1R_X(ppSrc, pDst, step, rows, pKernel, k);
}

}  // namespace

StatusCode pxliFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst, int dstStep,
                                            RoiSize roiSize, const float* pKernel,
                                            int kernelSize, uint8_t* pBuffer) {
  return columnPipeline(ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, pBuffer, 1);
}

StatusCode pxliFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst, int dstStep,
                                            RoiSize roiSize, const float* pKernel,
                                            int kernelSize, uint8_t* pBuffer) {
  return columnPipeline(ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, pBuffer, 3);
}
