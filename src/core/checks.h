// Argument checks shared by every operation, in 64-bit arithmetic so that no
// product of sizes can wrap into a small value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/pxl_internal.h"

namespace pxl {

// Bytes of one ROI row.
constexpr int64_t rowBytes(int width, int channels, int elemSize) {
  return static_cast<int64_t>(width) * channels * elemSize;
}

// A step shorter than one ROI row.
constexpr bool stepTooSmall(int step, int width, int channels, int elemSize) {
  return static_cast<int64_t>(step) < rowBytes(width, channels, elemSize);
}

// A step that is not a whole number of elements.
constexpr bool stepMisaligned(int step, int elemSize) { return step % elemSize != 0; }

constexpr bool badSize(RoiSize roi) { return roi.width < 1 || roi.height < 1; }

// Row y of an image: pointer + step x y without a 32-bit product.
template <class T>
inline T* rowAt(T* first, int step, int64_t y) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(first) + static_cast<ptrdiff_t>(step) * y);
}

}  // namespace pxl
