// Integral images against exact sums: upright cells against prefix sums
// (32s modulo 2^32), tilted cells against brute-force triangles, the edge
// rules of the first and last columns, the float rounding rule, and the
// argument checks. Sources and outputs live in guarded buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_integral.h"

namespace {

using pxltest::GuardedImage;

struct Src {
  GuardedImage<uint8_t> img;
  Src(int w, int h, int pad, uint32_t seed, int lo = 0, int hi = 255) : img(w, h, 1, w + pad) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.at(x, y) = static_cast<uint8_t>(d(g));
  }
  auto pixel() const {
    return [this](int x, int y) { return static_cast<int>(img.at(x, y)); };
  }
};

const auto kId = [](int v) { return static_cast<int64_t>(v); };
const auto kSq = [](int v) { return static_cast<int64_t>(v) * v; };

// Output images of exactly the rows pxlcv.h asks the caller for (h+1,
// tilted h+2: the comment above pxliIntegral_8u32s_C1R), with an odd
// padding in elements, so a stray row or column faults or shows.
// With mod16 >= 0 the first cell sits at that address modulo 16.
template <class T>
GuardedImage<T> outImage(int cols, int rows, int padElems, int mod16 = -1) {
  const pxltest::Place place =
      mod16 < 0 ? pxltest::Place()
                : pxltest::Place(pxltest::GuardedBuffer::Tight::End, 0, 16, mod16);
  return GuardedImage<T>(cols, rows, 1, static_cast<int>((cols + padElems) * sizeof(T)), place);
}

template <class T>
void expectNoPaddingWrite(const GuardedImage<T>& img) {
  EXPECT_TRUE(img.paddingIntact());
}

TEST(IntegralUpright, AllFormsMatchPrefixSums) {
  for (int w = 1; w <= 70; ++w) {
    for (int h : {1, 2, 5}) {
      Src s(w, h, w % 3 + 1, 100 + w * 7 + h);
      const auto sum = pxlref::uprightSums(s.pixel(), w, h, kId);
      const auto sq = pxlref::uprightSums(s.pixel(), w, h, kSq);
      const int32_t val = -17;
      auto d32 = outImage<int32_t>(w + 1, h + 1, 1);
      auto q32 = outImage<int32_t>(w + 1, h + 1, 3);
      auto d32b = outImage<int32_t>(w + 1, h + 1, 2);
      auto q64 = outImage<double>(w + 1, h + 1, 1);
      auto f32 = outImage<float>(w + 1, h + 1, 1);
      auto f32b = outImage<float>(w + 1, h + 1, 5);
      auto q64b = outImage<double>(w + 1, h + 1, 2);
      const RoiSize roi{w, h};
      ASSERT_EQ(
          pxliIntegral_8u32s_C1R(s.img.data(), s.img.step(), d32.data(), d32.step(), roi, val), 0);
      ASSERT_EQ(pxliSqrIntegral_8u32s_C1R(s.img.data(), s.img.step(), d32b.data(), d32b.step(),
                                          q32.data(), q32.step(), roi, val, 9),
                0);
      ASSERT_EQ(
          pxliIntegral_8u32f_C1R(s.img.data(), s.img.step(), f32.data(), f32.step(), roi, 0.5f), 0);
      ASSERT_EQ(pxliSqrIntegral_8u32f64f_C1R(s.img.data(), s.img.step(), f32b.data(), f32b.step(),
                                             q64b.data(), q64b.step(), roi, 0.5f, 0.25),
                0);
      auto d32c = outImage<int32_t>(w + 1, h + 1, 1);
      ASSERT_EQ(pxliSqrIntegral_8u32s64f_C1R(s.img.data(), s.img.step(), d32c.data(), d32c.step(),
                                             q64.data(), q64.step(), roi, val, 0.25),
                0);
      for (int r = 0; r <= h; ++r)
        for (int j = 0; j <= w; ++j) {
          const int64_t e = sum.at(r, j), eq = sq.at(r, j);
          ASSERT_EQ(d32.at(j, r), val + e) << w << "x" << h << " " << r << "," << j;
          ASSERT_EQ(d32b.at(j, r), val + e);
          ASSERT_EQ(d32c.at(j, r), val + e);
          ASSERT_EQ(q32.at(j, r), 9 + eq);
          ASSERT_EQ(q64.at(j, r), 0.25 + static_cast<double>(eq));
          ASSERT_EQ(q64b.at(j, r), 0.25 + static_cast<double>(eq));
          // Sums stay far below 2^24 here, so the float cells are exact.
          ASSERT_EQ(f32.at(j, r), 0.5f + static_cast<float>(e));
          ASSERT_EQ(f32b.at(j, r), 0.5f + static_cast<float>(e));
        }
      expectNoPaddingWrite(d32);
      expectNoPaddingWrite(q32);
      expectNoPaddingWrite(q64);
      expectNoPaddingWrite(f32b);
    }
  }
}

