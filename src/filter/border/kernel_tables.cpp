/*
 * Defines the filters' taps, stamping each list out once as float and once as int16, so the two
 * forms cannot drift apart.
 */
#include "filter/border/kernel_tables.h"

// The const arrays have external linkage only because the included header declares them extern
// first.
#define PXL_TAPS(name, n, ...)               \
  const float name##_32f[n] = {__VA_ARGS__}; \
  const int16_t name##_16s[n] = {__VA_ARGS__};
PXL_TAPS(kerSobel_3, 3, 1, 2, 1)
PXL_TAPS(kerSobel_5, 5, 1, 4, 6, 4, 1)
PXL_TAPS(kerDx_3, 3, -1, 0, 1)
PXL_TAPS(kerDx_5, 5, -1, -2, 0, 2, 1)
PXL_TAPS(kerDxNeg_3, 3, 1, 0, -1)
PXL_TAPS(kerDxNeg_5, 5, 1, 2, 0, -2, -1)
PXL_TAPS(kerD2x_3, 3, 1, -2, 1)
PXL_TAPS(kerD2x_5, 5, 1, 0, -2, 0, 1)
PXL_TAPS(kerScharr_3, 3, 3, 10, 3)
PXL_TAPS(kerLap_3, 3, 1, 0, 1)
PXL_TAPS(kerAvr_3, 3, 1, 1, 1)
PXL_TAPS(kerAvr_5, 5, 1, 1, 1, 1, 1)
#undef PXL_TAPS
