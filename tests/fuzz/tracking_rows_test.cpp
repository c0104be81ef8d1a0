// Rows of the pyramid records and sizes and the sub-pixel copies.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

PyramidRecord* makePyramid(Call&, RoiSize roi) {
  PyramidRecord* p = nullptr;
  return pxliPyramidInitAlloc(&p, 3, roi, 2.f) == StatusOk ? p : nullptr;
}
using Pyramid = StateOf<PyramidRecord, makePyramid, pxliPyramidFree>;

// clang-format off
const Row kTrackingRows[] = {
    PXLFUZZ_ROW(pxliGetPyramidDownROI, QueryRoi, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliGetPyramidUpROI, QueryRoi, OutVal<RoiSize>, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliPyramidInitAlloc, NewState<Pyramid>, Level, Roi, Rate),
    PXLFUZZ_ROW(pxliPyramidFree, StateToFree<Pyramid>),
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
