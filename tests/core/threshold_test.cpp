// Thresholds: check orders, both comparison codes against the reference for
// every length, step and alignment, float special values, and the 16-bit
// routine's thread and streaming decisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/threshold.h"
#include "support/core_arith_images.h"
#include "support/fake_core.h"
#include "support/ref_core_arith.h"

namespace {

using pxltest::bitsOf;
using pxltest::RawImage;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Fills the image from a seeded generator, so a failing case repeats exactly. The special values
// and the pixels equal to a threshold are mixed among ordinary ones, so a vector block can hold
// both kinds.
template <class T>
void fill(RawImage<T>& img, uint32_t seed) {
  std::mt19937 gen(seed);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const uint32_t r = gen();
      if constexpr (std::is_same_v<T, float>) {
        // Gives -125 to 125 in steps of 1/8, all exact in float: a remainder of 2000 becomes 1000
        // / 8 = 125. Whole-number thresholds can therefore meet equal pixels.
        float v = static_cast<float>(static_cast<int>(r % 2001) - 1000) / 8.0f;
        // The four tests run in order and the last match wins: a draw divisible by both 37 and 47
        // ends as -0.0f, not NaN.
        if (r % 37 == 0) v = kNaN;
        if (r % 41 == 0) v = -kInf;
        if (r % 43 == 0) v = kInf;
        if (r % 47 == 0) v = -0.0f;
        img.set(x, y, v);
      } else {
        img.set(x, y, static_cast<T>(r % 5 == 0 ? 100 : r));  // many equal to the threshold
      }
    }
}

// Most calls carry more than one bad argument, so the status returned shows which check runs
// first. A reordering of checks that still rejects every bad call would fail here.
TEST(Threshold, CheckOrders) {
  RawImage<float> f(4, 2);
  RawImage<uint8_t> b(4, 2);
  RawImage<uint16_t> w(4, 2);
  float* pf = f.data();
  // Float: pointers, size, steps, then the mode.
  EXPECT_EQ(pxliThreshold_32f_C1R(nullptr, 16, pf, 16, {0, 2}, 0, 1), StatusNullPointer);
  // Width 0 comes with the unsupported mode 1, and the size has to win.
  EXPECT_EQ(pxliThreshold_32f_C1R(pf, 16, pf, 16, {4, 0}, 0, 1), StatusBadSize);
  EXPECT_EQ(pxliThreshold_32f_C1R(pf, 16, pf, 0, {4, 2}, 0, 1), StatusBadStep);
  EXPECT_EQ(pxliThreshold_32f_C1R(pf, 16, pf, 16, {4, 2}, 0, 1), StatusModeNotSupported);
  // A step of 1 is accepted (only step < 1 is tested).
  EXPECT_EQ(pxliThreshold_32f_C1R(pf, 1, pf, 1, {1, 1}, 0, 0), StatusOk);
  EXPECT_EQ(pxliThreshold_LT_32f_C1IR(nullptr, 16, {4, 2}, 0), StatusNullPointer);
  EXPECT_EQ(pxliThreshold_LT_32f_C1IR(pf, -1, {4, 2}, 0), StatusBadStep);
  // 8- and 16-bit: the mode before everything else.
  for (int mode : {1, 2, 3, 5, -1}) {
    // Pointers, steps and size are all bad as well, yet the mode is what gets reported.
    EXPECT_EQ(pxliThreshold_Val_8u_C1R(nullptr, 0, nullptr, 0, {0, 0}, 0, 0, mode),
              StatusModeNotSupported);
    EXPECT_EQ(pxliThreshold_Val_16u_C1R(nullptr, 0, nullptr, 0, {0, 0}, 0, 0, mode),
              StatusModeNotSupported);
  }
  // The null destination is reported ahead of the zero width.
  EXPECT_EQ(pxliThreshold_Val_8u_C1R(b.data(), 4, nullptr, 4, {0, 2}, 0, 0, 4), StatusNullPointer);
  EXPECT_EQ(pxliThreshold_Val_8u_C1R(b.data(), 4, b.data(), 4, {4, -2}, 0, 0, 0), StatusBadSize);
  EXPECT_EQ(pxliThreshold_Val_8u_C1R(b.data(), 0, b.data(), 4, {4, 2}, 0, 0, 0), StatusBadStep);
  EXPECT_EQ(pxliThreshold_GTVal_16u_C1IR(nullptr, 8, {4, 2}, 0, 0), StatusNullPointer);
  EXPECT_EQ(pxliThreshold_GTVal_16u_C1R(w.data(), 8, w.data(), 8, {0, 2}, 0, 0), StatusBadSize);
  EXPECT_EQ(pxliThreshold_GTVal_16u_C1R(w.data(), 8, w.data(), -8, {4, 2}, 0, 0), StatusBadStep);
  EXPECT_EQ(pxliThreshold_GTVal_8u_C1IR(b.data(), 0, {4, 2}, 0, 0), StatusBadStep);
  // Nothing was written.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.bytePtr()[i], 0xA5);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w.bytePtr()[i], 0xA5);
}

