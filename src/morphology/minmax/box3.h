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

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/lanes.h"
#include "core/team.h"
#include "morphology/minmax/ahead.h"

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

// ---- Column strips ----------------------------------------------------------
//
// The same window walked down narrow strips of the image instead of along
// rows: the row extremum of each source row is formed once, from the
// block's centre, its left neighbour loaded and its right neighbour cut from
// the next block's centre (both loaded at the strip's edges), and the column
// extremum of three consecutive row extrema stays in registers as the strip
// moves down, two output rows sharing the extremum of their two middle rows.
// Each source row is then loaded once per strip instead of twice, and the
// shifts act on the source rows, which the gradient's maximum and minimum
// share. Loads and shifts are balanced this way: neighbours from loads alone
// measured slower (the loads bound), as did strips of three or more blocks
// (registers spill). Only the row ends need other shifts: the first block
// repeats the first pixel on its left, the last block (placed to end at the
// row end) the last pixel on its right.
//
// Strips are walked over bands of at most kBandRows output rows, so the
// source lines a strip shares with its neighbours are still in the cache
// when the next strip comes down, and the line each strip starts in is
// fetched while the strip before it walks down.

// Which end of the row a block touches.
enum class Edge { Inner, Left, Right };

// What a strip forms. kParts vectors per block and row; row(l, c, r, h)
// the row values of a block from its centre and neighbours, join(q, n) the
// column join of n into q, result(p, q) the output of the join of p and q.
template <class Op, class T>
struct Extremum {
  using V = typename Lanes<T>::V;
  static constexpr int kParts = 1;
  static V x(V a, V b) { return Op::template vext<T>(a, b); }
  PXL_ALWAYS_INLINE static void row(V l, V c, V r, V* h) { h[0] = x(x(l, c), r); }
  PXL_ALWAYS_INLINE static void join(V* q, const V* n) { q[0] = x(q[0], n[0]); }
  PXL_ALWAYS_INLINE static V result(const V* p, const V* q) { return x(p[0], q[0]); }
};

// The morphological gradient: the maximum minus the minimum.
template <class T>
struct Spread {
  using L = Lanes<T>;
  using V = typename L::V;
  static constexpr int kParts = 2;
  PXL_ALWAYS_INLINE static void row(V l, V c, V r, V* h) {
    h[0] = L::max(L::max(l, c), r);
    h[1] = L::min(L::min(l, c), r);
  }
  PXL_ALWAYS_INLINE static void join(V* q, const V* n) {
    q[0] = L::max(q[0], n[0]);
    q[1] = L::min(q[1], n[1]);
  }
  PXL_ALWAYS_INLINE static V result(const V* p, const V* q) {
    return L::subs(L::max(p[0], q[0]), L::min(p[1], q[1]));
  }
};

// The row values of the NV blocks of a strip from row s into h (kParts
// vectors per block).
template <class Form, class T, int Ch, Edge kE, int NV>
PXL_ALWAYS_INLINE inline void acrossRow(const T* s, typename Lanes<T>::V* h) {
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  constexpr int kB = Ch * static_cast<int>(sizeof(T));
  V c[NV];
  for (int j = 0; j < NV; ++j) c[j] = L::load(s + j * K);
  // From the last block to the first: the right neighbour of block j can
  // then be cut into the register of block j + 1, no longer needed, which
  // spares the two-operand shift a register copy (measured 2 to 3% faster).
  for (int j = NV - 1; j >= 0; --j) {
    V l, r;
    if (kE == Edge::Left && j == 0)
      l = shiftPair<16 - kB>(_mm_slli_si128(c[0], 16 - kB), c[0]);
    else if (j > 0)
      l = shiftPair<16 - kB>(c[j - 1], c[j]);
    else
      l = L::load(s - Ch);
    if (j + 1 < NV)
      r = shiftPair<kB>(c[j], c[j + 1]);
    else if (kE == Edge::Right)
      r = shiftPair<kB>(c[j], _mm_srli_si128(c[j], 16 - kB));
    else
      r = L::load(s + j * K + Ch);
    Form::row(l, c[j], r, h + j * Form::kParts);
  }
}

// Whether a form takes the strips: single-channel bytes, the one form
// where they measured faster than the row sweep.
template <class T, int Ch>
inline constexpr bool kStrips = std::is_same_v<T, uint8_t>&& Ch == 1;

