// Exact reference of the Sobel derivative across x, its negation and the
// second derivatives with border: D(x, y) = sum over i, j of
// c[i] r[j] S(x + j - a, y + i - a), with S the source pixel, a pixel read
// from memory where a flag opens that side, or the border type's stand-in.
// Rows above or below under the constant type are rows of the border value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/ref_border_index.h"

namespace pxlref {

// Filter kinds: 0 SobelVert, 1 SobelNegVert, 2 SobelHorizSecond, 3 SobelVertSecond.
struct SobelVertTaps {
  std::vector<int> row, col;
};

inline SobelVertTaps sobelVertTaps(int kind, int m) {
  const std::vector<int> sobel = m == 3 ? std::vector<int>{1, 2, 1} : std::vector<int>{1, 4, 6, 4, 1};
  const std::vector<int> dxNeg = m == 3 ? std::vector<int>{1, 0, -1} : std::vector<int>{1, 2, 0, -2, -1};
  const std::vector<int> d2 = m == 3 ? std::vector<int>{1, -2, 1} : std::vector<int>{1, 0, -2, 0, 1};
  std::vector<int> negSobel(sobel);
  for (int& v : negSobel) v = -v;
  switch (kind) {
    case 0: return {dxNeg, sobel};
    case 1: return {dxNeg, negSobel};
    case 2: return {sobel, d2};
    default: return {d2, sobel};
  }
}

// pixel(x, y) reads the source at region coordinates (may lie outside).
template <class Pixel>
std::vector<double> sobelVertBorder(Pixel pixel, int W, int H, int kind, int m, int border,
                                    double value) {
  if ((border & 15) == 6) border = 0xF0;
  const int type = border & 15;
  const bool top = border & 0x10, bottom = border & 0x20, left = border & 0x40,
             right = border & 0x80;
  const SobelVertTaps t = sobelVertTaps(kind, m);
  const int a = m / 2;
  std::vector<double> out(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double s = 0;
      for (int i = 0; i < m; ++i) {
        const int64_t yy = y + i - a;
        const int64_t sy = borderSource(yy, H, type, top, bottom);
        for (int j = 0; j < m; ++j) {
          const int64_t xx = x + j - a;
          const int64_t sx = borderSource(xx, W, type, left, right);
          const double v = (sy == kBorderValue || sx == kBorderValue) ? value : pixel(sx, sy);
          s += static_cast<double>(t.col[i]) * t.row[j] * v;
        }
      }
      out[static_cast<size_t>(y) * W + x] = s;
    }
  return out;
}

}  // namespace pxlref
