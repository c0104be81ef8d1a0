// Hough lines against the plain whole-table reference: drawn lines, random
// sparse images, full lists and ties, the restricted transform (against the
// whole range where both must agree, and against its own reference), the
// query's figures and overflow warning, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_edge.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

constexpr float kDegree = 3.14159f / 180.0f;

struct Image {
  int w, h;
  GuardedImage<uint8_t> img;
  Image(int w_, int h_) : w(w_), h(h_), img(w_, h_, 1, w_ + 3) {
    for (int y = 0; y < h; ++y) std::memset(img.row(y), 0, w);
  }
  void set(int x, int y) { img.at(x, y) = 200; }
};

// The transform's lines (whole range, or restricted to `roi`) with a
// garbage buffer of exactly the queried size.
std::vector<HoughLinePolar> lines(const Image& im, HoughLinePolar delta, int threshold,
                                  int maxLines, HoughLinePolar* roi = nullptr,
                                  StatusCode want = StatusOk) {
  int size = 0;
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({im.w, im.h}, delta, maxLines, &size), StatusOk);
  GuardedBuffer buf(size);
  pxltest::fillGarbage(buf.data(), buf.size(), static_cast<uint32_t>(size));
  std::vector<HoughLinePolar> out(maxLines + 1, HoughLinePolar{-99.0f, -99.0f});
  int count = -1;
  const StatusCode st =
      roi ? pxliHoughLine_Region_8u32f_C1R(im.img.data(), im.img.step(), {im.w, im.h}, out.data(),
                                           roi, maxLines, &count, delta, threshold, buf.data())
          : pxliHoughLine_8u32f_C1R(im.img.data(), im.img.step(), {im.w, im.h}, delta, threshold,
                                    out.data(), maxLines, &count, buf.data());
  EXPECT_EQ(st, want);
  if (st != StatusOk) return {};
  EXPECT_GE(count, 0);
  EXPECT_LE(count, maxLines);
  for (size_t i = count; i < out.size(); ++i) EXPECT_EQ(out[i].rho, -99.0f);  // untouched
  out.resize(count);
  return out;
}

std::vector<HoughLinePolar> expected(const Image& im, const pxlref::HoughSetup& s) {
  int numRho = 0, offset = 0;
  const std::vector<pxlref::HoughLine> peaks =
      pxlref::hough(im.img.data(), im.img.step(), im.w, im.h, s, &numRho, &offset);
  std::vector<HoughLinePolar> out;
  for (const auto& p : peaks)
    out.push_back({static_cast<float>(p.bin - offset) * s.delta.rho,
                   static_cast<float>(p.row) * s.delta.theta});
  return out;
}

void expectSame(const std::vector<HoughLinePolar>& got, const std::vector<HoughLinePolar>& want,
                const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].rho, want[i].rho) << what << " line " << i;
    EXPECT_EQ(got[i].theta, want[i].theta) << what << " line " << i;
  }
}

TEST(HoughLine, DrawnLinesStrongestFirst) {
  Image im(64, 48);
  for (int y = 0; y < 48; ++y) im.set(20, y);         // x = 20: 48 votes at theta 0
  for (int x = 0; x < 64; ++x) im.set(x, 30);         // y = 30: 64 votes at theta 90 degrees
  for (int i = 0; i < 30; ++i) im.set(5 + i, 5 + i);  // and a diagonal of 30
  const HoughLinePolar delta{1.0f, kDegree};
  const std::vector<HoughLinePolar> got = lines(im, delta, 20, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0].rho, 30.0f, 0.01);
  EXPECT_NEAR(got[0].theta, 90 * kDegree, 1e-5);
  EXPECT_NEAR(got[1].rho, 20.0f, 0.01);
  EXPECT_EQ(got[1].theta, 0.0f);
  pxlref::HoughSetup s{delta, 20, 3};
  expectSame(got, expected(im, s), "drawn");
}

