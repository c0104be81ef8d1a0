// 128-bit lanes and the Max/Min policies shared by the running-extremum
// kernels. One Lanes<T> per element type (8u, 16u, 32s, 32f, 64f) with
// unaligned loads and stores, aligned non-temporal stores, and the lane-wise
// maximum and minimum; the SSE2/SSSE3 forms of the integer extrema that the
// instruction set lacks are built from saturating or comparing instructions.
//
// A policy (MaxOp, MinOp) gives the scalar extremum ext(a, b), the lane-wise
// one vext(a, b), and the neutral value that never wins. For floats
// ext(a, b) = a > b ? a : b (MinOp: a < b ? a : b), exactly the result of the
// processor's maxps/minps with a first, so scalar and vector paths agree bit
// for bit on numbers, infinities and zeros; the neutral values are the
// infinities, so an infinity in an image always passes through.
#pragma once

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace pxl::minmax {

template <class T>
struct Lanes;

template <>
struct Lanes<uint8_t> {
  using V = __m128i;
  static constexpr int kCount = 16;
  static V load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static void stream(uint8_t* p, V v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
  static V max(V a, V b) { return _mm_max_epu8(a, b); }
  static V min(V a, V b) { return _mm_min_epu8(a, b); }
};

template <>
struct Lanes<uint16_t> {
  using V = __m128i;
  static constexpr int kCount = 8;
  static V load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static void stream(uint16_t* p, V v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
  // max(a, b) = b + (a -sat b); min(a, b) = a - (a -sat b).
  static V max(V a, V b) { return _mm_add_epi16(_mm_subs_epu16(a, b), b); }
  static V min(V a, V b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
};

template <>
struct Lanes<int32_t> {
  using V = __m128i;
  static constexpr int kCount = 4;
  static V load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(int32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static void stream(int32_t* p, V v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
  static V select(V mask, V a, V b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  static V max(V a, V b) { return select(_mm_cmpgt_epi32(a, b), a, b); }
  static V min(V a, V b) { return select(_mm_cmplt_epi32(a, b), a, b); }
};

template <>
struct Lanes<float> {
  using V = __m128;
  static constexpr int kCount = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static void stream(float* p, V v) { _mm_stream_ps(p, v); }
  static V max(V a, V b) { return _mm_max_ps(a, b); }
  static V min(V a, V b) { return _mm_min_ps(a, b); }
};

template <>
struct Lanes<double> {
  using V = __m128d;
  static constexpr int kCount = 2;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static void stream(double* p, V v) { _mm_stream_pd(p, v); }
  static V max(V a, V b) { return _mm_max_pd(a, b); }
  static V min(V a, V b) { return _mm_min_pd(a, b); }
};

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
      const __m128 nan = _mm_cmpunord_ps(b, b);
      return _mm_or_ps(_mm_and_ps(nan, a), _mm_andnot_ps(nan, r));
    } else if constexpr (std::is_same_v<T, double>) {
      const __m128d nan = _mm_cmpunord_pd(b, b);
      return _mm_or_pd(_mm_and_pd(nan, a), _mm_andnot_pd(nan, r));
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

}  // namespace pxl::minmax
