#include "filter/gauss/gauss_kernel.h"

#include <emmintrin.h>

#include "filter/gauss/exp4_32f.h"

void ownGaussKernel_32f(float* taps, int k, float sigma) {
  const float twoSigmaSq = (sigma + sigma) * sigma;
  const int r = k / 2;
  auto argument = [&](int i) {
    const float d = static_cast<float>(i - r);
    return -(d * d) / twoSigmaSq;
  };
  const int grouped = k / 4 * 4;
  __m128 lanes = _mm_setzero_ps();
  for (int i = 0; i < grouped; i += 4) {
    const __m128 e =
        pxl::exp4_32f(_mm_setr_ps(argument(i), argument(i + 1), argument(i + 2), argument(i + 3)));
    _mm_storeu_ps(taps + i, e);
    lanes = _mm_add_ps(lanes, e);
  }
  float l[4];
  _mm_storeu_ps(l, lanes);
  float sum = grouped ? (l[0] + l[1]) + (l[2] + l[3]) : 0.0f;
  for (int i = grouped; i < k; ++i) {
    taps[i] = _mm_cvtss_f32(pxl::exp4_32f(_mm_set1_ps(argument(i))));
    sum += taps[i];
  }
  for (int i = 0; i < k; ++i) taps[i] /= sum;
}
