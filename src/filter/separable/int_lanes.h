// Helpers of the integer row and column kernels: 16-bit and 8-bit samples
// read as floats (one, or four neighbouring ones as a vector), and the two
// conversions of a scaled float sum to an integer: rounded in the current
// rounding mode (the vector blocks) or truncated (single outputs at the
// ends of a row and in the last columns). Both limit the value first, so a
// sum far beyond the int16 range saturates to the sum's sign.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/lanes.h"
#include "filter/separable/vec32f.h"

namespace pxl::sep {

using L16 = Lanes<int16_t>;

// Samples as floats: one (T = float) or four neighbours (T = __m128).
template <class T>
inline T ldi(const int16_t* p) {
  if constexpr (sizeof(T) == sizeof(float)) {
    return static_cast<float>(*p);
  } else {
    const __m128i x = L16::loadLow(p);
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
  }
}

// Clamped into [lo, hi]: above hi gives hi, any other value below lo gives lo.
inline float clampTo(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }
inline __m128 clampTo(__m128 v, float lo, float hi) {
  return L32f::max(L32f::min(v, L32f::set1(hi)), L32f::set1(lo));
}

// Rounded in the current rounding mode, limited to int16.
inline int16_t roundTo16(float v) {
  return static_cast<int16_t>(_mm_cvtss_si32(_mm_set_ss(clampTo(v, -32768.0f, 32767.0f))));
}
inline __m128i roundTo32(__m128 v) { return _mm_cvtps_epi32(clampTo(v, -32768.0f, 32767.0f)); }

// Limited to [lo, hi], then truncated toward zero.
inline int truncIn(float v, float lo, float hi) { return static_cast<int>(clampTo(v, lo, hi)); }
inline int16_t truncTo16(float v) { return static_cast<int16_t>(truncIn(v, -32768.0f, 32767.0f)); }

// Eight 16-bit lanes times s16, shifted right by 14, saturated: the scaling
// of the 16-bit integer kernels.
inline __m128i scaleLow(__m128i sum, __m128i s16) {
  const __m128i lo = _mm_mullo_epi16(sum, s16), hi = _mm_mulhi_epi16(sum, s16);
  const __m128i a = _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 14);
  const __m128i b = _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 14);
  return _mm_packs_epi32(a, b);
}

// The 16-bit integer kernels' scale: (int)(16384.0f / divisor), low 16 bits.
inline int16_t lowScale(int divisor) {
  return static_cast<int16_t>(static_cast<int>(16384.0f / static_cast<float>(divisor)));
}

// The vector form of a 16-bit integer sum (the sum taken modulo 2^16),
// scaled and saturated.
inline int16_t lowVector(int32_t sum32, int16_t s16) {
  const int32_t v = (static_cast<int32_t>(static_cast<int16_t>(sum32)) * s16) >> 14;
  return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// The scalar form: bits 14..29 of the 32-bit sum times s16 (modulo 2^32).
inline int16_t lowScalar(uint32_t sum32, int16_t s16) {
  const uint32_t prod = sum32 * static_cast<uint32_t>(static_cast<int32_t>(s16));
  return static_cast<int16_t>(static_cast<int32_t>(prod) >> 14);
}

}  // namespace pxl::sep
