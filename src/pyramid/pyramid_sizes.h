// The two size rules every pyramid operation shares: the range of finer
// sizes that reduce to a size (up rule) and the size a level reduces to
// (down rule), per dimension, in 64-bit so that large sizes cannot wrap.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::pyramid {

// Rates in (1, 10], compared in single precision.
inline bool badRate(float rate) { return !(rate > 1.0f && rate <= 10.0f); }

// The rate-2 window: the rate widened to double strictly inside
// (1.99998, 2.00002).
inline bool isRate2(float rate) {
  const double r = rate;
  return r > 1.99998 && r < 2.00002;
}

// Smallest and largest finer size of one dimension s >= 1.
int64_t upMin(int64_t s, float rate);
int64_t upMax(int64_t s, float rate);

// The coarser size of a level (both dimensions; sizes >= 1).
RoiSize downSize(RoiSize src, float rate);

// Steps from roi down to 1 x 1 at the rate.
int64_t stepsToOne(RoiSize roi, float rate);

}  // namespace pxl::pyramid
