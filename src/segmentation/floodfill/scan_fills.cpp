// The plain and fixed-range flood fills and their buffer query.
#include "core/pxl_internal.h"

#include <limits>
#include <type_traits>

#include "segmentation/floodfill/scan_fill.h"

namespace {

using namespace pxl::flood;

// Runs one validated fill. The extent starts empty here, is filled in by the scan from the seed,
// and is written to region only after the scan has finished. The rule, connectivity and kMask are
// template arguments, so each combination gets its own compiled scan. Callers must have checked
// the pointers and dealt with a seed that already holds newVal.
template <class T, int C, int Conn, class Rule, bool kMask>
void runFill(T* img, int step, RoiSize roi, ImagePoint seed, const Rule& rule, const T* newVal,
             FloodFillRegion* region, uint8_t* buffer) {
  Extent ext;
  ScanFill<T, C, Conn, Rule, kMask>(img, step, roi, rule, newVal, buffer).run(seed.x, seed.y, ext);
  ext.write<T, C>(region, newVal);
}

// Fills the connected area whose pixels equal the seed pixel. The result is a status, and the
// painted area is reported through region.
template <class T, int C, int Conn>
StatusCode plainFill(T* img, int step, RoiSize roi, ImagePoint seed, const T* newVal,
                     FloodFillRegion* region, uint8_t* buffer) {
  // The null tests are folded into one flag, so checkFill decides every argument error. It has to
  // run first because the next steps read the image at the seed.
  if (StatusCode st = checkFill<T, C>(!img || !region || !buffer || !newVal, step, roi, seed))
    return st;
  EqualRule<T, C> rule;
  // The seed value is taken into the rule before painting starts, since the fill overwrites the
  // seed pixel itself. The column is widened before it is multiplied by C, which keeps the offset
  // out of int arithmetic.
  storePixel<T, C>(rule.s, pxl::rowAt(img, step, seed.y) + static_cast<ptrdiff_t>(seed.x) * C);
  // Nothing would change, and painted pixels would still match the rule. This returns before
  // runFill, so region is not written.
  if (samePixel<T, C>(rule.s, newVal)) return StatusOk;
  // newVal differs from the seed value, so painted pixels never join again.
  runFill<T, C, Conn, EqualRule<T, C>, false>(img, step, roi, seed, rule, newVal, region, buffer);
  return StatusOk;
}

// The window around the seed value s: integer bounds clamped to the element
// range (formed in 32 bits, so nothing wraps), float bounds one operation each.
template <class T, int C>
WindowRule<T, C> windowAround(const T* s, const T* minDelta, const T* maxDelta) {
  WindowRule<T, C> w;
  for (int c = 0; c < C; ++c) {
    if constexpr (std::is_floating_point_v<T>) {
      w.lo[c] = s[c] - minDelta[c];
      w.hi[c] = s[c] + maxDelta[c];
    } else {
      // For 8-bit data, a seed of 3 with minDelta 5 gives -2, stored as 0; a seed of 250 with
      // maxDelta 10 gives 260, stored as 255. One clamp per bound is enough, because unsigned
      // deltas can only move lo down and hi up.
      const int32_t lo = static_cast<int32_t>(s[c]) - static_cast<int32_t>(minDelta[c]);
      const int32_t hi = static_cast<int32_t>(s[c]) + static_cast<int32_t>(maxDelta[c]);
      w.lo[c] = static_cast<T>(lo < 0 ? 0 : lo);
      w.hi[c] = static_cast<T>(std::min<int32_t>(hi, std::numeric_limits<T>::max()));
    }
  }
  return w;
}

// Fills the connected area whose pixels lie in a window fixed around the seed value. Pixels are
// compared with that window and not with their neighbour: with seed 100 and both deltas 5, a 106
// stays out even beside a painted 104.
template <class T, int C, int Conn>
StatusCode rangeFill(T* img, int step, RoiSize roi, ImagePoint seed, const T* newVal,
                     const T* minDelta, const T* maxDelta, FloodFillRegion* region,
                     uint8_t* buffer) {
  const bool anyNull = !img || !region || !buffer || !newVal || !minDelta || !maxDelta;
  if (StatusCode st = checkFill<T, C>(anyNull, step, roi, seed)) return st;
  T s[C];
  storePixel<T, C>(s, pxl::rowAt(img, step, seed.y) + static_cast<ptrdiff_t>(seed.x) * C);
  if (samePixel<T, C>(s, newVal)) return StatusOk;
  using Rule = WindowRule<T, C>;
  // The window is built from the saved copy s, so it stays the same while the image is being
  // painted.
  const Rule rule = windowAround<T, C>(s, minDelta, maxDelta);
  // A fill value inside the window would join again once painted: such a
  // fill keeps a visited mask (one row needs none, it is grown once).
  if (roi.height > 1 && rule.accepts(newVal))
    runFill<T, C, Conn, Rule, true>(img, step, roi, seed, rule, newVal, region, buffer);
  else
    runFill<T, C, Conn, Rule, false>(img, step, roi, seed, rule, newVal, region, buffer);
  return StatusOk;
}

}  // namespace

