// Absolute differences: check order, constants and special floats, every
// row length and alignment, and identical results whatever the team, the
// split threshold and the store kind.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/ref_motion.h"

namespace {

using pxltest::RawImage;

// These overloads share one name so that the templated matches() reaches the entry point for its
// element type through the argument types alone. Steps and pointers come from the images, so
// whatever offset and padding a test chose is what the call receives.
StatusCode absDiff(const RawImage<uint8_t>& a, const RawImage<uint8_t>& b, RawImage<uint8_t>& d,
                   RoiSize r) {
  return pxliAbsDiff_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), r);
}
StatusCode absDiff(const RawImage<uint16_t>& a, const RawImage<uint16_t>& b, RawImage<uint16_t>& d,
                   RoiSize r) {
  return pxliAbsDiff_16u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), r);
}
StatusCode absDiff(const RawImage<float>& a, const RawImage<float>& b, RawImage<float>& d,
                   RoiSize r) {
  return pxliAbsDiff_32f_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), r);
}
// The constant travels as a double so that one sweep can serve all three types, and is narrowed
// only here. It is passed on unclamped: 300 arrives as 300, which leaves the clamping to the
// function under test. For the integer forms the value has to fit an int, as a double outside that
// range has no defined conversion.
StatusCode absDiffC(const RawImage<uint8_t>& a, RawImage<uint8_t>& d, RoiSize r, double v) {
  return pxliAbsDiffC_8u_C1R(a.data(), a.step(), d.data(), d.step(), r, static_cast<int>(v));
}
StatusCode absDiffC(const RawImage<uint16_t>& a, RawImage<uint16_t>& d, RoiSize r, double v) {
  return pxliAbsDiffC_16u_C1R(a.data(), a.step(), d.data(), d.step(), r, static_cast<int>(v));
}
StatusCode absDiffC(const RawImage<float>& a, RawImage<float>& d, RoiSize r, double v) {
  return pxliAbsDiffC_32f_C1R(a.data(), a.step(), d.data(), d.step(), r, static_cast<float>(v));
}

// Gives the constant as the reference has to see it. Integer types go through the same int
// conversion as the call and are then clamped, while floats are only narrowed, so negative and
// fractional constants survive.
template <class T>
T constantOf(double v) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(v);
  else
    return static_cast<T>(pxlref::clampConstant<T>(static_cast<int>(v)));
}

