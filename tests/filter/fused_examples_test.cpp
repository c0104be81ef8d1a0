// Worked examples of the fused kernels: derivative signs, the extremes of
// the 16-bit results, the single-precision orders that tell the paths apart,
// signed zeros, unknown border types and calls without rows to produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "filter/fused_band.h"
#include "support/ref_fused.h"

namespace {

using fusedtest::Band;
using fusedtest::Layout;
using reffused::kKinds;

constexpr int kRepl = 1;

// R(-1) for a band, filtered as the reference does.
template <class S>
std::vector<typename Band<S>::Row> rowAbove(Band<S>& band, int kind, int border, S value) {
  const auto ext = band.extended(border, value, reffused::extendRow<S>);
  if constexpr (std::is_same_v<S, float>) {
    return reffused::ordered32f(ext, kind).rows[0];
  } else {
    const auto r = reffused::rowPass8u(ext[0], kKinds[kind]);
    return std::vector<int16_t>(r.begin(), r.end());
  }
}

template <class S>
void runPlain(Band<S>& band, int kind, int border = kRepl, S value = 0, int cacheFlag = 1) {
  band.run(kind, border, value, cacheFlag, rowAbove(band, kind, border, value), 7);
}

constexpr int N = INT32_MIN;  // not checked

struct SignCase {
  const char* pattern;
  double (*f)(int x, int y);
  int expected[8];  // per kind, on interior pixels
};

// Smooth images, shifted so that 8-bit pixels stay non-negative, which
// changes no derivative.
const SignCase kSigns[] = {
    {"x", [](int x, int) { return x + 1.0; }, {0, 0, 0, -8, 8, 0, 0, 32}},
    {"y", [](int, int y) { return y + 1.0; }, {8, 32, 0, 0, 0, 0, 0, 0}},
    {"xy", [](int x, int y) { return (x + 1.0) * (y + 2.0); }, {N, N, -4, N, N, N, N, N}},
    {"y^2", [](int, int y) { return (y + 1.0) * (y + 1.0); }, {N, N, N, N, N, 8, N, N}},
    {"x^2", [](int x, int) { return (x - 20.0) * (x - 20.0); }, {N, N, N, N, N, N, 8, N}},
};

template <class S>
void checkSigns() {
  for (int W : {20, 40})
    for (const SignCase& c : kSigns)
      for (int kind = 0; kind < 8; ++kind) {
        if (c.expected[kind] == N) continue;
        Band<S> band(W, 3, Layout::Margins);
        band.fill([&](int x, int y) {
          const double v = c.f(x, y);
          return static_cast<S>(std::is_same_v<S, uint8_t> ? std::fmin(v, 255.0) : v);
        });
        runPlain(band, kind);
        for (int y = 0; y < 3; ++y)
          for (int x = 1; x < W - 1; ++x) {
            // 8-bit pixels hold the parabola only near its vertex.
            if (std::is_same_v<S, uint8_t> && std::fmax(c.f(x - 1, y), c.f(x + 1, y)) > 255)
              continue;
            ASSERT_EQ(band.dstRow(y)[x], c.expected[kind])
                << c.pattern << " kind=" << kKinds[kind].name << " W=" << W << " x=" << x;
          }
      }
}

TEST(FusedExamples, DerivativeSigns32f) { checkSigns<float>(); }
TEST(FusedExamples, DerivativeSigns8u16s) { checkSigns<uint8_t>(); }

// Every kind reaches its largest magnitude at a pixel whose neighbours are
// 255 under the positive weights and 0 under the negative ones, without
// wrapping: 4080 for Scharr, 2040 for the second derivatives, 510 cross.
TEST(FusedExamples, ExtremesDoNotWrap8u16s) {
  for (int W : {20, 40})
    for (int kind = 0; kind < 8; ++kind)
      for (int sign : {1, -1}) {
        const auto& k = kKinds[kind];
        Band<uint8_t> band(W, 3, Layout::Margins);
        band.fillRandom(kind + 10u * W, 0, 256, true);
        const int x0 = W / 2, y0 = 1;
        int want = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const int w = sign * k.col[i] * k.row[j];
            band.at(x0 - 1 + j, y0 - 1 + i) = w > 0 ? 255 : 0;
            want += w > 0 ? 255 * w : 0;
          }
        runPlain(band, kind);
        EXPECT_EQ(band.dstRow(y0)[x0], sign * want) << k.name << " W=" << W;
      }
}

