// The float Gaussian filter with border. The image is filtered by the
// exported row and column passes in strips of k output rows over a ring of
// row-filtered rows; this file makes the rows above and below the region
// (from memory under the flags, else by the border type) and hands the
// column pass an array of row pointers, entry i naming the row-filtered
// image row s - r + i for the strip starting at output row s.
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
#include <utility>

#include "core/border_index.h"
#include "core/checks.h"
#include "core/threads.h"
#include "core/vector_copy.h"
#include "filter/border/band_threading.h"
#include "filter/gauss/gauss_kernel.h"

namespace {

using pxl::alignUp;
using pxl::alignUpPtr;

// The image row whose row-filtered values stand in for row y outside
// 0 .. H - 1 under vertical type 1 to 4, bouncing (any depth works).
int verticalRow(int64_t y, int64_t H, int type) {
  return static_cast<int>(pxl::borderIndex(y, H, type, 0));
}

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
// name the band's first row.
class GaussFilter {
 public:
  GaussFilter(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi, int k,
              int borderType, float borderValue, uint8_t* buffer, const Layout& layout,
              int first, int imageHeight)
      : src_(src), srcStep_(srcStep), dst_(dst), dstStep_(dstStep), W_(roi.width),
        H_(roi.height), k_(k), r_(k / 2), m_(roi.height < k ? roi.height : k),
        first_(first), imageH_(imageHeight),
        top_((borderType & 0x10) != 0), bottom_((borderType & 0x20) != 0),
        value_(borderValue) {
    const int base = borderType & ~0x30;
    vType_ = (imageH_ == 1 && base != 0) ? 1 : base;
    rowType_ = (W_ == 1 && base != 0) ? 1 : base;
    // Regions in order, each on a 16-byte boundary, the pointers on 32.
    float* upper = alignUpPtr<float>(buffer, 16);
    float* lower = upper + r_ * layout.borderRow;
    taps_ = lower + r_ * layout.borderRow;
    float* ring = taps_ + alignUp(k_, 4);
    rowArea_ = reinterpret_cast<uint8_t*>(ring + (m_ + k_) * layout.ringRow) + 64;
    colArea_ = alignUpPtr<uint8_t>(rowArea_ + layout.rowPassBytes, 16);
    rows_ = alignUpPtr<float*>(colArea_ + 32, 32);

    for (int i = 0; i < m_; ++i) rows_[r_ + i] = ring + (r_ + i) * layout.ringRow;
    for (int j = 0; j < r_; ++j) {
      if (top_) rows_[r_ - 1 - j] = ring + j * layout.ringRow;
      else rows_[j] = upper + j * layout.borderRow;
      rows_[r_ + m_ + j] =
          bottom_ ? ring + (r_ + m_ + j) * layout.ringRow : lower + j * layout.borderRow;
    }
    if (vType_ == 0) {
      pxlsSet_32f(value_, upper, static_cast<int>(r_ * layout.borderRow));
      pxlsSet_32f(value_, lower, static_cast<int>(r_ * layout.borderRow));
    }
  }

  void run(float sigma) {
    ownGaussKernel_32f(taps_, k_, sigma);
    if (H_ <= k_) smallImage();
    else tallImage();
  }

 private:
  const float* srcRow(int64_t y) const { return pxl::rowAt(src_, srcStep_, y); }

  // Row-filters `count` source rows from image row y into the buffers of
  // entries first .. first + count - 1, in calls of at most m rows: the row
  // pass area was sized for m rows, and a pass that splits among threads
  // needs more room for more rows.
  void rowPass(int64_t y, int first, int count) {
    while (count > 0) {
      const int n = count < m_ ? count : m_;
      pxliFilterRowBorderPipeline_32f_C1R(srcRow(y), srcStep_, rows_ + first, {W_, n}, taps_, k_,
                                          r_, rowType_, value_, rowArea_);
      y += n;
      first += n;
      count -= n;
    }
  }
  void copy(int from, int to) { pxlsCopy_32f(rows_[from], rows_[to], W_); }
  void fill(int entry) { pxlsSet_32f(value_, rows_[entry], W_); }
  void columnPass(int rows) {
    pxliFilterColumnPipeline_32f_C1R(rows_, dst_, dstStep_, {W_, rows}, taps_, k_, colArea_);
    dst_ = pxl::rowAt(dst_, dstStep_, rows);
  }

  // H <= k: the border entries alias region rows, one row pass, one column pass.
  void smallImage() {
    if (vType_ != 0) {
      if (!top_)
        for (int c = 1; c <= r_; ++c) rows_[r_ - c] = rows_[r_ + verticalRow(-c, H_, vType_)];
      if (!bottom_)
        for (int j = 0; j < r_; ++j)
          rows_[r_ + H_ + j] = rows_[r_ + verticalRow(H_ + j, H_, vType_)];
    }
    const int above = top_ ? r_ : 0, below = bottom_ ? r_ : 0;
    rowPass(-above, r_ - above, H_ + above + below);
    columnPass(H_);
  }

