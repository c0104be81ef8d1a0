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

/* Rectangular maximum (dilation) and minimum (erosion) filters with the edge
 * pixels of the region replicated outward. Output (x, y) is the extremum, per
 * channel, of the source pixels in columns x - anchor.x .. x - anchor.x +
 * maskSize.width - 1 and rows y - anchor.y .. y - anchor.y + maskSize.height - 1
 * that lie inside the region. pBuffer is scratch of at least the size the
 * matching GetBufferSize query returns for the same width and mask; its
 * content does not matter. Source and destination must not overlap.
 * Statuses, first failing first: StatusNullPointer (pSrc, pDst or pBuffer
 * null), StatusBadSize (width or height below 1), StatusBadMaskSize (a mask
 * side below 1), StatusBadAnchor (anchor outside the mask), StatusBadStep
 * (srcStep below one row), StatusStepNotElementMultiple (32f srcStep not a
 * multiple of 4), then the same two for dstStep; else StatusOk. Nothing is
 * written on failure. */
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, RoiSize maskSize, ImagePoint anchor, uint8_t* pBuffer);

/* Work-buffer size in bytes of the min/max filter with the same suffix for a
 * region roiWidth pixels wide and that mask (the height and anchor do not
 * matter, nor Max or Min): 2*maskH*(roiWidth*channels*elementSize + 32) +
 * 32*maskH + 32. StatusNullPointer, StatusBadSize (roiWidth below 1, or a
 * size above 2^31 - 1, nothing written), StatusBadMaskSize. */
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C1R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C3R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C4R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C1R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C3R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C4R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C1R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C3R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C4R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C1R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C3R(int roiWidth, RoiSize maskSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C4R(int roiWidth, RoiSize maskSize, int* pBufferSize);

/* Lists the pixels of a one-channel image that are extrema of their 3x3
 * square (norm 0, 8-connectivity) or of their cross of four neighbours (norm
 * 1, 4-connectivity) and whose magnitude exceeds threshold: positive pixels
 * equal to the neighbourhood maximum, non-positive pixels equal to its
 * minimum (32f: within FLT_MIN of it). The outermost `border` rows and
 * columns are not tested (border >= 1 and at most half the width and the
 * height). Coordinates (relative to the region) go to pPeak in raster order,
 * up to maxPeakCount of them; the count goes to *pPeakCount and the search
 * stops when the list is full. pBuffer is scratch of the query's size. For
 * 32s the magnitude of -2^31 is 2^31. Statuses: StatusNullPointer (pSrc,
 * pPeak, pPeakCount or pBuffer null), StatusBadSize (a size, maxPeakCount or
 * border below 1, or border above half the width or height), StatusBadStep
 * (srcStep below one row), StatusStepNotElementMultiple (srcStep not a
 * multiple of 4), StatusBadArgument (norm not 0 or 1); nothing is written on
 * failure. */
PXLCV_API StatusCode pxliFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
    float threshold, ImagePoint* pPeak, int maxPeakCount, int* pPeakCount, NormCode norm, int border,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RoiSize roiSize,
    int32_t threshold, ImagePoint* pPeak, int maxPeakCount, int* pPeakCount, NormCode norm, int border,
    uint8_t* pBuffer);
/* Work-buffer size of the peak finder for a region roiWidth pixels wide:
 * 128*floor((roiWidth + 5) / 4) + 32 bytes. StatusNullPointer, StatusBadSize
 * (roiWidth below 1). */
PXLCV_API StatusCode pxliFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize);
PXLCV_API StatusCode pxliFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize);

/* ---- Morphology --------------------------------------------------------------- */

/* Flat morphology. A structuring element is a maskSize.width x
 * maskSize.height byte mask, row by row without gaps; a non-zero byte is a
 * member. The anchor (0 <= x < width, 0 <= y < height) is the member placed
 * over the output pixel: output (x, y) takes the maximum (dilation) or
 * minimum (erosion) over the members (j, i) of the source pixel
 * (x - anchor.x + j, y - anchor.y + i), positions outside the region of
 * interest taking the nearest pixel inside it. Channels are filtered apart
 * (all four of C4). 32f results follow the numbers, infinities included (a
 * zero result may carry either sign where zeros of both signs meet); a NaN
 * in the source gives an unspecified value at the pixels it reaches. With no
 * member the result is a copy. */

/* The state: built once per mask, anchor and widest ROI width, then serving
 * any number of calls, one at a time. It is one self-contained block (it
 * allocates nothing that outlives its build), used where it was built; an
 * Init block must be 8-byte aligned. */
typedef struct MorphState MorphState;

