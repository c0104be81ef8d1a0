// Means, standard deviations and masked means against plain references in
// every type and layout: integer results to the bit, float results within
// their rounding; widths across every vector step and tail, odd steps, masks
// empty, full, random and sparse, channels of interest 1-3, regions on both
// sides of the team gate with 1, 2, 3, 8 and 40 threads, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/ref_moments.h"
#include "support/imgstat_forms.h"
#include "support/imgstat_images.h"

namespace {

using namespace pxltest;

// The primary template is left undefined, so a sample type without a PXL_FORMS line fails to
// compile instead of picking a wrong export.
template <class T>
struct Forms;
// Pastes the type suffix into six export names and keeps them as constants, so the generic helpers
// below can choose a form from the sample type. PXL_FORMS(uint8_t, 8u) makes Forms<uint8_t>::c1
// the function pxliMean_StdDev_8u_C1R.
#define PXL_FORMS(T, S)                                      \
  template <>                                                \
  struct Forms<T> {                                          \
    static constexpr auto c1 = pxliMean_StdDev_##S##_C1R;    \
    static constexpr auto c1m = pxliMean_StdDev_##S##_C1MR;  \
    static constexpr auto c3 = pxliMean_StdDev_##S##_C3CR;   \
    static constexpr auto c3m = pxliMean_StdDev_##S##_C3CMR; \
    static constexpr auto mean1 = pxliMean_##S##_C1MR;       \
    static constexpr auto mean3 = pxliMean_##S##_C3CMR;      \
  };
PXL_FORMS(uint8_t, 8u)
PXL_FORMS(int8_t, 8s)
PXL_FORMS(uint16_t, 16u)
PXL_FORMS(float, 32f)

struct Got {
  // A deviation cannot be negative, so an sd left unwritten by a call that reports success is
  // caught by the comparison.
  double mean = -1, sd = -1;
  StatusCode st = 0;
};

// Calls the export for the layout over the whole image. The mask is dereferenced in the masked
// layouts alone, so an unmasked call may pass null, and coi (from 1) is ignored by the one-channel
// forms.
template <class T>
Got meanStdDev(Layout l, const GuardedImage<T>& img, const GuardedImage<uint8_t>* m, int coi) {
  Got g;
  const RoiSize roi{img.width(), img.height()};
  switch (l) {
    case Layout::C1R: g.st = Forms<T>::c1(img.data(), img.step(), roi, &g.mean, &g.sd); break;
    case Layout::C1MR:
      g.st = Forms<T>::c1m(img.data(), img.step(), m->data(), m->step(), roi, &g.mean, &g.sd);
      break;
    case Layout::C3CR: g.st = Forms<T>::c3(img.data(), img.step(), roi, coi, &g.mean, &g.sd); break;
    case Layout::C3CMR:
      g.st = Forms<T>::c3m(img.data(), img.step(), m->data(), m->step(), roi, coi, &g.mean, &g.sd);
      break;
  }
  return g;
}

// Call it with a masked layout: anything other than C1MR goes to the three-channel export. The sd
// of the result stays at -1, so expectMoments must be told to leave it out.
template <class T>
Got maskedMean(Layout l, const GuardedImage<T>& img, const GuardedImage<uint8_t>& m, int coi) {
  Got g;
  const RoiSize roi{img.width(), img.height()};
  g.st = l == Layout::C1MR
             ? Forms<T>::mean1(img.data(), img.step(), m.data(), m.step(), roi, &g.mean)
             : Forms<T>::mean3(img.data(), img.step(), m.data(), m.step(), roi, coi, &g.mean);
  return g;
}

// Integer results to the bit; float results within the rounding of
// single-precision lanes over values of magnitude up to 1000 (the errors
// seen stay below a fifth of this bound).
template <class T>
void expectMoments(const Got& g, const pxlref::Moments& want, bool withSd, const char* what) {
  // A failed ASSERT returns from this helper alone; the sweep that called it goes on with its next
  // case.
  ASSERT_EQ(g.st, 0) << what;
  if constexpr (std::is_floating_point_v<T>) {
    // The bound grows with the root of the number of samples counted: 100 samples allow 0.0011,
    // 10,000 allow 0.0101.
    const double tol = 1e-4 * (1.0 + std::sqrt(static_cast<double>(want.n)));
    EXPECT_NEAR(g.mean, want.mean, tol) << what;
    if (withSd) { EXPECT_NEAR(g.sd, want.sd, tol) << what; }
  } else {
    EXPECT_EQ(g.mean, want.mean) << what;
    if (withSd) { EXPECT_EQ(g.sd, want.sd) << what; }
  }
}

const Layout kLayouts[] = {Layout::C1R, Layout::C1MR, Layout::C3CR, Layout::C3CMR};

template <class T>
void sweepSmall() {
  // Widths go up one by one to 34, then by threes from 37 to 70, so every remainder of a short
  // vector step occurs.
  for (Layout l : kLayouts)
    for (int w = 1; w <= 70; w += w < 34 ? 1 : 3)
      for (int h : {1, 2, 3})
        for (MaskKind mk : {MaskKind::Random, MaskKind::Full, MaskKind::Empty, MaskKind::Sparse}) {
          // The unmasked forms ignore the mask, so one mask kind is enough for them; the other
          // three would repeat the same call.
          if (!masked(l) && mk != MaskKind::Random) continue;
          const uint32_t seed = w * 17 + h * 5 + static_cast<int>(mk);
          const auto img = statImage<T>(w, h, channelsOf(l), 1 + w % 2, Values::Full, seed);
          const auto mask = statMask(w, h, mk, seed + 3);
          for (int coi = 1; coi <= channelsOf(l); ++coi) {
            // The reference takes the channel from 0 and the exports from 1, hence coi - 1;
            // one-channel images use channel 0.
            const Taking<T> t{img, masked(l) ? &mask : nullptr, channelsOf(l) == 3 ? coi - 1 : 0};
            const auto want = pxlref::moments(t, w, h);
            std::string what = std::string(nameOf(l)) + " w " + std::to_string(w) + " h " +
                               std::to_string(h) + " coi " + std::to_string(coi);
            expectMoments<T>(meanStdDev(l, img, &mask, coi), want, true, what.c_str());
            if (masked(l))
              expectMoments<T>(maskedMean(l, img, mask, coi), want, false, what.c_str());
          }
        }
}

TEST(MeanStdDev, SmallImagesEveryForm8u) { sweepSmall<uint8_t>(); }
TEST(MeanStdDev, SmallImagesEveryForm8s) { sweepSmall<int8_t>(); }
TEST(MeanStdDev, SmallImagesEveryForm16u) { sweepSmall<uint16_t>(); }
TEST(MeanStdDev, SmallImagesEveryForm32f) { sweepSmall<float>(); }

// Both sides of the team gate (the thread limit x 2^17 pixels, 2^16 for the
// one-channel float form), with teams larger than the rows of some images.
// Integer results never depend on the team; float results are reproducible
// for a given team and close to the reference for every one.
template <class T>
void sweepTeams() {
  fakecore::Scope scope;
  // With a limit of 1 these fall around the gates: 362x362 is 131,044 pixels, just under 2^17, and
  // 363x362 is 131,406, just over. 256x257 is 65,792 and passes the 2^16 gate alone, and 300x7
  // passes neither. 140000x1 passes both with a single row, so a larger team has threads without
  // rows.
  const RoiSize sizes[] = {{362, 362}, {363, 362}, {140000, 1}, {256, 257}, {300, 7}};
  for (Layout l : kLayouts)
    for (RoiSize sz : sizes) {
      const auto img = statImage<T>(sz.width, sz.height, channelsOf(l), 3, Values::Full, sz.width);
      const auto mask = statMask(sz.width, sz.height, MaskKind::Random, sz.height);
      // Channel index 2 here matches the coi of 3 in the calls below; the one-channel forms ignore
      // that argument.
      const Taking<T> t{img, masked(l) ? &mask : nullptr, channelsOf(l) == 3 ? 2 : 0};
      const auto want = pxlref::moments(t, sz.width, sz.height);
      for (int threads : {1, 2, 3, 8, 40}) {
        fakecore::setThreadLimit(1);
        fakecore::setTeamSize(threads);
        const std::string what = std::string(nameOf(l)) + " " + std::to_string(sz.width) + "x" +
                                 std::to_string(sz.height) + " threads " + std::to_string(threads);
        const Got g = meanStdDev(l, img, &mask, 3);
        expectMoments<T>(g, want, true, what.c_str());
        // The same call with the same team must give the same bits, even for float, where the
        // comparison with the reference allows a tolerance. This would catch partial sums folded
        // in order of thread arrival.
        const Got again = meanStdDev(l, img, &mask, 3);
        EXPECT_EQ(g.mean, again.mean) << what;
        EXPECT_EQ(g.sd, again.sd) << what;
        if (masked(l)) {
          const Got m = maskedMean(l, img, mask, 3);
          expectMoments<T>(m, want, false, what.c_str());
          EXPECT_EQ(m.mean, maskedMean(l, img, mask, 3).mean) << what;
        }
      }
      // The last round ran with a team of 40, so a record block it took must have been given back
      // as well.
      EXPECT_EQ(fakecore::liveBlocks(), 0);
    }
}

TEST(MeanStdDevTeams, BandsFoldInThreadOrder8u) { sweepTeams<uint8_t>(); }
TEST(MeanStdDevTeams, BandsFoldInThreadOrder8s) { sweepTeams<int8_t>(); }
TEST(MeanStdDevTeams, BandsFoldInThreadOrder16u) { sweepTeams<uint16_t>(); }
TEST(MeanStdDevTeams, BandsFoldInThreadOrder32f) { sweepTeams<float>(); }

// A team of more than 32 whose record block cannot be allocated sums in the
// calling thread instead.
TEST(MeanStdDevTeams, RecordBlockFailureFallsBackToTheCallingThread) {
  fakecore::Scope scope;
  // 400x400 is 160,000 pixels, over the gate of 131,072, so the team of 40 set below would really
  // be used.
  const auto img = statImage<uint16_t>(400, 400, 1, 0, Values::Full, 8);
  const Taking<uint16_t> t{img, nullptr, 0};
  const auto want = pxlref::moments(t, 400, 400);
  fakecore::setThreadLimit(1);
  fakecore::setTeamSize(40);
  // Armed last, with no allocation let through first, so that the failure meets the call under
  // test. As the samples are integers, the fallback has to match the reference exactly.
  fakecore::failAllocationAfter(0);
  expectMoments<uint16_t>(meanStdDev(Layout::C1R, img, nullptr, 1), want, true, "no block");
}

// Exact integer sums where narrow lanes would overflow: the largest values
// over wide rows and large regions.
TEST(MeanStdDev, ExtremeIntegerValuesStayExact) {
  // One row of 40,000 samples of 65535 sums to 2,621,400,000, past a signed 32-bit integer, and
  // one of 70,000 to 4,587,450,000, past an unsigned one. A single square, 4,294,836,225, nearly
  // fills 32 bits, so two of them overflow.
  for (int w : {40000, 70000}) {
    // The three-channel image serves the one-channel layouts too: they read the first w elements
    // of each row, and as all samples are equal the expected results stay the same.
    const auto img16 = statImage<uint16_t>(w, 2, 3, 0, Values::Constant, 0, uint16_t{65535});
    const auto mask = statMask(w, 2, MaskKind::Full, 1);
    for (Layout l : kLayouts) {
      const Got g = meanStdDev(l, img16, &mask, 2);
      EXPECT_EQ(g.mean, 65535.0) << nameOf(l) << " " << w;
      EXPECT_EQ(g.sd, 0.0) << nameOf(l) << " " << w;
      if (masked(l)) { EXPECT_EQ(maskedMean(l, img16, mask, 2).mean, 65535.0); }
    }
  }
  // 4096 x 4097 samples of -128 sum to -2,148,007,936, just below the smallest signed 32-bit
  // value; with 4096 rows the sum would still fit exactly.
  const auto img8 = statImage<int8_t>(4096, 4097, 1, 0, Values::Constant, 0, int8_t{-128});
  const auto mask8 = statMask(4096, 4097, MaskKind::Full, 2);
  for (Layout l : {Layout::C1R, Layout::C1MR}) {
    const Got g = meanStdDev(l, img8, &mask8, 1);
    EXPECT_EQ(g.mean, -128.0);
    EXPECT_EQ(g.sd, 0.0);
  }
  EXPECT_EQ(maskedMean(Layout::C1MR, img8, mask8, 1).mean, -128.0);
  // 8,601,600 samples of 255 sum to 2,193,408,000, past the largest signed 32-bit value.
  const auto img255 = statImage<uint8_t>(4096, 2100, 1, 0, Values::Constant, 0, uint8_t{255});
  EXPECT_EQ(maskedMean(Layout::C1MR, img255, statMask(4096, 2100, MaskKind::Full, 3), 1).mean,
            255.0);
}

// Float samples whose deviation is small against their mean: the second
// pass over the deviations gives it back where Q / n - mean^2 cannot.
TEST(MeanStdDev, FloatSecondPassRecoversSmallDeviations) {
  for (Layout l : kLayouts) {
    // Around 10000 the square is near 1e8, where neighbouring floats are 8 apart, while the
    // variance looked for is about 0.06. The offsets of 0.25 themselves are exact at this
    // magnitude.
    auto img = statImage<float>(37, 11, channelsOf(l), 1, Values::Constant, 0, 10000.0f);
    const auto mask = statMask(37, 11, MaskKind::Random, 4);
    // A checkerboard of plus and minus 0.25 goes into the last channel, the one that coi 3
    // selects; the other channels stay constant, so reading a wrong one would give a deviation of
    // 0.
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x)
        img.row(y)[x * channelsOf(l) + channelsOf(l) - 1] += (x + y) % 2 ? 0.25f : -0.25f;
    const Taking<float> t{img, masked(l) ? &mask : nullptr, channelsOf(l) - 1};
    const auto want = pxlref::moments(t, 37, 11);
    const Got g = meanStdDev(l, img, &mask, 3);
    // This bound is tighter than the one in expectMoments, which would allow about 0.002 for 407
    // samples.
    EXPECT_NEAR(g.sd, want.sd, 1e-4) << nameOf(l);
  }
}

