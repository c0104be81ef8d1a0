// Bands of destination rows over the team for the octave steps, each thread
// with a ring of row sums of its own. The calling thread's ring is the one
// the caller provides; the other threads' rings come from one scratch block,
// and a step whose block cannot be had runs in the calling thread alone.
// Every row's sums depend on its source row alone, so a band that starts by
// filtering the rows above it gives the single call's bits.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/align.h"
#include "core/scratch.h"
#include "core/team.h"
#include "core/threads.h"

namespace pxl::pyramid {

// Threads for a step over `rows` destination rows of `elements` destination
// elements in all: at least 16 rows and 64K elements a thread, more than one
// core, and no more than the core services grant.
inline int bandTeam(int64_t rows, int64_t elements) {
  if (runomp() == 0) return 1;
  const int64_t byRows = rows / 16, byWork = elements / 65536;
  return teamRequest(static_cast<int>(std::max<int64_t>(1, std::min(byRows, byWork))));
}

// kernel(stripe) over the team, or straight in the calling thread for a
// team of one (no region opened).
template <class Kernel>
void forStripes(int team, int rows, Kernel&& kernel) {
  if (team <= 1) {
    if (rows > 0) kernel(stripeOf(0, 1, rows));
    return;
  }
  forEachStripe(team, rows, kernel);
}

// band(firstRow, rows, ring) for every stripe of `rows` destination rows;
// ring0 serves thread 0 (and the single-thread call).
template <class Band>
void forEachBand(int rows, int team, int64_t ringBytes, uint8_t* ring0, Band&& band) {
  uint8_t* more = nullptr;
  const int64_t stride = alignUp(ringBytes, 64);
  if (team > 1) {
    const int64_t bytes = static_cast<int64_t>(team - 1) * stride + 64;
    more = bytes <= INT32_MAX ? pxlsMalloc_8u(static_cast<int>(bytes)) : nullptr;
    if (!more) team = 1;
  }
  if (team == 1) {
    band(0, rows, ring0);
    return;
  }
  uint8_t* base = alignUpPtr(more, 64);
  forEachStripe(team, rows, [&](const Stripe& s) {
    band(s.firstRow, s.rows, s.thread == 0 ? ring0 : base + (s.thread - 1) * stride);
  });
  pxlsFree(more);
}

}  // namespace pxl::pyramid
