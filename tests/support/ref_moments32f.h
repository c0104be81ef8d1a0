// A second, scalar reading of the single-precision statistics: four float
// lanes per accumulator, each value entering the lane and in the order the
// behaviour fixes, lanes reduced as (0 + 2) + (1 + 3) where it says. Used to
// check the 32f means and deviations to the bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pxlref {

// Adds up float samples, their squares and their squared deviations from a mean in a fixed order,
// because float rounding makes the last bits depend on it. Band32f fetches pixels singly or in
// fours. The sum functions feed them to an SQ, whose flush moves the float lanes into double
// totals, and return those totals with the pixel count. The deviation pass takes a ready mean and
// works on bare Lanes, so its whole region is summed in float.
struct Lanes {
  float l[4] = {0, 0, 0, 0};
  void add(const float v[4]) {
    for (int i = 0; i < 4; ++i) l[i] += v[i];
  }
  void add0(float v) { l[0] += v; }
  float reduce() const { return (l[0] + l[2]) + (l[1] + l[3]); }
};

// Sum and sum-of-squares accumulators side by side.
struct SQ {
  Lanes s, q;
  double ts = 0, tq = 0;
  void add(const float v[4]) {
    float sq[4];
    for (int i = 0; i < 4; ++i) sq[i] = v[i] * v[i];
    s.add(v);
    q.add(sq);
  }
  void add0(float v) {
    s.add0(v);
    q.add0(v * v);
  }
  // Values still in the lanes are missing from ts and tq, so a flush must precede reading them;
  // how often it runs also changes the rounding.
  void flush() {
    ts += static_cast<double>(s.reduce());
    tq += static_cast<double>(q.reduce());
    s = Lanes{};
    q = Lanes{};
  }
};

// A band of an image of C channels, channel c; rows by byte step.
struct Band32f {
  const uint8_t* base;
  int step;
  int64_t w, h;
  int C, c;
  const uint8_t* mask;
  int maskStep;
  float at(int64_t y, int64_t x) const {
    float v;
    // Byte offset within the row: with C = 3, c = 1, pixel 2 starts at 4 * (2 * 3 + 1) = 28.
    std::memcpy(&v, base + step * y + 4 * (x * C + c), 4);
    return v;
  }
  // The mask has one byte per pixel whatever C is; a null mask takes every pixel.
  bool on(int64_t y, int64_t x) const { return !mask || mask[maskStep * y + x] != 0; }
  // Four pixels x..x+3 of row y; masked-out ones as +0; swapped: lanes hold
  // pixels 2, 3, 0, 1.
  void group(int64_t y, int64_t x, float v[4], bool swapped = false, bool masked = false) const {
    for (int i = 0; i < 4; ++i) {
      const int64_t px = x + (swapped ? (i + 2) % 4 : i);
      v[i] = masked && !on(y, px) ? 0.0f : at(y, px);
    }
  }
  uintptr_t address() const { return reinterpret_cast<uintptr_t>(base); }
};

struct SumsRef {
  double s = 0, q = 0;
  int64_t n = 0;
};

inline SumsRef sumSqOneChannel(const Band32f& b) {
  const int64_t m = b.w * b.h;
  SQ a;
  float v[4];
  if (m > 5000 && m < 100000 && b.address() % 4 == 0 && b.step % 16 == 0) {
    const int64_t mis = b.address() % 16;
    // Single pixels up to the next 16-byte boundary: mis = 4 gives 3. The step is a multiple of
    // 16, so one head fits every row.
    int64_t head = mis ? (16 - mis) / 4 : 0;
    if (head > b.w) head = b.w;
    const int64_t body = (b.w - head) / 4 * 4;
    for (int64_t y = 0; y < b.h; ++y) {
      int64_t x = 0;
      for (; x < head; ++x) a.add0(b.at(y, x));
      for (; x < head + body; x += 4) b.group(y, x, v), a.add(v);
      for (; x < b.w; ++x) a.add0(b.at(y, x));
      a.flush();
    }
    return {a.ts, a.tq, m};
  }
  const bool small = m <= 5000;
  int64_t y = 0;
  for (; y + 1 < b.h; y += 2) {
    int64_t x = 0;
    for (; x + 8 <= b.w; x += 8) {
      b.group(y, x, v), a.add(v);
      b.group(y + 1, x, v), a.add(v);
      b.group(y, x + 4, v), a.add(v);
      b.group(y + 1, x + 4, v), a.add(v);
    }
    for (; x < b.w; ++x) a.add0(b.at(y, x)), a.add0(b.at(y + 1, x));
    // Up to 5000 pixels stay in the lanes until the end; larger regions flush after each row pair.
    if (!small) a.flush();
  }
  if (y < b.h) {
    int64_t x = 0;
    // The unpaired last row goes by fours, not eights: at width 6 it adds one group and two
    // singles, while paired rows send all six to lane 0.
    for (; x + 4 <= b.w; x += 4) b.group(y, x, v), a.add(v);
    for (; x < b.w; ++x) a.add0(b.at(y, x));
    if (!small) a.flush();
  }
  if (small) a.flush();
  return {a.ts, a.tq, m};
}

