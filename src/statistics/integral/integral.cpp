// Upright, squared and 45-degree integral images of 8u images. Each output
// row is made in one pass over one source row and the row(s) above it. The
// cell types decide the arithmetic: 32-bit sums wrap modulo 2^32, single
// precision sums round the exact row prefix once and add the cell above,
// double squared sums hold exact integers.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/checks.h"

namespace {

using pxl::rowAt;

// One output cell type: how a row prefix (an exact integer) joins the cell
// above it, and how a tilted cell is combined from its neighbours.
template <class Cell>
struct CellMath;

// 32-bit cells: every operation modulo 2^32, done on unsigned values.
template <>
struct CellMath<int32_t> {
  static int32_t up(int64_t prefix, int32_t above) {
    return static_cast<int32_t>(static_cast<uint32_t>(prefix) + static_cast<uint32_t>(above));
  }
  // P1(j-1) + P1(j+1) - P2(j) + a + b, a and b the two new source terms.
  static int32_t tilt(int32_t left, int32_t right, int32_t below, int64_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right) -
                                static_cast<uint32_t>(below) + static_cast<uint32_t>(a + b));
  }
  static int32_t tiltLast(int32_t left, int32_t right, int32_t below, int64_t a) {
    return tilt(left, right, below, a, 0);
  }
};

// Single-precision sums: the prefix rounded, then one float addition.
// Tilted cells are evaluated in double and rounded once.
template <>
struct CellMath<float> {
  static float up(int64_t prefix, float above) { return static_cast<float>(prefix) + above; }
  static float tilt(float left, float right, float below, int64_t a, int64_t b) {
    const double v = (((static_cast<double>(left) - below) + right) + static_cast<double>(a)) +
                     static_cast<double>(b);
    return static_cast<float>(v);
  }
  static float tiltLast(float left, float right, float below, int64_t a) {
    return static_cast<float>(((static_cast<double>(a) + left) + right) - below);
  }
};

// Double squared sums: exact integers added in double.
template <>
struct CellMath<double> {
  static double up(int64_t prefix, double above) { return static_cast<double>(prefix) + above; }
  static double tilt(double left, double right, double below, int64_t a, int64_t b) {
    return ((static_cast<double>(a + b) + left) - below) + right;
  }
  static double tiltLast(double left, double right, double below, int64_t a) {
    return ((static_cast<double>(a) + left) + right) - below;
  }
};

// An optional second output of squared pixels; Sq = void means none.
template <class Sq>
struct SqrOut {
  Sq* p;
  int step;
  Sq val;
};
template <>
struct SqrOut<void> {};

// Four cells from their exact 32-bit row prefixes and the cells above.
inline void storeCells(int32_t* out, const int32_t* above, __m128i p) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_add_epi32(p, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above))));
}
inline void storeCells(float* out, const float* above, __m128i p) {
  _mm_storeu_ps(out, _mm_add_ps(_mm_cvtepi32_ps(p), _mm_loadu_ps(above)));
}
inline void storeCells(double* out, const double* above, __m128i p) {
  _mm_storeu_pd(out, _mm_add_pd(_mm_cvtepi32_pd(p), _mm_loadu_pd(above)));
  _mm_storeu_pd(out + 2,
                _mm_add_pd(_mm_cvtepi32_pd(_mm_srli_si128(p, 8)), _mm_loadu_pd(above + 2)));
}

// Running prefixes of four 32-bit lanes: lane i gains lanes 0..i-1.
inline __m128i prefix4(__m128i v) {
  v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
  return _mm_add_epi32(v, _mm_slli_si128(v, 8));
}

// One upright output row: cells 1..w of row y+1 from source row y (its
// pixels, or their squares) and row y. Sixteen pixels per step keep their
// prefixes in 32-bit lanes, which is exact when the row's total fits (and
// is the required modulo-2^32 sum for 32-bit cells); otherwise the row
// goes one pixel at a time with a 64-bit prefix.
template <class Cell, bool Squares>
void uprightRow(const uint8_t* s, const Cell* above, Cell* out, int w) {
  constexpr int64_t kMaxPixel = Squares ? 255 * 255 : 255;
  const bool lanesExact = std::is_same_v<Cell, int32_t> || kMaxPixel * w <= INT32_MAX;
  int x = 0;
  int64_t p = 0;
  auto one = [&] {
    p += Squares ? s[x] * s[x] : s[x];
    out[x + 1] = CellMath<Cell>::up(p, above[x + 1]);
  };
  if (lanesExact) {
    // Single pixels up to the first output cell on a 16-byte boundary, so
    // the vector stores do not straddle cache lines.
    const auto mis = reinterpret_cast<uintptr_t>(out + 1) & 15u;
    const int head = std::min<int>(w, static_cast<int>((16 - mis) % 16 / sizeof(Cell)));
    for (; x < head; ++x) one();
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(p)));
    auto lanes = [&](__m128i v32) {  // prefix of four values, plus the carry in
      const __m128i r = _mm_add_epi32(prefix4(v32), carry);
      carry = _mm_shuffle_epi32(r, 0xFF);
      return r;
    };
    for (; x + 16 <= w; x += 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
      if constexpr (Squares) {
        lo = _mm_mullo_epi16(lo, lo);  // 255^2 still fits an unsigned word
        hi = _mm_mullo_epi16(hi, hi);
      }
      storeCells(out + x + 1, above + x + 1, lanes(_mm_unpacklo_epi16(lo, zero)));
      storeCells(out + x + 5, above + x + 5, lanes(_mm_unpackhi_epi16(lo, zero)));
      storeCells(out + x + 9, above + x + 9, lanes(_mm_unpacklo_epi16(hi, zero)));
      storeCells(out + x + 13, above + x + 13, lanes(_mm_unpackhi_epi16(hi, zero)));
    }
    p = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
  }
  for (; x < w; ++x) one();
}

