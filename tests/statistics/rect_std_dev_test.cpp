// Window standard deviations read off integral images, against a
// double-precision computation over the window's own pixels (upright and
// tilted), the grouping of the upright float forms' sums that the reference
// (support/ref_integral.h) fixes, the threaded
// split, the integer scaling with rounding and saturation, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/ref_integral.h"

namespace {

using pxltest::GuardedImage;

// A source image and all its integral images in every cell type.
struct Integrals {
  // The integral images have one more row and column than this source size, two more of each when
  // tilted.
  int w, h;
  GuardedImage<uint8_t> src;
  GuardedImage<int32_t> s32, q32;
  GuardedImage<float> s32f;
  GuardedImage<double> q64;
  // All four tables come from the same pixels, so a form that pairs s32 with q64 can be checked
  // against the same windows as the others. Equal lo and hi give a constant image.
  Integrals(int w_, int h_, bool tilted, uint32_t seed, int lo = 0, int hi = 255)
      : w(w_),
        h(h_),
        src(w_, h_),
        s32(w_ + 1 + tilted, h_ + 1 + tilted, 1, 4 * (w_ + 1 + tilted) + 12),
        q32(w_ + 1 + tilted, h_ + 1 + tilted),
        s32f(w_ + 1 + tilted, h_ + 1 + tilted, 1, 4 * (w_ + 1 + tilted) + 4),
        q64(w_ + 1 + tilted, h_ + 1 + tilted, 1, 8 * (w_ + 1 + tilted) + 8) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) src.at(x, y) = static_cast<uint8_t>(d(g));
    const RoiSize roi{w, h};
    int32_t* dummy32 = s32.data();
    if (tilted) {
      // EXPECT is used because gtest's ASSERT macros return from the function and cannot stand in
      // a constructor; after a failure the construction goes on.
      EXPECT_EQ(pxliTiltedSqrIntegral_8u32s_C1R(src.data(), src.step(), s32.data(), s32.step(),
                                                q32.data(), q32.step(), roi, 0, 0),
                0);
      EXPECT_EQ(pxliTiltedSqrIntegral_8u32f64f_C1R(src.data(), src.step(), s32f.data(), s32f.step(),
                                                   q64.data(), q64.step(), roi, 0, 0),
                0);
    } else {
      EXPECT_EQ(pxliSqrIntegral_8u32s_C1R(src.data(), src.step(), s32.data(), s32.step(),
                                          q32.data(), q32.step(), roi, 0, 0),
                0);
      EXPECT_EQ(pxliSqrIntegral_8u32f64f_C1R(src.data(), src.step(), s32f.data(), s32f.step(),
                                             q64.data(), q64.step(), roi, 0, 0),
                0);
    }
    (void)dummy32;
  }
  int pixel(int x, int y) const { return src.at(x, y); }
};

// Deviation within the rounding of single precision (the variance is formed
// as a difference of two numbers near the mean square).
void expectNear(double got, double want, double meanSq, const char* what) {
  // Variances are compared because a square root magnifies small errors near zero. At a mean
  // square of 20000 the variance may be off by about 0.08, which for a true deviation of 0 admits
  // a result near 0.28.
  const double tol = 4e-6 * meanSq + 1e-6;
  EXPECT_NEAR(got * got, want * want, tol) << what << " got " << got << " want " << want;
}

struct Outputs {
  GuardedImage<float> f1, f2;
  GuardedImage<int32_t> i1;
  Outputs(int W, int H) : f1(W, H, 1, 4 * W + 8), f2(W, H), i1(W, H, 1, 4 * W + 4) {}
};

