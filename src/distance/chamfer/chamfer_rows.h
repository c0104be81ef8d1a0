// Vector helpers of the chamfer rows: saturating lanes of the 8u and 16u
// outputs, the run of side steps along a row as a min-plus scan, and the
// float forward rows in groups of four with carried sums.
#pragma once

#include "core/pxl_internal.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "core/lanes.h"
#include "distance/chamfer/chamfer_common.h"

namespace pxl::chamfer {

// A row's run of side steps, d[x] = min(d[x], d[x-1] + a) (or from the
// right), is exactly a min-plus scan for integers: every sum is exact and
// saturation at the ceiling commutes with the minimum. Blocks of 16 (8u) or
// 8 (16u) pixels use saturating vector sums; the pixels after the last
// whole block are scalar.

// The chamfer's lanes: the shared ones of the output type, costs given as
// 32-bit values, the mask of zero source pixels and the moves along a row.
template <class T>
struct Lanes;

template <>
struct Lanes<uint8_t> : pxl::Lanes<uint8_t> {
  static V set1(int32_t v) { return pxl::Lanes<uint8_t>::set1(static_cast<uint8_t>(v)); }
  // All ones in the lanes of zero source pixels.
  static V zeros(const uint8_t* s) { return _mm_cmpeq_epi8(load(s), zero()); }
  // Lanes moved k places up (towards higher x) or down, `fill` moved in.
  template <int k>
  static V up(V v, V fill) {
    return _mm_alignr_epi8(v, fill, 16 - k);
  }
  template <int k>
  static V down(V v, V fill) {
    return _mm_alignr_epi8(fill, v, k);
  }
};

template <>
struct Lanes<uint16_t> : pxl::Lanes<uint16_t> {
  static V set1(int32_t v) { return pxl::Lanes<uint16_t>::set1(static_cast<uint16_t>(v)); }
  static V zeros(const uint8_t* s) {
    const V m = _mm_cmpeq_epi8(pxl::Lanes<uint8_t>::loadLow(s), zero());
    return _mm_unpacklo_epi8(m, m);
  }
  template <int k>
  static V up(V v, V fill) {
    return _mm_alignr_epi8(v, fill, 16 - 2 * k);
  }
  template <int k>
  static V down(V v, V fill) {
    return _mm_alignr_epi8(fill, v, 2 * k);
  }
};

// Saturated step costs of one call: the side cost doubled per scan step,
// and the runs from the pixel beyond a block, forward and backward.
template <class T>
struct RunCosts {
  using L = Lanes<T>;
  __m128i fill, a, b, step[4], carryF, carryB;
  RunCosts(int32_t sa, int32_t sb) {
    constexpr int32_t kMax = ceilingOf<T>();
    fill = L::set1(kMax);
    a = L::set1(sa);
    b = L::set1(sb);
    for (int k = 0; k < 4; ++k) step[k] = L::set1(std::min<int64_t>(int64_t{sa} << k, kMax));
    alignas(16) T f[L::kCount], r[L::kCount];
    for (int i = 0; i < L::kCount; ++i) {
      f[i] = static_cast<T>(std::min<int64_t>(int64_t{sa} * (i + 1), kMax));
      r[i] = static_cast<T>(std::min<int64_t>(int64_t{sa} * (L::kCount - i), kMax));
    }
    carryF = L::load(f);
    carryB = L::load(r);
  }
};

// Min-plus scans of a block: lane i takes the smallest lane j <= i (Up) or
// j >= i (down) plus |i - j| side costs.
template <bool Up, int k, class T>
__m128i moved(__m128i v, const RunCosts<T>& c) {
  if constexpr (Up)
    return Lanes<T>::template up<k>(v, c.fill);
  else
    return Lanes<T>::template down<k>(v, c.fill);
}

template <bool Up, class T>
__m128i scan(__m128i v, const RunCosts<T>& c) {
  using L = Lanes<T>;
  v = L::min(v, L::adds(moved<Up, 1>(v, c), c.step[0]));
  v = L::min(v, L::adds(moved<Up, 2>(v, c), c.step[1]));
  v = L::min(v, L::adds(moved<Up, 4>(v, c), c.step[2]));
  if constexpr (L::kCount == 16) v = L::min(v, L::adds(moved<Up, 8>(v, c), c.step[3]));
  return v;
}

// d[x] = min(d[x], d[x-1] + a), left to right.
template <class T>
inline void runRight(T* d, int W, int32_t a, const RunCosts<T>& c) {
  using L = Lanes<T>;
  int x = 0;
  int32_t carry = ceilingOf<T>();
  for (; x + L::kCount <= W; x += L::kCount) {
    const __m128i v = scan<true>(L::load(d + x), c);
    L::store(d + x, L::min(v, L::adds(L::set1(carry), c.carryF)));
    carry = d[x + L::kCount - 1];
  }
  for (x = std::max(x, 1); x < W; ++x) d[x] = static_cast<T>(std::min<int32_t>(d[x], d[x - 1] + a));
}

// d[x] = min(d[x], d[x+1] + a), right to left.
template <class T>
inline void runLeft(T* d, int W, int32_t a, const RunCosts<T>& c) {
  using L = Lanes<T>;
  int x = W;
  int32_t carry = ceilingOf<T>();
  for (; x >= L::kCount; x -= L::kCount) {
    const __m128i v = scan<false>(L::load(d + x - L::kCount), c);
    L::store(d + x - L::kCount, L::min(v, L::adds(L::set1(carry), c.carryB)));
    carry = d[x - L::kCount];
  }
  for (x = std::min(x, W - 1) - 1; x >= 0; --x)
    d[x] = static_cast<T>(std::min<int32_t>(d[x], d[x + 1] + a));
}

// The float backward run, d[x] = min(d[x], d[x+1] + a) from the right, one
// addition per pixel, the right neighbour kept in a register.
inline void runLeft32f(float* d, int W, float a) {
  float p = d[W - 1];
  for (int x = W - 2; x >= 0; --x) d[x] = p = std::min(d[x], p + a);
}

// Float forward rows in groups of four pixels x..x+3: every pixel takes the
// smallest of its candidates from the row above (`up`, capped), the run of
// side steps from the last zero pixel of the group (the pattern table) and
// the run from the pixel left of the group; each run is one addition of a
// carried multiple of a: k1 = a, k2 = k1 + a, k3 = k2 + a, k4 = k3 + a.
struct Groups32f {
  using F = pxl::Lanes<float>;
  __m128 table[16];  // by the group's pattern of zero pixels (bit i: pixel i)
  __m128 carry;      // k1..k4
  __m128 ceiling;
  explicit Groups32f(float a) {
    float k[5] = {0.0f};
    for (int i = 1; i < 5; ++i) k[i] = k[i - 1] + a;
    for (int p = 0; p < 16; ++p) {
      alignas(16) float row[4];
      int zero = -1;
      for (int i = 0; i < 4; ++i) {
        if (p & (1 << i)) zero = i;
        row[i] = zero >= 0 ? k[i - zero] : FLT_MAX;
      }
      table[p] = F::loadAligned(row);
    }
    carry = _mm_setr_ps(k[1], k[2], k[3], k[4]);
    ceiling = F::set1(FLT_MAX);
  }
  __m128 add(__m128 v, __m128 c) const { return F::min(F::add(v, c), ceiling); }
  static int pattern(const uint8_t* s) {
    int32_t w;
    std::memcpy(&w, s, 4);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_cvtsi32_si128(w), _mm_setzero_si128())) & 15;
  }
  // One group; `left` holds the value left of it in every lane and comes
  // back holding the group's last value.
  void group(const uint8_t* s, float* d, __m128 up, __m128& left) const {
    const __m128 g = F::min(F::min(up, add(left, carry)), table[pattern(s)]);
    F::store(d, g);
    left = _mm_shuffle_ps(g, g, 0xFF);
  }
};

}  // namespace pxl::chamfer
