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

/* Canny edges from caller-made derivative images (x and y derivative of one
 * picture): the L1 magnitude |dx| + |dy| is kept where it exceeds low (16s:
 * m > low; 32f: m >= low), pixels that are not a maximum across the edge in
 * one of four directions (tan 22.5 and tan 67.5 degree sectors) are dropped,
 * and edges grow by 8-connected hysteresis from the kept maxima above high
 * (strictly). pDst receives 255 on edges and 0 elsewhere in its region.
 * 0 <= low <= high. pBuffer holds at least pxliCannyGetSize's bytes for the
 * same size. Statuses: -8 a null pointer; -6 a size below 1 or an image whose
 * work buffer would pass 2 GiB; -14 a derivative step below one row (2w or
 * 4w bytes) or a destination step below w; -108 a derivative step that is not
 * a whole number of elements; -5 low < 0 or low > high. Nothing is written
 * on an error. One thread. */
PXLCV_API StatusCode pxliCannyGetSize(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliCanny_16s8u_C1R(const int16_t* pSrcDx, int srcDxStep,
    const int16_t* pSrcDy, int srcDyStep, uint8_t* pDstEdges, int dstEdgeStep, RoiSize roiSize,
    float lowThresh, float highThresh, uint8_t* pBuffer);
PXLCV_API StatusCode pxliCanny_32f8u_C1R(const float* pSrcDx, int srcDxStep,
    const float* pSrcDy, int srcDyStep, uint8_t* pDstEdges, int dstEdgeStep, RoiSize roiSize,
    float lowThresh, float highThresh, uint8_t* pBuffer);

/* A line in polar form: signed distance rho from the region's first pixel (x
 * to the right, y downwards) and angle theta of its normal in radians, from
 * the x axis towards the y axis. */
typedef struct HoughLinePolar { float rho; float theta; } HoughLinePolar;

/* Work-buffer bytes of the Hough transforms for roiSize, the steps delta
 * (rho, theta; both above 0) and maxLineCount lines. Statuses: -8, -6 (a size
 * below 1), -5 (a step not above 0); +12 when the size passes 2^31 - 1 (then
 * nothing is written). */
PXLCV_API StatusCode pxliHoughLineGetSize_8u_C1R(RoiSize roiSize, HoughLinePolar delta,
    int maxLineCount, int* pBufSize);
/* Straight lines of a binary image (every nonzero pixel votes) by the Hough
 * transform: the bins of distance step delta.rho and angle step delta.theta
 * (angles 0 .. 3.14159) with more than threshold votes that are maxima of
 * their row of distances and of the neighbouring angles; the maxLineCount
 * strongest, strongest first (ties: smaller angle, then smaller distance),
 * into pLine, their number into pLineCount. Statuses: -8; -14 a step below
 * one row; -6 a size or maxLineCount below 1; -5 a step not above 0, delta.rho
 * above width + height or so small that a distance bin would pass 32 bits,
 * delta.theta above 3.14159 or so small that the angles pass 32 bits,
 * threshold below 1. One thread. */
PXLCV_API StatusCode pxliHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    HoughLinePolar delta, int threshold, HoughLinePolar* pLine, int maxLineCount, int* pLineCount,
    uint8_t* pBuffer);
/* The same restricted to distances dstRoi[0].rho .. dstRoi[1].rho and angles
 * dstRoi[0].theta .. dstRoi[1].theta; the angle bounds are clamped to
 * 0 .. 3.14159 and written back. A reversed range sets *pLineCount to 0 and
 * returns -7. */
PXLCV_API StatusCode pxliHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep,
    RoiSize roiSize, HoughLinePolar* pLine, HoughLinePolar dstRoi[2], int maxLineCount,
    int* pLineCount, HoughLinePolar delta, int threshold, uint8_t* pBuffer);

/* One channel from three: per pixel the largest channel (NormInf; 32f: of
 * the absolute values), the mean (NormL1; 8u ((s x 1365 + 2048) >> 12), 16u
 * ((s x 5461 + 8192) >> 14), 32f the plain sum of absolute values) or the root
 * mean square (NormL2; 8u and 16u rounded half up, 32f the plain square root
 * of the sum of squares). Statuses: -8, -6, -14 (a step below one row), -108
 * (16u: an odd step; 32f: a step not a multiple of 4), -5 (another norm).
 * Splits its rows over threads only when called inside a parallel region. */
