// Canny against the plain reference: worked cases, random derivatives of
// every width 1..70 and short heights in guarded images with a garbage work
// buffer of exactly the queried size, Sobel derivatives of a drawn shape,
// the threshold rules of both types, the query's figures and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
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
