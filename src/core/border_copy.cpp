/*
 * Copies an image into a larger destination and fills the frame around it, either with a constant
 * value or by repeating the nearest edge pixels. The entry points pass through a checked template
 * that tests pointers, steps and sizes, derives a Placement, and then works on plain bytes with
 * the pixel size as a template parameter. Rows are put together from fillPixels for the side
 * borders and owniCopy_8u_C1 for longer stretches. The in-place form has no separate source, so
 * the order in which it completes rows matters.
 */
#include "core/border_copy.h"

#include <cstring>

#include "core/checks.h"
#include "core/copy_blocks.h"
#include "core/image_copy.h"

using namespace pxl::blk;

namespace {

// count copies of one PX-byte pixel from d. Long runs store 16 bytes at a
// time from a pattern whose period is a multiple of both 16 and the pixel,
// the last store ending at the run's end.
template <int PX>
void fillPixels(uint8_t* d, size_t count, const uint8_t* pixel) {
  // A border of zero width gives zero bytes and takes the short loop, which then writes nothing.
  // From 32 bytes up, the tail store at bytes - 16 cannot start before d.
  const size_t bytes = count * PX;
  if (bytes < 32) {
    for (size_t i = 0; i < count; ++i) std::memcpy(d + i * PX, pixel, PX);
    return;
  }
  // Pixels of 1, 4 or 16 bytes repeat within 16 bytes; those of 3 or 12 need 48, the least common
  // multiple with 16.
  constexpr size_t kPeriod = 16 % PX == 0 ? 16 : 48;
  // The tail may load from any offset up to 47, and 47 + 16 = 63 still lies inside the 64 bytes.
  uint8_t pattern[64];
  for (size_t k = 0; k < sizeof pattern; ++k) pattern[k] = pixel[k % PX];
  size_t o = 0;
  for (; o + 16 <= bytes; o += 16) st(d + o, ld(pattern + o % kPeriod));
  // The tail overlaps the previous store instead of passing the run's end, which in place would
  // overwrite image pixels. With 15 pixels of 3 bytes, bytes is 45: the loop covers 0 to 31, then
  // the tail writes 29 to 44 from pattern offset 29, so the pixel phase still matches.
  if (o < bytes) st(d + bytes - 16, ld(pattern + (bytes - 16) % kPeriod));
}

struct Placement {
  int srcWidth, srcHeight, dstWidth, dstHeight, top, left, right;
};

// Fills out only on success, so callers must return on any other status before using it. A bad
// step is reported ahead of a bad size.
StatusCode checkPlacement(int srcStep, int dstStep, RoiSize src, RoiSize dst, int top, int left,
                          Placement& out) {
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  // The sums are taken in 64 bits because a width plus a large left could overflow int and pass as
  // a small number.
  if (pxl::badSize(src) || pxl::badSize(dst) || top < 0 || left < 0 ||
      static_cast<int64_t>(dst.width) < static_cast<int64_t>(src.width) + left ||
      static_cast<int64_t>(dst.height) < static_cast<int64_t>(src.height) + top)
    return StatusBadSize;
  // The right border is what remains: a source 5 wide at left 2 in a destination 10 wide leaves 3.
  // The size test above keeps it from going negative.
  out = {src.width, src.height, dst.width, dst.height, top, left, dst.width - left - src.width};
  return StatusOk;
}

// One middle row: the left border from leftPixel, the source row, the right
// border from rightPixel.
template <int PX>
void buildRow(uint8_t* d, const uint8_t* srcRow, const Placement& p, const uint8_t* leftPixel,
              const uint8_t* rightPixel) {
  // The three pieces meet without overlapping and together span dstWidth pixels. Note that
  // owniCopy_8u_C1 takes the source first, unlike memcpy.
  fillPixels<PX>(d, p.left, leftPixel);
  fillPixels<PX>(d + static_cast<size_t>(p.left + p.srcWidth) * PX, p.right, rightPixel);
  owniCopy_8u_C1(srcRow, d + static_cast<size_t>(p.left) * PX,
                 static_cast<size_t>(p.srcWidth) * PX);
}

// Destination row r maps to source row r - top, and rows that fall outside the source are filled
// whole. With top 2, source height 3 and destination height 7, rows 0, 1, 5 and 6 are all border.
template <int PX>
void constBorder(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, const Placement& p,
                 const uint8_t* value) {
  for (int r = 0; r < p.dstHeight; ++r) {
    uint8_t* d = pxl::rowAt(pDst, dstStep, r);
    const int i = r - p.top;
    if (i < 0 || i >= p.srcHeight)
      fillPixels<PX>(d, p.dstWidth, value);
    else
      buildRow<PX>(d, pxl::rowAt(pSrc, srcStep, i), p, value, value);
  }
}

// PX must equal sizeof(T), since the fill reads PX bytes from a buffer that holds one T.
template <class T, int PX>
StatusCode constBorderChecked(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep,
                              RoiSize dstRoi, int top, int left, T value) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Placement p;
  if (const StatusCode st = checkPlacement(srcStep, dstStep, srcRoi, dstRoi, top, left, p))
    return st;
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  constBorder<PX>(reinterpret_cast<const uint8_t*>(pSrc), srcStep, reinterpret_cast<uint8_t*>(pDst),
                  dstStep, p, bytes);
  return StatusOk;
}

