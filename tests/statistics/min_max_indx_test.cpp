// Minimum and maximum with index against a plain raster-order search, for
// every type and layout: widths across every vector tail, odd steps, masks
// empty, full, random and sparse, channels of interest 1-3, values full of
// ties, regions on both sides of the threading threshold with teams of 1,
// 2, 3, 8 and 40 threads, the infinities, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/imgstat_forms.h"
#include "support/imgstat_images.h"

namespace {

using namespace pxltest;

// Both reference() and run() fill this record, so a single comparison covers values, positions and
// status. The defaults are the expected answer when no pixel takes part. reference() leaves st at
// 0, so a run that returns an error status fails the comparison even if its values match.
struct Found {
  float minV = 0, maxV = 0;
  ImagePoint minAt{0, 0}, maxAt{0, 0};
  StatusCode st = 0;
};

bool operator==(const Found& a, const Found& b) {
  // A plain == makes two NaNs unequal, so they are matched explicitly. Zeros of opposite sign pass
  // as equal.
  auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.minV, b.minV) && same(a.maxV, b.maxV) && a.minAt.x == b.minAt.x &&
         a.minAt.y == b.minAt.y && a.maxAt.x == b.maxAt.x && a.maxAt.y == b.maxAt.y && a.st == b.st;
}
std::ostream& operator<<(std::ostream& o, const Found& f) {
  return o << "min " << f.minV << " at (" << f.minAt.x << "," << f.minAt.y << ") max " << f.maxV
           << " at (" << f.maxAt.x << "," << f.maxAt.y << ") status " << f.st;
}

// The first taking part pixel in raster order holding the smallest (largest)
// value; NaN pixels take no part; nothing taking part gives zeros.
template <class T>
Found reference(const Taking<T>& t, int w, int h) {
  // Strict comparisons keep the earliest of equal values: for a row 5, 3, 3 the minimum is 3 at x
  // = 1 and the maximum is 5 at x = 0.
  Found f;
  bool any = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!t.on(x, y)) continue;
      const double v = static_cast<double>(t.at(x, y));
      // This test must come before the comparisons. Every comparison with NaN is false, so a NaN
      // accepted as the first pixel would stay as both extremes to the end.
      if (std::isnan(v)) continue;
      // The comma joins value and position into one statement, so both depend on the condition.
      // While any is false the first pixel is taken unconditionally; otherwise the starting 0
      // would beat an image of positive values. For the same reason any is set only after both
      // lines have run.
      if (!any || v < f.minV) f.minV = static_cast<float>(v), f.minAt = {x, y};
      if (!any || v > f.maxV) f.maxV = static_cast<float>(v), f.maxAt = {x, y};
      any = true;
    }
  return f;
}

// Maps a pixel type to its four entry points, so run() is written once. The primary template has
// no body, so a type without a PXL_FORMS line does not compile.
template <class T>
struct Forms;
// S is pasted into the function names: PXL_FORMS(uint8_t, 8u) makes c1 point to
// pxliMinMaxIndx_8u_C1R.
#define PXL_FORMS(T, S)                                     \
  template <>                                               \
  struct Forms<T> {                                         \
    static constexpr auto c1 = pxliMinMaxIndx_##S##_C1R;    \
    static constexpr auto c1m = pxliMinMaxIndx_##S##_C1MR;  \
    static constexpr auto c3 = pxliMinMaxIndx_##S##_C3CR;   \
    static constexpr auto c3m = pxliMinMaxIndx_##S##_C3CMR; \
  };
PXL_FORMS(uint8_t, 8u)
PXL_FORMS(int8_t, 8s)
PXL_FORMS(uint16_t, 16u)
PXL_FORMS(float, 32f)

template <class T>
Found run(Layout l, const GuardedImage<T>& img, const GuardedImage<uint8_t>* m, int coi) {
  Found f;
  float* a = &f.minV;
  float* b = &f.maxV;
  // The region comes from the image alone, so a mask must cover at least the image's size; a
  // larger one is used from its top left corner.
  const RoiSize roi{img.width(), img.height()};
  // The mask pointer is dereferenced only in the two masked layouts, so callers of the others may
  // pass nullptr. Likewise coi, counted from 1, reaches only the three-channel forms.
  switch (l) {
    case Layout::C1R:
      f.st = Forms<T>::c1(img.data(), img.step(), roi, a, b, &f.minAt, &f.maxAt);
      break;
    case Layout::C1MR:
      f.st = Forms<T>::c1m(img.data(), img.step(), m->data(), m->step(), roi, a, b, &f.minAt,
                           &f.maxAt);
      break;
    case Layout::C3CR:
      f.st = Forms<T>::c3(img.data(), img.step(), roi, coi, a, b, &f.minAt, &f.maxAt);
      break;
    case Layout::C3CMR:
      f.st = Forms<T>::c3m(img.data(), img.step(), m->data(), m->step(), roi, coi, a, b, &f.minAt,
                           &f.maxAt);
      break;
  }
  return f;
}

