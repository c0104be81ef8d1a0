// Plain readings of the min/max filters and the 3x3 peak finder: every
// output is the extremum of the window's pixels that lie inside the row or
// region, taken one pixel at a time; peaks are tested pixel by pixel against
// their whole neighbourhood.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "pxlcv.h"

namespace pxltest::minmax {

template <class T>
T pick(bool isMax, T a, T b) {
  return isMax ? (b > a ? b : a) : (b < a ? b : a);
}

// Running extremum of one row of W pixels with ch channels.
template <class T>
std::vector<T> refRow(const T* src, int W, int ch, int maskW, int anchorX, bool isMax) {
  std::vector<T> out(static_cast<size_t>(W) * ch);
  for (int x = 0; x < W; ++x) {
    const int lo = std::max(0, x - anchorX), hi = std::min(W - 1, x - anchorX + maskW - 1);
    for (int c = 0; c < ch; ++c) {
      T v = src[x * ch + c];
      for (int j = lo; j <= hi; ++j) v = pick(isMax, v, src[j * ch + c]);
      out[x * ch + c] = v;
    }
  }
  return out;
}

// Rectangle filter of a W x H image (rows packed, ch channels) with the
// edge pixels replicated: the extremum over the window clipped to the image,
// taken along the rows and then along the columns.
template <class T>
std::vector<T> refRect(const std::vector<T>& img, int W, int H, int ch, RoiSize mask,
                       ImagePoint anchor, bool isMax) {
  const size_t row = static_cast<size_t>(W) * ch;
  std::vector<T> tmp(img.size()), out(img.size());
  for (int y = 0; y < H; ++y) {
    const auto r = refRow(img.data() + row * y, W, ch, mask.width, anchor.x, isMax);
    std::copy(r.begin(), r.end(), tmp.begin() + row * y);
  }
  for (int y = 0; y < H; ++y) {
    const int lo = std::max(0, y - anchor.y), hi = std::min(H - 1, y - anchor.y + mask.height - 1);
    for (size_t i = 0; i < row; ++i) {
      T v = tmp[row * y + i];
      for (int r = lo; r <= hi; ++r) v = pick(isMax, v, tmp[row * r + i]);
      out[row * y + i] = v;
    }
  }
  return out;
}

// Equal to the extremum, or within the smallest normal float of it; the
// equality comes first so infinities are compared like other values.
inline bool refIsPeak(float v, float hi, float lo, float threshold) {
  if (!(std::fabs(v) > threshold)) return false;
  const float m = v > 0 ? hi : lo;
  return v == m || std::fabs(v - m) <= 1.17549435e-38f;
}
inline bool refIsPeak(int32_t v, int32_t hi, int32_t lo, int32_t threshold) {
  const int64_t mag = std::llabs(static_cast<int64_t>(v));
  return mag > threshold && (v >= 1 ? v == hi : v == lo);
}

// Peaks of a W x H image (packed rows) in raster order, at most maxCount.
template <class T>
std::vector<ImagePoint> refPeaks(const std::vector<T>& img, int W, int H, T threshold, int maxCount,
                                 int norm, int border) {
  std::vector<ImagePoint> out;
  for (int y = border; y < H - border; ++y)
    for (int x = border; x < W - border; ++x) {
      T hi = img[static_cast<size_t>(y) * W + x], lo = hi;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (norm == 1 && dx != 0 && dy != 0) continue;
          const T v = img[static_cast<size_t>(y + dy) * W + x + dx];
          hi = pick(true, hi, v);
          lo = pick(false, lo, v);
        }
      if (refIsPeak(img[static_cast<size_t>(y) * W + x], hi, lo, threshold)) {
        out.push_back(ImagePoint{x, y});
        if (static_cast<int>(out.size()) == maxCount) return out;
      }
    }
  return out;
}

}  // namespace pxltest::minmax
