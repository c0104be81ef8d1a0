// Sub-pixel copies of a block (the fractions of an offset) and of a window
// centred on a real-valued point, clipped to the source: bilinear
// interpolation with Q14 integer weights (8-bit sources to 8 or 16 bits) or
// single-precision weights (the other forms).
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"
#include "tracking/subpix/rect_subpix.h"
#include "tracking/subpix/subpix_weights.h"

namespace {

using namespace pxl::subpix;
using pxl::rowAt;

// Integer (Q14) or float arithmetic of one form, and its output rule.
template <class S, class D, bool IsQ14>
struct Interp {
  // Q14 forms.
  Q14 q{};
  int32_t fxq = 0, fyq = 0;
  int64_t R = 0;
  int k = 14;
  // Float forms.
  FloatW w{};
  float fx = 0, fy = 0;

  static D fromFloat(float v) {
    if constexpr (std::is_same_v<D, float>) {
      return v;
    } else {
      if (!(v == v)) return 0;
      return static_cast<D>(static_cast<int64_t>(std::nearbyint(std::clamp(v, -1.0e18f, 1.0e18f))));
    }
  }
  D fromInt(int64_t v) const {
    const int64_t r = (v + R) >> k;
    if constexpr (std::is_same_v<D, uint8_t>)
      return static_cast<uint8_t>(std::clamp<int64_t>(r, 0, 255));
    else
      return static_cast<D>(r);  // low 16 bits
  }
  static float f(S s) { return static_cast<float>(s); }

  D bilinear(S s00, S s10, S s01, S s11) const {
    if constexpr (IsQ14)
      return fromInt(int64_t{q.w00} * s00 + int64_t{q.w10} * s10 + int64_t{q.w01} * s01 +
                     int64_t{q.w11} * s11);
    else
      return fromFloat((w.w00 * f(s00) + w.w10 * f(s10)) + (w.w01 * f(s01) + w.w11 * f(s11)));
  }
  D hx(S a, S b) const {
    if constexpr (IsQ14)
      return fromInt(int64_t{a} * (16384 - fxq) + int64_t{b} * fxq);
    else
      return fromFloat(f(a) * (1.0f - fx) + f(b) * fx);
  }
  D vy(S a, S b) const {
    if constexpr (IsQ14)
      return fromInt(int64_t{a} * (16384 - fyq) + int64_t{b} * fyq);
    else
      return fromFloat(f(a) * (1.0f - fy) + f(b) * fy);
  }
  D edge(S s) const {
    if constexpr (IsQ14)
      return fromInt(int64_t{16384} * s);
    else
      return fromFloat(f(s) * ((1.0f - fx) + fx));
  }
};

template <class S, class D>
constexpr bool isQ14() {
  return std::is_same_v<S, uint8_t> && !std::is_same_v<D, float>;
}

// The step checks of both families: whole rows, then whole elements where
// the types need them (8u16u: the destination; 16u: both; to 32f: the
// destination and a 16u source).
template <class S, class D>
StatusCode checkSteps(int srcStep, int srcWidth, int dstStep, int dstWidth) {
  if (pxl::stepTooSmall(srcStep, srcWidth, 1, sizeof(S)) ||
      pxl::stepTooSmall(dstStep, dstWidth, 1, sizeof(D)))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, sizeof(S)) || pxl::stepMisaligned(dstStep, sizeof(D)))
    return StatusStepNotElementMultiple;
  return StatusOk;
}

// Rows computed in pairs (the second reusing the first's lower half) or
// each by the direct formula, as each form's kernel does it.
template <class S, class D>
bool pairedRows(RoiSize roi) {
  if constexpr (!std::is_same_v<D, float>) {
    return false;
  } else if constexpr (std::is_same_v<S, float>) {
    return roi.width <= 64 && roi.height <= 64;
  } else {
    return roi.width >= 129 || roi.height >= 4;
  }
}

