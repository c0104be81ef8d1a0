// Colour gradient to grey against its formulas at the type limits and on
// random images, in place, and split over a team inside a parallel region;
// the fast arctangent's worked values, accuracy over every quadrant and its
// tails.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using pxltest::GuardedImage;

// The formulas, written out per type.
double gray(const uint8_t* p, int norm) {
  const int a = p[0], b = p[1], c = p[2];
  if (norm == 0) return std::max({a, b, c});
  // The factor 1365/4096 stands in for one third and 2048 is half the divisor, so the shift
  // rounds: (0, 1, 1) gives 4778 >> 12 = 1 and (0, 0, 1) gives 3413 >> 12 = 0.
  if (norm == 1) return ((a + b + c) * 1365 + 2048) >> 12;
  // The division is done in float and only the root in double; adding 0.5 before truncation rounds
  // to nearest, so (3, 4, 0) goes from 25 / 3 to 2.887 and ends as 3.
  return static_cast<int>(
      std::sqrt(static_cast<double>(static_cast<float>(a * a + b * b + c * c) / 3.0f)) + 0.5);
}
double gray(const uint16_t* p, int norm) {
  const unsigned a = p[0], b = p[1], c = p[2];
  if (norm == 0) return std::max({a, b, c});
  // 5461/16384 lies slightly below one third, so full white loses a little: 196605 * 5461 + 8192
  // shifted by 14 is 65531, not 65535.
  if (norm == 1) return ((a + b + c) * 5461u + 8192u) >> 14;
  // Three squares of 65535 sum to about 1.29e10, past 32 bits, so the sum is formed in double,
  // where it stays exact.
  const double x = a, y = b, z = c;
  return static_cast<int>(std::sqrt(((x * x + y * y) + z * z) / 3.0) + 0.5);
}
// Unlike the integer overloads, nothing is divided by three here: norm 1 is the plain sum of
// magnitudes and norm 2 the Euclidean length. The grouping of the additions matters, because float
// sums depend on order and the results are compared exactly.
double gray(const float* p, int norm) {
  const float a = std::fabs(p[0]), b = std::fabs(p[1]), c = std::fabs(p[2]);
  if (norm == 0) return std::max(std::max(b, a), c);
  if (norm == 1) return (a + b) + c;
  return std::sqrt((p[0] * p[0] + p[1] * p[1]) + p[2] * p[2]);
}

// These overloads let checkImage pick the library entry point by pixel type.
StatusCode toGray(const uint8_t* s, int ss, uint8_t* d, int ds, RoiSize r, int n) {
  return pxliGradientColorToGray_8u_C3C1R(s, ss, d, ds, r, n);
}
StatusCode toGray(const uint16_t* s, int ss, uint16_t* d, int ds, RoiSize r, int n) {
  return pxliGradientColorToGray_16u_C3C1R(s, ss, d, ds, r, n);
}
StatusCode toGray(const float* s, int ss, float* d, int ds, RoiSize r, int n) {
  return pxliGradientColorToGray_32f_C3C1R(s, ss, d, ds, r, n);
}

template <class T>
void checkImage(int w, int h, double lo, double hi, uint32_t seed) {
  // Both steps exceed the row's pixels by whole elements, two in the source and one in the
  // destination, so they stay multiples of the element size.
  GuardedImage<T> src(w, h, 3, w * 3 * sizeof(T) + 2 * sizeof(T)),
      dst(w, h, 1, w * sizeof(T) + sizeof(T));
  pxltest::fillRandom(src, seed, lo, hi);
  for (int norm = 0; norm < 3; ++norm) {
    ASSERT_EQ(toGray(src.data(), src.step(), dst.data(), dst.step(), {w, h}, norm), StatusOk);
    // Widening to double is exact for all three types, so this demands bit-for-bit agreement with
    // the formula, with no tolerance even for float.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(static_cast<double>(dst.at(x, y)), gray(&src.at(x, y, 0), norm))
            << "norm " << norm << " at " << x << "," << y;
    ASSERT_TRUE(dst.paddingIntact());
  }
}

TEST(GradientColorToGray, FormulasOnRandomImages) {
  // The widths leave different remainders modulo 16, and width 1 has nothing but a remainder.
  for (int w : {1, 7, 16, 33, 70}) {
    checkImage<uint8_t>(w, 3, 0, 255, w);
    checkImage<uint16_t>(w, 3, 0, 65535, w + 1);
    // The range includes negative values, so a missing absolute value in norms 0 and 1 would show.
    checkImage<float>(w, 3, -1e4, 1e4, w + 2);
  }
}

