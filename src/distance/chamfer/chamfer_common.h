// Code shared by the 3x3 and 5x5 chamfer transforms: the output types'
// ceilings, the argument checks and row access.
#pragma once

#include "core/pxl_internal.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/checks.h"

namespace pxl::chamfer {

// The ceiling of every result, and the value of a pixel no path reaches.
template <class T>
constexpr T ceilingOf() {
  if constexpr (std::is_floating_point_v<T>)
    return FLT_MAX;
  else
    return std::numeric_limits<T>::max();
}

// Integer step costs are clamped to the ceiling: a step that costs at least
// the ceiling saturates whatever it starts from, so clamping changes no
// result and keeps every sum of a value and a cost inside 32 bits.
template <class T>
inline int32_t clampCost(int64_t cost) {
  return static_cast<int32_t>(std::min<int64_t>(cost, ceilingOf<T>()));
}

// The checks every chamfer transform runs, in order; `count` metrics.
template <class T, class M>
StatusCode checkArgs(const uint8_t* pSrc, int srcStep, const T* pDst, int dstStep, RoiSize roi,
                     const M* pMetrics, int count) {
  if (pSrc == nullptr || pDst == nullptr || pMetrics == nullptr) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (stepTooSmall(srcStep, roi.width, 1, 1) ||
      stepTooSmall(dstStep, roi.width, 1, static_cast<int>(sizeof(T))))
    return StatusBadStep;
  if (stepMisaligned(dstStep, static_cast<int>(sizeof(T)))) return StatusStepNotElementMultiple;
  for (int k = 0; k < count; ++k) {
    // Float costs must be positive numbers (a NaN is refused too).
    if constexpr (std::is_floating_point_v<M>) {
      if (!(pMetrics[k] > 0)) return StatusBadMetric;
    } else if (pMetrics[k] < 1) {
      return StatusBadMetric;
    }
  }
  return StatusOk;
}

// Rows of the source and destination.
template <class T>
struct Planes {
  const uint8_t* src;
  int srcStep;
  T* dst;
  int dstStep;
  int width;
  int height;
  const uint8_t* s(int y) const { return rowAt(src, srcStep, y); }
  T* d(int y) const { return rowAt(dst, dstStep, y); }
};

}  // namespace pxl::chamfer