// Q14 arithmetic in 128-bit lanes: the weights as (left, right) pairs for
// pairwise products of widened neighbours, exact in 32 bits, the sum's low
// 16 bits kept (8u: saturated, which the weights never need).
template <class D>
struct Q14Lanes {
  __m128i top, bottom, round, shift;
  // Every output below 2^15 (scale factors from -7 up): a signed pack
  // keeps the low 16 bits exactly.
  bool packs;
  template <bool Q>
  explicit Q14Lanes(const Interp<uint8_t, D, Q>& ip) {
    packs = ((int64_t{255} * 16384 + ip.R) >> ip.k) <= 32767;
    auto pairW = [](int32_t a, int32_t b) {
      return _mm_set1_epi32(static_cast<int32_t>(
          (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16) | static_cast<uint16_t>(a)));
    };
    top = pairW(ip.q.w00, ip.q.w10);
    bottom = pairW(ip.q.w01, ip.q.w11);
    round = _mm_set1_epi32(static_cast<int32_t>(ip.R));
    shift = _mm_cvtsi32_si128(ip.k);
  }
  // The (s(c), s(c + 1)) pairs of eight columns of a row, low and high four.
  static void pairs(const uint8_t* s, __m128i& lo, __m128i& hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(pxl::loadLowBytes(s), zero);
    const __m128i b = _mm_unpacklo_epi8(pxl::loadLowBytes(s + 1), zero);
    lo = _mm_unpacklo_epi16(a, b);
    hi = _mm_unpackhi_epi16(a, b);
  }
  // Eight outputs from the upper row's and the lower row's weighted pairs.
  void put(D* d, __m128i upLo, __m128i upHi, __m128i downLo, __m128i downHi) const {
    const __m128i lo = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(upLo, downLo), round), shift);
    const __m128i hi = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(upHi, downHi), round), shift);
    if constexpr (std::is_same_v<D, uint8_t>) {
      const __m128i p = _mm_packs_epi32(lo, hi);
      pxl::storeLowBytes(d, _mm_packus_epi16(p, p));
    } else if (packs) {
      pxl::Lanes<D>::store(d, _mm_packs_epi32(lo, hi));
    } else {
      const __m128i low16 = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
      pxl::Lanes<D>::store(
          d, _mm_unpacklo_epi64(_mm_shuffle_epi8(lo, low16), _mm_shuffle_epi8(hi, low16)));
    }
  }
  void row(const uint8_t* s0, const uint8_t* s1, D* d) const {
    __m128i a, b, c, e;
    pairs(s0, a, b);
    pairs(s1, c, e);
    put(d, _mm_madd_epi16(a, top), _mm_madd_epi16(b, top), _mm_madd_epi16(c, bottom),
        _mm_madd_epi16(e, bottom));
  }
};

// The lanes only take sums whose rounding term fits 32 bits.
template <class D, bool Q>
bool q14InLanes(const Interp<uint8_t, D, Q>& ip) {
  return ip.R <= INT32_MAX;
}

// One row of Q14 bilinear values from 8-bit rows s0 and s1 (n outputs,
// reading columns 0 .. n): eight a step; the rest as the eight outputs
// ending at the row's end, those it shares with the last step getting the
// same values again.
template <class D, bool Q>
void q14Row(const uint8_t* s0, const uint8_t* s1, D* d, int n, const Interp<uint8_t, D, Q>& ip) {
  auto one = [&](int c) { d[c] = ip.bilinear(s0[c], s0[c + 1], s1[c], s1[c + 1]); };
  if (!q14InLanes(ip)) {
    for (int c = 0; c < n; ++c) one(c);
    return;
  }
  const Q14Lanes<D> v(ip);
  pxl::stepsEndingAtRowEnd<8>(
      n, [&](int c) { v.row(s0 + c, s1 + c, d + c); }, one);
}

