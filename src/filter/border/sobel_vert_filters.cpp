// The Sobel derivative across x and its negation, with border. The 3x3 float
// filters always take the fused driver, the 3x3 8u16s ones below 2^20 pixels
// per call (the generic driver gives the same values above), the 8u8s and
// every 5x5 filter the generic driver.
#include "core/pxl_internal.h"

#include "filter/border/sobel_vert_passes.h"

namespace {

using namespace pxl::border;
using P32 = SobelVertPasses<float>;
using P16 = SobelVertPasses<int16_t>;

}  // namespace

// For 3x3 each row gives left minus right and the column pass weights the rows 1, 2, 1, so the
// result is negative where values rise to the right: 10 on the left and 30 on the right give -20
// per row and -80 in all.
StatusCode pxliFilterSobelVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                             int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                             BorderType borderType, float borderValue,
                                             uint8_t* pBuffer) {
  // vert(m) treats any m other than 3 as 5, so the mask has to be narrowed to those two sizes
  // before this lambda runs.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kSobelVert32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::vert(m)); });
}

// Row differences of bytes lie within -255..255, so the 3x3 result lies within -1020..1020 and
// fits int16_t.
StatusCode pxliFilterSobelVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               uint8_t* pBuffer) {
  // The final true turns on the size limit for the fused driver; without it, as in the float
  // entry, large 3x3 images would stay fused.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue, pBuffer,
      kSobelVert8u16s, StepRule::EvenDst,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::vert(m), true); });
}

// The divisor brings the sum into the int8_t range: a full 3x3 step of 1020 divided by 10 gives
// 102, while dividing by 5 gives 204, which is too large.
StatusCode pxliFilterSobelVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, uint8_t borderValue,
                                              int divisor, uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                  divisor, pBuffer, kSobelVert8u8s, [](int m) { return P16::vert(m); });
}

// Right minus left: the 10 to 30 step that gives -80 in SobelVert gives 80 here. The fused column
// formula subtracts the sum from 0 rather than flipping its sign, so a flat area yields +0 and not
// -0.
StatusCode pxliFilterSobelNegVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, float borderValue,
                                                uint8_t* pBuffer) {
  // negVert uses the same tap arrays as vert, so editing those taps changes both filters.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kSobelNegVert32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::negVert(m)); });
}

StatusCode pxliFilterSobelNegVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                  int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                  BorderType borderType, uint8_t borderValue,
                                                  uint8_t* pBuffer) {
  // kSobelNegVert8u16s has the constant 368 where kSobelVert8u16s has 336, so a buffer sized by
  // the SobelVert query would be 32 bytes short for each thread's share.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue, pBuffer,
      kSobelNegVert8u16s, StepRule::EvenDst,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::negVert(m), true); });
}

StatusCode pxliFilterSobelNegVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                 int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                 BorderType borderType, uint8_t borderValue,
                                                 int divisor, uint8_t* pBuffer) {
  // The pass stays 16-bit and already carries the negation, so the divisor keeps its ordinary
  // sign: a step from 0 up to 255 gives 1020, and a divisor of 10 makes it 102.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                  divisor, pBuffer, kSobelNegVert8u8s, [](int m) { return P16::negVert(m); });
}
