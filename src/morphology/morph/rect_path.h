// The rectangle kind runs on the rectangular min/max filter: its work-buffer
// size and the filter of each type, channel count and direction.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/pxl_internal.h"
#include "morphology/minmax/minmax_kernels.h"

namespace pxl::morph {

// Bytes of the filter's work buffer for a ROI width and the members' block,
// the larger of the maximum's and the minimum's (they ask the same); above
// 2^31 - 1 means too large.
inline int64_t rectWorkBytes(int elementType, int channels, int roiWidth, int maskH) {
  const int es = elementType == ElementType32f ? 4 : 1;
  const int64_t bytes = minmax::rectBufferBytes(roiWidth, maskH, channels * es);
  return bytes < 0 ? INT64_MAX / 4 : bytes;
}

template <class T, int CH, bool kMax>
StatusCode rectFilter(const T* s, int ss, T* d, int ds, RoiSize r, RoiSize m, ImagePoint a,
                      uint8_t* b) {
  if constexpr (std::is_same_v<T, float>) {
    if constexpr (CH == 1)
      return kMax ? pxliFilterMaxBorderReplicate_32f_C1R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_32f_C1R(s, ss, d, ds, r, m, a, b);
    else if constexpr (CH == 3)
      return kMax ? pxliFilterMaxBorderReplicate_32f_C3R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_32f_C3R(s, ss, d, ds, r, m, a, b);
    else
      return kMax ? pxliFilterMaxBorderReplicate_32f_C4R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_32f_C4R(s, ss, d, ds, r, m, a, b);
  } else {
    if constexpr (CH == 1)
      return kMax ? pxliFilterMaxBorderReplicate_8u_C1R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_8u_C1R(s, ss, d, ds, r, m, a, b);
    else if constexpr (CH == 3)
      return kMax ? pxliFilterMaxBorderReplicate_8u_C3R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_8u_C3R(s, ss, d, ds, r, m, a, b);
    else
      return kMax ? pxliFilterMaxBorderReplicate_8u_C4R(s, ss, d, ds, r, m, a, b)
                  : pxliFilterMinBorderReplicate_8u_C4R(s, ss, d, ds, r, m, a, b);
  }
}

}  // namespace pxl::morph