// A Q14 block, eight columns at a time down all its rows: each source row
// is widened once and weighted as the lower row of one output and the upper
// row of the next (integer sums, so the grouping does not matter). Columns
// as q14Row.
template <class D, bool Q>
void q14Block(const uint8_t* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roi,
              const Interp<uint8_t, D, Q>& ip) {
  const int n = roi.width;
  if (n < 8 || !q14InLanes(ip)) {
    for (int r = 0; r < roi.height; ++r)
      q14Row(rowAt(pSrc, srcStep, r), rowAt(pSrc, srcStep, r + 1), rowAt(pDst, dstStep, r), n, ip);
    return;
  }
  const Q14Lanes<D> v(ip);
  auto columns = [&](int c) {
    __m128i lo, hi;
    Q14Lanes<D>::pairs(pSrc + c, lo, hi);
    __m128i upLo = _mm_madd_epi16(lo, v.top), upHi = _mm_madd_epi16(hi, v.top);
    for (int r = 0; r < roi.height; ++r) {
      Q14Lanes<D>::pairs(rowAt(pSrc, srcStep, r + 1) + c, lo, hi);
      v.put(rowAt(pDst, dstStep, r) + c, upLo, upHi, _mm_madd_epi16(lo, v.bottom),
            _mm_madd_epi16(hi, v.bottom));
      upLo = _mm_madd_epi16(lo, v.top);
      upHi = _mm_madd_epi16(hi, v.top);
    }
  };
  pxl::stepsEndingAtRowEnd<8>(n, columns, [](int) {});
}

using F = pxl::Lanes<float>;

// Four source values as floats (integers converted exactly).
inline __m128 four(const float* p) { return F::load(p); }
inline __m128 four(const uint16_t* p) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(pxl::loadLowBytes(p), _mm_setzero_si128()));
}
inline __m128 four(const uint8_t* p) {
  const __m128i z = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(pxl::loadPartialBytes(p, 4), z), z));
}

// Rows of n outputs four at a time, each lane computing one output with the
// scalar formula's operations in the same order.
template <class Four, class One>
void acrossRow(int n, Four&& fourAt, One&& oneAt) {
  pxl::stepsEndingAtRowEnd<4>(n, fourAt, oneAt);
}

// The float weights in lanes.
struct FloatLanes {
  __m128 w00, w10, w01, w11, q;
  explicit FloatLanes(const FloatW& w)
      : w00(_mm_set1_ps(w.w00)),
        w10(_mm_set1_ps(w.w10)),
        w01(_mm_set1_ps(w.w01)),
        w11(_mm_set1_ps(w.w11)),
        q(_mm_set1_ps(w.q)) {}
  // w_a s(c) + w_b s(c + 1) of one row.
  template <class S>
  static __m128 pair(const S* s, __m128 a, __m128 b) {
    return _mm_add_ps(_mm_mul_ps(a, four(s)), _mm_mul_ps(b, four(s + 1)));
  }
};

// The block: every row direct, or rows in pairs (the second of a pair
// reusing the lower half of the first through the ratio q).
template <class S, class D, bool Q>
void copyBlock(const S* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roi,
               const Interp<S, D, Q>& ip, bool paired) {
  if constexpr (Q) {
    q14Block(pSrc, srcStep, pDst, dstStep, roi, ip);
  } else {
    int r = 0;
    const FloatW& w = ip.w;
    auto f = [](S s) { return static_cast<float>(s); };
    if constexpr (std::is_same_v<D, float>) {
      const FloatLanes v(w);
      for (; paired && r + 1 < roi.height; r += 2) {
        const S* s0 = rowAt(pSrc, srcStep, r);
        const S* s1 = rowAt(pSrc, srcStep, r + 1);
        const S* s2 = rowAt(pSrc, srcStep, r + 2);
        D* d0 = rowAt(pDst, dstStep, r);
        D* d1 = rowAt(pDst, dstStep, r + 1);
        acrossRow(
            roi.width,
            [&](int c) {
              const __m128 t = FloatLanes::pair(s1 + c, v.w01, v.w11);
              F::store(d0 + c, _mm_add_ps(FloatLanes::pair(s0 + c, v.w00, v.w10), t));
              F::store(d1 + c,
                       _mm_add_ps(_mm_mul_ps(v.q, t), FloatLanes::pair(s2 + c, v.w01, v.w11)));
            },
            [&](int c) {
              const float t = w.w01 * f(s1[c]) + w.w11 * f(s1[c + 1]);
              d0[c] = (w.w00 * f(s0[c]) + w.w10 * f(s0[c + 1])) + t;
              d1[c] = w.q * t + (w.w01 * f(s2[c]) + w.w11 * f(s2[c + 1]));
            });
      }
      for (; r < roi.height; ++r) {
        const S* s0 = rowAt(pSrc, srcStep, r);
        const S* s1 = rowAt(pSrc, srcStep, r + 1);
        D* d = rowAt(pDst, dstStep, r);
        acrossRow(
            roi.width,
            [&](int c) {
              F::store(d + c, _mm_add_ps(FloatLanes::pair(s0 + c, v.w00, v.w10),
                                         FloatLanes::pair(s1 + c, v.w01, v.w11)));
            },
            [&](int c) { d[c] = ip.bilinear(s0[c], s0[c + 1], s1[c], s1[c + 1]); });
      }
    } else {
      for (; r < roi.height; ++r) {
        const S* s0 = rowAt(pSrc, srcStep, r);
        const S* s1 = rowAt(pSrc, srcStep, r + 1);
        D* d = rowAt(pDst, dstStep, r);
        for (int c = 0; c < roi.width; ++c) d[c] = ip.bilinear(s0[c], s0[c + 1], s1[c], s1[c + 1]);
      }
    }
  }
}