TEST(RectStdDevUpright, AllFormsMatchWindowPixels) {
  fakecore::Scope scope;
  const ImageRect rects[] = {{0, 0, 1, 1}, {0, 0, 3, 2}, {2, 1, 5, 4}, {1, 3, 1, 7}, {4, 0, 9, 9}};
  for (const ImageRect& r : rects) {
    // Widths around the groups of eight: 1 and 7 are tail only, 8 is one group without a tail, 9
    // and 17 leave one pixel over and 30 leaves six.
    for (int W : {1, 7, 8, 9, 17, 30}) {
      const int H = 5;
      // The last window ends exactly on the last source row and column. For the 5 x 4 window at
      // (2, 1) and W 8 the source is 14 wide, and output column 7 covers columns 9 to 13.
      Integrals in(W + r.x + r.width - 1, H + r.y + r.height - 1, false, 31 * W + r.x);
      Outputs o(W, H);
      GuardedImage<int32_t> sc(W, H);
      const RoiSize roi{W, H};
      ASSERT_EQ(pxliRectStdDev_32f_C1R(in.s32f.data(), in.s32f.step(), in.q64.data(), in.q64.step(),
                                       o.f1.data(), o.f1.step(), roi, r),
                0);
      ASSERT_EQ(pxliRectStdDev_32s32f_C1R(in.s32.data(), in.s32.step(), in.q64.data(),
                                          in.q64.step(), o.f2.data(), o.f2.step(), roi, r),
                0);
      ASSERT_EQ(pxliRectStdDev_32s_C1RSfs(in.s32.data(), in.s32.step(), in.q32.data(),
                                          in.q32.step(), o.i1.data(), o.i1.step(), roi, r, 0),
                0);
      // A negative scale multiplies: -4 asks for 2^4 = 16 times the deviation.
      ASSERT_EQ(pxliRectStdDev_32s_C1RSfs(in.s32.data(), in.s32.step(), in.q32.data(),
                                          in.q32.step(), sc.data(), sc.step(), roi, r, -4),
                0);
      for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
          std::vector<int> px;
          for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) px.push_back(in.pixel(r.x + j + x, r.y + i + y));
          const double want = pxlref::stdDevOf(px);
          double ms = 0;
          for (int v : px) ms += static_cast<double>(v) * v / px.size();
          expectNear(o.f1.at(j, i), want, ms, "32f");
          expectNear(o.f2.at(j, i), want, ms, "32s32f");
          // Rounding to an integer takes 0.5 and the other 0.1 is slack for the arithmetic. Times
          // 16 the slack grows to 1.6, while the rounding share stays 0.5.
          EXPECT_LE(std::fabs(o.i1.at(j, i) - want), 0.5 + 0.1) << "32s";
          EXPECT_LE(std::fabs(sc.at(j, i) - 16 * want), 0.5 + 1.6) << "32s x16";
        }
      EXPECT_TRUE(o.f1.paddingIntact());
      EXPECT_TRUE(o.i1.paddingIntact());
    }
  }
}

// The float forms evaluate groups of eight from the row start as
// ((TL - TR) - BL) + BR and the last W mod 8 pixels as (TL - TR) + (BR - BL),
// each squared corner rounded to single precision first. Large offsets make
// the two orders round differently.
TEST(RectStdDevUpright, FloatFormsFollowTheGroupAndTailOrders) {
  // The last corner lies at column 1 + 3 + 20 = 24 and row 1 + 2 + 2 = 5, so these are the
  // smallest tables that hold all corners.
  const int W = 21, H = 3, cols = W + 4, rows = H + 3;
  std::mt19937 g(5);
  std::vector<float> s(static_cast<size_t>(cols) * rows);
  std::vector<double> q(s.size());
  for (size_t k = 0; k < s.size(); ++k) {
    // Whole numbers below 2^24 are exact in a float, so these entries lose nothing. Floats near
    // 1e12 are 65536 apart, so rounding each squared corner first can differ from rounding the
    // difference of the doubles.
    s[k] = static_cast<float>(1e7 + (g() % 100000));
    q[k] = 1e12 + static_cast<double>(g() % 100000000);
  }
  const ImageRect r{1, 1, 3, 2};
  std::vector<float> out(static_cast<size_t>(W) * H);
  ASSERT_EQ(
      pxliRectStdDev_32f_C1R(s.data(), 4 * cols, q.data(), 8 * cols, out.data(), 4 * W, {W, H}, r),
      0);
  // Kept a float so that both divisions stay in single precision, as the exact comparison below
  // requires.
  const float area = 6.0f;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j) {
      auto S = [&](int rr, int cc) { return s[static_cast<size_t>(rr) * cols + cc]; };
      auto Q = [&](int rr, int cc) {
        return static_cast<float>(q[static_cast<size_t>(rr) * cols + cc]);
      };
      const int t = r.y + i, b = r.y + r.height + i, lft = r.x + j, rgt = r.x + r.width + j;
      float sum, sq;
      // With W 21 the bound is 16: columns 0 to 15 take the group order, 16 to 20 the tail order.
      if (j < W / 8 * 8) {
        sum = ((S(t, lft) - S(t, rgt)) - S(b, lft)) + S(b, rgt);
        sq = ((Q(t, lft) - Q(t, rgt)) - Q(b, lft)) + Q(b, rgt);
      } else {
        sum = (S(t, lft) - S(t, rgt)) + (S(b, rgt) - S(b, lft));
        sq = (Q(t, lft) - Q(t, rgt)) + (Q(b, rgt) - Q(b, lft));
      }
      const float mean = sum / area;
      const float var = sq / area - mean * mean;
      // The tables are random numbers and not integrals of an image, so the variance can come out
      // negative; the expected result is then 0 and not NaN.
      ASSERT_EQ(out[static_cast<size_t>(i) * W + j], std::sqrt(var > 0 ? var : 0.0f))
          << i << "," << j;
    }
}

