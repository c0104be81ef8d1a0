// Conversions to narrower integer types: values out of range saturate.
#pragma once

#include <cstdint>
#include <limits>

namespace pxl {

// Clamps an integer into T's range.
template <class T, class S>
constexpr T saturate(S v) {
  static_assert(std::numeric_limits<S>::is_integer, "integer source");
  using L = std::numeric_limits<T>;
  if (static_cast<int64_t>(v) < static_cast<int64_t>(L::min())) return L::min();
  if (static_cast<int64_t>(v) > static_cast<int64_t>(L::max())) return L::max();
  return static_cast<T>(v);
}

// Rounds to nearest with ties to even (as the vector conversions do under
// the default rounding mode), then saturates into T. NaN gives 0.
template <class T>
inline T saturateRound(double v) {
  if (!(v == v)) return 0;
  using L = std::numeric_limits<T>;
  if (v <= static_cast<double>(L::min())) return L::min();
  if (v >= static_cast<double>(L::max())) return L::max();
  double r = static_cast<double>(static_cast<int64_t>(v));  // toward zero
  const double frac = v - r;
  if (frac > 0.5 || (frac == 0.5 && static_cast<int64_t>(r) % 2 != 0)) r += 1.0;
  if (frac < -0.5 || (frac == -0.5 && static_cast<int64_t>(r) % 2 != 0)) r -= 1.0;
  return static_cast<T>(r);
}

}  // namespace pxl
