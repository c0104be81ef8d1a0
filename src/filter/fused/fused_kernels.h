// Single-pass 3x3 Sobel and Scharr derivatives: each source row is filtered
// once along x into one of three rotating row buffers, and each destination
// row combines the last three filtered rows along y.
//
// A band call produces H destination rows from source rows 0..H. The row
// above (filtered) arrives in ppRows[0]; ppRows[1] and ppRows[2] are free.
// With H = 0 the call only filters source row 0 into ppRows[1].
// On return ppRows[0] names the buffer of filtered row H-1 and ppRows[1]
// that of row H; ppRows[2] is left as it was. Every row buffer holds at
// least W elements and starts on a 16-byte boundary. Only the left and
// right border pixels are made here: by borderType & 15 (0 constant,
// 1 replicate, 2 wrap, 3 mirror, 4 mirror repeating the edge = replicate
// for one pixel), or from memory under 0x40 (left) and 0x80 (right).
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// Slot numbers of the kind tables. Row taps (x-1, x, x+1) / column taps
// (y-1, y, y+1), applied in correlation order.
enum FusedDerivativeIndex : int32_t {
  FusedSobelHoriz = 0,        // 1 2 1    / -1 0 1
  FusedScharrHoriz = 1,       // 3 10 3   / -1 0 1
  FusedSobelCross = 2,        // 1 0 -1   / -1 0 1
  FusedSobelVert = 3,         // 1 0 -1   / 1 2 1
  FusedSobelVertNeg = 4,      // 1 0 -1   / -1 -2 -1
  FusedSobelHorizSecond = 5,  // 1 2 1    / 1 -2 1
  FusedSobelVertSecond = 6,   // 1 -2 1   / 1 2 1
  FusedScharrVert = 7         // -1 0 1   / 3 10 3
};

// The kinds in slot order, for declaring one item per kind.
#define PXL_FUSED_KINDS(X) \
  X(SobelHoriz)            \
  X(ScharrHoriz)           \
  X(SobelCross) X(SobelVert) X(SobelVertNeg) X(SobelHorizSecond) X(SobelVertSecond) X(ScharrVert)

// Dispatchers. Steps are in elements (8u: bytes, 16s: 16-bit values). The
// work buffer receives the narrow path's edge row (6 elements). xAnchor is
// always 1. roiSize is {W, H}. cacheFlag 0 lets the 8u->16s kernels stream
// the destination. Always returns 0.
using FusedDispatch_32f = StatusCode (*)(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                         float** ppRows, float* pBuffer, int xAnchor,
                                         RoiSize roiSize, int borderType, float borderValue,
                                         int cacheFlag);
using FusedDispatch_8u16s = StatusCode (*)(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                           int dstStep, int16_t** ppRows, uint8_t* pBuffer,
                                           int xAnchor, RoiSize roiSize, int borderType,
                                           uint8_t borderValue, int cacheFlag);

#define PXL_FUSED_DECLARE(Kind)                                                                 \
  StatusCode ownFilterRowColBorderPipeline_32f_C1R_3x3_##Kind(                                  \
      const float* pSrc, int srcStep, float* pDst, int dstStep, float** ppRows, float* pBuffer, \
      int xAnchor, RoiSize roiSize, int borderType, float borderValue, int cacheFlag);          \
  StatusCode ownFilterRowColBorderPipeline_8u16s_C1R_3x3_##Kind(                                \
      const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int16_t** ppRows,           \
      uint8_t* pBuffer, int xAnchor, RoiSize roiSize, int borderType, uint8_t borderValue,      \
      int cacheFlag);
PXL_FUSED_KINDS(PXL_FUSED_DECLARE)
#undef PXL_FUSED_DECLARE

// Indexed by FusedDerivativeIndex.
extern const FusedDispatch_32f owntabRowColumn_32f[8];
extern const FusedDispatch_8u16s owntabRowColumn_8u16s[8];
