// Priority-queue watershed: seeds enter the queue of their grey level, the
// lowest level is served first in arrival order, and each unlabelled
// neighbour takes a label (or the line value) the moment it is queued. The
// markers are flooded in a copy framed by the line value, so no neighbour
// test needs an edge check, and written back once the flooding has ended.
#include "segmentation/watershed/watershed_queue.h"

#include <algorithm>
#include <cstddef>

#include "core/border_copy.h"
#include "core/checks.h"
#include "core/image_copy.h"

namespace pxl::ws {

int32_t ownAllocWSNodes(WatershedNode* nodes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) nodes[i].next = i + 1 < count ? i + 1 : -1;
  return count > 0 ? 0 : -1;
}

namespace {

template <class L>
struct Marks;
template <>
struct Marks<uint8_t> {
  static constexpr uint8_t kLine = 255;
  static void frame(const uint8_t* m, int step, RoiSize roi, uint8_t* w, int pitchBytes) {
    pxliCopyConstBorder_8u_C1R(m, step, roi, w, pitchBytes, {roi.width + 2, roi.height + 2}, 1, 1,
                               kLine);
  }
  static void back(const uint8_t* w, int pitchBytes, uint8_t* m, int step, RoiSize roi) {
    pxliCopy_8u_C1R(w, pitchBytes, m, step, roi);
  }
};
template <>
struct Marks<uint16_t> {
  static constexpr uint16_t kLine = 65535;
  static void frame(const uint16_t* m, int step, RoiSize roi, uint16_t* w, int pitchBytes) {
    pxliCopyConstBorder_16u_C1R(m, step, roi, w, pitchBytes, {roi.width + 2, roi.height + 2}, 1, 1,
                                kLine);
  }
  static void back(const uint16_t* w, int pitchBytes, uint16_t* m, int step, RoiSize roi) {
    pxliCopy_16u_C1R(w, pitchBytes, m, step, roi);
  }
};

// The value a newly reached pixel takes under the line rule: the one label
// its neighbourhood holds, else the line value.
template <class L>
L lineRule(const L* n, const ptrdiff_t* around, int count) {
  constexpr L kLine = Marks<L>::kLine;
  L found = 0;
  for (int i = 0; i < count; ++i) {
    const L v = n[around[i]];
    if (v == 0 || v == kLine) continue;
    if (found == 0) {
      found = v;
    } else if (v != found) {
      return kLine;
    }
  }
  return found == 0 ? kLine : found;
}

template <class L>
StatusCode floodPQ(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RoiSize roi,
                   int norm, int flag, uint8_t* pBuffer) {
  constexpr L kLine = Marks<L>::kLine;
  const int w = roi.width, h = roi.height;
  const int64_t cells = static_cast<int64_t>(w) * h;
  // Cells and the 16-bit working image want their natural alignment; the
  // query's slack covers the step to the next 16 bytes.
  uint8_t* base = pBuffer + ((16 - reinterpret_cast<uintptr_t>(pBuffer) % 16) % 16);
  auto* nodes = reinterpret_cast<WatershedNode*>(base);
  L* work = reinterpret_cast<L*>(base + 16 * cells);
  const ptrdiff_t pitch = w + 2;
  const int pitchBytes = static_cast<int>(pitch * sizeof(L));

  LevelQueues<257> queues(nodes, static_cast<int32_t>(cells));
  Marks<L>::frame(pMarker, markerStep, roi, work, pitchBytes);
  L* first = work + pitch + 1;

  // Neighbours in the fixed visiting order: left, right, up, down, then the
  // diagonals up-left, up-right, down-left, down-right.
  const ptrdiff_t mOff[8] = {-1, 1, -pitch, pitch, -pitch - 1, -pitch + 1, pitch - 1, pitch + 1};
  const ptrdiff_t sOff[8] = {-1,
                             1,
                             -ptrdiff_t{srcStep},
                             srcStep,
                             -ptrdiff_t{srcStep} - 1,
                             -ptrdiff_t{srcStep} + 1,
                             ptrdiff_t{srcStep} - 1,
                             ptrdiff_t{srcStep} + 1};
  const int floodCount = norm == 1 ? 4 : 8;
  const bool lines = (flag & (64 | 128)) != 0;
  const int seedJudged = (flag & 128) ? 8 : 4;
  const int floodJudged = (flag & 64) ? 4 : 8;

  for (int y = 0; y < h; ++y) {
    L* row = first + pitch * y;
    const uint8_t* srow = rowAt(pSrc, srcStep, y);
    for (int x = 0; x < w; ++x) {
      L* m = row + x;
      if (*m == 0) continue;
      bool open = false;
      for (int i = 0; i < floodCount; ++i) open |= m[mOff[i]] == 0;
      if (open && !queues.push(srow[x], static_cast<int32_t>(m - first),
                               static_cast<int64_t>(srcStep) * y + x))
        return StatusNoMemory;
      if (lines && *m != kLine) {
        for (int i = 0; i < seedJudged; ++i) {
          const L v = m[mOff[i]];
          if (v != 0 && v != kLine && v != *m) {
            *m = kLine;
            break;
          }
        }
      }
    }
  }

  for (int level = queues.lowest(0); level < 257; level = queues.lowest(level)) {
    const WatershedNode p = queues.pop(level);
    L* m = first + p.markerIndex;
    for (int i = 0; i < floodCount; ++i) {
      L* n = m + mOff[i];
      if (*n != 0) continue;
      const int64_t so = p.sourceOffset + sOff[i];
      if (!queues.push(std::max<int>(pSrc[so], level), static_cast<int32_t>(n - first), so))
        return StatusNoMemory;
      *n = lines ? lineRule(n, mOff, floodJudged) : *m;
    }
  }

  Marks<L>::back(first, pitchBytes, pMarker, markerStep, roi);
  return StatusOk;
}

}  // namespace

StatusCode ownSegmentWaterhedPQ_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                        int markerStep, RoiSize roiSize, int norm, int flag,
                                        uint8_t* pBuffer) {
  return floodPQ(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

StatusCode ownSegmentWaterhedPQ_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                           int markerStep, RoiSize roiSize, int norm, int flag,
                                           uint8_t* pBuffer) {
  return floodPQ(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

}  // namespace pxl::ws