// Whether the strips pay on images of `bytes` bytes (source and destination
// together) with rows srcStep and dstStep bytes apart; the row sweep takes
// the others. A strip walks down the rows, which the hardware prefetchers
// do not follow: once the images outgrow their share of the cache, every
// line a strip reads comes late, and the row sweep, which streams, measured
// twice as fast. And rows a multiple of 1024 bytes apart put the lines of a
// strip's column into a few cache sets, which evicts them before the next
// strip reads the other halves of the same lines: at 1024 and 3072 bytes a
// row the row sweep measured 1.4-1.5x as fast as the strips.
inline bool stripsPay(int64_t bytes, int64_t srcStep, int64_t dstStep) {
  return srcStep % 1024 != 0 && dstStep % 1024 != 0 && !streamPiece(bytes, 2);
}

// The finishing hook of strips that store their values as they are.
template <class T>
struct AsFormed {
  auto operator()(int) const {
    return [](typename Lanes<T>::V v, int64_t) { return v; };
  }
};

template <class T>
inline int64_t byteGap(const T* a, const T* b) {
  return reinterpret_cast<const uint8_t*>(b) - reinterpret_cast<const uint8_t*>(a);
}

// Output rows y0 .. y0 + n - 1 of a band of the NV adjacent lane blocks
// from element e0 on, in pairs and a last single row for odd n: in[i]
// is source row y0 - 1 + i clamped to the image (n + 2 rows), out[i]
// destination row y0 + i and fin(i) the finishing hook (V v, int64_t e) -> V
// of that row. Rows below nReg read no clamped source row and take steps of
// srcStep and dstStep bytes.
template <class Form, class T, int Ch, int NV, Edge kE, class Fin>
PXL_ALWAYS_INLINE inline void strip(int64_t e0, int n, int nReg, const T* const* in, T* const* out,
                                    int srcStep, int dstStep, const Fin& fin) {
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  constexpr int P = Form::kParts;
  constexpr int N = NV * P;
  V a[N], b[N], c[N], d[N];  // row values of source rows y - 1 and y, then the next two
  acrossRow<Form, T, Ch, kE, NV>(in[0] + e0, a);
  acrossRow<Form, T, Ch, kE, NV>(in[1] + e0, b);
  // One row pair from the carried rows p, q into n1, n2 (the next pair's
  // p, q): source rows s1 and s1 + ss, output rows o1 and o1 + os; q
  // becomes the join of the two middle rows.
  auto pairAt = [&](int i, const T* s1, int64_t ss, T* o1, int64_t os, V* p, V* q, V* n1, V* n2)
                    PXL_ALWAYS_INLINE {
                      const T* s2 = rowAt(s1, 1, ss);
                      T* o2 = rowAt(o1, 1, os);
                      const auto f1 = fin(i);
                      const auto f2 = fin(i + 1);
                      _mm_prefetch(reinterpret_cast<const char*>(s1 + 2 * NV * K - 1), _MM_HINT_T0);
                      _mm_prefetch(reinterpret_cast<const char*>(s2 + 2 * NV * K - 1), _MM_HINT_T0);
                      acrossRow<Form, T, Ch, kE, NV>(s1, n1);
                      for (int j = 0; j < NV; ++j) {
                        Form::join(q + j * P, n1 + j * P);
                        L::store(o1 + j * K, f1(Form::result(p + j * P, q + j * P), e0 + j * K));
                      }
                      acrossRow<Form, T, Ch, kE, NV>(s2, n2);
                      for (int j = 0; j < NV; ++j)
                        L::store(o2 + j * K, f2(Form::result(q + j * P, n2 + j * P), e0 + j * K));
                    };
  int i = 0;
  // Two pairs a turn with the roles swapped, so the carried rows never move
  // between registers.
  {
    const T* sp = in[2] + e0;
    T* op = out[0] + e0;
    const int64_t ss = srcStep, os = dstStep;
    for (; i + 3 < nReg; i += 4) {
      pairAt(i, sp, ss, op, os, a, b, c, d);
      pairAt(i + 2, rowAt(sp, 2, ss), ss, rowAt(op, 2, os), os, c, d, a, b);
      sp = rowAt(sp, 4, ss);
      op = rowAt(op, 4, os);
    }
  }
  for (; i + 1 < n; i += 2) {
    pairAt(i, in[i + 2] + e0, byteGap(in[i + 2], in[i + 3]), out[i] + e0,
           byteGap(out[i], out[i + 1]), a, b, c, d);
    for (int k = 0; k < N; ++k) {
      a[k] = c[k];
      b[k] = d[k];
    }
  }
  if (i < n) {  // the last row of an odd height: the row below clamps to it
    T* o1 = out[i] + e0;
    const auto f1 = fin(i);
    acrossRow<Form, T, Ch, kE, NV>(in[i + 2] + e0, c);
    for (int j = 0; j < NV; ++j) {
      Form::join(b + j * P, c + j * P);
      L::store(o1 + j * K, f1(Form::result(a + j * P, b + j * P), e0 + j * K));
    }
  }
}

