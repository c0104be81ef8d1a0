/*
 * Computes how many work-buffer bytes each border filter needs, from a constant table of
 * per-filter rules and one shared formula. A public query passes its rule to a checking function,
 * which validates the arguments and settles the kernel size m. The formula then asks the rule's
 * two pipeline queries for their scratch, adds the row storage and multiplies by the thread limit.
 * A result of -1 stands for a size that cannot be given, and storeQuery turns the result into the
 * status and the output value.
 */
#include "filter/border/buffer_size.h"

#include "core/align.h"
#include "core/size_math.h"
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
// The row and col arguments are pasted into the names of the pipeline queries, so 8u16s with 16s8s
// selects the 8u16s row query and the 16s8s column query. The Laplacian rules have twice the row
// element bytes and pointer bytes of the other filters of the same source type. Only
// kLaplacian8u8s sets the temporary-image flag, and only kSobelHoriz8u16s has a share extra of 64.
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
  // The column query runs only if the row query succeeded. Either refusal ends the calculation, so
  // a scratch size left at 0 is never added as if it were real.
  if (rule.rowQuery(roi, m, &rowPipe) != StatusOk || rule.colQuery(roi, m, &colPipe) != StatusOk)
    return -1;
  const Bytes aW = alignUp(roi.width, 16);
  // For W = 100, m = 3 and kSobelHoriz32f, aW is 112, so the rows take 112 * 4 * 21 = 9408 bytes,
  // the pointers 24 * 3 = 72 and the alignment 368, which makes 9848 before the pipeline scratch.
  Bytes share = aW * rule.rowElementBytes * (2 * m + 15) + Bytes(rule.pointerBytesPerTap) * m +
                rule.alignBytes + rowPipe + colPipe;
  // With kLaplacian8u8s, m = 5 and a 100 x 50 region this adds 2 * 112 * 50 + 32 = 11232 bytes to
  // every thread's share. It covers the full region height, not a band's.
  if (rule.laplacianTemp && m == 5) share += Bytes(2) * aW * roi.height + 32;
  const Bytes total = Bytes(threadLimit) * (share + rule.shareExtra);
  // A total above the int range also becomes -1, because the callers' output is an int.
  return total.fitsInt() ? total.value() : -1;
}

namespace {

// The thread limit is read at the moment of the call, so the same region gives a larger size after
// the limit is raised.
StatusCode query(const BufferRule& rule, RoiSize roi, int m, int* pBufferSize) {
  return storeQuery(bufferBytes(rule, roi, m, owncvGetMaxNumThreads()), pBufferSize);
}

}  // namespace

// The pointer is tested first, so a null pBufferSize is reported even when the size or mask is
// wrong too.
StatusCode maskQuery(const BufferRule& rule, RoiSize roi, int mask, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (mask != MaskSize3x3 && mask != MaskSize5x5) return StatusBadMaskSize;
  // The mask test above leaves two values, so whatever is not 3x3 here must be 5x5.
  return query(rule, roi, mask == MaskSize3x3 ? 3 : 5, pBufferSize);
}

}  // namespace pxl::border

namespace {

using namespace pxl::border;

// Takes no mask, as m is fixed at 3, and otherwise makes the same checks in the same order as
// maskQuery.
StatusCode scharrQuery(const BufferRule& rule, RoiSize roi, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  return query(rule, roi, 3, pBufferSize);
}

}  // namespace

// Both macros define functions at global scope, outside pxl::border. The rule names resolve
// through the using directive in the unnamed namespace above.
#define PXL_MASK_QUERY(NAME, RULE)                               \
  StatusCode NAME(RoiSize roiSize, int mask, int* pBufferSize) { \
    return maskQuery(RULE, roiSize, mask, pBufferSize);          \
  }
#define PXL_SCHARR_QUERY(NAME, RULE)                   \
  StatusCode NAME(RoiSize roiSize, int* pBufferSize) { \
    return scharrQuery(RULE, roiSize, pBufferSize);    \
  }
