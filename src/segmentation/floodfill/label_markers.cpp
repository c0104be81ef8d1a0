// Marker labelling: every connected group of nonzero pixels takes one label;
// groups are numbered in the scan order of their first pixels, from minLabel,
// wrapping after maxLabel, and the count is the number of groups. Zero pixels
// stay zero.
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
// per thread the run bits of two rows and room for the roots it joins across
// its seam. A one-row image needs only the run bits of its row.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/align.h"
#include "core/lanes.h"
#include "core/team.h"
#include "core/threads.h"
#include "segmentation/floodfill/fill_frame.h"

namespace {

using pxl::flood::plainBufferBytes;
using pxl::flood::storeBufferSize;

// Entries of the run table: the parent run's number while joining, and once
// numbered, the label with this bit set.
constexpr uint32_t kLabelled = 0x80000000u;

inline int popcount64(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

// Bit i set when pixel i of the n <= 64 pixels at p is nonzero.
template <class T>
inline uint64_t nonzeroBits(const T* p, int n) {
  using V = pxl::Lanes<T>;
  if (n == 64) {
    uint64_t zeros = 0;
    for (int k = 0; k < 4; ++k) {
      // Sixteen pixels per mask: one vector of bytes, or two of words
      // narrowed to bytes with their comparison results kept whole.
      __m128i eq;
      if constexpr (sizeof(T) == 1)
        eq = _mm_cmpeq_epi8(V::load(p + 16 * k), V::zero());
      else
        eq = _mm_packs_epi16(_mm_cmpeq_epi16(V::load(p + 16 * k), V::zero()),
                             _mm_cmpeq_epi16(V::load(p + 16 * k + 8), V::zero()));
      zeros |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eq))) << (16 * k);
    }
    return ~zeros;
  }
  uint64_t m = 0;
  for (int i = 0; i < n; ++i) m |= static_cast<uint64_t>(p[i] != 0) << i;
  return m;
}

// The runs of nonzero pixels of one row as bit words: a run's first column
// is a set bit of `starts`, its last one of `ends`; with, per word, the runs
// that start (end) in the words before it. The i-th start and the i-th end
// bound the i-th run.
struct RowRuns {
  uint64_t* starts;
  uint64_t* ends;
  uint32_t* startsBefore;
  uint32_t* endsBefore;
  uint32_t count;

  static int64_t bytes(int words) { return 24 * static_cast<int64_t>(words); }
  RowRuns(uint8_t* at, int words)
      : starts(reinterpret_cast<uint64_t*>(at)),
        ends(starts + words),
        startsBefore(reinterpret_cast<uint32_t*>(ends + words)),
        endsBefore(startsBefore + words),
        count(0) {}

  // Runs starting at or before column x.
  uint32_t startingUpTo(int x) const {
    return startsBefore[x >> 6] + popcount64(starts[x >> 6] & (~uint64_t{0} >> (63 - (x & 63))));
  }
  // Runs ending before column x.
  uint32_t endingBefore(int x) const {
    return endsBefore[x >> 6] + popcount64(ends[x >> 6] & ((uint64_t{1} << (x & 63)) - 1));
  }

  // Cuts a row into runs; with Ranks, also the counts before every word
  // that startingUpTo and endingBefore read. Words without a run boundary,
  // the most of them in large groups, take no count.
  template <bool Ranks, class T>
  void scan(const T* row, int w) {
    const int words = (w + 63) / 64;
    uint64_t m = nonzeroBits(row, std::min(64, w));
    uint64_t carry = 0;
    uint32_t s = 0, e = 0;
    for (int k = 0; k < words; ++k) {
      const uint64_t next =
          k + 1 < words ? nonzeroBits(row + 64 * (k + 1), std::min(64, w - 64 * (k + 1))) : 0;
      const uint64_t st = m & ~((m << 1) | carry);
      const uint64_t en = m & ~((m >> 1) | (next << 63));
      starts[k] = st;
      ends[k] = en;
      if constexpr (Ranks) {
        startsBefore[k] = s;
        endsBefore[k] = e;
        if (en) e += popcount64(en);
      }
      if (st) s += popcount64(st);
      carry = m >> 63;
      m = next;
    }
    count = s;
  }

