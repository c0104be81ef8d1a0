// Plain scalar readings of the internal image and vector arithmetic: the
// subtraction, the thresholds, the multiplication by a constant, the 16u to
// 32f conversion and the scaled integer square root. Exact arithmetic in
// 64-bit integers or doubles, then one rounding and one saturation.
#pragma once

#include <cmath>
#include <cstdint>

namespace pxlref {

// Nearest integer to v, ties to the even neighbour.
inline double roundHalfEven(double v) {
  const double f = std::floor(v), frac = v - f;
  if (frac > 0.5) return f + 1;
  if (frac < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

inline int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// p x 2^-sf, rounded half to even, exactly (p below 2^62 in magnitude).
inline int64_t scaleRound(int64_t p, int sf, int64_t lo, int64_t hi) {
  if (p == 0) return 0;
  if (sf <= 0) {
    const int k = -sf;
    if (k >= 40) return p > 0 ? hi : lo;  // far beyond any saturation bound
    return clampTo(p * (int64_t(1) << k), lo, hi);
  }
  if (sf >= 62) return 0;
  const int64_t d = int64_t(1) << sf;
  int64_t q = p / d, r = p % d;
  if (r < 0) {
    r += d;
    --q;
  }  // floor division
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return clampTo(q, lo, hi);
}

// 8-bit subtraction: max(minuend - subtrahend, 0) scaled by 2^-sf.
inline uint8_t sub8u(int minuend, int subtrahend, int sf) {
  const int d = minuend > subtrahend ? minuend - subtrahend : 0;
  return static_cast<uint8_t>(scaleRound(d, sf, 0, 255));
}

// Clamp threshold of floats: code 0 keeps x when x > t, code 4 when x < t;
// every other pixel becomes t.
inline float clamp32f(float x, float t, int cmpOp) {
  const bool keep = cmpOp == 0 ? (x > t) : (x < t);
  return keep ? x : t;
}

// Replace threshold of unsigned integers: code 0 replaces x < t by v, code 4
// x > t by v.
template <class T>
inline T replace(T x, T t, T v, int cmpOp) {
  const bool hit = cmpOp == 0 ? (x < t) : (x > t);
  return hit ? v : x;
}

// x x value scaled by 2^-sf into int16.
inline int16_t mulC16s(int16_t x, int16_t value, int sf) {
  return static_cast<int16_t>(scaleRound(int64_t(x) * value, sf, -32768, 32767));
}

// The rounded square root of x scaled by 2^-sf, limited to 32767; 0 for x <= 0.
// Double precision is exact here: sqrt of a 31-bit integer is correctly
// rounded and never lies within its rounding error of a half.
inline int16_t sqrt32s16s(int32_t x, int sf) {
  if (x <= 0) return 0;
  const double r = roundHalfEven(std::ldexp(std::sqrt(static_cast<double>(x)), -sf));
  return static_cast<int16_t>(r > 32767.0 ? 32767.0 : r);
}

}  // namespace pxlref
