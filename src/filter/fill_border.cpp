#include "filter/fill_border.h"

#include <cstddef>
#include <cstring>

namespace {

int floorMod(int x, int n) {
  const int m = x % n;
  return m < 0 ? m + n : m;
}

// Pixel i of a row whose pixels lie S elements apart.
template <int S, class T>
inline T px(const T* p, int i) { return p[static_cast<ptrdiff_t>(S) * i]; }

// Copies n pixels of a row of stride S into e (same stride).
template <int S, class T>
inline void copyPixels(T* e, const T* p, int n) {
  if constexpr (S == 1) {
    std::memcpy(e, p, sizeof(T) * n);
  } else {
    for (int i = 0; i < n; ++i) e[S * i] = p[S * i];
  }
}

// One pixel of the border-extended row, x outside 0..W-1.
template <int S, class T>
T borderPixel(const T* p, int x, int W, bool longRow, int type, bool left, bool right,
              T value) {
  if ((x < 0 && left) || (x >= W && right)) return px<S>(p, x);
  switch (type) {
    case 0:
      return value;
    case 1:
      return x < 0 ? p[0] : px<S>(p, W - 1);
    case 2:
      return px<S>(p, floorMod(x, W));
    default: {
      const int d = type == 3 ? 1 : 0;
      // A long row, or a short row with the far side in memory, reflects
      // once and may read on into that memory.
      if (x < 0 && (longRow || right)) return px<S>(p, -x - 1 + d);
      if (x >= W && (longRow || left)) return px<S>(p, 2 * W - 1 - x - d);
      // Otherwise the reflection bounces between the row's two ends.
      if (type == 3 && W > 1) {
        const int m = floorMod(x, 2 * W - 2);
        return px<S>(p, m < W ? m : 2 * W - 2 - m);
      }
      const int m = floorMod(x, 2 * W);
      return px<S>(p, m < W ? m : 2 * W - 1 - m);
    }
  }
}

// S > 1: one channel of an interleaved row, its edge pixels written S
// elements apart (edge pixel i at e[S * i]).
template <int S = 1, class T>
int fillBorder(const T* p, T* e, int W, int k, int a, int borderType, T value) {
  const int type = borderType & 15;
  if (type > 4) return 0;
  const bool left = borderType & 0x40, right = borderType & 0x80;
  const int R = k - 1 - a;
  if (W >= k) {
    // Left border from e[a-1] down, so each pixel is written once in order.
    for (int m = 1; m <= a; ++m)
      e[S * (a - m)] = borderPixel<S>(p, -m, W, true, type, left, right, value);
    if (k > 1) {
      copyPixels<S>(e + S * a, p, k - 1);
      copyPixels<S>(e + S * (a + k - 1), p + S * (W - k + 1), k - 1);
    }
    T* tail = e + S * (a + 2 * (k - 1));
    for (int m = 0; m < R; ++m)
      tail[S * m] = borderPixel<S>(p, W + m, W, true, type, left, right, value);
    return a + k - 1;
  }
  for (int m = 1; m <= a; ++m)
    e[S * (a - m)] = borderPixel<S>(p, -m, W, false, type, left, right, value);
  copyPixels<S>(e + S * a, p, W);
  for (int m = 0; m < R; ++m)
    e[S * (a + W + m)] = borderPixel<S>(p, W + m, W, false, type, left, right, value);
  return a;
}

// Three interleaved channels, channel c's constant border values[c] (read
// only under type 0); flag bits are not honoured.
template <class T>
int fillBorderC3(const T* p, T* e, int W, int k, int a, int borderType, const T* values) {
  const int type = borderType & 15;
  int r = 0;
  for (int c = 0; c < 3; ++c)
    r = fillBorder<3>(p + c, e + c, W, k, a, type, type == 0 ? values[c] : T{});
  return r;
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

int FillBorder_8u_C3(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize,
                     int xAnchor, int borderType, const uint8_t* pBorderValues) {
  return fillBorderC3(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, pBorderValues);
}

int FillBorder_16s_C3(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, const int16_t* pBorderValues) {
  return fillBorderC3(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, pBorderValues);
}
