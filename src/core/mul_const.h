// In-place multiplication of a vector by a constant. Any address is accepted.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// x becomes x * value * 2^-scaleFactor, rounded half to even and saturated to
// int16. Every scale factor is accepted.
StatusCode pxlsMulC_16s_ISfs(int16_t value, int16_t* pSrcDst, int len, int scaleFactor);
// x becomes x * value in single precision; value 1.0 leaves the vector alone,
// a zero value clears it to +0.0.
StatusCode pxlsMulC_32f_I(float value, float* pSrcDst, int len);