TEST(RectStdDevUpright, ThreadedRowsEqualTheSingleThreadResult) {
  fakecore::Scope scope;
  const ImageRect r{1, 2, 6, 5};
  // 2100 x 3 has fewer rows than the larger teams have threads, and none of the thread counts
  // divides 61 rows evenly.
  for (RoiSize roi : {RoiSize{32, 32}, RoiSize{100, 100}, RoiSize{2100, 3}, RoiSize{45, 61}}) {
    Integrals in(roi.width + r.x + r.width - 1, roi.height + r.y + r.height - 1, false, 77);
    // Needed for every region, because the loop below leaves the limit at 40.
    fakecore::setThreadLimit(1);
    GuardedImage<float> ref(roi.width, roi.height);
    ASSERT_EQ(pxliRectStdDev_32f_C1R(in.s32f.data(), in.s32f.step(), in.q64.data(), in.q64.step(),
                                     ref.data(), ref.step(), roi, r),
              0);
    for (int threads : {2, 3, 8, 40}) {
      // The limit and the team size are separate controls, and setting one leaves the other as it
      // was, so both are set to the same count.
      fakecore::setThreadLimit(threads);
      fakecore::setTeamSize(threads);
      GuardedImage<float> got(roi.width, roi.height, 1, 4 * roi.width + 12);
      ASSERT_EQ(pxliRectStdDev_32f_C1R(in.s32f.data(), in.s32f.step(), in.q64.data(), in.q64.step(),
                                       got.data(), got.step(), roi, r),
                0);
      // Equality can be exact because the groups of eight count from the row start: a split
      // between rows does not change the order of any pixel's sum.
      EXPECT_EQ(got.pixels(), ref.pixels()) << threads << " threads " << roi.width;
      EXPECT_TRUE(got.paddingIntact());
    }
  }
}

TEST(RectStdDevTilted, AllFormsMatchWindowPixels) {
  // A tilted window also reaches left of its corner, so x must be at least y + height. The first
  // four meet that bound exactly and the last has one column to spare; the checks at the end
  // expect -6 when it is broken.
  const ImageRect rects[] = {{1, 0, 1, 1}, {2, 1, 1, 1}, {3, 1, 2, 2}, {4, 0, 3, 4}, {6, 2, 2, 3}};
  for (const ImageRect& r : rects) {
    for (int W : {1, 5, 9}) {
      const int H = 4;
      const int srcW = r.x + r.y + r.width + r.height + W;
      // The lowest window ends on the last source row. For the 1 x 1 window at (2, 1) the four
      // output rows use source rows 3 to 6, and srcH is 5 + 4 - 2 = 7.
      const int srcH = r.x + r.y + r.width + r.height + H - 2;
      Integrals in(srcW, srcH, true, 11 * W + r.x * 3 + r.y);
      Outputs o(W, H);
      GuardedImage<int32_t> sc(W, H);
      const RoiSize roi{W, H};
      ASSERT_EQ(pxliTiltedRectStdDev_32f_C1R(in.s32f.data(), in.s32f.step(), in.q64.data(),
                                             in.q64.step(), o.f1.data(), o.f1.step(), roi, r),
                0);
      ASSERT_EQ(pxliTiltedRectStdDev_32s32f_C1R(in.s32.data(), in.s32.step(), in.q64.data(),
                                                in.q64.step(), o.f2.data(), o.f2.step(), roi, r),
                0);
      ASSERT_EQ(pxliTiltedRectStdDev_32s_C1RSfs(in.s32.data(), in.s32.step(), in.q32.data(),
                                                in.q32.step(), o.i1.data(), o.i1.step(), roi, r, 0),
                0);
      // A positive scale divides, here by 2^3 = 8.
      ASSERT_EQ(pxliTiltedRectStdDev_32s_C1RSfs(in.s32.data(), in.s32.step(), in.q32.data(),
                                                in.q32.step(), sc.data(), sc.step(), roi, r, 3),
                0);
      for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
          // In the tilted frame a step in x goes one right and one down, a step in y one left and
          // one down, so the corner (3, 1) lands on column 2, row 4. The output position then
          // shifts it upright by j and i.
          const auto px = pxlref::tiltedWindow([&](int x, int y) { return in.pixel(x, y); },
                                               r.x - r.y + j, r.x + r.y + i, r.width, r.height);
          const double want = pxlref::stdDevOf(px);
          double ms = 0;
          for (int v : px) ms += static_cast<double>(v) * v / px.size();
          expectNear(o.f1.at(j, i), want, ms, "tilted 32f");
          expectNear(o.f2.at(j, i), want, ms, "tilted 32s32f");
          EXPECT_LE(std::fabs(o.i1.at(j, i) - want), 0.6) << "tilted 32s";
          EXPECT_LE(std::fabs(sc.at(j, i) - want / 8), 0.6) << "tilted 32s / 8";
        }
    }
  }
}