template <class S, class D, bool Q>
void setQ14(Interp<S, D, Q>& ip, int a, int b, int scaleFactor) {
  ip.q = q14Weights(a, b);
  if constexpr (std::is_same_v<D, uint8_t>) {
    ip.R = 8192;
  } else {
    // Factors outside -8 .. 17 wrap the shift; unsigned sums keep that wrap
    // defined for every int.
    const unsigned sf = static_cast<unsigned>(scaleFactor);
    ip.R = int64_t{1} << ((13u + sf) & 31);
    ip.k = static_cast<int>((14u + sf) & 31);
  }
}

template <class S, class D>
StatusCode copySubpix(const S* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roi,
                      int scaleFactor, float dx, float dy) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (const StatusCode s = checkSteps<S, D>(srcStep, roi.width, dstStep, roi.width)) return s;
  constexpr bool Q = isQ14<S, D>();
  Interp<S, D, Q> ip;
  if constexpr (Q) {
    setQ14(ip, q14Fraction(dx), q14Fraction(dy), scaleFactor);
  } else {
    // The 16u form takes the fractions as they are; the others raise them
    // to a lower bound so that the row-pair ratio stays finite.
    constexpr bool bounded = !std::is_same_v<D, uint16_t>;
    const float by = std::is_same_v<S, float> ? 1e-6f : 1e-9f;
    ip.w = bounded ? floatWeights(floatFraction(dx, 1e-6f), floatFraction(dy, by))
                   : floatWeights(unitFraction(dx), unitFraction(dy));
  }
  copyBlock(pSrc, srcStep, pDst, dstStep, roi, ip, pairedRows<S, D>(roi));
  return StatusOk;
}

// The checks of both window forms, then the window's geometry, whose
// interior range is reported.
template <class S, class D>
StatusCode windowChecks(const S* pSrc, int srcStep, RoiSize srcRoi, const D* pDst, int dstStep,
                        RoiSize win, ImagePointF point, ImagePoint* pMin, ImagePoint* pMax,
                        Window& g) {
  if (!pSrc || !pDst || !pMin || !pMax) return StatusNullPointer;
  if (srcRoi.height < 1 || srcRoi.width < 1 || win.height < 1 || win.width < 1)
    return StatusBadSize;
  if (const StatusCode s = checkSteps<S, D>(srcStep, srcRoi.width, dstStep, win.width)) return s;
  g = windowOf(point, win, srcRoi);
  *pMin = g.pMin;
  *pMax = g.pMax;
  return StatusOk;
}

inline int q14Of(float f) {
  return static_cast<uint16_t>(static_cast<int32_t>(f * 16384.0f + 0.5f));
}

