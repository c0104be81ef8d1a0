/*
 * Stores raw exponentials in the tap array, summing them on the way, then divides every tap by
 * that sum in a second pass.
 */
#include "filter/gauss/gauss_kernel.h"

#include "core/lanes.h"
#include "filter/gauss/exp4_32f.h"

void ownGaussKernel_32f(float* taps, int k, float sigma) {
  using L = pxl::Lanes<float>;
  const float twoSigmaSq = (sigma + sigma) * sigma;
  const int r = k / 2;
  auto argument = [&](int i) {
    const float d = static_cast<float>(i - r);
    return -(d * d) / twoSigmaSq;
  };
  // For k = 7 this is 4: taps 0 to 3 take the vector loop, taps 4 to 6 the single one.
  const int grouped = k / 4 * 4;
  __m128 lanes = L::zero();
  for (int i = 0; i < grouped; i += 4) {
    const __m128 e =
        pxl::exp4_32f(_mm_setr_ps(argument(i), argument(i + 1), argument(i + 2), argument(i + 3)));
    L::store(taps + i, e);
    lanes = L::add(lanes, e);
  }
  float l[4];
  L::store(l, lanes);
  float sum = grouped ? (l[0] + l[1]) + (l[2] + l[3]) : 0.0f;
  for (int i = grouped; i < k; ++i) {
    taps[i] = _mm_cvtss_f32(pxl::exp4_32f(L::set1(argument(i))));
    sum += taps[i];
  }
  for (int i = 0; i < k; ++i) taps[i] /= sum;
}
