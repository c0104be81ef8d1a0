// 3x3 peak finding on one-channel 32f and 32s images: horizontal 3-wide
// maxima and minima of three consecutive rows roll through the work buffer,
// so each source row is filtered once per extremum.
#include "core/pxl_internal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/align.h"
#include "core/checks.h"
#include "morphology/minmax/minmax_simd.h"

namespace {

using namespace pxl::minmax;

// dst[i] = ext(src[i], src[i + 1], src[i + 2]) for i < width - 2; width >= 2.
template <class Op, class T>
void sift3(const T* src, T* dst, int width) {
  using L = Lanes<T>;
  const int n = width - 2;
  int i = 0;
  // The last load starts at i + 2, so with i + kCount <= n it ends at src[width - 1] at the
  // latest. A width of 2 gives n = 0 and nothing is read or written.
  for (; i + L::kCount <= n; i += L::kCount) {
    const auto inner = Op::template vext<T>(L::load(src + i + 1), L::load(src + i + 2));
    L::store(dst + i, Op::template vext<T>(L::load(src + i), inner));
  }
  // The tail nests its operands as the vector loop does, src[i] against the extremum of the other
  // two.
  for (; i < n; ++i) dst[i] = Op::ext(src[i], Op::ext(src[i + 1], src[i + 2]));
}

// dst[i] = ext(a[i], b[i], c[i]) for i < n.
template <class Op, class T>
void ext3(const T* a, const T* b, const T* c, T* dst, int n) {
  using L = Lanes<T>;
  int i = 0;
  for (; i + L::kCount <= n; i += L::kCount)
    L::store(dst + i, Op::template vext<T>(L::load(a + i),
                                           Op::template vext<T>(L::load(b + i), L::load(c + i))));
  for (; i < n; ++i) dst[i] = Op::ext(a[i], Op::ext(b[i], c[i]));
}

// A pixel equal to its neighbourhood's extremum is a peak before any
// difference is taken: inf - inf is NaN, and an isolated infinity is a peak.
inline bool isPeak(float v, float hi, float lo, float threshold) {
  // Written as a negated greater-than so that a NaN pixel, for which the comparison is false, is
  // rejected along with values equal to the threshold.
  if (!(std::fabs(v) > threshold)) return false;
  constexpr float kTiny = 1.17549435e-38f;
  const float m = v > 0 ? hi : lo;
  return v == m || std::fabs(v - m) <= kTiny;
}

// Magnitudes in 64 bits: -2^31 has magnitude 2^31, above every threshold.
inline bool isPeak(int32_t v, int32_t hi, int32_t lo, int32_t threshold) {
  const int64_t mag = v < 0 ? -static_cast<int64_t>(v) : v;
  if (!(mag > threshold)) return false;
  // Zero gets this far only under a negative threshold, and is then tested as a minimum.
  return v >= 1 ? v == hi : v == lo;
}

// Reports peaks in row order, left to right, and leaves *pPeakCount untouched when an argument is
// rejected. hi and lo include the tested pixel itself, so on a plateau each pixel above the
// threshold is reported.
template <class T>
StatusCode findPeaks(const T* pSrc, int srcStep, RoiSize roi, T threshold, ImagePoint* pPeak,
                     int maxPeakCount, int* pPeakCount, NormCode norm, int border,
                     uint8_t* pBuffer) {
  if (!pSrc || !pPeak || !pPeakCount || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi) || maxPeakCount < 1 || border < 1) return StatusBadSize;
  // A border of exactly half the size passes and leaves no pixels to test: width 4 with border 2
  // gives n = 0.
  if (static_cast<float>(border) > static_cast<float>(roi.width) * 0.5f ||
      static_cast<float>(border) > static_cast<float>(roi.height) * 0.5f)
    return StatusBadSize;
  // Negative steps fail here too, since the quotient is then below any valid width.
  if (srcStep / 4 < roi.width) return StatusBadStep;
  if (srcStep % 4 != 0) return StatusStepNotElementMultiple;
  if (norm != 0 && norm != 1) return StatusBadArgument;

