// Generic two-pass band driver of the fixed-kernel border filters.
//
// One call filters one horizontal band of W x H pixels: the row kernel at
// slot rowKernelIndex of the form's row table filters the band's source rows
// (and the border rows it needs) into a ring of 16s / 32f rows in pBuffer,
// and the column kernel at slot colKernelIndex combines windows of m rows
// (m = kernelColSize, a = m / 2 above, m - 1 - a below each output row) into
// 16 destination rows per call. Output row y = column taps over filtered
// rows y - a .. y - a + m - 1.
//
// Rows above / below the band: with flag 0x10 / 0x20 they are read from the
// source in memory; otherwise by the type in the low nibble: 0 constant (the
// filtered value of a row of borderValue: tap sum of pKernelRow x value),
// 1 replicate, 2 wrap (rows from the whole region pSrcImage of
// imageSize.height rows), 3 mirror, 4 mirror repeating the edge row, the
// mirrors walking inside the band (a one-row band repeats its row) unless
// the opposite flag lets them run on into the neighbouring rows. Pixels left
// and right of each row are the row kernels' business: they get
// borderType & 0xCF.
//
// Arguments:
//   pSrc, srcStep   first pixel of the band, step in bytes
//   pDst, dstStep   first destination pixel of the band, step in bytes
//   roiSize         the band's W x H (both >= 1)
//   pKernelRow, kernelRowSize   row taps (3 or 5); read only for the constant
//                   border
//   pKernelCol, kernelColSize   column taps (not read), m = 3 or 5
//   borderType      type 0..4 on every side whose row flag is clear
//   borderValue     the constant border's pixel value
//   divisor         (8u8s only) the column kernels' divisor, not 0
//   pBuffer         this band's work area (see bandWorkBytes below)
//   rowKernelIndex, colKernelIndex   table slots (colKernelIndex of
//                   owntabColumn_8u for the 8u box form)
//   pSrcImage, imageSize   the whole region the band belongs to (wrap only)
// Forms: 32f (float rows); 8u16s, 8u8s and 8u (int16 rows from
// owntabRow_8u16s; column tables owntabColumn_8u16s, owntabColumn_8u8s,
// owntabColumn_8u). Nothing is checked; every call returns 0.
//
// Work area, from pBuffer: the row-pass scratch (the row pipeline query's
// size for the band), the column-pass scratch (the column pipeline query's),
// then at 32-byte boundaries 3m + 30 row pointers and 2m + 15 rows of
// alignUp4(W) floats or alignUp8(W) int16 (twice that for the 3-tap
// Laplacian row slot). The filters' buffer queries cover it per thread.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode ownFilterConvolution_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                        RoiSize roiSize, const float* pKernelRow, int kernelRowSize,
                                        const float* pKernelCol, int kernelColSize, int borderType,
                                        float borderValue, uint8_t* pBuffer, int rowKernelIndex,
                                        int colKernelIndex, const float* pSrcImage,
                                        RoiSize imageSize);

StatusCode ownFilterConvolution_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                          int dstStep, RoiSize roiSize, const int16_t* pKernelRow,
                                          int kernelRowSize, const int16_t* pKernelCol,
                                          int kernelColSize, int borderType, uint8_t borderValue,
                                          uint8_t* pBuffer, int rowKernelIndex, int colKernelIndex,
                                          const uint8_t* pSrcImage, RoiSize imageSize);

StatusCode ownFilterConvolution_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                         int dstStep, RoiSize roiSize, const int16_t* pKernelRow,
                                         int kernelRowSize, const int16_t* pKernelCol,
                                         int kernelColSize, int borderType, uint8_t borderValue,
                                         int divisor, uint8_t* pBuffer, int rowKernelIndex,
                                         int colKernelIndex, const uint8_t* pSrcImage,
                                         RoiSize imageSize);

// The box average to 8u: colKernelIndex 0 (3x3) or 1 (5x5) of owntabColumn_8u.
StatusCode ownFilterConvolution_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                       RoiSize roiSize, const int16_t* pKernelRow,
                                       int kernelRowSize, const int16_t* pKernelCol,
                                       int kernelColSize, int borderType, uint8_t borderValue,
                                       uint8_t* pBuffer, int rowKernelIndex, int colKernelIndex,
                                       const uint8_t* pSrcImage, RoiSize imageSize);
