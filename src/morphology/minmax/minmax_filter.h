// The rectangular min/max filter behind its exports and the flat
// morphology: argument checks, then the rectangle path of minmax_kernels.h;
// and its work-buffer size.
#pragma once

#include <cstdint>

#include "core/checks.h"
#include "core/size_math.h"
#include "morphology/minmax/minmax_kernels.h"
#include "core/pxl_internal.h"

namespace pxl::minmax {

// 32f one-channel and 8u four-channel images of at most 16384 bytes take the
// small-image row table.
template <class T, int Ch>
constexpr bool kSmallTable = (sizeof(T) == 4 && Ch == 1) || (sizeof(T) == 1 && Ch == 4);

// The filter with a buffer of `rings` thread rings (rectBufferBytes),
// handing finished rows to `done`.
template <class Op, class T, int Ch>
StatusCode filterMinMax(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, RoiSize mask,
                        ImagePoint anchor, uint8_t* pBuffer, int rings, RowsDone done = {}) {
  constexpr int es = static_cast<int>(sizeof(T));
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
    return StatusBadAnchor;
  if (pxl::stepTooSmall(srcStep, roi.width, Ch, es)) return StatusBadStep;
  if (es > 1 && pxl::stepMisaligned(srcStep, es)) return StatusStepNotElementMultiple;
  if (pxl::stepTooSmall(dstStep, roi.width, Ch, es)) return StatusBadStep;
  if (es > 1 && pxl::stepMisaligned(dstStep, es)) return StatusStepNotElementMultiple;
  filterRect<Op, T, Ch>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, pBuffer,
                        kSmallTable<T, Ch>, rings, done);
  return StatusOk;
}

// The filter and its row-kernel choice are the costliest code of the library
// to compile. Each form the exports and the flat morphology use is compiled
// once, in forms_*.cpp (PXL_MINMAX_DEFINE), and declared here for every
// other file that calls it (PXL_MINMAX_DECLARE).
#define PXL_MINMAX_FORM(KEYWORD, OP, T, CH)                                                     \
  KEYWORD template StatusCode filterMinMax<OP, T, CH>(const T*, int, T*, int, RoiSize, RoiSize, \
                                                      ImagePoint, uint8_t*, int, RowsDone);     \
  KEYWORD template RowKernel<T> selectRowKernel<OP, T, CH>(int, int, bool);
#define PXL_MINMAX_DECLARE(OP, T, CH) PXL_MINMAX_FORM(extern, OP, T, CH)
#define PXL_MINMAX_DEFINE(OP, T, CH) PXL_MINMAX_FORM(, OP, T, CH)
PXL_MINMAX_DECLARE(MaxOp, uint8_t, 1)
PXL_MINMAX_DECLARE(MinOp, uint8_t, 1)
PXL_MINMAX_DECLARE(MaxOp, uint8_t, 3)
PXL_MINMAX_DECLARE(MinOp, uint8_t, 3)
PXL_MINMAX_DECLARE(MaxOp, uint8_t, 4)
PXL_MINMAX_DECLARE(MinOp, uint8_t, 4)
PXL_MINMAX_DECLARE(MaxOp, float, 1)
PXL_MINMAX_DECLARE(MinOp, float, 1)
PXL_MINMAX_DECLARE(MaxOp, float, 3)
PXL_MINMAX_DECLARE(MinOp, float, 3)
PXL_MINMAX_DECLARE(MaxOp, float, 4)
PXL_MINMAX_DECLARE(MinOp, float, 4)

// Rings of a buffer that the query sizes under the given thread limit.
template <class T, int Ch>
int filterRings(int roiWidth, int maskH, int threadLimit) {
  return ringCount(roiWidth, maskH, Ch * static_cast<int>(sizeof(T)), threadLimit);
}

// Work-buffer bytes for a ROI width and mask under the given thread limit.
template <class T, int Ch>
Bytes filterBufferBytes(int roiWidth, int maskH, int threadLimit) {
  return rectBufferBytes(roiWidth, maskH, Ch * static_cast<int>(sizeof(T)), threadLimit);
}

}  // namespace pxl::minmax
