// The per-pixel path of the fused kernels, for bands of 1 to 32 pixels (and
// calls with no rows to produce). The end pixels of every row are filtered
// from the edge row that FillBorder builds at the start of pBuffer; the
// interior pixels straight from the source row. Arguments as the
// dispatchers'; the cache flag is not used.
#pragma once

#include "filter/fused/fused_kernels.h"

namespace pxl::fused {

template <FusedDerivativeIndex K>
StatusCode narrow_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, float** ppRows,
                      float* pBuffer, int xAnchor, RoiSize roiSize, int borderType,
                      float borderValue);

template <FusedDerivativeIndex K>
StatusCode narrow_8u16s(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                        int16_t** ppRows, uint8_t* pBuffer, int xAnchor, RoiSize roiSize,
                        int borderType, uint8_t borderValue);

}  // namespace pxl::fused