PXLCV_API StatusCode pxliGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, NormCode norm);
PXLCV_API StatusCode pxliGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep,
    uint16_t* pDst, int dstStep, RoiSize roiSize, NormCode norm);
PXLCV_API StatusCode pxliGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep,
    float* pDst, int dstStep, RoiSize roiSize, NormCode norm);

/* Direction angles in degrees of the vectors (pSrcX[i], pSrcY[i]),
 * counter-clockwise from the positive x axis, by a quadratic on the octant's
 * ratio: within about 0.14 degrees, results from about -0.1405 to 360.1405
 * (the vector (1, 0) gives -0.1405). pDst may be either source. Statuses: -8,
 * -6 (len below 1). */
PXLCV_API StatusCode pxlibFastArctan_32f(const float* pSrcY, const float* pSrcX, float* pDst,
    int len);

/* ---- Pyramids ---------------------------------------------------------------- */

/* ---- Tracking and sub-pixel geometry ------------------------------------- */

/* Corner measures from the structure tensor [[Sxx, Sxy], [Sxy, Syy]] of
 * every pixel: Ix and Iy from the Sobel (kernType 0, apertureSize 3 or 5) or
 * Scharr (kernType 1, apertureSize 3) filters with the replicate border,
 * their products box-averaged over avgWindow (3 or 5) squares, also with the
 * replicate border; the tensor is scaled by 1 / (255 x 2^(2 apertureSize -
 * 2)) (Scharr: times 0.6125).
 * EigenValsVecs writes six floats per pixel: l1 >= l2, then the unit
 * eigenvector of l1 and that of l2; a pixel whose tensor is flat (min of the
 * diagonal or the determinant below 1% of the larger diagonal entry) gets six
 * zeros, an axis-aligned one the axes (each eigenvalue with its own axis).
 * MinEigenVal writes the smaller eigenvalue. pBuffer holds at least the
 * bytes of the matching query for the same roiSize, apertureSize and
 * avgWindow. Statuses: -8 null pointer, -6 size, -14 step below a row, -108
 * float step not a multiple of 4, -6 aperture (or avgWindow) out of range,
 * -5 kernType other than 0 or 1; the queries -8, -6 (also for a size beyond
 * the int range). */
typedef int32_t DerivativeKernelCode;
enum { DerivativeKernelSobel = 0, DerivativeKernelScharr = 1 };
PXLCV_API StatusCode pxliEigenValsVecs_32f_C1R(const float* pSrc, int srcStep, float* pEigenVV,
    int eigStep, RoiSize roiSize, DerivativeKernelCode kernType, int apertureSize, int avgWindow,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliEigenValsVecs_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pEigenVV,
    int eigStep, RoiSize roiSize, DerivativeKernelCode kernType, int apertureSize, int avgWindow,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliMinEigenVal_32f_C1R(const float* pSrc, int srcStep, float* pMinEigenVal,
    int minValStep, RoiSize roiSize, DerivativeKernelCode kernType, int apertureSize, int avgWindow,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliMinEigenVal_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pMinEigenVal,
    int minValStep, RoiSize roiSize, DerivativeKernelCode kernType, int apertureSize, int avgWindow,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliEigenValsVecsGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow, int* pSize);
PXLCV_API StatusCode pxliEigenValsVecsGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow, int* pSize);
PXLCV_API StatusCode pxliMinEigenValGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow, int* pSize);
PXLCV_API StatusCode pxliMinEigenValGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow, int* pSize);

/* One octave with the 5x5 binomial kernel (1 4 6 4 1)^2. roiSize is the
 * source region (w x h). Down writes ((w + 1) / 2) x ((h + 1) / 2) pixels:
 * the smoothed samples at even positions, the image mirrored at its edges
 * without repeating the edge sample; 8u and 8s round the weight-256 sum S as
 * floor((S + 128) / 256), 32f multiplies by 1/256. Up writes 2w x 2h pixels:
 * zeros inserted between the samples, smoothed with four times the kernel,
 * the left and top edges mirrored and the right and bottom edges repeating
 * their last sample; 8u and 8s give floor((V + 32) / 64), 32f V / 64.
 * Channels are filtered independently. pBuffer (required, even when the
 * image is too small to use it) holds at least the bytes the matching query
 * returns for the source width. Statuses: -8 null pointer, -6 size, -14 step
 * below a row, -108 32f step not a multiple of 4. Queries: -8, -6 (width
 * below 1, or a size beyond the int range), -53 channels not 1 or 3, -12
 * dataType not 8u, 8s or 32f. */