template <class Cell, class Sq>
void uprightIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, SqrOut<Sq> sq, int w,
                     int h, Cell val) {
  constexpr bool kSq = !std::is_void_v<Sq>;
  for (int j = 0; j <= w; ++j) dst[j] = val;
  if constexpr (kSq)
    for (int j = 0; j <= w; ++j) sq.p[j] = sq.val;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = rowAt(src, srcStep, y);
    Cell* out = rowAt(dst, dstStep, y + 1);
    out[0] = val;
    uprightRow<Cell, false>(s, rowAt(dst, dstStep, y), out, w);
    if constexpr (kSq) {
      Sq* sqOut = rowAt(sq.p, sq.step, y + 1);
      sqOut[0] = sq.val;
      uprightRow<Sq, true>(s, rowAt(sq.p, sq.step, y), sqOut, w);
    }
  }
}

// One tilted output row from the two rows above it and one source row, with
// the pixel values mapped by f (the value itself or its square).
template <class Cell, class F>
void tiltedRow(const uint8_t* s, const Cell* p2, const Cell* p1, Cell* t, int w, F f) {
  using M = CellMath<Cell>;
  t[0] = p1[1];
  for (int j = 1; j < w; ++j) t[j] = M::tilt(p1[j - 1], p1[j + 1], p2[j], f(s[j - 1]), f(s[j]));
  t[w] = M::tiltLast(p1[w - 1], p1[w + 1], p2[w], f(s[w - 1]));
  t[w + 1] = p1[w];
}

template <class Cell>
void tiltedPlane(const uint8_t* src, int srcStep, Cell* dst, int dstStep, int w, int h, Cell val,
                 bool squares) {
  for (int r = 0; r < 2; ++r) {
    Cell* row = rowAt(dst, dstStep, r);
    for (int j = 0; j < w + 2; ++j) row[j] = val;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = rowAt(src, srcStep, y);
    const Cell* p2 = rowAt(dst, dstStep, y);
    const Cell* p1 = rowAt(dst, dstStep, y + 1);
    Cell* t = rowAt(dst, dstStep, y + 2);
    if (squares)
      tiltedRow(s, p2, p1, t, w, [](int v) { return static_cast<int64_t>(v) * v; });
    else
      tiltedRow(s, p2, p1, t, w, [](int v) { return static_cast<int64_t>(v); });
  }
}

// The checks every form shares, in their order. sqrElem is 0 without a
// squared output; extra is 1 (upright) or 2 (tilted) cells per row.
StatusCode checkIntegral(const void* src, int srcStep, const void* dst, int dstStep,
                         const void* sqr, int sqrStep, int sqrElem, RoiSize roi, int extra) {
  if (!src || !dst || (sqrElem && !sqr)) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  const int64_t cells = static_cast<int64_t>(roi.width) + extra;
  if (srcStep < roi.width || static_cast<int64_t>(dstStep) < 4 * cells ||
      (sqrElem && static_cast<int64_t>(sqrStep) < sqrElem * cells))
    return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, 4) || (sqrElem && pxl::stepMisaligned(sqrStep, sqrElem)))
    return StatusStepNotElementMultiple;
  return StatusOk;
}

template <class Cell>
StatusCode integral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, RoiSize roi,
                    Cell val) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, nullptr, 0, 0, roi, 1)) return st;
  uprightIntegral<Cell, void>(src, srcStep, dst, dstStep, {}, roi.width, roi.height, val);
  return StatusOk;
}

template <class Cell, class Sq>
StatusCode sqrIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, Sq* sqr,
                       int sqrStep, RoiSize roi, Cell val, Sq valSqr) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, sqr, sqrStep, sizeof(Sq), roi, 1))
    return st;
  uprightIntegral<Cell, Sq>(src, srcStep, dst, dstStep, {sqr, sqrStep, valSqr}, roi.width,
                            roi.height, val);
  return StatusOk;
}

template <class Cell>
StatusCode tiltedIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, RoiSize roi,
                          Cell val) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, nullptr, 0, 0, roi, 2)) return st;
  tiltedPlane(src, srcStep, dst, dstStep, roi.width, roi.height, val, false);
  return StatusOk;
}

template <class Cell, class Sq>
StatusCode tiltedSqrIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, Sq* sqr,
                             int sqrStep, RoiSize roi, Cell val, Sq valSqr) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, sqr, sqrStep, sizeof(Sq), roi, 2))
    return st;
  tiltedPlane(src, srcStep, dst, dstStep, roi.width, roi.height, val, false);
  tiltedPlane(src, srcStep, sqr, sqrStep, roi.width, roi.height, valSqr, true);
  return StatusOk;
}

}  // namespace

StatusCode pxliIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                  RoiSize roiSize, int32_t val) {
  return integral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                  RoiSize roiSize, float val) {
  return integral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                     int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                     int32_t valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                        int dstStep, double* pSqr, int sqrStep, RoiSize roiSize,
                                        int32_t val, double valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                        double* pSqr, int sqrStep, RoiSize roiSize, float val,
                                        double valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                        int dstStep, RoiSize roiSize, int32_t val) {
  return tiltedIntegral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                        RoiSize roiSize, float val) {
  return tiltedIntegral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                           int dstStep, int32_t* pSqr, int sqrStep, RoiSize roiSize,
                                           int32_t val, int32_t valSqr) {
  return tiltedSqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                              int dstStep, double* pSqr, int sqrStep,
                                              RoiSize roiSize, int32_t val, double valSqr) {
  return tiltedSqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                              int dstStep, double* pSqr, int sqrStep,
                                              RoiSize roiSize, float val, double valSqr) {
  return tiltedSqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
