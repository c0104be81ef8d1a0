// Fast marching: the buffer query and checks, the values the update rules
// fix on small cases, both forms against a heap-ordered double-precision
// solution of the same upwind equations, and the two-thread schedule
// (also run by a team of one) against the serial one, with work buffers of
// garbage of exactly the queried size.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_distance.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using pxltest::distance::Binary;
using pxltest::distance::randomBinary;

constexpr float kEdge = -1e-10f;

// Blobs: discs of zero pixels, so the object has long smooth fronts.
Binary blobs(int w, int h, int count, uint32_t seed) {
  std::mt19937 gen(seed);
  Binary b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 200)};
  for (int k = 0; k < count; ++k) {
    const int cx = gen() % w, cy = gen() % h, r = 1 + gen() % 6;
    for (int y = std::max(0, cy - r); y < std::min(h, cy + r + 1); ++y)
      for (int x = std::max(0, cx - r); x < std::min(w, cx + r + 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          b.px[static_cast<size_t>(y) * w + x] = 0;
  }
  return b;
}

std::vector<float> march(const Binary& b, float radius, uint32_t garbage = 5,
                         StatusCode* st = nullptr) {
  int size = 0;
  EXPECT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{b.w, b.h}, &size), StatusOk);
  GuardedBuffer buf(size);
  pxltest::fillGarbage(buf.data(), size, garbage);
  GuardedImage<uint8_t> s(b.w, b.h, 1, b.w + 1);
  for (int y = 0; y < b.h; ++y) std::memcpy(s.row(y), &b.px[static_cast<size_t>(y) * b.w], b.w);
  GuardedImage<float> d(b.w, b.h, 1, 4 * b.w + 12);
  const StatusCode r = pxliFastMarching_8u32f_C1R(s.data(), s.step(), d.data(), d.step(),
                                                  RoiSize{b.w, b.h}, radius, buf.data());
  if (st) {
    *st = r;
  } else {
    EXPECT_EQ(r, StatusOk);
  }
  EXPECT_TRUE(d.paddingIntact());
  return d.pixels();
}

// One of the schedules: the serial one (a single thread offered), the
// two-thread one on two threads, or the two-thread one run by a team of one
// (called from inside an active parallel region, which cannot nest).
enum class Road { kSerial, kTwo, kTwoByOne };

std::vector<float> marchOn(Road road, const Binary& b, float radius, uint32_t garbage = 5) {
  fakecore::Scope scope;
  fakecore::setTeamSize(road == Road::kSerial ? 1 : 2);
  if (road != Road::kTwoByOne) return march(b, radius, garbage);
  std::vector<float> out;
  const int levels = omp_get_max_active_levels();
  omp_set_max_active_levels(1);
#pragma omp parallel num_threads(2)
  {
#pragma omp master
    out = march(b, radius, garbage);
  }
  omp_set_max_active_levels(levels);
  return out;
}

// The same upwind equations solved in arrival order, in double precision:
// object pixels from the zero pixels; with a band, zero pixels from the
// zero pixels 4-adjacent to the object, negated and cut at the radius.
std::vector<double> reference(const Binary& b, float radius, std::vector<bool>* uncertain) {
  const int n = b.w * b.h;
  std::vector<bool> zero(n), object(n), edge(n, false), far(n, false);
  for (int i = 0; i < n; ++i) {
    zero[i] = b.px[i] == 0;
    object[i] = !zero[i];
  }
  auto out = pxltest::distance::fastMarching(b.w, b.h, zero, object);
  if (radius <= 0) return out;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int i = y * b.w + x;
      if (!zero[i]) continue;
      const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& q : nb)
        if (q[0] >= 0 && q[1] >= 0 && q[0] < b.w && q[1] < b.h && object[q[1] * b.w + q[0]])
          edge[i] = true;
      far[i] = !edge[i];
    }
  const auto band = pxltest::distance::fastMarching(b.w, b.h, edge, far);
  const double limit = static_cast<double>(radius) + 1e-5;
  for (int i = 0; i < n; ++i) {
    if (!zero[i]) continue;
    if (edge[i]) {
      out[i] = kEdge;
    } else {
      out[i] = band[i] <= limit ? -band[i] : 0.0;
      if (uncertain && std::fabs(band[i] - limit) < 1e-3) (*uncertain)[i] = true;
    }
  }
  return out;
}

