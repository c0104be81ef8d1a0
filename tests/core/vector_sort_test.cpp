// Vector sort: ascending order and the same multiset of bit patterns on
// random, sorted, reversed, equal, signed-zero and NaN inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/vector_sort.h"
#include "support/guarded_buffer.h"

namespace {

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == on doubles
// does.
uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

// Sorts a copy in guarded memory and checks the order (NaNs last) and that
// the bit patterns are a permutation of the input's.
std::vector<double> sortChecked(const std::vector<double>& in) {
  const int n = static_cast<int>(in.size());
  // The buffer is exactly n doubles long, leaving no slack behind the last element.
  pxltest::GuardedBuffer buf(in.size() * sizeof(double));
  double* v = reinterpret_cast<double*>(buf.data());
  std::copy(in.begin(), in.end(), v);
  EXPECT_EQ(pxlsSortAscend_64f_I(v, n), StatusOk);
  std::vector<double> out(v, v + n);
  bool seenNaN = false;
  for (int i = 0; i < n; ++i) {
    if (std::isnan(out[i])) {
      seenNaN = true;
      continue;
    }
    EXPECT_FALSE(seenNaN) << "number after a NaN at " << i;
    // Comparisons with a NaN are false, so a pair is compared only when both neighbours are
    // numbers.
    if (i > 0 && !std::isnan(out[i - 1])) { EXPECT_LE(out[i - 1], out[i]) << i; }
  }
  std::vector<uint64_t> a, b;
  for (double d : in) a.push_back(bitsOf(d));
  for (double d : out) b.push_back(bitsOf(d));
  // The patterns are sorted as integers, an order that is total even for NaNs and signed zeros, so
  // equal multisets give equal vectors.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "not a permutation";
  return out;
}

TEST(VectorSort, Checks) {
  double v[2] = {2.0, 1.0};
  // The length is bad as well, which shows that the null pointer is reported first.
  EXPECT_EQ(pxlsSortAscend_64f_I(nullptr, 0), StatusNullPointer);
  EXPECT_EQ(pxlsSortAscend_64f_I(v, 0), StatusBadSize);
  EXPECT_EQ(pxlsSortAscend_64f_I(v, -3), StatusBadSize);
  EXPECT_EQ(v[0], 2.0);
  const double nan = std::nan("7");
  double one = nan;
  EXPECT_EQ(pxlsSortAscend_64f_I(&one, 1), StatusOk);
  EXPECT_EQ(bitsOf(one), bitsOf(nan));
}

TEST(VectorSort, SignedZerosFollowTheExchanges) {
  // Equal zeros do not keep their order: in both three-element inputs the first one ends up last.
  EXPECT_EQ(bitsOf(sortChecked({0.0, -0.0, -0.0})[2]), bitsOf(0.0));
  auto a = sortChecked({0.0, -0.0, -0.0});
  EXPECT_TRUE(std::signbit(a[0]) && std::signbit(a[1]) && !std::signbit(a[2]));
  auto b = sortChecked({-0.0, 0.0, 0.0});
  EXPECT_TRUE(!std::signbit(b[0]) && !std::signbit(b[1]) && std::signbit(b[2]));
  // Ten or more equal values: one partition, nothing exchanged.
  std::vector<double> zeros;
  // Every third zero is negative, starting at index 0, so any exchange of unlike zeros would show.
  for (int i = 0; i < 23; ++i) zeros.push_back(i % 3 ? 0.0 : -0.0);
  const auto z = sortChecked(zeros);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(bitsOf(z[i]), bitsOf(zeros[i])) << i;
}

TEST(VectorSort, ShapesAndLengths) {
  std::mt19937 gen(42);
  for (int n : {2, 3, 8, 9, 10, 11, 17, 31, 64, 100, 1000, 4097, 100000}) {
    std::vector<double> r(n), few(n), up(n), down(n), organ(n);
    for (int i = 0; i < n; ++i) {
      r[i] = std::uniform_real_distribution<double>(-1e6, 1e6)(gen);
      // Only eight different values occur, from -0.5 to 3, so long inputs are full of duplicates.
      few[i] = static_cast<double>(gen() % 4) - (gen() % 2 ? 0.0 : 0.5);
      up[i] = i;
      down[i] = n - i;
      // Rises and then falls: n = 8 gives 0 1 2 3 4 3 2 1.
      organ[i] = i < n / 2 ? i : n - i;
    }
    for (const auto* v : {&r, &few, &up, &down, &organ}) {
      const auto out = sortChecked(*v);
      auto expect = *v;
      std::sort(expect.begin(), expect.end());
      ASSERT_EQ(out, expect) << n;
    }
  }
}

TEST(VectorSort, NaNsSortAfterEveryNumberAndTheSortEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937 gen(7);
  for (int n : {2, 9, 10, 12, 50, 1000, 30000}) {
    for (int nanEvery : {1, 2, 3, 17}) {
      std::vector<double> v(n);
      for (int i = 0; i < n; ++i) {
        v[i] = std::uniform_real_distribution<double>(-10, 10)(gen);
        if (gen() % nanEvery == 0) v[i] = gen() % 2 ? std::nan("1") : -std::nan("2");
        // The infinities are placed last and may replace a NaN. For n = 2 they fill both places,
        // so that input has no NaN at all.
        if (i == n / 2) v[i] = inf;
        if (i == n / 3) v[i] = -inf;
      }
      sortChecked(v);
    }
  }
}

}  // namespace
