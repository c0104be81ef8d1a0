// Image copy and the 8-bit image fill. The copies move width x pixel bytes of
// each of height rows; steps are signed, untested and used as given (rows r
// = 0 .. height - 1 at pointer + r x step). Element values are never looked
// at. Null pointers give -8, a width or height below 1 gives -6.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/cache_probe.h"
#include "core/pxl_internal.h"

StatusCode pxliCopy_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                           RoiSize roiSize);
StatusCode pxliCopy_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                           RoiSize roiSize);
StatusCode pxliCopy_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                           RoiSize roiSize);
StatusCode pxliCopy_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                            RoiSize roiSize);
StatusCode pxliCopy_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                            RoiSize roiSize);
StatusCode pxliCopy_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                            RoiSize roiSize);
StatusCode pxliCopy_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                            RoiSize roiSize);
StatusCode pxliCopy_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                            RoiSize roiSize);

// Sets every byte of the region to the low 8 bits of value. Streams when the
// region holds more than 524,288 pixels and at least the core services'
// cache size (a failed query: never).
StatusCode pxliSet_8u_C1R(int value, uint8_t* pDst, int dstStep, RoiSize roiSize);

// The copy engine: height rows of widthBytes bytes (both at least 1; the
// row length is 64-bit so that width x pixel bytes never wraps). A
// region contiguous on both sides moves as one run. Rows under 64 bytes use
// short pieces; totals of 2^20 bytes or more that reach half the probed
// cache size stream, fenced after the last row; other rows move with the C
// library's memmove.
void owniCopy8uas(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int64_t widthBytes,
                  int height, CacheProbe probe = ownCacheSizeOnce);
// One fill row: pPattern holds 16 copies of the value. Non-temporal block
// stores are fenced before returning.
void owniSet_8u_C1(const uint8_t* pPattern, uint8_t* pDst, size_t len, int nonTemporal);
// One row copy with ordinary stores.
void owniCopy_8u_C1(const uint8_t* pSrc, uint8_t* pDst, size_t len);
