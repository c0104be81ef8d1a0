// The float Gaussian filter with border. The image is filtered by the
// exported row and column passes in strips of k output rows over the row
// ring (core/row_ring.h), which makes the rows above and below the region
// (from memory under the flags, else by the border type, mirrors bouncing
// inside the region) and hands the column pass its window of row pointers.
//
// Large images are cut into row bands on a team, each with its own ring in
// its slice of the buffer. A band reads the rows of its neighbours from
// memory, as the flags do; every row's filtered values depend on that row
// alone and every output row on its window alone, so a band's rows carry
// the single call's bits.
#include "core/align.h"
#include "core/pxl_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/border_index.h"
#include "core/row_ring.h"
#include "core/checks.h"
#include "core/size_math.h"
#include "core/threads.h"
#include "core/vector_copy.h"
#include "filter/border/band_threading.h"
#include "filter/gauss/gauss_kernel.h"

namespace {

using pxl::alignUp;
using pxl::alignUpPtr;

// Bytes of the work buffer for a region of W x rows and k taps, the row pass
// area sized for `passRows` rows; false when a size does not fit an int.
struct Layout {
  int64_t borderRow, ringRow;  // floats per border row / ring row
  int64_t rowPassBytes;
};

bool layoutFor(int W, int passRows, int k, Layout* out) {
  int rowBytes = 0, colBytes = 0;
  if (pxliFilterRowBorderPipelineGetBufferSize_32f_C1R({W, passRows}, k, &rowBytes) != StatusOk)
    return false;
  if (pxliFilterColumnPipelineGetBufferSize_32f_C1R({W, passRows}, k, &colBytes) != StatusOk)
    return false;
  out->borderRow = alignUp(static_cast<int64_t>(W) + k, 8);
  out->ringRow = alignUp(static_cast<int64_t>(W) + k, 4);
  out->rowPassBytes = rowBytes;
  return true;
}

// One band: rows first .. first + roi.height - 1 of an image of imageHeight
// rows (the whole image when first is 0 and the heights agree); src and dst
// name the band's first row. A family of the row ring: the exported row and
// column passes, rows of the border value as the constant rows, strips of k
// output rows.
class GaussFilter {
 public:
  GaussFilter(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi, int k,
              int borderType, float borderValue, uint8_t* buffer, const Layout& layout, int first,
              int imageHeight)
      : src_(src),
        srcStep_(srcStep),
        dst_(dst),
        dstStep_(dstStep),
        W_(roi.width),
        k_(k),
        r_(k / 2),
        m_(roi.height < k ? roi.height : k),
        value_(borderValue) {
    const int base = borderType & ~0x30;
    // One image row: every vertical border but the constant is that row.
    const int vType = (imageHeight == 1 && base != 0) ? 1 : base;
    rowType_ = (W_ == 1 && base != 0) ? 1 : base;
    band_ = pxl::BandRows{roi.height, vType,       pxl::columnInMemory(borderType),
                          first,      imageHeight, false};
    // Regions in order, each on a 16-byte boundary, the pointers on 32.
    float* upper = alignUpPtr<float>(buffer, 16);
    taps_ = upper + 2 * r_ * layout.borderRow;
    float* ring = taps_ + alignUp(k_, 4);
    rowArea_ = reinterpret_cast<uint8_t*>(ring + (m_ + k_) * layout.ringRow) + 64;
    colArea_ = alignUpPtr<uint8_t>(rowArea_ + layout.rowPassBytes, 16);
    mem_ = pxl::RingMemory<float>{alignUpPtr<float*>(colArea_ + 32, 32), ring, layout.ringRow,
                                  upper, layout.borderRow};
  }

  void run(float sigma) {
    ownGaussKernel_32f(taps_, k_, sigma);
    pxl::runRowRing(band_, pxl::RingShape{r_, r_, k_, false}, mem_, *this);
  }

