// The four layouts of the statistics operations (whole image, under a mask,
// channel of interest, both) named once, so a test can sweep every form of
// an operation with one body.
#pragma once

#include <cstdint>

#include "support/guarded_buffer.h"

namespace pxltest {

enum class Layout { C1R, C1MR, C3CR, C3CMR };

constexpr bool masked(Layout l) { return l == Layout::C1MR || l == Layout::C3CMR; }
constexpr int channelsOf(Layout l) { return l == Layout::C3CR || l == Layout::C3CMR ? 3 : 1; }
inline const char* nameOf(Layout l) {
  switch (l) {
    case Layout::C1R: return "C1R";
    case Layout::C1MR: return "C1MR";
    case Layout::C3CR: return "C3CR";
    default: return "C3CMR";
  }
}

// Sample c of pixel (x, y), and whether the pixel takes part.
template <class T>
struct Taking {
  const GuardedImage<T>& img;
  const GuardedImage<uint8_t>* mask;
  int c;
  T at(int x, int y) const { return img.row(y)[x * img.channels() + c]; }
  bool on(int x, int y) const { return !mask || mask->at(x, y) != 0; }
};

}  // namespace pxltest
