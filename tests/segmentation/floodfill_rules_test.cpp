// The acceptance rules on values that matter: float equality (-0 and +0,
// NaN), the fixed window's clamping and its fill value inside the window,
// the floating range's ramps, NaN exceptions and tolerance checks, runs
// longer than a vector block, and three channels that must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "floodfill_forms.h"

namespace {

using namespace floodtest;
using pxltest::flood::Plane;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

template <class T>
Form<T> find(const std::string& name) {
  for (auto& f : allForms<T>())
    if (f.name == name) return f;
  ADD_FAILURE() << "no form " << name;
  return allForms<T>()[0];
}

template <class T>
Case<T> oneChannel(const std::vector<std::vector<T>>& rows, int sx, int sy, T newVal, T minD = 0,
                   T maxD = 0) {
  Case<T> k;
  k.plane.h = static_cast<int>(rows.size());
  k.plane.w = static_cast<int>(rows[0].size());
  for (auto& r : rows) k.plane.v.insert(k.plane.v.end(), r.begin(), r.end());
  k.sx = sx;
  k.sy = sy;
  k.newVal[0] = newVal;
  k.minD[0] = minD;
  k.maxD[0] = maxD;
  return k;
}

TEST(FloodFillPlain, FloatEquality) {
  for (const char* name : {"4Con_32f_C1", "8Con_32f_C1"}) {
    const auto f = find<float>(name);
    // A NaN seed equals nothing, not even the NaN beside it.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{kNaN, kNaN}, {kNaN, 1}}, 0, 0, 3.0f)), 1.0);
    // +0 beside a -0 seed joins; NaN pixels never do.
    EXPECT_EQ(
        runAndCompare(f, oneChannel<float>({{-0.0f, 0.0f, kNaN}, {kNaN, -0.0f, 0.0f}}, 0, 0, 5.0f)),
        4.0);
    // A -0 seed with newVal +0 returns at once, nothing written.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{-0.0f, 0.0f}}, 0, 0, 0.0f)), 0.0);
  }
}

template <class T>
class FloodFillChannels : public ::testing::Test {};
using ElementTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(FloodFillChannels, ElementTypes);
TYPED_TEST(FloodFillChannels, EveryChannelMustMatch) {
  using T = TypeParam;
  for (const auto& f : allForms<T>()) {
    if (f.channels != 3) continue;
    Case<T> k;
    k.plane.w = 3;
    k.plane.h = 2;
    k.plane.c = 3;
    // Seed (0,0) = 5,5,5; (1,0) differs by 3 in channel 2 only; row 1 all 5.
    k.plane.v = {T(5), T(5), T(5), T(5), T(5), T(8), T(5), T(5), T(5),
                 T(5), T(5), T(5), T(5), T(5), T(5), T(9), T(5), T(5)};
    setAll(k.newVal, 1);
    setAll(k.minD, 1);
    setAll(k.maxD, 1);
    k.sx = 0;
    k.sy = 0;
    runAndCompare(f, k);
    // A seed holding newVal in two channels only is filled.
    k.newVal[2] = T(7);
    k.newVal[0] = k.newVal[1] = T(5);
    runAndCompare(f, k);
    // All three: the plain and fixed-range fills return at once.
    k.newVal[2] = T(5);
    runAndCompare(f, k);
  }
}

// Runs found by an examination and grown over whole vector blocks: every
// length and every place of the stopping pixel, up to the last column.
TEST(FloodFillWideRuns, EveryLengthAndEnd) {
  const std::vector<Form<uint8_t>> f8 = {find<uint8_t>("4Con_8u_C1"), find<uint8_t>("8Con_8u_C1"),
                                         find<uint8_t>("Range4Con_8u_C1"),
                                         find<uint8_t>("Range8Con_8u_C1")};
  const std::vector<Form<float>> f32 = {find<float>("4Con_32f_C1"), find<float>("8Con_32f_C1")};
  for (int w = 1; w <= 70; ++w)
    for (int stop = 0; stop <= w; stop += (w > 40 ? 3 : 1)) {
      std::vector<std::vector<uint8_t>> rows(2, std::vector<uint8_t>(w, 7));
      for (int x = 1; x < w; ++x) rows[1][x] = 0;
      if (stop < w) rows[0][stop] = 200;
      for (const auto& f : f8) {
        auto k = oneChannel<uint8_t>(rows, 0, 1, 1, 2, 2);
        runAndCompare(f, k);
        // Seeded in the long row itself: the seed run grows the same way.
        k.sy = 0;
        k.sx = std::min(stop + 1, w - 1);
        runAndCompare(f, k);
      }
      std::vector<std::vector<float>> rf(2, std::vector<float>(w, 7.0f));
      for (int x = 1; x < w; ++x) rf[1][x] = 0.0f;
      if (stop < w) rf[0][stop] = kNaN;
      if (stop + 1 < w) rf[0][stop + 1] = -7.0f;
      for (const auto& f : f32) runAndCompare(f, oneChannel<float>(rf, 0, 1, 1.0f));
    }
}

// Floating-range runs grown 16 pixels at a time: a row whose neighbours
// differ too much joins only through the span beside it, so the run ends
// where the span ends (one column later 8-connected) or at a stopping pixel.
template <class T>
void gradRunsThroughTheSpan() {
  for (const auto& f : formsOf<T>(Rule::Grad)) {
    if (f.channels != 1) continue;
    for (int w = 1; w <= 70; ++w)
      for (int spanEnd : {0, w / 3, w - 1})
        for (int stop = 0; stop <= w; stop += (w > 40 ? 5 : 2)) {
          std::vector<std::vector<T>> rows(3, std::vector<T>(w, T(100)));
          for (int x = 0; x < w; ++x) {
            rows[0][x] = T(x % 2 ? 10 : 20);
            if (x <= spanEnd) rows[1][x] = T(15);
          }
          if (stop < w) rows[0][stop] = T(60);
          runAndCompare(f, oneChannel<T>(rows, 0, 1, T(1), T(5), T(5)));
          runAndCompare(f, oneChannel<T>(rows, spanEnd, 1, T(1), T(5), T(5)));
        }
  }
}

TEST(FloodFillGrad, WideRunsThroughTheSpan) {
  gradRunsThroughTheSpan<uint8_t>();
  gradRunsThroughTheSpan<uint16_t>();
  gradRunsThroughTheSpan<float>();
}

TEST(FloodFillRange, WindowClampsToTheElementRange) {
  const auto r8 = find<uint8_t>("Range4Con_8u_C1");
  // seed 10, minDelta 20: 0 to 10 + maxDelta.
  EXPECT_EQ(runAndCompare(r8, oneChannel<uint8_t>({{10, 0, 3, 13, 14, 2}}, 0, 0, 99, 20, 3)), 4.0);
  // seed 250, maxDelta 20: up to 255.
  EXPECT_EQ(runAndCompare(r8, oneChannel<uint8_t>({{250, 255, 240, 1}}, 0, 0, 9, 10, 20)), 3.0);
  const auto r16 = find<uint16_t>("Range8Con_16u_C1");
  EXPECT_EQ(runAndCompare(r16, oneChannel<uint16_t>({{65530, 65535, 65430, 0}}, 0, 0, 9, 100, 100)),
            3.0);
  // Two rows of 40: the other row 10 below, 10 above, or 20 above / below.
  for (uint8_t other : {uint8_t(130), uint8_t(100), uint8_t(140), uint8_t(110)}) {
    std::vector<std::vector<uint8_t>> rows = {std::vector<uint8_t>(40, 120),
                                              std::vector<uint8_t>(40, other)};
    EXPECT_EQ(runAndCompare(r8, oneChannel<uint8_t>(rows, 13, 0, 1, 20, 20)), 80.0);
  }
  // seed 100 +- 5, newVal 200: the connected pixels of 95 to 105 and no more.
  EXPECT_EQ(runAndCompare(r8, oneChannel<uint8_t>({{100, 95, 105, 94, 100}, {106, 101, 0, 0, 0}}, 0,
                                                  0, 200, 5, 5)),
            4.0);
}

TEST(FloodFillRange, FloatWindow) {
  for (const char* name : {"Range4Con_32f_C1", "Range8Con_32f_C1"}) {
    const auto f = find<float>(name);
    // seed 5, minDelta -1, maxDelta 2: window [6, 7]; the seed is painted anyway.
    EXPECT_EQ(runAndCompare(
                  f, oneChannel<float>({{5, 5, 6.5f}, {6.5f, 9, 6.5f}}, 0, 0, 0.0f, -1.0f, 2.0f)),
              2.0);
    // A NaN tolerance makes the window empty.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{5, 5}, {5, 5}}, 0, 0, 1.0f, kNaN, 1.0f)), 1.0);
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{5, 5}, {5, 5}}, 1, 1, 1.0f, 1.0f, kNaN)), 1.0);
    // NaN pixels never join, infinite tolerances included.
    EXPECT_EQ(runAndCompare(
                  f, oneChannel<float>({{5, -3, kNaN}, {1e30f, kNaN, 2}}, 0, 0, 1.0f, kInf, kInf)),
              f.conn == 8 ? 4.0 : 3.0);
  }
}

