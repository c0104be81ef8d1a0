#include "core/convert.h"

#include <cstdint>

#include "core/any_address.h"
#include "core/lanes.h"

namespace {

// Eight words widened with zeros and converted as signed 32-bit integers,
// which every 16-bit unsigned value is.
template <pxl::Store S>
inline void convert8(const uint8_t* src, uint8_t* dst) {
  const __m128i w = pxl::loadBytes(src);
  const __m128i z = _mm_setzero_si128();
  const __m128 lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, z));
  const __m128 hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, z));
  auto* d = reinterpret_cast<float*>(dst);
  pxl::put<S>(d, lo);
  pxl::put<S>(d + 4, hi);
}

inline void convert1(const uint8_t* src, uint8_t* dst) {
  pxl::storeAt(dst, static_cast<float>(pxl::loadAt<uint16_t>(src)));
}

// Scalar head to a 16-byte aligned destination (when it is 4-byte aligned),
// blocks of eight, then a tail of at most seven.
void ownpxlsCnvrt_16u32f(const uint16_t* pSrc, float* pDst, int len) {
  const auto* src = reinterpret_cast<const uint8_t*>(pSrc);
  auto* dst = reinterpret_cast<uint8_t*>(pDst);
  int i = 0;
  for (; i < len && (reinterpret_cast<uintptr_t>(dst + 4 * i) & 12) != 0; ++i)
    convert1(src + 2 * i, dst + 4 * i);
  const bool alignedDst = (reinterpret_cast<uintptr_t>(dst + 4 * i) & 15) == 0;
  if (alignedDst)
    for (; i + 8 <= len; i += 8) convert8<pxl::Store::Aligned>(src + 2 * i, dst + 4 * i);
  else
    for (; i + 8 <= len; i += 8) convert8<pxl::Store::Unaligned>(src + 2 * i, dst + 4 * i);
  if (i + 4 <= len) {
    const __m128i w = pxl::loadLowBytes(src + 2 * i);
    pxl::put<pxl::Store::Unaligned>(reinterpret_cast<float*>(dst + 4 * i),
                                    _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128())));
    i += 4;
  }
  for (; i < len; ++i) convert1(src + 2 * i, dst + 4 * i);
}

}  // namespace

StatusCode pxlsConvert_16u32f(const uint16_t* pSrc, float* pDst, int len) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ownpxlsCnvrt_16u32f(pSrc, pDst, len);
  return StatusOk;
}
