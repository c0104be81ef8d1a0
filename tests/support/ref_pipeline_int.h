// Scalar references of the integer separable pipelines, read from their
// behaviour: for every output, which form it takes (by its place in the row,
// the kernel and the divisor; for columns by the row's place and alignment)
// and that form's arithmetic, one rounded single-precision operation at a
// time or exact integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/ref_filter32f.h"

namespace pxlref {

enum class IntRow { R8u16s, R16s, Low };

inline float clampF(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }
// Clamping comes first so that the conversion to int16_t stays in range; nearbyint in the default
// mode sends ties to even, 2.5 to 2 and 3.5 to 4.
inline int16_t rnd16(float v) {
  return static_cast<int16_t>(std::nearbyint(clampF(v, -32768.0f, 32767.0f)));
}
inline int16_t trunc16(float v) { return static_cast<int16_t>(clampF(v, -32768.0f, 32767.0f)); }

// The two forms of the 16-bit integer arithmetic.
inline int16_t lowScaleOf(int divisor) {
  // The reciprocal of the divisor in units of 2^-14, cut towards zero: 16 gives 1024, 3 gives
  // 5461. The divisor must not be zero.
  return static_cast<int16_t>(static_cast<int>(16384.0f / static_cast<float>(divisor)));
}
// Keeps the low 16 bits of the sum before scaling, so a large sum wraps: 40000 becomes -25536, and
// with S = 1024 the result is -1596, where lowScal gives 2500.
inline int16_t lowVec(int64_t exactSum, int16_t S) {
  const int16_t sum16 = static_cast<int16_t>(static_cast<uint16_t>(exactSum & 0xFFFF));
  const int32_t v = (static_cast<int32_t>(sum16) * S) >> 14;
  return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}
inline int16_t lowScal(int64_t exactSum, int16_t S) {
  const uint32_t sum32 = static_cast<uint32_t>(exactSum);
  const uint32_t prod = sum32 * static_cast<uint32_t>(static_cast<int32_t>(S));
  return static_cast<int16_t>((prod >> 14) & 0xFFFF);
}

// Channel c of an interleaved row, as floats (exact for 8- and 16-bit pixels).
template <class Src>
std::vector<float> channelOf(const Src* row, int W, int ch, int c) {
  std::vector<float> chan(W);
  for (int i = 0; i < W; ++i) chan[i] = static_cast<float>(row[i * ch + c]);
  return chan;
}

// One value of a row pass: output x of a channel `chan` (channelOf) of a
// row of ch channels, the channel's constant border value `value`.
inline int16_t rowValue(IntRow family, int ch, const std::vector<float>& chan, int x,
                        const int16_t* kn, int k, int a, int border, float value, int divisor) {
  const int W = static_cast<int>(chan.size());
  const std::vector<float> wf = window(chan.data(), W, x, k, a, border, value);
  std::vector<int64_t> s(k);
  for (int j = 0; j < k; ++j) s[j] = static_cast<int64_t>(wf[j]);
  // R is the number of taps right of the anchor, n the number of places where the whole kernel
  // fits. For W = 10, k = 5, a = 2 the interior is x = 2..7, so n = 6 and i runs 0..5.
  const int R = k - 1 - a, n = W - k + 1;
  const bool interior = W >= k && x >= a && x <= W - 1 - R;
  const int i = x - a;
  int64_t exact = 0;
  for (int j = 0; j < k; ++j) exact += s[j] * kn[j];
  const float sc = 1.0f / static_cast<float>(divisor);

  if (family == IntRow::R8u16s) {
    const float v = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(exact))) * sc;
    // Three-channel rows with kernel lengths other than 3 and 5 round in whole groups of four:
    // with n = 10, i = 0..7 round and i = 8, 9 truncate like the border pixels.
    const bool x3 = ch == 3 && k != 3 && k != 5;
    return interior && (!x3 || i < n / 4 * 4) ? rnd16(v) : trunc16(v);
  }
  if (family == IntRow::Low) {
    const int16_t S = lowScaleOf(divisor);
    const bool shift = ch == 1 && k == 5 && border == 1 && a == 2 && kn[0] == kn[4] &&
                       kn[1] == kn[3] && W >= 11 && divisor == 16;
    if (shift) {
      // The bound is on x, not i, so left border pixels are included. W = 11 gives x < 8; there
      // the sum wraps to 16 bits before the shift, while later pixels shift the 32-bit sum and
      // then keep its low half.
      if (x < (W - 2) / 8 * 8) {
        const int64_t sym = kn[0] * (s[0] + s[4]) + kn[1] * (s[1] + s[3]) + kn[2] * s[2];
        return static_cast<int16_t>(static_cast<int16_t>(sym & 0xFFFF) >> 4);
      }
      return static_cast<int16_t>((static_cast<int32_t>(static_cast<uint32_t>(exact)) >> 4) &
                                  0xFFFF);
    }
    return interior ? lowVec(exact, S) : lowScal(exact, S);
  }

  // 16s. P(j): the exact product rounded to single; Q(j): pixel x scaled tap.
  std::vector<float> K(k);
  for (int j = 0; j < k; ++j) K[j] = static_cast<float>(kn[j]) * sc;
  auto P = [&](int j) { return static_cast<float>(s[j]) * static_cast<float>(kn[j]); };
  auto Q = [&](int j) { return static_cast<float>(s[j]) * K[j]; };
  auto sumP = [&]() {
    float acc = 0.0f;
    for (int j = 0; j < k; ++j) acc = acc + P(j);
    return acc * sc;
  };
  if (ch == 3) {
    int64_t m = k == 3 ? W - 6 : k == 5 ? W - 8 : W - k - 3;
    // Rounded up to a multiple of four: W = 20, k = 3 gives m = 14 and p1 = 16, so i = 0..15 round
    // and the last two interior pixels truncate.
    const int64_t p1 = m > 0 ? (m + 3) / 4 * 4 : 0;
    if (interior && i < p1) {
      float acc = Q(0);
      for (int j = 1; j < k; ++j) acc = acc + Q(j);
      return rnd16(acc);
    }
    return trunc16(sumP());
  }
  if (k == 3 || k == 5) {
    if (!interior) return trunc16(sumP());
    float abs = 0.0f;
    for (int j = 0; j < k; ++j) abs = abs + static_cast<float>(std::abs(static_cast<int>(kn[j])));
    // Taps whose magnitudes sum below 65535 keep the sum for 16-bit pixels within 32 bits, and the
    // exact value is converted once; larger taps go through the scaled chains below, where the
    // order of additions counts.
    if (65535.0f > abs) return rnd16(static_cast<float>(exact) * sc);
    const bool vec = n >= 8 && i < (n - 4) / 4 * 4;
    auto f = [&](int j) { return static_cast<float>(s[j]); };
    if (k == 3) {
      if (!vec) return rnd16((Q(0) + Q(1)) + Q(2));
      // Equal outer taps add the two pixels first, which is exact in single precision, so one
      // product is rounded instead of two.
      if (kn[0] == kn[2]) return rnd16((f(0) + f(2)) * K[0] + Q(1));
      return rnd16((Q(0) + Q(2)) + Q(1));
    }
    if (!vec) return rnd16((Q(3) + Q(2)) + ((Q(0) + Q(1)) + Q(4)));
    if (kn[0] == kn[4] && kn[1] == kn[3])
      return rnd16((f(0) + f(4)) * K[4] + ((f(1) + f(3)) * K[3] + Q(2)));
    return rnd16(((Q(0) + Q(3)) + Q(4)) + (Q(1) + Q(2)));
  }
  auto e2 = [&]() {
    float acc = 0.0f;
    for (int j = 0; j < k; ++j) acc = acc + Q(j);
    return acc;
  };
  if (!interior || W - k <= 15) return trunc16(e2());
  bool hasMin = false;
  // One tap of -32768 switches the row from exact integer sums to scaled products, taken as one
  // and then a pair: for k = 7, Q(0), Q(1) + Q(2), Q(3), Q(4) + Q(5), Q(6).
  for (int j = 0; j < k; ++j) hasMin = hasMin || kn[j] == -32768;
  if (hasMin) {
    float acc = 0.0f;
    int j = 0;
    for (; j + 3 <= k; j += 3) {
      acc = acc + Q(j);
      acc = acc + (Q(j + 1) + Q(j + 2));
    }
    for (; j < k; ++j) acc = acc + Q(j);
    return rnd16(acc);
  }
  float acc = 0.0f;
  // Four exact products share one rounding to float here, while the last positions round each
  // product. With n = 20 the grouped part is i = 0..7.
  if (i < (n - 8) / 8 * 8) {
    int j = 0;
    for (; j + 4 <= k; j += 4)
      acc = acc + static_cast<float>(s[j] * kn[j] + s[j + 1] * kn[j + 1] + s[j + 2] * kn[j + 2] +
                                     s[j + 3] * kn[j + 3]);
    for (; j < k; ++j) acc = acc + static_cast<float>(s[j] * kn[j]);
  } else {
    for (int j = 0; j < k; ++j) acc = acc + static_cast<float>(s[j] * kn[j]);
  }
  return rnd16(acc * sc);
}

