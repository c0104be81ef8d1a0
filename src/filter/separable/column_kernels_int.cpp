// Generic and low-precision column kernels from int16 rows. Which columns of
// a row are vector columns (rounded, or in the 16-bit form) and which are
// tail columns (truncated, or in the 32-bit form) depends on the kernel size,
// the row's place in the image and the alignment of its rows: that split is
// part of the result. Each single-precision formula is written once over
// T = float or T = __m128, so a vector lane and a single column agree.
#include "filter/separable/column_kernels_int.h"

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/lanes.h"
#include "core/saturate.h"
#include "filter/separable/int_lanes.h"

namespace {

using namespace pxl::sep;

// ---- single precision: 16s, 16s8u, 16s8s -----------------------------------

// Four or eight int32 results saturated into D and stored.
template <class D>
inline void packStore(D* d, __m128i a, __m128i b, int count) {
  const __m128i w = _mm_packs_epi32(a, b);
  if constexpr (sizeof(D) == 2) {
    pxl::Lanes<D>::storePartial(d, w, count);
  } else {
    const __m128i n =
        std::numeric_limits<D>::is_signed ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    pxl::Lanes<D>::storePartial(d, n, count);
  }
}

struct Taps {
  const int16_t* kn;
  int k;
  float inv;
  std::vector<float> ck;  // tap x 1/divisor
  struct Splat {
    __m128 v;
  };
  std::vector<Splat> ckv;  // the same in four lanes
  Taps(const int16_t* kernel, int size, int divisor)
      : kn(kernel), k(size), inv(1.0f / static_cast<float>(divisor)), ck(size), ckv(size) {
    for (int i = 0; i < size; ++i) {
      ck[i] = static_cast<float>(kernel[i]) * inv;
      ckv[i].v = L32f::set1(ck[i]);
    }
  }
  template <class T>
  T tap(int i) const {
    if constexpr (sizeof(T) == sizeof(float))
      return ck[i];
    else
      return ckv[i].v;
  }
  // Row i's contribution at column x: sample x scaled tap, rounded.
  template <class T>
  T c(const int16_t* const* r, int i, int64_t x) const {
    return ldi<T>(r[i] + x) * tap<T>(i);
  }
  // Product sample x tap in single precision, for the tail columns.
  float p(const int16_t* const* r, int i, int64_t x) const {
    return static_cast<float>(r[i][x]) * static_cast<float>(kn[i]);
  }
};

struct Vec3 {  // (c0 + c1) + c2
  const Taps& t;
  template <class T>
  T operator()(const int16_t* const* r, int64_t x) const {
    return (t.c<T>(r, 0, x) + t.c<T>(r, 1, x)) + t.c<T>(r, 2, x);
  }
};
struct Vec3Sym {  // (s0 + s2) ck0 + c1
  const Taps& t;
  template <class T>
  T operator()(const int16_t* const* r, int64_t x) const {
    return (ldi<T>(r[0] + x) + ldi<T>(r[2] + x)) * t.tap<T>(0) + t.c<T>(r, 1, x);
  }
};
struct Vec5 {  // ((c0 + c1) + c4) + (c2 + c3)
  const Taps& t;
  template <class T>
  T operator()(const int16_t* const* r, int64_t x) const {
    return ((t.c<T>(r, 0, x) + t.c<T>(r, 1, x)) + t.c<T>(r, 4, x)) +
           (t.c<T>(r, 2, x) + t.c<T>(r, 3, x));
  }
};
struct VecX {  // c0 + c1 + ... in row order
  const Taps& t;
  template <class T>
  T operator()(const int16_t* const* r, int64_t x) const {
    T acc = t.c<T>(r, 0, x);
    for (int i = 1; i < t.k; ++i) acc = acc + t.c<T>(r, i, x);
    return acc;
  }
};

// Tails: the sum of products in row order, then one scaling.
struct TailInOrder {  // ((p0 + p1) + p2) + ...
  const Taps& t;
  float operator()(const int16_t* const* r, int64_t x) const {
    float acc = t.p(r, 0, x);
    for (int i = 1; i < t.k; ++i) acc = acc + t.p(r, i, x);
    return acc * t.inv;
  }
};
struct TailExact {  // 0 + each exact integer product rounded to single
  const Taps& t;
  float operator()(const int16_t* const* r, int64_t x) const {
    float acc = 0.0f;
    for (int i = 0; i < t.k; ++i) acc = acc + static_cast<float>(r[i][x] * t.kn[i]);
    return acc * t.inv;
  }
};

// One output row: columns [0, vecCols) by the vector form, rounded; the
// others by the tail form, clamped into D's range and truncated.
template <class D, class Vec, class Tail>
void columnRow(const int16_t* const* r, D* d, int64_t W, int64_t vecCols, const Vec& vec,
               const Tail& tail) {
  int64_t x = 0;
  for (; x + 8 <= vecCols; x += 8)
    packStore(d + x, roundTo32(vec.template operator()<__m128>(r, x)),
              roundTo32(vec.template operator()<__m128>(r, x + 4)), 8);
  for (; x + 4 <= vecCols; x += 4) {
    const __m128i a = roundTo32(vec.template operator()<__m128>(r, x));
    packStore(d + x, a, a, 4);
  }
  using L = std::numeric_limits<D>;
  for (; x < W; ++x)
    d[x] = static_cast<D>(
        truncIn(tail(r, x), static_cast<float>(L::min()), static_cast<float>(L::max())));
}

template <class D>
D* outRow(D* pDst, int dstStep, int y) {
  return pDst + static_cast<ptrdiff_t>(dstStep) * y;
}

bool rowsAligned(const int16_t* const* r, int n, const void* d) {
  bool ok = aligned16(d);
  for (int i = 0; ok && i < n; ++i) ok = aligned16(r[i]);
  return ok;
}

template <class D>
StatusCode column3(const int16_t* const* ppSrc, D* pDst, int dstStep, RoiSize roi,
                   const int16_t* kn, int divisor, int imageRow) {
  const Taps t(kn, 3, divisor);
  const Vec3 general{t};
  const Vec3Sym sym{t};
  const TailInOrder tail{t};
  const int64_t W = roi.width;
  for (int y = 0; y < roi.height; ++y) {
    const int16_t* const* r = ppSrc + y;
    D* d = outRow(pDst, dstStep, y);
    if (imageRow + y == 0)
      columnRow(r, d, W, W / 4 * 4, general, tail);
    else if (kn[0] == kn[2])
      columnRow(r, d, W, W / 8 * 8, sym, tail);
    else
      columnRow(r, d, W, W / 8 * 8, general, tail);
  }
  return StatusOk;
}

template <class D>
StatusCode column5(const int16_t* const* ppSrc, D* pDst, int dstStep, RoiSize roi,
                   const int16_t* kn, int divisor) {
  const Taps t(kn, 5, divisor);
  const Vec5 vec{t};
  const TailInOrder tail{t};
  const int64_t W = roi.width;
  for (int y = 0; y < roi.height; ++y) {
    const int16_t* const* r = ppSrc + y;
    D* d = outRow(pDst, dstStep, y);
    // Only an int16 destination's own alignment takes part in the test.
    const bool wide = rowsAligned(r, 5, sizeof(D) == 2 ? static_cast<const void*>(d) : nullptr);
    columnRow(r, d, W, wide ? W / 8 * 8 : W / 4 * 4, vec, tail);
  }
  return StatusOk;
}

template <class D>
StatusCode columnX(const int16_t* const* ppSrc, D* pDst, int dstStep, RoiSize roi,
                   const int16_t* kn, int k, int divisor) {
  const Taps t(kn, k, divisor);
  const VecX vec{t};
  const TailExact tail{t};
  for (int y = 0; y < roi.height; ++y)
    columnRow(ppSrc + y, outRow(pDst, dstStep, y), roi.width, roi.width / 16 * 16, vec, tail);
  return StatusOk;
}

// ---- 16-bit integer arithmetic (Low) --------------------------------------

struct LowTaps {
  const int16_t* kn;
  int k;
  int16_t s16;
  __m128i vs;
  LowTaps(const int16_t* kernel, int size, int divisor)
      : kn(kernel), k(size), s16(lowScale(divisor)), vs(_mm_set1_epi16(s16)) {}
  __m128i eight(const int16_t* const* r, int64_t x) const {
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < k; ++i)
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(L16::load(r[i] + x), _mm_set1_epi16(kn[i])));
    return scaleLow(sum, vs);
  }
  uint32_t sum32(const int16_t* const* r, int64_t x) const {
    uint32_t s = 0;
    for (int i = 0; i < k; ++i) s += static_cast<uint32_t>(r[i][x] * kn[i]);
    return s;
  }
  // Columns [0, vecCols) in the 16-bit form, the others in the 32-bit form.
  void row(const int16_t* const* r, int16_t* d, int64_t W, int64_t vecCols) const {
    int64_t x = 0;
    for (; x < vecCols; x += 8) pxl::storeBytes(d + x, eight(r, x));
    for (; x < W; ++x) d[x] = lowScalar(sum32(r, x), s16);
  }
};