// One call of the two-source (constant: value given) form on images with the
// given byte offsets from 16-byte alignment and extra step bytes, compared
// element by element (floats bit by bit) with the reference.
template <class T>
::testing::AssertionResult matches(RoiSize roi, const int (&off)[3], int pad, uint32_t seed,
                                   const double* constant = nullptr) {
  // Sizes are in bytes. The second source gets twice the padding, so with a nonzero pad its step
  // differs from the other two and a mixed-up step shows: five floats with pad 4 give steps of 24,
  // 28 and 24.
  const int row = roi.width * int(sizeof(T));
  RawImage<T> a(roi.width, roi.height, row + pad, off[0]);
  RawImage<T> b(roi.width, roi.height, row + 2 * pad, off[1]);
  RawImage<T> d(roi.width, roi.height, row + pad, off[2]);
  pxltest::fillMotion(a, seed);
  pxltest::fillMotion(b, seed + 1);
  // The destination gets a pattern of its own beforehand, so a pixel the call skips shows up as a
  // mismatch unless the pattern happens to hold the right value.
  pxltest::fillMotion(d, seed + 2);
  const StatusCode st = constant ? absDiffC(a, d, roi, *constant) : absDiff(a, b, d, roi);
  if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      // In the constant form the second source is still built and filled but takes no part in the
      // expected value.
      const T want =
          pxlref::absDiff(a.get(x, y), constant ? constantOf<T>(*constant) : b.get(x, y));
      const T got = d.get(x, y);
      // Comparing bytes is stricter than == and also works for NaN: equal NaN bit patterns pass,
      // whereas +0 and -0 count as different.
      if (std::memcmp(&want, &got, sizeof(T)) != 0)
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << " got " << +got << " want " << +want;
    }
  if (!d.paddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

// Runs 70 widths x 5 offset triples x 3 paddings, 1050 calls on three-row images. A failed
// ASSERT_TRUE leaves only this helper, so the caller's later sweeps still run.
template <class T>
void sweepRows(const double* constant) {
  fakecore::Scope scope;
  fakecore::setTeamSize(3);
  const int e = int(sizeof(T));
  // The triples misalign nothing, the first source alone, the destination alone, and then all
  // three images differently. The fixed values are multiples of 4, so they keep every element type
  // naturally aligned.
  const int offsets[][3] = {{0, 0, 0}, {e, 0, 0}, {0, 0, e}, {8, 12, 4}, {12, 4, 8}};
  for (int w = 1; w <= 70; ++w)
    for (const auto& off : offsets)
      for (int pad : {0, e, 3 * e}) {
        // 8u steps may be odd.
        const int p = e == 1 ? pad + (w & 1) : pad;
        ASSERT_TRUE(matches<T>({w, 3}, off, p, uint32_t(w * 131 + off[0] + p), constant))
            << "w=" << w << " off=" << off[0] << "," << off[1] << "," << off[2] << " pad=" << p;
      }
}

TEST(AbsDiff, EveryRowLengthAndAlignmentMatchesTheReference) {
  sweepRows<uint8_t>(nullptr);
  sweepRows<uint16_t>(nullptr);
  sweepRows<float>(nullptr);
  // The two integer constants lie inside their ranges, so clamping plays no part here. The float
  // one is negative and fractional, which only that form can carry.
  const double c8 = 77, c16 = 30000, c32 = -12.5;
  sweepRows<uint8_t>(&c8);
  sweepRows<uint16_t>(&c16);
  sweepRows<float>(&c32);
}

// The extreme values for 8 bits are the limits of int itself, which a double holds exactly, so the
// conversion in absDiffC stays defined.
TEST(AbsDiff, ConstantsAreClampedSilently) {
  // value <= 0 acts as 0, values beyond the range as the maximum.
  for (double v : {-5.0, 0.0, 255.0, 300.0, -2147483648.0, 2147483647.0}) {
    const int off[3] = {0, 0, 4};
    EXPECT_TRUE(matches<uint8_t>({37, 2}, off, 3, 5, &v)) << v;
  }
  for (double v : {-1.0, 65535.0, 70000.0}) {
    const int off[3] = {2, 0, 0};
    EXPECT_TRUE(matches<uint16_t>({37, 2}, off, 2, 6, &v)) << v;
  }
  // Literal results back up the reference. 300 acts as 255, so 0, 100 and 255 give 255, 155 and 0;
  // -5 acts as 0, so the source comes back unchanged.
  RawImage<uint8_t> s(3, 1), d(3, 1);
  s.set(0, 0, 0), s.set(1, 0, 100), s.set(2, 0, 255);
  ASSERT_EQ(pxliAbsDiffC_8u_C1R(s.data(), 3, d.data(), 3, {3, 1}, 300), StatusOk);
  EXPECT_EQ(d.pixels(), (std::vector<uint8_t>{255, 155, 0}));
  ASSERT_EQ(pxliAbsDiffC_8u_C1R(s.data(), 3, d.data(), 3, {3, 1}, -5), StatusOk);
  EXPECT_EQ(d.pixels(), s.pixels());
  // Two 16-bit pixels make a step of 4 bytes. 70000 acts as 65535, so 5 gives 65530.
  RawImage<uint16_t> s16(2, 1), d16(2, 1);
  s16.set(0, 0, 5), s16.set(1, 0, 65535);
  ASSERT_EQ(pxliAbsDiffC_16u_C1R(s16.data(), 4, d16.data(), 4, {2, 1}, 70000), StatusOk);
  EXPECT_EQ(d16.pixels(), (std::vector<uint16_t>{65530, 0}));
}

TEST(AbsDiff, FloatSignsInfinitiesAndNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float a, b;
    uint32_t bits;
  };
  // Expected results are bit patterns because the sign matters: -0 minus +0 is -0 and must come
  // out as +0. Infinity minus itself is NaN, expected with a clear sign bit, and the largest float
  // minus its negative overflows to infinity.
  const Case cases[] = {
      {3.0f, 3.0f, 0x00000000u}, {-0.0f, 0.0f, 0x00000000u}, {-0.0f, -0.0f, 0x00000000u},
      {1.0f, 4.0f, 0x40400000u}, {inf, inf, 0x7FC00000u},    {big, -big, 0x7F800000u},
      {-inf, 2.0f, 0x7F800000u},
  };
  // Enough elements for the vector body and a scalar tail: every pixel holds
  // the same case.
  for (const Case& c : cases) {
    RawImage<float> a(11, 1, 0, 0), b(11, 1, 0, 0), d(11, 1, 0, 0);
    for (int x = 0; x < 11; ++x) a.set(x, 0, c.a), b.set(x, 0, c.b);
    ASSERT_EQ(pxliAbsDiff_32f_C1R(a.data(), 44, b.data(), 44, d.data(), 44, {11, 1}), StatusOk);
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(pxltest::bitsOf(d.get(x, 0)), c.bits) << c.a << " " << c.b << " x=" << x;
  }
  // A NaN source or constant: NaN with the sign bit clear.
  RawImage<float> a(9, 1, 0, 0), d(9, 1, 0, 0);
  // Only pixel 4 is NaN, with its sign flipped, so a result that merely passed the source through
  // would fail the signbit test.
  for (int x = 0; x < 9; ++x) a.set(x, 0, x == 4 ? -nan : float(x));
  ASSERT_EQ(pxliAbsDiffC_32f_C1R(a.data(), 36, d.data(), 36, {9, 1}, 2.0f), StatusOk);
  EXPECT_TRUE(std::isnan(d.get(4, 0)));
  EXPECT_FALSE(std::signbit(d.get(4, 0)));
  ASSERT_EQ(pxliAbsDiffC_32f_C1R(a.data(), 36, d.data(), 36, {9, 1}, nan), StatusOk);
  for (int x = 0; x < 9; ++x) EXPECT_TRUE(std::isnan(d.get(x, 0)) && !std::signbit(d.get(x, 0)));
}

