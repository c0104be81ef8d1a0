// Marker labelling: every nonzero pixel is raised to the marker value M (the
// element maximum), then a row-by-row scan starts one plain fill per pixel
// still holding M, painting its whole group with the next label. Labels lie
// in [1, M - 1], so a labelled pixel is never taken for a marker again.
#include "core/pxl_internal.h"

#include <algorithm>
#include <limits>

#include "core/threshold.h"
#include "segmentation/floodfill/fill_frame.h"

namespace {

using pxl::flood::plainBufferBytes;
using pxl::flood::storeBufferSize;

template <class T>
using PlainFill = StatusCode (*)(T*, int, RoiSize, ImagePoint, T, FloodFillRegion*, uint8_t*);

template <class T>
using Threshold = StatusCode (*)(T*, int, RoiSize, T, T);

template <class T>
StatusCode labelMarkers(T* marker, int step, RoiSize roi, int minLabel, int maxLabel, int norm,
                        int* pNumber, uint8_t* buffer, Threshold<T> threshold, PlainFill<T> fill8,
                        PlainFill<T> fill4) {
  constexpr int kMarker = std::numeric_limits<T>::max();
  if (!marker || !buffer || !pNumber) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(step, roi.width, 1, sizeof(T))) return StatusBadStep;
  if (pxl::stepMisaligned(step, sizeof(T))) return StatusStepNotElementMultiple;
  if (minLabel < 1 || maxLabel >= kMarker || minLabel > maxLabel) return StatusBadArgument;
  if (norm != 0 && norm != 1) return StatusBadArgument;

  threshold(marker, step, roi, 0, static_cast<T>(kMarker));
  const PlainFill<T> fill = norm == 0 ? fill8 : fill4;
  int label = minLabel;
  int count = 0;
  for (int y = 0; y < roi.height; ++y) {
    T* row = pxl::rowAt(marker, step, y);
    T* end = row + roi.width;
    for (T* p = std::find(row, end, static_cast<T>(kMarker)); p != end;
         p = std::find(p + 1, end, static_cast<T>(kMarker))) {
      FloodFillRegion region;
      fill(marker, step, roi, {static_cast<int32_t>(p - row), y}, static_cast<T>(label), &region,
           buffer);
      ++count;
      label = label == maxLabel ? minLabel : label + 1;
    }
  }
  *pNumber = count;
  return StatusOk;
}

}  // namespace

StatusCode pxliLabelMarkersGetBufferSize_8u_C1R(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, plainBufferBytes);
}

StatusCode pxliLabelMarkersGetBufferSize_16u_C1R(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, plainBufferBytes);
}

StatusCode pxliLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, int minLabel,
                                    int maxLabel, int norm, int* pNumber, uint8_t* pBuffer) {
  return labelMarkers<uint8_t>(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber,
                               pBuffer, pxliThreshold_GTVal_8u_C1IR, pxliFloodFill_8Con_8u_C1IR,
                               pxliFloodFill_4Con_8u_C1IR);
}

StatusCode pxliLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
                                     int minLabel, int maxLabel, int norm, int* pNumber,
                                     uint8_t* pBuffer) {
  return labelMarkers<uint16_t>(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber,
                                pBuffer, pxliThreshold_GTVal_16u_C1IR, pxliFloodFill_8Con_16u_C1IR,
                                pxliFloodFill_4Con_16u_C1IR);
}
