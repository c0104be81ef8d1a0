// The 3x3 Scharr derivatives with border, across y (ScharrHoriz) and x
// (ScharrVert).
#include "core/pxl_internal.h"

#include "filter/border/passes.h"

namespace {

using namespace pxl::border;

}  // namespace

// Smooths along the row with 3 10 3, then takes the row below minus the row above. Rows of 10, 20
// and 30 give (30 - 10) x 16 = 320, positive where brightness grows downwards.
StatusCode pxliFilterScharrHorizBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize, BorderType borderType,
                                               float borderValue, uint8_t* pBuffer) {
  // The filter exists only as 3x3, so the mask is a placeholder 0 and the band function ignores
  // its size argument.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType,
                      borderValue, pBuffer, kScharrHoriz32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int) { scharrHorizBand(im, b); });
}

// The largest magnitude is 16 x 255 = 4080, so the result fits int16 unscaled.
StatusCode pxliFilterScharrHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, uint8_t borderValue,
                                                 uint8_t* pBuffer) {
  // The driver route is chosen inside scharrHorizBand, which callers with their own bands use as
  // well. Change it there, so that both ways of running the filter stay alike.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType,
                      borderValue, pBuffer, kScharrHoriz8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int) { scharrHorizBand(im, b); });
}

StatusCode pxliFilterScharrHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                uint8_t borderValue, int divisor,
                                                uint8_t* pBuffer) {
  // An unscaled response reaches 4080 in magnitude, so it takes a divisor of about 32 to bring the
  // full range into 8s. The pass is the one the 16s form uses; only the driver and the division
  // differ.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType, borderValue,
                  divisor, pBuffer, kScharrHoriz8u8s, [](int) { return P16::scharrHoriz(); });
}

// Takes the right pixel minus the left one, then smooths down the column with 3 10 3. Columns of
// 10, 20 and 30 give 320, positive where brightness grows to the right; the Sobel counterpart has
// the opposite sign.
StatusCode pxliFilterScharrVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, BorderType borderType,
                                              float borderValue, uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType,
                      borderValue, pBuffer, kScharrVert32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int) { scharrVertBand(im, b); });
}

StatusCode pxliFilterScharrVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize, BorderType borderType,
                                                uint8_t borderValue, uint8_t* pBuffer) {
  // Unlike the horizontal filter, the int16 overload of scharrVertBand names no route, so the
  // default of runPass applies at every size.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType,
                      borderValue, pBuffer, kScharrVert8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int) { scharrVertBand(im, b); });
}

StatusCode pxliFilterScharrVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, BorderType borderType,
                                               uint8_t borderValue, int divisor, uint8_t* pBuffer) {
  // The row pass gives differences within -255..255 and the column weights sum to 16, so the range
  // before division is the same as for ScharrHoriz.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, 0, MaskArg::None, borderType, borderValue,
                  divisor, pBuffer, kScharrVert8u8s, [](int) { return P16::scharrVert(); });
}
