// Byte-moving building blocks shared by the vector copy, the image copy and
// the border copies: short pieces, 64-byte blocks with aligned stores (the
// source read aligned, unaligned or as shifted aligned words), descending
// blocks, and the streaming copy. None reads or writes outside [s, s + n)
// (the streaming copy's prefetch hints, which never fault, aside).
#pragma once

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/lanes.h"

namespace pxl::blk {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline bool aligned16(const void* p) { return (addr(p) & 15) == 0; }

inline __m128i ld(const uint8_t* p) { return loadBytes(p); }
inline __m128i lda(const uint8_t* p) { return Lanes<uint8_t>::loadAligned(p); }
inline void st(uint8_t* p, __m128i v) { storeBytes(p, v); }
inline void sta(uint8_t* p, __m128i v) { put<Store::Aligned>(p, v); }
inline void stnt(uint8_t* p, __m128i v) { put<Store::Streaming>(p, v); }

// n < 64. Every source byte is loaded before any store, in at most two
// (possibly overlapping) pieces per size class, so a short copy costs a few
// branches whatever n is.
inline void copyShort(const uint8_t* s, uint8_t* d, size_t n) {
  if (n >= 16) {
    if (n >= 32) {
      const __m128i a = ld(s), b = ld(s + 16), c = ld(s + n - 32), e = ld(s + n - 16);
      st(d, a);
      st(d + 16, b);
      st(d + n - 32, c);
      st(d + n - 16, e);
    } else {
      const __m128i a = ld(s), b = ld(s + n - 16);
      st(d, a);
      st(d + n - 16, b);
    }
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n > 0) {
    const uint8_t a = s[0], b = s[n / 2], c = s[n - 1];
    d[0] = a;
    d[n / 2] = b;
    d[n - 1] = c;
  }
}

// The last r < 64 bytes of a run of at least 64 bytes whose start lies 64 or
// more bytes before s + r: the 64 bytes ending there, which rewrites up to 63
// bytes already copied with the same values.
inline void copyLast64(const uint8_t* s, uint8_t* d, size_t r) {
  if (r == 0) return;
  const ptrdiff_t back = static_cast<ptrdiff_t>(r) - 64;
  s += back;
  d += back;
  const __m128i a = ld(s), b = ld(s + 16), c = ld(s + 32), e = ld(s + 48);
  st(d, a);
  st(d + 16, b);
  st(d + 32, c);
  st(d + 48, e);
}

// Destination not 16-byte aligned, n >= 16: one unaligned 16-byte copy, then
// both pointers advance to the destination's next boundary (the bytes in
// between are written twice with the same values).
inline void alignDestination(const uint8_t*& s, uint8_t*& d, size_t& n) {
  st(d, ld(s));
  const size_t advance = 16 - (addr(d) & 15);
  s += advance;
  d += advance;
  n -= advance;
}

// Destination aligned, s and d advanced past what was copied. The
// Load(p) functor reads 16 source bytes.
template <class Load>
inline void blocks64(const uint8_t*& s, uint8_t*& d, size_t& n, Load load) {
  for (; n >= 64; s += 64, d += 64, n -= 64) {
    const __m128i a = load(s), b = load(s + 16), c = load(s + 32), e = load(s + 48);
    sta(d, a);
    sta(d + 16, b);
    sta(d + 32, c);
    sta(d + 48, e);
  }
}

// Both aligned, n >= 64, ascending: 64-byte blocks, then the last bytes.
inline void copyAlignedUp(const uint8_t* s, uint8_t* d, size_t n) {
  blocks64(s, d, n, lda);
  copyLast64(s, d, n);
}

// Both aligned, n >= 64, descending: the last 64 bytes when n is not a
// multiple of 64 (leaving a multiple of 64 to do), then 64-byte blocks from
// the end to the start.
inline void copyAlignedDown(const uint8_t* s, uint8_t* d, size_t n) {
  const size_t whole = n & ~size_t{63};
  const uint8_t* se = s + whole;
  uint8_t* de = d + whole;
  copyLast64(se, de, n & 63);
  for (size_t k = whole >> 6; k > 0; --k) {
    se -= 64;
    de -= 64;
    const __m128i a = lda(se + 48), b = lda(se + 32), c = lda(se + 16), e = lda(se);
    sta(de + 48, a);
    sta(de + 32, b);
    sta(de + 16, c);
    sta(de, e);
  }
}

// Both aligned, n >= 64: ascending, the fast direction, unless the
// destination starts inside the source, where only a descending walk copies
// the source as it was.
inline void copyAlignedInOrder(const uint8_t* s, uint8_t* d, size_t n) {
  if (addr(d) > addr(s) && addr(d) - addr(s) < n)
    copyAlignedDown(s, d, n);
  else
    copyAlignedUp(s, d, n);
}

// Source at offset O (4, 8 or 12) within its 16-byte block: destination
// words joined from neighbouring aligned source words. The first aligned
// word starts inside the range (after one unaligned 16-byte copy) and the
// loop keeps 16 bytes in reserve, so no load leaves the source range.
template <int O>
inline void shiftedBlocks(const uint8_t*& s, uint8_t*& d, size_t& n) {
  sta(d, ld(s));
  s += 16;
  d += 16;
  n -= 16;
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
  copyLast64(s, d, n);
}

// How far ahead of the copy the streaming loop asks for source lines. The
// hardware's own prefetcher starts afresh at every 4 KiB page and keeps too
// few lines in flight to cover memory latency on its own; two pages ahead
// keeps the loads from stalling, and further gains nothing measurable.
constexpr uintptr_t kStreamAhead = 8192;

// Destination aligned: copies every whole 16-byte unit with non-temporal
// stores, reading the source as it goes (its lines requested kStreamAhead
// bytes early), and returns the 0 to 15 bytes left. The caller fences. A
// prefetch never faults, so asking for lines past the end of the source is
// harmless.
inline size_t streamUnits(const uint8_t*& s, uint8_t*& d, size_t n) {
  for (; n >= 64; s += 64, d += 64, n -= 64) {
    _mm_prefetch(reinterpret_cast<const char*>(addr(s) + kStreamAhead), _MM_HINT_T0);
    const __m128i a = ld(s), b = ld(s + 16), c = ld(s + 32), e = ld(s + 48);
    stnt(d, a);
    stnt(d + 16, b);
    stnt(d + 32, c);
    stnt(d + 48, e);
  }
  for (; n >= 16; s += 16, d += 16, n -= 16) stnt(d, ld(s));
  return n;
}

}  // namespace pxl::blk
