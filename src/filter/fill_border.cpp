#include "filter/fill_border.h"

#include <cstring>

namespace {

int floorMod(int x, int n) {
  const int m = x % n;
  return m < 0 ? m + n : m;
}

// One pixel of the border-extended row, x outside 0..W-1.
template <class T>
T borderPixel(const T* p, int x, int W, bool longRow, int type, bool left, bool right,
              T value) {
  if ((x < 0 && left) || (x >= W && right)) return p[x];
  switch (type) {
    case 0:
      return value;
    case 1:
      return x < 0 ? p[0] : p[W - 1];
    case 2:
      return p[floorMod(x, W)];
    default: {
      const int d = type == 3 ? 1 : 0;
      // A long row, or a short row with the far side in memory, reflects
      // once and may read on into that memory.
      if (x < 0 && (longRow || right)) return p[-x - 1 + d];
      if (x >= W && (longRow || left)) return p[2 * W - 1 - x - d];
      // Otherwise the reflection bounces between the row's two ends.
      if (type == 3 && W > 1) {
        const int m = floorMod(x, 2 * W - 2);
        return p[m < W ? m : 2 * W - 2 - m];
      }
      const int m = floorMod(x, 2 * W);
      return p[m < W ? m : 2 * W - 1 - m];
    }
  }
}

template <class T>
int fillBorder(const T* p, T* e, int W, int k, int a, int borderType, T value) {
  const int type = borderType & 15;
  if (type > 4) return 0;
  const bool left = borderType & 0x40, right = borderType & 0x80;
  const int R = k - 1 - a;
  if (W >= k) {
    // Left border from e[a-1] down, so each pixel is written once in order.
    for (int m = 1; m <= a; ++m) e[a - m] = borderPixel(p, -m, W, true, type, left, right, value);
    if (k > 1) {
      std::memcpy(e + a, p, sizeof(T) * (k - 1));
      std::memcpy(e + a + k - 1, p + W - k + 1, sizeof(T) * (k - 1));
    }
    T* tail = e + a + 2 * (k - 1);
    for (int m = 0; m < R; ++m) tail[m] = borderPixel(p, W + m, W, true, type, left, right, value);
    return a + k - 1;
  }
  for (int m = 1; m <= a; ++m) e[a - m] = borderPixel(p, -m, W, false, type, left, right, value);
  std::memcpy(e + a, p, sizeof(T) * W);
  for (int m = 0; m < R; ++m) e[a + W + m] = borderPixel(p, W + m, W, false, type, left, right, value);
  return a;
}

}  // namespace

int FillBorder_8u_C1(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize,
                     int xAnchor, int borderType, uint8_t borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}

int FillBorder_16s_C1(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, int16_t borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}

int FillBorder_32f_C1(const float* pSrcRow, float* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, float borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}
