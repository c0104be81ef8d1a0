// Typed access to the pyramid exports for the tests: one template per
// operation over element type and channel count, plus conversions between
// guarded images and the models' images.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/ref_pyramid.h"

namespace pyrtest {

// Each template picks one pyramid export at compile time from the element type, then its one- or
// three-channel form from CH. The down and up halves have the same shape: an init call creates a
// state through a pointer, run calls take that state, and a free call releases it. Nothing is
// checked or changed on the way, so a test sees the status exactly as the export returned it.
// TapOf fixes the type of the k array: float for float images, int16_t for the integer ones.
template <class T>
using TapOf = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;

// Any CH other than 1 selects the three-channel export, and any T other than uint8_t or uint16_t
// lands in the 32f branch.
template <class T, int CH>
StatusCode downInit(PyramidLayerDownState** st, RoiSize roi, float rate, const TapOf<T>* k, int K,
                    int mode = 2) {
  // if constexpr is needed here: the discarded branches would pass k with the wrong pointer type.
  // The choice on CH is an ordinary conditional, so both calls in a branch are compiled and must
  // accept the same arguments.
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerDownInitAlloc_8u_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerDownInitAlloc_8u_C3R(st, roi, rate, k, K, mode);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerDownInitAlloc_16u_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerDownInitAlloc_16u_C3R(st, roi, rate, k, K, mode);
  else
    return CH == 1 ? pxliPyramidLayerDownInitAlloc_32f_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerDownInitAlloc_32f_C3R(st, roi, rate, k, K, mode);
}

// One state type serves every form, so the compiler cannot notice a mismatch. Call this with the
// same T and CH as the downInit that made the state.
template <class T, int CH>
StatusCode downFree(PyramidLayerDownState* st) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerDownFree_8u_C1R(st) : pxliPyramidLayerDownFree_8u_C3R(st);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerDownFree_16u_C1R(st) : pxliPyramidLayerDownFree_16u_C3R(st);
  else
    return CH == 1 ? pxliPyramidLayerDownFree_32f_C1R(st) : pxliPyramidLayerDownFree_32f_C3R(st);
}

// Source pointer, step and size come first, then the same three for the destination, then the
// state from downInit.
template <class T, int CH>
StatusCode down(const T* s, int ss, RoiSize sr, T* d, int ds, RoiSize dr,
                PyramidLayerDownState* st) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerDown_8u_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerDown_8u_C3R(s, ss, sr, d, ds, dr, st);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerDown_16u_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerDown_16u_C3R(s, ss, sr, d, ds, dr, st);
  else
    return CH == 1 ? pxliPyramidLayerDown_32f_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerDown_32f_C3R(s, ss, sr, d, ds, dr, st);
}

// Works as downInit does, but fills a PyramidLayerUpState, so passing an up state to a down call
// does not compile.
template <class T, int CH>
StatusCode upInit(PyramidLayerUpState** st, RoiSize roi, float rate, const TapOf<T>* k, int K,
                  int mode = 2) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerUpInitAlloc_8u_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerUpInitAlloc_8u_C3R(st, roi, rate, k, K, mode);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerUpInitAlloc_16u_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerUpInitAlloc_16u_C3R(st, roi, rate, k, K, mode);
  else
    return CH == 1 ? pxliPyramidLayerUpInitAlloc_32f_C1R(st, roi, rate, k, K, mode)
                   : pxliPyramidLayerUpInitAlloc_32f_C3R(st, roi, rate, k, K, mode);
}

template <class T, int CH>
StatusCode upFree(PyramidLayerUpState* st) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerUpFree_8u_C1R(st) : pxliPyramidLayerUpFree_8u_C3R(st);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerUpFree_16u_C1R(st) : pxliPyramidLayerUpFree_16u_C3R(st);
  else
    return CH == 1 ? pxliPyramidLayerUpFree_32f_C1R(st) : pxliPyramidLayerUpFree_32f_C3R(st);
}

template <class T, int CH>
StatusCode up(const T* s, int ss, RoiSize sr, T* d, int ds, RoiSize dr, PyramidLayerUpState* st) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return CH == 1 ? pxliPyramidLayerUp_8u_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerUp_8u_C3R(s, ss, sr, d, ds, dr, st);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return CH == 1 ? pxliPyramidLayerUp_16u_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerUp_16u_C3R(s, ss, sr, d, ds, dr, st);
  else
    return CH == 1 ? pxliPyramidLayerUp_32f_C1R(s, ss, sr, d, ds, dr, st)
                   : pxliPyramidLayerUp_32f_C3R(s, ss, sr, d, ds, dr, st);
}

template <class T>
refpyr::Img<T> toImg(const pxltest::GuardedImage<T>& g) {
  refpyr::Img<T> m(g.width(), g.height(), g.channels());
  // Replaces the vector the constructor made with the image's pixels, row after row and without
  // the step padding.
  m.v = g.pixels();
  return m;
}

// Bitwise equality (floats compared by their bits, so -0 and NaN count).
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // The sizes are compared first, so memcmp never reads past the shorter vector.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace pyrtest
