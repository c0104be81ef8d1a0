// Element-wise square roots of vectors. Long vectors are split over a team of
// at most two threads. A negative argument is no error: its result is still
// written and the call returns StatusWarnNegativeSqrt.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// Every element becomes its square root: correctly rounded at the ends of the
// vector and around special values, within a few ulp (one refinement of the
// processor's reciprocal estimate) in the interior. The caller's exception
// masks, modes and its own invalid and divide-by-zero flags come back as they
// were.
StatusCode pxlsSqrt_32f_I(float* pSrcDst, int len);
// pDst[i] = round(sqrt(pSrc[i]) * 2^-scaleFactor), ties to even, limited to
// 32767; 0 for an element of 0 or below. Every scale factor is accepted.
StatusCode pxlsSqrt_32s16s_Sfs(const int32_t* pSrc, int16_t* pDst, int len, int scaleFactor);
