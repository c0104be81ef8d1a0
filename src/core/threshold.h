// Thresholds of one-channel images. Clamp (32f): a pixel not strictly on the
// kept side of the threshold becomes the threshold. Replace (8u, 16u): a pixel
// strictly on the chosen side becomes `value`, every other pixel is copied.
// cmpOp 0 means less than, 4 greater than; no other code is accepted. Steps
// are only tested for being at least 1; pointers may have any byte address.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode pxliThreshold_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                 RoiSize roiSize, float threshold, int cmpOp);
StatusCode pxliThreshold_LT_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                    RoiSize roiSize, float threshold);
StatusCode pxliThreshold_LT_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                     float threshold);

StatusCode pxliThreshold_Val_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                    RoiSize roiSize, uint8_t threshold, uint8_t value, int cmpOp);
StatusCode pxliThreshold_GTVal_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                      RoiSize roiSize, uint8_t threshold, uint8_t value);
StatusCode pxliThreshold_GTVal_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                       uint8_t threshold, uint8_t value);

// Splits the rows over a thread team for images of at least 192 x 192 pixels,
// and stores with non-temporal stores out of place when the region's bytes
// exceed 262,144 and half the largest cache.
StatusCode pxliThreshold_Val_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                     RoiSize roiSize, uint16_t threshold, uint16_t value,
                                     int cmpOp);
StatusCode pxliThreshold_GTVal_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                       int dstStep, RoiSize roiSize, uint16_t threshold,
                                       uint16_t value);
StatusCode pxliThreshold_GTVal_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                        uint16_t threshold, uint16_t value);
