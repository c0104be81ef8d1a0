// Canny against the plain reference: worked cases, random derivatives of
// every width 1..70 and short heights in guarded images with a garbage work
// buffer of exactly the queried size, Sobel derivatives of a drawn shape,
// the threshold rules of both types, the query's figures and the checks;
// large images on teams of several sizes, with edge chains that cross the
// cuts between the bands and chunks many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_edge.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

StatusCode runCanny(const int16_t* dx, int dxs, const int16_t* dy, int dys, uint8_t* d, int ds,
                    RoiSize r, float lo, float hi, uint8_t* b) {
  return pxliCanny_16s8u_C1R(dx, dxs, dy, dys, d, ds, r, lo, hi, b);
}
StatusCode runCanny(const float* dx, int dxs, const float* dy, int dys, uint8_t* d, int ds,
                    RoiSize r, float lo, float hi, uint8_t* b) {
  return pxliCanny_32f8u_C1R(dx, dxs, dy, dys, d, ds, r, lo, hi, b);
}

// Derivative images, an odd-step destination and a garbage buffer of the
// queried size; run() compares with the reference.
template <class D>
struct Case {
  int w, h;
  GuardedImage<D> dx, dy;
  GuardedImage<uint8_t> dst;
  GuardedBuffer buf;
  static int bufferSize(int w, int h) {
    int n = 0;
    EXPECT_EQ(pxliCannyGetSize({w, h}, &n), StatusOk);
    return n;
  }
  Case(int w_, int h_)
      : w(w_),
        h(h_),
        dx(w_, h_, 1, (w_ + 1) * sizeof(D)),
        dy(w_, h_, 1, (w_ + 3) * sizeof(D)),
        dst(w_, h_, 1, w_ + 5),
        buf(bufferSize(w_, h_)) {
    pxltest::fillGarbage(buf.data(), buf.size(), static_cast<uint32_t>(w * 31 + h));
    for (int y = 0; y < h; ++y) pxltest::fillGarbage(dst.row(y), w, static_cast<uint32_t>(y));
  }
  std::vector<uint8_t> run(float lo, float hi) {
    EXPECT_EQ(runCanny(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), {w, h},
                       lo, hi, buf.data()),
              StatusOk);
    EXPECT_TRUE(dst.paddingIntact());
    return dst.pixels();
  }
  std::vector<uint8_t> reference(float lo, float hi) const {
    return pxlref::canny(dx.data(), dx.step(), dy.data(), dy.step(), w, h, lo, hi);
  }
};

// Values lo .. hi (integers for integer images), whatever the type.
template <class T>
void fillRange(const GuardedImage<T>& img, uint32_t seed, int lo, int hi) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(lo, hi);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.at(x, y) = static_cast<T>(dist(gen));
}

// Small images with every derivative given: (dx, dy) per pixel, row by row.
template <class D>
std::vector<uint8_t> edges(int w, int h, const std::vector<std::pair<double, double>>& d, float lo,
                           float hi) {
  Case<D> c(w, h);
  for (int i = 0; i < w * h; ++i) {
    c.dx.at(i % w, i / w) = static_cast<D>(d[i].first);
    c.dy.at(i % w, i / w) = static_cast<D>(d[i].second);
  }
  return c.run(lo, hi);
}

