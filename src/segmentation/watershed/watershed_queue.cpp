// Priority-queue watershed: seeds enter the queue of their grey level, the
// lowest level is served first in arrival order, and each unlabelled
// neighbour takes a label (or the line value) the moment it is queued. The
// markers are flooded in a copy framed by the line value, so no neighbour
// test needs an edge check, and written back once the flooding has ended;
// the source is read from a copy of the same frame.
#include "segmentation/watershed/watershed_queue.h"

#include <algorithm>
#include <cstddef>

#include "core/align.h"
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

// First-in-first-out queues of pixel indices, one per grey level, in chunks
// of kChunk indices taken from a pool; a chunk read to its end goes back to
// the pool. Every pixel is queued once at most, so a pool of
// ceil((pixels + levels x (kChunk - 1)) / kChunk) chunks never runs out.
class ChunkQueues {
 public:
  static constexpr int kLevels = 256;

  // Bytes of the pool for `pixels` queued pixels in chunks of `chunk`; in
  // chunks of 1 it fits every buffer of the queried size.
  static int64_t poolBytes(int64_t pixels, int chunk) {
    const int64_t chunks = (pixels + std::min<int64_t>(kLevels, pixels) * (chunk - 1)) / chunk + 1;
    return chunks * (chunk + 1) * 4;
  }

  ChunkQueues(int32_t* pool, int chunk) : pool_(pool), chunk_(chunk) {
    for (int i = 0; i < kLevels; ++i) {
      head_[i] = tail_[i] = -1;
      count_[i] = 0;
    }
  }

  void push(int level, int32_t v) {
    if (tail_[level] < 0 || tailPos_[level] == chunk_) grow(level);
    entries(tail_[level])[tailPos_[level]++] = v;
    ++count_[level];
  }

  // Lowest non-empty level at or above `from`; kLevels when all are empty.
  int lowest(int from) const {
    while (from < kLevels && count_[from] == 0) ++from;
    return from;
  }

  // An index queued `ahead` places after the oldest of a level, or -1 when
  // the level holds fewer. Near the end of a chunk it lies in the next one.
  int32_t peek(int level, int ahead) const {
    int32_t c = head_[level];
    int pos = headPos_[level] + ahead;
    for (; pos >= chunk_; pos -= chunk_) {
      if (c == tail_[level]) return -1;
      c = pool_[static_cast<int64_t>(c) * (chunk_ + 1)];
    }
    if (c == tail_[level] && pos >= tailPos_[level]) return -1;
    return entries(c)[pos];
  }

  // Takes the oldest index of a non-empty level.
  int32_t pop(int level) {
    const int32_t c = head_[level];
    const int32_t v = entries(c)[headPos_[level]++];
    --count_[level];
    if (headPos_[level] == chunk_) {
      // Read to its end: the chunk is free again, the level goes on in the
      // next one (or starts afresh with its next push).
      head_[level] = link(c);
      headPos_[level] = 0;
      if (c == tail_[level]) head_[level] = tail_[level] = -1;
      link(c) = free_;
      free_ = c;
    }
    return v;
  }

 private:
  int32_t& link(int32_t c) { return pool_[static_cast<int64_t>(c) * (chunk_ + 1)]; }
  int32_t* entries(int32_t c) const { return pool_ + static_cast<int64_t>(c) * (chunk_ + 1) + 1; }
  void grow(int level) {
    const int32_t c = takeChunk();
    if (tail_[level] < 0) {
      head_[level] = c;
      headPos_[level] = 0;
    } else {
      link(tail_[level]) = c;
    }
    tail_[level] = c;
    tailPos_[level] = 0;
  }
  int32_t takeChunk() {
    if (free_ >= 0) {
      const int32_t c = free_;
      free_ = link(c);
      return c;
    }
    return fresh_++;
  }

  int32_t* pool_;
  int chunk_;
  int32_t free_ = -1;
  int32_t fresh_ = 0;
  int32_t head_[kLevels], tail_[kLevels];
  int headPos_[kLevels], tailPos_[kLevels];
  int32_t count_[kLevels];
};

