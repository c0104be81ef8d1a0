// The 3x3 peak finder against a plain neighbourhood test: both norms, both
// types, borders from 1 to half the region, thresholds around the values,
// a full list that stops early; the smallest 32-bit value as a peak; the
// argument checks and the buffer query.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_minmax.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// Overloads on the pixel type, so that the templates below reach the 32f or the 32s function
// through one name.
StatusCode callPeaks(const float* p, int step, RoiSize roi, float t, ImagePoint* pk, int max,
                     int* n, int norm, int border, uint8_t* buf) {
  return pxliFindPeaks3x3_32f_C1R(p, step, roi, t, pk, max, n, norm, border, buf);
}
StatusCode callPeaks(const int32_t* p, int step, RoiSize roi, int32_t t, ImagePoint* pk, int max,
                     int* n, int norm, int border, uint8_t* buf) {
  return pxliFindPeaks3x3_32s_C1R(p, step, roi, t, pk, max, n, norm, border, buf);
}

// Values from a small range so that plateaus and ties are common.
template <class T>
::testing::AssertionResult peaksMatch(int W, int H, T threshold, int maxCount, int norm, int border,
                                      uint32_t seed) {
  // The seed pads the rows by 0, 1 or 2 elements. Both types are 4 bytes wide, so the step stays a
  // multiple of the element: width 3 with seed 2 gives 20.
  GuardedImage<T> img(W, H, 1, 4 * W + 4 * (seed % 3));
  std::mt19937 gen(seed);
  // The remainder is cast to int before the 4 is taken off, as an unsigned difference would wrap
  // below zero; the values run from -4 to 4.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.at(x, y) = static_cast<T>(static_cast<int>(gen() % 9) - 4);
  int bytes = 0;
  if (pxliFindPeaks3x3GetBufferSize_32f_C1R(W, &bytes) != StatusOk)
    return ::testing::AssertionFailure();
  pxltest::GarbageBuffer buf(bytes, seed,
                             seed % 2 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
  // Room for exactly maxCount entries, so a finder that ignores the cap writes past the end of the
  // list.
  GuardedBuffer list(sizeof(ImagePoint) * maxCount);
  auto* peaks = reinterpret_cast<ImagePoint*>(list.data());
  int count = -1;
  const StatusCode st = callPeaks(img.data(), img.step(), RoiSize{W, H}, threshold, peaks, maxCount,
                                  &count, norm, border, buf.data());
  if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
  // The reference gets the same maxCount, so a shortened list matches only if both find the peaks
  // in the same order. The counts are compared first, which keeps want[i] in range below.
  const auto want =
      pxltest::minmax::refPeaks(img.pixels(), W, H, threshold, maxCount, norm, border);
  if (count != static_cast<int>(want.size()))
    return ::testing::AssertionFailure()
           << W << "x" << H << " norm " << norm << " border " << border << ": " << count
           << " peaks, want " << want.size();
  for (int i = 0; i < count; ++i)
    if (peaks[i].x != want[i].x || peaks[i].y != want[i].y)
      return ::testing::AssertionFailure()
             << "peak " << i << " at " << peaks[i].x << "," << peaks[i].y;
  return ::testing::AssertionSuccess();
}

template <class T>
void sweep() {
  // The largest border leaves little or nothing: 33 by 31 with border 15 tests 3 by 1 points, 4 by
  // 4 with border 2 none. Magnitudes end at 4, so threshold 3 keeps only 4 and -4, while -1 lets
  // zeros through. 10000 exceeds the pixel count of each region, so that list is never cut.
  uint32_t seed = 1;
  for (RoiSize roi : {RoiSize{3, 3}, RoiSize{4, 4}, RoiSize{5, 9}, RoiSize{17, 6}, RoiSize{33, 31},
                      RoiSize{70, 12}})
    for (int norm : {0, 1})
      for (int border = 1; border <= std::min(roi.width, roi.height) / 2; ++border)
        for (T threshold : {T(-1), T(0), T(2), T(3)})
          for (int maxCount : {1, 3, 10000})
            ASSERT_TRUE(
                peaksMatch<T>(roi.width, roi.height, threshold, maxCount, norm, border, ++seed));
}

TEST(FindPeaks3x3, MatchesPlainNeighbourhoodTest32f) { sweep<float>(); }
TEST(FindPeaks3x3, MatchesPlainNeighbourhoodTest32s) { sweep<int32_t>(); }

TEST(FindPeaks3x3, NeighbourhoodShapesAndSigns) {
  // A diagonal neighbour above the centre stops a peak of the square only.
  std::vector<float> img = {9, 0, 0, 0, 5, 0, 0, 0, 0};
  std::vector<uint8_t> buf(256);
  ImagePoint pk[4];
  int n = -1;
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, 1.0f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 0);
  // Norm 1 looks at the four edge neighbours alone, all 0 here, so the 9 in the corner no longer
  // counts and 5 exceeds the threshold 1.
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, 1.0f, pk, 4, &n, 1, 1, buf.data()),
      StatusOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pk[0].x, 1);
  EXPECT_EQ(pk[0].y, 1);
  // A negative minimum is a peak below its magnitude; zero only with a
  // negative threshold.
  img = {0, 0, 0, 0, -3, 0, 0, 0, 0};
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, 2.9f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 1);
  // The magnitude must be strictly above the threshold: 3 passes 2.9 and fails 3.0.
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, 3.0f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 0);
  img.assign(9, 0.0f);
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, 0.0f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, -0.5f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 1);
  // A NaN is never a peak.
  img.assign(9, -1.0f);
  // The threshold of -5 lets every magnitude through, so only the comparisons with the NaN can
  // keep the centre out.
  img[4] = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(
      pxliFindPeaks3x3_32f_C1R(img.data(), 12, RoiSize{3, 3}, -5.0f, pk, 4, &n, 0, 1, buf.data()),
      StatusOk);
  EXPECT_EQ(n, 0);
}

