// Multiplication by a constant: checks, the rounding and saturation table,
// every scale factor and value class against the reference at every length
// and address, and the float shortcuts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/mul_const.h"
#include "support/core_arith_images.h"
#include "support/ref_core_arith.h"

namespace {

using pxltest::bitsOf;
using pxltest::RawImage;

// Runs the in-place function on a copy of v laid out as a one-row image and returns the row. The
// status uses EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<int16_t> mul16(std::vector<int16_t> v, int16_t value, int sf) {
  const int n = static_cast<int>(v.size());
  RawImage<int16_t> img(n, 1);
  for (int i = 0; i < n; ++i) img.set(i, 0, v[i]);
  EXPECT_EQ(pxlsMulC_16s_ISfs(value, img.data(), n, sf), StatusOk);
  return img.pixels();
}

TEST(MulConst, Checks) {
  RawImage<int16_t> w(2, 1);
  RawImage<float> f(2, 1);
  // Null pointer and zero length together: the pointer is reported first.
  EXPECT_EQ(pxlsMulC_16s_ISfs(3, nullptr, 0, 0), StatusNullPointer);
  EXPECT_EQ(pxlsMulC_16s_ISfs(3, w.data(), 0, 0), StatusBadSize);
  // A constant of 0 does not bypass the length check.
  EXPECT_EQ(pxlsMulC_16s_ISfs(0, w.data(), -1, 0), StatusBadSize);
  EXPECT_EQ(pxlsMulC_32f_I(3, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(pxlsMulC_32f_I(0, f.data(), 0), StatusBadSize);
  // Two int16_t are 4 bytes and two floats are 8; all must still hold 0xA5 after the refused
  // calls.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.bytePtr()[i], 0xA5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.bytePtr()[i], 0xA5);
}

TEST(MulConst, SixteenBitRoundingAndSaturationTable) {
  using V = std::vector<int16_t>;
  // A zero constant gives zeros at any scale factor, even where other products would saturate.
  for (int sf : {-20, 0, 40}) EXPECT_EQ(mul16({5, -7, 32767}, 0, sf), (V{0, 0, 0}));
  // -32768 * -1 = 32768 is one too large and saturates to 32767.
  EXPECT_EQ(mul16({-32768, -32768, 1000}, -1, 0), (V{32767, 0x7FFF, -1000}));
  EXPECT_EQ(mul16({-32768}, -32768, 0), (V{32767}));
  EXPECT_EQ(mul16({1000}, 40, 0), (V{32767}));
  EXPECT_EQ(mul16({123, -32768}, 1, 0), (V{123, -32768}));
  // A scale factor of 1 halves the product, with ties going to the even number: 0.5 gives 0, 1.5
  // gives 2 and 2.5 gives 2.
  EXPECT_EQ(mul16({1, 3, 5, -1, -3, -5}, 1, 1), (V{0, 2, 2, 0, -2, -2}));
  EXPECT_EQ(mul16({2, 6, 10, -2, -6}, 1, 2), (V{0, 2, 2, 0, -2}));
  // 2^30 / 2^15 = 32768, so saturation applies after scaling.
  EXPECT_EQ(mul16({-32768}, -32768, 15), (V{32767}));
  EXPECT_EQ(mul16({-32768, 16384}, -32768, 30), (V{1, -0}));  // 2^30 -> 1; -2^29 ties to 0
  EXPECT_EQ(mul16({16384}, 16384, 30), (V{0}));               // 2^28
  // 2^30 is the largest product there is. Divided by 2^31 it is 0.5, which ties to 0, so from 31
  // upwards each result is 0.
  EXPECT_EQ(mul16({-32768, 32767}, -32768, 31), (V{0, 0}));
  EXPECT_EQ(mul16({20000, -20000}, 1, -1), (V{32767, -32768}));
  EXPECT_EQ(mul16({1}, 1, -15), (V{32767}));
  // Negative factors multiply: 1 * -1 * 65536 is far below the range and gives -32768. Zero stays
  // zero.
  EXPECT_EQ(mul16({1, -5, 0}, -1, -16), (V{-32768, 32767, 0}));
  // The extreme factor cannot be negated in int, yet non-zero products must still saturate by
  // their sign.
  EXPECT_EQ(mul16({1, -5, 0}, 3, INT32_MIN), (V{32767, -32768, 0}));
}

TEST(MulConst, SixteenBitAgainstReferenceEveryScaleLengthAndAddress) {
  const int16_t values[] = {1, -1, 2, 3, -7, 255, 12345, -32768, 32767};
  for (int sf = -20; sf <= 34; ++sf)
    for (int16_t value : values)
      for (int len : {1, 3, 7, 8, 15, 16, 17, 23, 31, 40, 70})
        for (int off : {-1, 0, 1, 2, 6}) {
          RawImage<int16_t> img(len, 1, 0, off);
          // The seed comes from the loop variables, so a failing combination gets the same data
          // again.
          std::mt19937 gen(static_cast<uint32_t>(sf * 1000 + value + len * 7 + off));
          std::vector<int16_t> expect;
          for (int i = 0; i < len; ++i) {
            const uint32_t r = gen();
            int16_t x = static_cast<int16_t>(r);
            if (r % 11 == 0) x = static_cast<int16_t>(r % 9) - 4;  // small, so ties occur
            if (r % 13 == 0) x = (r & 1) ? -32768 : 32767;
            img.set(i, 0, x);
            // The expectation is taken from x now, because the call overwrites the image.
            expect.push_back(pxlref::mulC16s(x, value, sf));
          }
          ASSERT_EQ(pxlsMulC_16s_ISfs(value, img.data(), len, sf), StatusOk);
          ASSERT_EQ(img.pixels(), expect) << "sf=" << sf << " value=" << value << " len=" << len;
        }
}

TEST(MulConst, FloatShortcutsAndProducts) {
  const float nan = std::nanf("0x42"), inf = std::numeric_limits<float>::infinity();
  // 1e-40f is subnormal and 3e38f overflows to infinity when multiplied by 3.
  const float special[] = {nan, inf, -inf, -0.0f, 0.0f, 1e-40f, 3e38f};
  for (int len : {1, 5, 11, 16, 37, 70})
    for (int off : {-1, 0, 1, 4, 8}) {
      RawImage<float> img(len, 1, 0, off);
      std::mt19937 gen(static_cast<uint32_t>(len + off * 100));
      // Each call goes on drawing from gen, so the random elements change; callers must take their
      // snapshot after it. Specials sit at each fifth index: 0 is the NaN, 5 is inf, 10 is -inf.
      const auto reset = [&] {
        for (int i = 0; i < len; ++i)
          img.set(i, 0,
                  i % 5 == 0 ? special[(i / 5) % 7]
                             : std::uniform_real_distribution<float>(-1e4f, 1e4f)(gen));
      };
      reset();
      const auto before = img.pixels();
      ASSERT_EQ(pxlsMulC_32f_I(1.0f, img.data(), len), StatusOk);
      // Multiplying by 1 must keep the exact bits, including the NaN payload.
      for (int i = 0; i < len; ++i) ASSERT_EQ(bitsOf(img.get(i, 0)), bitsOf(before[i]));
      for (float value : {-1.5f, 3.0f, 1e30f, -inf, nan}) {
        reset();
        const auto in = img.pixels();
        ASSERT_EQ(pxlsMulC_32f_I(value, img.data(), len), StatusOk);
        for (int i = 0; i < len; ++i) {
          const float e = in[i] * value;
          // An infinity times zero is NaN, and its payload is left open; other products must match
          // the scalar one bit for bit.
          if (std::isnan(e))
            ASSERT_TRUE(std::isnan(img.get(i, 0)));
          else
            ASSERT_EQ(bitsOf(img.get(i, 0)), bitsOf(e)) << value << " " << i;
        }
      }
      for (float zero : {0.0f, -0.0f}) {
        reset();
        ASSERT_EQ(pxlsMulC_32f_I(zero, img.data(), len), StatusOk);
        // Either zero constant writes +0 throughout, even over NaN and infinity, where a real
        // product would be NaN.
        for (int i = 0; i < len; ++i) ASSERT_EQ(bitsOf(img.get(i, 0)), 0u);
      }
    }
}

}  // namespace
