// Three channels to one by a norm of each pixel: the largest, the mean or
// the root mean square (the float forms: the largest absolute value, the sum
// of absolute values, the root of the sum of squares). Rows are split over a
// team only when the caller is inside a parallel region.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"

namespace {

template <class T>
struct Norms;

template <>
struct Norms<uint8_t> {
  static uint8_t inf(int a, int b, int c) { return static_cast<uint8_t>(std::max({a, b, c})); }
  static uint8_t l1(int a, int b, int c) {
    return static_cast<uint8_t>(((a + b + c) * 1365 + 2048) >> 12);
  }
  static uint8_t l2(int a, int b, int c) {
    const float q = static_cast<float>(a * a + b * b + c * c) / 3.0f;
    return static_cast<uint8_t>(std::sqrt(static_cast<double>(q)) + 0.5);
  }
};

template <>
struct Norms<uint16_t> {
  static uint16_t inf(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<uint16_t>(std::max({a, b, c}));
  }
  static uint16_t l1(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<uint16_t>(((a + b + c) * 5461u + 8192u) >> 14);
  }
  static uint16_t l2(double a, double b, double c) {
    return static_cast<uint16_t>(std::sqrt(((a * a + b * b) + c * c) / 3.0) + 0.5);
  }
};

template <>
struct Norms<float> {
  // The vector maximum's rule: the second operand unless the first is larger.
  static float larger(float a, float b) { return a > b ? a : b; }
  static float inf(float a, float b, float c) {
    return larger(larger(std::fabs(b), std::fabs(a)), std::fabs(c));
  }
  static float l1(float a, float b, float c) {
    return (std::fabs(a) + std::fabs(b)) + std::fabs(c);
  }
  static float l2(float a, float b, float c) { return std::sqrt((a * a + b * b) + c * c); }
};

template <class T, int kNorm>
void convertRows(const T* src, int srcStep, T* dst, int dstStep, int width, int first, int rows) {
  for (int y = first; y < first + rows; ++y) {
    const T* s = pxl::rowAt(src, srcStep, y);
    T* d = pxl::rowAt(dst, dstStep, y);
    // Left to right, so a destination that is the source itself reads every
    // pixel before it is overwritten.
    for (int x = 0; x < width; ++x) {
      const T a = s[3 * x], b = s[3 * x + 1], c = s[3 * x + 2];
      if constexpr (kNorm == NormInf)
        d[x] = Norms<T>::inf(a, b, c);
      else if constexpr (kNorm == NormL1)
        d[x] = Norms<T>::l1(a, b, c);
      else
        d[x] = Norms<T>::l2(a, b, c);
    }
  }
}

template <class T>
StatusCode gradientToGray(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                          NormCode norm) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 3, sizeof(T)) ||
      pxl::stepTooSmall(dstStep, roi.width, 1, sizeof(T)))
    return StatusBadStep;
  if (sizeof(T) > 1 &&
      (pxl::stepMisaligned(srcStep, sizeof(T)) || pxl::stepMisaligned(dstStep, sizeof(T))))
    return StatusStepNotElementMultiple;
  using Rows = void (*)(const T*, int, T*, int, int, int, int);
  Rows rows;
  switch (norm) {
    case NormInf: rows = convertRows<T, NormInf>; break;
    case NormL1: rows = convertRows<T, NormL1>; break;
    case NormL2: rows = convertRows<T, NormL2>; break;
    default: return StatusBadArgument;
  }
  // A team only inside the caller's own parallel region, for at least 2048
  // pixels and 32 rows.
  const int64_t pixels = static_cast<int64_t>(roi.width) * roi.height;
  const int n =
      static_cast<int>(std::min<int64_t>({pixels >> 10, roi.height >> 4, owncvGetNumThreads()}));
  if (n <= 1) {
    rows(pSrc, srcStep, pDst, dstStep, roi.width, 0, roi.height);
    return StatusOk;
  }
  pxl::forEachStripe(pxl::teamRequest(n), roi.height, [&](const pxl::Stripe& s) {
    rows(pSrc, srcStep, pDst, dstStep, roi.width, s.firstRow, s.rows);
  });
  return StatusOk;
}

}  // namespace

StatusCode pxliGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                            int dstStep, RoiSize roiSize, NormCode norm) {
  return gradientToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}

StatusCode pxliGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                             int dstStep, RoiSize roiSize, NormCode norm) {
  return gradientToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}

StatusCode pxliGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep, float* pDst,
                                             int dstStep, RoiSize roiSize, NormCode norm) {
  return gradientToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}
