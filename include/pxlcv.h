/*
 * pxlcv: image-processing and computer-vision primitives for x86-64.
 *
 * Every function works on images in the caller's memory: a pointer to the
 * first pixel of the region of interest and a step, the signed distance in
 * bytes between rows; channels are interleaved. Every function but
 * pxlcvGetLibVersion returns a StatusCode: 0 on success, a negative error
 * (nothing was written) or a positive warning (all results were written).
 */
#ifndef PXLCV_H
#define PXLCV_H

#include <stddef.h>
#include <stdint.h>

#ifndef PXLCV_API
#define PXLCV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shared records ------------------------------------------------------ */

typedef struct RoiSize { int32_t width; int32_t height; } RoiSize;
typedef struct ImagePoint { int32_t x; int32_t y; } ImagePoint;
typedef struct ImagePointF { float x; float y; } ImagePointF;
typedef struct ImageRect { int32_t x; int32_t y; int32_t width; int32_t height; } ImageRect;

typedef struct LibraryVersion {
  int32_t major;
  int32_t minor;
  int32_t majorBuild;
  int32_t build;
  char targetCpu[4];
  const char* Name;
  const char* Version;
  const char* BuildDate;
} LibraryVersion;

/* ---- Status codes ---------------------------------------------------------- */

typedef int32_t StatusCode;
enum {
  StatusOk = 0,
  StatusCountOverflow = -2,
  StatusBadArgument = -5,
  StatusBadSize = -6,
  StatusRangeReversed = -7,
  StatusNullPointer = -8,
  StatusNoMemory = -9,
  StatusOutOfRange = -11,
  StatusBadDataType = -12,
  StatusBadStep = -14,
  StatusBadMaskSize = -33,
  StatusBadAnchor = -34,
  StatusBadChannelOfInterest = -52,
  StatusBadChannelCount = -53,
  StatusBadMetric = -56,
  StatusStepNotElementMultiple = -108,
  StatusModeNotSupported = -9999,
  StatusWarnNegativeSqrt = 3,
  StatusWarnDivisionByZero = 6,
  StatusWarnSizeOverflow = 12,
  StatusWarnAsymmetricKernel = 38
};

/* ---- Codes taken by the operations ---------------------------------------- */

/* Border type: the low bits select the type; the flag bits say which pixels
 * around the region of interest may be read from memory. Which values an
 * operation accepts is part of its description. */
typedef int32_t BorderType;
enum {
  BorderConst = 0,        /* a constant value */
  BorderReplicate = 1,    /* the edge pixel repeated */
  BorderWrap = 2,         /* the image wrapped around */
  BorderMirror = 3,       /* mirrored about the edge pixel, not repeating it */
  BorderMirrorRepeat = 4, /* mirrored between pixels, repeating the edge pixel */
  BorderInMemory = 6,     /* every pixel around the region is in memory */
  BorderInMemTop = 0x10,
  BorderInMemBottom = 0x20,
  BorderInMemLeft = 0x40,
  BorderInMemRight = 0x80
};

typedef int32_t MaskSizeCode;
enum { MaskSize3x3 = 33, MaskSize5x5 = 55 };

/* Infinity norm (Chebyshev distance, 8-connectivity), L1 (4-connectivity), L2. */
typedef int32_t NormCode;
enum { NormInf = 0, NormL1 = 1, NormL2 = 2 };

typedef int32_t ElementTypeCode;
enum { ElementType8u = 1, ElementType8s = 3, ElementType16u = 5, ElementType32f = 13 };

/* ---- Library frame ---------------------------------------------------------- */

/* The version record of this build; the same constant record on every call. */
PXLCV_API const LibraryVersion* pxlcvGetLibVersion(void);

/* ---- Filters: separable pipelines ---------------------------------------- */

/* Row pass of a separable filter: every row of the region is filtered with
 * kernel[0..kernelSize-1] in correlation order (output x = sum over j of
 * kernel[j] x pixel x - xAnchor + j), the pixels beyond the left and right
 * ends synthesised by borderType (0..4, no flag bits), and filtered row y is
 * written to ppDst[y]. pBuffer holds at least the bytes its query returned
 * while the thread limit stays the same. Three-channel forms take one border
 * value per channel (read only under border type 0). */
PXLCV_API StatusCode pxliFilterRowBorderPipeline_32f_C1R(const float* pSrc, int srcStep,
    float** ppDst, RoiSize roiSize, const float* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep,
    float** ppDst, RoiSize roiSize, const float* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, const float borderValue[3], uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the row passes of each type. */
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);

/* Column pass of a separable filter: output row y (roiSize.height rows) is
 * the sum over i of kernel[i] x ppSrc[y + i], so ppSrc names
 * height + kernelSize - 1 rows (pointers may repeat). A three-channel row is
 * filtered as a one-channel row three times as wide. pBuffer must be
 * non-null. */
