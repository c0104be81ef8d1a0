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
