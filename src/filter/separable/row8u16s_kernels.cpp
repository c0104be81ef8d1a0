// Fixed 8u->16s row kernels. Rows at least taps/2 + 16 pixels wide go to a
// whole-image kernel chosen once per call by border type, sixteen outputs per
// vector step with no border tests in the loop; narrower rows are filtered
// one output at a time over the edge row of FillBorder.
#include "core/border_index.h"
#include "filter/separable/row8u16s_kernels.h"

#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/align.h"
#include "core/lanes.h"
#include "filter/fill_border.h"

namespace {

// Tap sets, in correlation order. The Laplacian's are its A part (the two
// neighbours); its B part is 8 x the centre pixel.
template <int... t>
struct Taps {
  static constexpr int k = sizeof...(t);
  static constexpr int taps[k] = {t...};
  static constexpr bool twoPart = false;
};
using Dx3 = Taps<-1, 0, 1>;
using DxNeg3 = Taps<1, 0, -1>;
using Scharr3 = Taps<3, 10, 3>;
using Dx2_3 = Taps<1, -2, 1>;
using Sobel3 = Taps<1, 2, 1>;
using Avr3 = Taps<1, 1, 1>;
struct Laplacian3 : Taps<1, 0, 1> {
  static constexpr bool twoPart = true;
};
using DxNeg5 = Taps<1, 2, 0, -2, -1>;
using Dx2_5 = Taps<1, 0, -2, 0, 1>;
using Sobel5 = Taps<1, 4, 6, 4, 1>;
using Avr5 = Taps<1, 1, 1, 1, 1>;

// Output x of a window w = ext[x - k/2 ..]; `half` is the distance in
// elements from a Laplacian row's A part to its B part.
template <class K>
inline void putOne(const uint8_t* w, int16_t* out, ptrdiff_t half) {
  int s = 0;
  for (int j = 0; j < K::k; ++j) s += K::taps[j] * w[j];
  out[0] = static_cast<int16_t>(s);
  if constexpr (K::twoPart) out[half] = static_cast<int16_t>(8 * w[1]);
}

// Two taps for the byte pairs of a multiply-add: the low byte of each
// 16-bit lane meets tap a, the high byte tap b.
inline __m128i tapPair(int a, int b) {
  return _mm_set1_epi16(static_cast<int16_t>((a & 0xFF) | (b & 0xFF) << 8));
}

// Outputs 0, 2, .., 14 of the window q: tap pairs times byte pairs, summed
// in 16-bit lanes. Every partial sum of 8-bit pixels and these taps fits.
template <class K>
inline __m128i evenOutputs(const uint8_t* q) {
  __m128i s = _mm_setzero_si128();
  for (int j = 0; j < K::k; j += 2) {
    const __m128i b = pxl::Lanes<uint8_t>::load(q + j);
    s = _mm_add_epi16(s,
                      _mm_maddubs_epi16(b, tapPair(K::taps[j], j + 1 < K::k ? K::taps[j + 1] : 0)));
  }
  return s;
}

// Sixteen outputs from q, q[j] = ext[x - k/2 + j]; reads q[0 .. 16 + k - 1]
// (the last byte meets a zero tap).
template <class K>
inline void putSixteen(const uint8_t* q, int16_t* out, ptrdiff_t half) {
  const __m128i even = evenOutputs<K>(q), odd = evenOutputs<K>(q + 1);
  using L16 = pxl::Lanes<int16_t>;
  L16::store(out, _mm_unpacklo_epi16(even, odd));
  L16::store(out + 8, _mm_unpackhi_epi16(even, odd));
  if constexpr (K::twoPart) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = pxl::Lanes<uint8_t>::load(q + 1);
    L16::store(out + half, _mm_slli_epi16(_mm_unpacklo_epi8(c, zero), 3));
    L16::store(out + half + 8, _mm_slli_epi16(_mm_unpackhi_epi8(c, zero), 3));
  }
}

// Border pixels of a row of at least 3 pixels by the rule of Type:
// ext[-m] and ext[W-1+m], m = 1 .. k/2.
template <int Type>
inline uint8_t leftPixel(const uint8_t* p, int W, int m, uint8_t v) {
  if constexpr (Type == 1)
    return p[0];
  else if constexpr (Type == 2)
    return p[W - m];
  else if constexpr (Type == 3)
    return p[m];
  else if constexpr (Type == 4)
    return p[m - 1];
  else
    return v;
}
template <int Type>
inline uint8_t rightPixel(const uint8_t* p, int W, int m, uint8_t v) {
  if constexpr (Type == 1)
    return p[W - 1];
  else if constexpr (Type == 2)
    return p[m - 1];
  else if constexpr (Type == 3)
    return p[W - 1 - m];
  else if constexpr (Type == 4)
    return p[W - m];
  else
    return v;
}

// A whole-image kernel: count = W - k/2 (at least 16), `rows` rows, srcGap
// bytes from the end of one source row to the start of the next, halfOffset
// the byte distance of a Laplacian row's B part (ignored by the others).
using WholeRows = void (*)(const uint8_t* pSrc, int16_t** ppDst, intptr_t count, intptr_t rows,
                           intptr_t srcGap, intptr_t halfOffset, uint8_t borderValue,
                           int borderType);

