// Derivatives inside the tracker's windows: the 3 x 3 Scharr derivatives
// scaled to the slope (Scharr / 32) of an extracted window, and a 16-bit
// derivative image sampled bilinearly at a window's sub-pixel offset.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// (width - 2) x (height - 2) derivatives of a height x width source; element
// (0, 0) belongs to source pixel (1, 1). Scratch A and B hold at least
// height x (width - 2) floats each. Sources under 3 x 3 give nothing.
void ownOptConvolution_16s_C1R(const int16_t* pSrc, int srcStep, int height, int width,
                               int16_t* pDx, int dxStep, int16_t* pDy, int dyStep, float* pScratchA,
                               float* pScratchB);
void ownOptConvolution_32f_C1R(const float* pSrc, int srcStep, int height, int width, float* pDx,
                               int dxStep, float* pDy, int dyStep, float* pScratchA,
                               float* pScratchB);

// dst(x, y) = the source bilinearly interpolated at (x + a, y + b), a and b
// the fractional parts of the window's top-left position around `point`,
// rounded to nearest (ties to even). Reads (w + 1) x (h + 1) source pixels.
StatusCode ownModifiedConvolution_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                          int dstStep, RoiSize srcSize, RoiSize winSize,
                                          RoiSize dstSize, ImagePointF point);
