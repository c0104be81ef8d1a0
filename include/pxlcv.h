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

/* ---- Flood fill and labelling ---------------------------------------------- */

/* ---- Watershed, gradient segmentation, bounds ------------------------------ */

/* ---- Integral images and statistics ---------------------------------------- */

/* ---- Masked norms ------------------------------------------------------------- */

/* Norms over the pixels whose mask byte is non-zero (pMask: one byte per
 * pixel, maskStep bytes between rows, in both layouts). C1MR images have one
 * channel; C3CMR images have three interleaved channels of which only channel
 * coi (1..3) is read. Values: 8u v, 8s |v| (-128 counts 128), 16u v, 32f |v|.
 *   Inf  the largest value selected (0 when none is)
 *   L1   the sum of the values selected
 *   L2   the square root of the sum of their squares
 * Integer data are reduced exactly (below 2^53). 16u L2 squares are formed
 * and grouped in single precision; 32f sums are single precision within a
 * row and double across rows, and the total is rounded to single precision
 * before the square root. Large images are split by rows among threads;
 * integer results do not depend on the split, 32f sums may differ in the
 * last bits with the team size.
 * Statuses, first failing check: StatusNullPointer (a null pointer),
 * StatusBadSize (width or height below 1), StatusBadStep (srcStep below one
 * ROI row), StatusStepNotElementMultiple (16u srcStep odd, 32f not a
 * multiple of 4), StatusBadStep (maskStep below the width),
 * StatusBadChannelOfInterest (coi outside 1..3). *pNorm is written unless a
 * check fails. */
PXLCV_API StatusCode pxliNorm_Inf_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_Inf_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L1_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNorm_L2_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pNorm);

/* Norms of the difference d = |a - b| of two images of one type and layout
 * (the same channel coi of both), over the selected pixels: Inf the largest
 * d, L1 the sum of d, L2 the square root of the sum of d^2; 0 when the mask
 * selects nothing. 8s differences are exact (127 and -128 give 255); 32f d
 * is the single-precision difference with its sign cleared (it may overflow
 * to infinity). NaN or infinity at unselected pixels never reaches the
 * result. Arithmetic, threads and statuses as the norms above, with the
 * two-source check order: StatusNullPointer, StatusBadSize, StatusBadStep
 * (src1Step, then src2Step below one ROI row, then maskStep below the
 * width), StatusStepNotElementMultiple (16u: src1Step | src2Step odd; 32f:
 * not a multiple of 4), StatusBadChannelOfInterest. */
PXLCV_API StatusCode pxliNormDiff_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8s_C1MR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8s_C3CMR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_32f_C3CMR(const float* pSrc1, int src1Step,
    const float* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8s_C3CMR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8s_C3CMR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
    double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);

/* Relative norms N / D over the selected pixels: Inf max |a - b| / max |b|,
 * L1 sum |a - b| / sum |b|, L2 sqrt(sum (a - b)^2 / sum b^2), in double.
 * When D is 0 the result is NaN (N also 0), +infinity (N > 0) or -infinity
 * (a NaN N) and the status is StatusWarnDivisionByZero (+6). 32f N and D are
 * rounded to single precision before the division. Checks as the norms of a
 * difference. */
PXLCV_API StatusCode pxliNormRel_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8s_C3CMR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8s_C3CMR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8s_C3CMR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
    int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
    int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm);

/* ---- Background and motion ---------------------------------------------------- */

/* ---- Object detection and restoration ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
