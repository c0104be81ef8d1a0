/*
 * Enlarges an 8-bit image to twice its width and height in two passes. The horizontal pass turns a
 * source row into 16-bit sums in a ring of three slots, and the vertical pass combines
 * neighbouring slots into two destination rows. Rounding happens only in the second pass, so no
 * precision is lost between them. The rows are split into bands, and each band fills its own ring,
 * so bands share only the read-only source.
 */
#include "pyramid/octave/double8.h"

#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>

#include "core/align.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "core/team.h"
#include "pyramid/octave/row_store.h"
#include "pyramid/octave/signed_bias.h"
#include "pyramid/octave/team_rings.h"

namespace pxl::pyramid {

namespace {

// Rounding up to 8 lanes of 16 bits keeps each slot 16-byte aligned when the ring is: w = 5 with 3
// channels needs 30 sums and takes 32.
int64_t slotElems(int w, int ch) { return alignUp(2 * static_cast<int64_t>(w) * ch, 8); }

// One source row to its 2w horizontal sums per channel: even columns
// s(i-1) + 6 s(i) + s(i+1), odd columns 4 (s(i) + s(i+1)).
template <int CH, bool Signed>
void rowSums(const uint8_t* s, uint16_t* out, int w, const uint8_t* ahead) {
  // Flipping the top bit maps signed -128..127 to 0..255 in order, so the same unsigned arithmetic
  // serves both sample types.
  constexpr uint8_t flip = Signed ? 0x80 : 0;
  auto at = [&](int i, int c) {
    // Index -1 reads sample 1, which is why w must be at least 2. For samples 10, 20 the sums are
    // 20 + 60 + 20 = 100, 4 * 30 = 120, 10 + 120 + 20 = 150 and 4 * 40 = 160.
    i = i < 0 ? 1 : (i > w - 1 ? w - 1 : i);
    return static_cast<int>(s[CH * i + c] ^ flip);
  };
  auto one = [&](int i) {
    for (int c = 0; c < CH; ++c) {
      out[CH * 2 * i + c] = static_cast<uint16_t>(at(i - 1, c) + 6 * at(i, c) + at(i + 1, c));
      out[CH * (2 * i + 1) + c] = static_cast<uint16_t>(4 * (at(i, c) + at(i + 1, c)));
    }
  };
  // Column 0 needs the mirrored neighbour, whereas the blocks read s(i-1) directly from memory and
  // so must start at 1.
  one(0);
  int i = 1;
  const __m128i vflip = _mm_set1_epi8(static_cast<char>(flip)), zero = _mm_setzero_si128();
  auto ld = [&](ptrdiff_t e) {
    return _mm_unpacklo_epi8(flipIf<Signed>(loadLowBytes(s + e), vflip), zero);
  };
  auto sums = [&](ptrdiff_t e, __m128i& even, __m128i& odd) {
    const __m128i l = ld(e - CH), m = ld(e), r = ld(e + CH);
    even = _mm_add_epi16(_mm_add_epi16(l, r),
                         _mm_add_epi16(_mm_slli_epi16(m, 2), _mm_slli_epi16(m, 1)));
    odd = _mm_slli_epi16(_mm_add_epi16(m, r), 2);
  };
  if constexpr (CH == 1) {
    // Eight samples a block, their even and odd sums interleaved.
    for (; i + 8 <= w - 1; i += 8) {
      _mm_prefetch(reinterpret_cast<const char*>(ahead + i), _MM_HINT_T0);
      __m128i even, odd;
      sums(i, even, odd);
      storeBytes(out + 2 * i, _mm_unpacklo_epi16(even, odd));
      storeBytes(out + 2 * i + 8, _mm_unpackhi_epi16(even, odd));
    }
  } else {
    // Two pixels a block: the six even and six odd sums in pixel order
    // (three even, three odd, ...); the four lanes behind the second store
    // are overwritten by the next block.
    const __m128i e1 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, 6, 7, 8, 9);
    const __m128i o1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, -1, -1, -1, -1);
    const __m128i e2 =
        _mm_setr_epi8(10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i o2 = _mm_setr_epi8(-1, -1, 6, 7, 8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
    // The first bound keeps the right-neighbour load, elements 3i + 3 to 3i + 10, inside the row;
    // the second does the same for the 16 lanes stored.
    for (; 3 * i + 10 <= 3 * w - 1 && 6 * i + 16 <= 6 * w; i += 2) {
      _mm_prefetch(reinterpret_cast<const char*>(ahead + 3 * i), _MM_HINT_T0);
      __m128i even, odd;
      sums(3 * i, even, odd);
      uint16_t* o = out + 6 * i;
      storeBytes(o, _mm_or_si128(_mm_shuffle_epi8(even, e1), _mm_shuffle_epi8(odd, o1)));
      storeBytes(o + 8, _mm_or_si128(_mm_shuffle_epi8(even, e2), _mm_shuffle_epi8(odd, o2)));
    }
  }
  // Finishes the columns the blocks leave, always including the last one, whose right neighbour is
  // repeated.
  for (; i < w; ++i) one(i);
}

// Destination rows 2y and 2y + 1 from the sums of source rows y - 1, y, y + 1.
template <bool Signed>
void combine(const uint16_t* u, const uint16_t* m, const uint16_t* d, uint8_t* even, uint8_t* odd,
             int n, bool stream) {
  constexpr uint8_t flip = Signed ? 0x80 : 0;
  const __m128i vflip = _mm_set1_epi8(static_cast<char>(flip));
  const __m128i r32 = _mm_set1_epi16(32), r8 = _mm_set1_epi16(8);
  writeRow<16>(
      even, n, stream,
      [&](int e, Store st) {
        __m128i ev[2];
        for (int k = 0; k < 2; ++k) {
          const __m128i M = loadBytes(m + e + 8 * k);
          const __m128i six = _mm_add_epi16(_mm_slli_epi16(M, 2), _mm_slli_epi16(M, 1));
          const __m128i ud = _mm_add_epi16(loadBytes(u + e + 8 * k), loadBytes(d + e + 8 * k));
          ev[k] = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ud, six), r32), 6);
        }
        // Packing cannot clip: a row sum is at most 8 * 255 = 2040, so the result is at most (8 *
        // 2040 + 32) >> 6 = 255. The bias comes off after rounding, so signed ties round upward.
        putAs(st, even + e, flipIf<Signed>(_mm_packus_epi16(ev[0], ev[1]), vflip));
      },
      [&](int e) { even[e] = static_cast<uint8_t>(((u[e] + 6 * m[e] + d[e] + 32) >> 6) ^ flip); });
  // An odd row lies between source rows y and y + 1 and weighs them equally, so u is not read.
  // Dropping the common factor 4 from the weights turns + 32, >> 6 into + 8, >> 4.
  writeRow<16>(
      odd, n, stream,
      [&](int e, Store st) {
        __m128i od[2];
        for (int k = 0; k < 2; ++k)
          od[k] = _mm_srli_epi16(
              _mm_add_epi16(_mm_add_epi16(loadBytes(m + e + 8 * k), loadBytes(d + e + 8 * k)), r8),
              4);
        putAs(st, odd + e, flipIf<Signed>(_mm_packus_epi16(od[0], od[1]), vflip));
      },
      [&](int e) { odd[e] = static_cast<uint8_t>(((m[e] + d[e] + 8) >> 4) ^ flip); });
}