// Vector columns: 16 per step when the rows and the destination row are
// aligned, else 8.
StatusCode lowGeneral(const int16_t* const* ppSrc, int16_t* pDst, int dstStep, RoiSize roi,
                      const int16_t* kn, int k, int divisor) {
  const LowTaps t(kn, k, divisor);
  const int64_t W = roi.width;
  for (int y = 0; y < roi.height; ++y) {
    int16_t* d = outRow(pDst, dstStep, y);
    const int64_t step = rowsAligned(ppSrc + y, k, d) ? 16 : 8;
    t.row(ppSrc + y, d, W, W / step * step);
  }
  _mm_sfence();
  return StatusOk;
}

// Symmetric five rows, divisor 16: (k0 (r0 + r4) + k1 (r1 + r3) + k2 r2) in
// 16 bits, shifted right by 4, in every column.
StatusCode lowFast5(const int16_t* const* ppSrc, int16_t* pDst, int dstStep, RoiSize roi,
                    const int16_t* kn) {
  const __m128i k0 = _mm_set1_epi16(kn[0]), k1 = _mm_set1_epi16(kn[1]), k2 = _mm_set1_epi16(kn[2]);
  const auto u = [](int v) { return static_cast<uint32_t>(v); };
  const int64_t W = roi.width;
  for (int y = 0; y < roi.height; ++y) {
    const int16_t* const* r = ppSrc + y;
    int16_t* d = outRow(pDst, dstStep, y);
    int64_t x = 0;
    for (; x + 8 <= W; x += 8) {
      auto at = [&](int i) { return L16::load(r[i] + x); };
      const __m128i s =
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(at(0), at(4)), k0),
                                      _mm_mullo_epi16(_mm_add_epi16(at(1), at(3)), k1)),
                        _mm_mullo_epi16(at(2), k2));
      pxl::storeBytes(d + x, _mm_srai_epi16(s, 4));
    }
    for (; x < W; ++x) {
      const uint32_t s =
          u(kn[0]) * u(r[0][x] + r[4][x]) + u(kn[1]) * u(r[1][x] + r[3][x]) + u(kn[2]) * u(r[2][x]);
      d[x] = static_cast<int16_t>(static_cast<int16_t>(s) >> 4);
    }
  }
  return StatusOk;
}

}  // namespace