// The smallest 32-bit value has magnitude 2^31: it is the minimum of its
// neighbourhood and exceeds every threshold, also the largest.
TEST(FindPeaks3x3, SmallestInt32IsAPeak) {
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  std::vector<int32_t> img(25, 7);
  // Index 12 is column 2 of row 2. The 7s do not exceed even the smallest threshold, 7, so the
  // centre is the one peak. Its magnitude does not fit int32_t, so a signed 32-bit absolute value
  // would not do.
  img[12] = lowest;
  std::vector<uint8_t> buf(512);
  ImagePoint pk[9];
  int n = -1;
  for (int32_t t : {7, 1000, std::numeric_limits<int32_t>::max()}) {
    ASSERT_EQ(
        pxliFindPeaks3x3_32s_C1R(img.data(), 20, RoiSize{5, 5}, t, pk, 9, &n, 0, 1, buf.data()),
        StatusOk);
    ASSERT_EQ(n, 1) << t;
    EXPECT_EQ(pk[0].x, 2);
    EXPECT_EQ(pk[0].y, 2);
  }
}

// An isolated infinity is the extremum of its neighbourhood and is listed,
// as a huge finite value is; infinities beside equal ones tie as usual.
TEST(FindPeaks3x3, InfinitiesArePeaks) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float centre, neighbour;
    int norm;
    int expected;
  };
  // Border 1 leaves 3 by 3 points. Neighbours of magnitude 1 stay under the threshold 2, giving 1;
  // equal infinities all tie, giving 9. In the last case the centre 1 is under the threshold and
  // the eight infinities around it count.
  const Case cases[] = {
      {inf, 1.0f, 0, 1},   {-inf, 1.0f, 0, 1}, {inf, 1.0f, 1, 1},  {-inf, -1.0f, 1, 1},
      {3e38f, 1.0f, 0, 1}, {inf, inf, 0, 9},   {-inf, -inf, 1, 9}, {1.0f, inf, 0, 8},
  };
  for (const Case& c : cases) {
    std::vector<float> img(25, c.neighbour);
    img[12] = c.centre;
    std::vector<uint8_t> buf(512);
    ImagePoint pk[9];
    int n = -1;
    ASSERT_EQ(pxliFindPeaks3x3_32f_C1R(img.data(), 20, RoiSize{5, 5}, 2.0f, pk, 9, &n, c.norm, 1,
                                       buf.data()),
              StatusOk);
    EXPECT_EQ(n, c.expected) << c.centre << " among " << c.neighbour << ", norm " << c.norm;
    if (c.expected == 1 && n == 1) { EXPECT_TRUE(pk[0].x == 2 && pk[0].y == 2); }
  }
}

