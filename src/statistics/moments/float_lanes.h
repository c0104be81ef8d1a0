// Four-lane single-precision accumulators of the 32f statistics. The lane a
// value enters and the points where lanes are reduced fix the result bits,
// so every kernel states them through these few helpers.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "statistics/samples/simd_gather.h"
#include "core/lanes.h"

namespace pxl::stats {

// (lane 0 + lane 2) + (lane 1 + lane 3) in single precision.
inline float reduceLanes(__m128 a) {
  alignas(16) float l[4];
  L32f::storeAligned(l, a);
  return (l[0] + l[2]) + (l[1] + l[3]);
}

// A value handled alone enters lane 0.
inline __m128 addLane0(__m128 acc, float v) { return _mm_add_ss(acc, _mm_set_ss(v)); }

// Samples of four consecutive pixels (channel c of three-channel pixels).
template <int C>
inline __m128 load4(const float* row, int64_t x, int c) {
  return _mm_castsi128_ps(loadSamples<4, C>(row, x, c));
}

// The lanes of the unselected pixels among mask bytes m[0..7]: pixels 0-3
// in lo, 4-7 in hi.
struct Unselected8 {
  __m128 lo, hi;
  explicit Unselected8(const uint8_t* m) {
    const __m128i off = _mm_cmpeq_epi8(loadLowBytes(m), _mm_setzero_si128());
    const __m128i words = _mm_unpacklo_epi8(off, off);
    lo = _mm_castsi128_ps(_mm_unpacklo_epi16(words, words));
    hi = _mm_castsi128_ps(_mm_unpackhi_epi16(words, words));
  }
};

// Pixels 2, 3, 0, 1 of a group in lanes 0-3.
inline __m128 swapHalves(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)); }

// A sum and a sum of squares accumulated side by side; squares are rounded
// to single precision before they are added.
struct SumSq4 {
  __m128 s = _mm_setzero_ps(), q = _mm_setzero_ps();
  void add(__m128 v) {
    s = L32f::add(s, v);
    q = L32f::add(q, _mm_mul_ps(v, v));
  }
  void add1(float v) {
    s = addLane0(s, v);
    q = addLane0(q, v * v);
  }
};

// Double totals that lanes are reduced into.
struct Totals {
  double s = 0, q = 0;
  void take(SumSq4& a) {
    s += static_cast<double>(reduceLanes(a.s));
    q += static_cast<double>(reduceLanes(a.q));
    a = SumSq4{};
  }
};

}  // namespace pxl::stats
