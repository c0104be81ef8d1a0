// The checks every morphology operation makes first, in this order: null
// pointers -8, a size below 1 -6, a step below one ROI row -14, a step that
// is not a whole number of elements -108, a border other than replicate -5.
#pragma once

#include <type_traits>

#include "core/checks.h"
#include "core/pxl_internal.h"

namespace pxl::morph {

template <class T>
constexpr int kElementType = std::is_same_v<T, float> ? ElementType32f : ElementType8u;

template <class T, int CH>
StatusCode checkCall(const T* pSrc, int srcStep, const T* pDst, int dstStep, RoiSize roi,
                     int borderType, const void* pState) {
  if (!pSrc || !pDst || !pState) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, CH, sizeof(T)) ||
      pxl::stepTooSmall(dstStep, roi.width, CH, sizeof(T)))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, sizeof(T)) || pxl::stepMisaligned(dstStep, sizeof(T)))
    return StatusStepNotElementMultiple;
  if (borderType != BorderReplicate) return StatusBadArgument;
  return StatusOk;
}

}  // namespace pxl::morph
