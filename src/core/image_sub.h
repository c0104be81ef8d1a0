// Element-wise image subtraction over a region of interest. Out of place the
// result is the second source minus the first; in place the source-destination
// minus the source. The 8-bit forms keep max(difference, 0) scaled by
// 2^-scaleFactor, rounded half to even and saturated. No step is tested: the
// callers guarantee rows of at least one ROI row in bytes.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode pxliSub_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                           float* pDst, int dstStep, RoiSize roiSize);
StatusCode pxliSub_32f_C3R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                           float* pDst, int dstStep, RoiSize roiSize);
StatusCode pxliSub_32f_C4R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                           float* pDst, int dstStep, RoiSize roiSize);
StatusCode pxliSub_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                            RoiSize roiSize);
StatusCode pxliSub_32f_C3IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                            RoiSize roiSize);
StatusCode pxliSub_32f_C4IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                            RoiSize roiSize);

StatusCode pxliSub_8u_C1RSfs(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                             uint8_t* pDst, int dstStep, RoiSize roiSize, int scaleFactor);
StatusCode pxliSub_8u_C3RSfs(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                             uint8_t* pDst, int dstStep, RoiSize roiSize, int scaleFactor);
StatusCode pxliSub_8u_C4RSfs(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                             uint8_t* pDst, int dstStep, RoiSize roiSize, int scaleFactor);
StatusCode pxliSub_8u_C1IRSfs(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst, int srcDstStep,
                              RoiSize roiSize, int scaleFactor);
StatusCode pxliSub_8u_C3IRSfs(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst, int srcDstStep,
                              RoiSize roiSize, int scaleFactor);
StatusCode pxliSub_8u_C4IRSfs(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst, int srcDstStep,
                              RoiSize roiSize, int scaleFactor);
