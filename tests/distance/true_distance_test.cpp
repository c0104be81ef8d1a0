// Exact Euclidean transform: the buffer queries, the checks, both outputs
// against a brute-force nearest zero pixel (32f within a few ulp of the
// correctly rounded distance, 16u exactly the rounded scaled distance, also
// beyond 32-bit squares and without a cap on empty columns), images without
// zero pixels, and the row pass on teams of several sizes on both sides of
// its threshold, with a work buffer of garbage of exactly the queried size.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "core/vector_sqrt.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_distance.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using pxltest::distance::Binary;
using pxltest::distance::nearestZeroSquared;
using pxltest::distance::randomBinary;

GuardedImage<uint8_t> sourceOf(const Binary& b) {
  GuardedImage<uint8_t> s(b.w, b.h, 1, b.w + 3);
  for (int y = 0; y < b.h; ++y) std::memcpy(s.row(y), &b.px[static_cast<size_t>(y) * b.w], b.w);
  return s;
}

std::vector<float> exact32f(const Binary& b, uint32_t garbage = 1) {
  int size = 0;
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{b.w, b.h}, &size), StatusOk);
  GuardedBuffer buf(size);
  pxltest::fillGarbage(buf.data(), size, garbage);
  const auto s = sourceOf(b);
  GuardedImage<float> d(b.w, b.h, 1, 4 * b.w + 4);
  EXPECT_EQ(pxliTrueDistanceTransform_8u32f_C1R(s.data(), s.step(), d.data(), d.step(),
                                                RoiSize{b.w, b.h}, buf.data()),
            StatusOk);
  EXPECT_TRUE(d.paddingIntact());
  return d.pixels();
}

std::vector<uint16_t> exact16u(const Binary& b, int sf, uint32_t garbage = 1) {
  int size = 0;
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{b.w, b.h}, &size),
            StatusOk);
  GuardedBuffer buf(size);
  pxltest::fillGarbage(buf.data(), size, garbage);
  const auto s = sourceOf(b);
  GuardedImage<uint16_t> d(b.w, b.h, 1, 2 * b.w + 6);
  EXPECT_EQ(pxliTrueDistanceTransform_8u16u_C1RSfs(s.data(), s.step(), d.data(), d.step(),
                                                   RoiSize{b.w, b.h}, sf, buf.data()),
            StatusOk);
  EXPECT_TRUE(d.paddingIntact());
  return d.pixels();
}

int64_t ulpDistance(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::llabs(static_cast<int64_t>(ia) - ib);
}

// The rounded scaled distance: sqrt is exact in long double for these
// squares, and scaling by a power of two is exact.
uint16_t want16u(int64_t d2, int sf) {
  if (d2 < 0) return 32767;
  const long double v = std::ldexp(std::sqrt(static_cast<long double>(d2)), -sf);
  return v >= 32767.0L ? 32767 : static_cast<uint16_t>(std::nearbyint(v));
}

void expectExact(const Binary& b, const std::vector<float>& f, const std::vector<uint16_t>* u,
                 int sf) {
  const auto ref = nearestZeroSquared(b);
  int bad = 0;
  for (size_t i = 0; i < ref.size() && bad < 5; ++i) {
    if (ref[i] < 0) continue;  // no zero pixel: checked apart
    const float want = static_cast<float>(std::sqrt(static_cast<double>(ref[i])));
    if (ulpDistance(f[i], want) > 4) {
      ADD_FAILURE() << "32f pixel " << i << " got " << f[i] << " want " << want;
      ++bad;
    }
    if (u && (*u)[i] != want16u(ref[i], sf)) {
      ADD_FAILURE() << "16u pixel " << i << " sf " << sf << " got " << (*u)[i] << " want "
                    << want16u(ref[i], sf);
      ++bad;
    }
  }
}

