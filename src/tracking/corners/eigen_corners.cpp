// Eigenvalue corner measures: the structure tensor of every pixel from two
// derivative filters, a product pass and three box averages, all inside the
// caller's work buffer, then a per-pixel eigen pass.
#include "core/pxl_internal.h"
#include "core/size_math.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/align.h"
#include "core/checks.h"
#include "core/threads.h"

namespace {

// Only the first alignment can cost bytes, at most 31: every plane is a multiple of 32 bytes long,
// so the planes after it are already aligned. 224 covers that with room to spare.
constexpr int64_t kPlaneSlack = 224;  // alignment of the five planes

// Rounds the row length up to 16 elements, so 17 becomes 32. This keeps each plane row on a
// 16-byte boundary, as the aligned loads need, and the 64-bit result keeps later products from
// overflowing int.
int64_t paddedWidth(RoiSize roi) { return pxl::alignUp(roi.width, 16); }

// The element type of the derivative planes and the filters that fill them.
template <class Src>
struct Derivs;

// The primary template is only declared, so a source type without a specialisation fails to
// compile.
template <>
struct Derivs<float> {
  using D = float;
  // The m argument is the aperture written as two digits, 33 or 55. Replicated borders let the
  // filter produce a value for every pixel of the region, so the planes have no undefined rim.
  static StatusCode sobelVert(const float* s, int ss, D* d, int ds, RoiSize r, int m, uint8_t* b) {
    return pxliFilterSobelVertBorder_32f_C1R(s, ss, d, ds, r, m, BorderReplicate, 0.0f, b);
  }
  static StatusCode sobelHoriz(const float* s, int ss, D* d, int ds, RoiSize r, int m, uint8_t* b) {
    return pxliFilterSobelHorizBorder_32f_C1R(s, ss, d, ds, r, m, BorderReplicate, 0.0f, b);
  }
  // Takes no mask size, since Scharr is accepted with aperture 3 only.
  static StatusCode scharrVert(const float* s, int ss, D* d, int ds, RoiSize r, uint8_t* b) {
    return pxliFilterScharrVertBorder_32f_C1R(s, ss, d, ds, r, BorderReplicate, 0.0f, b);
  }
  static StatusCode scharrHoriz(const float* s, int ss, D* d, int ds, RoiSize r, uint8_t* b) {
    return pxliFilterScharrHorizBorder_32f_C1R(s, ss, d, ds, r, BorderReplicate, 0.0f, b);
  }
  // The size queries must name the same filter variants as the calls above, because their largest
  // answer is the only scratch those filters get.
  static StatusCode sobelVertSize(RoiSize r, int m, int* p) {
    return pxliFilterSobelVertGetBufferSize_32f_C1R(r, m, p);
  }
  static StatusCode sobelHorizSize(RoiSize r, int m, int* p) {
    return pxliFilterSobelHorizGetBufferSize_32f_C1R(r, m, p);
  }
  static StatusCode scharrVertSize(RoiSize r, int* p) {
    return pxliFilterScharrVertGetBufferSize_32f_C1R(r, p);
  }
  static StatusCode scharrHorizSize(RoiSize r, int* p) {
    return pxliFilterScharrHorizGetBufferSize_32f_C1R(r, p);
  }
  static constexpr int kSrcBytes = 4;
  // Two float derivative planes and three float product planes: 2 x 4 + 3 x 4 = 20.
  static constexpr int64_t kPlaneBytesPerPixel = 20;
};

// 8-bit sources get 16-bit derivatives, which are signed because slopes go both ways. The products
// are still held as floats.
template <>
struct Derivs<uint8_t> {
  using D = int16_t;
  static StatusCode sobelVert(const uint8_t* s, int ss, D* d, int ds, RoiSize r, int m,
                              uint8_t* b) {
    return pxliFilterSobelVertBorder_8u16s_C1R(s, ss, d, ds, r, m, BorderReplicate, 0, b);
  }
  static StatusCode sobelHoriz(const uint8_t* s, int ss, D* d, int ds, RoiSize r, int m,
                               uint8_t* b) {
    return pxliFilterSobelHorizBorder_8u16s_C1R(s, ss, d, ds, r, m, BorderReplicate, 0, b);
  }
  static StatusCode scharrVert(const uint8_t* s, int ss, D* d, int ds, RoiSize r, uint8_t* b) {
    return pxliFilterScharrVertBorder_8u16s_C1R(s, ss, d, ds, r, BorderReplicate, 0, b);
  }
  static StatusCode scharrHoriz(const uint8_t* s, int ss, D* d, int ds, RoiSize r, uint8_t* b) {
    return pxliFilterScharrHorizBorder_8u16s_C1R(s, ss, d, ds, r, BorderReplicate, 0, b);
  }
  static StatusCode sobelVertSize(RoiSize r, int m, int* p) {
    return pxliFilterSobelVertGetBufferSize_8u16s_C1R(r, m, p);
  }
  static StatusCode sobelHorizSize(RoiSize r, int m, int* p) {
    return pxliFilterSobelHorizGetBufferSize_8u16s_C1R(r, m, p);
  }
  static StatusCode scharrVertSize(RoiSize r, int* p) {
    return pxliFilterScharrVertGetBufferSize_8u16s_C1R(r, p);
  }
  static StatusCode scharrHorizSize(RoiSize r, int* p) {
    return pxliFilterScharrHorizGetBufferSize_8u16s_C1R(r, p);
  }
  static constexpr int kSrcBytes = 1;
  // Two 16-bit planes and three float planes: 2 x 2 + 3 x 4 = 16. The two 16-bit planes together
  // are exactly as large as one float plane, which the averaging step relies on.
  static constexpr int64_t kPlaneBytesPerPixel = 16;
};

// Buffer query shared by both measures: the largest filter scratch plus the
// five planes, in 64 bits.
template <class Src>
StatusCode bufferSize(RoiSize roi, int aperture, int avgWindow, int* pSize) {
  using F = Derivs<Src>;
  if (!pSize) return StatusNullPointer;
  if (pxl::badSize(roi) || (aperture != 3 && aperture != 5) || (avgWindow != 3 && avgWindow != 5))
    return StatusBadSize;
  // Turns 3 into 33 and 5 into 55, the two-digit form the filters take.
  const int mask = aperture * 11;
  // The filters run one after another and share one scratch area, so the largest request is enough
  // and the sizes are not added up.
  int scratch = 0, size = 0;
  StatusCode st;
  if ((st = F::sobelVertSize(roi, mask, &size)) != StatusOk) return st;
  scratch = std::max(scratch, size);
  if ((st = F::sobelHorizSize(roi, mask, &size)) != StatusOk) return st;
  scratch = std::max(scratch, size);
  // The query isn't told the kernel type, so with aperture 3 it allows for Scharr as well as
  // Sobel. With aperture 5 cornerMeasure refuses Scharr, so there is nothing to ask.
  if (aperture == 3) {
    if ((st = F::scharrVertSize(roi, &size)) != StatusOk) return st;
    scratch = std::max(scratch, size);
    if ((st = F::scharrHorizSize(roi, &size)) != StatusOk) return st;
    scratch = std::max(scratch, size);
  }
  // The averages run on the float product planes, so the 32f query is right for both source types.
  if ((st = pxliFilterLowpassGetBufferSize_32f_C1R(roi, avgWindow * 11, &size)) != StatusOk)
    return st;
  scratch = std::max(scratch, size);
  // For a 100 x 50 8-bit image the padded width is 112, giving 5600 elements and 5600 x 16 = 89600
  // bytes of planes before scratch and slack.
  const pxl::Bytes n = pxl::Bytes(paddedWidth(roi)) * roi.height;
  return pxl::storeQuery(n * F::kPlaneBytesPerPixel + scratch + kPlaneSlack, pSize);
}

// The five planes and the filter scratch inside the work buffer.
template <class D>
struct Planes {
  D* ix;
  D* iy;
  float* prod[3];  // Ix Ix, Ix Iy, Iy Iy
  uint8_t* scratch;
  int derivStep;  // bytes between rows of the derivative planes
  int floatStep;  // bytes between rows of the float planes

