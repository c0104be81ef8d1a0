// The single-precision means and deviations to the bit, against a scalar
// reading of their lane orders: the small, aligned and general traversals
// of whole images and channels of interest, the masked rows, the second
// pass, the band split of a team and the thread-order fold of its partials.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/pxl_internal.h"
#include "core/team.h"
#include "support/fake_core.h"
#include "support/random_image.h"
#include "support/ref_moments32f.h"
#include "support/imgstat_forms.h"
#include "support/imgstat_images.h"

namespace {

using namespace pxltest;
using pxlref::Band32f;

// Views `rows` rows of the image from row `first` on, with channel c counted from 0. The band
// holds raw pointers into the image and the mask, so both must outlive it. Without a mask it
// carries a null pointer and a step of 0.
Band32f bandOf(const GuardedImage<float>& img, const GuardedImage<uint8_t>* m, int c, int first,
               int rows) {
  return {reinterpret_cast<const uint8_t*>(img.row(first)),
          img.step(),
          img.width(),
          rows,
          img.channels(),
          c,
          m ? &m->at(0, first) : nullptr,
          m ? m->step() : 0};
}

struct Want {
  double mean, sd, maskedMean;
};

// The whole operation read from its description: gate, bands, fold in
// thread order, finish, second pass.
Want expected(Layout l, const GuardedImage<float>& img, const GuardedImage<uint8_t>* m, int c,
              int team) {
  const int w = img.width(), h = img.height();
  const int64_t px = static_cast<int64_t>(w) * h;
  // The unmasked three-channel form stays on one thread at any size, so for it the team loop below
  // runs once over the whole image.
  const bool channel = channelsOf(l) == 3;
  // The thread limit is 1 in these tests.
  const bool threaded = masked(l) ? px >= (1 << 17) : !channel && px >= (1 << 16);
  const int T = threaded ? team : 1;
  pxlref::SumsRef total;
  // The masked-mean exports are compared with their own sum, not with total.s: their samples are
  // added in another lane order, which can change the last bits.
  double meanSum = 0;
  for (int t = 0; t < T; ++t) {
    const pxl::Stripe s = pxl::stripeOf(t, T, h);
    pxlref::SumsRef p;
    double ms = 0;
    // A stripe without rows keeps p and ms at their initial values, and bandOf is not asked for a
    // row that may lie past the image.
    if (s.rows > 0) {
      const Band32f b = bandOf(img, m, c, s.firstRow, s.rows);
      p = masked(l) ? pxlref::sumSqMasked(b)
          : channel ? pxlref::sumSqChannel(b)
                    : pxlref::sumSqOneChannel(b);
      if (masked(l) && !channel) {
        // The lanes live across all rows of the stripe. Each step of 8 pixels feeds two groups of
        // four, and the rest of the row goes through add0 one selected pixel at a time. A row of
        // 33 takes four steps and one add0; a row of 7 goes through add0 alone.
        pxlref::Lanes a;
        for (int64_t y = 0; y < b.h; ++y) {
          int64_t x = 0;
          float v[4];
          for (; x + 8 <= b.w; x += 8)
            b.group(y, x, v, false, true), a.add(v), b.group(y, x + 4, v, false, true), a.add(v);
          for (; x < b.w; ++x)
            if (b.on(y, x)) a.add0(b.at(y, x));
        }
        // The pairing 0+2, 1+3 and the casts to double are part of the expected bits; a plain
        // left-to-right sum could round differently.
        ms = (static_cast<double>(a.l[0]) + a.l[2]) + (static_cast<double>(a.l[1]) + a.l[3]);
      } else if (masked(l)) {
        // The three-channel masked mean has no lanes: one double takes the selected samples in row
        // order.
        for (int64_t y = 0; y < b.h; ++y)
          for (int64_t x = 0; x < b.w; ++x)
            if (b.on(y, x)) ms += b.at(y, x);
      }
    }
    // Stripe 0 seeds the totals and the others are added in ascending order. Floating-point
    // addition is not associative, so another order could miss the exact comparison.
    if (t == 0) {
      total = p;
      meanSum = ms;
    } else {
      total.s += p.s, total.q += p.q, total.n += p.n;
      meanSum += ms;
    }
  }
  Want r{0, 0, 0};
  // With no pixel counted the results are zeros, returned before any division by n.
  if (total.n == 0) return r;
  const double n = static_cast<double>(total.n);
  r.maskedMean = meanSum / n;
  r.mean = total.s / n;
  // Rounding can push the difference slightly below zero, where the root would be NaN; fabs
  // prevents that.
  r.sd = std::sqrt(std::fabs(total.q / n - r.mean * r.mean));
  // Samples from 990 to 1010 give a left side of at least about 49,000 and a variance of at most
  // 100, so the second pass runs. It covers the whole image as one band, whatever the team, around
  // the mean narrowed to float.
  if ((0.05 * r.mean) * r.mean > r.sd * r.sd)
    r.sd = std::sqrt(
        pxlref::deviations(bandOf(img, m, c, 0, h), static_cast<float>(r.mean), channel) / n);
  return r;
}

struct Shape {
  int w, h, padElems;
  GuardedBuffer::Tight tight;
};

TEST(MeanStdDev32f, EveryTraversalToTheBit) {
  fakecore::Scope scope;
  // expected() has this limit built into its gates, so the two must change together.
  fakecore::setThreadLimit(1);
  // The sizes straddle the gates: 256x300 is 76,800 pixels, past 65,536 but short of 131,072,
  // while 363x362 is 131,406 and passes both.
  const Shape shapes[] = {
      {7, 3, 0, GuardedBuffer::Tight::End},
      {33, 5, 1, GuardedBuffer::Tight::End},
      {64, 80, 0, GuardedBuffer::Tight::Start},
      {70, 71, 2, GuardedBuffer::Tight::Start},
      {69, 73, 3, GuardedBuffer::Tight::End},
      {257, 300, 3, GuardedBuffer::Tight::Start},
      {256, 300, 0, GuardedBuffer::Tight::Start},
      {300, 400, 0, GuardedBuffer::Tight::Start},
      {401, 170, 1, GuardedBuffer::Tight::End},
      {363, 362, 4, GuardedBuffer::Tight::Start},
      // Narrow rows past the small-image size: aligned rows whose body is empty.
      {3, 2000, 1, GuardedBuffer::Tight::Start},
      {2, 3000, 2, GuardedBuffer::Tight::End},
      {1, 6000, 3, GuardedBuffer::Tight::Start},
  };
  for (Layout l : {Layout::C1R, Layout::C1MR, Layout::C3CR, Layout::C3CMR})
    for (const Shape& sh : shapes)
      for (bool small : {false, true}) {
        const int C = channelsOf(l);
        // The step is in bytes. A one-channel row of 33 with one element of padding gives 136, not
        // a multiple of 16, so neighbouring rows differ in their 16-byte alignment.
        GuardedImage<float> img(sh.w, sh.h, C, (sh.w * C + sh.padElems) * 4, sh.tight);
        // Values near a mean with a small spread reach the second pass.
        fillRandom(img, sh.w + sh.h, small ? 990.0 : -1000.0, small ? 1010.0 : 1000.0);
        const auto mask = statMask(sh.w, sh.h, MaskKind::Random, sh.h);
        const GuardedImage<uint8_t>* m = masked(l) ? &mask : nullptr;
        for (int coi = 1; coi <= C; ++coi)
          for (int team : {1, 3, 8}) {
            fakecore::setTeamSize(team);
            // The exports count channels from 1, the reference from 0.
            const Want want = expected(l, img, m, coi - 1, team);
            double mean = -1, sd = -1, mm = -1;
            const RoiSize roi{sh.w, sh.h};
            StatusCode st = 0;
            switch (l) {
              case Layout::C1R:
                st = pxliMean_StdDev_32f_C1R(img.data(), img.step(), roi, &mean, &sd);
                break;
              case Layout::C1MR:
                st = pxliMean_StdDev_32f_C1MR(img.data(), img.step(), mask.data(), mask.step(), roi,
                                              &mean, &sd);
                EXPECT_EQ(
                    pxliMean_32f_C1MR(img.data(), img.step(), mask.data(), mask.step(), roi, &mm),
                    0);
                break;
              case Layout::C3CR:
                st = pxliMean_StdDev_32f_C3CR(img.data(), img.step(), roi, coi, &mean, &sd);
                break;
              case Layout::C3CMR:
                st = pxliMean_StdDev_32f_C3CMR(img.data(), img.step(), mask.data(), mask.step(),
                                               roi, coi, &mean, &sd);
                EXPECT_EQ(pxliMean_32f_C3CMR(img.data(), img.step(), mask.data(), mask.step(), roi,
                                             coi, &mm),
                          0);
                break;
            }
            const std::string what = std::string(nameOf(l)) + " " + std::to_string(sh.w) + "x" +
                                     std::to_string(sh.h) + " coi " + std::to_string(coi) +
                                     " team " + std::to_string(team) + (small ? " small sd" : "");
            ASSERT_EQ(st, 0);
            // Both comparisons are exact, with no tolerance, and a NaN would fail them.
            EXPECT_EQ(mean, want.mean) << what;
            EXPECT_EQ(sd, want.sd) << what;
            if (masked(l)) { EXPECT_EQ(mm, want.maskedMean) << what; }
          }
      }
}

}  // namespace
