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

typedef struct RoiSize {
  int32_t width;
  int32_t height;
} RoiSize;
typedef struct ImagePoint {
  int32_t x;
  int32_t y;
} ImagePoint;
typedef struct ImagePointF {
  float x;
  float y;
} ImagePointF;
typedef struct ImageRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} ImageRect;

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
                                                         float** ppDst, RoiSize roiSize,
                                                         const float* pKernel, int kernelSize,
                                                         int xAnchor, BorderType borderType,
                                                         float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep,
                                                         float** ppDst, RoiSize roiSize,
                                                         const float* pKernel, int kernelSize,
                                                         int xAnchor, BorderType borderType,
                                                         const float borderValue[3],
                                                         uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the row passes of each type. */
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RoiSize roiSize,
                                                                        int kernelSize,
                                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RoiSize roiSize,
                                                                        int kernelSize,
                                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C1R(RoiSize roiSize,
                                                                      int kernelSize,
                                                                      int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_16s_C3R(RoiSize roiSize,
                                                                      int kernelSize,
                                                                      int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize,
                                                                          int kernelSize,
                                                                          int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize,
                                                                          int kernelSize,
                                                                          int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C1R(RoiSize roiSize,
                                                                      int kernelSize,
                                                                      int* pBufferSize);
PXLCV_API StatusCode pxliFilterRowBorderPipelineGetBufferSize_32f_C3R(RoiSize roiSize,
                                                                      int kernelSize,
                                                                      int* pBufferSize);

/* Column pass of a separable filter: output row y (roiSize.height rows) is
 * the sum over i of kernel[i] x ppSrc[y + i], so ppSrc names
 * height + kernelSize - 1 rows (pointers may repeat). A three-channel row is
 * filtered as a one-channel row three times as wide. pBuffer must be
 * non-null. */
PXLCV_API StatusCode pxliFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      const float* pKernel, int kernelSize,
                                                      uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      const float* pKernel, int kernelSize,
                                                      uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the column passes of each type. */
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C1R(RoiSize roiSize, int kernelSize,
                                                                   int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s_C3R(RoiSize roiSize, int kernelSize,
                                                                   int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C1R(RoiSize roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8u_C3R(RoiSize roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C1R(RoiSize roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_16s8s_C3R(RoiSize roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize,
                                                                   int* pBufferSize);
PXLCV_API StatusCode pxliFilterColumnPipelineGetBufferSize_32f_C3R(RoiSize roiSize, int kernelSize,
                                                                   int* pBufferSize);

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
                                                           int16_t** ppDst, RoiSize roiSize,
                                                           const int16_t* pKernel, int kernelSize,
                                                           int xAnchor, BorderType borderType,
                                                           uint8_t borderValue, int divisor,
                                                           uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep,
                                                           int16_t** ppDst, RoiSize roiSize,
                                                           const int16_t* pKernel, int kernelSize,
                                                           int xAnchor, BorderType borderType,
                                                           const uint8_t borderValue[3],
                                                           int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_16s_C1R(const int16_t* pSrc, int srcStep,
                                                         int16_t** ppDst, RoiSize roiSize,
                                                         const int16_t* pKernel, int kernelSize,
                                                         int xAnchor, BorderType borderType,
                                                         int16_t borderValue, int divisor,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_16s_C3R(const int16_t* pSrc, int srcStep,
                                                         int16_t** ppDst, RoiSize roiSize,
                                                         const int16_t* pKernel, int kernelSize,
                                                         int xAnchor, BorderType borderType,
                                                         const int16_t borderValue[3], int divisor,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep,
                                                             int16_t** ppDst, RoiSize roiSize,
                                                             const int16_t* pKernel, int kernelSize,
                                                             int xAnchor, BorderType borderType,
                                                             int16_t borderValue, int divisor,
                                                             uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep,
                                                             int16_t** ppDst, RoiSize roiSize,
                                                             const int16_t* pKernel, int kernelSize,
                                                             int xAnchor, BorderType borderType,
                                                             const int16_t borderValue[3],
                                                             int divisor, uint8_t* pBuffer);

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
                                                      int dstStep, RoiSize roiSize,
                                                      const int16_t* pKernel, int kernelSize,
                                                      int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      const int16_t* pKernel, int kernelSize,
                                                      int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8u_C3R(const int16_t* const* ppSrc, uint8_t* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_16s8s_C3R(const int16_t* const* ppSrc, int8_t* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_Low_16s_C1R(const int16_t* const* ppSrc,
                                                          int16_t* pDst, int dstStep,
                                                          RoiSize roiSize, const int16_t* pKernel,
                                                          int kernelSize, int divisor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterColumnPipeline_Low_16s_C3R(const int16_t* const* ppSrc,
                                                          int16_t* pDst, int dstStep,
                                                          RoiSize roiSize, const int16_t* pKernel,
                                                          int kernelSize, int divisor,
                                                          uint8_t* pBuffer);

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
PXLCV_API StatusCode pxliFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize,
                                                       MaskSizeCode mask, BorderType borderType,
                                                       float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                         int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, MaskSizeCode mask,
                                                         BorderType borderType, uint8_t borderValue,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLaplacianBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                        int8_t* pDst, int dstStep, RoiSize roiSize,
                                                        MaskSizeCode mask, BorderType borderType,
                                                        uint8_t borderValue, int divisor,
                                                        uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     MaskSizeCode mask, BorderType borderType,
                                                     float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                    BorderType borderType, uint8_t borderValue,
                                                    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_32f_C1R(const float* pSrc, int srcStep,
                                                         float* pDst, int dstStep, RoiSize roiSize,
                                                         BorderType borderType, float borderValue,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                           int16_t* pDst, int dstStep,
                                                           RoiSize roiSize, BorderType borderType,
                                                           uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                          int8_t* pDst, int dstStep,
                                                          RoiSize roiSize, BorderType borderType,
                                                          uint8_t borderValue, int divisor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        BorderType borderType, float borderValue,
                                                        uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                          int16_t* pDst, int dstStep,
                                                          RoiSize roiSize, BorderType borderType,
                                                          uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterScharrVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                         int8_t* pDst, int dstStep, RoiSize roiSize,
                                                         BorderType borderType, uint8_t borderValue,
                                                         int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        MaskSizeCode mask, BorderType borderType,
                                                        float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                          int16_t* pDst, int dstStep,
                                                          RoiSize roiSize, MaskSizeCode mask,
                                                          BorderType borderType,
                                                          uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelCrossBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                         int8_t* pDst, int dstStep, RoiSize roiSize,
                                                         MaskSizeCode mask, BorderType borderType,
                                                         uint8_t borderValue, int divisor,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                        int dstStep, RoiSize roiSize,
                                                        MaskSizeCode mask, BorderType borderType,
                                                        float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                          int16_t* pDst, int dstStep,
                                                          RoiSize roiSize, MaskSizeCode mask,
                                                          BorderType borderType,
                                                          uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                         int8_t* pDst, int dstStep, RoiSize roiSize,
                                                         MaskSizeCode mask, BorderType borderType,
                                                         uint8_t borderValue, int divisor,
                                                         uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the filters above for roiSize (and mask)
 * at the current thread limit; StatusBadSize when the size exceeds the int
 * range. */
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                              int* pBufferSize);
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                int* pBufferSize);
PXLCV_API StatusCode pxliFilterLaplacianGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                               int* pBufferSize);
PXLCV_API StatusCode pxliFilterLowpassGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                            int* pBufferSize);
PXLCV_API StatusCode pxliFilterLowpassGetBufferSize_8u_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                           int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_8u16s_C1R(RoiSize roiSize,
                                                                  int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrHorizGetBufferSize_8u8s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_8u16s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterScharrVertGetBufferSize_8u8s_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                               int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                 int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelCrossGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                               int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                 int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                int* pBufferSize);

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
PXLCV_API StatusCode pxliFilterSobelVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize,
                                                       MaskSizeCode mask, BorderType borderType,
                                                       float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                         int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, MaskSizeCode mask,
                                                         BorderType borderType, uint8_t borderValue,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep,
                                                        int8_t* pDst, int dstStep, RoiSize roiSize,
                                                        MaskSizeCode mask, BorderType borderType,
                                                        uint8_t borderValue, int divisor,
                                                        uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_32f_C1R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          MaskSizeCode mask, BorderType borderType,
                                                          float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                            int16_t* pDst, int dstStep,
                                                            RoiSize roiSize, MaskSizeCode mask,
                                                            BorderType borderType,
                                                            uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelNegVertBorder_8u8s_C1R(
    const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask,
    BorderType borderType, uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_32f_C1R(const float* pSrc, int srcStep,
                                                              float* pDst, int dstStep,
                                                              RoiSize roiSize, MaskSizeCode mask,
                                                              BorderType borderType,
                                                              float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_8u16s_C1R(
    const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RoiSize roiSize,
    MaskSizeCode mask, BorderType borderType, uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelHorizSecondBorder_8u8s_C1R(
    const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask,
    BorderType borderType, uint8_t borderValue, int divisor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_32f_C1R(const float* pSrc, int srcStep,
                                                             float* pDst, int dstStep,
                                                             RoiSize roiSize, MaskSizeCode mask,
                                                             BorderType borderType,
                                                             float borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_8u16s_C1R(
    const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RoiSize roiSize,
    MaskSizeCode mask, BorderType borderType, uint8_t borderValue, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterSobelVertSecondBorder_8u8s_C1R(
    const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep, RoiSize roiSize, MaskSizeCode mask,
    BorderType borderType, uint8_t borderValue, int divisor, uint8_t* pBuffer);

/* Work-buffer sizes, in bytes, of the filters above. */
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                              int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_8u16s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertGetBufferSize_8u8s_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                               int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_32f_C1R(RoiSize roiSize, MaskSizeCode mask,
                                                                 int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_8u16s_C1R(RoiSize roiSize,
                                                                   MaskSizeCode mask,
                                                                   int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelNegVertGetBufferSize_8u8s_C1R(RoiSize roiSize,
                                                                  MaskSizeCode mask,
                                                                  int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_32f_C1R(RoiSize roiSize,
                                                                     MaskSizeCode mask,
                                                                     int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R(RoiSize roiSize,
                                                                       MaskSizeCode mask,
                                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R(RoiSize roiSize,
                                                                      MaskSizeCode mask,
                                                                      int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_32f_C1R(RoiSize roiSize,
                                                                    MaskSizeCode mask,
                                                                    int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R(RoiSize roiSize,
                                                                      MaskSizeCode mask,
                                                                      int* pBufferSize);
PXLCV_API StatusCode pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R(RoiSize roiSize,
                                                                     MaskSizeCode mask,
                                                                     int* pBufferSize);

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
PXLCV_API StatusCode pxliFilterGaussGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize,
                                                          int* pSize);
PXLCV_API StatusCode pxliFilterGaussBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RoiSize roiSize, int kernelSize,
                                                   float sigma, BorderType borderType,
                                                   float borderValue, uint8_t* pBuffer);

/* ---- Edges and lines ------------------------------------------------------- */

/* Canny edges from caller-made derivative images (x and y derivative of one
 * picture): the L1 magnitude |dx| + |dy| is kept where it exceeds low (16s:
 * m > low; 32f: m >= low), pixels that are not a maximum across the edge in
 * one of four directions (tan 22.5 and tan 67.5 degree sectors) are dropped,
 * and edges grow by 8-connected hysteresis from the kept maxima above high
 * (strictly). pDst receives 255 on edges and 0 elsewhere in its region.
 * 0 <= low <= high. pBuffer holds at least pxliCannyGetSize's bytes for the
 * same size. Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) a size below 1 or
 * an image whose work buffer would pass 2 GiB; StatusBadStep (-14) a derivative step below one row
 * (2w or 4w bytes) or a destination step below w; StatusStepNotElementMultiple (-108) a derivative
 * step that is not a whole number of elements; StatusBadArgument (-5) low < 0 or low > high.
 * Nothing is written on an error. Large images are cut into row bands over
 * a team; the edge map is the same for every team size. */
PXLCV_API StatusCode pxliCannyGetSize(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliCanny_16s8u_C1R(const int16_t* pSrcDx, int srcDxStep,
                                         const int16_t* pSrcDy, int srcDyStep, uint8_t* pDstEdges,
                                         int dstEdgeStep, RoiSize roiSize, float lowThresh,
                                         float highThresh, uint8_t* pBuffer);
PXLCV_API StatusCode pxliCanny_32f8u_C1R(const float* pSrcDx, int srcDxStep, const float* pSrcDy,
                                         int srcDyStep, uint8_t* pDstEdges, int dstEdgeStep,
                                         RoiSize roiSize, float lowThresh, float highThresh,
                                         uint8_t* pBuffer);

/* A line in polar form: signed distance rho from the region's first pixel (x
 * to the right, y downwards) and angle theta of its normal in radians, from
 * the x axis towards the y axis. */
typedef struct HoughLinePolar {
  float rho;
  float theta;
} HoughLinePolar;

/* Work-buffer bytes of the Hough transforms for roiSize, the steps delta
 * (rho, theta; both above 0) and maxLineCount lines. Statuses: StatusNullPointer (-8),
 * StatusBadSize (-6) (a size below 1), StatusBadArgument (-5) (a step not above 0);
 * StatusWarnSizeOverflow (+12) when the size passes 2^31 - 1 (then nothing is written). */
PXLCV_API StatusCode pxliHoughLineGetSize_8u_C1R(RoiSize roiSize, HoughLinePolar delta,
                                                 int maxLineCount, int* pBufSize);
/* Straight lines of a binary image (every nonzero pixel votes) by the Hough
 * transform: the bins of distance step delta.rho and angle step delta.theta
 * (angles 0 .. 3.14159) with more than threshold votes that are maxima of
 * their row of distances and of the neighbouring angles; the maxLineCount
 * strongest, strongest first (ties: smaller angle, then smaller distance),
 * into pLine, their number into pLineCount. Statuses: StatusNullPointer (-8); StatusBadStep (-14) a
 * step below one row; StatusBadSize (-6) a size or maxLineCount below 1; StatusBadArgument (-5) a
 * step not above 0, delta.rho above width + height or so small that a distance bin would pass 32
 * bits, delta.theta above 3.14159 or so small that the angles pass 32 bits, threshold below 1. One
 * thread. */
PXLCV_API StatusCode pxliHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                             HoughLinePolar delta, int threshold,
                                             HoughLinePolar* pLine, int maxLineCount,
                                             int* pLineCount, uint8_t* pBuffer);
/* The same restricted to distances dstRoi[0].rho .. dstRoi[1].rho and angles
 * dstRoi[0].theta .. dstRoi[1].theta; the angle bounds are clamped to
 * 0 .. 3.14159 and written back. A reversed range sets *pLineCount to 0 and
 * returns StatusRangeReversed (-7). */
PXLCV_API StatusCode pxliHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                    RoiSize roiSize, HoughLinePolar* pLine,
                                                    HoughLinePolar dstRoi[2], int maxLineCount,
                                                    int* pLineCount, HoughLinePolar delta,
                                                    int threshold, uint8_t* pBuffer);

/* One channel from three: per pixel the largest channel (NormInf; 32f: of
 * the absolute values), the mean (NormL1; 8u ((s x 1365 + 2048) >> 12), 16u
 * ((s x 5461 + 8192) >> 14), 32f the plain sum of absolute values) or the root
 * mean square (NormL2; 8u and 16u rounded half up, 32f the plain square root
 * of the sum of squares). Statuses: StatusNullPointer (-8), StatusBadSize (-6), StatusBadStep (-14)
 * (a step below one row), StatusStepNotElementMultiple (-108) (16u: an odd step; 32f: a step not a
 * multiple of 4), StatusBadArgument (-5) (another norm). Splits its rows over threads only when
 * called inside a parallel region. */
PXLCV_API StatusCode pxliGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      NormCode norm);
PXLCV_API StatusCode pxliGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep,
                                                       uint16_t* pDst, int dstStep, RoiSize roiSize,
                                                       NormCode norm);
PXLCV_API StatusCode pxliGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize, NormCode norm);

/* Direction angles in degrees of the vectors (pSrcX[i], pSrcY[i]),
 * counter-clockwise from the positive x axis, by a quadratic on the octant's
 * ratio: within about 0.14 degrees, results from about -0.1405 to 360.1405
 * (the vector (1, 0) gives -0.1405). pDst may be either source. Statuses: StatusNullPointer (-8),
 * StatusBadSize (-6) (len below 1). */
PXLCV_API StatusCode pxlibFastArctan_32f(const float* pSrcY, const float* pSrcX, float* pDst,
                                         int len);

/* ---- Pyramids ---------------------------------------------------------------- */

/* A pyramid of any rate in (1, 10]: each level is the previous one reduced by
 * the rate in both directions. The record describes the levels of one
 * pyramid; the images stay the caller's. One block holds the header and the
 * arrays behind it; it is released with pxliPyramidFree. */
typedef struct PyramidRecord {
  void** pImage;  /* level i's first pixel (null after creation; the caller's to fill) */
  RoiSize* pRoi;  /* level i's size: entry 0 as created, each next one reduced by the rate */
  double* pRate;  /* (1 / rate)^i by repeated multiplication: entry 0 is 1.0 */
  int32_t* pStep; /* level i's row step in bytes (0 after creation; the caller's to fill) */
  void* pState;   /* null after creation; never used by the library */
  int32_t level;  /* index of the coarsest level: every array has level + 1 entries */
} PyramidRecord;

/* Opaque states of a step down (smoothing, then resampling at the rate) and
 * a step up (weighted spreading) between two levels. */
typedef struct PyramidLayerDownState PyramidLayerDownState;
typedef struct PyramidLayerUpState PyramidLayerUpState;

/* The size of the next coarser level of an image of srcRoi at rate (1, 10]:
 * for each dimension the unique d whose finer range (pxliGetPyramidUpROI)
 * holds it; ceil(n / 2) at rate 2, 1 for sizes 1 and 2.
 * StatusNullPointer (-8) pDstRoi null, StatusBadSize (-6) a dimension below 1, StatusBadArgument
 * (-5) rate <= 1 or > 10. */
PXLCV_API StatusCode pxliGetPyramidDownROI(RoiSize srcRoi, RoiSize* pDstRoi, float rate);

/* The smallest and the largest finer size whose next coarser level is srcRoi,
 * per dimension (single-precision products of size and rate, truncated).
 * StatusNullPointer (-8) either pointer null, StatusBadSize (-6) a dimension below 1 or a largest
 * size beyond 2^31 - 1 (nothing written), StatusBadArgument (-5) rate <= 1 or > 10. */
PXLCV_API StatusCode pxliGetPyramidUpROI(RoiSize srcRoi, RoiSize* pDstRoiMin, RoiSize* pDstRoiMax,
                                         float rate);

/* Allocates a record for a level-0 image of roiSize with at most `level`
 * levels below it (fewer when 1 x 1 is reached sooner) and stores it at ppPyr.
 * StatusNullPointer (-8) ppPyr null, StatusBadSize (-6) a dimension below 1, StatusBadArgument (-5)
 * rate <= 1 or > 10 or level < 1, StatusNoMemory (-9) no memory; *ppPyr is unchanged on failure. */
PXLCV_API StatusCode pxliPyramidInitAlloc(PyramidRecord** ppPyr, int level, RoiSize roiSize,
                                          float rate);
/* Releases a record (not the caller's images). StatusNullPointer (-8) for null. */
PXLCV_API StatusCode pxliPyramidFree(PyramidRecord* pPyr);

/* Layer-down states for sources up to roiSize at rate (1, 10], with an odd
 * kernel of kerSize >= 3 taps (16-bit taps for 8u and 16u, float taps for
 * 32f) normalised to sum 1 (Q13 for the integer types) and mirrored from
 * its centre and left half; mode must be 2 (linear). The state records the
 * calling team's size: a step called from inside a parallel region may split
 * its smoothing among at most that many threads.
 * StatusWarnAsymmetricKernel (+38) the kernel is not symmetric (its left half is used);
 * StatusNullPointer (-8) null pointer, StatusBadSize (-6) a dimension below 1, StatusBadArgument
 * (-5) bad mode, rate or kerSize, or integer taps that do not fit 16 bits once normalised,
 * StatusNoMemory (-9) no memory (*ppState unchanged). */
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_8u_C1R(PyramidLayerDownState** ppState,
                                                          RoiSize roiSize, float rate,
                                                          const int16_t* pKernel, int kerSize,
                                                          int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_8u_C3R(PyramidLayerDownState** ppState,
                                                          RoiSize roiSize, float rate,
                                                          const int16_t* pKernel, int kerSize,
                                                          int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_16u_C1R(PyramidLayerDownState** ppState,
                                                           RoiSize roiSize, float rate,
                                                           const int16_t* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_16u_C3R(PyramidLayerDownState** ppState,
                                                           RoiSize roiSize, float rate,
                                                           const int16_t* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_32f_C1R(PyramidLayerDownState** ppState,
                                                           RoiSize roiSize, float rate,
                                                           const float* pKernel, int kerSize,
                                                           int mode);
PXLCV_API StatusCode pxliPyramidLayerDownInitAlloc_32f_C3R(PyramidLayerDownState** ppState,
                                                           RoiSize roiSize, float rate,
                                                           const float* pKernel, int kerSize,
                                                           int mode);
/* Release a layer-down state. StatusNullPointer (-8) for null. */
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
 * StatusNullPointer (-8) null pointer, StatusBadSize (-6) a source dimension below 1, StatusBadStep
 * (-14) a step below one row, StatusStepNotElementMultiple (-108) (16u, 32f) a step not a multiple
 * of the element size, StatusBadArgument (-5) the state is of another type or channel count or has
 * a bad rate, StatusBadSize (-6) a source larger than the state's size or a destination of another
 * size than the rule's. */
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
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_8u_C1R(PyramidLayerUpState** ppState,
                                                        RoiSize roiSize, float rate,
                                                        const int16_t* pKernel, int kerSize,
                                                        int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_8u_C3R(PyramidLayerUpState** ppState,
                                                        RoiSize roiSize, float rate,
                                                        const int16_t* pKernel, int kerSize,
                                                        int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_16u_C1R(PyramidLayerUpState** ppState,
                                                         RoiSize roiSize, float rate,
                                                         const int16_t* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_16u_C3R(PyramidLayerUpState** ppState,
                                                         RoiSize roiSize, float rate,
                                                         const int16_t* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_32f_C1R(PyramidLayerUpState** ppState,
                                                         RoiSize roiSize, float rate,
                                                         const float* pKernel, int kerSize,
                                                         int mode);
PXLCV_API StatusCode pxliPyramidLayerUpInitAlloc_32f_C3R(PyramidLayerUpState** ppState,
                                                         RoiSize roiSize, float rate,
                                                         const float* pKernel, int kerSize,
                                                         int mode);
/* Release a layer-up state. StatusNullPointer (-8) for null. */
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
 * within the state's size. Large images spread their rows and columns over
 * a team, with the same result for every team size.
 * StatusNullPointer (-8) null pointer, StatusBadSize (-6) a source dimension below 1, StatusBadStep
 * (-14) a step below one row, StatusStepNotElementMultiple (-108) (16u, 32f) a step not a multiple
 * of the element size, StatusBadArgument (-5) the state is of another type or channel count or has
 * a bad rate, StatusBadSize (-6) a destination outside the range or larger than the state's size,
 * StatusNoMemory (-9) no memory. */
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
 * StatusNullPointer (-8) null pointer, StatusBadSize (-6) a dimension below 1, StatusBadStep (-14)
 * a step below one row, StatusStepNotElementMultiple (-108) a 16-bit or float step that is not a
 * whole number of elements. */
PXLCV_API StatusCode pxliCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                           int dstStep, RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                                  int dstStep, RoiSize roiSize, int scaleFactor,
                                                  float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                            int dstStep, RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize, float dx, float dy);
PXLCV_API StatusCode pxliCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                            int dstStep, RoiSize roiSize, float dx, float dy);

/* Sub-pixel window of winSize centred on `point` of an srcRoi source, every
 * window pixel written: bilinear where all four source neighbours lie in
 * the source (the interior, reported as the window columns and rows
 * pMin .. pMax, empty when pMax < pMin), and beyond the source the nearest
 * edge interpolated along it (corners: the corner pixel). The source is
 * read only inside srcRoi. Weights as pxliCopySubpix without the lower
 * bounds on the fractions; the 8u16u form scales by 2^-scaleFactor.
 * StatusNullPointer (-8) null pointer, StatusBadSize (-6) a dimension below 1, StatusBadStep (-14)
 * a step below one row, StatusStepNotElementMultiple (-108) a 16-bit or float step that is not a
 * whole number of elements. */
PXLCV_API StatusCode pxliCopySubpixIntersect_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                    RoiSize srcRoi, uint8_t* pDst, int dstStep,
                                                    RoiSize winSize, ImagePointF point,
                                                    ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep,
                                                           RoiSize srcRoi, uint16_t* pDst,
                                                           int dstStep, RoiSize winSize,
                                                           ImagePointF point, ImagePoint* pMin,
                                                           ImagePoint* pMax, int scaleFactor);
PXLCV_API StatusCode pxliCopySubpixIntersect_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                       RoiSize srcRoi, float* pDst, int dstStep,
                                                       RoiSize winSize, ImagePointF point,
                                                       ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_16u_C1R(const uint16_t* pSrc, int srcStep,
                                                     RoiSize srcRoi, uint16_t* pDst, int dstStep,
                                                     RoiSize winSize, ImagePointF point,
                                                     ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_16u32f_C1R(const uint16_t* pSrc, int srcStep,
                                                        RoiSize srcRoi, float* pDst, int dstStep,
                                                        RoiSize winSize, ImagePointF point,
                                                        ImagePoint* pMin, ImagePoint* pMax);
PXLCV_API StatusCode pxliCopySubpixIntersect_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi,
                                                     float* pDst, int dstStep, RoiSize winSize,
                                                     ImagePointF point, ImagePoint* pMin,
                                                     ImagePoint* pMax);

/* Opaque state of the pyramidal Lucas-Kanade tracker. */
typedef struct OpticalFlowPyrLKState OpticalFlowPyrLKState;

/* A tracker state for pyramids of one element type whose level 0 is at most
 * roiSize, with a square window of winSize pixels (hint is kept, not used).
 * The state records the calling team's size and holds windows for the
 * thread limit: every call divides the features among its team, and every
 * feature's result is the same whatever the team.
 * StatusNullPointer (-8) ppState null, StatusBadSize (-6) winSize or a dimension below 1,
 * StatusNoMemory (-9) no memory
 * (*ppState unchanged). */
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_8u_C1R(OpticalFlowPyrLKState** ppState,
                                                          RoiSize roiSize, int winSize, int hint);
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_16u_C1R(OpticalFlowPyrLKState** ppState,
                                                           RoiSize roiSize, int winSize, int hint);
PXLCV_API StatusCode pxliOpticalFlowPyrLKInitAlloc_32f_C1R(OpticalFlowPyrLKState** ppState,
                                                           RoiSize roiSize, int winSize, int hint);
/* Release a tracker state. StatusNullPointer (-8) for null. */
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
 * StatusNullPointer (-8) null pointer (also a level image), StatusBadSize (-6) numFeat below 1 or
 * winSize below 1 or other than the state's, StatusBadArgument (-5) maxLev below 0 or above either
 * pyramid's top level or 126, maxIter below 1, threshold below 0, or a state of another type,
 * StatusBadStep (-14) a level step below one row, StatusStepNotElementMultiple (-108) a level step
 * not a whole number of elements, StatusBadSize (-6) a second-frame level smaller than the first,
 * StatusNoMemory (-9) the filters' scratch of the state is too small for the thread limit in
 * force. Nothing is written on failure. */
PXLCV_API StatusCode pxliOpticalFlowPyrLK_8u_C1R(const PyramidRecord* pPyr1,
                                                 const PyramidRecord* pPyr2,
                                                 const ImagePointF* pPrev, ImagePointF* pNext,
                                                 int8_t* pStatus, float* pError, int numFeat,
                                                 int winSize, int maxLev, int maxIter,
                                                 float threshold, OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLK_16u_C1R(const PyramidRecord* pPyr1,
                                                  const PyramidRecord* pPyr2,
                                                  const ImagePointF* pPrev, ImagePointF* pNext,
                                                  int8_t* pStatus, float* pError, int numFeat,
                                                  int winSize, int maxLev, int maxIter,
                                                  float threshold, OpticalFlowPyrLKState* pState);
PXLCV_API StatusCode pxliOpticalFlowPyrLK_32f_C1R(const PyramidRecord* pPyr1,
                                                  const PyramidRecord* pPyr2,
                                                  const ImagePointF* pPrev, ImagePointF* pNext,
                                                  int8_t* pStatus, float* pError, int numFeat,
                                                  int winSize, int maxLev, int maxIter,
                                                  float threshold, OpticalFlowPyrLKState* pState);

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
 * avgWindow. Statuses: StatusNullPointer (-8) null pointer, StatusBadSize (-6) size, StatusBadStep
 * (StatusBadStep (-14)) step below a row, StatusStepNotElementMultiple (-108) float step not a
 * multiple of 4, StatusBadSize (-6) aperture (or avgWindow) out of range, StatusBadArgument (-5)
 * kernType other than 0 or 1; the queries StatusNullPointer (-8), StatusBadSize (-6) (also for a
 * size beyond the int range). */
typedef int32_t DerivativeKernelCode;
enum { DerivativeKernelSobel = 0, DerivativeKernelScharr = 1 };
PXLCV_API StatusCode pxliEigenValsVecs_32f_C1R(const float* pSrc, int srcStep, float* pEigenVV,
                                               int eigStep, RoiSize roiSize,
                                               DerivativeKernelCode kernType, int apertureSize,
                                               int avgWindow, uint8_t* pBuffer);
PXLCV_API StatusCode pxliEigenValsVecs_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pEigenVV,
                                                 int eigStep, RoiSize roiSize,
                                                 DerivativeKernelCode kernType, int apertureSize,
                                                 int avgWindow, uint8_t* pBuffer);
PXLCV_API StatusCode pxliMinEigenVal_32f_C1R(const float* pSrc, int srcStep, float* pMinEigenVal,
                                             int minValStep, RoiSize roiSize,
                                             DerivativeKernelCode kernType, int apertureSize,
                                             int avgWindow, uint8_t* pBuffer);
PXLCV_API StatusCode pxliMinEigenVal_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                               float* pMinEigenVal, int minValStep, RoiSize roiSize,
                                               DerivativeKernelCode kernType, int apertureSize,
                                               int avgWindow, uint8_t* pBuffer);
PXLCV_API StatusCode pxliEigenValsVecsGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize,
                                                            int avgWindow, int* pSize);
PXLCV_API StatusCode pxliEigenValsVecsGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize,
                                                              int avgWindow, int* pSize);
PXLCV_API StatusCode pxliMinEigenValGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize,
                                                          int avgWindow, int* pSize);
PXLCV_API StatusCode pxliMinEigenValGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize,
                                                            int avgWindow, int* pSize);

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
 * returns for the source width. Statuses: StatusNullPointer (-8) null pointer, StatusBadSize (-6)
 * size, StatusBadStep (-14) step below a row, StatusStepNotElementMultiple (-108) 32f step not a
 * multiple of 4. Queries: StatusNullPointer (-8), StatusBadSize (-6) (width below 1, or a size
 * beyond the int range), StatusBadChannelCount (-53) channels not 1 or 3, StatusBadDataType (-12)
 * dataType not 8u, 8s or 32f. */
PXLCV_API StatusCode pxliPyrDownGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType,
                                                    int channels, int* pSize);
PXLCV_API StatusCode pxliPyrUpGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType,
                                                  int channels, int* pSize);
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
 * pxliUndistortGetSize for roiSize. Statuses: StatusNullPointer (-8) null source or
 * destination, StatusBadSize (-6) size, StatusBadStep (-14) step below a row,
 * StatusStepNotElementMultiple (-108) 16u step odd or 32f step not a multiple of 4,
 * StatusBadArgument (-5) fx or fy equal to 0. The query: StatusNullPointer (-8), StatusBadSize
 * (StatusBadSize (-6)). */
PXLCV_API StatusCode pxliUndistortGetSize(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliUndistortRadial_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, float fx, float fy,
                                                float cx, float cy, float k1, float k2,
                                                uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, float fx, float fy,
                                                float cx, float cy, float k1, float k2,
                                                uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                 int dstStep, RoiSize roiSize, float fx, float fy,
                                                 float cx, float cy, float k1, float k2,
                                                 uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                 int dstStep, RoiSize roiSize, float fx, float fy,
                                                 float cx, float cy, float k1, float k2,
                                                 uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize, float fx, float fy,
                                                 float cx, float cy, float k1, float k2,
                                                 uint8_t* pBuffer);
PXLCV_API StatusCode pxliUndistortRadial_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize, float fx, float fy,
                                                 float cx, float cy, float k1, float k2,
                                                 uint8_t* pBuffer);

/* Maps of the radial-tangential camera model: with xn = (x - cx) / fx,
 * yn = (y - cy) / fy and r^2 = xn^2 + yn^2, x map = cx + fx (xn (1 + k1 r^2
 * + k2 r^4) + 2 p1 xn yn + p2 (r^2 + 2 xn^2)) and y map = cy + fy (yn (1 +
 * k1 r^2 + k2 r^4) + p1 (r^2 + 2 yn^2) + 2 p2 xn yn), in single precision.
 * pBuffer is optional (the size pxliUndistortGetSize gives is enough); maps
 * are the same with and without it. Statuses: StatusNullPointer (-8) null map, StatusBadSize (-6)
 * size, StatusBadStep (-14) step below a row, StatusStepNotElementMultiple (-108) step not a
 * multiple of 4, StatusBadArgument (-5) fx or fy equal to 0. */
PXLCV_API StatusCode pxliCreateMapCameraUndistort_32f_C1R(float* pxMap, int xStep, float* pyMap,
                                                          int yStep, RoiSize roiSize, float fx,
                                                          float fy, float cx, float cy, float k1,
                                                          float k2, float p1, float p2,
                                                          uint8_t* pBuffer);

/* The pixels of the digital line from pt1 to pt2 (both inside the region),
 * copied unchanged in order from pt1 into pDst: max(|dx|, |dy|) + 1 pixels,
 * both end points included. Where the ideal line passes half-way between two
 * pixels the walk stays on the side of pt1, so the reverse line may differ in
 * its middle pixels. pDst has room for that many pixels. Statuses: StatusNullPointer (-8) null
 * pointer, StatusBadSize (-6) size, StatusBadStep (-14) step below a row,
 * StatusStepNotElementMultiple (-108) 16u step odd or 32f step not a multiple of 4,
 * StatusOutOfRange (-11) a point outside the region. */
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
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C1R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C3R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMaxBorderReplicate_32f_C4R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
                                                         uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, RoiSize maskSize,
                                                         ImagePoint anchor, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C1R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C3R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);
PXLCV_API StatusCode pxliFilterMinBorderReplicate_32f_C4R(const float* pSrc, int srcStep,
                                                          float* pDst, int dstStep, RoiSize roiSize,
                                                          RoiSize maskSize, ImagePoint anchor,
                                                          uint8_t* pBuffer);

/* Work-buffer size in bytes of the min/max filter with the same suffix for a
 * region roiWidth pixels wide and that mask (the height and anchor do not
 * matter, nor Max or Min): 2*maskH*(roiWidth*channels*elementSize + 32) +
 * 32*maskH + 32. StatusNullPointer, StatusBadSize (roiWidth below 1, or a
 * size above 2^31 - 1, nothing written), StatusBadMaskSize. */
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C1R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C3R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_8u_C4R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C1R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C3R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterMaxGetBufferSize_32f_C4R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C1R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C3R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_8u_C4R(int roiWidth, RoiSize maskSize,
                                                       int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C1R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C3R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);
PXLCV_API StatusCode pxliFilterMinGetBufferSize_32f_C4R(int roiWidth, RoiSize maskSize,
                                                        int* pBufferSize);

/* Lists the pixels of a one-channel image that are extrema of their 3x3
 * square (norm 0, 8-connectivity) or of their cross of four neighbours (norm
 * 1, 4-connectivity) and whose magnitude exceeds threshold: positive pixels
 * equal to the neighbourhood maximum, non-positive pixels equal to its
 * minimum (32f: equal to it or within FLT_MIN of it, so an infinity that is
 * its neighbourhood's extremum is a peak). The outermost `border` rows and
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
                                              float threshold, ImagePoint* pPeak, int maxPeakCount,
                                              int* pPeakCount, NormCode norm, int border,
                                              uint8_t* pBuffer);
PXLCV_API StatusCode pxliFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RoiSize roiSize,
                                              int32_t threshold, ImagePoint* pPeak,
                                              int maxPeakCount, int* pPeakCount, NormCode norm,
                                              int border, uint8_t* pBuffer);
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
 * Init with every anchor. StatusNullPointer (-8) null pMask or pSize, StatusBadSize (-6) roiWidth
 * or a mask side below 1 or a size beyond 2^31 - 1, StatusNoMemory (-9) no scratch memory. */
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
/* Builds the state in caller memory of the size GetSize returned. StatusNullPointer (-8) null
 * pMask or pState, StatusBadSize (-6) bad sizes, StatusBadAnchor (-34) anchor outside the mask,
 * StatusNoMemory (-9) no scratch memory. The mask is copied. */
PXLCV_API StatusCode pxliMorphologyInit_8u_C1R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
                                               ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_8u_C3R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
                                               ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_8u_C4R(int roiWidth, const uint8_t* pMask, RoiSize maskSize,
                                               ImagePoint anchor, MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C1R(int roiWidth, const uint8_t* pMask,
                                                RoiSize maskSize, ImagePoint anchor,
                                                MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C3R(int roiWidth, const uint8_t* pMask,
                                                RoiSize maskSize, ImagePoint anchor,
                                                MorphState* pState);
PXLCV_API StatusCode pxliMorphologyInit_32f_C4R(int roiWidth, const uint8_t* pMask,
                                                RoiSize maskSize, ImagePoint anchor,
                                                MorphState* pState);
/* Allocates and builds a state; *ppState is written only on success. The
 * statuses of Init, and StatusNoMemory (-9) when the block cannot be obtained. */
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C1R(int roiWidth, const uint8_t* pMask,
                                                    RoiSize maskSize, ImagePoint anchor,
                                                    MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C3R(int roiWidth, const uint8_t* pMask,
                                                    RoiSize maskSize, ImagePoint anchor,
                                                    MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_8u_C4R(int roiWidth, const uint8_t* pMask,
                                                    RoiSize maskSize, ImagePoint anchor,
                                                    MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C1R(int roiWidth, const uint8_t* pMask,
                                                     RoiSize maskSize, ImagePoint anchor,
                                                     MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C3R(int roiWidth, const uint8_t* pMask,
                                                     RoiSize maskSize, ImagePoint anchor,
                                                     MorphState** ppState);
PXLCV_API StatusCode pxliMorphologyInitAlloc_32f_C4R(int roiWidth, const uint8_t* pMask,
                                                     RoiSize maskSize, ImagePoint anchor,
                                                     MorphState** ppState);
/* Releases a state from InitAlloc; StatusNullPointer (-8) for null. */
PXLCV_API StatusCode pxliMorphologyFree(MorphState* pState);

/* Flat dilation and erosion with the replicated border. Source and
 * destination must not overlap. Checks, first failure wins: StatusNullPointer (-8) a null
 * pointer; StatusBadSize (-6) a size below 1; StatusBadStep (-14) a step below one ROI row;
 * StatusStepNotElementMultiple (-108) (32f) a step not a multiple of 4; StatusBadArgument (-5)
 * borderType other than 1 (BorderReplicate) or a state built for another type or channel count;
 * StatusBadSize (-6) a ROI wider than the state's roiWidth. Nothing is written on failure. */
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize,
                                                       BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize,
                                                       BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliDilateBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RoiSize roiSize,
                                                       BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                     uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                     uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_8u_C4R(const uint8_t* pSrc, int srcStep,
                                                     uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);
PXLCV_API StatusCode pxliErodeBorderReplicate_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                      int dstStep, RoiSize roiSize,
                                                      BorderType borderType, MorphState* pState);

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

/* Bytes of a state for roiSize and the mask (any anchor). StatusBadSize (-6) a size below 1
 * or beyond 2^31 - 1, StatusNullPointer (-8) null pSize or pMask, StatusNoMemory (-9) no scratch
 * memory. */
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
 * aligned). StatusBadSize (-6) bad sizes, StatusNullPointer (-8) null pointers, StatusBadAnchor
 * (-34) anchor outside the mask, StatusNoMemory (-9) no scratch memory. The caller's mask is never
 * written. */
PXLCV_API StatusCode pxliMorphAdvInit_8u_C1R(MorphAdvState* pState, RoiSize roiSize,
                                             const uint8_t* pMask, RoiSize maskSize,
                                             ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_8u_C3R(MorphAdvState* pState, RoiSize roiSize,
                                             const uint8_t* pMask, RoiSize maskSize,
                                             ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_8u_C4R(MorphAdvState* pState, RoiSize roiSize,
                                             const uint8_t* pMask, RoiSize maskSize,
                                             ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C1R(MorphAdvState* pState, RoiSize roiSize,
                                              const uint8_t* pMask, RoiSize maskSize,
                                              ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C3R(MorphAdvState* pState, RoiSize roiSize,
                                              const uint8_t* pMask, RoiSize maskSize,
                                              ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInit_32f_C4R(MorphAdvState* pState, RoiSize roiSize,
                                              const uint8_t* pMask, RoiSize maskSize,
                                              ImagePoint anchor);
/* Allocates and builds a state; *ppState is written only on success. -8
 * null ppState or pMask, StatusBadSize (-6) bad sizes, StatusBadAnchor (-34) bad anchor,
 * StatusNoMemory (-9) no memory (also for a ROI height below 1). */
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C1R(MorphAdvState** ppState, RoiSize roiSize,
                                                  const uint8_t* pMask, RoiSize maskSize,
                                                  ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C3R(MorphAdvState** ppState, RoiSize roiSize,
                                                  const uint8_t* pMask, RoiSize maskSize,
                                                  ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_8u_C4R(MorphAdvState** ppState, RoiSize roiSize,
                                                  const uint8_t* pMask, RoiSize maskSize,
                                                  ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C1R(MorphAdvState** ppState, RoiSize roiSize,
                                                   const uint8_t* pMask, RoiSize maskSize,
                                                   ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C3R(MorphAdvState** ppState, RoiSize roiSize,
                                                   const uint8_t* pMask, RoiSize maskSize,
                                                   ImagePoint anchor);
PXLCV_API StatusCode pxliMorphAdvInitAlloc_32f_C4R(MorphAdvState** ppState, RoiSize roiSize,
                                                   const uint8_t* pMask, RoiSize maskSize,
                                                   ImagePoint anchor);
/* Releases a state from InitAlloc; StatusNullPointer (-8) for null. */
PXLCV_API StatusCode pxliMorphAdvFree(MorphAdvState* pState);

/* The operations. Checks, first failure wins: StatusNullPointer (-8) null pointer; StatusBadSize
 * (-6) size below 1; StatusBadStep (-14) step below one ROI row; StatusStepNotElementMultiple
 * (-108) (32f) step not a multiple of 4; StatusBadArgument (-5) borderType other than 1 or a state
 * of another type or channel count; StatusBadSize (-6) a ROI wider than the creation width or whose
 * temporary image (height x the row bytes rounded up to 32) exceeds the creation ROI's. */
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphOpenBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphCloseBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RoiSize roiSize,
                                                   BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RoiSize roiSize,
                                                   BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphTophatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RoiSize roiSize,
                                                   BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphBlackhatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);
PXLCV_API StatusCode pxliMorphGradientBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     BorderType borderType, MorphAdvState* pState);

/* Grey-scale (non-flat) morphology of one-channel images. The structuring
 * function holds one value per position of its maskSize rectangle (int32 for
 * 8u, float for 32f), all positions taking part. Dilation: output (x, y) is
 * the maximum over positions (i, j) of src(x + i - anchor.x, y + j - anchor.y)
 * + value(i, j); erosion the minimum of the same sums (the value is added in
 * both). Positions outside the ROI read the nearest ROI pixel. 8u results are
 * clamped to 0..255 (values beyond -255..255 act as -255 or 255, which gives
 * the same result); 32f sums are single precision, infinities included. */
typedef struct MorphGrayState MorphGrayState;

/* Bytes of a state for maskSize (48 + 4 per value). StatusNullPointer (-8) null pointer,
 * StatusBadSize (-6) a size below 1 or a state beyond 2^31 - 1 bytes. */
PXLCV_API StatusCode pxliMorphGrayGetSize_8u_C1R(RoiSize roiSize, const int32_t* pMask,
                                                 RoiSize maskSize, int* pSize);
PXLCV_API StatusCode pxliMorphGrayGetSize_32f_C1R(RoiSize roiSize, const float* pMask,
                                                  RoiSize maskSize, int* pSize);
/* Builds the state in caller memory of that size (8-byte aligned), for ROIs
 * up to roiSize; the values are copied. StatusNullPointer (-8) null pointer, StatusBadSize (-6) a
 * size below 1, StatusBadAnchor (-34) anchor outside the mask. */
PXLCV_API StatusCode pxliMorphGrayInit_8u_C1R(MorphGrayState* pState, RoiSize roiSize,
                                              const int32_t* pMask, RoiSize maskSize,
                                              ImagePoint anchor);
PXLCV_API StatusCode pxliMorphGrayInit_32f_C1R(MorphGrayState* pState, RoiSize roiSize,
                                               const float* pMask, RoiSize maskSize,
                                               ImagePoint anchor);
/* Allocates and builds a state; *ppState written only on success. The
 * statuses of Init, and StatusNoMemory (-9) when the block cannot be obtained. */
PXLCV_API StatusCode pxliMorphGrayInitAlloc_8u_C1R(MorphGrayState** ppState, RoiSize roiSize,
                                                   const int32_t* pMask, RoiSize maskSize,
                                                   ImagePoint anchor);
PXLCV_API StatusCode pxliMorphGrayInitAlloc_32f_C1R(MorphGrayState** ppState, RoiSize roiSize,
                                                    const float* pMask, RoiSize maskSize,
                                                    ImagePoint anchor);
/* Release a state from InitAlloc; StatusNullPointer (-8) for null. */
PXLCV_API StatusCode pxliMorphGrayFree_8u_C1R(MorphGrayState* pState);
PXLCV_API StatusCode pxliMorphGrayFree_32f_C1R(MorphGrayState* pState);
/* The operations. Checks, first failure wins: StatusNullPointer (-8) null pointer; StatusBadSize
 * (-6) size below 1; StatusBadStep (-14) step below one ROI row; StatusStepNotElementMultiple
 * (-108) (32f) step not a multiple of 4; StatusBadArgument (-5) borderType other than 1 or a state
 * of the other type; StatusBadSize (-6) a ROI wider or higher than the state's. A state may serve
 * concurrent calls. */
PXLCV_API StatusCode pxliGrayDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RoiSize roiSize,
                                                  BorderType borderType, MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                MorphGrayState* pState);
PXLCV_API StatusCode pxliGrayErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, MorphGrayState* pState);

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
PXLCV_API StatusCode pxliMorphReconstructDilate_8u_C1IR(const uint8_t* pSrc, int srcStep,
                                                        uint8_t* pSrcDst, int srcDstStep,
                                                        RoiSize roiSize, uint8_t* pBuffer,
                                                        NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_8u_C1IR(const uint8_t* pSrc, int srcStep,
                                                       uint8_t* pSrcDst, int srcDstStep,
                                                       RoiSize roiSize, uint8_t* pBuffer,
                                                       NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_16u_C1IR(const uint16_t* pSrc, int srcStep,
                                                         uint16_t* pSrcDst, int srcDstStep,
                                                         RoiSize roiSize, uint8_t* pBuffer,
                                                         NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_16u_C1IR(const uint16_t* pSrc, int srcStep,
                                                        uint16_t* pSrcDst, int srcDstStep,
                                                        RoiSize roiSize, uint8_t* pBuffer,
                                                        NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_32f_C1IR(const float* pSrc, int srcStep,
                                                         float* pSrcDst, int srcDstStep,
                                                         RoiSize roiSize, uint8_t* pBuffer,
                                                         NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_32f_C1IR(const float* pSrc, int srcStep,
                                                        float* pSrcDst, int srcDstStep,
                                                        RoiSize roiSize, uint8_t* pBuffer,
                                                        NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructDilate_64f_C1IR(const double* pSrc, int srcStep,
                                                         double* pSrcDst, int srcDstStep,
                                                         RoiSize roiSize, uint8_t* pBuffer,
                                                         NormCode norm);
PXLCV_API StatusCode pxliMorphReconstructErode_64f_C1IR(const double* pSrc, int srcStep,
                                                        double* pSrcDst, int srcDstStep,
                                                        RoiSize roiSize, uint8_t* pBuffer,
                                                        NormCode norm);
/* Work-buffer size of the reconstruction of that element type for a region
 * of w x h pixels: 8u 4w + h + 161, 16u 2(4w + h) + 322, 32f 16w + h + 164,
 * 64f 32w + h + 168 bytes. StatusNullPointer, StatusBadSize (a side below 1,
 * or a size above 2^31 - 1; nothing written). */
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_8u_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_16u_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_32f_C1(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliMorphReconstructGetBufferSize_64f_C1(RoiSize roiSize, int* pSize);

/* ---- Distance transforms ---------------------------------------------------- */

/* Zero source pixels are the features (distance 0); every other pixel gets
 * its distance to the nearest one. Sources are 8u, one channel. */

/* Standard chamfer step costs: kernelSize 3 writes (side, diagonal), 5 writes
 * (side, diagonal, knight step (1, 2)); norm 0 infinity, 1 L1, 2 L2.
 *   3: 1 1 | 1 2 | 0.955 1.3693 (integers 2 3)
 *   5: 1 1 2 | 1 2 3 | 1 1.4 2.1969 (integers 5 7 11)
 * Statuses: null metrics StatusNullPointer (-8), kernelSize not 3 or 5 StatusBadSize (-6), norm not
 * 0..2 StatusBadArgument (-5); nothing is written on failure. The mask-type form takes 10 x
 * kernelSize + norm and checks its remainder (StatusBadArgument (-5)) before the pointer. */
PXLCV_API StatusCode pxliGetDistanceTransformMask_32f(int kernelSize, NormCode norm,
                                                      float* pMetrics);
PXLCV_API StatusCode pxliGetDistanceTransformMask_32s(int kernelSize, NormCode norm,
                                                      int32_t* pMetrics);
PXLCV_API StatusCode pxliGetDistanceTransformMask(int maskType, float* pMetrics);

/* 3x3 chamfer transforms: every non-zero pixel gets the cost of the cheapest
 * path of side steps (pMetrics[0]) and diagonal steps (pMetrics[1]) to a zero
 * pixel, capped at the output's maximum (255, 65535, the largest float),
 * which is also the value of a pixel no path reaches. Costs are at least 1
 * (integer) or above 0 (float, not NaN), else -56. Statuses in order: null
 * StatusNullPointer (-8), width or height below 1 StatusBadSize (-6), a step shorter than a row
 * StatusBadStep (-14), a destination step that is not a whole number of elements
 * StatusStepNotElementMultiple (-108), metrics StatusBadMetric (-56). The in-place form overwrites
 * the source. */
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                       RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u16u_C1R(const uint8_t* pSrc, int srcStep,
                                                         uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_3x3_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                         float* pDst, int dstStep, RoiSize roiSize,
                                                         const float* pMetrics);

/* 5x5 chamfer transforms: as the 3x3 ones with a third cost, the knight step
 * (1, 2) or (2, 1) (pMetrics[2]). A knight cost at or above side + diagonal
 * makes the call the 3x3 transform with the first two costs. Same statuses. */
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                      uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                      const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                       RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u16u_C1R(const uint8_t* pSrc, int srcStep,
                                                         uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int32_t* pMetrics);
PXLCV_API StatusCode pxliDistanceTransform_5x5_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                         float* pDst, int dstStep, RoiSize roiSize,
                                                         const float* pMetrics);

/* Fast marching: the first-order upwind solution of |grad u| = 1 over the
 * object (non-zero pixels), 0 at zero pixels. radius 0: zero pixels stay 0;
 * radius > 0: zero pixels 4-adjacent to the object get -1e-10 and those
 * farther out minus their distance to them, down to -radius; beyond, 0.
 * A region without zero pixels holds 999999 plus the distance from the
 * first pixel. Images of 6 rows or more use two threads when offered.
 * Statuses in order: null StatusNullPointer (-8), size StatusBadSize (-6), steps StatusBadStep
 * (StatusBadStep (-14)), destination step not a multiple of 4 StatusStepNotElementMultiple (-108),
 * radius below 0 StatusBadArgument (-5). pBuffer holds the bytes its query returned (StatusBadSize
 * (StatusBadSize (-6)) when that exceeds 2^31 - 1). */
PXLCV_API StatusCode pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliFastMarching_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                                int dstStep, RoiSize roiSize, float radius,
                                                uint8_t* pBuffer);

/* Exact Euclidean distance to the nearest zero pixel. The 32f form writes
 * the distance (about 1.8446743e19 everywhere when the image holds no zero
 * pixel); the 16u form writes it multiplied by 2^-scaleFactor, rounded to
 * nearest (ties to even) and saturated at 32767 (32767 everywhere without a
 * zero pixel). Large images split their row pass over the thread team;
 * pBuffer holds the bytes its query returned for the same size while the
 * thread limit stays the same. Statuses in order: null StatusNullPointer (-8), size StatusBadSize
 * (StatusBadSize (-6)), steps StatusBadStep (-14), destination step not a whole number of elements
 * StatusStepNotElementMultiple (-108); the queries StatusNullPointer (-8), StatusBadSize (-6) (also
 * when the size exceeds 2^31 - 1). */
PXLCV_API StatusCode pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize roiSize,
                                                                         int* pSize);
PXLCV_API StatusCode pxliTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                         float* pDst, int dstStep, RoiSize roiSize,
                                                         uint8_t* pBuffer);
PXLCV_API StatusCode pxliTrueDistanceTransform_8u16u_C1RSfs(const uint8_t* pSrc, int srcStep,
                                                            uint16_t* pDst, int dstStep,
                                                            RoiSize roiSize, int scaleFactor,
                                                            uint8_t* pBuffer);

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
 * buffer serves any fill whose width x height is not larger. StatusNullPointer (-8) null pSize;
 * StatusBadSize (-6) width or height below 1, or a size above 2^31 - 1 (nothing stored). */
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
 * Statuses: StatusNullPointer (-8) a null pointer (C3: also newVal); StatusBadSize (-6) width or
 * height below 1; StatusBadStep (-14) step below one row; StatusStepNotElementMultiple (-108) 16u
 * step odd, 32f step not a multiple of 4; StatusOutOfRange (-11) seed outside the region of
 * interest. */
PXLCV_API StatusCode pxliFloodFill_4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                ImagePoint seed, uint8_t newVal,
                                                FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, uint16_t newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, float newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                ImagePoint seed, const uint8_t* newVal,
                                                FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, const uint16_t* newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_4Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, const float* newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                ImagePoint seed, uint8_t newVal,
                                                FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, uint16_t newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, float newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                ImagePoint seed, const uint8_t* newVal,
                                                FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, const uint16_t* newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_8Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                 ImagePoint seed, const float* newVal,
                                                 FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Fixed-range flood fill, in place: repaints the pixels connected to the seed
 * whose every channel v satisfies s - minDelta <= v <= s + maxDelta, s being
 * the seed's value at the call (8u, 16u: bounds clamped to the element range;
 * 32f: one single-precision operation each, a NaN bound accepts nothing).
 * The seed is always painted. A newVal inside the window is allowed: every
 * pixel of the region is still painted once. Buffer, record and statuses as
 * the plain fills; tolerances are never rejected. */
PXLCV_API StatusCode pxliFloodFill_Range4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     uint8_t newVal, uint8_t minDelta,
                                                     uint8_t maxDelta, FloodFillRegion* pRegion,
                                                     uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      uint16_t newVal, uint16_t minDelta,
                                                      uint16_t maxDelta, FloodFillRegion* pRegion,
                                                      uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_32f_C1IR(float* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      float newVal, float minDelta, float maxDelta,
                                                      FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     const uint8_t* newVal, const uint8_t* minDelta,
                                                     const uint8_t* maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_16u_C3IR(
    uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, ImagePoint seed, const uint16_t* newVal,
    const uint16_t* minDelta, const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range4Con_32f_C3IR(float* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      const float* newVal, const float* minDelta,
                                                      const float* maxDelta,
                                                      FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     uint8_t newVal, uint8_t minDelta,
                                                     uint8_t maxDelta, FloodFillRegion* pRegion,
                                                     uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      uint16_t newVal, uint16_t minDelta,
                                                      uint16_t maxDelta, FloodFillRegion* pRegion,
                                                      uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_32f_C1IR(float* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      float newVal, float minDelta, float maxDelta,
                                                      FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     const uint8_t* newVal, const uint8_t* minDelta,
                                                     const uint8_t* maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_16u_C3IR(
    uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, ImagePoint seed, const uint16_t* newVal,
    const uint16_t* minDelta, const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Range8Con_32f_C3IR(float* pSrcDst, int srcDstStep,
                                                      RoiSize roiSize, ImagePoint seed,
                                                      const float* newVal, const float* minDelta,
                                                      const float* maxDelta,
                                                      FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Floating-range flood fill, in place: repaints the pixels reachable from the
 * seed by steps to a neighbour of value n from a joined pixel of value p with
 * p - minDelta <= n <= p + maxDelta in every channel (32f: |(n + o) - p| <= hw,
 * o = (minDelta - maxDelta) / 2, hw = (minDelta + maxDelta) / 2; a NaN in that
 * test passes only while the seed's own run grows). Values compared are those
 * before the call. pBuffer: pxliFloodFillGetSize_Grad bytes, any alignment.
 * The seed is never compared with newVal. Statuses as the plain fills, and
 * StatusOutOfRange (-11) for a 32f tolerance below 0 (-0 and NaN pass). */
PXLCV_API StatusCode pxliFloodFill_Grad4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RoiSize roiSize, ImagePoint seed,
                                                    uint8_t newVal, uint8_t minDelta,
                                                    uint8_t maxDelta, FloodFillRegion* pRegion,
                                                    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     uint16_t newVal, uint16_t minDelta,
                                                     uint16_t maxDelta, FloodFillRegion* pRegion,
                                                     uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_32f_C1IR(float* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed, float newVal,
                                                     float minDelta, float maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RoiSize roiSize, ImagePoint seed,
                                                    const uint8_t* newVal, const uint8_t* minDelta,
                                                    const uint8_t* maxDelta,
                                                    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_16u_C3IR(
    uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, ImagePoint seed, const uint16_t* newVal,
    const uint16_t* minDelta, const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad4Con_32f_C3IR(float* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     const float* newVal, const float* minDelta,
                                                     const float* maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RoiSize roiSize, ImagePoint seed,
                                                    uint8_t newVal, uint8_t minDelta,
                                                    uint8_t maxDelta, FloodFillRegion* pRegion,
                                                    uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     uint16_t newVal, uint16_t minDelta,
                                                     uint16_t maxDelta, FloodFillRegion* pRegion,
                                                     uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_32f_C1IR(float* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed, float newVal,
                                                     float minDelta, float maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RoiSize roiSize, ImagePoint seed,
                                                    const uint8_t* newVal, const uint8_t* minDelta,
                                                    const uint8_t* maxDelta,
                                                    FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_16u_C3IR(
    uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, ImagePoint seed, const uint16_t* newVal,
    const uint16_t* minDelta, const uint16_t* maxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer);
PXLCV_API StatusCode pxliFloodFill_Grad8Con_32f_C3IR(float* pSrcDst, int srcDstStep,
                                                     RoiSize roiSize, ImagePoint seed,
                                                     const float* newVal, const float* minDelta,
                                                     const float* maxDelta,
                                                     FloodFillRegion* pRegion, uint8_t* pBuffer);

/* Size of the work buffer of marker labelling; the same as
 * pxliFloodFillGetSize for the region of interest. StatusNullPointer (-8) null pSize, StatusBadSize
 * (-6) bad size. */
PXLCV_API StatusCode pxliLabelMarkersGetBufferSize_8u_C1R(RoiSize roiSize, int* pSize);
PXLCV_API StatusCode pxliLabelMarkersGetBufferSize_16u_C1R(RoiSize roiSize, int* pSize);

/* Marker labelling, in place: every connected group of nonzero pixels
 * (norm 0: 8-neighbours, 1: 4-neighbours) takes one label; groups are
 * labelled in the order a row-by-row scan meets them, from minLabel up to
 * maxLabel and again from minLabel. The number of groups goes to pNumber.
 * 1 <= minLabel <= maxLabel <= 254 (8u) or 65534 (16u). pBuffer: the size of
 * the buffer query. Statuses: StatusNullPointer (-8) null pointer; StatusBadSize (-6) bad size;
 * StatusBadStep (-14) step below one row; StatusStepNotElementMultiple (-108) 16u step odd;
 * StatusBadArgument (-5) labels out of range or norm not 0 or 1. */
PXLCV_API StatusCode pxliLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize,
                                              int minLabel, int maxLabel, int norm, int* pNumber,
                                              uint8_t* pBuffer);
PXLCV_API StatusCode pxliLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
                                               int minLabel, int maxLabel, int norm, int* pNumber,
                                               uint8_t* pBuffer);

/* ---- Watershed, gradient segmentation, bounds ------------------------------ */

/* Work-buffer bytes of the watershed for a region (either method, 8u or 16u
 * markers). Statuses: StatusNullPointer (-8) a null pBufferSize; StatusBadSize (-6) width, then
 * height below 1, or a need above 2,147,483,647 bytes (nothing written). */
PXLCV_API StatusCode pxliSegmentWatershedGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliSegmentWatershedGetBufferSize_8u16u_C1R(RoiSize roiSize, int* pBufferSize);

/* Marker watershed of an 8u image (flag: the SegmentationFlag bits), in place in the marker image
 * (0 unlabelled, any other value a label; seeds keep their labels). Flag bit 1: priority-queue
 * flooding by grey level, norm 1 over four neighbours, 0 over eight; with bit 64 (four neighbours
 * judged) or 128 (eight, unless 64 is set while flooding) pixels where two labels meet take the
 * line value 255 (16u: 65535), else the first label to reach a pixel keeps it. Flag bit 2:
 * iterative flooding of a key image, norm 0 (eight neighbours, unit steps), 1 (four), 2 (eight,
 * side 10, diagonal 14) or 3 (four, fast-marching costs); a one-pixel-wide region floods over four
 * neighbours for every norm; bit 64 (4-connected) or 128 (8-connected) then
 * marks, of two touching pixels of different labels, the one with the larger
 * key with 255 (16u: 65535). Called inside a parallel region, a large image
 * is flooded in stripes by a team (ties at the stripe seams may settle
 * differently). pBuffer holds at least the query's bytes.
 * Statuses: StatusNullPointer (-8) pSrc, pMarker, pBuffer null; StatusBadSize (-6) width, then
 * height below 1, or a region too large for any buffer; StatusBadStep (-14) srcStep below the
 * width, markerStep below a row; StatusStepNotElementMultiple (-108) (16u) an odd markerStep;
 * StatusBadArgument (-5) bit 1 with a norm other than 0 or 1, neither bit 1 nor 2, or a norm other
 * than 0..3. */
PXLCV_API StatusCode pxliSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep,
                                                  uint8_t* pMarker, int markerStep, RoiSize roiSize,
                                                  NormCode norm, int flag, uint8_t* pBuffer);
PXLCV_API StatusCode pxliSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep,
                                                     uint16_t* pMarker, int markerStep,
                                                     RoiSize roiSize, NormCode norm, int flag,
                                                     uint8_t* pBuffer);

/* Marks boundaries between segments in place with val: scanning rows top to
 * bottom, each left to right, a pixel becomes val when an earlier neighbour
 * (left and up; norm 0 also up-left and up-right) holds a value that is
 * neither val nor its own. norm 1 is 4-connected, 0 8-connected (a
 * one-pixel-wide region is always 4-connected). A negative step of at least
 * a row addresses rows at decreasing addresses. Called inside a parallel
 * region, a large image (at least 32 rows and 2,048 pixels) is split into row
 * stripes marked at once, and the first row of each stripe is compared with
 * the row above as it stood before the call, not as marked. From each seam
 * downwards the marks can then differ from a one-thread call, some added and
 * some left out, for as many rows as the difference carries on (often a few
 * dozen). What stays true: the rows above the first seam are marked as in one
 * thread, and no two touching pixels of different values, neither of them
 * val, are left (every boundary is still cut). Outside a parallel region the
 * result is always the one-thread result. Statuses: StatusNullPointer (-8); StatusBadSize (-6)
 * width, then height below 1; StatusBadStep (-14) a step whose magnitude is below a row;
 * StatusStepNotElementMultiple (-108) (16u) an odd step; StatusBadArgument (-5) a norm other than 0
 * or 1. */
PXLCV_API StatusCode pxliBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize,
                                               uint8_t val, NormCode norm);
PXLCV_API StatusCode pxliBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
                                                uint16_t val, NormCode norm);

/* Work-buffer bytes of gradient segmentation: 17 x width x height + 115.
 * Statuses: StatusNullPointer (-8); StatusBadSize (-6) width, then height below 1, or a need above
 * 2,147,483,647 bytes. */
PXLCV_API StatusCode pxliSegmentGradientGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize);
PXLCV_API StatusCode pxliSegmentGradientGetBufferSize_8u_C3R(RoiSize roiSize, int* pBufferSize);

/* Region growing over an 8u marker image in place (labels 1..254; 255 is
 * never a label): unlabelled interior pixels next to a region are served
 * smallest colour difference first (C1: absolute difference; C3: the largest
 * channel difference) and join the labelled neighbour of closest colour
 * (ties: the last in the order left, right, up, down, then the diagonals,
 * preferring labels other than 254). norm 1 grows over four neighbours, 0
 * over eight. With flag bit 128 (eight neighbours) or 64 (four), a pixel
 * touching another label 1..253 becomes 254. The outer ring is never grown
 * into; once anything grows it comes back as 255. Statuses: StatusNullPointer (-8); StatusBadSize
 * (StatusBadSize (-6)) height or width below 1, or a region too large for any buffer; StatusBadStep
 * (StatusBadStep (-14)) srcStep below a row (3 x width for C3) or markerStep below the width;
 * StatusBadArgument (StatusBadArgument (-5)) a norm other than 0 or 1. */
PXLCV_API StatusCode pxliSegmentGradient_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                                 int markerStep, RoiSize roiSize, NormCode norm,
                                                 int flag, uint8_t* pBuffer);
PXLCV_API StatusCode pxliSegmentGradient_8u_C3IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                                 int markerStep, RoiSize roiSize, NormCode norm,
                                                 int flag, uint8_t* pBuffer);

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
 * Large frames are made over the thread team (tilted float sums in the calling
 * thread); the cells are the same whatever the team.
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) width or height below 1;
 * StatusBadStep (-14) srcStep < w, dstStep below 4w+4 (tilted 4w+8) or sqrStep below one row of
 * squared cells (4 or 8 bytes each); StatusStepNotElementMultiple (-108) dstStep or sqrStep not a
 * multiple of its element size. Rows are not counted: the caller supplies h+1 (tilted h+2) rows. */
PXLCV_API StatusCode pxliIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                            int dstStep, RoiSize roiSize, int32_t val);
PXLCV_API StatusCode pxliIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                            int dstStep, RoiSize roiSize, float val);
PXLCV_API StatusCode pxliSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                               int dstStep, int32_t* pSqr, int sqrStep,
                                               RoiSize roiSize, int32_t val, int32_t valSqr);
PXLCV_API StatusCode pxliSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                                  int dstStep, double* pSqr, int sqrStep,
                                                  RoiSize roiSize, int32_t val, double valSqr);
PXLCV_API StatusCode pxliSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                                  int dstStep, double* pSqr, int sqrStep,
                                                  RoiSize roiSize, float val, double valSqr);
PXLCV_API StatusCode pxliTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                                  int dstStep, RoiSize roiSize, int32_t val);
PXLCV_API StatusCode pxliTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RoiSize roiSize, float val);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep,
                                                     int32_t* pDst, int dstStep, int32_t* pSqr,
                                                     int sqrStep, RoiSize roiSize, int32_t val,
                                                     int32_t valSqr);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep,
                                                        int32_t* pDst, int dstStep, double* pSqr,
                                                        int sqrStep, RoiSize roiSize, int32_t val,
                                                        double valSqr);
PXLCV_API StatusCode pxliTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep,
                                                        float* pDst, int dstStep, double* pSqr,
                                                        int sqrStep, RoiSize roiSize, float val,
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
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) W or H below 1; StatusBadStep
 * (StatusBadStep (-14)) srcStep below 4N, dstStep below 4W or sqrStep below 8N (64f) or 4N (32s),
 * where N = W + rect.x + rect.width (tilted: rect.x + rect.y + rect.width + rect.height + W - 1);
 * StatusStepNotElementMultiple (-108) a step that is not a multiple of its element size;
 * StatusBadSize (-6) rect.x or rect.y negative, rect.width or rect.height below 1, or (tilted) a
 * window reaching left of column 0 (rect.x - rect.y < rect.height). */
PXLCV_API StatusCode pxliRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr,
                                            int sqrStep, float* pDst, int dstStep, RoiSize roiSize,
                                            ImageRect rect);
PXLCV_API StatusCode pxliRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr,
                                               int sqrStep, float* pDst, int dstStep,
                                               RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep,
                                               const int32_t* pSqr, int sqrStep, int32_t* pDst,
                                               int dstStep, RoiSize roiSize, ImageRect rect,
                                               int scaleFactor);
PXLCV_API StatusCode pxliTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep,
                                                  const double* pSqr, int sqrStep, float* pDst,
                                                  int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliTiltedRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep,
                                                     const double* pSqr, int sqrStep, float* pDst,
                                                     int dstStep, RoiSize roiSize, ImageRect rect);
PXLCV_API StatusCode pxliTiltedRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep,
                                                     const int32_t* pSqr, int sqrStep,
                                                     int32_t* pDst, int dstStep, RoiSize roiSize,
                                                     ImageRect rect, int scaleFactor);

/* Mean of the pixels whose mask byte is nonzero (C3CMR: channel coi, 1..3, of
 * interleaved three-channel pixels); 0 when no pixel is selected. *pMean is
 * written only on success. Statuses: StatusNullPointer (-8) pSrc, pMask or pMean null;
 * StatusBadSize (-6) width or height below 1; StatusBadStep (-14) srcStep below one row or maskStep
 * below the width; StatusStepNotElementMultiple (-108) (16u, 32f) srcStep not a multiple of the
 * element size; StatusBadChannelOfInterest (-52) coi outside 1..3. */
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
 * Statuses: StatusNullPointer (-8) pSrc or pMask null; StatusBadSize (-6) width or height below 1;
 * StatusBadStep (-14) srcStep below one row or maskStep below the width;
 * StatusStepNotElementMultiple (-108) (16u, 32f) srcStep not a multiple of the element size;
 * StatusBadChannelOfInterest (-52) coi outside 1..3. */
PXLCV_API StatusCode pxliMean_StdDev_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                            double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C1R(const int8_t* pSrc, int srcStep, RoiSize roiSize,
                                            double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                             double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
                                             double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, RoiSize roiSize, double* pMean,
                                             double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, RoiSize roiSize, double* pMean,
                                             double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C1MR(const uint16_t* pSrc, int srcStep,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                              int maskStep, RoiSize roiSize, double* pMean,
                                              double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                             int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C3CR(const int8_t* pSrc, int srcStep, RoiSize roiSize,
                                             int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C3CR(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                              int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize,
                                              int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8u_C3CMR(const uint8_t* pSrc, int srcStep,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
                                              int maskStep, RoiSize roiSize, int coi, double* pMean,
                                              double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_16u_C3CMR(const uint16_t* pSrc, int srcStep,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pMean, double* pStdDev);
PXLCV_API StatusCode pxliMean_StdDev_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                               int maskStep, RoiSize roiSize, int coi,
                                               double* pMean, double* pStdDev);

/* Smallest and largest value of the region (C1MR, C3CMR: of the pixels whose
 * mask byte is nonzero; C3CR, C3CMR: of channel coi, 1..3) and the position
 * (column, row) of the first occurrence of each in raster order. 32f values
 * start from the infinities, so an infinite extreme is reported; NaN pixels
 * take no part. With no pixel selected the values are 0 and the positions
 * (0, 0). Null outputs are not written. Statuses: StatusNullPointer (-8) pSrc or pMask null;
 * StatusBadSize (-6) width or height below 1; StatusBadStep (-14) srcStep below one row or maskStep
 * below the width; StatusStepNotElementMultiple (-108) (16u, 32f) srcStep not a multiple of the
 * element size; StatusBadChannelOfInterest (-52) coi outside 1..3. */
PXLCV_API StatusCode pxliMinMaxIndx_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                           float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                           ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C1R(const int8_t* pSrc, int srcStep, RoiSize roiSize,
                                           float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                           ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                            float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                            ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize,
                                            float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                            ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                            int maskStep, RoiSize roiSize, float* pMinVal,
                                            float* pMaxVal, ImagePoint* pMinIndex,
                                            ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C1MR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
                                            int maskStep, RoiSize roiSize, float* pMinVal,
                                            float* pMaxVal, ImagePoint* pMinIndex,
                                            ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C1MR(const uint16_t* pSrc, int srcStep,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                             ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, RoiSize roiSize, float* pMinVal,
                                             float* pMaxVal, ImagePoint* pMinIndex,
                                             ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                            int coi, float* pMinVal, float* pMaxVal,
                                            ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C3CR(const int8_t* pSrc, int srcStep, RoiSize roiSize,
                                            int coi, float* pMinVal, float* pMaxVal,
                                            ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C3CR(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                             int coi, float* pMinVal, float* pMaxVal,
                                             ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize,
                                             int coi, float* pMinVal, float* pMaxVal,
                                             ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, RoiSize roiSize, int coi, float* pMinVal,
                                             float* pMaxVal, ImagePoint* pMinIndex,
                                             ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_8s_C3CMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, RoiSize roiSize, int coi, float* pMinVal,
                                             float* pMaxVal, ImagePoint* pMinIndex,
                                             ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_16u_C3CMR(const uint16_t* pSrc, int srcStep,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, float* pMinVal, float* pMaxVal,
                                              ImagePoint* pMinIndex, ImagePoint* pMaxIndex);
PXLCV_API StatusCode pxliMinMaxIndx_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                              int maskStep, RoiSize roiSize, int coi,
                                              float* pMinVal, float* pMaxVal, ImagePoint* pMinIndex,
                                              ImagePoint* pMaxIndex);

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
                                              const uint8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8s_C1MR(const int8_t* pSrc1, int src1Step,
                                              const int8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                               const uint16_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                               int src2Step, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                               const uint8_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_8s_C3CMR(const int8_t* pSrc1, int src1Step,
                                               const int8_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                                const uint16_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_Inf_32f_C3CMR(const float* pSrc1, int src1Step,
                                                const float* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step,
                                             const uint8_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                              const uint16_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                              const uint8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_8s_C3CMR(const int8_t* pSrc1, int src1Step,
                                              const int8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                               const uint16_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                               int src2Step, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step,
                                             const uint8_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                              const uint16_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                              const uint8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_8s_C3CMR(const int8_t* pSrc1, int src1Step,
                                              const int8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                               const uint16_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pNorm);
PXLCV_API StatusCode pxliNormDiff_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                               int src2Step, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, int coi, double* pNorm);

/* Relative norms N / D over the selected pixels: Inf max |a - b| / max |b|,
 * L1 sum |a - b| / sum |b|, L2 sqrt(sum (a - b)^2 / sum b^2), in double.
 * When D is 0 the result is NaN (N also 0), +infinity (N > 0) or -infinity
 * (a NaN N) and the status is StatusWarnDivisionByZero (+6). 32f N and D are
 * rounded to single precision before the division. Checks as the norms of a
 * difference. */
PXLCV_API StatusCode pxliNormRel_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step,
                                             const uint8_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                              const uint16_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                              const uint8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_8s_C3CMR(const int8_t* pSrc1, int src1Step,
                                              const int8_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                               const uint16_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                               int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                               int src2Step, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step,
                                            const uint8_t* pSrc2, int src2Step,
                                            const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                            double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                             const uint16_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                             const uint8_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_8s_C3CMR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                              const uint16_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step,
                                            const uint8_t* pSrc2, int src2Step,
                                            const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                            double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8s_C1MR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step,
                                             const uint16_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step,
                                             const uint8_t* pSrc2, int src2Step,
                                             const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                             int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_8s_C3CMR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step,
                                              const uint16_t* pSrc2, int src2Step,
                                              const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                              int coi, double* pNorm);
PXLCV_API StatusCode pxliNormRel_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pNorm);

/* ---- Background and motion ---------------------------------------------------- */

/* Absolute differences. Every image has the size roiSize; steps are at least
 * one row in bytes (-14), and for 16u and 32f a whole number of elements
 * (-108). dst = |src1 - src2| (8u, 16u exact); the constant forms take
 * dst = |src - value|, value clamped to the type's range (8u: 0..255, 16u:
 * 0..65535) without a status. 32f: the single-precision difference with its
 * sign bit cleared (equal inputs give +0.0, a NaN stays a NaN with the sign
 * clear); the 32f constant is used as given. The three-channel form works
 * on 3 x width interleaved elements. Statuses: StatusNullPointer (-8) null image, StatusBadSize
 * (StatusBadSize (-6)) width or height below 1, StatusBadStep (-14), StatusStepNotElementMultiple
 * (StatusStepNotElementMultiple (-108)). Large images are split among threads; the result never
 * depends on the split or on the store kind. */
PXLCV_API StatusCode pxliAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                        int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                        int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                         int src2Step, uint16_t* pDst, int dstStep,
                                         RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiff_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2,
                                         int src2Step, float* pDst, int dstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                         int dstStep, RoiSize roiSize, int value);
PXLCV_API StatusCode pxliAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                          int dstStep, RoiSize roiSize, int value);
PXLCV_API StatusCode pxliAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                          RoiSize roiSize, float value);

/* Accumulation into a 32f image in place (pSrcDst), in single precision,
 * one rounded operation at a time, sources converted to float exactly:
 *   Add          a + s
 *   AddSquare    a + s * s
 *   AddProduct   a + s1 * s2
 *   AddWeighted  (s - a) * alpha + a   (alpha any float, used as given)
 * Steps: 8u/8s sources at least width bytes, 16u at least 2 x width and even,
 * 32f at least 4 x width, the accumulator at least 4 x width and a multiple
 * of 4 (StatusBadStep (-14) too short, StatusStepNotElementMultiple (-108) not a whole element; the
 * 32f forms test every length, then every multiple). Statuses: StatusNullPointer (-8) null image,
 * StatusBadSize (StatusBadSize (-6)) width or height below 1, StatusBadStep (-14),
 * StatusStepNotElementMultiple (-108). pxliAddWeighted_32f_C1R writes (src1 - src2) * alpha + src2
 * into pDst. Large images are split among threads without changing the result. */
PXLCV_API StatusCode pxliAdd_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
                                        int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst,
                                        int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                         int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
                                              int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst,
                                              int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                               int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
                                            int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8u32f_C1IR(const uint8_t* pSrc1, int src1Step,
                                               const uint8_t* pSrc2, int src2Step, float* pSrcDst,
                                               int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8s32f_C1IR(const int8_t* pSrc1, int src1Step,
                                               const int8_t* pSrc2, int src2Step, float* pSrcDst,
                                               int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_16u32f_C1IR(const uint16_t* pSrc1, int src1Step,
                                                const uint16_t* pSrc2, int src2Step, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_32f_C1IR(const float* pSrc1, int src1Step, const float* pSrc2,
                                             int src2Step, float* pSrcDst, int srcDstStep,
                                             RoiSize roiSize);
PXLCV_API StatusCode pxliAddWeighted_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                                 int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
                                              int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2,
                                             int src2Step, float* pDst, int dstStep,
                                             RoiSize roiSize, float alpha);

/* Masked accumulation: the accumulations above at the pixels whose 8u mask
 * byte is non-zero; every other accumulator pixel keeps its value bit for
 * bit, whatever the sources hold. Steps: sources as above (all source
 * lengths, then the 16u parity), the mask at least width, then the
 * accumulator at least 4 x width, then a multiple of 4 (32f: every source
 * step and the accumulator step). Statuses: StatusNullPointer (-8), StatusBadSize (-6),
 * StatusBadStep (-14), StatusStepNotElementMultiple (-108). */
PXLCV_API StatusCode pxliAdd_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                         int maskStep, float* pSrcDst, int srcDstStep,
                                         RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_8s32f_C1IMR(const int8_t* pSrc, int srcStep, const uint8_t* pMask,
                                         int maskStep, float* pSrcDst, int srcDstStep,
                                         RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
                                          int maskStep, float* pSrcDst, int srcDstStep,
                                          RoiSize roiSize);
PXLCV_API StatusCode pxliAdd_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                       int maskStep, float* pSrcDst, int srcDstStep,
                                       RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8u32f_C1IMR(const uint8_t* pSrc, int srcStep,
                                               const uint8_t* pMask, int maskStep, float* pSrcDst,
                                               int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_8s32f_C1IMR(const int8_t* pSrc, int srcStep,
                                               const uint8_t* pMask, int maskStep, float* pSrcDst,
                                               int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_16u32f_C1IMR(const uint16_t* pSrc, int srcStep,
                                                const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddSquare_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, float* pSrcDst, int srcDstStep,
                                             RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8u32f_C1IMR(const uint8_t* pSrc1, int src1Step,
                                                const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_8s32f_C1IMR(const int8_t* pSrc1, int src1Step,
                                                const int8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_16u32f_C1IMR(const uint16_t* pSrc1, int src1Step,
                                                 const uint16_t* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                 int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddProduct_32f_C1IMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep,
                                              float* pSrcDst, int srcDstStep, RoiSize roiSize);
PXLCV_API StatusCode pxliAddWeighted_8u32f_C1IMR(const uint8_t* pSrc, int srcStep,
                                                 const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                 int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_8s32f_C1IMR(const int8_t* pSrc, int srcStep,
                                                 const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                 int srcDstStep, RoiSize roiSize, float alpha);
PXLCV_API StatusCode pxliAddWeighted_16u32f_C1IMR(const uint16_t* pSrc, int srcStep,
                                                  const uint8_t* pMask, int maskStep,
                                                  float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                  float alpha);
PXLCV_API StatusCode pxliAddWeighted_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask,
                                               int maskStep, float* pSrcDst, int srcDstStep,
                                               RoiSize roiSize, float alpha);

/* Motion history, in place on the 32f image pMHI: a pixel whose silhouette
 * is non-zero (32f: s != 0, so a NaN counts as motion) becomes timestamp;
 * otherwise one older than timestamp - mhiDuration (h < threshold) becomes
 * +0.0; any other pixel, NaN included, keeps its value. Steps: silhouette
 * at least width x element size, history at least 4 x width (-14), then
 * 16u silhouette even, 32f a multiple of 4, history a multiple of 4 (-108).
 * Statuses: StatusNullPointer (-8), StatusBadSize (-6), StatusBadStep (-14),
 * StatusStepNotElementMultiple (-108), then StatusOutOfRange (-11) for mhiDuration < 0 (NaN
 * passes). */
PXLCV_API StatusCode pxliUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silhStep,
                                                        float* pMHI, int mhiStep, RoiSize roiSize,
                                                        float timestamp, float mhiDuration);
PXLCV_API StatusCode pxliUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silhStep,
                                                         float* pMHI, int mhiStep, RoiSize roiSize,
                                                         float timestamp, float mhiDuration);
PXLCV_API StatusCode pxliUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silhStep,
                                                      float* pMHI, int mhiStep, RoiSize roiSize,
                                                      float timestamp, float mhiDuration);

/* Gaussian-mixture foreground model of 8u frames (one or three interleaved
 * channels): five Gaussian components a pixel, built from a first frame.
 * pModel must not be null and is not read. Each update takes a frame of the
 * creation size and writes the background (the mean of each pixel's leading
 * component, rounded; three channels in the C3 form) to pRef and a mask of
 * one byte a pixel to pDst (255 foreground, 0 background). Statuses: StatusNullPointer (-8)
 * null pointer, StatusBadSize (-6) width or height below 1, StatusBadStep (-14) srcStep below one
 * row; StatusNoMemory (-9) (InitAlloc) when the model does not fit in memory or allocation fails
 * (*ppState untouched); updates: StatusBadArgument (-5) a state of the other channel count,
 * StatusBadSize (-6) another roiSize than at creation. Free: StatusNullPointer (-8) for a null
 * state. */
typedef struct ForegroundGaussianState ForegroundGaussianState;
PXLCV_API StatusCode pxliForegroundGaussianInitAlloc_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                            RoiSize roiSize, const void* pModel,
                                                            ForegroundGaussianState** ppState);
PXLCV_API StatusCode pxliForegroundGaussianInitAlloc_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                            RoiSize roiSize, const void* pModel,
                                                            ForegroundGaussianState** ppState);
PXLCV_API StatusCode pxliForegroundGaussian_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pRef,
                                                   int refStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize,
                                                   ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussian_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pRef,
                                                   int refStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize,
                                                   ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussianFree_8u_C1R(ForegroundGaussianState* pState);
PXLCV_API StatusCode pxliForegroundGaussianFree_8u_C3R(ForegroundGaussianState* pState);

/* Histogram foreground model of 8u frames (one or three interleaved
 * channels): per pixel a colour table for still pixels and a co-occurrence
 * table of (previous, current) colours for changed ones. Per frame: the
 * classification writes a mask (one byte a pixel, 255 foreground) to pDst;
 * then the update learns from the same frame and a mask of the caller's
 * (0 background) and writes the background image to pRef. pModel must not
 * be null and is not read. Statuses as the Gaussian-mixture model (StatusNullPointer (-8),
 * StatusBadSize (-6), StatusBadStep (-14), StatusNoMemory (-9), StatusBadArgument (-5) other
 * channel count, StatusBadSize (-6) another roiSize than at creation). */
typedef struct ForegroundHistogramState ForegroundHistogramState;
PXLCV_API StatusCode pxliForegroundHistogramInitAlloc_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                             RoiSize roiSize, const void* pModel,
                                                             ForegroundHistogramState** ppState);
PXLCV_API StatusCode pxliForegroundHistogramInitAlloc_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                             RoiSize roiSize, const void* pModel,
                                                             ForegroundHistogramState** ppState);
PXLCV_API StatusCode pxliForegroundHistogram_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogram_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                    int dstStep, RoiSize roiSize,
                                                    ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramUpdate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                          const uint8_t* pMask, int maskStep,
                                                          uint8_t* pRef, int refStep,
                                                          RoiSize roiSize,
                                                          ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramUpdate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                          const uint8_t* pMask, int maskStep,
                                                          uint8_t* pRef, int refStep,
                                                          RoiSize roiSize,
                                                          ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramFree_8u_C1R(ForegroundHistogramState* pState);
PXLCV_API StatusCode pxliForegroundHistogramFree_8u_C3R(ForegroundHistogramState* pState);

/* ---- Object detection and restoration ---------------------------------------- */

/* Haar-cascade stages. A stage is described by every rectangle of every weak
 * classifier (pFeature, x and y relative to the window's top-left corner,
 * each classifier's rectangles consecutive), one weight per rectangle, and per
 * classifier a threshold, two values and its rectangle count (pNum, each at
 * least 1); length is the number of classifiers (0 builds an empty stage).
 * The 32f state keeps weights, thresholds and values as floats, the 32s state
 * as 32-bit integers; a state serves only the operations of its form.
 * Upright constructors: rectangles need x >= 0, y >= 0, width and height at
 * least 1. Tilted constructors: every rectangle is turned by 45 degrees,
 * hanging from its top vertex (x, y), the width side running down to the
 * right and the height side down to the left; they also need height <= x + 1.
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) length below 0, a count below
 * 1, or a stage too large for one block; StatusBadArgument (-5) a bad rectangle; StatusNoMemory
 * (StatusNoMemory (-9)) no memory. On StatusBadArgument (-5) the 32f upright constructor leaves
 * *ppState as it was, the others set it to null (they check the rectangles while building). */
typedef struct HaarClassifierState HaarClassifierState;
PXLCV_API StatusCode pxliHaarClassifierInitAlloc_32f(HaarClassifierState** ppState,
                                                     const ImageRect* pFeature,
                                                     const float* pWeight, const float* pThreshold,
                                                     const float* pVal1, const float* pVal2,
                                                     const int* pNum, int length);
PXLCV_API StatusCode pxliHaarClassifierInitAlloc_32s(HaarClassifierState** ppState,
                                                     const ImageRect* pFeature,
                                                     const int32_t* pWeight,
                                                     const int32_t* pThreshold,
                                                     const int32_t* pVal1, const int32_t* pVal2,
                                                     const int* pNum, int length);
PXLCV_API StatusCode pxliTiltedHaarClassifierInitAlloc_32f(
    HaarClassifierState** ppState, const ImageRect* pFeature, const float* pWeight,
    const float* pThreshold, const float* pVal1, const float* pVal2, const int* pNum, int length);
PXLCV_API StatusCode pxliTiltedHaarClassifierInitAlloc_32s(
    HaarClassifierState** ppState, const ImageRect* pFeature, const int32_t* pWeight,
    const int32_t* pThreshold, const int32_t* pVal1, const int32_t* pVal2, const int* pNum,
    int length);
/* Turns the upright classifiers whose byte of pMask (indexed by the caller's
 * classifier order) is nonzero by 45 degrees: flag nonzero hangs each
 * rectangle from its top vertex (x, y) as the tilted constructors do, flag 0
 * stands it on its bottom vertex (x, y+h), the width side running up to the
 * right and the height side up to the left. A stage can be tilted once.
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadArgument (-5) a state already tilted, a
 * state of the other form, or a turned corner that would lie more than one element above or left of
 * the window (nothing is changed then). */
PXLCV_API StatusCode pxliTiltHaarFeatures_32f(const uint8_t* pMask, int flag,
                                              HaarClassifierState* pState);
PXLCV_API StatusCode pxliTiltHaarFeatures_32s(const uint8_t* pMask, int flag,
                                              HaarClassifierState* pState);
/* The window a stage needs: the largest right and bottom corner coordinates
 * of its rectangles (0 x 0 for an empty stage). StatusNullPointer (-8) a null pointer,
 * StatusBadArgument (-5) a state of the other form. */
PXLCV_API StatusCode pxliGetHaarClassifierSize_32f(HaarClassifierState* pState, RoiSize* pSize);
PXLCV_API StatusCode pxliGetHaarClassifierSize_32s(HaarClassifierState* pState, RoiSize* pSize);
/* Releases a stage of either form; StatusNullPointer (-8) for null. */
PXLCV_API StatusCode pxliHaarClassifierFree_32f(HaarClassifierState* pState);
PXLCV_API StatusCode pxliHaarClassifierFree_32s(HaarClassifierState* pState);

/* Evaluates a stage at every window position (x, y) of roiSize whose byte of
 * pMask is nonzero; the window's origin is element (x, y) of the integral
 * image pSrc, its normalisation factor element (x, y) of pNorm. A rectangle
 * sums I(x+w, y+h) - I(x, y+h) - I(x+w, y) + I(x, y) (its turned corners for
 * a tilted one); a classifier adds val1 when threshold x norm > the weighted
 * sum of its rectangles, else val2; a window whose stage sum falls below the
 * stage threshold gets mask byte 0, the others keep theirs and are counted in
 * *pPositive. The mixed forms read tilted classifiers from the tilted
 * integral image pTilt one element right of and below the window's origin;
 * the plain forms read every classifier from pSrc. The integral images must
 * extend right of and below the region by the stage's window (and one more
 * element for tilted classifiers). 32f: float arithmetic; 32s32f: integer
 * rectangle sums (wrapping), then float; 32s plain: wrapping 32-bit integer
 * arithmetic, scaleFactor ignored; 32s mixed: products summed in 64 bits and
 * multiplied by 2^-scaleFactor, compared with threshold x norm exactly.
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) width or height below 1;
 * StatusBadStep (-14) a float or integer step below 4 x width, maskStep below width;
 * StatusStepNotElementMultiple (-108) a step not a multiple of 4; StatusBadArgument (-5)
 * scaleFactor above 0 (mixed 32s), a state of the other form; StatusNoMemory (-9) no memory for the
 * plain forms' corner offsets. A stage without classifiers sums to 0 in every form. */
PXLCV_API StatusCode pxliApplyHaarClassifier_32f_C1R(const float* pSrc, int srcStep,
                                                     const float* pNorm, int normStep,
                                                     uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                     int* pPositive, float threshold,
                                                     HaarClassifierState* pState);
PXLCV_API StatusCode pxliApplyHaarClassifier_32s32f_C1R(
    const int32_t* pSrc, int srcStep, const float* pNorm, int normStep, uint8_t* pMask,
    int maskStep, RoiSize roiSize, int* pPositive, float threshold, HaarClassifierState* pState);
PXLCV_API StatusCode pxliApplyHaarClassifier_32s_C1RSfs(
    const int32_t* pSrc, int srcStep, const int32_t* pNorm, int normStep, uint8_t* pMask,
    int maskStep, RoiSize roiSize, int* pPositive, int32_t threshold, HaarClassifierState* pState,
    int scaleFactor);
PXLCV_API StatusCode pxliApplyMixedHaarClassifier_32f_C1R(
    const float* pSrc, int srcStep, const float* pTilt, int tiltStep, const float* pNorm,
    int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive, float threshold,
    HaarClassifierState* pState);
PXLCV_API StatusCode pxliApplyMixedHaarClassifier_32s32f_C1R(
    const int32_t* pSrc, int srcStep, const int32_t* pTilt, int tiltStep, const float* pNorm,
    int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive, float threshold,
    HaarClassifierState* pState);
PXLCV_API StatusCode pxliApplyMixedHaarClassifier_32s_C1RSfs(
    const int32_t* pSrc, int srcStep, const int32_t* pTilt, int tiltStep, const int32_t* pNorm,
    int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive, int32_t threshold,
    HaarClassifierState* pState, int scaleFactor);

/* Inpainting of 8u images (one or three interleaved channels). A state is
 * built for a region's mask (nonzero: a pixel to fill), a one-channel f32
 * distance map positive at those pixels (a distance transform of the mask),
 * a radius >= 1 (below 16384) and a method: 0 weighs known neighbours by
 * their alignment with the distance map's gradient and their distance
 * closeness, with a gradient correction; 1 weighs them by their alignment
 * with the isophote. Pixels are filled in increasing distance, ties row by
 * row, each from the known pixels within the radius. The state serves the
 * inpainting of any number of images of its roiSize and channel count, one
 * call at a time. Statuses of the constructors: StatusNullPointer (-8) a null pointer;
 * StatusBadSize (-6) a size below 1, a box around the mask of 2^28 pixels or more, or a state too
 * large for one block; StatusBadStep (-14) maskStep below the width or distStep below 4 x width;
 * StatusStepNotElementMultiple (-108) distStep not a multiple of 4; StatusBadArgument (-5) flag not
 * 0 or 1, radius below 1, NaN or too large; StatusNoMemory (-9) no memory (*ppState unchanged).
 * Inpainting copies pSrc to pDst and fills the state's pixels in pDst: StatusNullPointer (-8) a
 * null pointer; StatusBadSize (-6) a size below 1 or other than the state's; StatusBadStep (-14) a
 * step below one row; StatusBadArgument (-5) a state built for the other channel count. Free:
 * StatusNullPointer (-8) for null. */
typedef struct InpaintState InpaintState;
PXLCV_API StatusCode pxliInpaintInitAlloc_8u_C1R(InpaintState** ppState, const float* pDist,
                                                 int distStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, float radius, int flag);
PXLCV_API StatusCode pxliInpaintInitAlloc_8u_C3R(InpaintState** ppState, const float* pDist,
                                                 int distStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, float radius, int flag);
PXLCV_API StatusCode pxliInpaintFree_8u_C1R(InpaintState* pState);
PXLCV_API StatusCode pxliInpaintFree_8u_C3R(InpaintState* pState);
PXLCV_API StatusCode pxliInpaint_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                        int dstStep, RoiSize roiSize, InpaintState* pState);
PXLCV_API StatusCode pxliInpaint_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                        int dstStep, RoiSize roiSize, InpaintState* pState);

/* Super-resolution steps over a table of point-spread kernels of 2x2 or 3x3
 * f32 weights (4 or 9 floats a kernel, row by row, numPSF kernels). A state
 * serves the steps of its kernel size; either Free releases either state.
 * The residual step predicts sample i as the weighted sum of the window at
 * pSrc + pOffsets[i] (elements; rows srcStep bytes apart, which may be
 * negative) under kernel pPsfIndices[i], products added in row order, and
 * writes prediction - pLowRes[i] to pResiduals[i]. The gradient step adds
 * kernel weight x pWeights[pWeightIndices[i]] x pResiduals[i] to each element
 * of the window at pGrad + pOffsets[i], samples in index order. Kernel
 * indices, windows and weight indices are the caller's to keep in range.
 * Statuses: StatusNullPointer (-8) a null pointer; StatusBadSize (-6) numPSF or len below 1, a
 * table too large for one block; StatusBadStep (-14) a step between 0 and one window's row bytes
 * less 4 (7 for 2x2, 11 for 3x3) or not a multiple of 4; StatusBadArgument (-5) a state of the
 * other kernel size; StatusNoMemory (-9) no memory. */
typedef struct SRHNState SRHNState;
PXLCV_API StatusCode pxliSRHNInitAlloc_PSF2x2(SRHNState** ppState, const float* pPsf, int numPSF);
PXLCV_API StatusCode pxliSRHNInitAlloc_PSF3x3(SRHNState** ppState, const float* pPsf, int numPSF);
PXLCV_API StatusCode pxliSRHNFree_PSF2x2(SRHNState* pState);
PXLCV_API StatusCode pxliSRHNFree_PSF3x3(SRHNState* pState);
PXLCV_API StatusCode pxliSRHNCalcResidual_PSF2x2_8u32f_C1R(
    const float* pSrc, int srcStep, const uint8_t* pLowRes, const int* pOffsets,
    const uint16_t* pPsfIndices, float* pResiduals, int len, const SRHNState* pState);
PXLCV_API StatusCode pxliSRHNCalcResidual_PSF2x2_16u32f_C1R(
    const float* pSrc, int srcStep, const uint16_t* pLowRes, const int* pOffsets,
    const uint16_t* pPsfIndices, float* pResiduals, int len, const SRHNState* pState);
PXLCV_API StatusCode pxliSRHNCalcResidual_PSF3x3_8u32f_C1R(
    const float* pSrc, int srcStep, const uint8_t* pLowRes, const int* pOffsets,
    const uint16_t* pPsfIndices, float* pResiduals, int len, const SRHNState* pState);
PXLCV_API StatusCode pxliSRHNCalcResidual_PSF3x3_16u32f_C1R(
    const float* pSrc, int srcStep, const uint16_t* pLowRes, const int* pOffsets,
    const uint16_t* pPsfIndices, float* pResiduals, int len, const SRHNState* pState);
PXLCV_API StatusCode pxliSRHNUpdateGradient_PSF2x2_32f_C1R(
    float* pGrad, int gradStep, const int* pOffsets, const uint16_t* pPsfIndices,
    const float* pResiduals, const uint8_t* pWeightIndices, int len, const float* pWeights,
    const SRHNState* pState);
PXLCV_API StatusCode pxliSRHNUpdateGradient_PSF3x3_32f_C1R(
    float* pGrad, int gradStep, const int* pOffsets, const uint16_t* pPsfIndices,
    const float* pResiduals, const uint8_t* pWeightIndices, int len, const float* pWeights,
    const SRHNState* pState);

#ifdef __cplusplus
}
#endif

#endif /* PXLCV_H */
