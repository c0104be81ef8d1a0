/*
 * Filters one band in two passes, rows first and then columns, for four combinations of pixel
 * types. Each exported function picks a form type and forwards to drive, which builds a
 * GenericBand on the stack and runs it. run() divides pBuffer into its areas, then hands the
 * object to the row ring, which calls back into it for filtered rows, constant rows and finished
 * output. Nothing is kept between calls, so bands can run at the same time if each has its own
 * pBuffer and destination rows.
 */
#include "core/border_index.h"
#include "filter/border/separable_driver.h"

#include <algorithm>

#include "filter/border/driver_forms.h"

namespace pxl::border {
namespace {

// A family of the row ring: the form's row and column kernels at the
// pass's slots, the filtered constant row, strips of 16 output rows.
template <class F>
struct GenericBand {
  using Src = typename F::Src;
  using Row = typename F::Row;
  using Dst = typename F::Dst;
  using Tap = typename F::Tap;

  // The fields from here to imageSize are filled by position in drive. Many are plain ints, so a
  // changed order would still compile and silently swap values.
  const Src* pSrc;
  int srcStep;
  Dst* pDst;
  int dstStep;
  RoiSize roi;
  const Tap* pKernelRow;
  // Row taps, then column taps.
  int n, m;
  int borderType;
  Src borderValue;
  int divisor;
  uint8_t* pBuffer;
  int rowSlot, colSlot;
  const Src* pSrcImage;
  RoiSize imageSize;

  // From here on the fields are set by run() before the ring starts; the callbacks depend on them.
  uint8_t* colScratch = nullptr;
  int hBorder = 0, xAnchor = 0, cacheFlag = 0;

  // y counts from the band's first row. The row kernel's scratch lies at the very start of
  // pBuffer, so no filtered row may be placed there.
  void rows(int64_t y, Row** dst, int count) const {
    F::row(rowSlot, srcRow(pSrc, srcStep, y), dst, pBuffer, srcStep, xAnchor,
           RoiSize{roi.width, count}, hBorder, borderValue);
  }
  // A constant row needs no kernel call, as each of its pixels filters to the same value. For 10
  // the taps 1 1 1 give 30, and derivative taps such as 1 0 -1 give 0 whatever the border value.
  void constant(Row* row) const {
    std::fill(row, row + roi.width, F::constant(pKernelRow, n, borderValue));
  }
  // Writing count rows takes count + m - 1 filtered rows in the window: 16 rows with m = 5 need
  // 20, which is the ring's m + 15.
  void columns(Row* const* window, int64_t y, int count) const {
    F::column(colSlot, window, pxl::rowAt(pDst, dstStep, y), dstStep, RoiSize{roi.width, count},
              colScratch, cacheFlag, divisor);
  }