TEST(IntegralUpright, OffsetIsAddedOnceNotPerRow) {
  GuardedImage<uint8_t> s(2, 2);
  std::memset(s.data(), 1, 4);
  auto d = outImage<int32_t>(3, 3, 0);
  ASSERT_EQ(pxliIntegral_8u32s_C1R(s.data(), 2, d.data(), d.step(), {2, 2}, 5), 0);
  EXPECT_EQ(d.at(0, 2), 5);
  EXPECT_EQ(d.at(1, 2), 7);
  EXPECT_EQ(d.at(2, 2), 9);
}

// 4096 x 2200 pixels of 255 total 2,297,856,000 > 2^31: the 32s cells wrap
// and hold the unsigned sums modulo 2^32.
TEST(IntegralUpright, ThirtyTwoBitCellsWrap) {
  const int w = 4096, h = 2200;
  GuardedImage<uint8_t> s(w, h);
  std::memset(s.data(), 255, static_cast<size_t>(w) * h);
  std::vector<int32_t> d(static_cast<size_t>(w + 1) * (h + 1));
  std::vector<int32_t> q(d.size());
  ASSERT_EQ(pxliSqrIntegral_8u32s_C1R(s.data(), w, d.data(), 4 * (w + 1), q.data(), 4 * (w + 1),
                                      {w, h}, 0, 0),
            0);
  const uint64_t total = 255ull * w * h;
  EXPECT_LT(d.back(), 0);
  EXPECT_EQ(static_cast<uint32_t>(d.back()), static_cast<uint32_t>(total));
  EXPECT_EQ(static_cast<uint32_t>(q.back()), static_cast<uint32_t>(255ull * total));
  // Rows of 70,000 squares of 255 pass 2^32 within one row prefix.
  const int w2 = 70000;
  GuardedImage<uint8_t> wide(w2, 2);
  std::memset(wide.data(), 255, 2 * w2);
  std::vector<int32_t> d2(static_cast<size_t>(w2 + 1) * 3), q2(d2.size());
  ASSERT_EQ(pxliSqrIntegral_8u32s_C1R(wide.data(), w2, d2.data(), 4 * (w2 + 1), q2.data(),
                                      4 * (w2 + 1), {w2, 2}, 0, 0),
            0);
  for (int r = 1; r <= 2; ++r)
    for (int j = 0; j <= w2; j += 997) {
      const uint64_t n = static_cast<uint64_t>(r) * j;
      ASSERT_EQ(static_cast<uint32_t>(d2[static_cast<size_t>(r) * (w2 + 1) + j]),
                static_cast<uint32_t>(255 * n));
      ASSERT_EQ(static_cast<uint32_t>(q2[static_cast<size_t>(r) * (w2 + 1) + j]),
                static_cast<uint32_t>(65025 * n));
    }
}

// Above 2^24 the float cells round the exact row prefix once, then add the
// cell above in single precision.
TEST(IntegralUpright, FloatCellsRoundThePrefixThenAddTheCellAbove) {
  const int w = 70000, h = 3;
  GuardedImage<uint8_t> s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.at(x, y) = static_cast<uint8_t>((x * 37 + y * 11) % 251);
  std::vector<float> d(static_cast<size_t>(w + 1) * (h + 1)), e(d.size());
  std::vector<double> q(d.size());
  ASSERT_EQ(pxliIntegral_8u32f_C1R(s.data(), w, d.data(), 4 * (w + 1), {w, h}, 3.0f), 0);
  ASSERT_EQ(pxliSqrIntegral_8u32f64f_C1R(s.data(), w, e.data(), 4 * (w + 1), q.data(), 8 * (w + 1),
                                         {w, h}, 3.0f, 0.0),
            0);
  for (int r = 1; r <= h; ++r) {
    int64_t p = 0, qq = 0;
    double exactAbove = 0;
    for (int x = 0; x < w; ++x) {
      p += s.at(x, r - 1);
      qq += s.at(x, r - 1) * s.at(x, r - 1);
      const float above = d[static_cast<size_t>(r - 1) * (w + 1) + x + 1];
      const float want = static_cast<float>(p) + above;
      ASSERT_EQ(d[static_cast<size_t>(r) * (w + 1) + x + 1], want);
      ASSERT_EQ(e[static_cast<size_t>(r) * (w + 1) + x + 1], want);
      exactAbove = q[static_cast<size_t>(r - 1) * (w + 1) + x + 1];
      ASSERT_EQ(q[static_cast<size_t>(r) * (w + 1) + x + 1], static_cast<double>(qq) + exactAbove);
    }
  }
}

