// Small helpers shared by the float row and column kernels. Each formula is
// written once as a template over T = float (one output), T = __m128 (four
// neighbouring outputs) or T = Vecs<N> (4N outputs); GCC's vector arithmetic
// on __m128 gives the same single-precision operations in the same order, so
// a vector lane and the scalar form round alike.
#pragma once

#include <cstdint>

#include "core/align.h"
#include "core/lanes.h"

namespace pxl::sep {

using L32f = Lanes<float>;

// N vectors side by side: 4N neighbouring outputs computed as N independent
// chains of the same operations. Each output keeps its order of additions;
// the chains only let the CPU overlap them.
template <int N>
struct Vecs {
  __m128 v[N];
  static Vecs all(__m128 x) {
    Vecs r;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) r.v[i] = x;
    return r;
  }
  static Vecs ld(const float* p) {
    Vecs r;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) r.v[i] = L32f::load(p + 4 * i);
    return r;
  }
  static Vecs bc(float v) { return all(L32f::set1(v)); }
};

template <int N>
inline Vecs<N> operator+(Vecs<N> a, const Vecs<N>& b) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] + b.v[i];
  return a;
}

template <int N>
inline Vecs<N> operator*(Vecs<N> a, const Vecs<N>& b) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] * b.v[i];
  return a;
}

// Floats per value of form T.
template <class T>
constexpr int widthOf() {
  return sizeof(T) / sizeof(float);
}

template <class T>
inline T ld(const float* p) {
  return T::ld(p);
}
template <>
inline float ld<float>(const float* p) {
  return *p;
}
template <>
inline __m128 ld<__m128>(const float* p) {
  return L32f::load(p);
}

// A constant in every lane.
template <class T>
inline T bc(float v) {
  return T::bc(v);
}
template <>
inline float bc<float>(float v) {
  return v;
}
template <>
inline __m128 bc<__m128>(float v) {
  return L32f::set1(v);
}

// A vector of four lanes repeated across a vector form.
template <class T>
inline T rep(__m128 x) {
  return T::all(x);
}
template <>
inline __m128 rep<__m128>(__m128 x) {
  return x;
}

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

using pxl::alignUp;
using pxl::alignUpPtr;
using pxl::Store;

inline void store4(float* p, __m128 v, Store s) { putAs(s, p, v); }

template <int N>
inline void store4(float* p, const Vecs<N>& v, Store s) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) store4(p + 4 * i, v.v[i], s);
}

// Outputs d[0..n-1] that all follow one order: fn.template operator()<T>(s + i)
// gives output i (T = __m128: outputs i..i+3). With `stream` the first
// outputs up to a 16-byte boundary are written singly and the groups with
// non-temporal stores. Wide (__m128 or Vecs<N>) is the block of outputs
// computed together while enough remain; then groups of four, then singles.
// Returns whether it streamed.
template <class Wide = __m128, class Fn>
inline bool uniformRun(const float* s, float* d, int64_t n, const Fn& fn, bool stream) {
  int64_t i = 0;
  if (stream)
    while (i < n && i < 3 && !aligned16(d + i)) {
      d[i] = fn.template operator()<float>(s + i);
      ++i;
    }
  stream = stream && aligned16(d + i) && n - i >= 4;
  const Store st = stream ? Store::Streaming : Store::Unaligned;
  constexpr int wide = widthOf<Wide>();
  for (; n - i >= wide; i += wide) store4(d + i, fn.template operator()<Wide>(s + i), st);
  for (; n - i >= 4; i += 4) store4(d + i, fn.template operator()<__m128>(s + i), st);
  for (; i < n; ++i) d[i] = fn.template operator()<float>(s + i);
  return stream;
}

}  // namespace pxl::sep