PXLCV_API StatusCode pxliPyrDownGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType, int channels, int* pSize);
PXLCV_API StatusCode pxliPyrUpGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType, int channels, int* pSize);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_8s_C1R(const int8_t* pSrc, int srcStep, int8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_8s_C3R(const int8_t* pSrc, int srcStep, int8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrDown_Gauss5x5_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_8s_C1R(const int8_t* pSrc, int srcStep, int8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_8s_C3R(const int8_t* pSrc, int srcStep, int8_t* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);
PXLCV_API StatusCode pxliPyrUp_Gauss5x5_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, uint8_t* pBuffer);

/* Radial undistortion: destination pixel (x, y) takes the bilinear source
 * sample at (xs, ys) = (x, y) + (x - cx, y - cy) (k1 r^2 + k2 r^4), with
 * r^2 = ((x - cx) / fx)^2 + ((y - cy) / fy)^2; a pixel whose position is not
 * within 0 <= xs < w - 1 and 0 <= ys < h - 1 keeps its value. 8u and 16u
 * round half up. The arithmetic rounds toward zero; the caller's floating-
 * point control state is restored before returning. pBuffer is optional
 * (column terms computed once per call): at least the bytes of
 * pxliUndistortGetSize for roiSize. Statuses: -8 null source or
 * destination, -6 size, -14 step below a row, -108 16u step odd or 32f step
 * not a multiple of 4, -5 fx or fy equal to 0. The query: -8, -6. */
PXLCV_API StatusCode pxliUndistortGetSize(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliUndistortRadial_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_32f_C3R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2,
    uint8_t* pBuffer);

/* Maps of the radial-tangential camera model: with xn = (x - cx) / fx,
 * yn = (y - cy) / fy and r^2 = xn^2 + yn^2, x map = cx + fx (xn (1 + k1 r^2
 * + k2 r^4) + 2 p1 xn yn + p2 (r^2 + 2 xn^2)) and y map = cy + fy (yn (1 +
 * k1 r^2 + k2 r^4) + p1 (r^2 + 2 yn^2) + 2 p2 xn yn), in single precision.
 * pBuffer is optional (the size pxliUndistortGetSize gives is enough); maps
 * are the same with and without it. Statuses: -8 null map, -6 size, -14
 * step below a row, -108 step not a multiple of 4, -5 fx or fy equal to 0. */
PXLCV_API StatusCode pxliCreateMapCameraUndistort_32f_C1R(float* pxMap, int xStep, float* pyMap,
    int yStep, RoiSize roiSize, float fx, float fy, float cx, float cy, float k1, float k2, float p1,
    float p2, uint8_t* pBuffer);

/* The pixels of the digital line from pt1 to pt2 (both inside the region),
 * copied unchanged in order from pt1 into pDst: max(|dx|, |dy|) + 1 pixels,
 * both end points included. Where the ideal line passes half-way between two
 * pixels the walk stays on the side of pt1, so the reverse line may differ in
 * its middle pixels. pDst has room for that many pixels. Statuses: -8 null
 * pointer, -6 size, -14 step below a row, -108 16u step odd or 32f step not a
 * multiple of 4, -11 a point outside the region. */
PXLCV_API StatusCode pxliSampleLine_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    uint8_t* pDst, ImagePoint pt1, ImagePoint pt2);
PXLCV_API StatusCode pxliSampleLine_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    uint8_t* pDst, ImagePoint pt1, ImagePoint pt2);
PXLCV_API StatusCode pxliSampleLine_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
    uint16_t* pDst, ImagePoint pt1, ImagePoint pt2);
PXLCV_API StatusCode pxliSampleLine_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
    uint16_t* pDst, ImagePoint pt1, ImagePoint pt2);
PXLCV_API StatusCode pxliSampleLine_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
    float* pDst, ImagePoint pt1, ImagePoint pt2);