// The per-pixel path's column order: the end pixels take (T - 2M) + B, the
// interior (B - 2M) + T, and 1 - 1e8 rounds to -1e8 in single precision.
TEST(FusedExamples, NarrowColumnOrder32f) {
  for (int W = 1; W <= 32; ++W) {
    Band<float> band(W, 2, Layout::Margins);
    const float rows[3] = {0.25f, 12500000.0f, 25000000.0f};
    band.fill([&](int, int y) { return y >= 0 && y <= 2 ? rows[y] : 0.0f; });
    runPlain(band, 5);
    for (int x = 0; x < W; ++x)
      EXPECT_EQ(band.dstRow(1)[x], x == 0 || x == W - 1 ? 0.0f : 1.0f) << "W=" << W << " x=" << x;
  }
}

// The whole-image row order: l + 2c + r is (l + r) + (c + c) in a block and
// ((l + c) + c) + r for pixels m and after (m = 32 for W = 36).
TEST(FusedExamples, WholeImageRowOrder32f) {
  Band<float> band(36, 1, Layout::Margins);
  const float big = 16777216.0f;
  band.fill([&](int x, int y) {
    if (y != 0) return 0.0f;
    return x == 6 || x == 34 ? big : 1.0f;
  });
  const auto rows = band.run(0, kRepl, 0.0f, 1, std::vector<float>(36, 0.0f), 3);
  EXPECT_EQ(rows[0][5], big + 2.0f);   // in a block
  EXPECT_EQ(rows[0][33], big + 4.0f);  // a single pixel
}

// 0 minus a zero sum is +0, never -0.
TEST(FusedExamples, SobelVertNegOfFlatImageIsPositiveZero) {
  for (int W : {5, 32, 33, 48}) {
    Band<float> band(W, 3, Layout::Margins);
    band.fill([](int, int) { return -2.5f; });
    band.run(4, kRepl, 0.0f, 1, std::vector<float>(W, 0.0f), 5);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < W; ++x) {
        EXPECT_EQ(band.dstRow(y)[x], 0.0f);
        EXPECT_FALSE(std::signbit(band.dstRow(y)[x])) << "W=" << W << " x=" << x;
      }
  }
}

// A wide band with an unknown low nibble runs the constant kernel.
template <class S>
void unknownTypesAreConstant() {
  for (int flags : {0, 0x40, 0x80, 0xC0})
    for (int type = 5; type < 16; ++type)
      for (int kind = 0; kind < 8; ++kind) {
        Band<S> band(41, 2, Layout::Margins);
        band.fillRandom(type * 8u + kind, 0, 256, true);
        const S value = 77;
        const auto above = rowAbove(band, kind, flags, value);
        band.run(kind, type | flags, value, 1, above, 9);
        std::vector<typename Band<S>::Row> got(band.dstRow(1), band.dstRow(1) + 41);
        band.run(kind, flags, value, 1, above, 9);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), band.dstRow(1))) << type << " " << kind;
      }
}

TEST(FusedExamples, UnknownBorderTypeOnWideBandIsConstant) {
  unknownTypesAreConstant<float>();
  unknownTypesAreConstant<uint8_t>();
}

// With no rows to produce the call filters source row 0 into entry 1 and
// writes no destination.
template <class S>
void noRowsToProduce() {
  for (int W : {7, 40}) {
    Band<S> band(W, 0, Layout::Margins);
    band.fillRandom(W, 0, 256, true);
    const auto ext = band.extended(kRepl, S{0}, reffused::extendRow<S>);
    const auto rows = band.run(0, kRepl, S{0}, 1, std::vector<typename Band<S>::Row>(W, 5), 1);
    EXPECT_EQ(rows[0], band.buf(0));
    EXPECT_EQ(rows[1], band.buf(1));
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(rows[0][x], 5);
      EXPECT_EQ(rows[1][x], ext[1][x] + 2 * ext[1][x + 1] + ext[1][x + 2]) << "W=" << W;
    }
  }
}

TEST(FusedExamples, NoRowsToProduce) {
  noRowsToProduce<float>();
  noRowsToProduce<uint8_t>();
}

}  // namespace
