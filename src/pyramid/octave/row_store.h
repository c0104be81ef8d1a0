// How the octave steps write a destination row: blocks through the lane
// layer's store policy, streamed (from the first 16-byte boundary on) when
// the call's destination is larger than the cache. The values are the same
// either way; a band that streamed ends with a store fence.
#pragma once

#include <cstdint>

#include "core/align.h"

namespace pxl::pyramid {

// Elements [0, n) of a row: one(i) element by element, block(i, store)
// kLanes elements from i.
template <int kLanes, class Elem, class Block, class One>
inline void writeRow(Elem* d, int n, bool stream, Block&& block, One&& one) {
  int i = 0;
  if (stream) {
    while (i < n && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0) one(i++);
    for (; i + kLanes <= n; i += kLanes) block(i, Store::Streaming);
  } else {
    for (; i + kLanes <= n; i += kLanes) block(i, Store::Unaligned);
  }
  for (; i < n; ++i) one(i);
}

}  // namespace pxl::pyramid
