// Square roots: the scaled integer root against a double-precision reference
// over a large sample for every scale factor, every head and tail, both
// sides of the split; the float root's exact and fast paths, special
// values, the negative-argument warning from either thread, and the
// floating-point control and status register as the caller left it.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/vector_sqrt.h"
#include "support/core_arith_images.h"
#include "support/fake_core.h"
#include "support/ref_core_arith.h"

namespace {

using pxltest::bitsOf;
using pxltest::RawImage;

float fromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Runs the integer root on `x` placed at the given offsets; returns results.
std::vector<int16_t> root32s(const std::vector<int32_t>& x, int sf, StatusCode* st = nullptr,
                             int srcOff = -1, int dstOff = -1) {
  const int n = static_cast<int>(x.size());
  RawImage<int32_t> s(n, 1, 0, srcOff);
  RawImage<int16_t> d(n, 1, 0, dstOff);
  for (int i = 0; i < n; ++i) s.set(i, 0, x[i]);
  const StatusCode r = pxlsSqrt_32s16s_Sfs(s.data(), d.data(), n, sf);
  if (st) *st = r;
  return d.pixels();
}

TEST(SqrtInt, Checks) {
  RawImage<int32_t> s(2, 1);
  RawImage<int16_t> d(2, 1);
  RawImage<float> f(2, 1);
  EXPECT_EQ(pxlsSqrt_32s16s_Sfs(nullptr, d.data(), 0, 0), StatusNullPointer);
  EXPECT_EQ(pxlsSqrt_32s16s_Sfs(s.data(), nullptr, 2, 0), StatusNullPointer);
  EXPECT_EQ(pxlsSqrt_32s16s_Sfs(s.data(), d.data(), 0, 0), StatusBadSize);
  EXPECT_EQ(pxlsSqrt_32s16s_Sfs(s.data(), d.data(), -1, 99), StatusBadSize);
  EXPECT_EQ(pxlsSqrt_32f_I(nullptr, 0), StatusNullPointer);
  EXPECT_EQ(pxlsSqrt_32f_I(f.data(), 0), StatusBadSize);
  EXPECT_EQ(pxlsSqrt_32f_I(f.data(), -1), StatusBadSize);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.bytePtr()[i], 0xA5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.bytePtr()[i], 0xA5);
}

TEST(SqrtInt, Table) {
  struct Case {
    int sf;
    std::vector<int32_t> x;
    std::vector<int16_t> expect;
  };
  const Case cases[] = {
      {0, {2, 3, 6, 7, 32767 * 32767, 1 << 30, INT32_MAX, 0}, {1, 2, 2, 3, 32767, 32767, 32767, 0}},
      {1, {1, 9, 25, 3}, {0, 2, 2, 1}},
      {16, {1 << 30, (1 << 30) + 1}, {0, 1}},
      {17, {INT32_MAX, 5}, {0, 0}},
      {-1, {1, 2}, {2, 3}},
      {-14, {1, 2, 4}, {16384, 23170, 32767}},
      {-15, {1, 0, INT32_MAX}, {32767, 0, 32767}},
  };
  for (const auto& c : cases) {
    StatusCode st;
    EXPECT_EQ(root32s(c.x, c.sf, &st), c.expect) << c.sf;
    EXPECT_EQ(st, StatusOk);
  }
  // A negative element gives 0 and the warning under every branch.
  for (int sf : {-40, -15, -14, -3, 0, 1, 9, 16, 17, 1000}) {
    StatusCode st;
    const auto r = root32s({4, -1, INT32_MIN, 9}, sf, &st);
    EXPECT_EQ(st, StatusWarnNegativeSqrt) << sf;
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 0);
  }
}

// Values where the rounding is hardest: around squares, around the ties
// 4^(sf-1) (2q+1)^2, near the top of the range, plus random values.
std::vector<int32_t> hardValues(int sf, uint32_t seed) {
  std::vector<int32_t> v;
  std::mt19937 gen(seed);
  const auto add = [&](int64_t x) {
    for (int64_t d = -2; d <= 2; ++d)
      if (x + d >= INT32_MIN && x + d <= INT32_MAX) v.push_back(static_cast<int32_t>(x + d));
  };
  for (int64_t k = 0; k <= 46341; k += 1 + k / 64) add(k * k);
  if (sf >= 1)
    for (int64_t q = 0; q < 30000; q += 1 + q / 32) {
      const int64_t tie = (int64_t{1} << (2 * sf - 2)) * (2 * q + 1) * (2 * q + 1);
      if (tie > INT32_MAX) break;
      add(tie);
    }
  for (int i = 0; i < 3000; ++i) v.push_back(static_cast<int32_t>(i));
  for (int i = 0; i < 40000; ++i) v.push_back(static_cast<int32_t>(gen()));
  add(INT32_MAX - 2);
  add(INT32_MIN + 2);
  add(1073676288);
  return v;
}