// Tilted cells: full triangles wherever the triangle stays right of the
// left edge; every cell, edge columns included, against the first- and
// last-column rules of the reference (support/ref_integral.h) evaluated on
// exact integers.
struct TiltedRef {
  pxlref::Cells c;
  template <class Pix, class F>
  TiltedRef(Pix pixel, int w, int h, F f, int64_t val)
      : c{h + 2, w + 2, std::vector<int64_t>(static_cast<size_t>(h + 2) * (w + 2), val)} {
    for (int r = 2; r < h + 2; ++r) {
      auto at = [&](int rr, int j) { return c.at(rr, j); };
      auto s = [&](int x) { return f(pixel(x, r - 2)); };
      std::vector<int64_t> row(w + 2);
      row[0] = at(r - 1, 1);
      for (int j = 1; j <= w; ++j) {
        // The apex row holds pixels j-1 and j (the latter only inside).
        row[j] = at(r - 1, j - 1) + at(r - 1, j + 1) - at(r - 2, j) + s(j - 1) + (j < w ? s(j) : 0);
      }
      row[w + 1] = at(r - 1, w);
      for (int j = 0; j < w + 2; ++j) c.v[static_cast<size_t>(r) * (w + 2) + j] = row[j];
    }
  }
};

TEST(IntegralTilted, AllFormsMatchTrianglesAndEdgeRules) {
  for (int w : {1, 2, 3, 8, 19, 40}) {
    for (int h : {1, 2, 6, 23}) {
      Src s(w, h, (w + h) % 4, 900 + w * 13 + h);
      const RoiSize roi{w, h};
      const int32_t val = 1000;
      auto d32 = outImage<int32_t>(w + 2, h + 2, 1);
      auto d32b = outImage<int32_t>(w + 2, h + 2, 2);
      auto q32 = outImage<int32_t>(w + 2, h + 2, 3);
      auto d32c = outImage<int32_t>(w + 2, h + 2, 0);
      auto q64 = outImage<double>(w + 2, h + 2, 1);
      auto f32 = outImage<float>(w + 2, h + 2, 1);
      auto f32b = outImage<float>(w + 2, h + 2, 3);
      auto q64b = outImage<double>(w + 2, h + 2, 0);
      const uint8_t* p = s.img.data();
      const int st = s.img.step();
      ASSERT_EQ(pxliTiltedIntegral_8u32s_C1R(p, st, d32.data(), d32.step(), roi, val), 0);
      ASSERT_EQ(pxliTiltedSqrIntegral_8u32s_C1R(p, st, d32b.data(), d32b.step(), q32.data(),
                                                q32.step(), roi, val, -4),
                0);
      ASSERT_EQ(pxliTiltedSqrIntegral_8u32s64f_C1R(p, st, d32c.data(), d32c.step(), q64.data(),
                                                   q64.step(), roi, val, 2.0),
                0);
      ASSERT_EQ(pxliTiltedIntegral_8u32f_C1R(p, st, f32.data(), f32.step(), roi, 1000.0f), 0);
      ASSERT_EQ(pxliTiltedSqrIntegral_8u32f64f_C1R(p, st, f32b.data(), f32b.step(), q64b.data(),
                                                   q64b.step(), roi, 1000.0f, 2.0),
                0);
      const TiltedRef sum(s.pixel(), w, h, kId, 0), sq(s.pixel(), w, h, kSq, 0);
      for (int r = 0; r < h + 2; ++r)
        for (int j = 0; j < w + 2; ++j) {
          const int64_t e = sum.c.at(r, j), eq = sq.c.at(r, j);
          if (r >= 2 && j - 1 - (r - 2) >= 0) {
            ASSERT_EQ(e, pxlref::triangle(s.pixel(), w, r, j, kId)) << r << "," << j;
            ASSERT_EQ(eq, pxlref::triangle(s.pixel(), w, r, j, kSq));
          }
          ASSERT_EQ(d32.at(j, r), val + e) << w << "x" << h << " cell " << r << "," << j;
          ASSERT_EQ(d32b.at(j, r), val + e);
          ASSERT_EQ(d32c.at(j, r), val + e);
          ASSERT_EQ(q32.at(j, r), -4 + eq);
          ASSERT_EQ(q64.at(j, r), 2.0 + static_cast<double>(eq));
          ASSERT_EQ(q64b.at(j, r), 2.0 + static_cast<double>(eq));
          ASSERT_EQ(f32.at(j, r), 1000.0f + static_cast<float>(e));
          ASSERT_EQ(f32b.at(j, r), 1000.0f + static_cast<float>(e));
        }
      expectNoPaddingWrite(d32);
      expectNoPaddingWrite(q32);
      expectNoPaddingWrite(f32b);
    }
  }
}

