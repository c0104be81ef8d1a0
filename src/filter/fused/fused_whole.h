// Whole-image fused kernels for bands of at least 33 pixels, one per kind,
// element type and border form, four (32f) or eight (8u->16s) pixels per
// SIMD step. Arguments: n = W - 1, rowsRead = H + 1, the byte gaps from the
// end of one row's W elements to the next row, the cache flag (8u->16s:
// 0 streams 16-byte-aligned destination rows, ending with a store fence),
// the border value (32f: by pointer) and the border type, of which only
// the flags 0x40 and 0x80 are read. Requires n >= 16.
#pragma once

#include <cstdint>

#include "filter/fused/fused_kernels.h"

using FusedKernel_32f = void (*)(const float* pSrc, float* pDst, float** ppRows, int64_t n,
                                 int64_t rowsRead, int64_t srcGap, int64_t dstGap,
                                 int64_t cacheFlag, const float* pBorderValue, int borderType);
using FusedKernel_8u16s = void (*)(const uint8_t* pSrc, int16_t* pDst, int16_t** ppRows, int64_t n,
                                   int64_t rowsRead, int64_t srcGap, int64_t dstGap,
                                   int64_t cacheFlag, uint8_t borderValue, int borderType);

// Per-border tables, indexed by borderType & 15: constant, replicate, wrap,
// mirror, and replicate again for mirror repeating the edge pixel.
#define PXL_FUSED_TABLES(Kind)                                  \
  extern const FusedKernel_32f owntabRowCol##Kind##_3x3_32f[5]; \
  extern const FusedKernel_8u16s owntabRowCol##Kind##_3x3_8u16s[5];
PXL_FUSED_KINDS(PXL_FUSED_TABLES)
#undef PXL_FUSED_TABLES