void expectNear(const std::vector<float>& got, const std::vector<double>& ref,
                const std::vector<bool>& uncertain) {
  int bad = 0;
  for (size_t i = 0; i < got.size() && bad < 5; ++i) {
    if (uncertain[i] || std::isinf(ref[i])) continue;
    const double tol = 1e-4 + 2e-6 * std::fabs(ref[i]);
    if (!(std::fabs(got[i] - ref[i]) <= tol)) {
      ADD_FAILURE() << "pixel " << i << " got " << got[i] << " want " << ref[i];
      ++bad;
    }
  }
}

TEST(FastMarching, Query) {
  int size = -1;
  ASSERT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{10, 6}, &size), StatusOk);
  EXPECT_EQ(size, 1520);
  ASSERT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{33, 1}, &size), StatusOk);
  EXPECT_EQ(size, 35 * 69 + 40);
  size = -1;
  EXPECT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{10, 6}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{0, 6}, &size), StatusBadSize);
  EXPECT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{10, 0}, &size), StatusBadSize);
  EXPECT_EQ(pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{1 << 16, 1 << 15}, &size),
            StatusBadSize);
  EXPECT_EQ(size, -1);
}

TEST(FastMarching, ChecksInOrder) {
  GuardedImage<uint8_t> s(4, 3);
  GuardedImage<float> d(4, 3, 1, 18);
  std::vector<uint8_t> buf(4096);
  const RoiSize roi{4, 3};
  const auto before = d.pixels();
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, d.data(), 16, RoiSize{0, 0}, 0, nullptr),
            StatusNullPointer);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(nullptr, 4, d.data(), 16, roi, 0, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, nullptr, 16, roi, 0, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, d.data(), 16, RoiSize{4, 0}, 0, buf.data()),
            StatusBadSize);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 3, d.data(), 18, roi, 0, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, d.data(), 15, roi, 0, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, d.data(), 18, roi, -1, buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliFastMarching_8u32f_C1R(s.data(), 4, d.data(), 16, roi, -0.5f, buf.data()),
            StatusBadArgument);
  EXPECT_TRUE(d.pixels() == before);
}

TEST(FastMarching, SmallCases) {
  for (Road road : {Road::kSerial, Road::kTwo}) {
    // One zero pixel in the middle: first-order values around it.
    Binary one{9, 9, std::vector<uint8_t>(81, 1)};
    one.px[40] = 0;
    const auto d = marchOn(road, one, 0);
    EXPECT_EQ(d[40], 0.0f);
    for (int i : {31, 39, 41, 49}) EXPECT_EQ(d[i], 1.0f);
    const float diag = ((1.0f + 1.0f) + std::sqrt(2.0f - 0.0f)) * 0.5f;
    for (int i : {30, 32, 48, 50}) EXPECT_EQ(d[i], diag);
    // A one-pixel object column between zero columns.
    Binary col{5, 8, std::vector<uint8_t>(40, 0)};
    for (int y = 0; y < 8; ++y) col.px[y * 5 + 2] = 9;
    const auto c = marchOn(road, col, 0);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(c[y * 5 + 2], 1.0f);
    // Without zero pixels row 0 counts from pixel 0 and no band appears.
    Binary none{7, 7, std::vector<uint8_t>(49, 3)};
    const auto n = marchOn(road, none, 3.0f);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(n[x], 999999.0f + x);
    for (float v : n) EXPECT_GE(v, 999999.0f);
    // Without object pixels everything is 0 in both forms.
    Binary all{6, 7, std::vector<uint8_t>(42, 0)};
    for (float r : {0.0f, 4.0f})
      for (float v : marchOn(road, all, r)) EXPECT_EQ(v, 0.0f);
    // A vertical edge: the band reads -1e-10, -1, -2 and then 0 at radius 2.5.
    Binary edge{8, 6, std::vector<uint8_t>(48, 0)};
    for (int y = 0; y < 6; ++y)
      for (int x = 5; x < 8; ++x) edge.px[y * 8 + x] = 1;
    const auto e = marchOn(road, edge, 2.5f);
    for (int y = 0; y < 6; ++y) {
      const float want[8] = {0, 0, -2, -1, kEdge, 1, 2, 3};
      for (int x = 0; x < 8; ++x) EXPECT_EQ(e[y * 8 + x], want[x]) << x << "," << y;
    }
  }
  Binary single{1, 1, {5}};
  EXPECT_EQ(march(single, 0)[0], 999999.0f);
  single.px[0] = 0;
  EXPECT_EQ(march(single, 1)[0], 0.0f);
  uint32_t bits;
  std::memcpy(&bits, &kEdge, 4);
  EXPECT_EQ(bits, 0xAEDBE6FFu);
}