  // Carves the planes out of the caller's buffer in a fixed order: ix, iy, then the three
  // products. The order matters, since a threaded average writes into the float-sized region
  // directly below its source. Nothing is allocated or owned, and the buffer must have been sized
  // by the query for the same region and source type.
  Planes(uint8_t* buffer, RoiSize roi) {
    const int64_t w16 = paddedWidth(roi), n = w16 * roi.height;
    uint8_t* p = pxl::alignUpPtr(buffer, 32);
    ix = reinterpret_cast<D*>(p);
    p = pxl::alignUpPtr(p + n * static_cast<int64_t>(sizeof(D)), 32);
    iy = reinterpret_cast<D*>(p);
    p = pxl::alignUpPtr(p + n * static_cast<int64_t>(sizeof(D)), 32);
    for (float*& plane : prod) {
      plane = reinterpret_cast<float*>(p);
      p = pxl::alignUpPtr(p + n * 4, 32);
    }
    // The scratch begins right behind the last product plane. It has no fixed end here, so it must
    // stay last.
    scratch = reinterpret_cast<uint8_t*>(prod[2] + n);
    derivStep = static_cast<int>(w16 * static_cast<int64_t>(sizeof(D)));
    floatStep = static_cast<int>(w16 * 4);
  }
};

// Products of one row, a vector block at a time, then singly. Plane rows are
// 16-byte aligned (32-byte planes, rows of a multiple of 16 elements).
inline void productRow(const float* ix, const float* iy, float* xx, float* xy, float* yy, int w) {
  int x = 0;
  // Up to three pixels can remain for the loop below, which uses the same multiplications.
  for (; x + 4 <= w; x += 4) {
    const __m128 a = _mm_load_ps(ix + x), b = _mm_load_ps(iy + x);
    _mm_store_ps(xx + x, _mm_mul_ps(a, a));
    _mm_store_ps(xy + x, _mm_mul_ps(a, b));
    _mm_store_ps(yy + x, _mm_mul_ps(b, b));
  }
  for (; x < w; ++x) {
    xx[x] = ix[x] * ix[x];
    xy[x] = ix[x] * iy[x];
    yy[x] = iy[x] * iy[x];
  }
}

// The 16-bit overload widens to float before multiplying, so a product can't overflow an integer
// type.
inline void productRow(const int16_t* ix, const int16_t* iy, float* xx, float* xy, float* yy,
                       int w) {
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(ix + x));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(iy + x));
    // Sign extension without a dedicated instruction: pairing each value with itself puts it in
    // the upper half of a 32-bit lane, and the arithmetic shift by 16 brings it down with its
    // sign. For -3 the lane 0xFFFDFFFD becomes 0xFFFFFFFD.
    const __m128 a0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16));
    const __m128 a1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(a, a), 16));
    const __m128 b0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(b, b), 16));
    const __m128 b1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(b, b), 16));
    _mm_store_ps(xx + x, _mm_mul_ps(a0, a0));
    _mm_store_ps(xx + x + 4, _mm_mul_ps(a1, a1));
    _mm_store_ps(xy + x, _mm_mul_ps(a0, b0));
    _mm_store_ps(xy + x + 4, _mm_mul_ps(a1, b1));
    _mm_store_ps(yy + x, _mm_mul_ps(b0, b0));
    _mm_store_ps(yy + x + 4, _mm_mul_ps(b1, b1));
  }
  for (; x < w; ++x) {
    const float a = ix[x], b = iy[x];
    xx[x] = a * a;
    xy[x] = a * b;
    yy[x] = b * b;
  }
}

