// Plain references for the copies and fills of the core: byte loops that
// follow the behaviour's words, rows visited r = 0 .. height - 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxlref {

inline void copyBytes(const uint8_t* src, uint8_t* dst, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
}

inline void copyRows(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, size_t rowBytes,
                     int height) {
  for (int r = 0; r < height; ++r)
    copyBytes(src + static_cast<ptrdiff_t>(srcStep) * r, dst + static_cast<ptrdiff_t>(dstStep) * r,
              rowBytes);
}

inline void fillRows(uint8_t value, uint8_t* dst, int dstStep, size_t rowBytes, int height) {
  for (int r = 0; r < height; ++r)
    for (size_t i = 0; i < rowBytes; ++i) dst[static_cast<ptrdiff_t>(dstStep) * r + i] = value;
}

}  // namespace pxlref