template <class T>
void sweepSmall() {
  const Layout layouts[] = {Layout::C1R, Layout::C1MR, Layout::C3CR, Layout::C3CMR};
  // Widths go one by one up to 40, then 47, 54, 61 and 68.
  for (Layout l : layouts)
    for (int w = 1; w <= 70; w += (w < 40 ? 1 : 7))
      for (int h : {1, 3})
        for (Values v : {Values::Full, Values::Ties})
          for (MaskKind mk :
               {MaskKind::Random, MaskKind::Full, MaskKind::Empty, MaskKind::Sparse}) {
            // Layouts without a mask would repeat the same search for each mask kind, so they run
            // for one kind only.
            if (!masked(l) && mk != MaskKind::Random) continue;
            const uint32_t seed = w * 131 + h * 7 + static_cast<int>(v) * 3 + static_cast<int>(mk);
            const auto img = statImage<T>(w, h, channelsOf(l), w % 3, v, seed);
            const auto mask = statMask(w, h, mk, seed + 1);
            for (int coi = 1; coi <= (channelsOf(l) == 3 ? 3 : 1); ++coi) {
              // The reference counts channels from 0 and the library from 1, hence coi - 1;
              // single-channel layouts use channel 0.
              const Taking<T> t{img, masked(l) ? &mask : nullptr, channelsOf(l) == 3 ? coi - 1 : 0};
              ASSERT_EQ(run(l, img, &mask, coi), reference(t, w, h))
                  << nameOf(l) << " w " << w << " h " << h << " coi " << coi;
            }
          }
}

TEST(MinMaxIndx, SmallImagesEveryForm8u) { sweepSmall<uint8_t>(); }
TEST(MinMaxIndx, SmallImagesEveryForm8s) { sweepSmall<int8_t>(); }
TEST(MinMaxIndx, SmallImagesEveryForm16u) { sweepSmall<uint16_t>(); }
TEST(MinMaxIndx, SmallImagesEveryForm32f) { sweepSmall<float>(); }

// Regions both sides of 16,384 pixels, ties spread over the bands of
// different threads, masks selecting only the last rows, a single wide row.
template <class T>
void sweepThreads() {
  fakecore::Scope scope;
  const Layout layouts[] = {Layout::C1R, Layout::C1MR, Layout::C3CR, Layout::C3CMR};
  // 127 x 129 is 16,383 pixels, one below the threshold, and 128 x 128 is exactly 16,384. The
  // single-row sizes have fewer rows than most of the teams have threads.
  const RoiSize sizes[] = {{127, 129}, {128, 128}, {20000, 1}, {61, 300}, {16383, 1}};
  for (Layout l : layouts)
    for (RoiSize sz : sizes)
      for (MaskKind mk : {MaskKind::Random, MaskKind::LastRows}) {
        if (!masked(l) && mk != MaskKind::Random) continue;
        const auto img =
            statImage<T>(sz.width, sz.height, channelsOf(l), 1, Values::Ties, sz.width);
        const auto mask = statMask(sz.width, sz.height, mk, sz.height);
        // Channel 1 here is the coi of 2 passed to run() below; the two must change together.
        const Taking<T> t{img, masked(l) ? &mask : nullptr, channelsOf(l) == 3 ? 1 : 0};
        // Computed once outside the thread loop, because the answer may not depend on the team.
        // With many ties, a fold that preferred a later band would report a wrong position.
        const Found want = reference(t, sz.width, sz.height);
        for (int threads : {1, 2, 3, 8, 40}) {
          fakecore::setThreadLimit(threads);
          fakecore::setTeamSize(threads);
          ASSERT_EQ(run(l, img, &mask, 2), want)
              << nameOf(l) << " " << sz.width << "x" << sz.height << " threads " << threads;
        }
      }
}

TEST(MinMaxIndxThreads, BandsFoldInRowOrder8u) { sweepThreads<uint8_t>(); }
TEST(MinMaxIndxThreads, BandsFoldInRowOrder8s) { sweepThreads<int8_t>(); }
TEST(MinMaxIndxThreads, BandsFoldInRowOrder16u) { sweepThreads<uint16_t>(); }
TEST(MinMaxIndxThreads, BandsFoldInRowOrder32f) { sweepThreads<float>(); }