// Random sparse images of several densities and steps: the same lines, in
// the same order, as the whole table gives; full lists keep the strongest.
TEST(HoughLine, RandomImagesMatchTheWholeTable) {
  uint32_t seed = 1;
  for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {40, 30}, {97, 61}})
    for (HoughLinePolar delta : {HoughLinePolar{1.0f, kDegree}, {2.5f, 3 * kDegree}, {0.7f, 0.05f}})
      for (int density : {3, 20}) {
        if (delta.rho > w + h) continue;  // refused
        Image im(w, h);
        std::mt19937 gen(seed++);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (static_cast<int>(gen() % 100) < density) im.set(x, y);
        for (int maxLines : {1, 5, 200}) {
          const pxlref::HoughSetup s{delta, 2, maxLines};
          expectSame(lines(im, delta, 2, maxLines), expected(im, s), "random");
        }
      }
}

// A step close to width + height on one row votes below bin 0: counted in
// front of it, never a line.
TEST(HoughLine, VotesBelowBinZeroAreNeverLines) {
  Image im(3, 1);
  for (int x = 0; x < 3; ++x) im.set(x, 0);
  for (float rho : {3.9f, 4.0f, 2.0f}) {
    const HoughLinePolar delta{rho, 0.3f};
    const std::vector<HoughLinePolar> got = lines(im, delta, 1, 50);
    expectSame(got, expected(im, pxlref::HoughSetup{delta, 1, 50}), "large step");
    for (const auto& l : got) EXPECT_GE(l.rho, 0.0f);
  }
}

// The restricted transform over a window that covers everything agrees
// with the whole range (exact arithmetic on a small image); a window drops
// the lines outside it even when they are stronger, and the angle bounds
// come back clamped.
TEST(HoughLine, RestrictedTransform) {
  Image im(50, 40);
  for (int y = 0; y < 40; ++y) im.set(10, y);
  for (int x = 0; x < 50; ++x) im.set(x, 25);
  for (int i = 0; i < 35; ++i) im.set(i + 3, 38 - i);
  const HoughLinePolar delta{1.0f, kDegree};
  HoughLinePolar all[2] = {{-1000.0f, -1.0f}, {1000.0f, 4.0f}};
  const std::vector<HoughLinePolar> whole = lines(im, delta, 15, 10);
  expectSame(lines(im, delta, 15, 10, all), whole, "everything");
  EXPECT_EQ(all[0].theta, 0.0f);
  EXPECT_EQ(all[1].theta, 3.14159f);
  EXPECT_EQ(all[0].rho, -1000.0f);
  // Only angles below 45 degrees and distances 5 .. 15: the vertical line.
  HoughLinePolar part[2] = {{5.0f, 0.0f}, {15.0f, 45 * kDegree}};
  const std::vector<HoughLinePolar> got = lines(im, delta, 15, 10, part);
  ASSERT_FALSE(got.empty());
  EXPECT_NEAR(got[0].rho, 10.0f, 0.01);
  EXPECT_EQ(got[0].theta, 0.0f);
  for (const auto& l : got) {
    EXPECT_LE(l.theta, 45 * kDegree);
    EXPECT_GE(l.rho, 5.0f);
    EXPECT_LE(l.rho, 15.0f);
  }
  int numRho = 0, offset = 0;
  pxlref::hough(im.img.data(), im.img.step(), 50, 40, {delta, 15, 10}, &numRho, &offset);
  pxlref::HoughSetup s{delta, 15, 10, true, 5 + offset, 15 + offset, 0.0f, 45 * kDegree};
  expectSame(got, expected(im, s), "window");
  // Reversed ranges: no lines, -7, the count set to 0.
  for (HoughLinePolar rev : {HoughLinePolar{5.0f, 1.0f}, HoughLinePolar{20.0f, 0.5f}}) {
    HoughLinePolar r[2] = {{10.0f, 0.7f}, rev};
    int size = 0;
    ASSERT_EQ(pxliHoughLineGetSize_8u_C1R({50, 40}, delta, 10, &size), StatusOk);
    std::vector<uint8_t> buf(size);
    HoughLinePolar out[10];
    int count = 9;
    EXPECT_EQ(pxliHoughLine_Region_8u32f_C1R(im.img.data(), im.img.step(), {50, 40}, out, r, 10,
                                             &count, delta, 15, buf.data()),
              StatusRangeReversed);
    EXPECT_EQ(count, 0);
  }
}

