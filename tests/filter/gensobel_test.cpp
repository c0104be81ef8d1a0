// Sobel kernel generation against the polynomial (1 + z)^(n-1-d) (1 - z)^d:
// every odd size and order, both forms, both signs, the 16-bit refusal and
// the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/pxl_internal.h"
#include "support/ref_sobelvert_kernel.h"

namespace {

TEST(GenSobelKernel, EverySizeAndOrderMatchesThePolynomial) {
  for (int n = 1; n <= 31; n += 2)
    for (int d = 0; d < n; ++d)
      for (int sign : {-1, 0, 1}) {
        const std::vector<int64_t> want = pxlref::sobelPolynomial(n, d, sign);
        int64_t largest = 0;
        for (int64_t v : want) largest = std::max(largest, v < 0 ? -v : v);
        // The largest value on the way: every partial product
        // (1 + z)^(n-1-d) (1 - z)^t, t <= d, passes through the array.
        int64_t onTheWay = 0;
        for (int t = 0; t <= d; ++t)
          for (int64_t v : pxlref::sobelPolynomial(n - d + t, t, 1))
            onTheWay = std::max(onTheWay, v < 0 ? -v : v);

        // One guard element on each side must stay untouched.
        std::vector<float> f(n + 2, 777.0f);
        ASSERT_EQ(pxliGenSobelKernel_32f(f.data() + 1, n, d, sign), StatusOk);
        EXPECT_EQ(f[0], 777.0f);
        EXPECT_EQ(f[n + 1], 777.0f);
        for (int j = 0; j < n; ++j) {
          // Exact while every value stays below 2^24; beyond, float rounding
          // of at most n passes over values up to onTheWay.
          const bool exact = onTheWay < (1 << 24);
          const double tol = exact ? 0.0 : 4e-6 * static_cast<double>(onTheWay);
          ASSERT_LE(std::fabs(f[j + 1] - static_cast<double>(want[j])), tol)
              << "n=" << n << " d=" << d << " sign=" << sign << " j=" << j;
          if (want[j] == 0 && exact) { EXPECT_FALSE(std::signbit(f[j + 1])); }
        }

        std::vector<int16_t> s(n + 2, 777);
        const StatusCode st = pxliGenSobelKernel_16s(s.data() + 1, n, d, sign);
        if (largest > INT16_MAX) {
          // Would wrap: refused, nothing written.
          ASSERT_EQ(st, StatusBadArgument) << "n=" << n << " d=" << d;
          for (int16_t v : s) ASSERT_EQ(v, 777);
        } else {
          ASSERT_EQ(st, StatusOk) << "n=" << n << " d=" << d;
          for (int j = 0; j < n; ++j) ASSERT_EQ(s[j + 1], want[j]) << "n=" << n << " d=" << d;
          EXPECT_EQ(s[0], 777);
          EXPECT_EQ(s[n + 1], 777);
        }
      }
}

TEST(GenSobelKernel, KnownKernels) {
  struct Case {
    int n, d, sign;
    std::vector<int> k;
  };
  const Case cases[] = {
      {1, 0, 1, {1}},
      {1, 0, -1, {-1}},
      {3, 0, 1, {1, 2, 1}},
      {3, 1, 1, {-1, 0, 1}},
      {3, 2, 1, {1, -2, 1}},
      {3, 1, -1, {1, 0, -1}},
      {5, 1, -1, {1, 2, 0, -2, -1}},
      {5, 2, -1, {-1, 0, 2, 0, -1}},
      {5, 3, 1, {-1, 2, 0, -2, 1}},
      {5, 4, 1, {1, -4, 6, -4, 1}},
      {7, 3, 0, {-1, 0, 3, 0, -3, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> s(c.n);
    std::vector<float> f(c.n);
    ASSERT_EQ(pxliGenSobelKernel_16s(s.data(), c.n, c.d, c.sign), StatusOk);
    ASSERT_EQ(pxliGenSobelKernel_32f(f.data(), c.n, c.d, c.sign), StatusOk);
    for (int j = 0; j < c.n; ++j) {
      EXPECT_EQ(s[j], c.k[j]) << c.n << "/" << c.d;
      EXPECT_EQ(f[j], static_cast<float>(c.k[j])) << c.n << "/" << c.d;
    }
  }
}

// The 16-bit middle binomials of length 19 and 21 do not fit: refused. The
// float form keeps them exactly.
TEST(GenSobelKernel, SixteenBitRefusesWhatWouldWrap) {
  std::vector<int16_t> s(64, 5);
  EXPECT_EQ(pxliGenSobelKernel_16s(s.data(), 19, 0, 1), StatusBadArgument);
  EXPECT_EQ(pxliGenSobelKernel_16s(s.data(), 21, 0, -1), StatusBadArgument);
  EXPECT_EQ(pxliGenSobelKernel_16s(s.data(), 45, 20, 1), StatusBadArgument);
  EXPECT_EQ(pxliGenSobelKernel_16s(s.data(), 1001, 500, 1), StatusBadArgument);
  for (int16_t v : s) ASSERT_EQ(v, 5);
  ASSERT_EQ(pxliGenSobelKernel_16s(s.data(), 21, 1, 1), StatusOk);  // its largest fits
  std::vector<float> f(21);
  ASSERT_EQ(pxliGenSobelKernel_32f(f.data(), 19, 0, 1), StatusOk);
  EXPECT_EQ(f[8], 43758.0f);
  EXPECT_EQ(f[9], 48620.0f);
  ASSERT_EQ(pxliGenSobelKernel_32f(f.data(), 21, 0, 1), StatusOk);
  EXPECT_EQ(f[10], 184756.0f);
}

TEST(GenSobelKernel, ChecksInOrder) {
  int16_t s[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  float f[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  EXPECT_EQ(pxliGenSobelKernel_16s(nullptr, 0, -1, 1), StatusNullPointer);
  EXPECT_EQ(pxliGenSobelKernel_32f(nullptr, 4, 9, 1), StatusNullPointer);
  for (auto [n, d] : {std::pair{0, 0}, {4, 0}, {-3, 0}, {3, -1}, {3, 3}, {5, 7}}) {
    EXPECT_EQ(pxliGenSobelKernel_16s(s, n, d, 1), StatusBadSize) << n << "/" << d;
    EXPECT_EQ(pxliGenSobelKernel_32f(f, n, d, 1), StatusBadSize) << n << "/" << d;
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s[i], 3);
    EXPECT_EQ(f[i], 3.0f);
  }
}

}  // namespace
