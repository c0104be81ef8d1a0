// Boundary marking between segments, in place, one pass over the rows.
//
// Threaded form: inside a parallel region of at least two threads, large
// images are cut into stripes. No row is read by one thread while another
// writes it: the label-only form compares each stripe's first row with a
// copy of the row above taken before any stripe starts, and the key-driven
// form leaves the row pairs across the seams to the calling thread after
// the stripes are done. Marks next to a seam may therefore differ from those
// of a call in one thread; every pair of touching segments is still cut.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cstring>

#include "core/checks.h"
#include "core/scratch.h"
#include "core/team.h"
#include "core/threads.h"
#include "segmentation/bounds/bounds.h"

namespace {

using pxl::rowAt;

// Label-only rows [firstRow, endRow); `above`, when given, stands for the row
// above firstRow.
template <class L, bool Eight>
void boundLabels(L* m, int step, int w, L val, int firstRow, int endRow, const L* above) {
  for (int y = firstRow; y < endRow; ++y) {
    L* row = rowAt(m, step, y);
    const L* up = y == 0 ? nullptr : (y == firstRow && above ? above : rowAt(m, step, y - 1));
    for (int x = 0; x < w; ++x) {
      const L v = row[x];
      auto other = [&](L n) { return n != val && n != v; };
      bool mark = x >= 1 && other(row[x - 1]);
      if (up) {
        mark = mark || other(up[x]);
        if constexpr (Eight)
          mark = mark || (x >= 1 && other(up[x - 1])) || (x + 1 < w && other(up[x + 1]));
      }
      if (mark) row[x] = val;
    }
  }
}

// Of two differing pixels a and b (b the lower or right one), marks the one
// with the larger key, b on equal keys; true when b was marked.
template <class L>
bool markPair(L& a, int32_t ka, L& b, int32_t kb, L val) {
  if (ka <= kb) {
    b = val;
    return true;
  }
  a = val;
  return false;
}

template <class L>
void keyRowZero(L* r, const int32_t* k, int w, L val) {
  int x = 0;
  while (x < w - 1) {
    if (r[x] != r[x + 1] && markPair(r[x], k[x], r[x + 1], k[x + 1], val)) {
      x += 2;
    } else {
      x += 1;
    }
  }
}

// The pair of rows (y - 1, y).
template <class L, bool Eight>
void keyRowPair(L* u, const int32_t* ku, L* l, const int32_t* kl, int w, L val) {
  auto vertical = [&](int x) {
    if (u[x] != val && u[x] != l[x]) return markPair(u[x], ku[x], l[x], kl[x], val);
    return false;
  };
  int x = 0;
  while (x < w - 1) {
    if (vertical(x)) {
      x += 1;
      continue;
    }
    if (l[x] != l[x + 1] && markPair(l[x], kl[x], l[x + 1], kl[x + 1], val)) {
      x += 2;
    } else {
      x += 1;
    }
  }
  if (x == w - 1) vertical(w - 1);
  if constexpr (Eight) {
    // Diagonal contacts; true when the lower pixel was marked.
    auto diagonal = [&](int x, int ux) {
      if (u[ux] == val || u[ux] == l[x]) return false;
      if (ku[ux] > kl[x]) {
        u[ux] = val;
        return false;
      }
      l[x] = val;
      return true;
    };
    for (int x = 0; x < w; ++x) {
      if (l[x] == val) continue;
      if (x >= 1 && diagonal(x, x - 1)) continue;
      if (x + 1 < w) diagonal(x, x + 1);
    }
  }
}

template <class L, bool Eight>
void boundKeys(L* m, int step, const int32_t* k, int kStep, int w, L val, int firstRow,
               int endRow) {
  if (firstRow == 0) keyRowZero(rowAt(m, step, 0), k, w, val);
  for (int y = std::max(firstRow, 1); y < endRow; ++y)
    keyRowPair<L, Eight>(rowAt(m, step, y - 1), rowAt(k, kStep, y - 1), rowAt(m, step, y),
                         rowAt(k, kStep, y), w, val);
}

// Stripe count: a split only inside a parallel region, for images of at
// least 32 rows and 2,048 pixels.
int stripeCount(RoiSize roi) {
  const int64_t byPixels = (static_cast<int64_t>(roi.width) * roi.height) >> 10;
  return static_cast<int>(std::min<int64_t>({owncvGetNumThreads(), roi.height >> 4, byPixels}));
}

int stripeStart(int i, int n, int h) {
  const float r = static_cast<float>(h) / static_cast<float>(n);
  return i >= n ? h : static_cast<int>(static_cast<float>(i) * r + 0.5f);
}

// Runs stripe(i) for i = 0 .. n-1 over a team; a small team takes several.
// Each thread's stripes are fixed in advance: a thread of a nested team
// starts late, and a shared counter would let the first ones take its
// stripe too.
template <class Fn>
void forStripes(int n, Fn&& stripe) {
  pxl::inTeam(pxl::teamRequest(n), [&](int thread, int team) {
    for (int i = thread; i < n; i += team) stripe(i);
  });
}

template <class L>
StatusCode boundLabelsAll(L* m, int step, RoiSize roi, L val, int norm) {
  const int w = roi.width, h = roi.height;
  auto run = [&](int from, int to, const L* above) {
    if (w == 1 || norm == 1) {
      boundLabels<L, false>(m, step, w, val, from, to, above);
    } else {
      boundLabels<L, true>(m, step, w, val, from, to, above);
    }
  };
  const int n = stripeCount(roi);
  L* copies = nullptr;
  if (n >= 2) {
    const int64_t bytes = static_cast<int64_t>(n - 1) * w * static_cast<int64_t>(sizeof(L));
    copies =
        bytes <= INT32_MAX ? reinterpret_cast<L*>(pxlsMalloc_8u(static_cast<int>(bytes))) : nullptr;
  }
  if (copies == nullptr) {  // one thread, or no memory for the seam rows
    run(0, h, nullptr);
    return StatusOk;
  }
  for (int i = 1; i < n; ++i)
    std::memcpy(copies + static_cast<ptrdiff_t>(i - 1) * w,
                rowAt(m, step, stripeStart(i, n, h) - 1), static_cast<size_t>(w) * sizeof(L));
  forStripes(n, [&](int i) {
    run(stripeStart(i, n, h), stripeStart(i + 1, n, h),
        i == 0 ? nullptr : copies + static_cast<ptrdiff_t>(i - 1) * w);
  });
  pxlsFree(copies);
  return StatusOk;
}

template <class L>
StatusCode boundKeysAll(L* m, int step, const int32_t* k, int kStep, RoiSize roi, L val, int norm) {
  const int w = roi.width, h = roi.height;
  auto run = [&](int from, int to) {
    if (w == 1 || norm == 1) {
      boundKeys<L, false>(m, step, k, kStep, w, val, from, to);
    } else {
      boundKeys<L, true>(m, step, k, kStep, w, val, from, to);
    }
  };
  const int n = stripeCount(roi);
  if (n < 2) {
    run(0, h);
    return StatusOk;
  }
  // Each stripe compares its own row pairs; the pairs across the seams
  // follow once every stripe is done.
  forStripes(n, [&](int i) {
    const int from = stripeStart(i, n, h);
    run(i == 0 ? 0 : from + 1, stripeStart(i + 1, n, h));
  });
  for (int i = 1; i < n; ++i) {
    const int y = stripeStart(i, n, h);
    run(y, y + 1);
  }
  return StatusOk;
}

template <class L>
StatusCode boundExported(L* pMarker, int markerStep, RoiSize roi, L val, int norm) {
  if (pMarker == nullptr) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  // A step shorter than a row in magnitude would make rows overlap; negative
  // full-size steps address the rows at decreasing addresses.
  const int64_t row = pxl::rowBytes(roi.width, 1, sizeof(L));
  const int64_t magnitude = markerStep < 0 ? -static_cast<int64_t>(markerStep) : markerStep;
  if (magnitude < row) return StatusBadStep;
  if (pxl::stepMisaligned(markerStep, sizeof(L))) return StatusStepNotElementMultiple;
  if (norm != 0 && norm != 1) return StatusBadArgument;
  return boundLabelsAll(pMarker, markerStep, roi, val, norm);
}

}  // namespace

namespace pxl::ws {

StatusCode ownBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, const int32_t* pKey,
                                    int keyStep, RoiSize roiSize, uint8_t val, int norm) {
  return boundKeysAll(pMarker, markerStep, pKey, keyStep, roiSize, val, norm);
}

StatusCode ownBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, const int32_t* pKey,
                                     int keyStep, RoiSize roiSize, uint16_t val, int norm) {
  return boundKeysAll(pMarker, markerStep, pKey, keyStep, roiSize, val, norm);
}

}  // namespace pxl::ws

StatusCode pxliBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, uint8_t val,
                                     NormCode norm) {
  return boundExported(pMarker, markerStep, roiSize, val, norm);
}

StatusCode pxliBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
                                      uint16_t val, NormCode norm) {
  return boundExported(pMarker, markerStep, roiSize, val, norm);
}
