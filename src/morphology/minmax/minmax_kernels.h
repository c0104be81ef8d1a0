// Running-extremum kernels of the rectangular min/max filters, shared by the
// flat morphology and the reconstruction. Everything is a template over the
// policy Op (MaxOp or MinOp, minmax_simd.h), the element type T (uint8_t,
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
// Column kernels (ColumnKernel<T>): the vertical pass of the rectangle filter.
//   (const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
//    int channels, RoiSize mask, ImagePoint anchor, RowKernel<T> row,
//    T** rowPointers)
//   Call row(source row r, target, roi.width, mask.width, anchor.x) once per
//   source row in increasing order and write
//     out[y] = ext of R(r) over r in [max(0, y - anchor.y),
//                                      min(roi.height - 1, y - anchor.y + mask.height - 1)]
//   for every destination row y, rows of roi.width*channels elements. Steps
//   are in bytes (multiples of sizeof(T)). rowPointers is the ring laid out
//   by carveRing() below (each ring buffer at least one row, 16-byte
//   aligned). Preconditions: 1 <= mask.height, 0 <= anchor.y < mask.height,
//   anchor.y <= roi.height - 1; column3/column5 need roi.height >= 2*mask
//   height with mask.height 3 or 5.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/align.h"
#include "core/size_math.h"
#include "core/checks.h"
#include "core/team.h"
#include "morphology/minmax/minmax_simd.h"
#include "pxlcv.h"