// Eigenvalues and eigenvectors of one pixel's scaled tensor; sigma turns
// the cross term into the same sign for both derivative kernels.
inline void eigenPixel(float sxx, float sxy, float syy, float s, float sigma, float* out) {
  // The tensor is [a c; c b]. Its eigenvalues are half of (a + b) plus or minus d, so l1 is the
  // larger one. With a = b = 2 and c = 1, d is 2 and the values are 3 and 1.
  const float a = s * sxx, b = s * syy, c = s * sxy;
  const float t = 0.01f * std::max(a, b);
  const float d = std::sqrt(4.0f * c * c + (a - b) * (a - b));
  const float l1 = (a + b + d) * 0.5f, l2 = (a + b - d) * 0.5f;
  // All six outputs are zeroed when the smaller diagonal entry is under 1% of the larger, or when
  // the determinant is below that same threshold. The second test sets a quadratic value against a
  // linear one, so it depends on the scale: a = b = 0.005 with c = 0 gives 0.000025 against
  // 0.00005 and is zeroed.
  if (t > std::min(a, b) || t > a * b - c * c) {
    for (int i = 0; i < 6; ++i) out[i] = 0.0f;
    return;
  }
  out[0] = l1;
  out[1] = l2;
  if (t > std::fabs(c)) {
    // An axis-aligned tensor: the larger eigenvalue belongs to the axis of
    // the larger diagonal entry.
    const bool yMajor = b > a;
    // Equal diagonal entries count as x-major, giving the vectors (1, 0) and (0, 1).
    out[2] = yMajor ? 0.0f : 1.0f;
    out[3] = yMajor ? 1.0f : 0.0f;
    out[4] = yMajor ? 1.0f : 0.0f;
    out[5] = yMajor ? 0.0f : 1.0f;
    return;
  }
  // Keeps the divisions below off zero. An all-zero tensor passes both earlier tests, because 0 >
  // 0 is false, and ends up here with zero lengths; dividing by kEps then yields zero vectors.
  constexpr float kEps = 1.1920929e-07f;
  const float cs = sigma * c;
  // (c, l - a) solves the first row of the eigenvector equation and is then scaled to length 1.
  // For a = b = 2, c = 1 and sigma = 1 the vectors are (1, 1) and (1, -1), each divided by the
  // square root of 2.
  const float n1 = std::max(kEps, std::sqrt((l1 - a) * (l1 - a) + cs * cs));
  const float n2 = std::max(kEps, std::sqrt((l2 - a) * (l2 - a) + cs * cs));
  out[2] = cs / n1;
  out[3] = (l1 - a) / n1;
  out[4] = cs / n2;
  out[5] = (l2 - a) / n2;
}

