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

/* A pyramid of any rate in (1, 10]: each level is the previous one reduced by
 * the rate in both directions. The record describes the levels of one
 * pyramid; the images stay the caller's. One block holds the header and the
 * arrays behind it; it is released with pxliPyramidFree. */
typedef struct PyramidRecord {
  void** pImage;    /* level i's first pixel (null after creation; the caller's to fill) */
  RoiSize* pRoi;    /* level i's size: entry 0 as created, each next one reduced by the rate */
  double* pRate;    /* (1 / rate)^i by repeated multiplication: entry 0 is 1.0 */
  int32_t* pStep;   /* level i's row step in bytes (0 after creation; the caller's to fill) */
  void* pState;     /* null after creation; never used by the library */
  int32_t level;    /* index of the coarsest level: every array has level + 1 entries */
} PyramidRecord;

/* Opaque states of a step down (smoothing, then resampling at the rate) and
 * a step up (weighted spreading) between two levels. */
typedef struct PyramidLayerDownState PyramidLayerDownState;
typedef struct PyramidLayerUpState PyramidLayerUpState;

/* The size of the next coarser level of an image of srcRoi at rate (1, 10]:
 * for each dimension the unique d whose finer range (pxliGetPyramidUpROI)
 * holds it; ceil(n / 2) at rate 2, 1 for sizes 1 and 2.
 * -8 pDstRoi null, -6 a dimension below 1, -5 rate <= 1 or > 10. */
PXLCV_API StatusCode pxliGetPyramidDownROI(RoiSize srcRoi, RoiSize* pDstRoi, float rate);

/* The smallest and the largest finer size whose next coarser level is srcRoi,
 * per dimension (single-precision products of size and rate, truncated).
 * -8 either pointer null, -6 a dimension below 1 or a largest size beyond
 * 2^31 - 1 (nothing written), -5 rate <= 1 or > 10. */
PXLCV_API StatusCode pxliGetPyramidUpROI(RoiSize srcRoi, RoiSize* pDstRoiMin, RoiSize* pDstRoiMax,
                                         float rate);

/* Allocates a record for a level-0 image of roiSize with at most `level`
 * levels below it (fewer when 1 x 1 is reached sooner) and stores it at ppPyr.
 * -8 ppPyr null, -6 a dimension below 1, -5 rate <= 1 or > 10 or level < 1,
 * -9 no memory; *ppPyr is unchanged on failure. */
PXLCV_API StatusCode pxliPyramidInitAlloc(PyramidRecord** ppPyr, int level, RoiSize roiSize, float rate);
/* Releases a record (not the caller's images). -8 for null. */
PXLCV_API StatusCode pxliPyramidFree(PyramidRecord* pPyr);

/* Layer-down states for sources up to roiSize at rate (1, 10], with an odd
 * kernel of kerSize >= 3 taps (16-bit taps for 8u and 16u, float taps for
 * 32f) normalised to sum 1 (Q13 for the integer types) and mirrored from
 * its centre and left half; mode must be 2 (linear). The state records the
 * calling team's size: a step called from inside a parallel region may split
 * its smoothing among at most that many threads.
 * +38 the kernel is not symmetric (its left half is used); -8 null pointer,
 * -6 a dimension below 1, -5 bad mode, rate or kerSize, or integer taps that
 * do not fit 16 bits once normalised, -9 no memory (*ppState unchanged). */
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_8u_C1R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                          float rate, const int16_t* pKernel, int kerSize,
                                                          int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_8u_C3R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                          float rate, const int16_t* pKernel, int kerSize,
                                                          int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_16u_C1R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                           float rate, const int16_t* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_16u_C3R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                           float rate, const int16_t* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_32f_C1R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                           float rate, const float* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_32f_C3R(PyramidLayerDownState** ppState, RoiSize roiSize,
                                                           float rate, const float* pKernel, int kerSize,
                                                           int mode);
