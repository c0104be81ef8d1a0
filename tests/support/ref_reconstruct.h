// Plain reading of the grey-level reconstruction: clip the marker by the
// mask, then give every pixel clip(mask, comb(itself and its 4 or 8
// neighbours)) again and again until no pixel changes. Dilation combines
// by maximum and clips by minimum, erosion the reverse. A number wins over
// NaN when combining, a NaN mask value does not clip, NaN to NaN is no
// change.
#pragma once

#include <cmath>
#include <vector>

namespace pxltest::recon {

template <class T>
bool isNan(T v) {
  return v != v;
}

template <class T>
T comb(bool dilate, T a, T b) {
  if (isNan(a)) return b;
  if (isNan(b)) return a;
  return dilate ? (a > b ? a : b) : (a < b ? a : b);
}

template <class T>
T clip(bool dilate, T mask, T v) {
  if (isNan(mask)) return v;
  return dilate ? (mask < v ? mask : v) : (mask > v ? mask : v);
}

template <class T>
bool same(T a, T b) {
  return a == b || (isNan(a) && isNan(b));
}

// Marker and mask packed w x h; returns the reconstruction.
template <class T>
std::vector<T> refReconstruct(std::vector<T> m, const std::vector<T>& mask, int w, int h,
                              bool dilate, bool eight) {
  for (size_t i = 0; i < m.size(); ++i) m[i] = clip(dilate, mask[i], m[i]);
  auto update = [&](int x, int y) {
    const size_t i = static_cast<size_t>(y) * w + x;
    T v = m[i];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!eight && dx != 0 && dy != 0) continue;
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        v = comb(dilate, v, m[static_cast<size_t>(ny) * w + nx]);
      }
    v = clip(dilate, mask[i], v);
    const bool changed = !same(v, m[i]);
    m[i] = v;
    return changed;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) changed |= update(x, y);
    for (int y = h - 1; y >= 0; --y)
      for (int x = w - 1; x >= 0; --x) changed |= update(x, y);
  }
  return m;
}

}  // namespace pxltest::recon
