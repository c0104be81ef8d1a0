// Dilation and erosion as policies: the min/max filters' maximum and minimum
// (scalar ext, lane-wise vext, the infinities as neutral values), the
// min/max filter and row tables of the same direction, and how a
// select-table entry turns the element under a non-member into the neutral
// value while leaving an element under a member as it is.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "core/lanes.h"
#include "core/minmax_ops.h"
#include "morphology/morph/morph_state.h"

namespace pxl::morph {

// A select-table entry (16 equal bytes or 4 equal floats) and a splat.
template <class T>
inline typename Lanes<T>::V loadEntry(const uint8_t* p);
template <>
inline __m128i loadEntry<uint8_t>(const uint8_t* p) {
  return Lanes<uint8_t>::loadAligned(p);
}
template <>
inline __m128 loadEntry<float>(const uint8_t* p) {
  return Lanes<float>::loadAligned(reinterpret_cast<const float*>(p));
}
inline __m128i splat(uint8_t v) { return Lanes<uint8_t>::set1(v); }
inline __m128 splat(float v) { return Lanes<float>::set1(v); }

// Dilation: the maximum. Select entries: a member passes its element
// (8u AND 0xFF, 32f minimum with +inf), a non-member gives the neutral
// value (AND 0x00, minimum with -inf). A NaN element gives the entry.
struct Dilate : MaxOp {
  using Base = MaxOp;
  static uint8_t select(uint8_t v, uint8_t e) { return v & e; }
  static float select(float v, float e) { return v < e ? v : e; }
  static __m128i select(__m128i v, __m128i e) { return _mm_and_si128(v, e); }
  static __m128 select(__m128 v, __m128 e) { return _mm_min_ps(v, e); }
  static const uint8_t* table(const MorphState* s) { return s->pDilateTable; }
};

// Erosion: the minimum, entries OR 0x00 / 0xFF and maximum with -inf / +inf.
struct Erode : MinOp {
  using Base = MinOp;
  static uint8_t select(uint8_t v, uint8_t e) { return v | e; }
  static float select(float v, float e) { return v > e ? v : e; }
  static __m128i select(__m128i v, __m128i e) { return _mm_or_si128(v, e); }
  static __m128 select(__m128 v, __m128 e) { return _mm_max_ps(v, e); }
  static const uint8_t* table(const MorphState* s) { return s->pErodeTable; }
};

}  // namespace pxl::morph