template <int PX>
void replicateRow(uint8_t* d, const uint8_t* srcRow, const Placement& p) {
  // The borders take their pixels from the source row, not the destination. For a width of 5 and
  // 3-byte pixels, the last one starts at byte 12.
  buildRow<PX>(d, srcRow, p, srcRow, srcRow + static_cast<size_t>(p.srcWidth - 1) * PX);
}

// One-byte pixels: every destination row built from its source row, top to
// bottom. Wider pixels: the middle rows, then the rows below as copies of the
// last completed row, then the rows above as copies of the first.
template <int PX>
void replicateBorder(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                     const Placement& p) {
  const auto srcRow = [&](int i) { return pxl::rowAt(pSrc, srcStep, i); };
  const auto dstRow = [&](int r) { return pxl::rowAt(pDst, dstStep, r); };
  if constexpr (PX == 1) {
    for (int r = 0; r < p.dstHeight; ++r) {
      // Clamps the row to the source: with top 2 and height 3, destination rows 0 to 6 read source
      // rows 0, 0, 0, 1, 2, 2, 2.
      const int i = r < p.top ? 0 : (r - p.top >= p.srcHeight ? p.srcHeight - 1 : r - p.top);
      replicateRow<PX>(dstRow(r), srcRow(i), p);
    }
  } else {
    const size_t rowBytes = static_cast<size_t>(p.dstWidth) * PX;
    // Must run first, because the two loops below copy finished destination rows, side borders
    // included.
    for (int i = 0; i < p.srcHeight; ++i) replicateRow<PX>(dstRow(p.top + i), srcRow(i), p);
    for (int r = p.top + p.srcHeight; r < p.dstHeight; ++r)
      owniCopy_8u_C1(dstRow(p.top + p.srcHeight - 1), dstRow(r), rowBytes);
    for (int r = 0; r < p.top; ++r) owniCopy_8u_C1(dstRow(p.top), dstRow(r), rowBytes);
  }
}

// In place. Reads come only from the inner region's first and last columns
// or from rows already completed, so nothing is read after being written.
template <int PX>
void replicateInPlace(uint8_t* pInner, int step, const Placement& p) {
  const auto inner = [&](int i) { return pxl::rowAt(pInner, step, i); };
  const auto sides = [&](int i) {
    uint8_t* q = inner(i);
    // The pixel being repeated sits just past the end of this run, so the fill must stop exactly
    // at q.
    fillPixels<PX>(q - static_cast<ptrdiff_t>(p.left) * PX, p.left, q);
    fillPixels<PX>(q + static_cast<size_t>(p.srcWidth) * PX, p.right,
                   q + static_cast<size_t>(p.srcWidth - 1) * PX);
  };
  const auto fullRow = [&](int i) { return inner(i) - static_cast<ptrdiff_t>(p.left) * PX; };
  const size_t rowBytes = static_cast<size_t>(p.dstWidth) * PX;
  // Row 0 needs its side borders before the rows above can copy it at full width.
  sides(0);
  for (int i = -p.top; i < 0; ++i) owniCopy_8u_C1(fullRow(0), fullRow(i), rowBytes);
  for (int i = 1; i < p.srcHeight; ++i) sides(i);
  // Rows count from the inner region here, so the last one is dstHeight - top - 1. When srcHeight
  // is 1, the row copied is row 0, already completed by the first call to sides.
  for (int i = p.srcHeight; i < p.dstHeight - p.top; ++i)
    owniCopy_8u_C1(fullRow(p.srcHeight - 1), fullRow(i), rowBytes);
}