TEST(TrueDistance, Queries) {
  fakecore::Scope scope;
  int size = -1;
  fakecore::setThreadLimit(1);
  ASSERT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{10, 5}, &size), StatusOk);
  EXPECT_EQ(size, 344);
  ASSERT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{10, 5}, &size), StatusOk);
  EXPECT_EQ(size, 760);
  fakecore::setThreadLimit(2);
  ASSERT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{10, 5}, &size), StatusOk);
  EXPECT_EQ(size, 688);
  ASSERT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{10, 5}, &size), StatusOk);
  EXPECT_EQ(size, 1168);
  size = -1;
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{10, 5}, nullptr),
            StatusNullPointer);
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{0, 5}, &size),
            StatusBadSize);
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{3, 0}, &size), StatusBadSize);
  // Sizes whose buffer leaves 32 bits are refused, not wrapped.
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{1 << 16, 1 << 14}, &size),
            StatusBadSize);
  fakecore::setThreadLimit(64);
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{1 << 21, 1}, &size),
            StatusBadSize);
  EXPECT_EQ(size, -1);
}

TEST(TrueDistance, ChecksInOrder) {
  GuardedImage<uint8_t> s(4, 3);
  GuardedImage<float> f(4, 3);
  GuardedImage<uint16_t> u(4, 3, 1, 10);
  std::vector<uint8_t> buf(4096);
  const RoiSize roi{4, 3};
  const auto f0 = f.pixels();
  const auto u0 = u.pixels();
  EXPECT_EQ(pxliTrueDistanceTransform_8u32f_C1R(s.data(), 4, f.data(), 16, RoiSize{0, 3}, nullptr),
            StatusNullPointer);
  EXPECT_EQ(pxliTrueDistanceTransform_8u32f_C1R(nullptr, 4, f.data(), 16, roi, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(pxliTrueDistanceTransform_8u16u_C1RSfs(s.data(), 4, nullptr, 10, roi, 0, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(
      pxliTrueDistanceTransform_8u32f_C1R(s.data(), 1, f.data(), 16, RoiSize{0, 3}, buf.data()),
      StatusBadSize);
  EXPECT_EQ(pxliTrueDistanceTransform_8u16u_C1RSfs(s.data(), 4, u.data(), 10, RoiSize{4, 0}, 0,
                                                   buf.data()),
            StatusBadSize);
  EXPECT_EQ(pxliTrueDistanceTransform_8u32f_C1R(s.data(), 3, f.data(), 16, roi, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliTrueDistanceTransform_8u32f_C1R(s.data(), 4, f.data(), 14, roi, buf.data()),
            StatusBadStep);
  EXPECT_EQ(
      pxliTrueDistanceTransform_8u32f_C1R(s.data(), 4, f.data(), 18, RoiSize{4, 2}, buf.data()),
      StatusStepNotElementMultiple);
  EXPECT_EQ(pxliTrueDistanceTransform_8u16u_C1RSfs(s.data(), 4, u.data(), 9, RoiSize{4, 2}, 0,
                                                   buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliTrueDistanceTransform_8u16u_C1RSfs(s.data(), 4, u.data(), 7, roi, 0, buf.data()),
            StatusBadStep);
  EXPECT_EQ(std::memcmp(f.pixels().data(), f0.data(), 48), 0);
  EXPECT_EQ(u.pixels(), u0);
}

TEST(TrueDistance, MatchesNearestZero) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(3);
  uint32_t seed = 1;
  for (int w : {1, 2, 3, 5, 8, 15, 16, 17, 31, 33, 64, 70})
    for (int h : {1, 2, 3, 7, 16, 29})
      for (double z : {0.0005, 0.01, 0.1, 0.6}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " z" << z);
        const Binary b = randomBinary(w, h, z, seed++);
        const auto f = exact32f(b);
        for (int sf : {0, 1, 3, -2}) {
          const auto u = exact16u(b, sf);
          expectExact(b, f, &u, sf);
        }
      }
}

// A single zero pixel far away: long empty columns and rows, exact squares.
TEST(TrueDistance, SingleFarZero) {
  for (auto [w, h, x0, y0] :
       {std::tuple{3000, 1, 0, 0}, {1, 2500, 0, 2499}, {700, 300, 699, 0}, {257, 255, 128, 200}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Binary b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)};
    b.px[static_cast<size_t>(y0) * w + x0] = 0;
    const auto f = exact32f(b);
    const auto u = exact16u(b, 0);
    expectExact(b, f, &u, 0);
  }
  // No cap on an empty column: 2000 columns away is 2000.
  Binary row{3000, 1, std::vector<uint8_t>(3000, 1)};
  row.px[0] = 0;
  EXPECT_EQ(exact16u(row, 0)[2000], 2000);
}

// Squares beyond 32 bits: a 100000-pixel row whose only zero is at x = 0.
TEST(TrueDistance, WideSquares) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(2);
  const int w = 100000;
  Binary row{w, 1, std::vector<uint8_t>(w, 1)};
  row.px[0] = 0;
  for (int sf : {0, 1, 2, 3, 5, 17, 40, -1}) {
    SCOPED_TRACE(sf);
    const auto u = exact16u(row, sf);
    for (int x : {1, 46340, 46341, 65534, 65535, 65536, 70001, 99999}) {
      EXPECT_EQ(u[x], want16u(static_cast<int64_t>(x) * x, sf)) << x;
    }
  }
  const auto f = exact32f(row);
  for (int x : {46341, 99999}) EXPECT_LE(ulpDistance(f[x], static_cast<float>(x)), 4) << x;
  EXPECT_EQ(exact16u(row, 1)[65535], 32767);  // 32767.5 rounds up and saturates
  EXPECT_EQ(exact16u(row, 2)[99998], 25000);  // 24999.5 ties to even
  EXPECT_EQ(exact16u(row, 3)[99996], 12500);  // 12499.5 ties to even
}

// Column distances on both sides of 32, the reach up to which a row is
// finished by a window around each pixel instead of the envelope: zero rows
// 66 apart put a column distance of 33 in the middle row only, and the
// random zeros break it up in places.
TEST(TrueDistance, NearAndFarRows) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(2);
  uint32_t seed = 900;
  for (int w : {63, 64, 65, 71, 200})
    for (double z : {0.0, 0.001, 0.01}) {
      SCOPED_TRACE(testing::Message() << w << " z" << z);
      Binary b = randomBinary(w, 70, z, seed++);
      for (int x = 0; x < w; ++x) b.px[x] = b.px[static_cast<size_t>(66) * w + x] = 0;
      const auto f = exact32f(b);
      const auto u = exact16u(b, 0);
      expectExact(b, f, &u, 0);
      const auto u2 = exact16u(b, 2);
      expectExact(b, f, &u2, 2);
    }
}

TEST(TrueDistance, NoZeroPixel) {
  for (auto [w, h] : {std::pair{1, 1}, {5, 1}, {1, 6}, {17, 9}}) {
    Binary b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 9)};
    float root = FLT_MAX;
    pxlsSqrt_32f_I(&root, 1);
    for (float v : exact32f(b)) EXPECT_EQ(v, root);
    for (int sf : {0, 4, 20})
      for (uint16_t v : exact16u(b, sf)) EXPECT_EQ(v, 32767);
  }
}

