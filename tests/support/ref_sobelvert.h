// Exact reference of the Sobel derivative across x, its negation and the
// second derivatives with border: D(x, y) = sum over i, j of
// c[i] r[j] S(x + j - a, y + i - a), with S the source pixel, a pixel read
// from memory where a flag opens that side, or the border type's stand-in.
// Rows above or below under the constant type are rows of the border value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Where position i of an axis of n pixels comes from: an index (inside, or
// outside the region where that side is open in memory) or kConst.
constexpr int64_t kConst = INT64_MIN;
inline int64_t axisIndex(int64_t i, int64_t n, int type, bool nearOpen, bool farOpen) {
  auto mod = [](int64_t v, int64_t p) { return (v % p + p) % p; };
  if ((i >= 0 && i < n) || nearOpen) return i;
  if (type == 0) return kConst;
  if (type == 1) return i < 0 ? 0 : n - 1;
  if (type == 2) return mod(i, n);
  const bool repeat = type == 4;
  if (farOpen)  // one reflection, on into the open side
    return i < 0 ? (repeat ? -i - 1 : -i) : (repeat ? 2 * n - 1 - i : 2 * n - 2 - i);
  if (!repeat && n > 1) {
    const int64_t p = 2 * (n - 1), t = mod(i, p);
    return t < n ? t : p - t;
  }
  const int64_t p = 2 * n, t = mod(i, p);
  return t < n ? t : p - 1 - t;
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
        const int64_t sy = yy < 0 ? axisIndex(yy, H, type, top, bottom)
                                  : axisIndex(yy, H, type, bottom, top);
        for (int j = 0; j < m; ++j) {
          const int64_t xx = x + j - a;
          const int64_t sx = xx < 0 ? axisIndex(xx, W, type, left, right)
                                    : axisIndex(xx, W, type, right, left);
          const double v = (sy == kConst || sx == kConst) ? value : pixel(sx, sy);
          s += static_cast<double>(t.col[i]) * t.row[j] * v;
        }
      }
      out[static_cast<size_t>(y) * W + x] = s;
    }
  return out;
}

}  // namespace pxlref