TEST(AbsDiff, ChecksInOrderAndNothingWritten) {
  RawImage<uint8_t> img(64, 4);
  uint8_t* p = img.data();
  auto* p16 = reinterpret_cast<uint16_t*>(p);
  auto* pf = reinterpret_cast<float*>(p);
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  // The calls run while this table is being initialised; the loop below only compares statuses.
  // The rows fix the order null, size, short step, step not a whole number of elements: four
  // 16-bit pixels need 8 bytes, so step 7 is short although odd, and 9 is merely odd. In the wide
  // case 3 x 0x55555556 is 0x100000002, which would wrap to 2 in 32 bits and let step 64 pass.
  const Case cases[] = {
      {"null before size", pxliAbsDiff_8u_C1R(p, 8, p, 8, nullptr, 8, {0, 1}), StatusNullPointer},
      {"null constant form", pxliAbsDiffC_32f_C1R(nullptr, 8, pf, 8, {1, 1}, 0), StatusNullPointer},
      {"C3 null", pxliAbsDiff_8u_C3R(p, 9, nullptr, 9, p, 9, {0, 1}), StatusNullPointer},
      {"width before step", pxliAbsDiff_8u_C1R(p, 0, p, 0, p, 0, {0, 1}), StatusBadSize},
      {"height", pxliAbsDiff_16u_C1R(p16, 8, p16, 8, p16, 8, {4, 0}), StatusBadSize},
      {"C3 width", pxliAbsDiff_8u_C3R(p, 0, p, 0, p, 0, {-1, 1}), StatusBadSize},
      {"short first", pxliAbsDiff_8u_C1R(p, 3, p, 8, p, 8, {4, 1}), StatusBadStep},
      {"short destination", pxliAbsDiff_8u_C1R(p, 4, p, 4, p, 3, {4, 1}), StatusBadStep},
      {"odd and short", pxliAbsDiff_16u_C1R(p16, 7, p16, 8, p16, 8, {4, 1}), StatusBadStep},
      {"odd and long", pxliAbsDiff_16u_C1R(p16, 9, p16, 8, p16, 8, {4, 1}),
       StatusStepNotElementMultiple},
      {"odd last step", pxliAbsDiffC_16u_C1R(p16, 8, p16, 9, {4, 1}, 3),
       StatusStepNotElementMultiple},
      {"32f short", pxliAbsDiff_32f_C1R(pf, 16, pf, 15, pf, 16, {4, 1}), StatusBadStep},
      {"32f not whole", pxliAbsDiff_32f_C1R(pf, 16, pf, 18, pf, 16, {4, 1}),
       StatusStepNotElementMultiple},
      {"32f constant short", pxliAbsDiffC_32f_C1R(pf, 16, pf, 12, {4, 1}, 1), StatusBadStep},
      {"C3 299 bytes", pxliAbsDiff_8u_C3R(p, 300, p, 299, p, 300, {100, 1}), StatusBadStep},
      // 3 x width beyond 32 bits: a short step, not a wrapped width.
      {"C3 wide", pxliAbsDiff_8u_C3R(p, 64, p, 64, p, 64, {0x55555556, 1}), StatusBadStep},
      {"C3 wide 2", pxliAbsDiff_8u_C3R(p, INT32_MAX, p, INT32_MAX, p, INT32_MAX, {0x40000000, 1}),
       StatusBadStep},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // Nothing was stored in the image, so all 256 bytes must still hold their initial fill.
  for (int i = 0; i < 64 * 4; ++i) ASSERT_EQ(img.bytePtr()[i], 0xA5);
}

TEST(AbsDiff, ThreeChannelsIsTheInterleavedRow) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  for (int w : {1, 5, 16, 33, 100}) {
    // Each image is declared as 3 x w single elements, while the call gets its width in pixels.
    // For w = 5 a row is 15 bytes and the steps are 16, 15 and 17, so odd steps occur too.
    RawImage<uint8_t> a(3 * w, 3, 3 * w + 1, 3), b(3 * w, 3, 3 * w, 0), d(3 * w, 3, 3 * w + 2, 5);
    pxltest::fillMotion(a, w), pxltest::fillMotion(b, w + 1), pxltest::fillMotion(d, w + 2);
    ASSERT_EQ(
        pxliAbsDiff_8u_C3R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), {w, 3}),
        StatusOk);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3 * w; ++x)
        ASSERT_EQ(d.get(x, y), pxlref::absDiff(a.get(x, y), b.get(x, y))) << w << " " << x;
    ASSERT_TRUE(d.paddingIntact());
  }
}

