// Saturation and round-half-even conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/saturate.h"

namespace {

TEST(Saturate, IntegersClampToTheRange) {
  EXPECT_EQ(pxl::saturate<uint8_t>(-1), 0);
  EXPECT_EQ(pxl::saturate<uint8_t>(256), 255);
  EXPECT_EQ(pxl::saturate<int8_t>(-129), -128);
  // 2^40 has all of its low 16 bits clear, so narrowing before comparing would give 0; the clamp
  // has to look at the full 64-bit value.
  EXPECT_EQ(pxl::saturate<int16_t>(int64_t(1) << 40), 32767);
  EXPECT_EQ(pxl::saturate<uint16_t>(65535), 65535);
}

TEST(Saturate, RoundHalfEvenThenClamp) {
  const struct {
    double v;
    int expect;
  } cases[] = {{0.5, 0},    {1.5, 2},      {2.5, 2},      {-0.5, 0},    {-1.5, -2},
               {-2.5, -2},  {2.4999, 2},   {-2.5001, -3}, {127.5, 127}, {-128.6, -128},
               {1e30, 127}, {-1e30, -128}, {NAN, 0}};
  // Ties go to the even neighbour before the clamp: 127.5 rounds to 128 and is then cut to 127.
  // NaN must give 0.
  for (const auto& c : cases) EXPECT_EQ(pxl::saturateRound<int8_t>(c.v), c.expect) << c.v;
  EXPECT_EQ(pxl::saturateRound<uint8_t>(254.5), 254);
  EXPECT_EQ(pxl::saturateRound<uint8_t>(-0.4), 0);
  EXPECT_EQ(pxl::saturateRound<int16_t>(32766.5), 32766);
  EXPECT_EQ(pxl::saturateRound<int32_t>(2147483646.5), 2147483646);
}

}  // namespace
