// The 3x3 extremum of integer images, centred window, computed in
// registers: for integers max and min are associative and commutative, so
// the rows can be joined first and the columns after, in any grouping, and
// the result keeps its bits. Two output rows y, y + 1 share the extremum
// m of source rows y and y + 1; the vertical extrema V0 = ext(row y - 1, m)
// and V1 = ext(m, row y + 2) of one lane block are then joined with their
// left and right neighbours, cut from the adjacent blocks with shiftPair, so
// a block costs four loads, seven extrema, four shifts and two stores and
// nothing goes through memory in between. With the register copies that the
// two-operand shifts need, that is about 23 instructions on the vector side
// per block, and their issue, not the memory or the extrema alone, is what
// bounds the loop: the same mix without any dependence or cache miss takes
// as long. Neighbours from unaligned loads instead of shifts, or aligned
// loads folded into the extrema, measured no faster.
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

// The sweep along rows of len >= kMinLen elements shared by every form:
// vert(e, v) puts the N vertical extrema of the lane block at element e in
// v[0 .. N-1]; out(e, l, c, r, streamed) joins each block c[k] with its left
// and right neighbours l[k] and r[k] (the vertical extrema Ch elements to
// the left and right, the end pixel repeated past the row ends) and stores
// the results of block e. Every block is stored once in increasing order,
// with `nt` non-temporally, except the last one or two, which may overlap
// the blocks before them and are stored plainly. pre.line(e) is called once
// per 64 bytes.
template <class T, int Ch, int N, class Vert, class Out, class Pre>
PXL_ALWAYS_INLINE inline void sweep(int64_t len, bool nt, const Pre& preIn, Vert&& vert,
                                    Out&& out) {
  // A local copy: the vector stores may alias anything reached by a
  // reference, which would reload the row pointers at every line.
  const Pre pre = preIn;
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  constexpr int kB = Ch * static_cast<int>(sizeof(T));  // bytes of one pixel
  constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
  V p[N], c[N], n[N], l[N], r[N];
  vert(0, c);
  // The block before the first repeats the first pixel in its top lanes.
  for (int k = 0; k < N; ++k) p[k] = _mm_slli_si128(c[k], 16 - kB);
  int64_t e = 0;
  auto step = [&](int64_t at, bool streamed) PXL_ALWAYS_INLINE {
    vert(at + K, n);
    for (int k = 0; k < N; ++k) {
      l[k] = shiftPair<16 - kB>(p[k], c[k]);
      r[k] = shiftPair<kB>(c[k], n[k]);
    }
    out(at, l, c, r, streamed);
    for (int k = 0; k < N; ++k) {
      p[k] = c[k];
      c[k] = n[k];
    }
  };
  // Whole blocks whose right neighbour block lies inside the row.
  auto run = [&](bool streamed) PXL_ALWAYS_INLINE {
    for (; e + kLine + K <= len; e += kLine) {
      pre.line(e);
      for (int64_t j = 0; j < kLine; j += K) step(e + j, streamed);
    }
    for (; e + 2 * K <= len; e += K) step(e, streamed);
  };
  if (nt)
    run(true);
  else
    run(false);
  pre.last(len);

  // The last one or two blocks, their neighbours loaded where they lie
  // inside the row and repeated from the end pixel past its end. e is 0 or
  // at least K, and len - e lies in [K, 2K).
  auto blockAt = [&](int64_t at) PXL_ALWAYS_INLINE {
    V q[N];
    vert(at, q);
    if (at == 0) {
      for (int k = 0; k < N; ++k) l[k] = shiftPair<16 - kB>(_mm_slli_si128(q[k], 16 - kB), q[k]);
    } else {
      vert(at - Ch, l);
    }
    if (at + K == len) {
      for (int k = 0; k < N; ++k) r[k] = shiftPair<kB>(q[k], _mm_srli_si128(q[k], 16 - kB));
    } else {
      vert(at + Ch, r);
    }
    out(at, l, q, r, false);
  };
  const int64_t rest = len - e;
  if (rest >= K + Ch)
    blockAt(e);
  else if (rest > K)
    blockAt(len - K - Ch);  // at least Ch: len >= K + 2 Ch
  blockAt(len - K);
}

