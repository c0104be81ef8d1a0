// Entry checks shared by the motion operations: null images, the region
// size, and steps tested as lengths (64-bit, -14) and as whole elements
// (-108), each in the order the caller lists them.
#pragma once

#include <initializer_list>

#include "core/checks.h"
#include "core/pxl_internal.h"

namespace pxl::motion {

// A step and the bytes of one of its image's elements.
struct StepOf {
  int step;
  int elemSize;
};

inline bool anyNull(std::initializer_list<const void*> ptrs) {
  for (const void* p : ptrs)
    if (!p) return true;
  return false;
}

// -14 for the first step shorter than width elements, else 0.
inline StatusCode lengths(int width, std::initializer_list<StepOf> steps) {
  for (const StepOf& s : steps)
    if (stepTooSmall(s.step, width, 1, s.elemSize)) return StatusBadStep;
  return StatusOk;
}

// -108 when the bitwise OR of the steps is not a multiple of elemSize.
inline StatusCode multiples(int elemSize, std::initializer_list<int> steps) {
  int all = 0;
  for (int s : steps) all |= s;
  return stepMisaligned(all, elemSize) ? StatusStepNotElementMultiple : StatusOk;
}

// Null pointers (-8), then the size (-6, width before height).
inline StatusCode pointersAndSize(std::initializer_list<const void*> ptrs, RoiSize roi) {
  if (anyNull(ptrs)) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  return StatusOk;
}

}  // namespace pxl::motion