inline SumsRef sumSqChannel(const Band32f& b) {
  const int64_t m = b.w * b.h;
  SQ a;
  float v[4];
  // Exactly 5000 pixels counts as large here, unlike in sumSqOneChannel.
  const bool small = m < 5000;
  const bool aligned = !small && b.address() % 16 == 0 && b.step % 16 == 0;
  const bool swap = aligned && b.c < 2;
  // For channel 1 of an aligned band, pixel 0 goes to lane 0 first; at width 10, pixels 1 to 8
  // then form two swapped groups and pixel 9 is a single.
  const int64_t alone = aligned && b.c == 1 ? 1 : 0;
  int64_t y = 0;
  for (; y + 1 < b.h; y += 2) {
    int64_t x = 0;
    if (aligned) {
      for (; x < alone && x < b.w; ++x) a.add0(b.at(y, x)), a.add0(b.at(y + 1, x));
      for (; x + 8 <= b.w; x += 8) {
        b.group(y, x, v, swap), a.add(v);
        b.group(y + 1, x, v, swap), a.add(v);
        b.group(y, x + 4, v, swap), a.add(v);
        b.group(y + 1, x + 4, v, swap), a.add(v);
      }
    } else {
      for (; x + 4 <= b.w; x += 4) {
        if (small) {
          b.group(y, x, v), a.add(v);
          b.group(y + 1, x, v), a.add(v);
        } else {
          // Both rows share the same lanes, so taking the lower row first affects the rounding.
          b.group(y + 1, x, v), a.add(v);
          b.group(y, x, v), a.add(v);
        }
      }
    }
    for (; x < b.w; ++x) a.add0(b.at(y, x)), a.add0(b.at(y + 1, x));
    if (!small) a.flush();
  }
  if (y < b.h) {
    int64_t x = 0;
    for (; aligned && x < alone && x < b.w; ++x) a.add0(b.at(y, x));
    for (; x + 4 <= b.w; x += 4) b.group(y, x, v, swap), a.add(v);
    for (; x < b.w; ++x) a.add0(b.at(y, x));
    if (!small) a.flush();
  }
  if (small) a.flush();
  return {a.ts, a.tq, m};
}

inline SumsRef sumSqMasked(const Band32f& b) {
  SQ a;
  float v[4];
  int64_t n = 0;
  for (int64_t y = 0; y < b.h; ++y) {
    int64_t x = 0;
    for (; x + 8 <= b.w; x += 8) {
      b.group(y, x, v, false, true), a.add(v);
      b.group(y, x + 4, v, false, true), a.add(v);
      for (int i = 0; i < 8; ++i) n += b.on(y, x + i);
    }
    for (; x < b.w; ++x)
      if (b.on(y, x)) a.add0(b.at(y, x)), ++n;
    a.flush();
  }
  return {a.ts, a.tq, n};
}

// Squared deviations from mean over the whole region.
inline double deviations(const Band32f& b, float mean, bool channel) {
  auto d2 = [&](float x) {
    const float d = x - mean;
    return d * d;
  };
  float v[4];
  auto devGroup = [&](int64_t y, int64_t x, bool swapped) {
    b.group(y, x, v, swapped, b.mask != nullptr);
    for (int i = 0; i < 4; ++i) {
      const int64_t px = x + (swapped ? (i + 2) % 4 : i);
      // Zeroed again after group, since a masked-out 0 would otherwise contribute mean squared.
      v[i] = b.mask && !b.on(y, px) ? 0.0f : d2(v[i]);
    }
  };
  Lanes A, B;
  if (b.mask) {
    for (int64_t y = 0; y < b.h; ++y) {
      int64_t x = 0;
      for (; x + 8 <= b.w; x += 8) {
        devGroup(y, channel ? x + 4 : x, false), A.add(v);
        devGroup(y, channel ? x : x + 4, false), A.add(v);
      }
      for (; x < b.w; ++x)
        if (b.on(y, x)) A.add0(d2(b.at(y, x)));
    }
    return A.reduce();
  }
  if (!channel) {
    for (int64_t y = 0; y < b.h; ++y) {
      int64_t x = 0;
      for (; x + 8 <= b.w; x += 8)
        devGroup(y, x, false), A.add(v), devGroup(y, x + 4, false), B.add(v);
      for (; x < b.w; ++x) A.add0(d2(b.at(y, x)));
    }
  } else {
    // Tests the channel's own first sample, whereas sumSqChannel tests the base address.
    const bool aligned = (b.address() + 4 * b.c) % 16 == 0 && b.step % 16 == 0;
    for (int64_t y = 0; y < b.h; ++y) {
      Lanes& acc = y % 2 ? B : A;
      // With h = 5, rows 0 to 3 are paired and row 4 is not, so row 4 is never swapped.
      const bool paired = y % 2 == 1 || y + 1 < b.h;
      int64_t x = 0;
      for (; x + 4 <= b.w; x += 4) devGroup(y, x, aligned && paired), acc.add(v);
      for (; x < b.w; ++x) acc.add0(d2(b.at(y, x)));
    }
  }
  // Merged lane by lane before reducing; adding two reduced sums could round differently.
  for (int i = 0; i < 4; ++i) A.l[i] += B.l[i];
  return A.reduce();
}

}  // namespace pxlref
