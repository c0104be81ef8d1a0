#include "core/vector_copy.h"

#include <cstring>

#include "core/copy_blocks.h"

using namespace pxl::blk;

namespace {

constexpr size_t kCopyStreamMin = size_t{1} << 20;
constexpr size_t kFillStreamAbove = 524288;
constexpr size_t kFill32StreamAbove = 262144;

// Destination aligned, n >= 2^20: streams when the cache is known and at
// most twice n, otherwise the ordinary copy. Kept out of line so that the
// probe call costs the short paths nothing.
[[gnu::noinline]] void copyLarge(const uint8_t* s, uint8_t* d, size_t n, CacheProbe probe) {
  const int64_t size = probe();
  if (size >= 0 && static_cast<int64_t>(n) >= size / 2) {
    n = streamUnits(s, d, n);
    _mm_sfence();
    copyShort(s, d, n);
  } else if (aligned16(s)) {
    copyAlignedInOrder(s, d, n);
  } else {
    copyMisaligned(s, d, n);
  }
}

// n >= 64.
inline void copyLong(const uint8_t* s, uint8_t* d, size_t n, CacheProbe probe) {
  if (!aligned16(d)) {
    alignDestination(s, d, n);
    if (n < 64) {
      copyShort(s, d, n);
      return;
    }
    // The same misalignment on both sides: aligned now, never streams.
    if (aligned16(s)) {
      copyAlignedInOrder(s, d, n);
      return;
    }
  }
  if (n >= kCopyStreamMin)
    copyLarge(s, d, n, probe);
  else if (aligned16(s))
    copyAlignedInOrder(s, d, n);
  else
    copyMisaligned(s, d, n);
}

// The whole byte copy. Its ordinary paths are inlined into every routine, so
// a call costs one level; only runs that ask the probe leave the function.
inline void copyBytes(const uint8_t* s, uint8_t* d, size_t n, CacheProbe probe) {
  if (n < 64)
    copyShort(s, d, n);
  else
    copyLong(s, d, n, probe);
}

template <size_t N>
void put(uint8_t* d, uint64_t pattern) {
  std::memcpy(d, &pattern, N);
}

// n < 16, possibly overlapping stores.
inline void setShort(uint8_t* d, size_t n, uint64_t pattern) {
  if (n >= 8) {
    put<8>(d, pattern);
    put<8>(d + n - 8, pattern);
  } else if (n >= 4) {
    put<4>(d, pattern);
    put<4>(d + n - 4, pattern);
  } else if (n > 0) {
    d[0] = d[n / 2] = d[n - 1] = static_cast<uint8_t>(pattern);
  }
}

// Destination aligned, and the run started 16 bytes or more before d + n:
// 64-byte blocks, up to three 16-byte stores, and the 0 to 15 bytes left as
// one 16-byte store ending at the run's end (over bytes already set).
inline void fillBlocks(uint8_t* d, size_t n, __m128i v) {
  for (; n >= 64; d += 64, n -= 64) {
    sta(d, v);
    sta(d + 16, v);
    sta(d + 32, v);
    sta(d + 48, v);
  }
  for (; n >= 16; d += 16, n -= 16) sta(d, v);
  if (n > 0) st(d + n - 16, v);
}

// The same, every whole 16-byte unit with non-temporal stores, then a fence
// before the ordinary store of the last bytes.
[[gnu::noinline]] void fillStream(uint8_t* d, size_t n, __m128i v) {
  for (; n >= 16; d += 16, n -= 16) stnt(d, v);
  _mm_sfence();
  if (n > 0) st(d + n - 16, v);
}

// Destination aligned, n > 512 KiB: streams when the cache is known and at
// most n, otherwise ordinary stores.
[[gnu::noinline]] void fillLarge(uint8_t* d, size_t n, __m128i v, CacheProbe probe) {
  const int64_t size = probe();
  if (size >= 0 && static_cast<int64_t>(n) >= size)
    fillStream(d, n, v);
  else
    fillBlocks(d, n, v);
}

// n >= 16: one unaligned 16-byte store covers the bytes up to the
// destination's next 16-byte boundary.
inline void fillLong(uint8_t* d, size_t n, __m128i v, CacheProbe probe) {
  if (!aligned16(d)) {
    st(d, v);
    const size_t k = 16 - (addr(d) & 15);
    d += k;
    n -= k;
  }
  if (n > kFillStreamAbove)
    fillLarge(d, n, v, probe);
  else
    fillBlocks(d, n, v);
}

// The whole byte fill, inlined like the copy.
inline void fillBytes(uint8_t value, uint8_t* d, size_t n, CacheProbe probe) {
  if (n < 16)
    setShort(d, n, value * 0x0101010101010101ull);
  else
    fillLong(d, n, _mm_set1_epi8(static_cast<char>(value)), probe);
}

// 32-bit fill of c > 262,144 elements at a 4-byte aligned address.
[[gnu::noinline]] void set32Large(uint32_t value, uint8_t* d, size_t c, CacheProbe probe) {
  for (; !aligned16(d); d += 4, --c) std::memcpy(d, &value, 4);
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  const int64_t size = probe();
  if (size >= 0 && static_cast<int64_t>(c) > size / 4)
    fillStream(d, 4 * c, v);
  else
    fillBlocks(d, 4 * c, v);
}

// 32-bit fill of c >= 1 elements at a 4-byte aligned address.
inline void set32Aligned(uint32_t value, uint8_t* d, size_t c, CacheProbe probe) {
  if (c > kFill32StreamAbove) {
    set32Large(value, d, c, probe);
  } else if (c < 4) {
    setShort(d, 4 * c, value * 0x0000000100000001ull);
  } else {
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    st(d, v);
    const size_t advance = 16 - (addr(d) & 15);
    fillBlocks(d + advance, 4 * c - advance, v);
  }
}

inline void set32(int32_t value, int32_t* pDst, size_t count, CacheProbe probe) {
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  const uint32_t v = static_cast<uint32_t>(value);
  switch (addr(d) & 3) {
    case 0: set32Aligned(v, d, count, probe); break;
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
}

}  // namespace

uint8_t* ownsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  copyBytes(pSrc, pDst, byteCount, probe);
  return pDst;
}

