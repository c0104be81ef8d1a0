// Images and vectors of 16- and 32-bit elements at any byte address, in
// guarded memory. With offset < 0 the last byte of the last row touches a guard
// page; otherwise the first element sits `offset` bytes after a page start.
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

template <class T>
class RawImage {
 public:
  RawImage(int width, int height, int step = 0, int offset = -1)
      : width_(width), height_(height),
        step_(step > 0 ? step : width * static_cast<int>(sizeof(T))),
        buf_((offset < 0 ? 0 : offset) + bytes(), offset < 0 ? GuardedBuffer::Tight::End
                                                              : GuardedBuffer::Tight::Start),
        base_(buf_.data() + (offset < 0 ? 0 : offset)) {
    std::memset(buf_.data(), 0xA5, buf_.size());
  }

  size_t bytes() const {
    return static_cast<size_t>(step_) * (height_ - 1) + static_cast<size_t>(width_) * sizeof(T);
  }
  // The first element, typed; it may be misaligned, so only the library's
  // routines and get/set below touch the elements.
  T* data() const { return reinterpret_cast<T*>(base_); }
  uint8_t* bytePtr() const { return base_; }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }

  T get(int x, int y) const {
    T v;
    std::memcpy(&v, base_ + static_cast<ptrdiff_t>(step_) * y + sizeof(T) * x, sizeof(T));
    return v;
  }
  void set(int x, int y, T v) {
    std::memcpy(base_ + static_cast<ptrdiff_t>(step_) * y + sizeof(T) * x, &v, sizeof(T));
  }
  std::vector<T> pixels() const {
    std::vector<T> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(get(x, y));
    return out;
  }
  // Every byte between rows still holds the marker.
  bool paddingIntact() const {
    const size_t row = static_cast<size_t>(width_) * sizeof(T);
    for (int y = 0; y + 1 < height_; ++y)
      for (size_t i = row; i < static_cast<size_t>(step_); ++i)
        if (base_[static_cast<size_t>(step_) * y + i] != 0xA5) return false;
    return true;
  }

 private:
  int width_, height_, step_;
  GuardedBuffer buf_;
  uint8_t* base_;
};

}  // namespace pxltest
