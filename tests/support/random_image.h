// Reproducible random data: every generator takes a fixed seed.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>

#include "support/guarded_buffer.h"

namespace pxltest {

// Uniform values over T's whole range (floats: [lo, hi), default [-1000, 1000)).
template <class T>
void fillRandom(T* data, size_t count, uint32_t seed, double lo = -1000.0, double hi = 1000.0) {
  std::mt19937 gen(seed);
  if constexpr (std::is_floating_point_v<T>) {
    std::uniform_real_distribution<double> dist(lo, hi);
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<T>(dist(gen));
  } else {
    std::uniform_int_distribution<int64_t> dist(std::numeric_limits<T>::min(),
                                                std::numeric_limits<T>::max());
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<T>(dist(gen));
  }
}

// Fills the region of interest of an image (the padding keeps its marker).
template <class T>
void fillRandom(const GuardedImage<T>& img, uint32_t seed, double lo = -1000.0,
                double hi = 1000.0) {
  for (int y = 0; y < img.height(); ++y)
    fillRandom(img.row(y), static_cast<size_t>(img.width()) * img.channels(),
               seed * 7919u + static_cast<uint32_t>(y), lo, hi);
}

// Values whose extremum depends on the order in which they meet and on the
// operand each comparison keeps: zeros and NaNs of both signs, infinities
// and +-1 for floats; four levels, so many ties, for integers.
template <class T>
void fillOrderSensitive(const GuardedImage<T>& img, uint32_t seed) {
  std::mt19937 gen(seed);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNan, -kNan};
  for (int y = 0; y < img.height(); ++y)
    for (int i = 0; i < img.width() * img.channels(); ++i) {
      const unsigned v = gen();
      if constexpr (std::is_floating_point_v<T>)
        img.row(y)[i] = static_cast<T>(pool[v % 8]);
      else
        img.row(y)[i] = static_cast<T>((v % 4) * 85);
    }
}

// Random bytes, for work buffers whose previous content must not matter.
inline void fillGarbage(void* data, size_t bytes, uint32_t seed) {
  fillRandom(static_cast<uint8_t*>(data), bytes, seed);
}

}  // namespace pxltest
