// Minimum and maximum with the position of their first occurrence. Phase 1
// reduces each band of rows to its extremes and the first row holding each,
// tracking only values in its inner loop; the bands are folded in row order;
// phase 2 then scans just the two recorded rows for the first column.
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/team.h"
#include "statistics/samples/samples.h"
#include "statistics/samples/simd_gather.h"

namespace {

using pxl::rowAt;
using namespace pxl::stats;

// The value domain of each element type, where the vector minimum and
// maximum work: 8-bit values as unsigned bytes (8s shifted by 128), 16u as
// signed words (shifted by 32768), 32f as they are. Value is the type the
// record keeps (the pixel's own value).
template <class T>
struct Domain;

template <>
struct Domain<uint8_t> {
  using Value = int32_t;
  static constexpr Value kLow = 0, kHigh = 255;
  static __m128i toDomain(__m128i v) { return v; }
  static __m128i vmin(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i vmax(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i fill(Value v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static Value lane(const uint8_t* v, int i) { return v[i]; }
  static Value value(const uint8_t& x) { return x; }
};

template <>
struct Domain<int8_t> {
  using Value = int32_t;
  static constexpr Value kLow = -128, kHigh = 127;
  static __m128i toDomain(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi8(-128)); }
  static __m128i vmin(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i vmax(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i fill(Value v) { return _mm_set1_epi8(static_cast<char>(v + 128)); }
  static Value lane(const uint8_t* v, int i) { return v[i] - 128; }
  static Value value(const int8_t& x) { return x; }
};

template <>
struct Domain<uint16_t> {
  using Value = int32_t;
  static constexpr Value kLow = 0, kHigh = 65535;
  static __m128i toDomain(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(-32768)); }
  static __m128i vmin(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
  static __m128i vmax(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
  static __m128i fill(Value v) { return _mm_set1_epi16(static_cast<short>(v - 32768)); }
  static Value lane(const uint8_t* v, int i) {
    int16_t w;
    std::memcpy(&w, v + 2 * i, 2);
    return w + 32768;
  }
  static Value value(const uint16_t& x) { return x; }
};

// Floats start from the infinities, so an infinite extreme is reported.
// The operand order of the vector minimum keeps the running value when the
// new sample is NaN: NaN pixels take no part.
template <>
struct Domain<float> {
  using Value = float;
  static constexpr Value kLow = -std::numeric_limits<float>::infinity();
  static constexpr Value kHigh = std::numeric_limits<float>::infinity();
  static __m128i toDomain(__m128i v) { return v; }
  static __m128i vmin(__m128i acc, __m128i v) {
    return _mm_castps_si128(_mm_min_ps(_mm_castsi128_ps(v), _mm_castsi128_ps(acc)));
  }
  static __m128i vmax(__m128i acc, __m128i v) {
    return _mm_castps_si128(_mm_max_ps(_mm_castsi128_ps(v), _mm_castsi128_ps(acc)));
  }
  static __m128i fill(Value v) { return _mm_castps_si128(_mm_set1_ps(v)); }
  static Value lane(const uint8_t* v, int i) {
    float f;
    std::memcpy(&f, v + 4 * i, 4);
    return f;
  }
  static Value value(const float& x) { return x; }
};

template <class T>
using ValueOf = typename Domain<T>::Value;

// The band record: extremes, their first rows (absolute), and whether any
// pixel took part (always, without a mask).
template <class T>
struct Extremes {
  ValueOf<T> min, max;
  int minRow, maxRow;
  int found;
};

// Extremes of one row's taking part pixels; found = 0 when none does.
template <class T>
struct RowExtremes {
  ValueOf<T> min, max;
  bool found;
};

template <class T, int C, bool Masked>
RowExtremes<T> rowExtremes(const T* row, const uint8_t* mask, int width, int c) {
  using D = Domain<T>;
  constexpr int E = sizeof(T), N = kLanes<E>;
  const __m128i lowFill = D::fill(D::kLow), highFill = D::fill(D::kHigh);
  __m128i vmin = highFill, vmax = lowFill;
  __m128i anySelected = _mm_setzero_si128();
  int x = 0;
  for (; x + N <= width; x += N) {
    const __m128i v = D::toDomain(loadSamples<E, C>(row, x, c));
    if constexpr (Masked) {
      const __m128i off = unselectedLanes<E>(mask + x);
      anySelected = _mm_or_si128(anySelected, _mm_andnot_si128(off, _mm_set1_epi8(-1)));
      vmin = D::vmin(vmin, pick(off, v, highFill));
      vmax = D::vmax(vmax, pick(off, v, lowFill));
    } else {
      vmin = D::vmin(vmin, v);
      vmax = D::vmax(vmax, v);
    }
  }
  RowExtremes<T> r{D::kHigh, D::kLow, !Masked || _mm_movemask_epi8(anySelected) != 0};
  if (x > 0) {
    alignas(16) uint8_t lo[16], hi[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), vmin);
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), vmax);
    for (int i = 0; i < N; ++i) {
      const ValueOf<T> a = D::lane(lo, i), b = D::lane(hi, i);
      if (a < r.min) r.min = a;
      if (b > r.max) r.max = b;
    }
  }
  for (; x < width; ++x) {
    if (Masked && !mask[x]) continue;
    r.found = true;
    const ValueOf<T> v = D::value(row[static_cast<int64_t>(x) * C + c]);
    if (v < r.min) r.min = v;
    if (v > r.max) r.max = v;
  }
  return r;
}

template <class T, int C, bool Masked>
struct Search {
  Samples<T> in;

  // Phase 1 on rows [first, first + rows): a row is recorded only when it
  // holds a strictly new extreme, so the first row holding it wins.
  void band(int first, int rows, Extremes<T>& e) const {
    for (int y = first; y < first + rows; ++y) {
      const RowExtremes<T> r = rowExtremes<T, C, Masked>(in.row(y), in.maskRow(y), in.width, in.c);
      if (!r.found) continue;
      if (!e.found) {
        e = {r.min, r.max, y, y, 1};
        continue;
      }
      if (r.min < e.min) {
        e.min = r.min;
        e.minRow = y;
      }
      if (r.max > e.max) {
        e.max = r.max;
        e.maxRow = y;
      }
    }
  }

  // Phase 2: the first taking part column of row y holding v. When none
  // does (only a NaN-filled search can miss), the first taking part column.
  int column(int y, ValueOf<T> v) const {
    const T* r = in.row(y);
    const uint8_t* m = in.maskRow(y);
    int first = -1;
    for (int x = 0; x < in.width; ++x) {
      if (Masked && !m[x]) continue;
      if (first < 0) first = x;
      if (Domain<T>::value(r[static_cast<int64_t>(x) * C + in.c]) == v) return x;
    }
    return first < 0 ? 0 : first;
  }
};

// Bands are folded in row order: a later band replaces an extreme only when
// strictly better, and bands without a taking part pixel change nothing.
template <class T>
void foldBands(Extremes<T>& acc, const Extremes<T>& next) {
  if (!next.found) return;
  if (!acc.found) {
    acc = next;
    return;
  }
  if (next.min < acc.min) {
    acc.min = next.min;
    acc.minRow = next.minRow;
  }
  if (next.max > acc.max) {
    acc.max = next.max;
    acc.maxRow = next.maxRow;
  }
}

constexpr int64_t kThreadedPixels = 16384;

template <class T, int C, bool Masked>
StatusCode minMaxIndx(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roi,
                      int coi, float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                      ImagePoint* pMaxIndex) {
  constexpr int E = sizeof(T);
  if (!pSrc || (Masked && !pMask)) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, C, E)) return StatusBadStep;
  if (Masked && maskStep < roi.width) return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, E)) return StatusStepNotElementMultiple;
  if (C == 3 && (coi < 1 || coi > 3)) return StatusBadChannelOfInterest;

  const Search<T, C, Masked> s{
      {pSrc, srcStep, Masked ? pMask : nullptr, maskStep, roi.width, C == 3 ? coi - 1 : 0}};
  // Without a mask every band takes part and starts from the type's range.
  const Extremes<T> init =
      Masked ? Extremes<T>{0, 0, 0, 0, 0} : Extremes<T>{Domain<T>::kHigh, Domain<T>::kLow, 0, 0, 1};
  Extremes<T> e = init;
  auto kernel = [&](const pxl::Stripe& st, Extremes<T>& rec) { s.band(st.firstRow, st.rows, rec); };
  if (static_cast<int64_t>(roi.width) * roi.height < kThreadedPixels)
    kernel(pxl::stripeOf(0, 1, roi.height), e);
  else
    e = pxl::reduceStripes(pxl::teamRequest(), roi.height, init, kernel, foldBands<T>);

  ImagePoint minAt{0, 0}, maxAt{0, 0};
  if (e.found) {
    minAt = {s.column(e.minRow, e.min), e.minRow};
    maxAt = {s.column(e.maxRow, e.max), e.maxRow};
  }
  if (pMinIndex) *pMinIndex = minAt;
  if (pMaxIndex) *pMaxIndex = maxAt;
  if (pMinVal) *pMinVal = static_cast<float>(e.min);
  if (pMaxVal) *pMaxVal = static_cast<float>(e.max);
  return StatusOk;
}

}  // namespace

