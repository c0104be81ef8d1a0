// The float Gaussian border filter against a double-precision reference:
// every odd kernel size 3..31, narrow to wide sigmas, every border type and
// row flag, the small-image and strip paths and their edges (H = k, k + 1,
// a last strip shorter than k / 2), guarded images and work buffers of
// exactly the queried size; the vector exponential and the taps; the checks
// and the query's figures; the threaded row pass.
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/gauss/exp4_32f.h"
#include "filter/gauss/gauss_kernel.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_gauss.h"

namespace {

using pxltest::GuardedImage;

// Distance in units of the last place between two floats of the same sign.
int64_t ulps(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::llabs(static_cast<int64_t>(ia) - ib);
}

float exp1(float x) { return _mm_cvtss_f32(pxl::exp4_32f(_mm_set1_ps(x))); }

TEST(GaussExp, WithinTwoUlpOverTheNormalRange) {
  std::vector<float> xs(200000);
  pxltest::fillRandom(xs.data(), xs.size(), 5, -87.33, 88.72);
  for (float x : {0.0f, -0.0f, 1e-30f, -1e-30f, 1.0f, -1.0f, 0.5f, -0.34657359f, 0.34657359f,
                  -87.3f, 88.7f, -0.5f, -2.0f / 9.0f})
    xs.push_back(x);
  for (size_t i = 0; i < xs.size(); i += 4) {
    float out[4];
    _mm_storeu_ps(out, pxl::exp4_32f(_mm_loadu_ps(&xs[i & ~size_t{3}])));
    for (int j = 0; j < 4 && (i & ~size_t{3}) + j < xs.size(); ++j) {
      const float x = xs[(i & ~size_t{3}) + j];
      const float want = static_cast<float>(std::exp(static_cast<double>(x)));
      ASSERT_LE(ulps(out[j], want), 2) << "x=" << x << " got " << out[j] << " want " << want;
    }
  }
  EXPECT_EQ(exp1(0.0f), 1.0f);
}

TEST(GaussExp, DenormalsLimitsAndNaN) {
  for (double x = -87.5; x > -103.9; x -= 0.37) {
    const float got = exp1(static_cast<float>(x));
    const double want = std::exp(static_cast<double>(static_cast<float>(x)));
    EXPECT_LE(std::fabs(got - want), 2 * std::numeric_limits<float>::denorm_min() + want * 1e-6)
        << x;
  }
  EXPECT_EQ(exp1(-200.0f), 0.0f);
  EXPECT_EQ(exp1(-std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(exp1(100.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(exp1(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(exp1(std::nanf(""))));
  // Lanes are independent.
  float out[4];
  _mm_storeu_ps(out, pxl::exp4_32f(_mm_setr_ps(std::nanf(""), 0.0f, -200.0f, 1.0f)));
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_LE(ulps(out[3], static_cast<float>(std::exp(1.0))), 2);
}

TEST(GaussKernel, TapsAreTheNormalisedGaussian) {
  for (int k = 3; k <= 31; k += 2)
    for (float sigma : {0.3f, 0.7f, 1.0f, 2.5f, 10.0f, -1.5f, 1e4f}) {
      std::vector<float> taps(k);
      ownGaussKernel_32f(taps.data(), k, sigma);
      const std::vector<double> want = pxlref::gaussTaps(k, std::fabs(sigma));
      for (int i = 0; i < k; ++i) {
        EXPECT_EQ(taps[i], taps[k - 1 - i]) << k << " " << sigma;
        // The argument -d^2 / (2 sigma^2) is itself rounded to float: its
        // relative error eps becomes |argument| x eps in the tap.
        const double d = i - k / 2, arg = d * d / (2.0 * sigma * sigma);
        EXPECT_LE(std::fabs(taps[i] - want[i]), want[i] * (4 + k + 2 * arg) * 6e-8 + 2e-45)
            << "k=" << k << " sigma=" << sigma << " i=" << i;
      }
    }
  float t3[3];
  ownGaussKernel_32f(t3, 3, 1.0f);
  const double e = std::exp(-0.5), s = 1 + 2 * e;
  EXPECT_NEAR(t3[0], e / s, 1e-7);
  EXPECT_NEAR(t3[1], 1 / s, 1e-7);
}

int gaussBufferSize(RoiSize roi, int k) {
  int size = -1;
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R(roi, k, &size), StatusOk);
  return size;
}

// A source with exactly the r rows above / below that the flags allow, an
// odd-step destination and a garbage work buffer of exactly the queried size.
struct GaussCase {
  int W, H, k, border;
  pxltest::FilterSource<float> src;
  GuardedImage<float> dst;
  pxltest::GarbageBuffer buffer;
  GaussCase(int w, int h, int kk, int b, uint32_t seed)
      : W(w),
        H(h),
        k(kk),
        border(b),
        src(w, h, pxltest::Margins::forBorder(b & 0x30, kk / 2)),
        dst(w, h, 1, (w + 1) * 4),
        buffer(gaussBufferSize({w, h}, kk), seed + 3) {
    pxltest::fillRandom(src.image(), seed);
  }
  const float* region() const { return src.region(); }
  StatusCode run(float sigma, float value) {
    return pxliFilterGaussBorder_32f_C1R(region(), src.step(), dst.data(), dst.step(), {W, H}, k,
                                         sigma, border, value, buffer.data());
  }
  void expectNearReference(float sigma, float value, const char* what) {
    const std::vector<double> want =
        pxlref::gaussBorder(region(), src.step(), W, H, k, std::fabs(sigma), border, value);
    // Two float sums of k products of values up to 1000, and the taps.
    const double tol = 8.0 * k * 6e-8 * 1000.0;
    ASSERT_TRUE(pxltest::everyPixelMatches(
        W, H, [&](int x, int y) { return dst.row(y)[x]; },
        [&](int x, int y) { return want[static_cast<size_t>(y) * W + x]; }, pxltest::Within{tol}))
        << what << " W=" << W << " H=" << H << " k=" << k << " sigma=" << sigma << " border=0x"
        << std::hex << border << std::dec;
    ASSERT_TRUE(dst.paddingIntact());
  }
};

// Heights that reach every path: one row, fewer rows than r, the small path
// up to H = k, one full strip and a last strip of one row (k + 1), a last
// full strip whose context already passes the region (H mod k in 1..r-1),
// H a multiple of k, and a long strip run.
std::vector<int> heightsFor(int k) {
  const int r = k / 2;
  std::vector<int> hs{1, 2, r, k - 1, k, k + 1, 2 * k + (r > 1 ? r - 1 : 1), 3 * k, 4 * k + r + 2};
  return hs;
}

TEST(GaussBorder, MatchesReferenceEveryKernelBorderAndPath) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const float sigmas[] = {0.3f, 1.2f, 10.0f, 2.5f};
  int n = 0;
  for (int k = 3; k <= 31; k += 2)
    for (int H : heightsFor(k))
      for (int W : {1, 3, 2 * k + 5})
        for (int border : {0, 1, 2, 3, 4, 0x30, 0x31, 0x13, 0x24, 0x12, 0x20})
          for (int pass = 0; pass < 1; ++pass) {
            const float sigma = sigmas[n++ % 4];
            GaussCase c(W, H, k, border, 1000 * k + 10 * H + W);
            ASSERT_EQ(c.run(sigma, -333.25f), StatusOk);
            c.expectNearReference(sigma, -333.25f, "");
          }
}

// The rows above and below under type 0 are rows of the value itself, and
// with both flags the value is never used vertically.
TEST(GaussBorder, ConstantImageStaysConstant) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int k : {3, 7, 31})
    for (int H : {1, 2, k, k + 1, 3 * k + 2})
      for (int border : {0, 1, 2, 3, 4}) {
        GaussCase c(9, H, k, border, 1);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < 9; ++x) c.src.row(y)[x] = 42.5f;
        ASSERT_EQ(c.run(2.0f, 42.5f), StatusOk);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < 9; ++x) ASSERT_NEAR(c.dst.row(y)[x], 42.5f, 2e-5) << k << " " << H;
      }
}

