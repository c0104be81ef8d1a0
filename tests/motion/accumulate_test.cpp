// Accumulation into float images, plain and masked: every source type and
// formula against the reference over row lengths, alignments and masks,
// the arithmetic's exact cases, check order, and identical results on any
// team and with streaming stores.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "motion/accum_call.h"
#include "support/fake_core.h"

namespace {

using namespace motiontest;

// Compares the accumulation functions with the reference over many images, then pins down cases a
// sweep could miss. sweep and teams build fresh AccumImages for each case and hand them to
// accumulates; the first varies width, alignment and padding on small images, the second thread
// count and cache size on large ones. Other tests compare with literal numbers, so that they do
// not lean on the reference, or check which status wins when several arguments are bad. Team and
// cache settings live in the fake core and outlast a single call, so the tests that change them
// hold a fakecore::Scope.
template <class S>
void sweep(bool masked) {
  fakecore::Scope scope;
  fakecore::setTeamSize(3);
  // The columns are the byte offsets of first source, second source, mask and accumulator.
  // Accumulator offsets must stay multiples of 4 to keep its floats aligned; the mask may start at
  // any byte.
  const int offsets[][4] = {{0, 0, 0, 0}, {0, 0, 0, 4}, {4, 8, 1, 0}, {12, 4, 3, 8}, {8, 8, 0, 12}};
  for (AccumKind k : kKinds) {
    if (!exists<S>(k, masked)) continue;
    // Going up to 70 covers every remainder a row can leave after blocks of up to 64 pixels, and
    // rows shorter than one block.
    for (int w = 1; w <= 70; ++w)
      for (const auto& off : offsets)
        for (int pad : {0, 1, 3}) {
          // Rounds the source offsets down to whole elements, so that a source is never misaligned
          // for its own type. The present entries are multiples of 4 and pass unchanged; a 6 would
          // become 4 for float and stay 6 for uint16_t.
          const int o[4] = {off[0] / int(sizeof(S)) * int(sizeof(S)),
                            off[1] / int(sizeof(S)) * int(sizeof(S)), off[2], off[3]};
          // The formula is not part of the seed, so all kinds start from the same seed for a given
          // layout. Width 2, accumulator offset 4 and pad 1 give 1954 + 28 + 1 = 1983.
          const uint32_t seed = uint32_t(w * 977 + off[3] * 7 + pad);
          AccumImages<S> im({w, 3}, o, pad, seed, true);
          // Widths divisible by 4 use the limit value 1, the others a fraction that has no exact
          // float form, so both kinds of rounding are met.
          const float alpha = (w % 4 == 0) ? 1.0f : 0.37f;
          // A failed ASSERT leaves only this helper, so the calling test still goes on to the next
          // source type.
          ASSERT_TRUE(accumulates(im, k, masked, alpha))
              << int(k) << " masked=" << masked << " w=" << w << " off=" << off[3]
              << " pad=" << pad;
        }
  }
}

TEST(Accumulate, InPlaceEveryTypeFormulaLengthAndAlignment) {
  sweep<uint8_t>(false);
  sweep<int8_t>(false);
  sweep<uint16_t>(false);
  sweep<float>(false);
}

// With a mask, exists holds for every kind, so float gets its sum tested here and not in the
// unmasked sweep.
TEST(Accumulate, MaskedEveryTypeFormulaLengthAndAlignment) {
  sweep<uint8_t>(true);
  sweep<int8_t>(true);
  sweep<uint16_t>(true);
  sweep<float>(true);
}

// Masks all off, all on and random; the accumulator full of signed zeros and
// the sources full of infinities and NaNs: a masked-off pixel keeps its bits.
template <class S>
void masksKeepMaskedOffPixels() {
  const int off[4] = {0, 0, 0, 4};
  for (AccumKind k : kKinds)
    for (int density : {0, 1, 2})
      for (int w : {3, 4, 13, 64}) {
        AccumImages<S> im({w, 2}, off, 1, uint32_t(w + density), true);
        // Replaces the random mask from the constructor, and so must come before accumulates reads
        // it.
        im.fillMask(uint32_t(w * 3 + density), density);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < w; ++x) {
            // Negative zero exposes a masked-off pixel that had 0 added instead of being skipped:
            // -0.0 + 0.0 is +0.0, which == would not tell apart.
            if (x % 3 == 0) im.acc.set(x, y, -0.0f);
            // Integer sources cannot hold an infinity and converting one would be undefined, so
            // the branch is compiled for float alone. It sets columns 1, 5, 9 and so on of s2,
            // which only Product reads.
            if constexpr (std::is_same_v<S, float>)
              if (x % 4 == 1) im.s2.set(x, y, std::numeric_limits<float>::infinity());
          }
        // With the random mask, a NaN alpha turns the weighted pixels that are on into NaN, right
        // beside masked-off ones that must not change.
        const float alpha = density == 2 ? std::numeric_limits<float>::quiet_NaN() : 0.5f;
        ASSERT_TRUE(accumulates(im, k, true, alpha)) << int(k) << " " << density << " " << w;
      }
}

