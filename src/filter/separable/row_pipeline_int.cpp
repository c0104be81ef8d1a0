// The exported integer row passes (8u16s, 16s, Low_16s): checks, the thread
// split and the choice of row kernel by kernel size, on the frame of the
// float passes.
#include "core/pxl_internal.h"

#include <cstdint>
#include <type_traits>

#include "filter/separable/pipeline_frame.h"
#include "filter/separable/row_kernels_int.h"

namespace {

// Signature of a kernel written for one fixed tap count, so the count is not a parameter. The
// first int is the source step in elements of Src, not bytes, and the void* is the scratch of the
// calling stripe. BorderArg is a plain value in the one-channel tables and a pointer in the
// three-channel ones.
template <class Src, class BorderArg>
using RowKernel = StatusCode (*)(const Src*, int, int16_t* const*, void*, RoiSize, const int16_t*,
                                 int, int, BorderArg, int);
// Same as RowKernel plus one int right after the taps: the tap count, ahead of the anchor.
template <class Src, class BorderArg>
using RowKernelX = StatusCode (*)(const Src*, int, int16_t* const*, void*, RoiSize, const int16_t*,
                                  int, int, int, BorderArg, int);

// Everything that differs between the exported passes, so that rowPipeline can be written once.
// Src and BorderArg are part of the type, which keeps a table from being paired with the wrong
// source or border form.
template <class Src, class BorderArg>
struct RowKernels {
  // Called for exactly 3 and 5 taps.
  RowKernel<Src, BorderArg> k3, k5;
  // Takes every other tap count, smaller ones included.
  RowKernelX<Src, BorderArg> kx;
  int channels;
  int perTap, fixed;  // per-thread block: perTap x k + fixed bytes
  int minForkTaps;    // kernels of fewer taps run in the calling thread
};

// The tables are filled by position: k3, k5, kx, then channels, perTap, fixed and minForkTaps. The
// last four are all int, so swapping two of them still compiles and gives wrong scratch sizes or
// channel checks.
constexpr RowKernels<uint8_t, uint8_t> k8u16sC1{ownFilterRowBorderPipeline_8u16s_C1R_3x3,
                                                ownFilterRowBorderPipeline_8u16s_C1R_5x5,
                                                ownFilterRowBorderPipeline_8u16s_C1R_X,
                                                1,
                                                36,
                                                112,
                                                1};
constexpr RowKernels<uint8_t, const uint8_t*> k8u16sC3{ownFilterRowBorderPipeline_8u16s_C3R_3x3,
                                                       ownFilterRowBorderPipeline_8u16s_C3R_5x5,
                                                       ownFilterRowBorderPipeline_8u16s_C3R_X,
                                                       3,
                                                       60,
                                                       112,
                                                       1};
// The one table with a fork threshold above 1: a 3-tap pass stays in the calling thread whatever
// the image size, while a 5-tap pass may split.
constexpr RowKernels<int16_t, int16_t> k16sC1{ownFilterRowBorderPipeline_16s_C1R_3x3,
                                              ownFilterRowBorderPipeline_16s_C1R_5x5,
                                              ownFilterRowBorderPipeline_16s_C1R_X,
                                              1,
                                              48,
                                              80,
                                              4};
constexpr RowKernels<int16_t, const int16_t*> k16sC3{ownFilterRowBorderPipeline_16s_C3R_3x3,
                                                     ownFilterRowBorderPipeline_16s_C3R_5x5,
                                                     ownFilterRowBorderPipeline_16s_C3R_X,
                                                     3,
                                                     40,
                                                     64,
                                                     1};
// Has the same type as k16sC1, so the compiler cannot notice if the two are exchanged, although
// their kernels and scratch sizes differ.
constexpr RowKernels<int16_t, int16_t> kLowC1{ownFilterRowBorderLowPipeline_16s_C1R_3x3,
                                              ownFilterRowBorderLowPipeline_16s_C1R_5x5,
                                              ownFilterRowBorderLowPipeline_16s_C1R_X,
                                              1,
                                              24,
                                              64,
                                              1};
// By far the largest scratch per tap: 3 taps need 208 * 3 + 64 = 688 bytes a block, against 40 * 3
// + 64 = 184 for k16sC3.
constexpr RowKernels<int16_t, const int16_t*> kLowC3{ownFilterRowBorderLowPipeline_16s_C3R_3x3,
                                                     ownFilterRowBorderLowPipeline_16s_C3R_5x5,
                                                     ownFilterRowBorderLowPipeline_16s_C3R_X,
                                                     3,
                                                     208,
                                                     64,
                                                     1};

// Tells whether the border argument is absent. Only a null pointer counts; a border value passed
// directly is always present, zero included.
template <class BorderArg>
bool missing(BorderArg v) {
  // The test has to be resolved at compile time, because comparing an integer value with nullptr
  // would not compile. The cast to void marks v as used in the branch that ignores it.
  if constexpr (std::is_pointer_v<BorderArg>)
    return v == nullptr;
  else
    return (void)v, false;
}

// Common body of the six exported passes: check the arguments, decide on a split, then let each
// stripe call the kernel that fits k. The result is either the failed check's status or what the
// stripe runner returns.
template <class Src, class BorderArg>
StatusCode rowPipeline(const RowKernels<Src, BorderArg>& kernels, const Src* pSrc, int srcStep,
                       int16_t** ppDst, RoiSize roi, const int16_t* pKernel, int k, int xAnchor,
                       BorderType borderType, BorderArg borderArg, int divisor, uint8_t* pBuffer) {
  // The border and divisor conditions go in as ready-made flags, so the checker needs to know
  // neither the border type nor the divisor.
  const StatusCode st =
      pxl::sep::checkRowArgs(pSrc, srcStep, ppDst, roi, pKernel, k, xAnchor, borderType, pBuffer,
                             kernels.channels, missing(borderArg), divisor == 0);
  if (st != StatusOk) return st;
  const int W = roi.width, H = roi.height;
  // The kernels count the step in elements: a 16s step of 640 bytes becomes 320, while for 8u the
  // number is unchanged.
  const int srcStepArg = srcStep / static_cast<int>(sizeof(Src));
  // Work of one stripe: rows firstRow to firstRow + rows - 1, with a scratch of its own.
  auto run = [&](int firstRow, int rows, uint8_t* scratch) {
    const Src* src = pxl::rowAt(pSrc, srcStep, firstRow);
    // The destination is an array of row pointers, so a stripe moves along the array; the rows
    // themselves need not be evenly spaced.
    int16_t* const* dst = ppDst + firstRow;
    // Stripes cut the height only. Each one keeps the full width, so the kernel sees both row ends
    // and can apply the border there.
    const RoiSize part{W, rows};
    if (k == 3)
      return kernels.k3(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType,
                        borderArg, divisor);
    if (k == 5)
      return kernels.k5(src, srcStepArg, dst, scratch, part, pKernel, xAnchor, borderType,
                        borderArg, divisor);
    // Here k must be passed on, since the function does not imply it.
    return kernels.kx(src, srcStepArg, dst, scratch, part, pKernel, k, xAnchor, borderType,
                      borderArg, divisor);
  };
  const int T = owncvGetMaxNumThreads();
  // Both conditions must hold; a kernel below the threshold skips the size test altogether.
  const bool fork = k >= kernels.minForkTaps && pxl::sep::bigEnoughToSplit(roi, T);
  // Widened before the multiplication, so a large k cannot overflow int. For k8u16sC1 and 7 taps:
  // 36 * 7 + 112 = 364 bytes.
  const int64_t block = static_cast<int64_t>(kernels.perTap) * k + kernels.fixed;
  // The edge row holds int16 elements: the scratch starts on an even address.
  return pxl::sep::forEachPipelineStripe(fork, T, H, k, block, pBuffer, 32, run);
}

}  // namespace

