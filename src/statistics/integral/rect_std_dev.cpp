// Standard deviations of moving windows read off integral images: eight
// reads per output pixel whatever the window size. Upright windows take four
// corners of the upright images; tilted windows the four corners of the
// 45-degree images (top, right, left, bottom playing the parts of top-left,
// top-right, bottom-left and bottom-right). Each form fixes its own
// precision and order of evaluation, which decides the result bits.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/lanes.h"
#include "core/team.h"
#include "core/threads.h"

namespace {

using pxl::rowAt;

// Row pointers of the four corners of output pixel (0, i), in one image.
template <class T>
struct Corners {
  const T *tl, *tr, *bl, *br;
};

// Where the corners of output pixel (0, 0) lie: rows and columns of each.
struct Window {
  int64_t rowT, colTL, colTR, rowB, colBL, colBR;  // upright
  bool tilted;
  int64_t rowR, rowL;  // tilted: rows of right, left
};

Window uprightWindow(ImageRect r) {
  return {r.y,
          r.x,
          static_cast<int64_t>(r.x) + r.width,
          static_cast<int64_t>(r.y) + r.height,
          r.x,
          static_cast<int64_t>(r.x) + r.width,
          false,
          0,
          0};
}

// Tilted: top corner (row x+y, column x-y), right (x+y+rw, x-y+rw), left
// (x+y+rh, x-y-rh), bottom (x+y+rw+rh, x-y+rw-rh). Stored as tl=top,
// tr=right, bl=left, br=bottom.
Window tiltedWindow(ImageRect r) {
  const int64_t x = r.x, y = r.y, rw = r.width, rh = r.height;
  Window w{};
  w.tilted = true;
  w.rowT = x + y;
  w.colTL = x - y;
  w.rowR = x + y + rw;
  w.colTR = x - y + rw;
  w.rowL = x + y + rh;
  w.colBL = x - y - rh;
  w.rowB = x + y + rw + rh;
  w.colBR = x - y + rw - rh;
  return w;
}

template <class T>
Corners<T> cornersOf(const T* img, int step, const Window& w, int64_t i) {
  const int64_t rTR = w.tilted ? w.rowR : w.rowT;
  const int64_t rBL = w.tilted ? w.rowL : w.rowB;
  return {rowAt(img, step, w.rowT + i) + w.colTL, rowAt(img, step, rTR + i) + w.colTR,
          rowAt(img, step, rBL + i) + w.colBL, rowAt(img, step, w.rowB + i) + w.colBR};
}

// 32-bit window sums, modulo 2^32 (any grouping gives the same bits).
inline int32_t wrapSum(int32_t tl, int32_t tr, int32_t bl, int32_t br) {
  return static_cast<int32_t>(static_cast<uint32_t>(br) - static_cast<uint32_t>(tr) -
                              (static_cast<uint32_t>(bl) - static_cast<uint32_t>(tl)));
}

// ---- Upright windows with single-precision output -------------------------

// mean = S / area, variance = Q / area - mean^2, clamped, square root; all in
// single precision.
inline float stdDevF(float s, float q, float area) {
  const float mean = s / area;
  const float var = q / area - mean * mean;
  // The same clamp as the vector maximum below (a NaN variance gives 0 too).
  return std::sqrt(var > 0.0f ? var : 0.0f);
}

inline __m128 stdDevF4(__m128 s, __m128 q, __m128 area) {
  const __m128 mean = _mm_div_ps(s, area);
  __m128 var = _mm_sub_ps(_mm_div_ps(q, area), _mm_mul_ps(mean, mean));
  var = _mm_max_ps(var, _mm_setzero_ps());
  return _mm_sqrt_ps(var);
}

inline __m128 load4(const float* p) { return pxl::Lanes<float>::load(p); }
// Four double corners rounded to single precision.
inline __m128 load4Rounded(const double* p) {
  using LD = pxl::Lanes<double>;
  return _mm_movelh_ps(_mm_cvtpd_ps(LD::load(p)), _mm_cvtpd_ps(LD::load(p + 2)));
}

// S of four pixels: float corners as ((TL - TR) - BL) + BR; 32-bit corners
// exactly, then rounded.
inline __m128 groupSum(const Corners<float>& c, int64_t j) {
  return _mm_add_ps(_mm_sub_ps(_mm_sub_ps(load4(c.tl + j), load4(c.tr + j)), load4(c.bl + j)),
                    load4(c.br + j));
}
inline __m128 groupSum(const Corners<int32_t>& c, int64_t j) {
  auto ld = [j](const int32_t* p) { return pxl::Lanes<int32_t>::load(p + j); };
  const __m128i s =
      _mm_sub_epi32(_mm_sub_epi32(ld(c.br), ld(c.tr)), _mm_sub_epi32(ld(c.bl), ld(c.tl)));
  return _mm_cvtepi32_ps(s);
}
inline float tailSum(const Corners<float>& c, int64_t j) {
  return (c.tl[j] - c.tr[j]) + (c.br[j] - c.bl[j]);
}
inline float tailSum(const Corners<int32_t>& c, int64_t j) {
  return static_cast<float>(wrapSum(c.tl[j], c.tr[j], c.bl[j], c.br[j]));
}

// One band of rows of the upright single-precision forms: groups of eight
// from each row's first pixel, then the last W mod 8 pixels one by one.
template <class Cell>
void uprightBandF(const Cell* src, int srcStep, const double* sqr, int sqrStep, float* dst,
                  int dstStep, int width, int firstRow, int rows, const Window& win, float area) {
  const __m128 area4 = _mm_set1_ps(area);
  const int64_t groups = width / 8 * 8;
  for (int i = firstRow; i < firstRow + rows; ++i) {
    const Corners<Cell> c = cornersOf(src, srcStep, win, i);
    const Corners<double> q = cornersOf(sqr, sqrStep, win, i);
    float* out = rowAt(dst, dstStep, i);
    int64_t j = 0;
    for (; j < groups; j += 4) {
      const __m128 qs =
          _mm_add_ps(_mm_sub_ps(_mm_sub_ps(load4Rounded(q.tl + j), load4Rounded(q.tr + j)),
                                load4Rounded(q.bl + j)),
                     load4Rounded(q.br + j));
      pxl::Lanes<float>::store(out + j, stdDevF4(groupSum(c, j), qs, area4));
    }
    for (; j < width; ++j) {
      const float qtl = static_cast<float>(q.tl[j]), qtr = static_cast<float>(q.tr[j]);
      const float qbl = static_cast<float>(q.bl[j]), qbr = static_cast<float>(q.br[j]);
      out[j] = stdDevF(tailSum(c, j), (qtl - qtr) + (qbr - qbl), area);
    }
  }
}

// ---- Scaling of the integer outputs ----------------------------------------

// x scale + 0.5, truncated, saturated to int32. The scale is an exact power
// of two for every factor (0 or infinity at the far ends), and a zero
// deviation stays 0 whatever the scale.
// 2^-scaleFactor; the most negative factor, whose negation has no int,
// gives infinity as its neighbour does.
inline double scaleOf(int scaleFactor) {
  return std::ldexp(1.0, scaleFactor == INT32_MIN ? INT32_MAX : -scaleFactor);
}

inline int32_t scaleRound(double sd, double scale) {
  if (sd == 0.0) return 0;
  const double v = sd * scale + 0.5;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// Every output pixel from the corners of its window: out(j) = f(sum corners,
// squared corners, j) along each row.
template <class Cell, class Sq, class Out, class F>
void eachWindow(const Cell* src, int srcStep, const Sq* sqr, int sqrStep, Out* dst, int dstStep,
                RoiSize roi, const Window& win, F f) {
  for (int i = 0; i < roi.height; ++i) {
    const Corners<Cell> c = cornersOf(src, srcStep, win, i);
    const Corners<Sq> q = cornersOf(sqr, sqrStep, win, i);
    Out* out = rowAt(dst, dstStep, i);
    for (int64_t j = 0; j < roi.width; ++j) out[j] = f(c, q, j);
  }
}

// ---- Checks ---------------------------------------------------------------

StatusCode checkRect(const void* src, int srcStep, const void* sqr, int sqrStep, int sqrElem,
                     const void* dst, int dstStep, RoiSize roi, ImageRect r, bool tilted) {
  if (!src || !dst || !sqr) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  const int64_t n = tilted ? static_cast<int64_t>(r.x) + r.y + r.width + r.height + roi.width - 1
                           : static_cast<int64_t>(roi.width) + r.x + r.width;
  if (srcStep < 4 * n || static_cast<int64_t>(dstStep) < 4 * static_cast<int64_t>(roi.width) ||
      sqrStep < sqrElem * n)
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, 4) || pxl::stepMisaligned(dstStep, 4) ||
      pxl::stepMisaligned(sqrStep, sqrElem))
    return StatusStepNotElementMultiple;
  if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1) return StatusBadSize;
  // A tilted window whose left corner would lie left of the row start reads
  // before the image.
  if (tilted && static_cast<int64_t>(r.x) - r.y - r.height < 0) return StatusBadSize;
  return StatusOk;
}

