// Level queues over cells of a caller's work buffer, shared by the
// priority-queue watershed and gradient segmentation. Cells are linked by
// index, so a cell stays 16 bytes while its source offset is 64-bit (a
// source step times a row never wraps). Free cells form a stack: the cell
// released last is taken first.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::ws {

struct WatershedNode {
  int32_t next;          // index of the next cell of its list, -1 ends it
  int32_t markerIndex;   // pixel in the working marker image, in elements
  int64_t sourceOffset;  // pixel's first byte from the source's first pixel
};
static_assert(sizeof(WatershedNode) == 16, "queue cells are 16 bytes");

// Links count cells into the free list (cell i to i + 1); returns the head.
int32_t ownAllocWSNodes(WatershedNode* nodes, int32_t count);

// First-in-first-out queues, one per level, over the same cells.
template <int Levels>
class LevelQueues {
 public:
  LevelQueues(WatershedNode* nodes, int32_t count)
      : nodes_(nodes), free_(ownAllocWSNodes(nodes, count)) {
    for (int i = 0; i < Levels; ++i) head_[i] = tail_[i] = -1;
  }

  // Appends a pixel; false (nothing queued) when no free cell is left.
  bool push(int level, int32_t markerIndex, int64_t sourceOffset) {
    if (free_ < 0) return false;
    const int32_t c = free_;
    WatershedNode& n = nodes_[c];
    free_ = n.next;
    n.next = -1;
    n.markerIndex = markerIndex;
    n.sourceOffset = sourceOffset;
    if (tail_[level] < 0) {
      head_[level] = c;
    } else {
      nodes_[tail_[level]].next = c;
    }
    tail_[level] = c;
    return true;
  }

  bool empty(int level) const { return head_[level] < 0; }

  // Lowest non-empty level at or above `from`; Levels when all are empty.
  int lowest(int from) const {
    while (from < Levels && head_[from] < 0) ++from;
    return from;
  }

  // Removes the head of a non-empty level and returns its cell to the free list.
  WatershedNode pop(int level) {
    const int32_t c = head_[level];
    WatershedNode n = nodes_[c];
    head_[level] = n.next;
    if (n.next < 0) tail_[level] = -1;
    nodes_[c].next = free_;
    free_ = c;
    return n;
  }

 private:
  WatershedNode* nodes_;
  int32_t free_;
  int32_t head_[Levels];
  int32_t tail_[Levels];
};

// The priority-queue watershed behind flag bit 1: 8u markers (line 255) and
// 16u markers (line 65535). Arguments as the exported watershed's.
StatusCode ownSegmentWaterhedPQ_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                        int markerStep, RoiSize roiSize, int norm, int flag,
                                        uint8_t* pBuffer);
StatusCode ownSegmentWaterhedPQ_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                           int markerStep, RoiSize roiSize, int norm, int flag,
                                           uint8_t* pBuffer);

}  // namespace pxl::ws
