#include "filter/border/buffer_size.h"

#include "core/align.h"
#include "core/threads.h"

namespace pxl::border {

// name, row element bytes, pointer bytes per tap, alignment bytes, share
// extra, row and column pipeline forms, 5x5 temporary.
#define PXL_RULE(name, elem, ptrs, align, extra, row, col, temp)                 \
  const BufferRule name = {elem,                                                 \
                           ptrs,                                                 \
                           align,                                                \
                           extra,                                                \
                           pxliFilterRowBorderPipelineGetBufferSize_##row##_C1R, \
                           pxliFilterColumnPipelineGetBufferSize_##col##_C1R,    \
                           temp};
PXL_RULE(kLaplacian32f, 8, 48, 576, 32, 32f, 32f, false)
PXL_RULE(kLaplacian8u16s, 4, 48, 576, 32, 8u16s, 16s, false)
PXL_RULE(kLaplacian8u8s, 4, 48, 576, 32, 8u16s, 16s8s, true)
PXL_RULE(kLowpass32f, 4, 24, 304, 32, 32f, 32f, false)
PXL_RULE(kLowpass8u, 2, 24, 368, 32, 8u16s, 16s8u, false)
PXL_RULE(kScharrHoriz32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kScharrHoriz8u16s, 2, 24, 304, 32, 8u16s, 16s, false)
PXL_RULE(kScharrHoriz8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kScharrVert32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kScharrVert8u16s, 2, 24, 368, 32, 8u16s, 16s, false)
PXL_RULE(kScharrVert8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelCross32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelCross8u16s, 2, 24, 368, 32, 8u16s, 16s, false)
PXL_RULE(kSobelCross8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelHoriz32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelHoriz8u16s, 2, 24, 368, 64, 8u16s, 16s, false)
PXL_RULE(kSobelHoriz8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelVert32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelVert8u16s, 2, 24, 336, 32, 8u16s, 16s, false)
PXL_RULE(kSobelVert8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelNegVert32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelNegVert8u16s, 2, 24, 368, 32, 8u16s, 16s, false)
PXL_RULE(kSobelNegVert8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelHorizSecond32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelHorizSecond8u16s, 2, 24, 368, 32, 8u16s, 16s, false)
PXL_RULE(kSobelHorizSecond8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
PXL_RULE(kSobelVertSecond32f, 4, 24, 368, 32, 32f, 32f, false)
PXL_RULE(kSobelVertSecond8u16s, 2, 24, 368, 32, 8u16s, 16s, false)
PXL_RULE(kSobelVertSecond8u8s, 2, 24, 304, 32, 8u16s, 16s8s, false)
#undef PXL_RULE

int64_t bufferBytes(const BufferRule& rule, RoiSize roi, int m, int64_t threadLimit) {
  int rowPipe = 0, colPipe = 0;
  if (rule.rowQuery(roi, m, &rowPipe) != StatusOk || rule.colQuery(roi, m, &colPipe) != StatusOk)
    return -1;
  const int64_t aW = alignUp(roi.width, 16);
  int64_t share = aW * rule.rowElementBytes * (2 * m + 15) + int64_t{rule.pointerBytesPerTap} * m +
                  rule.alignBytes + rowPipe + colPipe;
  if (rule.laplacianTemp && m == 5) share += 2 * aW * roi.height + 32;
  return threadLimit * (share + rule.shareExtra);
}

namespace {

StatusCode query(const BufferRule& rule, RoiSize roi, int m, int* pBufferSize) {
  const int64_t bytes = bufferBytes(rule, roi, m, owncvGetMaxNumThreads());
  if (bytes < 0 || bytes > INT32_MAX) return StatusBadSize;
  *pBufferSize = static_cast<int>(bytes);
  return StatusOk;
}

}  // namespace

StatusCode maskQuery(const BufferRule& rule, RoiSize roi, int mask, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (mask != MaskSize3x3 && mask != MaskSize5x5) return StatusBadMaskSize;
  return query(rule, roi, mask == MaskSize3x3 ? 3 : 5, pBufferSize);
}

}  // namespace pxl::border

namespace {

using namespace pxl::border;

StatusCode scharrQuery(const BufferRule& rule, RoiSize roi, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  return query(rule, roi, 3, pBufferSize);
}

}  // namespace

#define PXL_MASK_QUERY(Filter, type)                                                   \
  StatusCode pxliFilter##Filter##GetBufferSize_##type##_C1R(RoiSize roiSize, int mask, \
                                                            int* pBufferSize) {        \
    return maskQuery(k##Filter##type, roiSize, mask, pBufferSize);                     \
  }
#define PXL_SCHARR_QUERY(Filter, type)                                                           \
  StatusCode pxliFilter##Filter##GetBufferSize_##type##_C1R(RoiSize roiSize, int* pBufferSize) { \
    return scharrQuery(k##Filter##type, roiSize, pBufferSize);                                   \
  }
PXL_MASK_QUERY(Laplacian, 32f)
PXL_MASK_QUERY(Laplacian, 8u16s)
PXL_MASK_QUERY(Laplacian, 8u8s)
PXL_MASK_QUERY(Lowpass, 32f)
PXL_MASK_QUERY(Lowpass, 8u)
PXL_SCHARR_QUERY(ScharrHoriz, 32f)
PXL_SCHARR_QUERY(ScharrHoriz, 8u16s)
PXL_SCHARR_QUERY(ScharrHoriz, 8u8s)
PXL_SCHARR_QUERY(ScharrVert, 32f)
PXL_SCHARR_QUERY(ScharrVert, 8u16s)
PXL_SCHARR_QUERY(ScharrVert, 8u8s)
PXL_MASK_QUERY(SobelCross, 32f)
PXL_MASK_QUERY(SobelCross, 8u16s)
PXL_MASK_QUERY(SobelCross, 8u8s)
PXL_MASK_QUERY(SobelHoriz, 32f)
PXL_MASK_QUERY(SobelHoriz, 8u16s)
PXL_MASK_QUERY(SobelHoriz, 8u8s)
PXL_MASK_QUERY(SobelVert, 32f)
PXL_MASK_QUERY(SobelVert, 8u16s)
PXL_MASK_QUERY(SobelVert, 8u8s)
PXL_MASK_QUERY(SobelNegVert, 32f)
PXL_MASK_QUERY(SobelNegVert, 8u16s)
PXL_MASK_QUERY(SobelNegVert, 8u8s)
PXL_MASK_QUERY(SobelHorizSecond, 32f)
PXL_MASK_QUERY(SobelHorizSecond, 8u16s)
PXL_MASK_QUERY(SobelHorizSecond, 8u8s)
PXL_MASK_QUERY(SobelVertSecond, 32f)
PXL_MASK_QUERY(SobelVertSecond, 8u16s)
PXL_MASK_QUERY(SobelVertSecond, 8u8s)
#undef PXL_MASK_QUERY
#undef PXL_SCHARR_QUERY
