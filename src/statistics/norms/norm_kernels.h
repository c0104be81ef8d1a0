// What the masked-norm kernels share: the norm (infinity, L1, L2), what is
// measured (an image, a difference, a difference relative to the second
// image), the partial record of a band, and the scalar view of one pixel that
// the kernels use after the last vector block of a row.
//
// Integer data are reduced exactly (64-bit sums, so no row wraps). The 16u L2
// and 32f L1/L2 sums are formed in single precision in fixed groups, widened
// to double per group or per row; those groups are part of the result.
#pragma once

#include <emmintrin.h>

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

// The four lanes of a float maximum joined at the end of a band.
inline float joinLanes(const float (&lane)[4]) {
  float r = lane[0];
  for (int i = 1; i < 4; ++i) r = maxps(r, lane[i]);
  return r;
}

// ---- Single-precision row sums of the 32f L1 and L2 norms ---------------

// How a 32f kernel routes the pixels of a row to its four single-precision
// lanes before the row is folded into the double totals.
enum class Route {
  Split8,    // lanes A take pixels 8k..8k+3, lanes B 8k+4..8k+7; one block of 4 into A
  Groups4,   // pixel j of the whole groups of 4 in lane j mod 4
  Groups8,   // the same over whole groups of 8
  Rotated4,  // lane (3 (j mod 4) + c) mod 4 over whole groups of 4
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

// A band total rounded to single precision: the rounding is part of the
// result. It is written with the conversion instructions themselves, since
// GCC 12 at -O2 and above was seen to drop a plain float cast of these
// totals.
inline double toSingle(double total) {
  const __m128 f = _mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(total));
  return _mm_cvtsd_f64(_mm_cvtss_sd(_mm_setzero_pd(), f));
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
  Seq32,    // blocks of 32, 16, 8, 4: lane k sums pixels k, k+4, ... in order
  Seq16,    // the same from blocks of 16
  Pairs8,   // blocks of 8: four values sq(p) + sq(p+4)
  Halves8,  // blocks of 8: (sq0+sq4)+(sq2+sq6) and (sq1+sq5)+(sq3+sq7); single pixels in double
  Rel16,    // blocks of 16, then groups of 4: lane sums folded to two halves
};

template <Of O, int Ch>
constexpr Groups16 groupsOf() {
  if constexpr (Ch == 3) return O == Of::Image ? Groups16::Pairs8 : Groups16::Halves8;
  if constexpr (O == Of::Image) return Groups16::Seq32;
  if constexpr (O == Of::Diff) return Groups16::Seq16;
  return Groups16::Rel16;
}

}  // namespace pxl::norms
