// Double-precision reference of the float Gaussian border filter: the image
// extended by the border maps (vertical rows outside the region under the
// constant type are rows of the border value itself, not filtered), then
// the separable Gaussian with exactly normalised double taps.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/ref_border_index.h"

namespace pxlref {

inline std::vector<double> gaussTaps(int k, double sigma) {
  std::vector<double> t(k);
  double sum = 0;
  for (int i = 0; i < k; ++i) {
    const double d = i - k / 2;
    t[i] = std::exp(-d * d / (2 * sigma * sigma));
    sum += t[i];
  }
  for (double& v : t) v /= sum;
  return t;
}

// src: first region pixel; rows above / below may be read when the flags
// 0x10 / 0x20 are set in `border`. Returns W x H values, row by row.
inline std::vector<double> gaussBorder(const float* src, int step, int W, int H, int k,
                                       double sigma, int border, float value) {
  const std::vector<double> t = gaussTaps(k, sigma);
  const int r = k / 2, base = border & ~0x30;
  const bool top = border & 0x10, bottom = border & 0x20;
  auto row = [&](int64_t y) {
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(src) +
                                          static_cast<ptrdiff_t>(step) * y);
  };
  auto filtered = [&](int64_t y, int x) {
    const float* p = row(y);
    double s = 0;
    for (int j = 0; j < k; ++j) {
      const int64_t xx = x - r + j;
      s += t[j] * (xx >= 0 && xx < W ? p[xx]
                   : base == 0       ? value
                                     : p[borderSource(xx, W, base, false, false)]);
    }
    return s;
  };
  std::vector<double> out(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double s = 0;
      for (int i = 0; i < k; ++i) {
        const int64_t yy = y - r + i;
        const bool inMemory = (yy >= 0 && yy < H) || (yy < 0 && top) || (yy >= H && bottom);
        const double v = inMemory    ? filtered(yy, x)
                         : base == 0 ? value
                                     : filtered(borderSource(yy, H, base, false, false), x);
        s += t[i] * v;
      }
      out[static_cast<size_t>(y) * W + x] = s;
    }
  return out;
}

}  // namespace pxlref