TEST(IntegralTilted, SmallTables) {
  GuardedImage<uint8_t> one(1, 1);
  one.at(0, 0) = 9;
  auto t = outImage<int32_t>(3, 3, 0);
  ASSERT_EQ(pxliTiltedIntegral_8u32s_C1R(one.data(), 1, t.data(), t.step(), {1, 1}, 0), 0);
  const int32_t want[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 9, 0}};
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t.at(j, r), want[r][j]);
  auto u = outImage<int32_t>(2, 2, 0);
  ASSERT_EQ(pxliIntegral_8u32s_C1R(one.data(), 1, u.data(), u.step(), {1, 1}, 0), 0);
  EXPECT_EQ(u.at(0, 0), 0);
  EXPECT_EQ(u.at(1, 0), 0);
  EXPECT_EQ(u.at(0, 1), 0);
  EXPECT_EQ(u.at(1, 1), 9);
}

TEST(IntegralChecks, StatusesInOrderAndNothingWritten) {
  GuardedImage<uint8_t> s(4, 3);
  std::vector<int32_t> d(64, 7);
  std::vector<double> q(64, 7);
  const RoiSize roi{4, 3};
  struct Case {
    const char* what;
    StatusCode want;
    StatusCode got;
  };
  const Case cases[] = {
      {"null src", -8, pxliIntegral_8u32s_C1R(nullptr, 4, d.data(), 20, roi, 0)},
      {"null dst", -8, pxliIntegral_8u32s_C1R(s.data(), 4, nullptr, 20, roi, 0)},
      {"null sqr", -8,
       pxliSqrIntegral_8u32s64f_C1R(s.data(), 4, d.data(), 20, nullptr, 40, roi, 0, 0)},
      {"width 0", -6, pxliIntegral_8u32s_C1R(s.data(), 4, d.data(), 20, {0, 3}, 0)},
      {"height 0", -6, pxliTiltedIntegral_8u32s_C1R(s.data(), 4, d.data(), 24, {4, 0}, 0)},
      {"src step short", -14, pxliIntegral_8u32s_C1R(s.data(), 3, d.data(), 20, roi, 0)},
      {"dst step 4w+3", -14, pxliIntegral_8u32s_C1R(s.data(), 4, d.data(), 19, roi, 0)},
      {"dst step 4w+6", -108, pxliIntegral_8u32s_C1R(s.data(), 4, d.data(), 22, roi, 0)},
      {"tilted dst 4w+4", -14, pxliTiltedIntegral_8u32s_C1R(s.data(), 4, d.data(), 20, roi, 0)},
      {"64f sqr short", -14,
       pxliSqrIntegral_8u32s64f_C1R(s.data(), 4, d.data(), 20, q.data(), 36, roi, 0, 0)},
      {"64f sqr 4-aligned", -108,
       pxliSqrIntegral_8u32s64f_C1R(s.data(), 4, d.data(), 20, q.data(), 44, roi, 0, 0)},
      {"tilted 64f sqr short", -14,
       pxliTiltedSqrIntegral_8u32f64f_C1R(s.data(), 4, reinterpret_cast<float*>(d.data()), 24,
                                          q.data(), 40, roi, 0, 0)},
      {"32s sqr misaligned", -108,
       pxliSqrIntegral_8u32s_C1R(s.data(), 4, d.data(), 20, d.data(), 21, roi, 0, 0)},
      {"negative src step", -14,
       pxliIntegral_8u32f_C1R(s.data(), -4, reinterpret_cast<float*>(d.data()), 20, roi, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  for (int32_t v : d) EXPECT_EQ(v, 7);
  for (double v : q) EXPECT_EQ(v, 7);
  // Rows without gaps are accepted.
  EXPECT_EQ(pxliIntegral_8u32s_C1R(s.data(), 4, d.data(), 20, roi, 0), 0);
}

// ---- Every form against the recurrences in each type's arithmetic --------

// The offsets of one run: large float and double offsets make every float
// and double addition round, so a changed order of operations shows.
struct Offsets {
  int32_t i, iq;
  float f;
  double d;
};
constexpr Offsets kExact{-17, 9, 0.5f, 0.25};
constexpr Offsets kRounding{2000000000, -123456789, 3.0e7f, 1.0e17 + 24};
// Double squares on a whole offset: every addition exact, the one-thread
// tilted road may carry them in 32-bit differences.
constexpr Offsets kWholeSquares{-17, 9, 0.5f, -3.0};

template <class T>
::testing::AssertionResult sameCells(const GuardedImage<T>& got, const std::vector<T>& want,
                                     int cols, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int j = 0; j < cols; ++j) {
      const T g = got.get(j, r), e = want[static_cast<size_t>(r) * cols + j];
      if (std::memcmp(&g, &e, sizeof(T)) != 0)
        return ::testing::AssertionFailure() << "cell " << r << "," << j << ": " << g << " want "
                                             << e << " (" << cols << "x" << rows << ")";
    }
  if (!got.paddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

// One form: run(sum image, squared image) makes the outputs (the squared
// one ignored by plain forms, sq = nullptr), each compared with its cells.
template <class Cell, class Sq, class Run>
void expectForm(const char* name, int cols, int rows, const std::vector<Cell>& sum,
                const std::vector<Sq>* sq, Run run, int mod16) {
  auto d = outImage<Cell>(cols, rows, cols % 3, mod16);
  // The squares elsewhere modulo 16, on their own element boundary.
  const int elem = static_cast<int>(sizeof(Sq));
  const int sqMod16 = mod16 < 0 ? -1 : (mod16 * 3) % 16 / elem * elem;
  auto q = outImage<Sq>(cols, rows, cols % 5 + 1, sqMod16);
  ASSERT_EQ(run(d, q), 0) << name;
  ASSERT_TRUE(sameCells(d, sum, cols, rows)) << name << " sums";
  if (sq) { ASSERT_TRUE(sameCells(q, *sq, cols, rows)) << name << " squares"; }
}

// The five forms of one layout; Up is one of the two layout tags below.
struct UpForms {
  static constexpr int kExtra = 1;
  template <class Cell, class Pix, class F>
  static std::vector<Cell> cells(Pix pixel, int w, int h, F f, Cell val) {
    return pxlref::uprightRoad<Cell>(pixel, w, h, f, val);
  }
  static constexpr auto s32 = pxliIntegral_8u32s_C1R;
  static constexpr auto s32f = pxliIntegral_8u32f_C1R;
  static constexpr auto sq32 = pxliSqrIntegral_8u32s_C1R;
  static constexpr auto sq32s64f = pxliSqrIntegral_8u32s64f_C1R;
  static constexpr auto sq32f64f = pxliSqrIntegral_8u32f64f_C1R;
};
struct TiltForms {
  static constexpr int kExtra = 2;
  template <class Cell, class Pix, class F>
  static std::vector<Cell> cells(Pix pixel, int w, int h, F f, Cell val) {
    return pxlref::tiltedRoad<Cell>(pixel, w, h, f, val);
  }
  static constexpr auto s32 = pxliTiltedIntegral_8u32s_C1R;
  static constexpr auto s32f = pxliTiltedIntegral_8u32f_C1R;
  static constexpr auto sq32 = pxliTiltedSqrIntegral_8u32s_C1R;
  static constexpr auto sq32s64f = pxliTiltedSqrIntegral_8u32s64f_C1R;
  static constexpr auto sq32f64f = pxliTiltedSqrIntegral_8u32f64f_C1R;
};

template <class L, class Pix>
void expectLayout(const uint8_t* src, int srcStep, Pix pixel, int w, int h, Offsets o, int mod16) {
  const int c = w + L::kExtra, r = h + L::kExtra;
  const RoiSize roi{w, h};
  const auto s32 = L::template cells<int32_t>(pixel, w, h, kId, o.i);
  const auto q32 = L::template cells<int32_t>(pixel, w, h, kSq, o.iq);
  const auto s32f = L::template cells<float>(pixel, w, h, kId, o.f);
  const auto q64 = L::template cells<double>(pixel, w, h, kSq, o.d);
  using I = GuardedImage<int32_t>;
  using F = GuardedImage<float>;
  using D = GuardedImage<double>;
  expectForm(
      "8u32s", c, r, s32, static_cast<const std::vector<int32_t>*>(nullptr),
      [&](I& d, I&) { return L::s32(src, srcStep, d.data(), d.step(), roi, o.i); }, mod16);
  expectForm(
      "8u32f", c, r, s32f, static_cast<const std::vector<int32_t>*>(nullptr),
      [&](F& d, I&) { return L::s32f(src, srcStep, d.data(), d.step(), roi, o.f); }, mod16);
  expectForm(
      "sqr 8u32s", c, r, s32, &q32,
      [&](I& d, I& q) {
        return L::sq32(src, srcStep, d.data(), d.step(), q.data(), q.step(), roi, o.i, o.iq);
      },
      mod16);
  expectForm(
      "sqr 8u32s64f", c, r, s32, &q64,
      [&](I& d, D& q) {
        return L::sq32s64f(src, srcStep, d.data(), d.step(), q.data(), q.step(), roi, o.i, o.d);
      },
      mod16);
  expectForm(
      "sqr 8u32f64f", c, r, s32f, &q64,
      [&](F& d, D& q) {
        return L::sq32f64f(src, srcStep, d.data(), d.step(), q.data(), q.step(), roi, o.f, o.d);
      },
      mod16);
}

// Runs the ten forms on one source and compares each output with the
// recurrences; upright = false skips the upright forms, tilted = false the
// tilted ones; mod16 >= 0 places the outputs' first cells at that address
// modulo 16.
template <class Pix>
void expectAllForms(const uint8_t* src, int srcStep, Pix pixel, int w, int h, Offsets o,
                    bool upright = true, bool tilted = true, int mod16 = -1) {
  if (upright) expectLayout<UpForms>(src, srcStep, pixel, w, h, o, mod16);
  if (tilted) expectLayout<TiltForms>(src, srcStep, pixel, w, h, o, mod16);
}

// Widths across the 16-pixel blocks, odd steps, exact and rounding offsets,
// random pixels and pixels of 255; heights that end on a lone row and on a
// pair of rows past the first (the tilted sums go two rows at a time); a
// frame-wide row over the first heights, where a row ends with blocks and
// single cells after a long run of blocks.
TEST(IntegralForms, EveryWidthMatchesTheRecurrences) {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 1; w <= 70; ++w)
    for (int h : {1, 2, 4, 17}) sizes.emplace_back(w, h);
  for (int h = 1; h <= 5; ++h) sizes.emplace_back(1920, h);
  for (const auto& [w, h] : sizes) {
    Src s(w, h, 2 * (w % 4) + 1, 7000 + 31 * w + h);
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), w, h, w % 2 ? kExact : kRounding);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), w, h, kWholeSquares, false, true);
    Src full(w, h, 1, 1, 255, 255);
    expectAllForms(full.img.data(), full.img.step(), full.pixel(), w, h, kRounding);
    expectAllForms(full.img.data(), full.img.step(), full.pixel(), w, h, kWholeSquares, false,
                   true);
  }
}

