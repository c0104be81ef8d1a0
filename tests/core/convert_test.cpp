// 16u to 32f conversion: checks, every length and alignment of both vectors.
#include <gtest/gtest.h>

#include <random>

#include "core/convert.h"
#include "support/core_arith_images.h"

namespace {

using pxltest::RawImage;

TEST(Convert16u32f, Checks) {
  RawImage<uint16_t> s(2, 1);
  RawImage<float> d(2, 1);
  // Both the null source and the zero length are wrong here, so the expected status also fixes the
  // order: pointers are checked before the length.
  EXPECT_EQ(pxlsConvert_16u32f(nullptr, d.data(), 0), StatusNullPointer);
  EXPECT_EQ(pxlsConvert_16u32f(s.data(), nullptr, 2), StatusNullPointer);
  EXPECT_EQ(pxlsConvert_16u32f(s.data(), d.data(), 0), StatusBadSize);
  EXPECT_EQ(pxlsConvert_16u32f(s.data(), d.data(), -1), StatusBadSize);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bytePtr()[i], 0xA5);
}

TEST(Convert16u32f, ExactValuesEveryLengthAndAlignment) {
  // 32768 and 65535 have the top bit set, so a conversion that read them as signed would give
  // -32768 and -1. Every 16-bit value fits a float's significand, so the comparison can be exact.
  const uint16_t edge[] = {0, 1, 32767, 32768, 65535};
  for (int len = 1; len <= 70; ++len)
    for (int sOff : {-1, 0, 1, 2, 6})
      for (int dOff : {-1, 0, 1, 4, 8, 12}) {
        RawImage<uint16_t> s(len, 1, 0, sOff);
        RawImage<float> d(len, 1, 0, dOff);
        std::mt19937 gen(static_cast<uint32_t>(len * 37 + sOff * 5 + dOff));
        // The edge values rotate with the length, so they change position: length 1 tests 1,
        // length 2 tests 32767 and 32768.
        for (int i = 0; i < len; ++i)
          s.set(i, 0, i < 5 ? edge[(i + len) % 5] : static_cast<uint16_t>(gen()));
        ASSERT_EQ(pxlsConvert_16u32f(s.data(), d.data(), len), StatusOk);
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(d.get(i, 0), static_cast<float>(s.get(i, 0))) << len << " " << i;
      }
}

}  // namespace
