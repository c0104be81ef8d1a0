// Generic float column kernels of the column pipeline: output row y
// (roiSize.height rows of roiSize.width floats, dstStep in floats) is the sum
// over i of pKernel[i] x ppSrc[y + i]. No border, no anchor: the caller names
// height + kernelSize - 1 rows. Rows may have any alignment. Each returns
// StatusOk; a height below 1 writes nothing. The order of the additions is
// fixed per kernel and, for 5 taps, differs between the four-column body and
// the last width mod 4 columns.
#pragma once

#include "core/pxl_internal.h"

StatusCode ownFilterColumnPipeline_32f_C1R_3x3(const float* const* ppSrc, float* pDst, int dstStep,
                                               RoiSize roiSize, const float* pKernel);
StatusCode ownFilterColumnPipeline_32f_C1R_5x5(const float* const* ppSrc, float* pDst, int dstStep,
                                               RoiSize roiSize, const float* pKernel);
StatusCode ownFilterColumnPipeline_32f_C1R_X(const float* const* ppSrc, float* pDst, int dstStep,
                                             RoiSize roiSize, const float* pKernel, int kernelSize);
