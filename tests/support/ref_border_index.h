// Reference of the border rule, step by step from its words rather than by
// period arithmetic: which pixel of a line of n pixels stands for position x.
//   - inside the line, or on a side whose pixels are in memory: x itself;
//   - constant: no pixel, the border value (kBorderValue);
//   - replicate: the nearest end pixel;
//   - wrap: the line laid end to end, stepped by n until inside;
//   - mirror (3, about the edge pixel, which is not repeated) and mirror
//     repeating the edge pixel (4): reflect at the edge crossed; when the far
//     side is in memory that one reflection reads on into it, otherwise a
//     position still outside reflects again at the other edge, and so on (a
//     line of one pixel then gives that pixel).
#pragma once

#include <cstdint>

namespace pxlref {

constexpr int64_t kBorderValue = INT64_MIN;

inline int64_t borderSource(int64_t x, int64_t n, int type, bool beforeInMemory,
                            bool afterInMemory) {
  if (x >= 0 && x < n) return x;
  if (x < 0 ? beforeInMemory : afterInMemory) return x;
  if (type == 0) return kBorderValue;
  if (type == 1) return x < 0 ? 0 : n - 1;
  if (type == 2) {
    while (x < 0) x += n;
    while (x >= n) x -= n;
    return x;
  }
  const bool repeats = type == 4;
  const auto reflect = [&](int64_t i) {
    if (i < 0) return repeats ? -i - 1 : -i;           // about the left edge
    return repeats ? 2 * n - 1 - i : 2 * (n - 1) - i;  // about the right edge
  };
  const bool farInMemory = x < 0 ? afterInMemory : beforeInMemory;
  x = reflect(x);
  if (farInMemory) return x;
  if (n == 1) return 0;
  while (x < 0 || x >= n) x = reflect(x);
  return x;
}

// The pixel of line p for x under a border type 0..4 with its row flags.
template <class T>
T rowPixel(const T* p, int64_t x, int64_t n, int borderType, T value) {
  const int64_t i = borderSource(x, n, borderType & 15, borderType & 0x40, borderType & 0x80);
  return i == kBorderValue ? value : p[i];
}

// The same with a border type's side flags for a row (0x40 left, 0x80 right).
inline int64_t rowSource(int64_t x, int64_t n, int borderType) {
  return borderSource(x, n, borderType & 15, borderType & 0x40, borderType & 0x80);
}

// And for the rows of a band (0x10 above, 0x20 below).
inline int64_t columnSource(int64_t y, int64_t n, int borderType) {
  return borderSource(y, n, borderType & 15, borderType & 0x10, borderType & 0x20);
}

}  // namespace pxlref
