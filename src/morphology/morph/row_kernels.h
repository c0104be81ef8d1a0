// The running row extremum the row-run path calls once per source row and
// run length: output x is the extremum of the source pixels
// max(0, x - anchorX) .. min(width - 1, x - anchorX + maskW - 1), channel by
// channel.
#pragma once

#include "morphology/morph/morph_ops.h"

namespace pxl::morph {

template <class T>
using RowKernel = void (*)(const T* src, T* dst, int width, int maskW, int anchorX);

template <class T, int CH, class Op>
void plainRowExtremum(const T* src, T* dst, int width, int maskW, int anchorX) {
  for (int x = 0; x < width; ++x) {
    const int lo = x - anchorX < 0 ? 0 : x - anchorX;
    const int hi = x - anchorX + maskW - 1 < width ? x - anchorX + maskW - 1 : width - 1;
    for (int c = 0; c < CH; ++c) {
      T a = src[lo * CH + c];
      for (int k = lo + 1; k <= hi; ++k) a = Op::pick(a, src[k * CH + c]);
      dst[x * CH + c] = a;
    }
  }
}

template <class T, int CH, class Op>
RowKernel<T> rowKernelFor(int, int) {
  return &plainRowExtremum<T, CH, Op>;
}

}  // namespace pxl::morph
