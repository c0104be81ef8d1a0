// Rounding sizes and addresses up to a multiple, and the kinds of vector
// store, for every family that lays out a work buffer or writes blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxl {

// x rounded up to a multiple of n (x >= 0, n > 0).
constexpr int64_t alignUp(int64_t x, int64_t n) { return (x + n - 1) / n * n; }

// The first address at or after p that is a multiple of align (a power of
// 2), as a T*.
template <class T = uint8_t>
inline T* alignUpPtr(void* p, size_t align) {
  auto* b = static_cast<uint8_t*>(p);
  const uintptr_t a = reinterpret_cast<uintptr_t>(b);
  return reinterpret_cast<T*>(b + ((align - (a & (align - 1))) & (align - 1)));
}

// How a vector block reaches the destination.
enum class Store { Unaligned, Aligned, Streaming };

}  // namespace pxl
