// Grey-level reconstruction by dilation and erosion, in place, 4- or
// 8-connected: argument checks, then the two-thread schedule on large
// images when two threads are granted, else the serial one
// (reconstruct_schedule.h); the buffer queries.
#include "core/pxl_internal.h"

#include <cstdint>

#include "core/checks.h"
#include "core/size_math.h"
#include "morphology/reconstruct/reconstruct_schedule.h"

namespace {

using namespace pxl::recon;

// pSrc is the mask and stays unchanged, while pSrcDst is the marker that is overwritten with the
// result. The checks run in a fixed order, so the first that fails decides the status and no pixel
// or buffer byte has been written yet.
template <class R, class T>
StatusCode reconstruct(const T* pSrc, int srcStep, T* pSrcDst, int srcDstStep, RoiSize roi,
                       uint8_t* pBuffer, NormCode norm) {
  constexpr int es = static_cast<int>(sizeof(T));
  if (!pSrc || !pSrcDst || !pBuffer) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 1, es) ||
      pxl::stepTooSmall(srcDstStep, roi.width, 1, es))
    return StatusBadStep;
  // The steps are divided by the element size below, so a remainder would be lost. A float step of
  // 10 bytes would become 2 elements, or 8 bytes, and row 1 would start two bytes early.
  if (es > 1 && (pxl::stepMisaligned(srcDstStep, es) || pxl::stepMisaligned(srcStep, es)))
    return StatusStepNotElementMultiple;
  if (norm != 0 && norm != 1) return StatusBadArgument;

  const bool eight = norm == 0;
  // Work carves four row buffers and the row flags out of pBuffer, so the buffer must have the
  // size that the query for the same element type and ROI gives.
  const Call<T> c{pSrc,
                  srcStep / es,
                  pSrcDst,
                  srcDstStep / es,
                  roi.width,
                  roi.height,
                  eight ? kernelSet<R, T, true>() : kernelSet<R, T, false>(),
                  Work<T>(pBuffer, roi.width)};
  // The first tracking scan skips rows whose flag is clear. The serial schedule sets the flags
  // itself, but the two-thread one relies on this loop.
  for (int r = 0; r < c.h; ++r) c.work.flags[r] = 1;
  if (c.h > 10 && c.w > 10 && ownGetNumThreads() >= 2) {
    const int rounds = eight ? twoThreadSchedule<R, T, true>(c) : twoThreadSchedule<R, T, false>(c);
    // A finished two-thread run counts at least one round. Zero means that no pixel was touched,
    // so the serial schedule can start from the same marker.
    if (rounds > 0) return StatusOk;
  }
  serialSchedule(c);
  return StatusOk;
}

// 4*w elements of row buffers, h flag bytes and the alignment slack, as the
// element type's formula gives it (the 16u size doubles the height term).
template <class T>
StatusCode bufferSize(RoiSize roi, int* pSize) {
  if (!pSize) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  const pxl::Bytes w = roi.width, h = roi.height;
  pxl::Bytes bytes;
  // For 8u with w = 100 and h = 50 this gives 400 + 50 + 161 = 611. The layout needs at most 31
  // bytes to reach a boundary, 4 x 128 for the padded rows and 52 for the flags with one spare at
  // each end, 595 in total.
  if constexpr (sizeof(T) == 1)
    bytes = pxl::Bytes(4) * w + h + 161;
  else if constexpr (sizeof(T) == 2)
    bytes = pxl::Bytes(2) * (pxl::Bytes(4) * w + h) + 322;
  else if constexpr (sizeof(T) == 4)
    bytes = pxl::Bytes(16) * w + h + 164;
  else
    bytes = pxl::Bytes(32) * w + h + 168;
  return pxl::storeQuery(bytes, pSize);
}

}  // namespace

#define PXL_RECONSTRUCT(NAME, R, T)                                                        \
  StatusCode NAME(const T* pSrc, int srcStep, T* pSrcDst, int srcDstStep, RoiSize roiSize, \
                  uint8_t* pBuffer, NormCode norm) {                                       \
    return reconstruct<R, T>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, pBuffer, norm);  \
  }

PXL_RECONSTRUCT(pxliMorphReconstructDilate_8u_C1IR, Dilate, uint8_t)
PXL_RECONSTRUCT(pxliMorphReconstructErode_8u_C1IR, Erode, uint8_t)
PXL_RECONSTRUCT(pxliMorphReconstructDilate_16u_C1IR, Dilate, uint16_t)
PXL_RECONSTRUCT(pxliMorphReconstructErode_16u_C1IR, Erode, uint16_t)
PXL_RECONSTRUCT(pxliMorphReconstructDilate_32f_C1IR, Dilate, float)
PXL_RECONSTRUCT(pxliMorphReconstructErode_32f_C1IR, Erode, float)
PXL_RECONSTRUCT(pxliMorphReconstructDilate_64f_C1IR, Dilate, double)
PXL_RECONSTRUCT(pxliMorphReconstructErode_64f_C1IR, Erode, double)

StatusCode pxliMorphReconstructGetBufferSize_8u_C1(RoiSize roiSize, int* pSize) {
  // The size depends on neither operation nor connectivity, so one query serves dilation and
  // erosion with both norms.
  return bufferSize<uint8_t>(roiSize, pSize);
}
StatusCode pxliMorphReconstructGetBufferSize_16u_C1(RoiSize roiSize, int* pSize) {
  return bufferSize<uint16_t>(roiSize, pSize);
}
StatusCode pxliMorphReconstructGetBufferSize_32f_C1(RoiSize roiSize, int* pSize) {
  return bufferSize<float>(roiSize, pSize);
}
StatusCode pxliMorphReconstructGetBufferSize_64f_C1(RoiSize roiSize, int* pSize) {
  return bufferSize<double>(roiSize, pSize);
}