  *pPeakCount = 0;
  const int W = roi.width, H = roi.height;
  const int n = W - 2 * border;  // tested pixels per row
  // sift3 starts one pixel left of the tested span, so its output i is centred on column border +
  // i. The last column read is W - border, inside the row because border >= 1.
  const int w = n + 2;           // width handed to the 3-wide kernels
  // Eight rows of s four-byte elements are carved from the buffer. For W = 10, s is 12 and the
  // rows take 384 bytes, within the 416 that peaksBufferSize reports, alignment slack included.
  const int64_t s = pxl::alignUp(W, 4);
  T* P = pxl::alignUpPtr<T>(pBuffer, 32);
  T* mx[3] = {P, P + s, P + 2 * s};
  T* hi = P + 3 * s;
  T* mn[3] = {P + 4 * s, P + 5 * s, P + 6 * s};
  T* lo = P + 7 * s;
  auto src = [&](int y) { return pxl::rowAt(pSrc, srcStep, y); };
  auto filter = [&](int y, int k) {
    sift3<MaxOp>(src(y) + border - 1, mx[k], w);
    sift3<MinOp>(src(y) + border - 1, mn[k], w);
  };
  if (border - 1 >= H - border - 1) return StatusOk;

  // Norm 0 tests the full 3x3 square. Slots 0 and 1 are primed with the rows above and at the
  // first tested row, and each iteration adds only the row below.
  if (norm == 0) {
    filter(border - 1, 0);
    filter(border, 1);
  }
  for (int y = border; y <= H - border - 1; ++y) {
    if (norm == 0) {
      filter(y + 1, 2);
      ext3<MaxOp>(mx[0], mx[1], mx[2], hi, n);
      ext3<MinOp>(mn[0], mn[1], mn[2], lo, n);
    } else {
      // Norm 1 tests the cross: the 3-wide extremum of row y joined with the single pixels above
      // and below. Slot 1 is refilled for each row, so nothing rolls.
      filter(y, 1);
      ext3<MaxOp>(src(y - 1) + border, mx[1], src(y + 1) + border, hi, n);
      ext3<MinOp>(src(y - 1) + border, mn[1], src(y + 1) + border, lo, n);
    }
    const T* row = src(y) + border;
    for (int i = 0; i < n; ++i) {
      if (!isPeak(row[i], hi[i], lo[i], threshold)) continue;
      pPeak[*pPeakCount] = ImagePoint{border + i, y};
      // A full list ends the search with StatusOk, dropping later peaks. Testing after the write
      // is enough because maxPeakCount is at least 1.
      if (++*pPeakCount == maxPeakCount) return StatusOk;
    }
    if (norm == 0) {
      // Only pointers rotate; the oldest row's storage becomes slot 2, which the next filter call
      // overwrites.
      T* t = mx[0];
      mx[0] = mx[1], mx[1] = mx[2], mx[2] = t;
      t = mn[0];
      mn[0] = mn[1], mn[1] = mn[2], mn[2] = t;
    }
  }
  return StatusOk;
}

StatusCode peaksBufferSize(int roiWidth, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roiWidth < 1) return StatusBadSize;
  // Computed in 64 bits so that a width near INT32_MAX reaches the range check below instead of
  // overflowing.
  const int64_t bytes = pxl::alignUp(int64_t{roiWidth} + 2, 4) * 32 + 32;
  if (bytes > INT32_MAX) return StatusBadSize;
  *pBufferSize = static_cast<int>(bytes);
  return StatusOk;
}

}  // namespace

StatusCode pxliFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
                                    float threshold, ImagePoint* pPeak, int maxPeakCount,
                                    int* pPeakCount, NormCode norm, int border, uint8_t* pBuffer) {
  return findPeaks(pSrc, srcStep, roiSize, threshold, pPeak, maxPeakCount, pPeakCount, norm, border,
                   pBuffer);
}

StatusCode pxliFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RoiSize roiSize,
                                    int32_t threshold, ImagePoint* pPeak, int maxPeakCount,
                                    int* pPeakCount, NormCode norm, int border, uint8_t* pBuffer) {
  return findPeaks(pSrc, srcStep, roiSize, threshold, pPeak, maxPeakCount, pPeakCount, norm, border,
                   pBuffer);
}

StatusCode pxliFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize) {
  return peaksBufferSize(roiWidth, pBufferSize);
}

StatusCode pxliFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize) {
  return peaksBufferSize(roiWidth, pBufferSize);
}
