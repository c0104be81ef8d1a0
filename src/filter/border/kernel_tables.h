// The fixed-kernel border filters name their kernels by table slot
// (FixedRowKernelIndex, FixedColumnKernelIndex, FusedDerivativeIndex) and
// hand their drivers the taps of the row and column kernels as short arrays.
// The kernels have their taps built in; a driver reads only the row array,
// to form the filtered value of a constant border row (tap sum x value).
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"
#include "filter/fused/fused_kernels.h"           // owntabRowColumn_32f, _8u16s
#include "filter/separable/column8u_kernels.h"    // owntabColumn_8u16s, _8u8s, _8u
#include "filter/separable/fixed_column_32f.h"    // owntabColumn_32f
#include "filter/separable/fixed_kernel_index.h"  // the slot numbers
#include "filter/separable/fixed_row_32f.h"       // owntabRow_32f
#include "filter/separable/row8u16s_kernels.h"    // owntabRow_8u16s

// Taps in correlation order (the first tap weighs the leftmost / topmost pixel).
extern const float kerSobel_3_32f[3];   // 1 2 1
extern const float kerSobel_5_32f[5];   // 1 4 6 4 1
extern const float kerDx_3_32f[3];      // -1 0 1
extern const float kerDx_5_32f[5];      // -1 -2 0 2 1
extern const float kerDxNeg_3_32f[3];   // 1 0 -1
extern const float kerDxNeg_5_32f[5];   // 1 2 0 -2 -1
extern const float kerD2x_3_32f[3];     // 1 -2 1
extern const float kerD2x_5_32f[5];     // 1 0 -2 0 1
extern const float kerScharr_3_32f[3];  // 3 10 3
extern const float kerLap_3_32f[3];     // 1 0 1 (the Laplacian's neighbour part)
extern const float kerAvr_3_32f[3];     // 1 1 1
extern const float kerAvr_5_32f[5];     // 1 1 1 1 1

extern const int16_t kerSobel_3_16s[3];
extern const int16_t kerSobel_5_16s[5];
extern const int16_t kerDx_3_16s[3];
extern const int16_t kerDx_5_16s[5];
extern const int16_t kerDxNeg_3_16s[3];
extern const int16_t kerDxNeg_5_16s[5];
extern const int16_t kerD2x_3_16s[3];
extern const int16_t kerD2x_5_16s[5];
extern const int16_t kerScharr_3_16s[3];
extern const int16_t kerLap_3_16s[3];
extern const int16_t kerAvr_3_16s[3];
extern const int16_t kerAvr_5_16s[5];
