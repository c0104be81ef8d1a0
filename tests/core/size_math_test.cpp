/*
 * Checks byte-count arithmetic whose overflow sticks: once a step leaves 64 bits, no later step
 * may make the result look valid again, and a query stores its output only when the total fits a
 * non-negative int.
 */
#include "core/size_math.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using pxl::Bytes;

TEST(SizeMath, FormulasThatLeaveTheRangeAreRefused) {
  struct Case {
    Bytes bytes;
    bool fits;
    int64_t value;
  };
  // Multiplying by 0 or subtracting 5 after an overflow would give a small number in plain
  // arithmetic, yet both rows must stay refused.
  const Case cases[] = {
      {Bytes(2) * 3 + 4, true, 10},
      {Bytes(INT_MAX), true, INT_MAX},
      {Bytes(INT_MAX) + 1, false, int64_t(INT_MAX) + 1},
      // 2 x maskH x (row + 32) for the largest 32-bit inputs: the 64-bit
      // product itself wraps, and must not come back as a small count.
      {Bytes(2) * INT_MAX * (Bytes(INT_MAX) * 16 * 4 + 32), false, 0},
      {Bytes(INT64_MAX) * 2 * 0, false, 0},
      {Bytes(INT64_MAX) + 1 - 5, false, 0},
      {Bytes(0) - 1, false, -1},
      {Bytes(17).roundedUp(16), true, 32},
      {Bytes(INT64_MAX).roundedUp(16), false, 0},
      {pxl::maxOf(Bytes(3), Bytes(INT64_MAX) * 2), false, 0},
      {pxl::maxOf(Bytes(3), Bytes(9)), true, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes.fitsInt(), c.fits);
    // The value column is compared only for rows that fit.
    if (c.fits) { EXPECT_EQ(c.bytes.value(), c.value); }
  }
}

TEST(SizeMath, StoreQueryWritesOnlyWhatFits) {
  int v = -12345;
  EXPECT_EQ(pxl::storeQuery(Bytes(2) * INT_MAX * INT_MAX, &v), StatusBadSize);
  EXPECT_EQ(v, -12345);
  EXPECT_EQ(pxl::storeQuery(Bytes(INT_MAX) + 1, &v), StatusBadSize);
  EXPECT_EQ(v, -12345);
  EXPECT_EQ(pxl::storeQuery(Bytes(96), &v), StatusOk);
  EXPECT_EQ(v, 96);
}

}  // namespace
