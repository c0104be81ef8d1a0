// Image subtraction: operand order, checks, every scale factor against the
// reference, every row length and alignment, streaming rows and team sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/image_sub.h"
#include "support/core_arith_images.h"
#include "support/fake_core.h"
#include "support/random_image.h"
#include "support/ref_core_arith.h"

namespace {

using pxltest::RawImage;

enum Form { C1 = 1, C3 = 3, C4 = 4 };

// Calls the out-of-place or in-place 8-bit form with `ch` channels.
StatusCode sub8u(int ch, bool inPlace, const RawImage<uint8_t>& a, const RawImage<uint8_t>& b,
                 RawImage<uint8_t>& d, RoiSize roi, int sf) {
  // In place, d is both minuend and result and b is ignored; a is the subtrahend in either form.
  // The region counts pixels, while the images are built with one element per channel value, so
  // callers with 3 or 4 channels make them w * ch wide.
  if (inPlace) {
    auto f = ch == 1 ? pxliSub_8u_C1IRSfs : ch == 3 ? pxliSub_8u_C3IRSfs : pxliSub_8u_C4IRSfs;
    return f(a.data(), a.step(), d.data(), d.step(), roi, sf);
  }
  auto f = ch == 1 ? pxliSub_8u_C1RSfs : ch == 3 ? pxliSub_8u_C3RSfs : pxliSub_8u_C4RSfs;
  return f(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), roi, sf);
}

// The float twin of sub8u, with the same operand roles and no scale factor.
StatusCode sub32f(int ch, bool inPlace, const RawImage<float>& a, const RawImage<float>& b,
                  RawImage<float>& d, RoiSize roi) {
  if (inPlace) {
    auto f = ch == 1 ? pxliSub_32f_C1IR : ch == 3 ? pxliSub_32f_C3IR : pxliSub_32f_C4IR;
    return f(a.data(), a.step(), d.data(), d.step(), roi);
  }
  auto f = ch == 1 ? pxliSub_32f_C1R : ch == 3 ? pxliSub_32f_C3R : pxliSub_32f_C4R;
  return f(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), roi);
}

// Writes pixels only, through set(), so the padding keeps its marks, and the same seed gives the
// same image again.
template <class T>
void fill(RawImage<T>& img, uint32_t seed) {
  std::mt19937 gen(seed);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if constexpr (std::is_same_v<T, float>) {
        const uint32_t r = gen();
        float v = std::uniform_real_distribution<float>(-1e3f, 1e3f)(gen);
        // The later tests win: an r divisible by both 53 and 59 ends as minus infinity, and r = 0
        // ends as NaN. With infinities in both operands, the subtraction also meets infinity minus
        // infinity.
        if (r % 53 == 0) v = std::numeric_limits<float>::infinity();
        if (r % 59 == 0) v = -std::numeric_limits<float>::infinity();
        if (r % 61 == 0) v = std::numeric_limits<float>::quiet_NaN();
        img.set(x, y, v);
      } else {
        // Many equal and nearby values, so that zero and tiny differences occur.
        const uint32_t r = gen();
        img.set(x, y, static_cast<T>(r % 7 == 0 ? 128 : r & 0xFF));
      }
    }
}

// Comparing with == would reject two identical NaNs and accept +0 for -0; comparing bits avoids
// both, and also requires a NaN's sign and payload to agree.
bool sameBits(float a, float b) { return pxltest::bitsOf(a) == pxltest::bitsOf(b); }