// Four pixels of the eigen pass in vector lanes: every lane runs the
// operations of eigenPixel (the same IEEE operations, min and max with the
// same operand order for NaN and signed zeros) and the branches become masks.
inline void eigenRow(const float* sxx, const float* sxy, const float* syy, float s, float sigma,
                     float* out, int w) {
  const __m128 vs = _mm_set1_ps(s), vsig = _mm_set1_ps(sigma), hundredth = _mm_set1_ps(0.01f);
  const __m128 four = _mm_set1_ps(4.0f), half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
  const __m128 eps = _mm_set1_ps(1.1920929e-07f),
               absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  // One array per output value, since the vector code yields four pixels of one value at a time
  // while the destination holds six values per pixel.
  alignas(16) float lanes[6][4];
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128 a = _mm_mul_ps(vs, _mm_load_ps(sxx + x)), b = _mm_mul_ps(vs, _mm_load_ps(syy + x));
    const __m128 c = _mm_mul_ps(vs, _mm_load_ps(sxy + x));
    // The operands look swapped against std::max(a, b) on purpose. _mm_max_ps returns its second
    // operand on a tie or a NaN, where std::max returns its first, so the reversed order gives the
    // scalar result.
    const __m128 t = _mm_mul_ps(hundredth, _mm_max_ps(b, a));
    const __m128 amb = _mm_sub_ps(a, b), apb = _mm_add_ps(a, b);
    const __m128 d =
        _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(four, c), c), _mm_mul_ps(amb, amb)));
    const __m128 l1 = _mm_mul_ps(_mm_add_ps(apb, d), half),
                 l2 = _mm_mul_ps(_mm_sub_ps(apb, d), half);
    // Set in the lanes where eigenPixel would return zeros. Like the scalar comparisons, these are
    // false for NaN.
    const __m128 flat = _mm_or_ps(_mm_cmpgt_ps(t, _mm_min_ps(b, a)),
                                  _mm_cmpgt_ps(t, _mm_sub_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, c))));
    const __m128 axis = _mm_cmpgt_ps(t, _mm_and_ps(c, absMask));
    const __m128 yFirst = _mm_and_ps(_mm_cmpgt_ps(b, a), one);
    const __m128 xFirst = _mm_andnot_ps(_mm_cmpgt_ps(b, a), one);
    const __m128 cs = _mm_mul_ps(vsig, c), e1 = _mm_sub_ps(l1, a), e2 = _mm_sub_ps(l2, a);
    const __m128 cs2 = _mm_mul_ps(cs, cs);
    const __m128 n1 = _mm_max_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(e1, e1), cs2)), eps);
    const __m128 n2 = _mm_max_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(e2, e2), cs2)), eps);
    // Chooses the axis-aligned value or the general one per lane, then clears flat lanes. Clearing
    // last gives the flat case precedence, as the early return in eigenPixel does.
    auto pick = [&](__m128 axisValue, __m128 general) {
      const __m128 v = _mm_or_ps(_mm_and_ps(axis, axisValue), _mm_andnot_ps(axis, general));
      return _mm_andnot_ps(flat, v);
    };
    _mm_store_ps(lanes[0], _mm_andnot_ps(flat, l1));
    _mm_store_ps(lanes[1], _mm_andnot_ps(flat, l2));
    _mm_store_ps(lanes[2], pick(xFirst, _mm_div_ps(cs, n1)));
    _mm_store_ps(lanes[3], pick(yFirst, _mm_div_ps(e1, n1)));
    _mm_store_ps(lanes[4], pick(yFirst, _mm_div_ps(cs, n2)));
    _mm_store_ps(lanes[5], pick(xFirst, _mm_div_ps(e2, n2)));
    // Transposes the lanes into six consecutive floats per pixel. These are plain stores, so the
    // caller's rows need no 16-byte alignment.
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 6; ++k) out[6 * (x + l) + k] = lanes[k][l];
  }
  for (; x < w; ++x) eigenPixel(sxx[x], sxy[x], syy[x], s, sigma, out + 6 * x);
}

