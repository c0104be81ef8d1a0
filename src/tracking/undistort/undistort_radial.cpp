// Radial undistortion with two coefficients: every destination pixel takes
// the bilinear source sample at the position the lens model moves it to;
// pixels whose position the bilinear sample cannot cover keep their value.
//
// The kernels round toward zero. The per-call constants are computed by the
// caller's rounding mode before the switch, and the caller's SIMD control
// state is restored before the kernel returns.
#include "core/pxl_internal.h"
#include "core/size_math.h"

#include <xmmintrin.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "tracking/undistort/undistort_common.h"

namespace {

// Per-call values of the lens model. The centre is held twice because the buffered forms compute x
// - cx while the plain form adds ncx. lastX and lastY are the last column and row, used as
// exclusive upper bounds.
struct Constants {
  float ifx2, ify2, ncx, ncy, cx, k1, k2, k2x2, lastX, lastY;
};

// Which order of operations a kernel follows.
enum class Form { Plain, BufferInt, BufferFloat };

// Expects ix >= 0 with column ix + 1 and row r1 inside the source: all four neighbours are read
// even when their weight is zero.
template <class T, int CH>
struct Pixel {
  // Bilinear sample of one pixel: the 8u and 16u forms add the left column
  // first and round half up, the float forms the top row first.
  static void sample(const T* r0, const T* r1, int64_t ix, float ax, float ay, T* out,
                     bool sequential) {
    const float one = 1.0f;
    const float w00 = (one - ax) * (one - ay), w10 = ax * (one - ay);
    const float w01 = (one - ax) * ay, w11 = ax * ay;
    for (int c = 0; c < CH; ++c) {
      const float p00 = float(r0[CH * ix + c]), p10 = float(r0[CH * (ix + 1) + c]);
      const float p01 = float(r1[CH * ix + c]), p11 = float(r1[CH * (ix + 1) + c]);
      // Float sums depend on their grouping, so `sequential` picks between adding the four
      // products one by one and adding two row sums; the integer forms ignore it.
      if constexpr (std::is_same_v<T, float>) {
        out[c] = sequential ? ((p00 * w00 + p10 * w10) + p01 * w01) + p11 * w11
                            : (p00 * w00 + p10 * w10) + (p01 * w01 + p11 * w11);
      } else {
        const float v = (p00 * w00 + p01 * w01) + (p10 * w10 + p11 * w11);
        // Truncation after adding 0.5 rounds half up: neighbours 10 and 11 with ax = 0.5, ay = 0
        // give v = 10.5, then 11. Under the kernel's rounding toward zero the weights sum to at
        // most 1, so the result cannot exceed the type's maximum.
        out[c] = static_cast<T>(static_cast<int32_t>(v + 0.5f));
      }
    }
  }
};

// The source position of one pixel; false when the bilinear sample cannot
// cover it (a NaN position included).
inline bool inside(float xs, float ys, const Constants& k) {
  // The upper bounds are strict because the sample also reads ix + 1 and iy + 1. At width 4, xs =
  // 2.9 reads columns 2 and 3, while xs = 3 is refused. An image one pixel wide or high has a
  // bound of 0, so no pixel of it is written.
  return 0.0f <= xs && 0.0f <= ys && xs < k.lastX && ys < k.lastY;
}

// A position is (x, y) plus the offset from the centre times f, where f = k1 * r + k2 * r * r and
// r = xx + yy. The forms group the same products differently, which can change the last bits, so
// their expressions are not interchangeable.
template <class T, int CH, Form F>
void undistortKernel(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                     const Constants& kc, float* planes) {
  pxl::RoundTowardZero mode;
  // The fence needs a modifiable object, hence the local copy; arithmetic below must use k and not
  // kc to stay behind the mode switch.
  Constants k = kc;
  pxl::RoundTowardZero::fence(k);
  const int w = roi.width, h = roi.height;
  const int64_t S = pxl::undistortPlaneLength(w);
  // The buffer is six planes of S entries: dx, xx, a, then the source x, source y and coverage
  // mask of the current row. BufferInt uses the first three only, and Plain dereferences none. S
  // is a multiple of 4, so with an aligned start every plane suits the aligned loads and stores.
  float* pdx = planes;
  float* pxx = planes + S;
  float* pa = planes + 2 * S;
  float* pxs = planes + 3 * S;
  float* pys = planes + 4 * S;
  uint32_t* pin = reinterpret_cast<uint32_t*>(planes + 5 * S);
  if constexpr (F != Form::Plain) {
    float x = 0.0f;
    for (int i = 0; i < w; ++i, x += 1.0f) {
      const float dx = x - k.cx;
      const float xx = (dx * dx) * k.ifx2;
      pdx[i] = dx;
      pxx[i] = xx;
      // The part of f that depends on the column alone, computed once and reused by every row.
      pa[i] = (k.k2 * xx + k.k1) * xx;
    }
  }
  auto src = [&](int64_t row) { return pxl::rowAt(pSrc, srcStep, row); };
  const __m128 kLanes = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
  const __m128 vncx = _mm_set1_ps(k.ncx), vifx2 = _mm_set1_ps(k.ifx2), vk1 = _mm_set1_ps(k.k1),
               vk2 = _mm_set1_ps(k.k2);
  const __m128 vLastX = _mm_set1_ps(k.lastX), vLastY = _mm_set1_ps(k.lastY);
  float y = 0.0f;
  for (int j = 0; j < h; ++j, y += 1.0f) {
    const float dy = k.ncy + y;
    const float yy = F == Form::BufferFloat ? (dy * dy) * k.ify2 : (k.ify2 * dy) * dy;
    // Expanding f splits it into a (column only), c (row only) and the cross term b * xx. With k1
    // = k2 = 1, xx = 2 and yy = 3, a = 6, c = 12 and b * xx = 12, which add up to the direct 5 +
    // 25 = 30.
    const float b = k.k2x2 * yy;
    const float c = (k.k2 * yy + k.k1) * yy;
    T* out = pxl::rowAt(pDst, dstStep, j);
    const __m128 vb = _mm_set1_ps(b), vc = _mm_set1_ps(c), vdy = _mm_set1_ps(dy),
                 vy = _mm_set1_ps(y);
    // This form handles a row in three passes: all positions, then all coverage masks, then the
    // samples.
    if constexpr (F == Form::BufferFloat) {
      int i = 0;
      for (; i + 4 <= w; i += 4) {
        const __m128 f =
            _mm_add_ps(_mm_mul_ps(vb, _mm_load_ps(pxx + i)), _mm_add_ps(_mm_load_ps(pa + i), vc));
        const __m128 x = _mm_add_ps(_mm_set1_ps(float(i)), kLanes);
        _mm_store_ps(pxs + i, _mm_add_ps(_mm_mul_ps(_mm_load_ps(pdx + i), f), x));
        _mm_store_ps(pys + i, _mm_add_ps(_mm_mul_ps(vdy, f), vy));
      }
      for (; i < w; ++i) {
        const float f = b * pxx[i] + (pa[i] + c);
        pxs[i] = pdx[i] * f + float(i);
        pys[i] = dy * f + y;
      }
      for (i = 0; i + 4 <= w; i += 4) {
        const __m128 xs = _mm_load_ps(pxs + i), ys = _mm_load_ps(pys + i);
        const __m128 in = _mm_and_ps(
            _mm_and_ps(_mm_cmple_ps(_mm_setzero_ps(), xs), _mm_cmple_ps(_mm_setzero_ps(), ys)),
            _mm_and_ps(_mm_cmplt_ps(xs, vLastX), _mm_cmplt_ps(ys, vLastY)));
        // A covered lane is stored as all ones and any other as zero, the same values the scalar
        // tail writes; ordered comparisons make a NaN lane zero.
        _mm_store_ps(reinterpret_cast<float*>(pin + i), in);
      }
      for (; i < w; ++i) pin[i] = inside(pxs[i], pys[i], k) ? ~0u : 0u;
      // Columns from here on are the scalar tail. At width 10 that is columns 8 and 9, and with
      // three channels they take the sequential sum.
      const int grouped = w & ~3;
      for (i = 0; i < w; ++i) {
        if (!pin[i]) continue;
        // Covered positions are not negative, so truncation is the floor and the fractions fall in
        // [0, 1).
        const int64_t ix = static_cast<int64_t>(pxs[i]), iy = static_cast<int64_t>(pys[i]);
        Pixel<T, CH>::sample(src(iy), src(iy + 1), ix, pxs[i] - float(ix), pys[i] - float(iy),
                             out + CH * i, CH == 3 && i >= grouped);
      }
      continue;
    }
    // Groups of four: the positions in vector lanes, with the operations of
    // the single pixels, then each covered lane sampled on its own.
    int i = 0;
    // Aligned for the _mm_store_ps calls that spill the lanes.
    alignas(16) float gx[4], gy[4];
    for (; i + 4 <= w; i += 4) {
      const __m128 x = _mm_add_ps(_mm_set1_ps(float(i)), kLanes);
      __m128 dx, xx, a;
      if constexpr (F == Form::Plain) {
        dx = _mm_add_ps(vncx, x);
        xx = _mm_mul_ps(_mm_mul_ps(vifx2, dx), dx);
        a = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(vk2, xx), vk1), xx);
      } else {
        dx = _mm_load_ps(pdx + i);
        xx = _mm_load_ps(pxx + i);
        a = _mm_load_ps(pa + i);
      }
      const __m128 f = _mm_add_ps(a, _mm_add_ps(_mm_mul_ps(vb, xx), vc));
      const __m128 xs = _mm_add_ps(_mm_mul_ps(dx, f), x), ys = _mm_add_ps(_mm_mul_ps(vdy, f), vy);
      const __m128 in = _mm_and_ps(
          _mm_and_ps(_mm_cmple_ps(_mm_setzero_ps(), xs), _mm_cmple_ps(_mm_setzero_ps(), ys)),
          _mm_and_ps(_mm_cmplt_ps(xs, vLastX), _mm_cmplt_ps(ys, vLastY)));
      // Bit l belongs to pixel i + l: a mask of 5 samples lanes 0 and 2 and leaves the destination
      // of lanes 1 and 3 untouched.
      int mask = _mm_movemask_ps(in);
      if (!mask) continue;
      _mm_store_ps(gx, xs);
      _mm_store_ps(gy, ys);
      for (int l = 0; l < 4; ++l, mask >>= 1) {
        if (!(mask & 1)) continue;
        const int64_t ix = static_cast<int64_t>(gx[l]), iy = static_cast<int64_t>(gy[l]);
        Pixel<T, CH>::sample(src(iy), src(iy + 1), ix, gx[l] - float(ix), gy[l] - float(iy),
                             out + CH * (i + l), false);
      }
    }
    // The tail goes on at the first column not grouped, 8 for a width of 10, and repeats the lane
    // operations in the same order.
    float x = float(i);
    for (; i < w; ++i, x += 1.0f) {
      float dx, xx, a;
      if constexpr (F == Form::Plain) {
        dx = k.ncx + x;
        xx = (k.ifx2 * dx) * dx;
        a = (k.k2 * xx + k.k1) * xx;
      } else {
        dx = pdx[i];
        xx = pxx[i];
        a = pa[i];
      }
      const float f = a + (b * xx + c);
      const float xs = dx * f + x, ys = dy * f + y;
      if (!inside(xs, ys, k)) continue;
      const int64_t ix = static_cast<int64_t>(xs), iy = static_cast<int64_t>(ys);
      Pixel<T, CH>::sample(src(iy), src(iy + 1), ix, xs - float(ix), ys - float(iy), out + CH * i,
                           false);
    }
  }
}

