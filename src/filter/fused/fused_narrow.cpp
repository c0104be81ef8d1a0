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
  static int16_t row(int l, int c, int r) { return static_cast<int16_t>(intRow<K>(l, c, r)); }
  static int16_t edge(int t, int m, int b) { return static_cast<int16_t>(intColumn<K>(t, m, b)); }
  static int16_t interior(int t, int m, int b) { return edge(t, m, b); }
};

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
  const int W = roi.width, H = roi.height;
  int r = fillEdge(pSrc, e, W, xAnchor, borderType, borderValue);
  Row* M = ppRows[1];
  M[0] = A::row(e[0], e[1], e[2]);
  for (int x = 1; x < W - 1; ++x) M[x] = A::row(pSrc[x - 1], pSrc[x], pSrc[x + 1]);
  if (W >= 2) M[W - 1] = A::row(e[r], e[r + 1], e[r + 2]);

  Row* T = ppRows[0];
  Row* F = ppRows[2];
  for (int i = 1; i <= H; ++i) {
    const auto* s = pSrc + static_cast<ptrdiff_t>(srcStep) * i;
    Dst* d = pDst + static_cast<ptrdiff_t>(dstStep) * (i - 1);
    r = fillEdge(s, e, W, xAnchor, borderType, borderValue);
    F[0] = A::row(e[0], e[1], e[2]);
    d[0] = A::edge(T[0], M[0], F[0]);
    for (int x = 1; x < W - 1; ++x) {
      F[x] = A::row(s[x - 1], s[x], s[x + 1]);
      d[x] = A::interior(T[x], M[x], F[x]);
    }
    if (W >= 2) {
      F[W - 1] = A::row(e[r], e[r + 1], e[r + 2]);
      d[W - 1] = A::edge(T[W - 1], M[W - 1], F[W - 1]);
    }
    Row* oldest = T;
    T = M;
    M = F;
    F = oldest;
  }
  ppRows[0] = T;
  ppRows[1] = M;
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

#define PXL_FUSED_INSTANTIATE(Kind)                                                            \
  template StatusCode narrow_32f<Fused##Kind>(const float*, int, float*, int, float**, float*, \
                                              int, RoiSize, int, float);                       \
  template StatusCode narrow_8u16s<Fused##Kind>(const uint8_t*, int, int16_t*, int, int16_t**, \
                                                uint8_t*, int, RoiSize, int, uint8_t);
PXL_FUSED_KINDS(PXL_FUSED_INSTANTIATE)
#undef PXL_FUSED_INSTANTIATE

}  // namespace pxl::fused
