// Rows of the integral images, window deviations, means, deviations and extrema.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

// clang-format off
const Row kStatisticsRows[] = {
    PXLFUZZ_ROW(pxliIntegral_8u32s_C1R, In<u8>, OutGrown<s32, 1>, Roi, Val<int>),
    PXLFUZZ_ROW(pxliIntegral_8u32f_C1R, In<u8>, OutGrown<f32, 1>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliSqrIntegral_8u32s_C1R, In<u8>, OutGrown<s32, 1>, OutGrown<s32, 1>, Roi, Val<int>, Val<int>),
    PXLFUZZ_ROW(pxliSqrIntegral_8u32s64f_C1R, In<u8>, OutGrown<s32, 1>, OutGrown<f64, 1>, Roi, Val<int>, Val<f64>),
    PXLFUZZ_ROW(pxliSqrIntegral_8u32f64f_C1R, In<u8>, OutGrown<f32, 1>, OutGrown<f64, 1>, Roi, Val<f32>, Val<f64>),
    PXLFUZZ_ROW(pxliTiltedIntegral_8u32s_C1R, In<u8>, OutGrown<s32, 2>, Roi, Val<int>),
    PXLFUZZ_ROW(pxliTiltedIntegral_8u32f_C1R, In<u8>, OutGrown<f32, 2>, Roi, Val<f32>),
    PXLFUZZ_ROW(pxliTiltedSqrIntegral_8u32s_C1R, In<u8>, OutGrown<s32, 2>, OutGrown<s32, 2>, Roi, Val<int>, Val<int>),
    PXLFUZZ_ROW(pxliTiltedSqrIntegral_8u32s64f_C1R, In<u8>, OutGrown<s32, 2>, OutGrown<f64, 2>, Roi, Val<int>, Val<f64>),
    PXLFUZZ_ROW(pxliTiltedSqrIntegral_8u32f64f_C1R, In<u8>, OutGrown<f32, 2>, OutGrown<f64, 2>, Roi, Val<f32>, Val<f64>),
    PXLFUZZ_ROW(pxliRectStdDev_32f_C1R, Integral<f32, false>, Integral<f64, false>, Out<f32>, Roi, Rect),
    PXLFUZZ_ROW(pxliRectStdDev_32s32f_C1R, Integral<s32, false>, Integral<f64, false>, Out<f32>, Roi, Rect),
    PXLFUZZ_ROW(pxliRectStdDev_32s_C1RSfs, Integral<s32, false>, Integral<s32, false>, Out<s32>, Roi, Rect, Val<int>),
    PXLFUZZ_ROW(pxliTiltedRectStdDev_32f_C1R, Integral<f32, true>, Integral<f64, true>, Out<f32>, Roi, Rect),
    PXLFUZZ_ROW(pxliTiltedRectStdDev_32s32f_C1R, Integral<s32, true>, Integral<f64, true>, Out<f32>, Roi, Rect),
    PXLFUZZ_ROW(pxliTiltedRectStdDev_32s_C1RSfs, Integral<s32, true>, Integral<s32, true>, Out<s32>, Roi, Rect, Val<int>),
    PXLFUZZ_ROW(pxliMean_8u_C1MR, In<u8>, MaskImg, Roi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_8s_C1MR, In<s8>, MaskImg, Roi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_16u_C1MR, In<u16>, MaskImg, Roi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_32f_C1MR, In<f32>, MaskImg, Roi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_8u_C3CMR, In<u8, 3>, MaskImg, Roi, Coi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_8s_C3CMR, In<s8, 3>, MaskImg, Roi, Coi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_16u_C3CMR, In<u16, 3>, MaskImg, Roi, Coi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_32f_C3CMR, In<f32, 3>, MaskImg, Roi, Coi, OutVal<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8u_C1R, In<u8>, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8s_C1R, In<s8>, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_16u_C1R, In<u16>, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_32f_C1R, In<f32>, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8u_C1MR, In<u8>, MaskImg, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8s_C1MR, In<s8>, MaskImg, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_16u_C1MR, In<u16>, MaskImg, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_32f_C1MR, In<f32>, MaskImg, Roi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8u_C3CR, In<u8, 3>, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8s_C3CR, In<s8, 3>, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_16u_C3CR, In<u16, 3>, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_32f_C3CR, In<f32, 3>, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8u_C3CMR, In<u8, 3>, MaskImg, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_8s_C3CMR, In<s8, 3>, MaskImg, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_16u_C3CMR, In<u16, 3>, MaskImg, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMean_StdDev_32f_C3CMR, In<f32, 3>, MaskImg, Roi, Coi, OptOut<f64>, OptOut<f64>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8u_C1R, In<u8>, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8s_C1R, In<s8>, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_16u_C1R, In<u16>, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_32f_C1R, In<f32>, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8u_C1MR, In<u8>, MaskImg, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8s_C1MR, In<s8>, MaskImg, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_16u_C1MR, In<u16>, MaskImg, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_32f_C1MR, In<f32>, MaskImg, Roi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8u_C3CR, In<u8, 3>, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8s_C3CR, In<s8, 3>, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_16u_C3CR, In<u16, 3>, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_32f_C3CR, In<f32, 3>, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8u_C3CMR, In<u8, 3>, MaskImg, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_8s_C3CMR, In<s8, 3>, MaskImg, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_16u_C3CMR, In<u16, 3>, MaskImg, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
    PXLFUZZ_ROW(pxliMinMaxIndx_32f_C3CMR, In<f32, 3>, MaskImg, Roi, Coi, OptOut<f32>, OptOut<f32>, OptOut<ImagePoint>, OptOut<ImagePoint>),
};
// clang-format on

PXLFUZZ_AREA(Statistics, kStatisticsRows);

}  // namespace
}  // namespace pxlfuzz
