// Scalar models of the sub-pixel copies, read from their description: the
// Q14 weight rule, the fractions, the block copy with its row schedule, and
// the clipped window as clamped source coordinates (a window pixel whose
// source columns or rows leave the source takes the nearest edge column or
// row, interpolated only along the other axis).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "pxlcv.h"

namespace refsub {

struct W4 {
  int w00, w10, w01, w11;
};

inline W4 q14(int a, int b) {
  const int64_t A = 16384 - a, B = 16384 - b;
  // Adding a full 16384 before the shift makes each weight the floor plus one. The four products
  // sum to 2^28, so for a and b in 0..16384 the weights total 16385 to 16388 and d lies between -4
  // and -1.
  int w[4] = {
      static_cast<int>((A * B + 16384) >> 14), static_cast<int>((int64_t{a} * B + 16384) >> 14),
      static_cast<int>((A * b + 16384) >> 14), static_cast<int>((int64_t{a} * b + 16384) >> 14)};
  // w[] is in the order w00, w10, w01, w11; the tie order is w00, w01, w10, w11.
  const int d = 16384 - (w[0] + w[1] + w[2] + w[3]);
  if (d < 0) {
    const int order[4] = {0, 2, 1, 3};
    int best = order[0];
    // The strict comparison lets the first of equal weights in tie order take the whole
    // correction. For a = b = 8192 all four are 4097 and d is -4, so w00 drops to 4093 and the sum
    // is 16384 again.
    for (int i : order)
      if (w[i] > w[best]) best = i;
    w[best] += d;
  }
  return W4{w[0], w[1], w[2], w[3]};
}

inline float tz(float d) { return static_cast<float>(static_cast<int>(d)); }

// A negative offset is measured from the next lower integer: -0.25 truncates to 0, leaves f =
// -0.25 and gives 0.75 * 16384 = 12288. A fraction just below 1 can round up to 16384, which q14
// accepts.
inline int q14Frac(float d) {
  const float t = tz(d), f = d - t;
  return static_cast<uint16_t>(
      static_cast<int>(f < 0 ? ((d + 1) - t) * 16384.0f + 0.5f : f * 16384.0f + 0.5f));
}

inline float frac(float d, bool bounded, float bound) {
  float f = d - tz(d);
  if (f < 0) f = 1 + f;
  // The lower bound keeps fy above zero, because copy divides by it to form q.
  if (bounded && !(f >= bound)) f = bound;
  return f;
}

template <class S, class D>
constexpr bool integerForm() {
  return std::is_same_v<S, uint8_t> && !std::is_same_v<D, float>;
}

template <class D>
D fromF(float v) {
  // nearbyint follows the current rounding mode, by default ties to even, so 2.5 gives 2 and 3.5
  // gives 4. The cast then narrows without clamping.
  if constexpr (std::is_same_v<D, float>)
    return v;
  else
    return static_cast<D>(static_cast<int64_t>(std::nearbyint(v)));
}

template <class D>
D fromQ(int64_t sum, int sf) {
  // Only the 8-bit result saturates, and it ignores sf. Other types divide by 2^(14 + sf) after
  // adding half of that, with both shift counts taken modulo 32.
  if constexpr (std::is_same_v<D, uint8_t>)
    return static_cast<uint8_t>(std::clamp<int64_t>((sum + 8192) >> 14, 0, 255));
  else
    return static_cast<D>((sum + (int64_t{1} << ((13 + sf) & 31))) >> ((14 + sf) & 31));
}

// Block copy; src is (w + 1) x (h + 1) values, row-major.
template <class S, class D>
std::vector<D> copy(const std::vector<S>& src, int w, int h, float dx, float dy, int sf = 0) {
  // Rows are w + 1 values apart, since every output pixel also reads the column to its right and
  // the row below.
  auto S_ = [&](int r, int c) { return src[static_cast<size_t>(r) * (w + 1) + c]; };
  std::vector<D> out(static_cast<size_t>(w) * h);
  if constexpr (integerForm<S, D>()) {
    const W4 q = q14(q14Frac(dx), q14Frac(dy));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        out[r * w + c] =
            fromQ<D>(int64_t{q.w00} * S_(r, c) + int64_t{q.w10} * S_(r, c + 1) +
                         int64_t{q.w01} * S_(r + 1, c) + int64_t{q.w11} * S_(r + 1, c + 1),
                     sf);
  } else {
    // A 16-bit unsigned result leaves its fractions unbounded, so fy may be 0 and q infinite. That
    // does no harm because pairs stays false unless the output is float.
    const bool bounded = !std::is_same_v<D, uint16_t>;
    const float fx = frac(dx, bounded, 1e-6f),
                fy = frac(dy, bounded, std::is_same_v<S, float> ? 1e-6f : 1e-9f);
    const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    // Since w01 * q equals (1 - fx) * (1 - fy), q turns a row's lower-row weights into its
    // upper-row weights. The result is the same algebraically but may differ in the last float
    // bits, which is why the row schedule matters.
    const float q = (1 - fy) / fy;
    auto f = [&](int r, int c) { return static_cast<float>(S_(r, c)); };
    bool pairs = false;
    if constexpr (std::is_same_v<D, float>)
      pairs = std::is_same_v<S, float> ? (w <= 64 && h <= 64) : (w >= 129 || h >= 4);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        float v;
        // With h = 5, rows 1 and 3 use the scaled form and rows 0, 2 and 4 the direct one.
        if (pairs && r % 2 == 1 && r < h)  // the second row of a pair; an odd last row is direct
          v = q * (w01 * f(r, c) + w11 * f(r, c + 1)) + (w01 * f(r + 1, c) + w11 * f(r + 1, c + 1));
        else
          v = (w00 * f(r, c) + w10 * f(r, c + 1)) + (w01 * f(r + 1, c) + w11 * f(r + 1, c + 1));
        out[r * w + c] = fromF<D>(v);
      }
  }
  return out;
}

