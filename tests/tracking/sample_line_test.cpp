// Line sampling on images whose pixels name their own coordinates: the
// pixel count, the end points and the path of every octant, against the
// stated walk and the geometry of the ideal line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using Path = std::vector<std::pair<int, int>>;

// The walk written with plain branches.
Path modelPath(ImagePoint a, ImagePoint b) {
  // A zero delta gets direction +1, which is harmless: that axis then has m = 0 (or the line is a
  // single pixel), so its step never reaches the path.
  const int dx = b.x - a.x, dy = b.y - a.y, sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  // Equal deltas count as y-major. On an exact diagonal m equals n, so both axes move at each step
  // and the choice does not alter the path.
  const bool yMajor = std::abs(dx) <= std::abs(dy);
  const int n = yMajor ? std::abs(dy) : std::abs(dx), m = yMajor ? std::abs(dx) : std::abs(dy);
  Path p;
  // e starts at n, half of the 2n that a minor step adds back, and only a strictly negative e
  // moves the minor axis. From (0,0) to (2,1), n = 2 and m = 1: e goes 2, 0 (stay), -2 (step, back
  // to 2), giving (0,0), (1,0), (2,1).
  int x = a.x, y = a.y, e = n;
  // The loop runs n + 1 times because both end points belong to the path; the advance after the
  // last push is never recorded.
  for (int i = 0; i <= n; ++i) {
    p.push_back({x, y});
    e -= 2 * m;
    if (yMajor)
      y += sy;
    else
      x += sx;
    if (e < 0) {
      e += 2 * n;
      if (yMajor)
        x += sx;
      else
        y += sy;
    }
  }
  return p;
}

// 8u C3 pixels hold (x, y, x + y); 32f C1 pixels x * 1000 + y.
Path run8u(const GuardedImage<uint8_t>& img, ImagePoint a, ImagePoint b) {
  // The longer axis sets the pixel count, plus one for the start; a line of zero length still
  // yields one pixel.
  const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
  GuardedBuffer out{size_t(3 * n)};
  EXPECT_EQ(
      pxliSampleLine_8u_C3R(img.data(), img.step(), {img.width(), img.height()}, out.data(), a, b),
      StatusOk);
  Path p;
  for (int i = 0; i < n; ++i) {
    // The third channel ties the other two together, so channels taken from different pixels or in
    // the wrong order do not pass unnoticed.
    EXPECT_EQ(out.data()[3 * i + 2], uint8_t(out.data()[3 * i] + out.data()[3 * i + 1]));
    p.push_back({out.data()[3 * i], out.data()[3 * i + 1]});
  }
  return p;
}

Path run32f(const GuardedImage<float>& img, ImagePoint a, ImagePoint b) {
  const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
  GuardedBuffer out{size_t(4 * n)};
  EXPECT_EQ(pxliSampleLine_32f_C1R(img.data(), img.step(), {img.width(), img.height()},
                                   reinterpret_cast<float*>(out.data()), a, b),
            StatusOk);
  Path p;
  for (int i = 0; i < n; ++i) {
    // The value decodes as 22018 -> (22, 18). This needs y below 1000 and values that a float
    // holds exactly, as these small integers are.
    const int v = int(reinterpret_cast<float*>(out.data())[i]);
    p.push_back({v / 1000, v % 1000});
  }
  return p;
}

TEST(SampleLine, EveryOctantFollowsTheWalkAndTheIdealLine) {
  fakecore::Scope core;
  const int w = 23, h = 19;
  // The step is 74 bytes, not a multiple of the 3-byte pixel, so addressing must go by bytes. The
  // float step below has to stay a multiple of 4.
  GuardedImage<uint8_t> img8(w, h, 3, 3 * w + 5);
  GuardedImage<float> img32(w, h, 1, 4 * w + 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      img8.at(x, y, 0) = uint8_t(x);
      img8.at(x, y, 1) = uint8_t(y);
      img8.at(x, y, 2) = uint8_t(x + y);
      img32.at(x, y) = float(x * 1000 + y);
    }
  // The centre reaches every octant; the corner and the right-edge start add longer lines. Each
  // pixel serves as an end point, including the start itself.
  const ImagePoint centre{11, 9};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (ImagePoint a : {centre, ImagePoint{0, 0}, ImagePoint{w - 1, 3}}) {
        const ImagePoint b{x, y};
        const Path got = run8u(img8, a, b);
        ASSERT_EQ(got, modelPath(a, b)) << a.x << "," << a.y << " -> " << x << "," << y;
        ASSERT_EQ(run32f(img32, a, b), got);
        ASSERT_EQ(got.front(), std::make_pair(a.x, a.y));
        ASSERT_EQ(got.back(), std::make_pair(b.x, b.y));
        // Within half a pixel of the ideal line along the minor axis.
        const int dx = b.x - a.x, dy = b.y - a.y, n = std::max(std::abs(dx), std::abs(dy));
        // The n > 0 test keeps the zero-length line out of the divisions by n.
        for (int i = 0; i <= n && n > 0; ++i) {
          const double ix = a.x + double(dx) * i / n, iy = a.y + double(dy) * i / n;
          // Exact ties reach 0.5, as at the middle of (0,0) to (2,1), so the small allowance only
          // absorbs rounding in the double arithmetic.
          ASSERT_LE(std::fabs(got[i].first - ix), 0.5 + 1e-9);
          ASSERT_LE(std::fabs(got[i].second - iy), 0.5 + 1e-9);
        }
      }
}

