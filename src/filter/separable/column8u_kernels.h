// Column pass of the fixed-kernel border filters of 8-bit images: combine
// consecutive rows of 16s values (made by the row kernels of
// row8u16s_kernels.h) with fixed coefficients into the destination image,
// as 16s, as 8s with a divisor, or as 8u (box average).
//
// Contract shared by every entry of the three tables:
//   ppSrc       H + m - 1 row pointers for an m-row kernel (m = 3 or 5); output
//               row y reads ppSrc[y] .. ppSrc[y + m - 1], coefficients in that
//               order (correlation order). Each row holds at least W samples,
//               the 3x3 Laplacian rows 2 * alignUp8(W) (see below). The
//               kernels know no border and no anchor: the caller repeats or
//               synthesises row pointers. Rows a kind does not use (the middle
//               one of Dx 3x3, ...) are not read; their pointers may be anything.
//   pDst        first element of output row 0; row y starts at
//               pDst + y * dstStep, dstStep counted in destination elements
//               (16-bit elements for the 16s table, bytes for the others).
//               Exactly W elements per row are written, any alignment.
//   roiSize     W >= 1 columns, H output rows (H < 1 writes nothing).
//   pBuffer     not used.
//   cacheFlag   non-zero: ordinary stores; zero: non-temporal stores on
//               16-byte aligned destination rows, and a store fence before
//               returning. Never changes a value.
// Sums are formed in 16-bit arithmetic, exact for rows the fixed row kernels
// make from 8-bit images (every combination stays well inside 16 bits).
//
// FixedColumnKernelIndex slots of owntabColumn_8u16s and owntabColumn_8u8s:
//   0 Scharr 3 (3 10 3)   1 Dx 3 (-1 0 1)   2 Sobel 3 (1 2 1)
//   3 Sobel 5 (1 4 6 4 1)   4 Dx 5 (-1 -2 0 2 1)   5 Dx2 3 (1 -2 1)
//   6 Dx2 5 (1 0 -2 0 1)
//   7 Laplacian 3: 2 * (A(y) + A(y+2)) - B(y+1), A being a row's first part
//     (samples 0 .. W-1) and B its second part (from sample alignUp8(W)), the
//     layout of the Laplacian row kernel
//   8 16s: Laplacian 5, (1 4 6 4 1) added to the destination's current value;
//     8s: the 3x3 Laplacian again
//   9, 10 the SobelNeg kernels of slots 11 and 12 again (no 16-bit box kernel)
//   11 SobelNeg 3 (-1 -2 -1)   12 SobelNeg 5 (-1 -4 -6 -4 -1)
// 16s table: the sum itself. 8s table: sum * (1.0f / divisor) in single
// precision, rounded to nearest (ties to even under the default rounding
// mode) and saturated to -128..127, the same rule for every pixel; divisor
// must be non-zero.
// owntabColumn_8u: slot 0 Avr 3, round(s / 9) as ((s + 5) * 7280) >> 16;
// slot 1 Avr 5, round(s / 25) as ((s + 12) * 5243) >> 17; saturated to 0..255.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"
#include "filter/separable/fixed_kernel_index.h"

using FixedColumnKernel_8u16s = void (*)(const int16_t* const* ppSrc, int16_t* pDst,
                                         int dstStepElems, RoiSize roiSize, void* pBuffer,
                                         int cacheFlag);
using FixedColumnKernel_8u8s = void (*)(const int16_t* const* ppSrc, int8_t* pDst, int dstStep,
                                        RoiSize roiSize, int divisor, void* pBuffer, int cacheFlag);
using FixedColumnKernel_8u = void (*)(const int16_t* const* ppSrc, uint8_t* pDst, int dstStep,
                                      RoiSize roiSize, void* pBuffer, int cacheFlag);

extern const FixedColumnKernel_8u16s owntabColumn_8u16s[13];
extern const FixedColumnKernel_8u8s owntabColumn_8u8s[13];
extern const FixedColumnKernel_8u owntabColumn_8u[2];

#define PXL_FIXED_COLUMN_16S(name)                                                         \
  void name(const int16_t* const* ppSrc, int16_t* pDst, int dstStepElems, RoiSize roiSize, \
            void* pBuffer, int cacheFlag)
#define PXL_FIXED_COLUMN_8S(name)                                                                 \
  void name(const int16_t* const* ppSrc, int8_t* pDst, int dstStep, RoiSize roiSize, int divisor, \
            void* pBuffer, int cacheFlag)
#define PXL_FIXED_COLUMN_8U(name)                                                     \
  void name(const int16_t* const* ppSrc, uint8_t* pDst, int dstStep, RoiSize roiSize, \
            void* pBuffer, int cacheFlag)

PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerScharr);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerDx);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerSobel);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_5x5_kerSobel);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_5x5_kerDx);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerDx2);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_5x5_kerDx2);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerLaplacian);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_5x5_kerLaplacian);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_3x3_kerSobelNeg);
PXL_FIXED_COLUMN_16S(ownFilterColumnPipeline_16s_C1R_5x5_kerSobelNeg);

PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerScharr);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerDx);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerSobel);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_5x5_kerSobel);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_5x5_kerDx);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerDx2);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_5x5_kerDx2);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerLaplacian);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_3x3_kerSobelNeg);
PXL_FIXED_COLUMN_8S(ownFilterColumnPipeline_16s8s_C1R_5x5_kerSobelNeg);

PXL_FIXED_COLUMN_8U(ownFilterColumnPipeline_16s8u_C1R_3x3_kerAvr);
PXL_FIXED_COLUMN_8U(ownFilterColumnPipeline_16s8u_C1R_5x5_kerAvr);

#undef PXL_FIXED_COLUMN_16S
#undef PXL_FIXED_COLUMN_8S
#undef PXL_FIXED_COLUMN_8U