// Both sides of the split threshold (512 x 512 = 262,144 pixels), several
// teams, streaming forced by a failed cache query and avoided by a huge
// cache: every run equals the reference.
TEST(AbsDiff, SameValuesWhateverTheTeamTheSplitAndTheStores) {
  fakecore::Scope scope;
  // 511 x 513 is 262,143 pixels, one below the threshold, and 512 x 512 meets it exactly. The last
  // two both hold 300,000 pixels, as one long row and as many very short ones.
  const RoiSize sizes[] = {{511, 513}, {512, 512}, {300000, 1}, {3, 100000}};
  for (RoiSize roi : sizes)
    for (int team : {1, 2, 3, 7})
      for (int cache : {0, INT32_MAX}) {
        fakecore::setTeamSize(team);
        fakecore::failCacheQuery(cache == 0);
        fakecore::setCacheSize(cache);
        // The skewed offsets are multiples of 4, so floats stay naturally aligned, yet no image
        // starts on a 16-byte boundary and no two share an offset.
        const int aligned[3] = {0, 0, 0}, skewed[3] = {4, 8, 12};
        const double c = 1000.0;
        // Looping over pointers to the arrays keeps their length in the type, which the array
        // reference parameter of matches() requires.
        for (const auto* off : {&aligned, &skewed}) {
          ASSERT_TRUE(matches<uint8_t>(roi, *off, 0, 1)) << roi.width << " " << team;
          ASSERT_TRUE(matches<uint16_t>(roi, *off, 2, 2)) << roi.width << " " << team;
          ASSERT_TRUE(matches<float>(roi, *off, 0, 3)) << roi.width << " " << team << " " << cache;
          ASSERT_TRUE(matches<float>(roi, *off, 4, 4, &c)) << roi.width << " " << team;
          ASSERT_TRUE(matches<uint16_t>(roi, *off, 0, 5, &c)) << roi.width << " " << team;
        }
      }
}

TEST(AbsDiff, ADestinationThatIsASourceIsReadBeforeItIsWritten) {
  RawImage<float> a(37, 2, 0, 4), b(37, 2, 0, 4);
  pxltest::fillMotion(a, 1), pxltest::fillMotion(b, 2);
  // The expected values have to be taken before the call, since it overwrites the first source.
  // They are gathered row by row to line up with the pixels compared afterwards.
  std::vector<float> want;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 37; ++x) want.push_back(pxlref::absDiff(a.get(x, y), b.get(x, y)));
  ASSERT_EQ(
      pxliAbsDiff_32f_C1R(a.data(), a.step(), b.data(), b.step(), a.data(), a.step(), {37, 2}),
      StatusOk);
  const auto got = a.pixels();
  for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(pxltest::sameFloat(got[i], want[i]));
}

}  // namespace
