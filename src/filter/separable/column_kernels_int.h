// Generic column kernels from int16 rows: output row y (roiSize.height rows
// of roiSize.width samples, dstStep in destination elements) combines
// ppSrc[y .. y + k - 1] with int16 taps and a non-zero divisor. No border,
// no anchor. Each returns StatusOk; a height below 1 writes nothing.
//
// 16s, 16s8u, 16s8s: single precision. The columns of the vector blocks add
// the contributions sample x (tap x 1/divisor) and round; the last columns
// of each row (W mod 4 or W mod 8 for 3 and 5 rows, W mod 16 for any size)
// sum sample x tap, scale once and truncate. Saturated to the destination.
// imageRow: the image row of output row 0 of the call (a 3-row call treats
// image row 0 in blocks of four columns with the general grouping, every
// other row in blocks of eight, symmetric taps added pairwise).
// Low_16s: the 16-bit integer arithmetic of the Low row kernels; imageHeight
// is the height of the whole image the call is a stripe of (a symmetric
// 5-row kernel with divisor 16 divides by a shift of 4 when it has at least
// three rows).
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

#define PXL_COLUMN_INT(name, Dst)                                                       \
  StatusCode name(const int16_t* const* ppSrc, Dst* pDst, int dstStep, RoiSize roiSize, \
                  const int16_t* pKernel, int kernelSize, int divisor, int imageRow,    \
                  int imageHeight)

PXL_COLUMN_INT(ownFilterColumnPipeline_16s_C1R_3x3, int16_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s_C1R_5x5, int16_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s_C1R_X, int16_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8u_C1R_3x3, uint8_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8u_C1R_5x5, uint8_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8u_C1R_X, uint8_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8s_C1R_3x3, int8_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8s_C1R_5x5, int8_t);
PXL_COLUMN_INT(ownFilterColumnPipeline_16s8s_C1R_X, int8_t);
PXL_COLUMN_INT(ownFilterColumnLowPipeline_16s_C1R_3x3, int16_t);
PXL_COLUMN_INT(ownFilterColumnLowPipeline_16s_C1R_5x5, int16_t);
PXL_COLUMN_INT(ownFilterColumnLowPipeline_16s_C1R_X, int16_t);

#undef PXL_COLUMN_INT
