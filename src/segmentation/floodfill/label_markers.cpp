// Marker labelling: every connected group of nonzero pixels takes one label;
// groups are numbered in the scan order of their first pixels, from minLabel,
// wrapping after maxLabel, and the count is the number of groups. Zero pixels
// are never written.
//
// This gives exactly what raising every nonzero pixel to the element maximum
// and starting one fill per group in scan order gives, in two passes over the
// image instead of a fill per group:
//
//  1. Runs. Each row is cut into runs of nonzero pixels. Runs are numbered in
//     scan order, and a run joins (union-find) every run of the row above it
//     touches (4-connected: sharing a column; 8-connected: a column apart at
//     most). A union always makes the smaller number the root, so the root of
//     a group is its first run, whose first pixel is the group's first pixel.
//  2. Numbering. Walking the runs in order, every root takes the next label.
//  3. Painting. Each row is cut into the same runs again, and every run is
//     painted with its root's label.
//
// On a team the rows are split into stripes; each stripe joins and flattens
// its own runs, the calling thread joins the runs that touch across the seams
// between stripes, and each stripe then numbers its roots (from the count of
// roots in the stripes above it) and paints its rows.
//
// Work buffer (6 x w x h + 32 bytes): one 32-bit entry per possible run
// (ceil(w / 2) per row, a stripe's entries starting at its first row's), then
// two run lists of a row per thread. A one-row image needs none of it.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/align.h"
#include "core/team.h"
#include "core/threads.h"
#include "segmentation/floodfill/fill_frame.h"