/* Release a layer-down state. -8 for null. */
PXLCV_API StatusCode pxliPyramidLayerDownFree_8u_C1R(PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDownFree_8u_C3R(PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDownFree_16u_C1R(PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDownFree_16u_C3R(PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDownFree_32f_C1R(PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDownFree_32f_C3R(PyramidLayerDownState* pState);

/* The next coarser level: the source is smoothed with the state's kernel
 * (mirrored about the edge pixels), then resampled bilinearly at positions
 * i x rate; at rate 2 (when the destination is ceil(w / 2) x ceil(h / 2))
 * every second sample is taken, and the 8u one-channel form with a 5-tap
 * kernel smooths and decimates in one pass. Integer results are rounded from
 * three fractional bits and saturated. dstRoi must be the size
 * pxliGetPyramidDownROI gives for srcRoi at the state's rate. Steps in bytes.
 * -8 null pointer, -6 a source dimension below 1, -14 a step below one row,
 * -108 (16u, 32f) a step not a multiple of the element size, -5 the state is
 * of another type or channel count or has a bad rate, -6 a source larger than
 * the state's size or a destination of another size than the rule's. */
PXLCV_API StatusCode pxliPyramidLayerDown_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                                 uint8_t* pDst, int dstStep, RoiSize dstRoi,
                                                 PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDown_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                                 uint8_t* pDst, int dstStep, RoiSize dstRoi,
                                                 PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDown_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                  uint16_t* pDst, int dstStep, RoiSize dstRoi,
                                                  PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDown_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                  uint16_t* pDst, int dstStep, RoiSize dstRoi,
                                                  PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDown_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi,
                                                  float* pDst, int dstStep, RoiSize dstRoi,
                                                  PyramidLayerDownState* pState);
PXLCV_API StatusCode pxliPyramidLayerDown_32f_C3R(const float* pSrc, int srcStep, RoiSize srcRoi,
                                                  float* pDst, int dstStep, RoiSize dstRoi,
                                                  PyramidLayerDownState* pState);

/* Layer-up states for destinations up to roiSize; arguments and statuses as
 * the layer-down constructors (no thread count is recorded). */
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_8u_C1R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                        float rate, const int16_t* pKernel, int kerSize,
                                                        int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_8u_C3R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                        float rate, const int16_t* pKernel, int kerSize,
                                                        int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_16u_C1R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                         float rate, const int16_t* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_16u_C3R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                         float rate, const int16_t* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_32f_C1R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                         float rate, const float* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_32f_C3R(PyramidLayerUpState** ppState, RoiSize roiSize,
                                                         float rate, const float* pKernel, int kerSize,
                                                         int mode);
/* Release a layer-up state. -8 for null. */
PXLCV_API StatusCode pxliPyramidLayerUpFree_8u_C1R(PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUpFree_8u_C3R(PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUpFree_16u_C1R(PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUpFree_16u_C3R(PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUpFree_32f_C1R(PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUpFree_32f_C3R(PyramidLayerUpState* pState);

/* The next finer level: every source sample (mirrored beyond the edges) is
 * placed at i x rate and spread over the pixels within kerSize / 2 with the
 * kernel interpolated between its taps, rows first, then columns; each pixel
 * is divided by the weight it received (a pixel no sample reaches is 0).
 * dstRoi must lie in the range pxliGetPyramidUpROI gives for srcRoi and
 * within the state's size. Runs in the calling thread.
 * -8 null pointer, -6 a source dimension below 1, -14 a step below one row,
 * -108 (16u, 32f) a step not a multiple of the element size, -5 the state is
 * of another type or channel count or has a bad rate, -6 a destination
 * outside the range or larger than the state's size, -9 no memory. */
PXLCV_API StatusCode pxliPyramidLayerUp_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                               uint8_t* pDst, int dstStep, RoiSize dstRoi,
                                               PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUp_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                               uint8_t* pDst, int dstStep, RoiSize dstRoi,
                                               PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUp_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                uint16_t* pDst, int dstStep, RoiSize dstRoi,
                                                PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUp_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                uint16_t* pDst, int dstStep, RoiSize dstRoi,
                                                PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUp_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi,
                                                float* pDst, int dstStep, RoiSize dstRoi,
                                                PyramidLayerUpState* pState);
PXLCV_API StatusCode pxliPyramidLayerUp_32f_C3R(const float* pSrc, int srcStep, RoiSize srcRoi,
                                                float* pDst, int dstStep, RoiSize dstRoi,
                                                PyramidLayerUpState* pState);

/* ---- Tracking and sub-pixel geometry ------------------------------------- */

/* Sub-pixel copy of a block: destination pixel (c, r) is the bilinear
 * interpolation of the source at (c + fx, r + fy), fx and fy the fractional
 * parts of dx and dy (a negative offset counts from the pixel below it:
 * -0.25 samples at 0.75). The block reads width + 1 columns and height + 1
 * rows of the source. 8-bit sources to 8 or 16 bits use Q14 weights (each
 * rounded up by one unit, the excess taken from the largest); the others
 * single-precision weights, the fractions raised to 1e-6 (y: 1e-9 for the
 * 8u32f and 16u32f forms; the 16u form leaves them), 16u results rounded to
 * nearest. The 8u16u form scales by 2^-scaleFactor (-8 .. 17).
 * -8 null pointer, -6 a dimension below 1, -14 a step below one row, -108 a
 * 16-bit or float step that is not a whole number of elements. */
PXLCV_API StatusCode pxliCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                           RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                  RoiSize roiSize, int scaleFactor, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                              RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                            RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                            RoiSize roiSize, float dx, float dy);

/* Sub-pixel window of winSize centred on `point` of an srcRoi source, every
 * window pixel written: bilinear where all four source neighbours lie in
 * the source (the interior, reported as the window columns and rows
 * pMin .. pMax, empty when pMax < pMin), and beyond the source the nearest
 * edge interpolated along it (corners: the corner pixel). The source is
 * read only inside srcRoi. Weights as pxliCopySubpix without the lower
 * bounds on the fractions; the 8u16u form scales by 2^-scaleFactor.
 * -8 null pointer, -6 a dimension below 1, -14 a step below one row, -108 a
 * 16-bit or float step that is not a whole number of elements. */
PXLCV_API StatusCode pxliCopySubpixIntersect_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, uint8_t* pDst,
                                                    int dstStep, RoiSize winSize, ImagePointF point,
                                                    ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoi,
                                                           uint16_t* pDst, int dstStep, RoiSize winSize,
                                                           ImagePointF point, ImagePoint* pMin, ImagePoint* pMax,
                                                           int scaleFactor);
PXLCV_API StatusCode pxliCopySubpixIntersect_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                       int dstStep, RoiSize winSize, ImagePointF point,
                                                       ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                     uint16_t* pDst, int dstStep, RoiSize winSize, ImagePointF point,
                                                     ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_16u32f_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi,
                                                        float* pDst, int dstStep, RoiSize winSize, ImagePointF point,
                                                        ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                     int dstStep, RoiSize winSize, ImagePointF point,
                                                     ImagePoint* pMin, ImagePoint* pMax);

/* Opaque state of the pyramidal Lucas-Kanade tracker. */
typedef struct OpticalFlowPyrLKState OpticalFlowPyrLKState;

/* A tracker state for pyramids of one element type whose level 0 is at most
 * roiSize, with a square window of winSize pixels (hint is kept, not used).
 * The state records the calling team's size: a state made inside a parallel
 * region lets the tracker divide the features among that many threads.
 * -8 ppState null, -6 winSize or a dimension below 1, -9 no memory
 * (*ppState unchanged). */
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_8u_C1R(OpticalFlowPyrLKState** ppState, RoiSize roiSize,
                                                          int winSize, int hint);
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_16u_C1R(OpticalFlowPyrLKState** ppState, RoiSize roiSize,
                                                           int winSize, int hint);
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_32f_C1R(OpticalFlowPyrLKState** ppState, RoiSize roiSize,
                                                           int winSize, int hint);
/* Release a tracker state. -8 for null. */
PXLCV_API StatusCode pxliOpticalFlowPyrLKFree_8u_C1R(OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLKFree_16u_C1R(OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLKFree_32f_C1R(OpticalFlowPyrLKState* pState);

/* Tracks numFeat points pPrev (level-0 coordinates) of the first frame into
 * the second, from level maxLev of both pyramids down to level 0: at each
 * level up to maxIter Lucas-Kanade steps over a winSize window, stopping
 * when a step is shorter than threshold (level pixels) or undoes the
 * previous one. pNext holds the first guesses on entry and the tracked
 * positions on return; pStatus[i] is 0 for a tracked point and L + 1 for a
 * point lost at level L (its window left the image, the second window could
 * not be cut, or the gradient matrix was singular); pError[i] is the
 * root-mean-square window difference in grey levels at level 0 (0 when
 * lost). Both pyramids' levels 0 .. maxLev must be filled in; the second's
 * level sizes are not smaller than the first's.
 * -8 null pointer (also a level image), -6 numFeat below 1 or winSize below
 * 1 or other than the state's, -5 maxLev below 0 or above either pyramid's
 * top level or 126, maxIter below 1, threshold below 0, or a state of
 * another type, -14 a level step below one row, -108 a level step not a
 * whole number of elements, -6 a second-frame level smaller than the first,
 * -9 the filters' scratch of the state is too small for the thread limit in
 * force. Nothing is written on failure. */
PXLCV_API StatusCode pxliOpticalFlowPyrLK_8u_C1R(const PyramidRecord* pPyr1, const PyramidRecord* pPyr2,
                                                 const ImagePointF* pPrev, ImagePointF* pNext, int8_t* pStatus,
                                                 float* pError, int numFeat, int winSize, int maxLev, int maxIter,
                                                 float threshold, OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLK_16u_C1R(const PyramidRecord* pPyr1, const PyramidRecord* pPyr2,
                                                  const ImagePointF* pPrev, ImagePointF* pNext, int8_t* pStatus,
                                                  float* pError, int numFeat, int winSize, int maxLev, int maxIter,
                                                  float threshold, OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLK_32f_C1R(const PyramidRecord* pPyr1, const PyramidRecord* pPyr2,
                                                  const ImagePointF* pPrev, ImagePointF* pNext, int8_t* pStatus,
                                                  float* pError, int numFeat, int winSize, int maxLev, int maxIter,
                                                  float threshold, OpticalFlowPyrLKState* pState);

/* ---- Min/max filters and peaks -------------------------------------------- */

/* ---- Morphology --------------------------------------------------------------- */

/* ---- Morphological reconstruction ---------------------------------------- */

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
