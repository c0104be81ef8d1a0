// Copies into a larger region with a border: the source region goes to
// (left, top) of the destination region, every other destination pixel gets
// a constant (constant border) or the nearest source pixel, all channels of
// it together (replicate border). The in-place replicate forms extend a
// region that already lies inside a larger image: pSrcDst is its first pixel,
// the larger region starts top rows above and left pixels before it, has the
// dstRoiSize and the same step, and only the pixels around the inner region
// are written.
//
// Checks, first failure wins: a null pointer -8; a step below 1 -14 (steps
// are not compared with the rows); -6 for a size below 1, a negative top or
// left, or a destination narrower than srcWidth + left or lower than
// srcHeight + top (sums in 64 bits). Nothing is written on failure. The
// 32s forms move 4-byte patterns and serve float images too.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode pxliCopyConstBorder_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                      uint8_t* pDst, int dstStep, RoiSize dstRoiSize,
                                      int topBorderHeight, int leftBorderWidth, uint8_t value);
StatusCode pxliCopyConstBorder_16s_C1R(const int16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                       int16_t* pDst, int dstStep, RoiSize dstRoiSize,
                                       int topBorderHeight, int leftBorderWidth, int16_t value);
StatusCode pxliCopyConstBorder_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                       uint16_t* pDst, int dstStep, RoiSize dstRoiSize,
                                       int topBorderHeight, int leftBorderWidth, uint16_t value);

#define PXL_REPLICATE_BORDER(suffix, T)                                                           \
  StatusCode pxliCopyReplicateBorder_##suffix##R(const T* pSrc, int srcStep, RoiSize srcRoiSize,  \
                                                 T* pDst, int dstStep, RoiSize dstRoiSize,        \
                                                 int topBorderHeight, int leftBorderWidth);       \
  StatusCode pxliCopyReplicateBorder_##suffix##IR(T* pSrcDst, int srcDstStep, RoiSize srcRoiSize, \
                                                  RoiSize dstRoiSize, int topBorderHeight,        \
                                                  int leftBorderWidth);
PXL_REPLICATE_BORDER(8u_C1, uint8_t)
PXL_REPLICATE_BORDER(8u_C3, uint8_t)
PXL_REPLICATE_BORDER(8u_C4, uint8_t)
PXL_REPLICATE_BORDER(32s_C1, int32_t)
PXL_REPLICATE_BORDER(32s_C3, int32_t)
PXL_REPLICATE_BORDER(32s_C4, int32_t)
#undef PXL_REPLICATE_BORDER