template <class S, class D>
StatusCode copySubpixIntersect(const S* pSrc, int srcStep, RoiSize srcRoi, D* pDst, int dstStep,
                               RoiSize win, ImagePointF point, ImagePoint* pMin, ImagePoint* pMax,
                               int scaleFactor) {
  Window g;
  if (const StatusCode s =
          windowChecks(pSrc, srcStep, srcRoi, pDst, dstStep, win, point, pMin, pMax, g))
    return s;
  constexpr bool Q = isQ14<S, D>();
  Interp<S, D, Q> ip;
  if constexpr (Q) {
    ip.fxq = q14Of(g.fx);
    ip.fyq = q14Of(g.fy);
    setQ14(ip, ip.fxq, ip.fyq, scaleFactor);
  } else {
    ip.fx = g.fx;
    ip.fy = g.fy;
    ip.w = floatWeights(g.fx, g.fy);
  }
  const FloatLanes lanes(ip.w);
  const int W = win.width, H = win.height;
  const int n = g.pMax.x - g.pMin.x + 1, m = g.pMax.y - g.pMin.y + 1;
  const int xR = g.x0 + n;
  // A row above or below the interior: one source row, interpolated along x.
  auto edgeRow = [&](int ys, D* d) {
    const S* s = rowAt(pSrc, srcStep, ys);
    for (int c = 0; c < g.pMin.x; ++c) d[c] = ip.edge(s[g.x0]);
    for (int j = 0; j < n; ++j) d[g.pMin.x + j] = ip.hx(s[g.x0 + j], s[g.x0 + j + 1]);
    for (int c = g.pMax.x + 1; c < W; ++c) d[c] = ip.edge(s[xR]);
  };
  if (g.pMin.y >= 1) {
    D* first = rowAt(pDst, dstStep, 0);
    edgeRow(g.y0, first);
    for (int r = 1; r < g.pMin.y; ++r) std::memcpy(rowAt(pDst, dstStep, r), first, sizeof(D) * W);
  }
  // Q14 interiors as one block (eight columns down the rows).
  if constexpr (Q)
    if (m > 0 && n > 0)
      q14Block(rowAt(pSrc, srcStep, g.y0) + g.x0, srcStep,
               rowAt(pDst, dstStep, g.pMin.y) + g.pMin.x, dstStep, RoiSize{n, m}, ip);
  for (int i = 0; i < m; ++i) {
    const S* s0 = rowAt(pSrc, srcStep, g.y0 + i);
    const S* s1 = rowAt(pSrc, srcStep, g.y0 + i + 1);
    D* d = rowAt(pDst, dstStep, g.pMin.y + i);
    for (int c = 0; c < g.pMin.x; ++c) d[c] = ip.vy(s0[g.x0], s1[g.x0]);
    if constexpr (!Q) {
      const S* a = s0 + g.x0;
      const S* b = s1 + g.x0;
      D* o = d + g.pMin.x;
      if constexpr (std::is_same_v<D, float>)
        acrossRow(
            n,
            [&](int j) {
              F::store(o + j, _mm_add_ps(FloatLanes::pair(a + j, lanes.w00, lanes.w10),
                                         FloatLanes::pair(b + j, lanes.w01, lanes.w11)));
            },
            [&](int j) { o[j] = ip.bilinear(a[j], a[j + 1], b[j], b[j + 1]); });
      else
        for (int j = 0; j < n; ++j) o[j] = ip.bilinear(a[j], a[j + 1], b[j], b[j + 1]);
    }
    for (int c = g.pMax.x + 1; c < W; ++c) d[c] = ip.vy(s0[xR], s1[xR]);
  }
  if (g.pMax.y + 1 < H) {
    D* first = rowAt(pDst, dstStep, g.pMax.y + 1);
    edgeRow(g.y0 + m, first);
    for (int r = g.pMax.y + 2; r < H; ++r)
      std::memcpy(rowAt(pDst, dstStep, r), first, sizeof(D) * W);
  }
  return StatusOk;
}

