// The first Sobel derivatives with border: across y (SobelHoriz), across x
// (SobelVert) and its negation (SobelNegVert), and the cross derivative.
// The 3x3 float SobelVert always takes the fused driver, the 3x3 8u16s
// SobelVert forms below 2^20 pixels per call (the generic driver gives the
// same values above); the 8u8s and every 5x5 filter the generic driver.
#include "core/pxl_internal.h"

#include "filter/border/passes.h"

namespace {

using namespace pxl::border;

}  // namespace

// Differences along both axes, so the 3x3 form reads only the four corners: (below left - below
// right) - (above left - above right). The row taps are 1 0 -1, so the sign is opposite to the
// usual mixed derivative: an image of x times y gives -4.
StatusCode pxliFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, float borderValue,
                                              uint8_t* pBuffer) {
  // The pass functions treat any m other than 3 as 5, so they must only be reached with one of
  // these two sizes.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelCross32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelCross(m)); });
}

// The 5x5 form stays within 6 x 3 x 255 = 4590 in magnitude, so int16 holds it unscaled.
StatusCode pxliFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, uint8_t borderValue,
                                                uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelCross8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) {
                        // Switching drivers by size is harmless here because int16 arithmetic is
                        // exact. In the 32f form it could change the last bit of a result. The 5x5
                        // pass names no fused kernel, so the route makes no difference to it.
                        runPass(im, b, P16::sobelCross(m), Route::GenericWhenLarge);
                      });
}

StatusCode pxliFilterSobelCrossBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               int divisor, uint8_t* pBuffer) {
  // filter8s gets a function from mask side to pass rather than a band function, since it supplies
  // the divisor to the pass itself.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelCross8u8s,
                  [](int m) { return P16::sobelCross(m); });
}

// Smooths along the row and subtracts upper rows from lower ones, so the result is positive where
// brightness grows downwards. Rows of 10, 20 and 30 give (30 - 10) x 4 = 80. Rows of 10 to 50 in
// steps of 10 give (-10 - 40 + 80 + 50) x 16 = 1280 with the 5x5 mask.
StatusCode pxliFilterSobelHorizBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, float borderValue,
                                              uint8_t* pBuffer) {
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelHoriz32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelHoriz(m)); });
}

// The extremes are 4 x 255 = 1020 for 3x3 and 16 x 3 x 255 = 12240 for 5x5, both within int16.
StatusCode pxliFilterSobelHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, uint8_t borderValue,
                                                uint8_t* pBuffer) {
  // No route is named, unlike in the cross and vertical 8u16s filters, so the default of runPass
  // applies.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelHoriz8u16s, StepRule::EvenDst,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::sobelHoriz(m)); });
}

StatusCode pxliFilterSobelHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               int divisor, uint8_t* pBuffer) {
  // As the unscaled range grows from 1020 to 12240 between the masks, a divisor that suits 3x3
  // leaves most strong 5x5 edges out of the 8s range.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelHoriz8u8s,
                  [](int m) { return P16::sobelHoriz(m); });
}

// The row taps are 1 0 -1, left minus right, so the result is negative where brightness grows to
// the right: columns of 10, 20 and 30 give (10 - 30) x 4 = -80. SobelNegVert gives +80 for the
// same pixels.
StatusCode pxliFilterSobelVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                             int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                             BorderType borderType, float borderValue,
                                             uint8_t* pBuffer) {
  // The row taps sum to 0, so with a constant border the rows above and below filter to 0. The
  // border value then counts only at the left and right edges.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelVert32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelVert(m)); });
}

StatusCode pxliFilterSobelVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelVert8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) {
                        // The route matters for the 3x3 mask only. Both drivers must keep giving
                        // equal values, or results would change with the image size.
                        runPass(im, b, P16::sobelVert(m), Route::GenericWhenLarge);
                      });
}

StatusCode pxliFilterSobelVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, uint8_t borderValue,
                                              int divisor, uint8_t* pBuffer) {
  // The pass carries a fused kernel index for 3x3, but the 8s form runs on the generic driver and
  // uses just the row and column slots.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelVert8u8s,
                  [](int m) { return P16::sobelVert(m); });
}

// Gives right minus left, positive where brightness grows to the right. The row pass is the same
// as in SobelVert; the sign is turned in the column kernel.
StatusCode pxliFilterSobelNegVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, float borderValue,
                                                uint8_t* pBuffer) {
  // The taps in this pass equal those of SobelVert. Only the column slot and the fused index tell
  // the two apart, so both have to be changed together.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelNegVert32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelNegVert(m)); });
}

StatusCode pxliFilterSobelNegVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                  int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                  BorderType borderType, uint8_t borderValue,
                                                  uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelNegVert8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) {
                        // The negated pass has its own fused kernel, so for 3x3 both routes must
                        // apply the sign: the fused kernel on one, the negating column slot on the
                        // other.
                        runPass(im, b, P16::sobelNegVert(m), Route::GenericWhenLarge);
                      });
}

StatusCode pxliFilterSobelNegVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                 int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                 BorderType borderType, uint8_t borderValue,
                                                 int divisor, uint8_t* pBuffer) {
  // The sign comes from the column slot, so the divisor is passed on as given and must not be
  // negated as well.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelNegVert8u8s,
                  [](int m) { return P16::sobelNegVert(m); });
}