int64_t areaOf(ImageRect r, bool tilted) {
  return static_cast<int64_t>(r.width) * r.height * (tilted ? 2 : 1);
}

}  // namespace

StatusCode pxliRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                  float* pDst, int dstStep, RoiSize roiSize, ImageRect rect) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 8, pDst, dstStep, roiSize, rect, false))
    return st;
  const Window win = uprightWindow(rect);
  const float area = static_cast<float>(areaOf(rect, false));
  const int64_t pixels = static_cast<int64_t>(roiSize.width) * roiSize.height;
  const int64_t m = std::min<int64_t>(owncvGetMaxNumThreads(), pixels >> 10);
  auto band = [&](const pxl::Stripe& s) {
    uprightBandF(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize.width, s.firstRow, s.rows,
                 win, area);
  };
  if (m < 2)
    band(pxl::stripeOf(0, 1, roiSize.height));
  else
    pxl::forEachStripe(pxl::teamRequest(static_cast<int>(std::min<int64_t>(m, 32))), roiSize.height,
                       band);
  return StatusOk;
}

StatusCode pxliRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr,
                                     int sqrStep, float* pDst, int dstStep, RoiSize roiSize,
                                     ImageRect rect) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 8, pDst, dstStep, roiSize, rect, false))
    return st;
  uprightBandF(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize.width, 0, roiSize.height,
               uprightWindow(rect), static_cast<float>(areaOf(rect, false)));
  return StatusOk;
}