// The first source is subtracted from the second: 2 - 5 = -3. In place, the second image is the
// minuend and receives the result. For bytes, 10 - 20 clamps to 0 and 200 - 50 gives 150.
TEST(ImageSub, OperandOrder) {
  RawImage<float> a(1, 1), b(1, 1), d(1, 1);
  a.set(0, 0, 5.0f);
  b.set(0, 0, 2.0f);
  ASSERT_EQ(pxliSub_32f_C1R(a.data(), 4, b.data(), 4, d.data(), 4, {1, 1}), StatusOk);
  EXPECT_EQ(d.get(0, 0), -3.0f);
  ASSERT_EQ(pxliSub_32f_C1IR(a.data(), 4, b.data(), 4, {1, 1}), StatusOk);
  EXPECT_EQ(b.get(0, 0), -3.0f);

  RawImage<uint8_t> s(3, 1), m(3, 1), o(3, 1);
  const uint8_t sv[] = {20, 50, 50}, mv[] = {10, 200, 200};
  for (int i = 0; i < 3; ++i) s.set(i, 0, sv[i]), m.set(i, 0, mv[i]);
  ASSERT_EQ(pxliSub_8u_C1RSfs(s.data(), 3, m.data(), 3, o.data(), 3, {3, 1}, 0), StatusOk);
  EXPECT_EQ(o.pixels(), (std::vector<uint8_t>{0, 150, 150}));
  ASSERT_EQ(pxliSub_8u_C1IRSfs(s.data(), 3, m.data(), 3, {3, 1}, 0), StatusOk);
  EXPECT_EQ(m.pixels(), (std::vector<uint8_t>{0, 150, 150}));
}

TEST(ImageSub, ChecksComeBeforeAnyWrite) {
  RawImage<uint8_t> img(4, 2);
  uint8_t* p = img.data();
  // One-channel forms: pointers first; height before width.
  EXPECT_EQ(pxliSub_8u_C1RSfs(nullptr, 4, p, 4, p, 4, {0, 2}, 0), StatusNullPointer);
  EXPECT_EQ(pxliSub_8u_C1IRSfs(p, 4, nullptr, 4, {0, 0}, 0), StatusNullPointer);
  EXPECT_EQ(pxliSub_32f_C1R(nullptr, 4, nullptr, 4, nullptr, 4, {0, 0}), StatusNullPointer);
  EXPECT_EQ(pxliSub_32f_C1IR(reinterpret_cast<float*>(p), 4, nullptr, 4, {1, 1}),
            StatusNullPointer);
  EXPECT_EQ(pxliSub_8u_C1RSfs(p, 4, p, 4, p, 4, {4, 0}, 0), StatusBadSize);
  // The size is refused even with a scale factor that would make every result zero.
  EXPECT_EQ(pxliSub_8u_C1RSfs(p, 4, p, 4, p, 4, {-1, 2}, 20), StatusBadSize);
  // Three- and four-channel forms: the width first, even with a null pointer.
  EXPECT_EQ(pxliSub_8u_C3RSfs(nullptr, 4, p, 4, p, 4, {0, 2}, 0), StatusBadSize);
  EXPECT_EQ(pxliSub_8u_C4IRSfs(nullptr, 4, nullptr, 4, {0, 2}, 0), StatusBadSize);
  EXPECT_EQ(pxliSub_32f_C3R(nullptr, 4, nullptr, 4, nullptr, 4, {0, 1}), StatusBadSize);
  EXPECT_EQ(pxliSub_32f_C4IR(nullptr, 4, nullptr, 4, {-2, 1}), StatusBadSize);
  // With a good width the null pointer is reported, and the next two checks place the height last:
  // a zero height gives way to null pointers and counts only once the pointers are good.
  EXPECT_EQ(pxliSub_8u_C3RSfs(nullptr, 4, p, 4, p, 4, {1, 2}, 0), StatusNullPointer);
  EXPECT_EQ(pxliSub_32f_C4R(nullptr, 4, nullptr, 4, nullptr, 4, {1, 0}), StatusNullPointer);
  EXPECT_EQ(pxliSub_8u_C4RSfs(p, 4, p, 4, p, 4, {1, 0}, 0), StatusBadSize);
  // A multiplied width beyond 32 bits is a bad size, not a wrapped one.
  EXPECT_EQ(pxliSub_8u_C4RSfs(p, 4, p, 4, p, 4, {1 << 30, 1}, 0), StatusBadSize);
  // The 4 x 2 image was never filled, so its eight bytes must still hold the mark it was created
  // with.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(img.bytePtr()[i], 0xA5);
}

