// Level sizes for any rate and the pyramid record.
#include <gtest/gtest.h>

#include <cmath>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/ref_pyramid.h"

namespace {

// These tests check the down and up size functions against worked values and the reference model,
// then the record that holds all levels of a pyramid. The helper runs the down function, expects
// success and returns the size, so the loops can test it inline. The up function is the inverse:
// for a coarse size it gives the smallest and largest finer size that lead to it. The record tests
// build on the same sizes and also count live blocks, so each record made has to be freed.
RoiSize down(RoiSize s, float rate) {
  RoiSize d{-1, -1};
  EXPECT_EQ(pxliGetPyramidDownROI(s, &d, rate), StatusOk);
  return d;
}

TEST(PyramidSizes, WorkedValues) {
  // The listed results equal n / rate rounded up: 7 / 1.5 = 4.67 gives 5, and 2 / 7.3 = 0.27 gives
  // 1.
  struct Case {
    float rate;
    int n, d;
  } cases[] = {{1.5f, 3, 2},   {1.5f, 4, 3},   {1.5f, 5, 4},  {1.5f, 6, 4}, {1.5f, 7, 5},
               {1.5f, 8, 6},   {1.5f, 9, 6},   {1.5f, 10, 7}, {3.0f, 3, 1}, {3.0f, 4, 2},
               {10.0f, 10, 1}, {10.0f, 11, 2}, {2.0f, 5, 3},  {2.0f, 4, 2}, {2.0f, 640, 320},
               {2.0f, 1, 1},   {7.3f, 2, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(down({c.n, 1}, c.rate).width, c.d) << c.rate << " " << c.n;
    EXPECT_EQ(down({1, c.n}, c.rate).height, c.d) << c.rate << " " << c.n;
  }
  RoiSize lo, hi;
  ASSERT_EQ(pxliGetPyramidUpROI({1, 1}, &lo, &hi, 3.7f), StatusOk);
  EXPECT_EQ(lo.width, 1);
  EXPECT_EQ(hi.width, 3);
  EXPECT_EQ(hi.height, 3);
  // Agrees with the table above: at rate 1.5 both 5 and 6 go down to 4, so the range of 4 is 5 to
  // 6.
  ASSERT_EQ(pxliGetPyramidUpROI({4, 4}, &lo, &hi, 1.5f), StatusOk);
  EXPECT_EQ(lo.width, 5);
  EXPECT_EQ(hi.height, 6);
  // A range can hold a single size: at 1.5 only 3 goes down to 2, and only 4 goes down to 3.
  ASSERT_EQ(pxliGetPyramidUpROI({2, 3}, &lo, &hi, 1.5f), StatusOk);
  EXPECT_EQ(lo.width, 3);
  EXPECT_EQ(hi.width, 3);
  EXPECT_EQ(lo.height, 4);
  EXPECT_EQ(hi.height, 4);
}

// Every size 1..1000 lies in the finer range of its down size, the ranges
// are contiguous, and rate 2 halves rounding up.
TEST(PyramidSizes, DownAndUpAgreeForEverySize) {
  for (float rate : {1.1f, 1.5f, 2.0f, 2.5f, 10.0f, 1.0001f, 1.99999f, 3.7f}) {
    for (int n = 1; n <= 1000; ++n) {
      // The height runs from 1000 to 1 while the width runs up, so a swap of the two sides would
      // show.
      const RoiSize d = down({n, 1001 - n}, rate);
      ASSERT_GE(d.width, 1);
      ASSERT_LE(d.width, n);
      // Rounding up alone would not ensure this: 2 / 1.0001 rounds up to 2, yet the size must drop
      // to 1. Without it a pyramid could stop shrinking.
      if (n >= 2) { ASSERT_LE(d.width, n - 1) << n; }
      ASSERT_EQ(d.width, refpyr::downOf(n, rate)) << rate << " " << n;
      ASSERT_EQ(d.height, refpyr::downOf(1001 - n, rate));
      RoiSize lo, hi;
      ASSERT_EQ(pxliGetPyramidUpROI(d, &lo, &hi, rate), StatusOk);
      ASSERT_LE(lo.width, n);
      ASSERT_GE(hi.width, n);
      ASSERT_LE(lo.height, 1001 - n);
      ASSERT_GE(hi.height, 1001 - n);
      if (rate == 2.0f) { ASSERT_EQ(d.width, (n + 1) / 2); }
      RoiSize lo2, hi2;
      ASSERT_EQ(pxliGetPyramidUpROI({n + 1, n}, &lo2, &hi2, rate), StatusOk);
      // The range of n + 1 starts right after the range of n ends, so no finer size is skipped or
      // claimed twice.
      ASSERT_EQ(lo2.width, static_cast<int>(refpyr::upMax(n, rate)) + 1);
    }
  }
}

TEST(PyramidSizes, LargeSizesAndErrors) {
  // Beyond 2^24 the single-precision start is coarse; the walk still lands.
  for (float rate : {1.01f, 2.0f, 9.5f})
    for (int n : {16777217, 100000007, 2147483647}) {
      const RoiSize d = down({n, 1}, rate);
      // The model's bounds are used because the top of such a range may not fit an int: at rate 2,
      // 2147483647 goes to 2^30, whose range ends at 2^31.
      ASSERT_GE(n, refpyr::upMin(d.width, rate)) << rate << " " << n;
      ASSERT_LE(n, refpyr::upMax(d.width, rate)) << rate << " " << n;
    }
  // The sevens show whether a refused call wrote to its output.
  RoiSize d{7, 7}, lo{7, 7}, hi{7, 7};
  EXPECT_EQ(pxliGetPyramidDownROI({4, 4}, nullptr, 2.0f), StatusNullPointer);
  EXPECT_EQ(pxliGetPyramidDownROI({0, 4}, &d, 2.0f), StatusBadSize);
  EXPECT_EQ(pxliGetPyramidDownROI({4, -1}, &d, 2.0f), StatusBadSize);
  EXPECT_EQ(pxliGetPyramidDownROI({4, 4}, &d, 1.0f), StatusBadArgument);
  EXPECT_EQ(pxliGetPyramidDownROI({4, 4}, &d, 10.0001f), StatusBadArgument);
  // NaN fails every ordered comparison, so a check that only looks for too small or too large
  // would let it pass.
  EXPECT_EQ(pxliGetPyramidDownROI({4, 4}, &d, std::nanf("")), StatusBadArgument);
  EXPECT_EQ(d.width, 7);
  EXPECT_EQ(pxliGetPyramidUpROI({4, 4}, nullptr, &hi, 2.0f), StatusNullPointer);
  EXPECT_EQ(pxliGetPyramidUpROI({4, 4}, &lo, nullptr, 2.0f), StatusNullPointer);
  EXPECT_EQ(pxliGetPyramidUpROI({4, 0}, &lo, &hi, 2.0f), StatusBadSize);
  EXPECT_EQ(pxliGetPyramidUpROI({4, 4}, &lo, &hi, 0.5f), StatusBadArgument);
  // A finer size beyond 2^31 - 1 cannot be reported.
  EXPECT_EQ(pxliGetPyramidUpROI({1000000000, 4}, &lo, &hi, 3.0f), StatusBadSize);
  EXPECT_EQ(lo.width, 7);
  EXPECT_EQ(hi.width, 7);
  // The upper limit of the rate is inclusive, while the lower limit 1 is refused above.
  EXPECT_EQ(pxliGetPyramidDownROI({4, 4}, &d, 10.0f), StatusOk);
}

TEST(PyramidRecord, LevelsRatesAndLimits) {
  fakecore::Scope core;
  const int64_t live = fakecore::liveBlocks();
  PyramidRecord* p = nullptr;
  // 100 levels are asked for, but halving stops at 1x1, which is level 10. The level field is the
  // index of the last level, so there are 11 entries.
  ASSERT_EQ(pxliPyramidInitAlloc(&p, 100, {640, 480}, 2.0f), StatusOk);
  const RoiSize want[] = {{640, 480}, {320, 240}, {160, 120}, {80, 60}, {40, 30}, {20, 15},
                          {10, 8},    {5, 4},     {3, 2},     {2, 1},   {1, 1}};
  ASSERT_EQ(p->level, 10);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(p->pRoi[i].width, want[i].width);
    EXPECT_EQ(p->pRoi[i].height, want[i].height);
    EXPECT_EQ(p->pImage[i], nullptr);
    EXPECT_EQ(p->pStep[i], 0);
    // Every entry, not just the first, has to start on an 8-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p->pRoi + i) % 8, 0u);
  }
  EXPECT_EQ(p->pState, nullptr);
  EXPECT_EQ(pxliPyramidFree(p), StatusOk);

  ASSERT_EQ(pxliPyramidInitAlloc(&p, 3, {100, 7}, 1.5f), StatusOk);
  EXPECT_EQ(p->level, 3);
  // The rates are compared exactly, so they must be built in double by repeated multiplication;
  // another formula could differ in the last bit.
  const double q = 1.0 / static_cast<double>(1.5f);
  EXPECT_EQ(p->pRate[0], 1.0);
  EXPECT_EQ(p->pRate[1], q);
  EXPECT_EQ(p->pRate[2], q * q);
  EXPECT_EQ(p->pRate[3], q * q * q);
  EXPECT_EQ(p->pRoi[1].width, 67);
  EXPECT_EQ(p->pRoi[1].height, 5);
  pxliPyramidFree(p);

  ASSERT_EQ(pxliPyramidInitAlloc(&p, 5, {1, 1}, 3.0f), StatusOk);
  EXPECT_EQ(p->level, 0);
  pxliPyramidFree(p);
  // The longer side decides the depth; the width stays 1 while 9 shrinks.
  ASSERT_EQ(pxliPyramidInitAlloc(&p, 50, {1, 9}, 2.0f), StatusOk);
  EXPECT_EQ(p->level, 4);  // 9, 5, 3, 2, 1
  EXPECT_EQ(p->pRoi[4].width, 1);
  EXPECT_EQ(p->pRoi[4].height, 1);
  pxliPyramidFree(p);
  EXPECT_EQ(fakecore::liveBlocks(), live);

  // A made-up address that is never dereferenced; each failing call must leave it as it is.
  PyramidRecord* keep = reinterpret_cast<PyramidRecord*>(0x1234);
  EXPECT_EQ(pxliPyramidInitAlloc(nullptr, 3, {4, 4}, 2.0f), StatusNullPointer);
  EXPECT_EQ(pxliPyramidInitAlloc(&keep, 3, {0, 4}, 2.0f), StatusBadSize);
  EXPECT_EQ(pxliPyramidInitAlloc(&keep, 0, {4, 4}, 2.0f), StatusBadArgument);
  EXPECT_EQ(pxliPyramidInitAlloc(&keep, 3, {4, 4}, 1.0f), StatusBadArgument);
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(pxliPyramidInitAlloc(&keep, 3, {4, 4}, 2.0f), StatusNoMemory);
  EXPECT_EQ(keep, reinterpret_cast<PyramidRecord*>(0x1234));
  EXPECT_EQ(pxliPyramidFree(nullptr), StatusNullPointer);
}

}  // namespace