  // Calls emit(xl, xr) for every run, left to right.
  template <class Emit>
  void forEach(Emit&& emit) const {
    int ks = 0, ke = 0;
    uint64_t sw = starts[0], ew = ends[0];
    for (uint32_t i = 0; i < count; ++i) {
      while (!sw) sw = starts[++ks];
      while (!ew) ew = ends[++ke];
      const int xl = 64 * ks + __builtin_ctzll(sw);
      const int xr = 64 * ke + __builtin_ctzll(ew);
      sw &= sw - 1;
      ew &= ew - 1;
      emit(xl, xr);
    }
  }
};

// Most runs are roots or point at one: those take no loop.
inline uint32_t findRoot(uint32_t* parent, uint32_t x) {
  const uint32_t p = parent[x];
  const uint32_t g = parent[p];
  if (g == p) return p;
  x = p;
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

// Joins every run of `cur` (numbered from curFirst) with the runs of `prev`
// (numbered from prevFirst) it touches: 4-connected when they share a
// column (reach 0), 8-connected when they are a column apart at most (reach
// 1). A fresh run of cur has no parent yet. link(a, b) unites two roots and
// returns the new root.
template <class Link>
inline void joinRows(uint32_t* parent, const RowRuns& prev, uint32_t prevFirst, const RowRuns& cur,
                     uint32_t curFirst, int w, int reach, bool fresh, Link&& link) {
  uint32_t me = curFirst;
  cur.forEach([&](int xl, int xr) {
    const uint32_t f = prev.endingBefore(std::max(xl - reach, 0));
    const uint32_t l = prev.startingUpTo(std::min(xr + reach, w - 1));
    if (f >= l) {
      if (fresh) parent[me] = me;
    } else {
      uint32_t root = findRoot(parent, prevFirst + f);
      if (!fresh) {
        const uint32_t mine = findRoot(parent, me);
        if (mine != root) root = link(mine, root);
      }
      for (uint32_t k = f + 1; k < l; ++k) {
        const uint32_t other = findRoot(parent, prevFirst + k);
        if (other != root) root = link(root, other);
      }
      if (fresh) parent[me] = root;
    }
    ++me;
  });
}

// The same for the rows inside a stripe, where every run of cur is fresh,
// without a branch on how many runs it touches (noise makes that random):
// the first and the last touched run are always joined, a run joined with
// itself is left as it is, and a run that touches none is joined with itself.
inline void joinFreshRows(uint32_t* parent, const RowRuns& prev, uint32_t prevFirst,
                          const RowRuns& cur, uint32_t curFirst, int w, int reach) {
  uint32_t me = curFirst;
  cur.forEach([&](int xl, int xr) {
    const uint32_t f = prev.endingBefore(std::max(xl - reach, 0));
    const uint32_t l = prev.startingUpTo(std::min(xr + reach, w - 1));
    parent[me] = me;
    const bool touches = f < l;
    const uint32_t ra = findRoot(parent, touches ? prevFirst + f : me);
    const uint32_t rb = findRoot(parent, touches ? prevFirst + l - 1 : me);
    uint32_t root = std::min(ra, rb);
    parent[std::max(ra, rb)] = root;
    for (uint32_t k = f + 1; k + 1 < l; ++k) {
      const uint32_t other = findRoot(parent, prevFirst + k);
      const uint32_t lo = std::min(root, other);
      parent[std::max(root, other)] = lo;
      root = lo;
    }
    parent[me] = root;
    ++me;
  });
}

// Paints columns [xl, xr] of a row with v. Short runs take one vector store
// of v at xl and one of zeros after xr: the zeros land on the gap after the
// run (zero pixels) and under the next runs, which are painted later.
template <class T>
inline void paintRun(T* row, int xl, int xr, int w, typename pxl::Lanes<T>::V vv, T v) {
  using V = pxl::Lanes<T>;
  if (xr + 1 + V::kCount <= w) {
    for (int x = xl; x <= xr; x += V::kCount) V::store(row + x, vv);
    V::store(row + xr + 1, V::zero());
  } else {
    std::fill(row + xl, row + xr + 1, v);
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
  RunLabeller(T* img, int step, RoiSize roi, bool eight, uint32_t* table, uint8_t* scratch)
      : img_(img),
        step_(step),
        w_(roi.width),
        half_((roi.width + 1) / 2),
        words_((roi.width + 63) / 64),
        reach_(eight ? 1 : 0),
        parent_(table),
        scratch_(scratch) {}

  // Scratch of one thread: two rows of runs, then room to list the roots
  // joined across the seam above its stripe.
  static int64_t scratchBytes(int w) {
    return 2 * RowRuns::bytes((w + 63) / 64) + 4 * static_cast<int64_t>((w + 1) / 2);
  }

  // Pass 1 over rows [y0, y0 + rows): joins and flattens the stripe's runs
  // (every run then names its stripe root).
  void joinStripe(int y0, int rows, int thread, StripeRuns& s) {
    RowRuns a(scratchOf(thread), words_), b(scratchOf(thread) + RowRuns::bytes(words_), words_);
    RowRuns* prev = &a;
    RowRuns* cur = &b;
    s.first = static_cast<uint32_t>(static_cast<int64_t>(y0) * half_);
    uint32_t next = s.first, prevFirst = next;
    for (int y = y0; y < y0 + rows; ++y) {
      cur->template scan<true>(pxl::rowAt(img_, step_, y), w_);
      if (y == y0) {
        for (uint32_t i = 0; i < cur->count; ++i) parent_[next + i] = next + i;
      } else {
        joinFreshRows(parent_, *prev, prevFirst, *cur, next, w_, reach_);
      }
      s.lastRow = next;
      prevFirst = next;
      next += cur->count;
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
  // run reaches its group's root in at most two steps.
  void joinSeams(StripeRuns* s, const int* firstRows, int team) {
    RowRuns prev(scratchOf(0), words_), cur(scratchOf(0) + RowRuns::bytes(words_), words_);
    for (int t = 1; t < team; ++t) {
      uint32_t* joined = reinterpret_cast<uint32_t*>(scratchOf(t) + 2 * RowRuns::bytes(words_));
      size_t n = 0;
      auto link = [&](uint32_t x, uint32_t y) {
        const uint32_t lo = std::min(x, y), hi = std::max(x, y);
        parent_[hi] = lo;
        joined[n++] = hi;
        int u = t;
        while (hi < s[u].first) --u;
        --s[u].roots;
        return lo;
      };
      const int y = firstRows[t];
      prev.scan<true>(pxl::rowAt(img_, step_, y - 1), w_);
      cur.scan<true>(pxl::rowAt(img_, step_, y), w_);
      joinRows(parent_, prev, s[t - 1].lastRow, cur, s[t].first, w_, reach_, false, link);
      joinedCount_[t] = n;
    }
    for (int t = 1; t < team; ++t) {
      uint32_t* joined = reinterpret_cast<uint32_t*>(scratchOf(t) + 2 * RowRuns::bytes(words_));
      for (size_t k = 0; k < joinedCount_[t]; ++k)
        parent_[joined[k]] = findRoot(parent_, joined[k]);
    }
    int64_t groups = 0;
    for (int t = 0; t < team; ++t) {
      s[t].before = groups;
      groups += s[t].roots;
    }
  }

  // Gives every root of the stripe its label, in run order; with `resolve`
  // (one stripe only) every other run takes its root's label at once.
  void numberStripe(const StripeRuns& s, int minLabel, int maxLabel, bool resolve) {
    const int64_t range = static_cast<int64_t>(maxLabel) - minLabel + 1;
    uint32_t label = static_cast<uint32_t>(minLabel + s.before % range);
    const uint32_t last = static_cast<uint32_t>(maxLabel),
                   restart = static_cast<uint32_t>(minLabel);
    for (uint32_t i = s.first; i < s.first + s.runs; ++i) {
      const uint32_t p = parent_[i];
      const bool root = p == i;
      // Without branches: roots are scattered at random among the runs.
      uint32_t v = resolve ? parent_[p] : p;
      v = root ? (kLabelled | label) : v;
      parent_[i] = v;
      const uint32_t following = label == last ? restart : label + 1;
      label = root ? following : label;
    }
  }

  // Every run of the stripe takes its root's label. Roots of other stripes
  // are read while their own thread rewrites them (with the label they lead
  // to), so those accesses are atomic.
  void resolveStripe(const StripeRuns& s) {
    for (uint32_t i = s.first; i < s.first + s.runs; ++i) {
      uint32_t v = __atomic_load_n(&parent_[i], __ATOMIC_RELAXED);
      if (v & kLabelled) continue;
      do v = __atomic_load_n(&parent_[v], __ATOMIC_RELAXED);
      while (!(v & kLabelled));
      __atomic_store_n(&parent_[i], v, __ATOMIC_RELAXED);
    }
  }

  // Pass 2: cuts the rows into the same runs and paints each with its label.
  void paintStripe(int y0, int rows, int thread, const StripeRuns& s) {
    RowRuns runs(scratchOf(thread), words_);
    const uint32_t* label = parent_ + s.first;
    for (int y = y0; y < y0 + rows; ++y) {
      T* row = pxl::rowAt(img_, step_, y);
      runs.scan<false>(row, w_);
      runs.forEach([&](int xl, int xr) {
        const T v = static_cast<T>(*label++);
        paintRun(row, xl, xr, w_, pxl::Lanes<T>::set1(v), v);
      });
    }
  }

  // Groups of a one-row image: every run is a group of its own.
  int64_t labelOneRow(int minLabel, int maxLabel) {
    RowRuns runs(scratch_, words_);
    runs.scan<false>(img_, w_);
    int label = minLabel;
    runs.forEach([&](int xl, int xr) {
      std::fill(img_ + xl, img_ + xr + 1, static_cast<T>(label));
      label = label == maxLabel ? minLabel : label + 1;
    });
    return runs.count;
  }

 private:
  uint8_t* scratchOf(int thread) const { return scratch_ + thread * scratchBytes(w_); }
  T* img_;
  int step_, w_, half_, words_, reach_;
  uint32_t* parent_;
  uint8_t* scratch_;
  size_t joinedCount_[64] = {};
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
  const bool eight = norm == 0;
  uint8_t* const bufEnd = buffer + plainBufferBytes(roi);
  if (h == 1) {
    RunLabeller<T> one(marker, step, roi, eight, nullptr, pxl::alignUpPtr(buffer, 8));
    *pNumber = static_cast<int>(one.labelOneRow(minLabel, maxLabel));
    return StatusOk;
  }

  // Layout: the run table, then the scratch of as many threads as fit. One
  // thread always fits but for images a few columns wide, whose scratch is
  // a few dozen bytes and lives on the stack instead.
  const int64_t half = (w + 1) / 2;
  uint32_t* table = pxl::alignUpPtr<uint32_t>(buffer, alignof(uint32_t));
  uint8_t* scratch = pxl::alignUpPtr(table + half * h, 8);
  const int64_t perThread = RunLabeller<T>::scratchBytes(w);
  const int64_t fit = scratch < bufEnd ? (bufEnd - scratch) / perThread : 0;
  alignas(8) uint8_t local[256];
  if (fit < 1) {
    if (perThread > static_cast<int64_t>(sizeof(local))) return StatusNoMemory;  // not reached
    scratch = local;
  }

  RunLabeller<T> lab(marker, step, roi, eight, table, scratch);
  StripeRuns stripes[kMaxTeam];
  int firstRows[kMaxTeam];
  const int64_t cap = std::min<int64_t>({fit, kMaxTeam, h / kMinRows});
  const int request = static_cast<int64_t>(w) * h >= kTeamPixels && cap >= 2
                          ? pxl::teamRequest(static_cast<int>(cap))
                          : 1;
  if (request <= 1) {
    lab.joinStripe(0, h, 0, stripes[0]);
    lab.numberStripe(stripes[0], minLabel, maxLabel, true);
    lab.paintStripe(0, h, 0, stripes[0]);
    *pNumber = static_cast<int>(stripes[0].roots);
    return StatusOk;
  }

  int team = 1;
  pxl::inMeetingTeam(request, [&](int t, int granted, const pxl::Meeting& meet) {
    if (t == 0) team = granted;
    const pxl::Stripe s = pxl::stripeOf(t, granted, h);
    firstRows[t] = s.firstRow;
    lab.joinStripe(s.firstRow, s.rows, t, stripes[t]);
    meet.wait();
    if (t == 0) lab.joinSeams(stripes, firstRows, granted);
    meet.wait();
    lab.numberStripe(stripes[t], minLabel, maxLabel, false);
    meet.wait();
    lab.resolveStripe(stripes[t]);
    meet.wait();
    lab.paintStripe(s.firstRow, s.rows, t, stripes[t]);
  });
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