template <class T, int C>
StatusCode replicateChecked(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep,
                            RoiSize dstRoi, int top, int left) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Placement p;
  if (const StatusCode st = checkPlacement(srcStep, dstStep, srcRoi, dstRoi, top, left, p))
    return st;
  // Only the byte size of a pixel matters from here on, so four 8-bit channels and one 32-bit
  // channel share the same 4-byte code.
  replicateBorder<C * sizeof(T)>(reinterpret_cast<const uint8_t*>(pSrc), srcStep,
                                 reinterpret_cast<uint8_t*>(pDst), dstStep, p);
  return StatusOk;
}

template <class T, int C>
StatusCode replicateInPlaceChecked(T* pSrcDst, int step, RoiSize srcRoi, RoiSize dstRoi, int top,
                                   int left) {
  if (!pSrcDst) return StatusNullPointer;
  Placement p;
  // One step serves as both source and destination step, as both regions lie in the same buffer.
  if (const StatusCode st = checkPlacement(step, step, srcRoi, dstRoi, top, left, p)) return st;
  replicateInPlace<C * sizeof(T)>(reinterpret_cast<uint8_t*>(pSrcDst), step, p);
  return StatusOk;
}

}  // namespace

StatusCode pxliCopyConstBorder_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                      uint8_t* pDst, int dstStep, RoiSize dstRoiSize,
                                      int topBorderHeight, int leftBorderWidth, uint8_t value) {
  return constBorderChecked<uint8_t, 1>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,
                                        topBorderHeight, leftBorderWidth, value);
}
StatusCode pxliCopyConstBorder_16s_C1R(const int16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                       int16_t* pDst, int dstStep, RoiSize dstRoiSize,
                                       int topBorderHeight, int leftBorderWidth, int16_t value) {
  return constBorderChecked<int16_t, 2>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,
                                        topBorderHeight, leftBorderWidth, value);
}
StatusCode pxliCopyConstBorder_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                       uint16_t* pDst, int dstStep, RoiSize dstRoiSize,
                                       int topBorderHeight, int leftBorderWidth, uint16_t value) {
  // Only the bit pattern of the value is used, so the signed version serves: 65535 becomes -1, and
  // both are stored as two 0xFF bytes.
  return pxliCopyConstBorder_16s_C1R(reinterpret_cast<const int16_t*>(pSrc), srcStep, srcRoiSize,
                                     reinterpret_cast<int16_t*>(pDst), dstStep, dstRoiSize,
                                     topBorderHeight, leftBorderWidth, static_cast<int16_t>(value));
}

// Each use defines a pair of functions, the copying form ending in R and the in-place form ending
// in IR. T and C set the pixel size and have to agree with the suffix.
#define PXL_REPLICATE_BORDER(suffix, T, C)                                                        \
  StatusCode pxliCopyReplicateBorder_##suffix##R(const T* pSrc, int srcStep, RoiSize srcRoiSize,  \
                                                 T* pDst, int dstStep, RoiSize dstRoiSize,        \
                                                 int topBorderHeight, int leftBorderWidth) {      \
    return replicateChecked<T, C>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,           \
                                  topBorderHeight, leftBorderWidth);                              \
  }                                                                                               \
  StatusCode pxliCopyReplicateBorder_##suffix##IR(T* pSrcDst, int srcDstStep, RoiSize srcRoiSize, \
                                                  RoiSize dstRoiSize, int topBorderHeight,        \
                                                  int leftBorderWidth) {                          \
    return replicateInPlaceChecked<T, C>(pSrcDst, srcDstStep, srcRoiSize, dstRoiSize,             \
                                         topBorderHeight, leftBorderWidth);                       \
  }
// This is the only entry with one-byte pixels, so its copying form alone takes the row-by-row
// branch of replicateBorder; the others have pixels of 3, 4, 12 or 16 bytes.
PXL_REPLICATE_BORDER(8u_C1, uint8_t, 1)
PXL_REPLICATE_BORDER(8u_C3, uint8_t, 3)
PXL_REPLICATE_BORDER(8u_C4, uint8_t, 4)
PXL_REPLICATE_BORDER(32s_C1, int32_t, 1)
PXL_REPLICATE_BORDER(32s_C3, int32_t, 3)
PXL_REPLICATE_BORDER(32s_C4, int32_t, 4)
#undef PXL_REPLICATE_BORDER