// Computes just the smaller eigenvalue, without the flatness tests of eigenRow. The eigenvalue
// grows linearly with the tensor, so the scale and the factor one half are applied together at the
// end: a = b = 2 and c = 1 give (4 - 2) x 0.5 = 1 at scale 1.
inline void minEigenRow(const float* sxx, const float* sxy, const float* syy, float* out, int w,
                        float halfScale) {
  const __m128 four = _mm_set1_ps(4.0f), hs = _mm_set1_ps(halfScale);
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128 a = _mm_load_ps(sxx + x), c = _mm_load_ps(sxy + x), b = _mm_load_ps(syy + x);
    const __m128 diff = _mm_sub_ps(a, b);
    const __m128 root =
        _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(diff, diff), _mm_mul_ps(_mm_mul_ps(c, c), four)));
    // An unaligned store, because this row belongs to the caller while the inputs are the aligned
    // planes.
    _mm_storeu_ps(out + x, _mm_mul_ps(_mm_sub_ps(_mm_add_ps(a, b), root), hs));
  }
  for (; x < w; ++x) {
    const float diff = sxx[x] - syy[x];
    out[x] = (sxx[x] + syy[x] - std::sqrt(diff * diff + sxy[x] * sxy[x] * 4.0f)) * halfScale;
  }
}

enum class Measure { EigenValsVecs, MinEigenVal };

