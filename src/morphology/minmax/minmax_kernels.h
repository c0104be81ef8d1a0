// Running-extremum kernels of the rectangular min/max filters, shared by the
// flat morphology and the reconstruction. Everything is a template over the
// policy Op (MaxOp or MinOp, core/minmax_ops.h), the element type T (uint8_t,
// uint16_t, float, double; the row kernels take any type with Lanes<T>) and,
// for row kernels, the channel count Ch (1, 3 or 4, interleaved).
//
// Row kernels (RowKernel<T>): one source row in, one result row out.
//   (const T* pSrc, T* pDst, int width, int maskW, int anchorX)
//   For every pixel x < width and channel c:
//     pDst[x*Ch + c] = ext over j in [max(0, x - anchorX),
//                                     min(width - 1, x - anchorX + maskW - 1)]
//                      of pSrc[j*Ch + c].
//   Exactly width*Ch elements are written and no source element outside the
//   row is read. pSrc and pDst must not overlap; any alignment works. No
//   checks: width >= 1, maskW >= 1 and 0 <= anchorX < maskW are the caller's.
//   Every row kernel below is exact for every width, window and anchor; the
//   fixed-width ones are only fast for their own window on rows of at least
//   twice it. Stateless; any number of threads may run them at once.
//
// Column kernels (ColumnKernel<T>): the vertical pass of the rectangle filter
//   over a ColumnCall (below). They call the row kernel once per source row
//   they need, in increasing order, and write
//     out[y] = ext of R(r) over r in [max(0, y - anchor.y),
//                                      min(roi.height - 1, y - anchor.y + mask.height - 1)]
//   for the destination rows of their steps, rows of roi.width*channels
//   elements. The ring is laid out by carveRing() below (each ring buffer at
//   least one row, 16-byte aligned). Preconditions: 1 <= mask.height,
//   0 <= anchor.y < mask.height, anchor.y <= roi.height - 1; the height 3
//   and 5 kernels need roi.height >= 2*mask height.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/align.h"
#include "core/checks.h"
#include "core/size_math.h"
#include "core/team.h"
#include "core/lanes.h"
#include "core/minmax_ops.h"
#include "core/pxl_internal.h"
#include "morphology/minmax/box3.h"

