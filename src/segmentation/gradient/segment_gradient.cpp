// Gradient segmentation: labelled regions grow over unlabelled pixels,
// smallest colour difference first. Pixels are queued once, on the level of
// their difference to the labelled pixel that reached them, and take the
// label of their closest labelled neighbour when served. The work happens in
// a copy of the markers whose outer ring is closed (255), so every neighbour
// of a queued pixel lies inside the region.
#include "core/pxl_internal.h"
#include "core/size_math.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/checks.h"
#include "segmentation/watershed/watershed_queue.h"

namespace {

using pxl::rowAt;
using pxl::ws::LevelQueues;

// Marker values in the working copy: 0 is unlabelled, 1 to 253 are ordinary labels, 254 is a
// boundary pixel, and 255 is closed, meaning the outer ring or a pixel waiting in a queue.
constexpr uint8_t kBoundary = 254;
constexpr uint8_t kClosed = 255;

// Seventeen bytes per pixel: 16 for the queue nodes and 1 for the marker copy. The constant also
// covers the up to 15 bytes lost to alignment. A 10 x 10 region needs 1815 bytes. Keep this in
// step with the layout in segmentGradient.
pxl::Bytes gradientBufferBytes(RoiSize roi) {
  return pxl::Bytes(roi.width) * roi.height * 17 + 115;
}

StatusCode bufferQuery(RoiSize roi, int* pBufferSize) {
  if (pBufferSize == nullptr) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  return pxl::storeQuery(gradientBufferBytes(roi), pBufferSize);
}

// The largest channel difference, 0 to 255, which doubles as the queue level. For (10, 20, 30) and
// (12, 15, 30) it is 5.
template <int Channels>
int colourDiff(const uint8_t* a, const uint8_t* b) {
  int d = std::abs(a[0] - b[0]);
  if constexpr (Channels == 3) d = std::max({d, std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
  return d;
}

// Rows of one image into another; both are w bytes wide here.
void copyRows(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w, int h) {
  for (int y = 0; y < h; ++y) std::memmove(rowAt(dst, dstStep, y), rowAt(src, srcStep, y), w);
}

template <int Channels>
StatusCode segmentGradient(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                           RoiSize roi, NormCode norm, int flag, uint8_t* pBuffer) {
  if (pSrc == nullptr || pMarker == nullptr || pBuffer == nullptr) return StatusNullPointer;
  if (roi.height < 1 || roi.width < 1) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, Channels, 1) ||
      pxl::stepTooSmall(markerStep, roi.width, 1, 1))
    return StatusBadStep;
  if (norm != 0 && norm != 1) return StatusBadArgument;
  // Applies the same limit as the size query, and also keeps the pixel indices used below within
  // 32 bits.
  if (!gradientBufferBytes(roi).fitsInt()) return StatusBadSize;

  const int w = roi.width, h = roi.height;
  if (w < 3 || h < 3) return StatusOk;  // no interior pixel
  const int64_t cells = static_cast<int64_t>(w) * h;
  // Rounds up to a 16-byte boundary: an address with remainder 5 moves on by 11, an aligned one
  // stays.
  uint8_t* base = pBuffer + ((16 - reinterpret_cast<uintptr_t>(pBuffer) % 16) % 16);
  auto* nodes = reinterpret_cast<pxl::ws::WatershedNode*>(base);
  uint8_t* work = base + 16 * cells;
  LevelQueues<256> queues(nodes, static_cast<int32_t>(cells));

  copyRows(pMarker, markerStep, work, w, w, h);
  // Closing the ring also discards any labels the caller placed there, so they never seed a
  // region. The ring is copied back as 255 when the flooding completes.
  std::memset(work, kClosed, w);
  std::memset(work + (h - 1) * static_cast<ptrdiff_t>(w), kClosed, w);
  for (int y = 1; y < h - 1; ++y)
    work[y * static_cast<ptrdiff_t>(w)] = work[y * static_cast<ptrdiff_t>(w) + w - 1] = kClosed;

  // Neighbours: left, right, up, down, up-left, up-right, down-left, down-right.
  const ptrdiff_t mOff[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
  // Entry i names the same neighbour as mOff[i], in bytes of the source. The two tables must keep
  // the same order, because the loops use one index for both.
  const ptrdiff_t sOff[8] = {-Channels,
                             Channels,
                             -ptrdiff_t{srcStep},
                             srcStep,
                             -ptrdiff_t{srcStep} - Channels,
                             -ptrdiff_t{srcStep} + Channels,
                             ptrdiff_t{srcStep} - Channels,
                             ptrdiff_t{srcStep} + Channels};
  const int floodCount = norm == 1 ? 4 : 8;
  // Bit 128 takes precedence over bit 64; with neither set, no boundary pixels are drawn.
  const int boundCount = (flag & 128) ? 8 : (flag & 64) ? 4 : 0;
  auto labelled = [](uint8_t v) { return v >= 1 && v <= 254; };

  // Queues every unlabelled interior pixel that touches a label, on the level of its smallest
  // difference to one. Closing it at once keeps it from being queued twice, and 255 does not count
  // as a label for the pixels scanned after it.
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      uint8_t* m = work + y * static_cast<ptrdiff_t>(w) + x;
      if (*m != 0) continue;
      const int64_t so = static_cast<int64_t>(srcStep) * y + Channels * x;
      int best = 256;
      for (int i = 0; i < floodCount; ++i)
        if (labelled(m[mOff[i]]))
          best = std::min(best, colourDiff<Channels>(pSrc + so, pSrc + so + sOff[i]));
      if (best == 256) continue;
      // A failed push returns before the copy back, so the caller's markers are still unchanged.
      if (!queues.push(best, static_cast<int32_t>(m - work), so)) return StatusNoMemory;
      *m = kClosed;
    }
  }

