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

/* Integer row passes, the frame of the float ones: the sum S of kernel taps
 * times pixels is scaled by 1/divisor and saturated to int16 rows.
 * 8u16s and 16s: S is exact (32-bit) and scaled in single precision by
 * (float)(1/divisor); outputs whose window lies inside the row are rounded
 * to nearest, those that reach a border (and, for the three-channel forms,
 * the last few interior pixels) truncated toward zero, so equal sums can
 * give results one apart. 16s rows with large coefficients sum in single
 * precision. Low_16s: 16-bit arithmetic: products and sums wrap at 16 bits,
 * then x S16 = (int)(16384.0f / divisor) and an arithmetic shift right by 14,
 * saturated; outputs at the borders take bits 14..29 of the 32-bit sum x S16
 * (a symmetric 5-tap kernel with anchor 2, divisor 16 and the replicate
 * border divides by a shift of 4). srcStep >= width x channels x element
 * size (and even for 16s sources), borderType 0..4, divisor non-zero.
 * Statuses: StatusNullPointer (a null pointer, a null destination row, or a
 * null three-channel border value under border type 0), StatusBadSize,
 * StatusBadAnchor, StatusBadStep, StatusStepNotElementMultiple,
 * StatusBadArgument (border type, divisor 0); nothing is written on
 * failure. Threaded for images of at least thread limit x 32768 pixels
 * (one-channel 16s: kernels of more than 3 taps); results do not depend on
 * the team. */
PXLCV_API StatusCode pxliFilterRowBorderPipeline_8u16s_C1R(const uint8_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, const uint8_t borderValue[3], int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_16s_C1R(const int16_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, int16_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_16s_C3R(const int16_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, const int16_t borderValue[3], int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, int16_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep,
    int16_t** ppDst, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int xAnchor,
    BorderType borderType, const int16_t borderValue[3], int divisor, uint8_t* pBuffer);

/* Integer column passes from int16 rows, the frame of the float ones:
 * output = sum over i of kernel[i] x ppSrc[y + i], scaled by 1/divisor.
 * 16s, 16s8u, 16s8s: single precision; columns of the vector blocks are
 * rounded to nearest, the last few columns of a row truncated toward zero;
 * saturated to the destination type. Low_16s: the 16-bit arithmetic of the
 * Low row pass (a symmetric 5-row kernel with divisor 16 divides by a shift
 * of 4). dstStep >= width x channels x element size (even for 16s),
 * divisor non-zero, every one of the height + kernelSize - 1 row pointers
 * non-null. Statuses: StatusNullPointer, StatusBadSize, StatusBadStep,
 * StatusStepNotElementMultiple, StatusBadArgument (divisor 0); nothing is
 * written on failure. Threaded for images of at least thread limit x 32768
 * pixels (kernel sizes 3 and 5 only on a multi-core die). */
PXLCV_API StatusCode pxliFilterColumnPipeline_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8u_C3R(const int16_t* const* ppSrc, uint8_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8s_C3R(const int16_t* const* ppSrc, int8_t* pDst,
    int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize, int divisor,
    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_Low_16s_C1R(const int16_t* const* ppSrc,
    int16_t* pDst, int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize,
    int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_Low_16s_C3R(const int16_t* const* ppSrc,
    int16_t* pDst, int dstStep, RoiSize roiSize, const int16_t* pKernel, int kernelSize,
    int divisor, uint8_t* pBuffer);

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

/* ---- Background and motion ---------------------------------------------------- */

/* ---- Object detection and restoration ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