TEST(Accumulate, MaskedOffPixelsKeepTheirBitsWhateverTheSources) {
  masksKeepMaskedOffPixels<uint8_t>();
  masksKeepMaskedOffPixels<int8_t>();
  masksKeepMaskedOffPixels<uint16_t>();
  masksKeepMaskedOffPixels<float>();
}

TEST(Accumulate, ExactAndRoundedCases) {
  // 65535 squared and 65535 x 65535 round to the nearest float, 1 below the
  // exact value; the 8-bit squares and products are exact.
  RawImage<uint16_t> u(5, 1), u2(5, 1);
  RawImage<float> acc(5, 1);
  for (int x = 0; x < 5; ++x) u.set(x, 0, 65535), u2.set(x, 0, 65535), acc.set(x, 0, 0.0f);
  // The literal steps are the smallest that width 5 allows: 5 x 2 = 10 bytes and 5 x 4 = 20 bytes.
  ASSERT_EQ(pxliAddSquare_16u32f_C1IR(u.data(), 10, acc.data(), 20, {5, 1}), StatusOk);
  // The exact square is 4294836225. Floats between 2^31 and 2^32 lie 256 apart, and the nearest
  // one is 2^32 - 131072 = 4294836224.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(acc.get(x, 0), 4294836224.0f);
  EXPECT_EQ(double(acc.get(0, 0)), 65535.0 * 65535.0 - 1.0);
  // The accumulator must be cleared again, or the product would be added to the square left by the
  // call above.
  for (int x = 0; x < 5; ++x) acc.set(x, 0, 0.0f);
  ASSERT_EQ(pxliAddProduct_16u32f_C1IR(u.data(), 10, u2.data(), 10, acc.data(), 20, {5, 1}),
            StatusOk);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(double(acc.get(x, 0)), 65535.0 * 65535.0 - 1.0);

  RawImage<int8_t> a(6, 1), b(6, 1);
  // The pairs combine the ends of the int8_t range: the largest product is -128 x -128 = 16384 and
  // the lowest is -128 x 127 = -16256.
  const int8_t av[] = {-128, -128, 127, -1, 0, -128}, bv[] = {-128, 127, 127, 1, -5, -128};
  for (int x = 0; x < 6; ++x) a.set(x, 0, av[x]), b.set(x, 0, bv[x]), acc.set(x % 5, 0, 0.0f);
  RawImage<float> acc6(6, 1);
  for (int x = 0; x < 6; ++x) acc6.set(x, 0, 0.0f);
  ASSERT_EQ(pxliAddProduct_8s32f_C1IR(a.data(), 6, b.data(), 6, acc6.data(), 24, {6, 1}), StatusOk);
  const float want[] = {16384, -16256, 16129, -1, 0, 16384};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(acc6.get(x, 0), want[x]) << x;

  // Running average with alpha 1: (1 - 1e8) x 1 + 1e8 loses the 1.
  RawImage<uint8_t> one(6, 1);
  // Floats near 1e8 lie 8 apart, so 1 - 1e8 rounds to -1e8 and adding 1e8 gives 0. Computing alpha
  // x source + (1 - alpha) x accumulator would give 1, so this case fixes the form of the formula.
  for (int x = 0; x < 6; ++x) one.set(x, 0, 1), acc6.set(x, 0, 100000000.0f);
  ASSERT_EQ(pxliAddWeighted_8u32f_C1IR(one.data(), 6, acc6.data(), 24, {6, 1}, 1.0f), StatusOk);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(acc6.get(x, 0), 0.0f);

  // alpha 0: an infinite accumulator becomes NaN, a finite one stays.
  RawImage<float> src(6, 1);
  // Odd pixels compute (3 - infinity) x 0, which is NaN; even ones compute (3 - 7) x 0 + 7 = 7.
  for (int x = 0; x < 6; ++x)
    src.set(x, 0, 3.0f), acc6.set(x, 0, x % 2 ? std::numeric_limits<float>::infinity() : 7.0f);
  ASSERT_EQ(pxliAddWeighted_32f_C1IR(src.data(), 24, acc6.data(), 24, {6, 1}, 0.0f), StatusOk);
  for (int x = 0; x < 6; ++x)
    EXPECT_TRUE(x % 2 ? std::isnan(acc6.get(x, 0)) : acc6.get(x, 0) == 7.0f) << x;
}