TEST(SqrtInt, LargeSampleAgainstReferenceEveryScaleFactor) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  for (int sf = -16; sf <= 18; ++sf) {
    const auto x = hardValues(sf, static_cast<uint32_t>(sf + 100));
    StatusCode st;
    const auto got = root32s(x, sf, &st, sf & 15, (sf * 3) & 15);
    bool anyNegative = false;
    for (size_t i = 0; i < x.size(); ++i) {
      anyNegative |= x[i] < 0;
      ASSERT_EQ(got[i], pxlref::sqrt32s16s(x[i], sf)) << "sf=" << sf << " x=" << x[i];
    }
    EXPECT_EQ(st, anyNegative ? StatusWarnNegativeSqrt : StatusOk);
  }
}

TEST(SqrtInt, EveryHeadTailAndLength) {
  for (int sf : {-5, 0, 3}) {
    for (int len = 1; len <= 70; ++len)
      for (int dOff : {-1, 0, 1, 2, 6, 14})
        for (int sOff : {0, 3}) {
          std::vector<int32_t> x(len);
          std::mt19937 gen(static_cast<uint32_t>(len * 17 + dOff));
          for (auto& v : x) v = static_cast<int32_t>(gen() >> 1);
          const auto got = root32s(x, sf, nullptr, sOff, dOff);
          for (int i = 0; i < len; ++i) ASSERT_EQ(got[i], pxlref::sqrt32s16s(x[i], sf)) << len;
        }
  }
}

TEST(SqrtInt, SplitGivesTheSameValuesAndTheWarningFromEitherPiece) {
  fakecore::Scope scope;
  for (int team : {1, 2, 3, 8})
    for (int len : {1023, 1024, 1025, 5000})
      for (int negAt : {-1, 3, len - 2}) {
        fakecore::setTeamSize(team);
        std::vector<int32_t> x(len);
        std::mt19937 gen(static_cast<uint32_t>(len + team));
        for (auto& v : x) v = static_cast<int32_t>(gen() >> 1);
        if (negAt >= 0) x[negAt] = -5;
        if (negAt == 3) x[len - 1] = INT32_MIN;  // both pieces report at once
        StatusCode st;
        const auto got = root32s(x, 2, &st, 0, 2);
        for (int i = 0; i < len; ++i) ASSERT_EQ(got[i], pxlref::sqrt32s16s(x[i], 2));
        EXPECT_EQ(st, negAt >= 0 ? StatusWarnNegativeSqrt : StatusOk) << team << " " << len;
      }
}

// ---- single precision -------------------------------------------------------

const float kInf = std::numeric_limits<float>::infinity();

// The correctly rounded root under the current modes.
float exactRoot(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

int ulpDistance(float a, float b) {
  return std::abs(static_cast<int>(bitsOf(a)) - static_cast<int>(bitsOf(b)));
}

std::vector<float> root32f(const std::vector<float>& x, StatusCode* st, int off = 0) {
  const int n = static_cast<int>(x.size());
  RawImage<float> v(n, 1, 0, off);
  for (int i = 0; i < n; ++i) v.set(i, 0, x[i]);
  *st = pxlsSqrt_32f_I(v.data(), n);
  return v.pixels();
}

TEST(SqrtFloat, SpecialValuesAreExactInEveryPath) {
  const float nan = fromBits(0x7FA00001);  // signalling: comes back quiet
  struct Case {
    float x;
    uint32_t expect;
    bool negative;
  };
  const Case cases[] = {
      {-1.0f, 0xFFC00000u, true},
      {-kInf, 0xFFC00000u, true},
      {-0.0f, 0x80000000u, false},
      {0.0f, 0u, false},
      {kInf, bitsOf(kInf), false},
      {nan, 0x7FE00001u, false},
      {1e-40f, bitsOf(exactRoot(1e-40f)), false},
      {4.0f, bitsOf(2.0f), false},
  };
  for (const auto& c : cases)
    for (int len : {1, 7, 16, 33}) {
      std::vector<float> x(len, 9.0f);
      x[len / 2] = c.x;
      StatusCode st;
      const auto r = root32f(x, &st);
      EXPECT_EQ(bitsOf(r[len / 2]), c.expect) << c.x << " " << len;
      EXPECT_EQ(st, c.negative ? StatusWarnNegativeSqrt : StatusOk) << c.x;
      for (int i = 0; i < len; ++i)
        if (i != len / 2) { EXPECT_EQ(r[i], 3.0f); }
    }
}

// The estimate's relative error of at most 1.5 x 2^-12 leaves about 2 x 10^-7
// after the refinement, 3.4 ulp at worst, plus the rounding of four float
// operations: 6 ulp bounds every processor's estimate.
TEST(SqrtFloat, FastBlocksWithinSixUlpAndExactEverywhereElse) {
  std::mt19937 gen(3);
  int worst = 0;
  for (int len : {1, 3, 15, 16, 17, 31, 40, 64, 70, 1000, 200000})
    for (int off : {0, 4, 8, 12, 1}) {
      std::vector<float> x(len);
      for (auto& v : x)
        v = std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(gen),
                       static_cast<int>(gen() % 250) - 125);
      StatusCode st;
      const auto r = root32f(x, &st, off);
      ASSERT_EQ(st, StatusOk);
      // Head: elements until the destination is 16-byte aligned; then whole
      // blocks of sixteen; the rest is the exact tail.
      const int head = off % 4 ? 0 : std::min(len, ((16 - off) % 16) / 4);
      int blocksEnd = head + (len - head) / 16 * 16;
      if (off % 4) {  // bits 2 and 3 of the address decide the head
        int h = 0;
        while (h < len && ((off + 4 * h) & 12)) ++h;
        blocksEnd = h + (len - h) / 16 * 16;
        for (int i = 0; i < h; ++i) ASSERT_EQ(r[i], exactRoot(x[i]));
      }
      for (int i = 0; i < len; ++i) {
        const float e = exactRoot(x[i]);
        if ((off % 4 == 0 && i < head) || i >= blocksEnd) {
          ASSERT_EQ(r[i], e) << len << " " << off << " " << i;
        } else {
          worst = std::max(worst, ulpDistance(r[i], e));
        }
      }
    }
  EXPECT_LE(worst, 6);
  RecordProperty("worstUlp", worst);
}

