// The Sobel, Scharr, Laplacian and lowpass filters with border: argument
// checks, the choice of driver, tap arrays and kernel slots per filter and
// mask, and the row-band split of large images.
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <cstdint>

#include "core/threads.h"
#include "filter/border/border_entry.h"

namespace {

using pxl::alignUp;
using pxl::alignUpPtr;
using pxl::rowAt;
using namespace pxl::border;

// Passes of each filter. The Laplacian 5x5 is two passes, the second adding
// into the first's destination.
template <class Tap>
struct Passes {
  using K = Taps<Tap>;
  // The initializer stops at colSlot, so fused keeps its default of -1 and runPass takes the
  // generic driver whatever the image size.
  static Pass<Tap> laplacian3() { return {K::Lap3, K::Avr3, 3, kRowLaplacian3, kColLaplacian3}; }
  // First half of the 5x5 sum. It has to run before laplacian5b on the same rows, because the
  // second half builds on the values this one stores.
  static Pass<Tap> laplacian5a() { return {K::Sobel5, K::D2x5, 5, kRowSobel5, kColDx2_5}; }
  // The same two tap arrays as laplacian5a with row and column swapped. The column slot is what
  // sets this pass apart: kColLaplacian5 accumulates, so the destination must already hold the
  // first pass's result.
  static Pass<Tap> laplacian5b() { return {K::D2x5, K::Sobel5, 5, kRowDx2_5, kColLaplacian5}; }
  // The sixth value names a fused form, which only the 32f and 8u16s overloads of runPass look at.
  // The 8u8s overload passes on just the taps and slots, so one definition serves all three
  // destination types.
  static Pass<Tap> scharrHoriz() {
    return {K::Scharr3, K::Dx3, 3, kRowScharr3, kColDx3, FusedScharrHoriz};
  }
  // Mirror of scharrHoriz: the derivative taps run along the rows and the Scharr taps down the
  // columns. Taps, slots and the fused id belong together and have to be changed together.
  static Pass<Tap> scharrVert() {
    return {K::Dx3, K::Scharr3, 3, kRowDx3, kColScharr3, FusedScharrVert};
  }
  // Any m other than 3 gets the 5x5 pass, so callers must have rejected a side of 0 first. Only
  // the 3x3 form names a fused driver; the 5x5 form leaves fused at -1 and runs the generic one.
  static Pass<Tap> sobelCross(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Dx3, 3, kRowDxNeg3, kColDx3, FusedSobelCross}
                  : Pass<Tap>{K::DxNeg5, K::Dx5, 5, kRowDxNeg5, kColDx5};
  }
  // Same rule for m as sobelCross. The 5x5 form shares its row taps and row slot with laplacian5a,
  // so a change to kRowSobel5 reaches both filters.
  static Pass<Tap> sobelHoriz(int m) {
    return m == 3 ? Pass<Tap>{K::Sobel3, K::Dx3, 3, kRowSobel3, kColDx3, FusedSobelHoriz}
                  : Pass<Tap>{K::Sobel5, K::Dx5, 5, kRowSobel5, kColDx5};
  }
  // The 8-bit drivers without a fused form take the same slots.
  static Pass<Tap> generic(Pass<Tap> p) {
    p.fused = -1;
    return p;
  }
};
using P32 = Passes<float>;
using P16 = Passes<int16_t>;

// Laplacian passes on a band of any form whose runPass takes no extra.
template <class Im, class P>
void laplacianBand(const Im& im, const Band& b, int m) {
  // A side of 5 runs two passes over the same band with the same buffer slice. Both read the
  // source image, so the first pass's output must not overwrite it. Each band finishes its own
  // pair of passes and does not wait for another band's output.
  if (m == 3) {
    runPass(im, b, P::laplacian3());
    return;
  }
  runPass(im, b, P::laplacian5a());
  runPass(im, b, P::laplacian5b());
}

