// The border rule: which pixel of a line of n pixels (a row, or the rows of a
// band) stands for a coordinate x outside 0..n-1. Every filter, copy and
// pyramid step that extends an image takes its border pixels from here.
//
// `type` is the border type's low bits: replicate (1), wrap (2), mirror about
// the edge pixel (3) or mirror repeating the edge pixel (4). The constant type
// (0) has no source pixel; borderPixel() gives its value.
//
// `inMemory` says which sides of the line lie in memory, as the two flags of
// the axis (left 0x40 / right 0x80 for a row; pass the top / bottom flags
// shifted onto them for a column): on such a side x is read where it is. A
// mirror reflects once; while the reflection still lies outside the line
// (the line is shorter than the window) it bounces between the two ends,
// except where the far side is in memory, where the one reflection reads on
// into it. A line of one pixel bounces onto that pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl {

// A border word: the type in its low four bits, the public BorderInMem*
// flags above them.
constexpr int kBorderTypeBits = 15;
constexpr int kRowsInMemory = BorderInMemTop | BorderInMemBottom;
constexpr int kColumnsInMemory = BorderInMemLeft | BorderInMemRight;
constexpr int kAllInMemory = kRowsInMemory | kColumnsInMemory;

// The border type of a word, without its flags.
constexpr int borderTypeOf(int borderWord) { return borderWord & kBorderTypeBits; }

// A word whose type is beyond the mirrors (5..15) acts as the constant
// border; its flags stay.
constexpr int constantIfUnknown(int borderWord) {
  return borderTypeOf(borderWord) > BorderMirrorRepeat ? borderWord & ~kBorderTypeBits : borderWord;
}

constexpr int kBeforeInMemory = BorderInMemLeft;  // pixels below 0 are in memory
constexpr int kAfterInMemory = BorderInMemRight;  // pixels from n on are in memory

// Sides of a column in memory, from a border word's top / bottom flags,
// shifted onto the before / after flags of a line.
constexpr int columnInMemory(int borderWord) { return (borderWord & kRowsInMemory) << 2; }

constexpr int64_t floorMod(int64_t x, int64_t p) {
  const int64_t m = x % p;  // NOLINT(clang-analyzer-core.DivideZero): p, a length, is at least 1
  return m < 0 ? m + p : m;
}

constexpr int64_t borderIndex(int64_t x, int64_t n, int type, int inMemory) {
  if (x >= 0 && x < n) return x;
  const bool before = x < 0;
  if (inMemory & (before ? kBeforeInMemory : kAfterInMemory)) return x;
  switch (type) {
    case 1: return before ? 0 : n - 1;
    case 2: return floorMod(x, n);
    default: {
      const int64_t d = type == 3 ? 1 : 0;  // 1: the edge pixel is not repeated
      const int64_t once = before ? -x - 1 + d : 2 * n - 1 - x - d;
      if ((once >= 0 && once < n) || (inMemory & (before ? kAfterInMemory : kBeforeInMemory)))
        return once;
      if (n == 1) return 0;
      const int64_t period = 2 * n - 2 * d, m = floorMod(x, period);
      return m < n ? m : period - 1 + d - m;
    }
  }
}

// The pixel of line p for x, any border type 0..4 with its side flags; the
// line's pixels lie `stride` elements apart.
template <class T>
T borderPixel(const T* p, int64_t x, int64_t n, int borderType, T value, ptrdiff_t stride = 1) {
  const int type = borderTypeOf(borderType);
  const int inMemory = borderType & (kBeforeInMemory | kAfterInMemory);
  if (type == 0 && !(x >= 0 && x < n) && !(inMemory & (x < 0 ? kBeforeInMemory : kAfterInMemory)))
    return value;
  return p[stride * borderIndex(x, n, type, inMemory)];
}

}  // namespace pxl
