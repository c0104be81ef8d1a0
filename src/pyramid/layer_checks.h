// Checks shared by the layer-down and layer-up states and steps, in the
// order both follow, and the release of a state block.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "core/pxl_internal.h"
#include "core/scratch.h"
#include "pyramid/pyramid_sizes.h"

namespace pxl::pyramid {

template <class T>
constexpr int typeCode() {
  return std::is_same_v<T, uint8_t>    ? ElementType8u
         : std::is_same_v<T, uint16_t> ? ElementType16u
                                       : ElementType32f;
}

// A state constructor's arguments: pointers, size, mode, rate and kernel
// size, then (internal callers) channel count and element type.
inline StatusCode checkStateArgs(const void* ppState, const void* pKernel, RoiSize roi, float rate,
                                 int kerSize, int mode, int dataType, int ch) {
  if (!ppState || !pKernel) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (mode != 2 || badRate(rate) || kerSize < 3 || kerSize % 2 == 0) return StatusBadArgument;
  if (ch != 1 && ch != 3) return StatusBadChannelCount;
  if (dataType != ElementType8u && dataType != ElementType16u && dataType != ElementType32f)
    return StatusBadDataType;
  return StatusOk;
}

// A step's images and state: pointers, source size, steps of whole rows and
// (16u, 32f) of whole elements, then the state's rate, type and channels.
template <class T, int CH, class State>
StatusCode checkStepArgs(const T* pSrc, int srcStep, RoiSize srcRoi, const T* pDst, int dstStep,
                         RoiSize dstRoi, const State* st) {
  constexpr int esz = sizeof(T);
  if (!pSrc || !pDst || !st) return StatusNullPointer;
  if (badSize(srcRoi)) return StatusBadSize;
  if (stepTooSmall(srcStep, srcRoi.width, CH, esz) || stepTooSmall(dstStep, dstRoi.width, CH, esz))
    return StatusBadStep;
  if (esz > 1 && (stepMisaligned(srcStep, esz) || stepMisaligned(dstStep, esz)))
    return StatusStepNotElementMultiple;
  if (badRate(st->rate) || st->dataType != typeCode<T>() || st->channels != CH)
    return StatusBadArgument;
  return StatusOk;
}

template <class State>
StatusCode freeState(State* st) {
  if (!st) return StatusNullPointer;
  pxlsFree(st);
  return StatusOk;
}

}  // namespace pxl::pyramid