// The interior of a window only (nothing else written): Q14 weights for
// 8-bit sources; float weights with fy raised to the form's bound and the
// row-pair schedule for float windows.
template <class S, class D>
StatusCode rectSubpix(const S* pSrc, int srcStep, RoiSize srcRoi, D* pDst, int dstStep, RoiSize win,
                      ImagePointF point, ImagePoint* pMin, ImagePoint* pMax, int scaleFactor) {
  Window g;
  if (const StatusCode s =
          windowChecks(pSrc, srcStep, srcRoi, pDst, dstStep, win, point, pMin, pMax, g))
    return s;
  const RoiSize in{g.pMax.x - g.pMin.x + 1, g.pMax.y - g.pMin.y + 1};
  if (in.width < 1 || in.height < 1) return StatusOk;
  constexpr bool Q = isQ14<S, D>();
  Interp<S, D, Q> ip;
  bool paired = false;
  if constexpr (Q) {
    setQ14(ip, q14Of(g.fx), q14Of(g.fy), scaleFactor);
  } else {
    const float fy = g.fy >= (std::is_same_v<S, float> ? 1e-6f : 1e-9f)
                         ? g.fy
                         : (std::is_same_v<S, float> ? 1e-6f : 1e-9f);
    ip.w = floatWeights(g.fx, fy);
    paired = std::is_same_v<S, float> ? (in.width <= 64 && in.height <= 64) : true;
  }
  copyBlock(rowAt(pSrc, srcStep, g.y0) + g.x0, srcStep, rowAt(pDst, dstStep, g.pMin.y) + g.pMin.x,
            dstStep, in, ip, paired);
  return StatusOk;
}

}  // namespace

StatusCode ownGetRectSubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                          uint16_t* pDst, int dstStep, RoiSize winSize,
                                          ImagePointF point, ImagePoint* pMin, ImagePoint* pMax,
                                          int scaleFactor) {
  return rectSubpix(pSrc, srcStep, srcRoi, pDst, dstStep, winSize, point, pMin, pMax, scaleFactor);
}
StatusCode ownGetRectSubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                       float* pDst, int dstStep, RoiSize winSize, ImagePointF point,
                                       ImagePoint* pMin, ImagePoint* pMax) {
  return rectSubpix(pSrc, srcStep, srcRoi, pDst, dstStep, winSize, point, pMin, pMax, 0);
}
StatusCode ownGetRectSubpix_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                    int dstStep, RoiSize winSize, ImagePointF point,
                                    ImagePoint* pMin, ImagePoint* pMax) {
  return rectSubpix(pSrc, srcStep, srcRoi, pDst, dstStep, winSize, point, pMin, pMax, 0);
}

StatusCode pxliCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                 RoiSize roiSize, float dx, float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, 0, dx, dy);
}
StatusCode pxliCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                        int dstStep, RoiSize roiSize, int scaleFactor, float dx,
                                        float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, scaleFactor, dx, dy);
}
StatusCode pxliCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                    RoiSize roiSize, float dx, float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, 0, dx, dy);
}
StatusCode pxliCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                  RoiSize roiSize, float dx, float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, 0, dx, dy);
}
StatusCode pxliCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep,
                                     RoiSize roiSize, float dx, float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, 0, dx, dy);
}
StatusCode pxliCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                  RoiSize roiSize, float dx, float dy) {
  return copySubpix(pSrc, srcStep, pDst, dstStep, roiSize, 0, dx, dy);
}

#define PXL_INTERSECT(NAME, S, D)                                                                \
  StatusCode NAME(const S* pSrc, int srcStep, RoiSize srcRoi, D* pDst, int dstStep,              \
                  RoiSize winSize, ImagePointF point, ImagePoint* pMin, ImagePoint* pMax) {      \
    return copySubpixIntersect(pSrc, srcStep, srcRoi, pDst, dstStep, winSize, point, pMin, pMax, \
                               0);                                                               \
  }
PXL_INTERSECT(pxliCopySubpixIntersect_8u_C1R, uint8_t, uint8_t)
PXL_INTERSECT(pxliCopySubpixIntersect_8u32f_C1R, uint8_t, float)
PXL_INTERSECT(pxliCopySubpixIntersect_16u_C1R, uint16_t, uint16_t)
PXL_INTERSECT(pxliCopySubpixIntersect_16u32f_C1R, uint16_t, float)
PXL_INTERSECT(pxliCopySubpixIntersect_32f_C1R, float, float)
#undef PXL_INTERSECT

StatusCode pxliCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                                 uint16_t* pDst, int dstStep, RoiSize winSize,
                                                 ImagePointF point, ImagePoint* pMin,
                                                 ImagePoint* pMax, int scaleFactor) {
  return copySubpixIntersect(pSrc, srcStep, srcRoi, pDst, dstStep, winSize, point, pMin, pMax,
                             scaleFactor);
}
