// The 3x3 square with its anchor at the centre, run row by row: each pass
// hands each finished row straight to the next pass, so a composite
// operation reads the source once and writes the destination once while
// everything in between stays in the cache.
//
// Integer images run on the register 3x3 engine of the filter
// (minmax/box3.h), whose grouping does not change their bits. Float images
// keep the row extrema of each pass's last three input rows in a small
// ring: every output element is formed with the same comparisons in the same
// order as the rectangle filter forms it (its three-pixel row kernel, then
// its two-rows-at-a-time column kernel for height 3), so float results keep
// their bits for NaN and signed zeros too: row extremum
//   R[x] = ext(ext(s[x-1], s[x]), s[x+1]), R[0] = ext(s[0], s[1]),
//   R[W-1] = ext(s[W-1], s[W-2]);
// column extremum of rows y-1, y, y+1 in the order Pass::row gives.
// That holds on images of at least 6 x 6 pixels, where the filter takes
// those two kernels; smaller images keep the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>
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

// The row extrema of the first and last pixel, whose windows hold two
// pixels; e1 is the last pixel's first element.
template <class Op, class T, int CH>
inline void rowEnds(const T* s, T* r, int64_t e1) {
  for (int c = 0; c < CH; ++c) {
    r[c] = Op::ext(s[c], s[CH + c]);
    r[e1 + c] = Op::ext(s[e1 + c], s[e1 - CH + c]);
  }
}

// One row's extrema of three pixels, W >= 2.
template <class Op, class T, int CH>
void rowPass(const T* s, T* r, int W) {
  using L = Lanes<T>;
  constexpr int K = L::kCount;
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  auto body = [&](int64_t e) {
    const auto m = Op::template vext<T>(L::load(s + e - CH), L::load(s + e));
    L::store(r + e, Op::template vext<T>(m, L::load(s + e + CH)));
  };
  if (e1 - CH >= K) {
    int64_t e = CH;
    for (; e + K <= e1; e += K) body(e);
    if (e < e1) body(e1 - K);
  } else {
    for (int64_t e = CH; e < e1; ++e) r[e] = Op::ext(Op::ext(s[e - CH], s[e]), s[e + CH]);
  }
  rowEnds<Op, T, CH>(s, r, e1);
}

// What the last pass does with its column extremum v before storing it:
// keep it, or take the difference other - v with negative differences 0
// (floats: every result but one above 0, NaN and -0 included, is +0).
enum class Finish { Keep, OtherMinus };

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

// out = finish(ext(a, ext(b, c))), or with kInnerFirst ext(ext(a, b), c),
// over n elements.
template <class Op, class T, bool kInnerFirst, Finish F>
void columnPass(const T* a, const T* b, const T* c, const T* other, T* out, int64_t n) {
  using L = Lanes<T>;
  constexpr int K = L::kCount;
  auto finish = [&](auto v, int64_t e) {
    if constexpr (F == Finish::Keep)
      return v;
    else
      return positiveDifference<T>(L::load(other + e), v);
  };
  auto one = [&](int64_t e) {
    const auto va = L::load(a + e), vb = L::load(b + e), vc = L::load(c + e);
    const auto v = kInnerFirst ? Op::template vext<T>(Op::template vext<T>(va, vb), vc)
                               : Op::template vext<T>(va, Op::template vext<T>(vb, vc));
    L::store(out + e, finish(v, e));
  };
  if (n >= K) {
    int64_t e = 0;
    for (; e + K <= n; e += K) one(e);
    if (e < n) one(n - K);
    return;
  }
  for (int64_t e = 0; e < n; ++e) {
    const T v =
        kInnerFirst ? Op::ext(Op::ext(a[e], b[e]), c[e]) : Op::ext(a[e], Op::ext(b[e], c[e]));
    if constexpr (F == Finish::Keep)
      out[e] = v;
    else
      out[e] = positiveDifference(other[e], v);
  }
}

// Where the next input row's extrema N are formed in the same loop as an
// output row: the forms of the column extremum with the rows above (A) and
// at (B) the output row.
enum class Form { Top, Second, Even, Odd };

