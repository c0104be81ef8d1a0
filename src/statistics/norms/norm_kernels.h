// Band kernels of the masked norms: one template over the norm (infinity, L1,
// L2), what is measured (an image, a difference, a difference relative to the
// second image), the element type and the layout (one channel, or one channel
// of interest among three). A kernel reduces a band of rows to a partial
// record; the frame merges the records of a team in thread order.
//
// Integer data are reduced exactly (64-bit sums, so no row wraps). The 16u L2
// and 32f L1/L2 sums are formed in single precision in fixed groups, widened
// to double per group or per row; those groups are part of the result and
// are the same in the vector and the scalar code below.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"

namespace pxl::norms {

enum class Norm { Inf, L1, L2 };
enum class Of { Image, Diff, Rel };

// A band's result: the norm's accumulation (numerator of a relative norm) and
// the relative norms' denominator.
struct Partial {
  double n;
  double d;
};

// The images of one call: both sources (the second unused for Of::Image), the
// mask, the width and the channel read (0 for one-channel images).
template <class T>
struct Images {
  const T* a;
  int aStep;
  const T* b;
  int bStep;
  const uint8_t* m;
  int mStep;
  int width;
  int channel;
};

// ---- Pixel values -------------------------------------------------------

inline float clearSign(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  bits &= 0x7FFFFFFFu;
  std::memcpy(&v, &bits, 4);
  return v;
}

// |v| as an unsigned magnitude (8s: -128 gives 128), sign bit cleared for 32f.
inline uint32_t magnitude(uint8_t v) { return v; }
inline uint32_t magnitude(int8_t v) { return static_cast<uint32_t>(v < 0 ? -v : v); }
inline uint32_t magnitude(uint16_t v) { return v; }
inline float magnitude(float v) { return clearSign(v); }

// |a - b|, exact for integers; 32f: the single-precision difference with its
// sign bit cleared (it overflows to infinity beyond the float range).
template <class T>
inline auto distance(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return clearSign(a - b);
  } else {
    const int d = static_cast<int>(a) - static_cast<int>(b);
    return static_cast<uint32_t>(d < 0 ? -d : d);
  }
}

// One row of a band: the value of pixel x that the norm measures (0 when the
// mask does not select it) and the denominator's value of a relative norm.
template <class T, int Ch, Of O>
struct RowView {
  using V = std::conditional_t<std::is_floating_point_v<T>, float, uint32_t>;
  const T* a;
  const T* b;
  const uint8_t* m;
  int c;

  V value(int x) const {
    if (m[x] == 0) return V(0);
    const T va = a[x * Ch + c];
    if constexpr (O == Of::Image) {
      return magnitude(va);
    } else {
      return distance(va, b[x * Ch + c]);
    }
  }
  V reference(int x) const { return m[x] == 0 ? V(0) : magnitude(b[x * Ch + c]); }
};

// ---- Infinity norms -----------------------------------------------------

// The processor's single-precision maximum: the second operand (the new
// value) when either is NaN.
template <class F>
inline F maxps(F running, F v) {
  return running > v ? running : v;
}

// Float maxima run in four lanes, pixel j of each whole group of four in lane
// j mod 4, the rest of a row in lane 0; the lanes are joined at the end.
template <class Row, class Get>
inline void maxLanes(const Row& row, int width, Get get, float (&lane)[4]) {
  const int whole = width & ~3;
  for (int j = 0; j < whole; ++j) lane[j & 3] = maxps(lane[j & 3], get(row, j));
  for (int j = whole; j < width; ++j) lane[0] = maxps(lane[0], get(row, j));
}

inline float joinLanes(const float (&lane)[4]) {
  float r = lane[0];
  for (int i = 1; i < 4; ++i) r = maxps(r, lane[i]);
  return r;
}

// ---- Single-precision row sums of the 32f L1 and L2 norms ---------------

// How a 32f kernel routes the pixels of a row to its four single-precision
// lanes before the row is folded into the double totals.
enum class Route {
  Split8,      // lanes A take pixels 8k..8k+3, lanes B 8k+4..8k+7; one block of 4 into A
  Groups4,     // pixel j of the whole groups of 4 in lane j mod 4
  Groups8,     // the same over whole groups of 8
  Rotated4,    // lane (3 (j mod 4) + c) mod 4 over whole groups of 4
};

