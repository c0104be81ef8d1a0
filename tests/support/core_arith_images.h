// Images and vectors of 16- and 32-bit elements at any byte address, in
// guarded memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded_buffer.h"

namespace pxltest {

// The bit pattern of a float, to compare NaN payloads and signed zeros.
inline uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A one-channel guarded image placed by an offset: with offset < 0 the last
// byte of the last row touches a guard page; otherwise the first element
// sits `offset` bytes after a page start.
template <class T>
class RawImage : public GuardedImage<T> {
 public:
  RawImage(int width, int height, int step = 0, int offset = -1)
      : GuardedImage<T>(width, height, 1, step,
                        offset < 0 ? Place(GuardedBuffer::Tight::End)
                                   : Place(GuardedBuffer::Tight::Start, offset, 0)) {}
};

}  // namespace pxltest