// Outputs at every cell boundary modulo 16: the vector stores start at the
// first 16-byte boundary of each row. Steps of 4 mod 16 shift that boundary
// from row to row.
TEST(IntegralForms, OutputsAtAnyCellBoundary) {
  for (int mod16 : {0, 4, 8, 12})
    for (int w : {3, 37, 64}) {
      SCOPED_TRACE(testing::Message() << w << " at " << mod16);
      Src s(w, 9, 3, 40 + w + mod16);
      expectAllForms(s.img.data(), s.img.step(), s.pixel(), w, 9, kRounding, true, true, mod16);
    }
}

// Frames whose float sums pass 2^24 by far, so every float cell below the
// first rows rounds, and whose tilted sums pass 2^31 (the 32-bit cells wrap).
TEST(IntegralForms, LargeSumsRoundAndWrapAsTheRecurrences) {
  const struct {
    int w, h, lo, hi;
  } cases[] = {{1100, 900, 255, 255}, {997, 613, 0, 255}, {3000, 40, 200, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Src s(c.w, c.h, 3, 50 + c.w, c.lo, c.hi);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), c.w, c.h, kExact);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), c.w, c.h, kRounding);
  }
  // The tilted forms of the same frames in one thread, whose 32-bit sums
  // wrap past the large offset.
  fakecore::Scope scope;
  fakecore::setTeamSize(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in one thread");
    Src s(c.w, c.h, 3, 50 + c.w, c.lo, c.hi);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), c.w, c.h, kRounding, false, true);
  }
}