TEST(MeanStdDev, EmptyMaskGivesZerosAndNullOutputsAreSkipped) {
  for (Layout l : {Layout::C1MR, Layout::C3CMR}) {
    const auto img = statImage<float>(20, 3, channelsOf(l), 0, Values::Full, 1);
    const auto mask = statMask(20, 3, MaskKind::Empty, 1);
    // The results start at -1, so the zeros expected here must have been written by the call.
    const Got g = meanStdDev(l, img, &mask, 1);
    EXPECT_EQ(g.mean, 0.0);
    EXPECT_EQ(g.sd, 0.0);
    EXPECT_EQ(maskedMean(l, img, mask, 1).mean, 0.0);
  }
  const auto img = statImage<uint8_t>(20, 3, 1, 0, Values::Full, 1);
  // Either output may be null, or both, and the status is still 0. With the mean left out, the
  // deviation must still equal the reference.
  EXPECT_EQ(pxliMean_StdDev_8u_C1R(img.data(), img.step(), {20, 3}, nullptr, nullptr), 0);
  double sd = -1;
  EXPECT_EQ(pxliMean_StdDev_8u_C1R(img.data(), img.step(), {20, 3}, nullptr, &sd), 0);
  EXPECT_EQ(sd, pxlref::moments(Taking<uint8_t>{img, nullptr, 0}, 20, 3).sd);
}