TEST(SqrtFloat, ABlockWithAZeroIsExact) {
  std::vector<float> x(16);
  for (int i = 0; i < 16; ++i) x[i] = 2.0f + 0.37f * i;
  x[5] = 0.0f;
  StatusCode st;
  const auto r = root32f(x, &st);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], exactRoot(x[i])) << i;
}

TEST(SqrtFloat, WarningFromEitherPieceAndEveryTeam) {
  fakecore::Scope scope;
  for (int team : {1, 2, 5})
    for (int len : {4095, 4096, 10001})
      for (int negAt : {-1, 1, len / 2 - 1, len / 2 + 1, len - 2}) {
        fakecore::setTeamSize(team);
        std::vector<float> x(len, 2.25f);
        if (negAt >= 0) x[negAt] = -4.0f;
        if (negAt == 1) x[len - 1] = -4.0f;  // both pieces report at once
        StatusCode st;
        const auto r = root32f(x, &st);
        EXPECT_EQ(st, negAt >= 0 ? StatusWarnNegativeSqrt : StatusOk) << team << " " << negAt;
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(bitsOf(r[i]), x[i] < 0 ? 0xFFC00000u : bitsOf(1.5f)) << i;
      }
}

// Restores the register whatever a test does.
struct CsrScope {
  CsrScope() : saved(_mm_getcsr()) {}
  ~CsrScope() { _mm_setcsr(saved); }
  unsigned saved;
};

TEST(SqrtFloat, ControlRegisterComesBackAsTheCallerLeftIt) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  CsrScope keep;
  std::vector<float> x(5000);
  for (int i = 0; i < 5000; ++i) x[i] = i % 7 == 0 ? -1.0f : i % 11 == 0 ? 0.0f : 3.0f + i;
  for (unsigned masks : {0x1F80u, 0x0000u, 0x1E00u})
    for (unsigned flags : {0x00u, 0x01u, 0x04u, 0x21u})
      for (int len : {40, 5000}) {
        // Unmasked invalid or divide exceptions would trap inside the kernel.
        const unsigned before = (keep.saved & ~0x1FBFu) | masks | flags;
        _mm_setcsr(before);
        RawImage<float> v(len, 1);
        for (int i = 0; i < len; ++i) v.set(i, 0, x[i]);
        const StatusCode st = pxlsSqrt_32f_I(v.data(), len);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(keep.saved);
        EXPECT_EQ(st, StatusWarnNegativeSqrt);
        // Masks, modes and the caller's invalid and divide flags unchanged;
        // no invalid flag from the kernel's own NaNs.
        EXPECT_EQ(after & ~0x3Au, before & ~0x3Au) << std::hex << masks << " " << flags;
      }
}

TEST(SqrtFloat, BothPiecesUseTheCallersRoundingMode) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  CsrScope keep;
  std::vector<float> x(8192);
  for (int i = 0; i < 8192; ++i) x[i] = i % 16 == 3 ? 0.0f : 2.0f + i;  // every block exact
  for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
    _mm_setcsr((keep.saved & ~0x6000u) | mode);
    RawImage<float> v(8192, 1, 0, 0);
    for (int i = 0; i < 8192; ++i) v.set(i, 0, x[i]);
    const StatusCode st = pxlsSqrt_32f_I(v.data(), 8192);
    std::vector<float> expect;
    for (float f : x) expect.push_back(exactRoot(f));
    _mm_setcsr(keep.saved);
    ASSERT_EQ(st, StatusOk);
    for (int i = 0; i < 8192; ++i)
      ASSERT_EQ(bitsOf(v.get(i, 0)), bitsOf(expect[i])) << mode << " " << i;
  }
}

}  // namespace
