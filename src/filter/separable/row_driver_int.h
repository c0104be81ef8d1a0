// The shape every integer row kernel shares, as the float one: per row the
// edge row of the windows that touch a border, the outputs left and right
// of the interior computed one at a time from it, the interior read straight
// from the source row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filter/fill_border.h"
#include "filter/separable/row_driver_32f.h"
#include "core/pxl_internal.h"

namespace pxl::sep {

inline int fillEdge(const uint8_t* p, uint8_t* e, int W, int k, int a, int type, uint8_t v) {
  return FillBorder_8u_C1(p, e, W, k, a, type, v);
}
inline int fillEdge(const int16_t* p, int16_t* e, int W, int k, int a, int type, int16_t v) {
  return FillBorder_16s_C1(p, e, W, k, a, type, v);
}
inline int fillEdge(const uint8_t* p, uint8_t* e, int W, int k, int a, int type, const uint8_t* v) {
  return FillBorder_8u_C3(p, e, W, k, a, type, v);
}
inline int fillEdge(const int16_t* p, int16_t* e, int W, int k, int a, int type, const int16_t* v) {
  return FillBorder_16s_C3(p, e, W, k, a, type, v);
}

// Filters every row: edge(w) gives one value from a window whose pixels lie
// Ch elements apart (w[Ch x j], j < k); inner(p, d, n) writes the n interior
// pixels (n x Ch values) d[0 ..] from the windows p[0 ..]. Ch is 1 when
// BorderArg is a value, 3 when it points at one value per channel.
template <int Ch, class Src, class BorderArg, class Edge, class Inner>
StatusCode forEachIntRow(const Src* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                         RoiSize roi, int k, int a, int borderType, BorderArg border,
                         const Edge& edge, const Inner& inner) {
  Src* e = static_cast<Src*>(pScratch);
  const RowSplit s(roi.width, k, a);
  for (int y = 0; y < roi.height; ++y) {
    int16_t* d = ppDst[y];
    if (!d) return StatusNullPointer;
    const Src* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
    const int r = fillEdge(p, e, roi.width, k, a, borderType, border);
    for (int x = 0; x < s.left * Ch; ++x) d[x] = edge(e + x);
    if (s.interior > 0) inner(p, d + a * Ch, s.interior);
    int16_t* dr = d + (s.left + s.interior) * Ch;
    for (int i = 0; i < s.right * Ch; ++i) dr[i] = edge(e + r * Ch + i);
  }
  return StatusOk;
}

}  // namespace pxl::sep