TEST(Canny, WorkedCases) {
  using V = std::vector<uint8_t>;
  using P = std::vector<std::pair<double, double>>;
  // A lone pixel of class 4: its diagonal neighbours lie outside.
  EXPECT_EQ(edges<int16_t>(1, 1, P{{3, 4}}, 0, 6), V{255});
  EXPECT_EQ(edges<int16_t>(1, 1, P{{3, 4}}, 0, 7), V{0});
  // Equal magnitudes along the gradient: only the first survives.
  EXPECT_EQ(edges<int16_t>(3, 1, P(3, {10, 0}), 0, 5), (V{255, 0, 0}));
  EXPECT_EQ(edges<float>(1, 3, P(3, {0, 10}), 0, 5), (V{255, 0, 0}));
  // Along a diagonal neither survives: only the corners without a partner.
  EXPECT_EQ(edges<int16_t>(3, 3, P(9, {10, 10}), 0, 19), (V{0, 0, 255, 0, 0, 0, 255, 0, 0}));
  // A magnitude equal to low: kept in 32f (and joined to the seed), not in 16s.
  EXPECT_EQ(edges<int16_t>(2, 1, P{{9, 0}, {0, 5}}, 5, 8), (V{255, 0}));
  EXPECT_EQ(edges<float>(2, 1, P{{9, 0}, {0, 5}}, 5, 8), (V{255, 255}));
  // No magnitude passes a huge or infinite high; both -32768 sum to 65536.
  const float inf = std::numeric_limits<float>::infinity();
  for (float hi : {65536.0f, 1e10f, inf})
    EXPECT_EQ(edges<int16_t>(2, 1, P(2, {-32768, -32768}), 0, hi), (V{0, 0}));
  EXPECT_EQ(edges<int16_t>(1, 1, P{{-32768, -32768}}, 0, 65535), V{255});
  EXPECT_EQ(edges<float>(1, 1, P{{1e30, 0}}, 0, inf), V{0});
  EXPECT_EQ(edges<float>(2, 2, P(4, {0, 0}), 0, 0), V(4, 0));
  // A NaN low keeps no magnitude, in every column of a row.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(edges<int16_t>(11, 1, P(11, {9, 0}), nan, 5), V(11, 0));
  EXPECT_EQ(edges<float>(11, 1, P(11, {9, 0}), nan, 5), V(11, 0));
}

// Random derivatives in a narrow range (many ties and every class), every
// width from 1 to 70 and heights 1..5, both types, thresholds on and
// between the integers.
template <class D>
void randomSweep() {
  uint32_t seed = 1;
  for (int w = 1; w <= 70; ++w)
    for (int h = 1; h <= 5; ++h) {
      Case<D> c(w, h);
      fillRange(c.dx, seed++, -12, 12);
      fillRange(c.dy, seed++, -12, 12);
      for (auto [lo, hi] : {std::pair{0.0f, 8.0f}, {5.0f, 12.0f}, {3.5f, 15.5f}, {9.0f, 9.0f}}) {
        ASSERT_EQ(c.run(lo, hi), c.reference(lo, hi))
            << "w=" << w << " h=" << h << " lo=" << lo << " hi=" << hi;
      }
    }
}
TEST(Canny, RandomDerivatives16s) { randomSweep<int16_t>(); }
TEST(Canny, RandomDerivatives32f) { randomSweep<float>(); }

// The Sobel derivatives of a filled disc on a noisy background: a closed
// ring of edges, as the reference has it, with the growth across a long
// chain of candidates.
TEST(Canny, SobelDerivativesOfADisc) {
  const int w = 200, h = 150;
  GuardedImage<uint8_t> img(w, h);
  fillRange(img, 3, 0, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x - 90) * (x - 90) + (y - 70) * (y - 70) < 50 * 50)
        img.at(x, y) = static_cast<uint8_t>(img.at(x, y) + 160);
  Case<int16_t> c(w, h);
  int size = 0;
  ASSERT_EQ(pxliFilterSobelVertGetBufferSize_8u16s_C1R({w, h}, 33, &size), StatusOk);
  std::vector<uint8_t> sobel(size);
  ASSERT_EQ(pxliFilterSobelVertBorder_8u16s_C1R(img.data(), img.step(), c.dx.data(), c.dx.step(),
                                                {w, h}, 33, 1, 0, sobel.data()),
            StatusOk);
  ASSERT_EQ(pxliFilterSobelHorizGetBufferSize_8u16s_C1R({w, h}, 33, &size), StatusOk);
  sobel.resize(size);
  ASSERT_EQ(pxliFilterSobelHorizBorder_8u16s_C1R(img.data(), img.step(), c.dy.data(), c.dy.step(),
                                                 {w, h}, 33, 1, 0, sobel.data()),
            StatusOk);
  const std::vector<uint8_t> got = c.run(100.0f, 400.0f);
  EXPECT_EQ(got, c.reference(100.0f, 400.0f));
  int onRing = 0, elsewhere = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!got[static_cast<size_t>(y) * w + x]) continue;
      const double r = std::hypot(x - 90.0, y - 70.0);
      (std::fabs(r - 50.0) < 3.0 ? onRing : elsewhere)++;
    }
  EXPECT_GT(onRing, 200);  // a thin closed ring of radius 50
  EXPECT_EQ(elsewhere, 0);
}

