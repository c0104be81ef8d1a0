// The setup every filter test repeats: a guarded source with readable
// memory exactly where the call may read around its region, odd steps, a
// work buffer of exactly the queried size holding garbage, and the
// comparison that reports the first pixel that differs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace pxltest {

// Readable pixels around a region on each side.
struct Margins {
  int top = 0, bottom = 0, left = 0, right = 0;
  static Margins all(int m) { return {m, m, m, m}; }
  // What a border word lets a window of radius r read: the rows above
  // (0x10) and below (0x20), the columns left (0x40) and right (0x80), and
  // every side for BorderInMemory (type 6).
  static Margins forBorder(int border, int r) {
    const auto open = [&](int flag) { return (border & 15) == 6 || (border & flag) ? r : 0; };
    return {open(0x10), open(0x20), open(0x40), open(0x80)};
  }
};

// A source image for a W x H region of pixels of `channels` elements T,
// with the margins readable around it and rows `pad` elements longer than
// that (3: an odd step for every element size). A side without margin
// touches a guard page: the one after the last byte, or, when only rows
// above are readable, the one before the first.
template <class T>
class FilterSource {
 public:
  FilterSource(int W, int H, Margins m, int channels = 1, int pad = 3)
      : margin_(m),
        channels_(channels),
        image_(W + m.left + m.right, H + m.top + m.bottom, channels,
               static_cast<int>(((W + m.left + m.right) * channels + pad) * sizeof(T)),
               m.top && !m.bottom ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End) {}

  // The whole image, margins included, for filling.
  const GuardedImage<T>& image() const { return image_; }
  // Row y of the region (y < 0 or >= H: a margin row).
  T* row(int y) const { return image_.row(margin_.top + y) + margin_.left * channels_; }
  const T* region() const { return row(0); }
  int step() const { return image_.step(); }
  const Margins& margin() const { return margin_; }

 private:
  Margins margin_;
  int channels_;
  GuardedImage<T> image_;
};

// A work buffer of exactly `bytes`, filled with random bytes: what a call
// finds in its buffer must not change its result. Tight::Start puts the
// guard page before its first byte instead of after its last.
class GarbageBuffer : public GuardedBuffer {
 public:
  GarbageBuffer(size_t bytes, uint32_t seed, Tight tight = Tight::End)
      : GuardedBuffer(bytes, tight) {
    refill(seed);
  }
  // New garbage; large buffers repeat one random block, which is as good and
  // much quicker.
  void refill(uint32_t seed) {
    const size_t block = std::min<size_t>(size(), 4093);
    fillGarbage(data(), block, seed);
    for (size_t i = block; i < size(); i += block)
      std::memcpy(data() + i, data(), std::min(block, size() - i));
  }
};

// Equal to the bit (floats: the same bits), or within a tolerance.
struct BitEqual {
  template <class A, class B>
  bool operator()(A a, B b) const {
    if constexpr (std::is_same_v<A, B> && std::is_floating_point_v<A>)
      return std::memcmp(&a, &b, sizeof a) == 0;
    else
      return a == b;
  }
};
struct Within {
  double tolerance;
  bool operator()(double a, double b) const { return std::fabs(a - b) <= tolerance; }
};

// Compares a W x H result, got(x, y), with want(x, y) row by row; fails at
// the first pixel where `same` does not hold, naming it and both values.
template <class Got, class Want, class Same = BitEqual>
::testing::AssertionResult everyPixelMatches(int W, int H, Got got, Want want, Same same = {}) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const auto g = got(x, y);
      const auto w = want(x, y);
      if (!same(g, w))
        return ::testing::AssertionFailure()
               << "first difference at x=" << x << " y=" << y << ": " << +g << " != " << +w;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace pxltest