template <class Op, class T, Form FM, class V>
inline V combine(V n, V a, V b) {
  auto x = [](V p, V q) {
    if constexpr (std::is_same_v<V, T>)
      return Op::ext(p, q);
    else
      return Op::template vext<T>(p, q);
  };
  if constexpr (FM == Form::Top)
    return x(n, b);  // ext(R1, R0)
  else if constexpr (FM == Form::Second)
    return x(x(b, a), n);  // ext(ext(R1, R0), R2)
  else if constexpr (FM == Form::Even)
    return x(a, x(b, n));
  else
    return x(n, x(a, b));
}

// Row extrema N of input row s into nr and, in the same loop, output row y
// from A, B and N; the body needs (W - 2) x CH >= one vector.
template <class Op, class T, int CH, Form FM, Finish F>
void rowAndColumn(const T* s, T* nr, const T* a, const T* b, const T* other, T* out, int W) {
  using L = Lanes<T>;
  constexpr int K = L::kCount;
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  rowEnds<Op, T, CH>(s, nr, e1);
  auto body = [&](int64_t e) {
    const auto m = Op::template vext<T>(L::load(s + e - CH), L::load(s + e));
    const auto vn = Op::template vext<T>(m, L::load(s + e + CH));
    L::store(nr + e, vn);
    const auto v = combine<Op, T, FM>(vn, L::load(a + e), L::load(b + e));
    if constexpr (F == Finish::Keep)
      L::store(out + e, v);
    else
      L::store(out + e, positiveDifference<T>(L::load(other + e), v));
  };
  int64_t e = CH;
  for (; e + K <= e1; e += K) body(e);
  if (e < e1) body(e1 - K);
  auto edge = [&](int64_t k) {
    const T v = combine<Op, T, FM>(nr[k], a[k], b[k]);
    if constexpr (F == Finish::Keep)
      out[k] = v;
    else
      out[k] = positiveDifference(other[k], v);
  };
  for (int c = 0; c < CH; ++c) {
    edge(c);
    edge(e1 + c);
  }
}

// rowAndColumn of a dilation (rings hi) and an erosion (rings lo) of the
// same input row from the same loads, storing the positive difference of
// their output rows: each value gets the comparisons of its own pass.
template <class T, int CH, Form FM>
void rowAndColumnBoth(const T* s, T* nHi, const T* aHi, const T* bHi, T* nLo, const T* aLo,
                      const T* bLo, T* out, int W) {
  using L = Lanes<T>;
  constexpr int K = L::kCount;
  const int64_t e1 = static_cast<int64_t>(W - 1) * CH;
  rowEnds<MaxOp, T, CH>(s, nHi, e1);
  rowEnds<MinOp, T, CH>(s, nLo, e1);
  auto body = [&](int64_t e) {
    const auto l = L::load(s + e - CH), m = L::load(s + e), r = L::load(s + e + CH);
    const auto hi = MaxOp::vext<T>(MaxOp::vext<T>(l, m), r);
    const auto lo = MinOp::vext<T>(MinOp::vext<T>(l, m), r);
    L::store(nHi + e, hi);
    L::store(nLo + e, lo);
    const auto vHi = combine<MaxOp, T, FM>(hi, L::load(aHi + e), L::load(bHi + e));
    const auto vLo = combine<MinOp, T, FM>(lo, L::load(aLo + e), L::load(bLo + e));
    L::store(out + e, positiveDifference<T>(vHi, vLo));
  };
  int64_t e = CH;
  for (; e + K <= e1; e += K) body(e);
  if (e < e1) body(e1 - K);
  auto edge = [&](int64_t k) {
    out[k] = positiveDifference(combine<MaxOp, T, FM>(nHi[k], aHi[k], bHi[k]),
                                combine<MinOp, T, FM>(nLo[k], aLo[k], bLo[k]));
  };
  for (int c = 0; c < CH; ++c) {
    edge(c);
    edge(e1 + c);
  }
}

// One pass: the ring of its last three row extrema, filled from input rows
// in(r) (ascending, any row from `first` on).
template <class Op, class T, int CH, class In>
struct Pass {
  In in;
  T* ring[3];
  int W, H;
  int next;  // the next row whose extrema the ring takes