TEST(FindPeaks3x3, ArgumentChecksInOrderAndNothingWritten) {
  std::vector<float> img(16, 5.0f);
  std::vector<uint8_t> buf(512, 0xEE);
  ImagePoint pk[4] = {};
  int n = -77;
  const RoiSize r4{4, 4};
  float* p = img.data();
  uint8_t* b = buf.data();
  struct Case {
    const float* src;
    int step;
    RoiSize roi;
    ImagePoint* pk;
    int max;
    int* n;
    int norm, border;
    uint8_t* buf;
    StatusCode want;
  };
  // Rows take 16 bytes, so 15 is both too short and uneven and must report the short step, while
  // 18 is long enough but no multiple of 4. Step 15 with norm 2 shows that the step is checked
  // before the norm. Border 2 fails on height 3, since 3 / 2 is 1.
  const Case cases[] = {
      {nullptr, 16, r4, pk, 4, &n, 0, 1, b, StatusNullPointer},
      {p, 16, r4, nullptr, 4, &n, 0, 1, b, StatusNullPointer},
      {p, 16, r4, pk, 4, nullptr, 0, 1, b, StatusNullPointer},
      {p, 16, r4, pk, 4, &n, 0, 1, nullptr, StatusNullPointer},
      {p, 16, RoiSize{0, 4}, pk, 4, &n, 0, 1, b, StatusBadSize},
      {p, 16, RoiSize{4, 0}, pk, 4, &n, 0, 1, b, StatusBadSize},
      {p, 16, r4, pk, 0, &n, 0, 1, b, StatusBadSize},
      {p, 16, r4, pk, 4, &n, 0, 0, b, StatusBadSize},
      {p, 12, RoiSize{3, 3}, pk, 4, &n, 0, 2, b, StatusBadSize},
      {p, 16, RoiSize{4, 3}, pk, 4, &n, 0, 2, b, StatusBadSize},
      {p, 15, r4, pk, 4, &n, 0, 1, b, StatusBadStep},
      {p, 18, r4, pk, 4, &n, 0, 1, b, StatusStepNotElementMultiple},
      {p, 15, r4, pk, 4, &n, 2, 1, b, StatusBadStep},
      {p, 16, r4, pk, 4, &n, 2, 1, b, StatusBadArgument},
      {p, 16, r4, pk, 4, &n, -1, 1, b, StatusBadArgument},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxliFindPeaks3x3_32f_C1R(c.src, c.step, c.roi, 1.0f, c.pk, c.max, c.n, c.norm,
                                       c.border, c.buf),
              c.want);
  // None of the refused calls may touch the count or the work buffer, so both must still hold
  // their starting values.
  EXPECT_EQ(n, -77);
  for (uint8_t v : buf) ASSERT_EQ(v, 0xEE);
  // Border half the region is accepted and leaves nothing to test.
  ASSERT_EQ(pxliFindPeaks3x3_32f_C1R(p, 16, r4, 1.0f, pk, 4, &n, 0, 2, b), StatusOk);
  EXPECT_EQ(n, 0);
  // Plateaus are not suppressed: a flat image of 5 is all peaks above 4.
  ASSERT_EQ(pxliFindPeaks3x3_32f_C1R(p, 16, r4, 4.0f, pk, 4, &n, 0, 1, b), StatusOk);
  // Border 1 in 4 by 4 leaves 2 by 2 points, which just fill the list of 4.
  EXPECT_EQ(n, 4);
  ASSERT_EQ(pxliFindPeaks3x3_32f_C1R(p, 16, r4, 5.0f, pk, 4, &n, 0, 1, b), StatusOk);
  EXPECT_EQ(n, 0);
}

TEST(FindPeaks3x3, BufferQuery) {
  int size = -1;
  // The query accepts a width too small for a 3x3 neighbourhood. Both answers are exact, so a
  // change to the buffer layout that alters the size shows here.
  EXPECT_EQ(pxliFindPeaks3x3GetBufferSize_32f_C1R(1, &size), StatusOk);
  EXPECT_EQ(size, 160);
  EXPECT_EQ(pxliFindPeaks3x3GetBufferSize_32s_C1R(100, &size), StatusOk);
  EXPECT_EQ(size, 3360);
  // Set back so that the last check can tell whether a call refused for its size stored anything.
  size = -1;
  EXPECT_EQ(pxliFindPeaks3x3GetBufferSize_32s_C1R(0, &size), StatusBadSize);
  EXPECT_EQ(pxliFindPeaks3x3GetBufferSize_32f_C1R(5, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliFindPeaks3x3GetBufferSize_32f_C1R(std::numeric_limits<int>::max(), &size),
            StatusBadSize);
  EXPECT_EQ(size, -1);
}

}  // namespace
