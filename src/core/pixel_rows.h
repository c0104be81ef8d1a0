// The per-pixel row frame: how an element-wise image operation walks a row
// (a scalar head up to a 16-byte aligned destination, whole vector blocks,
// a scalar tail) and how it spreads its rows over a team. An operation
// supplies only a struct with the scalar form and the vector form of its
// formula; both must give the same value, so the walk never shows in the
// result.
#pragma once

#include <cstdint>

#include "core/align.h"
#include "core/lanes.h"
#include "core/pxl_internal.h"
#include "core/team.h"

namespace pxl::rows {

using pxl::Store;

// One row of `len` elements. Op provides
//   using Dst = <destination element>;  static constexpr int kLanes;
//   void one(int i) const;                    element i, scalar
//   template <Store S> void block(int i) const; elements i .. i + kLanes - 1,
//                                             the destination stored with S
// `dst` is the row's destination; its alignment picks the walk. A
// destination that is not a whole number of elements away from 16-byte
// alignment takes unaligned blocks from the first element. Rows shorter than
// one block are all scalar.
template <class Op>
inline void pixelRow(const Op& op, const typename Op::Dst* dst, int len, bool stream) {
  constexpr int kLanes = Op::kLanes;
  constexpr int kSize = static_cast<int>(sizeof(typename Op::Dst));
  int i = 0;
  if (len >= kLanes) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(dst);
    if (a % kSize != 0) {
      for (; i + kLanes <= len; i += kLanes) op.template block<Store::Unaligned>(i);
    } else {
      const int head = static_cast<int>(((16 - (a & 15)) & 15) / kSize);
      for (; i < head && i < len; ++i) op.one(i);
      if (stream) {
        for (; i + kLanes <= len; i += kLanes) op.template block<Store::Streaming>(i);
      } else {
        for (; i + kLanes <= len; i += kLanes) op.template block<Store::Aligned>(i);
      }
    }
  }
  for (; i < len; ++i) op.one(i);
}

// Pixel count from which the element-wise images are split among a team.
constexpr int64_t kTeamPixels = 262144;

// How a call spreads its rows.
struct Plan {
  bool threaded;          // may fork from kTeamPixels pixels
  int64_t bytesPerPixel;  // bytes the call touches per pixel; 0: never stream
};

// Runs row(y, stream) for every row of the region. The streaming choice is
// taken once from the whole call (the bytes it touches against the largest
// cache), so every thread stores alike; a streaming stripe ends with a store
// fence.
template <class RowFn>
void imageRows(RoiSize roi, Plan plan, RowFn&& row) {
  const int64_t pixels = static_cast<int64_t>(roi.width) * roi.height;
  const bool stream = plan.bytesPerPixel > 0 && streamPiece(plan.bytesPerPixel * pixels);
  auto stripe = [&](const Stripe& s) {
    for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) row(y, stream);
    if (stream) _mm_sfence();
  };
  if (plan.threaded && pixels >= kTeamPixels)
    forEachStripe(teamRequest(), roi.height, stripe);
  else
    stripe(stripeOf(0, 1, roi.height));
}

}  // namespace pxl::rows
