// References for the integral images: exact sums of pixel regions read from
// the description of each cell, not from the recurrences the library uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace pxlref {

// Exact cells of an integral image, (rows x cols) row-major, as 64-bit sums.
struct Cells {
  int rows = 0, cols = 0;
  std::vector<int64_t> v;
  int64_t at(int r, int j) const { return v[static_cast<size_t>(r) * cols + j]; }
};

// Upright: cell (r, j) = sum of f(s) over rows < r, columns < j.
template <class Pix, class F>
Cells uprightSums(Pix pixel, int w, int h, F f) {
  Cells c{h + 1, w + 1, std::vector<int64_t>(static_cast<size_t>(h + 1) * (w + 1), 0)};
  for (int r = 1; r <= h; ++r)
    for (int j = 1; j <= w; ++j) {
      int64_t s = 0;
      for (int x = 0; x < j; ++x) s += f(pixel(x, r - 1));
      c.v[static_cast<size_t>(r) * (w + 1) + j] = c.at(r - 1, j) + s;
    }
  return c;
}

// The triangle of a tilted cell (r, j), r >= 2: rows y <= r-2, columns
// j-1-(r-2-y) .. j+(r-2-y), clipped to the source.
template <class Pix, class F>
int64_t triangle(Pix pixel, int w, int r, int j, F f) {
  int64_t s = 0;
  for (int y = 0; y <= r - 2; ++y) {
    const int reach = r - 2 - y;
    for (int x = j - 1 - reach; x <= j + reach; ++x)
      if (x >= 0 && x < w) s += f(pixel(x, y));
  }
  return s;
}

// Population standard deviation of a set of integer values, in double.
inline double stdDevOf(const std::vector<int>& values) {
  if (values.empty()) return 0.0;
  double s = 0, q = 0;
  for (int v : values) {
    s += v;
    q += static_cast<double>(v) * v;
  }
  const double n = static_cast<double>(values.size());
  const double m = s / n;
  const double var = q / n - m * m;
  return var > 0 ? std::sqrt(var) : 0.0;
}

// The pixels of a tilted window: top row y0 holds columns x0-1 and x0; each
// of rw steps down-right and rh steps down-left moves the pair.
template <class Pix>
std::vector<int> tiltedWindow(Pix pixel, int x0, int y0, int rw, int rh) {
  std::vector<int> out;
  for (int a = 0; a < rw; ++a)
    for (int b = 0; b < rh; ++b) {
      // Each (a, b) cell of the rotated grid holds two pixels of one row.
      const int y = y0 + a + b;
      const int x = x0 + a - b;
      out.push_back(pixel(x - 1, y));
      out.push_back(pixel(x, y));
    }
  return out;
}

}  // namespace pxlref