// Runs the whole measure: argument checks, two derivative filters, row products, three averages,
// then the per-pixel pass chosen by M. The checks come before any write, and their order decides
// which status is returned when several arguments are wrong. A filter that fails ends the call
// with its status, with pDst still untouched.
template <class Src, Measure M>
StatusCode cornerMeasure(const Src* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roi,
                         int kernType, int aperture, int avgWindow, uint8_t* pBuffer) {
  using F = Derivs<Src>;
  using D = typename F::D;
  // Six floats per pixel for eigenvalues and vectors, one float for the minimum.
  const int dstPixelBytes = M == Measure::EigenValsVecs ? 24 : 4;
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 1, F::kSrcBytes) ||
      pxl::stepTooSmall(dstStep, roi.width, 1, dstPixelBytes))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, F::kSrcBytes) || pxl::stepMisaligned(dstStep, 4))
    return StatusStepNotElementMultiple;
  // Kernel type 0 is Sobel with aperture 3 or 5, and type 1 is Scharr with aperture 3 alone.
  if (kernType == 0) {
    if (aperture != 3 && aperture != 5) return StatusBadSize;
  } else if (kernType == 1) {
    if (aperture != 3) return StatusBadSize;
  } else {
    return StatusBadArgument;
  }
  if (avgWindow != 3 && avgWindow != 5) return StatusBadSize;

  const int threadLimit = owncvGetMaxNumThreads();
  Planes<D> pl(pBuffer, roi);
  const int w = roi.width, h = roi.height;
  StatusCode st;
  if (kernType == 0) {
    if ((st = F::sobelVert(pSrc, srcStep, pl.ix, pl.derivStep, roi, aperture * 11, pl.scratch)) !=
        StatusOk)
      return st;
    if ((st = F::sobelHoriz(pSrc, srcStep, pl.iy, pl.derivStep, roi, aperture * 11, pl.scratch)) !=
        StatusOk)
      return st;
  } else {
    if ((st = F::scharrVert(pSrc, srcStep, pl.ix, pl.derivStep, roi, pl.scratch)) != StatusOk)
      return st;
    if ((st = F::scharrHoriz(pSrc, srcStep, pl.iy, pl.derivStep, roi, pl.scratch)) != StatusOk)
      return st;
  }
  // Once this loop ends the derivative planes are no longer needed, which frees their memory for
  // the averages.
  for (int y = 0; y < h; ++y)
    productRow(pxl::rowAt(pl.ix, pl.derivStep, y), pxl::rowAt(pl.iy, pl.derivStep, y),
               pxl::rowAt(pl.prod[0], pl.floatStep, y), pxl::rowAt(pl.prod[1], pl.floatStep, y),
               pxl::rowAt(pl.prod[2], pl.floatStep, y), w);

  // A threaded filter reads rows beside its band that another thread may
  // already have written, so it gets a plane of its own: the float-sized
  // region just below its source.
  float* avg[3];
  // With one thread each plane is averaged in place.
  if (threadLimit < 2) {
    for (int i = 0; i < 3; ++i) avg[i] = pl.prod[i];
  } else {
    // For float sources iy is the float-sized plane just below prod[0]; for 8-bit sources ix and
    // iy together fill that space, so the region starts at ix.
    avg[0] = std::is_same_v<Src, float> ? reinterpret_cast<float*>(pl.iy)
                                        : reinterpret_cast<float*>(pl.ix);
    avg[1] = pl.prod[0];
    avg[2] = pl.prod[1];
  }
  // The ascending order is required when threaded: prod[0] is averaged first, and only then may
  // the average of prod[1] overwrite it, and likewise for prod[2] over prod[1].
  for (int i = 0; i < 3; ++i) {
    st = pxliFilterLowpassBorder_32f_C1R(pl.prod[i], pl.floatStep, avg[i], pl.floatStep, roi,
                                         avgWindow * 11, BorderReplicate, 0.0f, pl.scratch);
    if (st != StatusOk) return st;
  }

  // Aperture 3 gives 255 x 16 = 4080 and aperture 5 gives 255 x 256 = 65280. The power of two is
  // the square of 2^(aperture - 1), as each tensor entry is a product of two derivatives.
  const int divisor = 255 * (1 << (2 * aperture - 2));
  float scale = 1.0f / static_cast<float>(divisor);
  if (kernType == 1) scale *= 0.6125f;
  for (int y = 0; y < h; ++y) {
    const float* sxx = pxl::rowAt(avg[0], pl.floatStep, y);
    const float* sxy = pxl::rowAt(avg[1], pl.floatStep, y);
    const float* syy = pxl::rowAt(avg[2], pl.floatStep, y);
    float* out = pxl::rowAt(pDst, dstStep, y);
    if constexpr (M == Measure::EigenValsVecs) {
      // Flips the cross term for Sobel only. It affects the eigenvectors and not the eigenvalues,
      // where c appears squared.
      const float sigma = kernType == 0 ? -1.0f : 1.0f;
      eigenRow(sxx, sxy, syy, scale, sigma, out, w);
    } else {
      minEigenRow(sxx, sxy, syy, out, w, 0.5f * scale);
    }
  }
  return StatusOk;
}

}  // namespace