  const T* extrema(int r) {
    for (; next <= r; ++next) rowPass<Op, T, CH>(in(next), ring[next % 3], W);
    return ring[r % 3];
  }
  // Output row y of the pass, its rows in the column kernel's order: row 0
  // ext(R1, R0), row 1 ext(ext(R1, R0), R2), the last row ext(R(H-2),
  // R(H-1)), an even row ext(R(y-1), ext(R(y), R(y+1))) and an odd row
  // ext(R(y+1), ext(R(y-1), R(y))) (ext(x, x) is x).
  template <Finish F = Finish::Keep>
  void row(int y, T* out, const T* other = nullptr) {
    const int64_t n = static_cast<int64_t>(W) * CH;
    if (y < H - 1 && static_cast<int64_t>(W - 2) * CH >= Lanes<T>::kCount) {
      const T* b = extrema(y);
      const T* a = y > 0 ? extrema(y - 1) : b;
      if (next == y + 1) {
        T* nr = ring[next % 3];
        const T* s = in(next);
        ++next;
        if (y == 0)
          rowAndColumn<Op, T, CH, Form::Top, F>(s, nr, a, b, other, out, W);
        else if (y == 1)
          rowAndColumn<Op, T, CH, Form::Second, F>(s, nr, a, b, other, out, W);
        else if (y % 2 == 0)
          rowAndColumn<Op, T, CH, Form::Even, F>(s, nr, a, b, other, out, W);
        else
          rowAndColumn<Op, T, CH, Form::Odd, F>(s, nr, a, b, other, out, W);
        return;
      }
    }
    if (y == 0) {
      const T* r1 = extrema(1);
      const T* r0 = extrema(0);
      columnPass<Op, T, false, F>(r1, r0, r0, other, out, n);
    } else if (y == 1) {
      const T* r2 = extrema(2);
      columnPass<Op, T, true, F>(extrema(1), extrema(0), r2, other, out, n);
    } else if (y == H - 1) {
      const T* last = extrema(H - 1);
      columnPass<Op, T, false, F>(extrema(H - 2), last, last, other, out, n);
    } else {
      const T* below = extrema(y + 1);
      const T* above = extrema(y - 1);
      const T* mid = extrema(y);
      if (y % 2 == 0)
        columnPass<Op, T, false, F>(above, mid, below, other, out, n);
      else
        columnPass<Op, T, false, F>(below, above, mid, other, out, n);
    }
  }
};

template <class Op, class T, int CH, class In>
Pass<Op, T, CH, In> makePass(In in, T* const* rows, RoiSize roi, int firstRow) {
  return Pass<Op, T, CH, In>{
      in, {rows[0], rows[1], rows[2]}, roi.width, roi.height, firstRow > 0 ? firstRow : 0};
}

// Gradient row y of a dilation and an erosion over the same input rows:
// where both take the next input row in the same loop as row y, its loads
// serve both; else the dilated row goes through tmp.
template <class T, int CH, class In>
void gradientRow(Pass<MaxOp, T, CH, In>& hi, Pass<MinOp, T, CH, In>& lo, int y, T* out, T* tmp) {
  if (y < hi.H - 1 && static_cast<int64_t>(hi.W - 2) * CH >= Lanes<T>::kCount) {
    const T* bHi = hi.extrema(y);
    const T* aHi = y > 0 ? hi.extrema(y - 1) : bHi;
    const T* bLo = lo.extrema(y);
    const T* aLo = y > 0 ? lo.extrema(y - 1) : bLo;
    if (hi.next == y + 1 && lo.next == y + 1) {
      T* nHi = hi.ring[hi.next % 3];
      T* nLo = lo.ring[lo.next % 3];
      const T* s = hi.in(hi.next);
      ++hi.next;
      ++lo.next;
      if (y == 0)
        rowAndColumnBoth<T, CH, Form::Top>(s, nHi, aHi, bHi, nLo, aLo, bLo, out, hi.W);
      else if (y == 1)
        rowAndColumnBoth<T, CH, Form::Second>(s, nHi, aHi, bHi, nLo, aLo, bLo, out, hi.W);
      else if (y % 2 == 0)
        rowAndColumnBoth<T, CH, Form::Even>(s, nHi, aHi, bHi, nLo, aLo, bLo, out, hi.W);
      else
        rowAndColumnBoth<T, CH, Form::Odd>(s, nHi, aHi, bHi, nLo, aLo, bLo, out, hi.W);
      return;
    }
  }
  hi.row(y, tmp);
  lo.template row<Finish::OtherMinus>(y, out, tmp);
}

