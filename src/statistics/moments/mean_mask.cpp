// Mean of the pixels an 8u mask selects, of one channel or of one channel
// of interest. Integer sums are exact; the one-channel float sum keeps four
// single-precision lanes over each band, the channel-of-interest float sum
// adds every selected value to a double in pixel order.
#include "core/pxl_internal.h"

#include <cstdint>
#include <type_traits>

#include "statistics/moments/float_lanes.h"
#include "statistics/moments/integer_sums.h"
#include "statistics/moments/moments_frame.h"

namespace {

using pxl::rowAt;
using pxl::Stripe;
using namespace pxl::stats;

struct MaskedSum {
  double sum;
  int64_t count;
};

void foldSum(MaskedSum& acc, const MaskedSum& next) {
  acc.sum += next.sum;
  acc.count += next.count;
}

// Four lanes over the whole band: each row from its first pixel in groups
// of eight (pixel k to lane k mod 4, pixels 0-3 before 4-7), the last
// width mod 8 pixels to lane 0; unselected pixels add +0. The band's sum is
// (p0 + p2) + (p1 + p3) in double precision.
MaskedSum floatBandC1(const float* src, int step, const uint8_t* mask, int maskStep, int64_t w,
                      const Stripe& st) {
  __m128 p = _mm_setzero_ps();
  int64_t n = 0;
  for (int64_t y = st.firstRow; y < st.firstRow + st.rows; ++y) {
    const float* r = rowAt(src, step, y);
    const uint8_t* m = rowAt(mask, maskStep, y);
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const Unselected8 off(m + x);
      p = _mm_add_ps(p, _mm_andnot_ps(off.lo, _mm_loadu_ps(r + x)));
      p = _mm_add_ps(p, _mm_andnot_ps(off.hi, _mm_loadu_ps(r + x + 4)));
    }
    for (; x < w; ++x)
      if (m[x]) p = addLane0(p, r[x]);
    n += selectedIn(m, w);
  }
  alignas(16) float l[4];
  _mm_store_ps(l, p);
  return {(static_cast<double>(l[0]) + l[2]) + (static_cast<double>(l[1]) + l[3]), n};
}

// Every selected value widened and added in pixel order.
MaskedSum floatBandC3(const float* src, int step, const uint8_t* mask, int maskStep, int64_t w,
                      int c, const Stripe& st) {
  double s = 0;
  int64_t n = 0;
  for (int64_t y = st.firstRow; y < st.firstRow + st.rows; ++y) {
    const float* r = rowAt(src, step, y);
    const uint8_t* m = rowAt(mask, maskStep, y);
    for (int64_t x = 0; x < w; ++x)
      if (m[x]) {
        s += r[3 * x + c];
        ++n;
      }
  }
  return {s, n};
}

template <class T, int C>
StatusCode maskedMean(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roi,
                      int coi, double* pMean) {
  if (!pSrc || !pMask || !pMean) return StatusNullPointer;
  if (StatusCode st = checkMoments<T, C, true>(srcStep, maskStep, roi, coi)) return st;
  const int c = C == 3 ? coi - 1 : 0;
  auto band = [&](const Stripe& st, MaskedSum& out) {
    if constexpr (std::is_same_v<T, float>) {
      out = C == 1 ? floatBandC1(pSrc, srcStep, pMask, maskStep, roi.width, st)
                   : floatBandC3(pSrc, srcStep, pMask, maskStep, roi.width, c, st);
    } else {
      int64_t s = 0, n = 0;
      for (int y = st.firstRow; y < st.firstRow + st.rows; ++y) {
        const RowSums r = integerRowSums<T, C, true, false>(
            rowAt(pSrc, srcStep, y), rowAt(pMask, maskStep, y), roi.width, c);
        s += r.sum;
        n += r.count;
      }
      out = {static_cast<double>(s), n};
    }
  };
  // The one-channel 8u mean is never worth a team.
  const bool team = !(std::is_same_v<T, uint8_t> && C == 1) && worthATeam(roi, kPixelsPerThread);
  const MaskedSum total = reduceBands<MaskedSum>(team, roi.height, band, foldSum);
  *pMean = total.count ? total.sum / static_cast<double>(total.count) : 0.0;
  return StatusOk;
}

}  // namespace

#define PXL_MASKED_MEAN(T, C1MR, C3CMR)                                                            \
  StatusCode C1MR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                  double* pMean) {                                                                 \
    return maskedMean<T, 1>(pSrc, srcStep, pMask, maskStep, roiSize, 1, pMean);                    \
  }                                                                                                \
  StatusCode C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep,                 \
                   RoiSize roiSize, int coi, double* pMean) {                                      \
    return maskedMean<T, 3>(pSrc, srcStep, pMask, maskStep, roiSize, coi, pMean);                  \
  }

PXL_MASKED_MEAN(uint8_t, pxliMean_8u_C1MR, pxliMean_8u_C3CMR)
PXL_MASKED_MEAN(int8_t, pxliMean_8s_C1MR, pxliMean_8s_C3CMR)
PXL_MASKED_MEAN(uint16_t, pxliMean_16u_C1MR, pxliMean_16u_C3CMR)
PXL_MASKED_MEAN(float, pxliMean_32f_C1MR, pxliMean_32f_C3CMR)