// A fill value inside the window: painted pixels would join again; the fill
// ends and paints every pixel of the region once (a ring, whose traversal
// comes back to its start, and a solid block).
template <class T>
class FloodFillRangeInside : public ::testing::Test {};
TYPED_TEST_SUITE(FloodFillRangeInside, ElementTypes);
TYPED_TEST(FloodFillRangeInside, NewValueInsideTheWindow) {
  using T = TypeParam;
  std::vector<std::vector<int>> ring(9, std::vector<int>(11, 0));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x)
      ring[y][x] =
          (y == 1 || y == 7 || x == 1 || x == 9) && y > 0 && y < 8 && x > 0 && x < 10 ? 10 : 30;
  for (const auto& f : formsOf<T>(Rule::Range)) {
    Case<T> k;
    k.plane = planeFrom<T>(ring, f.channels);
    k.sx = 1;
    k.sy = 4;
    setAll(k.newVal, 11);
    setAll(k.minD, 2);
    setAll(k.maxD, 2);
    EXPECT_EQ(runAndCompare(f, k), 2.0 * 9 + 2.0 * 5) << f.name;
    k.plane = planeFrom<T>(std::vector<std::vector<int>>(6, std::vector<int>(7, 10)), f.channels);
    EXPECT_EQ(runAndCompare(f, k), 42.0) << f.name;
    // Another seed and another fill value inside the window.
    k.sx = 6;
    k.sy = 5;
    setAll(k.newVal, 9);
    EXPECT_EQ(runAndCompare(f, k), 42.0) << f.name;
  }
}