// 3x3 Sobel derivatives (replicate border) of an 8-bit picture.
template <class D>
void sobelOf(const std::vector<uint8_t>& img, int w, int h, Case<D>& c) {
  auto p = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return int{img[static_cast<size_t>(y) * w + x]};
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      c.dx.at(x, y) = static_cast<D>(p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1) -
                                     p(x - 1, y - 1) - 2 * p(x - 1, y) - p(x - 1, y + 1));
      c.dy.at(x, y) = static_cast<D>(p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1) -
                                     p(x - 1, y - 1) - 2 * p(x, y - 1) - p(x + 1, y - 1));
    }
}

// Pictures whose edges run far: a square spiral of a 3-pixel wide bright
// path (its two walls wind around the centre, crossing every row cut many
// times), and narrow zig-zag stripes.
std::vector<uint8_t> spiral(int w, int h) {
  std::vector<uint8_t> img(static_cast<size_t>(w) * h, 20);
  int x0 = 2, y0 = 2, x1 = w - 3, y1 = h - 3;
  auto line = [&](int ax, int ay, int bx, int by) {
    for (int y = std::min(ay, by); y <= std::max(ay, by); ++y)
      for (int x = std::min(ax, bx); x <= std::max(ax, bx); ++x)
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i)
            if (x + i < w && y + j < h) img[static_cast<size_t>(y + j) * w + x + i] = 200;
  };
  while (x1 - x0 > 8 && y1 - y0 > 8) {
    line(x0, y0, x1, y0);
    line(x1, y0, x1, y1);
    line(x1, y1, x0 + 6, y1);
    line(x0 + 6, y1, x0 + 6, y0 + 6);
    x0 += 6;
    y0 += 6;
    x1 -= 6;
    y1 -= 6;
  }
  return img;
}
std::vector<uint8_t> zigzag(int w, int h) {
  std::vector<uint8_t> img(static_cast<size_t>(w) * h, 30);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int t = y % 40 < 20 ? y % 40 : 40 - y % 40;  // a diagonal back and forth
      if ((x + t) % 24 < 3) img[static_cast<size_t>(y) * w + x] = 220;
    }
  return img;
}

// One run on a team of `team` threads (thread limit and team alike).
template <class D>
std::vector<uint8_t> onTeam(Case<D>& c, int team, float lo, float hi) {
  fakecore::setThreadLimit(team);
  fakecore::setTeamSize(team);
  pxltest::fillGarbage(c.buf.data(), c.buf.size(), static_cast<uint32_t>(team * 7 + 1));
  return c.run(lo, hi);
}

