// Images and buffers shared by the watershed family's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace wstest {

using pxltest::GuardedImage;

// Grey levels: 0 spans 0..255 (few ties), 1 three plateau levels, 2 a ramp
// with noise (long floods), 3 a maze: walls on every other row and column
// pair, open at alternating ends, so a flood snakes back and forth and the
// relaxation needs many passes, each changing a few pixels far apart.
inline std::vector<int> levels(int w, int h, int kind, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<int> v(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int l;
      if (kind == 0)
        l = int(gen() % 256);
      else if (kind == 1)
        l = int(gen() % 3) * 40 + 10;
      else if (kind == 3) {
        const bool rowWall = y % 2 == 1 && x != ((y / 2) % 2 == 0 ? w - 1 : 0);
        const bool colWall = x % 4 == 2 && y % 4 == 0 && x + 1 < w;
        l = rowWall || colWall ? 250 : int(gen() % 4);
      } else
        l = std::min(255, (x * 7 + y * 3) % 200 + int(gen() % 8));
      v[size_t(y) * w + x] = l;
    }
  return v;
}

// Sparse seeds with labels 1..maxLabel (probability 1 in `sparse`).
inline std::vector<uint32_t> seeds(int w, int h, int sparse, uint32_t maxLabel, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint32_t> v(size_t(w) * h, 0);
  for (auto& s : v)
    if (gen() % sparse == 0) s = 1 + gen() % maxLabel;
  return v;
}

template <class T, class V>
GuardedImage<T> imageOf(const V& values, int w, int h, int extraElems) {
  GuardedImage<T> img(w, h, 1, int((w + extraElems) * sizeof(T)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = static_cast<T>(values[size_t(y) * w + x]);
  return img;
}

template <class T>
std::vector<uint32_t> read(const GuardedImage<T>& img) {
  std::vector<uint32_t> out;
  for (T v : img.pixels()) out.push_back(v);
  return out;
}

// A work buffer of `bytes` filled with garbage, handed out `shift` bytes in.
// The buffer ends at a guard page, so an overrun faults.
struct WorkBuffer {
  WorkBuffer(int bytes, int shift, uint32_t seed) : shift(shift), buf(size_t(bytes) + shift) {
    pxltest::fillGarbage(buf.data(), buf.size(), seed);
  }
  uint8_t* data() { return buf.data() + shift; }
  int shift;
  pxltest::GuardedBuffer buf;
};

}  // namespace wstest
