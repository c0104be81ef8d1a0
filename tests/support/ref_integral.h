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

// The integral images as the recurrences describe them, one cell at a time in
// the arithmetic of each cell type: upright cells add the row prefix to the
// cell above (32-bit cells modulo 2^32; float cells round the exact prefix,
// then add in float; double cells add the exact prefix in double), tilted
// cells combine three neighbours and the new pixels (32-bit modulo 2^32,
// float cells evaluated in double in a fixed order and rounded once, double
// squares in their own order). f maps a pixel to its term (itself or its
// square). Images are (rows x cols) row-major.
template <class Cell>
struct RoadMath;
template <>
struct RoadMath<int32_t> {
  static int32_t up(int64_t p, int32_t above) {
    return static_cast<int32_t>(static_cast<uint32_t>(above) + static_cast<uint32_t>(p));
  }
  static int32_t tilt(int32_t l, int32_t r, int32_t b, int64_t s1, int64_t s2) {
    return static_cast<int32_t>(static_cast<uint32_t>(l) + static_cast<uint32_t>(r) -
                                static_cast<uint32_t>(b) + static_cast<uint32_t>(s1) +
                                static_cast<uint32_t>(s2));
  }
  static int32_t tiltLast(int32_t l, int32_t r, int32_t b, int64_t s1) {
    return tilt(l, r, b, s1, 0);
  }
};
template <>
struct RoadMath<float> {
  static float up(int64_t p, float above) {
    const float rounded = static_cast<float>(p);
    return rounded + above;
  }
  static float tilt(float l, float r, float b, int64_t s1, int64_t s2) {
    double v = static_cast<double>(l) - static_cast<double>(b);
    v = v + static_cast<double>(r);
    v = v + static_cast<double>(s1);
    v = v + static_cast<double>(s2);
    return static_cast<float>(v);
  }
  static float tiltLast(float l, float r, float b, int64_t s1) {
    double v = static_cast<double>(s1) + static_cast<double>(l);
    v = v + static_cast<double>(r);
    v = v - static_cast<double>(b);
    return static_cast<float>(v);
  }
};
template <>
struct RoadMath<double> {
  static double up(int64_t p, double above) { return static_cast<double>(p) + above; }
  static double tilt(double l, double r, double b, int64_t s1, int64_t s2) {
    double v = static_cast<double>(s1 + s2) + l;
    v = v - b;
    return v + r;
  }
  static double tiltLast(double l, double r, double b, int64_t s1) {
    double v = static_cast<double>(s1) + l;
    v = v + r;
    return v - b;
  }
};

template <class Cell, class Pix, class F>
std::vector<Cell> uprightRoad(Pix pixel, int w, int h, F f, Cell val) {
  const size_t cols = static_cast<size_t>(w) + 1;
  std::vector<Cell> t(cols * (h + 1), val);
  for (int y = 0; y < h; ++y) {
    int64_t p = 0;
    for (int x = 0; x < w; ++x) {
      p += f(pixel(x, y));
      t[(y + 1) * cols + x + 1] = RoadMath<Cell>::up(p, t[y * cols + x + 1]);
    }
  }
  return t;
}

template <class Cell, class Pix, class F>
std::vector<Cell> tiltedRoad(Pix pixel, int w, int h, F f, Cell val) {
  const size_t cols = static_cast<size_t>(w) + 2;
  std::vector<Cell> t(cols * (h + 2), val);
  for (int y = 0; y < h; ++y) {
    const Cell* p2 = &t[y * cols];
    const Cell* p1 = p2 + cols;
    Cell* row = t.data() + (y + 2) * cols;
    row[0] = p1[1];
    for (int j = 1; j < w; ++j)
      row[j] =
          RoadMath<Cell>::tilt(p1[j - 1], p1[j + 1], p2[j], f(pixel(j - 1, y)), f(pixel(j, y)));
    row[w] = RoadMath<Cell>::tiltLast(p1[w - 1], p1[w + 1], p2[w], f(pixel(w - 1, y)));
    row[w + 1] = p1[w];
  }
  return t;
}

}  // namespace pxlref
