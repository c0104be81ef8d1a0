// Flat dilation and erosion with replicated borders: the checks, and the
// run-time path chosen by the state's kind.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/border_copy.h"
#include "core/checks.h"
#include "core/image_copy.h"
#include "core/pxl_internal.h"
#include "morphology/morph/morph_checks.h"
#include "morphology/morph/morph_ops.h"
#include "morphology/morph/morph_state.h"
#include "morphology/morph/rect_path.h"
#include "morphology/morph/row_run.h"
#include "morphology/morph/select_kernels.h"

namespace pxl::morph {

// The library's image copy and replicated-border copies for each form; float
// images move as 4-byte patterns.
template <class T, int CH>
StatusCode copyImage(const T* s, int ss, T* d, int ds, RoiSize r) {
  if constexpr (std::is_same_v<T, float>) {
    if constexpr (CH == 1)
      return pxliCopy_32f_C1R(s, ss, d, ds, r);
    else if constexpr (CH == 3)
      return pxliCopy_32f_C3R(s, ss, d, ds, r);
    else
      return pxliCopy_32f_C4R(s, ss, d, ds, r);
  } else {
    if constexpr (CH == 1)
      return pxliCopy_8u_C1R(s, ss, d, ds, r);
    else if constexpr (CH == 3)
      return pxliCopy_8u_C3R(s, ss, d, ds, r);
    else
      return pxliCopy_8u_C4R(s, ss, d, ds, r);
  }
}

template <class T, int CH>
StatusCode replicateBorder(const T* s, int ss, RoiSize sr, T* d, int ds, RoiSize dr, int top,
                           int left) {
  if constexpr (std::is_same_v<T, float>) {
    auto* si = reinterpret_cast<const int32_t*>(s);
    auto* di = reinterpret_cast<int32_t*>(d);
    if constexpr (CH == 1)
      return pxliCopyReplicateBorder_32s_C1R(si, ss, sr, di, ds, dr, top, left);
    else if constexpr (CH == 3)
      return pxliCopyReplicateBorder_32s_C3R(si, ss, sr, di, ds, dr, top, left);
    else
      return pxliCopyReplicateBorder_32s_C4R(si, ss, sr, di, ds, dr, top, left);
  } else {
    if constexpr (CH == 1)
      return pxliCopyReplicateBorder_8u_C1R(s, ss, sr, d, ds, dr, top, left);
    else if constexpr (CH == 3)
      return pxliCopyReplicateBorder_8u_C3R(s, ss, sr, d, ds, dr, top, left);
    else
      return pxliCopyReplicateBorder_8u_C4R(s, ss, sr, d, ds, dr, top, left);
  }
}

template <class T, int CH>
StatusCode replicateBorderInPlace(T* p, int step, RoiSize inner, RoiSize outer, int top, int left) {
  if constexpr (std::is_same_v<T, float>) {
    auto* pi = reinterpret_cast<int32_t*>(p);
    if constexpr (CH == 1)
      return pxliCopyReplicateBorder_32s_C1IR(pi, step, inner, outer, top, left);
    else if constexpr (CH == 3)
      return pxliCopyReplicateBorder_32s_C3IR(pi, step, inner, outer, top, left);
    else
      return pxliCopyReplicateBorder_32s_C4IR(pi, step, inner, outer, top, left);
  } else {
    if constexpr (CH == 1)
      return pxliCopyReplicateBorder_8u_C1IR(p, step, inner, outer, top, left);
    else if constexpr (CH == 3)
      return pxliCopyReplicateBorder_8u_C3IR(p, step, inner, outer, top, left);
    else
      return pxliCopyReplicateBorder_8u_C4IR(p, step, inner, outer, top, left);
  }
}

// Whether a flat operation with this state hands every destination row to
// its RowsDone as the row is finished: the rectangle kind with its anchor
// inside the block.
inline bool rowsDoneAsFinished(const MorphState* st) {
  return st->kind == kRectangle && st->anchorX >= 0 && st->anchorX < st->maskW &&
         st->anchorY >= 0 && st->anchorY < st->maskH;
}

// Rectangle kind. The filter takes only anchors inside its rectangle; an
// anchor beyond an edge moves the images instead (every window then lies to
// one side of its pixel), and the strip whose windows lie wholly beyond the
// ROI is filled from the nearest computed pixels. Finished rows go to `done`
// only where no strip is filled afterwards (rowsDoneAsFinished).
template <class T, int CH, class Op>
StatusCode rectanglePath(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                         const MorphState* st, minmax::RowsDone done) {
  int ax = st->anchorX, ay = st->anchorY;
  const int mW = st->maskW, mH = st->maskH;
  RoiSize part = roi;
  int left = 0, top = 0;
  if (ax < 0) {
    const int s = -ax < roi.width - 1 ? -ax : roi.width - 1;
    pSrc += static_cast<ptrdiff_t>(s) * CH;
    part.width -= s;
    ax = 0;
  } else if (ax >= mW) {
    left = ax - mW + 1 < roi.width - 1 ? ax - mW + 1 : roi.width - 1;
    pDst += static_cast<ptrdiff_t>(left) * CH;
    part.width -= left;
    ax = mW - 1;
  }
  if (ay < 0) {
    const int s = -ay < roi.height - 1 ? -ay : roi.height - 1;
    pSrc = pxl::rowAt(pSrc, srcStep, s);
    part.height -= s;
    ay = 0;
  } else if (ay >= mH) {
    top = ay - mH + 1 < roi.height - 1 ? ay - mH + 1 : roi.height - 1;
    pDst = pxl::rowAt(pDst, dstStep, top);
    part.height -= top;
    ay = mH - 1;
  }
  const StatusCode status = rectFilter<T, CH, Op::kIsMax>(
      pSrc, srcStep, pDst, dstStep, part, {mW, mH}, {ax, ay}, st->pWork, st->rectRings,
      rowsDoneAsFinished(st) ? done : minmax::RowsDone{nullptr, nullptr, done.reread});
  if (status != StatusOk) return status;
  if (part.width == roi.width && part.height == roi.height) return StatusOk;
  return replicateBorderInPlace<T, CH>(pDst, dstStep, part, roi, top, left);
}

// One output pixel's channel c, straight from the source with the columns
// clamped; rows y - anchorY .. y - anchorY + maskH - 1 must exist.
template <class T, int CH, class Op>
T edgeElement(const T* pSrc, int srcStep, int W, int x, int y, int c, const MorphState* st) {
  T a = Op::template neutral<T>();
  for (int i = 0; i < st->maskH; ++i) {
    const T* row = pxl::rowAt(pSrc, srcStep, y - st->anchorY + i);
    const uint8_t* m = st->pMaskCopy + static_cast<ptrdiff_t>(i) * st->maskW;
    for (int j = 0; j < st->maskW; ++j) {
      if (m[j] == 0) continue;
      int sx = x - st->anchorX + j;
      sx = sx < 0 ? 0 : sx >= W ? W - 1 : sx;
      a = Op::ext(a, row[sx * CH + c]);
    }
  }
  return a;
}

// Arbitrary kind. Rows near the top and bottom (and every row when the ROI
// is lower or narrower than the mask) come from bordered bands in the work
// buffer; the middle rows read the source directly, their anchorX left and
// rightExtent right pixels computed here.
template <class T, int CH, class Op>
void arbitraryPath(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                   const MorphState* st) {
  const int W = roi.width, H = roi.height, mW = st->maskW, mH = st->maskH;
  const int ax = st->anchorX, ay = st->anchorY, bE = st->bottomExtent, rE = st->rightExtent;
  const int pitch = st->rowPitch;
  const uint8_t* table = Op::table(st);
  T* band = reinterpret_cast<T*>(st->pWork);

  // Band of output rows s .. s + b - 1: maskH - 1 + b bordered rows.
  auto runBand = [&](int s, int b) {
    if (b <= 0) return;
    const int first = s - ay > 0 ? s - ay : 0;
    const int last = s + b - 1 + bE < H - 1 ? s + b - 1 + bE : H - 1;
    const int above = ay - s > 0 ? ay - s : 0;
    replicateBorder<T, CH>(pxl::rowAt(pSrc, srcStep, first), srcStep, {W, last - first + 1}, band,
                           pitch, {W + mW - 1, mH - 1 + b}, above, ax);
    for (int k = 0; k < b; ++k)
      selectRow<T, CH, Op>(pxl::rowAt(band, pitch, k), pitch, pxl::rowAt(pDst, dstStep, s + k), W,
                           table, mW, mH);
  };

  if (H < mH) {
    runBand(0, H);
    return;
  }
  if (W < mW) {
    for (int s = 0; s < H; s += mH) runBand(s, H - s < mH ? H - s : mH);
    return;
  }
  runBand(0, ay);
  runBand(H - bE, bE);
  for (int y = ay; y < H - bE; ++y) {
    T* d = pxl::rowAt(pDst, dstStep, y);
    for (int x = 0; x < ax; ++x)
      for (int c = 0; c < CH; ++c)
        d[x * CH + c] = edgeElement<T, CH, Op>(pSrc, srcStep, W, x, y, c, st);
    for (int x = W - rE; x < W; ++x)
      for (int c = 0; c < CH; ++c)
        d[x * CH + c] = edgeElement<T, CH, Op>(pSrc, srcStep, W, x, y, c, st);
  }
  for (int y = ay; y < H - bE; ++y)
    selectRow<T, CH, Op>(pxl::rowAt(pSrc, srcStep, y - ay), srcStep,
                         pxl::rowAt(pDst, dstStep, y) + static_cast<ptrdiff_t>(ax) * CH, W - mW + 1,
                         table, mW, mH);
}

// `done` serves the rectangle kind only: its `reread` keeps the results in
// the cache, its callback is called where rowsDoneAsFinished says so.
template <class T, int CH, class Op>
StatusCode flatMorph(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int borderType,
                     const MorphState* st, minmax::RowsDone done = {}) {
  const StatusCode checked = checkCall<T, CH>(pSrc, srcStep, pDst, dstStep, roi, borderType, st);
  if (checked != StatusOk) return checked;
  if (!stateFits(st, kElementType<T>, CH)) return StatusBadArgument;
  if (roi.width > st->maxRoiWidth) return StatusBadSize;
  switch (st->kind) {
    case kEmpty: return copyImage<T, CH>(pSrc, srcStep, pDst, dstStep, roi);
    case kRectangle: return rectanglePath<T, CH, Op>(pSrc, srcStep, pDst, dstStep, roi, st, done);
    case kRowRun:
      rowRunMorph<T, CH, Op>(pSrc, srcStep, pDst, dstStep, roi,
                             static_cast<const MorphShape*>(st->pShape), st->pWork);
      return StatusOk;
    default: arbitraryPath<T, CH, Op>(pSrc, srcStep, pDst, dstStep, roi, st); return StatusOk;
  }
}

// Each form is compiled once, in flat_morph.cpp, and declared here for the
// advanced forms that call it.
#define PXL_FLAT_FORM(KEYWORD, T, CH, OP)                                                \
  KEYWORD template StatusCode flatMorph<T, CH, OP>(const T*, int, T*, int, RoiSize, int, \
                                                   const MorphState*, minmax::RowsDone);
#define PXL_FLAT_FORMS(KEYWORD)              \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 1, Dilate) \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 3, Dilate) \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 4, Dilate) \
  PXL_FLAT_FORM(KEYWORD, float, 1, Dilate)   \
  PXL_FLAT_FORM(KEYWORD, float, 3, Dilate)   \
  PXL_FLAT_FORM(KEYWORD, float, 4, Dilate)   \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 1, Erode)  \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 3, Erode)  \
  PXL_FLAT_FORM(KEYWORD, uint8_t, 4, Erode)  \
  PXL_FLAT_FORM(KEYWORD, float, 1, Erode)    \
  PXL_FLAT_FORM(KEYWORD, float, 3, Erode)    \
  PXL_FLAT_FORM(KEYWORD, float, 4, Erode)
PXL_FLAT_FORMS(extern)

}  // namespace pxl::morph
