// Rows of the motion operations: absolute differences, accumulation,
// motion history and the foreground models (states from their constructors).
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

using GaussC1 =
    StateOf<ForegroundGaussianState,
            makeForeground<ForegroundGaussianState, pxliForegroundGaussianInitAlloc_8u_C1R, 1>,
            pxliForegroundGaussianFree_8u_C1R>;
using GaussC3 =
    StateOf<ForegroundGaussianState,
            makeForeground<ForegroundGaussianState, pxliForegroundGaussianInitAlloc_8u_C3R, 3>,
            pxliForegroundGaussianFree_8u_C3R>;
using HistC1 =
    StateOf<ForegroundHistogramState,
            makeForeground<ForegroundHistogramState, pxliForegroundHistogramInitAlloc_8u_C1R, 1>,
            pxliForegroundHistogramFree_8u_C1R>;
using HistC3 =
    StateOf<ForegroundHistogramState,
            makeForeground<ForegroundHistogramState, pxliForegroundHistogramInitAlloc_8u_C3R, 3>,
            pxliForegroundHistogramFree_8u_C3R>;

// clang-format off
const Row kMotionRows[] = {
    PXLFUZZ_ROW(pxliAbsDiff_8u_C1R, In<u8>, In<u8>, Out<u8>, Roi),
    PXLFUZZ_ROW(pxliAbsDiff_8u_C3R, In<u8, 3>, In<u8, 3>, Out<u8, 3>, Roi),
    PXLFUZZ_ROW(pxliAbsDiff_16u_C1R, In<u16>, In<u16>, Out<u16>, Roi),
    PXLFUZZ_ROW(pxliAbsDiff_32f_C1R, In<f32>, In<f32>, Out<f32>, Roi),
    PXLFUZZ_ROW(pxliAbsDiffC_8u_C1R, In<u8>, Out<u8>, Roi, Val<int>),
    PXLFUZZ_ROW(pxliAbsDiffC_16u_C1R, In<u16>, Out<u16>, Roi, Val<int>),
    PXLFUZZ_ROW(pxliAbsDiffC_32f_C1R, In<f32>, Out<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAdd_8u32f_C1IR, In<u8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAdd_8s32f_C1IR, In<s8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAdd_16u32f_C1IR, In<u16>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_8u32f_C1IR, In<u8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_8s32f_C1IR, In<s8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_16u32f_C1IR, In<u16>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_32f_C1IR, In<f32>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_8u32f_C1IR, In<u8>, In<u8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_8s32f_C1IR, In<s8>, In<s8>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_16u32f_C1IR, In<u16>, In<u16>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_32f_C1IR, In<f32>, In<f32>, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddWeighted_8u32f_C1IR, In<u8>, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_8s32f_C1IR, In<s8>, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_16u32f_C1IR, In<u16>, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_32f_C1IR, In<f32>, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_32f_C1R, In<f32>, In<f32>, Out<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAdd_8u32f_C1IMR, In<u8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAdd_8s32f_C1IMR, In<s8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAdd_16u32f_C1IMR, In<u16>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAdd_32f_C1IMR, In<f32>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_8u32f_C1IMR, In<u8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_8s32f_C1IMR, In<s8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_16u32f_C1IMR, In<u16>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddSquare_32f_C1IMR, In<f32>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_8u32f_C1IMR, In<u8>, In<u8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_8s32f_C1IMR, In<s8>, In<s8>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_16u32f_C1IMR, In<u16>, In<u16>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddProduct_32f_C1IMR, In<f32>, In<f32>, MaskImg, InOut<f32>, Roi),
    PXLFUZZ_ROW(pxliAddWeighted_8u32f_C1IMR, In<u8>, MaskImg, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_8s32f_C1IMR, In<s8>, MaskImg, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_16u32f_C1IMR, In<u16>, MaskImg, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliAddWeighted_32f_C1IMR, In<f32>, MaskImg, InOut<f32>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliUpdateMotionHistory_8u32f_C1IR, In<u8>, InOut<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliUpdateMotionHistory_16u32f_C1IR, In<u16>, InOut<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliUpdateMotionHistory_32f_C1IR, In<f32>, InOut<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliForegroundGaussianInitAlloc_8u_C1R, In<u8>, Roi, Model, NewState<GaussC1>),
    PXLFUZZ_ROW(pxliForegroundGaussianFree_8u_C1R, StateToFree<GaussC1>),
    PXLFUZZ_ROW(pxliForegroundGaussianInitAlloc_8u_C3R, In<u8, 3>, Roi, Model, NewState<GaussC3>),
    PXLFUZZ_ROW(pxliForegroundGaussianFree_8u_C3R, StateToFree<GaussC3>),
    PXLFUZZ_ROW(pxliForegroundGaussian_8u_C1R, In<u8>, OutAnyStep<u8>, OutAnyStep<u8>, Roi, State<GaussC1, GaussC3>),
    PXLFUZZ_ROW(pxliForegroundGaussian_8u_C3R, In<u8, 3>, OutAnyStep<u8, 3>, OutAnyStep<u8>, Roi, State<GaussC3, GaussC1>),
    PXLFUZZ_ROW(pxliForegroundHistogramInitAlloc_8u_C1R, In<u8>, Roi, Model, NewState<HistC1>),
    PXLFUZZ_ROW(pxliForegroundHistogramFree_8u_C1R, StateToFree<HistC1>),
    PXLFUZZ_ROW(pxliForegroundHistogramInitAlloc_8u_C3R, In<u8, 3>, Roi, Model, NewState<HistC3>),
    PXLFUZZ_ROW(pxliForegroundHistogramFree_8u_C3R, StateToFree<HistC3>),
    PXLFUZZ_ROW(pxliForegroundHistogram_8u_C1R, In<u8>, OutAnyStep<u8>, Roi, State<HistC1, HistC3>),
    PXLFUZZ_ROW(pxliForegroundHistogramUpdate_8u_C1R, In<u8>, InAnyStep<u8>, OutAnyStep<u8>, Roi, State<HistC1, HistC3>),
    PXLFUZZ_ROW(pxliForegroundHistogram_8u_C3R, In<u8, 3>, OutAnyStep<u8>, Roi, State<HistC3, HistC1>),
    PXLFUZZ_ROW(pxliForegroundHistogramUpdate_8u_C3R, In<u8, 3>, InAnyStep<u8>, OutAnyStep<u8, 3>, Roi, State<HistC3, HistC1>),
};
// clang-format on

PXLFUZZ_AREA(Motion, kMotionRows);

}  // namespace
}  // namespace pxlfuzz