  void run() {
    const int a = m / 2;
    xAnchor = n / 2;
    // Drops the flags for rows above and below, which the ring deals with; the row kernels get
    // only the type and the left and right flags. For example 0x31 becomes 0x01.
    hBorder = borderType & (pxl::kBorderTypeBits | pxl::kColumnsInMemory);
    cacheFlag = bandCacheFlag(roi, F::kCacheShift);
    const int64_t rowPipe = F::rowPipe(roi, n);
    const int64_t colPipe = F::colPipe(roi, m);
    // The column scratch starts right behind the row scratch, so both sizes must come from the
    // same queries that sized the buffer.
    colScratch = pBuffer + rowPipe;
    // 3m + 30 row pointers, then m border rows and the ring of m + 15.
    Row** window = alignUpPtr<Row*>(pBuffer + rowPipe + colPipe, 32);
    // With m = 3 and 8-byte pointers the 39 entries take 312 bytes, and the rows start 320 bytes
    // after the table.
    Row* data = alignUpPtr<Row>(reinterpret_cast<uint8_t*>(window + 3 * m + 30), 32);
    // The 3-tap Laplacian row kernel stores twice as much per row, so its rows are doubled;
    // without this they would run into each other.
    const int64_t rowLen = alignUp(roi.width, F::kRowAlign) * (rowSlot == kRowLaplacian3 ? 2 : 1);
    // An odd m splits evenly: m = 5 needs two rows above and two below each output row.
    const RingShape shape{a, m - 1 - a, 16, true};
    // The m border rows come first and the ring behind them, so refilling the ring never
    // overwrites a border row. With m = 3 that is 3 + 18 = 21 rows.
    const RingMemory<Row> mem{window, data + rowLen * m, rowLen, data, rowLen};
    runRowRing(bandRows(pSrc, srcStep, roi, borderType, pSrcImage, imageSize), shape, mem, *this);
  }
};

template <class F>
StatusCode drive(const typename F::Src* pSrc, int srcStep, typename F::Dst* pDst, int dstStep,
                 RoiSize roi, const typename F::Tap* pKernelRow, int n, int m, int borderType,
                 typename F::Src borderValue, int divisor, uint8_t* pBuffer, int rowSlot,
                 int colSlot, const typename F::Src* pSrcImage, RoiSize imageSize) {
  GenericBand<F>{pSrc,    srcStep, pDst,       dstStep,     roi,     pKernelRow,
                 n,       m,       borderType, borderValue, divisor, pBuffer,
                 rowSlot, colSlot, pSrcImage,  imageSize}
      .run();
  return StatusOk;
}

}  // namespace
}  // namespace pxl::border

using namespace pxl::border;

// The column taps are unnamed because the kernel at the column slot has its own built in. The
// divisor passed on is 0, as it has no meaning for this form.
StatusCode ownFilterConvolution_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                        RoiSize roiSize, const float* pKernelRow, int kernelRowSize,
                                        const float*, int kernelColSize, int borderType,
                                        float borderValue, uint8_t* pBuffer, int rowKernelIndex,
                                        int colKernelIndex, const float* pSrcImage,
                                        RoiSize imageSize) {
  return drive<Form32f>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                        kernelColSize, borderType, borderValue, 0, pBuffer, rowKernelIndex,
                        colKernelIndex, pSrcImage, imageSize);
}

StatusCode ownFilterConvolution_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                          int dstStep, RoiSize roiSize, const int16_t* pKernelRow,
                                          int kernelRowSize, const int16_t*, int kernelColSize,
                                          int borderType, uint8_t borderValue, uint8_t* pBuffer,
                                          int rowKernelIndex, int colKernelIndex,
                                          const uint8_t* pSrcImage, RoiSize imageSize) {
  return drive<Form8u16s>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                          kernelColSize, borderType, borderValue, 0, pBuffer, rowKernelIndex,
                          colKernelIndex, pSrcImage, imageSize);
}

// The only form that passes a real divisor on. It reaches the column kernel unchecked, so the
// caller must have ruled out 0.
StatusCode ownFilterConvolution_8u8s_C1R(const uint8_t* pSrc, int srcStep, int8_t* pDst,
                                         int dstStep, RoiSize roiSize, const int16_t* pKernelRow,
                                         int kernelRowSize, const int16_t*, int kernelColSize,
                                         int borderType, uint8_t borderValue, int divisor,
                                         uint8_t* pBuffer, int rowKernelIndex, int colKernelIndex,
                                         const uint8_t* pSrcImage, RoiSize imageSize) {
  return drive<Form8u8s>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                         kernelColSize, borderType, borderValue, divisor, pBuffer, rowKernelIndex,
                         colKernelIndex, pSrcImage, imageSize);
}

// The column slot counts within the box table here. A slot meant for another form would select a
// wrong entry.
StatusCode ownFilterConvolution_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                       RoiSize roiSize, const int16_t* pKernelRow,
                                       int kernelRowSize, const int16_t*, int kernelColSize,
                                       int borderType, uint8_t borderValue, uint8_t* pBuffer,
                                       int rowKernelIndex, int colKernelIndex,
                                       const uint8_t* pSrcImage, RoiSize imageSize) {
  return drive<Form8u>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                       kernelColSize, borderType, borderValue, 0, pBuffer, rowKernelIndex,
                       colKernelIndex, pSrcImage, imageSize);
}