// A negative sigma is its absolute value; the same call twice with other
// garbage in the buffer gives identical output.
TEST(GaussBorder, SignOfSigmaAndBufferContentsDoNotMatter) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int k : {3, 9, 15}) {
    GaussCase c(21, 40, k, 3, 9);
    ASSERT_EQ(c.run(1.7f, 0.0f), StatusOk);
    const std::vector<float> first = c.dst.pixels();
    c.buffer.refill(77);
    ASSERT_EQ(c.run(-1.7f, 0.0f), StatusOk);
    EXPECT_EQ(first, c.dst.pixels());
  }
}

// The row pass splits among threads once W x rows >= T x 32768; its need for
// buffer grows with the rows of a call, so a small image with both flags
// (H + 2r rows to filter, room for H) must split its pass. Output equals the
// one-thread output bit for bit.
TEST(GaussBorder, ThreadedRowPassesFitTheBuffer) {
  fakecore::Scope core;
  for (auto [W, H, k, border] : {std::tuple{16400, 5, 9, 0x30},
                                 {16400, 5, 9, 0x10},
                                 {16400, 3, 11, 0x33},
                                 {8200, 40, 15, 2},
                                 {8200, 29, 7, 0x20}}) {
    std::vector<float> one;
    for (int threads : {1, 2, 3, 4}) {
      fakecore::setThreadLimit(threads);
      fakecore::setTeamSize(threads);
      GaussCase c(W, H, k, border, 4);
      ASSERT_EQ(c.run(3.0f, 1.0f), StatusOk);
      if (threads == 1) {
        one = c.dst.pixels();
        c.expectNearReference(3.0f, 1.0f, "threaded");
      } else {
        ASSERT_EQ(one, c.dst.pixels()) << "threads=" << threads << " W=" << W << " H=" << H;
      }
    }
  }
}

