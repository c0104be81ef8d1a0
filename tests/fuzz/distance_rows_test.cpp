// Rows of the distance transforms and their queries.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

// clang-format off
const Row kDistanceRows[] = {
    PXLFUZZ_ROW(pxliGetDistanceTransformMask_32f, ChamferSize, Norm, ArrOut<f32, Extent::Chamfer>),
    PXLFUZZ_ROW(pxliGetDistanceTransformMask_32s, ChamferSize, Norm, ArrOut<s32, Extent::Chamfer>),
    PXLFUZZ_ROW(pxliGetDistanceTransformMask, MaskType, ArrOut<f32, Extent::Chamfer>),
    PXLFUZZ_ROW(pxliDistanceTransform_3x3_8u_C1R, In<u8>, Out<u8>, Roi, Metrics<s32, 2>),
    PXLFUZZ_ROW(pxliDistanceTransform_3x3_8u_C1IR, InOut<u8>, Roi, Metrics<s32, 2>),
    PXLFUZZ_ROW(pxliDistanceTransform_3x3_8u16u_C1R, In<u8>, Out<u16>, Roi, Metrics<s32, 2>),
    PXLFUZZ_ROW(pxliDistanceTransform_3x3_8u32f_C1R, In<u8>, Out<f32>, Roi, Metrics<f32, 2>),
    PXLFUZZ_ROW(pxliDistanceTransform_5x5_8u_C1R, In<u8>, Out<u8>, Roi, Metrics<s32, 3>),
    PXLFUZZ_ROW(pxliDistanceTransform_5x5_8u_C1IR, InOut<u8>, Roi, Metrics<s32, 3>),
    PXLFUZZ_ROW(pxliDistanceTransform_5x5_8u16u_C1R, In<u8>, Out<u16>, Roi, Metrics<s32, 3>),
    PXLFUZZ_ROW(pxliDistanceTransform_5x5_8u32f_C1R, In<u8>, Out<f32>, Roi, Metrics<f32, 3>),
    PXLFUZZ_ROW(pxliFastMarchingGetBufferSize_8u32f_C1R, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliFastMarching_8u32f_C1R, In<u8>, Out<f32>, Roi, Val<f32>, Buf<pxliFastMarchingGetBufferSize_8u32f_C1R>),
    PXLFUZZ_ROW(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliTrueDistanceTransform_8u32f_C1R, In<u8>, Out<f32>, Roi, Buf<pxliTrueDistanceTransformGetBufferSize_8u32f_C1R>),
    PXLFUZZ_ROW(pxliTrueDistanceTransform_8u16u_C1RSfs, In<u8>, Out<u16>, Roi, Val<int>, Buf<pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs>),
};
// clang-format on

PXLFUZZ_AREA(Distance, kDistanceRows);

}  // namespace
}  // namespace pxlfuzz