// One row of the 16s temporary scaled by 1 / divisor, clamped to -128..127
// and truncated toward zero; sixteen values per step, the same float
// arithmetic in the vector blocks and the tail.
void truncateRowTo8s(const int16_t* t, int8_t* d, int width, float scale) {
  // The clamp comes before the conversion to integers, so the saturating packs further down never
  // change a value. With divisor 2, 300 becomes 150 and is clamped to 127, -300 becomes -150 and
  // is clamped to -128, and -7 becomes -3.5 and is truncated to -3.
  const __m128 s = _mm_set1_ps(scale), lo = _mm_set1_ps(-128.0f), hi = _mm_set1_ps(127.0f);
  auto convert = [&](__m128i v) {
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_cvtepi32_ps(v), s), lo), hi));
  };
  // Sign extension with SSE2 alone: each 16-bit value is doubled into both halves of a 32-bit
  // lane, then the arithmetic shift drops the lower copy. For -5 the lane is 0xFFFBFFFB, and after
  // the shift 0xFFFFFFFB, again -5.
  auto widen = [&](__m128i v, __m128i& low, __m128i& high) {
    low = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    high = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
  };
  int x = 0;
  // Only whole groups of sixteen inside the width are taken, so the 16-byte store never passes the
  // end of the destination row. A width of 37 gives two steps here and five values in the tail.
  for (; x + 16 <= width; x += 16) {
    __m128i a0, a1, b0, b1;
    widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x)), a0, a1);
    widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x + 8)), b0, b1);
    // Packing the low four before the high four keeps the pixels in order, here and again when the
    // two halves are joined into bytes.
    const __m128i lowHalf = _mm_packs_epi32(convert(a0), convert(a1));
    const __m128i highHalf = _mm_packs_epi32(convert(b0), convert(b1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packs_epi16(lowHalf, highHalf));
  }
  // The tail repeats multiply, clamp and truncate in the same order, so a pixel's value does not
  // depend on whether it falls in a block or here. The clamp must precede the cast, since
  // converting a float outside the int8_t range is undefined.
  for (; x < width; ++x) {
    float v = static_cast<float>(t[x]) * scale;
    v = v > 127.0f ? 127.0f : (v < -128.0f ? -128.0f : v);
    d[x] = static_cast<int8_t>(v);
  }
}

// The 5x5 Laplacian to 8s: both passes into a 16s temporary image at the
// start of the buffer (rows of alignUp16(W) values), then each band's rows
// scaled by 1 / divisor, clamped to -128..127 and truncated toward zero.
StatusCode laplacian5To8s(const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep,
                          RoiSize roi, int borderType, uint8_t value, int divisor,
                          uint8_t* pBuffer, int threadLimit) {
  // The caller has already refused a divisor of 0, so the reciprocal is finite. Pixels are
  // multiplied by this rounded float instead of being divided one by one; a negative divisor flips
  // their sign.
  const float scale = 1.0f / static_cast<float>(divisor);
  int16_t* tmp = alignUpPtr<int16_t>(pBuffer, 16);
  // Counted in values, not bytes. A width of 100 gives a stride of 112 and a step of 224 bytes, so
  // each temporary row starts on a 16-byte boundary. Being 64 bits wide, it also keeps the product
  // with the height below out of int arithmetic.
  const int64_t stride = alignUp(roi.width, 16);
  const int tmpStep = static_cast<int>(stride * 2);
  // The drivers' working memory begins right after the last temporary row: with a stride of 112
  // and 50 rows, 5600 values or 11200 bytes past tmp. Bands take their slices from here, not from
  // pBuffer.
  uint8_t* driverBuffer = reinterpret_cast<uint8_t*>(tmp + stride * roi.height);
  // The source and size are those of the whole image and only the destination is replaced, so
  // runPass finds a band's rows in the temporary image by the same row number as in the source.
  const Image<uint8_t, int16_t> im{pSrc, srcStep, tmp, tmpStep, roi, value};
  const int64_t bufSize = bufferBytes(kLaplacian8u8s, roi, 5, threadLimit);
  // This path calls runBands directly, so the size check that runFilter makes is repeated here,
  // before anything is written.
  if (bufSize < 0 || bufSize > INT32_MAX) return StatusBadSize;
  // Splitting starts at 64 rows with 32 rows per band, against runFilter's defaults of 256 and
  // 128. An image of 640 x 100 with a thread limit of 4 passes the row and width tests and asks
  // for at most 100 / 32 = 3 threads; the defaults would leave it whole.
  runBands(threadLimit, roi, borderType, driverBuffer, bufSize, 64, 32,
           [&](int first, int rows, int code, uint8_t* buffer) {
             const Band b{first, rows, code, buffer};
             // The template arguments are spelled out because P appears in no function parameter
             // and cannot be deduced.
             laplacianBand<Image<uint8_t, int16_t>, P16>(im, b, 5);
             // y counts rows of the whole image, for the temporary and the destination alike. A
             // band converts just the rows its own passes have filled, so no barrier between the
             // passes and the conversion is needed.
             for (int y = first; y < first + rows; ++y)
               truncateRowTo8s(rowAt(tmp, tmpStep, y), rowAt(pDst, dstStep, y), roi.width, scale);
           });
  return StatusOk;
}

}  // namespace