enum class IntColumn { To16s, To8u, To8s, Low };

inline bool isAligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Column x of output row y of a column pass: rows r[0..k-1] = ppSrc[y ..],
// d the address of the output row (its alignment matters), imageRow its
// row in the image and imageHeight the image's height.
inline int column(IntColumn family, const int16_t* const* r, const void* d, int W, int x,
                  const int16_t* kn, int k, int divisor, int imageRow, int imageHeight) {
  int64_t exact = 0;
  for (int i = 0; i < k; ++i) exact += static_cast<int64_t>(r[i][x]) * kn[i];
  bool allAligned = isAligned16(d);
  for (int i = 0; i < k; ++i) allAligned = allAligned && isAligned16(r[i]);
  if (family == IntColumn::Low) {
    if (k == 5 && kn[0] == kn[4] && kn[1] == kn[3] && divisor == 16 && imageHeight >= 3) {
      const int64_t sym =
          kn[0] * (r[0][x] + r[4][x]) + kn[1] * (r[1][x] + r[3][x]) + kn[2] * r[2][x];
      return static_cast<int16_t>(sym & 0xFFFF) >> 4;
    }
    // Unaligned rows with 3 or 5 taps work in blocks of 8, so W = 24 gives lowVec all 24 columns;
    // with blocks of 16 the last 8 go to lowScal.
    const int block = (k == 3 || k == 5) && !allAligned ? 8 : 16;
    const int16_t S = lowScaleOf(divisor);
    return x < W / block * block ? lowVec(exact, S) : lowScal(exact, S);
  }
  const float lo = family == IntColumn::To16s  ? -32768.0f
                   : family == IntColumn::To8u ? 0.0f
                                               : -128.0f;
  const float hi = family == IntColumn::To16s  ? 32767.0f
                   : family == IntColumn::To8u ? 255.0f
                                               : 127.0f;
  const float inv = 1.0f / static_cast<float>(divisor);
  auto ck = [&](int i) { return static_cast<float>(kn[i]) * inv; };
  auto c = [&](int i) { return static_cast<float>(r[i][x]) * ck(i); };
  auto p = [&](int i) { return static_cast<float>(r[i][x]) * static_cast<float>(kn[i]); };
  int vecCols;
  float vec = 0.0f, tail = 0.0f;
  if (k == 3) {
    // The first image row uses groups of 4 and skips the equal-taps shortcut: W = 13 gives 12
    // vector columns there and 8 in other rows.
    const bool first = imageRow == 0;
    vecCols = first ? W / 4 * 4 : W / 8 * 8;
    if (!first && kn[0] == kn[2])
      vec = (static_cast<float>(r[0][x]) + static_cast<float>(r[2][x])) * ck(0) + c(1);
    else
      vec = (c(0) + c(1)) + c(2);
    tail = ((p(0) + p(1)) + p(2)) * inv;
  } else if (k == 5) {
    bool aligned = true;
    for (int i = 0; i < 5; ++i) aligned = aligned && isAligned16(r[i]);
    if (family == IntColumn::To16s) aligned = aligned && isAligned16(d);
    vecCols = aligned ? W / 8 * 8 : W / 4 * 4;
    vec = ((c(0) + c(1)) + c(4)) + (c(2) + c(3));
    tail = ((((p(0) + p(1)) + p(2)) + p(3)) + p(4)) * inv;
  } else {
    vecCols = W / 16 * 16;
    vec = c(0);
    for (int i = 1; i < k; ++i) vec = vec + c(i);
    for (int i = 0; i < k; ++i) tail = tail + static_cast<float>(r[i][x] * kn[i]);
    tail = tail * inv;
  }
  if (x < vecCols) {
    // Rounding within the 16-bit range comes before the limits of the output type, so the cast
    // below meets a whole number; the tail instead goes straight to the limits and loses its
    // fraction.
    const float v = std::nearbyint(clampF(vec, -32768.0f, 32767.0f));
    return static_cast<int>(clampF(v, lo, hi));
  }
  return static_cast<int>(clampF(tail, lo, hi));
}

}  // namespace pxlref