// Large images are cut into row bands on a team: the output equals one
// band's bit for bit for every team, on both sides of the gate (width 256,
// 2 x 128 rows, or 2 x (2k + 2) rows for long kernels), with odd heights,
// every border type, the caller's row flags and the wrap across the image.
TEST(GaussBorder, BandsOnATeamEqualOneBand) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  struct Shape {
    int W, H, k, border;
  };
  const Shape shapes[] = {
      {256, 256, 5, 1},  {255, 400, 5, 2},  {256, 255, 5, 3},     {300, 1031, 3, 0},
      {260, 777, 15, 4}, {257, 613, 31, 2}, {256, 1000, 9, 0x31}, {270, 523, 7, 0x12},
      {256, 263, 65, 3}, {256, 264, 65, 1}, {300, 999, 11, 0x20},
  };
  for (const Shape& s : shapes) {
    fakecore::setThreadLimit(1);
    fakecore::setTeamSize(1);
    GaussCase one(s.W, s.H, s.k, s.border, s.W + s.H);
    ASSERT_EQ(one.run(2.5f, -7.0f), StatusOk);
    for (int team : {1, 2, 3, 8}) {
      fakecore::setThreadLimit(8);
      fakecore::setTeamSize(team);
      GaussCase many(s.W, s.H, s.k, s.border, s.W + s.H);
      ASSERT_EQ(many.run(2.5f, -7.0f), StatusOk);
      ASSERT_EQ(one.dst.pixels(), many.dst.pixels())
          << s.W << "x" << s.H << " k=" << s.k << " border=0x" << std::hex << s.border << std::dec
          << " team " << team;
      ASSERT_TRUE(many.dst.paddingIntact());
    }
  }
}

