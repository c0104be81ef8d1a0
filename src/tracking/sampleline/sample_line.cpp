// The pixels of a digital straight line between two points, both included,
// copied in order from the first point: an integer walk whose minor step is
// taken only when the error turns strictly negative, so a line that passes
// half-way between two pixels stays on the side of its start point.
#include "core/pxl_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/checks.h"

namespace {

bool outside(ImagePoint p, RoiSize roi) {
  return p.x < 0 || p.y < 0 || p.x >= roi.width || p.y >= roi.height;
}

template <class T, int CH>
StatusCode sampleLine(const T* pSrc, int srcStep, RoiSize roi, T* pDst, ImagePoint pt1,
                      ImagePoint pt2) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, CH, sizeof(T))) return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, sizeof(T))) return StatusStepNotElementMultiple;
  if (outside(pt1, roi) || outside(pt2, roi)) return StatusOutOfRange;

  constexpr int64_t kPixel = CH * static_cast<int64_t>(sizeof(T));
  const int64_t dx = int64_t{pt2.x} - pt1.x, dy = int64_t{pt2.y} - pt1.y;
  const int64_t stepX = dx >= 0 ? kPixel : -kPixel;
  const int64_t stepY = dy >= 0 ? int64_t{srcStep} : -int64_t{srcStep};
  const bool yMajor = std::llabs(dx) <= std::llabs(dy);
  const int64_t n = yMajor ? std::llabs(dy) : std::llabs(dx),
                m = yMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t major = yMajor ? stepY : stepX, minor = yMajor ? stepX : stepY;
  const uint8_t* p =
      reinterpret_cast<const uint8_t*>(pxl::rowAt(pSrc, srcStep, pt1.y)) + pt1.x * kPixel;
  uint8_t* out = reinterpret_cast<uint8_t*>(pDst);
  int64_t e = n;
  for (int64_t i = 0; i <= n; ++i) {
    std::memcpy(out + i * kPixel, p, kPixel);
    if (i == n) break;  // the position after the end point is never formed
    e -= 2 * m;
    // The sign of the error as a mask picks the correction and the minor step.
    const int64_t neg = e >> 63;
    e += (2 * n) & neg;
    p += major + (minor & neg);
  }
  return StatusOk;
}

}  // namespace

#define PXL_SAMPLE_LINE(NAME, T, CH)                                                    \
  StatusCode NAME(const T* pSrc, int srcStep, RoiSize roiSize, T* pDst, ImagePoint pt1, \
                  ImagePoint pt2) {                                                     \
    return sampleLine<T, CH>(pSrc, srcStep, roiSize, pDst, pt1, pt2);                   \
  }

PXL_SAMPLE_LINE(pxliSampleLine_8u_C1R, uint8_t, 1)
PXL_SAMPLE_LINE(pxliSampleLine_8u_C3R, uint8_t, 3)
PXL_SAMPLE_LINE(pxliSampleLine_16u_C1R, uint16_t, 1)
PXL_SAMPLE_LINE(pxliSampleLine_16u_C3R, uint16_t, 3)
PXL_SAMPLE_LINE(pxliSampleLine_32f_C1R, float, 1)
PXL_SAMPLE_LINE(pxliSampleLine_32f_C3R, float, 3)