// The result is the difference times 2^-sf, rounded to nearest with ties to even, then clamped to
// 0..255. For sf = 2, 10 / 4 = 2.5 gives 2, 14 / 4 = 3.5 gives 4 and 255 / 4 = 63.75 gives 64. For
// sf = 8, 128 / 256 is a tie and gives 0, while 129 gives 1. From sf = 9 on, even 255 / 512 is
// under a half. From -8 down, a positive difference saturates, and zero stays zero.
TEST(ImageSub, ScaleFactorTable) {
  fakecore::Scope scope;
  fakecore::setTeamSize(1);
  struct Case {
    int sf;
    std::vector<int> diff, expect;
  };
  const Case cases[] = {
      {1, {1, 3, 5}, {0, 2, 2}},
      {2, {2, 6, 10, 14, 255}, {0, 2, 2, 4, 64}},
      {8, {128, 129, 255}, {0, 1, 1}},
      {9, {255, 1}, {0, 0}},
      {1000, {255}, {0}},
      {-1, {100, 128}, {200, 255}},
      {-7, {1, 2}, {128, 255}},
      {-8, {1, 0, -3, 255}, {255, 0, 0, 255}},
      {INT32_MIN, {1, 0, -1}, {255, 0, 0}},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.diff.size());
    RawImage<uint8_t> s(n, 1), m(n, 1), d(n, 1);
    for (int i = 0; i < n; ++i) {
      // Any negative entry is built as 0 - 3, so -1 and -3 both run as a difference of -3; the
      // table uses the sign alone, as the result clamps to 0 either way.
      s.set(i, 0, static_cast<uint8_t>(c.diff[i] < 0 ? 3 : 0));
      m.set(i, 0, static_cast<uint8_t>(c.diff[i] < 0 ? 0 : c.diff[i]));
    }
    ASSERT_EQ(pxliSub_8u_C1RSfs(s.data(), n, m.data(), n, d.data(), n, {n, 1}, c.sf), StatusOk);
    for (int i = 0; i < n; ++i) EXPECT_EQ(d.get(i, 0), c.expect[i]) << c.sf << " " << i;
  }
}

TEST(ImageSub, Scaled8uAgainstReferenceEveryFormLengthAndScale) {
  fakecore::Scope scope;
  fakecore::setTeamSize(3);
  for (int ch : {1, 3, 4})
    for (bool inPlace : {false, true})
      for (int w = 1; w <= 70; w += (ch == 1 ? 1 : 3)) {
        // The three images get different steps, so a mixed-up step shows from the second row on.
        // The destination has at least 3 padding bytes a row for the check after the call.
        const int h = 3, row = w * ch, step = row + (w % 5);
        // The range runs past both ends where the result stops depending on the factor: -8 and
        // below saturate, 9 and above give zeros.
        for (int sf = -10; sf <= 20; ++sf) {
          const uint32_t seed = static_cast<uint32_t>(ch * 100000 + w * 100 + sf + 50);
          RawImage<uint8_t> a(row, h, step + 1), b(row, h, step), d(row, h, step + 3);
          fill(a, seed);
          fill(b, seed + 1);
          fill(d, seed + 2);
          // In place the call overwrites the minuend, so the expected values must be computed
          // before it.
          RawImage<uint8_t>& minuend = inPlace ? d : b;
          std::vector<uint8_t> expect;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < row; ++x)
              expect.push_back(pxlref::sub8u(minuend.get(x, y), a.get(x, y), sf));
          ASSERT_EQ(sub8u(ch, inPlace, a, b, d, {w, h}, sf), StatusOk);
          ASSERT_EQ(d.pixels(), expect) << ch << " " << inPlace << " w=" << w << " sf=" << sf;
          ASSERT_TRUE(d.paddingIntact());
        }
      }
}

