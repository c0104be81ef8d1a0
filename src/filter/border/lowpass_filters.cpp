// The 3x3 and 5x5 box (lowpass) filters with border.
#include "core/pxl_internal.h"

#include "filter/border/passes.h"

namespace {

using namespace pxl::border;

}  // namespace

// The taps are all 1, so a filtered row holds plain sums: a flat area of 10 gives 30 with three
// taps and 50 with five. The scaling to an average is left to the column kernel.
StatusCode pxliFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RoiSize roiSize, MaskSizeCode mask,
                                           BorderType borderType, float borderValue,
                                           uint8_t* pBuffer) {
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kLowpass32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::lowpass(m)); });
}

StatusCode pxliFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                          BorderType borderType, uint8_t borderValue,
                                          uint8_t* pBuffer) {
  // The int16 passes serve here because a row sum is at most 5 x 255 = 1275. For this tap type
  // lowpass() picks the box slots, which index the 8u column table and no other.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kLowpass8u, StepRule::None,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::lowpass(m)); });
}
