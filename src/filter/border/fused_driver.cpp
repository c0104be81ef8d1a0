#include "core/border_index.h"
#include "filter/border/fused_driver.h"

#include <algorithm>

#include "filter/border/driver_forms.h"

namespace pxl::border {
namespace {

// Row-pointer slots: 0 the one-entry destination of a border row made by
// the row kernel; 2, 3, 4 the window of the band's last output row (and the
// row buffers the fused kernel rotates).
template <class F>
StatusCode driveFused(const typename F::Src* pSrc, int srcStep, typename F::Dst* pDst, int dstStep,
                      RoiSize roi, const typename F::Tap* pKernelRow, int n, int borderType,
                      typename F::Src borderValue, uint8_t* pBuffer, int rowSlot, int colSlot,
                      int fusedSlot, const typename F::Src* pSrcImage, RoiSize imageSize) {
  using Row = typename F::Row;
  const int W = roi.width, H = roi.height;
  const int hBorder = borderType & (pxl::kBorderTypeBits | pxl::kColumnsInMemory);
  const int cacheFlag = bandCacheFlag(roi, F::kCacheShift);
  // The rows around the band by the ring's rule. Rows in memory that belong
  // to a neighbouring band of the same call (seams, not rows the caller
  // opened beyond the image) must come out as the single call makes them.
  const pxl::BandRows band = bandRows(pSrc, srcStep, roi, borderType, pSrcImage, imageSize);

  const int64_t rowPipe = F::rowPipe(roi, n);
  const int64_t colPipe = F::colPipe(roi, 3);
  Row** slot = alignUpPtr<Row*>(pBuffer + rowPipe + colPipe, 32);
  Row* data = alignUpPtr<Row>(reinterpret_cast<uint8_t*>(slot + 39), 64);
  const int64_t stride = alignUp(W, 16);
  auto dataRow = [&](int d) { return data + stride * d; };
  auto filterInto = [&](const typename F::Src* src, int via, int d) {
    slot[via] = dataRow(d);
    F::row(rowSlot, src, slot + via, pBuffer, srcStep, 1, RoiSize{W, 1}, hBorder, borderValue);
  };
  // A neighbour's row filtered by the fused kernel itself (a call of no
  // rows), so a band's first row sees the sums the single call gives it.
  auto fusedInto = [&](const typename F::Src* src, int d) {
    slot[6] = slot[8] = nullptr;
    slot[7] = dataRow(d);
    F::fused(fusedSlot, src, srcStep, pDst, dstStep, slot + 6, pBuffer, RoiSize{W, 0}, hBorder,
             borderValue, 1);
  };
  auto constantInto = [&](int d) {
    std::fill(dataRow(d), dataRow(d) + W, F::constant(pKernelRow, n, borderValue));
    return dataRow(d);
  };

  // The filtered row above the band, in data row 0.
  const int64_t above = band.sourceOf(-1);
  if (above == pxl::BandRows::kConstant)
    constantInto(0);
  else if (band.seamAbove())
    fusedInto(srcRow(pSrc, srcStep, above), 0);
  else
    filterInto(srcRow(pSrc, srcStep, above), 0, 0);
  slot[2] = dataRow(0);
  slot[3] = dataRow(3);
  slot[4] = dataRow(4);

  // Below a seam the kernel writes every row of the band, its last one as
  // the single call writes it.
  if (band.seamBelow()) {
    F::fused(fusedSlot, pSrc, srcStep, pDst, dstStep, slot + 2, pBuffer, RoiSize{W, H}, hBorder,
             borderValue, cacheFlag);
    return StatusOk;
  }

  int constRow = 4, otherRow = 5;
  if (H > 1) {
    F::fused(fusedSlot, pSrc, srcStep, pDst, dstStep, slot + 2, pBuffer, RoiSize{W, H - 1}, hBorder,
             borderValue, cacheFlag);
    constRow = 1;
    otherRow = 2;
  } else {
    F::row(rowSlot, pSrc, slot + 3, pBuffer, srcStep, 1, RoiSize{W, 1}, hBorder, borderValue);
  }

  // The filtered row below the band. Replicate takes the kernel's own last
  // row; every other row is filtered by the row kernel.
  const int64_t below = band.sourceOf(H);
  if (!band.openBelow() && band.type == 1)
    slot[4] = slot[3];
  else if (below == pxl::BandRows::kConstant)
    slot[4] = constantInto(constRow);
  else
    filterInto(srcRow(pSrc, srcStep, below), 4, otherRow);
  F::column(colSlot, slot + 2, pxl::rowAt(pDst, dstStep, H - 1), dstStep, RoiSize{W, 1},
            pBuffer + rowPipe, cacheFlag, 0);
  return StatusOk;
}

}  // namespace
}  // namespace pxl::border

using namespace pxl::border;

StatusCode ownFilterConvolution_32f_C1R_new(const float* pSrc, int srcStep, float* pDst,
                                            int dstStep, RoiSize roiSize, const float* pKernelRow,
                                            int kernelRowSize, const float*, int, int borderType,
                                            float borderValue, uint8_t* pBuffer, int rowKernelIndex,
                                            int colKernelIndex, int fusedKernelIndex,
                                            const float* pSrcImage, RoiSize imageSize) {
  return driveFused<Form32f>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                             borderType, borderValue, pBuffer, rowKernelIndex, colKernelIndex,
                             fusedKernelIndex, pSrcImage, imageSize);
}

StatusCode ownFilterConvolution_8u16s_C1R_new(
    const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RoiSize roiSize,
    const int16_t* pKernelRow, int kernelRowSize, const int16_t*, int, int borderType,
    uint8_t borderValue, uint8_t* pBuffer, int rowKernelIndex, int colKernelIndex,
    int fusedKernelIndex, const uint8_t* pSrcImage, RoiSize imageSize) {
  return driveFused<Form8u16s>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                               borderType, borderValue, pBuffer, rowKernelIndex, colKernelIndex,
                               fusedKernelIndex, pSrcImage, imageSize);
}
