// The seventeen filters against the scalar references: every border type
// and flag, sizes from 1x1 to 70x70 with odd steps, guarded images and work
// buffers filled with garbage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "filter/border_call.h"
#include "support/fake_core.h"

namespace {

using namespace bordertest;

std::string where(const Export& e, int m, int W, int H, int border, int divisor) {
  char text[160];
  std::snprintf(text, sizeof text, "%s m=%d W=%d H=%d border=0x%x divisor=%d", e.name, m, W, H,
                border, divisor);
  return text;
}

// Runs the case and compares every pixel with the reference; the first
// difference is reported.
void expectReference(Case& c, int m, int border, double value, int divisor) {
  const Export& e = c.e;
  const RoiSize roi{c.W, c.H};
  const int mask = m == 3 ? 33 : 55;
  int size = 0;
  ASSERT_EQ(query(e, roi, mask, &size), 0);
  pxltest::GuardedBuffer buf(size);
  garbage(buf.data(), size, static_cast<uint32_t>(c.W * 97 + c.H + border));
  const std::string at = where(e, m, c.W, c.H, border, divisor);
  ASSERT_EQ(call(e, c.roi(), c.srcStep, c.out(), c.dstStep, roi, mask, border, value, divisor,
                 buf.data()),
            0)
      << at;
  EXPECT_TRUE(c.dst.paddingIntact()) << at;
  if (e.type == Type::F32) {
    const std::vector<float> ref = refborder::filter32f(
        reinterpret_cast<const float*>(c.roi()), c.srcStep, c.W, c.H, e.filter, m, border,
        static_cast<float>(value), reinterpret_cast<const float*>(c.out()), c.dstStep);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) {
        const float got = reinterpret_cast<const float*>(c.dst.row(y))[x];
        const float want = ref[static_cast<size_t>(y) * c.W + x];
        if (std::memcmp(&got, &want, 4) != 0) {
          ADD_FAILURE() << at << " at x=" << x << " y=" << y << ": " << got << " != " << want;
          return;
        }
      }
    return;
  }
  const std::vector<int> sums = refborder::sums8u(c.roi(), c.srcStep, c.W, c.H, e.filter, m,
                                                  border, static_cast<uint8_t>(value));
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      const int s = sums[static_cast<size_t>(y) * c.W + x];
      int got = 0, want = 0;
      if (e.type == Type::U16S) {
        got = reinterpret_cast<const int16_t*>(c.dst.row(y))[x];
        want = s;
      } else if (e.type == Type::U8S) {
        got = reinterpret_cast<const int8_t*>(c.dst.row(y))[x];
        want = refborder::to8s(e.filter, m, s, divisor);
      } else {
        got = c.dst.row(y)[x];
        want = refborder::toBox8u(m, s);
      }
      if (got != want) {
        ADD_FAILURE() << at << " at x=" << x << " y=" << y << ": " << got << " != " << want
                      << " (sum " << s << ")";
        return;
      }
    }
}

// Border words: every type, BorderInMemory with and without extra bits,
// single flags and flag pairs, a high bit that is not examined.
constexpr int kBorders[] = {0, 1, 2, 3, 4, 6, 0x13, 0x23, 0x34, 0x41, 0x82, 0xC0, 0x16, 0x10001, 0x33, 0x24};
constexpr int kNumBorders = sizeof kBorders / sizeof kBorders[0];
constexpr int kSides[] = {1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 33, 34, 35, 70};
constexpr int kNumSides = sizeof kSides / sizeof kSides[0];
constexpr int kDivisors[] = {1, 2, 3, -2, 7, 16, -1};

int marginFor(int border) { return (border & 0xF0) || (border & 15) == 6 ? 2 : 0; }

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
          Case c(e, W, H, marginFor(border), ++seed);
          const double value = e.type == Type::F32 ? 3.5 : 77 + n % 179;
          expectReference(c, m, border, value, kDivisors[n % 7]);
          if (HasFailure()) return;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(AllFilters, BorderSweep,
                         ::testing::Range(0, static_cast<int>(bordertest::exports().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(exports()[info.param].name);
                         });

}  // namespace