template <int CH, bool Signed>
void band(const Double8& a, int y0, int rows, uint8_t* ring, bool stream) {
  const int h = a.h, n = 2 * a.w * CH;
  const int64_t stride = slotElems(a.w, CH);
  auto* base = reinterpret_cast<uint16_t*>(ring);
  // Source row r in slot r mod 3; row -1 stands for row 1, row h for h - 1.
  auto slot = [&](int r) {
    r = r < 0 ? 1 : (r > h - 1 ? h - 1 : r);
    return base + stride * (r % 3);
  };
  auto filter = [&](int r) {
    // The next row's lines are asked for while this one is summed.
    if (r >= 0 && r < h)
      rowSums<CH, Signed>(rowAt(a.src, a.srcStep, r), slot(r), a.w,
                          rowAt(a.src, a.srcStep, std::min(r + 1, h - 1)));
  };
  // Fills the window for the band's first row, including neighbours that belong to adjacent bands.
  // Rows outside the image are skipped, since slot() redirects them to rows already summed.
  for (int r = y0 - 1; r <= y0 + 1; ++r) filter(r);
  for (int y = y0; y < y0 + rows; ++y) {
    // Row y + 1 takes the slot of row y - 2, which is no longer needed, so this must come before
    // combine and y must rise by one. At y = h - 1 nothing is summed and slot(h) gives the last
    // row again.
    if (y > y0) filter(y + 1);
    combine<Signed>(slot(y - 1), slot(y), slot(y + 1), rowAt(a.dst, a.dstStep, 2 * y),
                    rowAt(a.dst, a.dstStep, 2 * y + 1), n, stream);
  }
  // Streaming stores are weakly ordered; the fence completes them before the band is reported
  // done.
  if (stream) _mm_sfence();
}

}  // namespace

int64_t double8RingBytes(int w, int ch) { return 3 * 2 * slotElems(w, ch); }

template <int CH>
void double8(const Double8& a, uint8_t* ring0) {
  // The work estimate is the destination size in bytes, 2w * 2h * CH, widened to 64 bits before
  // multiplying. Bands count source rows, so each destination row pair is written by one band.
  const int team = bandTeam(a.h, 4 * static_cast<int64_t>(a.w) * a.h * CH);
  const bool stream = streamPiece(4 * static_cast<int64_t>(a.w) * a.h * CH);
  forEachBand(a.h, team, double8RingBytes(a.w, CH), ring0, [&](int y0, int rows, uint8_t* ring) {
    if (a.isSigned)
      band<CH, true>(a, y0, rows, ring, stream);
    else
      band<CH, false>(a, y0, rows, ring, stream);
  });
}

template void double8<1>(const Double8&, uint8_t*);
template void double8<3>(const Double8&, uint8_t*);

}  // namespace pxl::pyramid
