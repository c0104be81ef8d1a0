// Motion history: the update rule against the reference at the timestamp
// and duration edges, special float values, every row length and
// alignment, and the check order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/ref_motion.h"

namespace {

using pxltest::RawImage;

// These overloads choose the library function from the silhouette's element type, so updates and
// the tests make the same call for 8u, 16u and 32f. The history is both input and output.
StatusCode update(const RawImage<uint8_t>& s, RawImage<float>& h, RoiSize r, float ts, float d) {
  return pxliUpdateMotionHistory_8u32f_C1IR(s.data(), s.step(), h.data(), h.step(), r, ts, d);
}
StatusCode update(const RawImage<uint16_t>& s, RawImage<float>& h, RoiSize r, float ts, float d) {
  return pxliUpdateMotionHistory_16u32f_C1IR(s.data(), s.step(), h.data(), h.step(), r, ts, d);
}
StatusCode update(const RawImage<float>& s, RawImage<float>& h, RoiSize r, float ts, float d) {
  return pxliUpdateMotionHistory_32f_C1IR(s.data(), s.step(), h.data(), h.step(), r, ts, d);
}

// Histories around the threshold: values equal to it, just below and above,
// the timestamp itself, zeros of both signs, NaN and infinities.
void fillHistory(RawImage<float>& h, float ts, float dur, uint32_t seed) {
  // This is the same float expression that updates uses for the reference, so the first pick lands
  // exactly on the threshold. For ts 10 and dur 20 it is -10, and nextafter gives the closest
  // floats on either side. A NaN ts or dur makes every pick derived from it NaN as well.
  const float thr = ts - dur;
  const float picks[] = {thr,
                         std::nextafter(thr, -1e30f),
                         std::nextafter(thr, 1e30f),
                         ts,
                         0.0f,
                         -0.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         thr - 5.0f,
                         ts + 3.0f};
  std::mt19937 gen(seed);
  // The modulus must equal the number of picks, which is 11; a larger one would read past the
  // array.
  for (int y = 0; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x) h.set(x, y, picks[gen() % 11]);
}

template <class S>
void fillSilhouette(RawImage<S>& s, uint32_t seed) {
  std::mt19937 gen(seed);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      // Eight equally weighted draws, matching the eight float picks below.
      const uint32_t r = gen() % 8;
      S v = 0;
      if constexpr (std::is_same_v<S, float>) {
        // Half the picks are zeros of either sign. The other half are motion, including a negative
        // value, NaN and the subnormal 1e-40, which would be lost if subnormals were flushed to
        // zero.
        const float picks[] = {0.0f, -0.0f, 0.5f,  -2.0f, std::numeric_limits<float>::quiet_NaN(),
                               0.0f, 0.0f,  1e-40f};
        v = picks[r];
      } else {
        // Five draws in eight give no motion. For 8u the last two draws are both 255; for 16u the
        // last is 65535, so both bytes are set.
        v = static_cast<S>(r < 5 ? 0 : r == 5 ? 1 : r == 6 ? 255 : std::numeric_limits<S>::max());
      }
      s.set(x, y, v);
    }
}

template <class S>
::testing::AssertionResult updates(RoiSize roi, int sOff, int hOff, int pad, float ts, float dur,
                                   uint32_t seed) {
  // Padding is counted in elements, not bytes, so both steps stay whole multiples of their element
  // size and pass the step checks.
  RawImage<S> s(roi.width, roi.height, roi.width * int(sizeof(S)) + pad * int(sizeof(S)), sOff);
  RawImage<float> h(roi.width, roi.height, 4 * roi.width + 4 * pad, hOff);
  fillSilhouette(s, seed);
  fillHistory(h, ts, dur, seed + 1);
  // The expected values have to be computed before the call, because the update overwrites the
  // history they are derived from.
  std::vector<float> want;
  const float thr = ts - dur;
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x)
      want.push_back(pxlref::history(h.get(x, y), static_cast<float>(s.get(x, y)), ts, thr));
  const StatusCode st = update(s, h, roi, ts, dur);
  if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
  const auto got = h.pixels();
  for (size_t i = 0; i < got.size(); ++i)
    if (!pxltest::sameFloat(got[i], want[i]))
      return ::testing::AssertionFailure()
             << "pixel " << i << " got " << got[i] << " want " << want[i];
  if (!h.paddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

template <class S>
void sweep() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Times {
    float ts, dur;
  };
  // The thresholds include -10 (older than any zero), the timestamp itself, 999999.5, infinity and
  // NaN. A duration of -0.0 must be accepted, since it does not compare less than zero.
  const Times times[] = {{10, 20}, {10, 0},  {10, -0.0f}, {1e6f, 0.5f}, {0, 0},
                         {5, nan}, {inf, 1}, {-3, 2},     {nan, 1}};
  // History offsets 0, 4, 8 and 12 pair with silhouette offsets 0, 12, 8 and 4, so the two images
  // are sometimes aligned alike and sometimes differently. Padding cycles through 0, 1 and 2
  // elements with the width.
  for (const Times& t : times)
    for (int w = 1; w <= 70; ++w)
      for (int hOff : {0, 4, 8, 12})
        ASSERT_TRUE(updates<S>({w, 3}, (hOff * 3) % 16 / int(sizeof(S)) * int(sizeof(S)), hOff,
                               w % 3, t.ts, t.dur, uint32_t(w * 17 + hOff)))
            << t.ts << " " << t.dur << " w=" << w << " off=" << hOff;
}