  // Row-filters `count` source rows from band row y into dst[0 ..], in calls
  // of at most m rows: the row pass area was sized for m rows, and a pass
  // that splits among threads needs more room for more rows.
  void rows(int64_t y, float** dst, int count) const {
    while (count > 0) {
      const int n = count < m_ ? count : m_;
      pxliFilterRowBorderPipeline_32f_C1R(pxl::rowAt(src_, srcStep_, y), srcStep_, dst, {W_, n},
                                          taps_, k_, r_, rowType_, value_, rowArea_);
      y += n;
      dst += n;
      count -= n;
    }
  }
  void constant(float* row) const { pxlsSet_32f(value_, row, W_); }
  void columns(float* const* window, int64_t y, int count) const {
    pxliFilterColumnPipeline_32f_C1R(window, pxl::rowAt(dst_, dstStep_, y), dstStep_, {W_, count},
                                     taps_, k_, colArea_);
  }

 private:
  const float* src_;
  int srcStep_;
  float* dst_;
  int dstStep_;
  int W_, k_, r_, m_;
  float value_;
  int rowType_ = 0;
  pxl::BandRows band_{};
  float* taps_;
  uint8_t* rowArea_;
  uint8_t* colArea_;
  pxl::RingMemory<float> mem_{};
};

// One band's bytes; poisoned when an inner query refuses its size.
pxl::Bytes bandBytes(int W, int k) {
  Layout layout{};
  if (!layoutFor(W, k, k, &layout)) return pxl::Bytes(-1);
  const pxl::Bytes kk = k;
  return kk * layout.ringRow * 8 + kk.roundedUp(4) * 4 + kk * layout.borderRow * 4 + kk * 16 + 192 +
         layout.rowPassBytes + 32;
}

// Bands hold at least this many rows (every band filters at least 2k rows,
// so its ring and its mirrored rows never reach past a neighbour).
int bandRows(int k) { return std::max(128, 2 * k + 2); }

// The query's figure: one band's bytes, or a slice of them for every thread
// of the limit when the image is cut into bands. -1 when a size is refused
// or does not fit the query's answer.
int64_t gaussBufferBytes(RoiSize roi, int k, int threadLimit) {
  const pxl::Bytes band = bandBytes(roi.width, k);
  const bool split = pxl::border::splitGate(threadLimit, roi, 2 * bandRows(k));
  const pxl::Bytes bytes = split ? band * threadLimit : band;
  return bytes.fitsInt() ? bytes.value() : -1;
}

}  // namespace

StatusCode pxliFilterGaussGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize, int* pSize) {
  if (!pSize) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (kernelSize < 3 || kernelSize % 2 == 0) return StatusBadArgument;
  return pxl::storeQuery(gaussBufferBytes(roiSize, kernelSize, owncvGetMaxNumThreads()), pSize);
}

StatusCode pxliFilterGaussBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                         RoiSize roiSize, int kernelSize, float sigma,
                                         BorderType borderType, float borderValue,
                                         uint8_t* pBuffer) {
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roiSize.width, 1, 4) ||
      pxl::stepTooSmall(dstStep, roiSize.width, 1, 4))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, 4) || pxl::stepMisaligned(dstStep, 4))
    return StatusStepNotElementMultiple;
  if (kernelSize < 3 || kernelSize % 2 == 0) return StatusBadArgument;
  const int base = borderType & ~0x30;
  if (base < 0 || base > 4) return StatusBadArgument;
  // A zero 2 sigma^2 (sigma 0, or so small that its square underflows) would
  // make every tap 0 / 0.
  if ((sigma + sigma) * sigma == 0.0f) return StatusBadArgument;
  // No buffer of a size beyond the int range can have come from the query.
  const int threadLimit = owncvGetMaxNumThreads();
  const int64_t bytes = gaussBufferBytes(roiSize, kernelSize, threadLimit);
  if (bytes < 0 || bytes > INT32_MAX) return StatusBadSize;
  const int m = roiSize.height < kernelSize ? roiSize.height : kernelSize;
  Layout layout{};
  layoutFor(roiSize.width, m, kernelSize, &layout);
  const int rows = bandRows(kernelSize);
  pxl::border::runBands(threadLimit, roiSize, borderType, pBuffer, bytes, 2 * rows, rows,
                        [&](int first, int height, int code, uint8_t* buffer) {
                          GaussFilter(pxl::rowAt(pSrc, srcStep, first), srcStep,
                                      pxl::rowAt(pDst, dstStep, first), dstStep,
                                      {roiSize.width, height}, kernelSize, code, borderValue,
                                      buffer, layout, first, roiSize.height)
                              .run(sigma);
                        });
  return StatusOk;
}
