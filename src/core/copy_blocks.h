// Byte-moving building blocks shared by the vector copy, the image copy and
// the border copies: short pieces, 64-byte blocks with aligned stores (the
// source read aligned, unaligned or as shifted aligned words), descending
// blocks, and the streaming copy. None reads or writes outside [s, s + n).
#pragma once

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pxl::blk {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline bool aligned16(const void* p) { return (addr(p) & 15) == 0; }

inline __m128i ld(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i lda(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void st(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void sta(uint8_t* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
inline void stnt(uint8_t* p, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }

template <size_t N>
inline void piece(const uint8_t* s, uint8_t* d) {
  if constexpr (N == 16) {
    st(d, ld(s));
  } else {
    uint8_t v[N];
    std::memcpy(v, s, N);
    std::memcpy(d, v, N);
  }
}

// n < 64: 32, 16, 8 and 4 bytes from the start as the bits of n say, then the
// last 0 to 3 bytes from the end downwards.
inline void copyShort(const uint8_t* s, uint8_t* d, size_t n) {
  if (n & 32) { piece<16>(s, d); piece<16>(s + 16, d + 16); s += 32; d += 32; }
  if (n & 16) { piece<16>(s, d); s += 16; d += 16; }
  if (n & 8) { piece<8>(s, d); s += 8; d += 8; }
  if (n & 4) { piece<4>(s, d); s += 4; d += 4; }
  for (size_t i = n & 3; i > 0; --i) d[i - 1] = s[i - 1];
}

// Destination aligned, s and d advanced past what was copied. The
// Load(p) functor reads 16 source bytes.
template <class Load>
inline void blocks64(const uint8_t*& s, uint8_t*& d, size_t& n, Load load) {
  for (; n >= 64; s += 64, d += 64, n -= 64) {
    const __m128i a = load(s), b = load(s + 16), c = load(s + 32), e = load(s + 48);
    sta(d, a); sta(d + 16, b); sta(d + 32, c); sta(d + 48, e);
  }
}

// Both aligned, ascending: 64-byte blocks, then the short pieces.
inline void copyAlignedUp(const uint8_t* s, uint8_t* d, size_t n) {
  blocks64(s, d, n, lda);
  copyShort(s, d, n);
}

// Both aligned, descending: the pieces the low six bits of n leave over,
// each from the current end, then 64-byte blocks from the end to the start.
inline void copyAlignedDown(const uint8_t* s, uint8_t* d, size_t n) {
  const uint8_t* se = s + n;
  uint8_t* de = d + n;
  if (n & 1) { se -= 1; de -= 1; *de = *se; }
  if (n & 2) { se -= 2; de -= 2; piece<2>(se, de); }
  if (n & 4) { se -= 4; de -= 4; piece<4>(se, de); }
  if (n & 8) { se -= 8; de -= 8; piece<8>(se, de); }
  if (n & 16) { se -= 16; de -= 16; sta(de, lda(se)); }
  if (n & 32) { se -= 32; de -= 32; sta(de + 16, lda(se + 16)); sta(de, lda(se)); }
  for (size_t k = n >> 6; k > 0; --k) {
    se -= 64; de -= 64;
    const __m128i a = lda(se + 48), b = lda(se + 32), c = lda(se + 16), e = lda(se);
    sta(de + 48, a); sta(de + 32, b); sta(de + 16, c); sta(de, e);
  }
}

// Source at offset O (4, 8 or 12) within its 16-byte block: destination
// words joined from neighbouring aligned source words. The first aligned
// word starts inside the range (after one unaligned 16-byte copy) and the
// loop keeps 16 bytes in reserve, so no load leaves the source range.
template <int O>
inline void shiftedBlocks(const uint8_t*& s, uint8_t*& d, size_t& n) {
  sta(d, ld(s));
  s += 16; d += 16; n -= 16;
  const uint8_t* a = s - O;
  __m128i prev = lda(a);
  for (; n >= 64 + 16; a += 64, s += 64, d += 64, n -= 64) {
    const __m128i w1 = lda(a + 16), w2 = lda(a + 32), w3 = lda(a + 48), w4 = lda(a + 64);
    sta(d, _mm_alignr_epi8(w1, prev, O));
    sta(d + 16, _mm_alignr_epi8(w2, w1, O));
    sta(d + 32, _mm_alignr_epi8(w3, w2, O));
    sta(d + 48, _mm_alignr_epi8(w4, w3, O));
    prev = w4;
  }
}

// Destination aligned, source not, n >= 64.
inline void copyMisaligned(const uint8_t* s, uint8_t* d, size_t n) {
  switch (addr(s) & 15) {
    case 4: shiftedBlocks<4>(s, d, n); break;
    case 8: shiftedBlocks<8>(s, d, n); break;
    case 12: shiftedBlocks<12>(s, d, n); break;
    default: break;
  }
  blocks64(s, d, n, ld);
  copyShort(s, d, n);
}

// One read of every 64-byte line of [s, s + n), from offset `first` in steps
// of `stride` (forwards or backwards), so the lines are in the cache before
// they are copied.
inline void touchLines(const uint8_t* s, ptrdiff_t first, ptrdiff_t stride, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += s[first + stride * static_cast<ptrdiff_t>(i)];
  asm volatile("" : : "r"(sum));
}

// Destination aligned: copies every whole 16-byte unit with non-temporal
// stores, 256 KiB blocks first, and returns the 0 to 15 bytes left. The
// caller fences.
inline size_t streamUnits(const uint8_t*& s, uint8_t*& d, size_t n) {
  constexpr size_t kBlock = 262144;
  for (; n >= kBlock; n -= kBlock) {
    touchLines(s, 0, 64, kBlock / 64);
    for (size_t i = 0; i < kBlock; i += 64, s += 64, d += 64) {
      const __m128i a = ld(s), b = ld(s + 16), c = ld(s + 32), e = ld(s + 48);
      stnt(d, a); stnt(d + 16, b); stnt(d + 32, c); stnt(d + 48, e);
    }
  }
  if (n >= 64) touchLines(s, static_cast<ptrdiff_t>(n) - 64, -64, n / 64);
  for (; n >= 16; s += 16, d += 16, n -= 16) stnt(d, ld(s));
  return n;
}

}  // namespace pxl::blk