// The size depends on the region alone, so one query serves all element types, channel counts and
// connectivities.
StatusCode pxliFloodFillGetSize(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, plainBufferBytes);
}

// The one-channel entry points take the fill value by value and pass its address on, so newVal is
// never null there. The three-channel form below passes the caller's pointer, which can be.
#define PXL_PLAIN_FILL_C1(NAME, CONN, T)                                              \
  StatusCode NAME(T* p, int step, RoiSize roi, ImagePoint s, T v, FloodFillRegion* r, \
                  uint8_t* b) {                                                       \
    return plainFill<T, 1, CONN>(p, step, roi, s, &v, r, b);                          \
  }
#define PXL_PLAIN_FILL_C3(NAME, CONN, T)                                                     \
  StatusCode NAME(T* p, int step, RoiSize roi, ImagePoint s, const T* v, FloodFillRegion* r, \
                  uint8_t* b) {                                                              \
    return plainFill<T, 3, CONN>(p, step, roi, s, v, r, b);                                  \
  }

// Each line defines one exported function and thereby instantiates its fill. A new element type or
// connectivity needs its own line.
PXL_PLAIN_FILL_C1(pxliFloodFill_4Con_8u_C1IR, 4, uint8_t)
PXL_PLAIN_FILL_C3(pxliFloodFill_4Con_8u_C3IR, 4, uint8_t)
PXL_PLAIN_FILL_C1(pxliFloodFill_8Con_8u_C1IR, 8, uint8_t)
PXL_PLAIN_FILL_C3(pxliFloodFill_8Con_8u_C3IR, 8, uint8_t)
PXL_PLAIN_FILL_C1(pxliFloodFill_4Con_16u_C1IR, 4, uint16_t)
PXL_PLAIN_FILL_C3(pxliFloodFill_4Con_16u_C3IR, 4, uint16_t)
PXL_PLAIN_FILL_C1(pxliFloodFill_8Con_16u_C1IR, 8, uint16_t)
PXL_PLAIN_FILL_C3(pxliFloodFill_8Con_16u_C3IR, 8, uint16_t)
PXL_PLAIN_FILL_C1(pxliFloodFill_4Con_32f_C1IR, 4, float)
PXL_PLAIN_FILL_C3(pxliFloodFill_4Con_32f_C3IR, 4, float)
PXL_PLAIN_FILL_C1(pxliFloodFill_8Con_32f_C1IR, 8, float)
PXL_PLAIN_FILL_C3(pxliFloodFill_8Con_32f_C3IR, 8, float)

PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range4Con_8u_C1IR, 4, uint8_t, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range4Con_8u_C3IR, 4, uint8_t, rangeFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range8Con_8u_C1IR, 8, uint8_t, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range8Con_8u_C3IR, 8, uint8_t, rangeFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range4Con_16u_C1IR, 4, uint16_t, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range4Con_16u_C3IR, 4, uint16_t, rangeFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range8Con_16u_C1IR, 8, uint16_t, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range8Con_16u_C3IR, 8, uint16_t, rangeFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range4Con_32f_C1IR, 4, float, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range4Con_32f_C3IR, 4, float, rangeFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Range8Con_32f_C1IR, 8, float, rangeFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Range8Con_32f_C3IR, 8, float, rangeFill)