StatusCode pxliFilterRowBorderPipeline_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                                                 RoiSize roiSize, const int16_t* pKernel,
                                                 int kernelSize, int xAnchor, BorderType borderType,
                                                 uint8_t borderValue, int divisor,
                                                 uint8_t* pBuffer) {
  return rowPipeline(k8u16sC1, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
// The [3] in the parameter is only a pointer to the compiler, so the length is not enforced; a
// null reaches the checks through missing().
StatusCode pxliFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                                                 RoiSize roiSize, const int16_t* pKernel,
                                                 int kernelSize, int xAnchor, BorderType borderType,
                                                 const uint8_t borderValue[3], int divisor,
                                                 uint8_t* pBuffer) {
  return rowPipeline(k8u16sC3, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
StatusCode pxliFilterRowBorderPipeline_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                               RoiSize roiSize, const int16_t* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               int16_t borderValue, int divisor, uint8_t* pBuffer) {
  return rowPipeline(k16sC1, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
StatusCode pxliFilterRowBorderPipeline_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                               RoiSize roiSize, const int16_t* pKernel,
                                               int kernelSize, int xAnchor, BorderType borderType,
                                               const int16_t borderValue[3], int divisor,
                                               uint8_t* pBuffer) {
  return rowPipeline(k16sC3, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
// Takes the same arguments as the plain 16s C1 pass but a smaller scratch block: at 5 taps 24 * 5
// + 64 = 184 bytes instead of 48 * 5 + 80 = 320.
StatusCode pxliFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep,
                                                   int16_t** ppDst, RoiSize roiSize,
                                                   const int16_t* pKernel, int kernelSize,
                                                   int xAnchor, BorderType borderType,
                                                   int16_t borderValue, int divisor,
                                                   uint8_t* pBuffer) {
  return rowPipeline(kLowC1, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
// Here the block is larger than in the plain C3 pass, 1104 bytes against 264 at 5 taps, so a
// scratch size worked out for one does not carry over to the other.
StatusCode pxliFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep,
                                                   int16_t** ppDst, RoiSize roiSize,
                                                   const int16_t* pKernel, int kernelSize,
                                                   int xAnchor, BorderType borderType,
                                                   const int16_t borderValue[3], int divisor,
                                                   uint8_t* pBuffer) {
  return rowPipeline(kLowC3, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderValue, divisor, pBuffer);
}
