#include "filter/fill_border.h"

#include <cstddef>
#include <cstring>

#include "core/border_index.h"

namespace {

// Pixel i of a row whose pixels lie S elements apart.
template <int S, class T>
inline T px(const T* p, int i) {
  return p[static_cast<ptrdiff_t>(S) * i];
}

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
inline T borderPixel(const T* p, int x, int W, int borderType, T value) {
  return pxl::borderPixel(p, x, W, borderType, value, S);
}

// S > 1: one channel of an interleaved row, its edge pixels written S
// elements apart (edge pixel i at e[S * i]).
template <int S = 1, class T>
int fillBorder(const T* p, T* e, int W, int k, int a, int borderType, T value) {
  if (pxl::borderTypeOf(borderType) > BorderMirrorRepeat) return 0;
  const int R = k - 1 - a;
  if (W >= k) {
    // Left border from e[a-1] down, so each pixel is written once in order.
    for (int m = 1; m <= a; ++m) e[S * (a - m)] = borderPixel<S>(p, -m, W, borderType, value);
    if (k > 1) {
      copyPixels<S>(e + S * a, p, k - 1);
      copyPixels<S>(e + S * (a + k - 1), p + S * (W - k + 1), k - 1);
    }
    T* tail = e + S * (a + 2 * (k - 1));
    for (int m = 0; m < R; ++m) tail[S * m] = borderPixel<S>(p, W + m, W, borderType, value);
    return a + k - 1;
  }
  for (int m = 1; m <= a; ++m) e[S * (a - m)] = borderPixel<S>(p, -m, W, borderType, value);
  copyPixels<S>(e + S * a, p, W);
  for (int m = 0; m < R; ++m) e[S * (a + W + m)] = borderPixel<S>(p, W + m, W, borderType, value);
  return a;
}

// Three interleaved channels, channel c's constant border values[c] (read
// only under type 0); flag bits are not honoured.
template <class T>
int fillBorderC3(const T* p, T* e, int W, int k, int a, int borderType, const T* values) {
  const int type = pxl::borderTypeOf(borderType);
  int r = 0;
  for (int c = 0; c < 3; ++c)
    r = fillBorder<3>(p + c, e + c, W, k, a, type, type == 0 ? values[c] : T{});
  return r;
}

}  // namespace

int FillBorder_8u_C1(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize, int xAnchor,
                     int borderType, uint8_t borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}

int FillBorder_16s_C1(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, int16_t borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}

int FillBorder_32f_C1(const float* pSrcRow, float* pEdge, int width, int kernelSize, int xAnchor,
                      int borderType, float borderValue) {
  return fillBorder(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, borderValue);
}

int FillBorder_8u_C3(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize, int xAnchor,
                     int borderType, const uint8_t* pBorderValues) {
  return fillBorderC3(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, pBorderValues);
}

int FillBorder_16s_C3(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, const int16_t* pBorderValues) {
  return fillBorderC3(pSrcRow, pEdge, width, kernelSize, xAnchor, borderType, pBorderValues);
}
