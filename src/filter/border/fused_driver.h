// Fused 3x3 band driver of the Sobel and Scharr border filters.
//
// Same arguments as the generic driver (separable_driver.h), both kernel
// sizes 3, plus fusedKernelIndex (FusedDerivativeIndex) after
// colKernelIndex. It makes the filtered row above the band and lets the
// fused kernel write the destination rows in one pass. A band's rows next
// to a neighbouring band of the same call (the band lies inside pSrcImage,
// with flag 0x10 / 0x20) come out as in the single call: the row above is
// filtered by the fused kernel itself, and the kernel writes all H rows,
// reading row H from memory. Elsewhere the row above and below follow the
// border rules and flags of the generic driver (replicate filtering row 0
// itself); there the kernel writes rows 0 .. H-2 and the column kernel at
// colKernelIndex writes row H-1 from the last two filtered rows the kernel
// hands back and the row below.
// rowKernelIndex and colKernelIndex name the same filter as
// fusedKernelIndex. The 8u16s form is exact, so its result equals the
// generic driver's; the 32f form's last image row comes from the two-pass
// order and may differ from a fused row in the last bit.
//
// Work area: the row and column pipeline scratch as in the generic driver,
// then 39 row pointers (32-byte aligned) and six rows of alignUp16(W)
// elements (64-byte aligned). Nothing is checked; returns 0.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode ownFilterConvolution_32f_C1R_new(const float* pSrc, int srcStep, float* pDst,
                                            int dstStep, RoiSize roiSize, const float* pKernelRow,
                                            int kernelRowSize, const float* pKernelCol,
                                            int kernelColSize, int borderType, float borderValue,
                                            uint8_t* pBuffer, int rowKernelIndex,
                                            int colKernelIndex, int fusedKernelIndex,
                                            const float* pSrcImage, RoiSize imageSize);

StatusCode ownFilterConvolution_8u16s_C1R_new(
    const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RoiSize roiSize,
    const int16_t* pKernelRow, int kernelRowSize, const int16_t* pKernelCol, int kernelColSize,
    int borderType, uint8_t borderValue, uint8_t* pBuffer, int rowKernelIndex, int colKernelIndex,
    int fusedKernelIndex, const uint8_t* pSrcImage, RoiSize imageSize);