// ---- Laplacian ----------------------------------------------------------

StatusCode pxliFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                             int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                             BorderType borderType, float borderValue,
                                             uint8_t* pBuffer) {
  // Both steps must be multiples of 4 here, as source and destination hold floats. Neither mask
  // size has a fused pass, so this filter stays on the generic driver.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kLaplacian32f, StepRule::BothFloat,
                      laplacianBand<Image<float, float>, P32>);
}

// Only the destination step is tested for being even, since the source elements are single bytes.
StatusCode pxliFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kLaplacian8u16s, StepRule::EvenDst,
                      laplacianBand<Image<uint8_t, int16_t>, P16>);
}

// Does not go through filter8s, because the 5x5 mask needs two passes summed in 16 bits before the
// division. Dividing each pass alone would lose fractions: 3 and 3 with divisor 2 would truncate
// to 1 + 1 = 2, while the sum gives 6 / 2 = 3.
StatusCode pxliFilterLaplacianBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, uint8_t borderValue,
                                              int divisor, uint8_t* pBuffer) {
  // Read once and handed down, so that the buffer size and the split into bands are worked out
  // from the same limit even if the setting changes during the call.
  const int threadLimit = owncvGetMaxNumThreads();
  // borderType goes in by reference and may come back rewritten, so this check has to precede
  // every use of the code by the bands.
  if (StatusCode st = checkCommon(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer, borderType,
                                  StepRule::None))
    return st;
  // Tested before the mask, as in filter8s: a call with both a zero divisor and a bad mask returns
  // StatusBadArgument.
  if (divisor == 0) return StatusBadArgument;
  const int m = maskSide(mask);
  if (m == 0) return StatusBadMaskSize;
  if (m == 5)
    return laplacian5To8s(pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, divisor,
                          pBuffer, threadLimit);
  const Image<uint8_t, int8_t> im{pSrc, srcStep, pDst, dstStep, roiSize, borderValue};
  // One pass is enough for 3x3, so the driver takes the divisor itself and writes 8s directly,
  // with no temporary image. The last two arguments match the 5x5 path's split thresholds.
  return runFilter(
      kLaplacian8u8s, roiSize, 3, threadLimit, borderType, pBuffer,
      [&](const Band& b) { runPass(im, b, P16::laplacian3(), divisor); }, 64, 32);
}

// ---- Lowpass ------------------------------------------------------------

StatusCode pxliFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                           int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                           BorderType borderType, float borderValue,
                                           uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kLowpass32f, StepRule::BothFloat,
                      [](const Image<float, float>& im, const Band& b, int m) {
                        // The same averaging taps serve rows and columns. No fused id is given, so
                        // both masks use the generic driver.
                        runPass(im, b,
                                m == 3 ? Pass32f{kerAvr_3_32f, kerAvr_3_32f, 3, kRowAvr3, kColAvr3}
                                       : Pass32f{kerAvr_5_32f, kerAvr_5_32f, 5, kRowAvr5, kColAvr5});
                      });
}

// Steps need no multiple check because both images hold single bytes. There is no divisor either:
// the 8u overload of runPass takes only the pass.
StatusCode pxliFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                          BorderType borderType, uint8_t borderValue,
                                          uint8_t* pBuffer) {
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue, pBuffer,
      kLowpass8u, StepRule::None, [](const Image<uint8_t, uint8_t>& im, const Band& b, int m) {
        // The row slots are the ones the 32f filter uses, but the column slots are the separate
        // kColBox8u ones, so the two lowpass filters cannot share a Pass definition.
        runPass(im, b,
                m == 3 ? Pass16s{kerAvr_3_16s, kerAvr_3_16s, 3, kRowAvr3, kColBox8u3}
                       : Pass16s{kerAvr_5_16s, kerAvr_5_16s, 5, kRowAvr5, kColBox8u5});
      });
}

// ---- Scharr -------------------------------------------------------------

StatusCode pxliFilterScharrHorizBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize,
                                               BorderType borderType, float borderValue,
                                               uint8_t* pBuffer) {
  // The lambda leaves the mask side unnamed, since the Scharr pass carries its own size of 3.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue,
                      pBuffer, kScharrHoriz32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int) { runPass(im, b, P32::scharrHoriz()); });
}

StatusCode pxliFilterScharrHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                 int dstStep, RoiSize roiSize,
                                                 BorderType borderType, uint8_t borderValue,
                                                 uint8_t* pBuffer) {
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue, pBuffer,
      kScharrHoriz8u16s, StepRule::EvenDst,
      [](const auto& im, const Band& b, int) { runPass(im, b, P16::scharrHoriz(), true); });
}

// The driver divides as it writes, so no 16s image is needed. The fused id inside the pass has no
// effect on this destination type.
StatusCode pxliFilterScharrHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                                int dstStep, RoiSize roiSize,
                                                BorderType borderType, uint8_t borderValue,
                                                int divisor, uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue,
                  divisor, pBuffer, kScharrHoriz8u8s, [](int) { return P16::scharrHoriz(); });
}

// No route is given to runPass, so the default applies and the fused driver runs at every image
// size.
StatusCode pxliFilterScharrVertBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, BorderType borderType,
                                              float borderValue, uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue,
                      pBuffer, kScharrVert32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int) { runPass(im, b, P32::scharrVert()); });
}

// As in the 32f form, the default route keeps large images on the fused driver too.
StatusCode pxliFilterScharrVertBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize,
                                                BorderType borderType, uint8_t borderValue,
                                                uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue,
                      pBuffer, kScharrVert8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int) { runPass(im, b, P16::scharrVert()); });
}

StatusCode pxliFilterScharrVertBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, BorderType borderType,
                                               uint8_t borderValue, int divisor,
                                               uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, 0, false, borderType, borderValue,
                  divisor, pBuffer, kScharrVert8u8s, [](int) { return P16::scharrVert(); });
}

// ---- Sobel cross and horizontal ------------------------------------------

StatusCode pxliFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, float borderValue,
                                              uint8_t* pBuffer) {
  // The mask decides the driver: 3x3 takes the fused one, 5x5 the generic one.
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kSobelCross32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelCross(m)); });
}

StatusCode pxliFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, uint8_t borderValue,
                                                uint8_t* pBuffer) {
  return filterPasses(
      pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue, pBuffer,
      kSobelCross8u16s, StepRule::EvenDst,
      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::sobelCross(m), true); });
}

// Uses runFilter's default split, unlike the 8u8s Laplacian. An image of 1000 rows asks for at
// most 1000 / 128 = 7 threads, fewer if the thread limit or the core count is lower.
StatusCode pxliFilterSobelCrossBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               int divisor, uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                  divisor, pBuffer, kSobelCross8u8s, [](int m) { return P16::sobelCross(m); });
}

StatusCode pxliFilterSobelHorizBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                              BorderType borderType, float borderValue,
                                              uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kSobelHoriz32f, StepRule::BothFloat,
                      [](const auto& im, const Band& b, int m) { runPass(im, b, P32::sobelHoriz(m)); });
}

// The generic lambda receives Image<uint8_t, int16_t>, and that type picks the runPass overload;
// P16 has to match it, as the overload accepts only int16_t taps.
StatusCode pxliFilterSobelHorizBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                                BorderType borderType, uint8_t borderValue,
                                                uint8_t* pBuffer) {
  return filterPasses(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                      pBuffer, kSobelHoriz8u16s, StepRule::EvenDst,
                      [](const auto& im, const Band& b, int m) { runPass(im, b, P16::sobelHoriz(m)); });
}

// filter8s calls the lambda once per band, so each band builds its own Pass and the bands share no
// mutable state through it.
StatusCode pxliFilterSobelHorizBorder_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                               int dstStep, RoiSize roiSize, MaskSizeCode mask,
                                               BorderType borderType, uint8_t borderValue,
                                               int divisor, uint8_t* pBuffer) {
  return filter8s(pSrc, srcStep, pDst, dstStep, roiSize, mask, true, borderType, borderValue,
                  divisor, pBuffer, kSobelHoriz8u8s, [](int m) { return P16::sobelHoriz(m); });
}
