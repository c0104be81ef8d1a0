#include "core/vector_copy.h"

#include <cstring>

#include "core/copy_blocks.h"

using namespace pxl::blk;

namespace {

constexpr size_t kCopyStreamMin = size_t{1} << 20;
constexpr size_t kFillStreamAbove = 524288;
constexpr size_t kFill32StreamAbove = 262144;

// With both addresses aligned, the page-offset difference picks the
// direction that keeps loads clear of 4 KiB aliasing with recent stores.
void copyAligned(const uint8_t* s, uint8_t* d, size_t n) {
  const ptrdiff_t diff = static_cast<ptrdiff_t>(addr(s) & 4095) - static_cast<ptrdiff_t>(addr(d) & 4095);
  if ((diff > 0 && diff <= 160) || diff < -3936)
    copyAlignedUp(s, d, n);
  else
    copyAlignedDown(s, d, n);
}

template <size_t N>
void put(uint8_t* d, uint64_t pattern) {
  std::memcpy(d, &pattern, N);
}

// n < 16, possibly overlapping stores.
void setShort(uint8_t* d, size_t n, uint64_t pattern) {
  if (n >= 8) {
    if (n > 8) put<8>(d, pattern);
    put<8>(d + n - 8, pattern);
  } else if (n >= 4) {
    if (n > 4) put<4>(d, pattern);
    put<4>(d + n - 4, pattern);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(pattern);
  }
}

// Destination aligned: 64-byte blocks, up to three 16-byte stores, and the
// 0 to 15 bytes left.
void fillBlocks(uint8_t* d, size_t n, __m128i v) {
  for (; n >= 64; d += 64, n -= 64) { sta(d, v); sta(d + 16, v); sta(d + 32, v); sta(d + 48, v); }
  for (; n >= 16; d += 16, n -= 16) sta(d, v);
  setShort(d, n, static_cast<uint64_t>(_mm_cvtsi128_si64(v)));
}

void fillStream(uint8_t* d, size_t n, __m128i v) {
  for (; n >= 16; d += 16, n -= 16) stnt(d, v);
  _mm_sfence();
  setShort(d, n, static_cast<uint64_t>(_mm_cvtsi128_si64(v)));
}

// 32-bit fill of c >= 1 elements at a 4-byte aligned address.
void set32Aligned(uint32_t value, uint8_t* d, size_t c, CacheProbe probe) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  const uint64_t pair = value * 0x0000000100000001ull;
  if (c <= kFill32StreamAbove) {
    if (c == 1) { std::memcpy(d, &value, 4); return; }
    if (c < 4) { setShort(d, 4 * c, pair); return; }
    st(d, v);
    const size_t advance = 16 - (addr(d) & 15);
    fillBlocks(d + advance, 4 * c - advance, v);
    return;
  }
  for (; !aligned16(d); d += 4, --c) std::memcpy(d, &value, 4);
  const int64_t size = probe();
  if (size >= 0 && static_cast<int64_t>(c) > size / 4)
    fillStream(d, 4 * c, v);
  else
    fillBlocks(d, 4 * c, v);
}

}  // namespace

uint8_t* ownsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  const uint8_t* s = pSrc;
  uint8_t* d = pDst;
  size_t n = byteCount;
  if (n < 64) {
    copyShort(s, d, n);
    return pDst;
  }
  if (!aligned16(d)) {
    st(d, ld(s));
    const size_t advance = 16 - (addr(d) & 15);
    s += advance; d += advance; n -= advance;
    if (n < 64) {
      copyShort(s, d, n);
      return pDst;
    }
    // The same misalignment on both sides: aligned now, never streams.
    if (aligned16(s)) {
      copyAligned(s, d, n);
      return pDst;
    }
  }
  if (n >= kCopyStreamMin) {
    const int64_t size = probe();
    if (size >= 0 && static_cast<int64_t>(n) >= size / 2) {
      n = streamUnits(s, d, n);
      _mm_sfence();
      copyShort(s, d, n);
      return pDst;
    }
  }
  if (aligned16(s))
    copyAligned(s, d, n);
  else
    copyMisaligned(s, d, n);
  return pDst;
}