PXLCV_API StatusCode pxliFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst,
    int dstStep, RoiSize roiSize, const float* pKernel, int kernelSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst,
    int dstStep, RoiSize roiSize, const float* pKernel, int kernelSize, uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the column passes of each type. */
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C3R(RoiSize roiSize, int kernelSize, int* pBufferSize);

/* ---- Filters: fixed-kernel and Gaussian border filters ------------------- */

/* Sobel, Scharr, Laplacian and lowpass filters with border */

/* Each filter correlates the region of interest with a fixed m x m mask
 * (mask 33: m = 3, 55: m = 5; the Scharr filters are 3x3), taps not flipped:
 *   SobelHoriz   3x3 -1 -2 -1 / 0 0 0 / 1 2 1; 5x5 (1 4 6 4 1) along x times
 *                (-1 -2 0 2 1) along y
 *   SobelCross   3x3 -1 0 1 / 0 0 0 / 1 0 -1; 5x5 (1 2 0 -2 -1) along x times
 *                (-1 -2 0 2 1) along y
 *   ScharrHoriz  -3 -10 -3 / 0 0 0 / 3 10 3
 *   ScharrVert   -3 0 3 / -10 0 10 / -3 0 3
 *   Laplacian    3x3 2 0 2 / 0 -8 0 / 2 0 2; 5x5 (1 4 6 4 1) x (1 0 -2 0 1)
 *                plus (1 0 -2 0 1) x (1 4 6 4 1)
 *   Lowpass      the box average, the sum times 1/9 or 1/25 (8u: rounded)
 * borderType: 0 constant (borderValue), 1 replicate, 2 wrap, 3 mirror, 4
 * mirror repeating the edge, 6 every pixel around the region read from
 * memory; flags 0x10 / 0x20 / 0x40 / 0x80 let the rows above / below and
 * the pixels left / right of the region be read from memory. Results to 16s
 * are exact; to 8s the sum is divided by divisor (not 0) and saturated; 32f
 * sums in single precision. pBuffer holds at least the bytes of the
 * filter's query for the same roiSize (and mask) while the thread limit is
 * the same. Large images are split among threads without changing the
 * result; in one thread the 32f lowpass may run in place (pDst == pSrc,
 * equal steps) with the replicate border. */
PXLCV_API StatusCode pxliFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLaplacianBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, BorderType borderType, float borderValue,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, uint8_t borderValue,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, uint8_t borderValue,
    int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, BorderType borderType, float borderValue,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, uint8_t borderValue,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, uint8_t borderValue,
    int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the filters above for roiSize (and mask)
 * at the current thread limit; StatusBadSize when the size exceeds the int
 * range. */
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterLowpassGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterLowpassGetBufferSize_8u_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_8u16s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_8u8s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_8u16s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_8u8s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);

/* Sobel vertical and second-derivative filters with border */

/* Sobel derivatives across x and second derivatives, with the conventions
 * of the filters above (border types and flags, mask 33 or 55, divisor,
 * pBuffer sized by the filter's own query):
 *   SobelVert         3x3 1 0 -1 / 2 0 -2 / 1 0 -1; 5x5 (1 2 0 -2 -1) along
 *                     x times (1 4 6 4 1) along y
 *   SobelNegVert      the same negated: -1 0 1 / -2 0 2 / -1 0 1
 *   SobelHorizSecond  3x3 1 2 1 / -2 -4 -2 / 1 2 1; 5x5 (1 4 6 4 1) along x
 *                     times (1 0 -2 0 1) along y
 *   SobelVertSecond   3x3 1 -2 1 / 2 -4 2 / 1 -2 1; 5x5 (1 0 -2 0 1) along x
 *                     times (1 4 6 4 1) along y */
PXLCV_API StatusCode pxliFilterSobelVertBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_32f_C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
    int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask, BorderType borderType,
    uint8_t borderValue, int divisor, uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the filters above. */
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask, int* pBufferSize);

/* Sobel kernels and the Gaussian filter */

/* One-dimensional Sobel-type kernel of odd length kernelSize: the
 * coefficients of (1 + z)^(kernelSize - 1 - order) x (1 - z)^order, highest
 * power first (so the last one is 1), all negated when sign < 0; order is
 * 0 .. kernelSize - 1. The 16-bit form refuses (StatusBadArgument, nothing
 * written) a kernel with a coefficient outside -32768..32767. */
PXLCV_API StatusCode pxliGenSobelKernel_16s(int16_t* pDst, int kernelSize, int order, int sign);
PXLCV_API StatusCode pxliGenSobelKernel_32f(float* pDst, int kernelSize, int order, int sign);

/* Separable Gaussian smoothing of a float image with kernelSize taps (odd,
 * at least 3, any size) of standard deviation sigma (not 0). borderType 0..4
 * synthesises the pixels around the region; the flags BorderInMemTop and
 * BorderInMemBottom read the kernelSize / 2 rows above or below it from
 * memory instead. pBuffer holds at least the bytes its query returned while
 * the thread limit stays the same. */