/* Bytes of a state for rows of at most roiWidth pixels; the size serves
 * Init with every anchor. -8 null pMask or pSize, -6 roiWidth or a mask side
 * below 1 or a size beyond 2^31 - 1, -9 no scratch memory. */
PXLCV_API StatusCode pxliMorphologyGetSize_8u_C1R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphologyGetSize_8u_C3R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphologyGetSize_8u_C4R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphologyGetSize_32f_C1R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphologyGetSize_32f_C3R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphologyGetSize_32f_C4R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
/* Builds the state in caller memory of the size GetSize returned. -8 null
 * pMask or pState, -6 bad sizes, -34 anchor outside the mask, -9 no scratch
 * memory. The mask is copied. */
PXLCV_API StatusCode pxliMorphologyInit_8u_C1R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
    ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_8u_C3R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
    ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_8u_C4R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
    ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C1R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C3R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C4R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState* pState);
/* Allocates and builds a state; *ppState is written only on success. The
 * statuses of Init, and -9 when the block cannot be obtained. */
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C1R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C3R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C4R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C1R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C3R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C4R(int roiWidth, const uint8_t* pMask,
    RoiSize maskSize, ImagePoint anchor, MorphState** ppState);
/* Releases a state from InitAlloc; -8 for null. */
PXLCV_API StatusCode pxliMorphologyFree(MorphState* pState);

/* Flat dilation and erosion with the replicated border. Source and
 * destination must not overlap. Checks, first failure wins: -8 a null
 * pointer; -6 a size below 1; -14 a step below one ROI row; -108 (32f) a step
 * not a multiple of 4; -5 borderType other than 1 (BorderReplicate) or a
 * state built for another type or channel count; -6 a ROI wider than the
 * state's roiWidth. Nothing is written on failure. */
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphState* pState);

/* Advanced morphology. The state holds two flat states, the mask as given
 * and the mask turned by 180 degrees (anchor turned with it), and a
 * temporary image for a ROI of the creation size:
 *   open      dilation by the turned mask of the erosion
 *   close     erosion by the turned mask of the dilation
 *   tophat    source minus its opening
 *   blackhat  closing minus the source
 *   gradient  dilation minus erosion (the mask as given)
 * Negative differences become 0 (32f: +0.0, also for NaN and -0.0). Each pass
 * replicates the edge pixels of its own input. Source and destination must
 * not overlap. */
typedef struct MorphAdvState MorphAdvState;

/* Bytes of a state for roiSize and the mask (any anchor). -6 a size below 1
 * or beyond 2^31 - 1, -8 null pSize or pMask, -9 no scratch memory. */
PXLCV_API StatusCode pxliMorphAdvGetSize_8u_C1R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphAdvGetSize_8u_C3R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphAdvGetSize_8u_C4R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphAdvGetSize_32f_C1R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphAdvGetSize_32f_C3R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphAdvGetSize_32f_C4R(RoiSize roiSize, const uint8_t* pMask,
    RoiSize maskSize, int* pSize);
/* Builds the state in caller memory of the size GetSize returned (8-byte
 * aligned). -6 bad sizes, -8 null pointers, -34 anchor outside the mask, -9
 * no scratch memory. The caller's mask is never written. */
PXLCV_API StatusCode pxliMorphAdvInit_8u_C1R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_8u_C3R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_8u_C4R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C1R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C3R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C4R(MorphAdvState* pState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
/* Allocates and builds a state; *ppState is written only on success. -8
 * null ppState or pMask, -6 bad sizes, -34 bad anchor, -9 no memory (also for
 * a ROI height below 1). */
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C1R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C3R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C4R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C1R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C3R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C4R(MorphAdvState** ppState, RoiSize roiSize,
    const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor);
/* Releases a state from InitAlloc; -8 for null. */
PXLCV_API StatusCode pxliMorphAdvFree(MorphAdvState* pState);

/* The operations. Checks, first failure wins: -8 null pointer; -6 size below
 * 1; -14 step below one ROI row; -108 (32f) step not a multiple of 4; -5
 * borderType other than 1 or a state of another type or channel count; -6 a
 * ROI wider than the creation width or whose temporary image (height x the
 * row bytes rounded up to 32) exceeds the creation ROI's. */
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphAdvState* pState);

/* Grey-scale (non-flat) morphology of one-channel images. The structuring
 * function holds one value per position of its maskSize rectangle (int32 for
 * 8u, float for 32f), all positions taking part. Dilation: output (x, y) is
 * the maximum over positions (i, j) of src(x + i - anchor.x, y + j - anchor.y)
 * + value(i, j); erosion the minimum of the same sums (the value is added in
 * both). Positions outside the ROI read the nearest ROI pixel. 8u results are
 * clamped to 0..255 (values beyond -255..255 act as -255 or 255, which gives
 * the same result); 32f sums are single precision, infinities included. */