TEST(MotionHistory, EveryRowLengthAlignmentAndTimeEdgeMatchesTheReference) {
  sweep<uint8_t>();
  sweep<uint16_t>();
  sweep<float>();
}

TEST(MotionHistory, TheRuleOnSinglePixels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float h, s, ts, dur, want;
  };
  // Clearing needs a history strictly below ts - dur. With ts 10 and dur 0 the threshold is 10, so
  // 9 becomes 0 and 10 stays.
  const Case cases[] = {
      {-5.0f, 0, 10, 20, -5.0f},    // above the threshold -10: kept
      {-10.0f, 0, 10, 20, -10.0f},  // at the threshold: kept
      {-10.5f, 0, 10, 20, 0.0f},    // older: cleared
      {9.0f, 0, 10, 0, 0.0f},       // zero duration clears everything older than now
      {10.0f, 0, 10, 0, 10.0f},    {nan, 1, 10, 0, 10.0f},  // motion writes the timestamp over NaN
      {3.0f, -0.0f, 10, 1, 0.0f},                           // -0.0 is no motion
      {3.0f, nan, 10, 1, 10.0f},                            // NaN is motion
      {3.0f, 0, 10, nan, 3.0f},                             // a NaN threshold clears nothing
  };
  // The float silhouette is used because integer types cannot hold -0.0 or NaN.
  for (const Case& c : cases) {
    RawImage<float> s(1, 1), h(1, 1);
    s.set(0, 0, c.s), h.set(0, 0, c.h);
    ASSERT_EQ(update(s, h, {1, 1}, c.ts, c.dur), StatusOk);
    EXPECT_TRUE(pxltest::sameFloat(h.get(0, 0), c.want)) << c.h << " " << c.s << " " << c.dur;
  }
  // A NaN history without motion survives: NaN < 9 is false, so it is not cleared.
  RawImage<float> h(1, 1);
  h.set(0, 0, nan);
  RawImage<uint8_t> s(1, 1);
  s.set(0, 0, 0);
  ASSERT_EQ(update(s, h, {1, 1}, 10, 1), StatusOk);
  EXPECT_TRUE(std::isnan(h.get(0, 0)));
}

TEST(MotionHistory, ChecksInOrderAndNothingWritten) {
  RawImage<float> h(8, 2, 40);
  fillHistory(h, 10, 1, 3);
  // The snapshot must precede the cases array, whose initialisers make the calls.
  const auto before = h.pixels();
  // A packed row is 16 bytes, so a step of 17 is long enough but not a whole number of elements.
  RawImage<uint16_t> s(8, 2, 17);
  RawImage<uint8_t> s8(8, 2);
  float* ph = h.data();
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  // Most cases also carry a later error, usually duration -1, so the status shows which check came
  // first: pointers, size, short steps, uneven steps, then duration. A history row is 32 bytes, so
  // 28 is short while 38 is merely uneven.
  const Case cases[] = {
      {"null history", pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, nullptr, 40, {8, 2}, 1, -1),
       StatusNullPointer},
      {"null silhouette", pxliUpdateMotionHistory_32f_C1IR(nullptr, 40, ph, 40, {0, 2}, 1, -1),
       StatusNullPointer},
      {"size", pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, ph, 40, {8, 0}, 1, -1),
       StatusBadSize},
      {"short history", pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, ph, 28, {8, 2}, 1, -1),
       StatusBadStep},
      {"odd silhouette and short history",
       pxliUpdateMotionHistory_16u32f_C1IR(s.data(), 17, ph, 28, {8, 2}, 1, 1), StatusBadStep},
      {"odd silhouette", pxliUpdateMotionHistory_16u32f_C1IR(s.data(), 17, ph, 40, {8, 2}, 1, -1),
       StatusStepNotElementMultiple},
      {"32f silhouette not whole", pxliUpdateMotionHistory_32f_C1IR(ph, 42, ph, 40, {8, 2}, 1, -1),
       StatusStepNotElementMultiple},
      {"history not whole", pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, ph, 38, {8, 2}, 1, -1),
       StatusStepNotElementMultiple},
      {"negative duration", pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, ph, 40, {8, 2}, 1, -1),
       StatusOutOfRange},
      {"tiny negative duration",
       pxliUpdateMotionHistory_8u32f_C1IR(s8.data(), 8, ph, 40, {8, 2}, 1, -1e-30f),
       StatusOutOfRange},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  const auto after = h.pixels();
  // The histories may contain NaN, which never equals itself under ==.
  for (size_t i = 0; i < after.size(); ++i) ASSERT_TRUE(pxltest::sameFloat(before[i], after[i]));
}

TEST(MotionHistory, LargeImagesRunInTheCallersThreadAndMatch) {
  fakecore::Scope scope;
  fakecore::setTeamSize(4);
  // The expected image comes from a plain loop in updates, so a team size of 4 must not alter any
  // pixel. The second call adds an odd width and a padded row.
  ASSERT_TRUE(updates<uint8_t>({640, 480}, 0, 4, 0, 100, 30, 5));
  ASSERT_TRUE(updates<float>({641, 409}, 4, 0, 1, 100, 30, 6));
}

}  // namespace