// Row buffers one thread needs, and the rows of `pitch` bytes the caller
// gives it from `area`.
constexpr int kRowsPerThread = 7;
constexpr int kPrefetchRows = 6;

// Bytes of image a band should have before another thread is worth its
// start.
constexpr int64_t kBandBytes = int64_t{1} << 16;

// The composite operations. Open and Close: the second pass over the
// first's rows. Tophat: src - open, Blackhat: close - src. Gradient: both
// passes over the source rows, dilation - erosion.
enum class Composite { Open, Close, Tophat, Blackhat, Gradient };

// The float gradient: dilation and erosion over the same source rows.
template <class T, int CH, Composite op>
void compositeRows(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, T* const* rows,
                   int y0, int y1) {
  auto srcRow = [=](int r) { return rowAt(pSrc, srcStep, r); };
  const int64_t rowBytes = static_cast<int64_t>(roi.width) * CH * sizeof(T);
  // Source rows are fetched a few rows ahead of the first pass.
  auto prefetch = [=](int y) {
    const int r = y + kPrefetchRows < roi.height ? y + kPrefetchRows : roi.height - 1;
    const char* p = reinterpret_cast<const char*>(srcRow(r));
    for (int64_t b = 0; b < rowBytes; b += 64) _mm_prefetch(p + b, _MM_HINT_T0);
  };
  // Floats run only the gradient row by row; their other composites
  // measured faster as two filter passes.
  static_assert(op == Composite::Gradient, "the float gradient");
  auto dil = makePass<MaxOp, T, CH>(srcRow, rows, roi, y0 - 1);
  auto ero = makePass<MinOp, T, CH>(srcRow, rows + 3, roi, y0 - 1);
  for (int y = y0; y < y1; ++y) {
    prefetch(y);
    gradientRow(dil, ero, y, rowAt(pDst, dstStep, y), rows[6]);
  }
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
  auto srcAhead = [&](int r) { return r < H ? rowAt(pSrc, srcStep, r) : nullptr; };
  auto dstAhead = [&](int r) { return r < y1 ? dst(r) : nullptr; };
  // Output rows y (and y + 1 with kTwo) of the 3x3 pass Op over rows in(r).
  auto pass = [&](auto policy, auto two, auto in, T* o1, T* o2, int y, const auto& fin,
                  const minmax::Ahead<T>& ahead) {
    using Op = decltype(policy);
    b3::rows<Op, T, CH, decltype(two)::value>(in(y - 1), in(y), in(y + 1), in(y + 2), o1, o2, len,
                                              fin, false, ahead);
  };
  using True = std::true_type;
  using False = std::false_type;
  if constexpr (op == Composite::Gradient) {
    for (int y = y0; y < y1; y += 2) {
      const minmax::Ahead<T> ahead{
          {srcAhead(y + 3), srcAhead(y + 4), dstAhead(y + 2), dstAhead(y + 3)}};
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
        const minmax::Ahead<T> ahead{{srcAhead(next + 3), srcAhead(next + 4), nullptr, nullptr}};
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
      const minmax::Ahead<T> ahead{{dstAhead(y + 2), dstAhead(y + 3), nullptr, nullptr}};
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
    overTeam<kRowsPerThread, T, CH>(
        roi, area, pitch, areaRows, [&](T* const* rows, int y0, int y1) {
          compositeRows<T, CH, op>(pSrc, srcStep, pDst, dstStep, roi, rows, y0, y1);
        });
}

}  // namespace pxl::morph::square3