// Both passes on teams of every size, above and below their threshold (the
// column pass shares the columns out in groups of 16, so narrow widths and
// widths on both sides of a group are here), the same result whatever the
// team and whatever the buffer held.
TEST(TrueDistance, TeamsAgree) {
  fakecore::Scope scope;
  for (auto [w, h] : {std::pair{256, 64},
                      {256, 63},
                      {255, 64},
                      {300, 70},
                      {37, 300},
                      {1, 40},
                      {5, 33},
                      {16, 20},
                      {17, 41},
                      {33, 9},
                      {70, 18}}) {
    const Binary b = randomBinary(w, h, 0.002, static_cast<uint32_t>(w * 1000 + h));
    fakecore::setThreadLimit(1);
    const auto f1 = exact32f(b);
    const auto u1 = exact16u(b, 1);
    expectExact(b, f1, nullptr, 0);
    for (int cores : {1, 8})
      for (int limit : {2, 3, 4, 7})
        for (int team : {1, 2, limit, 16}) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << " cores " << cores << " limit "
                                          << limit << " team " << team);
          fakecore::setCoresOnDie(cores);
          fakecore::setThreadLimit(limit);
          fakecore::setTeamSize(team);
          EXPECT_EQ(exact32f(b, team * 31 + limit), f1);
          EXPECT_EQ(exact16u(b, 1, team * 17 + limit), u1);
        }
  }
}

}  // namespace