// A team of more than 32 threads keeps its records in an allocated block;
// when that cannot be had the image is searched in the calling thread.
TEST(MinMaxIndxThreads, LargeTeamBlockIsReleasedAndAllocationFailureFallsBack) {
  fakecore::Scope scope;
  const auto img = statImage<uint8_t>(300, 300, 1, 0, Values::Full, 4);
  const Taking<uint8_t> t{img, nullptr, 0};
  const Found want = reference(t, 300, 300);
  fakecore::setThreadLimit(40);
  fakecore::setTeamSize(40);
  // This first run has its allocation granted, and the next line checks that no block is left
  // over.
  EXPECT_EQ(run(Layout::C1R, img, nullptr, 1), want);
  EXPECT_EQ(fakecore::liveBlocks(), 0);
  fakecore::failAllocationAfter(0);
  // The comparison includes the status, so the refused allocation must still end in 0 and not in
  // an error.
  EXPECT_EQ(run(Layout::C1R, img, nullptr, 1), want);
}

// Constant images equal to the ends of each type's range: both positions
// (0, 0), serial and threaded.
template <class T>
void constantAtRangeEnds() {
  fakecore::Scope scope;
  fakecore::setThreadLimit(4);
  fakecore::setTeamSize(4);
  // With an image at the end of the range, no pixel lies strictly beyond a starting value set to
  // that same end, so a search relying on that alone would never record a position. 9 x 4 stays
  // below the threading threshold; 200 x 100 is 20,000 pixels and passes it.
  for (T c : {std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()})
    for (RoiSize sz : {RoiSize{9, 4}, RoiSize{200, 100}})
      for (Layout l : {Layout::C1R, Layout::C3CR}) {
        const auto img =
            statImage<T>(sz.width, sz.height, channelsOf(l), 0, Values::Constant, 0, c);
        const Found f = run(l, img, nullptr, 3);
        EXPECT_EQ(f.minV, static_cast<float>(c));
        EXPECT_EQ(f.maxV, static_cast<float>(c));
        // Positions inside the region are not negative, so the sum is 0 only when all four
        // coordinates are.
        EXPECT_EQ(f.minAt.x + f.minAt.y + f.maxAt.x + f.maxAt.y, 0) << f;
      }
}

// Float is not run here; the next test has a constant float image of +inf.
TEST(MinMaxIndx, ConstantImagesAtTheRangeEnds) {
  constantAtRangeEnds<uint8_t>();
  constantAtRangeEnds<int8_t>();
  constantAtRangeEnds<uint16_t>();
}

TEST(MinMaxIndx, InfinitiesAreReportedInsideTheRegion) {
  const float inf = std::numeric_limits<float>::infinity();
  for (Layout l : {Layout::C1R, Layout::C1MR, Layout::C3CR, Layout::C3CMR}) {
    auto img = statImage<float>(37, 5, channelsOf(l), 1, Values::Full, 9);
    auto mask = statMask(37, 5, MaskKind::Full, 2);
    const int c = channelsOf(l) == 3 ? 2 : 0;
    // Rows are indexed by element, not pixel: with three channels, x = 21 and channel 2 give
    // element 65. Channel 2 matches the coi of 3 in the run below.
    img.row(3)[21 * channelsOf(l) + c] = inf;
    img.row(1)[30 * channelsOf(l) + c] = -inf;
    // The NaN lies in the searched channel and must displace neither infinity.
    img.row(2)[5 * channelsOf(l) + c] = std::numeric_limits<float>::quiet_NaN();
    Found f = run(l, img, &mask, 3);
    EXPECT_EQ(f.maxV, inf) << nameOf(l);
    EXPECT_EQ(f.maxAt.x, 21);
    EXPECT_EQ(f.maxAt.y, 3);
    EXPECT_EQ(f.minV, -inf);
    EXPECT_EQ(f.minAt.x, 30);
    EXPECT_EQ(f.minAt.y, 1);
    // Every pixel +inf: both extremes +inf at the first pixel.
    const auto all = statImage<float>(9, 3, channelsOf(l), 0, Values::Constant, 0, inf);
    // The 37 x 5 mask is reused for a 9 x 3 image, which works because run() takes the region from
    // the image.
    f = run(l, all, &mask, 1);
    EXPECT_EQ(f.minV, inf);
    EXPECT_EQ(f.maxV, inf);
    EXPECT_EQ(f.minAt.x + f.minAt.y + f.maxAt.x + f.maxAt.y, 0);
  }
}

