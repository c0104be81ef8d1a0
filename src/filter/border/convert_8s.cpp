/*
 * Narrows a row of 16-bit values to signed bytes after scaling, in SSE blocks of sixteen and then
 * one by one for the remainder.
 */
#include "filter/border/convert_8s.h"

#include <tmmintrin.h>

#include "core/lanes.h"

namespace pxl::border {

void truncateRowTo8s(const int16_t* t, int8_t* d, int width, float scale) {
  using F = Lanes<float>;
  const __m128 s = F::set1(scale), lo = F::set1(-128.0f), hi = F::set1(127.0f);
  auto convert = [&](__m128i v) {
    // Clamping must precede the conversion, since an out-of-range float converts to the most
    // negative int and a large positive value would end as -128.
    return _mm_cvttps_epi32(F::min(F::max(_mm_mul_ps(_mm_cvtepi32_ps(v), s), lo), hi));
  };
  auto widen = [&](__m128i v, __m128i& low, __m128i& high) {
    // Pairing each value with itself puts it in the upper half, so the arithmetic shift extends
    // its sign.
    low = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    high = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
  };
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i a0, a1, b0, b1;
    widen(Lanes<int16_t>::load(t + x), a0, a1);
    widen(Lanes<int16_t>::load(t + x + 8), b0, b1);
    const __m128i lowHalf = _mm_packs_epi32(convert(a0), convert(a1));
    const __m128i highHalf = _mm_packs_epi32(convert(b0), convert(b1));
    Lanes<int8_t>::store(d + x, _mm_packs_epi16(lowHalf, highHalf));
  }
  for (; x < width; ++x) {
    float v = static_cast<float>(t[x]) * scale;
    v = v > 127.0f ? 127.0f : (v < -128.0f ? -128.0f : v);
    d[x] = static_cast<int8_t>(v);
  }
}

}  // namespace pxl::border