TEST(SampleLine, TiesStayOnTheSideOfTheStart) {
  fakecore::Scope core;
  GuardedImage<uint8_t> img(5, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      img.at(x, y, 0) = uint8_t(x);
      img.at(x, y, 1) = uint8_t(y);
      img.at(x, y, 2) = uint8_t(x + y);
    }
  EXPECT_EQ(run8u(img, {0, 0}, {2, 1}), (Path{{0, 0}, {1, 0}, {2, 1}}));
  // Reversing the line changes the middle pixel from (1,0) to (1,1): a tie keeps the minor
  // coordinate of whichever end is the start, so a path is not always its reverse read backwards.
  EXPECT_EQ(run8u(img, {2, 1}, {0, 0}), (Path{{2, 1}, {1, 1}, {0, 0}}));
  EXPECT_EQ(run8u(img, {0, 0}, {4, 2}), (Path{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  EXPECT_EQ(run8u(img, {0, 0}, {1, 2}), (Path{{0, 0}, {0, 1}, {1, 2}}));
  EXPECT_EQ(run8u(img, {0, 0}, {2, 2}), (Path{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(run8u(img, {3, 1}, {3, 1}), (Path{{3, 1}}));
}

TEST(SampleLine, PixelsAreCopiedBitForBit) {
  fakecore::Scope core;
  GuardedImage<float> img(4, 1, 3);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Element 4, the middle channel of pixel 1, is a NaN. It never compares equal to itself, hence
  // the memcmp on all 48 bytes (4 pixels x 3 channels x 4 bytes).
  for (int i = 0; i < 12; ++i) img.data()[i] = i == 4 ? -nan : float(i) - 0.5f;
  GuardedBuffer out{48};
  ASSERT_EQ(pxliSampleLine_32f_C3R(img.data(), img.step(), {4, 1},
                                   reinterpret_cast<float*>(out.data()), {0, 0}, {3, 0}),
            StatusOk);
  EXPECT_EQ(0, std::memcmp(out.data(), img.data(), 48));
  GuardedImage<uint16_t> img16(3, 2, 3, 20);
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 9; ++i) img16.row(y)[i] = uint16_t(60000 + 10 * y + i);
  uint16_t o16[6];
  // The line runs leftwards, so pixel 2 (elements 6 to 8) comes out first and pixel 1 (elements 3
  // to 5) second.
  ASSERT_EQ(pxliSampleLine_16u_C3R(img16.data(), img16.step(), {3, 2}, o16, {2, 1}, {1, 1}),
            StatusOk);
  EXPECT_EQ(0, std::memcmp(o16, img16.row(1) + 6, 6));
  EXPECT_EQ(0, std::memcmp(o16 + 3, img16.row(1) + 3, 6));
  uint16_t one = 0;
  // The same memory is read as one channel, nine elements wide, so x = 4 addresses a single
  // element rather than a whole pixel.
  ASSERT_EQ(pxliSampleLine_16u_C1R(img16.data(), 20, {9, 2}, &one, {4, 1}, {4, 1}), StatusOk);
  EXPECT_EQ(one, img16.row(1)[4]);
}

TEST(SampleLine, ChecksComeInOrderAndWriteNothing) {
  fakecore::Scope core;
  uint8_t src[64] = {}, dst[16];
  std::fill(dst, dst + 16, uint8_t(9));
  const RoiSize roi{4, 4};
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 4, roi, nullptr, {0, 0}, {1, 1}), StatusNullPointer);
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 4, {4, 0}, dst, {0, 0}, {1, 1}), StatusBadSize);
  // Two arguments are wrong here: the step is below the 4-byte row and x = 4 is outside. The step
  // is reported first; the next call repairs it and gets the range error.
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 3, roi, dst, {0, 0}, {4, 1}), StatusBadStep);
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 4, roi, dst, {0, 0}, {4, 1}), StatusOutOfRange);
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 4, roi, dst, {-1, 0}, {1, 1}), StatusOutOfRange);
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 4, roi, dst, {0, 0}, {1, 4}), StatusOutOfRange);
  EXPECT_EQ(pxliSampleLine_8u_C3R(src, 11, roi, dst, {0, 0}, {1, 1}), StatusBadStep);
  auto* s16 = reinterpret_cast<uint16_t*>(src);
  auto* d16 = reinterpret_cast<uint16_t*>(dst);
  // Step 9 covers the 8-byte row but is odd, so only the multiple test can fail.
  EXPECT_EQ(pxliSampleLine_16u_C1R(s16, 9, roi, d16, {0, 0}, {1, 1}), StatusStepNotElementMultiple);
  EXPECT_EQ(pxliSampleLine_16u_C3R(s16, 22, {4, 2}, d16, {0, 0}, {1, 1}), StatusBadStep);
  auto* s32 = reinterpret_cast<float*>(src);
  auto* d32 = reinterpret_cast<float*>(dst);
  EXPECT_EQ(pxliSampleLine_32f_C3R(s32, 50, {4, 1}, d32, {0, 0}, {1, 0}),
            StatusStepNotElementMultiple);
  // 14 is both shorter than the 16-byte row and no multiple of 4; the length test wins.
  EXPECT_EQ(pxliSampleLine_32f_C1R(s32, 14, {4, 1}, d32, {0, 0}, {1, 0}), StatusBadStep);
  // This has to run before the last call, which succeeds and writes dst.
  for (uint8_t v : dst) ASSERT_EQ(v, 9);
  EXPECT_EQ(pxliSampleLine_8u_C1R(src, 5, {4, 3}, dst, {0, 0}, {3, 2}),
            StatusOk);  // odd 8u steps are fine
}

}  // namespace
