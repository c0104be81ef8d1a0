// The 128-bit lanes every SIMD kernel of the library is built from: one
// Lanes<T> per element type (8u, 8s, 16u, 16s, 32s, 32f, 64f) with the same
// small set of inline helpers, so a kernel reads like its formula and the
// element type is a template parameter.
//
//   V, kCount            the vector type and the elements it holds
//   load / loadAligned   kCount elements (aligned: a 16-byte boundary)
//   loadPartial(p, n)    elements 0..n-1 (0 <= n <= kCount), zero above;
//                        reads only the n elements, never past them
//   loadLow / storeLow   the low half, kCount / 2 elements (integers)
//   store / storeAligned / stream (non-temporal, 16-byte aligned)
//   storePartial(p, v, n) writes only elements 0..n-1
//   put<S>(p, v)         the store the policy S (Store, core/align.h) names
//   set1, zero
//   add, sub             modular; adds, subs saturating (8-bit and 16-bit)
//   min, max             the unsigned 16-bit forms from saturating
//                        subtraction, 8s and 32s by comparison, as SSE2 and
//                        SSSE3 have no instruction for them. Floats:
//                        max(a, b) = a > b ? a : b, min(a, b) = a < b ? a : b,
//                        so b is the result when either is NaN or both are
//                        equal (zeros of either sign included).
//   select(m, a, b)      a where the mask m is all ones, b where it is zero
//
// Beside them, untyped forms for rows addressed in bytes or holding mixed
// elements: loadBytes, loadAlignedBytes, loadLowBytes, storeBytes,
// storeLowBytes, loadPartialBytes / storePartialBytes (n bytes), put<S>(p, v)
// for any vector type, putAs(s, p, v) with the policy known at run time, and
// widenLow8u (eight bytes zero-extended to 16-bit lanes), shiftPair<B>(lo, hi)
// (the 16 bytes from byte B of two adjacent vectors).
//
// A kernel that stores non-temporally ends with a store fence (_mm_sfence)
// before it returns; the lanes leave that to the kernel.
#pragma once

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/align.h"

// Marks a helper or lambda that must melt into the loop that calls it, so
// the vectors it passes stay in registers (the sweeps whose pieces are
// lambdas, and per-pixel steps whose arguments are constants there).
#define PXL_ALWAYS_INLINE __attribute__((always_inline))

