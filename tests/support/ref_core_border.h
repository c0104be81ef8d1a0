// References for the bordered copies, pixel by pixel from their definitions.
// Images are byte arrays with a step; a pixel is px bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/ref_border_index.h"

namespace pxlref {

inline int clampIndex(int i, int n) {
  return static_cast<int>(borderSource(i, n, 1, false, false));
}

// The mirror index of position p over n pixels, the edge pixel not repeated.
inline int mirrorIndex(int p, int n) {
  return static_cast<int>(borderSource(p, n, 3, false, false));
}

struct BorderPlace {
  int srcWidth, srcHeight, dstWidth, dstHeight, top, left;
};

// Destination pixel (x, y): source pixel (x - left, y - top) inside the
// source, `value` (px bytes) everywhere else.
inline void constBorder(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                        const BorderPlace& b, int px, const uint8_t* value) {
  for (int y = 0; y < b.dstHeight; ++y)
    for (int x = 0; x < b.dstWidth; ++x) {
      const int sx = x - b.left, sy = y - b.top;
      const bool inside = sx >= 0 && sx < b.srcWidth && sy >= 0 && sy < b.srcHeight;
      const uint8_t* from = inside ? src + static_cast<ptrdiff_t>(srcStep) * sy + sx * px : value;
      std::memcpy(dst + static_cast<ptrdiff_t>(dstStep) * y + x * px, from, px);
    }
}

// Destination pixel (x, y): the source pixel nearest to (x - left, y - top).
inline void replicateBorder(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                            const BorderPlace& b, int px) {
  for (int y = 0; y < b.dstHeight; ++y)
    for (int x = 0; x < b.dstWidth; ++x) {
      const int sx = clampIndex(x - b.left, b.srcWidth), sy = clampIndex(y - b.top, b.srcHeight);
      std::memcpy(dst + static_cast<ptrdiff_t>(dstStep) * y + x * px,
                  src + static_cast<ptrdiff_t>(srcStep) * sy + sx * px, px);
    }
}

// The enlarged packed image: pixel (X, Y) is source pixel
// (mirror(X - left, width), mirror(Y - top, height)).
inline void mirrorBorder(const uint8_t* src, int srcStep, int width, int height, uint8_t* dst,
                         int left, int right, int top, int bottom, int px) {
  const int W = left + width + right, H = top + height + bottom;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      std::memcpy(dst + (static_cast<size_t>(Y) * W + X) * px,
                  src + static_cast<ptrdiff_t>(srcStep) * mirrorIndex(Y - top, height) +
                      mirrorIndex(X - left, width) * px,
                  px);
}

}  // namespace pxlref
