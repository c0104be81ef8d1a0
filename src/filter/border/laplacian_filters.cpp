// The Laplacian filters with border: the 3x3 and the two-pass 5x5, and the
// 5x5 to 8s through a 16s temporary image.
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/align.h"
#include "core/threads.h"
#include "filter/border/convert_8s.h"
#include "filter/border/passes.h"

namespace {

using pxl::alignUp;
using pxl::alignUpPtr;
using pxl::rowAt;
using namespace pxl::border;

// Laplacian passes on a band of any form whose runPass takes no extra.
template <class Im, class P>
void laplacianBand(const Im& im, const Band& b, int m) {
  // The 3x3 form fits one separable pass. The 5x5 form is a sum of two separable products and
  // cannot be done in one.
  if (m == 3) {
    runPass(im, b, P::laplacian3());
    return;
  }
  // The order is fixed: the first pass stores its result and the second adds to it. Swapped, the
  // second would add to whatever the destination held before, and the first would then overwrite
  // that sum.
  runPass(im, b, P::laplacian5a());
  runPass(im, b, P::laplacian5b());
}

// The 5x5 Laplacian to 8s: both passes into a 16s temporary image at the
// start of the buffer (rows of alignUp16(W) values), then each band's rows
// scaled by 1 / divisor, clamped to -128..127 and truncated toward zero.
StatusCode laplacian5To8s(const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep, RoiSize roi,
                          int borderType, uint8_t value, int divisor, uint8_t* pBuffer,
                          int threadLimit) {
  // The divisor must not be 0 here; the caller has checked it. With divisor 4 the scale is 0.25,
  // so a sum of -7 becomes -1.75 and is stored as -1, while 1000 becomes 250 and is stored as 127.
  const float scale = 1.0f / static_cast<float>(divisor);
  int16_t* tmp = alignUpPtr<int16_t>(pBuffer, 16);
  // A width of 100 gives a stride of 112 values, a step of 224 bytes. Being 64-bit, the stride
  // also keeps the product with the height below from overflowing an int.
  const int64_t stride = alignUp(roi.width, 16);
  const int tmpStep = static_cast<int>(stride * 2);
  uint8_t* driverBuffer = reinterpret_cast<uint8_t*>(tmp + stride * roi.height);
  const Image<uint8_t, int16_t> im{pSrc, srcStep, tmp, tmpStep, roi, value};
  const int64_t bufSize = bufferBytes(kLaplacian8u8s, roi, 5, threadLimit);
  // Checked before any band runs, so a size that does not fit leaves the destination untouched.
  if (bufSize < 0 || bufSize > INT32_MAX) return StatusBadSize;
  // A band filters from pSrc and converts only the temporary rows it has just written itself, so
  // no band has to wait for a neighbour.
  runBands(threadLimit, roi, borderType, driverBuffer, bufSize, 64, 32,
           [&](int first, int rows, int code, uint8_t* buffer) {
             const Band b{first, rows, code, buffer};
             laplacianBand<Image<uint8_t, int16_t>, P16>(im, b, 5);
             for (int y = first; y < first + rows; ++y)
               truncateRowTo8s(rowAt(tmp, tmpStep, y), rowAt(pDst, dstStep, y), roi.width, scale);
           });
  return StatusOk;
}

}  // namespace

StatusCode pxliFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                             int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                             BorderType borderType, float borderValue,
                                             uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kLaplacian32f, StepRule::BothFloat,
                      laplacianBand<Image<float, float>, P32>);
}

StatusCode pxliFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, MaskArg::Taken, borderType,
                      borderValue, pBuffer, kLaplacian8u16s, StepRule::EvenDst,
                      laplacianBand<Image<uint8_t, int16_t>, P16>);
}

StatusCode pxliFilterLaplacianBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, uint8_t borderValue,
                                              int divisor, uint8_t* pBuffer) {
  // Read once and passed on, so that the buffer size and the split into bands rest on the same
  // thread count.
  const int threadLimit = owncvGetMaxNumThreads();
  if (StatusCode st =
          checkCommon(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer, borderType, StepRule::None))
    return st;
  // Tested before the mask, so a call with both wrong reports the divisor.
  if (divisor == 0) return StatusBadArgument;
  const int m = maskSide(mask);
  if (m == 0) return StatusBadMaskSize;
  // The two passes need a destination that holds unscaled sums. Each stays within 16 x 2 x 255 =
  // 8160 in magnitude, so both together fit int16 but not int8.
  if (m == 5)
    return laplacian5To8s(pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, divisor,
                          pBuffer, threadLimit);
  // With a single pass nothing has to be accumulated, so the column kernel divides and writes 8s
  // directly, with no temporary image.
  const Image<uint8_t, int8_t> im{pSrc, srcStep, pDst, dstStep, roiSize, borderValue};
  return runFilter(
      kLaplacian8u8s, roiSize, 3, threadLimit, borderType, pBuffer,
      [&](const Band& b) { runPass(im, b, P16::laplacian3(), divisor); }, 64, 32);
}