namespace pxl {

// The three stores a block can take, for any vector type.
template <Store S>
inline void put(void* p, __m128i v) {
  auto* q = static_cast<__m128i*>(p);
  if constexpr (S == Store::Streaming)
    _mm_stream_si128(q, v);
  else if constexpr (S == Store::Aligned)
    _mm_store_si128(q, v);
  else
    _mm_storeu_si128(q, v);
}

template <Store S>
inline void put(float* p, __m128 v) {
  if constexpr (S == Store::Streaming)
    _mm_stream_ps(p, v);
  else if constexpr (S == Store::Aligned)
    _mm_store_ps(p, v);
  else
    _mm_storeu_ps(p, v);
}

template <Store S>
inline void put(double* p, __m128d v) {
  if constexpr (S == Store::Streaming)
    _mm_stream_pd(p, v);
  else if constexpr (S == Store::Aligned)
    _mm_store_pd(p, v);
  else
    _mm_storeu_pd(p, v);
}

// The same with the policy chosen at run time.
template <class P, class V>
inline void putAs(Store s, P* p, V v) {
  if (s == Store::Streaming)
    put<Store::Streaming>(p, v);
  else if (s == Store::Aligned)
    put<Store::Aligned>(p, v);
  else
    put<Store::Unaligned>(p, v);
}

// 16 bytes at any address (aligned: at a 16-byte boundary), and the low 8
// bytes (the high half zero).
inline __m128i loadBytes(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m128i loadAlignedBytes(const void* p) {
  return _mm_load_si128(static_cast<const __m128i*>(p));
}
inline __m128i loadLowBytes(const void* p) {
  return _mm_loadl_epi64(static_cast<const __m128i*>(p));
}
inline void storeBytes(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline void storeLowBytes(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }

// Bytes 0..n-1 (0 <= n <= 16) of p, zero above; nothing beyond them is read.
inline __m128i loadPartialBytes(const void* p, int n) {
  const auto* b = static_cast<const uint8_t*>(p);
  if (n >= 16) return loadBytes(b);
  const int low = n & 8;
  uint64_t t = 0;
  int at = low, shift = 0;
  if (n & 4) {
    uint32_t x;
    std::memcpy(&x, b + at, 4);
    t = x;
    at += 4;
    shift = 32;
  }
  if (n & 2) {
    uint16_t x;
    std::memcpy(&x, b + at, 2);
    t |= uint64_t{x} << shift;
    at += 2;
    shift += 16;
  }
  if (n & 1) t |= uint64_t{b[at]} << shift;
  const __m128i rest = _mm_cvtsi64_si128(static_cast<long long>(t));
  return low ? _mm_unpacklo_epi64(loadLowBytes(b), rest) : rest;
}

// Bytes 0..n-1 (0 <= n <= 16) of v to p; nothing beyond them is written.
inline void storePartialBytes(void* p, __m128i v, int n) {
  auto* b = static_cast<uint8_t*>(p);
  if (n >= 16) return storeBytes(b, v);
  int at = 0;
  if (n & 8) {
    storeLowBytes(b, v);
    v = _mm_srli_si128(v, 8);
    at = 8;
  }
  uint64_t t = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
  if (n & 4) {
    const auto x = static_cast<uint32_t>(t);
    std::memcpy(b + at, &x, 4);
    t >>= 32;
    at += 4;
  }
  if (n & 2) {
    const auto x = static_cast<uint16_t>(t);
    std::memcpy(b + at, &x, 2);
    t >>= 16;
    at += 2;
  }
  if (n & 1) b[at] = static_cast<uint8_t>(t);
}

template <class T>
struct Lanes;

// What every integer type shares: the moves and the bitwise select.
template <class T>
struct IntLanes {
  using Elem = T;
  using V = __m128i;
  static constexpr int kCount = 16 / static_cast<int>(sizeof(T));
  static V load(const T* p) { return loadBytes(p); }
  static V loadAligned(const T* p) { return loadAlignedBytes(p); }
  static V loadPartial(const T* p, int n) {
    return loadPartialBytes(p, n * static_cast<int>(sizeof(T)));
  }
  static void store(T* p, V v) { storeBytes(p, v); }
  static void storeAligned(T* p, V v) { put<Store::Aligned>(p, v); }
  static void storePartial(T* p, V v, int n) {
    storePartialBytes(p, v, n * static_cast<int>(sizeof(T)));
  }
  static V loadLow(const T* p) { return loadLowBytes(p); }
  static void storeLow(T* p, V v) { storeLowBytes(p, v); }
  static void stream(T* p, V v) { put<Store::Streaming>(p, v); }
  template <Store S>
  static void put(T* p, V v) {
    pxl::put<S>(p, v);
  }
  static V zero() { return _mm_setzero_si128(); }
  static V select(V mask, V a, V b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
};

template <>
struct Lanes<uint8_t> : IntLanes<uint8_t> {
  static V set1(uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static V add(V a, V b) { return _mm_add_epi8(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi8(a, b); }
  static V adds(V a, V b) { return _mm_adds_epu8(a, b); }
  static V subs(V a, V b) { return _mm_subs_epu8(a, b); }
  static V max(V a, V b) { return _mm_max_epu8(a, b); }
  static V min(V a, V b) { return _mm_min_epu8(a, b); }
};

// Bytes B .. B + 15 of the 32 bytes hi:lo (lo the lower 16), 0 <= B <= 16:
// a window of a row one vector load wide, shifted by B bytes.
template <int B>
inline __m128i shiftPair(__m128i lo, __m128i hi) {
  static_assert(B >= 0 && B <= 16, "within the pair");
  if constexpr (B == 0)
    return lo;
  else if constexpr (B == 16)
    return hi;
  else
    return _mm_alignr_epi8(hi, lo, B);
}
template <int B>
inline __m128 shiftPair(__m128 lo, __m128 hi) {
  return _mm_castsi128_ps(shiftPair<B>(_mm_castps_si128(lo), _mm_castps_si128(hi)));
}

// Eight bytes from p, zero-extended to eight 16-bit lanes.
inline __m128i widenLow8u(const uint8_t* p) {
  return _mm_unpacklo_epi8(loadLowBytes(p), _mm_setzero_si128());
}

// Signed bytes: the unsigned extrema of the values moved by 128.
template <>
struct Lanes<int8_t> : IntLanes<int8_t> {
  static V set1(int8_t v) { return _mm_set1_epi8(v); }
  static V add(V a, V b) { return _mm_add_epi8(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi8(a, b); }
  static V adds(V a, V b) { return _mm_adds_epi8(a, b); }
  static V subs(V a, V b) { return _mm_subs_epi8(a, b); }
  static V max(V a, V b) {
    const V k = _mm_set1_epi8(-128);
    return _mm_xor_si128(_mm_max_epu8(_mm_xor_si128(a, k), _mm_xor_si128(b, k)), k);
  }
  static V min(V a, V b) {
    const V k = _mm_set1_epi8(-128);
    return _mm_xor_si128(_mm_min_epu8(_mm_xor_si128(a, k), _mm_xor_si128(b, k)), k);
  }
};

// Unsigned 16-bit: max(a, b) = b + (a -sat b), min(a, b) = a - (a -sat b),
// exact with unsigned saturating arithmetic.
template <>
struct Lanes<uint16_t> : IntLanes<uint16_t> {
  static V set1(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static V add(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V adds(V a, V b) { return _mm_adds_epu16(a, b); }
  static V subs(V a, V b) { return _mm_subs_epu16(a, b); }
  static V max(V a, V b) { return _mm_add_epi16(_mm_subs_epu16(a, b), b); }
  static V min(V a, V b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
};

template <>
struct Lanes<int16_t> : IntLanes<int16_t> {
  static V set1(int16_t v) { return _mm_set1_epi16(v); }
  static V add(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V adds(V a, V b) { return _mm_adds_epi16(a, b); }
  static V subs(V a, V b) { return _mm_subs_epi16(a, b); }
  static V max(V a, V b) { return _mm_max_epi16(a, b); }
  static V min(V a, V b) { return _mm_min_epi16(a, b); }
};

template <>
struct Lanes<int32_t> : IntLanes<int32_t> {
  static V set1(int32_t v) { return _mm_set1_epi32(v); }
  static V add(V a, V b) { return _mm_add_epi32(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi32(a, b); }
  static V max(V a, V b) { return select(_mm_cmpgt_epi32(a, b), a, b); }
  static V min(V a, V b) { return select(_mm_cmplt_epi32(a, b), a, b); }
};

template <>
struct Lanes<float> {
  using Elem = float;
  using V = __m128;
  static constexpr int kCount = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static V loadAligned(const float* p) { return _mm_load_ps(p); }
  static V loadPartial(const float* p, int n) {
    return _mm_castsi128_ps(loadPartialBytes(p, 4 * n));
  }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static void storeAligned(float* p, V v) { _mm_store_ps(p, v); }
  static void storePartial(float* p, V v, int n) {
    storePartialBytes(p, _mm_castps_si128(v), 4 * n);
  }
  static void stream(float* p, V v) { _mm_stream_ps(p, v); }
  template <Store S>
  static void put(float* p, V v) {
    pxl::put<S>(p, v);
  }
  static V set1(float v) { return _mm_set1_ps(v); }
  static V zero() { return _mm_setzero_ps(); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V max(V a, V b) { return _mm_max_ps(a, b); }
  static V min(V a, V b) { return _mm_min_ps(a, b); }
  static V select(V mask, V a, V b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
  }
};

template <>
struct Lanes<double> {
  using Elem = double;
  using V = __m128d;
  static constexpr int kCount = 2;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static V loadAligned(const double* p) { return _mm_load_pd(p); }
  static V loadPartial(const double* p, int n) {
    return _mm_castsi128_pd(loadPartialBytes(p, 8 * n));
  }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static void storeAligned(double* p, V v) { _mm_store_pd(p, v); }
  static void storePartial(double* p, V v, int n) {
    storePartialBytes(p, _mm_castpd_si128(v), 8 * n);
  }
  static void stream(double* p, V v) { _mm_stream_pd(p, v); }
  template <Store S>
  static void put(double* p, V v) {
    pxl::put<S>(p, v);
  }
  static V set1(double v) { return _mm_set1_pd(v); }
  static V zero() { return _mm_setzero_pd(); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V max(V a, V b) { return _mm_max_pd(a, b); }
  static V min(V a, V b) { return _mm_min_pd(a, b); }
  static V select(V mask, V a, V b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
  }
};

// n outputs of a row, K at a time: step(i) computes outputs i .. i + K - 1.
// The rest is one more step ending at n, which computes again the outputs
// it shares with the step before (for kernels whose outputs depend on their
// inputs only, never on what they wrote); rows of fewer than K outputs go
// one at a time through one(i). No step reads or writes past output n - 1.
template <int K, class Step, class One>
inline void stepsEndingAtRowEnd(int n, Step&& step, One&& one) {
  if (n < K) {
    for (int i = 0; i < n; ++i) one(i);
    return;
  }
  int i = 0;
  for (; i + K <= n; i += K) step(i);
  if (i < n) step(n - K);
}

}  // namespace pxl