// Large images, so that the rows are cut into bands of a team and into
// chunks: the same map as the reference on teams 1, 2, 3 and 8, for
// Sobel derivatives of long winding edges (one seed far along a chain
// that crosses every cut), random derivatives (clusters of ties across the
// cuts), every candidate a seed, no seed at all and equal thresholds.
template <class D>
void teamSweep() {
  fakecore::Scope scope;
  struct Shape {
    int w, h;
    int kind;  // 0 spiral, 1 zig-zag, 2 random
  };
  const Shape shapes[] = {
      {400, 340, 0}, {2000, 600, 0}, {300, 1000, 1}, {517, 263, 2}, {1030, 260, 1}};
  for (const Shape& sh : shapes)
    for (int seedRow : {3, sh.h - 4}) {
      Case<D> c(sh.w, sh.h);
      if (sh.kind == 2) {
        fillRange(c.dx, 11, -12, 12);
        fillRange(c.dy, 12, -12, 12);
      } else {
        sobelOf(sh.kind == 0 ? spiral(sh.w, sh.h) : zigzag(sh.w, sh.h), sh.w, sh.h, c);
        // One strong pixel, the strongest of a row near the top or the
        // bottom made three times as strong: everything else on the chains
        // is weak, so growth must travel the whole way, up or down.
        int best = 0;
        for (int x = 0; x < sh.w; ++x)
          if (std::fabs(double(c.dx.at(x, seedRow))) + std::fabs(double(c.dy.at(x, seedRow))) >
              std::fabs(double(c.dx.at(best, seedRow))) + std::fabs(double(c.dy.at(best, seedRow))))
            best = x;
        c.dx.at(best, seedRow) = static_cast<D>(c.dx.at(best, seedRow) * 3);
        c.dy.at(best, seedRow) = static_cast<D>(c.dy.at(best, seedRow) * 3);
      }
      const std::vector<std::pair<float, float>> thresholds =
          sh.kind == 2 ? std::vector<std::pair<float, float>>{{3, 15}, {0, 0}, {9, 9}, {0, 30}}
                       : std::vector<std::pair<float, float>>{
                             {100, 2000}, {50, 150}, {0, 0}, {500, 500}, {100, 1e6f}};
      for (auto [lo, hi] : thresholds) {
        const std::vector<uint8_t> want = c.reference(lo, hi);
        for (int team : {1, 2, 3, 8})
          ASSERT_EQ(onTeam(c, team, lo, hi), want)
              << sh.w << "x" << sh.h << " kind " << sh.kind << " seed row " << seedRow << " lo "
              << lo << " hi " << hi << " team " << team;
      }
    }
}
TEST(Canny, TeamsAgree16s) { teamSweep<int16_t>(); }
TEST(Canny, TeamsAgree32f) { teamSweep<float>(); }

// Narrow and short images at the size where the work is shared out and
// just below it, every SIMD tail width: the same as the reference on
// teams 1 and 3.
TEST(Canny, NarrowImagesAtTheTeamGate) {
  fakecore::Scope scope;
  uint32_t seed = 40;
  for (int w : {1, 3, 15, 16, 17, 31, 33, 47, 64, 70})
    for (int h : {131072 / w - 1, 131072 / w + 40}) {
      Case<int16_t> c(w, h);
      fillRange(c.dx, seed++, -40, 40);
      fillRange(c.dy, seed++, -40, 40);
      const std::vector<uint8_t> want = c.reference(10, 45);
      for (int team : {1, 3}) ASSERT_EQ(onTeam(c, team, 10, 45), want) << w << "x" << h;
    }
}

// 32f derivatives with infinities and NaN: a NaN magnitude is never kept,
// an infinite one is and is a seed below an infinite high only; the same
// map on every team.
TEST(Canny, InfinityAndNaNOnTeams) {
  fakecore::Scope scope;
  const int w = 450, h = 300;
  Case<float> c(w, h);
  fillRange(c.dx, 21, -60, 60);
  fillRange(c.dy, 22, -60, 60);
  std::mt19937 gen(5);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int k = 0; k < 3000; ++k) {
    const int x = static_cast<int>(gen() % w), y = static_cast<int>(gen() % h);
    const float v = k % 3 == 0 ? nan : (k % 3 == 1 ? inf : -inf);
    (k % 2 ? c.dx : c.dy).at(x, y) = v;
  }
  for (auto [lo, hi] : {std::pair{20.0f, 80.0f}, {0.0f, inf}, {inf, inf}}) {
    const std::vector<uint8_t> want = c.reference(lo, hi);
    for (int team : {1, 2, 3, 8}) ASSERT_EQ(onTeam(c, team, lo, hi), want) << lo << " " << hi;
  }
}