// Checks run in a fixed order and the first failure decides the status, before anything is
// written. A null pBuffer is valid and selects the plain form.
template <class T, int CH>
StatusCode undistort(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, float fx,
                     float fy, float cx, float cy, float k1, float k2, uint8_t* pBuffer) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, CH, sizeof(T)) ||
      pxl::stepTooSmall(dstStep, roi.width, CH, sizeof(T)))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, sizeof(T)) || pxl::stepMisaligned(dstStep, sizeof(T)))
    return StatusStepNotElementMultiple;
  // Both are squared and inverted below, so a zero of either sign is refused.
  if (fx == 0.0f || fy == 0.0f) return StatusBadArgument;
  Constants k;
  k.ifx2 = 1.0f / (fx * fx);
  k.ify2 = 1.0f / (fy * fy);
  k.ncx = 0.0f - cx;
  k.ncy = 0.0f - cy;
  k.cx = cx;
  k.k1 = k1;
  k.k2 = k2;
  k.k2x2 = k2 + k2;
  k.lastX = static_cast<float>(roi.width - 1);
  k.lastY = static_cast<float>(roi.height - 1);
  if (!pBuffer) {
    undistortKernel<T, CH, Form::Plain>(pSrc, srcStep, pDst, dstStep, roi, k, nullptr);
  } else {
    // Aligning can skip up to 31 bytes of the caller's buffer, which the extra 32 bytes of the
    // size query cover.
    float* planes = pxl::alignUpPtr<float>(pBuffer, 32);
    if constexpr (std::is_same_v<T, float>)
      undistortKernel<T, CH, Form::BufferFloat>(pSrc, srcStep, pDst, dstStep, roi, k, planes);
    else
      undistortKernel<T, CH, Form::BufferInt>(pSrc, srcStep, pDst, dstStep, roi, k, planes);
  }
  return StatusOk;
}

}  // namespace