TEST(ImageSub, Scaled8uEveryAlignmentAroundTheBlockLengths) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  for (int len : {30, 31, 46, 47, 48, 63, 64, 95, 100})
    for (int off = 0; off < 16; ++off)
      for (int sf : {-8, -3, 0, 1, 2, 5})
        for (bool inPlace : {false, true}) {
          // 7 and 3 are odd, so while off runs through 0..15 each source also takes all 16
          // alignments, in a different order from the destination: off = 5 puts a at 3, b at 15
          // and d at 5.
          RawImage<uint8_t> a(len, 1, 0, (off * 7) % 16), b(len, 1, 0, (off * 3) % 16),
              d(len, 1, 0, off);
          fill(a, 11 + len + off);
          fill(b, 12 + len + off);
          fill(d, 13 + len + off);
          std::vector<uint8_t> expect;
          // One row is enough here, since alignment is set per image and the step plays no part.
          for (int x = 0; x < len; ++x)
            expect.push_back(pxlref::sub8u((inPlace ? d : b).get(x, 0), a.get(x, 0), sf));
          ASSERT_EQ(sub8u(1, inPlace, a, b, d, {len, 1}, sf), StatusOk);
          ASSERT_EQ(d.pixels(), expect) << len << " " << off << " " << sf;
        }
}

TEST(ImageSub, Float32EveryFormLengthAndAlignment) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  for (int ch : {1, 3, 4})
    for (bool inPlace : {false, true})
      for (int w = 1; w <= 70; w += (ch == 1 ? 1 : 4))
        for (int off : {0, 1, 2, 4, 8, 12}) {
          // Steps are in bytes. For off = 1 and 2 the last term makes the step no multiple of 4,
          // so the second row is aligned differently from the first: one channel, w = 1, off = 1
          // gives 4 + 4 + 1 = 9. Two rows are needed for this to matter.
          const int row = w * ch, h = 2, step = 4 * row + 4 * (w % 3) + (off & 3);
          RawImage<float> a(row, h, step + 4, (off * 5) % 16), b(row, h, step, (off + 3) % 16),
              d(row, h, step, off);
          const uint32_t seed = static_cast<uint32_t>(ch * 1000 + w * 16 + off);
          fill(a, seed);
          fill(b, seed + 1);
          fill(d, seed + 2);
          std::vector<float> expect;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < row; ++x)
              expect.push_back((inPlace ? d : b).get(x, y) - a.get(x, y));
          ASSERT_EQ(sub32f(ch, inPlace, a, b, d, {w, h}), StatusOk);
          const auto got = d.pixels();
          // The fills contain NaNs, which never compare equal, so the vectors can't be compared
          // whole as in the 8-bit tests.
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(sameBits(got[i], expect[i])) << ch << " " << w << " " << off << " " << i;
          ASSERT_TRUE(d.paddingIntact());
        }
}

TEST(ImageSub, Float32StreamingRowsEqualOrdinaryRows) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  // 10,923 whole blocks of eight after the head stream; 10,922 do not.
  for (int len : {8 * 10922 + 7, 8 * 10923 + 3})
    for (int off : {0, 4, 2})
      for (bool inPlace : {false, true}) {
        // At offset 4, three floats lead up to the next 16-byte boundary. The longer row, 87,387,
        // then leaves 87,384 = 8 * 10,923, exactly enough blocks, and the shorter, 87,383, leaves
        // 10,922 blocks and four floats. At offset 2 no whole number of floats reaches such a
        // boundary.
        RawImage<float> a(len, 1, 0, 0), b(len, 1), d(len, 1, 0, off);
        fill(a, 5);
        fill(b, 6);
        fill(d, 7);
        std::vector<float> expect;
        for (int x = 0; x < len; ++x) expect.push_back((inPlace ? d : b).get(x, 0) - a.get(x, 0));
        ASSERT_EQ(sub32f(1, inPlace, a, b, d, {len, 1}), StatusOk);
        const auto got = d.pixels();
        for (int x = 0; x < len; ++x) ASSERT_TRUE(sameBits(got[x], expect[x])) << len << " " << x;
      }
}