TEST(Canny, QueryFigures) {
  struct Case {
    RoiSize roi;
    int size;
  };
  for (const Case& c : {Case{{1, 1}, 221}, Case{{640, 480}, 1557620}, Case{{65532, 1}, 2031682},
                        Case{{65533, 1}, 2818133}, Case{{1, 65533}, 1769621}}) {
    int size = -1;
    ASSERT_EQ(pxliCannyGetSize(c.roi, &size), StatusOk);
    EXPECT_EQ(size, c.size) << c.roi.width << "x" << c.roi.height;
  }
  int size = 7;
  EXPECT_EQ(pxliCannyGetSize({1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliCannyGetSize({0, 4}, &size), StatusBadSize);
  EXPECT_EQ(pxliCannyGetSize({40000, 40000}, &size), StatusBadSize);  // past 2 GiB: refused
  EXPECT_EQ(size, 7);
}

// Wide images take 32-bit stack coordinates.
TEST(Canny, WideImagesUseWideCoordinates) {
  Case<int16_t> c(65540, 2);
  fillRange(c.dx, 5, -12, 12);
  fillRange(c.dy, 6, -12, 12);
  EXPECT_EQ(c.run(2.0f, 10.0f), c.reference(2.0f, 10.0f));
}

// 32-bit stack coordinates on teams: a wide image and a tall narrow one,
// cut into bands.
TEST(Canny, WideAndTallImagesOnTeams) {
  fakecore::Scope scope;
  for (auto [w, h] : {std::pair{65540, 40}, {3, 70000}}) {
    Case<int16_t> c(w, h);
    fillRange(c.dx, 7, -12, 12);
    fillRange(c.dy, 8, -12, 12);
    const std::vector<uint8_t> want = c.reference(2.0f, 10.0f);
    for (int team : {2, 3}) ASSERT_EQ(onTeam(c, team, 2.0f, 10.0f), want) << w << "x" << h;
  }
}

TEST(Canny, ChecksInOrderWriteNothing) {
  Case<int16_t> c(8, 4);
  const int16_t* dx = c.dx.data();
  const int16_t* dy = c.dy.data();
  uint8_t* d = c.dst.data();
  uint8_t* b = c.buf.data();
  const std::vector<uint8_t> before = c.dst.pixels();
  struct Call {
    const int16_t *x, *y;
    uint8_t *d, *b;
    int xs, ys, ds;
    RoiSize roi;
    float lo, hi;
    StatusCode want;
  };
  const Call calls[] = {
      {nullptr, dy, d, b, 18, 22, 13, {8, 4}, 0, 1, StatusNullPointer},
      {dx, dy, d, nullptr, 18, 22, 13, {8, 4}, 0, 1, StatusNullPointer},
      {dx, dy, d, b, 18, 22, 13, {0, 4}, 0, 1, StatusBadSize},
      {dx, dy, d, b, 15, 22, 13, {8, 4}, 0, 1, StatusBadStep},
      {dx, dy, d, b, 18, 22, 7, {8, 4}, 0, 1, StatusBadStep},
      {dx, dy, d, b, 17, 22, 13, {8, 4}, 0, 1, StatusStepNotElementMultiple},
      {dx, dy, d, b, 18, 22, 13, {8, 4}, -0.5f, 1, StatusBadArgument},
      {dx, dy, d, b, 18, 22, 13, {8, 4}, 2, 1, StatusBadArgument},
  };
  for (const Call& k : calls) {
    EXPECT_EQ(pxliCanny_16s8u_C1R(k.x, k.xs, k.y, k.ys, k.d, k.ds, k.roi, k.lo, k.hi, k.b), k.want);
    EXPECT_EQ(c.dst.pixels(), before);
  }
  EXPECT_EQ(pxliCanny_16s8u_C1R(dx, 18, dy, 22, d, 13, {8, 4}, 1, 1, b), StatusOk);  // low = high
  EXPECT_EQ(pxliCanny_32f8u_C1R(reinterpret_cast<const float*>(dx), 34,
                                reinterpret_cast<const float*>(dy), 36, d, 13, {8, 4}, 0, 1, b),
            StatusStepNotElementMultiple);
}

}  // namespace