// The first and last sixteen outputs of a row come from short copies that
// hold the border pixels; the others read the row directly with loads that
// end at or before its last pixel, the last block overlapping its neighbours.
template <class K, int Type>
void wholeRows(const uint8_t* pSrc, int16_t** ppDst, intptr_t count, intptr_t rows, intptr_t srcGap,
               intptr_t halfOffset, uint8_t v, int borderType) {
  constexpr int a = K::k / 2;
  const ptrdiff_t W = count + a;
  const bool memLeft = borderType & BorderInMemLeft, memRight = borderType & BorderInMemRight;
  const ptrdiff_t half = halfOffset / 2;
  for (intptr_t y = 0; y < rows; ++y, pSrc += W + srcGap) {
    const uint8_t* p = pSrc;
    int16_t* out = ppDst[y];
    // head = ext[-a .. 15 + a], tail = ext[W - 16 - a .. W - 1 + a], each
    // followed by zeros.
    alignas(16) uint8_t head[32] = {}, tail[32] = {};
    for (int m = 1; m <= a; ++m) {
      head[a - m] = memLeft ? p[-m] : leftPixel<Type>(p, static_cast<int>(W), m, v);
      tail[16 + a - 1 + m] =
          memRight ? p[W - 1 + m] : rightPixel<Type>(p, static_cast<int>(W), m, v);
    }
    std::memcpy(head + a, p, 16 + a);
    std::memcpy(tail, p + W - 16 - a, 16 + a);
    putSixteen<K>(head, out, half);
    ptrdiff_t x = 16;
    for (; x + 17 + a <= W; x += 16) putSixteen<K>(p + x - a, out + x, half);
    if (W - 17 - a >= a) putSixteen<K>(p + W - 17 - 2 * a, out + W - 17 - a, half);
    putSixteen<K>(tail, out + W - 16, half);
  }
}

template <class K>
struct ByBorder {
  // A 3-tap kernel sees one border pixel per side, where mirroring with the
  // edge pixel repeated is replicating.
  static constexpr WholeRows table[5] = {&wholeRows<K, 0>, &wholeRows<K, 1>, &wholeRows<K, 2>,
                                         &wholeRows<K, 3>, &wholeRows<K, K::k == 3 ? 1 : 4>};
};

// Rows too narrow for the vector kernels: the windows that touch a border
// come from the edge row, the others straight from the source row.
template <class K>
void narrowRows(const uint8_t* pSrc, int16_t** ppDst, uint8_t* edge, int srcStep, int W, int H,
                int borderType, uint8_t v) {
  constexpr int k = K::k, a = k / 2, R = k - 1 - a;
  // Unknown types act as constant here, as on the whole-image path.
  borderType = pxl::constantIfUnknown(borderType);
  const ptrdiff_t half = pxl::alignUp(W, 8);
  for (int y = 0; y < H; ++y) {
    const uint8_t* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
    int16_t* out = ppDst[y];
    const int r = FillBorder_8u_C1(p, edge, W, k, a, borderType, v);
    int x = 0;
    for (int i = 0; i < std::min(a, W); ++i, ++x) putOne<K>(edge + i, out + x, half);
    if (W >= k)
      for (; x <= W - 1 - R; ++x) putOne<K>(p + x - a, out + x, half);
    for (int m = 0; m < std::min(R, W - a); ++m, ++x) putOne<K>(edge + r + m, out + x, half);
  }
}

template <class K>
StatusCode dispatch(const WholeRows (&byBorder)[5], const uint8_t* pSrc, int16_t** ppDst,
                    uint8_t* pBuffer, int srcStep, RoiSize roi, int borderType, uint8_t v) {
  constexpr int a = K::k / 2;
  const int W = roi.width;
  if (W - a >= 16) {
    const int type = pxl::borderTypeOf(borderType);
    const intptr_t halfOffset = 2 * pxl::alignUp(W, 8);
    byBorder[type <= 4 ? type : 0](pSrc, ppDst, W - a, roi.height,
                                   static_cast<intptr_t>(srcStep) - W, halfOffset, v, borderType);
    return StatusOk;
  }
  narrowRows<K>(pSrc, ppDst, pBuffer, srcStep, W, roi.height, borderType, v);
  return StatusOk;
}

}  // namespace

// One kind: its per-border table and its dispatcher. The anchor is the
// kernel's own centre, which is what every caller passes.
#define PXL_ROW_KIND(Kind, size, name)                                                            \
  static constexpr const WholeRows(&owntabRow##name##_##size##_8u16s)[5] = ByBorder<Kind>::table; \
  StatusCode ownFilterRowBorderPipeline_8u16s_C1R_##size##_ker##name(                             \
      const uint8_t* pSrc, int16_t** ppDst, uint8_t* pBuffer, int srcStep, int /*xAnchor*/,       \
      RoiSize roiSize, int borderType, uint8_t borderValue) {                                     \
    return dispatch<Kind>(owntabRow##name##_##size##_8u16s, pSrc, ppDst, pBuffer, srcStep,        \
                          roiSize, borderType, borderValue);                                      \
  }

PXL_ROW_KIND(Dx3, 3x3, Dx)
PXL_ROW_KIND(Scharr3, 3x3, Scharr)
PXL_ROW_KIND(DxNeg3, 3x3, DxNeg)
PXL_ROW_KIND(DxNeg5, 5x5, DxNeg)
PXL_ROW_KIND(Dx2_3, 3x3, Dx2)
PXL_ROW_KIND(Dx2_5, 5x5, Dx2)
PXL_ROW_KIND(Sobel3, 3x3, Sobel)
PXL_ROW_KIND(Sobel5, 5x5, Sobel)
PXL_ROW_KIND(Avr3, 3x3, Avr)
PXL_ROW_KIND(Avr5, 5x5, Avr)
PXL_ROW_KIND(Laplacian3, 3x3, Laplacian)
#undef PXL_ROW_KIND
