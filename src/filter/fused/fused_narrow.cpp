/*
 * Filters a band row by row with plain scalar code, one template serving both element types. An
 * arithmetic struct supplies the row and column formulas for a kind, and the shared loop supplies
 * the border handling and the row rotation. Each source row is first reduced along x into a row
 * buffer; once two earlier filtered rows exist, the three are combined along y, so output trails
 * input by one row. The edge row is scratch, rebuilt for every source row.
 */
#include "filter/fused/fused_narrow.h"

#include <cstddef>

#include "filter/fill_border.h"
#include "filter/fused/fused_arith.h"

namespace pxl::fused {
namespace {

// Single precision, one rounding per operation in the grouping shown. The
// column value of the two end pixels has an order of its own.
template <FusedDerivativeIndex K>
struct Narrow32f {
  using Src = float;
  using Row = float;
  // For pixels 1, 2, 4 the 1 2 1 kinds give 9, ScharrHoriz 35, SobelVertSecond 1, ScharrVert 3,
  // and the remaining kinds -3.
  static float row(float l, float c, float r) {
    if constexpr (K == FusedSobelHoriz || K == FusedSobelHorizSecond)
      return ((c * 2.0f) + l) + r;
    else if constexpr (K == FusedScharrHoriz)
      return ((l + r) * 3.0f) + (c * 10.0f);
    else if constexpr (K == FusedSobelVertSecond)
      return (l - (c * 2.0f)) + r;
    else if constexpr (K == FusedScharrVert)
      return r - l;
    else
      return l - r;
  }
  // Subtracting from 0.0f is not the same as a unary minus: a zero sum yields +0 here, where
  // negation would yield -0.
  static float edge(float t, float m, float b) {
    if constexpr (K == FusedSobelVert || K == FusedSobelVertSecond)
      return ((m * 2.0f) + t) + b;
    else if constexpr (K == FusedSobelVertNeg)
      return 0.0f - (((m * 2.0f) + t) + b);
    else if constexpr (K == FusedSobelHorizSecond)
      return (t - (m * 2.0f)) + b;
    else if constexpr (K == FusedScharrVert)
      return (m * 10.0f) + ((t + b) * 3.0f);
    else
      return b - t;
  }
  // Regrouping these sums to match edge() would change results. For SobelVert with t = 2^24, m =
  // 0.5, b = -2^24, rounding to nearest, this order gives 0 + 1 = 1, while edge() loses the 1
  // against 2^24 and gives 0.
  static float interior(float t, float m, float b) {
    if constexpr (K == FusedSobelVert)
      return (b + t) + (m * 2.0f);
    else if constexpr (K == FusedSobelVertNeg)
      return 0.0f - ((b + t) + (m * 2.0f));
    else if constexpr (K == FusedSobelHorizSecond)
      return (b - (m * 2.0f)) + t;
    else if constexpr (K == FusedSobelVertSecond)
      return (b + (m * 2.0f)) + t;
    else if constexpr (K == FusedScharrVert)
      return ((b + t) * 3.0f) + (m * 10.0f);
    else
      return b - t;
  }
};

// Exact integers: one formula at every pixel, stored as 16 bits.
template <FusedDerivativeIndex K>
struct Narrow8u16s {
  using Src = uint8_t;
  using Row = int16_t;
  // The narrowing loses nothing: the largest weight sum is 3 + 10 + 3 = 16, so no row or column
  // value exceeds 16 * 255 = 4080 in magnitude.
  static int16_t row(int l, int c, int r) { return static_cast<int16_t>(blockRow<K>(l, c, r)); }
  static int16_t edge(int t, int m, int b) { return static_cast<int16_t>(column<K>(t, m, b)); }
  static int16_t interior(int t, int m, int b) { return edge(t, m, b); }
};

// Overloads on the pixel type let narrow() stay generic. The result is used as the index in e
// where the right-hand triple begins.
inline int fillEdge(const float* s, float* e, int W, int a, int type, float v) {
  return FillBorder_32f_C1(s, e, W, 3, a, type, v);
}
inline int fillEdge(const uint8_t* s, uint8_t* e, int W, int a, int type, uint8_t v) {
  return FillBorder_8u_C1(s, e, W, 3, a, type, v);
}

template <class A, class Dst>
StatusCode narrow(const typename A::Src* pSrc, int srcStep, Dst* pDst, int dstStep,
                  typename A::Row** ppRows, typename A::Src* e, int xAnchor, RoiSize roi,
                  int borderType, typename A::Src borderValue) {
  using Row = typename A::Row;
  const int W = roi.width;
  // H output rows need H + 1 source rows, so row H must be readable below the band. With H = 2, i
  // runs 0, 1, 2 and destination rows 0 and 1 are written at i = 1 and 2.
  forEachBandRow(ppRows, int64_t{roi.height} + 1,
                 [&](int64_t i, const Row* t, const Row* m, Row* f) {
                   const auto* s = pSrc + static_cast<ptrdiff_t>(srcStep) * i;
                   const int r = fillEdge(s, e, W, xAnchor, borderType, borderValue);
                   // Pixel 0 and pixel W-1 from the edge row, the others from the row.
                   f[0] = A::row(e[0], e[1], e[2]);
                   // Reads stay within s[0] to s[W - 1]; for W of 1 or 2 the loop is empty and the
                   // edge row supplies everything.
                   for (int x = 1; x < W - 1; ++x) f[x] = A::row(s[x - 1], s[x], s[x + 1]);
                   // With W = 1 the single pixel was already done as pixel 0.
                   if (W >= 2) f[W - 1] = A::row(e[r], e[r + 1], e[r + 2]);
                   // The first source row has no complete window yet, so it is only filtered and
                   // kept.
                   if (!t) return;
                   Dst* d = pDst + static_cast<ptrdiff_t>(dstStep) * (i - 1);
                   d[0] = A::edge(t[0], m[0], f[0]);
                   for (int x = 1; x < W - 1; ++x) d[x] = A::interior(t[x], m[x], f[x]);
                   if (W >= 2) d[W - 1] = A::edge(t[W - 1], m[W - 1], f[W - 1]);
                 });
  return 0;
}

}  // namespace

template <FusedDerivativeIndex K>
StatusCode narrow_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, float** ppRows,
                      float* pBuffer, int xAnchor, RoiSize roiSize, int borderType,
                      float borderValue) {
  return narrow<Narrow32f<K>>(pSrc, srcStep, pDst, dstStep, ppRows, pBuffer, xAnchor, roiSize,
                              borderType, borderValue);
}

template <FusedDerivativeIndex K>
StatusCode narrow_8u16s(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                        int16_t** ppRows, uint8_t* pBuffer, int xAnchor, RoiSize roiSize,
                        int borderType, uint8_t borderValue) {
  return narrow<Narrow8u16s<K>>(pSrc, srcStep, pDst, dstStep, ppRows, pBuffer, xAnchor, roiSize,
                                borderType, borderValue);
}

// The template bodies live in this source file, so callers elsewhere can link only to the
// instantiations listed here; a kind added to PXL_FUSED_KINDS gets both.
#define PXL_FUSED_INSTANTIATE(Kind)                                                            \
  template StatusCode narrow_32f<Fused##Kind>(const float*, int, float*, int, float**, float*, \
                                              int, RoiSize, int, float);                       \
  template StatusCode narrow_8u16s<Fused##Kind>(const uint8_t*, int, int16_t*, int, int16_t**, \
                                                uint8_t*, int, RoiSize, int, uint8_t);
PXL_FUSED_KINDS(PXL_FUSED_INSTANTIATE)
#undef PXL_FUSED_INSTANTIATE

}  // namespace pxl::fused
