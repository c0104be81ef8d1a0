// The rectangle kind runs on the rectangular min/max filter: its work-buffer
// size and the filter of each type, channel count and direction.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/pxl_internal.h"
#include "core/size_math.h"
#include "morphology/minmax/minmax_filter.h"

namespace pxl::morph {

// Rings of the filter's work buffer for a ROI width and the members' block
// height under a thread limit, and its bytes.
inline int rectRings(int elementType, int channels, int roiWidth, int maskH, int threadLimit) {
  const int es = elementType == ElementType32f ? 4 : 1;
  return minmax::ringCount(roiWidth, maskH, channels * es, threadLimit);
}
inline Bytes rectWorkBytes(int elementType, int channels, int roiWidth, int maskH,
                           int threadLimit) {
  const int es = elementType == ElementType32f ? 4 : 1;
  return minmax::rectBufferBytes(roiWidth, maskH, channels * es, threadLimit);
}

// The filter of each type, channel count and direction on a work buffer of
// `rings` rings, handing finished rows to `done`.
template <class T, int CH, bool kMax>
StatusCode rectFilter(const T* s, int ss, T* d, int ds, RoiSize r, RoiSize m, ImagePoint a,
                      uint8_t* b, int rings, minmax::RowsDone done) {
  using Op = std::conditional_t<kMax, MaxOp, MinOp>;
  return minmax::filterMinMax<Op, T, CH>(s, ss, d, ds, r, m, a, b, rings, done);
}

}  // namespace pxl::morph
