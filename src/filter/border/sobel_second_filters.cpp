// The second Sobel derivatives along y (SobelHorizSecond) and along x
// (SobelVertSecond), with border. Their 3x3 forms take the fused driver
// below 2^20 pixels per call and the generic one above, except the float
// SobelVertSecond, which is always fused; the 8u8s and every 5x5 filter
// take the generic driver.
#include "core/pxl_internal.h"

#include "filter/border/passes.h"

namespace {

using namespace pxl::border;

}  // namespace

// For 3x3 the row pass sums l + 2c + r and the column pass takes t - 2m + b. Flat rows of 10, 20,
// 30 give row sums 40, 80, 120 and 40 - 160 + 120 = 0, so an even ramp vanishes; rows of 10, 20,
// 10 give 40 - 160 + 40 = -80, so a bright line comes out negative.
StatusCode pxliFilterSobelHorizSecondBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                    int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                    BorderType borderType, float borderValue,
                                                    uint8_t* pBuffer) {
  // pBuffer has to be sized by pxliFilterSobelHorizSecondGetBufferSize_32f_C1R for the same region
  // and mask, because that query reads the same kSobelHorizSecond32f rule.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelHorizSecond32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int m) {
                        runPass(im, b, P32::sobelHorizSecond(m), Route::GenericWhenLarge);
                      });
}

// A 3x3 row sum of bytes reaches at most 4 * 255 = 1020, so the result lies within -2040..2040 and
// fits int16_t. A row of 255 between two rows of 0 gives 0 - 2040 + 0 = -2040.
StatusCode pxliFilterSobelHorizSecondBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                      int16_t* pDst, int dstStep, RoiSize roiSize,
                                                      MaskSizeCode mask, BorderType borderType,
                                                      uint8_t borderValue, uint8_t* pBuffer) {
  // This rule counts 2-byte row elements and a 16s column pipeline, against 4 bytes and 32f in the
  // float rule, so the buffer sizes of the two kinds are not interchangeable.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelHorizSecond8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) {
                        runPass(im, b, P16::sobelHorizSecond(m), Route::GenericWhenLarge);
                      });
}

// The 3x3 derivative can reach 2040 in size while int8_t ends at 127, hence the divisor: 2040 / 20
// = 102 fits, 2040 / 10 = 204 does not.
StatusCode pxliFilterSobelHorizSecondBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                     int dstStep, RoiSize roiSize,
                                                     MaskSizeCode mask, BorderType borderType,
                                                     uint8_t borderValue, int divisor,
                                                     uint8_t* pBuffer) {
  // The lambda only builds the pass and leaves running it to filter8s, whereas the 8u16s lambda
  // calls runPass itself. Both use the same P16 pass, so a change to it alters both integer
  // outputs.
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelHorizSecond8u8s,
                  [](int m) { return P16::sobelHorizSecond(m); });
}

// The axes swap roles: the row pass takes l - 2c + r and the column pass sums t + 2m + b. Three
// equal rows of 10, 20, 10 give -20 each and -20 - 40 - 20 = -80.
StatusCode pxliFilterSobelVertSecondBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                   BorderType borderType, float borderValue,
                                                   uint8_t* pBuffer) {
  // runPass gets no Route here, which keeps the 3x3 form on the fused driver at any size; adding
  // GenericWhenLarge as in the neighbouring entries would move large images to the other driver.
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType, borderValue, pBuffer,
      kSobelVertSecond32f, StepRule::BothFloat,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelVertSecond(m)); });
}

// A 3x3 row value lies within -510..510 and the column weights add up to 4, so the result stays
// within -2040..2040.
StatusCode pxliFilterSobelVertSecondBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                     int16_t* pDst, int dstStep, RoiSize roiSize,
                                                     MaskSizeCode mask, BorderType borderType,
                                                     uint8_t borderValue, uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kSobelVertSecond8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) {
                        // The size limit counts the pixels of the call: 1000 x 1000 is below 2^20
                        // = 1048576 and goes fused, 2000 x 1000 goes generic.
                        runPass(im, b, P16::sobelVertSecond(m), Route::GenericWhenLarge);
                      });
}

StatusCode pxliFilterSobelVertSecondBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                    int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                    BorderType borderType, uint8_t borderValue,
                                                    int divisor, uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                  borderValue, divisor, pBuffer, kSobelVertSecond8u8s,
                  [](int m) { return P16::sobelVertSecond(m); });
}