PXLCV_API StatusCode pxliSampleLine_32f_C3R(const float* pSrc, int srcStep, RoiSize roiSize,
    float* pDst, ImagePoint pt1, ImagePoint pt2);

/* ---- Min/max filters and peaks -------------------------------------------- */

/* ---- Morphology --------------------------------------------------------------- */

/* ---- Morphological reconstruction ---------------------------------------- */

/* ---- Distance transforms ---------------------------------------------------- */

/* ---- Flood fill and labelling ---------------------------------------------- */

/* ---- Watershed, gradient segmentation, bounds ------------------------------ */

/* ---- Integral images and statistics ---------------------------------------- */

/* Integral images of an 8u image (roiSize is the source region).
 * Upright: (w+1) x (h+1) cells; row 0 and column 0 hold val (valSqr in the
 * squared output); cell (r, j) holds val + the sum of the pixels of rows
 * 0..r-1 and columns 0..j-1 (squared pixels in the squared output).
 * Tilted (45 degrees): (w+2) x (h+2) cells; rows 0 and 1 hold val; row r >= 2
 * holds, away from the left edge, val + the sum of the triangle whose apex is
 * pixels j-1 and j of source row r-2, widening by one pixel on each side per
 * row upwards (pixels right of the source count as zero).
 * 32s cells wrap modulo 2^32; 32f cells round each row prefix once and add the
 * cell above in single precision (tilted: each cell evaluated in double and
 * rounded once); 64f squared cells are exact integer sums added in double.
 * Statuses: -8 a null pointer; -6 width or height below 1; -14 srcStep < w,
 * dstStep below 4w+4 (tilted 4w+8) or sqrStep below one row of squared cells
 * (4 or 8 bytes each); -108 dstStep or sqrStep not a multiple of its element
 * size. Rows are not counted: the caller supplies h+1 (tilted h+2) rows. */
PXLCV_API StatusCode pxliIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
    int dstStep, RoiSize roiSize, int32_t val);
PXLCV_API StatusCode pxliIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float val);
PXLCV_API StatusCode pxliSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
    int dstStep, int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val, int32_t valSqr);
PXLCV_API StatusCode pxliSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
    int dstStep, double* pSqr, int sqrStep, RoiSize roiSize, int32_t val, double valSqr);
PXLCV_API StatusCode pxliSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
    int dstStep, double* pSqr, int sqrStep, RoiSize roiSize, float val, double valSqr);
PXLCV_API StatusCode pxliTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
    int dstStep, RoiSize roiSize, int32_t val);
PXLCV_API StatusCode pxliTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float val);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep,
    int32_t* pDst, int dstStep, int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
    int32_t valSqr);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep,
    int32_t* pDst, int dstStep, double* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
    double valSqr);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep,
    float* pDst, int dstStep, double* pSqr, int sqrStep, RoiSize roiSize, float val,
    double valSqr);

/* Standard deviation of the pixels in a window that moves with each output
 * pixel, read off an integral image (pSrc) and a squared integral image
 * (pSqr) of the same source. Output pixel (j, i) of the W x H region takes
 * the upright window of rect.width x rect.height pixels whose top-left pixel
 * is (rect.x + j, rect.y + i), or the tilted window whose top corner is the
 * cell (row rect.x + rect.y + i, column rect.x - rect.y + j) of the tilted
 * images, rect.width steps down-right and rect.height steps down-left
 * (2 x width x height pixels). The caller keeps every corner inside the
 * integral images. Negative variances from rounding give 0. The Sfs forms
 * multiply by 2^-scaleFactor, round half up and saturate to int32.
 * Statuses: -8 a null pointer; -6 W or H below 1; -14 srcStep below 4N,
 * dstStep below 4W or sqrStep below 8N (64f) or 4N (32s), where
 * N = W + rect.x + rect.width (tilted: rect.x + rect.y + rect.width +
 * rect.height + W - 1); -108 a step that is not a multiple of its element
 * size; -6 rect.x or rect.y negative, rect.width or rect.height below 1, or
 * (tilted) a window reaching left of column 0 (rect.x - rect.y < rect.height). */
