// Four-lane single-precision exponential: e^x = 2^n x e^f with
// n = floor(x log2(e) + 1/2) and f = x - n ln 2 (ln 2 split in two parts so
// that f is nearly exact), e^f from a degree-7 polynomial on |f| <= ln2 / 2.
// Within 2 ulp over the normal range; results below the smallest normal
// float are formed in two scalings (denormals within a few units of the last
// place), -inf and arguments below -104 give +0, above 88.72 +inf, and NaN
// stays NaN. Independent of the rounding mode.
#pragma once

#include <emmintrin.h>

namespace pxl {

inline __m128 exp4_32f(__m128 x) {
  const __m128 hi = _mm_set1_ps(88.7228394f);
  const __m128 lo = _mm_set1_ps(-104.0f);
  // min/max return their second operand on NaN, so NaN survives here.
  __m128 v = _mm_max_ps(lo, _mm_min_ps(hi, x));
  // floor(v log2e + 0.5) without depending on the rounding mode.
  const __m128 t = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(1.44269504f)), _mm_set1_ps(0.5f));
  __m128i n = _mm_cvttps_epi32(t);
  __m128 nf = _mm_cvtepi32_ps(n);
  const __m128 over = _mm_cmpgt_ps(nf, t);
  nf = _mm_sub_ps(nf, _mm_and_ps(over, _mm_set1_ps(1.0f)));
  n = _mm_cvtps_epi32(nf);  // integral already: exact under any rounding mode
  __m128 f = _mm_sub_ps(v, _mm_mul_ps(nf, _mm_set1_ps(0.693359375f)));
  f = _mm_sub_ps(f, _mm_mul_ps(nf, _mm_set1_ps(-2.12194440e-4f)));
  // e^f = 1 + f + f^2 (1/2 + f/6 + ...), the inner coefficients fitted on the interval.
  __m128 p = _mm_set1_ps(1.9875691500e-4f);
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.3981999507e-3f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(8.3334519073e-3f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(4.1665795894e-2f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.6666665459e-1f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(5.0000001201e-1f));
  p = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, f), f), _mm_add_ps(f, _mm_set1_ps(1.0f)));
  // 2^n as two normal factors, n = n1 + n2 with n in [-150, 128].
  const __m128i n1 = _mm_srai_epi32(n, 1);
  const __m128i n2 = _mm_sub_epi32(n, n1);
  const __m128i bias = _mm_set1_epi32(127);
  const __m128 s1 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n1, bias), 23));
  const __m128 s2 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n2, bias), 23));
  __m128 r = _mm_mul_ps(_mm_mul_ps(p, s1), s2);
  // Outside the clamped range: +0 below, +inf above; NaN passes through.
  r = _mm_andnot_ps(_mm_cmplt_ps(x, lo), r);
  const __m128 inf = _mm_set1_ps(__builtin_inff());
  const __m128 big = _mm_cmpgt_ps(x, hi);
  r = _mm_or_ps(_mm_andnot_ps(big, r), _mm_and_ps(big, inf));
  const __m128 nan = _mm_cmpunord_ps(x, x);
  return _mm_or_ps(_mm_andnot_ps(nan, r), _mm_and_ps(nan, x));
}

}  // namespace pxl
