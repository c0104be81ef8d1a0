// Reference for the element-wise minimum and maximum: element i of the
// result is the first operand only when it is strictly smaller (larger);
// in every other case, NaN and equal values included, the second one.
#pragma once

#include <cstddef>
#include <cstring>

namespace pxlref {

template <class T>
T minEvery(T first, T second) {
  if (first < second) return first;
  return second;
}

template <class T>
T maxEvery(T first, T second) {
  if (first > second) return first;
  return second;
}

// Byte-addressed operands, so elements need not be naturally aligned.
template <class T>
void everyBytes(const unsigned char* a, const unsigned char* b, unsigned char* d, size_t n,
                bool isMax) {
  for (size_t i = 0; i < n; ++i) {
    T x, y;
    std::memcpy(&x, a + i * sizeof(T), sizeof(T));
    std::memcpy(&y, b + i * sizeof(T), sizeof(T));
    const T r = isMax ? maxEvery(x, y) : minEvery(x, y);
    std::memcpy(d + i * sizeof(T), &r, sizeof(T));
  }
}

}  // namespace pxlref
