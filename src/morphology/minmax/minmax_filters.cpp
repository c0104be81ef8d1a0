// The rectangular min/max filters with a replicated border and their
// work-buffer queries.
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/threads.h"
#include "morphology/minmax/minmax_filter.h"

namespace {

using namespace pxl::minmax;
using pxl::MaxOp;
using pxl::MinOp;

// The exports size one ring per thread of the current thread limit.
template <class Op, class T, int Ch>
StatusCode filterExport(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, RoiSize mask,
                        ImagePoint anchor, uint8_t* pBuffer) {
  // The ring count is worked out again from the thread limit in force now, so that limit must not
  // have risen since the buffer was queried: thread t carves its ring t blocks into pBuffer. This
  // runs before the argument checks, hence the guard; a mask height below 1 gets the placeholder 1
  // and is refused in filterMinMax before any ring is carved.
  const int rings = roi.width >= 1 && mask.height >= 1
                        ? filterRings<T, Ch>(roi.width, mask.height, owncvGetMaxNumThreads())
                        : 1;
  // With no RowsDone passed, large results may be written with non-temporal stores.
  return filterMinMax<Op, T, Ch>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, pBuffer, rings);
}

// Op is not a parameter because a ring holds row results of the same size for maximum and minimum.
template <class T, int Ch>
StatusCode filterBufferSize(int roiWidth, RoiSize mask, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  // No ROI height is needed: a ring's size follows from the row width and mask height alone.
  if (roiWidth < 1) return StatusBadSize;
  // The mask width is checked but does not enter the size.
  if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
  // For example, 8u one-channel, width 100, mask height 3: one ring takes 2*3*(100+32) + 32*3 + 32
  // = 920 bytes, so a limit of 4 threads gives 3680.
  return pxl::storeQuery(filterBufferBytes<T, Ch>(roiWidth, mask.height, owncvGetMaxNumThreads()),
                         pBufferSize);
}

}  // namespace

#define PXL_MINMAX_FILTER(NAME, OP, T, CH)                                                  \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,        \
                  RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer) {                  \
    return filterExport<OP, T, CH>(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, anchor, \
                                   pBuffer);                                                \
  }
#define PXL_MINMAX_QUERY(NAME, T, CH)                                 \
  StatusCode NAME(int roiWidth, RoiSize maskSize, int* pBufferSize) { \
    return filterBufferSize<T, CH>(roiWidth, maskSize, pBufferSize);  \
  }

// Each operation, type and channel count used here needs its PXL_MINMAX_DECLARE line and a
// matching PXL_MINMAX_DEFINE in a forms file; declared without a definition, it fails to link.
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
