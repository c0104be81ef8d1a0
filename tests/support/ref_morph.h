// Plain references of the flat and grey-scale morphology: for every output
// pixel, the window placed with its anchor on the pixel, every position
// outside the image taking the nearest image pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace refmorph {

// A flat mask: w x h bytes, non-zero is a member.
struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
  uint8_t at(int x, int y) const { return bits[static_cast<size_t>(y) * w + x]; }
};

// The mask turned by 180 degrees.
inline Mask turned(const Mask& m) {
  Mask t = m;
  std::reverse(t.bits.begin(), t.bits.end());
  return t;
}

// Images here are packed: w x h pixels of ch interleaved elements.
template <class T>
std::vector<T> flat(const std::vector<T>& src, int w, int h, int ch, const Mask& m, int ax, int ay,
                    bool dilate) {
  std::vector<T> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) {
        bool any = false;
        T best{};
        for (int i = 0; i < m.h; ++i)
          for (int j = 0; j < m.w; ++j) {
            if (!m.at(j, i)) continue;
            const int sx = std::clamp(x - ax + j, 0, w - 1);
            const int sy = std::clamp(y - ay + i, 0, h - 1);
            const T v = src[(static_cast<size_t>(sy) * w + sx) * ch + c];
            if (!any || (dilate ? v > best : v < best)) best = v;
            any = true;
          }
        const size_t k = (static_cast<size_t>(y) * w + x) * ch + c;
        out[k] = any ? best : src[k];
      }
  return out;
}

// a - b with negative differences 0 (floats: +0.0, also for NaN and -0.0).
template <class T>
std::vector<T> differencePositive(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out(a.size());
  for (size_t k = 0; k < a.size(); ++k) {
    if constexpr (std::is_floating_point_v<T>) {
      const T d = a[k] - b[k];
      out[k] = d > 0 ? d : T(0);
    } else {
      out[k] = a[k] > b[k] ? static_cast<T>(a[k] - b[k]) : T(0);
    }
  }
  return out;
}

// Grey-scale: the extremum of src + value over every position; 8u values
// are int32 and results clamp to 0..255 (sums in 64 bits); 32f sums are
// single precision.
template <class T, class V>
std::vector<T> gray(const std::vector<T>& src, int w, int h, const std::vector<V>& values, int mw,
                    int mh, int ax, int ay, bool dilate) {
  std::vector<T> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if constexpr (std::is_floating_point_v<T>) {
        float best = dilate ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();
        for (int j = 0; j < mh; ++j)
          for (int i = 0; i < mw; ++i) {
            const int sx = std::clamp(x + i - ax, 0, w - 1);
            const int sy = std::clamp(y + j - ay, 0, h - 1);
            const float s =
                src[static_cast<size_t>(sy) * w + sx] + values[static_cast<size_t>(j) * mw + i];
            if (dilate ? s > best : s < best) best = s;
          }
        out[static_cast<size_t>(y) * w + x] = best;
      } else {
        int64_t best = dilate ? 0 : 255;
        for (int j = 0; j < mh; ++j)
          for (int i = 0; i < mw; ++i) {
            const int sx = std::clamp(x + i - ax, 0, w - 1);
            const int sy = std::clamp(y + j - ay, 0, h - 1);
            const int64_t s = static_cast<int64_t>(src[static_cast<size_t>(sy) * w + sx]) +
                              values[static_cast<size_t>(j) * mw + i];
            best = dilate ? std::max(best, s) : std::min(best, s);
          }
        out[static_cast<size_t>(y) * w + x] = static_cast<T>(std::clamp<int64_t>(best, 0, 255));
      }
    }
  return out;
}

}  // namespace refmorph
