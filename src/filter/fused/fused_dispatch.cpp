// The dispatchers: bands of at least 33 pixels (W - anchor >= 32) take the
// whole-image kernel of the border form; the others the per-pixel path. A
// call of no rows filters source row 0 into ppRows[1] and writes nothing:
// the band driver makes a band's row above that way, so the row carries
// the sums it has inside the kernel, whatever the band cut.
#include <cstdint>

#include "core/border_index.h"
#include "filter/fused/fused_narrow.h"
#include "filter/fused/fused_whole.h"

namespace pxl::fused {
namespace {

// A low nibble above 4 takes the constant kernel.
inline int formSlot(int borderType) {
  // Only the low four bits choose the kernel, so 0x43 gives slot 3; the in-memory flags reach the
  // kernel through the full borderType passed beside it.
  const int slot = pxl::borderTypeOf(borderType);
  // Slot 4, mirror with the edge pixel repeated, passes through unchanged, so a kernel table needs
  // five entries although Form names only four types.
  return slot > 4 ? 0 : slot;
}

// Steps count elements here, not bytes. On entry ppRows[0] must hold the filtered row above pSrc,
// since destination row 0 is built from it and source rows 0 and 1.
template <FusedDerivativeIndex K>
StatusCode dispatch(const FusedKernel_32f* table, const float* pSrc, int srcStep, float* pDst,
                    int dstStep, float** ppRows, float* pBuffer, int xAnchor, RoiSize roi,
                    int borderType, float borderValue, int cacheFlag) {
  // With anchor 1, a width of 33 gives n = 32 and takes the kernel, while 32 gives 31 and takes
  // the narrow path.
  const int32_t n = roi.width - xAnchor;
  if (n < 32)
    return narrow_32f<K>(pSrc, srcStep, pDst, dstStep, ppRows, pBuffer, xAnchor, roi, borderType,
                         borderValue);
  // The 64-bit width makes the step gaps below 64-bit too, so scaling them to bytes cannot
  // overflow an int.
  const int64_t W = roi.width;
  // The float kernels take the border value by address, the 8u16s ones by value.
  const float value = borderValue;
  // The kernel reads one row more than it writes, because the last output needs the row below it:
  // height 5 reads 6 rows, and height 0 reads only row 0. The gaps are the bytes from the end of
  // one row to the start of the next: width 100 and step 128 give 28 * 4 = 112.
  table[formSlot(borderType)](pSrc, pDst, ppRows, n, int64_t{roi.height} + 1, (srcStep - W) * 4,
                              (dstStep - W) * 4, cacheFlag, &value, borderType);
  return 0;
}

// The type of the table argument selects between the two overloads, as K is the same for both.
template <FusedDerivativeIndex K>
StatusCode dispatch(const FusedKernel_8u16s* table, const uint8_t* pSrc, int srcStep, int16_t* pDst,
                    int dstStep, int16_t** ppRows, uint8_t* pBuffer, int xAnchor, RoiSize roi,
                    int borderType, uint8_t borderValue, int cacheFlag) {
  const int32_t n = roi.width - xAnchor;
  if (n < 32)
    return narrow_8u16s<K>(pSrc, srcStep, pDst, dstStep, ppRows, pBuffer, xAnchor, roi, borderType,
                           borderValue);
  const int64_t W = roi.width;
  // A source pixel is one byte, so its gap needs no scaling, while the destination gap is doubled
  // for int16_t: width 100 and steps 128 and 104 give 28 and 8 bytes.
  table[formSlot(borderType)](pSrc, pDst, ppRows, n, int64_t{roi.height} + 1, srcStep - W,
                              (dstStep - W) * 2, cacheFlag, borderValue, borderType);
  return 0;
}

}  // namespace
}  // namespace pxl::fused

// One token forms the function name, the enum value and the table name, so a kind cannot be paired
// with another kind's kernels.
#define PXL_FUSED_DEFINE(Kind)                                                                    \
  StatusCode ownFilterRowColBorderPipeline_32f_C1R_3x3_##Kind(                                    \
      const float* pSrc, int srcStep, float* pDst, int dstStep, float** ppRows, float* pBuffer,   \
      int xAnchor, RoiSize roiSize, int borderType, float borderValue, int cacheFlag) {           \
    return pxl::fused::dispatch<Fused##Kind>(owntabRowCol##Kind##_3x3_32f, pSrc, srcStep, pDst,   \
                                             dstStep, ppRows, pBuffer, xAnchor, roiSize,          \
                                             borderType, borderValue, cacheFlag);                 \
  }                                                                                               \
  StatusCode ownFilterRowColBorderPipeline_8u16s_C1R_3x3_##Kind(                                  \
      const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int16_t** ppRows,             \
      uint8_t* pBuffer, int xAnchor, RoiSize roiSize, int borderType, uint8_t borderValue,        \
      int cacheFlag) {                                                                            \
    return pxl::fused::dispatch<Fused##Kind>(owntabRowCol##Kind##_3x3_8u16s, pSrc, srcStep, pDst, \
                                             dstStep, ppRows, pBuffer, xAnchor, roiSize,          \
                                             borderType, borderValue, cacheFlag);                 \
  }
PXL_FUSED_KINDS(PXL_FUSED_DEFINE)
#undef PXL_FUSED_DEFINE

#define PXL_FUSED_32F(Kind) ownFilterRowColBorderPipeline_32f_C1R_3x3_##Kind,
#define PXL_FUSED_8U16S(Kind) ownFilterRowColBorderPipeline_8u16s_C1R_3x3_##Kind,
const FusedDispatch_32f owntabRowColumn_32f[8] = {PXL_FUSED_KINDS(PXL_FUSED_32F)};
// Both tables expand the same list, so an index means the same kind in each. A list of more than 8
// kinds would not compile, and a shorter one would leave null entries at the end.
const FusedDispatch_8u16s owntabRowColumn_8u16s[8] = {PXL_FUSED_KINDS(PXL_FUSED_8U16S)};
#undef PXL_FUSED_32F
#undef PXL_FUSED_8U16S
