// Gradient segmentation on one- and three-channel images against the scalar
// model, with its queries, checks and small-image cases.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/pxl_internal.h"
#include "support/ref_watershed.h"
#include "watershed_fixture.h"

namespace {

using namespace wstest;

// Asks the query that matches the channel count. EXPECT_EQ is used because ASSERT macros need a
// void function. A failed query is recorded and the caller goes on with whatever bytes holds,
// which is -1 if nothing was written.
int gradientBytes(RoiSize roi, int channels) {
  int bytes = -1;
  EXPECT_EQ(channels == 1 ? pxliSegmentGradientGetBufferSize_8u_C1R(roi, &bytes)
                          : pxliSegmentGradientGetBufferSize_8u_C3R(roi, &bytes),
            StatusOk);
  return bytes;
}

// Lets one test body drive both entry points. Both steps are in bytes, so a packed source row of 6
// pixels needs ss = 6 for one channel and 18 for three.
StatusCode callGradient(int channels, const uint8_t* s, int ss, uint8_t* m, int ms, RoiSize roi,
                        int norm, int flag, uint8_t* b) {
  return channels == 1 ? pxliSegmentGradient_8u_C1IR(s, ss, m, ms, roi, norm, flag, b)
                       : pxliSegmentGradient_8u_C3IR(s, ss, m, ms, roi, norm, flag, b);
}

TEST(SegmentGradientQuery, SizesAndErrors) {
  // The expected size is 17 bytes per pixel plus 115, whatever the channel count: 10 x 7 gives
  // 1305, and a single three-channel pixel gives 132.
  EXPECT_EQ(gradientBytes({10, 7}, 1), 17 * 70 + 115);
  EXPECT_EQ(gradientBytes({1, 1}, 3), 132);
  int bytes = 5;
  EXPECT_EQ(pxliSegmentGradientGetBufferSize_8u_C1R({3, 3}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliSegmentGradientGetBufferSize_8u_C3R({3, 3}, nullptr), StatusNullPointer);
  // The last size has positive sides, but 17 * 400000000 + 115 is 6800000115, more than a 32-bit
  // int can return.
  for (RoiSize bad : {RoiSize{0, 3}, RoiSize{3, 0}, RoiSize{20000, 20000}}) {
    EXPECT_EQ(pxliSegmentGradientGetBufferSize_8u_C1R(bad, &bytes), StatusBadSize);
    EXPECT_EQ(pxliSegmentGradientGetBufferSize_8u_C3R(bad, &bytes), StatusBadSize);
  }
  // Still the initial 5, so no rejected query wrote to its output.
  EXPECT_EQ(bytes, 5);
}

TEST(SegmentGradientChecks, FirstFailureWins) {
  const int w = 6, h = 5;
  for (int ch : {1, 3}) {
    GuardedImage<uint8_t> src(w, h, ch), m(w, h);
    pxltest::fillRandom(src, 1);
    pxltest::fillRandom(m, 2);
    const auto before = m.pixels();
    WorkBuffer buf(gradientBytes({w, h}, ch), 0, 3);
    const int ss = w * ch;
    EXPECT_EQ(callGradient(ch, nullptr, ss, m.data(), w, {w, h}, 1, 0, buf.data()),
              StatusNullPointer);
    EXPECT_EQ(callGradient(ch, src.data(), ss, nullptr, w, {w, h}, 1, 0, buf.data()),
              StatusNullPointer);
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w, {w, h}, 1, 0, nullptr),
              StatusNullPointer);
    // From here to the step checks norm is 7, which is invalid too. The status therefore shows
    // that size and step are tested before norm.
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w, {w, 0}, 7, 0, buf.data()),
              StatusBadSize);
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w, {0, h}, 7, 0, buf.data()),
              StatusBadSize);
    // One byte less than a packed row, the largest step that must still be refused.
    EXPECT_EQ(callGradient(ch, src.data(), ss - 1, m.data(), w, {w, h}, 7, 0, buf.data()),
              StatusBadStep);
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w - 1, {w, h}, 7, 0, buf.data()),
              StatusBadStep);
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w, {w, h}, 2, 0, buf.data()),
              StatusBadArgument);
    EXPECT_EQ(callGradient(ch, src.data(), ss, m.data(), w, {w, h}, -1, 64, buf.data()),
              StatusBadArgument);
    // Compared once after all the failing calls, so a write by any one of them shows up here.
    EXPECT_EQ(m.pixels(), before);
  }
}