  int level = queues.lowest(0);
  if (level == 256) return StatusOk;  // nothing in reach: the markers stay as they were
  // The search resumes at the current level, not at 0. That is sound only because the push loop
  // below lowers level whenever it queues a pixel on a smaller one.
  for (; level < 256; level = queues.lowest(level)) {
    const pxl::ws::WatershedNode p = queues.pop(level);
    uint8_t* m = work + p.markerIndex;
    const uint8_t* s = pSrc + p.sourceOffset;
    int best = 256;
    uint8_t label = 0;
    // The label is chosen now, not when the pixel was queued, since more neighbours may have been
    // labelled in the meantime.
    for (int i = 0; i < floodCount; ++i) {
      const uint8_t v = m[mOff[i]];
      if (!labelled(v)) continue;
      const int d = colourDiff<Channels>(s, s + sOff[i]);
      // On a tie an ordinary label replaces the earlier choice, but a boundary does not. With 254
      // and then 7 both at difference 5, the pixel takes 7; in the opposite order it keeps 7.
      if (d < best || (d == best && v != kBoundary)) {
        best = d;
        label = v;
      }
    }
    *m = label;
    // A pixel next to a different ordinary label becomes a boundary. Neighbours that are already
    // 254 are ignored, so a boundary does not cause another one beside it.
    for (int i = 0; i < boundCount; ++i) {
      const uint8_t v = m[mOff[i]];
      if (v >= 1 && v <= 253 && v != label) {
        *m = kBoundary;
        break;
      }
    }
    // A pixel that has just become a boundary still passes the flood on, so the pixels behind it
    // are reached as well.
    for (int i = 0; i < floodCount; ++i) {
      uint8_t* n = m + mOff[i];
      if (*n != 0) continue;
      const int k = colourDiff<Channels>(s, s + sOff[i]);
      if (!queues.push(k, static_cast<int32_t>(n - work), p.sourceOffset + sOff[i]))
        return StatusNoMemory;
      *n = kClosed;
      // If a pixel served on level 20 queues a neighbour on level 4, the next search starts at 4.
      level = std::min(level, k);
    }
  }
  // Pixels the flood never reached are still 0 here and go back as 0.
  copyRows(work, w, pMarker, markerStep, w, h);
  return StatusOk;
}

}  // namespace

StatusCode pxliSegmentGradientGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize) {
  return bufferQuery(roiSize, pBufferSize);
}

// The size matches the one-channel query because the source is read in place and never copied into
// the buffer.
StatusCode pxliSegmentGradientGetBufferSize_8u_C3R(RoiSize roiSize, int* pBufferSize) {
  return bufferQuery(roiSize, pBufferSize);
}

StatusCode pxliSegmentGradient_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                       int markerStep, RoiSize roiSize, NormCode norm, int flag,
                                       uint8_t* pBuffer) {
  return segmentGradient<1>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

StatusCode pxliSegmentGradient_8u_C3IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                       int markerStep, RoiSize roiSize, NormCode norm, int flag,
                                       uint8_t* pBuffer) {
  return segmentGradient<3>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}
