// The flat dilation and erosion exports.
#include "core/pxl_internal.h"

#include "morphology/morph/flat_morph.h"

using pxl::morph::Dilate;
using pxl::morph::Erode;
using pxl::morph::flatMorph;

#define PXL_FLAT(name, Op, suffix, T, ch)                                                       \
  StatusCode name##_##suffix(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, \
                             BorderType borderType, MorphState* pState) {                       \
    return flatMorph<T, ch, Op>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pState);     \
  }
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 8u_C1R, uint8_t, 1)
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 8u_C3R, uint8_t, 3)
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 8u_C4R, uint8_t, 4)
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 32f_C1R, float, 1)
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 32f_C3R, float, 3)
PXL_FLAT(pxliDilateBorderReplicate, Dilate, 32f_C4R, float, 4)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 8u_C1R, uint8_t, 1)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 8u_C3R, uint8_t, 3)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 8u_C4R, uint8_t, 4)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 32f_C1R, float, 1)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 32f_C3R, float, 3)
PXL_FLAT(pxliErodeBorderReplicate, Erode, 32f_C4R, float, 4)
#undef PXL_FLAT