// Runs one random case and compares it with the scalar model. The seed fixes the pixels, markers,
// padding and buffer arguments, so a failing case can be repeated from its seed alone. A failed
// ASSERT leaves only this helper, and the caller's loops continue.
void expectGradient(int ch, int w, int h, int norm, int flag, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<int> colours(size_t(w) * h * ch);
  for (auto& c : colours) c = int(gen() % (seed % 2 ? 256 : 24));  // few ties, many ties
  std::vector<uint32_t> lab(size_t(w) * h, 0);
  for (auto& l : lab) {
    const uint32_t r = gen() % 40;
    // Of 40 draws, 3 give a seed label from 1 to 6, one gives 254 and one gives 255; the other 35
    // leave the pixel unlabelled. The two high values make the input already contain what the call
    // itself writes for boundaries and the ring.
    l = r < 3 ? 1 + gen() % 6 : r == 3 ? 254 : r == 4 ? 255 : 0;
  }
  GuardedImage<uint8_t> src(w, h, ch, w * ch + int(seed % 4));
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w * ch; ++i) src.row(y)[i] = uint8_t(colours[size_t(y) * w * ch + i]);
  auto m = imageOf<uint8_t>(lab, w, h, int(seed % 3));
  WorkBuffer buf(gradientBytes({w, h}, ch), int(seed % 16), seed);
  ASSERT_EQ(
      callGradient(ch, src.data(), src.step(), m.data(), m.step(), {w, h}, norm, flag, buf.data()),
      StatusOk);
  // The labels are at most 255, so narrowing to bytes loses nothing. The model then grows this
  // copy in place.
  std::vector<uint8_t> want(lab.begin(), lab.end());
  pxltest::wsref::growGradient(want, colours, ch, w, h, norm, flag);
  ASSERT_EQ(m.pixels(), want) << ch << " channels " << w << "x" << h << " norm " << norm << " flag "
                              << flag;
  EXPECT_TRUE(m.paddingIntact());
}

TEST(SegmentGradient, MatchesModel) {
  // The seed is raised before each call, so every combination gets its own data. Widths and
  // heights of 1 and 2 have no interior pixel, only ring.
  uint32_t seed = 40;
  for (int ch : {1, 3})
    for (int flag : {0, 64, 128, 64 | 128})
      for (int w : {1, 2, 3, 4, 19, 70})
        for (int h : {1, 2, 3, 5, 33})
          for (int norm = 0; norm < 2; ++norm) expectGradient(ch, w, h, norm, flag, ++seed);
}

TEST(SegmentGradient, WorkedCases) {
  // Three channels: (10, 200, 30) next to (12, 190, 30) is queued at level
  // 10; its neighbour on the other side is reached through label 2 at level
  // 9 and served first.
  const int w = 7, h = 3;
  // Row 1 is the only interior row. Pixel 4 equals pixel 5 and takes label 2 at level 0, then
  // queues pixel 3 at level 100 - 91 = 9. Pixel 2 waits at level 10, the largest of the
  // differences 2, 10 and 0 to pixel 1. By the time it is served, both its neighbours are
  // labelled.
  for (int flag : {0, 64}) {
    GuardedImage<uint8_t> src(w, h, 3);
    // Clears the image in one run, which relies on rows without padding.
    std::memset(src.data(), 0, size_t(w) * h * 3);
    auto put = [&](int x, int r, int g, int b) {
      src.at(x, 1, 0) = uint8_t(r);
      src.at(x, 1, 1) = uint8_t(g);
      src.at(x, 1, 2) = uint8_t(b);
    };
    put(1, 12, 190, 30);
    put(2, 10, 200, 30);
    put(3, 100, 100, 100);
    put(4, 91, 100, 100);
    put(5, 91, 100, 100);
    std::vector<uint32_t> lab(size_t(w) * h, 0);
    lab[size_t(1) * w + 1] = 1;
    lab[size_t(1) * w + 5] = 2;
    lab[0] = 7;  // a label on the ring neither seeds nor survives
    auto m = imageOf<uint8_t>(lab, w, h, 0);
    WorkBuffer buf(gradientBytes({w, h}, 3), 0, 1);
    ASSERT_EQ(pxliSegmentGradient_8u_C3IR(src.data(), src.step(), m.data(), w, {w, h}, 1, flag,
                                          buf.data()),
              StatusOk);
    EXPECT_EQ(m.at(2, 1), flag ? 254 : 1);  // touches 1 and 2 under the boundary bit
    // Served while pixel 2 is still unlabelled, so it sees label 2 alone and is no boundary even
    // with flag 64.
    EXPECT_EQ(m.at(3, 1), 2);
    EXPECT_EQ(m.at(4, 1), 2);
    for (int x = 0; x < w; ++x) EXPECT_EQ(m.at(x, 0), 255);  // the ring comes back closed
  }

  // Nothing in reach: the markers, ring included, stay as they were.
  for (RoiSize roi : {RoiSize{6, 6}, RoiSize{2, 9}, RoiSize{9, 2}}) {
    GuardedImage<uint8_t> s1(roi.width, roi.height), m1(roi.width, roi.height);
    pxltest::fillRandom(s1, 2);
    std::memset(m1.data(), 0, size_t(roi.width) * roi.height);
    if (roi.width > 2 && roi.height > 2)
      m1.at(0, 0) = 5;  // a corner label touches no interior pixel
    else
      m1.at(0, 0) = 5;
    const auto before = m1.pixels();
    WorkBuffer b1(gradientBytes(roi, 1), 0, 2);
    ASSERT_EQ(pxliSegmentGradient_8u_C1IR(s1.data(), roi.width, m1.data(), roi.width, roi, 1, 128,
                                          b1.data()),
              StatusOk);
    // The corner keeps its 5, whereas the 7 on the ring above became 255: with no interior pixel
    // to grow, the ring is not closed either.
    EXPECT_EQ(m1.pixels(), before);
  }
}

}  // namespace
