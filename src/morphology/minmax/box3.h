// The 3x3 extremum of integer images, centred window, computed in
// registers: for integers max and min are associative and commutative, so
// the rows can be joined first and the columns after, in any grouping, and
// the result keeps its bits. Two output rows y, y + 1 share the extremum
// m of source rows y and y + 1; the vertical extrema V0 = ext(row y - 1, m)
// and V1 = ext(m, row y + 2) of one lane block are then joined with their
// left and right neighbours, cut from the adjacent blocks with shiftPair, so
// a block costs four loads, seven extrema, four shifts and two stores and
// nothing goes through memory in between.
//
// A clipped window (first and last row, first and last pixel) is what an
// extremum over replicated pixels gives, so the callers pass clamped row
// pointers and the row ends repeat their end pixel inside the registers.
//
// Each stored vector passes through a finishing hook first (Keep, or the
// positive difference with a row of another image), which lets the
// composites fold their subtraction into the same sweep.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "core/lanes.h"

namespace pxl::minmax::box3 {

// Rows of at least this many elements take the register road: a whole lane
// block plus the two neighbours that the row-end blocks load directly.
template <class T, int Ch>
constexpr int64_t kMinLen = Lanes<T>::kCount + 2 * Ch;

template <class T, int Ch>
inline bool rowFits(int64_t len) {
  return std::is_integral_v<T> && len >= kMinLen<T, Ch>;
}

// Finishing hooks: fin(v, k, e) is stored for output row k (0 or 1) of a
// call at element e.
template <class T>
struct Keep {
  using V = typename Lanes<T>::V;
  V operator()(V v, int, int64_t) const { return v; }
};

// other - v (kOtherFirst) or v - other, negative differences 0, with other
// the row of another image beside each output row.
template <class T, bool kOtherFirst>
struct Difference {
  using V = typename Lanes<T>::V;
  const T* other[2];
  V operator()(V v, int k, int64_t e) const {
    const V o = Lanes<T>::load(other[k] + e);
    return kOtherFirst ? Lanes<T>::subs(o, v) : Lanes<T>::subs(v, o);
  }
};

// A prefetcher that fetches nothing (the interface of minmax::Ahead).
struct NoAhead {
  void line(int64_t) const {}
  void last(int64_t) const {}
};

// Output rows o1 (and o2 with kTwo) of len >= kMinLen elements from the
// source rows a, b, c (and d): o1 = 3x3 extremum over rows a, b, c, o2 over
// rows b, c, d, each pixel joined with its left and right neighbour (Ch
// elements away) within the row. The outputs must not overlap the inputs.
// With `stream` the rows are written with non-temporal stores where they
// start on 16-byte boundaries; the caller fences. pre.line(e) is called once
// per 64 bytes of the sweep.
template <class Op, class T, int Ch, bool kTwo, class Fin, class Pre>
inline void rows(const T* a, const T* b, const T* c, const T* d, T* o1, T* o2, int64_t len,
                 const Fin& fin, bool stream, const Pre& pre) {
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  constexpr int kB = Ch * static_cast<int>(sizeof(T));  // bytes of one pixel
  constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
  auto x = [](V p, V q) { return Op::template vext<T>(p, q); };
  auto vert = [&](int64_t e, V& v0, V& v1) {
    const V m = x(L::load(b + e), L::load(c + e));
    v0 = x(L::load(a + e), m);
    if constexpr (kTwo) v1 = x(m, L::load(d + e));
  };
  // The left neighbours of block q when p is the block before it, and the
  // right neighbours when n is the block after it.
  auto leftOf = [](V p, V q) { return shiftPair<16 - kB>(p, q); };
  auto rightOf = [](V q, V n) { return shiftPair<kB>(q, n); };
  // Neighbour blocks past the row ends that repeat the end pixel.
  auto headPad = [](V q) { return _mm_slli_si128(q, 16 - kB); };
  auto tailPad = [](V q) { return _mm_srli_si128(q, 16 - kB); };
  const bool nt =
      stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  auto put = [&](int64_t e, V l0, V c0, V r0, V l1, V c1, V r1, bool streamed) {
    const V v0 = fin(x(x(l0, c0), r0), 0, e);
    if (streamed)
      L::stream(o1 + e, v0);
    else
      L::store(o1 + e, v0);
    if constexpr (kTwo) {
      const V v1 = fin(x(x(l1, c1), r1), 1, e);
      if (streamed)
        L::stream(o2 + e, v1);
      else
        L::store(o2 + e, v1);
    }
  };

  V p0, p1{}, c0, c1{}, n0, n1{};
  vert(0, c0, c1);
  p0 = headPad(c0);
  if constexpr (kTwo) p1 = headPad(c1);
  int64_t e = 0;
  auto step = [&](int64_t at, bool streamed) {
    vert(at + K, n0, n1);
    put(at, leftOf(p0, c0), c0, rightOf(c0, n0), leftOf(p1, c1), c1, rightOf(c1, n1), streamed);
    p0 = c0;
    c0 = n0;
    if constexpr (kTwo) {
      p1 = c1;
      c1 = n1;
    }
  };
  // Whole blocks whose right neighbour block lies inside the row.
  auto sweep = [&](bool streamed) {
    for (; e + kLine + K <= len; e += kLine) {
      pre.line(e);
      for (int64_t j = 0; j < kLine; j += K) step(e + j, streamed);
    }
    for (; e + 2 * K <= len; e += K) step(e, streamed);
  };
  if (nt)
    sweep(true);
  else
    sweep(false);
  pre.last(len);

  // The last one or two blocks, their neighbours loaded where they lie
  // inside the row and repeated from the end pixel past its end. e is 0 or
  // at least K, and len - e lies in [K, 2K).
  auto blockAt = [&](int64_t at) {
    V l0, l1{}, q0, q1{}, r0, r1{};
    vert(at, q0, q1);
    if (at == 0) {
      l0 = leftOf(headPad(q0), q0);
      if constexpr (kTwo) l1 = leftOf(headPad(q1), q1);
    } else {
      vert(at - Ch, l0, l1);
    }
    if (at + K == len) {
      r0 = rightOf(q0, tailPad(q0));
      if constexpr (kTwo) r1 = rightOf(q1, tailPad(q1));
    } else {
      vert(at + Ch, r0, r1);
    }
    put(at, l0, q0, r0, l1, q1, r1, false);
  };
  const int64_t rest = len - e;
  if (rest >= K + Ch)
    blockAt(e);
  else if (rest > K)
    blockAt(len - K - Ch);  // at least Ch: len >= K + 2 Ch
  blockAt(len - K);
}

}  // namespace pxl::minmax::box3