// The 32f route of each member: the norms of an image split their 8-pixel
// blocks in one channel and take groups of 8 in three; the differences take
// groups of 4, but groups of 8 (L2) or rotated groups of 4 (L1) in three; the
// relative norms groups of 4 in one channel and of 8 in three.
template <Norm N, Of O, int Ch>
constexpr Route routeOf() {
  if constexpr (O == Of::Image) return Ch == 1 ? Route::Split8 : Route::Groups8;
  if constexpr (O == Of::Diff && Ch == 3) return N == Norm::L1 ? Route::Rotated4 : Route::Groups8;
  return Ch == 1 ? Route::Groups4 : Route::Groups8;
}

// Single-precision lanes of one row (term(j) is the pixel's |v| or v * v, 0
// when unselected), then s0 + s2 and s1 + s3 widened into the totals.
template <Route R, bool kLateMerge, class Term>
inline void rowSum32f(int width, int c, Term term, double& t0, double& t1) {
  float s[4] = {0.f, 0.f, 0.f, 0.f};
  int j = 0;
  if constexpr (R == Route::Split8) {
    float b[4] = {0.f, 0.f, 0.f, 0.f};
    for (; width - j >= 8; j += 8)
      for (int k = 0; k < 4; ++k) {
        s[k] += term(j + k);
        b[k] += term(j + 4 + k);
      }
    if constexpr (!kLateMerge)
      for (int k = 0; k < 4; ++k) s[k] += b[k];
    if (width - j >= 4) {
      for (int k = 0; k < 4; ++k) s[k] += term(j + k);
      j += 4;
    }
    for (; j < width; ++j) s[0] += term(j);
    if constexpr (kLateMerge)
      for (int k = 0; k < 4; ++k) s[k] += b[k];
  } else {
    const int whole = R == Route::Groups8 ? width & ~7 : width & ~3;
    for (; j < whole; ++j) {
      const int lane = R == Route::Rotated4 ? (3 * (j & 3) + c) & 3 : j & 3;
      s[lane] += term(j);
    }
    for (; j < width; ++j) s[0] += term(j);
  }
  t0 += static_cast<double>(s[0] + s[2]);
  t1 += static_cast<double>(s[1] + s[3]);
}

// A band total rounded to single precision. The rounding is part of the
// result; a vectorised pair of these conversions has been seen to lose it, so
// each goes through memory on its own.
inline double toSingle(double total) {
  volatile float f = static_cast<float>(total);
  return static_cast<double>(f);
}

// ---- 16u L2 sums ----------------------------------------------------------

inline float square32f(uint32_t v) {
  const float f = static_cast<float>(v);
  return f * f;
}

// How a 16u L2 kernel groups single-precision squares before they are
// widened. Every widened value is an integer, so the double totals are exact
// and only the groups matter.
enum class Groups16 {
  Seq32,   // blocks of 32, 16, 8, 4: lane k sums pixels k, k+4, ... in order
  Seq16,   // the same from blocks of 16
  Pairs8,  // blocks of 8: four values sq(p) + sq(p+4)
  Halves8, // blocks of 8: (sq0+sq4)+(sq2+sq6) and (sq1+sq5)+(sq3+sq7); single pixels in double
  Rel16,   // blocks of 16, then groups of 4: lane sums folded to two halves
};

template <Of O, int Ch>
constexpr Groups16 groupsOf() {
  if constexpr (Ch == 3) return O == Of::Image ? Groups16::Pairs8 : Groups16::Halves8;
  if constexpr (O == Of::Image) return Groups16::Seq32;
  if constexpr (O == Of::Diff) return Groups16::Seq16;
  return Groups16::Rel16;
}

template <Groups16 G, class Value>
inline void rowSum16u(int width, Value value, double& total) {
  auto sq = [&](int x) { return square32f(value(x)); };
  int j = 0;
  if constexpr (G == Groups16::Seq32 || G == Groups16::Seq16) {
    for (int block = G == Groups16::Seq32 ? 32 : 16; block >= 4; block /= 2)
      for (; width - j >= block; j += block)
        for (int k = 0; k < 4; ++k) {
          float lane = sq(j + k);
          for (int t = k + 4; t < block; t += 4) lane += sq(j + t);
          total += static_cast<double>(lane);
        }
  } else if constexpr (G == Groups16::Pairs8) {
    for (; width - j >= 8; j += 8)
      for (int p = 0; p < 4; ++p) total += static_cast<double>(sq(j + p) + sq(j + p + 4));
  } else if constexpr (G == Groups16::Halves8) {
    for (; width - j >= 8; j += 8) {
      total += static_cast<double>((sq(j) + sq(j + 4)) + (sq(j + 2) + sq(j + 6)));
      total += static_cast<double>((sq(j + 1) + sq(j + 5)) + (sq(j + 3) + sq(j + 7)));
    }
    for (; j < width; ++j) {
      const double v = value(j);
      total += v * v;
    }
    return;
  } else {
    for (; width - j >= 16; j += 16) {
      float lane[4];
      for (int k = 0; k < 4; ++k)
        lane[k] = (sq(j + k) + sq(j + k + 4)) + (sq(j + k + 8) + sq(j + k + 12));
      total += static_cast<double>(lane[0] + lane[2]);
      total += static_cast<double>(lane[1] + lane[3]);
    }
    for (; width - j >= 4; j += 4) {
      total += static_cast<double>(sq(j) + sq(j + 2));
      total += static_cast<double>(sq(j + 1) + sq(j + 3));
    }
  }
  for (; j < width; ++j) total += static_cast<double>(sq(j));
}