PXLCV_API StatusCode pxliFilterGaussGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize, int* pSize);
PXLCV_API StatusCode pxliFilterGaussBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, int kernelSize, float sigma, BorderType borderType,
    float borderValue, uint8_t* pBuffer);

/* ---- Edges and lines ------------------------------------------------------- */

/* ---- Pyramids ---------------------------------------------------------------- */

/* ---- Tracking and sub-pixel geometry ------------------------------------- */

/* ---- Min/max filters and peaks -------------------------------------------- */

/* ---- Morphology --------------------------------------------------------------- */

/* ---- Morphological reconstruction ---------------------------------------- */

/* ---- Distance transforms ---------------------------------------------------- */

/* Zero source pixels are the features (distance 0); every other pixel gets
 * its distance to the nearest one. Sources are 8u, one channel. */

/* Standard chamfer step costs: kernelSize 3 writes (side, diagonal), 5 writes
 * (side, diagonal, knight step (1, 2)); norm 0 infinity, 1 L1, 2 L2.
 *   3: 1 1 | 1 2 | 0.955 1.3693 (integers 2 3)
 *   5: 1 1 2 | 1 2 3 | 1 1.4 2.1969 (integers 5 7 11)
 * Statuses: null metrics -8, kernelSize not 3 or 5 -6, norm not 0..2 -5;
 * nothing is written on failure. The mask-type form takes
 * 10 x kernelSize + norm and checks its remainder (-5) before the pointer. */
PXLCV_API StatusCode pxliGetDistanceTransformMask_32f(int kernelSize, NormCode norm, float* pMetrics);
PXLCV_API StatusCode pxliGetDistanceTransformMask_32s(int kernelSize, NormCode norm, int32_t* pMetrics);
PXLCV_API StatusCode pxliGetDistanceTransformMask(int maskType, float* pMetrics);

/* 3x3 chamfer transforms: every non-zero pixel gets the cost of the cheapest
 * path of side steps (pMetrics[0]) and diagonal steps (pMetrics[1]) to a zero
 * pixel, capped at the output's maximum (255, 65535, the largest float),
 * which is also the value of a pixel no path reaches. Costs are at least 1
 * (integer) or above 0 (float, not NaN), else -56. Statuses in order: null
 * -8, width or height below 1 -6, a step shorter than a row -14, a
 * destination step that is not a whole number of elements -108, metrics -56.
 * The in-place form overwrites the source. */
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u16u_C1R(const uint8_t* pSrc, int srcStep,
    uint16_t* pDst, int dstStep, RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u32f_C1R(const uint8_t* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, const float* pMetrics);

/* 5x5 chamfer transforms: as the 3x3 ones with a third cost, the knight step
 * (1, 2) or (2, 1) (pMetrics[2]). A knight cost at or above side + diagonal
 * makes the call the 3x3 transform with the first two costs. Same statuses. */
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u16u_C1R(const uint8_t* pSrc, int srcStep,
    uint16_t* pDst, int dstStep, RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u32f_C1R(const uint8_t* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, const float* pMetrics);

/* Fast marching: the first-order upwind solution of |grad u| = 1 over the
 * object (non-zero pixels), 0 at zero pixels. radius 0: zero pixels stay 0;
 * radius > 0: zero pixels 4-adjacent to the object get -1e-10 and those
 * farther out minus their distance to them, down to -radius; beyond, 0.
 * A region without zero pixels holds 999999 plus the distance from the
 * first pixel. Images of 6 rows or more use two threads when offered.
 * Statuses in order: null -8, size -6, steps -14, destination step not a
 * multiple of 4 -108, radius below 0 -5. pBuffer holds the bytes its query
 * returned (-6 when that exceeds 2^31 - 1). */
PXLCV_API StatusCode pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFastMarching_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float radius, uint8_t* pBuffer);

/* Exact Euclidean distance to the nearest zero pixel. The 32f form writes
 * the distance (about 1.8446743e19 everywhere when the image holds no zero
 * pixel); the 16u form writes it multiplied by 2^-scaleFactor, rounded to
 * nearest (ties to even) and saturated at 32767 (32767 everywhere without a
 * zero pixel). Large images split their row pass over the thread team;
 * pBuffer holds the bytes its query returned for the same size while the
 * thread limit stays the same. Statuses in order: null -8, size -6, steps
 * -14, destination step not a whole number of elements -108; the queries
 * -8, -6 (also when the size exceeds 2^31 - 1). */
PXLCV_API StatusCode pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliTrueDistanceTransform_8u16u_C1RSfs(const uint8_t* pSrc, int srcStep,
    uint16_t* pDst, int dstStep, RoiSize roiSize, int scaleFactor, uint8_t* pBuffer);

/* ---- Flood fill and labelling ---------------------------------------------- */

/* ---- Watershed, gradient segmentation, bounds ------------------------------ */

/* ---- Integral images and statistics ---------------------------------------- */

/* ---- Masked norms ------------------------------------------------------------- */

/* ---- Background and motion ---------------------------------------------------- */

/* ---- Object detection and restoration ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
