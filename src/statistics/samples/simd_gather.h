// Vector loads shared by the statistics kernels: one 16-byte vector of
// consecutive samples of a one-channel row, or of one channel of a
// three-channel row (48 source bytes gathered by three byte shuffles), and
// the selection flags of the mask bytes that go with them.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/lanes.h"

namespace pxl::stats {

using L32f = Lanes<float>;

// Pixels of E-byte samples in one 16-byte vector.
template <int E>
constexpr int kLanes = 16 / E;

// Byte-shuffle masks that pick channel c of the 16 / E pixels held in three
// consecutive 16-byte blocks: result byte k*E + e takes source byte
// (3k + c)*E + e when it lies in the block, and is zeroed otherwise.
template <int E>
struct GatherC3 {
  alignas(16) uint8_t mask[3][3][16];  // [channel][block][byte]
  constexpr GatherC3() : mask{} {
    for (int c = 0; c < 3; ++c)
      for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 16 / E; ++k)
          for (int e = 0; e < E; ++e) {
            const int srcByte = (3 * k + c) * E + e - 16 * b;
            mask[c][b][k * E + e] =
                srcByte >= 0 && srcByte < 16 ? static_cast<uint8_t>(srcByte) : 0x80;
          }
  }
};
template <int E>
inline constexpr GatherC3<E> kGatherC3{};

// Samples of pixels x .. x + 16/E - 1. One channel: a plain load. Three
// channels: the 48 bytes of those pixels (never a byte past the last one),
// channel c gathered in pixel order.
template <int E, int C>
inline __m128i loadSamples(const void* row, int64_t x, int c) {
  const uint8_t* p = static_cast<const uint8_t*>(row) + x * C * E;
  if constexpr (C == 1) {
    (void)c;
    return loadBytes(p);
  } else {
    const auto& g = kGatherC3<E>.mask[c];
    auto part = [&](int b) {
      return _mm_shuffle_epi8(loadBytes(p + 16 * b), loadAlignedBytes(g[b]));
    };
    return _mm_or_si128(_mm_or_si128(part(0), part(1)), part(2));
  }
}

// All-ones in the E-byte lanes of unselected pixels (mask byte 0), for the
// 16/E mask bytes at m.
template <int E>
inline __m128i unselectedLanes(const uint8_t* m) {
  const __m128i zero = _mm_setzero_si128();
  if constexpr (E == 1) {
    return _mm_cmpeq_epi8(loadBytes(m), zero);
  } else if constexpr (E == 2) {
    const __m128i b = loadLowBytes(m);
    return _mm_cmpeq_epi16(_mm_unpacklo_epi8(b, b), zero);
  } else {
    int32_t four;
    std::memcpy(&four, m, 4);
    __m128i b = _mm_cvtsi32_si128(four);
    b = _mm_unpacklo_epi8(b, b);
    return _mm_cmpeq_epi32(_mm_unpacklo_epi16(b, b), zero);
  }
}

// Nonzero bytes among m[0..n-1], sixteen at a time.
inline int64_t selectedIn(const uint8_t* m, int64_t n) {
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  __m128i acc = zero;
  int64_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i off = _mm_cmpeq_epi8(loadBytes(m + x), zero);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_andnot_si128(off, one), zero));
  }
  alignas(16) int64_t lanes[2];
  put<Store::Aligned>(lanes, acc);
  int64_t count = lanes[0] + lanes[1];
  for (; x < n; ++x) count += m[x] != 0;
  return count;
}

// a where the lane is selected, b where it is not.
inline __m128i pick(__m128i unselected, __m128i a, __m128i b) {
  return Lanes<uint8_t>::select(unselected, b, a);
}

}  // namespace pxl::stats
