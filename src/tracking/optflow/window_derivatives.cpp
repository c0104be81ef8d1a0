// Derivatives inside the tracker's windows.
#include "tracking/optflow/window_derivatives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"

namespace {

using pxl::rowAt;

// Rounded to nearest (the processor's conversion, ties to even) and limited
// to 16 bits.
inline int16_t toInt16(float v) {
  return static_cast<int16_t>(std::clamp(_mm_cvtss_si32(_mm_set_ss(v)), -32768, 32767));
}

using F = pxl::Lanes<float>;

// Four elements of a row as floats (16-bit values converted exactly).
inline __m128 load4(const float* p) { return F::load(p); }
inline __m128 load4(const int16_t* p) {
  const __m128i v = pxl::loadLowBytes(p);
  return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
}
inline void store4(float* p, __m128 v) { F::store(p, v); }
// Rounded as toInt16 does: the conversion's out-of-range answer and
// anything beyond 16 bits saturate alike.
inline void store4(int16_t* p, __m128 v) {
  const __m128i r = _mm_cvtps_epi32(v);
  pxl::storeLowBytes(p, _mm_packs_epi32(r, r));
}

// Rows of n outputs four at a time, each lane computing one output with the
// single-precision operations of the scalar formula in the same order.
template <class Four, class One>
void across(int n, Four&& four, One&& one) {
  pxl::stepsEndingAtRowEnd<4>(n, four, one);
}

// Separable Scharr over 32: a row pass giving the central difference A and
// the 3-10-3 smoothing B of every source row, then the column passes.
template <class T>
void optConvolution(const T* pSrc, int srcStep, int height, int width, T* pDx, int dxStep, T* pDy,
                    int dyStep, float* A, float* B) {
  if (height < 3 || width < 3) return;
  const int n = width - 2;
  const __m128 k3 = _mm_set1_ps(0.09375f), k10 = _mm_set1_ps(0.3125f);
  for (int y = 0; y < height; ++y) {
    const T* s = rowAt(pSrc, srcStep, y);
    float* a = A + static_cast<ptrdiff_t>(n) * y;
    float* b = B + static_cast<ptrdiff_t>(n) * y;
    across(
        n,
        [&](int x) {
          const __m128 s0 = load4(s + x), s1 = load4(s + x + 1), s2 = load4(s + x + 2);
          F::store(a + x, F::sub(s2, s0));
          F::store(b + x, _mm_add_ps(_mm_add_ps(_mm_mul_ps(k3, s0), _mm_mul_ps(k10, s1)),
                                     _mm_mul_ps(k3, s2)));
        },
        [&](int x) {
          const float s0 = s[x], s1 = s[x + 1], s2 = s[x + 2];
          a[x] = s2 - s0;
          b[x] = 0.09375f * s0 + 0.3125f * s1 + 0.09375f * s2;
        });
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
    across(
        n,
        [&](int x) {
          const __m128 v = _mm_add_ps(
              _mm_add_ps(_mm_mul_ps(k3, F::load(a0 + x)), _mm_mul_ps(k10, F::load(a0 + x + n))),
              _mm_mul_ps(k3, F::load(a0 + x + 2 * n)));
          store4(dx + x, v);
          store4(dy + x, _mm_sub_ps(F::load(b0 + x + 2 * n), F::load(b0 + x)));
        },
        [&](int x) {
          dx[x] = store(0.09375f * a0[x] + 0.3125f * a0[x + n] + 0.09375f * a0[x + 2 * n]);
          dy[x] = store(b0[x + 2 * n] - b0[x]);
        });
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
  if (dstSize.width >= 8) {
    // Eight columns at a time down the rows, each source row converted once
    // for the two outputs it feeds, reading columns x .. x + 8 only; the
    // last block ends at the row's end.
    auto convert = [](const int16_t* p, __m128& l0, __m128& l1, __m128& r0, __m128& r1) {
      const __m128i a = pxl::Lanes<int16_t>::load(p);
      const __m128i b = pxl::Lanes<int16_t>::load(p + 1);
      l0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16));
      l1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(a, a), 16));
      r0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(b, b), 16));
      r1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(b, b), 16));
    };
    auto columns = [&](int x) {
      __m128 l0, l1, r0, r1;
      convert(pSrc + x, l0, l1, r0, r1);
      for (int y = 0; y < dstSize.height; ++y) {
        const __m128 top0 = _mm_add_ps(_mm_mul_ps(v00, l0), _mm_mul_ps(v01, r0));
        const __m128 top1 = _mm_add_ps(_mm_mul_ps(v00, l1), _mm_mul_ps(v01, r1));
        convert(rowAt(pSrc, srcStep, y + 1) + x, l0, l1, r0, r1);
        const __m128 bottom0 = _mm_add_ps(_mm_mul_ps(v10, l0), _mm_mul_ps(v11, r0));
        const __m128 bottom1 = _mm_add_ps(_mm_mul_ps(v10, l1), _mm_mul_ps(v11, r1));
        int16_t* d = rowAt(pDst, dstStep, y) + x;
        const __m128i q0 = _mm_cvtps_epi32(_mm_add_ps(top0, bottom0));
        const __m128i q1 = _mm_cvtps_epi32(_mm_add_ps(top1, bottom1));
        pxl::Lanes<int16_t>::store(d, _mm_packs_epi32(q0, q1));
      }
    };
    pxl::stepsEndingAtRowEnd<8>(dstSize.width, columns, [](int) {});
    return StatusOk;
  }
  for (int y = 0; y < dstSize.height; ++y) {
    const int16_t* s0 = rowAt(pSrc, srcStep, y);
    const int16_t* s1 = rowAt(pSrc, srcStep, y + 1);
    int16_t* d = rowAt(pDst, dstStep, y);
    // Four pixels a step, reading columns x .. x + 4 only.
    across(
        dstSize.width,
        [&](int x) {
          const __m128 top =
              _mm_add_ps(_mm_mul_ps(v00, load4(s0 + x)), _mm_mul_ps(v01, load4(s0 + x + 1)));
          const __m128 bottom =
              _mm_add_ps(_mm_mul_ps(v10, load4(s1 + x)), _mm_mul_ps(v11, load4(s1 + x + 1)));
          store4(d + x, _mm_add_ps(top, bottom));
        },
        [&](int x) {
          d[x] = toInt16((w00 * s0[x] + w01 * s0[x + 1]) + (w10 * s1[x] + w11 * s1[x + 1]));
        });
  }
  return StatusOk;
}
