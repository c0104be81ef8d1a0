// The inpainting state: one block holding this header, the square and cross
// structuring elements, and from a 64-byte boundary the neighbour table, the
// sorted pixel keys, the box and work masks, the distance copy and the
// gradient buffers, every row starting on 64 bytes.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::inpaint {

struct Neighbour {
  int32_t rx, ry;  // from the neighbour to the pixel
  float weight;
  int32_t maskOffset;      // bytes in a mask
  int32_t distanceOffset;  // elements of the distance copy
  int32_t gradientOffset;  // int16 elements of the image gradients
  int32_t imageOffset;     // bytes in the destination, set by each call
};

}  // namespace pxl::inpaint

// Kept outside any namespace: the public header names this record.
struct InpaintState {
  uint8_t* pBoxMask;
  uint8_t* pWorkMask;
  int16_t* pImageGradient;
  int16_t* pDistanceGradient;
  float* pDistance;
  double* pKeys;
  pxl::inpaint::Neighbour* pNeighbours;
  MorphState* pSquareMorph;
  MorphState* pCrossMorph;
  int32_t roiWidth, roiHeight;
  int32_t boxWidth, boxHeight;
  int32_t channels;
  int32_t method;
  int32_t keyCount;
  int32_t boxX, boxY;
  float radius;
  int32_t neighbourCount;
  int32_t maskStride;
  int32_t distanceStride;
  int32_t gradientStride;
  int32_t distanceGradientStride;
};