template <class T>
inline void putBlock(T* o, int64_t e, typename Lanes<T>::V v, bool streamed) {
  if (streamed)
    Lanes<T>::stream(o + e, v);
  else
    Lanes<T>::store(o + e, v);
}

inline bool bothAligned(const void* a, const void* b) {
  return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 15) == 0;
}

// Output rows o1 (and o2 with kTwo) of len >= kMinLen elements from the
// source rows a, b, c (and d): o1 = 3x3 extremum over rows a, b, c, o2 over
// rows b, c, d, each pixel joined with its left and right neighbour (Ch
// elements away) within the row; fin(v, k, e) is stored. The outputs must
// not overlap the inputs. With `stream` the rows are written with
// non-temporal stores where they start on 16-byte boundaries; the caller
// fences.
template <class Op, class T, int Ch, bool kTwo, class Fin, class Pre>
inline void rows(const T* a, const T* b, const T* c, const T* d, T* o1, T* o2, int64_t len,
                 const Fin& finIn, bool stream, const Pre& pre) {
  using V = typename Lanes<T>::V;
  using L = Lanes<T>;
  const Fin fin = finIn;  // a local: its row pointers stay in registers
  auto x = [](V p, V q) { return Op::template vext<T>(p, q); };
  sweep<T, Ch, kTwo ? 2 : 1>(
      len, stream && bothAligned(o1, o2), pre,
      [&](int64_t e, V* v) PXL_ALWAYS_INLINE {
        const V m = x(L::load(b + e), L::load(c + e));
        v[0] = x(L::load(a + e), m);
        if constexpr (kTwo) v[1] = x(m, L::load(d + e));
      },
      [&](int64_t e, const V* l, const V* q, const V* r, bool streamed) PXL_ALWAYS_INLINE {
        putBlock(o1, e, fin(x(x(l[0], q[0]), r[0]), 0, e), streamed);
        if constexpr (kTwo) putBlock(o2, e, fin(x(x(l[1], q[1]), r[1]), 1, e), streamed);
      });
}

// The morphological gradient of the same rows: the 3x3 maximum minus the
// 3x3 minimum, both from the same loads.
template <class T, int Ch, bool kTwo, class Pre>
inline void gradientRows(const T* a, const T* b, const T* c, const T* d, T* o1, T* o2, int64_t len,
                         bool stream, const Pre& pre) {
  using V = typename Lanes<T>::V;
  using L = Lanes<T>;
  constexpr int J = kTwo ? 2 : 1;  // v[k] maxima of row k, v[J + k] minima
  sweep<T, Ch, 2 * J>(
      len, stream && bothAligned(o1, o2), pre,
      [&](int64_t e, V* v) PXL_ALWAYS_INLINE {
        const V vb = L::load(b + e), vc = L::load(c + e), va = L::load(a + e);
        const V hi = L::max(vb, vc), lo = L::min(vb, vc);
        v[0] = L::max(va, hi);
        v[J] = L::min(va, lo);
        if constexpr (kTwo) {
          const V vd = L::load(d + e);
          v[1] = L::max(hi, vd);
          v[J + 1] = L::min(lo, vd);
        }
      },
      [&](int64_t e, const V* l, const V* q, const V* r, bool streamed) PXL_ALWAYS_INLINE {
        auto row = [&](int k) PXL_ALWAYS_INLINE {
          const V hi = L::max(L::max(l[k], q[k]), r[k]);
          const V lo = L::min(L::min(l[J + k], q[J + k]), r[J + k]);
          return L::subs(hi, lo);
        };
        putBlock(o1, e, row(0), streamed);
        if constexpr (kTwo) putBlock(o2, e, row(1), streamed);
      });
}

}  // namespace pxl::minmax::box3
