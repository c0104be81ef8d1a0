// The rectangular min/max filters against the plain rectangle extremum for
// every type and channel count: windows 1xN, Nx1 and NxN from 1 to 101 with
// anchors at the corners, the centre and outside the region after clipping;
// every column-kernel height on both sides of its height threshold; the
// small-image tables against the large-image path; both sides of the
// streaming threshold; the argument checks and the buffer query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_minmax.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using pxltest::minmax::refRect;

template <class T>
using Filter = StatusCode (*)(const T*, int, T*, int, RoiSize, RoiSize, ImagePoint, uint8_t*);
using Query = StatusCode (*)(int, RoiSize, int*);

template <class T>
struct Family {
  Filter<T> filter;
  Query query;
  int ch;
  bool isMax;
};

const Family<uint8_t> k8u[] = {
    {pxliFilterMaxBorderReplicate_8u_C1R, pxliFilterMaxGetBufferSize_8u_C1R, 1, true},
    {pxliFilterMinBorderReplicate_8u_C1R, pxliFilterMinGetBufferSize_8u_C1R, 1, false},
    {pxliFilterMaxBorderReplicate_8u_C3R, pxliFilterMaxGetBufferSize_8u_C3R, 3, true},
    {pxliFilterMinBorderReplicate_8u_C3R, pxliFilterMinGetBufferSize_8u_C3R, 3, false},
    {pxliFilterMaxBorderReplicate_8u_C4R, pxliFilterMaxGetBufferSize_8u_C4R, 4, true},
    {pxliFilterMinBorderReplicate_8u_C4R, pxliFilterMinGetBufferSize_8u_C4R, 4, false},
};
const Family<float> k32f[] = {
    {pxliFilterMaxBorderReplicate_32f_C1R, pxliFilterMaxGetBufferSize_32f_C1R, 1, true},
    {pxliFilterMinBorderReplicate_32f_C1R, pxliFilterMinGetBufferSize_32f_C1R, 1, false},
    {pxliFilterMaxBorderReplicate_32f_C3R, pxliFilterMaxGetBufferSize_32f_C3R, 3, true},
    {pxliFilterMinBorderReplicate_32f_C3R, pxliFilterMinGetBufferSize_32f_C3R, 3, false},
    {pxliFilterMaxBorderReplicate_32f_C4R, pxliFilterMaxGetBufferSize_32f_C4R, 4, true},
    {pxliFilterMinBorderReplicate_32f_C4R, pxliFilterMinGetBufferSize_32f_C4R, 4, false},
};

