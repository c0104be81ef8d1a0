// Row pass of the fixed-kernel border filters of 8-bit images: eleven fixed
// tap sets that filter rows of 8u pixels into rows of 16s values, with the
// pixels beyond both ends of each row made by border type.
//
// Contract of every entry of owntabRow_8u16s (the same for all slots):
//   pSrc        first pixel of the first row; row y starts at pSrc + y * srcStep.
//   ppDst       roiSize.height destination rows; row y's W results go to
//               ppDst[y][0 .. W-1]. Any alignment; nothing past W is written
//               (the Laplacian slot also writes its second part, see below).
//   pBuffer     scratch for the edge row of narrow rows, at least
//               3 * (taps - 1) bytes, any alignment.
//   srcStep     bytes from one source row to the next.
//   xAnchor     taps / 2 (1 or 2): the kernels are built for centred taps and
//               rely on it.
//   roiSize     W >= 1 pixels per row, height = rows to filter (< 1: nothing).
//   borderType  low nibble 0 constant, 1 replicate, 2 wrap, 3 mirror, 4 mirror
//               repeating the edge pixel (5..15 act as constant); flag 0x40 lets
//               the pixels left of every row be read from memory, 0x80 those
//               right of it; 0x10 and 0x20 are ignored.
//   borderValue the pixel value of the constant border.
// Output x is sum_j tap[j] * ext[x - xAnchor + j], ext being the row with its
// border pixels. Every result is exact (no scaling, no saturation). Returns 0.
//
// Slots (taps in correlation order):
//   0 Dx 3 (-1 0 1)        1 Scharr 3 (3 10 3)      2 DxNeg 3 (1 0 -1)
//   3 DxNeg 5 (1 2 0 -2 -1) 4 Dx2 3 (1 -2 1)        5 Dx2 5 (1 0 -2 0 1)
//   6 Sobel 3 (1 2 1)      7 Sobel 5 (1 4 6 4 1)    8 Avr 3 (1 1 1), a plain sum
//   9 Avr 5 (1 1 1 1 1)    10 Laplacian 3: two parts per row, A = ext[x-1] +
//   ext[x+1] at elements 0 .. W-1 and B = 8 * p[x] at elements alignUp8(W) ..
//   alignUp8(W) + W - 1; the elements between the parts are not written.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"
#include "filter/separable/fixed_kernel_index.h"

using FixedRowKernel_8u16s = StatusCode (*)(const uint8_t* pSrc, int16_t** ppDst, uint8_t* pBuffer,
                                            int srcStep, int xAnchor, RoiSize roiSize,
                                            int borderType, uint8_t borderValue);

extern const FixedRowKernel_8u16s owntabRow_8u16s[11];

#define PXL_FIXED_ROW_8U16S(name)                                                      \
  StatusCode name(const uint8_t* pSrc, int16_t** ppDst, uint8_t* pBuffer, int srcStep, \
                  int xAnchor, RoiSize roiSize, int borderType, uint8_t borderValue)
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDx);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerScharr);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDxNeg);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerDxNeg);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDx2);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerDx2);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerSobel);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerSobel);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerAvr);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerAvr);
PXL_FIXED_ROW_8U16S(ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerLaplacian);
#undef PXL_FIXED_ROW_8U16S
