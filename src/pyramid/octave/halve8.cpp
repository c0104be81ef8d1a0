#include "pyramid/octave/halve8.h"

#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>

#include "core/align.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "pyramid/octave/signed_bias.h"
#include "pyramid/octave/team_rings.h"

namespace pxl::pyramid {

namespace {

inline int mirror1(int x, int n) { return x < 0 ? -x : (x >= n ? 2 * (n - 1) - x : x); }

// Two bytes as one 16-bit lane: the weights of a pair for maddubs.
inline __m128i pairWeights(int lo, int hi) {
  return _mm_set1_epi16(static_cast<short>(hi << 8 | lo));
}

// Slots of 16-byte rows: five of them fit where the caller's buffer holds
// six slots of 32-bit sums.
int64_t slotElems(int w, int ch) { return alignUp(static_cast<int64_t>((w + 1) / 2) * ch, 8); }

// One source row to its horizontal sums at the even columns, biased to
// unsigned (sample + 128) for signed data.
template <int CH, bool Signed>
void rowSums(const uint8_t* s, uint16_t* out, int w, const uint8_t* ahead) {
  constexpr uint8_t flip = Signed ? 0x80 : 0;
  const int dw = (w + 1) / 2, n = dw * CH;
  auto at = [&](int x, int c) { return static_cast<int>(s[CH * mirror1(x, w) + c] ^ flip); };
  auto one = [&](int X) {
    const int x = 2 * X;
    for (int c = 0; c < CH; ++c)
      out[CH * X + c] = static_cast<uint16_t>(at(x - 2, c) + 4 * at(x - 1, c) + 6 * at(x, c) +
                                              4 * at(x + 1, c) + at(x + 2, c));
  };
  one(0);
  int X = 1;
  const __m128i vflip = _mm_set1_epi8(static_cast<char>(flip));
  auto ld = [&](ptrdiff_t e) { return flipIf<Signed>(loadBytes(s + e), vflip); };
  const __m128i k14 = pairWeights(1, 4), k64 = pairWeights(6, 4), k10 = pairWeights(1, 0);
  if constexpr (CH == 1) {
    // Eight sums from three loads: pairs (x-2, x-1), (x, x+1), (x+2, x+3).
    for (; 2 * X + 17 <= w - 1; X += 8) {
      const ptrdiff_t x = 2 * X;
      _mm_prefetch(reinterpret_cast<const char*>(ahead + x), _MM_HINT_T0);
      const __m128i v = _mm_add_epi16(
          _mm_add_epi16(_mm_maddubs_epi16(ld(x - 2), k14), _mm_maddubs_epi16(ld(x), k64)),
          _mm_maddubs_epi16(ld(x + 2), k10));
      storeBytes(out + X, v);
    }
  } else {
    // Two pixels (six sums) from three loads a pixel pair apart, each
    // shuffled into the pairs (e, e + 3) of the six elements; the two
    // lanes behind are zero and the next block overwrites them.
    const __m128i pick = _mm_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1);
    for (; 6 * X + 21 <= 3 * w - 1 && 3 * X + 8 <= n; X += 2) {
      const ptrdiff_t e = 6 * X;
      _mm_prefetch(reinterpret_cast<const char*>(ahead + e), _MM_HINT_T0);
      auto pairs = [&](ptrdiff_t at6) { return _mm_shuffle_epi8(ld(at6), pick); };
      const __m128i v = _mm_add_epi16(
          _mm_add_epi16(_mm_maddubs_epi16(pairs(e - 6), k14), _mm_maddubs_epi16(pairs(e), k64)),
          _mm_maddubs_epi16(pairs(e + 6), k10));
      storeBytes(out + 3 * X, v);
    }
  }
  for (; X < dw; ++X) one(X);
}

// One destination row from the sums of source rows 2Y - 2 .. 2Y + 2.
template <bool Signed>
void combine(const uint16_t* u2, const uint16_t* u1, const uint16_t* m, const uint16_t* d1,
             const uint16_t* d2, uint8_t* d, int n, int round) {
  constexpr uint8_t flip = Signed ? 0x80 : 0;
  int i = 0;
  const __m128i vr = _mm_set1_epi16(static_cast<short>(round));
  const __m128i vflip = _mm_set1_epi8(static_cast<char>(flip));
  auto eight = [&](int e) {
    const __m128i c = loadBytes(m + e);
    __m128i v = _mm_add_epi16(loadBytes(u2 + e), loadBytes(d2 + e));
    v = _mm_add_epi16(v, _mm_slli_epi16(_mm_add_epi16(loadBytes(u1 + e), loadBytes(d1 + e)), 2));
    v = _mm_add_epi16(v, _mm_add_epi16(_mm_slli_epi16(c, 2), _mm_slli_epi16(c, 1)));
    return _mm_srli_epi16(_mm_add_epi16(v, vr), 8);
  };
  for (; i + 16 <= n; i += 16)
    storeBytes(d + i, flipIf<Signed>(_mm_packus_epi16(eight(i), eight(i + 8)), vflip));
  if (i + 8 <= n) {
    const __m128i v = eight(i);
    storeLowBytes(d + i, flipIf<Signed>(_mm_packus_epi16(v, v), vflip));
    i += 8;
  }
  for (; i < n; ++i) {
    const int v = u2[i] + d2[i] + 4 * (u1[i] + d1[i]) + 6 * m[i];
    d[i] = static_cast<uint8_t>(((v + round) >> 8) ^ flip);
  }
}

template <int CH, bool Signed>
void band(const Halve8& a, int y0, int rows, uint8_t* ring) {
  const int h = a.h, n = (a.w + 1) / 2 * CH;
  const int64_t stride = slotElems(a.w, CH);
  auto* base = reinterpret_cast<uint16_t*>(ring);
  // Source row r (mirrored when outside) lives in slot r mod 5: the five
  // rows of a window are consecutive, so their slots differ.
  auto slot = [&](int r) { return base + stride * (mirror1(r, h) % 5); };
  auto filter = [&](int r) {
    // The row two below is the next one read: its lines are asked for
    // while this one is summed.
    if (r >= 0 && r < h)
      rowSums<CH, Signed>(rowAt(a.src, a.srcStep, r), slot(r), a.w,
                          rowAt(a.src, a.srcStep, std::min(r + 2, h - 1)));
  };
  for (int r = 2 * y0 - 2; r <= 2 * y0 + 2; ++r) filter(r);
  for (int Y = y0; Y < y0 + rows; ++Y) {
    if (Y > y0) {
      filter(2 * Y + 1);
      filter(2 * Y + 2);
    }
    combine<Signed>(slot(2 * Y - 2), slot(2 * Y - 1), slot(2 * Y), slot(2 * Y + 1), slot(2 * Y + 2),
                    rowAt(a.dst, a.dstStep, Y), n, a.round);
  }
}

}  // namespace

int64_t halve8RingBytes(int w, int ch) { return 5 * 2 * slotElems(w, ch); }

template <int CH>
void halve8Band(const Halve8& a, int y0, int rows, uint8_t* ring) {
  if (a.isSigned)
    band<CH, true>(a, y0, rows, ring);
  else
    band<CH, false>(a, y0, rows, ring);
}

template <int CH>
void halve8(const Halve8& a, uint8_t* ring0) {
  const int dh = (a.h + 1) / 2;
  const int team = bandTeam(dh, static_cast<int64_t>(dh) * ((a.w + 1) / 2) * CH);
  forEachBand(dh, team, halve8RingBytes(a.w, CH), ring0,
              [&](int y0, int rows, uint8_t* ring) { halve8Band<CH>(a, y0, rows, ring); });
}

template void halve8Band<1>(const Halve8&, int, int, uint8_t*);
template void halve8Band<3>(const Halve8&, int, int, uint8_t*);
template void halve8<1>(const Halve8&, uint8_t*);
template void halve8<3>(const Halve8&, uint8_t*);

}  // namespace pxl::pyramid
