// The 3x3 square with its anchor at the centre, run row by row: each pass
// hands each finished row straight to the next pass, so a composite
// operation reads the source once and writes the destination once while
// everything in between stays in the cache.
//
// Integer images run on the register 3x3 engine of the filter
// (minmax/box3.h), whose grouping does not change their bits. Float images
// keep the row extrema of the last two input rows of each pass in a small
// ring and make two output rows per step: every output element is formed
// with the same comparisons in the same order as the rectangle filter forms
// it (its three-pixel row kernel, then its two-rows-at-a-time column kernel
// for height 3), so float results keep their bits for NaN and signed zeros
// too: row extremum
//   R[x] = ext(ext(s[x-1], s[x]), s[x+1]), R[0] = ext(s[0], s[1]),
//   R[W-1] = ext(s[W-1], s[W-2]);
// column extremum of rows y-1, y, y+1 in the order pairRows gives.
// That holds on images of at least 6 x 6 pixels, where the filter takes
// those two kernels; smaller images keep the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"
#include "core/minmax_ops.h"
#include "core/team.h"
#include "morphology/minmax/minmax_kernels.h"
#include "morphology/morph/morph_state.h"

namespace pxl::morph::square3 {

// Whether a state is the centred 3x3 square, and whether a ROI is large
// enough for the filter's kernels whose order this file repeats.
inline bool isCentredSquare(const MorphState* s) {
  return s->kind == kRectangle && s->maskW == 3 && s->maskH == 3 && s->anchorX == 1 &&
         s->anchorY == 1;
}
inline bool roiFits(RoiSize roi) { return roi.width >= 6 && roi.height >= 6; }

// Whether two images share any byte: such calls keep the two-pass road,
// which reads all of its input before it writes.
template <class T, int CH>
bool overlap(const T* a, int aStep, const T* b, int bStep, RoiSize roi) {
  const int64_t row = static_cast<int64_t>(roi.width) * CH * sizeof(T);
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  const uint8_t* ea = pa + static_cast<int64_t>(roi.height - 1) * aStep + row;
  const uint8_t* eb = pb + static_cast<int64_t>(roi.height - 1) * bStep + row;
  return pa < eb && pb < ea;
}

// The positive difference a - b: negative differences 0 (floats: every
// result but one above 0, NaN and -0 included, is +0).
template <class T>
inline typename Lanes<T>::V positiveDifference(typename Lanes<T>::V a, typename Lanes<T>::V b) {
  using L = Lanes<T>;
  if constexpr (std::is_same_v<T, float>)
    return L::max(L::sub(a, b), L::zero());
  else
    return L::subs(a, b);
}
template <class T>
inline T positiveDifference(T a, T b) {
  if constexpr (std::is_same_v<T, float>) {
    const float d = a - b;
    return d > 0.0f ? d : 0.0f;
  } else {
    return a > b ? static_cast<T>(a - b) : T{0};
  }
}

// The row extremum at element e of a row whose last pixel starts at e1: three
// pixels joined from the left, two at either end.
template <class Op, class T, int CH>
inline T rowExtremum(const T* s, int64_t e, int64_t e1) {
  if (e < CH) return Op::ext(s[e], s[e + CH]);
  if (e >= e1) return Op::ext(s[e], s[e - CH]);
  return Op::ext(Op::ext(s[e - CH], s[e]), s[e + CH]);
}

// body(e) for the whole lane blocks at multiples of the lane count inside
// the row's inner elements [CH, e1), which keeps the stores of rows that
// start on a lane boundary aligned, with one line of the rows ahead fetched
// per 64 bytes, and one(e) for the other elements: a last block moved back
// to overlap would read ring elements its own row has already replaced.
template <class T, int CH, class Body, class One>
inline void sweepRow(int64_t e1, const minmax::Ahead<T>& rowsAhead, Body&& body, One&& one) {
  constexpr int K = Lanes<T>::kCount;
  constexpr int64_t kLine = minmax::Ahead<T>::kLine;
  const minmax::Ahead<T> ahead = rowsAhead;
  const int64_t b = alignUp(int64_t{CH}, int64_t{K}) < e1 ? alignUp(int64_t{CH}, int64_t{K}) : e1;
  int64_t e = CH;
  for (; e < b; ++e) one(e);
  for (; e + K <= e1; e += K) {
    if (e % kLine == 0) ahead.line(e);
    body(e);
  }
  ahead.last(e1 + CH);
  for (; e < e1; ++e) one(e);
  for (int c = 0; c < CH; ++c) {
    one(c);
    one(e1 + c);
  }
}

// The two output rows y, y + 1 (y even) a step makes from the rows
// P = R(y-1) and Q = R(y) it keeps and the new rows N1 = R(y+1),
// N2 = R(y+2), in the column kernel's order:
//   Top   (y = 0, Q = R0):      x = ext(N1, Q), o1 = x, o2 = ext(x, N2)
//   Inner:                      x = ext(Q, N1), o1 = ext(P, x), o2 = ext(N2, x)
//   Last  (y = H - 2, no N2):   x = ext(Q, N1), o1 = ext(P, x), o2 = x
//   Lone  (y = H - 1, no new row): o1 = ext(P, Q)
enum class Pair { Top, Inner, Last, Lone };

template <class Op, class T, Pair FM, class V>
inline void pairRows(V p, V q, V n1, V n2, V& o1, V& o2) {
  auto x = [](V a, V b) {
    if constexpr (std::is_same_v<V, T>)
      return Op::ext(a, b);
    else
      return Op::template vext<T>(a, b);
  };
  if constexpr (FM == Pair::Top) {
    o1 = x(n1, q);
    o2 = x(o1, n2);
  } else if constexpr (FM == Pair::Inner) {
    const V m = x(q, n1);
    o1 = x(p, m);
    o2 = x(n2, m);
  } else if constexpr (FM == Pair::Last) {
    o2 = x(q, n1);
    o1 = x(p, o2);
  } else {
    o1 = x(p, q);
    o2 = o1;
  }
}

// The rows a thread keeps: P and Q of the dilation, P and Q of the erosion.
template <class T>
struct GradientRing {
  T* pHi;
  T* qHi;
  T* pLo;
  T* qLo;
};

// One gradient step: the dilation's and the erosion's new row extrema from
// the same loads of source rows s1 = y + 1 and s2 = y + 2, both passes'
// rows y and y + 1, their differences into o1 and o2, and N1, N2 into the
// ring in place of P, Q (each element is read before it is replaced).
template <class T, int CH, Pair FM>
void gradientPair(const T* s1, const T* s2, GradientRing<T> ring, T* o1, T* o2, int W,
                  const minmax::Ahead<T>& ahead) {
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr bool kNew1 = FM != Pair::Lone;
  constexpr bool kNew2 = FM == Pair::Top || FM == Pair::Inner;
  T* const pHi = ring.pHi;
  T* const qHi = ring.qHi;
  T* const pLo = ring.pLo;
  T* const qLo = ring.qLo;
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  auto row3 = [](const T* s, int64_t e, V& hi, V& lo) {
    const V a = L::load(s + e - CH), b = L::load(s + e), c = L::load(s + e + CH);
    hi = MaxOp::vext<T>(MaxOp::vext<T>(a, b), c);
    lo = MinOp::vext<T>(MinOp::vext<T>(a, b), c);
  };
  auto body = [&](int64_t e) {
    V h1 = L::zero(), l1 = L::zero(), h2 = L::zero(), l2 = L::zero();
    if constexpr (kNew1) row3(s1, e, h1, l1);
    if constexpr (kNew2) row3(s2, e, h2, l2);
    V hi1, hi2, lo1, lo2;
    pairRows<MaxOp, T, FM>(L::load(pHi + e), L::load(qHi + e), h1, h2, hi1, hi2);
    pairRows<MinOp, T, FM>(L::load(pLo + e), L::load(qLo + e), l1, l2, lo1, lo2);
    if constexpr (kNew2) {
      L::store(pHi + e, h1);
      L::store(qHi + e, h2);
      L::store(pLo + e, l1);
      L::store(qLo + e, l2);
    }
    L::store(o1 + e, positiveDifference<T>(hi1, lo1));
    L::store(o2 + e, positiveDifference<T>(hi2, lo2));
  };
  auto one = [&](int64_t e) {
    T h1{}, l1{}, h2{}, l2{};
    if constexpr (kNew1) {
      h1 = rowExtremum<MaxOp, T, CH>(s1, e, e1);
      l1 = rowExtremum<MinOp, T, CH>(s1, e, e1);
    }
    if constexpr (kNew2) {
      h2 = rowExtremum<MaxOp, T, CH>(s2, e, e1);
      l2 = rowExtremum<MinOp, T, CH>(s2, e, e1);
    }
    T hi1, hi2, lo1, lo2;
    pairRows<MaxOp, T, FM>(pHi[e], qHi[e], h1, h2, hi1, hi2);
    pairRows<MinOp, T, FM>(pLo[e], qLo[e], l1, l2, lo1, lo2);
    if constexpr (kNew2) {
      pHi[e] = h1;
      qHi[e] = h2;
      pLo[e] = l1;
      qLo[e] = l2;
    }
    o1[e] = positiveDifference(hi1, lo1);
    o2[e] = positiveDifference(hi2, lo2);
  };
  sweepRow<T, CH>(e1, ahead, body, one);
}

// What a single pass's step does with its output value v of row k (0 for
// y, 1 for y + 1) at element e before storing it.
template <class T>
struct Keep {
  typename Lanes<T>::V operator()(int, int64_t, typename Lanes<T>::V v) const { return v; }
  T operator()(int, int64_t, T v) const { return v; }
};
// The positive difference with the other image's rows: other - v with
// kOtherFirst, else v - other.
template <class T, bool kOtherFirst>
struct Minus {
  const T* other[2];
  typename Lanes<T>::V operator()(int k, int64_t e, typename Lanes<T>::V v) const {
    const auto o = Lanes<T>::load(other[k] + e);
    return kOtherFirst ? positiveDifference<T>(o, v) : positiveDifference<T>(v, o);
  }
  T operator()(int k, int64_t e, T v) const {
    return kOtherFirst ? positiveDifference(other[k][e], v) : positiveDifference(v, other[k][e]);
  }
};

// One step of a single pass Op: the new row extrema of rows s1 and s2, the
// output rows y and y + 1 through fin into o1 and o2, and N1, N2 into the
// ring rows p and q in place of P, Q.
template <class Op, class T, int CH, Pair FM, class Fin>
void passPair(const T* s1, const T* s2, T* p, T* q, T* o1, T* o2, int W, const Fin& fin,
              const minmax::Ahead<T>& ahead) {
  using L = Lanes<T>;
  using V = typename L::V;
  constexpr bool kNew1 = FM != Pair::Lone;
  constexpr bool kNew2 = FM == Pair::Top || FM == Pair::Inner;
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  auto row3 = [](const T* s, int64_t e) {
    const V m = Op::template vext<T>(L::load(s + e - CH), L::load(s + e));
    return Op::template vext<T>(m, L::load(s + e + CH));
  };
  auto body = [&](int64_t e) {
    const V n1 = kNew1 ? row3(s1, e) : L::zero();
    const V n2 = kNew2 ? row3(s2, e) : L::zero();
    V v1, v2;
    pairRows<Op, T, FM>(L::load(p + e), L::load(q + e), n1, n2, v1, v2);
    if constexpr (kNew2) {
      L::store(p + e, n1);
      L::store(q + e, n2);
    }
    L::store(o1 + e, fin(0, e, v1));
    L::store(o2 + e, fin(1, e, v2));
  };
  auto one = [&](int64_t e) {
    const T n1 = kNew1 ? rowExtremum<Op, T, CH>(s1, e, e1) : T{};
    const T n2 = kNew2 ? rowExtremum<Op, T, CH>(s2, e, e1) : T{};
    T v1, v2;
    pairRows<Op, T, FM>(p[e], q[e], n1, n2, v1, v2);
    if constexpr (kNew2) {
      p[e] = n1;
      q[e] = n2;
    }
    o1[e] = fin(0, e, v1);
    o2[e] = fin(1, e, v2);
  };
  sweepRow<T, CH>(e1, ahead, body, one);
}

// The step of a single pass at even row y of H over input rows in(r).
template <class Op, class T, int CH, class In, class Fin>
void passStep(In in, int y, int H, T* p, T* q, T* o1, T* o2, int W, const Fin& fin,
              const minmax::Ahead<T>& ahead) {
  if (y == H - 1)
    passPair<Op, T, CH, Pair::Lone>(nullptr, nullptr, p, q, o1, o2, W, fin, ahead);
  else if (y == H - 2)
    passPair<Op, T, CH, Pair::Last>(in(y + 1), nullptr, p, q, o1, o2, W, fin, ahead);
  else if (y == 0)
    passPair<Op, T, CH, Pair::Top>(in(1), in(2), p, q, o1, o2, W, fin, ahead);
  else
    passPair<Op, T, CH, Pair::Inner>(in(y + 1), in(y + 2), p, q, o1, o2, W, fin, ahead);
}

// The row extrema of one row into r.
template <class Op, class T, int CH>
void rowExtrema(const T* s, T* r, int W) {
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  for (int64_t e = 0; e < e1 + CH; ++e) r[e] = rowExtremum<Op, T, CH>(s, e, e1);
}

// Bytes of image a band should have before another thread is worth its
// start.
constexpr int64_t kBandBytes = int64_t{1} << 16;

// The composite operations. Open and Close: the second pass over the
// first's rows. Tophat: src - open, Blackhat: close - src. Gradient: both
// passes over the source rows, dilation - erosion.
enum class Composite { Open, Close, Tophat, Blackhat, Gradient };

// Row buffers one float thread needs, rows of `pitch` bytes the caller gives
// it from `area`; each road keeps a spare row for the outputs of a step that
// fall outside the thread's band. The gradient: the two rings. The others:
// the first pass's ring, its last three output rows and the second pass's
// ring.
constexpr int floatRows(Composite op) { return op == Composite::Gradient ? 5 : 8; }

// The float gradient, rows [y0, y1): steps of two output rows from an even
// row on, so that each row gets the form the filter gives it whatever band
// it falls in; a step's row outside the band goes to the spare row.
template <class T, int CH>
void gradientRows(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, T* const* rows,
                  int y0, int y1) {
  const int W = roi.width, H = roi.height;
  auto src = [=](int r) { return rowAt(pSrc, srcStep, r); };
  auto srcAhead = [=](int r) { return r < H ? src(r) : nullptr; };
  auto dstAhead = [=](int r) { return r < y1 ? rowAt(pDst, dstStep, r) : nullptr; };
  const GradientRing<T> ring{rows[0], rows[1], rows[2], rows[3]};
  T* const spare = rows[4];
  const int p0 = y0 - y0 % 2;
  // The ring holds R(p0 - 1) and R(p0) of both passes (R0 in Q at the top).
  auto prime = [&](int r, T* hi, T* lo) {
    rowExtrema<MaxOp, T, CH>(src(r), hi, W);
    rowExtrema<MinOp, T, CH>(src(r), lo, W);
  };
  if (p0 > 0) prime(p0 - 1, ring.pHi, ring.pLo);
  prime(p0, ring.qHi, ring.qLo);
  for (int y = p0; y < y1; y += 2) {
    // The next step's source and destination rows.
    const minmax::Ahead<T> ahead{
        {srcAhead(y + 3), srcAhead(y + 4), dstAhead(y + 2), dstAhead(y + 3)}};
    T* o1 = y >= y0 ? rowAt(pDst, dstStep, y) : spare;
    T* o2 = y + 1 < y1 ? rowAt(pDst, dstStep, y + 1) : spare;
    if (y == H - 1)
      gradientPair<T, CH, Pair::Lone>(nullptr, nullptr, ring, o1, o2, W, ahead);
    else if (y == H - 2)
      gradientPair<T, CH, Pair::Last>(src(y + 1), nullptr, ring, o1, o2, W, ahead);
    else if (y == 0)
      gradientPair<T, CH, Pair::Top>(src(1), src(2), ring, o1, o2, W, ahead);
    else
      gradientPair<T, CH, Pair::Inner>(src(y + 1), src(y + 2), ring, o1, o2, W, ahead);
  }
}

// The float opening and closing, and the differences with the source, rows
// [y0, y1): the first pass runs one step (two rows) ahead of the second,
// whose rows E(r) it keeps in three rows; the second pass's steps start
// from an even row as the gradient's do.
template <class T, int CH, Composite op>
void openingRows(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, T* const* rows,
                 int y0, int y1) {
  constexpr bool kOpening = op == Composite::Open || op == Composite::Tophat;
  using First = std::conditional_t<kOpening, MinOp, MaxOp>;
  using Second = std::conditional_t<kOpening, MaxOp, MinOp>;
  const int W = roi.width, H = roi.height;
  auto src = [=](int r) { return rowAt(pSrc, srcStep, r); };
  auto srcAhead = [=](int r) { return r < H ? src(r) : nullptr; };
  auto dstAhead = [=](int r) { return r < y1 ? rowAt(pDst, dstStep, r) : nullptr; };
  T* const fp = rows[0];
  T* const fq = rows[1];
  auto firstRow = [rows](int r) -> T* { return rows[2 + r % 3]; };
  T* const sp = rows[5];
  T* const sq = rows[6];
  T* const spare = rows[7];
  // The first pass's step at even row r: E(r) and E(r + 1).
  auto first = [&](int r) {
    if (r < H)
      passStep<First, T, CH>(src, r, H, fp, fq, firstRow(r), r + 1 < H ? firstRow(r + 1) : spare, W,
                             Keep<T>{}, {{srcAhead(r + 3), srcAhead(r + 4), nullptr, nullptr}});
  };
  const int p0 = y0 - y0 % 2;
  const int f0 = p0 >= 2 ? p0 - 2 : 0;
  if (f0 > 0) rowExtrema<First, T, CH>(src(f0 - 1), fp, W);
  rowExtrema<First, T, CH>(src(f0), fq, W);
  first(f0);
  if (f0 != p0) first(p0);
  if (p0 > 0) rowExtrema<Second, T, CH>(firstRow(p0 - 1), sp, W);
  rowExtrema<Second, T, CH>(firstRow(p0), sq, W);
  for (int y = p0; y < y1; y += 2) {
    first(y + 2);
    T* o1 = y >= y0 ? rowAt(pDst, dstStep, y) : spare;
    T* o2 = y + 1 < y1 ? rowAt(pDst, dstStep, y + 1) : spare;
    const T* other[2] = {src(y), src(y + 1 < H ? y + 1 : y)};
    auto second = [&](const auto& fin) {
      passStep<Second, T, CH>(firstRow, y, H, sp, sq, o1, o2, W, fin,
                              {{dstAhead(y + 2), dstAhead(y + 3), nullptr, nullptr}});
    };
    if constexpr (op == Composite::Tophat)
      second(Minus<T, true>{{other[0], other[1]}});
    else if constexpr (op == Composite::Blackhat)
      second(Minus<T, false>{{other[0], other[1]}});
    else
      second(Keep<T>{});
  }
}

template <class T, int CH, Composite op>
void compositeRows(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, T* const* rows,
                   int y0, int y1) {
  if constexpr (op == Composite::Gradient)
    gradientRows<T, CH>(pSrc, srcStep, pDst, dstStep, roi, rows, y0, y1);
  else
    openingRows<T, CH, op>(pSrc, srcStep, pDst, dstStep, roi, rows, y0, y1);
}

// Integer composites on the register road (minmax/box3.h): every output
// value is an extremum of a set, so any grouping and any band split gives
// the same bits. The first pass (erosion for Open and Tophat, dilation for
// Close and Blackhat) writes pairs of rows into a ring of kRingRows
// L1-resident rows; the second reads its three clamped rows from the ring
// and stores with the subtraction folded in. The gradient takes its
// dilation and erosion from the same loads, without a ring.
constexpr int kRingRows = 6;

template <class T, int CH>
inline bool registerRoad(RoiSize roi) {
  return minmax::box3::rowFits<T, CH>(static_cast<int64_t>(roi.width) * CH);
}

template <class T, int CH, Composite op>
void compositeRowsInt(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, T* const* ring,
                      int y0, int y1) {
  namespace b3 = minmax::box3;
  const int H = roi.height;
  const int64_t len = static_cast<int64_t>(roi.width) * CH;
  auto clampRow = [H](int r) { return r < 0 ? 0 : r >= H ? H - 1 : r; };
  auto src = [&](int r) { return rowAt(pSrc, srcStep, clampRow(r)); };
  auto dst = [&](int r) { return rowAt(pDst, dstStep, r); };
  // Rows to fetch: past the band, its first row, already in the cache.
  auto dstAhead = [&](int r) { return dst(r < y1 ? r : y0); };
  // Output rows y (and y + 1 with kTwo) of the 3x3 pass Op over rows in(r).
  auto pass = [&](auto policy, auto two, auto in, T* o1, T* o2, int y, const auto& fin,
                  const auto& ahead) {
    using Op = decltype(policy);
    b3::rows<Op, T, CH, decltype(two)::value>(in(y - 1), in(y), in(y + 1), in(y + 2), o1, o2, len,
                                              fin, false, ahead);
  };
  using True = std::true_type;
  using False = std::false_type;
  if constexpr (op == Composite::Gradient && b3::kStrips<T, CH>) {
    const int64_t rowBytes = len * static_cast<int64_t>(sizeof(T));
    if (b3::stripsPay(2 * rowBytes * H, srcStep, dstStep)) {
      const int band = b3::bandRows(rowBytes);
      for (int y = y0; y < y1; y += band)
        b3::strips<b3::Spread<T>, T, CH>(len, y, std::min(band, y1 - y), H, srcStep, dstStep, src,
                                         dst, b3::AsFormed<T>{});
      return;
    }
  }
  if constexpr (op == Composite::Gradient) {
    for (int y = y0; y < y1; y += 2) {
      const minmax::RowsAhead<T, 4> ahead{
          {src(y + 3), src(y + 4), dstAhead(y + 2), dstAhead(y + 3)}};
      if (y + 1 < y1)
        b3::gradientRows<T, CH, true>(src(y - 1), src(y), src(y + 1), src(y + 2), dst(y),
                                      dst(y + 1), len, false, ahead);
      else
        b3::gradientRows<T, CH, false>(src(y - 1), src(y), src(y + 1), src(y + 2), dst(y), dst(y),
                                       len, false, ahead);
    }
  } else {
    constexpr bool kOpening = op == Composite::Open || op == Composite::Tophat;
    using First = std::conditional_t<kOpening, MinOp, MaxOp>;
    using Second = std::conditional_t<kOpening, MaxOp, MinOp>;
    // First-pass rows from `next` on are not yet in the ring.
    int next = clampRow(y0 - 1);
    auto firstRow = [&](int r) -> const T* { return ring[clampRow(r) % kRingRows]; };
    auto need = [&](int r) {
      for (r = r < H - 1 ? r : H - 1; next <= r; next += 2) {
        const minmax::RowsAhead<T, 2> ahead{{src(next + 3), src(next + 4)}};
        if (next + 1 < H)
          pass(First{}, True{}, src, ring[next % kRingRows], ring[(next + 1) % kRingRows], next,
               b3::Keep<T>{}, ahead);
        else
          pass(First{}, False{}, src, ring[next % kRingRows], ring[next % kRingRows], next,
               b3::Keep<T>{}, ahead);
      }
    };
    for (int y = y0; y < y1; y += 2) {
      const bool two = y + 1 < y1;
      need(y + (two ? 2 : 1));
      const minmax::RowsAhead<T, 2> ahead{{dstAhead(y + 2), dstAhead(y + 3)}};
      T* o2 = two ? dst(y + 1) : dst(y);
      auto second = [&](const auto& fin) {
        if (two)
          pass(Second{}, True{}, firstRow, dst(y), o2, y, fin, ahead);
        else
          pass(Second{}, False{}, firstRow, dst(y), o2, y, fin, ahead);
      };
      if constexpr (op == Composite::Tophat)
        second(b3::Difference<T, true>{{src(y), src(y + (two ? 1 : 0))}});
      else if constexpr (op == Composite::Blackhat)
        second(b3::Difference<T, false>{{src(y), src(y + (two ? 1 : 0))}});
      else
        second(b3::Keep<T>{});
    }
  }
}

// Runs rows(rows, y0, y1) over the team, each thread on kRows row buffers
// of `area` (`areaRows` rows `pitch` bytes apart) taken from its own place;
// one thread when the area holds fewer rows than a team needs.
template <int kRows, class T, int CH, class Rows>
void overTeam(RoiSize roi, uint8_t* area, int64_t pitch, int64_t areaRows, Rows&& rowsFn) {
  const int64_t rowBytes = static_cast<int64_t>(roi.width) * CH * sizeof(T);
  const int64_t bands =
      std::min<int64_t>({areaRows / kRows, roi.height / 8, rowBytes * roi.height / kBandBytes});
  auto run = [&](const Stripe& s) {
    T* rows[kRows];
    for (int k = 0; k < kRows; ++k)
      rows[k] = reinterpret_cast<T*>(area + (s.thread * kRows + k) * pitch);
    rowsFn(rows, s.firstRow, s.firstRow + s.rows);
  };
  if (bands <= 1) {
    run(stripeOf(0, 1, roi.height));
    return;
  }
  forEachStripe(teamRequest(static_cast<int>(bands)), roi.height, run);
}

template <class T, int CH, Composite op>
void composite(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, uint8_t* area,
               int64_t pitch, int64_t areaRows) {
  if constexpr (std::is_integral_v<T>)
    overTeam<kRingRows, T, CH>(roi, area, pitch, areaRows, [&](T* const* rows, int y0, int y1) {
      compositeRowsInt<T, CH, op>(pSrc, srcStep, pDst, dstStep, roi, rows, y0, y1);
    });
  else
    overTeam<floatRows(op), T, CH>(roi, area, pitch, areaRows, [&](T* const* rows, int y0, int y1) {
      compositeRows<T, CH, op>(pSrc, srcStep, pDst, dstStep, roi, rows, y0, y1);
    });
}

// Each form is compiled once, in square3_8u.cpp and square3_32f.cpp, which
// build in parallel with each other and with the advanced forms' exports.
#define PXL_SQUARE3_FORM(KEYWORD, T, CH, OP)                                                       \
  KEYWORD template void composite<T, CH, Composite::OP>(const T*, int, T*, int, RoiSize, uint8_t*, \
                                                        int64_t, int64_t);
#define PXL_SQUARE3_CHANNELS(KEYWORD, T, CH) \
  PXL_SQUARE3_FORM(KEYWORD, T, CH, Open)     \
  PXL_SQUARE3_FORM(KEYWORD, T, CH, Close)    \
  PXL_SQUARE3_FORM(KEYWORD, T, CH, Tophat)   \
  PXL_SQUARE3_FORM(KEYWORD, T, CH, Blackhat) \
  PXL_SQUARE3_FORM(KEYWORD, T, CH, Gradient)
#define PXL_SQUARE3_FORMS(KEYWORD, T) \
  PXL_SQUARE3_CHANNELS(KEYWORD, T, 1) \
  PXL_SQUARE3_CHANNELS(KEYWORD, T, 3) \
  PXL_SQUARE3_CHANNELS(KEYWORD, T, 4)
PXL_SQUARE3_FORMS(extern, uint8_t)
PXL_SQUARE3_FORMS(extern, float)

}  // namespace pxl::morph::square3
