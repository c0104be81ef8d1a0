// The Max/Min policies of the extremum kernels (running extrema, morphology,
// reconstruction, the element-wise minimum and maximum). A policy gives the
// scalar extremum ext(a, b), the lane-wise one vext(a, b), and the neutral
// value that never wins. For floats ext(a, b) = a > b ? a : b (MinOp:
// a < b ? a : b), exactly the result of the processor's maxps/minps with a
// first, so scalar and vector paths agree bit for bit on numbers, infinities
// and zeros; the neutral values are the infinities, so an infinity in an
// image always passes through.
#pragma once

#include <limits>
#include <type_traits>

#include "core/lanes.h"

namespace pxl {

struct MaxOp {
  static constexpr bool kIsMax = true;
  template <class T>
  static T ext(T a, T b) {
    return a > b ? a : b;
  }
  template <class T>
  static typename Lanes<T>::V vext(typename Lanes<T>::V a, typename Lanes<T>::V b) {
    return Lanes<T>::max(a, b);
  }
  template <class T>
  static constexpr T neutral() {
    if constexpr (std::numeric_limits<T>::has_infinity)
      return -std::numeric_limits<T>::infinity();
    else
      return std::numeric_limits<T>::lowest();
  }
};

struct MinOp {
  static constexpr bool kIsMax = false;
  template <class T>
  static T ext(T a, T b) {
    return a < b ? a : b;
  }
  template <class T>
  static typename Lanes<T>::V vext(typename Lanes<T>::V a, typename Lanes<T>::V b) {
    return Lanes<T>::min(a, b);
  }
  template <class T>
  static constexpr T neutral() {
    if constexpr (std::numeric_limits<T>::has_infinity)
      return std::numeric_limits<T>::infinity();
    else
      return std::numeric_limits<T>::max();
  }
};

// Policies under which a number always wins over NaN: ext(a, b) is the
// extremum when both are numbers, the number when one is NaN, NaN only when
// both are. The reconstruction combines with them so that a NaN never
// spreads and never keeps an iteration going. Integers: as MaxOp / MinOp.
template <class Base>
struct NumberWins {
  static constexpr bool kIsMax = Base::kIsMax;
  template <class T>
  static T ext(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
      if (b != b) return a;
    }
    return Base::ext(a, b);
  }
  template <class T>
  static typename Lanes<T>::V vext(typename Lanes<T>::V a, typename Lanes<T>::V b) {
    const auto r = Base::template vext<T>(a, b);  // b when either is NaN
    if constexpr (std::is_same_v<T, float>) {
      return Lanes<T>::select(_mm_cmpunord_ps(b, b), a, r);
    } else if constexpr (std::is_same_v<T, double>) {
      return Lanes<T>::select(_mm_cmpunord_pd(b, b), a, r);
    } else {
      return r;
    }
  }
  template <class T>
  static constexpr T neutral() {
    return Base::template neutral<T>();
  }
};
using MaxNumOp = NumberWins<MaxOp>;
using MinNumOp = NumberWins<MinOp>;

}  // namespace pxl
