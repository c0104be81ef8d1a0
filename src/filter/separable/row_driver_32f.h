// The shape every float row kernel shares: per row, the edge row of the
// windows that touch a border (FillBorder), the outputs left and right of the
// interior computed from it, the interior read straight from the source row.
#pragma once

#include <algorithm>
#include <cstddef>

#include "filter/fill_border.h"
#include "filter/separable/vec32f.h"
#include "core/pxl_internal.h"

namespace pxl::sep {

// Where the outputs of one row of W pixels come from, for k taps, anchor a.
struct RowSplit {
  int left;      // outputs 0..left-1 from edge windows e[x..]
  int interior;  // then outputs from the source row, window p[x-a..]
  int right;     // then outputs from edge windows e[r + i..]
  RowSplit(int W, int k, int a)
      : left(std::min(a, W)),
        interior(std::max(W - k + 1, 0)),
        right(std::max(0, std::min(k - 1 - a, W - a))) {}
};

// Calls rowFn(p, d, e, r) for every row: p the source row, d its
// destination, e the edge row built in `edge` and r its right-window start.
// Stops with StatusNullPointer at the first null destination row.
template <class RowFn>
StatusCode forEachRowWithEdge(const float* pSrc, int srcStep, float** ppDst, RoiSize roi, int k,
                              int a, int border, float value, float* edge, RowFn&& rowFn) {
  for (int y = 0; y < roi.height; ++y) {
    float* d = ppDst[y];
    if (!d) return StatusNullPointer;
    const float* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
    const int r = FillBorder_32f_C1(p, edge, roi.width, k, a, border, value);
    rowFn(p, d, edge, r);
  }
  return StatusOk;
}

// One row's outputs: edgeFn on the edge windows, inner(p, d + a, n) on the
// interior. With VectorEdges the edge outputs are computed four at a time
// (worth it for long kernels, whose edges hold many outputs).
template <bool VectorEdges = false, class EdgeFn, class Inner>
inline void writeRow(const float* p, float* d, const float* e, int r, const RowSplit& s, int a,
                     const EdgeFn& edgeFn, Inner&& inner) {
  float* dr = d + s.left + s.interior;
  if constexpr (VectorEdges) {
    uniformRun(e, d, s.left, edgeFn, false);
    uniformRun(e + r, dr, s.right, edgeFn, false);
  } else {
    for (int x = 0; x < s.left; ++x) d[x] = edgeFn.template operator()<float>(e + x);
    for (int i = 0; i < s.right; ++i) dr[i] = edgeFn.template operator()<float>(e + r + i);
  }
  if (s.interior > 0) inner(p, d + a, s.interior);
}

// Interior rule of the 3- and 5-tap one-channel routines: when the image
// does not fit the cache, single outputs up to a 16-byte boundary of the
// destination; then groups of four (streamed when the image does not fit)
// while at least eight outputs remain; then the last four to seven singly.
// `one` and `four` may round differently. Returns whether it streamed.
template <class One, class Four>
inline bool peeledRun(const float* s, float* d, int64_t n, bool fits, const One& one,
                      const Four& four) {
  int64_t i = 0;
  if (!fits)
    while (i < n && i < 3 && !aligned16(d + i)) {
      d[i] = one.template operator()<float>(s + i);
      ++i;
    }
  const bool stream = !fits && aligned16(d + i) && n - i >= 8;
  const Store st = stream ? Store::Streaming : Store::Unaligned;
  for (; n - i >= 8; i += 4) store4(d + i, four.template operator()<__m128>(s + i), st);
  for (; i < n; ++i) d[i] = one.template operator()<float>(s + i);
  return stream;
}

}  // namespace pxl::sep