PXL_MASK_QUERY(pxliFilterLaplacianGetBufferSize_32f_C1R, kLaplacian32f)
PXL_MASK_QUERY(pxliFilterLaplacianGetBufferSize_8u16s_C1R, kLaplacian8u16s)
PXL_MASK_QUERY(pxliFilterLaplacianGetBufferSize_8u8s_C1R, kLaplacian8u8s)
PXL_MASK_QUERY(pxliFilterLowpassGetBufferSize_32f_C1R, kLowpass32f)
PXL_MASK_QUERY(pxliFilterLowpassGetBufferSize_8u_C1R, kLowpass8u)
PXL_SCHARR_QUERY(pxliFilterScharrHorizGetBufferSize_32f_C1R, kScharrHoriz32f)
PXL_SCHARR_QUERY(pxliFilterScharrHorizGetBufferSize_8u16s_C1R, kScharrHoriz8u16s)
PXL_SCHARR_QUERY(pxliFilterScharrHorizGetBufferSize_8u8s_C1R, kScharrHoriz8u8s)
PXL_SCHARR_QUERY(pxliFilterScharrVertGetBufferSize_32f_C1R, kScharrVert32f)
PXL_SCHARR_QUERY(pxliFilterScharrVertGetBufferSize_8u16s_C1R, kScharrVert8u16s)
PXL_SCHARR_QUERY(pxliFilterScharrVertGetBufferSize_8u8s_C1R, kScharrVert8u8s)
PXL_MASK_QUERY(pxliFilterSobelCrossGetBufferSize_32f_C1R, kSobelCross32f)
PXL_MASK_QUERY(pxliFilterSobelCrossGetBufferSize_8u16s_C1R, kSobelCross8u16s)
PXL_MASK_QUERY(pxliFilterSobelCrossGetBufferSize_8u8s_C1R, kSobelCross8u8s)
PXL_MASK_QUERY(pxliFilterSobelHorizGetBufferSize_32f_C1R, kSobelHoriz32f)
PXL_MASK_QUERY(pxliFilterSobelHorizGetBufferSize_8u16s_C1R, kSobelHoriz8u16s)
PXL_MASK_QUERY(pxliFilterSobelHorizGetBufferSize_8u8s_C1R, kSobelHoriz8u8s)
PXL_MASK_QUERY(pxliFilterSobelVertGetBufferSize_32f_C1R, kSobelVert32f)
PXL_MASK_QUERY(pxliFilterSobelVertGetBufferSize_8u16s_C1R, kSobelVert8u16s)
PXL_MASK_QUERY(pxliFilterSobelVertGetBufferSize_8u8s_C1R, kSobelVert8u8s)
PXL_MASK_QUERY(pxliFilterSobelNegVertGetBufferSize_32f_C1R, kSobelNegVert32f)
PXL_MASK_QUERY(pxliFilterSobelNegVertGetBufferSize_8u16s_C1R, kSobelNegVert8u16s)
PXL_MASK_QUERY(pxliFilterSobelNegVertGetBufferSize_8u8s_C1R, kSobelNegVert8u8s)
PXL_MASK_QUERY(pxliFilterSobelHorizSecondGetBufferSize_32f_C1R, kSobelHorizSecond32f)
PXL_MASK_QUERY(pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R, kSobelHorizSecond8u16s)
PXL_MASK_QUERY(pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R, kSobelHorizSecond8u8s)
PXL_MASK_QUERY(pxliFilterSobelVertSecondGetBufferSize_32f_C1R, kSobelVertSecond32f)
PXL_MASK_QUERY(pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R, kSobelVertSecond8u16s)
PXL_MASK_QUERY(pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R, kSobelVertSecond8u8s)
#undef PXL_MASK_QUERY
#undef PXL_SCHARR_QUERY
