// Dilation and erosion as policies over the element type: the extremum of
// two values (scalar and 16-byte vector), its neutral value, and how a
// select-table entry turns an element under a non-member into that neutral
// value while leaving an element under a member as it is.
//
// Float extrema follow the vector instructions, so the scalar and vector
// forms agree bit for bit, NaN included: pick(a, b) is a when a wins by a
// strict comparison, else b.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <limits>

#include "morphology/morph/morph_state.h"

namespace pxl::morph {

template <class T>
struct Vec;

template <>
struct Vec<uint8_t> {
  using V = __m128i;
  static constexpr int kLanes = 16;
  static V load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static V loadTable(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const V*>(p)); }
  static void store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V set1(uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
};

template <>
struct Vec<float> {
  using V = __m128;
  static constexpr int kLanes = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static V loadTable(const uint8_t* p) { return _mm_load_ps(reinterpret_cast<const float*>(p)); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V set1(float v) { return _mm_set1_ps(v); }
};

// Dilation: the maximum. Select entries: a member passes its element
// (8u AND 0xFF, 32f minimum with +inf), a non-member gives the neutral
// value (AND 0x00, minimum with -inf). pick16 takes signed 16-bit lanes.
struct Dilate {
  static constexpr bool kMax = true;
  template <class T>
  static T neutral() {
    if constexpr (std::numeric_limits<T>::has_infinity) return -std::numeric_limits<T>::infinity();
    else return std::numeric_limits<T>::min();
  }
  static uint8_t pick(uint8_t a, uint8_t b) { return a > b ? a : b; }
  static float pick(float a, float b) { return a > b ? a : b; }
  static __m128i pick(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128 pick(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
  static int32_t pick(int32_t a, int32_t b) { return a > b ? a : b; }
  static __m128i pick16(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
  static uint8_t select(uint8_t v, uint8_t e) { return v & e; }
  static float select(float v, float e) { return v < e ? v : e; }
  static __m128i select(__m128i v, __m128i e) { return _mm_and_si128(v, e); }
  static __m128 select(__m128 v, __m128 e) { return _mm_min_ps(v, e); }
  static const uint8_t* table(const MorphState* s) { return s->pDilateTable; }
};

// Erosion: the minimum, entries OR 0x00 / 0xFF and maximum with -inf / +inf.
struct Erode {
  static constexpr bool kMax = false;
  template <class T>
  static T neutral() {
    if constexpr (std::numeric_limits<T>::has_infinity) return std::numeric_limits<T>::infinity();
    else return std::numeric_limits<T>::max();
  }
  static uint8_t pick(uint8_t a, uint8_t b) { return a < b ? a : b; }
  static float pick(float a, float b) { return a < b ? a : b; }
  static __m128i pick(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128 pick(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
  static int32_t pick(int32_t a, int32_t b) { return a < b ? a : b; }
  static __m128i pick16(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
  static uint8_t select(uint8_t v, uint8_t e) { return v | e; }
  static float select(float v, float e) { return v > e ? v : e; }
  static __m128i select(__m128i v, __m128i e) { return _mm_or_si128(v, e); }
  static __m128 select(__m128 v, __m128 e) { return _mm_max_ps(v, e); }
  static const uint8_t* table(const MorphState* s) { return s->pErodeTable; }
};

}  // namespace pxl::morph
