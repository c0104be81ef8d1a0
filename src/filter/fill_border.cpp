#include "filter/fill_border.h"

#include <cstring>

#include "core/border_index.h"

namespace {

using pxl::borderPixel;

template <class T>
int fillBorder(const T* p, T* e, int W, int k, int a, int borderType, T value) {
  if ((borderType & 15) > 4) return 0;
  const int R = k - 1 - a;
  if (W >= k) {
    // Left border from e[a-1] down, so each pixel is written once in order.
    for (int m = 1; m <= a; ++m) e[a - m] = borderPixel(p, -m, W, borderType, value);
    if (k > 1) {
      std::memcpy(e + a, p, sizeof(T) * (k - 1));
      std::memcpy(e + a + k - 1, p + W - k + 1, sizeof(T) * (k - 1));
    }
    T* tail = e + a + 2 * (k - 1);
    for (int m = 0; m < R; ++m) tail[m] = borderPixel(p, W + m, W, borderType, value);
    return a + k - 1;
  }
  for (int m = 1; m <= a; ++m) e[a - m] = borderPixel(p, -m, W, borderType, value);
  std::memcpy(e + a, p, sizeof(T) * W);
  for (int m = 0; m < R; ++m) e[a + W + m] = borderPixel(p, W + m, W, borderType, value);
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
