// Fixed column kernels from 16s rows. Each kind's sum is written once, as a
// template over its lane type: eight 16-bit lanes for the vector blocks, an
// int (wrapped to 16 bits where it is used) for the tail columns, so both
// give the same value. The output conversions (16s, 8s, 8u) are policies.
#include "filter/separable/column8u_kernels.h"

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/align.h"
#include "core/lanes.h"
#include "core/saturate.h"

namespace {

using L16 = pxl::Lanes<int16_t>;

// Eight 16-bit lanes with wrap-around arithmetic.
struct V8 {
  __m128i v;
};
inline V8 operator+(V8 a, V8 b) { return {L16::add(a.v, b.v)}; }
inline V8 operator-(V8 a, V8 b) { return {L16::sub(a.v, b.v)}; }
inline V8 neg(V8 a) { return {L16::sub(L16::zero(), a.v)}; }
inline int neg(int a) { return -a; }
template <int c>
inline V8 times(V8 a) {
  if constexpr (c == 2)
    return {_mm_slli_epi16(a.v, 1)};
  else if constexpr (c == 4)
    return {_mm_slli_epi16(a.v, 2)};
  else
    return {_mm_mullo_epi16(a.v, _mm_set1_epi16(c))};
}
template <int c>
inline int times(int a) {
  return a * c;
}

// Kinds: m rows, a mask of the rows used, and the sum over r[0 .. m-1] (the
// samples of rows y .. y+m-1 at one column or eight). bRow: the row read at
// the second part of a Laplacian row.
struct Scharr3 {
  static constexpr int m = 3, bRow = -1;
  static constexpr unsigned used = 0b111;
  template <class T>
  static T sum(const T* r) {
    return times<3>(r[0] + r[2]) + times<10>(r[1]);
  }
};
struct Dx3 {
  static constexpr int m = 3, bRow = -1;
  static constexpr unsigned used = 0b101;
  template <class T>
  static T sum(const T* r) {
    return r[2] - r[0];
  }
};
struct Sobel3 {
  static constexpr int m = 3, bRow = -1;
  static constexpr unsigned used = 0b111;
  template <class T>
  static T sum(const T* r) {
    return (r[0] + r[2]) + times<2>(r[1]);
  }
};
struct SobelNeg3 : Sobel3 {
  template <class T>
  static T sum(const T* r) {
    return neg(Sobel3::sum(r));
  }
};
struct Dx2_3 {
  static constexpr int m = 3, bRow = -1;
  static constexpr unsigned used = 0b111;
  template <class T>
  static T sum(const T* r) {
    return (r[0] + r[2]) - times<2>(r[1]);
  }
};
struct Laplacian3 {
  static constexpr int m = 3, bRow = 1;
  static constexpr unsigned used = 0b111;
  template <class T>
  static T sum(const T* r) {
    return times<2>(r[0] + r[2]) - r[1];
  }
};
struct Sobel5 {
  static constexpr int m = 5, bRow = -1;
  static constexpr unsigned used = 0b11111;
  template <class T>
  static T sum(const T* r) {
    return (r[0] + r[4]) + times<4>(r[1] + r[3]) + times<6>(r[2]);
  }
};
struct SobelNeg5 : Sobel5 {
  template <class T>
  static T sum(const T* r) {
    return neg(Sobel5::sum(r));
  }
};
struct Dx5 {
  static constexpr int m = 5, bRow = -1;
  static constexpr unsigned used = 0b11011;
  template <class T>
  static T sum(const T* r) {
    return times<2>(r[3] - r[1]) + (r[4] - r[0]);
  }
};
struct Dx2_5 {
  static constexpr int m = 5, bRow = -1;
  static constexpr unsigned used = 0b10101;
  template <class T>
  static T sum(const T* r) {
    return (r[0] + r[4]) - times<2>(r[2]);
  }
};
struct Avr3 {
  static constexpr int m = 3, bRow = -1;
  static constexpr unsigned used = 0b111;
  template <class T>
  static T sum(const T* r) {
    return (r[0] + r[1]) + r[2];
  }
};
struct Avr5 {
  static constexpr int m = 5, bRow = -1;
  static constexpr unsigned used = 0b11111;
  template <class T>
  static T sum(const T* r) {
    return ((r[0] + r[1]) + (r[2] + r[3])) + r[4];
  }
};

using pxl::Store;

// The rows of one output row, already offset to the parts they are read at.
template <class K>
struct Rows {
  const int16_t* r[K::m];
  V8 at(int i, ptrdiff_t x) const { return {L16::load(r[i] + x)}; }
  template <class T>
  T sum(ptrdiff_t x) const {
    T v[K::m] = {};
    for (int i = 0; i < K::m; ++i)
      if (K::used >> i & 1) {
        if constexpr (std::is_same_v<T, V8>)
          v[i] = at(i, x);
        else
          v[i] = r[i][x];
      }
    return K::template sum<T>(v);
  }
};

// Output policies: `block` columns per vector step, one() for a tail column.
template <bool Add>
struct To16s {
  using T = int16_t;
  static constexpr int block = 8;
  static constexpr bool streams = !Add;  // the adding kernel reads its rows back
  template <Store S, class K>
  void vec(const Rows<K>& rows, ptrdiff_t x, int16_t* d) const {
    V8 s = rows.template sum<V8>(x);
    if constexpr (Add) s = s + V8{L16::load(d)};
    pxl::put<S>(d, s.v);
  }
  template <class K>
  void one(const Rows<K>& rows, ptrdiff_t x, int16_t* d) const {
    const int s = rows.template sum<int>(x);
    *d = static_cast<int16_t>(Add ? s + *d : s);
  }
};

struct To8s {
  using T = int8_t;
  static constexpr int block = 16;
  static constexpr bool streams = true;
  float inv;
  __m128 invShifted;  // inv * 2^-16: the lanes below hold s * 2^16, exactly
  explicit To8s(int divisor)
      : inv(1.0f / static_cast<float>(divisor)), invShifted(_mm_set1_ps(inv * (1.0f / 65536))) {}
  __m128i round8(V8 s) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128 lo = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(zero, s.v)), invShifted);
    const __m128 hi = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(zero, s.v)), invShifted);
    return _mm_packs_epi32(_mm_cvtps_epi32(lo), _mm_cvtps_epi32(hi));
  }
  template <Store S, class K>
  void vec(const Rows<K>& rows, ptrdiff_t x, int8_t* d) const {
    const __m128i a = round8(rows.template sum<V8>(x)), b = round8(rows.template sum<V8>(x + 8));
    pxl::put<S>(d, _mm_packs_epi16(a, b));
  }
  template <class K>
  void one(const Rows<K>& rows, ptrdiff_t x, int8_t* d) const {
    const float v = static_cast<float>(static_cast<int16_t>(rows.template sum<int>(x))) * inv;
    *d = pxl::saturate<int8_t>(_mm_cvtss_si32(_mm_set_ss(v)));
  }
};

