// Smoothing of one pyramid level into the layer-down state's intermediate
// image: the banded separable kernels for levels larger than the kernel,
// the direct convolution for smaller ones, and the fused rate-2 pass of
// one-channel 8u levels with a 5-tap kernel.
#pragma once

#include <cstdint>

#include "pyramid/layer_down/layer_down_state.h"

namespace pxl::pyramid {

// Element types along the way: the row-pass buffers (exact integers for
// 8u and 16u) and the intermediate image (the smoothed pixel x 8 for the
// integer types).
template <class Src>
struct Smooth;
template <>
struct Smooth<uint8_t> {
  using Row = int32_t;
  using Mid = int16_t;
  static constexpr int rowShift = 8;
  static constexpr int shift = 15;
};
template <>
struct Smooth<uint16_t> {
  using Row = int32_t;
  using Mid = int32_t;
  static constexpr int rowShift = 10;
  static constexpr int shift = 13;
};
template <>
struct Smooth<float> {
  using Row = float;
  using Mid = float;
  static constexpr int rowShift = 0;
  static constexpr int shift = 0;
};

// What the caller does with each smoothed row while it is still in the
// cache: take(self, y, row, first) runs in the thread that smoothed image
// row y, once the row is complete; the rows from `first` (the band's first
// row) to y are complete then, those before it perhaps not yet. With evenRows only the even rows
// are smoothed (the others are not needed), each band's rows into one scratch row of its own;
// otherwise row y stays in the intermediate image at row y. The empty sink keeps every row.
template <class Mid>
struct RowSink {
  void (*take)(void* self, int y, Mid* row, int first) = nullptr;
  void* self = nullptr;
  bool evenRows = false;
};

// Smooths a w x h level (both above kerSize) into pMid (pitch in elements),
// in bands among the caller's team when it is called from inside a parallel
// region and the level is large enough.
template <class Src, int CH>
void smoothLevel(const Src* pSrc, int srcStep, RoiSize roi, const PyramidLayerDownState* st,
                 typename Smooth<Src>::Mid* pMid, int pitch,
                 const RowSink<typename Smooth<Src>::Mid>& sink = {});

// Smooths a level no larger than kerSize in one direction by the direct
// two-dimensional sum, mirroring (back and forth) beyond every edge.
template <class Src, int CH>
void smoothSmall(const Src* pSrc, int srcStep, RoiSize roi, const PyramidLayerDownState* st,
                 typename Smooth<Src>::Mid* pMid, int pitch,
                 const RowSink<typename Smooth<Src>::Mid>& sink = {});

// Smooths an 8u level with the state's 5-tap kernel and keeps every second
// row and column, straight into the ceil(w / 2) x ceil(h / 2) destination.
void smoothDecimate5_8u(const uint8_t* pSrc, int srcStep, RoiSize roi,
                        const PyramidLayerDownState* st, uint8_t* pDst, int dstStep);

}  // namespace pxl::pyramid