#define PXL_MINMAX_C1(T, C1R, C1MR, C3CR, C3CMR)                                                   \
  StatusCode C1R(const T* pSrc, int srcStep, RoiSize roiSize, float* pMinVal, float* pMaxVal,      \
                 ImagePoint* pMinIndex, ImagePoint* pMaxIndex) {                                   \
    return minMaxIndx<T, 1, false>(pSrc, srcStep, nullptr, 0, roiSize, 1, pMinVal, pMaxVal,        \
                                   pMinIndex, pMaxIndex);                                          \
  }                                                                                                \
  StatusCode C1MR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                  float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex) {  \
    return minMaxIndx<T, 1, true>(pSrc, srcStep, pMask, maskStep, roiSize, 1, pMinVal, pMaxVal,    \
                                  pMinIndex, pMaxIndex);                                           \
  }                                                                                                \
  StatusCode C3CR(const T* pSrc, int srcStep, RoiSize roiSize, int coi, float* pMinVal,            \
                  float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex) {                  \
    return minMaxIndx<T, 3, false>(pSrc, srcStep, nullptr, 0, roiSize, coi, pMinVal, pMaxVal,      \
                                   pMinIndex, pMaxIndex);                                          \
  }                                                                                                \
  StatusCode C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep,                 \
                   RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal,                       \
                   ImagePoint* pMinIndex, ImagePoint* pMaxIndex) {                                 \
    return minMaxIndx<T, 3, true>(pSrc, srcStep, pMask, maskStep, roiSize, coi, pMinVal, pMaxVal,  \
                                  pMinIndex, pMaxIndex);                                           \
  }

PXL_MINMAX_C1(uint8_t, pxliMinMaxIndx_8u_C1R, pxliMinMaxIndx_8u_C1MR, pxliMinMaxIndx_8u_C3CR,
              pxliMinMaxIndx_8u_C3CMR)
PXL_MINMAX_C1(int8_t, pxliMinMaxIndx_8s_C1R, pxliMinMaxIndx_8s_C1MR, pxliMinMaxIndx_8s_C3CR,
              pxliMinMaxIndx_8s_C3CMR)
PXL_MINMAX_C1(uint16_t, pxliMinMaxIndx_16u_C1R, pxliMinMaxIndx_16u_C1MR, pxliMinMaxIndx_16u_C3CR,
              pxliMinMaxIndx_16u_C3CMR)
PXL_MINMAX_C1(float, pxliMinMaxIndx_32f_C1R, pxliMinMaxIndx_32f_C1MR, pxliMinMaxIndx_32f_C3CR,
              pxliMinMaxIndx_32f_C3CMR)