// Strips of kStripBlocks lane blocks over bands of at most kBandRows rows,
// fewer on long rows: a strip touches a page per row of each image, and
// once the pages of a band overflow the translation buffer every row of
// every strip misses it.
inline constexpr int kStripBlocks = 2;
inline constexpr int kBandRows = 32;
inline int bandRows(int64_t rowBytes) {
  const int64_t rows = (int64_t{1} << 16) / std::max<int64_t>(rowBytes, 1) & ~int64_t{1};
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(rows, 8), kBandRows));
}

// How many elements before `at` the inner strips start so that no load
// of a strip crosses a 64-byte line: a strip loads from one element before
// each of its blocks to one after, and only blocks starting 16 bytes past
// a 32-byte boundary keep all of those loads inside a line; a row that
// starts on a 32-byte boundary would otherwise split one load in four
// (measured a sixth slower).
// The blocks between the left strip and the first inner one are formed
// twice, with the same values.
template <class T>
inline int64_t innerShift(const T* at) {
  constexpr int64_t kBlock = static_cast<int64_t>(sizeof(typename Lanes<T>::V));
  constexpr int64_t kStrip = kStripBlocks * kBlock;
  const int64_t bytes =
      (static_cast<int64_t>(reinterpret_cast<uintptr_t>(at) % kStrip) + kStrip - kBlock) % kStrip;
  return bytes / static_cast<int64_t>(sizeof(T));
}

// Output rows y0 .. y0 + n - 1 (n <= kBandRows) of an image of H
// rows of len >= kMinLen elements, in strips: the first strip, the inner
// ones whose right neighbours lie inside the row, single blocks up to Ch
// elements before the row end, and the last block. Blocks may overlap and
// rewrite the same values; the outputs must not overlap the inputs. src(r)
// is source row r clamped to the image, dst(y) destination row y, fin(i)
// the finishing hook of output row y0 + i.
template <class Form, class T, int Ch, class Src, class Dst, class Fin>
inline void strips(int64_t len, int y0, int n, int H, int srcStep, int dstStep, const Src& src,
                   const Dst& dst, const Fin& fin) {
  constexpr int K = Lanes<T>::kCount;
  constexpr int NV = kStripBlocks;
  const int nReg = std::min(n, H - 1 - y0);  // rows whose pairs read no clamped row
  const T* in[kBandRows + 2];
  T* out[kBandRows];
  for (int i = 0; i < n + 2; ++i) in[i] = src(y0 - 1 + i);
  for (int i = 0; i < n; ++i) out[i] = dst(y0 + i);
  auto run = [&](auto one, auto edge, int64_t e) {
    strip<Form, T, Ch, decltype(one)::value ? 1 : NV, decltype(edge)::value>(e, n, nReg, in, out,
                                                                             srcStep, dstStep, fin);
  };
  using Single = std::true_type;
  using Whole = std::false_type;
  using Left = std::integral_constant<Edge, Edge::Left>;
  using Inner = std::integral_constant<Edge, Edge::Inner>;
  using Right = std::integral_constant<Edge, Edge::Right>;
  int64_t e = K;
  if (NV * K + Ch <= len) {
    run(Whole{}, Left{}, 0);
    e = NV * K;
  } else {
    run(Single{}, Left{}, 0);
  }
  if (const int64_t back = innerShift(in[0] + e); e - back >= Ch) e -= back;
  // Inner blocks end at least Ch elements before the row end.
  for (; e + NV * K + Ch <= len; e += NV * K) run(Whole{}, Inner{}, e);
  for (; e + K + Ch <= len; e += K) run(Single{}, Inner{}, e);
  if (len - e > K) run(Single{}, Inner{}, len - K - Ch);
  run(Single{}, Right{}, len - K);
}

}  // namespace pxl::minmax::box3