#define PXL_COLUMN_FAMILY(Dst, T)                                                                 \
  StatusCode ownFilterColumnPipeline_##Dst##_C1R_3x3(                                             \
      const int16_t* const* ppSrc, T* pDst, int dstStep, RoiSize roiSize, const int16_t* pKernel, \
      int, int divisor, int imageRow, int) {                                                      \
    return column3(ppSrc, pDst, dstStep, roiSize, pKernel, divisor, imageRow);                    \
  }                                                                                               \
  StatusCode ownFilterColumnPipeline_##Dst##_C1R_5x5(                                             \
      const int16_t* const* ppSrc, T* pDst, int dstStep, RoiSize roiSize, const int16_t* pKernel, \
      int, int divisor, int, int) {                                                               \
    return column5(ppSrc, pDst, dstStep, roiSize, pKernel, divisor);                              \
  }                                                                                               \
  StatusCode ownFilterColumnPipeline_##Dst##_C1R_X(                                               \
      const int16_t* const* ppSrc, T* pDst, int dstStep, RoiSize roiSize, const int16_t* pKernel, \
      int kernelSize, int divisor, int, int) {                                                    \
    return columnX(ppSrc, pDst, dstStep, roiSize, pKernel, kernelSize, divisor);                  \
  }

PXL_COLUMN_FAMILY(16s, int16_t)
PXL_COLUMN_FAMILY(16s8u, uint8_t)
PXL_COLUMN_FAMILY(16s8s, int8_t)
#undef PXL_COLUMN_FAMILY

StatusCode ownFilterColumnLowPipeline_16s_C1R_3x3(const int16_t* const* ppSrc, int16_t* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  const int16_t* pKernel, int, int divisor, int,
                                                  int) {
  return lowGeneral(ppSrc, pDst, dstStep, roiSize, pKernel, 3, divisor);
}

// The fast form is chosen from the whole image, so every stripe of a split
// call computes alike.
StatusCode ownFilterColumnLowPipeline_16s_C1R_5x5(const int16_t* const* ppSrc, int16_t* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  const int16_t* pKernel, int, int divisor, int,
                                                  int imageHeight) {
  const int16_t* k = pKernel;
  if (k[0] == k[4] && k[1] == k[3] && divisor == 16 && imageHeight >= 3)
    return lowFast5(ppSrc, pDst, dstStep, roiSize, pKernel);
  return lowGeneral(ppSrc, pDst, dstStep, roiSize, pKernel, 5, divisor);
}

// Vector columns in steps of 16 whatever the alignment.
StatusCode ownFilterColumnLowPipeline_16s_C1R_X(const int16_t* const* ppSrc, int16_t* pDst,
                                                int dstStep, RoiSize roiSize,
                                                const int16_t* pKernel, int kernelSize, int divisor,
                                                int, int) {
  const LowTaps t(pKernel, kernelSize, divisor);
  for (int y = 0; y < roiSize.height; ++y)
    t.row(ppSrc + y, outRow(pDst, dstStep, y), roiSize.width, roiSize.width / 16 * 16);
  return StatusOk;
}