TEST(HoughLine, QueryFiguresAndOverflow) {
  // (numRho 12 + 176) + (max 16 + 32) + numTheta 8 + (numRho 4 + 80) + h (4 w + 64)
  int size = 0;
  ASSERT_EQ(pxliHoughLineGetSize_8u_C1R({64, 48}, {1.0f, kDegree}, 10, &size), StatusOk);
  const int numRho = 2 * (64 + 48) + 1,
            numTheta = static_cast<int>(3.14159 / static_cast<double>(kDegree)) + 1;
  EXPECT_EQ(size, (numRho * 12 + 176) + (10 * 16 + 32) + numTheta * 8 + (numRho * 4 + 80) +
                      48 * (4 * 64 + 64));
  size = 7;
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({64, 48}, {1e-6f, kDegree}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({60000, 60000}, {1.0f, kDegree}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(size, 7);  // nothing wrapped written
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({64, 48}, {0.0f, kDegree}, 10, &size), StatusBadArgument);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({64, 48}, {1.0f, NAN}, 10, &size), StatusBadArgument);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({0, 48}, {1.0f, kDegree}, 10, &size), StatusBadSize);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({64, 48}, {1.0f, kDegree}, 10, nullptr), StatusNullPointer);
}

TEST(HoughLine, ChecksInOrder) {
  Image im(16, 8);
  std::vector<uint8_t> buf(1 << 20);
  HoughLinePolar out[4];
  int count = 3;
  const HoughLinePolar d{1.0f, kDegree};
  const uint8_t* s = im.img.data();
  const int st = im.img.step();
  struct Call {
    const uint8_t* src;
    int step;
    RoiSize roi;
    HoughLinePolar delta;
    int thr, max;
    StatusCode want;
  };
  for (const Call& c :
       {Call{nullptr, st, {16, 8}, d, 5, 4, StatusNullPointer},
        Call{s, 0, {16, 8}, d, 5, 4, StatusBadStep},
        Call{s, 15, {16, 8}, d, 5, 4, StatusBadStep},  // rows may not overlap
        Call{s, st, {16, 0}, d, 5, 4, StatusBadSize}, Call{s, st, {16, 8}, d, 5, 0, StatusBadSize},
        Call{s, st, {16, 8}, {0.0f, kDegree}, 5, 4, StatusBadArgument},
        Call{s, st, {16, 8}, {25.0f, kDegree}, 5, 4, StatusBadArgument},
        Call{s, st, {16, 8}, {1e-5f, kDegree}, 5, 4, StatusBadArgument},  // bins past 32 bits
        Call{s, st, {16, 8}, {1.0f, 3.2f}, 5, 4, StatusBadArgument},
        Call{s, st, {16, 8}, {1.0f, 1e-12f}, 5, 4, StatusBadArgument},  // angles past 32 bits
        Call{s, st, {16, 8}, d, 0, 4, StatusBadArgument}}) {
    EXPECT_EQ(pxliHoughLine_8u32f_C1R(c.src, c.step, c.roi, c.delta, c.thr, out, c.max, &count,
                                      buf.data()),
              c.want);
    EXPECT_EQ(count, 3);
  }
  HoughLinePolar roi[2] = {{0, 0}, {10, 1}};
  EXPECT_EQ(
      pxliHoughLine_Region_8u32f_C1R(s, st, {16, 8}, out, nullptr, 4, &count, d, 5, buf.data()),
      StatusNullPointer);
  EXPECT_EQ(pxliHoughLine_Region_8u32f_C1R(s, st, {16, 8}, out, roi, 4, &count, d, 0, buf.data()),
            StatusBadArgument);
  // An empty image: no lines, status 0.
  EXPECT_TRUE(lines(im, d, 1, 4).empty());
}

}  // namespace
