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

/* Result of every flood fill: the number of repainted pixels, the fill value
 * (C1 forms: value[0], the others 0) and the bounding box of the region. */
typedef struct FloodFillRegion {
  double area;
  double value[3];
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} FloodFillRegion;

/* Size in bytes of the work buffer of the plain and fixed-range fills and of
 * marker labelling for a region of interest: 6 x width x height + 32. One
 * buffer serves any fill whose width x height is not larger. -8 null pSize;
 * -6 width or height below 1, or a size above 2^31 - 1 (nothing stored). */
PXLCV_API StatusCode pxliFloodFillGetSize(RoiSize roiSize, int* pSize);

/* Size in bytes of the work buffer of the floating-range fills:
 * (width + 2) x (height + 2) + 6 x width x height + 32. The buffer serves any
 * later fill no wider and no higher. Statuses as pxliFloodFillGetSize. */
PXLCV_API StatusCode pxliFloodFillGetSize_Grad(RoiSize roiSize, int* pSize);

/* Plain flood fill, in place: repaints with newVal every pixel connected to
 * the seed (4- or 8-neighbours) that equals the seed pixel's value in every
 * channel (32f: floating-point equality, -0 equals +0, NaN equals nothing),
 * and writes the region's area and bounding box at pRegion. pBuffer: caller
 * memory of pxliFloodFillGetSize bytes, any alignment, contents irrelevant.
 * A seed that already holds newVal returns 0 at once, writing nothing.
 * Statuses: -8 a null pointer (C3: also newVal); -6 width or height below 1;
 * -14 step below one row; -108 16u step odd, 32f step not a multiple of 4;
 * -11 seed outside the region of interest. */
PXLCV_API StatusCode pxliFloodFill_4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, uint8_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, uint16_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, float newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const uint8_t* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const uint16_t* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const float* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, uint8_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, uint16_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, float newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const uint8_t* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const uint16_t* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
    ImagePoint seed, const float* newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Fixed-range flood fill, in place: repaints the pixels connected to the seed
 * whose every channel v satisfies s - minDelta <= v <= s + maxDelta, s being
 * the seed's value at the call (8u, 16u: bounds clamped to the element range;
 * 32f: one single-precision operation each, a NaN bound accepts nothing).
 * The seed is always painted. A newVal inside the window is allowed: every
 * pixel of the region is still painted once. Buffer, record and statuses as
 * the plain fills; tolerances are never rejected. */
PXLCV_API StatusCode pxliFloodFill_Range4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_32f_C1IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, float newVal, float minDelta, float maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint8_t* newVal, const uint8_t* minDelta,
    const uint8_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint16_t* newVal, const uint16_t* minDelta,
    const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_32f_C3IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const float* newVal, const float* minDelta,
    const float* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_32f_C1IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, float newVal, float minDelta, float maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint8_t* newVal, const uint8_t* minDelta,
    const uint8_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint16_t* newVal, const uint16_t* minDelta,
    const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_32f_C3IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const float* newVal, const float* minDelta,
    const float* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Floating-range flood fill, in place: repaints the pixels reachable from the
 * seed by steps to a neighbour of value n from a joined pixel of value p with
 * p - minDelta <= n <= p + maxDelta in every channel (32f: |(n + o) - p| <= hw,
 * o = (minDelta - maxDelta) / 2, hw = (minDelta + maxDelta) / 2; a NaN in that
 * test passes only while the seed's own run grows). Values compared are those
 * before the call. pBuffer: pxliFloodFillGetSize_Grad bytes, any alignment.
 * The seed is never compared with newVal. Statuses as the plain fills, and
 * -11 for a 32f tolerance below 0 (-0 and NaN pass). */
PXLCV_API StatusCode pxliFloodFill_Grad4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_32f_C1IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, float newVal, float minDelta, float maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint8_t* newVal, const uint8_t* minDelta,
    const uint8_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint16_t* newVal, const uint16_t* minDelta,
    const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_32f_C3IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const float* newVal, const float* minDelta,
    const float* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_32f_C1IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, float newVal, float minDelta, float maxDelta,
    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint8_t* newVal, const uint8_t* minDelta,
    const uint8_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const uint16_t* newVal, const uint16_t* minDelta,
    const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_32f_C3IR(float* pSrcDst, int srcDstStep,
    RoiSize roiSize, ImagePoint seed, const float* newVal, const float* minDelta,
    const float* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Size of the work buffer of marker labelling; the same as
 * pxliFloodFillGetSize for the region of interest. -8 null pSize, -6 bad
 * size. */
PXLCV_API StatusCode pxliLabelMarkersGetBufferSize_8u_C1R(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliLabelMarkersGetBufferSize_16u_C1R(RoiSize roiSize, int* pSize);

/* Marker labelling, in place: every connected group of nonzero pixels
 * (norm 0: 8-neighbours, 1: 4-neighbours) takes one label; groups are
 * labelled in the order a row-by-row scan meets them, from minLabel up to
 * maxLabel and again from minLabel. The number of groups goes to pNumber.
 * 1 <= minLabel <= maxLabel <= 254 (8u) or 65534 (16u). pBuffer: the size of
 * the buffer query. Statuses: -8 null pointer; -6 bad size; -14 step below
 * one row; -108 16u step odd; -5 labels out of range or norm not 0 or 1. */
PXLCV_API StatusCode pxliLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize,
    int minLabel, int maxLabel, int norm, int* pNumber, uint8_t* pBuffer);
PXLCV_API StatusCode pxliLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
    int minLabel, int maxLabel, int norm, int* pNumber, uint8_t* pBuffer);


/* ---- Watershed, gradient segmentation, bounds ------------------------------ */

/* ---- Integral images and statistics ---------------------------------------- */

/* ---- Masked norms ------------------------------------------------------------- */

/* ---- Background and motion ---------------------------------------------------- */

/* ---- Object detection and restoration ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
