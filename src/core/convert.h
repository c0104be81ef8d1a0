// Vector conversion of 16-bit unsigned integers to single precision (exact).
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// Source and destination must not overlap; any byte address is accepted.
StatusCode pxlsConvert_16u32f(const uint16_t* pSrc, float* pDst, int len);