// A NaN under a zero mask byte takes no part; one that is selected shows.
TEST(MeanStdDev, MaskedOutNaNLeavesResultsFinite) {
  auto img = statImage<float>(19, 2, 1, 0, Values::Full, 6);
  auto mask = statMask(19, 2, MaskKind::Full, 6);
  // The arguments are x, then y. Column 3 lies in the first group of 8 pixels of its row and
  // column 17 in the tail past 16, so vector steps and leftovers both meet a masked-out special
  // value.
  img.at(3, 1) = std::numeric_limits<float>::quiet_NaN();
  img.at(17, 0) = std::numeric_limits<float>::infinity();
  mask.at(3, 1) = 0;
  mask.at(17, 0) = 0;
  Got g = meanStdDev(Layout::C1MR, img, &mask, 1);
  EXPECT_TRUE(std::isfinite(g.mean) && std::isfinite(g.sd));
  EXPECT_TRUE(std::isfinite(maskedMean(Layout::C1MR, img, mask, 1).mean));
  // A mask byte of 1 is enough to select the pixel, and one NaN in the sum makes the mean NaN. The
  // infinity stays masked out.
  mask.at(3, 1) = 1;
  g = meanStdDev(Layout::C1MR, img, &mask, 1);
  EXPECT_TRUE(std::isnan(g.mean));
}

