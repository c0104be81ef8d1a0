// Derivatives inside the tracker's windows.
#include "tracking/optflow/window_derivatives.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "core/checks.h"

namespace {

using pxl::rowAt;

// Rounded to nearest (the processor's conversion, ties to even) and limited
// to 16 bits.
inline int16_t toInt16(float v) {
  return static_cast<int16_t>(std::clamp(_mm_cvtss_si32(_mm_set_ss(v)), -32768, 32767));
}

// Separable Scharr over 32: a row pass giving the central difference A and
// the 3-10-3 smoothing B of every source row, then the column passes.
template <class T>
void optConvolution(const T* pSrc, int srcStep, int height, int width, T* pDx, int dxStep, T* pDy,
                    int dyStep, float* A, float* B) {
  if (height < 3 || width < 3) return;
  const int n = width - 2;
  for (int y = 0; y < height; ++y) {
    const T* s = rowAt(pSrc, srcStep, y);
    float* a = A + static_cast<ptrdiff_t>(n) * y;
    float* b = B + static_cast<ptrdiff_t>(n) * y;
    for (int x = 0; x < n; ++x) {
      const float s0 = s[x], s1 = s[x + 1], s2 = s[x + 2];
      a[x] = s2 - s0;
      b[x] = 0.09375f * s0 + 0.3125f * s1 + 0.09375f * s2;
    }
  }
  auto store = [](float v) {
    if constexpr (std::is_same_v<T, float>)
      return v;
    else
      return toInt16(v);
  };
  for (int y = 0; y + 2 < height; ++y) {
    const float* a0 = A + static_cast<ptrdiff_t>(n) * y;
    const float* b0 = B + static_cast<ptrdiff_t>(n) * y;
    T* dx = rowAt(pDx, dxStep, y);
    T* dy = rowAt(pDy, dyStep, y);
    for (int x = 0; x < n; ++x) {
      dx[x] = store(0.09375f * a0[x] + 0.3125f * a0[x + n] + 0.09375f * a0[x + 2 * n]);
      dy[x] = store(b0[x + 2 * n] - b0[x]);
    }
  }
}

}  // namespace

void ownOptConvolution_16s_C1R(const int16_t* pSrc, int srcStep, int height, int width,
                               int16_t* pDx, int dxStep, int16_t* pDy, int dyStep, float* pScratchA,
                               float* pScratchB) {
  optConvolution(pSrc, srcStep, height, width, pDx, dxStep, pDy, dyStep, pScratchA, pScratchB);
}

void ownOptConvolution_32f_C1R(const float* pSrc, int srcStep, int height, int width, float* pDx,
                               int dxStep, float* pDy, int dyStep, float* pScratchA,
                               float* pScratchB) {
  optConvolution(pSrc, srcStep, height, width, pDx, dxStep, pDy, dyStep, pScratchA, pScratchB);
}

StatusCode ownModifiedConvolution_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                          int dstStep, RoiSize, RoiSize winSize, RoiSize dstSize,
                                          ImagePointF point) {
  const float ax = point.x - static_cast<float>(winSize.width - 1) * 0.5f;
  const float ay = point.y - static_cast<float>(winSize.height - 1) * 0.5f;
  auto frac = [](float v) {
    const float f = v - static_cast<float>(static_cast<int>(v));
    return f < 0.0f ? f + 1.0f : f;
  };
  const float a = frac(ax), b = frac(ay);
  const float w00 = (1 - a) * (1 - b), w01 = a * (1 - b), w10 = (1 - a) * b, w11 = a * b;
  const __m128 v00 = _mm_set1_ps(w00), v01 = _mm_set1_ps(w01), v10 = _mm_set1_ps(w10),
               v11 = _mm_set1_ps(w11);
  auto ld = [](const int16_t* p) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
  };
  for (int y = 0; y < dstSize.height; ++y) {
    const int16_t* s0 = rowAt(pSrc, srcStep, y);
    const int16_t* s1 = rowAt(pSrc, srcStep, y + 1);
    int16_t* d = rowAt(pDst, dstStep, y);
    int x = 0;
    // Four pixels a step, reading columns x .. x + 4 only.
    for (; x + 4 <= dstSize.width; x += 4) {
      const __m128 top = _mm_add_ps(_mm_mul_ps(v00, ld(s0 + x)), _mm_mul_ps(v01, ld(s0 + x + 1)));
      const __m128 bottom =
          _mm_add_ps(_mm_mul_ps(v10, ld(s1 + x)), _mm_mul_ps(v11, ld(s1 + x + 1)));
      const __m128i r = _mm_cvtps_epi32(_mm_add_ps(top, bottom));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packs_epi32(r, r));
    }
    for (; x < dstSize.width; ++x)
      d[x] = toInt16((w00 * s0[x] + w01 * s0[x + 1]) + (w10 * s1[x] + w11 * s1[x + 1]));
  }
  return StatusOk;
}
