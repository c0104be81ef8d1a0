// A synthetic video for the foreground models: a static textured background
// with small per-frame noise and a bright square moving across it.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded_buffer.h"

namespace motiontest {

using Image8u = pxltest::GuardedImage<uint8_t>;

// A packed image (w x ch bytes a row) in guarded memory, `pad` bytes of
// marker after every row.
inline Image8u placed(const std::vector<uint8_t>& packed, int w, int h, int ch, int pad) {
  Image8u img(w, h, ch, w * ch + pad);
  for (int y = 0; y < h; ++y) std::memcpy(img.row(y), &packed[size_t(y) * w * ch], size_t(w) * ch);
  return img;
}

// A guarded output image whose pixels start as `fill`.
inline Image8u output(int w, int h, int ch, int pad, uint8_t fill) {
  Image8u img(w, h, ch, w * ch + pad);
  for (int y = 0; y < h; ++y) std::memset(img.row(y), fill, size_t(w) * ch);
  return img;
}

struct Video {
  int width, height, channels;
  int square = 12;  // side of the moving square
  int speed = 2;    // pixels a frame, to the right and down
  uint32_t seed = 7;

  Video(int w, int h, int ch) : width(w), height(h), channels(ch) {}

  // The square's top-left corner in frame n (it enters from the left).
  int squareX(int n) const { return (n * speed) % (width + square) - square; }
  int squareY(int) const { return height / 3; }
  bool inSquare(int n, int x, int y) const {
    const int sx = squareX(n), sy = squareY(n);
    return x >= sx && x < sx + square && y >= sy && y < sy + square;
  }
  // The background without noise: a smooth texture between 40 and 120.
  uint8_t base(int x, int y, int c) const {
    return static_cast<uint8_t>(40 + (x * 3 + y * 5 + c * 17) % 80);
  }
  // Frame n, `step` bytes a row; noise of at most `noise` either way.
  std::vector<uint8_t> frame(int n, int step, int noise = 2, bool withSquare = true) const {
    std::vector<uint8_t> f(static_cast<size_t>(step) * height, 0xA5);
    std::mt19937 gen(seed * 1000003u + static_cast<uint32_t>(n));
    std::uniform_int_distribution<int> jitter(-noise, noise);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) {
          const int v =
              withSquare && inSquare(n, x, y) ? 230 - 10 * c : base(x, y, c) + jitter(gen);
          f[static_cast<size_t>(step) * y + x * channels + c] = static_cast<uint8_t>(v);
        }
    return f;
  }
};

}  // namespace motiontest
