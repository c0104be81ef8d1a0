// Pyramid level sizes for any rate and the pyramid record that lists the
// caller's level images.
#include "core/align.h"
#include "core/pxl_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/checks.h"
#include "core/scratch.h"
#include "pyramid/pyramid_sizes.h"

namespace pxl::pyramid {

namespace {

// trunc(s x rate) with the product held as a float.
int64_t scaledTrunc(int64_t s, float rate) {
  const float p = static_cast<float>(s) * rate;
  return static_cast<int64_t>(p);
}

// Down size of one dimension n from the estimate d: one step of the search.
// Returns true when n lies in d's finer range.
bool settle(int64_t n, int64_t& d, float rate) {
  if (n < upMin(d, rate)) {
    --d;
    return false;
  }
  if (n > upMax(d, rate)) {
    ++d;
    return false;
  }
  return true;
}

int64_t startEstimate(int n, float rate) {
  const float e = static_cast<float>(n) / rate + 0.5f;
  return std::max<int64_t>(1, static_cast<int64_t>(e));
}

}  // namespace

int64_t upMin(int64_t s, float rate) {
  if (s == 1) return 1;
  return std::max(s + 1, scaledTrunc(s - 1, rate) + 1);
}

int64_t upMax(int64_t s, float rate) { return std::max(s + 1, scaledTrunc(s, rate)); }

RoiSize downSize(RoiSize src, float rate) {
  int64_t dw = startEstimate(src.width, rate), dh = startEstimate(src.height, rate);
  for (;;) {
    const bool h = settle(src.height, dh, rate);
    const bool w = settle(src.width, dw, rate);
    if (h && w) break;
  }
  return RoiSize{static_cast<int32_t>(dw), static_cast<int32_t>(dh)};
}

int64_t stepsToOne(RoiSize roi, float rate) {
  int64_t steps = 0;
  while (roi.width > 1 || roi.height > 1) {
    roi = downSize(roi, rate);
    ++steps;
  }
  return steps;
}

}  // namespace pxl::pyramid

using namespace pxl::pyramid;

StatusCode pxliGetPyramidDownROI(RoiSize srcRoi, RoiSize* pDstRoi, float rate) {
  if (!pDstRoi) return StatusNullPointer;
  if (pxl::badSize(srcRoi)) return StatusBadSize;
  if (badRate(rate)) return StatusBadArgument;
  *pDstRoi = downSize(srcRoi, rate);
  return StatusOk;
}

StatusCode pxliGetPyramidUpROI(RoiSize srcRoi, RoiSize* pDstRoiMin, RoiSize* pDstRoiMax,
                               float rate) {
  if (!pDstRoiMin || !pDstRoiMax) return StatusNullPointer;
  if (pxl::badSize(srcRoi)) return StatusBadSize;
  if (badRate(rate)) return StatusBadArgument;
  const int64_t maxW = upMax(srcRoi.width, rate), maxH = upMax(srcRoi.height, rate);
  if (maxW > INT32_MAX || maxH > INT32_MAX) return StatusBadSize;
  *pDstRoiMin = RoiSize{static_cast<int32_t>(upMin(srcRoi.width, rate)),
                        static_cast<int32_t>(upMin(srcRoi.height, rate))};
  *pDstRoiMax = RoiSize{static_cast<int32_t>(maxW), static_cast<int32_t>(maxH)};
  return StatusOk;
}

namespace {}  // namespace

StatusCode pxliPyramidInitAlloc(PyramidRecord** ppPyr, int level, RoiSize roiSize, float rate) {
  if (!ppPyr) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (badRate(rate) || level < 1) return StatusBadArgument;
  // The level count is found first, so the block is allocated once, at its
  // final size. Every step shrinks a dimension of 2 or more, so the count is
  // below max(width, height).
  int64_t levels = 0;
  for (RoiSize r = roiSize; levels < level && (r.width > 1 || r.height > 1); ++levels)
    r = downSize(r, rate);
  const size_t n = static_cast<size_t>(levels) + 1;
  const size_t offRoi = pxl::alignUp(sizeof(PyramidRecord), 8);
  const size_t offImage = pxl::alignUp(offRoi + n * sizeof(RoiSize), 8);
  const size_t offRate = pxl::alignUp(offImage + n * sizeof(void*), 8);
  const size_t offStep = pxl::alignUp(offRate + n * sizeof(double), 8);
  const size_t bytes = offStep + n * sizeof(int32_t);
  if (bytes > INT32_MAX) return StatusNoMemory;
  uint8_t* block = pxlsMalloc_8u(static_cast<int>(bytes));
  if (!block) return StatusNoMemory;
  auto* pyr = reinterpret_cast<PyramidRecord*>(block);
  pyr->pRoi = reinterpret_cast<RoiSize*>(block + offRoi);
  pyr->pImage = reinterpret_cast<void**>(block + offImage);
  pyr->pRate = reinterpret_cast<double*>(block + offRate);
  pyr->pStep = reinterpret_cast<int32_t*>(block + offStep);
  pyr->pState = nullptr;
  pyr->level = static_cast<int32_t>(levels);
  const double q = 1.0 / static_cast<double>(rate);
  RoiSize r = roiSize;
  double scale = 1.0;
  for (size_t i = 0; i < n; ++i) {
    pyr->pRoi[i] = r;
    pyr->pRate[i] = scale;
    pyr->pImage[i] = nullptr;
    pyr->pStep[i] = 0;
    r = downSize(r, rate);
    scale *= q;
  }
  *ppPyr = pyr;
  return StatusOk;
}

StatusCode pxliPyramidFree(PyramidRecord* pPyr) {
  if (!pPyr) return StatusNullPointer;
  pxlsFree(pPyr);
  return StatusOk;
}