TEST(GradientColorToGray, TypeLimits) {
  struct C8 {
    uint8_t p[3];
    int norm, want;
  };
  for (const C8& c : {C8{{255, 255, 255}, 0, 255},
                      {{255, 255, 255}, 1, 255},
                      {{255, 255, 255}, 2, 255},
                      C8{{0, 1, 1}, 1, 1},
                      {{0, 0, 1}, 1, 0},
                      {{255, 0, 0}, 2, 147},
                      {{3, 4, 0}, 2, 3}}) {
    // The preset 7 is none of the expected results, so a call that returns StatusOk without
    // writing still fails.
    uint8_t d = 7;
    ASSERT_EQ(pxliGradientColorToGray_8u_C3C1R(c.p, 3, &d, 1, {1, 1}, c.norm), StatusOk);
    EXPECT_EQ(d, c.want) << int(c.p[0]) << "," << int(c.p[1]) << "," << int(c.p[2]) << " norm "
                         << c.norm;
  }
  struct C16 {
    uint16_t p[3];
    int norm, want;
  };
  for (const C16& c : {C16{{65535, 65535, 65535}, 1, 65531},
                       {{65535, 65535, 65535}, 2, 65535},
                       C16{{65535, 0, 0}, 2, 37837},
                       {{10000, 10000, 10000}, 1, 9999}}) {
    uint16_t d = 7;
    ASSERT_EQ(pxliGradientColorToGray_16u_C3C1R(c.p, 6, &d, 2, {1, 1}, c.norm), StatusOk);
    EXPECT_EQ(d, c.want);
  }
  const float p[3] = {-3, 4, 0};
  float d[3];
  for (int norm = 0; norm < 3; ++norm)
    ASSERT_EQ(pxliGradientColorToGray_32f_C3C1R(p, 12, d + norm, 4, {1, 1}, norm), StatusOk);
  EXPECT_EQ(d[0], 4.0f);
  EXPECT_EQ(d[1], 7.0f);
  EXPECT_EQ(d[2], 5.0f);
}

TEST(GradientColorToGray, InPlaceGivesTheSameResult) {
  const int w = 37, h = 5;
  // The output takes the colour image's step of 3 * w, so the separate call and the in-place call
  // run with identical steps.
  GuardedImage<uint8_t> a(w, h, 3), b(w, h, 3), out(w, h, 1, 3 * w);
  pxltest::fillRandom(a, 4);
  std::memcpy(b.data(), a.data(), static_cast<size_t>(3 * w) * h);
  for (int norm = 0; norm < 3; ++norm) {
    ASSERT_EQ(pxliGradientColorToGray_8u_C3C1R(a.data(), 3 * w, out.data(), 3 * w, {w, h}, norm),
              StatusOk);
    // The in-place call overwrites the start of each row in b, so the colours must be restored
    // before the next norm.
    std::memcpy(b.data(), a.data(), static_cast<size_t>(3 * w) * h);
    ASSERT_EQ(pxliGradientColorToGray_8u_C3C1R(b.data(), 3 * w, b.data(), 3 * w, {w, h}, norm),
              StatusOk);
    // Just the first w bytes of a row hold grey values; what follows in b is left over from the
    // colour pixels.
    for (int y = 0; y < h; ++y)
      EXPECT_EQ(0, std::memcmp(b.row(y), out.row(y), w)) << "norm " << norm;
  }
}

// Called from inside an application's parallel region, the rows may go to
// a nested team; the result is the single call's.
TEST(GradientColorToGray, InsideAParallelRegion) {
  fakecore::Scope core;
  const int w = 300, h = 200;
  GuardedImage<float> src(w, h, 3), one(w, h), many(w, h);
  pxltest::fillRandom(src, 8, -100, 100);
  ASSERT_EQ(
      pxliGradientColorToGray_32f_C3C1R(src.data(), src.step(), one.data(), one.step(), {w, h}, 2),
      StatusOk);
  const int savedLevels = omp_get_max_active_levels();
  // The library's team would be a second active level inside the region below; with a limit of one
  // it would shrink to a single thread.
  omp_set_max_active_levels(2);
  fakecore::setTeamSize(3);
  StatusCode st = -1;
#pragma omp parallel num_threads(2)
  {
#pragma omp master
    // The status goes to a shared variable and is asserted after the region, since an ASSERT
    // returns from the function and may not jump out of a parallel block.
    st = pxliGradientColorToGray_32f_C3C1R(src.data(), src.step(), many.data(), many.step(), {w, h},
                                           2);
  }
  // Restored ahead of the assertions, so that a failure does not leave the changed limit to later
  // tests.
  omp_set_max_active_levels(savedLevels);
  ASSERT_EQ(st, StatusOk);
  EXPECT_EQ(one.pixels(), many.pixels());
}