TEST(FloodFillGrad, RampsFollowTheNeighbour) {
  for (const auto& f : formsOf<uint8_t>(Rule::Grad)) {
    if (f.channels != 1) continue;
    // Upwards by one: the whole ramp from 10, the seed alone from 13.
    EXPECT_EQ(runAndCompare(f, oneChannel<uint8_t>({{10, 11, 12, 13}}, 0, 0, 0, 0, 1)), 4.0);
    EXPECT_EQ(runAndCompare(f, oneChannel<uint8_t>({{10, 11, 12, 13}}, 3, 0, 0, 0, 1)), 1.0);
    // Neighbours compared with the values before the call, not the paint.
    EXPECT_EQ(runAndCompare(f, oneChannel<uint8_t>({{0, 5, 10}}, 0, 0, 100, 5, 5)), 3.0);
    // A seed that already holds newVal is filled and reported.
    EXPECT_EQ(runAndCompare(f, oneChannel<uint8_t>({{7, 7}, {7, 30}}, 0, 0, 7, 0, 0)), 3.0);
    // A diagonal line: 8-connected follows it, 4-connected keeps the seed.
    EXPECT_EQ(
        runAndCompare(f, oneChannel<uint8_t>({{50, 0, 0}, {0, 50, 0}, {0, 0, 50}}, 1, 1, 1, 0, 0)),
        f.conn == 8 ? 3.0 : 1.0);
    // A ramp down a column and along a row, both directions of tolerance.
    runAndCompare(f,
                  oneChannel<uint8_t>({{20, 30, 40}, {19, 200, 41}, {17, 16, 42}}, 2, 2, 1, 10, 2));
    runAndCompare(f,
                  oneChannel<uint8_t>({{20, 30, 40}, {19, 200, 41}, {17, 16, 42}}, 0, 2, 1, 2, 10));
  }
  // 16u tolerances are exact, with no clamping: 65535 joins from 65534 + 1.
  for (const auto& f : formsOf<uint16_t>(Rule::Grad)) {
    if (f.channels != 1) continue;
    EXPECT_EQ(runAndCompare(f, oneChannel<uint16_t>({{65534, 65535, 0, 65535}}, 0, 0, 1, 0, 1)),
              2.0);
  }
}

