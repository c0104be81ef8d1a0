// The rectangle kind runs on the rectangular min/max filter: its work buffer
// size and the filter of each type, channel count and operation.
#pragma once

#include <cstdint>

#include "core/checks.h"
#include "core/pxl_internal.h"
#include "morphology/morph/morph_ops.h"

namespace pxl::morph {

// Bytes, in 64-bit arithmetic (above 2^31 - 1: too large).
inline int64_t rectWorkBytes(int elementType, int channels, int roiWidth, int maskW, int maskH) {
  (void)maskW;
  const int64_t es = elementType == 13 ? 4 : 1;
  return 2 * static_cast<int64_t>(maskH) * (roiWidth * es * channels + 32) +
         32 * static_cast<int64_t>(maskH) + 32;
}

template <class T, int CH, class Op>
StatusCode rectFilter(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                      RoiSize mask, ImagePoint anchor, uint8_t*) {
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x)
      for (int c = 0; c < CH; ++c) {
        T a = Op::template neutral<T>();
        for (int i = 0; i < mask.height; ++i) {
          int sy = y - anchor.y + i;
          sy = sy < 0 ? 0 : sy >= roi.height ? roi.height - 1 : sy;
          for (int j = 0; j < mask.width; ++j) {
            int sx = x - anchor.x + j;
            sx = sx < 0 ? 0 : sx >= roi.width ? roi.width - 1 : sx;
            a = Op::pick(a, pxl::rowAt(pSrc, srcStep, sy)[sx * CH + c]);
          }
        }
        pxl::rowAt(pDst, dstStep, y)[x * CH + c] = a;
      }
  return StatusOk;
}

}  // namespace pxl::morph
