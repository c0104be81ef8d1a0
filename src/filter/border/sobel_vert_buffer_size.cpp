// Buffer rules and queries of the Sobel derivative across x, its negation
// and the two second derivatives: one thread's share is
// aW E (2m + 15) + 24 m + K plus the row and column pipeline scratch, plus
// 32; T shares.
#include "core/pxl_internal.h"

#include "filter/border/sobel_vert_passes.h"

namespace pxl::border {

#define PXL_RULE(name, E, K, row, col)                                                          \
  const BufferRule name = {E, 24, K, 32, pxliFilterRowBorderPipelineGetBufferSize_##row##_C1R, \
                           pxliFilterColumnPipelineGetBufferSize_##col##_C1R, false};
PXL_RULE(kSobelVert32f, 4, 368, 32f, 32f)
PXL_RULE(kSobelVert8u16s, 2, 336, 8u16s, 16s)
PXL_RULE(kSobelVert8u8s, 2, 304, 8u16s, 16s8s)
PXL_RULE(kSobelNegVert32f, 4, 368, 32f, 32f)
PXL_RULE(kSobelNegVert8u16s, 2, 368, 8u16s, 16s)
PXL_RULE(kSobelNegVert8u8s, 2, 304, 8u16s, 16s8s)
PXL_RULE(kSobelHorizSecond32f, 4, 368, 32f, 32f)
PXL_RULE(kSobelHorizSecond8u16s, 2, 368, 8u16s, 16s)
PXL_RULE(kSobelHorizSecond8u8s, 2, 304, 8u16s, 16s8s)
PXL_RULE(kSobelVertSecond32f, 4, 368, 32f, 32f)
PXL_RULE(kSobelVertSecond8u16s, 2, 368, 8u16s, 16s)
PXL_RULE(kSobelVertSecond8u8s, 2, 304, 8u16s, 16s8s)
#undef PXL_RULE

}  // namespace pxl::border

#define PXL_QUERY(Filter, type)                                                           \
  StatusCode pxliFilter##Filter##GetBufferSize_##type##_C1R(RoiSize roiSize, int mask,    \
                                                            int* pBufferSize) {           \
    return pxl::border::maskQuery(pxl::border::k##Filter##type, roiSize, mask, pBufferSize);               \
  }
PXL_QUERY(SobelVert, 32f)
PXL_QUERY(SobelVert, 8u16s)
PXL_QUERY(SobelVert, 8u8s)
PXL_QUERY(SobelNegVert, 32f)
PXL_QUERY(SobelNegVert, 8u16s)
PXL_QUERY(SobelNegVert, 8u8s)
PXL_QUERY(SobelHorizSecond, 32f)
PXL_QUERY(SobelHorizSecond, 8u16s)
PXL_QUERY(SobelHorizSecond, 8u8s)
PXL_QUERY(SobelVertSecond, 32f)
PXL_QUERY(SobelVertSecond, 8u16s)
PXL_QUERY(SobelVertSecond, 8u8s)
#undef PXL_QUERY
