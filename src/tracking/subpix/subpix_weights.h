// The bilinear weights of the sub-pixel copies: fractions of an offset,
// the Q14 integer weight rule, the float weights, and the geometry of a
// window centred on a real-valued point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::subpix {

// Q14 bilinear weights of the upper-left, upper-right, lower-left and
// lower-right neighbours for fractions a (x) and b (y) in 0 .. 16384: each
// the truncated quotient of its product plus one, the excess over 16384
// taken from the largest (the first of w00, w01, w10, w11 among equals).
struct Q14 {
  int32_t w00, w10, w01, w11;
};

inline Q14 q14Weights(int a, int b) {
  const int32_t ia = static_cast<uint16_t>(16384 - a), ib = static_cast<uint16_t>(16384 - b);
  auto w = [](int64_t p) { return static_cast<int32_t>(static_cast<int16_t>((p + 16384) >> 14)); };
  Q14 q{w(int64_t{ia} * ib), w(int64_t{a} * ib), w(int64_t{ia} * b), w(int64_t{a} * b)};
  const int32_t d = 16384 - (q.w00 + q.w01 + q.w10 + q.w11);
  if (d < 0) {
    int32_t* order[4] = {&q.w00, &q.w01, &q.w10, &q.w11};
    int32_t* big = order[0];
    for (int32_t* p : order)
      if (*p > *big) big = p;
    *big = static_cast<int16_t>(*big + d);
  }
  return q;
}

// An offset's integer part toward zero, as a float.
inline float towardZero(float d) {
  if (!(std::fabs(d) < 2147483648.0f)) return d;  // not finite or beyond 32 bits: left as it is
  return static_cast<float>(static_cast<int32_t>(d));
}

// The fraction of an offset, in [0, 1).
inline float unitFraction(float d) {
  const float f = d - towardZero(d);
  return f < 0.0f ? 1.0f + f : f;
}

// The fraction raised to a lower bound (a NaN becomes the bound).
inline float floatFraction(float d, float bound) {
  const float f = unitFraction(d);
  return f >= bound ? f : bound;
}

// The Q14 fraction of an offset for the integer forms.
inline int q14Fraction(float d) {
  const float t = towardZero(d);
  const float f = d - t;
  const float v = f < 0.0f ? ((d + 1.0f) - t) * 16384.0f + 0.5f : f * 16384.0f + 0.5f;
  return static_cast<uint16_t>(static_cast<int32_t>(v));
}

struct FloatW {
  float w00, w10, w01, w11, q;
};

inline FloatW floatWeights(float fx, float fy) {
  return FloatW{(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy,
                (1.0f - fy) / fy};
}

// A W x H window centred on `point` over an SW x SH source: its integer
// origin and fractions, the interior range (window pixels whose four source
// neighbours lie inside the source) and the source origin of the interior.
struct Window {
  int ix, iy;
  float fx, fy;
  ImagePoint pMin, pMax;
  int x0, y0;
};

inline void windowAxis(float centre, int n, int srcN, int& i, float& f, int& lo, int& hi, int& o) {
  float a = centre - static_cast<float>(n - 1) * 0.5f;
  // A window wholly beyond the source gives the same output however far it
  // lies: a farther (or NaN) origin is brought to just beyond the source,
  // where the conversion to int stays in range.
  const float left = -static_cast<float>(n) - 2.0f, right = static_cast<float>(srcN) + 2.0f;
  if (!(a >= left)) a = left;
  if (a > right) a = right;
  i = static_cast<int>(static_cast<float>(n) + a) - n;
  f = a - static_cast<float>(i);
  lo = std::min(std::max(-i, 0), n);
  hi = static_cast<int>(std::min<int64_t>(n - 1, int64_t{srcN} - 2 - i));
  o = std::max(i, 0);
  if (o >= srcN) {
    lo = 0;
    hi = -1;
    o = srcN - 1;
  }
}

inline Window windowOf(ImagePointF point, RoiSize win, RoiSize src) {
  Window w;
  windowAxis(point.x, win.width, src.width, w.ix, w.fx, w.pMin.x, w.pMax.x, w.x0);
  windowAxis(point.y, win.height, src.height, w.iy, w.fy, w.pMin.y, w.pMax.y, w.y0);
  return w;
}

}  // namespace pxl::subpix