StatusCode pxliUndistortGetSize(RoiSize roiSize, int* pSize) {
  if (!pSize) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  // Six planes of 4-byte entries make 24 bytes per column: width 10 rounds up to 12 entries and
  // needs 12 * 24 + 32 = 320 bytes. Height, element type and channel count do not matter, since
  // the planes hold one row at a time.
  return pxl::storeQuery(pxl::Bytes(pxl::undistortPlaneLength(roiSize.width)) * 24 + 32, pSize);
}

// The public functions differ only in element type and channel count; all checks and the choice of
// form are in the template.
#define PXL_UNDISTORT(NAME, T, CH)                                                             \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, float fx, \
                  float fy, float cx, float cy, float k1, float k2, uint8_t* pBuffer) {        \
    return undistort<T, CH>(pSrc, srcStep, pDst, dstStep, roiSize, fx, fy, cx, cy, k1, k2,     \
                            pBuffer);                                                          \
  }

PXL_UNDISTORT(pxliUndistortRadial_8u_C1R, uint8_t, 1)
PXL_UNDISTORT(pxliUndistortRadial_8u_C3R, uint8_t, 3)
PXL_UNDISTORT(pxliUndistortRadial_16u_C1R, uint16_t, 1)
PXL_UNDISTORT(pxliUndistortRadial_16u_C3R, uint16_t, 3)
PXL_UNDISTORT(pxliUndistortRadial_32f_C1R, float, 1)
PXL_UNDISTORT(pxliUndistortRadial_32f_C3R, float, 3)
