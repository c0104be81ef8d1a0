// The step down a pyramid: checks, smoothing into the state's intermediate
// image, then resampling at the rate into the caller's destination
// (bilinear, or every second sample at rate 2).
#include "core/align.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/team.h"
#include "pyramid/octave/halve8.h"
#include "pyramid/octave/team_rings.h"
#include "pyramid/layer_checks.h"
#include "pyramid/layer_down/layer_down_state.h"
#include "pyramid/layer_down/smooth.h"
#include "pyramid/pyramid_sizes.h"

namespace {

using namespace pxl::pyramid;
using pxl::rowAt;

// Intermediate value to destination sample: integers drop their three
// fractional bits with rounding and saturate; floats pass as they are.
template <class Dst, class Mid>
inline Dst toDst(Mid v) {
  if constexpr (std::is_same_v<Dst, float>) {
    return v;
  } else {
    const int64_t r = (static_cast<int64_t>(v) + 4) >> 3;
    return static_cast<Dst>(std::clamp<int64_t>(r, 0, std::numeric_limits<Dst>::max()));
  }
}

// Linear interpolation between two samples with weight f on the second:
// integers as trunc((p1 f + 0.5) + p0 (1 - f)), floats as p1 f + (1 - f) p0.
template <class Mid>
inline Mid lerp(Mid p0, Mid p1, float f) {
  const float a = static_cast<float>(p0), b = static_cast<float>(p1);
  if constexpr (std::is_same_v<Mid, float>)
    return b * f + (1.0f - f) * a;
  else
    return static_cast<Mid>((b * f + 0.5f) + a * (1.0f - f));
}

// Four interpolations of one destination row from two intermediate rows
// with the same weight g, in the scalar order.
template <class Mid>
inline __m128 lerp4(__m128 p0, __m128 p1, __m128 g, __m128 g1) {
  if constexpr (std::is_same_v<Mid, float>)
    return _mm_add_ps(_mm_mul_ps(p1, g), _mm_mul_ps(g1, p0));
  else
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p1, g), _mm_set1_ps(0.5f)), _mm_mul_ps(p0, g1));
}

template <class Mid>
inline __m128 load4(const Mid* p) {
  if constexpr (std::is_same_v<Mid, float>) {
    return _mm_loadu_ps(p);
  } else if constexpr (std::is_same_v<Mid, int32_t>) {
    return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
  }
}

// One destination row interpolated between intermediate rows r0 and r1.
template <class Dst, class Mid>
void lerpRow(const Mid* r0, const Mid* r1, float g, Dst* d, int n) {
  const __m128 vg = _mm_set1_ps(g), vg1 = _mm_set1_ps(1.0f - g);
  int e = 0;
  for (; e + 4 <= n; e += 4) {
    const __m128 v = lerp4<Mid>(load4(r0 + e), load4(r1 + e), vg, vg1);
    if constexpr (std::is_same_v<Mid, float>) {
      _mm_storeu_ps(d + e, v);
    } else {
      // Truncation, then the three fractional bits rounded off.
      const __m128i q = _mm_srai_epi32(_mm_add_epi32(_mm_cvttps_epi32(v), _mm_set1_epi32(4)), 3);
      if constexpr (std::is_same_v<Dst, uint8_t>) {
        const __m128i p = _mm_packs_epi32(q, q);
        const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(p, p));
        std::memcpy(d + e, &four, 4);
      } else {
        alignas(16) int32_t t[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(t), q);
        for (int l = 0; l < 4; ++l) d[e + l] = static_cast<Dst>(std::clamp(t[l], 0, 65535));
      }
    }
  }
  for (; e < n; ++e) d[e] = toDst<Dst>(lerp(r0[e], r1[e], g));
}

// Bilinear resampling of the w x h intermediate image at positions i x rate:
// each row first (in place: destination column i reads only samples at or
// after i), then the rows of the destination from two intermediate rows.
// The column positions and weights are found once, in the scratch line.
template <class Dst, class Mid, int CH>
void resampleBilinear(Mid* mid, int pitch, RoiSize src, Dst* pDst, int dstStep, RoiSize dst,
                      float rate) {
  auto* line = reinterpret_cast<uint8_t*>(mid + static_cast<ptrdiff_t>(pitch) * src.height);
  line = pxl::alignUpPtr(line, 16);
  auto* x0s = reinterpret_cast<int32_t*>(line);
  auto* fs = reinterpret_cast<float*>(line + 4 * static_cast<size_t>(dst.width));
  for (int i = 0; i < dst.width; ++i) {
    const float x = static_cast<float>(i) * rate;
    x0s[i] = static_cast<int>(x);
    fs[i] = x - static_cast<float>(x0s[i]);
  }
  // The last column takes its sample alone when the next one is outside.
  const int last = dst.width - 1;
  const bool lastAlone = x0s[last] + 1 >= src.width;
  const int lerped = lastAlone ? last : dst.width;
  // Each row, and then each destination row, on its own: the team shares
  // them out with the single call's bits.
  const int team =
      pxl::pyramid::bandTeam(dst.height, static_cast<int64_t>(src.width) * src.height * CH);
  pxl::pyramid::forStripes(team, src.height, [&](const pxl::Stripe& s) {
    for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) {
      Mid* row = mid + static_cast<ptrdiff_t>(pitch) * y;
      for (int i = 0; i < lerped; ++i) {
        const Mid* p = row + x0s[i] * CH;
        for (int k = 0; k < CH; ++k) row[i * CH + k] = lerp(p[k], p[CH + k], fs[i]);
      }
      if (lastAlone)
        for (int k = 0; k < CH; ++k) row[last * CH + k] = row[x0s[last] * CH + k];
    }
  });
  const int n = dst.width * CH;
  pxl::pyramid::forStripes(team, dst.height, [&](const pxl::Stripe& s) {
    for (int j = s.firstRow; j < s.firstRow + s.rows; ++j) {
      const float y = static_cast<float>(j) * rate;
      const int y0 = static_cast<int>(y);
      const float g = y - static_cast<float>(y0);
      const Mid* r0 = mid + static_cast<ptrdiff_t>(pitch) * y0;
      Dst* d = rowAt(pDst, dstStep, j);
      if (j < dst.height - 1 || y0 + 1 < src.height)
        lerpRow(r0, r0 + pitch, g, d, n);
      else
        for (int e = 0; e < n; ++e) d[e] = toDst<Dst>(r0[e]);
    }
  });
}

