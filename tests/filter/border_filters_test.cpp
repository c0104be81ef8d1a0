// The border filters against the scalar references: every border type and
// flag, sizes from 1x1 to 70x70 with odd steps, guarded images with readable
// memory exactly where the flags open it, and work buffers filled with
// garbage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/border_call.h"
#include "support/fake_core.h"

namespace {

using namespace bordertest;

// Border words: every type, BorderInMemory with and without extra bits,
// single flags and flag pairs, a high bit that is not examined.
constexpr int kBorders[] = {0,    1,    2,    3,    4,    6,       0x13, 0x23,
                            0x34, 0x41, 0x82, 0xC0, 0x16, 0x10001, 0x33, 0x24};
constexpr int kNumBorders = sizeof kBorders / sizeof kBorders[0];
constexpr int kSides[] = {1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 33, 34, 35, 70};
constexpr int kNumSides = sizeof kSides / sizeof kSides[0];
constexpr int kDivisors[] = {1, 2, 3, -2, 7, 16, -1, 1000};
constexpr int kNumDivisors = sizeof kDivisors / sizeof kDivisors[0];

class BorderSweep : public ::testing::TestWithParam<int> {};

// Widths 1..70 with rotating heights, heights 1..70 with rotating widths;
// each size with two border words and both masks.
TEST_P(BorderSweep, MatchesReference) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  const Export& e = exports()[GetParam()];
  uint32_t seed = 11;
  int n = 0;
  for (int m : {3, 5}) {
    if (m == 5 && !e.hasMask) continue;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 1; i <= 70; ++i, ++n) {
        const int W = pass == 0 ? i : kSides[(i * 5) % kNumSides];
        const int H = pass == 0 ? kSides[(i * 3) % kNumSides] : i;
        for (int border : {kBorders[n % kNumBorders], kBorders[(n * 7 + 3) % kNumBorders]}) {
          Case c(e, W, H, Margins::forBorder(border, m), ++seed);
          const double value = e.type == Type::F32 ? 3.5 : 77 + n % 179;
          expectReference(c, m, border, value, kDivisors[n % kNumDivisors]);
          if (HasFailure()) return;
        }
      }
  }
}

// Every size of a grid that reaches the narrow and whole-row kernels,
// one-row and short bands and more than one strip, under each border word of
// a second list (flags on one side, flag pairs, every flag); then every width
// (every vector tail) on a taller image.
TEST_P(BorderSweep, SizeGridMatchesReference) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  const Export& e = exports()[GetParam()];
  const int borders[] = {0,    1,    2,    3,    4,    6,    0x16, 0x11,
                         0x21, 0x32, 0x33, 0x44, 0x83, 0xC2, 0xF1, 0x10001};
  int n = 0;
  for (int m : {3, 5}) {
    if (m == 5 && !e.hasMask) continue;
    for (int W : {1, 2, 3, 5, 8, 16, 17, 32, 33, 47, 70})
      for (int H : {1, 2, 3, 6, 17, 19})
        for (int border : borders) {
          ++n;
          Case c(e, W, H, Margins::forBorder(border, m), 100 * W + H + n);
          expectReference(c, m, border, e.type == Type::F32 ? -37.3 : 17 + n % 211,
                          kDivisors[n % kNumDivisors]);
          if (HasFailure()) return;
        }
    for (int W = 1; W <= 70; ++W) {
      const int border = W % 2 ? 3 : 0x11;
      Case c(e, W, 37, Margins::forBorder(border, m), 7 * W + m);
      expectReference(c, m, border, e.type == Type::F32 ? 0.5 : 201, 2);
      if (HasFailure()) return;
    }
  }
}

// Every width 1..70 (both fused kernels, every vector tail and destination
// alignment) on the short heights where the fused driver's last row, the
// one-row band and the strips' final column call matter, each width meeting
// every border word and each height many; then taller images, whose strips
// end in a short one.
TEST_P(BorderSweep, ShortHeightsEveryWidth) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  const Export& e = exports()[GetParam()];
  int n = 0;
  for (int m : {3, 5}) {
    if (m == 5 && !e.hasMask) continue;
    for (int W = 1; W <= 70; ++W)
      for (int H = 1; H <= 6; ++H)
        for (int j = 0; j < 3; ++j, ++n) {
          const int border = kBorders[(3 * H + j + W + m) % kNumBorders];
          Case c(e, W, H, Margins::forBorder(border, m), 10 * W + H + m);
          expectReference(c, m, border, e.type == Type::F32 ? -37.3 : 201,
                          kDivisors[n % kNumDivisors]);
          if (HasFailure()) return;
        }
    for (int H : {17, 18, 19, 35, 40})
      for (int border : {0, 3, 6, 0x34}) {
        Case c(e, 37, H, Margins::forBorder(border, m), 77 * H + m);
        expectReference(c, m, border, e.type == Type::F32 ? -37.3 : 9, 3);
        if (HasFailure()) return;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(AllFilters, BorderSweep, allExports(), exportName);

// Fractional floats: every float filter is within rounding of the exact
// value, which the path-order reference alone does not show.
TEST(BorderFloats, WithinRoundingOfTheExactValue) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Export& e : exports()) {
    if (e.type != Type::F32) continue;
    for (int m : {3, 5}) {
      if (m == 5 && !e.hasMask) continue;
      for (int border : {0, 2, 4, 6, 0x31, 0xC3}) {
        Case c(e, 41, 23, Margins::forBorder(border, m), 9 + m + border);
        int size = 0;
        ASSERT_EQ(query(e, {41, 23}, m == 3 ? 33 : 55, &size), 0);
        pxltest::GarbageBuffer buf(size, 5);
        ASSERT_EQ(call(e, c.roi(), c.srcStep, c.out(), c.dstStep, {41, 23}, m == 3 ? 33 : 55,
                       border, 0.5, 1, buf.data()),
                  0);
        const std::vector<double> want = refborder::exact32f(
            reinterpret_cast<const float*>(c.roi()), c.srcStep, 41, 23, e.filter, m, border, 0.5f);
        // Pixels below 100 in magnitude; a few roundings of sums of at most
        // 25 products.
        const double tol = refborder::weightMagnitude(e.filter, m) * 100 * 1e-6;
        ASSERT_TRUE(pxltest::everyPixelMatches(
            41, 23, [&](int x, int y) { return c.result<float>(x, y); },
            [&](int x, int y) { return want[static_cast<size_t>(y) * 41 + x]; },
            pxltest::Within{tol}))
            << where(e, m, 41, 23, border, 1);
      }
    }
  }
}

}  // namespace
