// The frame of the fixed-kernel border filters' exports: the checks every
// filter makes, one driver pass (taps, slots and the fused slot) run on a
// band of each form, and the split of a call into bands. A filter supplies
// its buffer rule and the passes of a band.
#pragma once

#include <cstdint>

#include "core/checks.h"
#include "core/pxl_internal.h"
#include "core/border_index.h"
#include "core/threads.h"
#include "filter/border/band_threading.h"
#include "filter/border/buffer_size.h"
#include "filter/border/driver_forms.h"
#include "filter/border/fused_driver.h"
#include "filter/border/kernel_tables.h"
#include "filter/border/separable_driver.h"

namespace pxl::border {

// Which step must be a whole number of elements.
enum class StepRule { BothFloat, EvenDst, None };

// Whether a filter takes a mask argument (the Scharr filters are 3x3 only).
enum class MaskArg { Taken, None };

// The route of a pass that has a fused form: always fused, or the generic
// driver for calls of at least kLargeImage pixels.
enum class Route { Fused, GenericWhenLarge };

// Checks common to every filter, in order: pointers, size, steps, step
// multiples, border code. Rewrites BorderInMemory to the constant type with
// all four flags.
template <class S, class D>
StatusCode checkCommon(const S* pSrc, int srcStep, const D* pDst, int dstStep, RoiSize roi,
                       const uint8_t* pBuffer, int& borderType, StepRule rule) {
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 1, sizeof(S)) ||
      pxl::stepTooSmall(dstStep, roi.width, 1, sizeof(D)))
    return StatusBadStep;
  if (rule == StepRule::BothFloat && (srcStep % 4 != 0 || dstStep % 4 != 0))
    return StatusStepNotElementMultiple;
  if (rule == StepRule::EvenDst && dstStep % 2 != 0) return StatusStepNotElementMultiple;
  const int type = pxl::borderTypeOf(borderType);
  if (type > 4 && type != BorderInMemory) return StatusBadArgument;
  if ((borderType & 0xFFF0) != 0 && (borderType & pxl::kAllInMemory) == 0) return StatusBadArgument;
  if (type == BorderInMemory) borderType = pxl::kAllInMemory;
  return StatusOk;
}

inline int maskSide(int mask) { return mask == MaskSize3x3 ? 3 : mask == MaskSize5x5 ? 5 : 0; }

// One driver pass: taps and slots. fused < 0: the generic driver.
template <class Tap>
struct Pass {
  const Tap* row;
  const Tap* col;
  int m, rowSlot, colSlot, fused = -1;
};
using Pass32f = Pass<float>;
using Pass16s = Pass<int16_t>;

// The image the bands belong to, and what every pass of a band needs.
template <class S, class D>
struct Image {
  const S* pSrc;
  int srcStep;
  D* pDst;
  int dstStep;
  RoiSize roi;
  S value;
};

// Band b of the image (first row, rows), border code and buffer slice.
struct Band {
  int first, rows, border;
  uint8_t* buffer;
  RoiSize size(RoiSize roi) const { return RoiSize{roi.width, rows}; }
};

// Calls of at least this many pixels take the generic driver where a filter
// has the large-image rule (the two 16s drivers give the same values; the
// float ones may differ in the last bit). The choice is the whole call's,
// so every band of a split call takes the same route.
constexpr int64_t kLargeImage = int64_t{1} << 20;

inline bool fusedRoute(int fused, Route route, RoiSize image) {
  return fused >= 0 &&
         !(route == Route::GenericWhenLarge && int64_t{image.width} * image.height >= kLargeImage);
}

inline void runPass(const Image<float, float>& im, const Band& b, const Pass32f& p,
                    Route route = Route::Fused) {
  const float* src = rowAt(im.pSrc, im.srcStep, b.first);
  float* dst = rowAt(im.pDst, im.dstStep, b.first);
  if (fusedRoute(p.fused, route, im.roi))
    ownFilterConvolution_32f_C1R_new(src, im.srcStep, dst, im.dstStep, b.size(im.roi), p.row, p.m,
                                     p.col, p.m, b.border, im.value, b.buffer, p.rowSlot, p.colSlot,
                                     p.fused, im.pSrc, im.roi);
  else
    ownFilterConvolution_32f_C1R(src, im.srcStep, dst, im.dstStep, b.size(im.roi), p.row, p.m,
                                 p.col, p.m, b.border, im.value, b.buffer, p.rowSlot, p.colSlot,
                                 im.pSrc, im.roi);
}

inline void runPass(const Image<uint8_t, int16_t>& im, const Band& b, const Pass16s& p,
                    Route route = Route::Fused) {
  const uint8_t* src = rowAt(im.pSrc, im.srcStep, b.first);
  int16_t* dst = rowAt(im.pDst, im.dstStep, b.first);
  if (fusedRoute(p.fused, route, im.roi))
    ownFilterConvolution_8u16s_C1R_new(src, im.srcStep, dst, im.dstStep, b.size(im.roi), p.row, p.m,
                                       p.col, p.m, b.border, im.value, b.buffer, p.rowSlot,
                                       p.colSlot, p.fused, im.pSrc, im.roi);
  else
    ownFilterConvolution_8u16s_C1R(src, im.srcStep, dst, im.dstStep, b.size(im.roi), p.row, p.m,
                                   p.col, p.m, b.border, im.value, b.buffer, p.rowSlot, p.colSlot,
                                   im.pSrc, im.roi);
}