// Row prefixes of up to 2^31 - 1 are made in 32-bit lanes: float sums of up
// to 8,421,504 pixels of 255 in a row, double squares of up to 33,025. One
// pixel more and the row is summed in 64 bits; both sides give the exact
// prefix.
TEST(IntegralForms, RowPrefixesAtTheLaneLimits) {
  for (int w : {33025, 33026}) {
    SCOPED_TRACE(w);
    Src s(w, 3, 0, 1, 255, 255);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), w, 3, kExact, true, false);
  }
  for (int w : {8421504, 8421505}) {
    SCOPED_TRACE(w);
    GuardedImage<uint8_t> s(w, 1);
    std::memset(s.data(), 255, static_cast<size_t>(w));
    auto d = outImage<float>(w + 1, 2, 0);
    ASSERT_EQ(pxliIntegral_8u32f_C1R(s.data(), w, d.data(), d.step(), {w, 1}, 1.0f), 0);
    for (int j = 0; j <= w; ++j) {
      const float want = static_cast<float>(int64_t{255} * j) + 1.0f;
      ASSERT_EQ(d.get(j, 1), want) << j;
    }
  }
}

// Frames large enough to be split over the team: every team gives the
// recurrences' cells (so the same bits). Upright: widths on and off the
// 16-pixel blocks, strips narrower than a row of blocks. Tilted: strips of
// exactly the narrowest width the blocks of rows allow (382 + 2 columns in
// three, 254 + 2 in two), heights off the block rows, and pixels of 255
// whose 32-bit sums wrap.
TEST(IntegralForms, SameCellsWhateverTheTeam) {
  const struct {
    int w, h, lo;
  } sizes[] = {{700, 420, 0},  {1001, 300, 0}, {2053, 131, 0},
               {263, 1100, 0}, {382, 700, 0},  {254, 1100, 0}};
  for (const auto& sz : sizes)
    for (int team : {1, 2, 3, 8}) {
      fakecore::Scope scope;
      fakecore::setTeamSize(team);
      SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " team " << team);
      Src s(sz.w, sz.h, 5, 300 + sz.w + team);
      expectAllForms(s.img.data(), s.img.step(), s.pixel(), sz.w, sz.h, kRounding);
    }
  for (int team : {2, 3, 8}) {
    fakecore::Scope scope;
    fakecore::setTeamSize(team);
    SCOPED_TRACE(testing::Message() << "wrapping sums, team " << team);
    Src s(1100, 900, 3, 7, 255, 255);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), 1100, 900, kExact, false, true);
  }
  for (int team : {1, 2, 3, 8}) {
    fakecore::Scope scope;
    fakecore::setTeamSize(team);
    SCOPED_TRACE(testing::Message() << "whole squares, team " << team);
    Src s(1001, 420, 3, 8 + team);
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), 1001, 420, kWholeSquares, false, true);
  }
}

