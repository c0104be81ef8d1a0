// In-place ascending sort of doubles: an iterative quicksort with a
// median-of-three pivot and a selection sort for ranges of at most 9 elements.
// Not stable (0.0 and -0.0 may change places); NaNs end up after every number.
#pragma once

#include "core/pxl_internal.h"

StatusCode pxlsSortAscend_64f_I(double* pSrcDst, int len);
