// Windows of the tracker: the bilinear interior of a window centred on a
// real-valued point, written only where all four source neighbours lie in
// the source (the range it reports), never reading outside the source.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode ownGetRectSubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                          uint16_t* pDst, int dstStep, RoiSize winSize,
                                          ImagePointF point, ImagePoint* pMin, ImagePoint* pMax,
                                          int scaleFactor);
StatusCode ownGetRectSubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                       float* pDst, int dstStep, RoiSize winSize, ImagePointF point,
                                       ImagePoint* pMin, ImagePoint* pMax);
StatusCode ownGetRectSubpix_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                    int dstStep, RoiSize winSize, ImagePointF point,
                                    ImagePoint* pMin, ImagePoint* pMax);
