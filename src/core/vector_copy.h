// Vector copy, fill and clear. Each routine checks its pointers (-8) and its
// length (below 1: -6), then hands a count to one of four kernels that pick
// ordinary, 128-bit or streaming stores by length, alignment and the
// processor's cache size. Copies must not overlap (the same address is
// fine); fills write exactly len elements. Any address works.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/cache_probe.h"
#include "core/pxl_internal.h"

StatusCode pxlsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int len);
StatusCode pxlsCopy_16s(const int16_t* pSrc, int16_t* pDst, int len);
StatusCode pxlsCopy_32f(const float* pSrc, float* pDst, int len);
StatusCode pxlsSet_8u(uint8_t value, uint8_t* pDst, int len);
StatusCode pxlsSet_32s(int32_t value, int32_t* pDst, int len);
// Stores the value's bit pattern: negative zero and NaN payloads survive.
StatusCode pxlsSet_32f(float value, float* pDst, int len);
StatusCode pxlsZero_8u(uint8_t* pDst, int len);
StatusCode pxlsZero_16s(int16_t* pDst, int len);
StatusCode pxlsZero_32s(int32_t* pDst, int len);
StatusCode pxlsZero_32f(float* pDst, int len);

// The kernels. Counts are widened, so len x element size never wraps. Each
// returns pDst. `probe` answers the cache size when a long run asks for it.
// Streams (non-temporal stores, then a fence) when:
//   copy: byteCount >= 2^20 and >= half the cache, and the source is still
//         misaligned after the destination was aligned (or both were
//         aligned from the start);
//   fill: more than 512 KiB after aligning the destination, and >= the cache;
//   32-bit fill: more than 262,144 elements, and the count left after
//         aligning > a quarter of the cache.
uint8_t* ownsCopy_8u(const uint8_t* pSrc, uint8_t* pDst, size_t byteCount,
                     CacheProbe probe = ownCacheSizeOnce);
uint8_t* ownsSet_8u(uint8_t value, uint8_t* pDst, size_t byteCount,
                    CacheProbe probe = ownCacheSizeOnce);
int32_t* ownsSet_32s(int32_t value, int32_t* pDst, size_t count,
                     CacheProbe probe = ownCacheSizeOnce);
uint8_t* ownsZero_8u(uint8_t* pDst, size_t byteCount, CacheProbe probe = ownCacheSizeOnce);