// Both ends are inclusive, and hi below lo means no window pixel is interior on that axis.
struct Range {
  ImagePoint lo, hi;
};

// The window's interior range, per axis.
inline void axis(float centre, int n, int sn, int& i, float& f, int& lo, int& hi) {
  const float a = centre - static_cast<float>(n - 1) * 0.5f;
  // Adding n before truncating gives the floor while n + a is not negative. For centre 1 and n =
  // 4, a is -0.5, so i = int(3.5) - 4 = -1 and f = 0.5.
  i = static_cast<int>(static_cast<float>(n) + a) - n;
  f = a - static_cast<float>(i);
  lo = std::min(std::max(-i, 0), n);
  // Interpolation reads i + c and i + c + 1, so c may go no further than sn - 2 - i.
  hi = std::min(n - 1, sn - 2 - i);
  // A window starting at or past the source's end gets the fixed empty range 0..-1.
  if (std::max(i, 0) >= sn) lo = 0, hi = -1;
}

// Clipped window; src is sw x sh row-major.
template <class S, class D>
std::vector<D> intersect(const std::vector<S>& src, int sw, int sh, int W, int H, ImagePointF p,
                         Range& range, int sf = 0) {
  int ix, iy;
  float fx, fy;
  axis(p.x, W, sw, ix, fx, range.lo.x, range.hi.x);
  axis(p.y, H, sh, iy, fy, range.lo.y, range.hi.y);
  auto S_ = [&](int r, int c) { return src[static_cast<size_t>(r) * sw + c]; };
  std::vector<D> out(static_cast<size_t>(W) * H);
  const int fxq = static_cast<uint16_t>(static_cast<int>(fx * 16384.0f + 0.5f));
  const int fyq = static_cast<uint16_t>(static_cast<int>(fy * 16384.0f + 0.5f));
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const int sx = ix + c, sy = iy + r;
      // Being inside needs the right or lower partner too, so the last source column counts as
      // outside and is taken uninterpolated across x.
      const bool inX = sx >= 0 && sx <= sw - 2, inY = sy >= 0 && sy <= sh - 2;
      const int cx = std::clamp(sx, 0, sw - 1), cy = std::clamp(sy, 0, sh - 1);
      D v;
      if constexpr (integerForm<S, D>()) {
        int64_t sum;
        if (inX && inY) {
          const W4 q = q14(fxq, fyq);
          sum = int64_t{q.w00} * S_(sy, sx) + int64_t{q.w10} * S_(sy, sx + 1) +
                int64_t{q.w01} * S_(sy + 1, sx) + int64_t{q.w11} * S_(sy + 1, sx + 1);
        } else if (inX) {
          // The two weights sum to 16384, as the four do, so every branch hands fromQ the same
          // scale.
          sum = int64_t{S_(cy, sx)} * (16384 - fxq) + int64_t{S_(cy, sx + 1)} * fxq;
        } else if (inY) {
          sum = int64_t{S_(sy, cx)} * (16384 - fyq) + int64_t{S_(sy + 1, cx)} * fyq;
        } else {
          sum = int64_t{16384} * S_(cy, cx);
        }
        v = fromQ<D>(sum, sf);
      } else {
        auto f = [&](int rr, int cc) { return static_cast<float>(S_(rr, cc)); };
        float x;
        // The corner case keeps the factor (1 - fx) + fx, as the float sum need not be exactly 1.
        if (inX && inY)
          x = ((1 - fx) * (1 - fy) * f(sy, sx) + fx * (1 - fy) * f(sy, sx + 1)) +
              ((1 - fx) * fy * f(sy + 1, sx) + fx * fy * f(sy + 1, sx + 1));
        else if (inX)
          x = f(cy, sx) * (1 - fx) + f(cy, sx + 1) * fx;
        else if (inY)
          x = f(sy, cx) * (1 - fy) + f(sy + 1, cx) * fy;
        else
          x = f(cy, cx) * ((1 - fx) + fx);
        v = fromF<D>(x);
      }
      out[static_cast<size_t>(r) * W + c] = v;
    }
  return out;
}

}  // namespace refsub
