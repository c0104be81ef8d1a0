// One output row of flat dilation or erosion by an arbitrary mask. Every
// mask element is visited for every pixel, member or not: its select-table
// entry turns the element under a non-member into the neutral value, so the
// loops carry no branch on the mask and one instruction serves 16 bytes or
// 4 floats.
//
// The window is maskH rows srcStep bytes apart; output element e (pixel
// e / CH, channel e % CH) folds window elements e + j x CH of every row for
// j < maskW. The kernel writes width x CH elements and reads, in each window
// row, only elements 0 .. (width + maskW - 1) x CH - 1: the last vector is
// placed to end at the last output element instead of running past it.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "morphology/morph/morph_ops.h"

namespace pxl::morph {

// NV vectors of output starting at element e.
template <class T, int CH, class Op, int NV>
inline void selectVectors(const T* src, int srcStep, T* dst, int e, const uint8_t* table, int maskW,
                          int maskH) {
  using X = Lanes<T>;
  constexpr int L = X::kCount;
  typename X::V acc[NV];
  for (int k = 0; k < NV; ++k) acc[k] = splat(Op::template neutral<T>());
  for (int i = 0; i < maskH; ++i) {
    const T* p = pxl::rowAt(src, srcStep, i) + e;
    const uint8_t* t = table + 16 * static_cast<ptrdiff_t>(i) * maskW;
    for (int j = 0; j < maskW; ++j, p += CH, t += 16) {
      const auto entry = loadEntry<T>(t);
      for (int k = 0; k < NV; ++k)
        acc[k] = Op::template vext<T>(acc[k], Op::select(X::load(p + k * L), entry));
    }
  }
  for (int k = 0; k < NV; ++k) X::store(dst + e + k * L, acc[k]);
}

template <class T, int CH, class Op>
inline T selectElement(const T* src, int srcStep, int e, const uint8_t* table, int maskW,
                       int maskH) {
  T acc = Op::template neutral<T>();
  for (int i = 0; i < maskH; ++i) {
    const T* p = pxl::rowAt(src, srcStep, i) + e;
    const uint8_t* t = table + 16 * static_cast<ptrdiff_t>(i) * maskW;
    for (int j = 0; j < maskW; ++j, p += CH, t += 16) {
      T entry;
      std::memcpy(&entry, t, sizeof(T));
      acc = Op::ext(acc, Op::select(*p, entry));
    }
  }
  return acc;
}

template <class T, int CH, class Op>
void selectRow(const T* src, int srcStep, T* dst, int width, const uint8_t* table, int maskW,
               int maskH) {
  constexpr int L = Lanes<T>::kCount;
  const int n = width * CH;
  if (n < L) {
    for (int e = 0; e < n; ++e)
      dst[e] = selectElement<T, CH, Op>(src, srcStep, e, table, maskW, maskH);
    return;
  }
  int e = 0;
  for (; e + 4 * L <= n; e += 4 * L)
    selectVectors<T, CH, Op, 4>(src, srcStep, dst, e, table, maskW, maskH);
  for (; e + L <= n; e += L) selectVectors<T, CH, Op, 1>(src, srcStep, dst, e, table, maskW, maskH);
  if (e < n) selectVectors<T, CH, Op, 1>(src, srcStep, dst, n - L, table, maskW, maskH);
}

}  // namespace pxl::morph
