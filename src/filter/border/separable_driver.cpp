#include "filter/border/separable_driver.h"

#include <algorithm>

#include "filter/border/driver_forms.h"

namespace pxl::border {
namespace {

template <class F>
struct GenericBand {
  using Src = typename F::Src;
  using Row = typename F::Row;
  using Dst = typename F::Dst;
  using Tap = typename F::Tap;

  const Src* pSrc;
  int srcStep;
  Dst* pDst;
  int dstStep;
  RoiSize roi;
  const Tap* pKernelRow;
  int n, m;
  int borderType;
  Src borderValue;
  int divisor;
  uint8_t* pBuffer;
  int rowSlot, colSlot;
  const Src* pSrcImage;
  RoiSize imageSize;

  // Layout, filled by run().
  Row** slot = nullptr;
  Row* data = nullptr;
  int64_t rowLen = 0;
  uint8_t* colScratch = nullptr;
  int hBorder = 0, xAnchor = 0, cacheFlag = 0;

  Row* dataRow(int d) const { return data + rowLen * d; }

  void filterRows(const Src* first, int slotIndex, int rows) const {
    F::row(rowSlot, first, slot + slotIndex, pBuffer, srcStep, xAnchor, RoiSize{roi.width, rows},
           hBorder, borderValue);
  }
  // One border row, filtered from source row `src` into data row d through
  // the one-entry destination array at slot `via`.
  void filterOne(const Src* src, int via, int d) const {
    slot[via] = dataRow(d);
    filterRows(src, via, 1);
  }
  void fillConstant(int d) const {
    const Row v = F::constant(pKernelRow, n, borderValue);
    std::fill(dataRow(d), dataRow(d) + roi.width, v);
  }
  void columns(int window, Dst* dst, int rows) const {
    F::column(colSlot, slot + window, dst, dstStep, RoiSize{roi.width, rows}, colScratch, cacheFlag,
              divisor);
  }

