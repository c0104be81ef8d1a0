// Exact sums, sums of squares and counts of one row of 8u, 8s or 16u
// samples (one channel, or one channel of three), optionally under a mask.
// Narrow vector lanes are widened to 64 bits before they can overflow, so a
// row of any width gives the exact integers.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "statistics/samples/simd_gather.h"
#include "core/lanes.h"

namespace pxl::stats {

struct RowSums {
  int64_t sum = 0;
  int64_t squares = 0;  // plain squares of the selected samples
  int64_t count = 0;    // selected pixels
};

namespace detail {

inline __m128i widenAdd64(__m128i acc64, __m128i lanes32) {
  const __m128i zero = _mm_setzero_si128();
  acc64 = _mm_add_epi64(acc64, _mm_unpacklo_epi32(lanes32, zero));
  return _mm_add_epi64(acc64, _mm_unpackhi_epi32(lanes32, zero));
}

inline int64_t lanes64(__m128i v) {
  alignas(16) int64_t a[2];
  put<Store::Aligned>(a, v);
  return a[0] + a[1];
}

}  // namespace detail

// Vector steps of 16 (8-bit) or 8 (16-bit) pixels, then single pixels.
template <class T, int C, bool Masked, bool Squares>
RowSums integerRowSums(const T* row, const uint8_t* mask, int64_t width, int c) {
  static_assert(sizeof(T) <= 2, "8- and 16-bit samples");
  constexpr int E = sizeof(T), N = kLanes<E>;
  // Steps between widenings of the 32-bit square lanes (8-bit samples) and
  // sum lanes (16-bit samples): far below their overflow.
  constexpr int kChunk = 4096;
  const __m128i zero = _mm_setzero_si128();
  __m128i sum64 = zero, sq64 = zero, cnt64 = zero;
  RowSums r;
  int64_t x = 0;
  while (x + N <= width) {
    __m128i sq32 = zero, sum32 = zero;
    for (int k = 0; k < kChunk && x + N <= width; ++k, x += N) {
      __m128i v = loadSamples<E, C>(row, x, c);
      __m128i off = zero;
      if constexpr (Masked) {
        off = unselectedLanes<E>(mask + x);
        v = _mm_andnot_si128(off, v);
        // One 1 byte per selected pixel, summed eight bytes at a time.
        const __m128i one = E == 1 ? _mm_set1_epi8(1) : _mm_set1_epi16(1);
        cnt64 = _mm_add_epi64(cnt64, _mm_sad_epu8(_mm_andnot_si128(off, one), zero));
      }
      if constexpr (E == 1) {
        if constexpr (std::is_signed_v<T>) {
          // Signed bytes biased to 0..255 for the byte sums; the bias of the
          // selected pixels comes off at the end.
          const __m128i biased = _mm_andnot_si128(off, _mm_xor_si128(v, _mm_set1_epi8(-128)));
          sum64 = _mm_add_epi64(sum64, _mm_sad_epu8(biased, zero));
          if constexpr (Squares) {
            const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8);
            const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(v, v), 8);
            sq32 =
                _mm_add_epi32(sq32, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
          }
        } else {
          sum64 = _mm_add_epi64(sum64, _mm_sad_epu8(v, zero));
          if constexpr (Squares) {
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            sq32 =
                _mm_add_epi32(sq32, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
          }
        }
      } else {
        sum32 = _mm_add_epi32(
            sum32, _mm_add_epi32(_mm_unpacklo_epi16(v, zero), _mm_unpackhi_epi16(v, zero)));
        if constexpr (Squares) {
          // (v - 32768)^2 fits an unsigned 32-bit lane pair sum; plain squares
          // are restored below from the sum.
          const __m128i d = _mm_xor_si128(v, _mm_set1_epi16(-32768));
          sq64 = detail::widenAdd64(sq64, _mm_madd_epi16(d, d));
        }
      }
    }
    if constexpr (E == 1) {
      if constexpr (Squares) sq64 = detail::widenAdd64(sq64, sq32);
    } else {
      sum64 = detail::widenAdd64(sum64, sum32);
    }
  }
  const int64_t vectorPixels = x;
  r.sum = detail::lanes64(sum64);
  r.count = Masked ? detail::lanes64(cnt64) : vectorPixels;
  if constexpr (std::is_signed_v<T>) r.sum -= 128 * r.count;
  if constexpr (Squares) {
    r.squares = detail::lanes64(sq64);
    // Sum of (v - 32768)^2 over every pixel of the steps, unselected ones as
    // v = 0: back to the plain squares.
    if constexpr (E == 2) r.squares += 65536 * r.sum - (vectorPixels << 30);
  }
  for (; x < width; ++x) {
    if (Masked && !mask[x]) continue;
    const int64_t v = row[x * C + c];  // NOLINT(bugprone-signed-char-misuse): 8s pixels are numbers
    r.sum += v;
    if constexpr (Squares) r.squares += v * v;
    ++r.count;
  }
  return r;
}

}  // namespace pxl::stats
