// Segment boundary marking. The label-only form marks, of two touching
// segments, the pixel later in scan order; the key-driven form (run after
// the iterative watershed) marks the pixel with the larger flooding key.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::ws {

// Key-driven marking; norm 1 compares four neighbours, any other norm eight.
// Steps in bytes. Splits rows over a team only inside a parallel region.
StatusCode ownBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, const int32_t* pKey,
                                    int keyStep, RoiSize roiSize, uint8_t val, int norm);
StatusCode ownBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, const int32_t* pKey,
                                     int keyStep, RoiSize roiSize, uint16_t val, int norm);

}  // namespace pxl::ws