  void run() {
    const int W = roi.width, H = roi.height;
    const int a = m / 2, b = m - 1 - a, ring = m + 15;
    xAnchor = n / 2;
    hBorder = borderType & 0xCF;
    const int type = borderType & 15;
    const bool openAbove = borderType & 0x10, openBelow = borderType & 0x20;
    cacheFlag = bandCacheFlag(roi, F::kCacheShift);

    const int64_t rowPipe = F::rowPipe(roi, n);
    const int64_t colPipe = F::colPipe(roi, m);
    colScratch = pBuffer + rowPipe;
    slot = alignUpPtr<Row*>(pBuffer + rowPipe + colPipe, 32);
    data = alignUpPtr<Row>(reinterpret_cast<uint8_t*>(slot + 3 * m + 30), 32);
    rowLen = alignUp(W, F::kRowAlign) * (rowSlot == kRowLaplacian3 ? 2 : 1);
    // The ring of filtered band rows, listed twice so every run of slots a
    // kernel call gets names consecutive rows.
    for (int j = 0; j < 2 * ring; ++j) slot[m + j] = dataRow(m + j % ring);

    // Rows above the band: slot m - a + i holds image row i - a.
    if (openAbove) {
      for (int i = 0; i < a; ++i) slot[m - a + i] = dataRow(i);
      filterRows(srcRow(pSrc, srcStep, -a), m - a, a);
    } else if (type == 0) {
      fillConstant(0);
      for (int i = 0; i < a; ++i) slot[m - a + i] = dataRow(0);
    } else if (type == 1) {
      for (int i = 0; i < a; ++i) slot[m - a + i] = dataRow(m);
    } else if (type == 2) {
      int w = imageSize.height - 1;
      for (int j = 0; j < a; ++j) {
        filterOne(srcRow(pSrcImage, srcStep, w), 0, a - 1 - j);
        slot[m - 1 - j] = slot[0];
        if (--w < 0) w = imageSize.height - 1;
      }
    } else if (type == 3 || type == 4) {
      const int farSide = openBelow ? kAfterInMemory : 0;
      for (int j = 0; j < a; ++j) {
        filterOne(srcRow(pSrc, srcStep, borderIndex(-1 - j, H, type, farSide)), 0, a - 1 - j);
        slot[m - 1 - j] = slot[0];
      }
    }

    // Strips: the first filters m + 15 - a rows and writes 16 output rows,
    // every later one filters and writes 16, the row pass staying b rows
    // ahead of the column pass.
    int left = H, done = 0, q = ring - a;
    int write = m, window = m - a;
    const Src* src = pSrc;
    Dst* dst = pDst;
    while (left > 0) {
      int k = q, out = 16;
      if (q > left) {
        k = left;
        out = std::max(0, 16 - (q - left));
      }
      filterRows(src, write, k);
      columns(window, dst, out);
      write += k;
      if (write >= 2 * m + 15) write -= ring;
      window += out;
      if (window >= 2 * m + 15) window -= ring;
      src = srcRow(src, srcStep, k);
      dst = pxl::rowAt(dst, dstStep, out);
      done += out;
      left -= k;
      q = 16;
    }

    // Rows below the band, in the b slots after the one of image row H - 1.
    const int rest = H - done;
    const int below = window + a + rest;
    if (openBelow) {
      for (int i = 0; i < b; ++i) slot[below + i] = dataRow(a + 1 + i);
      filterRows(src, below, b);
    } else if (type == 0) {
      fillConstant(a);
      for (int i = 0; i < b; ++i) slot[below + i] = dataRow(a);
    } else if (type == 1) {
      for (int i = 0; i < b; ++i) slot[below + i] = slot[below - 1];
    } else if (type == 2) {
      int w = 0;
      for (int i = 0; i < b; ++i) {
        filterOne(srcRow(pSrcImage, srcStep, w), below + i, a + 1 + i);
        if (++w >= imageSize.height) w = 0;
      }
    } else if (type == 3 || type == 4) {
      const int farSide = openAbove ? kBeforeInMemory : 0;
      for (int i = 0; i < b; ++i)
        filterOne(srcRow(pSrc, srcStep, borderIndex(H + i, H, type, farSide)), below + i,
                  a + 1 + i);
    }
    columns(window, dst, rest);
  }
};

template <class F>
StatusCode drive(const typename F::Src* pSrc, int srcStep, typename F::Dst* pDst, int dstStep,
                 RoiSize roi, const typename F::Tap* pKernelRow, int n, int m, int borderType,
                 typename F::Src borderValue, int divisor, uint8_t* pBuffer, int rowSlot,
                 int colSlot, const typename F::Src* pSrcImage, RoiSize imageSize) {
  GenericBand<F>{pSrc,    srcStep, pDst,    dstStep, roi,     pKernelRow, n,         m,
                 borderType, borderValue, divisor, pBuffer, rowSlot, colSlot, pSrcImage, imageSize}
      .run();
  return StatusOk;
}

}  // namespace
}  // namespace pxl::border

using namespace pxl::border;

StatusCode ownFilterConvolution_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                        RoiSize roiSize, const float* pKernelRow,
                                        int kernelRowSize, const float*, int kernelColSize,
                                        int borderType, float borderValue, uint8_t* pBuffer,
                                        int rowKernelIndex, int colKernelIndex,
                                        const float* pSrcImage, RoiSize imageSize) {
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

StatusCode ownFilterConvolution_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                       int dstStep, RoiSize roiSize, const int16_t* pKernelRow,
                                       int kernelRowSize, const int16_t*, int kernelColSize,
                                       int borderType, uint8_t borderValue, uint8_t* pBuffer,
                                       int rowKernelIndex, int colKernelIndex,
                                       const uint8_t* pSrcImage, RoiSize imageSize) {
  return drive<Form8u>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelRow, kernelRowSize,
                       kernelColSize, borderType, borderValue, 0, pBuffer, rowKernelIndex,
                       colKernelIndex, pSrcImage, imageSize);
}
