// Plain per-pixel readings of the motion operations: absolute differences,
// the accumulations (one IEEE single-precision operation at a time, in the
// written order), their masked forms and the motion-history rule.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <type_traits>

#include "support/core_arith_images.h"

namespace pxlref {

// |a - b| exactly for the integer types; for floats the single-precision
// difference made non-negative by its sign alone (NaN payloads kept).
template <class T>
T absDiff(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    const float d = a - b;
    return std::copysign(d, 1.0f);
  } else {
    return static_cast<T>(std::abs(static_cast<int>(a) - static_cast<int>(b)));
  }
}

// The constant of the integer forms, limited to the element range.
template <class T>
int clampConstant(int v) {
  return v < 0 ? 0 : v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : v;
}

enum class AccumKind { Add, Square, Product, Weighted };

// The accumulator's next value: the source values are widened to float
// first (exact for 8u, 8s and 16u).
inline float accumulate(AccumKind k, float a, float s1, float s2, float alpha) {
  volatile float t;  // one rounding per operation, nothing fused
  switch (k) {
    case AccumKind::Add: return a + s1;
    case AccumKind::Square: t = s1 * s1; return a + t;
    case AccumKind::Product: t = s1 * s2; return a + t;
    case AccumKind::Weighted:
      t = s1 - a;
      t = t * alpha;
      return t + a;
  }
  return a;
}

// Motion history: motion when the silhouette is non-zero (for floats: not
// equal to zero, so NaN is motion); otherwise cleared when older than the
// threshold, else kept.
inline float history(float h, float s, float timestamp, float threshold) {
  if (s != 0.0f) return timestamp;
  if (h < threshold) return 0.0f;
  return h;
}

}  // namespace pxlref

namespace pxltest {

// Random elements of T; floats mix ordinary values with signed zeros,
// infinities and NaNs when `specials` is set, integers favour equal values.
template <class T>
void fillMotion(RawImage<T>& img, uint32_t seed, bool specials = true) {
  std::mt19937 gen(seed);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const uint32_t r = gen();
      if constexpr (std::is_floating_point_v<T>) {
        float v = std::uniform_real_distribution<float>(-300.0f, 300.0f)(gen);
        if (specials) {
          if (r % 37 == 0) v = std::numeric_limits<float>::infinity();
          if (r % 41 == 0) v = -std::numeric_limits<float>::infinity();
          if (r % 43 == 0) v = std::numeric_limits<float>::quiet_NaN();
          if (r % 47 == 0) v = -0.0f;
          if (r % 53 == 0) v = 0.0f;
        }
        img.set(x, y, v);
      } else {
        const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        T v = static_cast<T>(std::uniform_int_distribution<int>(lo, hi)(gen));
        if (r % 9 == 0) v = static_cast<T>(r % 4 == 0 ? hi : lo);
        if (r % 11 == 0) v = 0;
        img.set(x, y, v);
      }
    }
}

inline bool sameFloat(float a, float b) { return bitsOf(a) == bitsOf(b); }

// Equal bits, or both NaN: which of two NaN operands an operation passes on
// is not fixed by IEEE arithmetic (nor by the compiler's operand order).
inline bool sameResult(float a, float b) { return sameFloat(a, b) || (a != a && b != b); }

}  // namespace pxltest
