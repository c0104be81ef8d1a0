// The step down a pyramid: checks, smoothing into the state's intermediate
// image, then resampling at the rate into the caller's destination
// (bilinear, or every second sample at rate 2).
#include "core/pxl_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/checks.h"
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

// Bilinear resampling of the w x h intermediate image at positions i x rate:
// each row first (in place: destination column i reads only samples at or
// after i), then the rows of the destination from two intermediate rows.
template <class Dst, class Mid, int CH>
void resampleBilinear(Mid* mid, int pitch, RoiSize src, Dst* pDst, int dstStep, RoiSize dst, float rate) {
  for (int y = 0; y < src.height; ++y) {
    Mid* row = mid + static_cast<ptrdiff_t>(pitch) * y;
    for (int i = 0; i < dst.width; ++i) {
      const float x = static_cast<float>(i) * rate;
      const int x0 = static_cast<int>(x);
      const float f = x - static_cast<float>(x0);
      const bool two = i < dst.width - 1 || x0 + 1 < src.width;
      for (int k = 0; k < CH; ++k)
        row[i * CH + k] = two ? lerp(row[x0 * CH + k], row[(x0 + 1) * CH + k], f) : row[x0 * CH + k];
    }
  }
  const int n = dst.width * CH;
  for (int j = 0; j < dst.height; ++j) {
    const float y = static_cast<float>(j) * rate;
    const int y0 = static_cast<int>(y);
    const float g = y - static_cast<float>(y0);
    const bool two = j < dst.height - 1 || y0 + 1 < src.height;
    const Mid* r0 = mid + static_cast<ptrdiff_t>(pitch) * y0;
    const Mid* r1 = two ? r0 + pitch : r0;
    Dst* d = rowAt(pDst, dstStep, j);
    for (int e = 0; e < n; ++e) d[e] = toDst<Dst>(two ? lerp(r0[e], r1[e], g) : r0[e]);
  }
}

// Rate 2: every second sample of every second row.
template <class Dst, class Mid, int CH>
void resampleHalf(const Mid* mid, int pitch, Dst* pDst, int dstStep, RoiSize dst) {
  for (int j = 0; j < dst.height; ++j) {
    const Mid* r = mid + static_cast<ptrdiff_t>(pitch) * 2 * j;
    Dst* d = rowAt(pDst, dstStep, j);
    for (int i = 0; i < dst.width; ++i)
      for (int k = 0; k < CH; ++k) d[i * CH + k] = toDst<Dst>(r[2 * i * CH + k]);
  }
}

template <class T, int CH>
StatusCode layerDown(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, RoiSize dstRoi,
                     PyramidLayerDownState* st) {
  using Mid = typename Smooth<T>::Mid;
  if (const StatusCode s = checkStepArgs<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, st)) return s;
  if (srcRoi.width > st->roiSize.width || srcRoi.height > st->roiSize.height) return StatusBadSize;
  const RoiSize expect = downSize(srcRoi, st->rate);
  if (dstRoi.width != expect.width || dstRoi.height != expect.height) return StatusBadSize;

  const int K = st->kerSize;
  const bool half = isRate2(st->rate) && expect.width == (srcRoi.width + 1) / 2 &&
                    expect.height == (srcRoi.height + 1) / 2;
  const bool small = srcRoi.width <= K || srcRoi.height <= K;
  if constexpr (std::is_same_v<T, uint8_t> && CH == 1) {
    if (half && !small && K == 5 && st->pContext->fastPath != 0) {
      smoothDecimate5_8u(pSrc, srcStep, srcRoi, st, pDst, dstStep);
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

#define PXL_LAYER_DOWN(suffix, T, CH)                                                                     \
  StatusCode pxliPyramidLayerDown_##suffix(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, \
                                           RoiSize dstRoi, PyramidLayerDownState* pState) {              \
    return layerDown<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pState);                       \
  }

PXL_LAYER_DOWN(8u_C1R, uint8_t, 1)
PXL_LAYER_DOWN(8u_C3R, uint8_t, 3)
PXL_LAYER_DOWN(16u_C1R, uint16_t, 1)
PXL_LAYER_DOWN(16u_C3R, uint16_t, 3)
PXL_LAYER_DOWN(32f_C1R, float, 1)
PXL_LAYER_DOWN(32f_C3R, float, 3)