// Writes six floats per pixel: the larger eigenvalue, the smaller, then the x and y of the vector
// for each in that order. eigStep must therefore span at least 24 bytes per pixel.
StatusCode pxliEigenValsVecs_32f_C1R(const float* pSrc, int srcStep, float* pEigenVV, int eigStep,
                                     RoiSize roiSize, DerivativeKernelCode kernType,
                                     int apertureSize, int avgWindow, uint8_t* pBuffer) {
  return cornerMeasure<float, Measure::EigenValsVecs>(pSrc, srcStep, pEigenVV, eigStep, roiSize,
                                                      kernType, apertureSize, avgWindow, pBuffer);
}
StatusCode pxliEigenValsVecs_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pEigenVV,
                                       int eigStep, RoiSize roiSize, DerivativeKernelCode kernType,
                                       int apertureSize, int avgWindow, uint8_t* pBuffer) {
  return cornerMeasure<uint8_t, Measure::EigenValsVecs>(pSrc, srcStep, pEigenVV, eigStep, roiSize,
                                                        kernType, apertureSize, avgWindow, pBuffer);
}
// Uses the same planes and filters as the full measure, but writes one float per pixel.
StatusCode pxliMinEigenVal_32f_C1R(const float* pSrc, int srcStep, float* pMinEigenVal,
                                   int minValStep, RoiSize roiSize, DerivativeKernelCode kernType,
                                   int apertureSize, int avgWindow, uint8_t* pBuffer) {
  return cornerMeasure<float, Measure::MinEigenVal>(
      pSrc, srcStep, pMinEigenVal, minValStep, roiSize, kernType, apertureSize, avgWindow, pBuffer);
}
StatusCode pxliMinEigenVal_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pMinEigenVal,
                                     int minValStep, RoiSize roiSize, DerivativeKernelCode kernType,
                                     int apertureSize, int avgWindow, uint8_t* pBuffer) {
  return cornerMeasure<uint8_t, Measure::MinEigenVal>(
      pSrc, srcStep, pMinEigenVal, minValStep, roiSize, kernType, apertureSize, avgWindow, pBuffer);
}

// The eigenvalue and minimum queries give equal sizes for equal arguments, as both measures use
// the same buffer layout. The source type does matter: a 32f call needs 20 plane bytes per pixel,
// so a buffer sized by the 8u query would be too small for it.
StatusCode pxliEigenValsVecsGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                  int* pSize) {
  return bufferSize<float>(roiSize, apertureSize, avgWindow, pSize);
}
StatusCode pxliEigenValsVecsGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize,
                                                    int avgWindow, int* pSize) {
  return bufferSize<uint8_t>(roiSize, apertureSize, avgWindow, pSize);
}
StatusCode pxliMinEigenValGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                int* pSize) {
  return bufferSize<float>(roiSize, apertureSize, avgWindow, pSize);
}
StatusCode pxliMinEigenValGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                  int* pSize) {
  return bufferSize<uint8_t>(roiSize, apertureSize, avgWindow, pSize);
}
