// Accumulation into 32f images in place (sums, squares, products, running
// averages), and the blend of two float images into a third.
#include "motion/accum/accumulate.h"

#include "core/pxl_internal.h"

namespace {

using namespace pxl::accum;

// One-source form. The null second source is cast because S is deduced from that argument too, and
// a bare nullptr would not compile. The mask needs no cast, as its type is fixed.
template <class S, class F>
StatusCode inPlace(const S* src, int srcStep, float* acc, int accStep, RoiSize roi, const F& f) {
  // With masked false and a one-source formula, neither null pointer is checked or turned into a
  // row address.
  return accumulate(src, srcStep, static_cast<const S*>(nullptr), 0, nullptr, 0, acc, accStep, roi,
                    f, false, 0);
}

// Two-source form: Product declares two sources, so both pointers and both steps are checked and
// both images are read.
template <class S>
StatusCode productInPlace(const S* s1, int step1, const S* s2, int step2, float* acc, int accStep,
                          RoiSize roi) {
  return accumulate(s1, step1, s2, step2, nullptr, 0, acc, accStep, roi, Product{}, false, 0);
}

}  // namespace

// Whole-number sums stay exact up to 2^24 = 16777216. Starting from zero, a pixel can take 65793
// additions of 255, which reach 16777215, before rounding can set in.
StatusCode pxliAdd_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                              RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Add{});
}
// The bytes are sign-extended, so a source of -128 lowers the accumulator by 128.
StatusCode pxliAdd_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                              RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Add{});
}
// Exactness ends much sooner here: 256 additions of 65535 give 16776960, and one more passes 2^24.
// The source step must also be even, which is tested before the accumulator's step.
StatusCode pxliAdd_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                               RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Add{});
}

StatusCode pxliAddSquare_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
                                    int srcDstStep, RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Square{});
}
// The value is squared after widening to float, so -128 adds 16384 and nothing wraps in 8 bits.
StatusCode pxliAddSquare_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                    RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Square{});
}
// Large squares no longer fit a float's 24 significant bits: 65535 squared is 4294836225 and is
// added as 4294836224.
StatusCode pxliAddSquare_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                     int srcDstStep, RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Square{});
}
// A NaN in the source makes the accumulator pixel NaN, and later additions keep it so. Source and
// accumulator steps are tested together for being multiples of 4.
StatusCode pxliAddSquare_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                  RoiSize roiSize) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Square{});
}

StatusCode pxliAddProduct_8u32f_C1IR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                     int src2Step, float* pSrcDst, int srcDstStep,
                                     RoiSize roiSize) {
  return productInPlace(pSrc1, src1Step, pSrc2, src2Step, pSrcDst, srcDstStep, roiSize);
}
// Products carry their sign, so -128 x 127 lowers the accumulator by 16256.
StatusCode pxliAddProduct_8s32f_C1IR(const int8_t* pSrc1, int src1Step, const int8_t* pSrc2,
                                     int src2Step, float* pSrcDst, int srcDstStep,
                                     RoiSize roiSize) {
  return productInPlace(pSrc1, src1Step, pSrc2, src2Step, pSrcDst, srcDstStep, roiSize);
}
// Both source steps must be even, and large products round before the addition just as the 16-bit
// squares do.
StatusCode pxliAddProduct_16u32f_C1IR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                      int src2Step, float* pSrcDst, int srcDstStep,
                                      RoiSize roiSize) {
  return productInPlace(pSrc1, src1Step, pSrc2, src2Step, pSrcDst, srcDstStep, roiSize);
}
StatusCode pxliAddProduct_32f_C1IR(const float* pSrc1, int src1Step, const float* pSrc2,
                                   int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize) {
  return productInPlace(pSrc1, src1Step, pSrc2, src2Step, pSrcDst, srcDstStep, roiSize);
}

// alpha is used as given, without a range check. With alpha 0.25, an accumulator of 100 and a
// source of 200 give (200 - 100) x 0.25 + 100 = 125.
StatusCode pxliAddWeighted_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst,
                                      int srcDstStep, RoiSize roiSize, float alpha) {
  // The row operation holds the formula by reference. This temporary lives until the whole call
  // returns, which is long enough.
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Weighted(alpha));
}
StatusCode pxliAddWeighted_8s32f_C1IR(const int8_t* pSrc, int srcStep, float* pSrcDst,
                                      int srcDstStep, RoiSize roiSize, float alpha) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Weighted(alpha));
}
StatusCode pxliAddWeighted_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                       int srcDstStep, RoiSize roiSize, float alpha) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Weighted(alpha));
}
// An alpha of 1 need not reproduce the source. With a source of 1 and an accumulator of 2^25, the
// difference rounds to -2^25 and the result is 0.
StatusCode pxliAddWeighted_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                    RoiSize roiSize, float alpha) {
  return inPlace(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, Weighted(alpha));
}

// dst = (src1 - src2) x alpha + src2: the running average with src2 as the
// accumulator read and pDst as the one written. Always in the calling
// thread.
StatusCode pxliAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2,
                                   int src2Step, float* pDst, int dstStep, RoiSize roiSize,
                                   float alpha) {
  namespace mc = pxl::motion;
  // run does no checking of its own, so the tests are made here. accumulate cannot be used, as it
  // takes one image as both the accumulator read and the one written.
  if (const StatusCode st = mc::pointersAndSize({pSrc1, pSrc2, pDst}, roiSize)) return st;
  if (const StatusCode st =
          mc::lengths(roiSize.width, {{src1Step, 4}, {src2Step, 4}, {dstStep, 4}}))
    return st;
  if (const StatusCode st = mc::multiples(4, {src1Step, src2Step, dstStep})) return st;
  // pSrc2 goes in as the accumulator read. The second source and the mask stay null because
  // Weighted has one source and the masked flag is false. The explicit template arguments are what
  // allow a bare nullptr here. The plan {false, 0} turns off both the team and streaming.
  run<float, Weighted, false>(pSrc1, src1Step, nullptr, 0, nullptr, 0, pSrc2, src2Step, pDst,
                              dstStep, roiSize, Weighted(alpha), {false, 0});
  return StatusOk;
}