TEST(RectStdDevTilted, OneByOneWindowIsHalfTheDifferenceOfAPair) {
  Integrals in(6, 6, true, 3);
  const ImageRect r{3, 1, 1, 1};  // pixels 1 and 2 of source row 4
  GuardedImage<float> o(1, 1);
  ASSERT_EQ(pxliTiltedRectStdDev_32f_C1R(in.s32f.data(), in.s32f.step(), in.q64.data(),
                                         in.q64.step(), o.data(), o.step(), {1, 1}, r),
            0);
  // Two values both lie half their difference from their mean: 10 and 30 have mean 20 and
  // deviation 10.
  EXPECT_FLOAT_EQ(o.at(0, 0), std::fabs(in.pixel(1, 4) - in.pixel(2, 4)) / 2.0f);
}

TEST(RectStdDev, ConstantImageGivesZero) {
  for (bool tilted : {false, true}) {
    // An upright window sums 20 pixels to 4020 and their squares to 808020, so the squared mean
    // and the mean square are both 40401. The largest squared corner used, 16 * 14 * 40401 =
    // 9049824, is below 2^24 and exact in a float.
    Integrals in(40, 30, tilted, 1, 201, 201);
    const ImageRect r = tilted ? ImageRect{5, 2, 3, 2} : ImageRect{2, 3, 5, 4};
    const RoiSize roi{10, 8};
    Outputs o(10, 8);
    auto f32 = tilted ? pxliTiltedRectStdDev_32f_C1R : pxliRectStdDev_32f_C1R;
    auto s32f = tilted ? pxliTiltedRectStdDev_32s32f_C1R : pxliRectStdDev_32s32f_C1R;
    auto s32 = tilted ? pxliTiltedRectStdDev_32s_C1RSfs : pxliRectStdDev_32s_C1RSfs;
    ASSERT_EQ(f32(in.s32f.data(), in.s32f.step(), in.q64.data(), in.q64.step(), o.f1.data(),
                  o.f1.step(), roi, r),
              0);
    ASSERT_EQ(s32f(in.s32.data(), in.s32.step(), in.q64.data(), in.q64.step(), o.f2.data(),
                   o.f2.step(), roi, r),
              0);
    // Scale -20 multiplies by 1048576, so even a deviation of 5e-7 would round to 1 instead of 0.
    ASSERT_EQ(s32(in.s32.data(), in.s32.step(), in.q32.data(), in.q32.step(), o.i1.data(),
                  o.i1.step(), roi, r, -20),
              0);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(o.f1.at(j, i), 0.0f);
        EXPECT_EQ(o.f2.at(j, i), 0.0f);
        EXPECT_EQ(o.i1.at(j, i), 0);
      }
  }
}

// Two pixels 0 and 5 in a 2 x 1 window: a deviation of exactly 2.5.
TEST(RectStdDev, ScaledIntegerRoundsHalfUpAndSaturates) {
  GuardedImage<uint8_t> src(2, 1);
  src.at(0, 0) = 0;
  src.at(1, 0) = 5;
  // The last rows become 0, 0, 5 for the sums and 0, 0, 25 for the squares. The variance is then
  // 25 / 2 - 2.5 * 2.5 = 6.25.
  GuardedImage<int32_t> s(3, 2), q(3, 2);
  ASSERT_EQ(pxliSqrIntegral_8u32s_C1R(src.data(), 2, s.data(), s.step(), q.data(), q.step(), {2, 1},
                                      0, 0),
            0);
  struct Case {
    int scale;
    int32_t want;
  };
  // At scale 0 rounding half to even would give 2, not 3. Scale 1 rounds 1.25 to 1, and -30 would
  // need 2684354560, above INT32_MAX. The scales of 5000 ask for powers of two outside the range
  // of a double and must still end in INT32_MAX and 0.
  const Case cases[] = {{0, 3},           {1, 1},           {-2, 10},
                        {-30, INT32_MAX}, {-40, INT32_MAX}, {-5000, INT32_MAX},
                        {40, 0},          {5000, 0}};
  for (const Case& c : cases) {
    GuardedImage<int32_t> d(1, 1);
    ASSERT_EQ(pxliRectStdDev_32s_C1RSfs(s.data(), s.step(), q.data(), q.step(), d.data(), 4, {1, 1},
                                        {0, 0, 2, 1}, c.scale),
              0);
    EXPECT_EQ(d.at(0, 0), c.want) << "scale " << c.scale;
  }
}