StatusCode pxliRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr,
                                     int sqrStep, int32_t* pDst, int dstStep, RoiSize roiSize,
                                     ImageRect rect, int scaleFactor) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 4, pDst, dstStep, roiSize, rect, false))
    return st;
  const float area = static_cast<float>(areaOf(rect, false));
  const double scale = scaleOf(scaleFactor);
  eachWindow(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, uprightWindow(rect),
             [&](const Corners<int32_t>& c, const Corners<int32_t>& q, int64_t j) {
               const float s = static_cast<float>(wrapSum(c.tl[j], c.tr[j], c.bl[j], c.br[j]));
               const float qq = static_cast<float>(wrapSum(q.tl[j], q.tr[j], q.bl[j], q.br[j]));
               const float mean = s / area;
               const float var = qq / area - mean * mean;
               return scaleRound(std::sqrt(static_cast<double>(var < 0.0f ? 0.0f : var)), scale);
             });
  return StatusOk;
}

// Tilted corners: tl = top, tr = right, bl = left, br = bottom.

StatusCode pxliTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr,
                                        int sqrStep, float* pDst, int dstStep, RoiSize roiSize,
                                        ImageRect rect) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 8, pDst, dstStep, roiSize, rect, true))
    return st;
  const double area = static_cast<double>(areaOf(rect, true));
  eachWindow(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, tiltedWindow(rect),
             [&](const Corners<float>& c, const Corners<double>& q, int64_t j) {
               const double s = ((static_cast<double>(c.br[j]) - c.bl[j]) - c.tr[j]) + c.tl[j];
               const double qq = ((q.br[j] - q.bl[j]) - q.tr[j]) + q.tl[j];
               const double mean = s / area;
               const double var = qq / area - mean * mean;
               return std::sqrt(static_cast<float>(var < 0.0 ? 0.0 : var));
             });
  return StatusOk;
}

StatusCode pxliTiltedRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr,
                                           int sqrStep, float* pDst, int dstStep, RoiSize roiSize,
                                           ImageRect rect) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 8, pDst, dstStep, roiSize, rect, true))
    return st;
  const float areaF = static_cast<float>(areaOf(rect, true));
  const double area = areaF;
  eachWindow(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, tiltedWindow(rect),
             [&](const Corners<int32_t>& c, const Corners<double>& q, int64_t j) {
               const float s = static_cast<float>(wrapSum(c.tl[j], c.tr[j], c.bl[j], c.br[j]));
               const double mean = s / areaF;
               const double qq = ((q.br[j] - q.bl[j]) - q.tr[j]) + q.tl[j];
               const double var = qq / area - mean * mean;
               return std::sqrt(static_cast<float>(var < 0.0 ? 0.0 : var));
             });
  return StatusOk;
}

StatusCode pxliTiltedRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr,
                                           int sqrStep, int32_t* pDst, int dstStep, RoiSize roiSize,
                                           ImageRect rect, int scaleFactor) {
  if (StatusCode st =
          checkRect(pSrc, srcStep, pSqr, sqrStep, 4, pDst, dstStep, roiSize, rect, true))
    return st;
  const float area = static_cast<float>(areaOf(rect, true));
  const double scale = scaleOf(scaleFactor);
  eachWindow(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, tiltedWindow(rect),
             [&](const Corners<int32_t>& c, const Corners<int32_t>& q, int64_t j) {
               const double mean =
                   static_cast<float>(wrapSum(c.tl[j], c.tr[j], c.bl[j], c.br[j])) / area;
               const double meanSq =
                   static_cast<float>(wrapSum(q.tl[j], q.tr[j], q.bl[j], q.br[j])) / area;
               const double var = meanSq - mean * mean;
               const float sd = std::sqrt(static_cast<float>(var < 0.0 ? 0.0 : var));
               return scaleRound(static_cast<double>(sd), scale);
             });
  return StatusOk;
}
