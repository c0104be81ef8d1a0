// Rows that the next step of a sweep touches first, fetched into the cache
// while the current step combines rows and stores: the source rows its row
// kernel reads and the destination rows it writes (whose lines an ordinary
// store would otherwise fetch on the spot). The column passes barely load
// from memory, so the lines arrive in their shadow instead of stalling the
// passes that follow.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace pxl::minmax {

// N rows, one line of each per call of line(). With kMayLack any row may be
// null and is then skipped; without it every row must be valid (callers
// pass a row already read where there is nothing ahead), which spares the
// tests: the byte 3x3 sweeps are bound by instruction issue, and the tests
// cost the opening about a seventh of its time at 1080p.
template <class T, int N = 4, bool kMayLack = true>
struct Ahead {
  const T* rows[N] = {};
  static constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
  // The lines at element offset i of every row.
  void line(int64_t i) const {
    for (const T* r : rows)
      if (!kMayLack || r) _mm_prefetch(reinterpret_cast<const char*>(r + i), _MM_HINT_T0);
  }
  // The line of the last element, which the lane steps may not reach.
  void last(int64_t len) const { line(len - 1); }
};

// N rows none of which is null.
template <class T, int N>
using RowsAhead = Ahead<T, N, false>;

}  // namespace pxl::minmax
