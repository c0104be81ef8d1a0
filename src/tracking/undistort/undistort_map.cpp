// Undistortion maps of the radial-tangential camera model: for every pixel of
// the undistorted image, the position in the camera image that holds it.
// The maps are computed in the caller's rounding mode; with both tangential
// coefficients zero the model is evaluated with its radial terms only.
// Column terms come from the optional buffer or are formed per pixel, with
// the same operations, so both give the same bits.
#include "core/pxl_internal.h"

#include <xmmintrin.h>

#include <cstdint>

#include "core/checks.h"
#include "tracking/undistort/undistort_common.h"

namespace {

struct MapConstants {
  float cx, ncx, ncy, ifx, ify, p1x2, p2x2, fxp2, fyp1, ifx2, ify2, k1, k2, k2x2;
};

// The terms of one column: general (dx, tx, xx) or radial (dx, xx, a).
template <bool Radial>
inline void columnTerms(float dx, const MapConstants& k, float& t1, float& t2) {
  if constexpr (Radial) {
    t1 = (dx * dx) * k.ifx2;
    t2 = (k.k2 * t1 + k.k1) * t1;
  } else {
    const float xn = dx * k.ifx;
    t1 = k.p2x2 * xn;
    t2 = xn * xn;
  }
}

template <bool Radial>
void mapKernel(float* pxMap, int xStep, float* pyMap, int yStep, RoiSize roi, const MapConstants& k,
               float* planes) {
  const int w = roi.width, h = roi.height;
  const int64_t S = pxl::undistortPlaneLength(w);
  if (planes) {
    float x = 0.0f;
    for (int i = 0; i < w; ++i, x += 1.0f) {
      planes[i] = x - k.cx;
      columnTerms<Radial>(planes[i], k, planes[S + i], planes[2 * S + i]);
    }
  }
  float y = 0.0f;
  for (int j = 0; j < h; ++j, y += 1.0f) {
    float* mx = pxl::rowAt(pxMap, xStep, j);
    float* my = pxl::rowAt(pyMap, yStep, j);
    const float dy = k.ncy + y;
    float r0, r1, r2;  // row terms: radial yy, b, c; general yy, ty
    if constexpr (Radial) {
      r0 = (dy * dy) * k.ify2;
      r1 = k.k2x2 * r0;
      r2 = (k.k2 * r0 + k.k1) * r0;
    } else {
      const float yn = dy * k.ify;
      r0 = yn * yn;
      r1 = k.p1x2 * yn;
      r2 = 0.0f;
    }
    float x = 0.0f;
    for (int i = 0; i < w; ++i, x += 1.0f) {
      float dx, t1, t2;
      if (planes) {
        dx = planes[i];
        t1 = planes[S + i];
        t2 = planes[2 * S + i];
      } else {
        dx = k.ncx + x;
        columnTerms<Radial>(dx, k, t1, t2);
      }
      if constexpr (Radial) {
        const float f = r1 * t1 + (t2 + r2);
        mx[i] = dx * f + x;
        my[i] = f * dy + y;
      } else {
        const float rr = t2 + r0;
        const float f = (((k.k2 * rr + k.k1) * rr) + t1) + r1;
        mx[i] = f * dx + (k.fxp2 * rr + x);
        my[i] = f * dy + (k.fyp1 * rr + y);
      }
    }
  }
}

}  // namespace

StatusCode pxliCreateMapCameraUndistort_32f_C1R(float* pxMap, int xStep, float* pyMap, int yStep,
                                                RoiSize roiSize, float fx, float fy, float cx,
                                                float cy, float k1, float k2, float p1, float p2,
                                                uint8_t* pBuffer) {
  if (!pxMap || !pyMap) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (pxl::stepTooSmall(xStep, roiSize.width, 1, 4) ||
      pxl::stepTooSmall(yStep, roiSize.width, 1, 4))
    return StatusBadStep;
  if (pxl::stepMisaligned(xStep, 4) || pxl::stepMisaligned(yStep, 4))
    return StatusStepNotElementMultiple;
  if (fx == 0.0f || fy == 0.0f) return StatusBadArgument;
  MapConstants k{};
  k.cx = cx;
  k.ncx = 0.0f - cx;
  k.ncy = 0.0f - cy;
  k.k1 = k1;
  k.k2 = k2;
  float* planes = pBuffer ? pxl::alignUpPtr<float>(pBuffer, 32) : nullptr;
  if (p1 == 0.0f && p2 == 0.0f) {
    k.ifx2 = 1.0f / (fx * fx);
    k.ify2 = 1.0f / (fy * fy);
    k.k2x2 = k2 + k2;
    mapKernel<true>(pxMap, xStep, pyMap, yStep, roiSize, k, planes);
  } else {
    k.ifx = 1.0f / fx;
    k.ify = 1.0f / fy;
    k.p1x2 = p1 + p1;
    k.p2x2 = p2 + p2;
    k.fxp2 = fx * p2;
    k.fyp1 = fy * p1;
    mapKernel<false>(pxMap, xStep, pyMap, yStep, roiSize, k, planes);
  }
  return StatusOk;
}