namespace {

using pxl::flood::plainBufferBytes;
using pxl::flood::storeBufferSize;

// Columns [xl, xr] of a row, all nonzero, with a zero or the row's end on
// either side.
struct Run {
  int32_t xl, xr;
};

// Entries of the run table: the parent run's number while joining, and once
// numbered, a root holds its label with this bit set.
constexpr uint32_t kLabelled = 0x80000000u;

// Bit i set when pixel i of the n <= 64 pixels at p is nonzero.
template <class T>
inline uint64_t nonzeroBits(const T* p, int n) {
  uint64_t m = 0;
  for (int i = 0; i < n; ++i) m |= static_cast<uint64_t>(p[i] != 0) << i;
  return m;
}

// Calls emit(xl, xr) for every run of the row, left to right.
template <class T, class Emit>
inline void forEachRun(const T* row, int w, Emit&& emit) {
  bool inRun = false;
  int start = 0;
  for (int x0 = 0; x0 < w; x0 += 64) {
    const uint64_t m = nonzeroBits(row + x0, std::min(64, w - x0));
    // While in a run, look for the next zero pixel, else for the next
    // nonzero one; the bits past the row's end read as zero pixels.
    uint64_t look = inRun ? ~m : m;
    while (look) {
      const int b = __builtin_ctzll(look);
      if (inRun) {
        emit(start, x0 + b - 1);
        look = m & (~uint64_t{0} << b);
      } else {
        start = x0 + b;
        look = ~m & (~uint64_t{0} << b);
      }
      inRun = !inRun;
    }
  }
  if (inRun) emit(start, w - 1);
}

template <class T>
inline int collectRuns(const T* row, int w, Run* out) {
  int n = 0;
  forEachRun(row, w, [&](int xl, int xr) { out[n++] = {xl, xr}; });
  return n;
}

inline uint32_t findRoot(uint32_t* parent, uint32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

// Joins every run of `cur` (numbered from curFirst) with the runs of `prev`
// (numbered from prevFirst) it touches. A run of cur without a parent yet
// (fresh) starts from the first run it touches. link(a, b) unites two roots.
template <class Link>
inline void joinRows(uint32_t* parent, const Run* prev, int np, uint32_t prevFirst, const Run* cur,
                     int nc, uint32_t curFirst, int reach, bool fresh, Link&& link) {
  int j = 0;
  for (int i = 0; i < nc; ++i) {
    const int lo = cur[i].xl - reach, hi = cur[i].xr + reach;
    while (j < np && prev[j].xr < lo) ++j;
    const uint32_t me = curFirst + static_cast<uint32_t>(i);
    uint32_t root = fresh ? me : findRoot(parent, me);
    if (fresh) parent[me] = me;
    for (int k = j; k < np && prev[k].xl <= hi; ++k) {
      const uint32_t other = findRoot(parent, prevFirst + static_cast<uint32_t>(k));
      if (other == root) continue;
      if (root == me && fresh) {
        parent[me] = other;
        root = other;
        continue;
      }
      root = link(root, other);
    }
  }
}

// One stripe's share of the work.
struct StripeRuns {
  uint32_t first = 0;    // number of its first run
  uint32_t runs = 0;     // runs in its rows
  uint32_t lastRow = 0;  // number of the first run of its last row
  uint32_t roots = 0;    // groups whose first run lies in it
  int64_t before = 0;    // groups whose first run lies above it
};

template <class T>
class RunLabeller {
 public:
  RunLabeller(T* img, int step, RoiSize roi, bool eight, uint32_t* table, Run* rowLists)
      : img_(img),
        step_(step),
        w_(roi.width),
        h_(roi.height),
        half_((roi.width + 1) / 2),
        reach_(eight ? 1 : 0),
        parent_(table),
        lists_(rowLists) {}

  // Pass 1 over rows [y0, y0 + rows) with the run lists of `thread`: joins
  // and flattens the stripe's runs (every run then names its stripe root).
  void joinStripe(int y0, int rows, int thread, StripeRuns& s) {
    Run* prev = lists_ + static_cast<size_t>(thread) * 2 * half_;
    Run* cur = prev + half_;
    s.first = static_cast<uint32_t>(static_cast<int64_t>(y0) * half_);
    uint32_t next = s.first, prevFirst = next;
    int np = 0;
    auto link = [&](uint32_t a, uint32_t b) {
      const uint32_t lo = std::min(a, b);
      parent_[std::max(a, b)] = lo;
      return lo;
    };
    for (int y = y0; y < y0 + rows; ++y) {
      const int nc = collectRuns(pxl::rowAt(img_, step_, y), w_, cur);
      joinRows(parent_, prev, np, prevFirst, cur, nc, next, reach_, true, link);
      s.lastRow = next;
      prevFirst = next;
      next += static_cast<uint32_t>(nc);
      np = nc;
      std::swap(prev, cur);
    }
    s.runs = next - s.first;
    uint32_t roots = 0;
    for (uint32_t i = s.first; i < next; ++i) {
      parent_[i] = parent_[parent_[i]];
      roots += parent_[i] == i;
    }
    s.roots = roots;
  }

  // The calling thread, between the passes: joins the runs that touch across
  // each seam, and counts the groups above each stripe. Every root that
  // joins another group is then pointed straight at the group's root, so a
  // run reaches its label in at most two steps.
  void joinSeams(StripeRuns* s, const int* firstRows, int team) {
    Run* prev = lists_;
    Run* cur = lists_ + half_;
    // The joined roots are listed in the run lists of the other threads,
    // which hold room for more than one per run of every seam row.
    uint32_t* joined = reinterpret_cast<uint32_t*>(lists_ + 2 * static_cast<size_t>(half_));
    size_t nJoined = 0;
    auto stripeOfRun = [&](uint32_t r) {
      int t = team - 1;
      while (r < s[t].first) --t;
      return t;
    };
    auto link = [&](uint32_t a, uint32_t b) {
      const uint32_t lo = std::min(a, b), hi = std::max(a, b);
      parent_[hi] = lo;
      joined[nJoined++] = hi;
      --s[stripeOfRun(hi)].roots;
      return lo;
    };
    for (int t = 1; t < team; ++t) {
      const int y = firstRows[t];
      const int np = collectRuns(pxl::rowAt(img_, step_, y - 1), w_, prev);
      const int nc = collectRuns(pxl::rowAt(img_, step_, y), w_, cur);
      joinRows(parent_, prev, np, s[t - 1].lastRow, cur, nc, s[t].first, reach_, false, link);
    }
    for (size_t k = 0; k < nJoined; ++k) parent_[joined[k]] = findRoot(parent_, joined[k]);
    int64_t groups = 0;
    for (int t = 0; t < team; ++t) {
      s[t].before = groups;
      groups += s[t].roots;
    }
  }

  // Gives every root of the stripe its label, in run order.
  void numberStripe(const StripeRuns& s, int minLabel, int maxLabel) {
    const int64_t range = static_cast<int64_t>(maxLabel) - minLabel + 1;
    uint32_t label = static_cast<uint32_t>(minLabel + s.before % range);
    for (uint32_t i = s.first; i < s.first + s.runs; ++i) {
      if (parent_[i] != i) continue;
      parent_[i] = kLabelled | label;
      label =
          label == static_cast<uint32_t>(maxLabel) ? static_cast<uint32_t>(minLabel) : label + 1;
    }
  }

  // Pass 2: cuts the rows into the same runs and paints each with its label.
  void paintStripe(int y0, int rows, const StripeRuns& s) {
    uint32_t r = s.first;
    for (int y = y0; y < y0 + rows; ++y) {
      T* row = pxl::rowAt(img_, step_, y);
      forEachRun(row, w_, [&](int xl, int xr) {
        uint32_t v = parent_[r++];
        while (!(v & kLabelled)) v = parent_[v];
        std::fill(row + xl, row + xr + 1, static_cast<T>(v & ~kLabelled));
      });
    }
  }

  // Groups of a one-row image: every run is a group of its own.
  int64_t labelOneRow(int minLabel, int maxLabel) {
    int64_t count = 0;
    int label = minLabel;
    forEachRun(img_, w_, [&](int xl, int xr) {
      std::fill(img_ + xl, img_ + xr + 1, static_cast<T>(label));
      label = label == maxLabel ? minLabel : label + 1;
      ++count;
    });
    return count;
  }

 private:
  T* img_;
  int step_, w_, h_, half_, reach_;
  uint32_t* parent_;
  Run* lists_;
};

// Stripes are cut for large images only, each of at least kMinRows rows.
constexpr int64_t kTeamPixels = int64_t{1} << 17;
constexpr int kMinRows = 16;
constexpr int kMaxTeam = 64;

template <class T>
StatusCode labelMarkers(T* marker, int step, RoiSize roi, int minLabel, int maxLabel, int norm,
                        int* pNumber, uint8_t* buffer) {
  constexpr int kMarker = std::numeric_limits<T>::max();
  if (!marker || !buffer || !pNumber) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(step, roi.width, 1, sizeof(T))) return StatusBadStep;
  if (pxl::stepMisaligned(step, sizeof(T))) return StatusStepNotElementMultiple;
  if (minLabel < 1 || maxLabel >= kMarker || minLabel > maxLabel) return StatusBadArgument;
  if (norm != 0 && norm != 1) return StatusBadArgument;

  const int w = roi.width, h = roi.height;
  if (h == 1) {
    RunLabeller<T> one(marker, step, roi, norm == 0, nullptr, nullptr);
    *pNumber = static_cast<int>(one.labelOneRow(minLabel, maxLabel));
    return StatusOk;
  }

  // Layout within the queried size: the run table, then the run lists of as
  // many threads as fit (at least one fits whenever h >= 2).
  const int64_t half = (w + 1) / 2;
  const int64_t bufBytes = plainBufferBytes(roi);
  uint32_t* table = pxl::alignUpPtr<uint32_t>(buffer, alignof(uint32_t));
  const int64_t tableBytes = (reinterpret_cast<uint8_t*>(table) - buffer) + 4 * half * h;
  const int64_t listBytes = 2 * half * static_cast<int64_t>(sizeof(Run));
  Run* lists = reinterpret_cast<Run*>(reinterpret_cast<uint8_t*>(table) + 4 * half * h);
  const int64_t fit = (bufBytes - tableBytes) / listBytes;

  RunLabeller<T> lab(marker, step, roi, norm == 0, table, lists);
  StripeRuns stripes[kMaxTeam];
  int firstRows[kMaxTeam];
  const bool eight = norm == 0;
  (void)eight;

  const int64_t cap = std::min<int64_t>({fit, kMaxTeam, h / kMinRows});
  const int request =
      static_cast<int64_t>(w) * h >= kTeamPixels && cap >= 2 ? pxl::teamRequest(cap) : 1;
  if (request <= 1) {
    lab.joinStripe(0, h, 0, stripes[0]);
    firstRows[0] = 0;
    lab.joinSeams(stripes, firstRows, 1);
    lab.numberStripe(stripes[0], minLabel, maxLabel);
    lab.paintStripe(0, h, stripes[0]);
    *pNumber = static_cast<int>(stripes[0].roots);
    return StatusOk;
  }

  int team = 1;
#pragma omp parallel num_threads(request)
  {
#pragma omp master
    team = owncvGetNumThreads();
#pragma omp barrier
    const pxl::Stripe s = pxl::stripeOf(owncvGetIdThreads(), team, h);
    firstRows[s.thread] = s.firstRow;
    lab.joinStripe(s.firstRow, s.rows, s.thread, stripes[s.thread]);
#pragma omp barrier
#pragma omp master
    lab.joinSeams(stripes, firstRows, team);
#pragma omp barrier
    lab.numberStripe(stripes[s.thread], minLabel, maxLabel);
#pragma omp barrier
    lab.paintStripe(s.firstRow, s.rows, stripes[s.thread]);
  }
  int64_t count = 0;
  for (int t = 0; t < team; ++t) count += stripes[t].roots;
  *pNumber = static_cast<int>(count);
  return StatusOk;
}

}  // namespace

StatusCode pxliLabelMarkersGetBufferSize_8u_C1R(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, plainBufferBytes);
}

StatusCode pxliLabelMarkersGetBufferSize_16u_C1R(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, plainBufferBytes);
}

StatusCode pxliLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, int minLabel,
                                    int maxLabel, int norm, int* pNumber, uint8_t* pBuffer) {
  return labelMarkers<uint8_t>(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber,
                               pBuffer);
}

StatusCode pxliLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize,
                                     int minLabel, int maxLabel, int norm, int* pNumber,
                                     uint8_t* pBuffer) {
  return labelMarkers<uint16_t>(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber,
                                pBuffer);
}
