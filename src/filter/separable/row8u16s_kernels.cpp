// Fixed 8u->16s row kernels. Rows at least taps/2 + 16 pixels wide go to a
// whole-image kernel chosen once per call by border type, eight outputs per
// vector step with no border tests in the loop; narrower rows are filtered
// one output at a time over the edge row of FillBorder.
#include "filter/separable/row8u16s_kernels.h"

#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "filter/fill_border.h"

namespace {

inline __m128i add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
template <int n>
inline __m128i shl(__m128i a) { return _mm_slli_epi16(a, n); }
inline __m128i mul(__m128i a, int16_t c) { return _mm_mullo_epi16(a, _mm_set1_epi16(c)); }

// Tap sets. vec() combines the eight-lane neighbour vectors s[j], lane i of
// s[j] holding ext[x + i - k/2 + j]; 16-bit lanes hold every result exactly.
// The Laplacian set is two-part and handled where its results are stored.
struct Dx3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {-1, 0, 1};
  static __m128i vec(const __m128i* s) { return sub(s[2], s[0]); }
};
struct DxNeg3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {1, 0, -1};
  static __m128i vec(const __m128i* s) { return sub(s[0], s[2]); }
};
struct Scharr3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {3, 10, 3};
  static __m128i vec(const __m128i* s) { return add(mul(add(s[0], s[2]), 3), mul(s[1], 10)); }
};
struct Dx2_3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {1, -2, 1};
  static __m128i vec(const __m128i* s) { return sub(add(s[0], s[2]), shl<1>(s[1])); }
};
struct Sobel3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {1, 2, 1};
  static __m128i vec(const __m128i* s) { return add(add(s[0], s[2]), shl<1>(s[1])); }
};
struct Avr3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {1, 1, 1};
  static __m128i vec(const __m128i* s) { return add(add(s[0], s[1]), s[2]); }
};
struct Laplacian3 {
  static constexpr int k = 3;
  static constexpr int taps[k] = {1, 0, 1};  // the A part; B is 8 x centre
};
struct DxNeg5 {
  static constexpr int k = 5;
  static constexpr int taps[k] = {1, 2, 0, -2, -1};
  static __m128i vec(const __m128i* s) { return add(sub(s[0], s[4]), shl<1>(sub(s[1], s[3]))); }
};
struct Dx2_5 {
  static constexpr int k = 5;
  static constexpr int taps[k] = {1, 0, -2, 0, 1};
  static __m128i vec(const __m128i* s) { return sub(add(s[0], s[4]), shl<1>(s[2])); }
};
struct Sobel5 {
  static constexpr int k = 5;
  static constexpr int taps[k] = {1, 4, 6, 4, 1};
  static __m128i vec(const __m128i* s) {
    return add(add(add(s[0], s[4]), shl<2>(add(s[1], s[3]))), mul(s[2], 6));
  }
};
struct Avr5 {
  static constexpr int k = 5;
  static constexpr int taps[k] = {1, 1, 1, 1, 1};
  static __m128i vec(const __m128i* s) { return add(add(add(s[0], s[1]), add(s[2], s[3])), s[4]); }
};

template <class K>
constexpr bool kTwoPart = std::is_same_v<K, Laplacian3>;

// Output x of a window w = ext[x - k/2 ..]; `half` is the distance in
// elements from a Laplacian row's A part to its B part.
template <class K>
inline void putOne(const uint8_t* w, int16_t* out, ptrdiff_t half) {
  if constexpr (kTwoPart<K>) {
    out[0] = static_cast<int16_t>(w[0] + w[2]);
    out[half] = static_cast<int16_t>(8 * w[1]);
  } else {
    int s = 0;
    for (int j = 0; j < K::k; ++j) s += K::taps[j] * w[j];
    out[0] = static_cast<int16_t>(s);
  }
}

// Eight outputs from 16 readable bytes q, q[j] = ext[x - k/2 + j] (only the
// first 8 + k - 1 are used).
template <class K>
inline void putEight(const uint8_t* q, int16_t* out, ptrdiff_t half) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
  __m128i s[K::k];
  s[0] = lo;
  s[1] = _mm_alignr_epi8(hi, lo, 2);
  s[2] = _mm_alignr_epi8(hi, lo, 4);
  if constexpr (K::k == 5) {
    s[3] = _mm_alignr_epi8(hi, lo, 6);
    s[4] = _mm_alignr_epi8(hi, lo, 8);
  }
  if constexpr (kTwoPart<K>) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), add(s[0], s[2]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + half), shl<3>(s[1]));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), K::vec(s));
  }
}