TEST(FastMarching, MatchesHeapOrderedSolution) {
  uint32_t seed = 1;
  for (Road road : {Road::kSerial, Road::kTwo})
    for (int w : {1, 2, 5, 16, 33, 70})
      for (int h : {1, 3, 5, 6, 7, 20, 45})
        for (int kind = 0; kind < 3; ++kind)
          for (float radius : {0.0f, 2.5f, 6.25f}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " kind " << kind << " radius "
                                            << radius << " road " << static_cast<int>(road));
            const Binary b = kind == 0   ? randomBinary(w, h, 0.02, seed++)
                             : kind == 1 ? randomBinary(w, h, 0.4, seed++)
                                         : blobs(w, h, 1 + w * h / 300, seed++);
            std::vector<bool> uncertain(b.px.size(), false);
            const auto ref = reference(b, radius, &uncertain);
            expectNear(marchOn(road, b, radius), ref, uncertain);
          }
}

// Both roads of the two-thread schedule give identical maps, whatever the
// buffer held; the serial schedule converges to the same solution.
TEST(FastMarching, SchedulesAgree) {
  uint32_t seed = 50;
  for (auto [w, h] : {std::pair{6, 6}, {31, 9}, {64, 64}, {100, 37}, {3, 120}})
    for (float radius : {0.0f, 3.5f}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " radius " << radius);
      const Binary b = blobs(w, h, 3 + w * h / 200, seed++);
      const auto two = marchOn(Road::kTwo, b, radius, 11);
      EXPECT_EQ(marchOn(Road::kTwoByOne, b, radius, 12), two);
      EXPECT_EQ(marchOn(Road::kTwo, b, radius, 13), two);
      const auto serial = marchOn(Road::kSerial, b, radius, 14);
      EXPECT_EQ(marchOn(Road::kSerial, b, radius, 15), serial);
      for (size_t i = 0; i < two.size(); ++i)
        EXPECT_NEAR(two[i], serial[i], 1e-4 + 1e-6 * std::fabs(serial[i])) << i;
    }
}

// The seam sits where half of the object pixels lie above it, but at least
// 3 rows from either edge: all object pixels in row 0 (seam raised to 3)
// and none at all (seam lowered to H - 3) still give the serial result.
TEST(FastMarching, SeamAtItsLimits) {
  for (int h : {6, 7, 12}) {
    Binary top{9, h, std::vector<uint8_t>(static_cast<size_t>(9) * h, 0)};
    for (int x = 1; x < 8; ++x) top.px[x] = 1;
    Binary all{9, h, std::vector<uint8_t>(static_cast<size_t>(9) * h, 0)};
    for (const Binary* b : {&top, &all})
      for (float radius : {0.0f, 5.0f}) {
        const auto serial = marchOn(Road::kSerial, *b, radius);
        const auto two = marchOn(Road::kTwo, *b, radius);
        for (size_t i = 0; i < two.size(); ++i)
          EXPECT_NEAR(two[i], serial[i], 1e-5) << h << " " << i;
      }
  }
}

// A radius that is not a number selects the band form, and no band value
// passes the limit: zero pixels end as 0 or as the edge value.
TEST(FastMarching, NaNRadius) {
  const Binary b = blobs(20, 20, 4, 9);
  const auto d = march(b, std::numeric_limits<float>::quiet_NaN());
  for (size_t i = 0; i < d.size(); ++i) {
    if (b.px[i] == 0) { EXPECT_TRUE(d[i] == 0.0f || d[i] == kEdge) << i; }
  }
}

}  // namespace