TEST(RectStdDevChecks, StatusesInOrderAndNothingWritten) {
  std::vector<float> f(256, 0.0f);
  std::vector<double> q(256, 0.0);
  std::vector<int32_t> i(256, 0);
  // The value 7 is a marker: the last loop finds any element that a rejected call wrote, including
  // the 32s calls, which get this memory through a cast.
  std::vector<float> out(64, 7.0f);
  const RoiSize roi{4, 2};
  // N is the region width plus x plus the window width, 4 + 1 + 2.
  const ImageRect r{1, 1, 2, 2};  // N = 7: srcStep >= 28, sqrStep >= 56
  const ImageRect t{3, 1, 2, 2};  // tilted N = 11: srcStep >= 44, sqrStep >= 88
  struct Case {
    const char* what;
    StatusCode want, got;
  };
  // The calls run while this array is initialized. Each case breaks one condition, except the one
  // with both a short step and a bad rectangle: its -14 shows that steps are checked before the
  // rectangle. The -108 cases have steps that are long enough but no multiple of the element size,
  // such as 60 for doubles.
  const Case cases[] = {
      {"null src", -8, pxliRectStdDev_32f_C1R(nullptr, 28, q.data(), 56, out.data(), 16, roi, r)},
      {"null sqr", -8, pxliRectStdDev_32f_C1R(f.data(), 28, nullptr, 56, out.data(), 16, roi, r)},
      {"null dst", -8,
       pxliTiltedRectStdDev_32f_C1R(f.data(), 44, q.data(), 88, nullptr, 16, roi, t)},
      {"width 0", -6,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 56, out.data(), 16, {0, 2}, r)},
      {"src step short", -14,
       pxliRectStdDev_32f_C1R(f.data(), 24, q.data(), 56, out.data(), 16, roi, r)},
      {"sqr step short", -14,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 48, out.data(), 16, roi, r)},
      {"dst step short", -14,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 56, out.data(), 12, roi, r)},
      {"32s sqr short", -14,
       pxliRectStdDev_32s_C1RSfs(i.data(), 28, i.data(), 24, reinterpret_cast<int32_t*>(out.data()),
                                 16, roi, r, 0)},
      {"src misaligned", -108,
       pxliRectStdDev_32f_C1R(f.data(), 30, q.data(), 56, out.data(), 16, roi, r)},
      {"sqr misaligned", -108,
       pxliRectStdDev_32s32f_C1R(i.data(), 28, q.data(), 60, out.data(), 16, roi, r)},
      {"dst misaligned", -108,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 56, out.data(), 18, roi, r)},
      {"rect x -1", -6,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 56, out.data(), 16, roi, {-1, 1, 2, 2})},
      {"rect width 0", -6,
       pxliRectStdDev_32f_C1R(f.data(), 28, q.data(), 56, out.data(), 16, roi, {1, 1, 0, 2})},
      {"rect bad after step", -14,
       pxliRectStdDev_32f_C1R(f.data(), 4, q.data(), 56, out.data(), 16, roi, {-1, 1, 0, 2})},
      {"tilted left of row", -6,
       pxliTiltedRectStdDev_32f_C1R(f.data(), 44, q.data(), 88, out.data(), 16, roi, {2, 1, 2, 2})},
      {"tilted 32s left", -6,
       pxliTiltedRectStdDev_32s_C1RSfs(i.data(), 44, i.data(), 44,
                                       reinterpret_cast<int32_t*>(out.data()), 16, roi,
                                       {1, 1, 1, 1}, 0)},
      {"tilted src short", -14,
       pxliTiltedRectStdDev_32s32f_C1R(i.data(), 40, q.data(), 88, out.data(), 16, roi, t)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  for (float v : out) EXPECT_EQ(v, 7.0f);
}

}  // namespace