// An unselected pixel smaller than every selected one, before the reported
// column of the same row, is ignored.
TEST(MinMaxIndx, UnselectedPixelsAreIgnoredInTheRecordedRow) {
  auto img = statImage<uint8_t>(40, 3, 1, 0, Values::Constant, 0, uint8_t{100});
  auto mask = statMask(40, 3, MaskKind::Full, 1);
  img.at(4, 1) = 1;
  mask.at(4, 1) = 0;
  // 50 is below the background of 100, so row 1 holds the minimum. The masked 1 at column 4 comes
  // first in that row, so a column lookup that ignored the mask could stop there.
  img.at(20, 1) = 50;
  const Found f = run(Layout::C1MR, img, &mask, 1);
  EXPECT_EQ(f.minV, 50);
  EXPECT_EQ(f.minAt.x, 20);
  EXPECT_EQ(f.minAt.y, 1);
}

TEST(MinMaxIndx, NullOutputsAreSkipped) {
  const auto img = statImage<uint16_t>(20, 2, 1, 0, Values::Full, 3);
  // No 16u pixel can be -1, so a maximum that was never written shows.
  float mx = -1;
  // Called directly because run() always passes all four outputs.
  EXPECT_EQ(pxliMinMaxIndx_16u_C1R(img.data(), img.step(), {20, 2}, nullptr, &mx, nullptr, nullptr),
            0);
  const Taking<uint16_t> t{img, nullptr, 0};
  EXPECT_EQ(mx, reference(t, 20, 2).maxV);
}

TEST(MinMaxIndxChecks, StatusesInOrderAndNothingWritten) {
  std::vector<uint8_t> b(4096, 1);
  const uint8_t* p8 = b.data();
  const auto* p16 = reinterpret_cast<const uint16_t*>(b.data());
  const auto* p32 = reinterpret_cast<const float*>(b.data());
  float v = 7;
  ImagePoint at{7, 7};
  const RoiSize roi{10, 3};
  struct Case {
    const char* what;
    StatusCode want, got;
  };
  // The calls run while the table is built, so the checks after the loop cover every one. Entries
  // with two faults pin the order: a null mask beats a 0 x 0 size, and a short step (29 where 30
  // is needed) beats coi 4. In "mask step short" the image step 21 is also odd for 16u, yet -14 is
  // expected ahead of -108.
  const Case cases[] = {
      {"null src", -8, pxliMinMaxIndx_8u_C1R(nullptr, 10, roi, &v, &v, &at, &at)},
      {"null mask before size", -8,
       pxliMinMaxIndx_8u_C1MR(p8, 10, nullptr, 10, {0, 0}, &v, &v, &at, &at)},
      {"width 0", -6,
       pxliMinMaxIndx_8s_C1R(reinterpret_cast<const int8_t*>(p8), 10, {0, 3}, &v, &v, &at, &at)},
      {"height 0", -6, pxliMinMaxIndx_32f_C1R(p32, 40, {10, 0}, &v, &v, &at, &at)},
      {"step short", -14, pxliMinMaxIndx_8u_C1R(p8, 9, roi, &v, &v, &at, &at)},
      {"negative step", -14, pxliMinMaxIndx_8u_C1R(p8, -10, roi, &v, &v, &at, &at)},
      {"mask step short", -14, pxliMinMaxIndx_16u_C1MR(p16, 21, p8, 9, roi, &v, &v, &at, &at)},
      {"16u C3 step 4w", -14, pxliMinMaxIndx_16u_C3CR(p16, 40, roi, 1, &v, &v, &at, &at)},
      {"16u C3 odd step", -108, pxliMinMaxIndx_16u_C3CR(p16, 61, roi, 1, &v, &v, &at, &at)},
      {"32f step", -108, pxliMinMaxIndx_32f_C1MR(p32, 42, p8, 10, roi, &v, &v, &at, &at)},
      {"coi 0", -52, pxliMinMaxIndx_8u_C3CR(p8, 30, roi, 0, &v, &v, &at, &at)},
      {"coi 4", -52, pxliMinMaxIndx_32f_C3CMR(p32, 120, p8, 10, roi, 4, &v, &v, &at, &at)},
      {"coi 4 with bad step", -14,
       pxliMinMaxIndx_8s_C3CMR(reinterpret_cast<const int8_t*>(p8), 29, p8, 10, roi, 4, &v, &v, &at,
                               &at)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // All cases share v and at, so a write by any rejected call would replace the 7s.
  EXPECT_EQ(v, 7);
  EXPECT_EQ(at.x, 7);
  EXPECT_EQ(at.y, 7);
}

}  // namespace