  void tallImage() {
    const int k = k_, r = r_, H = H_;
    const int F = H % k != 0 ? H / k : H / k - 1;
    const int L = H - F * k;
    int64_t next = r;  // next source row to filter
    int wrap = 0;      // next region row a wrap border below reads
    if (top_) rowPass(-r, 0, 2 * r);
    else rowPass(0, r, r);
    if (!top_) {
      switch (vType_) {
        case 1: for (int j = 0; j < r; ++j) copy(r, j); break;
        case 2: rowPass(imageH_ - r - first_, 0, r); break;
        case 3:
          for (int c = 0; c + 2 <= r; ++c) copy(r + 1 + c, r - 1 - c);
          rowPass(r, 0, 1);
          break;
        case 4: for (int c = 0; c < r; ++c) copy(r + c, r - 1 - c); break;
        default: break;  // rows of borderValue
      }
    }
    for (int q = 0; q < F; ++q) {
      const int64_t left = H - r - static_cast<int64_t>(q) * k;
      const int n = left < k ? static_cast<int>(left) : k;
      rowPass(next, 2 * r, n);
      next += n;
      if (n < k) {  // the context reaches below the last region row
        const int e = 2 * r + n;
        if (bottom_) {
          rowPass(next, e, k - n);
          next += k - n;
        } else {
          belowRegion(e, k - n, wrap);
          wrap += k - n;
        }
      }
      columnPass(k);
      for (int j = 0; j < 2 * r; ++j) std::swap(rows_[j], rows_[k + j]);
    }
    if (bottom_) {
      rowPass(next, 2 * r, L);
    } else {
      if (L > r) rowPass(next, 2 * r, L - r);
      belowRegion(L + r, r, wrap);
    }
    columnPass(L);
  }

  // Entries e .. e + count - 1 take the rows below the region by the
  // vertical type; entry e - 1 holds the last region row. A wrap border
  // filters the image's rows from `wrapped` on.
  void belowRegion(int e, int count, int wrapped) {
    for (int j = 0; j < count; ++j) {
      switch (vType_) {
        case 0: fill(e + j); break;
        case 1: copy(e - 1, e + j); break;
        case 3: copy(e - 2 - j, e + j); break;
        case 4: copy(e - 1 - j, e + j); break;
        default: break;
      }
    }
    if (vType_ == 2) {
      // Rows already wrapped in an earlier strip are in place.
      const int done = wrapped < count ? wrapped : count;
      rowPass(wrapped - first_, e + done, count - done);
    }
  }

  const float* src_;
  int srcStep_;
  float* dst_;
  int dstStep_;
  int W_, H_, k_, r_, m_;
  int first_, imageH_;
  bool top_, bottom_;
  float value_;
  int vType_ = 0, rowType_ = 0;
  float* taps_;
  uint8_t* rowArea_;
  uint8_t* colArea_;
  float** rows_;
};

// One band's bytes in 64 bits, -1 when an inner query refuses its size.
int64_t bandBytes(int W, int k) {
  Layout layout{};
  if (!layoutFor(W, k, k, &layout)) return -1;
  const int64_t kk = k;
  return layout.ringRow * 8 * kk + alignUp(kk, 4) * 4 + layout.borderRow * 4 * kk + 16 * kk +
         192 + layout.rowPassBytes + 32;
}

// Bands hold at least this many rows (every band filters at least 2k rows,
// so its ring and its mirrored rows never reach past a neighbour).
int bandRows(int k) { return std::max(128, 2 * k + 2); }

// The query's figure: one band's bytes, or a slice of them for every thread
// of the limit when the image is cut into bands. -1 when a size is refused.
int64_t gaussBufferBytes(RoiSize roi, int k, int threadLimit) {
  const int64_t band = bandBytes(roi.width, k);
  if (band < 0) return -1;
  const bool split = pxl::border::splitGate(threadLimit, roi, 2 * bandRows(k));
  return split ? band * threadLimit : band;
}

}  // namespace

StatusCode pxliFilterGaussGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize, int* pSize) {
  if (!pSize) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (kernelSize < 3 || kernelSize % 2 == 0) return StatusBadArgument;
  const int64_t bytes = gaussBufferBytes(roiSize, kernelSize, owncvGetMaxNumThreads());
  if (bytes < 0 || bytes > INT32_MAX) return StatusBadSize;
  *pSize = static_cast<int>(bytes);
  return StatusOk;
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