// Rate 2: every second sample of every second row.
template <class Dst, class Mid, int CH>
void resampleHalf(const Mid* mid, int pitch, Dst* pDst, int dstStep, RoiSize dst) {
  const int team =
      pxl::pyramid::bandTeam(dst.height, static_cast<int64_t>(dst.width) * dst.height * CH);
  pxl::pyramid::forStripes(team, dst.height, [&](const pxl::Stripe& s) {
    for (int j = s.firstRow; j < s.firstRow + s.rows; ++j) {
      const Mid* r = mid + static_cast<ptrdiff_t>(pitch) * 2 * j;
      Dst* d = rowAt(pDst, dstStep, j);
      for (int i = 0; i < dst.width; ++i)
        for (int k = 0; k < CH; ++k) d[i * CH + k] = toDst<Dst>(r[2 * i * CH + k]);
    }
  });
}

// Whether the state's 5-tap kernel is the binomial 1 4 6 4 1 after
// normalisation.
inline bool binomialTaps(const PyramidLayerDownState* st) {
  const auto* t = static_cast<const int16_t*>(st->pKernel);
  return t[0] == 512 && t[1] == 2048 && t[2] == 3072 && t[3] == 2048 && t[4] == 512;
}

template <class T, int CH>
StatusCode layerDown(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep,
                     RoiSize dstRoi, PyramidLayerDownState* st) {
  using Mid = typename Smooth<T>::Mid;
  if (const StatusCode s = checkStepArgs<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, st))
    return s;
  if (srcRoi.width > st->roiSize.width || srcRoi.height > st->roiSize.height) return StatusBadSize;
  const RoiSize expect = downSize(srcRoi, st->rate);
  if (dstRoi.width != expect.width || dstRoi.height != expect.height) return StatusBadSize;

  const int K = st->kerSize;
  const bool half = isRate2(st->rate) && expect.width == (srcRoi.width + 1) / 2 &&
                    expect.height == (srcRoi.height + 1) / 2;
  const bool small = srcRoi.width <= K || srcRoi.height <= K;
  if constexpr (std::is_same_v<T, uint8_t> && CH == 1) {
    if (half && !small && K == 5 && st->pContext->fastPath != 0) {
      if (binomialTaps(st)) {
        // Taps 512 2048 3072 make the fused pass's sum exactly 1024 times the
        // binomial one: the result is (S + 192) >> 8 of the weight-256 sum.
        const Halve8 a{pSrc, srcStep, pDst, dstStep, srcRoi.width, srcRoi.height, 192, false};
        halve8<1>(a, static_cast<uint8_t*>(st->pContext->ppRowBuf[0]));
      } else {
        smoothDecimate5_8u(pSrc, srcStep, srcRoi, st, pDst, dstStep);
      }
      return StatusOk;
    }
  }
  const int pitch = static_cast<int>(midPitch(srcRoi.width, CH, st->dataType));
  Mid* mid = static_cast<Mid*>(st->pBuffer);
  if (small)
    smoothSmall<T, CH>(pSrc, srcStep, srcRoi, st, mid, pitch);
  else
    smoothLevel<T, CH>(pSrc, srcStep, srcRoi, st, mid, pitch);
  if (half)
    resampleHalf<T, Mid, CH>(mid, pitch, pDst, dstStep, dstRoi);
  else
    resampleBilinear<T, Mid, CH>(mid, pitch, srcRoi, pDst, dstStep, dstRoi, st->rate);
  return StatusOk;
}

}  // namespace

#define PXL_LAYER_DOWN(NAME, T, CH)                                                 \
  StatusCode NAME(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, \
                  RoiSize dstRoi, PyramidLayerDownState* pState) {                  \
    return layerDown<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pState);  \
  }

PXL_LAYER_DOWN(pxliPyramidLayerDown_8u_C1R, uint8_t, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_8u_C3R, uint8_t, 3)
PXL_LAYER_DOWN(pxliPyramidLayerDown_16u_C1R, uint16_t, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_16u_C3R, uint16_t, 3)
PXL_LAYER_DOWN(pxliPyramidLayerDown_32f_C1R, float, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_32f_C3R, float, 3)
