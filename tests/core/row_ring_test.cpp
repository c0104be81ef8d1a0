// The row ring with a family whose rows carry the number of the source row
// they were filtered from: every window entry of every column call must name
// the row the border rule gives, over strip sizes, window shapes (longer on
// one side than the other) and band heights the filters never use; each row
// of the band and of its open sides is filtered into the ring exactly once
// (wrapped rows and a mirror past a one-sided window have rows of their
// own); the column
// calls cover the band in order, in full strips but for the last.
#include "core/row_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ref_border_index.h"

namespace {

constexpr int64_t kConstantRow = -1000000;

struct Geometry {
  pxl::BandRows band;
  pxl::RingShape shape;
};

// The row a window entry must carry for band row q, from the rule's words.
int64_t expectedSource(const pxl::BandRows& b, int64_t q) {
  const bool above = q < 0, below = q >= b.height;
  if (!above && !below) return q;
  if (above ? b.openAbove() : b.openBelow()) return q;
  if (b.type == 0) return kConstantRow;
  if (b.type == 2)
    return pxlref::borderSource(b.first + q, b.imageHeight, 2, false, false) - b.first;
  const bool farOpen = b.mirrorIntoOpenSide && (above ? b.openBelow() : b.openAbove());
  return pxlref::borderSource(q, b.height, b.type, !above && farOpen, above && farOpen);
}

struct Family {
  const Geometry& g;
  std::string& failure;
  const int64_t* ringBegin;
  const int64_t* ringEnd;
  std::map<int64_t, int> filtered;  // source row -> times filtered into the ring
  std::vector<std::pair<int64_t, int>> calls;

  void fail(const std::string& what) {
    if (failure.empty()) failure = what;
  }
  void rows(int64_t y, int64_t** dst, int count) {
    if (count < 1) fail("row call of no rows");
    for (int i = 0; i < count; ++i) {
      dst[i][0] = y + i;
      if (dst[i] >= ringBegin && dst[i] < ringEnd) ++filtered[y + i];
    }
  }
  void constant(int64_t* row) { row[0] = kConstantRow; }
  void columns(int64_t* const* window, int64_t y, int count) {
    calls.push_back({y, count});
    const int span = g.shape.above + g.shape.below;
    for (int j = 0; j < count; ++j)
      for (int i = 0; i <= span; ++i) {
        const int64_t q = y + j - g.shape.above + i;
        const int64_t want = expectedSource(g.band, q);
        if (window[j + i][0] != want) {
          std::ostringstream s;
          s << "output row " << y + j << " window row " << q << ": got " << window[j + i][0]
            << " want " << want;
          fail(s.str());
        }
      }
  }
};

// Runs one geometry; empty when everything holds, else the first fault.
std::string check(const Geometry& g) {
  const pxl::RingShape& sh = g.shape;
  const int R = sh.ringRows();
  std::vector<int64_t> ring(R, -7), border(sh.above + sh.below + 1, -7);
  std::vector<int64_t*> window(R, nullptr);
  std::string failure;
  Family f{g, failure, ring.data(), ring.data() + ring.size(), {}, {}};
  pxl::runRowRing(g.band, sh,
                  pxl::RingMemory<int64_t>{window.data(), ring.data(), 1, border.data(), 1}, f);
  const pxl::BandRows& b = g.band;
  const int64_t lo = b.openAbove() ? -sh.above : 0;
  const int64_t hi = b.openBelow() ? b.height + sh.below : b.height;
  for (int64_t y = lo; y < hi; ++y)
    if (f.filtered[y] != 1)
      f.fail("row " + std::to_string(y) + " filtered " + std::to_string(f.filtered[y]) + " times");
  int64_t next = 0;
  const int64_t apart = sh.lastRowsApart ? b.height - sh.below : b.height;
  for (const auto& [y, count] : f.calls) {
    if (y != next || count < 1 || count > sh.strip) f.fail("column calls out of order");
    // Only the last call, or the one before the rows kept apart, is short.
    if (count < sh.strip && y + count != b.height && y + count != apart)
      f.fail("short strip inside the band");
    if (y < apart && y + count > apart) f.fail("a column call spans the rows kept apart");
    next = y + count;
  }
  if (next != b.height) f.fail("column calls do not cover the band");
  return failure;
}

TEST(RowRing, EveryWindowEntryNamesTheRuleRow) {
  int checked = 0;
  for (int strip : {1, 2, 3, 5, 16})
    for (auto [above, below] : {std::pair{1, 1}, {2, 2}, {0, 2}, {3, 1}, {1, 4}, {0, 0}})
      for (int H : {1, 2, 3, 4, 5, 7, 16, 17, 18, 23, 40})
        for (int type = 0; type <= 4; ++type)
          for (int flags = 0; flags < 4; ++flags)
            for (bool apart : {true, false})
              for (bool into : {true, false})
                for (int first : {0, 6}) {
                  const int inMemory = (flags & 1 ? pxl::kBeforeInMemory : 0) |
                                       (flags & 2 ? pxl::kAfterInMemory : 0);
                  const int imageH = first + H + (flags & 2 ? 4 : 0);
                  const Geometry g{pxl::BandRows{H, type, inMemory, first, imageH, into},
                                   pxl::RingShape{above, below, strip, apart}};
                  const std::string fault = check(g);
                  ASSERT_TRUE(fault.empty())
                      << fault << " (strip " << strip << ", window " << above << "+" << below
                      << ", H " << H << ", type " << type << ", flags " << flags << ", apart "
                      << apart << ", into " << into << ", first " << first << ")";
                  ++checked;
                }
  EXPECT_GT(checked, 0);
}

}  // namespace