TEST(MeanStdDevChecks, StatusesInOrderAndNothingWritten) {
  std::vector<uint8_t> b(8192, 1);
  const uint8_t* p8 = b.data();
  const auto* s8 = reinterpret_cast<const int8_t*>(b.data());
  const auto* p16 = reinterpret_cast<const uint16_t*>(b.data());
  const auto* p32 = reinterpret_cast<const float*>(b.data());
  double m = 7, s = 7;
  const RoiSize roi{10, 3};
  // Cases with two faults pin the order of the checks. A null mask wins over width 0, and a step
  // of 29 where 30 is needed wins over coi 4. With a misaligned source step and a mask step of 9
  // for width 10, the 16u form reports the alignment and the 32f form the mask step.
  struct Case {
    const char* what;
    StatusCode want, got;
  };
  // The calls run while this array is initialised, from top to bottom, and all share m and s; the
  // loop below just compares the stored statuses.
  const Case cases[] = {
      {"null src", -8, pxliMean_StdDev_8u_C1R(nullptr, 10, roi, &m, &s)},
      {"null mask", -8, pxliMean_StdDev_8s_C1MR(s8, 10, nullptr, 10, {0, 3}, &m, &s)},
      {"width 0", -6, pxliMean_StdDev_16u_C1R(p16, 20, {0, 3}, &m, &s)},
      {"height 0", -6, pxliMean_StdDev_32f_C3CR(p32, 120, {10, 0}, 1, &m, &s)},
      {"negative step", -14, pxliMean_StdDev_8u_C1R(p8, -10, roi, &m, &s)},
      {"step one element short", -14, pxliMean_StdDev_32f_C1R(p32, 36, roi, &m, &s)},
      {"16u odd before mask step", -108, pxliMean_StdDev_16u_C1MR(p16, 21, p8, 9, roi, &m, &s)},
      {"32f mask step before alignment", -14,
       pxliMean_StdDev_32f_C1MR(p32, 42, p8, 9, roi, &m, &s)},
      {"32f misaligned", -108, pxliMean_StdDev_32f_C3CMR(p32, 122, p8, 10, roi, 1, &m, &s)},
      {"coi 0", -52, pxliMean_StdDev_8u_C3CR(p8, 30, roi, 0, &m, &s)},
      {"coi 4", -52, pxliMean_StdDev_16u_C3CMR(p16, 60, p8, 10, roi, 4, &m, &s)},
      {"coi 4 bad step", -14, pxliMean_StdDev_8s_C3CMR(s8, 29, p8, 10, roi, 4, &m, &s)},
      {"16u C3 step 4w", -14, pxliMean_StdDev_16u_C3CR(p16, 40, roi, 1, &m, &s)},
      {"mean null output", -8, pxliMean_8u_C1MR(p8, 10, p8, 10, roi, nullptr)},
      {"mean mask step", -14, pxliMean_8u_C1MR(p8, 10, p8, 9, roi, &m)},
      {"mean 16u odd", -108, pxliMean_16u_C1MR(p16, 21, p8, 10, roi, &m)},
      {"mean 32f 4w+2", -108, pxliMean_32f_C1MR(p32, 42, p8, 10, roi, &m)},
      {"mean coi 0", -52, pxliMean_8s_C3CMR(s8, 30, p8, 10, roi, 0, &m)},
      {"mean 32f C3 mask before alignment", -14, pxliMean_32f_C3CMR(p32, 122, p8, 9, roi, 1, &m)},
      {"mean 16u C3 coi", -52, pxliMean_16u_C3CMR(p16, 60, p8, 10, roi, 4, &m)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // One check after all the calls is enough: each of them should fail, so a write by any would
  // show here unless it stored 7 itself.
  EXPECT_EQ(m, 7);
  EXPECT_EQ(s, 7);
}

}  // namespace
