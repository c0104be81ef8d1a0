// Accumulation into 32f images at the pixels of an 8-bit mask. The bytes a
// pixel touches decide streaming for the forms whose accumulator traffic
// dominates; the plain sums and the integer squares never stream.
#include "core/pxl_internal.h"

#include "motion/accum/accumulate.h"

namespace {

using namespace pxl::accum;

// Fits the one-source operations to the two-source accumulate: the second source goes in as null
// with step 0, and mask, accumulator and streaming figure pass through unchanged. Nothing is
// checked here; the status returned is accumulate's own. f may be a temporary, as the entry points
// below build it in the call expression and it lives until that call returns.
template <class S, class F>
StatusCode masked(const S* src, int srcStep, const uint8_t* mask, int maskStep, float* acc,
                  int accStep, RoiSize roi, const F& f, int streamBytes) {
  // The cast gives the absent source the type const S*; a bare nullptr is a std::nullptr_t, from
  // which a template cannot deduce a pointer's element type.
  return accumulate(src, srcStep, static_cast<const S*>(nullptr), 0, mask, maskStep, acc, accStep,
                    roi, f, true, streamBytes);
}

}  // namespace

// F{} builds the operation without arguments, so this macro suits only operations that carry no
// per-call value; the weighted forms need alpha and have their own macro further down. S must
// agree with the source type in the name, since it alone selects the instantiation.
#define PXL_MASKED_ONE(name, S, F, stream)                                                        \
  StatusCode name(const S* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, \
                  int srcDstStep, RoiSize roiSize) {                                              \
    return masked(pSrc, srcStep, pMask, maskStep, pSrcDst, srcDstStep, roiSize, F{}, stream);     \
  }
// This row, for example, becomes a function calling masked with S = uint8_t, an Add and a
// streaming figure of 0. Of the eight rows only the 32f square passes a non-zero figure, 12.
PXL_MASKED_ONE(pxliAdd_8u32f_C1IMR, uint8_t, Add, 0)
PXL_MASKED_ONE(pxliAdd_8s32f_C1IMR, int8_t, Add, 0)
PXL_MASKED_ONE(pxliAdd_16u32f_C1IMR, uint16_t, Add, 0)
PXL_MASKED_ONE(pxliAdd_32f_C1IMR, float, Add, 0)
PXL_MASKED_ONE(pxliAddSquare_8u32f_C1IMR, uint8_t, Square, 0)
PXL_MASKED_ONE(pxliAddSquare_8s32f_C1IMR, int8_t, Square, 0)
PXL_MASKED_ONE(pxliAddSquare_16u32f_C1IMR, uint16_t, Square, 0)
PXL_MASKED_ONE(pxliAddSquare_32f_C1IMR, float, Square, 12)
#undef PXL_MASKED_ONE

#define PXL_MASKED_PRODUCT(name, S, stream)                                                   \
  StatusCode name(const S* pSrc1, int src1Step, const S* pSrc2, int src2Step,                 \
                  const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep,         \
                  RoiSize roiSize) {                                                          \
    return accumulate(pSrc1, src1Step, pSrc2, src2Step, pMask, maskStep, pSrcDst, srcDstStep, \
                      roiSize, Product{}, true, stream);                                      \
  }
PXL_MASKED_PRODUCT(pxliAddProduct_8u32f_C1IMR, uint8_t, 7)
PXL_MASKED_PRODUCT(pxliAddProduct_8s32f_C1IMR, int8_t, 7)
PXL_MASKED_PRODUCT(pxliAddProduct_16u32f_C1IMR, uint16_t, 9)
PXL_MASKED_PRODUCT(pxliAddProduct_32f_C1IMR, float, 13)
#undef PXL_MASKED_PRODUCT

#define PXL_MASKED_WEIGHTED(name, S, stream)                                                      \
  StatusCode name(const S* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, \
                  int srcDstStep, RoiSize roiSize, float alpha) {                                 \
    return masked(pSrc, srcStep, pMask, maskStep, pSrcDst, srcDstStep, roiSize, Weighted(alpha),  \
                  stream);                                                                        \
  }
PXL_MASKED_WEIGHTED(pxliAddWeighted_8u32f_C1IMR, uint8_t, 5)
PXL_MASKED_WEIGHTED(pxliAddWeighted_8s32f_C1IMR, int8_t, 5)
PXL_MASKED_WEIGHTED(pxliAddWeighted_16u32f_C1IMR, uint16_t, 7)
PXL_MASKED_WEIGHTED(pxliAddWeighted_32f_C1IMR, float, 9)
#undef PXL_MASKED_WEIGHTED
