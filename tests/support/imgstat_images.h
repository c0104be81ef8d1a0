// Images and masks for the statistics tests: an interleaved image of one or
// three channels with an odd step in a guarded buffer, and an 8u mask of the
// same region, each filled by a named pattern with a fixed seed.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>

#include "support/guarded_buffer.h"

namespace pxltest {

enum class Values { Full, Ties, Constant };
enum class MaskKind { Empty, Full, Random, Sparse, LastRows };

template <class T>
T drawValue(std::mt19937& g, Values kind, T constant) {
  if (kind == Values::Constant) return constant;
  if constexpr (std::is_floating_point_v<T>) {
    if (kind == Values::Ties) return static_cast<T>(static_cast<int>(g() % 5) - 2);
    return static_cast<T>(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g));
  } else {
    using L = std::numeric_limits<T>;
    if (kind == Values::Ties) {
      const T few[] = {L::min(), L::max(), static_cast<T>(L::min() / 2 + L::max() / 2),
                       static_cast<T>(L::max() - 1)};
      return few[g() % 4];
    }
    return static_cast<T>(std::uniform_int_distribution<int64_t>(L::min(), L::max())(g));
  }
}

// An image of `channels` interleaved samples per pixel; the step is one row
// plus `padBytes` (a multiple of the element size).
template <class T>
GuardedImage<T> statImage(int w, int h, int channels, int padElems, Values kind, uint32_t seed,
                          T constant = T()) {
  GuardedImage<T> img(w, h, channels, static_cast<int>((w * channels + padElems) * sizeof(T)));
  std::mt19937 g(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * channels; ++x) img.row(y)[x] = drawValue<T>(g, kind, constant);
  return img;
}

inline GuardedImage<uint8_t> statMask(int w, int h, MaskKind kind, uint32_t seed, int pad = 3) {
  GuardedImage<uint8_t> m(w, h, 1, w + pad);
  std::mt19937 g(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = 0;
      switch (kind) {
        case MaskKind::Empty: v = 0; break;
        case MaskKind::Full: v = static_cast<uint8_t>(1 + g() % 255); break;
        case MaskKind::Random: v = g() % 2 ? static_cast<uint8_t>(g() % 2 ? 1 : 255) : 0; break;
        case MaskKind::Sparse: v = g() % 97 == 0 ? 200 : 0; break;
        case MaskKind::LastRows: v = y >= h - 2 && g() % 3 == 0 ? 1 : 0; break;
      }
      m.at(x, y) = v;
    }
  return m;
}

}  // namespace pxltest
