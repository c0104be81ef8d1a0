// Fixed-coefficient float row kernels, reached by the fixed-kernel border
// filters through owntabRow_32f (indexed by FixedRowKernelIndex below).
//
// Every kernel filters roiSize.height rows of roiSize.width floats (rows
// srcStepElems floats apart) into the rows named by ppDst, with centred taps
// (xAnchor = 1 for 3 taps, 2 for 5). borderType: low nibble 0..4 selects the
// border rule (5..15 act as constant); 0x40 / 0x80 let the pixels left /
// right of each row be read from memory; 0x10 and 0x20 are ignored. Rows
// wider than 10 pixels (20 for the 3-tap Dx and DxNeg) take the whole-image
// path, narrower ones the short-row path, whose edge row lives in pBuffer
// (at least 15 + 48 bytes); the two paths add in different orders. The box
// kernels only add; the 3-tap Laplacian writes A = left + right at floats
// 0..W-1 and B = 8 x centre at floats alignUp(W, 4).. of each row.
#pragma once

#include "filter/separable/fixed_kernel_index.h"
#include "core/pxl_internal.h"

using FixedRowKernel32f = void (*)(const float* pSrc, float** ppDst, void* pBuffer,
                                   int srcStepElems, int xAnchor, RoiSize roiSize, int borderType,
                                   float borderValue);

extern const FixedRowKernel32f owntabRow_32f[11];

#define PXL_FIXED_ROW_32F(name)                                                             \
  void name(const float* pSrc, float** ppDst, void* pBuffer, int srcStepElems, int xAnchor, \
            RoiSize roiSize, int borderType, float borderValue)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx);         // s2 - s0
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerScharr);     // (3, 10, 3)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDxNeg);      // s0 - s2
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_5x5_kerDxNeg);      // (1, 2, 0, -2, -1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx2);        // (1, -2, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_5x5_kerDx2);        // (1, 0, -2, 0, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerSobel);      // (1, 2, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_5x5_kerSobel);      // (1, 4, 6, 4, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerAvr);        // (1, 1, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_5x5_kerAvr);        // (1, 1, 1, 1, 1)
PXL_FIXED_ROW_32F(ownFilterRowBorderPipeline_32f_C1R_3x3_kerLaplacian);  // A and B parts
#undef PXL_FIXED_ROW_32F
