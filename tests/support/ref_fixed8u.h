// Plain references for the fixed-kernel passes of 8-bit images: the 8u->16s
// row filters with their border rules, and the column sums with their
// conversions to 16s, 8s and 8u. Written from the behaviour, one pixel at a
// time, in exact int arithmetic.
#pragma once

#include <cstdint>
#include <vector>

#include "core/align.h"
#include "core/saturate.h"
#include "filter/separable/fixed_kernel_index.h"
#include "support/ref_border_index.h"

namespace pxltest::fixed8u {

struct RowKind {
  const char* name;
  std::vector<int> taps;  // correlation order; the Laplacian's are its A part
  bool laplacian;
};

// The row table's slot order.
inline const std::vector<RowKind>& rowKinds() {
  static const std::vector<RowKind> kinds = {
      {"Dx3", {-1, 0, 1}, false},      {"Scharr3", {3, 10, 3}, false},
      {"DxNeg3", {1, 0, -1}, false},   {"DxNeg5", {1, 2, 0, -2, -1}, false},
      {"Dx2_3", {1, -2, 1}, false},    {"Dx2_5", {1, 0, -2, 0, 1}, false},
      {"Sobel3", {1, 2, 1}, false},    {"Sobel5", {1, 4, 6, 4, 1}, false},
      {"Avr3", {1, 1, 1}, false},      {"Avr5", {1, 1, 1, 1, 1}, false},
      {"Laplacian3", {1, 0, 1}, true},
  };
  return kinds;
}

// Pixel x of the border-extended row p of width W; a type above 4 counts as
// the constant one.
inline int extPixel(const uint8_t* p, int x, int W, int border, uint8_t v) {
  if ((border & 15) > 4) border &= ~15;
  return pxlref::rowPixel(p, x, W, border, v);
}

// One filtered row: out[x] (and, for the Laplacian, out[pxl::alignUp(W, 8) + x]).
inline void rowFilter(const RowKind& kind, const uint8_t* p, int W, int border, uint8_t v,
                      int16_t* out) {
  const int k = static_cast<int>(kind.taps.size()), a = k / 2;
  for (int x = 0; x < W; ++x) {
    if (kind.laplacian) {
      out[x] =
          static_cast<int16_t>(extPixel(p, x - 1, W, border, v) + extPixel(p, x + 1, W, border, v));
      out[pxl::alignUp(W, 8) + x] = static_cast<int16_t>(8 * p[x]);
      continue;
    }
    int s = 0;
    for (int j = 0; j < k; ++j) s += kind.taps[j] * extPixel(p, x - a + j, W, border, v);
    out[x] = static_cast<int16_t>(s);
  }
}

enum class ColumnOut { S16, S16Add, S8, U8Avr3, U8Avr5 };

struct ColumnKind {
  const char* name;
  std::vector<int> coeffs;  // one per row, top row first
  bool laplacian;           // 2 (A0 + A2) - B1 instead of coeffs
};

// The 16s and 8s tables' slot order (their repeated slots included) and
// the 8u table's two slots.
inline ColumnKind columnKind16s(int slot) {
  static const ColumnKind kinds[13] = {
      {"Scharr3", {3, 10, 3}, false},
      {"Dx3", {-1, 0, 1}, false},
      {"Sobel3", {1, 2, 1}, false},
      {"Sobel5", {1, 4, 6, 4, 1}, false},
      {"Dx5", {-1, -2, 0, 2, 1}, false},
      {"Dx2_3", {1, -2, 1}, false},
      {"Dx2_5", {1, 0, -2, 0, 1}, false},
      {"Laplacian3", {0, 0, 0}, true},
      {"Laplacian5", {1, 4, 6, 4, 1}, false},
      {"SobelNeg3", {-1, -2, -1}, false},
      {"SobelNeg5", {-1, -4, -6, -4, -1}, false},
      {"SobelNeg3", {-1, -2, -1}, false},
      {"SobelNeg5", {-1, -4, -6, -4, -1}, false},
  };
  return kinds[slot];
}
inline ColumnKind columnKind8s(int slot) {
  return slot == kColLaplacian5 ? columnKind16s(kColLaplacian3) : columnKind16s(slot);
}
inline ColumnKind columnKind8u(int slot) {
  return slot == kColBox8u3 ? ColumnKind{"Avr3", {1, 1, 1}, false}
                            : ColumnKind{"Avr5", {1, 1, 1, 1, 1}, false};
}

// The weighted sum of output column x over rows[0 .. m-1].
inline int columnSum(const ColumnKind& kind, const int16_t* const* rows, int x, int W) {
  if (kind.laplacian) return 2 * (rows[0][x] + rows[2][x]) - rows[1][pxl::alignUp(W, 8) + x];
  int s = 0;
  for (size_t i = 0; i < kind.coeffs.size(); ++i)
    if (kind.coeffs[i] != 0) s += kind.coeffs[i] * rows[i][x];
  return s;
}

// round(s / divisor) in single precision, ties to even, saturated to 8s.
inline int8_t to8s(int s, int divisor) {
  const float v = static_cast<float>(s) * (1.0f / static_cast<float>(divisor));
  return pxl::saturateRound<int8_t>(static_cast<double>(v));
}

// Box averages rounded to nearest (no ties occur for integer sums).
inline uint8_t avr3(int s) { return pxl::saturate<uint8_t>(s < 0 ? 0 : (2 * s + 9) / 18); }
inline uint8_t avr5(int s) { return pxl::saturate<uint8_t>(s < 0 ? 0 : (2 * s + 25) / 50); }

}  // namespace pxltest::fixed8u