PXLCV_API StatusCode pxliRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr,
    int sqrStep, float* pDst, int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep,
    const double* pSqr, int sqrStep, float* pDst, int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep,
    const int32_t* pSqr, int sqrStep, int32_t* pDst, int dstStep, RoiSize roiSize,
    ImageRect rect, int scaleFactor);
PXLCV_API StatusCode pxliTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep,
    const double* pSqr, int sqrStep, float* pDst, int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliTiltedRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep,
    const double* pSqr, int sqrStep, float* pDst, int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliTiltedRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep,
    const int32_t* pSqr, int sqrStep, int32_t* pDst, int dstStep, RoiSize roiSize,
    ImageRect rect, int scaleFactor);

/* Mean of the pixels whose mask byte is nonzero (C3CMR: channel coi, 1..3, of
 * interleaved three-channel pixels); 0 when no pixel is selected. *pMean is
 * written only on success. Statuses: -8 pSrc, pMask or pMean null; -6 width
 * or height below 1; -14 srcStep below one row or maskStep below the width;
 * -108 (16u, 32f) srcStep not a multiple of the element size; -52 coi
 * outside 1..3. */
PXLCV_API StatusCode pxliMean_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pMean);
PXLCV_API StatusCode pxliMean_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pMean);
PXLCV_API StatusCode pxliMean_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pMean);
PXLCV_API StatusCode pxliMean_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, double* pMean);
PXLCV_API StatusCode pxliMean_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pMean);
PXLCV_API StatusCode pxliMean_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pMean);
PXLCV_API StatusCode pxliMean_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pMean);
PXLCV_API StatusCode pxliMean_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
    int maskStep, RoiSize roiSize, int coi, double* pMean);

/* Mean and population standard deviation (divided by n) of the pixels of the
 * region: all of them (C1R), those whose mask byte is nonzero (C1MR), channel
 * coi (1..3) of interleaved three-channel pixels (C3CR), or both (C3CMR).
 * With no pixel selected both are 0. A null pMean or pStdDev is not written.
 * Statuses: -8 pSrc or pMask null; -6 width or height below 1; -14 srcStep
 * below one row or maskStep below the width; -108 (16u, 32f) srcStep not a
 * multiple of the element size; -52 coi outside 1..3. */
