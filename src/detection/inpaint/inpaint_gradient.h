// Per-pixel gradients that inpainting keeps over its box: signed central
// differences (doubled) or sums of absolute one-sided differences, as int16
// pairs (x first) per channel; a band pass at the pixels of a select mask, a
// rim pass that recomputes them from known pixels only, a point update after
// each filled pixel, and the distance map's gradient scaled by 2^-scaleFactor.
// None checks its arguments; a mask byte of 0 means known (unknown mask) or
// not selected (select mask).
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// Band pass: gradients at the selected pixels (central or absolute differences).
void owncvGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                              const uint8_t* pMask, int maskStep, RoiSize roiSize);
void owncvGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                              const uint8_t* pMask, int maskStep, RoiSize roiSize);
void owncvAbsGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pMask, int maskStep, RoiSize roiSize);
void owncvAbsGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pMask, int maskStep, RoiSize roiSize);

// Rim pass ("Mod"): gradients at the rim pixels recomputed from known pixels only.
void owncvModGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                 int unknownStep, RoiSize roiSize);
void owncvModGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                 int unknownStep, RoiSize roiSize);
void owncvModAbsGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                    const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                    int unknownStep, RoiSize roiSize);
void owncvModAbsGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                    const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                    int unknownStep, RoiSize roiSize);

// Point update: the gradients around pixel (x, y) after it was filled.
void owncvModGradientPoint_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                      int gradStep, uint8_t* pUnknown, int unknownStep,
                                      RoiSize roiSize, int y, int x);
void owncvModGradientPoint_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                      int gradStep, uint8_t* pUnknown, int unknownStep,
                                      RoiSize roiSize, int y, int x);
void owncvModAbsGradientPoint_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                         int gradStep, uint8_t* pUnknown, int unknownStep,
                                         RoiSize roiSize, int y, int x);
void owncvModAbsGradientPoint_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                         int gradStep, uint8_t* pUnknown, int unknownStep,
                                         RoiSize roiSize, int y, int x);

// The distance map's gradient, scaled by 2^-scaleFactor.
void owncvGradient_32f16s_C1MR_Sfs(const float* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                   const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                   int scaleFactor);
