// Values that show the arithmetic of the masked norms: extremes of each type,
// single-precision rounding of the 16u squares and of the 32f totals, NaN
// and infinities, and the relative norms' results for a zero denominator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"

namespace {

using pxltest::GuardedImage;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

// One-row images of w pixels with a mask.
template <class T>
struct Line {
  Line(int w, int ch = 1) : a(w, 1, ch), b(w, 1, ch), m(w, 1) {
    for (int i = 0; i < w * ch; ++i) a.data()[i] = b.data()[i] = T(0);
    for (int i = 0; i < w; ++i) m.data()[i] = 0;
  }
  GuardedImage<T> a, b;
  GuardedImage<uint8_t> m;
  RoiSize roi() const { return {a.width(), 1}; }
};

TEST(NormsValues, EmptyMaskGivesZeroOrNaNWithTheWarning) {
  Line<uint8_t> l(20);
  for (int i = 0; i < 20; ++i) l.a.data()[i] = l.b.data()[i] = 200;
  double r = -1;
  EXPECT_EQ(pxliNorm_L2_8u_C1MR(l.a.data(), 20, l.m.data(), 20, l.roi(), &r), StatusOk);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(pxliNormDiff_Inf_8u_C1MR(l.a.data(), 20, l.b.data(), 20, l.m.data(), 20, l.roi(), &r),
            StatusOk);
  EXPECT_EQ(r, 0.0);
  for (auto fn : {pxliNormRel_Inf_8u_C1MR, pxliNormRel_L1_8u_C1MR, pxliNormRel_L2_8u_C1MR}) {
    r = 0;
    EXPECT_EQ(fn(l.a.data(), 20, l.b.data(), 20, l.m.data(), 20, l.roi(), &r),
              StatusWarnDivisionByZero);
    // The library's NaN: sign bit set, only the highest fraction bit.
    EXPECT_EQ(bitsOf(r), 0xFFF8000000000000ull);
  }
}

TEST(NormsValues, EightBitExtremes) {
  Line<int8_t> l(1);
  l.m.data()[0] = 9;
  l.a.data()[0] = -128;
  double r = 0;
  pxliNorm_Inf_8s_C1MR(l.a.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 128.0);
  pxliNorm_L2_8s_C1MR(l.a.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 128.0);
  l.a.data()[0] = 127;
  l.b.data()[0] = -128;
  pxliNormDiff_Inf_8s_C1MR(l.a.data(), 1, l.b.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 255.0);
  pxliNormDiff_L2_8s_C1MR(l.a.data(), 1, l.b.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 255.0);
  EXPECT_EQ(pxliNormRel_L1_8s_C1MR(l.a.data(), 1, l.b.data(), 1, l.m.data(), 1, l.roi(), &r),
            StatusOk);
  EXPECT_EQ(r, 1.9921875);
  pxliNormRel_L2_8s_C1MR(l.a.data(), 1, l.b.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 1.9921875);
  pxliNormRel_Inf_8s_C1MR(l.a.data(), 1, l.b.data(), 1, l.m.data(), 1, l.roi(), &r);
  EXPECT_EQ(r, 1.9921875);
}

TEST(NormsValues, SixteenBitMaximaSeeOnlySelectedPixels) {
  Line<uint16_t> l(37);
  for (int i = 0; i < 37; ++i) {
    l.a.data()[i] = (i % 2) ? 65535 : 0;
    l.m.data()[i] = (i % 2) ? 0 : 1;
  }
  double r = -1;
  pxliNorm_Inf_16u_C1MR(l.a.data(), 74, l.m.data(), 37, l.roi(), &r);
  EXPECT_EQ(r, 0.0);
  l.a.data()[36] = 65535;
  pxliNorm_Inf_16u_C1MR(l.a.data(), 74, l.m.data(), 37, l.roi(), &r);
  EXPECT_EQ(r, 65535.0);
  l.b.data()[36] = 1;
  pxliNormRel_Inf_16u_C1MR(l.a.data(), 74, l.b.data(), 74, l.m.data(), 37, l.roi(), &r);
  EXPECT_EQ(r, 65534.0);
}

TEST(NormsValues, SixteenBitSquaresAreSinglePrecision) {
  Line<uint16_t> one(1);
  one.m.data()[0] = 1;
  one.a.data()[0] = 65535;
  double r = 0;
  pxliNorm_L2_16u_C1MR(one.a.data(), 2, one.m.data(), 1, one.roi(), &r);
  EXPECT_EQ(r, std::sqrt(double(65535.0f * 65535.0f)));
  EXPECT_LT(r, 65535.0);
  one.a.data()[0] = 4097;
  pxliNormDiff_L2_16u_C1MR(one.a.data(), 2, one.b.data(), 2, one.m.data(), 1, one.roi(), &r);
  EXPECT_EQ(r * r, 16785408.0);
  // Three channels: a pixel after the last block of 8 is squared in double.
  Line<uint16_t> three(9, 3);
  three.m.data()[8] = 1;
  three.a.data()[3 * 8 + 1] = 4097;
  pxliNormDiff_L2_16u_C3CMR(three.a.data(), 54, three.b.data(), 54, three.m.data(), 9, three.roi(),
                            2, &r);
  EXPECT_EQ(r, 4097.0);
  three.b.data()[3 * 8 + 1] = 4097;
  three.a.data()[3 * 8 + 1] = 0;
  pxliNormRel_L2_16u_C3CMR(three.a.data(), 54, three.b.data(), 54, three.m.data(), 9, three.roi(),
                           2, &r);
  EXPECT_EQ(r, 1.0);
  // Inside a block of 8 the square is rounded: 16785409 becomes 16785408.
  three.m.data()[8] = 0;
  three.m.data()[3] = 1;
  three.a.data()[3 * 3 + 1] = 4097;
  pxliNormDiff_L2_16u_C3CMR(three.a.data(), 54, three.b.data(), 54, three.m.data(), 9, three.roi(),
                            2, &r);
  EXPECT_EQ(r * r, 16785408.0);
}

TEST(NormsValues, FloatSignsRoundingAndSpecials) {
  Line<float> l(9);
  double r = -1;
  l.m.data()[0] = 1;
  l.a.data()[0] = -0.0f;
  pxliNorm_Inf_32f_C1MR(l.a.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(bitsOf(r), 0u);
  l.a.data()[0] = -3.5f;
  l.a.data()[1] = 7.0f;  // not selected
  pxliNorm_Inf_32f_C1MR(l.a.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, 3.5);
  // The sum of squares passes through single precision before the root.
  l.a.data()[0] = 0.1f;
  pxliNorm_L2_32f_C1MR(l.a.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, std::sqrt(double(0.1f * 0.1f)));
  // NaN and infinities at unselected pixels change nothing.
  for (int i = 1; i < 9; ++i) l.a.data()[i] = i % 2 ? kNaN : -kInf;
  for (int i = 1; i < 9; ++i) l.b.data()[i] = i % 2 ? kInf : kNaN;
  l.b.data()[0] = 0.5f;
  pxliNorm_L1_32f_C1MR(l.a.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, double(0.1f));
  pxliNormDiff_Inf_32f_C1MR(l.a.data(), 36, l.b.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, double(0.5f - 0.1f));
  pxliNormRel_L1_32f_C1MR(l.a.data(), 36, l.b.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, double(0.5f - 0.1f) / 0.5);
  // A difference beyond the float range is infinite.
  l.a.data()[0] = 3e38f;
  l.b.data()[0] = -3e38f;
  pxliNormDiff_Inf_32f_C1MR(l.a.data(), 36, l.b.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_EQ(r, double(kInf));
  // A selected NaN makes the sums NaN.
  l.a.data()[0] = kNaN;
  pxliNorm_L1_32f_C1MR(l.a.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_TRUE(std::isnan(r));
  pxliNormDiff_L2_32f_C1MR(l.a.data(), 36, l.b.data(), 36, l.m.data(), 9, l.roi(), &r);
  EXPECT_TRUE(std::isnan(r));
}

TEST(NormsValues, FloatTotalsAreRoundedToSinglePrecision) {
  // One pixel wide, two rows with differences 2^24 and 1: the double total
  // 2^24 + 1 is rounded to float.
  GuardedImage<float> a(1, 2), b(1, 2);
  GuardedImage<uint8_t> m(1, 2);
  a.at(0, 0) = 16777216.0f;
  a.at(0, 1) = 1.0f;
  b.at(0, 0) = b.at(0, 1) = 0.0f;
  m.at(0, 0) = m.at(0, 1) = 1;
  double r = 0;
  pxliNormDiff_L1_32f_C1MR(a.data(), 4, b.data(), 4, m.data(), 1, {1, 2}, &r);
  EXPECT_EQ(r, 16777216.0);
  pxliNorm_L1_32f_C1MR(a.data(), 4, m.data(), 1, {1, 2}, &r);
  EXPECT_EQ(r, 16777216.0);
}

// Infinity norms with a selected NaN: the maxima follow the processor's rule
// (a NaN operand yields the newer value), so the result is NaN or one of the
// other selected values; the call does not fail.
TEST(NormsValues, FloatMaximaWithASelectedNaN) {
  for (int w : {1, 4, 5, 9, 16, 19}) {
    for (int at = 0; at < w; ++at) {
      Line<float> l(w);
      for (int i = 0; i < w; ++i) {
        l.a.data()[i] = float(i + 1);
        l.m.data()[i] = 1;
      }
      l.a.data()[at] = kNaN;
      const double rest = at == w - 1 ? (w > 1 ? w - 1 : 0) : w;
      double r = -1;
      EXPECT_EQ(pxliNorm_Inf_32f_C1MR(l.a.data(), 4 * w, l.m.data(), w, l.roi(), &r), StatusOk);
      auto plausible = [&](double v) {
        return std::isnan(v) || (v == std::floor(v) && v >= 0 && v <= rest);
      };
      EXPECT_TRUE(plausible(r)) << w << " " << at << " " << r;
      EXPECT_EQ(pxliNormDiff_Inf_32f_C1MR(l.a.data(), 4 * w, l.b.data(), 4 * w, l.m.data(), w,
                                          l.roi(), &r),
                StatusOk);
      EXPECT_TRUE(plausible(r)) << w << " " << at << " " << r;
    }
  }
}

// The relative norms when the denominator is zero, and around it.
TEST(NormsValues, RelativeNormsZeroDenominatorTable) {
  struct Row {
    const char* what;
    float a, b;
    StatusCode status;
    double value;
  };
  const Row rows[] = {
      {"0 / 0", 0.0f, 0.0f, StatusWarnDivisionByZero, std::numeric_limits<double>::quiet_NaN()},
      {"x / 0", 2.0f, 0.0f, StatusWarnDivisionByZero, std::numeric_limits<double>::infinity()},
      {"x / -0", 2.0f, -0.0f, StatusWarnDivisionByZero, std::numeric_limits<double>::infinity()},
      {"inf / 0", kInf, 0.0f, StatusWarnDivisionByZero, std::numeric_limits<double>::infinity()},
      {"NaN / 0", kNaN, 0.0f, StatusWarnDivisionByZero, -std::numeric_limits<double>::infinity()},
      {"x / x", 3.0f, 3.0f, StatusOk, 0.0},
      {"3 / 4", 3.0f, 4.0f, StatusOk, 0.25},
      {"inf / x", kInf, 4.0f, StatusOk, std::numeric_limits<double>::infinity()},
      {"x / inf", 1.0f, kInf, StatusOk, std::numeric_limits<double>::quiet_NaN()},
  };
  using Fn =
      StatusCode (*)(const float*, int, const float*, int, const uint8_t*, int, RoiSize, double*);
  for (const Row& row : rows) {
    for (Fn fn : {Fn(pxliNormRel_L1_32f_C1MR), Fn(pxliNormRel_L2_32f_C1MR)}) {
      Line<float> l(3);
      l.a.data()[1] = row.a;
      l.b.data()[1] = row.b;
      l.m.data()[1] = 1;
      l.a.data()[0] = kNaN;  // unselected
      double r = 7;
      EXPECT_EQ(fn(l.a.data(), 12, l.b.data(), 12, l.m.data(), 3, l.roi(), &r), row.status)
          << row.what;
      if (std::isnan(row.value)) {
        // inf - 1 over inf: NaN from the division itself, status 0.
        EXPECT_TRUE(std::isnan(r)) << row.what;
      } else if (row.a == 3.0f && row.b == 4.0f && fn == Fn(pxliNormRel_L2_32f_C1MR)) {
        EXPECT_EQ(r, 0.25) << row.what;
      } else {
        EXPECT_EQ(r, row.value) << row.what;
      }
    }
  }
  // Integer forms: x / 0 is +infinity, never negative.
  Line<uint16_t> u(5, 3);
  u.m.data()[4] = 1;
  u.a.data()[3 * 4 + 2] = 9;
  double r = 0;
  EXPECT_EQ(
      pxliNormRel_Inf_16u_C3CMR(u.a.data(), 30, u.b.data(), 30, u.m.data(), 5, u.roi(), 3, &r),
      StatusWarnDivisionByZero);
  EXPECT_EQ(r, std::numeric_limits<double>::infinity());
  u.b.data()[3 * 4 + 2] = 3;
  EXPECT_EQ(pxliNormRel_L2_16u_C3CMR(u.a.data(), 30, u.b.data(), 30, u.m.data(), 5, u.roi(), 3, &r),
            StatusOk);
  EXPECT_EQ(r, 2.0);
  // Other channels do not count.
  EXPECT_EQ(pxliNormRel_L1_16u_C3CMR(u.a.data(), 30, u.b.data(), 30, u.m.data(), 5, u.roi(), 2, &r),
            StatusWarnDivisionByZero);
}

TEST(NormsValues, EightBitRowsBeyondThirtyTwoBitSums) {
  // 8,421,505 pixels at 255 in one row: the row sum passes 2^31.
  const int w = 8421505;
  GuardedImage<uint8_t> a(w, 1), m(w, 1);
  std::memset(a.data(), 255, w);
  std::memset(m.data(), 1, w);
  fakecore::Scope scope;
  fakecore::setThreadLimit(1024);  // stays in the calling thread
  double r = 0;
  pxliNorm_L1_8u_C1MR(a.data(), w, m.data(), w, {w, 1}, &r);
  EXPECT_EQ(r, 255.0 * w);
  GuardedImage<uint8_t> z(w, 1);
  std::memset(z.data(), 0, w);
  pxliNormDiff_L1_8u_C1MR(a.data(), w, z.data(), w, m.data(), w, {w, 1}, &r);
  EXPECT_EQ(r, 255.0 * w);
  pxliNormRel_L1_8u_C1MR(z.data(), w, a.data(), w, m.data(), w, {w, 1}, &r);
  EXPECT_EQ(r, 1.0);
  // 8s: 16,777,217 pixels at -128 pass 2^31 as well.
  const int ws = 16777217;
  GuardedImage<int8_t> s(ws, 1), zs(ws, 1);
  GuardedImage<uint8_t> ms(ws, 1);
  std::memset(s.data(), 0x80, ws);
  std::memset(zs.data(), 0, ws);
  std::memset(ms.data(), 1, ws);
  pxliNorm_L1_8s_C1MR(s.data(), ws, ms.data(), ws, {ws, 1}, &r);
  EXPECT_EQ(r, 128.0 * ws);
  pxliNormRel_L1_8s_C1MR(zs.data(), ws, s.data(), ws, ms.data(), ws, {ws, 1}, &r);
  EXPECT_EQ(r, 1.0);
}

}  // namespace
