// The flat dilation and erosion exports.
#include "core/pxl_internal.h"

#include "morphology/morph/flat_morph.h"

using pxl::morph::Dilate;
using pxl::morph::Erode;
using pxl::morph::flatMorph;

namespace pxl::morph {
// The empty argument leaves plain `template` lines, which are the explicit instantiation
// definitions matching the header's `extern template` ones; without them, calls from the advanced
// forms would not link.
PXL_FLAT_FORMS()
}  // namespace pxl::morph

// No `done` is passed, so the default empty RowsDone applies and no callback sees the rows;
// flatMorph does the argument checks.
#define PXL_FLAT(NAME, OP, T, CH)                                                           \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,        \
                  BorderType borderType, MorphState* pState) {                              \
    return flatMorph<T, CH, OP>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pState); \
  }
// T and CH must agree with the name's suffix, since flatMorph tests the state against them and
// returns StatusBadArgument on a mismatch.
PXL_FLAT(pxliDilateBorderReplicate_8u_C1R, Dilate, uint8_t, 1)
PXL_FLAT(pxliDilateBorderReplicate_8u_C3R, Dilate, uint8_t, 3)
PXL_FLAT(pxliDilateBorderReplicate_8u_C4R, Dilate, uint8_t, 4)
PXL_FLAT(pxliDilateBorderReplicate_32f_C1R, Dilate, float, 1)
PXL_FLAT(pxliDilateBorderReplicate_32f_C3R, Dilate, float, 3)
PXL_FLAT(pxliDilateBorderReplicate_32f_C4R, Dilate, float, 4)
PXL_FLAT(pxliErodeBorderReplicate_8u_C1R, Erode, uint8_t, 1)
PXL_FLAT(pxliErodeBorderReplicate_8u_C3R, Erode, uint8_t, 3)
PXL_FLAT(pxliErodeBorderReplicate_8u_C4R, Erode, uint8_t, 4)
PXL_FLAT(pxliErodeBorderReplicate_32f_C1R, Erode, float, 1)
PXL_FLAT(pxliErodeBorderReplicate_32f_C3R, Erode, float, 3)
PXL_FLAT(pxliErodeBorderReplicate_32f_C4R, Erode, float, 4)
#undef PXL_FLAT