uint8_t* ownsSet_8u(uint8_t value, uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  const uint64_t pattern = value * 0x0101010101010101ull;
  uint8_t* d = pDst;
  size_t n = byteCount;
  if (n < 16) {
    setShort(d, n, pattern);
    return pDst;
  }
  if (!aligned16(d)) {
    const size_t k = 16 - (addr(d) & 15);
    if (k & 1) { put<1>(d, pattern); d += 1; }
    if (k & 2) { put<2>(d, pattern); d += 2; }
    if (k & 4) { put<4>(d, pattern); d += 4; }
    if (k & 8) { put<8>(d, pattern); d += 8; }
    n -= k;
  }
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  if (n > kFillStreamAbove) {
    const int64_t size = probe();
    if (size >= 0 && static_cast<int64_t>(n) >= size) {
      fillStream(d, n, v);
      return pDst;
    }
  }
  fillBlocks(d, n, v);
  return pDst;
}

uint8_t* ownsZero_8u(uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  return ownsSet_8u(0, pDst, byteCount, probe);
}

int32_t* ownsSet_32s(int32_t value, int32_t* pDst, size_t count, CacheProbe probe) {
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  const uint32_t v = static_cast<uint32_t>(value);
  switch (addr(d) & 3) {
    case 0:
      set32Aligned(v, d, count, probe);
      break;
    case 2:
      // The first and last elements, then the pattern as seen from two bytes
      // on, which is 4-byte aligned.
      std::memcpy(d, &v, 4);
      std::memcpy(d + 4 * (count - 1), &v, 4);
      if (count > 1) set32Aligned((v >> 16) | (v << 16), d + 2, count - 1, probe);
      break;
    default:
      for (size_t i = 0; i < count; ++i) std::memcpy(d + 4 * i, &v, 4);
      break;
  }
  return pDst;
}

// ---- The checked routines -------------------------------------------------

namespace {

template <class T>
StatusCode copyElements(const T* pSrc, T* pDst, int len) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ownsCopy_8u(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
              static_cast<size_t>(len) * sizeof(T));
  return StatusOk;
}

template <class T>
StatusCode zeroElements(T* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ownsZero_8u(reinterpret_cast<uint8_t*>(pDst), static_cast<size_t>(len) * sizeof(T));
  return StatusOk;
}

}  // namespace

StatusCode pxlsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int len) { return copyElements(pSrc, pDst, len); }
StatusCode pxlsCopy_16s(const int16_t* pSrc, int16_t* pDst, int len) { return copyElements(pSrc, pDst, len); }
StatusCode pxlsCopy_32f(const float* pSrc, float* pDst, int len) { return copyElements(pSrc, pDst, len); }

StatusCode pxlsSet_8u(uint8_t value, uint8_t* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ownsSet_8u(value, pDst, static_cast<size_t>(len));
  return StatusOk;
}

StatusCode pxlsSet_32s(int32_t value, int32_t* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ownsSet_32s(value, pDst, static_cast<size_t>(len));
  return StatusOk;
}

StatusCode pxlsSet_32f(float value, float* pDst, int len) {
  int32_t bits;
  std::memcpy(&bits, &value, 4);
  return pxlsSet_32s(bits, reinterpret_cast<int32_t*>(pDst), len);
}

StatusCode pxlsZero_8u(uint8_t* pDst, int len) { return zeroElements(pDst, len); }
StatusCode pxlsZero_16s(int16_t* pDst, int len) { return zeroElements(pDst, len); }
StatusCode pxlsZero_32s(int32_t* pDst, int len) { return zeroElements(pDst, len); }
StatusCode pxlsZero_32f(float* pDst, int len) { return zeroElements(pDst, len); }
