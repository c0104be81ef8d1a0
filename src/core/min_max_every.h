// Element-wise minimum and maximum of two vectors. For element i, with a the
// first operand (pSrc1, or pSrc in place) and b the second (pSrc2, or the old
// pSrcDst): min = a < b ? a : b and max = a > b ? a : b. The first operand
// wins only by a strict comparison, so for floats a NaN on either side and
// equal values (zeros of either sign included) give b bit for bit. Integers
// compare unsigned. Any address works; the arrays of one call do not overlap
// other than exactly (pDst equal to a source, pSrc equal to pSrcDst).
//
// Checks: null pointers -8, then a length of 0 (unsigned forms) or below 1
// (signed forms) -6; nothing is touched on failure. pxlsMinEvery_64f_I lets
// a length of 0 pass as success, but still refuses null pointers.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

StatusCode pxlsMinEvery_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, uint32_t len);
StatusCode pxlsMaxEvery_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, uint32_t len);
StatusCode pxlsMinEvery_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst,
                            uint32_t len);
StatusCode pxlsMaxEvery_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst,
                            uint32_t len);
StatusCode pxlsMinEvery_32f(const float* pSrc1, const float* pSrc2, float* pDst, uint32_t len);
StatusCode pxlsMaxEvery_32f(const float* pSrc1, const float* pSrc2, float* pDst, uint32_t len);
StatusCode pxlsMinEvery_64f(const double* pSrc1, const double* pSrc2, double* pDst, uint32_t len);
StatusCode pxlsMaxEvery_64f(const double* pSrc1, const double* pSrc2, double* pDst, uint32_t len);

StatusCode pxlsMinEvery_8u_I(const uint8_t* pSrc, uint8_t* pSrcDst, int len);
StatusCode pxlsMaxEvery_8u_I(const uint8_t* pSrc, uint8_t* pSrcDst, int len);
StatusCode pxlsMinEvery_16u_I(const uint16_t* pSrc, uint16_t* pSrcDst, int len);
StatusCode pxlsMaxEvery_16u_I(const uint16_t* pSrc, uint16_t* pSrcDst, int len);
StatusCode pxlsMinEvery_32f_I(const float* pSrc, float* pSrcDst, int len);
StatusCode pxlsMaxEvery_32f_I(const float* pSrc, float* pSrcDst, int len);
StatusCode pxlsMinEvery_64f_I(const double* pSrc, double* pSrcDst, uint32_t len);
StatusCode pxlsMaxEvery_64f_I(const double* pSrc, double* pSrcDst, uint32_t len);