// The flooding proper, for a constant neighbour count and label rule so
// the neighbour visits unroll.
template <class L, int Count, bool Lines>
void flood(ChunkQueues& queues, L* work, const uint8_t* src, ptrdiff_t pitch,
           const ptrdiff_t (&off)[8], int judged) {
  constexpr int kAhead = 16;
  for (int level = queues.lowest(0); level < ChunkQueues::kLevels; level = queues.lowest(level)) {
    // The pixels served a few pops from now lie anywhere along the flood's
    // front: their neighbourhoods are fetched ahead so the neighbour tests
    // do not wait on the cache.
    const int32_t ahead = queues.peek(level, kAhead);
    if (ahead >= 0) {
      __builtin_prefetch(work + ahead);
      __builtin_prefetch(src + ahead);
      __builtin_prefetch(work + ahead - pitch);
      __builtin_prefetch(work + ahead + pitch);
      __builtin_prefetch(src + ahead - pitch);
      __builtin_prefetch(src + ahead + pitch);
    }
    const int32_t p = queues.pop(level);
    const L label = work[p];
    // The open neighbours as a mask first, then served in the fixed order:
    // the branch follows how many are open, not which. Labelling one
    // neighbour leaves the others as they were, so the mask stays true.
    unsigned open = 0;
    for (int i = 0; i < Count; ++i) open |= static_cast<unsigned>(work[p + off[i]] == 0) << i;
    for (; open != 0; open &= open - 1) {
      const ptrdiff_t n = p + off[__builtin_ctz(open)];
      queues.push(std::max<int>(src[n], level), static_cast<int32_t>(n));
      work[n] = Lines ? lineRule(work + n, off, judged) : label;
    }
  }
}

template <class L>
StatusCode floodPQ(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RoiSize roi,
                   int norm, int flag, uint8_t* pBuffer) {
  constexpr L kLine = Marks<L>::kLine;
  const int w = roi.width, h = roi.height;
  const int64_t cells = static_cast<int64_t>(w) * h;
  // Layout within the queried size (16 w h + (w + 2)(h + 2) label elements
  // + 48 bytes): the markers framed by the line value, the source framed
  // the same way (so a queued pixel is one index into both), then the pool
  // of queue chunks, as large a chunk as fits.
  const ptrdiff_t pitch = w + 2;
  const int64_t framed = pitch * static_cast<int64_t>(h + 2);
  uint8_t* const end = pBuffer + 16 * cells + static_cast<int64_t>(sizeof(L)) * framed + 48;
  L* work = pxl::alignUpPtr<L>(pBuffer, 16);
  uint8_t* src = reinterpret_cast<uint8_t*>(work + framed);
  auto* pool = pxl::alignUpPtr<int32_t>(src + framed, alignof(int32_t));
  const int64_t room = end - reinterpret_cast<uint8_t*>(pool);
  int chunk = 64;
  while (chunk > 1 && ChunkQueues::poolBytes(cells, chunk) > room) chunk /= 2;
  const bool lines = (flag & (64 | 128)) != 0;
  const int pitchBytes = static_cast<int>(pitch * sizeof(L));

  ChunkQueues queues(pool, chunk);
  Marks<L>::frame(pMarker, markerStep, roi, work, pitchBytes);
  pxliCopyConstBorder_8u_C1R(pSrc, srcStep, roi, src, static_cast<int>(pitch),
                             {roi.width + 2, roi.height + 2}, 1, 1, 0);

  // Neighbours in the fixed visiting order: left, right, up, down, then the
  // diagonals up-left, up-right, down-left, down-right.
  const ptrdiff_t off[8] = {-1, 1, -pitch, pitch, -pitch - 1, -pitch + 1, pitch - 1, pitch + 1};
  const int floodCount = norm == 1 ? 4 : 8;
  const int seedJudged = (flag & 128) ? 8 : 4;
  const int floodJudged = (flag & 64) ? 4 : 8;

  for (int y = 0; y < h; ++y) {
    const ptrdiff_t rowFirst = pitch * (y + 1) + 1;
    for (int x = 0; x < w; ++x) {
      L* m = work + rowFirst + x;
      if (*m == 0) continue;
      bool open = false;
      for (int i = 0; i < floodCount; ++i) open |= m[off[i]] == 0;
      if (open) queues.push(src[rowFirst + x], static_cast<int32_t>(rowFirst + x));
      if (lines && *m != kLine) {
        for (int i = 0; i < seedJudged; ++i) {
          const L v = m[off[i]];
          if (v != 0 && v != kLine && v != *m) {
            *m = kLine;
            break;
          }
        }
      }
    }
  }

  if (norm == 1) {
    lines ? flood<L, 4, true>(queues, work, src, pitch, off, floodJudged)
          : flood<L, 4, false>(queues, work, src, pitch, off, floodJudged);
  } else {
    lines ? flood<L, 8, true>(queues, work, src, pitch, off, floodJudged)
          : flood<L, 8, false>(queues, work, src, pitch, off, floodJudged);
  }

  Marks<L>::back(work + pitch + 1, pitchBytes, pMarker, markerStep, roi);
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
