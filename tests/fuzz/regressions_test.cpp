// The smallest calls that reproduce faults the fuzz rows found, one test
// each, so a fault that returns is named by its own test.
#include <gtest/gtest.h>

#include <climits>

#include "core/pxl_internal.h"

namespace {

// The 16u exact-distance query formed 4 x height in int, and for two huge
// sides 4 x height x width passed even 64 bits.
TEST(FuzzFindings, TrueDistance16uQueryOfATallImage) {
  int size = -1;
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs({8, INT_MAX}, &size), StatusBadSize);
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs({INT_MAX, INT_MAX}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
}

// The Canny work-buffer bytes, 9 x cells for images past 65532 pixels a
// side, passed 64 bits for two huge sides.
TEST(FuzzFindings, CannyQueryOfAHugeImage) {
  int size = -1;
  EXPECT_EQ(pxliCannyGetSize({INT_MAX, INT_MAX}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
}

// The integer window deviations negated the scale factor in int: the most
// negative factor had no negation. It scales by infinity, saturating.
TEST(FuzzFindings, RectStdDevOfTheMostNegativeScaleFactor) {
  // 1 x 2 source pixels 0 and 2: integral 3 x 2 cells, squared the same.
  const int32_t sum[6] = {0, 0, 0, 0, 0, 2};
  const int32_t sqr[6] = {0, 0, 0, 0, 0, 4};
  int32_t out[2] = {-1, -1};
  const ImageRect window = {0, 0, 2, 1};
  ASSERT_EQ(pxliRectStdDev_32s_C1RSfs(sum, 12, sqr, 12, out, 8, {1, 1}, window, INT_MIN), StatusOk);
  EXPECT_EQ(out[0], INT32_MAX);
  EXPECT_EQ(out[1], -1);
}

// The Hough query multiplied counts of up to 4e18 distance bins, and the
// rows of a huge image, past 64 bits; it warns that the size overflows.
TEST(FuzzFindings, HoughQueryOfHugeCounts) {
  int size = -1;
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({INT_MAX, INT_MAX}, {1e-9f, 0.1f}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({INT_MAX, INT_MAX}, {1.f, 0.1f}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(size, -1);
}

}  // namespace