// The expected values follow x > t ? x : t for code 0 and x < t ? x : t for code 4. Whenever the
// comparison is false, including for NaN and for zeros of either sign, the result is the threshold
// itself. That is why pixel 0.0 with threshold -0.0 becomes -0.0; swapping the operands of a min
// or max would break it.
TEST(Threshold, FloatClampSpecialValues) {
  struct Case {
    float x, t;
    int op;
    float expect;
  };
  const Case cases[] = {
      {-3.5f, 0.0f, 0, 0.0f}, {-0.0f, 0.0f, 0, 0.0f},  {kNaN, 0.0f, 0, 0.0f},
      {2.0f, 0.0f, 0, 2.0f},  {0.0f, 0.0f, 0, 0.0f},   {0.0f, -0.0f, 0, -0.0f},
      {2.0f, 1.0f, 4, 1.0f},  {kInf, 1.0f, 4, 1.0f},   {kNaN, 1.0f, 4, 1.0f},
      {0.5f, 1.0f, 4, 0.5f},  {-kInf, 1.0f, 4, -kInf}, {-kInf, 0.0f, 0, 0.0f},
  };
  for (const auto& c : cases)
    for (int n : {1, 9, 40}) {  // scalar and vector paths
      RawImage<float> img(n, 1);
      for (int i = 0; i < n; ++i) img.set(i, 0, c.x);
      ASSERT_EQ(pxliThreshold_32f_C1R(img.data(), 4 * n, img.data(), 4 * n, {n, 1}, c.t, c.op),
                StatusOk);
      // Bits are compared because == takes -0.0 and 0.0 as equal and never matches a NaN.
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(bitsOf(img.get(i, 0)), bitsOf(c.expect)) << c.x << " " << c.t << " " << n;
    }
  // A NaN threshold turns every pixel into that NaN under either code.
  const float nanT = std::nanf("0x123");
  for (int op : {0, 4}) {
    RawImage<float> src(37, 2), dst(37, 2);
    fill(src, 3);
    ASSERT_EQ(
        pxliThreshold_32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {37, 2}, nanT, op),
        StatusOk);
    for (float v : dst.pixels()) EXPECT_EQ(bitsOf(v), bitsOf(nanT));
  }
}