TEST(GaussBorder, ChecksInOrderWriteNothing) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  GaussCase c(10, 10, 5, 1, 3);
  for (int y = 0; y < 10; ++y) std::fill(c.dst.row(y), c.dst.row(y) + 10, 9.0f);
  const float* s = c.region();
  float* d = c.dst.data();
  uint8_t* b = c.buffer.data();
  const int ss = c.src.step(), ds = c.dst.step();
  struct Case {
    const float* s;
    int ss;
    float* d;
    int ds;
    RoiSize roi;
    int k;
    float sigma;
    int border;
    uint8_t* b;
    StatusCode want;
  };
  const Case cases[] = {
      {nullptr, ss, d, ds, {0, 10}, 5, 1, 1, b, StatusNullPointer},
      {s, ss, d, ds, {10, 10}, 5, 1, 1, nullptr, StatusNullPointer},
      {s, ss, nullptr, ds, {10, 10}, 4, 1, 1, b, StatusNullPointer},
      {s, ss, d, ds, {10, 0}, 5, 1, 1, b, StatusBadSize},
      {s, 4, d, ds, {0, 10}, 5, 1, 1, b, StatusBadSize},
      {s, 36, d, ds, {10, 10}, 5, 1, 1, b, StatusBadStep},
      {s, ss, d, 36, {10, 10}, 5, 1, 1, b, StatusBadStep},
      {s, 42, d, ds, {10, 10}, 4, 1, 1, b, StatusStepNotElementMultiple},
      {s, ss, d, 46, {10, 10}, 5, 1, 1, b, StatusStepNotElementMultiple},
      {s, ss, d, ds, {10, 10}, 1, 1, 1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 4, 1, 1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, -3, 1, 1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1, 5, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1, 6, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1, 0x40, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1, 0x81, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1, -1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 0.0f, 1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, -0.0f, 1, b, StatusBadArgument},
      {s, ss, d, ds, {10, 10}, 5, 1e-30f, 1, b, StatusBadArgument},
  };
  std::vector<uint8_t> bufferBefore(b, b + c.buffer.size());
  for (const Case& t : cases) {
    EXPECT_EQ(pxliFilterGaussBorder_32f_C1R(t.s, t.ss, t.d, t.ds, t.roi, t.k, t.sigma, t.border,
                                            0.0f, t.b),
              t.want);
  }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(c.dst.row(y)[x], 9.0f);
  EXPECT_EQ(0, std::memcmp(bufferBefore.data(), b, bufferBefore.size()));
  // A region whose buffer could not be sized by the query is refused before
  // anything is touched (the pointers are never read).
  EXPECT_EQ(
      pxliFilterGaussBorder_32f_C1R(s, 1 << 30, d, 1 << 30, {1 << 28, 1}, 3, 1.0f, 1, 0.0f, b),
      StatusBadSize);
  // Accepted edges: a step of exactly one row, k above W and H, 0x31.
  GaussCase tight(6, 2, 11, 0x31, 5);
  EXPECT_EQ(pxliFilterGaussBorder_32f_C1R(tight.region(), 24, tight.dst.data(), tight.dst.step(),
                                          {6, 2}, 11, 1.0f, 0x31, 0.0f, tight.buffer.data()),
            StatusOk);
}

TEST(GaussBorder, QueryFiguresAndChecks) {
  fakecore::Scope core;
  int size = -1;
  fakecore::setThreadLimit(1);
  ASSERT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({100, 50}, 5, &size), StatusOk);
  EXPECT_EQ(size, 7728);
  ASSERT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({1, 1}, 3, &size), StatusOk);
  EXPECT_EQ(size, 1024);
  fakecore::setThreadLimit(4);
  ASSERT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({100, 50}, 5, &size), StatusOk);
  EXPECT_EQ(size, 10224);
  // An image cut into bands holds one slice per thread of the limit.
  fakecore::setCoresOnDie(8);
  int one = -1;
  ASSERT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({256, 255}, 5, &one), StatusOk);  // one band
  ASSERT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({256, 256}, 5, &size), StatusOk);
  EXPECT_EQ(size, 4 * one);
  size = -1;
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({100, 50}, 5, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({0, 50}, 4, &size), StatusBadSize);
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({10, 0}, 5, &size), StatusBadSize);
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({10, 10}, 1, &size), StatusBadArgument);
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({10, 10}, 6, &size), StatusBadArgument);
  // Too large for an int: refused, not wrapped.
  EXPECT_EQ(pxliFilterGaussGetBufferSize_32f_C1R({1 << 30, 10}, 31, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
}

}  // namespace
