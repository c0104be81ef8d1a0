// Generic integer row kernels of the row-border pipeline: a caller kernel of
// int16 taps, a non-zero divisor, one or three interleaved channels, border
// types 0..4 without flag bits. Each filters roiSize.height rows of
// roiSize.width pixels (srcStep in source elements: bytes for 8u, int16
// elements for 16s) into the int16 rows named by ppDst and returns
// StatusNullPointer at the first null row pointer (rows before it are
// written), else StatusOk. pScratch: 2-byte aligned, at least 9(k-1) source
// elements (the edge row); any content.
//
// 8u16s: exact 32-bit sums S times the single-precision 1/divisor; outputs
//   whose window lies in the row rounded (three channels, any size: only the
//   first 4 x floor(n/4) of the n interior pixels), the others truncated.
// 16s: one channel, 3 and 5 taps: exact sums rounded inside when the taps'
//   absolute sum is below 65535, else pre-scaled float taps in the orders of
//   the vector blocks and of the last 4..7 interior outputs; any size: groups
//   of four exact products; three channels: pre-scaled taps for the first
//   vector pixels, the rest (and every edge) from exact products truncated.
// Low_16s: 16-bit products and sums, times (int)(16384 / divisor) >> 14
//   inside the row (saturated), bits 14..29 of the 32-bit form at its ends.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

#define PXL_ROW_INT(name, Src, BorderArg)                                               \
  StatusCode name(const Src* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,  \
                  RoiSize roiSize, const int16_t* pKernel, int xAnchor, int borderType, \
                  BorderArg borderArg, int divisor)
#define PXL_ROW_INT_X(name, Src, BorderArg)                                             \
  StatusCode name(const Src* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,  \
                  RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor, \
                  int borderType, BorderArg borderArg, int divisor)

PXL_ROW_INT(ownFilterRowBorderPipeline_8u16s_C1R_3x3, uint8_t, uint8_t);
PXL_ROW_INT(ownFilterRowBorderPipeline_8u16s_C1R_5x5, uint8_t, uint8_t);
PXL_ROW_INT_X(ownFilterRowBorderPipeline_8u16s_C1R_X, uint8_t, uint8_t);
PXL_ROW_INT(ownFilterRowBorderPipeline_8u16s_C3R_3x3, uint8_t, const uint8_t*);
PXL_ROW_INT(ownFilterRowBorderPipeline_8u16s_C3R_5x5, uint8_t, const uint8_t*);
PXL_ROW_INT_X(ownFilterRowBorderPipeline_8u16s_C3R_X, uint8_t, const uint8_t*);

PXL_ROW_INT(ownFilterRowBorderPipeline_16s_C1R_3x3, int16_t, int16_t);
PXL_ROW_INT(ownFilterRowBorderPipeline_16s_C1R_5x5, int16_t, int16_t);
PXL_ROW_INT_X(ownFilterRowBorderPipeline_16s_C1R_X, int16_t, int16_t);
PXL_ROW_INT(ownFilterRowBorderPipeline_16s_C3R_3x3, int16_t, const int16_t*);
PXL_ROW_INT(ownFilterRowBorderPipeline_16s_C3R_5x5, int16_t, const int16_t*);
PXL_ROW_INT_X(ownFilterRowBorderPipeline_16s_C3R_X, int16_t, const int16_t*);

PXL_ROW_INT(ownFilterRowBorderLowPipeline_16s_C1R_3x3, int16_t, int16_t);
PXL_ROW_INT(ownFilterRowBorderLowPipeline_16s_C1R_5x5, int16_t, int16_t);
PXL_ROW_INT_X(ownFilterRowBorderLowPipeline_16s_C1R_X, int16_t, int16_t);
PXL_ROW_INT(ownFilterRowBorderLowPipeline_16s_C3R_3x3, int16_t, const int16_t*);
PXL_ROW_INT(ownFilterRowBorderLowPipeline_16s_C3R_5x5, int16_t, const int16_t*);
PXL_ROW_INT_X(ownFilterRowBorderLowPipeline_16s_C3R_X, int16_t, const int16_t*);

#undef PXL_ROW_INT
#undef PXL_ROW_INT_X
