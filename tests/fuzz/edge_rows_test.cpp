// Rows of the edge and line operations.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

// clang-format off
const Row kEdgeRows[] = {
    PXLFUZZ_ROW(pxliCannyGetSize, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliCanny_16s8u_C1R, In<s16>, In<s16>, Out<u8>, Roi, Thresholds, Buf<pxliCannyGetSize>),
    PXLFUZZ_ROW(pxliCanny_32f8u_C1R, In<f32>, In<f32>, Out<u8>, Roi, Thresholds, Buf<pxliCannyGetSize>),
    PXLFUZZ_ROW(pxliHoughLineGetSize_8u_C1R, QueryRoi, Delta, Val<int>, SizeOut),
    PXLFUZZ_ROW(pxliHoughLine_8u32f_C1R, In<u8>, Roi, Delta, Val<int>, ArrOut<HoughLinePolar, Extent::Count>, Count, LineCountOut, BufHough<pxliHoughLineGetSize_8u_C1R>),
    PXLFUZZ_ROW(pxliHoughLine_Region_8u32f_C1R, In<u8>, Roi, ArrOut<HoughLinePolar, Extent::Count>, ArrInOut<HoughLinePolar, Extent::Two>, Count, LineCountOut, Delta, Val<int>, BufHough<pxliHoughLineGetSize_8u_C1R>),
    PXLFUZZ_ROW(pxliGradientColorToGray_8u_C3C1R, In<u8, 3>, Out<u8>, Roi, Norm),
    PXLFUZZ_ROW(pxliGradientColorToGray_16u_C3C1R, In<u16, 3>, Out<u16>, Roi, Norm),
    PXLFUZZ_ROW(pxliGradientColorToGray_32f_C3C1R, In<f32, 3>, Out<f32>, Roi, Norm),
    PXLFUZZ_ROW(pxlibFastArctan_32f, Arr<f32, Extent::Width>, Arr<f32, Extent::Width>, ArrOut<f32, Extent::Width>, Len),
};
// clang-format on

PXLFUZZ_AREA(Edge, kEdgeRows);

}  // namespace
}  // namespace pxlfuzz