// Both comparisons are strict, so pixel 100 survives either one: code 0 replaces 0 to 99 and the
// greater-than routine 101 to 255. The row holds every byte value once.
TEST(Threshold, ReplaceEdgeRules) {
  RawImage<uint8_t> src(256, 1), dst(256, 1);
  for (int i = 0; i < 256; ++i) src.set(i, 0, static_cast<uint8_t>(i));
  ASSERT_EQ(pxliThreshold_Val_8u_C1R(src.data(), 256, dst.data(), 256, {256, 1}, 100, 200, 0),
            StatusOk);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(dst.get(i, 0), i < 100 ? 200 : i);
  ASSERT_EQ(pxliThreshold_GTVal_8u_C1R(src.data(), 256, dst.data(), 256, {256, 1}, 100, 200),
            StatusOk);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(dst.get(i, 0), i > 100 ? 200 : i);
  // Marker labelling's use: every nonzero pixel becomes the largest value.
  ASSERT_EQ(pxliThreshold_GTVal_8u_C1IR(src.data(), 256, {256, 1}, 0, 255), StatusOk);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(src.get(i, 0), i ? 255 : 0);
  RawImage<uint16_t> w(70, 1);
  // From i = 35 on the values exceed 32767 (35 x 937 = 32795). A signed 16-bit comparison would
  // see them as negative and leave them unreplaced.
  for (int i = 0; i < 70; ++i) w.set(i, 0, static_cast<uint16_t>(i * 937 + (i == 69) * 65535));
  ASSERT_EQ(pxliThreshold_GTVal_16u_C1IR(w.data(), 140, {70, 1}, 0, 65535), StatusOk);
  for (int i = 0; i < 70; ++i) EXPECT_EQ(w.get(i, 0), i ? 65535 : 0);
}

// Every routine against the reference over lengths 1..70, steps with odd
// padding, any byte address and both codes, in place and out of place.
template <class T, class Call>
void sweep(Call call, const std::vector<int>& offsets) {
  for (int w = 1; w <= 70; ++w)
    for (int off : offsets)
      for (int op : {0, 4})
        for (bool inPlace : {false, true}) {
          // Each row has at least one spare byte, and the step need not be a multiple of the pixel
          // size: four 16-bit pixels give 8 + 0 + 1 = 9, so alignment changes from row to row. The
          // destination has its own step and offset, so the two images are not aligned alike.
          const int h = 3, step = static_cast<int>(sizeof(T)) * w + (w % 4) + 1;
          RawImage<T> src(w, h, step, off), dstImg(w, h, step + 2, (off + 5) % 16);
          const uint32_t seed = static_cast<uint32_t>(w * 131 + off * 7 + op);
          // Different seeds give the two images different contents, so a destination pixel that
          // was never written is likely to show.
          fill(src, seed);
          fill(dstImg, seed + 1);
          RawImage<T>& dst = inPlace ? src : dstImg;
          // Copied before the call, since an in-place run overwrites the input that the reference
          // needs.
          const std::vector<T> before = src.pixels();
          T t;
          // Integer thresholds cycle through 100, 0 and the type's maximum. At the ends one code
          // has nothing to replace: no pixel is below 0 and none is above the maximum.
          if constexpr (std::is_same_v<T, float>)
            t = static_cast<float>(w % 7) - 3.0f;
          else
            t = static_cast<T>(w % 3 == 0 ? 100 : w % 3 == 1 ? 0 : std::numeric_limits<T>::max());
          ASSERT_EQ(call(src, dst, t, op, inPlace), StatusOk);
          const std::vector<T> got = dst.pixels();
          for (size_t i = 0; i < got.size(); ++i) {
            if constexpr (std::is_same_v<T, float>) {
              ASSERT_EQ(bitsOf(got[i]), bitsOf(pxlref::clamp32f(before[i], t, op)))
                  << w << " " << off << " " << i;
            } else {
              // The replacement 77 is repeated in the lambdas that make the calls; the two must
              // change together.
              ASSERT_EQ(got[i], pxlref::replace<T>(before[i], t, T(77), op))
                  << w << " " << off << " " << i;
            }
          }
          // Catches a vector store that runs past the end of a row, which the pixel comparison
          // alone would miss.
          ASSERT_TRUE(dst.paddingIntact());
        }
}