// Frames larger than the cache: the team makes the 32-bit tilted forms in
// bands of rows, each started from the bands above it, and streams them.
// Bands far taller than the row is wide, where the carried cells bounce
// between the last two columns many times; bands of the fewest rows; pixels
// of 255 whose sums wrap; the squares' rows on the sums' 16-byte phase and
// off it; the same frames when they fit the cache (the other road); and a
// refused scratch block, which leaves the cells the same.
TEST(IntegralForms, TiltedBandsWhateverTheTeamAndStores) {
  const struct {
    int w, h, lo;
  } sizes[] = {{1, 262200, 0}, {2, 131101, 255}, {5, 60001, 0},
               {70, 3777, 0},  {1920, 137, 255}, {4100, 65, 0}};
  for (const auto& sz : sizes)
    for (int team : {2, 3, 8})
      for (int mod16 : {0, 4, 8}) {
        fakecore::Scope scope;
        fakecore::setTeamSize(team);
        fakecore::setCacheSize(mod16 == 8 ? 1 << 30 : 4096);
        SCOPED_TRACE(testing::Message()
                     << sz.w << "x" << sz.h << " team " << team << " at " << mod16);
        Src s(sz.w, sz.h, 3, 500 + sz.w + team, sz.lo);
        expectAllForms(s.img.data(), s.img.step(), s.pixel(), sz.w, sz.h, kRounding, false, true,
                       mod16);
      }
  fakecore::Scope scope;
  fakecore::setTeamSize(3);
  fakecore::setCacheSize(4096);
  fakecore::failAllocationAfter(0);
  Src s(700, 420, 1, 5);
  expectAllForms(s.img.data(), s.img.step(), s.pixel(), 700, 420, kExact, false, true);
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

// One thread makes the 32-bit tilted forms from a scratch block of running
// sums; when the block is refused the cells are the same, and a granted
// block is given back.
TEST(IntegralForms, TiltedIntegerCellsWithAndWithoutScratch) {
  for (bool refuse : {false, true})
    for (int w : {1, 2, 17, 70, 1920}) {
      fakecore::Scope scope;
      fakecore::setTeamSize(1);
      if (refuse) fakecore::failAllocationAfter(0);
      SCOPED_TRACE(testing::Message() << w << (refuse ? " refused" : " granted"));
      Src s(w, 11, 3, 60 + w);
      expectAllForms(s.img.data(), s.img.step(), s.pixel(), w, 11, kWholeSquares, false, true);
      EXPECT_EQ(fakecore::liveBlocks(), 0);
      if (!refuse) { EXPECT_GT(fakecore::allocationCalls(), 0); }
    }
}

// Double tilted squares take the 32-bit differences only while every sum
// on the way is an exact integer: offsets on both sides of 2^50, at 2^52
// (where adding two cells rounds) and off the whole numbers, signed zero,
// and frames on both sides of the height whose differences could pass
// 2^31, all of 255.
TEST(IntegralForms, TiltedDoubleSquaresOnBothSidesOfTheExactRoad) {
  const double two50 = 1125899906842624.0, two52 = 4 * two50;
  const struct {
    int w, h;
    double val;
  } cases[] = {{37, 40, two50},  {37, 40, two50 + 1}, {37, 40, -two50},  {37, 40, two52},
               {37, 40, -two52}, {37, 40, -0.0},      {37, 40, 0.5},     {37, 40, 1.0e300},
               {5, 16512, 4.0},  {5, 16513, 4.0},     {1920, 3, -two50}, {1920, 3, two52 + 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " val " << c.val);
    Src s(c.w, c.h, 1, 1, 255, 255);
    Offsets o = kExact;
    o.d = c.val;
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), c.w, c.h, o, false, true);
  }
}

