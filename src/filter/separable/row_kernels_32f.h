// Generic float row kernels of the row-border pipeline: a caller kernel of
// 3, 5 or any number of taps, one or three interleaved channels, border
// types 0..4 without flag bits. Each filters roiSize.height rows of
// roiSize.width pixels (srcStep in floats) into the rows named by ppDst and
// returns StatusNullPointer at the first null row pointer (rows before it
// are written), else StatusOk. The order of the float additions differs
// between paths and is fixed per path.
//
// storeHeight is the height of the whole image the call is a stripe of: it
// alone decides whether the image overflows the cache and so whether rows
// are streamed, which also fixes which interior outputs of the 3- and 5-tap
// one-channel kernels are computed singly. Passing the whole image's height
// keeps the pixels independent of how the rows were split among threads.
//
// pScratch: 32-byte aligned, of the per-thread block size the pipeline's
// buffer query counts (128k + 64 bytes for one channel, 192k + 32 for three).
#pragma once

#include "core/pxl_internal.h"

StatusCode ownFilterRowBorderPipeline_32f_C1R_3x3(const float* pSrc, int srcStep, float** ppDst,
                                                  void* pScratch, RoiSize roiSize,
                                                  const float* pKernel, int xAnchor, int borderType,
                                                  float borderValue, int storeHeight);
StatusCode ownFilterRowBorderPipeline_32f_C1R_5x5(const float* pSrc, int srcStep, float** ppDst,
                                                  void* pScratch, RoiSize roiSize,
                                                  const float* pKernel, int xAnchor, int borderType,
                                                  float borderValue, int storeHeight);
StatusCode ownFilterRowBorderPipeline_32f_C1R_X(const float* pSrc, int srcStep, float** ppDst,
                                                void* pScratch, RoiSize roiSize,
                                                const float* pKernel, int kernelSize, int xAnchor,
                                                int borderType, float borderValue, int storeHeight);
// Three channels: pBorderValue holds one value per channel and is read only
// under border type 0.
StatusCode ownFilterRowBorderPipeline_32f_C3R_3x3(const float* pSrc, int srcStep, float** ppDst,
                                                  void* pScratch, RoiSize roiSize,
                                                  const float* pKernel, int xAnchor, int borderType,
                                                  const float* pBorderValue, int storeHeight);
StatusCode ownFilterRowBorderPipeline_32f_C3R_5x5(const float* pSrc, int srcStep, float** ppDst,
                                                  void* pScratch, RoiSize roiSize,
                                                  const float* pKernel, int xAnchor, int borderType,
                                                  const float* pBorderValue, int storeHeight);
StatusCode ownFilterRowBorderPipeline_32f_C3R_X(const float* pSrc, int srcStep, float** ppDst,
                                                void* pScratch, RoiSize roiSize,
                                                const float* pKernel, int kernelSize, int xAnchor,
                                                int borderType, const float* pBorderValue,
                                                int storeHeight);
