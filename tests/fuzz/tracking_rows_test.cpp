// Rows of the pyramid records and sizes and the sub-pixel copies.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

PyramidRecord* makePyramid(Call&, RoiSize roi) {
  PyramidRecord* p = nullptr;
  return pxliPyramidInitAlloc(&p, 3, roi, 2.f) == StatusOk ? p : nullptr;
}
using Pyramid = StateOf<PyramidRecord, makePyramid, pxliPyramidFree>;

// Layer states of rate 2 with a five-tap kernel, built by the constructor
// under test's own family.
template <class S, class Tap, auto Ctor>
S* makeLayer(Call&, RoiSize roi) {
  const Tap taps[5] = {Tap(1), Tap(4), Tap(6), Tap(4), Tap(1)};
  S* p = nullptr;
  return Ctor(&p, roi, 2.0f, taps, 5, 2) == StatusOk ? p : nullptr;
}
#define PXLFUZZ_LAYER(Dir, T, Tap)                                                       \
  using Dir##T = StateOf<PyramidLayer##Dir##State,                                       \
                         makeLayer<PyramidLayer##Dir##State, Tap,                        \
                                   pxliPyramidLayer##Dir##InitAlloc_##T>,                \
                         pxliPyramidLayer##Dir##Free_##T>;
PXLFUZZ_LAYER(Down, 8u_C1R, int16_t)
PXLFUZZ_LAYER(Down, 8u_C3R, int16_t)
PXLFUZZ_LAYER(Down, 16u_C1R, int16_t)
PXLFUZZ_LAYER(Down, 16u_C3R, int16_t)
PXLFUZZ_LAYER(Down, 32f_C1R, float)
PXLFUZZ_LAYER(Down, 32f_C3R, float)
PXLFUZZ_LAYER(Up, 8u_C1R, int16_t)
PXLFUZZ_LAYER(Up, 8u_C3R, int16_t)
PXLFUZZ_LAYER(Up, 16u_C1R, int16_t)
PXLFUZZ_LAYER(Up, 16u_C3R, int16_t)
PXLFUZZ_LAYER(Up, 32f_C1R, float)
PXLFUZZ_LAYER(Up, 32f_C3R, float)
#undef PXLFUZZ_LAYER

// clang-format off
const Row kTrackingRows[] = {
    PXLFUZZ_ROW(pxliGetPyramidDownROI, QueryRoi, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliGetPyramidUpROI, QueryRoi, OutVal<RoiSize>, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliPyramidInitAlloc, NewState<Pyramid>, Level, Roi, Rate),
    PXLFUZZ_ROW(pxliPyramidFree, StateToFree<Pyramid>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_8u_C1R, NewState<Down8u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_8u_C1R, StateToFree<Down8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_8u_C3R, NewState<Down8u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_8u_C3R, StateToFree<Down8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_16u_C1R, NewState<Down16u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_16u_C1R, StateToFree<Down16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_16u_C3R, NewState<Down16u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_16u_C3R, StateToFree<Down16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_32f_C1R, NewState<Down32f_C1R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_32f_C1R, StateToFree<Down32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_32f_C3R, NewState<Down32f_C3R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_32f_C3R, StateToFree<Down32f_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_8u_C1R, NewState<Up8u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_8u_C1R, StateToFree<Up8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_8u_C3R, NewState<Up8u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_8u_C3R, StateToFree<Up8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_16u_C1R, NewState<Up16u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_16u_C1R, StateToFree<Up16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_16u_C3R, NewState<Up16u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_16u_C3R, StateToFree<Up16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_32f_C1R, NewState<Up32f_C1R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_32f_C1R, StateToFree<Up32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_32f_C3R, NewState<Up32f_C3R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_32f_C3R, StateToFree<Up32f_C3R>),
    PXLFUZZ_ROW(pxliCopySubpix_8u_C1R, InPlusOne<u8>, Out<u8>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_8u16u_C1R_Sfs, InPlusOne<u8>, Out<u16>, Roi, Val<int>, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_8u32f_C1R, InPlusOne<u8>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_16u_C1R, InPlusOne<u16>, Out<u16>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_16u32f_C1R, InPlusOne<u16>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_32f_C1R, InPlusOne<f32>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u_C1R, In<u8>, Roi, OutWin<u8>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u16u_C1R_Sfs, In<u8>, Roi, OutWin<u16>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>, Val<int>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u32f_C1R, In<u8>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_16u_C1R, In<u16>, Roi, OutWin<u16>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_16u32f_C1R, In<u16>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_32f_C1R, In<f32>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
};
// clang-format on

PXLFUZZ_AREA(Tracking, kTrackingRows);

}  // namespace
}  // namespace pxlfuzz