namespace pxl::minmax {

template <class T>
using RowKernel = void (*)(const T* pSrc, T* pDst, int width, int maskW, int anchorX);
// A row kernel that also fetches the row `ahead` (a source row the caller
// reads next) into the cache as it sweeps its own row.
template <class T>
using RowFetchKernel = void (*)(const T* pSrc, T* pDst, int width, int maskW, int anchorX,
                                const T* ahead);

// ---- Row operations ------------------------------------------------------

// out[i] = ext(a[i], b[i]) for i < len. out may be a or b (exactly).
template <class Op, class T>
inline void rowExt(const T* a, const T* b, T* out, int64_t len) {
  using L = Lanes<T>;
  int64_t i = 0;
  for (; i + L::kCount <= len; i += L::kCount)
    L::store(out + i, Op::template vext<T>(L::load(a + i), L::load(b + i)));
  for (; i < len; ++i) out[i] = Op::ext(a[i], b[i]);
}

// block(i) for every whole lane block i of a row of len elements, in
// increasing order, with one line of the rows ahead fetched per 64 bytes;
// returns the first element that no block covered.
template <class T, class Block>
inline int64_t sweep(int64_t len, const Ahead<T>& rowsAhead, Block&& block) {
  constexpr int64_t K = Lanes<T>::kCount, kLine = Ahead<T>::kLine;
  const Ahead<T> ahead = rowsAhead;  // a local: byte stores cannot alias it
  int64_t i = 0;
  for (; i + kLine <= len; i += kLine) {
    ahead.line(i);
    for (int64_t j = 0; j < kLine; j += K) block(i + j);
  }
  for (; i + K <= len; i += K) block(i);
  ahead.last(len);
  return i;
}

// Two output rows that share one extremum: x = ext(a, b);
// o1 = ext(c, x), o2 = ext(d, x). With `stream` the rows are written with
// non-temporal stores where both start on 16-byte boundaries.
template <class Op, class T>
inline void rowPair(const T* a, const T* b, const T* c, const T* d, T* o1, T* o2, int64_t len,
                    bool stream, Ahead<T> ahead = {}) {
  using L = Lanes<T>;
  int64_t i = 0;
  const bool nt =
      stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  if (nt) {
    i = sweep(len, ahead, [&](int64_t e) {
      const auto x = Op::template vext<T>(L::load(a + e), L::load(b + e));
      L::stream(o1 + e, Op::template vext<T>(L::load(c + e), x));
      L::stream(o2 + e, Op::template vext<T>(L::load(d + e), x));
    });
  } else {
    i = sweep(len, ahead, [&](int64_t e) {
      const auto x = Op::template vext<T>(L::load(a + e), L::load(b + e));
      L::store(o1 + e, Op::template vext<T>(L::load(c + e), x));
      L::store(o2 + e, Op::template vext<T>(L::load(d + e), x));
    });
  }
  for (; i < len; ++i) {
    const T x = Op::ext(a[i], b[i]);
    o1[i] = Op::ext(c[i], x);
    o2[i] = Op::ext(d[i], x);
  }
}

// Five-row form of rowPair with a carried accumulator t:
// x = ext(a, b); u = ext(t, x); t = x; o1 = ext(c, u); o2 = ext(d, u).
template <class Op, class T>
inline void rowPairCarry(const T* a, const T* b, T* t, const T* c, const T* d, T* o1, T* o2,
                         int64_t len, bool stream, Ahead<T> ahead = {}) {
  using L = Lanes<T>;
  int64_t i = 0;
  const bool nt =
      stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  i = sweep(len, ahead, [&](int64_t e) {
    const auto x = Op::template vext<T>(L::load(a + e), L::load(b + e));
    const auto u = Op::template vext<T>(L::load(t + e), x);
    L::store(t + e, x);
    const auto r1 = Op::template vext<T>(L::load(c + e), u);
    const auto r2 = Op::template vext<T>(L::load(d + e), u);
    if (nt) {
      L::stream(o1 + e, r1);
      L::stream(o2 + e, r2);
    } else {
      L::store(o1 + e, r1);
      L::store(o2 + e, r2);
    }
  });
  for (; i < len; ++i) {
    const T x = Op::ext(a[i], b[i]);
    const T u = Op::ext(t[i], x);
    t[i] = x;
    o1[i] = Op::ext(c[i], u);
    o2[i] = Op::ext(d[i], u);
  }
}

// out = ext(a, b), streamed when `stream` and out is 16-byte aligned.
template <class Op, class T>
inline void rowExtStore(const T* a, const T* b, T* out, int64_t len, bool stream,
                        Ahead<T> ahead = {}) {
  using L = Lanes<T>;
  const bool nt = stream && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
  int64_t i = 0;
  if (nt)
    i = sweep(len, ahead, [&](int64_t e) {
      L::stream(out + e, Op::template vext<T>(L::load(a + e), L::load(b + e)));
    });
  else
    i = sweep(len, ahead, [&](int64_t e) {
      L::store(out + e, Op::template vext<T>(L::load(a + e), L::load(b + e)));
    });
  for (; i < len; ++i) out[i] = Op::ext(a[i], b[i]);
}

template <class T>
inline void rowCopyElems(const T* src, T* dst, int64_t len) {
  std::copy(src, src + len, dst);
}

// ---- Row kernels ---------------------------------------------------------

// Window 1: a plain copy (maskW and anchorX are not read).
template <class Op, class T, int Ch>
void rowCopy(const T* pSrc, T* pDst, int width, int, int) {
  rowCopyElems(pSrc, pDst, static_cast<int64_t>(width) * Ch);
}

// In place, widens windows that cover c pixels with anchor min(A, c - 1)
// (clipped at the row ends) to maskW pixels with anchor A: leftward passes
// while the left extent is short, then rightward passes, each joining two
// windows d <= c pixels apart, so c at most doubles per pass. Exact at the
// row ends because a neighbour past an end is replaced by the end pixel,
// whose window is already clipped there.
template <class Op, class T, int Ch>
void widenRow(T* d, int width, int c, int A, int M) {
  using L = Lanes<T>;
  const int64_t len = static_cast<int64_t>(width) * Ch;
  while (c <= A) {
    const int dp = std::min(A - c + 1, c);
    const int64_t de = static_cast<int64_t>(dp) * Ch;
    // Descending: every element read below i is still of the previous width.
    int64_t i = len;
    for (; i - L::kCount >= de; i -= L::kCount)
      L::store(d + i - L::kCount,
               Op::template vext<T>(L::load(d + i - L::kCount), L::load(d + i - L::kCount - de)));
    for (int64_t e = i - 1; e >= de; --e) d[e] = Op::ext(d[e], d[e - de]);
    for (int x = std::min(dp, width) - 1; x >= 1; --x)
      for (int ch = 0; ch < Ch; ++ch) d[x * Ch + ch] = Op::ext(d[x * Ch + ch], d[ch]);
    c += dp;
  }
  while (c < M) {
    const int dp = std::min(M - c, c);
    const int64_t de = static_cast<int64_t>(dp) * Ch;
    const int64_t last = (static_cast<int64_t>(width) - 1) * Ch;
    // Ascending over elements whose neighbour d(x + dp) lies inside the row.
    const int64_t n = len - de > 0 ? len - de : 0;
    int64_t i = 0;
    for (; i + L::kCount <= n; i += L::kCount)
      L::store(d + i, Op::template vext<T>(L::load(d + i), L::load(d + i + de)));
    for (; i < n; ++i) d[i] = Op::ext(d[i], d[i + de]);
    for (int x = std::max(0, width - dp); x <= width - 2; ++x)
      for (int ch = 0; ch < Ch; ++ch) d[x * Ch + ch] = Op::ext(d[x * Ch + ch], d[last + ch]);
    c += dp;
  }
}

template <class Op, class T, int Ch, int N>
void rowFixed(const T* src, T* out, int W, int M, int A);

// Van Herk / Gil-Werman running extremum for any window. Blocks of m <= 63
// pixels: a backward pass keeps the suffix extrema of one block in a stack
// array, a forward pass runs a prefix over the next, each output joins one
// suffix and one prefix; about three extrema per output whatever the window.
// Windows of 64 pixels and more are reached by widenRow afterwards.
template <class Op, class T, int Ch>
void rowVanHerkBlocks(const T* src, T* out, int W, int M, int A) {
  if (W == 1 || M == 1) {
    rowCopyElems(src, out, static_cast<int64_t>(W) * Ch);
    return;
  }
  const int m = M <= 63 ? M : 63;
  const int a = M <= 63 ? A : std::min(A, 62);
  T slot[63 * Ch];
  auto S = [&](int j) -> const T* { return src + static_cast<ptrdiff_t>(j) * Ch; };
  auto O = [&](int j) -> T* { return out + static_cast<ptrdiff_t>(j) * Ch; };
  auto set = [](T* d, const T* s) {
    for (int c = 0; c < Ch; ++c) d[c] = s[c];
  };
  auto ext2 = [](T* d, const T* x, const T* y) {
    for (int c = 0; c < Ch; ++c) d[c] = Op::ext(x[c], y[c]);
  };
  T acc[Ch];
  T p[Ch];

  // 1. Left run: outputs 0 .. a, windows clipped on the left.
  const int r0 = std::min(m - a, W);
  set(acc, S(0));
  for (int j = 1; j < r0; ++j) ext2(acc, acc, S(j));
  set(O(0), acc);
  int x = 1;
  for (; x <= a && x < W; ++x) {
    const int r = m - a + x - 1;
    if (r < W) ext2(acc, acc, S(r));
    set(O(x), acc);
  }
  int s = x - a;

  auto backward = [&](int s0) {
    set(slot + (m - 1) * Ch, S(s0 + m - 1));
    for (int j = m - 2; j >= 1; --j) ext2(slot + j * Ch, slot + (j + 1) * Ch, S(s0 + j));
  };

  // 2. Whole block pairs.
  while (x < W && s + 2 * m - 1 <= W - 1) {
    backward(s);
    ext2(O(x), slot + Ch, S(s));
    set(p, S(s + m));
    ext2(O(x + 1), slot + Ch, p);
    for (int j = 1; j <= m - 2; ++j) {
      ext2(p, p, S(s + m + j));
      ext2(O(x + 1 + j), slot + (j + 1) * Ch, p);
    }
    ext2(p, p, S(s + 2 * m - 1));
    set(O(x + m), p);
    x += m + 1;
    s += m + 1;
  }
  // 3. The pair cut by the row end.
  if (x < W && s <= W - m) {
    backward(s);
    ext2(O(x), slot + Ch, S(s));
    ++x;
    if (x < W && s + m < W) {
      set(p, S(s + m));
      ext2(O(x), slot + Ch, p);
      ++x;
      for (int j = 1; j <= m - 2 && s + m + j < W && x < W; ++j, ++x) {
        ext2(p, p, S(s + m + j));
        ext2(O(x), slot + (j + 1) * Ch, p);
      }
    }
  }
  // 4. Right run: windows that reach the row end.
  if (x < W) {
    set(acc, S(W - 1));
    for (int j = W - 2; j >= W - 1 - a; --j) ext2(acc, acc, S(j));
    set(O(W - 1), acc);
    for (int i = W - 2; i >= x; --i) {
      ext2(acc, acc, S(i - a));
      set(O(i), acc);
    }
  }
  // 5. Windows of 64 pixels and more.
  if (M > 63) widenRow<Op, T, Ch>(out, W, 63, A, M);
}

// The row kernel for any window. On rows of at least 30 pixels and windows
// from 16 the window-15 kernel with its lane-wide doubling passes (one pass
// per doubling, a few lane operations per 16 bytes) beats the scalar blocks
// and takes over; the blocks serve short rows and narrow windows.
template <class Op, class T, int Ch>
void rowVanHerk(const T* src, T* out, int W, int M, int A) {
  if (M >= 16 && W >= 30)
    rowFixed<Op, T, Ch, 15>(src, out, W, M, A);
  else
    rowVanHerkBlocks<Op, T, Ch>(src, out, W, M, A);
}

// Whole windows of a fixed-width kernel: out[e] = ext of base[e + k*Ch] for
// k < N and e in [e0, e1), where base + e .. base + e + (N-1)*Ch lies inside
// the row. Two ways: N loads one pixel apart per lane block (the last block
// placed to end at e1), or, for wide windows, chunks of pairwise extrema
// doubled in a stack buffer (windows 2, 4, 8), then one join of two
// overlapping windows of that width: about log2(N) + 1 passes of two loads
// and one extremum per lane block instead of N loads and N - 1 extrema.
template <class Op, class T, int Ch, int N>
inline void fixedBodyDirect(const T* base, T* out, int64_t e0, int64_t e1) {
  using L = Lanes<T>;
  auto vblock = [&](int64_t e) {
    auto v = L::load(base + e);
    for (int k = 1; k < N; ++k) v = Op::template vext<T>(v, L::load(base + e + k * Ch));
    L::store(out + e, v);
  };
  if (e1 - e0 >= L::kCount) {
    int64_t e = e0;
    for (; e + L::kCount <= e1; e += L::kCount) vblock(e);
    if (e < e1) vblock(e1 - L::kCount);
    return;
  }
  for (int64_t e = e0; e < e1; ++e) {
    T v = base[e];
    for (int k = 1; k < N; ++k) v = Op::ext(v, base[e + k * Ch]);
    out[e] = v;
  }
}

// The window from which the fixed-width kernels double in a buffer: with 16
// byte lanes the direct loads stay cheaper up to window 7.
template <class T>
inline constexpr int kDoublingFrom = sizeof(T) == 1 ? 9 : 7;

template <class Op, class T, int Ch, int N>
inline void fixedBodyDoubling(const T* base, T* out, int64_t e0, int64_t e1) {
  using L = Lanes<T>;
  // Doubled width K, then the final join of the windows at 0, K, 2K, ...
  // and N - K. Floats stop at 4 (one store pass fewer, a few more loads).
  constexpr int K = sizeof(T) > 1 ? 4 : (N >= 8 ? 8 : 4);
  constexpr int64_t kChunk = 1024;
  alignas(16) T t[kChunk + (N - 2) * Ch];
  // dst[i] = ext(x[i], x[i + off]) for i < n, ascending (dst may be x).
  auto join = [](const T* x, int64_t off, T* dst, int64_t n) {
    int64_t i = 0;
    for (; i + L::kCount <= n; i += L::kCount)
      L::store(dst + i, Op::template vext<T>(L::load(x + i), L::load(x + i + off)));
    for (; i < n; ++i) dst[i] = Op::ext(x[i], x[i + off]);
  };
  // out[i] = ext of x[i + j*K*Ch] (j*K < N - K) and x[i + (N - K)*Ch].
  auto last = [](const T* x, T* dst, int64_t n) {
    constexpr int64_t tail = static_cast<int64_t>(N - K) * Ch;
    int64_t i = 0;
    for (; i + L::kCount <= n; i += L::kCount) {
      auto v = L::load(x + i + tail);
      for (int j = 0; j * K < N - K; ++j) v = Op::template vext<T>(L::load(x + i + j * K * Ch), v);
      L::store(dst + i, v);
    }
    for (; i < n; ++i) {
      T v = x[i + tail];
      for (int j = 0; j * K < N - K; ++j) v = Op::ext(x[i + j * K * Ch], v);
      dst[i] = v;
    }
  };
  for (int64_t c0 = e0; c0 < e1; c0 += kChunk) {
    const int64_t n = std::min(kChunk, e1 - c0);
    int64_t m = n + (N - 2) * Ch;
    join(base + c0, Ch, t, m);  // windows of 2
    for (int w = 2; w < K; w *= 2) {
      m -= static_cast<int64_t>(w) * Ch;
      join(t, static_cast<int64_t>(w) * Ch, t, m);  // windows of 2w
    }
    last(t, out + c0, n);
  }
}

// Windows doubled inside the registers: stage d joins each lane block's
// windows with the same windows shifted by shift(d) elements, the shifted
// vector cut from the block and the next one (shiftPair), so a lane block
// costs the two loads of its pairs, one store and a shift and an extremum
// per further stage (quads, ..., then the two largest windows at offset
// N - K) instead of N loads and N - 1 extrema. For integers, whose extrema
// give the same bits in any grouping, and the floats below; only where
// every shift stays within one vector. Block j of stage d + 1 needs block
// j + 1 of stage d, so a block's result leaves the pipeline D - 1 blocks
// after its own.
template <class T, int Ch, int N>
struct RegisterDoubling {
  static constexpr int kPow = N >= 8 ? 8 : N >= 4 ? 4 : N >= 2 ? 2 : 1;  // K
  static constexpr int D = (kPow >= 8) + (kPow >= 4) + (kPow >= 2) + (N > kPow);
  static constexpr int shift(int d) { return d < D - (N > kPow) ? (1 << d) * Ch : (N - kPow) * Ch; }
  static constexpr int kWidestShift = kPow / 2 > N - kPow ? kPow / 2 : N - kPow;
  // Floats only where the stages are the very joins of fixedBodyDoubling
  // (windows 2 and 4, then the windows at 0 and N - 4 for N = 7 and 8), so
  // every output keeps its order of comparisons and its NaN and signed-zero
  // result.
  static constexpr bool kSameTree = std::is_integral_v<T> ? N >= 4 : N == 7 || N == 8;
  static constexpr bool kFits = kSameTree && kWidestShift * Ch * static_cast<int>(sizeof(T)) <= 16;
};

// Stage d of one lane block v (the next block of stage d): returns the
// block before it at stage d + 1 and keeps v for the next call.
template <class Op, class T, int Ch, int N, int d, class V>
inline V doublingStage(V v, V* prev) {
  constexpr int kBytes = RegisterDoubling<T, Ch, N>::shift(d) * static_cast<int>(sizeof(T));
  const V r = Op::template vext<T>(prev[d], shiftPair<kBytes>(prev[d], v));
  prev[d] = v;
  return r;
}

// Stages d .. last of a freshly loaded block: the result block.
template <class Op, class T, int Ch, int N, int d, class V>
inline V doublingStages(V v, V* prev) {
  if constexpr (d == RegisterDoubling<T, Ch, N>::D)
    return v;
  else
    return doublingStages<Op, T, Ch, N, d + 1>(doublingStage<Op, T, Ch, N, d>(v, prev), prev);
}

// Stages 0 .. n - 1 only, while the pipeline fills.
template <class Op, class T, int Ch, int N, int d, class V>
inline V doublingFirstStages(V v, V* prev, int n) {
  if constexpr (d == RegisterDoubling<T, Ch, N>::D) {
    return v;
  } else {
    if (d >= n) return v;
    return doublingFirstStages<Op, T, Ch, N, d + 1>(doublingStage<Op, T, Ch, N, d>(v, prev), prev,
                                                    n);
  }
}

// Same contract as fixedBodyDirect; the lane blocks the pipeline cannot
// reach without reading past the row go to fixedBodyDirect.
template <class Op, class T, int Ch, int N>
inline void fixedBodyRegisters(const T* base, T* out, int64_t e0, int64_t e1) {
  using L = Lanes<T>;
  using R = RegisterDoubling<T, Ch, N>;
  constexpr int K = L::kCount, D = R::D;
  const int64_t lim = e1 + static_cast<int64_t>(N - 1) * Ch;  // readable end
  int64_t e = e0;
  if (e0 + static_cast<int64_t>(D) * K + Ch <= lim && e0 + K <= e1) {
    // Stage 0 from two loads one pixel apart: the loads have throughput to
    // spare, the shifts do not.
    auto pairs = [&](int64_t p) {
      return Op::template vext<T>(L::load(base + p), L::load(base + p + Ch));
    };
    typename L::V prev[D];
    prev[1] = pairs(e0);
    // Fill the pipeline: block t leaves block 0 of stage t in prev[t].
    for (int t = 2; t < D; ++t)
      prev[t] = doublingFirstStages<Op, T, Ch, N, 1>(pairs(e0 + (t - 1) * K), prev, t);
    // Blocks e .. eLast, whose pairs lie D - 1 blocks ahead; two a round,
    // so the stage vectors trade registers instead of being copied back
    // after every block.
    const int64_t eLast = std::min(lim - Ch - static_cast<int64_t>(D) * K, e1 - K);
    auto one = [&](int64_t at) PXL_ALWAYS_INLINE {
      L::store(out + at,
               doublingStages<Op, T, Ch, N, 1>(pairs(at + static_cast<int64_t>(D - 1) * K), prev));
    };
    for (; e + K <= eLast; e += 2 * K) {
      one(e);
      one(e + K);
    }
    if (e <= eLast) {
      one(e);
      e += K;
    }
  }
  if constexpr (std::is_integral_v<T>) {
    if (e < e1) fixedBodyDirect<Op, T, Ch, N>(base, out, std::max(e0, std::min(e, e1 - K)), e1);
  } else {
    if (e < e1) fixedBodyDoubling<Op, T, Ch, N>(base, out, e, e1);
  }
}

// f(std::integral_constant<int, i>{}) for i = 0 .. N - 1, unrolled.
template <int... I, class F>
inline void staticForSeq(std::integer_sequence<int, I...>, F&& f) {
  (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
inline void staticFor(F&& f) {
  staticForSeq(std::make_integer_sequence<int, N>{}, f);
}

// Float window 7 of three or four channels with the joins of
// fixedBodyDoubling (pairs ext(S(i), S(i + Ch)), quads ext(P(i), P(i +
// 2Ch)), then ext(Q(i), Q(i + 3Ch))) in one pass of registers: the pairs of
// each lane block from two loads one pixel apart, the pairs and quads two
// and three pixels on cut from the blocks already held (shiftPair; with
// four channels they are whole blocks), so a block costs two loads, three
// extrema, at most two shifts and one store instead of three passes
// through a buffer. Block j needs pairs up to block j + kLag. Same
// contract as fixedBodyDirect; the blocks whose pairs would read past the
// row go to fixedBodyDoubling. A non-null `ahead` is a row whose elements
// from base + e0 on are fetched, a line per 64 bytes of the rounds below.
template <class Op, int Ch>
inline void fixedBodyPixels(const float* base, float* out, int64_t e0, int64_t e1,
                            const float* ahead = nullptr) {
  static_assert(Ch == 3 || Ch == 4, "three or four channels");
  using L = Lanes<float>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  constexpr int kQ = 2 * Ch, kR = 3 * Ch;  // offsets of the quads' and the result's second join
  constexpr int cP = (kQ + K - 1) / K, cQ = (kR + K - 1) / K, kLag = cP + cQ;
  auto x = [](V a, V b) PXL_ALWAYS_INLINE { return Op::template vext<float>(a, b); };
  // Block j of w shifted by `off` elements, from blocks j + off / K and the next.
  auto cut = [](const V* w, auto off) PXL_ALWAYS_INLINE {
    constexpr int o = decltype(off)::value;
    if constexpr (o % K == 0)
      return w[o / K];
    else
      return shiftPair<(o % K) * 4>(w[o / K], w[o / K + 1]);
  };
  const float* b = base + e0;
  const int64_t n = e1 - e0, lim = n + 6 * Ch;  // outputs, readable source elements
  auto pairs = [&](int64_t j)
                   PXL_ALWAYS_INLINE { return x(L::load(b + j * K), L::load(b + j * K + Ch)); };
  int64_t j = 0;
  if (K <= n && kLag * K + Ch + K <= lim) {
    V pw[cP + 1], qw[cQ + 1];  // pairs of blocks j + cQ .. j + kLag, quads of j .. j + cQ
    {
      V p0[kLag + 1];
      for (int t = 0; t < kLag; ++t) p0[t] = pairs(t);
      for (int t = 0; t < cQ; ++t) qw[t] = x(p0[t], cut(p0 + t, std::integral_constant<int, kQ>{}));
      for (int t = 0; t < cP; ++t) pw[t] = p0[cQ + t];
    }
    // Rounds of kRound blocks in which pw and qw are rings indexed from the
    // round's first block: a register copy per held block and block, not
    // free without three-operand forms, drops out, and a whole round leaves
    // both rings as the block-by-block loop below expects them.
    constexpr int nP = cP + 1, nQ = cQ + 1, kRound = nP * nQ;
    static_assert(nP == 3 && nQ == 4, "rings of coprime sizes");
    // Block i of a ring from the round's first block, shifted by `off` elements.
    auto cutRing = [](const V* w, auto i, auto off, auto size) PXL_ALWAYS_INLINE {
      constexpr int o = decltype(off)::value, b = decltype(i)::value + o / K;
      constexpr int n = decltype(size)::value;
      if constexpr (o % K == 0)
        return w[b % n];
      else
        return shiftPair<(o % K) * 4>(w[b % n], w[(b + 1) % n]);
    };
    static_assert(kRound * K * sizeof(float) % 64 == 0, "whole lines a round");
    for (; (j + kRound) * K <= n && (j + kRound - 1 + kLag) * K + Ch + K <= lim; j += kRound) {
      if (ahead != nullptr)
        staticFor<kRound * K * sizeof(float) / 64>([&](auto l) PXL_ALWAYS_INLINE {
          _mm_prefetch(reinterpret_cast<const char*>(ahead + j * K + decltype(l)::value * 16),
                       _MM_HINT_T0);
        });
      staticFor<kRound>([&](auto i) PXL_ALWAYS_INLINE {
        constexpr int u = decltype(i)::value;
        using nPc = std::integral_constant<int, nP>;
        using nQc = std::integral_constant<int, nQ>;
        pw[(u + cP) % nP] = pairs(j + u + kLag);
        qw[(u + cQ) % nQ] = x(pw[u % nP], cutRing(pw, i, std::integral_constant<int, kQ>{}, nPc{}));
        L::store(out + e0 + (j + u) * K,
                 x(qw[u % nQ], cutRing(qw, i, std::integral_constant<int, kR>{}, nQc{})));
      });
    }
    for (; (j + 1) * K <= n && (j + kLag) * K + Ch + K <= lim; ++j) {
      pw[cP] = pairs(j + kLag);
      qw[cQ] = x(pw[0], cut(pw, std::integral_constant<int, kQ>{}));
      L::store(out + e0 + j * K, x(qw[0], cut(qw, std::integral_constant<int, kR>{})));
      for (int t = 0; t < cP; ++t) pw[t] = pw[t + 1];
      for (int t = 0; t < cQ; ++t) qw[t] = qw[t + 1];
    }
  }
  if (e0 + j * K < e1) fixedBodyDoubling<Op, float, Ch, 7>(base, out, e0 + j * K, e1);
}

// The windows of a fixed window N clipped at the row ends, anchor a: a
// running prefix from the left end over pixels 0 .. min(a, W) - 1
// (rowFixedHead) and a running suffix from the right end over pixels
// max(a, W - N + a + 1) .. W - 1 (rowFixedTail), channel by channel. The
// head reads pixels 0 .. N - 2 at most, the tail pixels W - N + 1 .. W - 1.
template <class Op, class T, int Ch, int N>
void rowFixedHead(const T* src, T* out, int W, int a) {
  const int headEnd = std::min(a, W);  // head pixels 0 .. headEnd - 1
  if (headEnd <= 0) return;
  for (int c = 0; c < Ch; ++c) {
    const int r0 = std::min(N - a, W);
    T acc = src[c];
    for (int j = 1; j < r0; ++j) acc = Op::ext(acc, src[j * Ch + c]);
    out[c] = acc;
    for (int x = 1; x < headEnd; ++x) {
      const int r = x - a + N - 1;
      if (r < W) acc = Op::ext(acc, src[r * Ch + c]);
      out[x * Ch + c] = acc;
    }
  }
}
template <class Op, class T, int Ch, int N>
void rowFixedTail(const T* src, T* out, int W, int a) {
  const int tailBegin = std::max(a, W - N + a + 1);  // tail pixels tailBegin .. W - 1
  if (tailBegin >= W) return;
  for (int c = 0; c < Ch; ++c) {
    T acc = src[(W - 1) * Ch + c];
    for (int j = W - 2; j >= W - 1 - a; --j) acc = Op::ext(acc, src[j * Ch + c]);
    out[(W - 1) * Ch + c] = acc;
    for (int x = W - 2; x >= tailBegin; --x) {
      acc = Op::ext(acc, src[(x - a) * Ch + c]);
      out[x * Ch + c] = acc;
    }
  }
}
template <class Op, class T, int Ch, int N>
void rowFixedEdges(const T* src, T* out, int W, int a) {
  rowFixedHead<Op, T, Ch, N>(src, out, W, a);
  rowFixedTail<Op, T, Ch, N>(src, out, W, a);
}

// Fixed window N (2 .. 15): the windows clipped at the left end as a running
// prefix, the whole windows with 128-bit lanes (fixedBody* above), the
// windows clipped at the right end as a running suffix. A wider maskW (the
// small-image tables hand Row07 window 8, Row15 any window from 15) runs
// window N and then widenRow. rowFixedFetching is the same kernel, which
// also fetches the row `ahead` where its body is the register pass of
// fixedBodyPixels; the other bodies ignore it.
template <class Op, class T, int Ch, int N>
void rowFixedFetching(const T* src, T* out, int W, int M, int A, [[maybe_unused]] const T* ahead) {
  if (M != N) {
    if (M < N) {
      rowVanHerk<Op, T, Ch>(src, out, W, M, A);
      return;
    }
    rowFixedFetching<Op, T, Ch, N>(src, out, W, N, std::min(A, N - 1), ahead);
    widenRow<Op, T, Ch>(out, W, N, A, M);
    return;
  }
  const int a = A;
  // Whole windows: pixels a .. W - N + a.
  const int tailBegin = std::max(a, W - N + a + 1);
  rowFixedEdges<Op, T, Ch, N>(src, out, W, a);
  if (tailBegin <= a) return;  // no whole window
  // Body elements e in [a*Ch, tailBegin*Ch); window of e starts at e - a*Ch.
  const int64_t e0 = static_cast<int64_t>(a) * Ch;
  const int64_t e1 = static_cast<int64_t>(tailBegin) * Ch;
  if constexpr (RegisterDoubling<T, Ch, N>::kFits)
    fixedBodyRegisters<Op, T, Ch, N>(src - e0, out, e0, e1);
  else if constexpr (std::is_same_v<T, float> && N == 7 && (Ch == 3 || Ch == 4))
    fixedBodyPixels<Op, Ch>(src - e0, out, e0, e1, ahead);
  else if constexpr (N >= kDoublingFrom<T>)
    fixedBodyDoubling<Op, T, Ch, N>(src - e0, out, e0, e1);
  else
    fixedBodyDirect<Op, T, Ch, N>(src - e0, out, e0, e1);
}
template <class Op, class T, int Ch, int N>
void rowFixed(const T* src, T* out, int W, int M, int A) {
  rowFixedFetching<Op, T, Ch, N>(src, out, W, M, A, nullptr);
}

// The fixed window N at its own width over output pixels p0 .. p1 - 1 of
// `rows` rows at once, from spans of their input: in[k] holds row k's input
// from pixel q0 on, at least up to pixel min(W, p1 + N - 1 - a), where q0 is
// max(0, p0 - a); out[k] is output row k. A span that ends the row starts at
// least N pixels before its end. Each output gets the operations rowFixed
// gives it, so a row done span by span matches the row done whole. The
// vertical-first pass hands over its column extrema this way, a span at a
// time, so they are read back from the first-level cache.
template <class T>
using RowSpanKernel = void (*)(const T* const* in, T* const* out, int rows, int W, int a, int p0,
                               int p1, int q0);

template <class Op, class T, int Ch, int N>
void rowFixedSpans(const T* const* in, T* const* out, int rows, int W, int a, int p0, int p1,
                   int q0) {
  static_assert(RegisterDoubling<T, Ch, N>::kFits, "a register body");
  const int tailBegin = std::max(a, W - N + a + 1);
  const int b0 = std::max(p0, a), b1 = std::min(p1, tailBegin);  // whole windows
  const int pT = W - N;  // the tail as the end of a row of N pixels
  for (int k = 0; k < rows; ++k) {
    const T* const s = in[k];
    T* const o = out[k];
    if (p0 == 0) rowFixedHead<Op, T, Ch, N>(s, o, W, a);
    if (b0 < b1)
      fixedBodyRegisters<Op, T, Ch, N>(s + static_cast<int64_t>(b0 - a - q0) * Ch,
                                       o + static_cast<int64_t>(b0) * Ch, 0,
                                       static_cast<int64_t>(b1 - b0) * Ch);
    if (p1 == W)
      rowFixedTail<Op, T, Ch, N>(s + static_cast<int64_t>(pT - q0) * Ch,
                                 o + static_cast<int64_t>(pT) * Ch, N, a);
  }
}

// ---- Column kernels ------------------------------------------------------

// One pair step of the height-3 column kernel: the rows of the step are
// R(i - 1) .. R(i + 2), of which R(i + 1) and R(i + 2) are new.
template <class T>
struct PairStep {
  const T* s1;  // source rows i + 1 and i + 2
  const T* s2;
  T* r1;  // their ring rows, written here
  T* r2;
  const T* rm1;  // ring rows of R(i - 1) and R(i)
  const T* r0;
  T* o1;  // destination rows y and y + 1
  T* o2;
  int W, a;
  int64_t len;
  bool stream;
  Ahead<T> ahead;
};
template <class T>
using PairStepKernel = void (*)(const PairStep<T>& q);

// The pair step with the row pass of R(i + 1) and R(i + 2) folded into the
// column pass, for the fixed window N (direct body) at its own width on a
// row of at least 2N pixels: one sweep along the rows instead of three, the
// two new row results taken from registers as they are stored in the ring.
// Each element gets exactly the operations of rowFixed followed by rowPair,
// in the same order: the windows clipped at the row ends and the body
// elements before the first and after the last whole lane block of the row
// are put in the ring first, the lane blocks of the sweep then either
// compute their row results or read them from the ring.
template <class Op, class T, int Ch, int N>
void pairStepFused(const PairStep<T>& q) {
  using L = Lanes<T>;
  constexpr int K = L::kCount;
  // Locals, not the record's fields: byte stores could alias those, and
  // the sweep would reload them after every store.
  const T* const s1 = q.s1;
  const T* const s2 = q.s2;
  T* const r1 = q.r1;
  T* const r2 = q.r2;
  const T* const rm1 = q.rm1;
  const T* const r0 = q.r0;
  T* const o1 = q.o1;
  T* const o2 = q.o2;
  const Ahead<T> ahead = q.ahead;
  const int64_t len = q.len;
  const int64_t b0 = static_cast<int64_t>(q.a) * Ch;
  const int64_t b1 = static_cast<int64_t>(q.W - N + q.a + 1) * Ch;
  rowFixedEdges<Op, T, Ch, N>(s1, r1, q.W, q.a);
  rowFixedEdges<Op, T, Ch, N>(s2, r2, q.W, q.a);
  // Body element e of a row result is the window of source elements
  // e - b0 + k*Ch, k < N, joined from the left.
  const T* const p1 = s1 - b0;
  const T* const p2 = s2 - b0;
  auto rowv = [](const T* p, int64_t e) {
    auto v = L::load(p + e);
    for (int k = 1; k < N; ++k) v = Op::template vext<T>(v, L::load(p + e + k * Ch));
    return v;
  };
  const int64_t f0 = alignUp(b0, K), f1 = b1 / K * K;  // whole blocks [f0, f1)
  if (f0 > b0) {
    L::store(r1 + b0, rowv(p1, b0));
    L::store(r2 + b0, rowv(p2, b0));
  }
  if (f1 < b1) {
    L::store(r1 + b1 - K, rowv(p1, b1 - K));
    L::store(r2 + b1 - K, rowv(p2, b1 - K));
  }
  // Three loops, so the body blocks carry no test of where they lie: the
  // blocks before f0 and from f1 take their row results from the ring, the
  // body blocks compute them; the rows ahead are fetched over the body.
  auto run = [&](auto streamed) {
    auto put = [&](int64_t e, typename L::V R1, typename L::V R2) PXL_ALWAYS_INLINE {
      const auto x = Op::template vext<T>(L::load(r0 + e), R1);
      const auto v1 = Op::template vext<T>(L::load(rm1 + e), x);
      const auto v2 = Op::template vext<T>(R2, x);
      if constexpr (decltype(streamed)::value) {
        L::stream(o1 + e, v1);
        L::stream(o2 + e, v2);
      } else {
        L::store(o1 + e, v1);
        L::store(o2 + e, v2);
      }
    };
    auto fromRing = [&](int64_t i) PXL_ALWAYS_INLINE { put(i, L::load(r1 + i), L::load(r2 + i)); };
    int64_t i = 0;
    for (; i < f0; i += K) fromRing(i);
    Ahead<T> bodyAhead = ahead;
    for (const T*& r : bodyAhead.rows)
      if (r) r += f0;
    i = f0 + sweep(f1 - f0, bodyAhead, [&](int64_t j) PXL_ALWAYS_INLINE {
          const int64_t e = f0 + j;
          const auto R1 = rowv(p1, e), R2 = rowv(p2, e);
          L::store(r1 + e, R1);
          L::store(r2 + e, R2);
          put(e, R1, R2);
        });
    for (; i + K <= len; i += K) fromRing(i);
    ahead.last(len);
    return i;
  };
  const bool nt =
      q.stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  int64_t e = nt ? run(std::true_type{}) : run(std::false_type{});
  for (; e < len; ++e) {
    const T x = Op::ext(r0[e], r1[e]);
    o1[e] = Op::ext(rm1[e], x);
    o2[e] = Op::ext(r2[e], x);
  }
}

namespace detail {
template <class T>
struct ColumnFrame {
  const T* src;
  int srcStep;
  T* dst;
  int dstStep;
  int W;
  int64_t len;
  int maskW, ax;
  RowKernel<T> row;
  // The height-3 pair step with the row pass folded in, where the row
  // kernel has one (pairStepFused); else null.
  PairStepKernel<T> pairStep = nullptr;
  // The row kernel in the form that fetches a row ahead, where it has one
  // (selectRowFetch); else null.
  RowFetchKernel<T> rowFetch = nullptr;
  // Whether the register column pass fetches its plainly stored output rows
  // ahead of its sweep (blockPairRows): on destination rows that are not a
  // multiple of 4096 bytes apart, for one channel only where the pass
  // streams. Rows a page apart, and one channel with every row stored
  // plainly, measured up to a tenth slower with the fetches.
  bool fetchOutput = false;
  // The row kernel over spans of rows, where it has one (selectRowSpans);
  // else null.
  RowSpanKernel<T> rowSpans = nullptr;
  T* out(int y) const { return rowAt(dst, dstStep, y); }
  // Source and destination row r, or null past the last row (nothing to
  // fetch ahead).
  const T* source(int r, int H) const { return r < H ? rowAt(src, srcStep, r) : nullptr; }
  const T* dest(int r, int H) const { return r < H ? rowAt(dst, dstStep, r) : nullptr; }
  void rowResult(int r, T* target) const { row(rowAt(src, srcStep, r), target, W, maskW, ax); }
  // The same, fetching the row `ahead` (if any) on the way where rowFetch can.
  void rowResult(int r, T* target, const T* ahead) const {
    if (rowFetch != nullptr && ahead != nullptr)
      rowFetch(rowAt(src, srcStep, r), target, W, maskW, ax, ahead);
    else
      rowResult(r, target);
  }
};
// The rows whose windows start at row 0: R(1) .. R(b) fold into out[0]
// (which already holds R(0)), then each of R(b + 1) .. R(mH - 1) extends the
// row above; buf(r) holds R(r).
template <class Op, class T, class Buf>
inline void topRows(const ColumnFrame<T>& f, int mH, int b, Buf buf) {
  for (int r = 1; r <= b; ++r) {
    f.rowResult(r, buf(r));
    rowExt<Op>(buf(r), f.out(0), f.out(0), f.len);
  }
  for (int r = b + 1; r <= mH - 1; ++r) {
    f.rowResult(r, buf(r));
    rowExt<Op>(f.out(r - b - 1), buf(r), f.out(r - b), f.len);
  }
}
// The rows y .. H - 1, whose windows reach the last row: a suffix extremum
// from the bottom up over buf(r) (rows H - 1 - ay .. H - 1 and up).
template <class Op, class T, class Buf>
inline void bottomRows(const ColumnFrame<T>& f, int H, int ay, int y, Buf buf) {
  rowCopyElems(buf(H - 1), f.out(H - 1), f.len);
  for (int r = H - 2; r >= H - 1 - ay; --r) rowExt<Op>(buf(r), f.out(H - 1), f.out(H - 1), f.len);
  for (int yy = H - 2; yy >= y; --yy) rowExt<Op>(buf(yy - ay), f.out(yy + 1), f.out(yy), f.len);
}
template <class T>
inline bool streamColumn(int H, int64_t len) {
  return streamPiece(static_cast<int64_t>(H) * len, sizeof(T) == 1 ? 1 : 2);
}
// The float height-7 register pass over interleaved pixels streams from
// half that size, as soon as source and destination together overflow the
// cache: the pass then reads the source from memory, and its plain stores
// would fetch every destination line from there as well before writing it.
template <class T>
inline bool streamRegisterColumn(int H, int64_t len) {
  return streamColumn<T>(H, 2 * len);
}
// The float height-7 register pass streams its first two output rows (and
// fetches the others ahead) once source and destination together take a
// quarter of the cache, which other cores share: one channel at 1000 to
// 1920 pixels by 1080 rows, which took plain stores before, measured 4 to
// 17% faster so, and three and four channels from 320 pixels no slower
// (up to 10% faster) than with eight rows that each wait for their lines.
template <class T>
inline bool streamRegisterPass(int H, int64_t len) {
  return streamPiece(2 * static_cast<int64_t>(H) * len * static_cast<int64_t>(sizeof(T)), 2);
}
}  // namespace detail

// What the caller does with destination rows once the filter has finished
// them: fn(ctx, y0, y1) for rows [y0, y1), called once per row, from the
// thread that wrote them, after the filter last reads them. With `reread`
// (or a callback) the rows are read again soon and are not streamed past
// the cache.
struct RowsDone {
  void (*fn)(void* ctx, int y0, int y1) = nullptr;
  void* ctx = nullptr;
  bool reread = false;
  void operator()(int y0, int y1) const {
    if (fn != nullptr && y0 < y1) fn(ctx, y0, y1);
  }
};

// What a column kernel works on: the frame (images, row kernel, clipped
// window width and anchor column), the region height, the clipped mask
// height and anchor row, the ring (carveRing) and the store policy of the
// whole call.
template <class T>
struct ColumnCall {
  detail::ColumnFrame<T> f;
  int H, mH, ay;
  T** list;
  bool stream;
  RowsDone done;
};

// A column kernel computes its steps k0 .. k1 - 1 (columnSteps), the rows
// above the first step when k0 is 0 and the rows below the last step when
// k1 is the step count. A step's rows are computed from the row results of
// that step alone, in the same order whoever computes them, so bands of
// steps run by different threads give the bits of one call over all steps.
template <class T>
using ColumnKernel = void (*)(const ColumnCall<T>& c, int k0, int k1);

// Steps of each column kernel (slot of the column table, region height H,
// clipped mask height mH): rows for height 1, row pairs for heights 3 and 5,
// blocks of mH + 1 rows for van Herk.
inline int smallSteps(int H, int MH) {
  const int Hp = ((H + 1) & ~1) - 2;
  return Hp > MH - 1 ? (Hp - (MH - 1) + 1) / 2 : 0;
}
inline int vanHerkSteps(int H, int mH) {
  mH = std::min(mH, H);
  if (mH == 1) return 0;
  return H - 2 * mH >= 1 ? (H - 2 * mH - 1) / (mH + 1) + 1 : 0;
}
inline int columnSteps(int slot, int H, int mH) {
  return slot == 1 ? H : slot == 3 || slot == 5 ? smallSteps(H, slot) : vanHerkSteps(H, mH);
}

// Mask height 1: the row kernel writes straight into the destination rows.
template <class Op, class T>
void column1(const ColumnCall<T>& c, int k0, int k1) {
  for (int y = k0; y < k1; ++y) {
    c.f.rowResult(y, c.f.out(y));
    c.done(y, y + 1);
  }
}

// Mask height 3 or 5 (MH) on at least 2*MH rows: two output rows per step
// from a ring of MH + 1 row results; height 5 carries the extremum of the two
// middle rows from one step to the next in the accumulator row (list entry
// 2*(MH + 1)), which a band that starts later forms from the same two rows.
template <class Op, class T, int MH>
void columnSmall(const ColumnCall<T>& c, int k0, int k1) {
  static_assert(MH == 3 || MH == 5, "heights 3 and 5");
  const detail::ColumnFrame<T>& f = c.f;
  const int H = c.H, ay = c.ay, b = MH - 1 - ay;
  constexpr int ring = MH + 1;
  T** list = c.list;
  auto buf = [&](int r) { return list[r % ring]; };
  const int64_t len = f.len;
  const bool stream = c.stream;
  T* acc = list[2 * ring];
  int done = 0;
  if (k0 == 0) {
    f.rowResult(0, buf(0));
    rowCopyElems(buf(0), f.out(0), len);
    detail::topRows<Op>(f, MH, b, buf);
    done = MH;
    if (MH == 5) rowExt<Op>(buf(2), buf(3), acc, len);
    c.done(0, ay + 1);
  } else {
    const int i0 = MH - 1 + 2 * k0;
    for (done = i0 - (MH - 2); done < i0; ++done) f.rowResult(done, buf(done));
    if (MH == 5) rowExt<Op>(buf(i0 - 2), buf(i0 - 1), acc, len);
  }
  for (int k = k0; k < k1; ++k) {
    const int i = MH - 1 + 2 * k, y = ay + 1 + 2 * k;
    // Destination rows the next step streams are not fetched: the stores
    // bypass the cache, so the lines would only cross from memory in vain.
    const T* const n1 = f.dest(y + 2, H);
    const T* const n2 = f.dest(y + 3, H);
    const bool nextStreams = stream && n1 && n2 && box3::bothAligned(n1, n2);
    const Ahead<T> ahead{{f.source(i + 3, H), f.source(i + 4, H), nextStreams ? nullptr : n1,
                          nextStreams ? nullptr : n2}};
    if (MH == 3 && f.pairStep) {
      for (; done <= i; ++done) f.rowResult(done, buf(done));
      f.pairStep(PairStep<T>{f.source(i + 1, H), f.source(i + 2, H), buf(i + 1), buf(i + 2),
                             buf(i - 1), buf(i), f.out(y), f.out(y + 1), f.W, f.ax, len, stream,
                             ahead});
      done = i + 3;
      c.done(y, y + 2);
      continue;
    }
    for (; done <= i + 2; ++done) f.rowResult(done, buf(done));
    if (MH == 3)
      rowPair<Op>(buf(i), buf(i + 1), buf(i - 1), buf(i + 2), f.out(y), f.out(y + 1), len, stream,
                  ahead);
    else
      rowPairCarry<Op>(buf(i), buf(i + 1), acc, buf(i - 3), buf(i + 2), f.out(y), f.out(y + 1), len,
                       stream, ahead);
    c.done(y, y + 2);
  }
  if (stream) _mm_sfence();
  const int y = ay + 1 + 2 * k1;
  if (k1 == smallSteps(H, MH) && y < H) {
    for (; done < H; ++done) f.rowResult(done, buf(done));
    detail::bottomRows<Op>(f, H, ay, y, buf);
    c.done(y, H);
  }
}

// Output rows of a register block step that may stream (blockPairColumn).
inline constexpr int kStreamedBlockRows = 2;

// The whole block pair of a van Herk step done one lane block at a time in
// registers: rows[j] is R(s + j) for j < 2*MH, out[k] destination row y + k
// for k <= MH. Every element gets the very joins of the row-by-row form
// below, in its order (suffixes ext(R(r), suffix(r + 1)) from the bottom of
// block A, outputs ext(R(s), suffix), ext(suffix, R(s + MH)), then
// ext(prefix, suffix) and ext(prefix, R(s + 2MH - 1)) as the prefix of block
// B grows by ext(prefix, R)), so floats keep their NaN and signed-zero
// results; the ring rows are only read, once per step, and the partial
// rows never go to memory. With kStream the first two output rows are
// written with non-temporal stores and the others with plain ones: a lane
// block stores into all MH + 1 rows in turn, so every streamed row keeps a
// partly written line open until the next three blocks fill it, and eight
// such lines at once outran the core's write-combining buffers, which then
// flushed partial lines to memory (the pass ran two to five times slower,
// swinging with what else the core and the memory were doing). Two open
// lines are what the row-by-row joins stream as well.
//
// The block reads R(s + j) at row(j) and writes output row k at dst(k)
// (std::integral_constant indices), with aligned loads where kAligned.
template <class Op, class T, int MH, bool kStream, bool kAligned = false, class RowAt, class OutAt>
PXL_ALWAYS_INLINE inline void blockPairColumnAt(RowAt row, OutAt dst) {
  using L = Lanes<T>;
  using V = typename L::V;
  auto put = [&](auto k, V v) PXL_ALWAYS_INLINE {
    if (kStream && decltype(k)::value < kStreamedBlockRows)
      L::stream(dst(k), v);
    else
      L::store(dst(k), v);
  };
  auto ld = [&](auto j) PXL_ALWAYS_INLINE {
    if constexpr (kAligned)
      return L::loadAligned(row(j));
    else
      return L::load(row(j));
  };
  using Zero = std::integral_constant<int, 0>;
  V suf[MH];  // suf[j] = ext of R(s + j) .. R(s + MH - 1), j >= 1
  suf[MH - 1] = ld(std::integral_constant<int, MH - 1>{});
  staticFor<MH - 2>([&](auto t) PXL_ALWAYS_INLINE {
    constexpr int j = MH - 2 - decltype(t)::value;
    suf[j] = Op::template vext<T>(ld(std::integral_constant<int, j>{}), suf[j + 1]);
  });
  put(Zero{}, Op::template vext<T>(ld(Zero{}), suf[1]));
  V pre = ld(std::integral_constant<int, MH>{});
  put(std::integral_constant<int, 1>{}, Op::template vext<T>(suf[1], pre));
  staticFor<MH - 2>([&](auto t) PXL_ALWAYS_INLINE {
    constexpr int j = decltype(t)::value + 1;
    pre = Op::template vext<T>(pre, ld(std::integral_constant<int, MH + j>{}));
    put(std::integral_constant<int, 1 + j>{}, Op::template vext<T>(pre, suf[j + 1]));
  });
  put(std::integral_constant<int, MH>{},
      Op::template vext<T>(pre, ld(std::integral_constant<int, 2 * MH - 1>{})));
}
template <class Op, class T, int MH, bool kStream>
inline void blockPairColumn(const T* const* rows, T* const* out, int64_t e) {
  blockPairColumnAt<Op, T, MH, kStream>(
      [&](auto j) PXL_ALWAYS_INLINE { return rows[decltype(j)::value] + e; },
      [&](auto k) PXL_ALWAYS_INLINE { return out[decltype(k)::value] + e; });
}

// Elements ahead of the sweep at which blockPairRows fetches the lines of
// its plainly stored output rows (with fetchOut): their stores would
// otherwise wait, eight rows at a time, for lines from memory.
template <class T>
inline constexpr int64_t kOutputAhead = 512 / static_cast<int64_t>(sizeof(T));

// A register step of mask height 7 whose rows each lie a constant step from
// the one before: ring slot j at ring + j*pitch bytes (the step's R(s + j)
// in slot (phase + j) % 14, 16-byte aligned), its output rows dstStep bytes
// apart and the source rows the next step adds, of which the sweep fetches
// the first kAhead, srcStep bytes apart.
template <class T>
struct PitchedStep {
  const T* ring;
  int64_t pitch;
  int phase;
  T* out;
  int64_t dstStep;
  const T* ahead;
  int64_t srcStep;
};

// Row m of rows p bytes apart, from two bases that are 7p (rows of the
// ring) or 4p (the others, n = 4) apart and the steps p and 3p (and 5p for
// the ring): an x86 address scales one index by 1, 2, 4 or 8, so a
// handful of registers reach every row, where a pointer per row would
// outnumber them and be reloaded from memory for every lane block.
template <int m, int n, class C>
PXL_ALWAYS_INLINE inline C* pitchedRow(C* b, C* bn, int64_t p, int64_t p3, int64_t p5) {
  constexpr int r = m % n;
  C* const base = m < n ? b : bn;
  if constexpr (r == 0)
    return base;
  else if constexpr (r == 1)
    return base + p;
  else if constexpr (r == 2)
    return base + 2 * p;
  else if constexpr (r == 3)
    return base + p3;
  else if constexpr (r == 4)
    return base + 4 * p;
  else if constexpr (r == 5)
    return base + p5;
  else
    return base + 2 * p3;
}

// Fetches the line at byte `off` of rows kFrom + I of pitchedRow<., 4>.
// (A fold over direct calls: GCC 12 drops the fetches of the same fold made
// through a generic lambda. The address stands in parentheses because
// _mm_prefetch may be a macro, which would split it at the template's comma.)
template <int kFrom, int... I, class C>
PXL_ALWAYS_INLINE inline void fetchPitched(std::integer_sequence<int, I...>, C* b, C* b4, int64_t p,
                                           int64_t p3, int64_t off) {
  (_mm_prefetch((pitchedRow<kFrom + I, 4>(b, b4, p, p3, 0) + off), _MM_HINT_T0), ...);
}

// The lines of blockPairRows' sweep over the first len elements of a
// pitched step, kLine elements at a time; returns the first element not
// swept. The same blocks and fetches, addressed from the steps.
template <class Op, class T, bool kNt, int kPhase, int kAhead>
int64_t blockPairPitched(const PitchedStep<T>& q, int64_t len, bool fetchOut) {
  constexpr int K = Lanes<T>::kCount;
  constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
  constexpr int kPlainFrom = kNt ? kStreamedBlockRows : 0;
  static_assert(kAhead <= 8, "two bases of four rows");
  const int64_t p = q.pitch, p3 = 3 * p, p5 = 5 * p;
  const int64_t d = q.dstStep, d3 = 3 * d, a = q.srcStep, a3 = 3 * a;
  const char* b = reinterpret_cast<const char*>(q.ring);
  const char* b7 = b + 7 * p;
  char* o = reinterpret_cast<char*>(q.out);
  char* o4 = o + 4 * d;
  const char* f = reinterpret_cast<const char*>(q.ahead);
  const char* f4 = f + 4 * a;
  int64_t e = 0;
  for (; e + kLine <= len; e += kLine) {
    fetchPitched<0>(std::make_integer_sequence<int, kAhead>{}, f, f4, a, a3, 0);
    if (fetchOut)
      fetchPitched<kPlainFrom>(std::make_integer_sequence<int, 8 - kPlainFrom>{}, o, o4, d, d3,
                               kOutputAhead<T> * static_cast<int64_t>(sizeof(T)));
    staticFor<kLine / K>([&](auto i) PXL_ALWAYS_INLINE {
      constexpr int64_t at = decltype(i)::value * K * static_cast<int64_t>(sizeof(T));
      blockPairColumnAt<Op, T, 7, kNt, true>(
          [&](auto j) PXL_ALWAYS_INLINE {
            return reinterpret_cast<const T*>(
                pitchedRow<(kPhase + decltype(j)::value) % 14, 7>(b, b7, p, p3, p5) + at);
          },
          [&](auto k) PXL_ALWAYS_INLINE {
            return reinterpret_cast<T*>(pitchedRow<decltype(k)::value, 4>(o, o4, d, d3, 0) + at);
          });
    });
    constexpr int64_t kBytes = kLine * static_cast<int64_t>(sizeof(T));
    b += kBytes;
    b7 += kBytes;
    o += kBytes;
    o4 += kBytes;
    f += kBytes;
    f4 += kBytes;
  }
  return e;
}

// The same block pair over whole rows of len elements: lane blocks, the
// last one placed to end at the row end (it rewrites the same values), or
// element by element on rows shorter than a lane block. With `stream` the
// first two output rows are streamed where both start on 16-byte
// boundaries. The nAhead rows of `ahead` (the rows the next step reads and
// writes) are fetched a line per 64 bytes swept, as the row-by-row joins
// fetch them.
template <class Op, class T, int MH>
void blockPairRows(const T* const* rows, T* const* out, int64_t len, bool stream,
                   const T* const* ahead, int nAhead, bool fetchOut,
                   const PitchedStep<T>* pitched = nullptr) {
  constexpr int K = Lanes<T>::kCount;
  if (len < K) {
    for (int64_t i = 0; i < len; ++i) {
      T suf[MH];
      suf[MH - 1] = rows[MH - 1][i];
      for (int j = MH - 2; j >= 1; --j) suf[j] = Op::ext(rows[j][i], suf[j + 1]);
      out[0][i] = Op::ext(rows[0][i], suf[1]);
      T pre = rows[MH][i];
      out[1][i] = Op::ext(suf[1], pre);
      for (int j = 1; j <= MH - 2; ++j) {
        pre = Op::ext(pre, rows[MH + j][i]);
        out[1 + j][i] = Op::ext(pre, suf[j + 1]);
      }
      out[MH][i] = Op::ext(pre, rows[2 * MH - 1][i]);
    }
    return;
  }
  uintptr_t bits = 0;
  for (int k = 0; k < kStreamedBlockRows; ++k) bits |= reinterpret_cast<uintptr_t>(out[k]);
  auto sweepRows = [&](auto streamed) {
    constexpr bool kNt = decltype(streamed)::value;
    constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
    constexpr int kPlainFrom = kNt ? kStreamedBlockRows : 0;
    int64_t e = 0;
    if constexpr (MH == 7) {
      if (pitched != nullptr) {
        auto phase = [&](auto ph) {
          constexpr int kPhase = decltype(ph)::value;
          e = nAhead == 8 ? blockPairPitched<Op, T, kNt, kPhase, 8>(*pitched, len, fetchOut)
                          : blockPairPitched<Op, T, kNt, kPhase, 3>(*pitched, len, fetchOut);
        };
        // Steps advance the ring by 8 of its 14 slots: even phases only.
        switch (pitched->phase) {
          case 0: phase(std::integral_constant<int, 0>{}); break;
          case 2: phase(std::integral_constant<int, 2>{}); break;
          case 4: phase(std::integral_constant<int, 4>{}); break;
          case 6: phase(std::integral_constant<int, 6>{}); break;
          case 8: phase(std::integral_constant<int, 8>{}); break;
          case 10: phase(std::integral_constant<int, 10>{}); break;
          default: phase(std::integral_constant<int, 12>{}); break;
        }
      }
    }
    for (; e + kLine <= len; e += kLine) {
      for (int j = 0; j < nAhead; ++j)
        _mm_prefetch(reinterpret_cast<const char*>(ahead[j] + e), _MM_HINT_T0);
      if (fetchOut)
        for (int k = kPlainFrom; k <= MH; ++k)
          _mm_prefetch(reinterpret_cast<const char*>(out[k] + e + kOutputAhead<T>), _MM_HINT_T0);
      for (int64_t i = 0; i < kLine; i += K) blockPairColumn<Op, T, MH, kNt>(rows, out, e + i);
    }
    for (; e + K <= len; e += K) blockPairColumn<Op, T, MH, kNt>(rows, out, e);
    for (int j = 0; j < nAhead; ++j)
      _mm_prefetch(reinterpret_cast<const char*>(ahead[j] + len - 1), _MM_HINT_T0);
    return e;
  };
  const int64_t e =
      stream && (bits & 15) == 0 ? sweepRows(std::true_type{}) : sweepRows(std::false_type{});
  if (e < len) blockPairColumn<Op, T, MH, false>(rows, out, len - K);
}

// Any mask height: van Herk down the columns over blocks of mH rows, with a
// ring of 2*mH row results (R(0) goes straight into out[0]). A step is one
// block pair; the pair cut by the bottom and the last rows follow the last
// step. With kRegisters (a mask height the caller has checked is mH) the
// whole block pairs of the steps take blockPairRows.
template <class Op, class T, int kRegisters = 0>
void columnVanHerk(const ColumnCall<T>& c, int k0, int k1) {
  const detail::ColumnFrame<T>& f = c.f;
  const int H = c.H;
  if (c.mH == 1) {  // one row high
    for (int y = 0; y < H; ++y) f.rowResult(y, f.out(y));
    c.done(0, H);
    return;
  }
  int mH = c.mH, ay = c.ay, b = mH - 1 - ay;
  if (mH > H) {
    mH = H;
    ay = std::min(ay, H - 1);
    b = std::min(b, H - 1);
  }
  const int64_t len = f.len;
  const int ring = 2 * mH;
  T** list = c.list;
  auto buf = [&](int r) { return list[(r - 1) % ring]; };
  int done = 1 + k0 * (mH + 1);
  if (k0 == 0) {
    f.rowResult(0, f.out(0));
    detail::topRows<Op>(f, mH, b, buf);
    for (int yy = mH - b; yy <= ay; ++yy) rowCopyElems(f.out(yy - 1), f.out(yy), len);
    done = mH;
    c.done(0, ay + 1);
  }
  const bool stream = c.stream;
  // The rows of a block step that may stream: every row for bytes, the first
  // two for floats (the others come from carried partial rows).
  // Output row k of a block step fetches source row `next` + k and
  // destination row `nextOut` + k, the rows the next step reads and writes.
  int next = H, nextOut = H;
  auto put = [&](int k, const T* x1, const T* x2, T* o) {
    rowExtStore<Op>(x1, x2, o, len, stream && (sizeof(T) == 1 || k < 2),
                    Ahead<T>{{f.source(next + k, H), f.dest(nextOut + k, H), nullptr, nullptr}});
  };
  // The register pass's sweep runs at the pace of the memory, which takes its
  // streamed destination rows, and the row pass of the next step's new rows
  // at the core's: with a row kernel that fetches ahead, the sweep fetches
  // only the first kSweepFetched of those rows and the row pass each
  // further one kSweepFetched rows before it needs it, so the source is read
  // during both.
  constexpr int kSweepFetched = 3;
  const bool rowsFetch = kRegisters > 0 && mH == kRegisters && f.rowFetch != nullptr;
  // Block pairs A = s .. s+mH-1, B = s+mH .. s+2mH-1.
  for (int step = k0; step < k1; ++step) {
    const int s = 1 + step * (mH + 1), y = ay + 1 + step * (mH + 1);
    if (rowsFetch) {
      const int last = s + 2 * mH - 1;
      for (; done <= last; ++done)
        f.rowResult(done, buf(done),
                    done + kSweepFetched <= last ? f.source(done + kSweepFetched, H) : nullptr);
    }
    for (; done <= s + 2 * mH - 1; ++done) f.rowResult(done, buf(done));
    next = s + 2 * mH;
    nextOut = y + mH + 1;
    if constexpr (kRegisters > 0) {
      if (mH == kRegisters) {
        const T* rows[2 * kRegisters];
        T* out[kRegisters + 1];
        for (int j = 0; j < 2 * kRegisters; ++j) rows[j] = buf(s + j);
        for (int k = 0; k <= kRegisters; ++k) out[k] = f.out(y + k);
        const T* ahead[kRegisters + 1];
        int nAhead = 0;
        const int wanted = rowsFetch ? kSweepFetched : kRegisters + 1;
        for (int k = 0; k < wanted; ++k)
          if (const T* r = f.source(next + k, H)) ahead[nAhead++] = r;
        // Where all the fetched rows lie inside the image, every row of the
        // step is a constant step from the one before.
        PitchedStep<T> pitched{};
        const bool rowsPitched = kRegisters == 7 && nAhead == wanted;
        if (rowsPitched)
          pitched = {
              list[0],
              reinterpret_cast<const char*>(list[1]) - reinterpret_cast<const char*>(list[0]),
              (s - 1) % ring,
              out[0],
              f.dstStep,
              ahead[0],
              f.srcStep};
        blockPairRows<Op, T, kRegisters>(rows, out, len, stream, ahead, nAhead, f.fetchOutput,
                                         rowsPitched ? &pitched : nullptr);
        c.done(y, y + mH + 1);
        continue;
      }
    }
    for (int r = s + mH - 2; r >= s + 1; --r) rowExt<Op>(buf(r), buf(r + 1), buf(r), len);
    put(0, buf(s), buf(s + 1), f.out(y));
    put(1, buf(s + 1), buf(s + mH), f.out(y + 1));
    for (int j = 1; j <= mH - 2; ++j) {
      rowExt<Op>(buf(s + mH), buf(s + mH + j), buf(s + mH), len);
      put(1 + j, buf(s + mH), buf(s + j + 1), f.out(y + 1 + j));
    }
    put(mH, buf(s + mH), buf(s + 2 * mH - 1), f.out(y + mH));
    c.done(y, y + mH + 1);
  }
  if (k1 != vanHerkSteps(H, c.mH)) {
    if (stream) _mm_sfence();
    return;
  }
  int s = 1 + k1 * (mH + 1), y = ay + 1 + k1 * (mH + 1);
  const int rest = y;
  next = H;
  nextOut = H;
  for (; done < H; ++done) f.rowResult(done, buf(done));
  // The block pair cut by the bottom of the region.
  if (s <= H - mH && y < H) {
    for (int r = s + mH - 2; r >= s + 1; --r) rowExt<Op>(buf(r), buf(r + 1), buf(r), len);
    put(2, buf(s), buf(s + 1), f.out(y));
    ++y;
    if (y < H && s + mH <= H - 1) {
      put(2, buf(s + 1), buf(s + mH), f.out(y));
      ++y;
      for (int j = 1; j <= mH - 2 && s + mH + j <= H - 1 && y < H; ++j, ++y) {
        rowExt<Op>(buf(s + mH), buf(s + mH + j), buf(s + mH), len);
        put(2, buf(s + mH), buf(s + j + 1), f.out(y));
      }
    }
  }
  if (stream) _mm_sfence();
  if (y < H) detail::bottomRows<Op>(f, H, ay, y, buf);
  c.done(rest, H);
}

// The centred 3x3 window on integers (box3.h): a step is a pair of output
// rows from four clamped source rows, the last step of an odd height one row.
template <class Op, class T, int Ch>
void columnBox3(const ColumnCall<T>& c, int k0, int k1) {
  const detail::ColumnFrame<T>& f = c.f;
  const int H = c.H;
  auto src = [&](int r) { return rowAt(f.src, f.srcStep, std::min(std::max(r, 0), H - 1)); };
  // Streamed rows keep the row sweep: its stores fill whole lines in order.
  if constexpr (box3::kStrips<T, Ch>) {
    if (!c.stream &&
        box3::stripsPay(2 * f.len * static_cast<int64_t>(sizeof(T)) * H, f.srcStep, f.dstStep)) {
      auto out = [&](int y) { return f.out(y); };
      const int band = box3::bandRows(f.len * static_cast<int64_t>(sizeof(T))) / 2;
      for (int k = k0; k < k1; k += band) {
        const int y0 = 2 * k, y1 = std::min(2 * std::min(k1, k + band), H);
        box3::strips<box3::Extremum<Op, T>, T, Ch>(f.len, y0, y1 - y0, H, f.srcStep, f.dstStep, src,
                                                   out, box3::AsFormed<T>{});
        c.done(y0, y1);
      }
      return;
    }
  }
  const box3::Keep<T> keep;
  for (int k = k0; k < k1; ++k) {
    const int y = 2 * k;
    const Ahead<T> ahead{{f.source(y + 3, H), f.source(y + 4, H),
                          c.stream ? nullptr : f.dest(y + 2, H),
                          c.stream ? nullptr : f.dest(y + 3, H)}};
    if (y + 1 < H)
      box3::rows<Op, T, Ch, true>(src(y - 1), src(y), src(y + 1), src(y + 2), f.out(y),
                                  f.out(y + 1), f.len, keep, c.stream, ahead);
    else
      box3::rows<Op, T, Ch, false>(src(y - 1), src(y), src(y + 1), nullptr, f.out(y), f.out(y),
                                   f.len, keep, c.stream, ahead);
    c.done(y, std::min(y + 2, H));
  }
  if (c.stream) _mm_sfence();
}

// Whether a call takes columnBox3: integers, the caller's mask 3x3 with its
// anchor at the centre, rows wide enough for its row-end blocks.
template <class T, int Ch>
bool takesBox3(RoiSize roi, RoiSize mask, ImagePoint anchor) {
  return mask.width == 3 && mask.height == 3 && anchor.x == 1 && anchor.y == 1 &&
         box3::rowFits<T, Ch>(static_cast<int64_t>(roi.width) * Ch);
}

// Output bytes of a span of the vertical-first pass with a span row kernel,
// and the pitch of its column rows (a span's columns reach a few pixels
// past its outputs).
inline constexpr int64_t kSpanBytes = 1024;
inline constexpr int64_t kTilePitch = kSpanBytes + 64;
// Spans only where the MH + 1 column rows of a step overflow the first-level
// cache: on shorter rows they only add the overlap computed twice and the
// row kernel's start per span, and measured slower.
inline constexpr int64_t kSpansFrom = 32 << 10;

// Integer images, mask heights of at least 4 on regions at least twice as high:
// the rectangle's extremum taken down the columns first, straight from the
// source rows, then along each such column row by the row kernel, with no
// ring of row results. Integer extrema give the same bits in any grouping,
// and the clipped rectangle is the clipped rows times the clipped columns,
// so the order of the passes does not show. A step is the block pair of
// columnVanHerk (windows starting at s .. s + MH, the same steps, so bands
// split alike), worked one lane block at a time in registers: the suffixes
// of block A, the running prefix of block B and one join per row, 3MH - 3
// extrema and 2MH loads for MH + 1 column rows, stored into ring rows
// 0 .. MH, which the row kernel then reads into the destination rows. The
// rows above the first step and below the last one come from running
// extrema over whole rows.
template <class Op, class T, int MH>
void columnVertical(const ColumnCall<T>& c, int k0, int k1) {
  static_assert(std::is_integral_v<T> && MH >= 2, "integer extrema, two rows or more");
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr int K = L::kCount;
  const detail::ColumnFrame<T> f = c.f;
  const int H = c.H, ay = c.ay, b = MH - 1 - ay;
  const int64_t len = f.len;
  T* const acc = c.list[0];
  // The column rows of a span, where the row kernel takes spans.
  alignas(16) T tile[(MH + 1) * kTilePitch];
  auto R = [&](int r) { return rowAt(f.src, f.srcStep, r); };
  auto finish = [&](const T* v, int y) { f.row(v, f.out(y), f.W, f.maskW, f.ax); };
  // acc = ext of source rows r0 .. r1.
  auto span = [&](int r0, int r1) {
    if (r0 == r1) {
      rowCopyElems(R(r0), acc, len);
      return;
    }
    rowExt<Op>(R(r0), R(r0 + 1), acc, len);
    for (int r = r0 + 2; r <= r1; ++r) rowExt<Op>(acc, R(r), acc, len);
  };
  if (k0 == 0) {  // windows from row 0: rows 0 .. y + b
    span(0, b);
    finish(acc, 0);
    for (int y = 1; y <= ay; ++y) {
      rowExt<Op>(acc, R(y + b), acc, len);
      finish(acc, y);
    }
    c.done(0, ay + 1);
  }
  for (int step = k0; step < k1; ++step) {
    const int s = 1 + step * (MH + 1), y = ay + 1 + step * (MH + 1);
    const T* src[2 * MH];
    T* col[MH + 1];
    for (int j = 0; j < 2 * MH; ++j) src[j] = R(s + j);
    for (int k = 0; k <= MH; ++k) col[k] = c.list[k];
    // Column elements e of row k go to row(k) + e - at: the ring rows or,
    // with kTiled, the rows of `tile`, a constant pitch apart, so the sweep
    // holds one pointer for all of them instead of one each.
    auto block = [&](int64_t e, int64_t at, auto tiled) PXL_ALWAYS_INLINE {
      auto put = [&](int k, V v) PXL_ALWAYS_INLINE {
        if constexpr (decltype(tiled)::value)
          L::store(tile + k * kTilePitch + (e - at), v);
        else
          L::store(col[k] + (e - at), v);
      };
      V suf[MH];  // suf[j] = ext of rows s + j .. s + MH - 1, j >= 1
      suf[MH - 1] = L::load(src[MH - 1] + e);
      for (int j = MH - 2; j >= 1; --j)
        suf[j] = Op::template vext<T>(suf[j + 1], L::load(src[j] + e));
      put(0, Op::template vext<T>(suf[1], L::load(src[0] + e)));
      V pre = L::load(src[MH] + e);  // rows s + MH .. s + MH + j
      put(1, Op::template vext<T>(suf[1], pre));
      for (int j = 1; j <= MH - 2; ++j) {
        pre = Op::template vext<T>(pre, L::load(src[MH + j] + e));
        put(1 + j, Op::template vext<T>(suf[j + 1], pre));
      }
      put(MH, Op::template vext<T>(pre, L::load(src[2 * MH - 1] + e)));
    };
    // The destination rows the row kernel writes next and the source rows
    // the next step adds, fetched line by line while the sweep computes from
    // rows already in the cache. Past the last row the last row stands in,
    // so every line fetches the same count of rows, with no test between.
    const T* ahead[2 * MH + 2];
    for (int k = 0; k <= MH; ++k) {
      ahead[2 * k] = f.out(std::min(y + k, H - 1));
      ahead[2 * k + 1] = R(std::min(s + 2 * MH + k, H - 1));
    }
    // Column elements e0 .. e1 - 1, at least a lane block of them.
    auto columns = [&](int64_t e0, int64_t e1, int64_t at, auto tiled) PXL_ALWAYS_INLINE {
      constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
      int64_t e = e0;
      for (; e + kLine <= e1; e += kLine) {
        for (const T* r : ahead) _mm_prefetch(reinterpret_cast<const char*>(r + e), _MM_HINT_T0);
        for (int64_t i = 0; i < kLine; i += K) block(e + i, at, tiled);
      }
      for (; e + K <= e1; e += K) block(e, at, tiled);
      if (e < e1) block(e1 - K, at, tiled);  // overlaps the last whole block: same values
    };
    if (f.rowSpans != nullptr && (MH + 1) * len * static_cast<int64_t>(sizeof(T)) > kSpansFrom) {
      // Even spans of at most kSpanBytes of output: the MH + 1 column rows
      // of a span stay in the first-level cache until the row kernel reads
      // them. A span's columns reach maskW - 1 pixels past its outputs,
      // which the next span computes again.
      const int ch = static_cast<int>(len / f.W);
      const int P = static_cast<int>(kSpanBytes / (ch * static_cast<int64_t>(sizeof(T))));
      const int spans = (f.W + P - 1) / P;
      const int right = f.maskW - 1 - f.ax;
      const T* in[MH + 1];
      T* out[MH + 1];
      for (int k = 0; k <= MH; ++k) {
        in[k] = tile + k * kTilePitch;
        out[k] = f.out(y + k);
      }
      for (int i = 0; i < spans; ++i) {
        const int p0 = static_cast<int>(static_cast<int64_t>(f.W) * i / spans);
        const int p1 = static_cast<int>(static_cast<int64_t>(f.W) * (i + 1) / spans);
        const int q0 = std::max(0, p0 - f.ax), q1 = std::min(f.W, p1 + right);
        columns(static_cast<int64_t>(q0) * ch, static_cast<int64_t>(q1) * ch,
                static_cast<int64_t>(q0) * ch, std::true_type{});
        f.rowSpans(in, out, MH + 1, f.W, f.ax, p0, p1, q0);
      }
      c.done(y, y + MH + 1);
      continue;
    }
    if (len >= K) {
      columns(0, len, 0, std::false_type{});
    } else {
      for (int64_t i = 0; i < len; ++i)
        for (int k = 0; k <= MH; ++k) {
          T v = src[k][i];
          for (int j = 1; j < MH; ++j) v = Op::ext(v, src[k + j][i]);
          col[k][i] = v;
        }
    }
    for (int k = 0; k <= MH; ++k) finish(col[k], y + k);
    c.done(y, y + MH + 1);
  }
  const int y0 = ay + 1 + k1 * (MH + 1);
  if (k1 != vanHerkSteps(H, MH) || y0 >= H) return;
  int y = y0;
  for (; y < H && y + b <= H - 1; ++y) {  // whole windows
    span(y - ay, y + b);
    finish(acc, y);
  }
  if (y < H) {  // windows that reach the last row: rows yy - ay .. H - 1
    span(H - 1 - ay, H - 1);
    finish(acc, H - 1);
    for (int yy = H - 2; yy >= y; --yy) {
      rowExt<Op>(acc, R(yy - ay), acc, len);
      finish(acc, yy);
    }
  }
  c.done(y0, H);
}

// Bytes of the MH + 1 source rows a fused sweep reads, at most: only where
// they stay in the first-level cache, from which the sweep rereads them for
// every pair.
inline constexpr int64_t kFusedRowBytes = 24 << 10;

// Integer rectangles MW pixels wide (a width the register doubling serves)
// and MH rows high in one sweep per pair of output rows, nothing stored in
// between: for the lane block of rows y and y + 1 the MH - 1 source rows the
// two windows share are joined once, each row adds its own first or last
// row, and the two column extrema go straight into the doubling stages of
// the row pass (one shift and one extremum per stage and row). The doubling
// block j of stage d + 1 needs block j + 1 of stage d, so the results leave
// D blocks behind the column blocks that feed them. The column blocks are
// taken ax pixels to the left of the output, so the doubled window starting
// there is the output's own. Clipped windows are extrema over replicated
// pixels: the source rows are clamped, and the column blocks that reach
// past a row end are read from two small buffers holding a block of column
// extrema at that end and the end pixel repeated beyond it. A step is one
// row pair (the last of an odd height one row, written twice in place).
// With an odd height from 5 the shared rows are (MH - 1) / 2 pairs, and each
// pair is shared by as many steps in a row: the sweep joins only its newest
// pair and keeps it in a row on the stack for the next steps, which load it
// instead of both its rows. The first kKept steps of a band, which find no
// kept pairs of their own band, join every row and fill the kept rows; any
// grouping of integer extrema gives the same bits. The kept pairs are stored
// on the 16-byte grid: stores that split a cache line measured slower than
// the loads they save.

template <class Op, class T, int Ch, int MW, int MH>
void columnFused(const ColumnCall<T>& c, int k0, int k1) {
  using L = Lanes<T>;
  using V = typename L::V;
  using R = RegisterDoubling<T, Ch, MW>;
  constexpr int K = L::kCount, D = R::D;
  static_assert(std::is_integral_v<T> && R::kFits && MH >= 2 && (MW - 1) * Ch < D * K,
                "integer doubling widths");
  const detail::ColumnFrame<T> f = c.f;
  const int H = c.H, ay = c.ay;
  const int64_t len = f.len;
  const int64_t left = static_cast<int64_t>(f.ax) * Ch;
  const int64_t right = static_cast<int64_t>(MW - 1 - f.ax) * Ch;
  const int64_t blocks = (len + K - 1) / K;  // output blocks, the last maybe partial
  const int64_t jEnd = blocks + D;           // column blocks fed
  const int64_t jHead = (left + K - 1) / K;  // blocks starting left of the row
  const int64_t jTail = std::min(jEnd, std::max(jHead, (len + left - K) / K + 1));
  const int64_t tailAt = len - K;
  // Column extrema of padded elements [-left, K) and [len - K, ...); the
  // lanes past the repeated end pixels only meet outputs past the row end.
  alignas(16) T head[2][(D + 2) * K];
  alignas(16) T tail[2][(D + 3) * K];
  std::fill(&tail[0][0], &tail[0][0] + 2 * (D + 3) * K, T(0));
  auto x = [](V a, V b) PXL_ALWAYS_INLINE { return Op::template vext<T>(a, b); };
  auto row = [&](int r) { return rowAt(f.src, f.srcStep, std::min(std::max(r, 0), H - 1)); };
  constexpr int kKept = MH % 2 == 1 && MH >= 5 ? (MH - 3) / 2 : 0;
  // Kept pair rows: element e of a pair lies at e + left, so that the body's
  // blocks, which start left elements before a multiple of K, store aligned.
  constexpr int64_t kKeptPitch =
      (kFusedRowBytes / static_cast<int64_t>((MH + 1) * sizeof(T)) + 2 * K) / K * K;
  alignas(16) T keptRows[kKept > 0 ? kKept * kKeptPitch : 1];
  for (int k = k0; k < k1; ++k) {
    const int y = 2 * k;
    const T* top = row(y - ay);
    const T* bot = row(y - ay + MH);
    const T* mid[MH - 1];
    for (int i = 0; i < MH - 1; ++i) mid[i] = row(y - ay + 1 + i);
    T* const o1 = f.out(y);
    T* const o2 = y + 1 < H ? f.out(y + 1) : o1;  // stored first, then o1
    const bool nt = c.stream && box3::bothAligned(o1, o2);
    auto vert = [&](int64_t e, V& v1, V& v2) PXL_ALWAYS_INLINE {
      V m = L::load(mid[0] + e);
      for (int i = 1; i < MH - 1; ++i) m = x(m, L::load(mid[i] + e));
      v1 = x(L::load(top + e), m);
      v2 = x(m, L::load(bot + e));
    };
    // The pairs of shared rows the steps k - kKept .. k - 1 joined last, and
    // the ring row of the oldest, which this step refills with its newest
    // pair once it has read it.
    const T* kept[kKept > 0 ? kKept : 1] = {};
    T* newest = nullptr;
    if constexpr (kKept > 0) {
      for (int i = 0; i < kKept; ++i) kept[i] = keptRows + (k + i) % kKept * kKeptPitch + left;
      newest = keptRows + k % kKept * kKeptPitch + left;
    }
    auto vertFill = [&](int64_t e, V& v1, V& v2) PXL_ALWAYS_INLINE {
      const V s = x(L::load(mid[MH - 3] + e), L::load(mid[MH - 2] + e));
      V m = s;
      for (int i = 0; i < MH - 3; ++i) m = x(m, L::load(mid[i] + e));
      L::store(newest + e, s);
      v1 = x(L::load(top + e), m);
      v2 = x(m, L::load(bot + e));
    };
    auto vertKept = [&](int64_t e, V& v1, V& v2) PXL_ALWAYS_INLINE {
      const V s = x(L::load(mid[MH - 3] + e), L::load(mid[MH - 2] + e));
      V m = s;
      for (int i = 0; i < kKept; ++i) m = x(m, L::load(kept[i] + e));
      L::store(newest + e, s);
      v1 = x(L::load(top + e), m);
      v2 = x(m, L::load(bot + e));
    };
    {
      V h1, h2, t1, t2;
      vert(0, h1, h2);
      vert(tailAt, t1, t2);
      L::store(head[0] + left, h1);
      L::store(head[1] + left, h2);
      L::store(tail[0], t1);
      L::store(tail[1], t2);
      for (int r = 0; r < 2; ++r) {
        for (int64_t i = 0; i < left; ++i) head[r][i] = head[r][left + i % Ch];
        for (int64_t i = 0; i < right; ++i) tail[r][K + i] = tail[r][K - Ch + i % Ch];
      }
    }
    V prev1[D], prev2[D];
    auto put = [&](int64_t e, V r1, V r2, bool streamed) PXL_ALWAYS_INLINE {
      if (e + K <= len) {
        box3::putBlock(o2, e, r2, streamed);
        box3::putBlock(o1, e, r1, streamed);
      } else {
        alignas(16) T part[2][K];
        L::store(part[0], r1);
        L::store(part[1], r2);
        std::copy(part[1], part[1] + (len - e), o2 + e);
        std::copy(part[0], part[0] + (len - e), o1 + e);
      }
    };
    // Column block j of either row, wherever it lies.
    auto unit = [&](int64_t j, V& u1, V& u2) PXL_ALWAYS_INLINE {
      if (j < jHead) {
        u1 = L::load(head[0] + j * K);
        u2 = L::load(head[1] + j * K);
      } else if (j < jTail) {
        vert(j * K - left, u1, u2);
      } else {
        const int64_t at = j * K - left - tailAt;
        u1 = L::load(tail[0] + at);
        u2 = L::load(tail[1] + at);
      }
    };
    // The first D blocks fill the stages, with constant indices so that
    // the stage vectors stay in registers.
    staticFor<D>([&](auto t) PXL_ALWAYS_INLINE {
      V u1, u2;
      unit(t, u1, u2);
      prev1[t] = doublingFirstStages<Op, T, Ch, MW, 0>(u1, prev1, t);
      prev2[t] = doublingFirstStages<Op, T, Ch, MW, 0>(u2, prev2, t);
    });
    auto feed = [&](int64_t j, V u1, V u2, bool streamed) PXL_ALWAYS_INLINE {
      put((j - D) * K, doublingStages<Op, T, Ch, MW, 0>(u1, prev1),
          doublingStages<Op, T, Ch, MW, 0>(u2, prev2), streamed);
    };
    const int64_t b0 = std::max<int64_t>(D, jHead), b1 = std::max(b0, jTail);
    for (int64_t j = D; j < b0; ++j) {
      V u1, u2;
      unit(j, u1, u2);
      feed(j, u1, u2, false);
    }
    // Whole blocks from the source rows: every result block lies inside
    // the row, since the row's start pads it by fewer than D blocks.
    auto body = [&](bool streamed, auto column) PXL_ALWAYS_INLINE {
      const int64_t eEnd = b1 * K - left;
      auto one = [&](int64_t e, int64_t o) PXL_ALWAYS_INLINE {
        V u1, u2;
        column(e, u1, u2);
        const V r1 = doublingStages<Op, T, Ch, MW, 0>(u1, prev1);
        const V r2 = doublingStages<Op, T, Ch, MW, 0>(u2, prev2);
        box3::putBlock(o2, o, r2, streamed);
        box3::putBlock(o1, o, r1, streamed);
      };
      // Two blocks a round: the stage vectors trade registers instead of
      // being copied back every block.
      int64_t e = b0 * K - left, o = (b0 - D) * K;
      for (; e + K < eEnd; e += 2 * K, o += 2 * K) {
        one(e, o);
        one(e + K, o + K);
      }
      if (e < eEnd) one(e, o);
    };
    auto bodyOf = [&](auto column) PXL_ALWAYS_INLINE {
      if (nt)
        body(true, column);
      else
        body(false, column);
    };
    if constexpr (kKept > 0) {
      if (k >= k0 + kKept)
        bodyOf(vertKept);
      else
        bodyOf(vertFill);
    } else {
      bodyOf(vert);
    }
    for (int64_t j = b1; j < jEnd; ++j) {
      V u1, u2;
      unit(j, u1, u2);
      feed(j, u1, u2, false);
    }
    c.done(y, std::min(y + 2, H));
  }
  if (c.stream) _mm_sfence();
}

// The one-sweep kernels of one-channel integer images, square windows 4 ..
// 11 (slot = side) with any anchor, else null. Only where the source rows of
// a row pair stay in the first-level cache, from which the sweep rereads
// them for every pair (three and four channels, wider windows and longer
// rows measured slower), and not for images large enough to stream, whose
// ring road streams its stores. On the byte 7x7 frame these measured no
// faster: four rows a sweep with the rows all four windows share joined once
// (fewer extrema, but the stage vectors of four rows spill), fetching the
// next pair's rows ahead, four blocks a round; and slower: the column blocks
// on the 16-byte grid of aligned source rows (the loads fold into the
// extrema, but the stores split cache lines), the vertical-first pass with
// the row pass band by band from the first-level cache, the ring of row
// results with the column pass in registers, streamed stores. Most of the
// sweep's time is its extrema and shifts; the image's way through the cache
// adds about a sixth.
template <class Op, class T, int Ch>
ColumnKernel<T> selectFused(int64_t len, int maskW, int maskH, bool stream) {
  if constexpr (std::is_integral_v<T> && Ch == 1 && RegisterDoubling<T, Ch, 11>::kFits) {
    constexpr ColumnKernel<T> squares[12] = {
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        columnFused<Op, T, Ch, 4, 4>,
        columnFused<Op, T, Ch, 5, 5>,
        columnFused<Op, T, Ch, 6, 6>,
        columnFused<Op, T, Ch, 7, 7>,
        columnFused<Op, T, Ch, 8, 8>,
        columnFused<Op, T, Ch, 9, 9>,
        columnFused<Op, T, Ch, 10, 10>,
        columnFused<Op, T, Ch, 11, 11>,
    };
    if (!stream && maskW == maskH && maskW >= 4 && maskW < 12 && len >= Lanes<T>::kCount &&
        (maskH + 1) * len * static_cast<int64_t>(sizeof(T)) <= kFusedRowBytes)
      return squares[maskW];
  }
  return nullptr;
}

// ---- Kernel tables and the rectangle path --------------------------------

// The 16-slot row tables: slot w serves window w on rows of at least 2*w
// pixels; slot 0 is the van Herk kernel, slot 1 the copy. The regular table
// has a fixed-width lane kernel for every window 2 .. 15 (every kernel gives
// the same result, the lanes are faster than the scalar blocks); the
// small-image table hands the even windows 8 .. 14 to the next narrower odd
// kernel and slot 15 serves every window from 15 up.
template <class Op, class T, int Ch>
struct RowTables {
  static constexpr RowKernel<T> regular[16] = {
      rowVanHerk<Op, T, Ch>,   rowCopy<Op, T, Ch>,      rowFixed<Op, T, Ch, 2>,
      rowFixed<Op, T, Ch, 3>,  rowFixed<Op, T, Ch, 4>,  rowFixed<Op, T, Ch, 5>,
      rowFixed<Op, T, Ch, 6>,  rowFixed<Op, T, Ch, 7>,  rowFixed<Op, T, Ch, 8>,
      rowFixed<Op, T, Ch, 9>,  rowFixed<Op, T, Ch, 10>, rowFixed<Op, T, Ch, 11>,
      rowFixed<Op, T, Ch, 12>, rowFixed<Op, T, Ch, 13>, rowFixed<Op, T, Ch, 14>,
      rowFixed<Op, T, Ch, 15>};
  static constexpr RowKernel<T> small[16] = {
      rowVanHerk<Op, T, Ch>,   rowCopy<Op, T, Ch>,      rowFixed<Op, T, Ch, 2>,
      rowFixed<Op, T, Ch, 3>,  rowFixed<Op, T, Ch, 4>,  rowFixed<Op, T, Ch, 5>,
      rowFixed<Op, T, Ch, 6>,  rowFixed<Op, T, Ch, 7>,  rowFixed<Op, T, Ch, 7>,
      rowFixed<Op, T, Ch, 9>,  rowFixed<Op, T, Ch, 9>,  rowFixed<Op, T, Ch, 11>,
      rowFixed<Op, T, Ch, 11>, rowFixed<Op, T, Ch, 13>, rowFixed<Op, T, Ch, 13>,
      rowFixed<Op, T, Ch, 15>};
};

// The fused pair steps of the fixed windows with a direct body (slot N).
template <class Op, class T, int Ch>
struct PairStepTable {
  static constexpr PairStepKernel<T> slots[7] = {nullptr,
                                                 nullptr,
                                                 pairStepFused<Op, T, Ch, 2>,
                                                 pairStepFused<Op, T, Ch, 3>,
                                                 pairStepFused<Op, T, Ch, 4>,
                                                 pairStepFused<Op, T, Ch, 5>,
                                                 pairStepFused<Op, T, Ch, 6>};
};

// Whether rows lie a multiple of 4096 bytes apart in the source or the
// destination. There the pair step with the row pass folded in ran ten to
// fifteen times slower than the row pass and the pair step apart when it
// streamed (its source loads fall at the same offsets within a page as the
// output lines it has just streamed). With plain stores the folded sweep
// beat the passes apart on such rows too, once the ring rows no longer
// shared their cache sets (carveRing), except on images large enough for
// the passes apart to stream, which keep those. So on such rows the folded
// sweep runs only where the passes apart would not stream, and then with
// plain stores.
inline bool rowsAPageApart(int srcStep, int dstStep) {
  return srcStep % 4096 == 0 || dstStep % 4096 == 0;
}

// The fused pair step for the row kernel that selectRowKernel picks, when
// that kernel is a fixed window 2 .. 6 run at its own width (every table
// holds those in their own slots) and the row has a whole lane block of
// whole windows; else null.
template <class Op, class T, int Ch>
PairStepKernel<T> selectPairStep(int roiW, int maskW) {
  static_assert(kDoublingFrom<T> > 6, "windows up to 6 have a direct body");
  if (maskW < 2 || maskW > 6 || static_cast<int64_t>(roiW) < 2 * static_cast<int64_t>(maskW))
    return nullptr;
  if (static_cast<int64_t>(roiW - maskW + 1) * Ch < Lanes<T>::kCount) return nullptr;
  return PairStepTable<Op, T, Ch>::slots[maskW];
}

// The column table: slots 1, 3 and 5 for those heights, van Herk elsewhere.
template <class Op, class T>
struct ColumnTable {
  static constexpr ColumnKernel<T> slots[8] = {
      columnVanHerk<Op, T>, column1<Op, T>,        columnVanHerk<Op, T>, columnSmall<Op, T, 3>,
      columnVanHerk<Op, T>, columnSmall<Op, T, 5>, columnVanHerk<Op, T>, columnVanHerk<Op, T>};
};

// The vertical-first kernels of the integer types (slot = height) for the
// heights where they beat the ring of row results on frame-sized images
// (4, 7, 8 and 11; the others measured no faster), else null.
template <class Op, class T>
struct VerticalTable {
  static constexpr ColumnKernel<T> slots[12] = {nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                columnVertical<Op, T, 4>,
                                                nullptr,
                                                nullptr,
                                                columnVertical<Op, T, 7>,
                                                columnVertical<Op, T, 8>,
                                                nullptr,
                                                nullptr,
                                                columnVertical<Op, T, 11>};
};

// The vertical-first kernel for an already clipped mask height on an
// integer image at least twice as high whose destination is not streamed
// (the row kernel stores through the cache, so images large enough to
// stream keep the ring road, whose column pass streams), or null.
template <class Op, class T>
ColumnKernel<T> selectVertical(int roiH, int maskH, bool stream) {
  if constexpr (std::is_integral_v<T>) {
    if (!stream && maskH >= 4 && maskH < 12 &&
        static_cast<int64_t>(roiH) >= 2 * static_cast<int64_t>(maskH))
      return VerticalTable<Op, T>::slots[maskH];
  }
  return nullptr;
}

// The van Herk pass whose block pairs run in registers, for the float mask
// heights where it beat the row-by-row joins over the ring (7), or null.
template <class Op, class T>
ColumnKernel<T> selectRegisterColumn(int maskH) {
  if constexpr (std::is_same_v<T, float>) {
    if (maskH == 7) return columnVanHerk<Op, T, 7>;
  }
  return nullptr;
}

// The fetching form of a row kernel that has one, else null: the float
// window-7 kernels of three and four channels, whose body is a register pass.
template <class Op, class T, int Ch>
RowFetchKernel<T> selectRowFetch(RowKernel<T> row) {
  if constexpr (std::is_same_v<T, float> && (Ch == 3 || Ch == 4)) {
    if (row == rowFixed<Op, T, Ch, 7>) return rowFixedFetching<Op, T, Ch, 7>;
  }
  return nullptr;
}

// The span form of a row kernel that has one, else null: the integer window-7
// kernels of three and four channels with a register body, run at their own
// width.
template <class Op, class T, int Ch>
RowSpanKernel<T> selectRowSpans(RowKernel<T> row, int maskW) {
  if constexpr (std::is_integral_v<T> && (Ch == 3 || Ch == 4) &&
                RegisterDoubling<T, Ch, 7>::kFits) {
    if (maskW == 7 && row == rowFixed<Op, T, Ch, 7>) return rowFixedSpans<Op, T, Ch, 7>;
  }
  return nullptr;
}

// Row kernel for an already clipped window maskW on a roiW-wide row. With
// `small` (the image fits the small-image rule) the small-image table is
// consulted.
template <class Op, class T, int Ch>
RowKernel<T> selectRowKernel(int roiW, int maskW, bool small) {
  const bool fits = static_cast<int64_t>(roiW) >= 2 * static_cast<int64_t>(maskW);
  if (!fits) return RowTables<Op, T, Ch>::regular[0];
  if (maskW < 16)
    return small ? RowTables<Op, T, Ch>::small[maskW] : RowTables<Op, T, Ch>::regular[maskW];
  return small ? RowTables<Op, T, Ch>::small[15] : RowTables<Op, T, Ch>::regular[0];
}

// Column slot for an already clipped mask height: 1, 3 or 5 when the region
// is at least twice as high, else 0 (van Herk).
inline int columnSlot(int roiH, int maskH) {
  if (maskH < 64 && ((0x2Aull >> maskH) & 1) &&
      static_cast<int64_t>(roiH) >= 2 * static_cast<int64_t>(maskH))
    return maskH;
  return 0;
}

// Bytes of one thread's ring for a row of roiW pixels of `rowBytesPerPixel`
// bytes and a mask maskH rows high (caller's height, not clipped): 2*maskH
// row buffers of up to row + 31 bytes, 4*maskH pointers (32*maskH bytes)
// and 32 bytes of alignment.
inline Bytes ringBlockBytes(int roiW, int maskH, int rowBytesPerPixel) {
  const Bytes row = Bytes(roiW) * rowBytesPerPixel;
  return Bytes(2) * maskH * (row + 32) + Bytes(32) * maskH + 32;
}

// Work-buffer bytes of the rectangle filter under a thread limit: a ring
// per thread, min(limit x ring, max(ring, 2^28)). The count grows with the
// ring, so a buffer queried for a width and mask height serves every smaller
// one; it fits the 32-bit answer whenever one ring does, and above 2^28 bytes
// it holds as many rings as fit there (at least one).
inline constexpr int64_t kRingsCap = int64_t{1} << 28;
inline Bytes rectBufferBytes(int roiW, int maskH, int rowBytesPerPixel, int threadLimit) {
  const Bytes block = ringBlockBytes(roiW, maskH, rowBytesPerPixel);
  if (block.overflowed()) return block;
  const Bytes all = Bytes(std::max(threadLimit, 1)) * block;
  const Bytes cap = std::max(block.value(), kRingsCap);
  return !all.overflowed() && all.value() <= cap.value() ? all : cap;
}

// Rings such a buffer holds, at least one.
inline int ringCount(int roiW, int maskH, int rowBytesPerPixel, int threadLimit) {
  const Bytes block = ringBlockBytes(roiW, maskH, rowBytesPerPixel);
  const Bytes total = rectBufferBytes(roiW, maskH, rowBytesPerPixel, threadLimit);
  if (!block.fitsInt() || !total.fitsInt()) return 1;
  return static_cast<int>(std::max<int64_t>(1, total.value() / block.value()));
}

// Carves one ring block: the list of 4*maskH row pointers from pBuffer
// rounded up to 8 bytes, then the row area from the next 32-byte boundary
// after 32*maskH bytes, min(2*maskH, ring + 1) row buffers `pitch` apart.
// Entries j and ring + j name row buffer j for j < ring; entry 2*ring, where
// carved, names buffer ring (the height-5 column kernel's accumulator).
// The pitch is the row bytes rounded up to 32, plus a line with `spread`
// where that is a multiple of 4096 bytes and the block has room (the
// small-height rings): rows a page apart fall into the same sets of the
// first-level cache, and the four ring rows the folded height-3 pair step
// reads, with the source and destination rows of such images in the same
// sets too, outnumbered its ways. The passes apart, which stream on such
// rows, measured slower on spread rings.
template <class T>
T** carveRing(uint8_t* pBuffer, int maskH, int64_t rowBytes, int ring, bool spread = false) {
  T** list = alignUpPtr<T*>(pBuffer, 8);
  uint8_t* area =
      alignUpPtr(reinterpret_cast<uint8_t*>(list) + 32 * static_cast<size_t>(maskH), 32);
  const int rows = std::min(2 * maskH, ring + 1);
  const int64_t plain = alignUp(rowBytes, 32);
  const bool pad = spread && plain % 4096 == 0 && rows * (plain + 64) <= 2 * int64_t{maskH} * plain;
  const int64_t pitch = pad ? plain + 64 : plain;
  auto rowBuf = [&](int64_t j) { return reinterpret_cast<T*>(area + j * pitch); };
  for (int j = 0; j < ring; ++j) list[j] = list[ring + j] = rowBuf(j);
  if (ring < rows) list[2 * ring] = rowBuf(ring);
  return list;
}

// Bytes of image a band should have at least before another thread is
// worth its start.
inline constexpr int64_t kBandBytes = 1 << 16;

// Steps a thread of the team takes at a time on the float height-3 road,
// from a counter the team shares, instead of one equal share each. The
// threads of a team neither start nor run at one pace on a shared machine:
// an empty region of the whole team waited 1 to 6 ms for its last thread
// where one of half the team took 0.01 ms, and cores differ by up to 1.7x,
// so with equal shares the call waits for the slowest thread's whole share,
// and with chunks only for its last chunk. A chunk forms the two row results
// before its first step again (a sixteenth more of the row pass); the bits
// are those of one call, whoever takes which chunk. The other roads keep
// equal shares: their steps were not measured this way.
inline constexpr int kChunkSteps = 16;

// The rectangle filter after its argument checks (pointers, sizes, mask,
// anchor, steps all valid): clips the window to what can meet the region,
// picks the row kernel (small-image table when `smallTable` and the image is
// at most 16384 bytes) and the column kernel (columnBox3 for the centred
// 3x3 window on integers, which does its row pass itself), and runs the
// column kernel's steps, split into bands over a team of at most `rings`
// threads when the image is large enough, handing finished rows to `done`. pBuffer holds
// `rings` ring blocks (rectBufferBytes); thread t carves block t.
template <class Op, class T, int Ch>
void filterRect(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, RoiSize mask,
                ImagePoint anchor, uint8_t* pBuffer, bool smallTable, int rings,
                RowsDone done = {}) {
  const int callerMaskH = mask.height;
  const bool box = takesBox3<T, Ch>(roi, mask, anchor);
  if (anchor.x >= roi.width) {
    mask.width = mask.width + roi.width - anchor.x - 1;
    anchor.x = roi.width - 1;
  }
  if (mask.width - anchor.x > roi.width) mask.width = roi.width + anchor.x;
  if (anchor.y >= roi.height) {
    mask.height = mask.height + roi.height - anchor.y - 1;
    anchor.y = roi.height - 1;
  }
  if (mask.height - anchor.y > roi.height) mask.height = roi.height + anchor.y;

  const bool small = smallTable && static_cast<int64_t>(roi.width) * roi.height * 4 <= 16384;
  const RowKernel<T> row = selectRowKernel<Op, T, Ch>(roi.width, mask.width, small);
  const int slot = columnSlot(roi.height, mask.height);
  const int ring = slot != 0 ? mask.height + 1 : 2 * callerMaskH;
  const int64_t rowBytes = static_cast<int64_t>(roi.width) * Ch * sizeof(T);
  const int64_t len = static_cast<int64_t>(roi.width) * Ch;
  const bool registerPass = selectRegisterColumn<Op, T>(mask.height) != nullptr;
  const bool mayStream = !done.reread && done.fn == nullptr;
  // Destination rows a page apart, whose plainly stored rows the register
  // pass does not fetch ahead: one channel keeps plain stores there.
  const bool dstPageRows = dstStep % 4096 == 0;
  // Whether the row pass and the column pass apart stream their output.
  const bool apartStreams =
      mayStream &&
      (registerPass ? (Ch > 1 || !dstPageRows) && detail::streamRegisterPass<T>(roi.height, len)
                    : detail::streamColumn<T>(roi.height, len));
  // Integer images keep the passes apart on rows a page apart.
  const bool pageApart = rowsAPageApart(srcStep, dstStep);
  const bool pageFolds = std::is_same_v<T, float> && !apartStreams;
  const PairStepKernel<T> pairStep = slot == 3 && (!pageApart || pageFolds)
                                         ? selectPairStep<Op, T, Ch>(roi.width, mask.width)
                                         : nullptr;
  // The float height-3 pair step, like the register pass, reads each source
  // row once: once source and destination together overflow the cache it
  // reads the source from memory, and plain stores would fetch every
  // destination line from there too, so it streams from that size on.
  const bool stream =
      pairStep == nullptr ? apartStreams
      : std::is_same_v<T, float>
          ? mayStream && !pageApart && detail::streamRegisterColumn<T>(roi.height, len)
          : mayStream && !pageApart && detail::streamColumn<T>(roi.height, len);
  const detail::ColumnFrame<T> f{pSrc,
                                 srcStep,
                                 pDst,
                                 dstStep,
                                 roi.width,
                                 len,
                                 mask.width,
                                 anchor.x,
                                 row,
                                 pairStep,
                                 selectRowFetch<Op, T, Ch>(row),
                                 !dstPageRows && (Ch > 1 || stream),
                                 selectRowSpans<Op, T, Ch>(row, mask.width)};
  const bool spread = pairStep != nullptr;
  const ColumnKernel<T> vertical = selectVertical<Op, T>(roi.height, mask.height, stream);
  ColumnKernel<T> column = vertical ? vertical : ColumnTable<Op, T>::slots[slot];
  if (const ColumnKernel<T> registers = selectRegisterColumn<Op, T>(mask.height);
      registers && !vertical && slot == 0)
    column = registers;
  const ColumnKernel<T> fused =
      box ? nullptr : selectFused<Op, T, Ch>(len, mask.width, mask.height, stream);
  if constexpr (std::is_integral_v<T>) {
    if (box) column = columnBox3<Op, T, Ch>;
    if (fused) column = fused;
  }
  const int steps = box || fused ? (roi.height + 1) / 2
                    : vertical   ? vanHerkSteps(roi.height, mask.height)
                                 : columnSteps(slot, roi.height, mask.height);
  const int64_t bands = std::min<int64_t>({rings, steps, rowBytes * roi.height / kBandBytes});
  if (bands <= 1) {
    const ColumnCall<T> c{f,
                          roi.height,
                          mask.height,
                          anchor.y,
                          carveRing<T>(pBuffer, callerMaskH, rowBytes, ring, spread),
                          stream,
                          done};
    column(c, 0, steps);
    return;
  }
  const int64_t block = ringBlockBytes(roi.width, callerMaskH, Ch * sizeof(T)).value();
  // Steps k0 .. k1 - 1 in the ring of `thread`.
  auto band = [&](int thread, int k0, int k1) {
    const ColumnCall<T> c{
        f,
        roi.height,
        mask.height,
        anchor.y,
        carveRing<T>(pBuffer + thread * block, callerMaskH, rowBytes, ring, spread),
        stream,
        done};
    column(c, k0, k1);
  };
  const int request = teamRequest(static_cast<int>(bands));
  if (std::is_same_v<T, float> && slot == 3) {
    forEachChunk(request, steps, kChunkSteps,
                 [&](int first, int count, int thread) { band(thread, first, first + count); });
    return;
  }
  forEachStripe(request, steps,
                [&](const Stripe& s) { band(s.thread, s.firstRow, s.firstRow + s.rows); });
}

// ---- Named kernels called from outside the rectangle filter -----------------

inline constexpr RowKernel<uint8_t> ownFilterMaxRowVH_8u_C1R = rowVanHerk<MaxOp, uint8_t, 1>;
inline constexpr RowKernel<uint8_t> ownFilterMinRowVH_8u_C1R = rowVanHerk<MinOp, uint8_t, 1>;
inline constexpr RowKernel<uint16_t> ownFilterMaxRowVH_16u_C1R = rowVanHerk<MaxOp, uint16_t, 1>;
inline constexpr RowKernel<uint16_t> ownFilterMinRowVH_16u_C1R = rowVanHerk<MinOp, uint16_t, 1>;
inline constexpr RowKernel<float> ownFilterMaxRowVH_32f_C1R = rowVanHerk<MaxOp, float, 1>;
inline constexpr RowKernel<float> ownFilterMinRowVH_32f_C1R = rowVanHerk<MinOp, float, 1>;
inline constexpr RowKernel<double> ownFilterMaxRowVH_64f_C1R = rowVanHerk<MaxOp, double, 1>;
inline constexpr RowKernel<double> ownFilterMinRowVH_64f_C1R = rowVanHerk<MinOp, double, 1>;
inline constexpr RowKernel<uint8_t> ownFilterMaxRow03_8u_C1R = rowFixed<MaxOp, uint8_t, 1, 3>;
inline constexpr RowKernel<uint8_t> ownFilterMinRow03_8u_C1R = rowFixed<MinOp, uint8_t, 1, 3>;
inline constexpr RowKernel<uint16_t> ownFilterMaxRow03_16u_C1R = rowFixed<MaxOp, uint16_t, 1, 3>;
inline constexpr RowKernel<uint16_t> ownFilterMinRow03_16u_C1R = rowFixed<MinOp, uint16_t, 1, 3>;
inline constexpr RowKernel<float> ownFilterMaxRow03_32f_C1R = rowFixed<MaxOp, float, 1, 3>;
inline constexpr RowKernel<float> ownFilterMinRow03_32f_C1R = rowFixed<MinOp, float, 1, 3>;
inline constexpr RowKernel<double> ownFilterMaxRow03_64f_C1R = rowFixed<MaxOp, double, 1, 3>;
inline constexpr RowKernel<double> ownFilterMinRow03_64f_C1R = rowFixed<MinOp, double, 1, 3>;

}  // namespace pxl::minmax
