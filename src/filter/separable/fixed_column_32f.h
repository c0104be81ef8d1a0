// Fixed-coefficient float column kernels, reached by the fixed-kernel border
// filters through owntabColumn_32f (indexed by FixedColumnKernelIndex below).
//
// Output row y (roiSize.height rows of roiSize.width floats, dstStepElems
// floats apart) combines source rows ppSrc[y], ppSrc[y + 1], ... with fixed
// coefficients. Source rows are the driver's ring rows; pBuffer is ignored.
// cacheFlag non-zero: ordinary stores; zero: non-temporal stores on 16-byte
// aligned destination rows, fenced before return. The last columns of a row
// (after the last whole vector step, which is 8 columns on aligned and 4 on
// unaligned destination rows for most kernels) may add in another order.
// The 3x3 Laplacian reads A parts from the outer rows and the B part of the
// middle row at float alignUp(W, 4); the 5x5 Laplacian adds into the
// destination. Box averages multiply by the float nearest 1/9 or 1/25.
#pragma once

#include "filter/separable/fixed_kernel_index.h"
#include "core/pxl_internal.h"

using FixedColumnKernel32f = void (*)(const float* const* ppSrc, float* pDst, int dstStepElems,
                                      RoiSize roiSize, void* pBuffer, int cacheFlag);

extern const FixedColumnKernel32f owntabColumn_32f[13];

#define PXL_FIXED_COLUMN_32F(name)                                                     \
  void name(const float* const* ppSrc, float* pDst, int dstStepElems, RoiSize roiSize, \
            void* pBuffer, int cacheFlag)
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerScharr);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerDx);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerSobel);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerSobel);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerDx);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerDx2);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerDx2);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerLaplacian);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerLaplacian);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerAvr);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerAvr);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_3x3_kerSobelNeg);
PXL_FIXED_COLUMN_32F(ownFilterColumnPipeline_32f_C1R_5x5_kerSobelNeg);
#undef PXL_FIXED_COLUMN_32F