// Box average to 8u in fixed point: ((s + bias) * mul) >> (16 + extraShift),
// the high half of a signed 16 x 16-bit product.
template <int Bias, int Mul, int ExtraShift>
struct ToBox8u {
  using T = uint8_t;
  static constexpr int block = 16;
  static constexpr bool streams = true;
  static __m128i avg(V8 s) {
    const __m128i t = _mm_add_epi16(s.v, _mm_set1_epi16(Bias));
    return _mm_srai_epi16(_mm_mulhi_epi16(t, _mm_set1_epi16(Mul)), ExtraShift);
  }
  template <Store S, class K>
  void vec(const Rows<K>& rows, ptrdiff_t x, uint8_t* d) const {
    pxl::put<S>(d,
                _mm_packus_epi16(avg(rows.template sum<V8>(x)), avg(rows.template sum<V8>(x + 8))));
  }
  template <class K>
  void one(const Rows<K>& rows, ptrdiff_t x, uint8_t* d) const {
    const int t = static_cast<int16_t>(rows.template sum<int>(x) + Bias);
    *d = pxl::saturate<uint8_t>((t * Mul) >> (16 + ExtraShift));
  }
};
using ToAvr3 = ToBox8u<5, 7280, 0>;   // round(s / 9) for s in 0 .. 2295
using ToAvr5 = ToBox8u<12, 5243, 1>;  // round(s / 25) for s in 0 .. 6375

template <Store S, class K, class Out>
ptrdiff_t vectorColumns(const Rows<K>& rows, ptrdiff_t W, typename Out::T* d, const Out& out) {
  ptrdiff_t x = 0;
  for (; x + Out::block <= W; x += Out::block) out.template vec<S>(rows, x, d + x);
  return x;
}