namespace pxl::minmax {

template <class T>
using RowKernel = void (*)(const T* pSrc, T* pDst, int width, int maskW, int anchorX);

template <class T>
using ColumnKernel = void (*)(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                              int channels, RoiSize mask, ImagePoint anchor, RowKernel<T> row,
                              T** rowPointers);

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

// Two output rows that share one extremum: x = ext(a, b);
// o1 = ext(c, x), o2 = ext(d, x). With `stream` the rows are written with
// non-temporal stores where both start on 16-byte boundaries.
template <class Op, class T>
inline void rowPair(const T* a, const T* b, const T* c, const T* d, T* o1, T* o2, int64_t len,
                    bool stream) {
  using L = Lanes<T>;
  int64_t i = 0;
  const bool nt =
      stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  if (nt) {
    for (; i + L::kCount <= len; i += L::kCount) {
      const auto x = Op::template vext<T>(L::load(a + i), L::load(b + i));
      L::stream(o1 + i, Op::template vext<T>(L::load(c + i), x));
      L::stream(o2 + i, Op::template vext<T>(L::load(d + i), x));
    }
  } else {
    for (; i + L::kCount <= len; i += L::kCount) {
      const auto x = Op::template vext<T>(L::load(a + i), L::load(b + i));
      L::store(o1 + i, Op::template vext<T>(L::load(c + i), x));
      L::store(o2 + i, Op::template vext<T>(L::load(d + i), x));
    }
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
                         int64_t len, bool stream) {
  using L = Lanes<T>;
  int64_t i = 0;
  const bool nt =
      stream && ((reinterpret_cast<uintptr_t>(o1) | reinterpret_cast<uintptr_t>(o2)) & 15) == 0;
  for (; i + L::kCount <= len; i += L::kCount) {
    const auto x = Op::template vext<T>(L::load(a + i), L::load(b + i));
    const auto u = Op::template vext<T>(L::load(t + i), x);
    L::store(t + i, x);
    const auto r1 = Op::template vext<T>(L::load(c + i), u);
    const auto r2 = Op::template vext<T>(L::load(d + i), u);
    if (nt) {
      L::stream(o1 + i, r1);
      L::stream(o2 + i, r2);
    } else {
      L::store(o1 + i, r1);
      L::store(o2 + i, r2);
    }
  }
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
inline void rowExtStore(const T* a, const T* b, T* out, int64_t len, bool stream) {
  using L = Lanes<T>;
  if (!stream || (reinterpret_cast<uintptr_t>(out) & 15) != 0) {
    rowExt<Op>(a, b, out, len);
    return;
  }
  int64_t i = 0;
  for (; i + L::kCount <= len; i += L::kCount)
    L::stream(out + i, Op::template vext<T>(L::load(a + i), L::load(b + i)));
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

// Fixed window N (2 .. 15): the windows clipped at the left end as a running
// prefix, the whole windows with 128-bit lanes (fixedBody* above), the
// windows clipped at the right end as a running suffix. A wider maskW (the
// small-image tables hand Row07 window 8, Row15 any window from 15) runs
// window N and then widenRow.
template <class Op, class T, int Ch, int N>
void rowFixed(const T* src, T* out, int W, int M, int A) {
  if (M != N) {
    if (M < N) {
      rowVanHerk<Op, T, Ch>(src, out, W, M, A);
      return;
    }
    rowFixed<Op, T, Ch, N>(src, out, W, N, std::min(A, N - 1));
    widenRow<Op, T, Ch>(out, W, N, A, M);
    return;
  }
  const int a = A;
  // Whole windows: pixels a .. W - N + a.
  const int headEnd = std::min(a, W);                // head pixels 0 .. headEnd - 1
  const int tailBegin = std::max(a, W - N + a + 1);  // tail pixels tailBegin .. W - 1
  for (int c = 0; c < Ch; ++c) {
    if (headEnd > 0) {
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
    if (tailBegin < W) {
      T acc = src[(W - 1) * Ch + c];
      for (int j = W - 2; j >= W - 1 - a; --j) acc = Op::ext(acc, src[j * Ch + c]);
      out[(W - 1) * Ch + c] = acc;
      for (int x = W - 2; x >= tailBegin; --x) {
        acc = Op::ext(acc, src[(x - a) * Ch + c]);
        out[x * Ch + c] = acc;
      }
    }
  }
  if (tailBegin <= a) return;  // no whole window
  // Body elements e in [a*Ch, tailBegin*Ch); window of e starts at e - a*Ch.
  const int64_t e0 = static_cast<int64_t>(a) * Ch;
  const int64_t e1 = static_cast<int64_t>(tailBegin) * Ch;
  if constexpr (N >= kDoublingFrom<T>)
    fixedBodyDoubling<Op, T, Ch, N>(src - e0, out, e0, e1);
  else
    fixedBodyDirect<Op, T, Ch, N>(src - e0, out, e0, e1);
}

// ---- Column kernels ------------------------------------------------------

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
  T* out(int y) const { return rowAt(dst, dstStep, y); }
  void rowResult(int r, T* target) const { row(rowAt(src, srcStep, r), target, W, maskW, ax); }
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
}  // namespace detail

// Mask height 1: the row kernel writes straight into the destination rows.
template <class Op, class T>
void column1(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int, RoiSize mask,
             ImagePoint anchor, RowKernel<T> row, T**) {
  for (int y = 0; y < roi.height; ++y)
    row(rowAt(pSrc, srcStep, y), rowAt(pDst, dstStep, y), roi.width, mask.width, anchor.x);
}

// Mask height 3 or 5 (MH) on at least 2*MH rows: two output rows per step
// from a ring of MH + 1 row results; height 5 carries the extremum of the two
// middle rows from one step to the next in the accumulator row (list entry
// 2*(MH + 1)).
template <class Op, class T, int MH>
void columnSmall(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int channels,
                 RoiSize mask, ImagePoint anchor, RowKernel<T> row, T** list) {
  static_assert(MH == 3 || MH == 5, "heights 3 and 5");
  const detail::ColumnFrame<T> f{pSrc,       srcStep,   pDst,
                                 dstStep,    roi.width, static_cast<int64_t>(roi.width) * channels,
                                 mask.width, anchor.x,  row};
  const int H = roi.height, ay = anchor.y, b = MH - 1 - ay;
  constexpr int ring = MH + 1;
  auto buf = [&](int r) { return list[r % ring]; };
  const int64_t len = f.len;
  f.rowResult(0, buf(0));
  rowCopyElems(buf(0), f.out(0), len);
  detail::topRows<Op>(f, MH, b, buf);
  int done = MH;
  int y = ay + 1;
  const int Hp = ((H + 1) & ~1) - 2;
  int i = MH == 3 ? 2 : 4;
  const bool stream = detail::streamColumn<T>(H, len);
  T* acc = list[2 * ring];
  if (MH == 5) rowExt<Op>(buf(2), buf(3), acc, len);
  for (; i < Hp; i += 2, y += 2) {
    for (; done <= i + 2; ++done) f.rowResult(done, buf(done));
    if (MH == 3)
      rowPair<Op>(buf(i), buf(i + 1), buf(i - 1), buf(i + 2), f.out(y), f.out(y + 1), len, stream);
    else
      rowPairCarry<Op>(buf(i), buf(i + 1), acc, buf(i - 3), buf(i + 2), f.out(y), f.out(y + 1), len,
                       stream);
  }
  if (stream) _mm_sfence();
  if (y < H) {
    for (; done < H; ++done) f.rowResult(done, buf(done));
    detail::bottomRows<Op>(f, H, ay, y, buf);
  }
}

// Any mask height: van Herk down the columns over blocks of mH rows, with a
// ring of 2*mH row results (R(0) goes straight into out[0]).
template <class Op, class T>
void columnVanHerk(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int channels,
                   RoiSize mask, ImagePoint anchor, RowKernel<T> row, T** list) {
  if (mask.height == 1) {
    column1<Op, T>(pSrc, srcStep, pDst, dstStep, roi, channels, mask, anchor, row, list);
    return;
  }
  const detail::ColumnFrame<T> f{pSrc,       srcStep,   pDst,
                                 dstStep,    roi.width, static_cast<int64_t>(roi.width) * channels,
                                 mask.width, anchor.x,  row};
  const int H = roi.height;
  int mH = mask.height, ay = anchor.y, b = mH - 1 - ay;
  if (mH > H) {
    mH = H;
    ay = std::min(ay, H - 1);
    b = std::min(b, H - 1);
  }
  const int64_t len = f.len;
  const int ring = 2 * mH;
  auto buf = [&](int r) { return list[(r - 1) % ring]; };
  // Top rows.
  f.rowResult(0, f.out(0));
  detail::topRows<Op>(f, mH, b, buf);
  for (int yy = mH - b; yy <= ay; ++yy) rowCopyElems(f.out(yy - 1), f.out(yy), len);
  int done = mH;
  int y = ay + 1, s = 1;
  const bool stream = detail::streamColumn<T>(H, len);
  // The rows of a block step that may stream: every row for bytes, the first
  // two for floats (the others come from carried partial rows).
  auto put = [&](int k, const T* x1, const T* x2, T* o) {
    rowExtStore<Op>(x1, x2, o, len, stream && (sizeof(T) == 1 || k < 2));
  };
  // Block pairs A = s .. s+mH-1, B = s+mH .. s+2mH-1.
  while (s <= H - 2 * mH) {
    for (; done <= s + 2 * mH - 1; ++done) f.rowResult(done, buf(done));
    for (int r = s + mH - 2; r >= s + 1; --r) rowExt<Op>(buf(r), buf(r + 1), buf(r), len);
    put(0, buf(s), buf(s + 1), f.out(y));
    put(1, buf(s + 1), buf(s + mH), f.out(y + 1));
    for (int j = 1; j <= mH - 2; ++j) {
      rowExt<Op>(buf(s + mH), buf(s + mH + j), buf(s + mH), len);
      put(1 + j, buf(s + mH), buf(s + j + 1), f.out(y + 1 + j));
    }
    put(mH, buf(s + mH), buf(s + 2 * mH - 1), f.out(y + mH));
    y += mH + 1;
    s += mH + 1;
  }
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
}

// ---- Kernel tables and the rectangle path --------------------------------

// The 16-slot row tables: slot w serves window w on rows of at least 2*w
// pixels; slot 0 is the van Herk kernel, slot 1 the copy. The regular table
// has the van Herk kernel in the even slots 8 .. 14; the small-image table
// hands those windows to the next narrower odd kernel and slot 15 serves
// every window from 15 up.
template <class Op, class T, int Ch>
struct RowTables {
  static constexpr RowKernel<T> regular[16] = {
      rowVanHerk<Op, T, Ch>,  rowCopy<Op, T, Ch>,      rowFixed<Op, T, Ch, 2>,
      rowFixed<Op, T, Ch, 3>, rowFixed<Op, T, Ch, 4>,  rowFixed<Op, T, Ch, 5>,
      rowFixed<Op, T, Ch, 6>, rowFixed<Op, T, Ch, 7>,  rowVanHerk<Op, T, Ch>,
      rowFixed<Op, T, Ch, 9>, rowVanHerk<Op, T, Ch>,   rowFixed<Op, T, Ch, 11>,
      rowVanHerk<Op, T, Ch>,  rowFixed<Op, T, Ch, 13>, rowVanHerk<Op, T, Ch>,
      rowFixed<Op, T, Ch, 15>};
  static constexpr RowKernel<T> small[16] = {
      rowVanHerk<Op, T, Ch>,   rowCopy<Op, T, Ch>,      rowFixed<Op, T, Ch, 2>,
      rowFixed<Op, T, Ch, 3>,  rowFixed<Op, T, Ch, 4>,  rowFixed<Op, T, Ch, 5>,
      rowFixed<Op, T, Ch, 6>,  rowFixed<Op, T, Ch, 7>,  rowFixed<Op, T, Ch, 7>,
      rowFixed<Op, T, Ch, 9>,  rowFixed<Op, T, Ch, 9>,  rowFixed<Op, T, Ch, 11>,
      rowFixed<Op, T, Ch, 11>, rowFixed<Op, T, Ch, 13>, rowFixed<Op, T, Ch, 13>,
      rowFixed<Op, T, Ch, 15>};
};

// The column table: slots 1, 3 and 5 for those heights, van Herk elsewhere.
template <class Op, class T>
struct ColumnTable {
  static constexpr ColumnKernel<T> slots[8] = {
      columnVanHerk<Op, T>, column1<Op, T>,        columnVanHerk<Op, T>, columnSmall<Op, T, 3>,
      columnVanHerk<Op, T>, columnSmall<Op, T, 5>, columnVanHerk<Op, T>, columnVanHerk<Op, T>};
};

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

// Work-buffer bytes of the rectangle filter for a row of roiW pixels of
// `rowBytesPerPixel` bytes and a mask maskH rows high (caller's height, not
// clipped): 2*maskH row buffers of up to row + 31 bytes, 4*maskH pointers
// (32*maskH bytes) and 32 bytes of alignment. -1 when it exceeds INT_MAX.
inline int64_t rectBufferBytes(int roiW, int maskH, int rowBytesPerPixel) {
  const Bytes row = Bytes(roiW) * rowBytesPerPixel;
  const Bytes total = Bytes(maskH) * 2 * (row + 32) + Bytes(maskH) * 32 + 32;
  return total.fitsInt() ? total.value() : -1;
}

// Carves the work buffer: the list of 4*maskH row pointers from pBuffer
// rounded up to 8 bytes, then the row area from the next 32-byte boundary
// after 32*maskH bytes, row buffers `pitch` = row bytes rounded up to 32
// apart. Entries j and ring + j name row buffer j for j < ring; the entries
// from 2*ring name further buffers in turn (the height-5 column kernel's
// accumulator).
template <class T>
T** carveRing(uint8_t* pBuffer, int maskH, int64_t rowBytes, int ring) {
  T** list = alignUpPtr<T*>(pBuffer, 8);
  uint8_t* area =
      alignUpPtr(reinterpret_cast<uint8_t*>(list) + 32 * static_cast<size_t>(maskH), 32);
  const int64_t pitch = alignUp(rowBytes, 32);
  auto rowBuf = [&](int64_t j) { return reinterpret_cast<T*>(area + j * pitch); };
  for (int j = 0; j < ring; ++j) list[j] = list[ring + j] = rowBuf(j);
  for (int j = 2 * ring; j < 4 * maskH && j - ring < 2 * maskH; ++j) list[j] = rowBuf(j - ring);
  return list;
}

// The rectangle filter after its argument checks (pointers, sizes, mask,
// anchor, steps all valid): clips the window to what can meet the region,
// picks the row kernel (small-image table when `smallTable` and the image is
// at most 16384 bytes) and the column kernel, carves pBuffer (sized by
// rectBufferBytes for this width and mask) and runs the column kernel.
template <class Op, class T, int Ch>
void filterRect(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, RoiSize mask,
                ImagePoint anchor, uint8_t* pBuffer, bool smallTable) {
  const int callerMaskH = mask.height;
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
  const ColumnKernel<T> column = ColumnTable<Op, T>::slots[slot];
  const int ring = slot != 0 ? mask.height + 1 : 2 * callerMaskH;
  T** list =
      carveRing<T>(pBuffer, callerMaskH, static_cast<int64_t>(roi.width) * Ch * sizeof(T), ring);
  column(pSrc, srcStep, pDst, dstStep, roi, Ch, mask, anchor, row, list);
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