// Border pixels of a row of at least 3 pixels by the rule of Type:
// ext[-m] and ext[W-1+m], m = 1 .. k/2.
template <int Type>
inline uint8_t leftPixel(const uint8_t* p, int W, int m, uint8_t v) {
  if constexpr (Type == 1) return p[0];
  else if constexpr (Type == 2) return p[W - m];
  else if constexpr (Type == 3) return p[m];
  else if constexpr (Type == 4) return p[m - 1];
  else return v;
}
template <int Type>
inline uint8_t rightPixel(const uint8_t* p, int W, int m, uint8_t v) {
  if constexpr (Type == 1) return p[W - 1];
  else if constexpr (Type == 2) return p[m - 1];
  else if constexpr (Type == 3) return p[W - 1 - m];
  else if constexpr (Type == 4) return p[W - m];
  else return v;
}

// A whole-image kernel: count = W - k/2 (at least 16), `rows` rows, srcGap
// bytes from the end of one source row to the start of the next, halfOffset
// the byte distance of a Laplacian row's B part (ignored by the others).
using WholeRows = void (*)(const uint8_t* pSrc, int16_t** ppDst, intptr_t count, intptr_t rows,
                           intptr_t srcGap, intptr_t halfOffset, uint8_t borderValue,
                           int borderType);

// The first and last eight outputs of a row come from short copies that hold
// the border pixels; all others read the row directly with loads that end at
// or before its last pixel, the last of them overlapping its neighbours.
template <class K, int Type>
void wholeRows(const uint8_t* pSrc, int16_t** ppDst, intptr_t count, intptr_t rows,
               intptr_t srcGap, intptr_t halfOffset, uint8_t v, int borderType) {
  constexpr int a = K::k / 2;
  const ptrdiff_t W = count + a;
  const bool memLeft = borderType & 0x40, memRight = borderType & 0x80;
  const ptrdiff_t half = halfOffset / 2;
  for (intptr_t y = 0; y < rows; ++y, pSrc += W + srcGap) {
    const uint8_t* p = pSrc;
    int16_t* out = ppDst[y];
    alignas(16) uint8_t head[16] = {}, tail[16] = {};
    for (int m = 1; m <= a; ++m) {
      head[a - m] = memLeft ? p[-m] : leftPixel<Type>(p, static_cast<int>(W), m, v);
      tail[8 + a - 1 + m] = memRight ? p[W - 1 + m] : rightPixel<Type>(p, static_cast<int>(W), m, v);
    }
    std::memcpy(head + a, p, 8 + a);
    std::memcpy(tail, p + W - 8 - a, 8 + a);
    putEight<K>(head, out, half);
    ptrdiff_t x = 8;
    for (; x + 16 - a <= W; x += 8) putEight<K>(p + x - a, out + x, half);
    putEight<K>(p + W - 16, out + W - 16 + a, half);
    putEight<K>(tail, out + W - 8, half);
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
  if ((borderType & 15) > 4) borderType &= ~15;
  const ptrdiff_t half = (static_cast<ptrdiff_t>(W) + 7) & ~ptrdiff_t{7};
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
    const int type = borderType & 15;
    const intptr_t halfOffset = 2 * ((static_cast<intptr_t>(W) + 7) & ~intptr_t{7});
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
#define PXL_ROW_KIND(Kind, size, name)                                                      \
  static constexpr const WholeRows(&owntabRow##name##_##size##_8u16s)[5] =                  \
      ByBorder<Kind>::table;                                                                \
  StatusCode ownFilterRowBorderPipeline_8u16s_C1R_##size##_ker##name(                       \
      const uint8_t* pSrc, int16_t** ppDst, uint8_t* pBuffer, int srcStep, int /*xAnchor*/, \
      RoiSize roiSize, int borderType, uint8_t borderValue) {                               \
    return dispatch<Kind>(owntabRow##name##_##size##_8u16s, pSrc, ppDst, pBuffer, srcStep,  \
                          roiSize, borderType, borderValue);                                \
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
