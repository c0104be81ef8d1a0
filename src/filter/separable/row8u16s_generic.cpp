// Generic 8u->16s row kernels. Every output is the exact 32-bit sum S of
// taps times pixels, times the single-precision reciprocal of the divisor;
// the interior (windows inside the row) rounds it in the current rounding
// mode, the outputs at the ends truncate it. Eight interior values per
// vector step from pairwise multiply-adds of widened bytes; three channels
// are the same sums with the taps three bytes apart.
#include <tmmintrin.h>

#include <cstdint>
#include <vector>

#include "core/lanes.h"
#include "filter/separable/int_lanes.h"
#include "filter/separable/row_driver_int.h"
#include "filter/separable/row_kernels_int.h"

namespace {

using namespace pxl::sep;

// The sums of one call: taps kn[0..k-1], pixels Ch bytes apart.
template <int Ch>
struct Sums8u {
  const int16_t* kn;
  int k;
  float rcp;
  struct Pair {
    __m128i v;  // (k[j], k[j+1]) in every 32-bit lane; the last tap's with 0
  };
  std::vector<Pair> pairs;
  Sums8u(const int16_t* taps, int size, float r)
      : kn(taps), k(size), rcp(r), pairs((size + 1) / 2) {
    for (int j = 0; j < size; j += 2) {
      const uint32_t hi = j + 1 < size ? static_cast<uint16_t>(taps[j + 1]) : 0;
      pairs[j / 2].v =
          _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(taps[j]) | hi << 16));
    }
  }
  int32_t one(const uint8_t* w) const {
    uint32_t s = 0;  // wraps modulo 2^32 for kernels longer than 257 taps
    for (int j = 0; j < k; ++j) s += static_cast<uint32_t>(kn[j] * w[Ch * j]);
    return static_cast<int32_t>(s);
  }
  int16_t edge(const uint8_t* w) const { return truncTo16(static_cast<float>(one(w)) * rcp); }
  int16_t rounded(const uint8_t* w) const { return roundTo16(static_cast<float>(one(w)) * rcp); }

  // Eight rounded values from the windows w[0 .. 7]; reads w[0 .. 7 + Ch (k-1)].
  void eight(const uint8_t* w, int16_t* out) const {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = zero, hi = zero;
    auto bytes = [&](int j) { return _mm_unpacklo_epi8(pxl::loadLowBytes(w + Ch * j), zero); };
    int j = 0;
    for (; j + 1 < k; j += 2) {
      const __m128i a = bytes(j), b = bytes(j + 1);
      lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pairs[j / 2].v));
      hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pairs[j / 2].v));
    }
    if (j < k) {  // the last tap alone, its pair's high half 0
      const __m128i a = bytes(j);
      lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), pairs[j / 2].v));
      hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), pairs[j / 2].v));
    }
    const __m128 r = _mm_set1_ps(rcp);
    const __m128i a = roundTo32(_mm_mul_ps(_mm_cvtepi32_ps(lo), r));
    const __m128i b = roundTo32(_mm_mul_ps(_mm_cvtepi32_ps(hi), r));
    pxl::storeBytes(out, _mm_packs_epi32(a, b));
  }
};

// roundedPixels(n): how many of the n interior pixels are rounded; the
// others take the edge conversion.
template <int Ch, class BorderArg, class Rounded>
StatusCode rows8u16s(const uint8_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                     RoiSize roi, const int16_t* kn, int k, int a, int borderType, BorderArg border,
                     int divisor, const Rounded& roundedPixels) {
  const Sums8u<Ch> sums(kn, k, 1.0f / static_cast<float>(divisor));
  auto edge = [&](const uint8_t* w) { return sums.edge(w); };
  auto inner = [&](const uint8_t* p, int16_t* d, int n) {
    const int64_t rounded = static_cast<int64_t>(roundedPixels(n)) * Ch;
    const int64_t values = static_cast<int64_t>(n) * Ch;
    int64_t m = 0;
    for (; m + 8 <= rounded; m += 8) sums.eight(p + m, d + m);
    for (; m < rounded; ++m) d[m] = sums.rounded(p + m);
    for (; m < values; ++m) d[m] = sums.edge(p + m);
  };
  return forEachIntRow<Ch>(pSrc, srcStep, ppDst, pScratch, roi, k, a, borderType, border, edge,
                           inner);
}

constexpr auto kAll = [](int n) { return n; };
constexpr auto kFours = [](int n) { return n / 4 * 4; };

}  // namespace

StatusCode ownFilterRowBorderPipeline_8u16s_C1R_3x3(const uint8_t* pSrc, int srcStep,
                                                    int16_t* const* ppDst, void* pScratch,
                                                    RoiSize roiSize, const int16_t* pKernel,
                                                    int xAnchor, int borderType, uint8_t borderArg,
                                                    int divisor) {
  return rows8u16s<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 3, xAnchor, borderType,
                      borderArg, divisor, kAll);
}
StatusCode ownFilterRowBorderPipeline_8u16s_C1R_5x5(const uint8_t* pSrc, int srcStep,
                                                    int16_t* const* ppDst, void* pScratch,
                                                    RoiSize roiSize, const int16_t* pKernel,
                                                    int xAnchor, int borderType, uint8_t borderArg,
                                                    int divisor) {
  return rows8u16s<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 5, xAnchor, borderType,
                      borderArg, divisor, kAll);
}
StatusCode ownFilterRowBorderPipeline_8u16s_C1R_X(const uint8_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int kernelSize, int xAnchor, int borderType,
                                                  uint8_t borderArg, int divisor) {
  return rows8u16s<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                      borderType, borderArg, divisor, kAll);
}
StatusCode ownFilterRowBorderPipeline_8u16s_C3R_3x3(const uint8_t* pSrc, int srcStep,
                                                    int16_t* const* ppDst, void* pScratch,
                                                    RoiSize roiSize, const int16_t* pKernel,
                                                    int xAnchor, int borderType,
                                                    const uint8_t* borderArg, int divisor) {
  return rows8u16s<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 3, xAnchor, borderType,
                      borderArg, divisor, kAll);
}
StatusCode ownFilterRowBorderPipeline_8u16s_C3R_5x5(const uint8_t* pSrc, int srcStep,
                                                    int16_t* const* ppDst, void* pScratch,
                                                    RoiSize roiSize, const int16_t* pKernel,
                                                    int xAnchor, int borderType,
                                                    const uint8_t* borderArg, int divisor) {
  return rows8u16s<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 5, xAnchor, borderType,
                      borderArg, divisor, kAll);
}
// Only whole blocks of four pixels are rounded; the last n mod 4 interior
// pixels are converted as the edges are.
StatusCode ownFilterRowBorderPipeline_8u16s_C3R_X(const uint8_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int kernelSize, int xAnchor, int borderType,
                                                  const uint8_t* borderArg, int divisor) {
  return rows8u16s<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                      borderType, borderArg, divisor, kFours);
}
