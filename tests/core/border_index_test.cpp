// The one border rule: a table of positions worked out by hand from the rule,
// then every type, side flag, line length and depth against the step-by-step
// reference, and the constant type's value.
#include "core/border_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/ref_border_index.h"

namespace {

constexpr int kL = pxl::kBeforeInMemory, kR = pxl::kAfterInMemory;

struct Case {
  int64_t x, n;
  int type, inMemory;
  int64_t expected;
};

const Case kCases[] = {
    {-1, 5, 1, 0, 0},   {7, 5, 1, 0, 4},   {-3, 5, 2, 0, 2},   {5, 5, 2, 0, 0},   {-11, 5, 2, 0, 4},
    {-1, 5, 3, 0, 1},   {-4, 5, 3, 0, 4},  {-5, 5, 3, 0, 3},   {5, 5, 3, 0, 3},   {9, 5, 3, 0, 1},
    {-1, 5, 4, 0, 0},   {-5, 5, 4, 0, 4},  {-6, 5, 4, 0, 4},   {-7, 5, 4, 0, 3},  {5, 5, 4, 0, 4},
    {10, 5, 4, 0, 0},   {-1, 1, 3, 0, 0},  {4, 1, 4, 0, 0},    {-3, 2, 3, 0, 1},  {2, 2, 3, 0, 0},
    {-2, 5, 3, kL, -2}, {6, 5, 4, kR, 6},  {-2, 5, 1, kL, -2}, {-1, 5, 1, kR, 0}, {-7, 3, 3, kR, 7},
    {-7, 3, 4, kR, 6},  {5, 3, 3, kL, -1}, {5, 3, 4, kL, 0},  // one reflection on into memory
    {-7, 3, 3, 0, 1},   {-7, 3, 4, 0, 0},  {-1, 1, 3, kR, 1},  {1, 1, 3, kL, -1},
};

TEST(BorderIndex, TableOfPositions) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "x " << c.x << " n " << c.n << " type " << c.type << " flags " << c.inMemory);
    EXPECT_EQ(pxl::borderIndex(c.x, c.n, c.type, c.inMemory), c.expected);
    EXPECT_EQ(pxlref::borderSource(c.x, c.n, c.type, c.inMemory & kL, c.inMemory & kR), c.expected);
  }
}

TEST(BorderIndex, EveryTypeFlagAndDepthMatchesTheReference) {
  for (int type = 1; type <= 4; ++type)
    for (int flags : {0, kL, kR, kL | kR})
      for (int64_t n = 1; n <= 9; ++n)
        for (int64_t x = -4 * n - 3; x < 5 * n + 3; ++x)
          ASSERT_EQ(pxl::borderIndex(x, n, type, flags),
                    pxlref::borderSource(x, n, type, flags & kL, flags & kR))
              << "x " << x << " n " << n << " type " << type << " flags " << flags;
}

TEST(BorderIndex, ConstantGivesTheValueOutsideAndMemoryWhereFlagged) {
  std::vector<int> line = {90, 91, 10, 11, 12, 92, 93};
  const int* p = line.data() + 2;
  for (int flags : {0, kL, kR, kL | kR})
    for (int64_t x = -2; x < 5; ++x) {
      const int64_t r = pxlref::borderSource(x, 3, 0, flags & kL, flags & kR);
      EXPECT_EQ(pxl::borderPixel(p, x, 3, flags, -7), r == pxlref::kBorderValue ? -7 : p[r])
          << "x " << x << " flags " << flags;
    }
  // The other bits of a border type do not reach the rule.
  EXPECT_EQ(pxl::borderPixel(p, -1, 3, 0x30 | 3, -7), 11);
  EXPECT_EQ(pxl::columnInMemory(0x10), kL);
  EXPECT_EQ(pxl::columnInMemory(0x20 | 0x40), kR);
}

}  // namespace
