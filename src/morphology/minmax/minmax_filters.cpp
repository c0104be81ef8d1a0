// The rectangular min/max filters with a replicated border and their
// work-buffer queries: argument checks, then the rectangle path of
// minmax_kernels.h.
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/checks.h"
#include "morphology/minmax/minmax_kernels.h"

namespace {

using namespace pxl::minmax;

// 32f one-channel and 8u four-channel images of at most 16384 bytes take the
// small-image row table.
template <class T, int Ch>
constexpr bool kSmallTable = (sizeof(T) == 4 && Ch == 1) || (sizeof(T) == 1 && Ch == 4);

template <class Op, class T, int Ch>
StatusCode filterMinMax(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, RoiSize mask,
                        ImagePoint anchor, uint8_t* pBuffer) {
  constexpr int es = static_cast<int>(sizeof(T));
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
    return StatusBadAnchor;
  if (pxl::stepTooSmall(srcStep, roi.width, Ch, es)) return StatusBadStep;
  if (es > 1 && pxl::stepMisaligned(srcStep, es)) return StatusStepNotElementMultiple;
  if (pxl::stepTooSmall(dstStep, roi.width, Ch, es)) return StatusBadStep;
  if (es > 1 && pxl::stepMisaligned(dstStep, es)) return StatusStepNotElementMultiple;
  filterRect<Op, T, Ch>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, pBuffer,
                        kSmallTable<T, Ch>);
  return StatusOk;
}

template <class T, int Ch>
StatusCode filterBufferSize(int roiWidth, RoiSize mask, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roiWidth < 1) return StatusBadSize;
  if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
  const int64_t bytes = rectBufferBytes(roiWidth, mask.height, Ch * static_cast<int>(sizeof(T)));
  if (bytes < 0) return StatusBadSize;
  *pBufferSize = static_cast<int>(bytes);
  return StatusOk;
}

}  // namespace

#define PXL_MINMAX_FILTER(NAME, OP, T, CH)                                                  \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,        \
                  RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer) {                  \
    return filterMinMax<OP, T, CH>(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, anchor, \
                                   pBuffer);                                                \
  }
#define PXL_MINMAX_QUERY(NAME, T, CH)                                 \
  StatusCode NAME(int roiWidth, RoiSize maskSize, int* pBufferSize) { \
    return filterBufferSize<T, CH>(roiWidth, maskSize, pBufferSize);  \
  }

PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_8u_C1R, MaxOp, uint8_t, 1)
PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_8u_C3R, MaxOp, uint8_t, 3)
PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_8u_C4R, MaxOp, uint8_t, 4)
PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_32f_C1R, MaxOp, float, 1)
PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_32f_C3R, MaxOp, float, 3)
PXL_MINMAX_FILTER(pxliFilterMaxBorderReplicate_32f_C4R, MaxOp, float, 4)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_8u_C1R, MinOp, uint8_t, 1)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_8u_C3R, MinOp, uint8_t, 3)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_8u_C4R, MinOp, uint8_t, 4)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_32f_C1R, MinOp, float, 1)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_32f_C3R, MinOp, float, 3)
PXL_MINMAX_FILTER(pxliFilterMinBorderReplicate_32f_C4R, MinOp, float, 4)

PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_8u_C1R, uint8_t, 1)
PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_8u_C3R, uint8_t, 3)
PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_8u_C4R, uint8_t, 4)
PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_32f_C1R, float, 1)
PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_32f_C3R, float, 3)
PXL_MINMAX_QUERY(pxliFilterMaxGetBufferSize_32f_C4R, float, 4)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_8u_C1R, uint8_t, 1)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_8u_C3R, uint8_t, 3)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_8u_C4R, uint8_t, 4)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_32f_C1R, float, 1)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_32f_C3R, float, 3)
PXL_MINMAX_QUERY(pxliFilterMinGetBufferSize_32f_C4R, float, 4)