PXLCV_API StatusCode pxliMean_StdDev_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C1R(const int8_t* pSrc, int srcStep, RoiSize roiSize,
    double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
    double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
    double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C1MR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C1MR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C1MR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C1MR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C3CR(const int8_t* pSrc, int srcStep, RoiSize roiSize,
    int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C3CR(const uint16_t* pSrc, int srcStep,
    RoiSize roiSize, int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize,
    int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C3CMR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pMean,
    double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C3CMR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pMean,
    double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C3CMR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pMean,
    double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C3CMR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pMean,
    double* pStdDev);

/* Smallest and largest value of the region (C1MR, C3CMR: of the pixels whose
 * mask byte is nonzero; C3CR, C3CMR: of channel coi, 1..3) and the position
 * (column, row) of the first occurrence of each in raster order. 32f values
 * start from the infinities, so an infinite extreme is reported; NaN pixels
 * take no part. With no pixel selected the values are 0 and the positions
 * (0, 0). Null outputs are not written. Statuses: -8 pSrc or pMask null; -6
 * width or height below 1; -14 srcStep below one row or maskStep below the
 * width; -108 (16u, 32f) srcStep not a multiple of the element size; -52 coi
 * outside 1..3. */
PXLCV_API StatusCode pxliMinMaxIndx_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C1R(const int8_t* pSrc, int srcStep, RoiSize roiSize,
    float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
    float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
    float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C1MR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, float* pMinVal, float* pMaxVal,
    ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C1MR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, float* pMinVal, float* pMaxVal,
    ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C1MR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, float* pMinVal, float* pMaxVal,
    ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C1MR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, float* pMinVal, float* pMaxVal,
    ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
    int coi, float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C3CR(const int8_t* pSrc, int srcStep, RoiSize roiSize,
    int coi, float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C3CR(const uint16_t* pSrc, int srcStep,
    RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
    ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize,
    int coi, float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C3CMR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, float* pMinVal,
    float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C3CMR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, float* pMinVal,
    float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C3CMR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, float* pMinVal,
    float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C3CMR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, float* pMinVal,
    float* pMaxVal, ImagePoint* pMinIndex, ImagePoint* pMaxIndex);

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

/* Absolute differences. Every image has the size roiSize; steps are at least
 * one row in bytes (-14), and for 16u and 32f a whole number of elements
 * (-108). dst = |src1 - src2| (8u, 16u exact); the constant forms take
 * dst = |src - value|, value clamped to the type's range (8u: 0..255, 16u:
 * 0..65535) without a status. 32f: the single-precision difference with its
 * sign bit cleared (equal inputs give +0.0, a NaN stays a NaN with the sign
 * clear); the 32f constant is used as given. The three-channel form works
 * on 3 x width interleaved elements. Statuses: -8 null image, -6 width or
 * height below 1, -14, -108. Large images are split among threads; the
 * result never depends on the split or on the store kind. */
PXLCV_API StatusCode pxliAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, uint16_t* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_32f_C1R(const float* pSrc1, int src1Step,
    const float* pSrc2, int src2Step, float* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
    int dstStep, RoiSize roiSize, int value);
PXLCV_API StatusCode pxliAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
    int dstStep, RoiSize roiSize, int value);
PXLCV_API StatusCode pxliAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst,
    int dstStep, RoiSize roiSize, float value);

/* Accumulation into a 32f image in place (pSrcDst), in single precision,
 * one rounded operation at a time, sources converted to float exactly:
 *   Add          a + s
 *   AddSquare    a + s * s
 *   AddProduct   a + s1 * s2
 *   AddWeighted  (s - a) * alpha + a   (alpha any float, used as given)
 * Steps: 8u/8s sources at least width bytes, 16u at least 2 x width and even,
 * 32f at least 4 x width, the accumulator at least 4 x width and a multiple
 * of 4 (-14 too short, -108 not a whole element; the 32f forms test every
 * length, then every multiple). Statuses: -8 null image, -6 width or height below 1, -14,
 * -108. pxliAddWeighted_32f_C1R writes (src1 - src2) * alpha + src2 into
 * pDst. Large images are split among threads without changing the result. */
PXLCV_API StatusCode pxliAdd_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8u32f_C1IR(const uint8_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8s32f_C1IR(const int8_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_16u32f_C1IR(const uint16_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8u32f_C1IR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8s32f_C1IR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_16u32f_C1IR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_32f_C1IR(const float* pSrc1, int src1Step,
    const float* pSrc2, int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddWeighted_8u32f_C1IR(const uint8_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_8s32f_C1IR(const int8_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_16u32f_C1IR(const uint16_t* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1IR(const float* pSrc, int srcStep,
    float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1R(const float* pSrc1, int src1Step,
    const float* pSrc2, int src2Step, float* pDst, int dstStep, RoiSize roiSize,
    float alpha);

/* Masked accumulation: the accumulations above at the pixels whose 8u mask
 * byte is non-zero; every other accumulator pixel keeps its value bit for
 * bit, whatever the sources hold. Steps: sources as above (all source
 * lengths, then the 16u parity), the mask at least width, then the
 * accumulator at least 4 x width, then a multiple of 4 (32f: every source
 * step and the accumulator step). Statuses: -8, -6, -14, -108. */
PXLCV_API StatusCode pxliAdd_8u32f_C1IMR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_8s32f_C1IMR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_16u32f_C1IMR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_32f_C1IMR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8u32f_C1IMR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8s32f_C1IMR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_16u32f_C1IMR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_32f_C1IMR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8u32f_C1IMR(const uint8_t* pSrc1, int src1Step,
    const uint8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8s32f_C1IMR(const int8_t* pSrc1, int src1Step,
    const int8_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_16u32f_C1IMR(const uint16_t* pSrc1, int src1Step,
    const uint16_t* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_32f_C1IMR(const float* pSrc1, int src1Step,
    const float* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
    int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddWeighted_8u32f_C1IMR(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
    float alpha);
PXLCV_API StatusCode pxliAddWeighted_8s32f_C1IMR(const int8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
    float alpha);
PXLCV_API StatusCode pxliAddWeighted_16u32f_C1IMR(const uint16_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
    float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1IMR(const float* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
    float alpha);

/* Motion history, in place on the 32f image pMHI: a pixel whose silhouette
 * is non-zero (32f: s != 0, so a NaN counts as motion) becomes timestamp;
 * otherwise one older than timestamp - mhiDuration (h < threshold) becomes
 * +0.0; any other pixel, NaN included, keeps its value. Steps: silhouette
 * at least width x element size, history at least 4 x width (-14), then
 * 16u silhouette even, 32f a multiple of 4, history a multiple of 4 (-108).
 * Statuses: -8, -6, -14, -108, then -11 for mhiDuration < 0 (NaN passes). */
PXLCV_API StatusCode pxliUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette,
    int silhStep, float* pMHI, int mhiStep, RoiSize roiSize, float timestamp,
    float mhiDuration);
PXLCV_API StatusCode pxliUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette,
    int silhStep, float* pMHI, int mhiStep, RoiSize roiSize, float timestamp,
    float mhiDuration);
PXLCV_API StatusCode pxliUpdateMotionHistory_32f_C1IR(const float* pSilhouette,
    int silhStep, float* pMHI, int mhiStep, RoiSize roiSize, float timestamp,
    float mhiDuration);

/* Gaussian-mixture foreground model of 8u frames (one or three interleaved
 * channels): five Gaussian components a pixel, built from a first frame.
 * pModel must not be null and is not read. Each update takes a frame of the
 * creation size and writes the background (the mean of each pixel's leading
 * component, rounded; three channels in the C3 form) to pRef and a mask of
 * one byte a pixel to pDst (255 foreground, 0 background). Statuses: -8
 * null pointer, -6 width or height below 1, -14 srcStep below one row;
 * -9 (InitAlloc) when the model does not fit in memory or allocation fails
 * (*ppState untouched); updates: -5 a state of the other channel count, -6
 * another roiSize than at creation. Free: -8 for a null state. */
typedef struct ForegroundGaussianState ForegroundGaussianState;
PXLCV_API StatusCode pxliForegroundGaussianInitAlloc_8u_C1R(const uint8_t* pSrc, int srcStep,
    RoiSize roiSize, const void* pModel, ForegroundGaussianState** ppState);
PXLCV_API StatusCode pxliForegroundGaussianInitAlloc_8u_C3R(const uint8_t* pSrc, int srcStep,
    RoiSize roiSize, const void* pModel, ForegroundGaussianState** ppState);
PXLCV_API StatusCode pxliForegroundGaussian_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pRef, int refStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
    ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussian_8u_C3R(const uint8_t* pSrc, int srcStep,
    uint8_t* pRef, int refStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
    ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussianFree_8u_C1R(ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussianFree_8u_C3R(ForegroundGaussianState* pState);

/* Histogram foreground model of 8u frames (one or three interleaved
 * channels): per pixel a colour table for still pixels and a co-occurrence
 * table of (previous, current) colours for changed ones. Per frame: the
 * classification writes a mask (one byte a pixel, 255 foreground) to pDst;
 * then the update learns from the same frame and a mask of the caller's
 * (0 background) and writes the background image to pRef. pModel must not
 * be null and is not read. Statuses as the Gaussian-mixture model (-8, -6,
 * -14, -9, -5 other channel count, -6 another roiSize than at creation). */
typedef struct ForegroundHistogramState ForegroundHistogramState;
PXLCV_API StatusCode pxliForegroundHistogramInitAlloc_8u_C1R(const uint8_t* pSrc,
    int srcStep, RoiSize roiSize, const void* pModel, ForegroundHistogramState** ppState);
PXLCV_API StatusCode pxliForegroundHistogramInitAlloc_8u_C3R(const uint8_t* pSrc,
    int srcStep, RoiSize roiSize, const void* pModel, ForegroundHistogramState** ppState);
PXLCV_API StatusCode pxliForegroundHistogram_8u_C1R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogram_8u_C3R(const uint8_t* pSrc, int srcStep,
    uint8_t* pDst, int dstStep, RoiSize roiSize, ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramUpdate_8u_C1R(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, uint8_t* pRef, int refStep, RoiSize roiSize,
    ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramUpdate_8u_C3R(const uint8_t* pSrc, int srcStep,
    const uint8_t* pMask, int maskStep, uint8_t* pRef, int refStep, RoiSize roiSize,
    ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramFree_8u_C1R(ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramFree_8u_C3R(ForegroundHistogramState* pState);

/* ---- Object detection and restoration ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
