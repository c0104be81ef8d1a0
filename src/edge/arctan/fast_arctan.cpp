// Fast vector arctangent: a minimax quadratic on the ratio of the smaller
// to the larger absolute coordinate gives the first octant's angle in
// degrees; sign flips and additions of 90, 180 and 360, selected per lane,
// carry it round the circle. Four elements per step, no division.
#include "core/pxl_internal.h"

#include <xmmintrin.h>

#include "core/lanes.h"
#include "core/vector_copy.h"

namespace {

using L32f = pxl::Lanes<float>;

inline __m128 angles(__m128 y, __m128 x) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 ax = _mm_andnot_ps(sign, x), ay = _mm_andnot_ps(sign, y);
  const __m128 d = _mm_max_ps(_mm_max_ps(ax, ay), _mm_set1_ps(1e-08f));
  // The reciprocal estimate and one Newton step: 2 r0 - (d r0) r0.
  const __m128 r0 = _mm_rcp_ps(d);
  const __m128 r1 = _mm_sub_ps(_mm_add_ps(r0, r0), _mm_mul_ps(_mm_mul_ps(d, r0), r0));
  const __m128 t = _mm_mul_ps(_mm_min_ps(ax, ay), r1);
  __m128 a = _mm_add_ps(
      _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(-15.8131895f), t), _mm_set1_ps(61.094196f)), t),
      _mm_set1_ps(-0.14050041f));
  // Where the mask holds: a = quarter - a, as a sign flip and an addition.
  const auto reflect = [&](__m128 mask, float quarter) {
    a = _mm_xor_ps(a, _mm_and_ps(mask, sign));
    a = _mm_add_ps(a, _mm_and_ps(mask, _mm_set1_ps(quarter)));
  };
  reflect(_mm_cmplt_ps(ax, ay), 90.0f);
  reflect(_mm_cmplt_ps(x, _mm_setzero_ps()), 180.0f);
  reflect(_mm_cmplt_ps(y, _mm_setzero_ps()), 360.0f);
  return a;
}

}  // namespace

StatusCode pxlibFastArctan_32f(const float* pSrcY, const float* pSrcX, float* pDst, int len) {
  if (!pSrcY || !pSrcX || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  const int body = len & ~3;
  for (int i = 0; i < body; i += 4)
    L32f::store(pDst + i, angles(L32f::load(pSrcY + i), L32f::load(pSrcX + i)));
  const int rest = len - body;
  if (rest > 0) {
    // The last elements through the same four lanes, the others holding 1.
    alignas(16) float y[4] = {1.0f, 1.0f, 1.0f, 1.0f}, x[4] = {1.0f, 1.0f, 1.0f, 1.0f}, a[4];
    pxlsCopy_32f(pSrcY + body, y, rest);
    pxlsCopy_32f(pSrcX + body, x, rest);
    L32f::storeAligned(a, angles(L32f::loadAligned(y), L32f::loadAligned(x)));
    pxlsCopy_32f(a, pDst + body, rest);
  }
  return StatusOk;
}