TEST(Threshold, AllRoutinesAgainstReference) {
  sweep<float>(
      [](RawImage<float>& s, RawImage<float>& d, float t, int op, bool inPlace) {
        // In-place runs with code 0 go through the dedicated in-place routine; those with code 4
        // pass the same image as source and destination to the general one, so both ways of
        // working in place are covered.
        if (inPlace && op == 0)
          return pxliThreshold_LT_32f_C1IR(s.data(), s.step(), {s.width(), s.height()}, t);
        return pxliThreshold_32f_C1R(s.data(), s.step(), d.data(), d.step(),
                                     {s.width(), s.height()}, t, op);
      },
      {-1, 0, 1, 2, 3, 4, 8, 12});
  sweep<uint8_t>(
      [](RawImage<uint8_t>& s, RawImage<uint8_t>& d, uint8_t t, int op, bool inPlace) {
        if (inPlace && op == 4)
          return pxliThreshold_GTVal_8u_C1IR(s.data(), s.step(), {s.width(), s.height()}, t, 77);
        return pxliThreshold_Val_8u_C1R(s.data(), s.step(), d.data(), d.step(),
                                        {s.width(), s.height()}, t, 77, op);
      },
      {-1, 0, 1, 5, 15});
  // Odd offsets put 16-bit pixels on odd byte addresses, so loads and stores may not assume even
  // the alignment of the pixel type.
  sweep<uint16_t>(
      [](RawImage<uint16_t>& s, RawImage<uint16_t>& d, uint16_t t, int op, bool inPlace) {
        if (inPlace && op == 4)
          return pxliThreshold_GTVal_16u_C1IR(s.data(), s.step(), {s.width(), s.height()}, t, 77);
        return pxliThreshold_Val_16u_C1R(s.data(), s.step(), d.data(), d.step(),
                                         {s.width(), s.height()}, t, 77, op);
      },
      {-1, 0, 1, 2, 7, 14});
}

// The 16-bit routine over row bands and with streaming stores gives the
// same pixels as in the calling thread with ordinary stores.
void check16u(RoiSize roi, int team, bool inPlace, int srcOff = 0, int dstOff = 0) {
  fakecore::setTeamSize(team);
  RawImage<uint16_t> src(roi.width, roi.height, 0, srcOff), other(roi.width, roi.height, 0, dstOff);
  fill(src, static_cast<uint32_t>(roi.width + roi.height + team));
  RawImage<uint16_t>& dst = inPlace ? src : other;
  // The expected pixels are worked out before the call, because dst may be src itself.
  std::vector<uint16_t> expect = src.pixels();
  for (auto& v : expect) v = pxlref::replace<uint16_t>(v, 30000, 7, 4);
  ASSERT_EQ(
      pxliThreshold_Val_16u_C1R(src.data(), src.step(), dst.data(), dst.step(), roi, 30000, 7, 4),
      StatusOk);
  ASSERT_EQ(dst.pixels(), expect) << roi.width << "x" << roi.height << " team " << team;
}

// The sizes lie on both sides of 192 in each dimension. 191 x 300 has more pixels (57,300) than
// 192 x 192 (36,864), so a rule on area and a rule on each side would choose differently. Only
// pixels are compared: the result must not depend on the choice or on the team size.
TEST(Threshold, Threshold16uThreadDecisionAndTeamSizes) {
  fakecore::Scope scope;
  for (int team : {1, 2, 3, 5}) {
    check16u({192, 192}, team, false);
    check16u({192, 200}, team, true);
    check16u({191, 300}, team, false);
    check16u({300, 191}, team, false);
  }
}

TEST(Threshold, Threshold16uStreamingKinds) {
  fakecore::Scope scope;
  // With an 8 MiB cache, 1024 x 1024 pixels of two bytes take 2 MiB, and 2048 x 2048 take 8 MiB,
  // as much as the whole cache.
  fakecore::setCacheSize(8 << 20);
  check16u({512, 256}, 4, false);          // 262,144 bytes: never streams
  check16u({1024, 1024}, 4, false);        // below half the cache
  check16u({2048, 2048}, 4, false);        // streams
  check16u({2048, 2048}, 4, false, 2, 1);  // streams only on aligned blocks: none here
  check16u({2048, 2048}, 1, true);         // in place never streams
  fakecore::failCacheQuery(true);
  // 1100 rows do not divide evenly by three, so the bands cannot all be the same height.
  check16u({2048, 1100}, 3, false);
}

}  // namespace