// Output rows in order; the store kind is chosen per row from its alignment
// and cacheFlag, the columns after the last whole block one at a time.
template <class K, class Out>
void columnKernel(const int16_t* const* ppSrc, typename Out::T* pDst, int dstStep, RoiSize roi,
                  int cacheFlag, const Out& out) {
  const ptrdiff_t W = roi.width;
  const ptrdiff_t bOffset = pxl::alignUp(W, 8);
  for (int y = 0; y < roi.height; ++y) {
    Rows<K> rows{};
    for (int i = 0; i < K::m; ++i)
      if (K::used >> i & 1) rows.r[i] = ppSrc[y + i] + (i == K::bRow ? bOffset : 0);
    typename Out::T* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    ptrdiff_t x;
    if (reinterpret_cast<uintptr_t>(d) & 15)
      x = vectorColumns<Store::Unaligned>(rows, W, d, out);
    else if (cacheFlag == 0 && Out::streams)
      x = vectorColumns<Store::Streaming>(rows, W, d, out);
    else
      x = vectorColumns<Store::Aligned>(rows, W, d, out);
    for (; x < W; ++x) out.one(rows, x, d + x);
  }
  if (cacheFlag == 0) _mm_sfence();
}

}  // namespace

#define PXL_COLUMN_16S(Kind, size, name, add)                                                      \
  void ownFilterColumnPipeline_16s_C1R_##size##_ker##name(const int16_t* const* ppSrc,             \
                                                          int16_t* pDst, int dstStepElems,         \
                                                          RoiSize roiSize, void*, int cacheFlag) { \
    columnKernel<Kind>(ppSrc, pDst, dstStepElems, roiSize, cacheFlag, To16s<add>{});               \
  }
#define PXL_COLUMN_8S(Kind, size, name)                                                            \
  void ownFilterColumnPipeline_16s8s_C1R_##size##_ker##name(                                       \
      const int16_t* const* ppSrc, int8_t* pDst, int dstStep, RoiSize roiSize, int divisor, void*, \
      int cacheFlag) {                                                                             \
    columnKernel<Kind>(ppSrc, pDst, dstStep, roiSize, cacheFlag, To8s(divisor));                   \
  }

PXL_COLUMN_16S(Scharr3, 3x3, Scharr, false)
PXL_COLUMN_16S(Dx3, 3x3, Dx, false)
PXL_COLUMN_16S(Sobel3, 3x3, Sobel, false)
PXL_COLUMN_16S(Sobel5, 5x5, Sobel, false)
PXL_COLUMN_16S(Dx5, 5x5, Dx, false)
PXL_COLUMN_16S(Dx2_3, 3x3, Dx2, false)
PXL_COLUMN_16S(Dx2_5, 5x5, Dx2, false)
PXL_COLUMN_16S(Laplacian3, 3x3, Laplacian, false)
PXL_COLUMN_16S(Sobel5, 5x5, Laplacian, true)
PXL_COLUMN_16S(SobelNeg3, 3x3, SobelNeg, false)
PXL_COLUMN_16S(SobelNeg5, 5x5, SobelNeg, false)

PXL_COLUMN_8S(Scharr3, 3x3, Scharr)
PXL_COLUMN_8S(Dx3, 3x3, Dx)
PXL_COLUMN_8S(Sobel3, 3x3, Sobel)
PXL_COLUMN_8S(Sobel5, 5x5, Sobel)
PXL_COLUMN_8S(Dx5, 5x5, Dx)
PXL_COLUMN_8S(Dx2_3, 3x3, Dx2)
PXL_COLUMN_8S(Dx2_5, 5x5, Dx2)
PXL_COLUMN_8S(Laplacian3, 3x3, Laplacian)
PXL_COLUMN_8S(SobelNeg3, 3x3, SobelNeg)
PXL_COLUMN_8S(SobelNeg5, 5x5, SobelNeg)

#undef PXL_COLUMN_16S
#undef PXL_COLUMN_8S

void ownFilterColumnPipeline_16s8u_C1R_3x3_kerAvr(const int16_t* const* ppSrc, uint8_t* pDst,
                                                  int dstStep, RoiSize roiSize, void*,
                                                  int cacheFlag) {
  columnKernel<Avr3>(ppSrc, pDst, dstStep, roiSize, cacheFlag, ToAvr3{});
}
void ownFilterColumnPipeline_16s8u_C1R_5x5_kerAvr(const int16_t* const* ppSrc, uint8_t* pDst,
                                                  int dstStep, RoiSize roiSize, void*,
                                                  int cacheFlag) {
  columnKernel<Avr5>(ppSrc, pDst, dstStep, roiSize, cacheFlag, ToAvr5{});
}