TEST(FloodFillGrad, ThreeChannelsFromTheSameNeighbour) {
  for (const auto& f : formsOf<uint8_t>(Rule::Grad)) {
    if (f.channels != 3 || f.conn != 4) continue;
    // Pixel (1,1): channel 0 is within 1 of (1,0) only, channel 1 within 1
    // of (0,1) only; it must not join. (0,1) and (1,0) join from the seed.
    Case<uint8_t> k;
    k.plane.w = 2;
    k.plane.h = 2;
    k.plane.c = 3;
    k.plane.v = {10, 10, 10, 20, 10, 10, 10, 20, 10, 21, 21, 10};
    setAll(k.newVal, 0);
    k.minD[0] = 0;
    k.maxD[0] = 10;
    k.minD[1] = 0;
    k.maxD[1] = 10;
    k.minD[2] = 0;
    k.maxD[2] = 0;
    EXPECT_EQ(runAndCompare(f, k), 3.0);
  }
}

TEST(FloodFillGrad, FloatNaNs) {
  for (const auto& f : formsOf<float>(Rule::Grad)) {
    if (f.channels != 1) continue;
    // A NaN beside the seed joins the seed's run, and so does the pixel
    // after it; a filled NaN lets nothing of the next row join through it.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{5, kNaN, 100, 400}, {9, 5, 9, 400}}, 0, 0, 1.0f,
                                                 1.0f, 1.0f)),
              f.conn == 8 ? 4.0 : 3.0);
    // NaN tolerances, or infinite ones (o is NaN): the whole seed row.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{1, 50, -7}, {1, 1, 1}}, 1, 0, 0.0f, kNaN, 1.0f)),
              3.0);
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{1, 50, -7}, {1, 1, 1}}, 1, 0, 0.0f, kInf, kInf)),
              3.0);
    // Elsewhere a NaN pixel never joins.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{1, 1}, {kNaN, 1}}, 0, 0, 0.0f, 5.0f, 5.0f)),
              3.0);
    // -0 tolerances are accepted.
    EXPECT_EQ(runAndCompare(f, oneChannel<float>({{2, 2}, {2, 3}}, 0, 0, 0.0f, -0.0f, -0.0f)), 3.0);
  }
}

TEST(FloodFillGrad, NegativeFloatToleranceIsOutOfRange) {
  pxltest::GuardedImage<float> img(3, 2, 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) img.row(y)[x] = 1.0f;
  const auto before = img.pixels();
  int n = 0;
  ASSERT_EQ(pxliFloodFillGetSize_Grad({3, 2}, &n), StatusOk);
  std::vector<uint8_t> buf(n, 0x11);
  FloodFillRegion r;
  std::memset(&r, 0x22, sizeof r);
  const float nv[3] = {0, 0, 0}, ok[3] = {1, 1, 1};
  const float neg1[3] = {1, -0.5f, 1}, neg2[3] = {1, 1, -1e-30f};
  const ImagePoint s{0, 0};
  EXPECT_EQ(pxliFloodFill_Grad4Con_32f_C3IR(img.data(), img.step(), {3, 2}, s, nv, neg1, ok, &r,
                                            buf.data()),
            StatusOutOfRange);
  EXPECT_EQ(pxliFloodFill_Grad8Con_32f_C3IR(img.data(), img.step(), {3, 2}, s, nv, ok, neg2, &r,
                                            buf.data()),
            StatusOutOfRange);
  EXPECT_EQ(pxliFloodFill_Grad4Con_32f_C1IR(img.data(), 12, {1, 2}, s, 0, -1, 1, &r, buf.data()),
            StatusOutOfRange);
  // Step and seed are checked first.
  EXPECT_EQ(pxliFloodFill_Grad8Con_32f_C1IR(img.data(), 2, {3, 2}, s, 0, -1, 1, &r, buf.data()),
            StatusBadStep);
  EXPECT_EQ(
      pxliFloodFill_Grad8Con_32f_C1IR(img.data(), 36, {3, 2}, {3, 0}, 0, -1, 1, &r, buf.data()),
      StatusOutOfRange);
  EXPECT_EQ(img.pixels(), before);
  EXPECT_EQ(buf, std::vector<uint8_t>(n, 0x11));
  // A negative integer tolerance cannot be expressed; the fixed range takes
  // negative float tolerances as they are.
  EXPECT_EQ(pxliFloodFill_Range4Con_32f_C1IR(img.data(), 36, {3, 2}, s, 0, -1, 1, &r, buf.data()),
            StatusOk);
}

}  // namespace
