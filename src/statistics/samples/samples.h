// The samples a statistics operation reads: rows of one channel, or channel
// c of three interleaved channels, optionally under an 8u mask of the same
// region (a pixel takes part when its mask byte is nonzero).
#pragma once

#include <cstdint>

#include "core/checks.h"

namespace pxl::stats {

template <class T>
struct Samples {
  const T* src;
  int srcStep;
  const uint8_t* mask;  // null without a mask
  int maskStep;
  int width;
  int c;  // channel index, 0 for one channel

  const T* row(int64_t y) const { return rowAt(src, srcStep, y); }
  const uint8_t* maskRow(int64_t y) const { return mask ? rowAt(mask, maskStep, y) : nullptr; }
};

}  // namespace pxl::stats