typedef struct MorphGrayState MorphGrayState;

/* Bytes of a state for maskSize (48 + 4 per value). -8 null pointer, -6 a
 * size below 1 or a state beyond 2^31 - 1 bytes. */
PXLCV_API StatusCode pxliMorphGrayGetSize_8u_C1R(RoiSize roiSize, const int32_t* pMask,
    RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphGrayGetSize_32f_C1R(RoiSize roiSize, const float* pMask,
    RoiSize maskSize, int* pSize);
/* Builds the state in caller memory of that size (8-byte aligned), for ROIs
 * up to roiSize; the values are copied. -8 null pointer, -6 a size below 1,
 * -34 anchor outside the mask. */
PXLCV_API StatusCode pxliMorphGrayInit_8u_C1R(MorphGrayState* pState, RoiSize roiSize,
    const int32_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphGrayInit_32f_C1R(MorphGrayState* pState, RoiSize roiSize,
    const float* pMask, RoiSize maskSize, ImagePoint anchor);
/* Allocates and builds a state; *ppState written only on success. The
 * statuses of Init, and -9 when the block cannot be obtained. */
PXLCV_API StatusCode pxliMorphGrayInitAlloc_8u_C1R(MorphGrayState** ppState, RoiSize roiSize,
    const int32_t* pMask, RoiSize maskSize, ImagePoint anchor);
PXLCV_API StatusCode pxliMorphGrayInitAlloc_32f_C1R(MorphGrayState** ppState, RoiSize roiSize,
    const float* pMask, RoiSize maskSize, ImagePoint anchor);
/* Release a state from InitAlloc; -8 for null. */
PXLCV_API StatusCode pxliMorphGrayFree_8u_C1R(MorphGrayState* pState);
PXLCV_API StatusCode pxliMorphGrayFree_32f_C1R(MorphGrayState* pState);
/* The operations. Checks, first failure wins: -8 null pointer; -6 size below
 * 1; -14 step below one ROI row; -108 (32f) step not a multiple of 4; -5
 * borderType other than 1 or a state of the other type; -6 a ROI wider or
 * higher than the state's. A state may serve concurrent calls. */
PXLCV_API StatusCode pxliGrayDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, BorderType borderType, MorphGrayState* pState);

/* ---- Morphological reconstruction ---------------------------------------- */

/* Grey-level reconstruction in place of the marker pSrcDst under the mask
 * pSrc (same region size, one channel). Dilate: every marker pixel becomes
 * min(mask, max(itself, its neighbours)) until nothing changes, so the
 * marker grows under the mask; Erode: max(mask, min(itself, neighbours)),
 * the marker shrinks down to the mask. norm 1 takes the 4 direct
 * neighbours, norm 0 all 8. Images of more than 10 rows and columns run on
 * two threads when the core services grant them; the result is the same.
 * 32f and 64f: a number wins over NaN when values are combined, a NaN mask
 * value does not limit, and the call always ends. pBuffer holds at least the
 * query's size; its content does not matter.
 * Statuses, first failing first: StatusNullPointer (pSrc, pSrcDst or pBuffer
 * null), StatusBadSize (width or height below 1), StatusBadStep (a step below
 * one row), StatusStepNotElementMultiple (16u, 32f, 64f: a step not a
 * multiple of the element size), StatusBadArgument (norm not 0 or 1); else
 * StatusOk. Nothing is written on failure. */
PXLCV_API StatusCode pxliMorphReconstructDilate_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_16u_C1IR(const uint16_t* pSrc, int srcStep, uint16_t* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_16u_C1IR(const uint16_t* pSrc, int srcStep, uint16_t* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_64f_C1IR(const double* pSrc, int srcStep, double* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_64f_C1IR(const double* pSrc, int srcStep, double* pSrcDst,
    int srcDstStep, RoiSize roiSize, uint8_t* pBuffer, NormCode norm);
/* Work-buffer size of the reconstruction of that element type for a region
 * of w x h pixels: 8u 4w + h + 161, 16u 2(4w + h) + 322, 32f 16w + h + 164,
 * 64f 32w + h + 168 bytes. StatusNullPointer, StatusBadSize (a side below 1,
 * or a size above 2^31 - 1; nothing written). */
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_8u_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_16u_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_32f_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_64f_C1(RoiSize roiSize, int* pSize);

/* ---- Distance transforms ---------------------------------------------------- */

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