// Runs one filter on a random W x H image with padded steps (none with
// padElems 0: then rows of 16-byte multiples start on 16-byte boundaries) and a buffer of
// garbage of exactly the query's size, and compares with the reference.
template <class T>
::testing::AssertionResult runCase(const Family<T>& f, int W, int H, RoiSize mask,
                                   ImagePoint anchor, uint32_t seed, int padElems = 3,
                                   bool tightStart = false) {
  const int es = sizeof(T);
  const int step = (W * f.ch + padElems) * es;
  GuardedImage<T> src(W, H, f.ch, step);
  GuardedImage<T> dst(W, H, f.ch, step + (padElems ? es : 0),
                      tightStart ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
  pxltest::fillRandom(src, seed, -50.0, 50.0);
  int bytes = 0;
  if (f.query(W, mask, &bytes) != StatusOk) return ::testing::AssertionFailure() << "query";
  pxltest::GarbageBuffer buf(bytes, seed + 1,
                             (seed & 1) ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
  const StatusCode st = f.filter(src.data(), src.step(), dst.data(), dst.step(), RoiSize{W, H},
                                 mask, anchor, buf.data());
  if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
  const auto want = refRect(src.pixels(), W, H, f.ch, mask, anchor, f.isMax);
  const auto got = dst.pixels();
  for (size_t i = 0; i < want.size(); ++i)
    if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0)
      return ::testing::AssertionFailure()
             << "ch " << f.ch << (f.isMax ? " max " : " min ") << W << "x" << H << " mask "
             << mask.width << "x" << mask.height << " anchor " << anchor.x << "," << anchor.y
             << " element " << i << ": " << +got[i] << " want " << +want[i];
  if (!dst.paddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

template <class T, size_t N>
void sweepWindows(const Family<T> (&families)[N], const std::vector<RoiSize>& sizes) {
  const int sides[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                       12, 13, 14, 15, 16, 17, 31, 33, 64, 65, 101};
  uint32_t seed = 1;
  for (const auto& f : families)
    for (RoiSize roi : sizes)
      for (int n : sides)
        for (RoiSize mask : {RoiSize{n, n}, RoiSize{1, n}, RoiSize{n, 1}}) {
          const ImagePoint anchors[] = {{mask.width / 2, mask.height / 2},
                                        {0, 0},
                                        {mask.width - 1, mask.height - 1},
                                        {mask.width - 1, 0}};
          for (ImagePoint a : anchors) {
            const uint32_t s = ++seed;
            ASSERT_TRUE(runCase(f, roi.width, roi.height, mask, a, s, s % 4, s % 3 == 0));
          }
        }
}

const std::vector<RoiSize> kSizes = {{1, 1},  {1, 9},  {9, 1},   {2, 2},   {5, 5},
                                     {17, 6}, {6, 10}, {33, 11}, {70, 13}, {31, 70}};

TEST(MinMaxFilters, EveryWindowShape8u) { sweepWindows(k8u, kSizes); }
TEST(MinMaxFilters, EveryWindowShape32f) { sweepWindows(k32f, kSizes); }

// Every mask height and anchor row on heights 1 to 24: the column kernels of
// heights 1, 3 and 5 on regions at least twice as high, the van Herk column
// kernel below that and for every other height.
TEST(MinMaxFilters, EveryColumnHeightAndAnchor) {
  uint32_t seed = 100;
  for (int H = 1; H <= 24; ++H)
    for (int mH = 1; mH <= 13; ++mH)
      for (int ay = 0; ay < mH; ++ay) {
        ASSERT_TRUE(runCase(k8u[H % 2], 19, H, RoiSize{2, mH}, ImagePoint{1, ay}, ++seed));
        ASSERT_TRUE(runCase(k32f[H % 2], 7, H, RoiSize{3, mH}, ImagePoint{1, ay}, ++seed));
      }
}

// The integer square windows 4 .. 11, whose column and row passes run in one
// sweep on one channel: every anchor, on rows ending anywhere in a lane block
// (and shorter than one), odd and even heights below and above the window,
// odd steps; three and four channels (the two-pass road) on fewer widths,
// frame-wide rows on a few.
TEST(MinMaxFilters, SquareWindowsEveryAnchorAndRowEnd) {
  uint32_t seed = 7000;
  auto all = [&](const Family<uint8_t>& f, int n, int W, int H) {
    for (int ay = 0; ay < n; ++ay)
      for (int ax = 0; ax < n; ++ax) {
        const uint32_t s = ++seed;
        ASSERT_TRUE(runCase(f, W, H, RoiSize{n, n}, ImagePoint{ax, ay}, s, s % 4, s % 3 == 0));
      }
  };
  for (int W = 1; W <= 70; ++W)
    for (int H : {1, 6, 13})
      for (int k : {0, 1}) all(k8u[k], 7, W, H);
  for (int n : {4, 5, 6, 8, 9, 10, 11})
    for (int W : {1, n, 15, 16, 17, 2 * n + 1, 33, 47, 70})
      for (int H : {2, n + 1, 2 * n + 1})
        for (int k : {0, 1}) all(k8u[k], n, W, H);
  for (int W : {1, 4, 5, 6, 11, 12, 13, 17, 22, 33})
    for (int H : {2, 14})
      for (int k = 2; k < 6; ++k) all(k8u[k], 7, W, H);
  for (int W : {1917, 1920})
    for (int k = 0; k < 6; ++k) all(k8u[k], 7, W, 9);
}

// Byte windows 7 pixels wide of three and four channels over the heights
// that go down the columns first (4, 7, 8, 11): where a step's column rows
// overflow the first-level cache the row pass takes them span by span, so
// widths on both sides of that size and of the span counts above it (1024
// bytes of output a span at most), every anchor column (three of them for
// the other heights), several steps and a partial one. And the small-image
// table of four channels, whose 8-wide window runs the 7-wide row kernel
// and widens its rows, at a height that goes down the columns first.
TEST(MinMaxFilters, SevenWideByteWindowsSpanBySpan) {
  constexpr int kSpansFrom = 32 << 10, kSpanBytes = 1024;
  uint32_t seed = 8000;
  for (int k = 2; k < 6; ++k) {
    const Family<uint8_t>& f = k8u[k];
    const int P = kSpanBytes / f.ch;
    for (int mH : {4, 7, 8, 11}) {
      const int from = kSpansFrom / ((mH + 1) * f.ch);  // the widest row without spans
      const int above = (from / P + 1) * P;
      for (int W : {14, 21, from, from + 1, above, above + 1, above + P, above + P + 1})
        for (int ax = 0; ax < 7; ax += mH == 7 ? 1 : 3) {
          const uint32_t s = ++seed;
          const ImagePoint a{ax, static_cast<int>(s % mH)};
          ASSERT_TRUE(runCase(f, W, 3 * mH + 4, RoiSize{7, mH}, a, s, s % 4, s % 3 == 0));
        }
    }
  }
  for (int k : {4, 5})
    for (int mW : {6, 7, 8})
      for (int ax = 0; ax < mW; ++ax)
        ASSERT_TRUE(runCase(k8u[k], 20, 30, RoiSize{mW, 7}, ImagePoint{ax, 3}, ++seed));
}

// The small-image tables (32f C1, 8u C4 up to 16384 bytes) and the regular
// tables give the reference result on both sides of the size limit.
TEST(MinMaxFilters, SmallImageTablesMatchLargeImagePath) {
  uint32_t seed = 500;
  for (RoiSize roi : {RoiSize{64, 64}, RoiSize{64, 65}, RoiSize{32, 32}, RoiSize{32, 33}})
    for (int mW : {7, 8, 9, 10, 12, 14, 15, 16, 20, 31, 32})
      for (int ax : {0, mW / 2, mW - 1}) {
        const RoiSize mask{mW, 3};
        ASSERT_TRUE(runCase(k32f[0], roi.width, roi.height, mask, ImagePoint{ax, 1}, ++seed));
        ASSERT_TRUE(runCase(k32f[1], roi.width, roi.height, mask, ImagePoint{ax, 1}, ++seed));
        ASSERT_TRUE(runCase(k8u[4], roi.width / 2, roi.height, mask, ImagePoint{ax, 1}, ++seed));
        ASSERT_TRUE(runCase(k8u[5], roi.width / 2, roi.height, mask, ImagePoint{ax, 1}, ++seed));
      }
}

// Aligned destination rows stream when the image is at least the cache
// share and use ordinary stores below it; the results are the same. 12000
// bytes lies between the two shares of the 16x40 float images of several
// channels with a window of 3 columns and 3 rows, which stream from the
// smaller one; 4000 bytes does so for one channel. The float 7-row pass
// streams from a quarter of source and destination together, so at and
// below 12000 bytes for every channel count here, not at the largest one.
TEST(MinMaxFilters, BothSidesOfTheStreamingThreshold) {
  fakecore::Scope scope;
  for (int cache : {0, 64, 4000, 12000, 1 << 30}) {
    fakecore::setCacheSize(cache);
    uint32_t seed = 900;
    for (int mH : {3, 5, 4, 9, 7})
      for (int ay : {0, mH / 2, mH - 1}) {
        ASSERT_TRUE(runCase(k8u[1], 64, 40, RoiSize{7, mH}, ImagePoint{3, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k8u[4], 16, 40, RoiSize{7, mH}, ImagePoint{6, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k8u[0], 64, 40, RoiSize{3, mH}, ImagePoint{1, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k8u[3], 16, 40, RoiSize{5, mH}, ImagePoint{2, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[0], 16, 40, RoiSize{3, mH}, ImagePoint{1, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[5], 4, 40, RoiSize{2, mH}, ImagePoint{0, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[2], 16, 40, RoiSize{7, mH}, ImagePoint{3, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[5], 16, 40, RoiSize{7, mH}, ImagePoint{6, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[4], 16, 40, RoiSize{3, mH}, ImagePoint{1, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[3], 16, 40, RoiSize{3, mH}, ImagePoint{2, ay}, ++seed, 0));
        ASSERT_TRUE(runCase(k32f[1], 19, 40, RoiSize{3, mH}, ImagePoint{0, ay}, ++seed, 0));
      }
  }
}

// The call does not depend on what the work buffer held before.
TEST(MinMaxFilters, WorkBufferContentDoesNotMatter) {
  const int W = 23, H = 19;
  GuardedImage<uint8_t> src(W, H, 1), d1(W, H, 1), d2(W, H, 1);
  pxltest::fillRandom(src, 8);
  int bytes = 0;
  ASSERT_EQ(pxliFilterMinGetBufferSize_8u_C1R(W, RoiSize{9, 9}, &bytes), StatusOk);
  pxltest::GarbageBuffer buf(bytes, 1);
  ASSERT_EQ(pxliFilterMinBorderReplicate_8u_C1R(src.data(), W, d1.data(), W, RoiSize{W, H},
                                                RoiSize{9, 9}, ImagePoint{4, 4}, buf.data()),
            StatusOk);
  buf.refill(2);
  ASSERT_EQ(pxliFilterMinBorderReplicate_8u_C1R(src.data(), W, d2.data(), W, RoiSize{W, H},
                                                RoiSize{9, 9}, ImagePoint{4, 4}, buf.data()),
            StatusOk);
  EXPECT_EQ(d1.pixels(), d2.pixels());
}

TEST(MinMaxFilters, ArgumentChecksInOrderAndNothingWritten) {
  const int W = 8, H = 4;
  std::vector<float> src(W * H, 1.0f), dst(W * H, 7.0f);
  std::vector<uint8_t> buf(4096, 0xEE);
  const RoiSize roi{W, H}, m3{3, 3};
  const ImagePoint c{1, 1};
  const int s = 4 * W;
  struct Case {
    const float* src;
    int srcStep;
    float* dst;
    int dstStep;
    RoiSize roi, mask;
    ImagePoint anchor;
    uint8_t* buf;
    StatusCode want;
  };
  float* d = dst.data();
  const float* p = src.data();
  uint8_t* b = buf.data();
  const Case cases[] = {
      {nullptr, s, d, s, roi, m3, c, b, StatusNullPointer},
      {p, s, nullptr, s, roi, m3, c, b, StatusNullPointer},
      {p, s, d, s, roi, RoiSize{1, 1}, ImagePoint{0, 0}, nullptr, StatusNullPointer},
      {p, s, d, s, RoiSize{0, H}, m3, c, b, StatusBadSize},
      {p, s, d, s, RoiSize{W, 0}, m3, c, b, StatusBadSize},
      {p, s, d, s, roi, RoiSize{0, 3}, c, b, StatusBadMaskSize},
      {p, s, d, s, roi, RoiSize{3, 0}, c, b, StatusBadMaskSize},
      {p, s, d, s, roi, m3, ImagePoint{-1, 1}, b, StatusBadAnchor},
      {p, s, d, s, roi, m3, ImagePoint{3, 1}, b, StatusBadAnchor},
      {p, s, d, s, roi, m3, ImagePoint{1, 3}, b, StatusBadAnchor},
      {p, s, d, s, roi, m3, ImagePoint{1, -1}, b, StatusBadAnchor},
      {p, s + 2, d, s, roi, m3, c, b, StatusStepNotElementMultiple},
      {p, s - 4, d, s, roi, m3, c, b, StatusBadStep},
      {p, s + 2, d, s - 4, roi, m3, c, b, StatusStepNotElementMultiple},
      {p, s, d, s - 4, roi, m3, c, b, StatusBadStep},
      {p, s, d, s + 1, roi, m3, c, b, StatusStepNotElementMultiple},
      {p, -s, d, s, roi, m3, c, b, StatusBadStep},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(pxliFilterMaxBorderReplicate_32f_C1R(k.src, k.srcStep, k.dst, k.dstStep, k.roi,
                                                   k.mask, k.anchor, k.buf),
              k.want);
    EXPECT_EQ(pxliFilterMinBorderReplicate_32f_C1R(k.src, k.srcStep, k.dst, k.dstStep, k.roi,
                                                   k.mask, k.anchor, k.buf),
              k.want);
  }
  for (float v : dst) ASSERT_EQ(v, 7.0f);
  for (uint8_t v : buf) ASSERT_EQ(v, 0xEE);
  // 8-bit steps have no alignment test; a row of W*3 bytes is the minimum.
  std::vector<uint8_t> s8(3 * W * H), d8(3 * W * H + 16);
  EXPECT_EQ(pxliFilterMaxBorderReplicate_8u_C3R(s8.data(), 3 * W - 1, d8.data(), 3 * W + 1, roi, m3,
                                                c, b),
            StatusBadStep);
  EXPECT_EQ(
      pxliFilterMaxBorderReplicate_8u_C3R(s8.data(), 3 * W, d8.data(), 3 * W + 1, roi, m3, c, b),
      StatusOk);
}

TEST(MinMaxFilters, BufferQuery) {
  fakecore::Scope scope;
  int size = -1;
  // One ring per thread of the limit.
  for (int limit : {1, 4}) {
    fakecore::setThreadLimit(limit);
    EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(100, RoiSize{3, 3}, &size), StatusOk);
    EXPECT_EQ(size, 920 * limit);
    EXPECT_EQ(pxliFilterMinGetBufferSize_32f_C3R(10, RoiSize{1, 1}, &size), StatusOk);
    EXPECT_EQ(size, 368 * limit);
  }
  for (const auto& f : k8u) {
    int a = 0, b = 0;
    ASSERT_EQ(f.query(37, RoiSize{5, 9}, &a), StatusOk);
    ASSERT_EQ(k8u[0].query(37 * f.ch, RoiSize{5, 9}, &b), StatusOk);
    EXPECT_EQ(a, b);
  }
  size = -1;
  EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(100, RoiSize{3, 3}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(0, RoiSize{3, 3}, &size), StatusBadSize);
  EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(10, RoiSize{0, 3}, &size), StatusBadMaskSize);
  EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(10, RoiSize{3, -1}, &size), StatusBadMaskSize);
  // A size that does not fit 31 bits is refused, not wrapped.
  EXPECT_EQ(pxliFilterMaxGetBufferSize_32f_C4R(1 << 20, RoiSize{3, 200}, &size), StatusBadSize);
  EXPECT_EQ(pxliFilterMaxGetBufferSize_8u_C1R(1 << 30, RoiSize{3, 1 << 30}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
}

}  // namespace

namespace {

// One call under a team of `team` threads (thread limit 8): the bits of the
// destination, with the work buffer of exactly the queried size.
template <class T>
std::vector<T> runTeam(const Family<T>& f, const GuardedImage<T>& src, RoiSize mask,
                       ImagePoint anchor, int team, uint32_t seed) {
  fakecore::setTeamSize(team);
  GuardedImage<T> dst(src.width(), src.height(), f.ch);
  int bytes = 0;
  EXPECT_EQ(f.query(src.width(), mask, &bytes), StatusOk);
  pxltest::GarbageBuffer buf(bytes, seed);
  EXPECT_EQ(f.filter(src.data(), src.step(), dst.data(), dst.step(),
                     RoiSize{src.width(), src.height()}, mask, anchor, buf.data()),
            StatusOk);
  EXPECT_TRUE(dst.paddingIntact());
  return dst.pixels();
}

template <class T, size_t N>
void teamsGiveOneCallsBits(const Family<T> (&families)[N]) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(8);
  const RoiSize masks[] = {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {2, 1}, {9, 4}, {15, 15}, {31, 31}};
  uint32_t seed = 3000;
  for (const auto& f : families)
    for (int W : {1, 33, 70}) {
      const int rowBytes = W * f.ch * static_cast<int>(sizeof(T));
      if (rowBytes < 12) continue;  // one-pixel rows of one-byte pixels: slow, nothing new
      // Enough rows for three or more bands of 64 KiB.
      const int H = std::max(64, (7 << 15) / rowBytes + 7);
      GuardedImage<T> plain(W, H, f.ch), hard(W, H, f.ch);
      pxltest::fillRandom(plain, ++seed, -50.0, 50.0);
      pxltest::fillOrderSensitive(hard, ++seed);
      for (RoiSize m : masks)
        for (ImagePoint a : {ImagePoint{m.width / 2, m.height / 2}, ImagePoint{0, m.height - 1}}) {
          const auto one = runTeam(f, plain, m, a, 1, ++seed);
          const auto want = refRect(plain.pixels(), W, H, f.ch, m, a, f.isMax);
          ASSERT_TRUE(std::memcmp(one.data(), want.data(), want.size() * sizeof(T)) == 0)
              << "ch " << f.ch << " " << W << "x" << H << " mask " << m.width << "x" << m.height;
          const auto hardOne = runTeam(f, hard, m, a, 1, ++seed);
          for (int team : {2, 3, 8}) {
            const auto got = runTeam(f, plain, m, a, team, ++seed);
            ASSERT_TRUE(std::memcmp(got.data(), one.data(), one.size() * sizeof(T)) == 0)
                << "team " << team << " ch " << f.ch << " W " << W << " mask " << m.width << "x"
                << m.height;
            const auto hardGot = runTeam(f, hard, m, a, team, ++seed);
            ASSERT_TRUE(std::memcmp(hardGot.data(), hardOne.data(), one.size() * sizeof(T)) == 0)
                << "adversarial, team " << team << " ch " << f.ch << " W " << W << " mask "
                << m.width << "x" << m.height;
          }
        }
    }
}

// Large images run in bands over the team: every team gives the bits of
// one thread, signed zeros and NaN included, and one thread gives the
// reference.
TEST(MinMaxFilters, TeamsGiveOneCallsBits8u) { teamsGiveOneCallsBits(k8u); }
TEST(MinMaxFilters, TeamsGiveOneCallsBits32f) { teamsGiveOneCallsBits(k32f); }

// The float 3x3 window streams from half the size the other windows do:
// with a cache that small, the bands of every team give the bits of one
// call with plain stores, signed zeros and NaN included.
TEST(MinMaxFilters, Float3x3StreamedBandsGivePlainBits) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(8);
  uint32_t seed = 5000;
  for (const auto& f : k32f)
    for (int W : {6, 33, 70}) {
      const int H = std::max(64, (7 << 15) / (W * f.ch * 4) + 7);
      GuardedImage<float> hard(W, H, f.ch);
      pxltest::fillOrderSensitive(hard, ++seed);
      for (ImagePoint a : {ImagePoint{1, 1}, ImagePoint{0, 2}, ImagePoint{2, 0}}) {
        fakecore::setCacheSize(1 << 30);
        const auto plain = runTeam(f, hard, RoiSize{3, 3}, a, 1, ++seed);
        fakecore::setCacheSize(64);
        for (int team : {1, 2, 3, 8}) {
          const auto got = runTeam(f, hard, RoiSize{3, 3}, a, team, ++seed);
          ASSERT_TRUE(std::memcmp(got.data(), plain.data(), plain.size() * sizeof(float)) == 0)
              << "team " << team << " ch " << f.ch << " W " << W << " anchor " << a.x << "," << a.y;
        }
      }
    }
}

// A team granted more threads than the limit that sized the buffer works in
// as many rings as the buffer holds.
TEST(MinMaxFilters, TeamCappedByTheRingsOfTheBuffer) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(3);
  const int W = 200, H = 3000;
  GuardedImage<float> src(W, H, 1);
  pxltest::fillRandom(src, 77, -5.0, 5.0);
  const auto want = refRect(src.pixels(), W, H, 1, RoiSize{7, 7}, ImagePoint{3, 3}, true);
  for (int team : {3, 16}) {
    const auto got = runTeam(k32f[0], src, RoiSize{7, 7}, ImagePoint{3, 3}, team, 78);
    EXPECT_TRUE(std::memcmp(got.data(), want.data(), want.size() * sizeof(float)) == 0);
  }
}

}  // namespace

namespace {

// A buffer queried for a wider row or a taller mask serves the smaller call
// under any team: the smaller call's rings fit inside it.
TEST(MinMaxFilters, BufferOfAWiderQueryServesNarrowerCalls) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(8);
  const int W = 300, H = 900;
  GuardedImage<uint8_t> src(W, H, 3), dst(W, H, 3);
  pxltest::fillRandom(src, 5);
  int bytes = 0;
  ASSERT_EQ(pxliFilterMaxGetBufferSize_8u_C3R(W, RoiSize{5, 9}, &bytes), StatusOk);
  pxltest::GarbageBuffer buf(bytes, 6);
  for (int team : {1, 3, 8})
    for (RoiSize call : {RoiSize{W, H}, RoiSize{W / 3, H}, RoiSize{W - 1, H}}) {
      fakecore::setTeamSize(team);
      for (RoiSize mask : {RoiSize{5, 9}, RoiSize{3, 3}, RoiSize{5, 4}}) {
        ASSERT_EQ(pxliFilterMaxBorderReplicate_8u_C3R(src.data(), src.step(), dst.data(),
                                                      dst.step(), call, mask,
                                                      ImagePoint{1, mask.height - 1}, buf.data()),
                  StatusOk);
        std::vector<uint8_t> in(static_cast<size_t>(call.width) * call.height * 3), out(in.size());
        for (int y = 0; y < call.height; ++y)
          for (int i = 0; i < call.width * 3; ++i) {
            in[static_cast<size_t>(y) * call.width * 3 + i] = src.row(y)[i];
            out[static_cast<size_t>(y) * call.width * 3 + i] = dst.row(y)[i];
          }
        ASSERT_EQ(out, refRect(in, call.width, call.height, 3, mask, ImagePoint{1, mask.height - 1},
                               true))
            << call.width << " team " << team;
      }
    }
}

}  // namespace

// The centred 3x3 window on integers whatever the alignment of its source
// rows: every row on a 16-byte boundary, every other one, none (shifted
// base or odd step), and rows a multiple of 2048 bytes apart, which sweep
// rows instead of walking strips: every width 1
// to 70 and frame-wide rows, heights 1 to 9 and 13, all channel counts,
// Max and Min; and tall images under teams of 1, 2, 3 and 8 alike.
TEST(MinMaxFilters, Square3OnAlignedAndUnalignedRows) {
  struct Layout {
    int stepPad, mod16;  // step: row bytes rounded up to `round`, plus stepPad
    int round = 16;
  };
  const Layout layouts[] = {{0, 0}, {8, 0}, {0, 4}, {3, 0}, {0, 0, 2048}};
  const RoiSize m3{3, 3};
  const ImagePoint a1{1, 1};
  auto place = [](int W, int H, int ch, Layout l) {
    const int step = (W * ch + l.round - 1) / l.round * l.round + l.stepPad;
    return GuardedImage<uint8_t>(W, H, ch, step,
                                 pxltest::Place(GuardedBuffer::Tight::End, 0, 16, l.mod16));
  };
  std::vector<int> widths;
  for (int W = 1; W <= 70; ++W) widths.push_back(W);
  widths.push_back(1920);
  uint32_t seed = 11000;
  fakecore::Scope scope;
  fakecore::setThreadLimit(8);
  for (const auto& f : k8u)
    for (Layout l : layouts)
      for (int W : widths)
        for (int H : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13}) {
          const auto src = place(W, H, f.ch, l);
          pxltest::fillRandom(src, ++seed, 0.0, 255.0);
          const auto want = refRect(src.pixels(), W, H, f.ch, m3, a1, f.isMax);
          ASSERT_TRUE(runTeam(f, src, m3, a1, 1, ++seed) == want)
              << "ch " << f.ch << (f.isMax ? " max " : " min ") << W << "x" << H << " step pad "
              << l.stepPad << " mod16 " << l.mod16 << " round " << l.round;
        }
  for (int k : {0, 1, 4})
    for (int W : {64, 1920})
      for (Layout l : {layouts[0], layouts[1]}) {
        const auto& f = k8u[k];
        const int H = 3 * 65536 / (W * f.ch) + 7;  // three bands of 64 KiB or more
        const auto src = place(W, H, f.ch, l);
        pxltest::fillRandom(src, ++seed, 0.0, 255.0);
        const auto one = runTeam(f, src, m3, a1, 1, ++seed);
        ASSERT_TRUE(one == refRect(src.pixels(), W, H, f.ch, m3, a1, f.isMax))
            << "ch " << f.ch << " W " << W;
        for (int team : {2, 3, 8}) {
          ASSERT_TRUE(runTeam(f, src, m3, a1, team, ++seed) == one)
              << "team " << team << " ch " << f.ch << " W " << W;
        }
      }
}

// One-channel bytes walk strips whose start follows the address of the
// source rows within a 32-byte span: a region at every byte of that span
// (rows 32-byte multiples apart, so every row shares it), widths on both
// sides of the first strip and of whole strips, heights of one band and
// more, Max and Min against the reference.
TEST(MinMaxFilters, Square3StripsAtEverySourceAddress) {
  const RoiSize m3{3, 3};
  const ImagePoint a1{1, 1};
  uint32_t seed = 12000;
  for (int k : {0, 1})
    for (int W : {17, 32, 33, 34, 47, 48, 49, 64, 65, 95, 1920})
      for (int H : {3, 34}) {
        const auto& f = k8u[k];
        const int step = (W + 32 + 63) / 64 * 64;
        GuardedImage<uint8_t> parent(step, H, 1, step);
        pxltest::fillRandom(parent, ++seed, 0.0, 255.0);
        int bytes = 0;
        ASSERT_EQ(f.query(W, m3, &bytes), StatusOk);
        for (int at = 0; at < 32; ++at) {
          const uintptr_t base = reinterpret_cast<uintptr_t>(parent.data());
          const int off = static_cast<int>((at - base % 32 + 32) % 32);
          const uint8_t* src = parent.data() + off;
          std::vector<uint8_t> in(static_cast<size_t>(W) * H);
          for (int y = 0; y < H; ++y)
            std::memcpy(&in[static_cast<size_t>(y) * W], src + static_cast<size_t>(y) * step, W);
          GuardedImage<uint8_t> dst(W, H, 1, W + 1);
          pxltest::GarbageBuffer buf(bytes, ++seed);
          ASSERT_EQ(f.filter(src, step, dst.data(), dst.step(), RoiSize{W, H}, m3, a1, buf.data()),
                    StatusOk);
          ASSERT_TRUE(dst.paddingIntact());
          ASSERT_TRUE(dst.pixels() == refRect(in, W, H, 1, m3, a1, f.isMax))
              << (f.isMax ? "max " : "min ") << W << "x" << H << " at " << at;
        }
      }
}

// Rows a multiple of 4096 bytes apart: the height-3 pair step with the row
// pass folded in or apart, streamed or not (cache sizes on both sides of the
// float images' two streaming shares), on rows a page apart and padded ones,
// every window the folded sweep serves. The folded sweep carves its ring
// rows a line further apart there, heights 5 and 7 do not: one ring in a
// buffer of exactly the query's size, so a ring carved past its block
// shows.
TEST(MinMaxFilters, WindowsOnRowsAPageApart) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  uint32_t seed = 13000;
  for (int H : {5, 40})
    for (int cache : {1 << 30, 6144 * H, 64}) {
      fakecore::setCacheSize(cache);
      for (int mH : {3, 5, 7})
        for (int mW = 2; mW <= 6; ++mW)
          for (int pad : {0, 3}) {
            const RoiSize mask{mW, mH};
            const ImagePoint anchor{mW / 2, mH / 2};
            for (int k : {0, 1}) {
              ASSERT_TRUE(runCase(k32f[k], 1024, H, mask, anchor, ++seed, pad)) << mW << " " << pad;
              ASSERT_TRUE(runCase(k8u[k], 4096, H, mask, anchor, ++seed, pad)) << mW << " " << pad;
            }
            ASSERT_TRUE(runCase(k32f[4 + H % 2], 256, H, mask, anchor, ++seed, pad)) << mW;
          }
    }
}