TEST(ImageSub, ResultsDoNotDependOnTeamSizeOrTheSmallImageRule) {
  fakecore::Scope scope;
  // width + height of 255 and 256 on either side of the calling-thread rule.
  for (auto roi : {RoiSize{200, 55}, RoiSize{200, 56}, RoiSize{3, 300}, RoiSize{64, 1}})
    for (int team : {1, 2, 3, 7})
      for (int sf : {0, 3, -2}) {
        // The 64 x 1 region has fewer rows than every team but the first, and 3 x 300 passes 256
        // by its height rather than its width.
        fakecore::setTeamSize(team);
        RawImage<uint8_t> a(roi.width, roi.height, roi.width + 5), b(roi.width, roi.height),
            d(roi.width, roi.height, roi.width + 1);
        RawImage<float> fa(roi.width, roi.height), fb(roi.width, roi.height),
            fd(roi.width, roi.height);
        fill(a, 1), fill(b, 2), fill(d, 3), fill(fa, 4), fill(fb, 5), fill(fd, 6);
        for (bool inPlace : {false, true}) {
          // Rebuilt on each pass, because the first pass leaves its results in d and fd and the
          // in-place pass takes those as its minuend: it must give the first result minus a once
          // more, not b - a.
          std::vector<uint8_t> expect;
          std::vector<float> fexpect;
          for (int y = 0; y < roi.height; ++y)
            for (int x = 0; x < roi.width; ++x) {
              expect.push_back(pxlref::sub8u((inPlace ? d : b).get(x, y), a.get(x, y), sf));
              fexpect.push_back((inPlace ? fd : fb).get(x, y) - fa.get(x, y));
            }
          ASSERT_EQ(sub8u(1, inPlace, a, b, d, roi, sf), StatusOk);
          ASSERT_EQ(sub32f(1, inPlace, fa, fb, fd, roi), StatusOk);
          ASSERT_EQ(d.pixels(), expect) << team << " " << roi.width << "x" << roi.height;
          const auto got = fd.pixels();
          for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(sameBits(got[i], fexpect[i]));
        }
      }
}

// With a factor of 9 or more, the largest difference, 255, scales to less than a half, so the
// output is known without looking at the sources.
TEST(ImageSub, LargeScaleFactorWritesZerosWithoutReadingTheSources) {
  RawImage<uint8_t> d(37, 4, 41);
  fill(d, 9);
  // The sources are an inaccessible page: a read would fault.
  pxltest::GuardedBuffer none(0, pxltest::GuardedBuffer::Tight::Start);
  const uint8_t* unreadable = none.data();
  ASSERT_EQ(pxliSub_8u_C1RSfs(unreadable, 41, unreadable, 41, d.data(), 41, {37, 4}, 9), StatusOk);
  for (uint8_t v : d.pixels()) EXPECT_EQ(v, 0);
  // Fill again, so that the zeros checked below come from the in-place call and not from the one
  // before. Only the subtrahend is unreadable this time, as d is the minuend.
  fill(d, 10);
  ASSERT_EQ(pxliSub_8u_C1IRSfs(unreadable, 41, d.data(), 41, {37, 4}, 12345), StatusOk);
  for (uint8_t v : d.pixels()) EXPECT_EQ(v, 0);
  // Each row has 41 - 37 = 4 padding bytes, and this one check covers both calls: zeroing whole
  // steps instead of the 37 pixels would show here.
  EXPECT_TRUE(d.paddingIntact());
}

}  // namespace