// The blend into a separate image: a is the new source, b plays the old accumulator and d takes
// the result, so the expected values come from a and b alone.
TEST(Accumulate, ThreeImageBlend) {
  for (int w = 1; w <= 70; ++w)
    for (int off : {0, 4, 8, 12}) {
      // b starts 4 bytes further on than a, wrapping from 12 to 0, so the two inputs never share
      // an alignment. The three steps differ as well.
      RawImage<float> a(w, 3, 4 * w + 4, off), b(w, 3, 4 * w, (off + 4) % 16),
          d(w, 3, 4 * w + 8, 8);
      pxltest::fillMotion(a, w), pxltest::fillMotion(b, w + 1), pxltest::fillMotion(d, w + 2);
      const float alpha = 0.3f;
      std::vector<float> want;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x)
          want.push_back(
              pxlref::accumulate(AccumKind::Weighted, b.get(x, y), a.get(x, y), 0, alpha));
      ASSERT_EQ(pxliAddWeighted_32f_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(),
                                        {w, 3}, alpha),
                StatusOk);
      const auto got = d.pixels();
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(pxltest::sameResult(got[i], want[i])) << w << " " << off << " " << i;
      ASSERT_TRUE(d.paddingIntact());
    }
}

TEST(Accumulate, ChecksInOrderAndNothingWritten) {
  // One buffer stands in for every source, mask and accumulator, since only the returned statuses
  // are compared here.
  RawImage<uint8_t> img(64, 4);
  uint8_t* p = img.data();
  auto* s8 = reinterpret_cast<int8_t*>(p);
  auto* p16 = reinterpret_cast<uint16_t*>(p);
  auto* pf = reinterpret_cast<float*>(p);
  // The calls run while the table is being built, from top to bottom; the loop at the end only
  // compares.
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  // Rows with two errors fix the order. Null comes before size: the null source row also has width
  // 0. For 16u, both source lengths come first, then their multiples, then the accumulator: steps
  // 9 and 7 report the short 7, while an odd 9 beats an accumulator step of 8 where 16 is needed.
  // For 32f, all lengths come before any multiple, so 17 with a short 12 reports the length.
  const Case cases[] = {
      {"null source", pxliAdd_8u32f_C1IR(nullptr, 4, pf, 16, {0, 1}), StatusNullPointer},
      {"null mask", pxliAdd_8u32f_C1IMR(p, 4, nullptr, 4, pf, 16, {0, 1}), StatusNullPointer},
      {"null second", pxliAddProduct_32f_C1IR(pf, 16, nullptr, 16, pf, 16, {1, 1}),
       StatusNullPointer},
      {"null blend", pxliAddWeighted_32f_C1R(pf, 16, pf, 16, nullptr, 16, {1, 1}, 1),
       StatusNullPointer},
      {"width", pxliAddSquare_8s32f_C1IR(s8, 0, pf, 0, {0, 1}), StatusBadSize},
      {"height", pxliAddWeighted_16u32f_C1IMR(p16, 8, p, 4, pf, 16, {4, -1}, 1), StatusBadSize},
      {"8u source short", pxliAdd_8u32f_C1IR(p, 3, pf, 16, {4, 1}), StatusBadStep},
      {"8u odd source passes", pxliAdd_8u32f_C1IR(p, 5, pf, 16, {4, 1}), StatusOk},
      {"accumulator short", pxliAdd_8u32f_C1IR(p, 4, pf, 15, {4, 1}), StatusBadStep},
      {"accumulator not whole", pxliAdd_8u32f_C1IR(p, 4, pf, 18, {4, 1}),
       StatusStepNotElementMultiple},
      // Sources first: an odd second source step before a short accumulator.
      {"16u odd before accumulator", pxliAddProduct_16u32f_C1IR(p16, 8, p16, 9, pf, 8, {4, 1}),
       StatusStepNotElementMultiple},
      {"16u short before odd", pxliAddProduct_16u32f_C1IR(p16, 9, p16, 7, pf, 16, {4, 1}),
       StatusBadStep},
      {"32f lengths before multiples", pxliAddSquare_32f_C1IR(pf, 17, pf, 12, {4, 1}),
       StatusBadStep},
      {"32f source not whole", pxliAddProduct_32f_C1IR(pf, 16, pf, 18, pf, 16, {4, 1}),
       StatusStepNotElementMultiple},
      {"blend short", pxliAddWeighted_32f_C1R(pf, 16, pf, 16, pf, 12, {4, 1}, 1), StatusBadStep},
      {"blend not whole", pxliAddWeighted_32f_C1R(pf, 17, pf, 16, pf, 16, {4, 1}, 1),
       StatusStepNotElementMultiple},
      // Masked: 16u odd source before a short mask; mask before accumulator.
      {"masked 16u odd", pxliAdd_16u32f_C1IMR(p16, 9, p, 3, pf, 16, {4, 1}),
       StatusStepNotElementMultiple},
      {"masked mask short", pxliAdd_8u32f_C1IMR(p, 4, p, 3, pf, 8, {4, 1}), StatusBadStep},
      {"masked accumulator", pxliAdd_8s32f_C1IMR(s8, 4, p, 4, pf, 15, {4, 1}), StatusBadStep},
      {"masked 32f mask short", pxliAdd_32f_C1IMR(pf, 18, p, 3, pf, 16, {4, 1}), StatusBadStep},
      {"masked 32f not whole", pxliAddSquare_32f_C1IMR(pf, 18, p, 4, pf, 16, {4, 1}),
       StatusStepNotElementMultiple},
      {"masked 32f accumulator", pxliAddWeighted_32f_C1IMR(pf, 16, p, 4, pf, 18, {4, 1}, 1),
       StatusStepNotElementMultiple},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Accumulate, FailedChecksLeaveTheAccumulatorAlone) {
  // A step of 36 leaves 4 spare bytes after 8 floats, and is also exactly enough for the 9 floats
  // of the last call below.
  RawImage<float> acc(8, 2, 36);
  pxltest::fillMotion(acc, 3);
  const auto before = acc.pixels();
  RawImage<uint16_t> s(8, 2, 17);
  RawImage<uint8_t> m(8, 2);
  // Step 17 is long enough for 8 pixels of 2 bytes, so it is refused only for being odd.
  EXPECT_EQ(pxliAddWeighted_16u32f_C1IR(s.data(), 17, acc.data(), 36, {8, 2}, 0.5f),
            StatusStepNotElementMultiple);
  EXPECT_EQ(
      pxliAddProduct_16u32f_C1IMR(s.data(), 17, s.data(), 16, m.data(), 8, acc.data(), 36, {8, 2}),
      StatusStepNotElementMultiple);
  // Width 9 needs 18 source bytes and the step is 16, while the accumulator's 36 bytes just fit,
  // so the source alone causes the failure.
  EXPECT_EQ(pxliAddSquare_16u32f_C1IR(s.data(), 16, acc.data(), 36, {9, 2}), StatusBadStep);
  const auto after = acc.pixels();
  for (size_t i = 0; i < after.size(); ++i) ASSERT_TRUE(pxltest::sameFloat(before[i], after[i]));
}

// Both sides of the split threshold, several teams, streaming forced (a
// failed cache query) and avoided: every formula of every type and family
// equals the reference, aligned or not.
template <class S>
void teams(RoiSize roi) {
  // Each pair is a team size and a cache size; 0 also makes the cache query fail.
  const std::pair<int, int> runs[] = {{1, INT32_MAX}, {2, 0}, {3, INT32_MAX}, {7, 0}};
  for (auto [team, cache] : runs) {
    fakecore::setTeamSize(team);
    fakecore::failCacheQuery(cache == 0);
    fakecore::setCacheSize(cache);
    for (bool masked : {false, true})
      for (AccumKind k : kKinds) {
        if (!exists<S>(k, masked)) continue;
        for (int skew : {0, 4}) {
          // The skew moves only the mask and the accumulator, and the sources keep their 16-byte
          // start. It also brings in padding, so without skew the accumulator's rows follow each
          // other with no gap.
          const int off[4] = {0, 0, skew, skew};
          AccumImages<S> im(roi, off, skew ? 1 : 0, uint32_t(team) * 31u + uint32_t(cache), false);
          ASSERT_TRUE(accumulates(im, k, masked, 0.25f))
              << roi.width << "x" << roi.height << " team " << team << " cache " << cache
              << " kind " << int(k) << " masked " << masked;
        }
      }
  }
}

TEST(Accumulate, SameValuesWhateverTheTeamTheSplitAndTheStores) {
  fakecore::Scope scope;
  // 511 x 513 is 262143 and 512 x 512 is 262144, so the two regions differ by one pixel around the
  // threshold. The 100000 x 3 region has 300000 pixels and lies above it; there only the team of 7
  // outnumbers the rows.
  for (RoiSize roi : {RoiSize{511, 513}, RoiSize{512, 512}}) {
    teams<uint8_t>(roi);
    teams<int8_t>(roi);
    teams<uint16_t>(roi);
    teams<float>(roi);
  }
  // Fewer rows than threads: the last thread takes them all.
  teams<float>({100000, 3});
}

}  // namespace