TEST(GradientColorToGray, ChecksInOrder) {
  uint16_t s[64] = {}, d[64] = {};
  EXPECT_EQ(pxliGradientColorToGray_16u_C3C1R(nullptr, 12, d, 4, {2, 2}, 0), StatusNullPointer);
  EXPECT_EQ(pxliGradientColorToGray_16u_C3C1R(s, 12, d, 4, {0, 2}, 0), StatusBadSize);
  // Steps 11 and 3 are both too short for the row and odd, so the expected code shows that the
  // length check precedes the multiple check.
  EXPECT_EQ(pxliGradientColorToGray_16u_C3C1R(s, 11, d, 3, {2, 2}, 0),
            StatusBadStep);  // -14 before -108
  EXPECT_EQ(pxliGradientColorToGray_16u_C3C1R(s, 12, d, 5, {2, 2}, 0),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliGradientColorToGray_16u_C3C1R(s, 12, d, 4, {2, 2}, 3), StatusBadArgument);
  float f[16] = {};
  // 26 bytes cover the 24 of a two-pixel row but are not a multiple of four.
  EXPECT_EQ(pxliGradientColorToGray_32f_C3C1R(f, 26, f, 8, {2, 1}, 0),
            StatusStepNotElementMultiple);
  uint8_t b[16] = {};
  EXPECT_EQ(pxliGradientColorToGray_8u_C3C1R(b, 7, b, 3, {2, 1}, 0),
            StatusOk);  // any 8u step of a row
}

// ---- Fast arctangent ---------------------------------------------------

float arctan(float y, float x) {
  float a = 0;
  EXPECT_EQ(pxlibFastArctan_32f(&y, &x, &a, 1), StatusOk);
  return a;
}

TEST(FastArctan, WorkedValues) {
  // The approximation is off by -0.1405 at angle zero, so results can fall slightly below 0. The
  // origin yields the same value as the positive x axis.
  EXPECT_EQ(arctan(0, 0), -0.14050041f);
  EXPECT_EQ(arctan(0, 1), -0.14050041f);
  EXPECT_EQ(arctan(-0.0f, 1), -0.14050041f);
  // The same offset appears with its sign turned where the angle is subtracted from a multiple of
  // 90: 90 - (-0.1405) = 90.1405.
  EXPECT_FLOAT_EQ(arctan(1, 0), 90.14050293f);
  EXPECT_FLOAT_EQ(arctan(0, -1), 180.14050293f);
  EXPECT_FLOAT_EQ(arctan(-1, 0), 269.85949707f);
  // A negative y, however tiny, is measured back from 360 and so can exceed it, whereas -0.0 above
  // counts as non-negative.
  EXPECT_FLOAT_EQ(arctan(-1e-30f, 1), 360.14050293f);
  EXPECT_NEAR(arctan(1, 1), 45.1405, 1e-3);
  EXPECT_NEAR(arctan(3, 4), 36.7852, 1e-3);
  EXPECT_NEAR(arctan(4, 3), 53.2148, 1e-3);
  EXPECT_NEAR(arctan(1e-9f, 1e-9f), 5.8108, 1e-3);  // the divisor's floor
}

// Within 0.1406 degrees of the true angle on every quadrant and octant, and
// every element the same whether it sits in a group of four or in the tail.
TEST(FastArctan, AccuracyAndTails) {
  // 4099 is 4 * 1024 + 3, so the long run ends in a tail of three elements.
  const int n = 4099;
  std::vector<float> y(n), x(n), a(n);
  pxltest::fillRandom(y.data(), n, 1, -1e3, 1e3);
  pxltest::fillRandom(x.data(), n, 2, -1e3, 1e3);
  ASSERT_EQ(pxlibFastArctan_32f(y.data(), x.data(), a.data(), n), StatusOk);
  for (int i = 0; i < n; ++i) {
    double want = std::atan2(static_cast<double>(y[i]), static_cast<double>(x[i])) * 180.0 / M_PI;
    if (want < 0) want += 360.0;
    double diff = std::fabs(a[i] - want);
    // Angles on both sides of the 0/360 seam are close together: a result of 360.14 against a true
    // 0 differs by 0.14, not 360.14.
    diff = std::min(diff, std::fabs(diff - 360.0));
    ASSERT_LE(diff, 0.1407) << y[i] << "," << x[i];
  }
  // Lengths 1 and 3 are all tail, 4 is one full group, and 5 and 7 mix both. The extra last
  // element keeps -7, a value no angle takes, to reveal a write past the end.
  for (int len : {1, 3, 4, 5, 7}) {
    std::vector<float> part(len + 1, -7.0f);
    ASSERT_EQ(pxlibFastArctan_32f(y.data() + 8, x.data() + 8, part.data(), len), StatusOk);
    for (int i = 0; i < len; ++i) EXPECT_EQ(part[i], a[8 + i]) << "len " << len;
    EXPECT_EQ(part[len], -7.0f);
  }
  // In place over either source.
  std::vector<float> yy(y);
  ASSERT_EQ(pxlibFastArctan_32f(yy.data(), x.data(), yy.data(), n), StatusOk);
  EXPECT_EQ(yy, a);
  float dst = 5;
  EXPECT_EQ(pxlibFastArctan_32f(nullptr, x.data(), &dst, 1), StatusNullPointer);
  // A zero length is an error rather than an empty success, and neither failing call may touch
  // dst.
  EXPECT_EQ(pxlibFastArctan_32f(y.data(), x.data(), &dst, 0), StatusBadSize);
  EXPECT_EQ(dst, 5);
}

}  // namespace