// ---- The band kernel -------------------------------------------------------

template <Norm N, Of O, class T, int Ch>
Partial reduceBand(const Images<T>& im, int firstRow, int rows) {
  using Row = RowView<T, Ch, O>;
  constexpr bool kRel = O == Of::Rel;
  const int w = im.width;
  auto rowOf = [&](int y) {
    const int64_t r = firstRow + static_cast<int64_t>(y);
    return Row{rowAt(im.a, im.aStep, r), O == Of::Image ? nullptr : rowAt(im.b, im.bStep, r),
               rowAt(im.m, im.mStep, r), im.channel};
  };
  auto num = [](const Row& row, int x) { return row.value(x); };
  auto den = [](const Row& row, int x) { return row.reference(x); };

  if constexpr (N == Norm::Inf && std::is_floating_point_v<T>) {
    float ln[4] = {0.f, 0.f, 0.f, 0.f}, ld[4] = {0.f, 0.f, 0.f, 0.f};
    for (int y = 0; y < rows; ++y) {
      const Row row = rowOf(y);
      maxLanes(row, w, num, ln);
      if constexpr (kRel) maxLanes(row, w, den, ld);
    }
    return {joinLanes(ln), joinLanes(ld)};
  } else if constexpr (N == Norm::Inf) {
    uint32_t mn = 0, md = 0;
    for (int y = 0; y < rows; ++y) {
      const Row row = rowOf(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t v = row.value(x);
        mn = v > mn ? v : mn;
        if constexpr (kRel) {
          const uint32_t e = row.reference(x);
          md = e > md ? e : md;
        }
      }
    }
    return {static_cast<double>(mn), static_cast<double>(md)};
  } else if constexpr (std::is_floating_point_v<T>) {
    constexpr Route R = routeOf<N, O, Ch>();
    constexpr bool kLate = N == Norm::L2;
    double n0 = 0, n1 = 0, d0 = 0, d1 = 0;
    for (int y = 0; y < rows; ++y) {
      const Row row = rowOf(y);
      auto term = [&](auto get) {
        return [&row, get](int x) {
          const float v = get(row, x);
          return N == Norm::L2 ? v * v : v;
        };
      };
      rowSum32f<R, kLate>(w, im.channel, term(num), n0, n1);
      if constexpr (kRel) rowSum32f<R, kLate>(w, im.channel, term(den), d0, d1);
    }
    return {toSingle(n0 + n1), toSingle(d0 + d1)};
  } else if constexpr (N == Norm::L2 && std::is_same_v<T, uint16_t>) {
    constexpr Groups16 G = groupsOf<O, Ch>();
    double tn = 0, td = 0;
    for (int y = 0; y < rows; ++y) {
      const Row row = rowOf(y);
      rowSum16u<G>(w, [&row](int x) { return row.value(x); }, tn);
      if constexpr (kRel) rowSum16u<G>(w, [&row](int x) { return row.reference(x); }, td);
    }
    return {tn, td};
  } else {
    // Exact integer sums of |v| or v * v.
    uint64_t sn = 0, sd = 0;
    for (int y = 0; y < rows; ++y) {
      const Row row = rowOf(y);
      for (int x = 0; x < w; ++x) {
        const uint64_t v = row.value(x);
        sn += N == Norm::L2 ? v * v : v;
        if constexpr (kRel) {
          const uint64_t e = row.reference(x);
          sd += N == Norm::L2 ? e * e : e;
        }
      }
    }
    return {static_cast<double>(sn), static_cast<double>(sd)};
  }
}

}  // namespace pxl::norms