inline void runPass(const Image<uint8_t, int8_t>& im, const Band& b, const Pass16s& p,
                    int divisor) {
  ownFilterConvolution_8u8s_C1R(rowAt(im.pSrc, im.srcStep, b.first), im.srcStep,
                                rowAt(im.pDst, im.dstStep, b.first), im.dstStep, b.size(im.roi),
                                p.row, p.m, p.col, p.m, b.border, im.value, divisor, b.buffer,
                                p.rowSlot, p.colSlot, im.pSrc, im.roi);
}

inline void runPass(const Image<uint8_t, uint8_t>& im, const Band& b, const Pass16s& p) {
  ownFilterConvolution_8u_C1R(rowAt(im.pSrc, im.srcStep, b.first), im.srcStep,
                              rowAt(im.pDst, im.dstStep, b.first), im.dstStep, b.size(im.roi),
                              p.row, p.m, p.col, p.m, b.border, im.value, b.buffer, p.rowSlot,
                              p.colSlot, im.pSrc, im.roi);
}

// Runs bandFn(Band) once, or once per band of a team. The buffer size the
// bands share is the filter's query for the same thread limit; a size out
// of the int range could not have been allocated through the query.
template <class BandFn>
StatusCode runFilter(const BufferRule& rule, RoiSize roi, int m, int threadLimit, int border,
                     uint8_t* pBuffer, BandFn&& bandFn, int minRows = 256, int rowsPerBand = 128) {
  const int64_t bufSize = bufferBytes(rule, roi, m, threadLimit);
  if (bufSize < 0 || bufSize > INT32_MAX) return StatusBadSize;
  runBands(threadLimit, roi, border, pBuffer, bufSize, minRows, rowsPerBand,
           [&](int first, int rows, int code, uint8_t* buffer) {
             bandFn(Band{first, rows, code, buffer});
           });
  return StatusOk;
}

// The tap arrays by name, for the passes of each filter.
template <class Tap>
struct Taps;
template <>
struct Taps<float> {
  static constexpr const float *Sobel3 = kerSobel_3_32f, *Sobel5 = kerSobel_5_32f,
                               *Dx3 = kerDx_3_32f, *Dx5 = kerDx_5_32f, *DxNeg3 = kerDxNeg_3_32f,
                               *DxNeg5 = kerDxNeg_5_32f, *D2x3 = kerD2x_3_32f, *D2x5 = kerD2x_5_32f,
                               *Scharr3 = kerScharr_3_32f, *Lap3 = kerLap_3_32f,
                               *Avr3 = kerAvr_3_32f, *Avr5 = kerAvr_5_32f;
};
template <>
struct Taps<int16_t> {
  static constexpr const int16_t *Sobel3 = kerSobel_3_16s, *Sobel5 = kerSobel_5_16s,
                                 *Dx3 = kerDx_3_16s, *Dx5 = kerDx_5_16s, *DxNeg3 = kerDxNeg_3_16s,
                                 *DxNeg5 = kerDxNeg_5_16s, *D2x3 = kerD2x_3_16s,
                                 *D2x5 = kerD2x_5_16s, *Scharr3 = kerScharr_3_16s,
                                 *Lap3 = kerLap_3_16s, *Avr3 = kerAvr_3_16s, *Avr5 = kerAvr_5_16s;
};

// 32f and 8u16s filters made of one pass (or the Laplacian's two).
template <class S, class D, class MakePasses>
StatusCode filterPasses(const S* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roi, int mask,
                        MaskArg maskArg, int borderType, S value, uint8_t* pBuffer,
                        const BufferRule& rule, StepRule stepRule, MakePasses&& make) {
  const int threadLimit = owncvGetMaxNumThreads();
  if (StatusCode st = checkCommon(pSrc, srcStep, pDst, dstStep, roi, pBuffer, borderType, stepRule))
    return st;
  const int m = maskArg == MaskArg::Taken ? maskSide(mask) : 3;
  if (m == 0) return StatusBadMaskSize;
  const Image<S, D> im{pSrc, srcStep, pDst, dstStep, roi, value};
  return runFilter(rule, roi, m, threadLimit, borderType, pBuffer,
                   [&](const Band& b) { make(im, b, m); });
}

// 8u8s filters: the divisor is checked before the mask.
template <class MakePasses>
StatusCode filter8s(const uint8_t* pSrc, int srcStep, int8_t* pDst, int dstStep, RoiSize roi,
                    int mask, MaskArg maskArg, int borderType, uint8_t value, int divisor,
                    uint8_t* pBuffer, const BufferRule& rule, MakePasses&& make) {
  const int threadLimit = owncvGetMaxNumThreads();
  if (StatusCode st =
          checkCommon(pSrc, srcStep, pDst, dstStep, roi, pBuffer, borderType, StepRule::None))
    return st;
  if (divisor == 0) return StatusBadArgument;
  const int m = maskArg == MaskArg::Taken ? maskSide(mask) : 3;
  if (m == 0) return StatusBadMaskSize;
  const Image<uint8_t, int8_t> im{pSrc, srcStep, pDst, dstStep, roi, value};
  return runFilter(rule, roi, m, threadLimit, borderType, pBuffer,
                   [&](const Band& b) { runPass(im, b, make(m), divisor); });
}

}  // namespace pxl::border
