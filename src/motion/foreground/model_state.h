// Pieces shared by the two foreground models: block sizes computed in 64
// bits and refused beyond the scratch allocator's range, the release of
// what a failed creation had already obtained, and the check of a state
// against the call that uses it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/pxl_internal.h"
#include "core/scratch.h"
#include "motion/motion_checks.h"

namespace pxl::foreground {

// What a model records of its creation.
struct Shape {
  int width;
  int height;
  int channels;
};

// Bytes of count items of itemBytes each, or -1 when they exceed one
// allocation of the scratch allocator.
inline int64_t blockBytes(int64_t count, int64_t itemBytes) {
  return count > INT32_MAX / itemBytes ? -1 : count * itemBytes;
}

// Pixels of a region, in 64 bits.
inline int64_t pixelsOf(RoiSize roi) { return static_cast<int64_t>(roi.width) * roi.height; }

// Allocates every block of `sizes` into the matching pointer; on the first
// failure releases the ones already obtained and returns false.
inline bool allocateAll(std::initializer_list<int64_t> sizes,
                        std::initializer_list<uint8_t**> blocks) {
  auto size = sizes.begin();
  for (auto block = blocks.begin(); block != blocks.end(); ++block, ++size) {
    **block = *size < 0 ? nullptr : pxlsMalloc_8u(static_cast<int>(*size));
    if (!**block) {
      for (auto done = blocks.begin(); done != block; ++done) {
        pxlsFree(**done);
        **done = nullptr;
      }
      return false;
    }
  }
  return true;
}

// Creation checks: -8 null frame, model or result pointer; -6 size; -14 a
// source step shorter than one row.
inline StatusCode checkCreation(const void* src, int srcStep, RoiSize roi, const void* model,
                                const void* result, int channels) {
  if (const StatusCode st = motion::pointersAndSize({src, model, result}, roi)) return st;
  return stepTooSmall(srcStep, roi.width, channels, 1) ? StatusBadStep : StatusOk;
}

// Per-call checks after pointers and sizes: the source step (-14), then the
// state: another channel count (-5), another size than at creation (-6).
inline StatusCode checkCall(int srcStep, RoiSize roi, const Shape& made, int channels) {
  if (stepTooSmall(srcStep, roi.width, channels, 1)) return StatusBadStep;
  if (made.channels != channels) return StatusBadArgument;
  if (made.width != roi.width || made.height != roi.height) return StatusBadSize;
  return StatusOk;
}

}  // namespace pxl::foreground