uint8_t* ownsSet_8u(uint8_t value, uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  fillBytes(value, pDst, byteCount, probe);
  return pDst;
}

uint8_t* ownsZero_8u(uint8_t* pDst, size_t byteCount, CacheProbe probe) {
  fillBytes(0, pDst, byteCount, probe);
  return pDst;
}

int32_t* ownsSet_32s(int32_t value, int32_t* pDst, size_t count, CacheProbe probe) {
  set32(value, pDst, count, probe);
  return pDst;
}

// ---- The checked routines -------------------------------------------------

namespace {

template <class T>
StatusCode copyElements(const T* pSrc, T* pDst, int len) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  copyBytes(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
            static_cast<size_t>(len) * sizeof(T), ownCacheSizeOnce);
  return StatusOk;
}

template <class T>
StatusCode zeroElements(T* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  fillBytes(0, reinterpret_cast<uint8_t*>(pDst), static_cast<size_t>(len) * sizeof(T),
            ownCacheSizeOnce);
  return StatusOk;
}

}  // namespace

StatusCode pxlsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int len) {
  return copyElements(pSrc, pDst, len);
}
StatusCode pxlsCopy_16s(const int16_t* pSrc, int16_t* pDst, int len) {
  return copyElements(pSrc, pDst, len);
}
StatusCode pxlsCopy_32f(const float* pSrc, float* pDst, int len) {
  return copyElements(pSrc, pDst, len);
}

StatusCode pxlsSet_8u(uint8_t value, uint8_t* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  fillBytes(value, pDst, static_cast<size_t>(len), ownCacheSizeOnce);
  return StatusOk;
}

StatusCode pxlsSet_32s(int32_t value, int32_t* pDst, int len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  set32(value, pDst, static_cast<size_t>(len), ownCacheSizeOnce);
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