// Float tilted cells are made in 32-bit lanes while the offset and the two
// rows above are whole numbers within 2^29, in double after. Frames of 255
// whose cells pass 2^29 part-way down (from 0, from just below the limit,
// from the negative limit up) and offsets that are not whole (the double
// road from the start) give the recurrences' cells on both sides.
TEST(IntegralForms, TiltedFloatCellsOnBothSidesOfTheWholeNumberRoad) {
  const float limit = 536870912.0f;  // 2^29
  const struct {
    int w, h;
    float val;
  } cases[] = {{600, 4000, 0.0f}, {600, 4000, -limit},      {64, 300, limit - 1000.0f},
               {64, 300, limit},  {64, 300, limit + 64.0f}, {97, 200, 0.5f},
               {97, 200, -0.0f},  {33, 50, 1.0e9f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " val " << c.val);
    Src s(c.w, c.h, 1, 1, 255, 255);
    Offsets o = kExact;
    o.f = c.val;
    expectAllForms(s.img.data(), s.img.step(), s.pixel(), c.w, c.h, o, false, true);
  }
  // Cells that pass 2^31 near the bottom, where 32-bit lanes could not hold
  // them: only the move to the double road keeps them right.
  const int w = 1100, h = 8000;
  Src s(w, h, 0, 1, 255, 255);
  const auto want = pxlref::tiltedRoad<float>(s.pixel(), w, h, kId, 0.0f);
  auto d = outImage<float>(w + 2, h + 2, 0);
  ASSERT_EQ(pxliTiltedIntegral_8u32f_C1R(s.img.data(), w, d.data(), d.step(), {w, h}, 0.0f), 0);
  EXPECT_GT(*std::max_element(want.begin(), want.end()), 2147483648.0f);
  EXPECT_TRUE(sameCells(d, want, w + 2, h + 2));
}

}  // namespace
