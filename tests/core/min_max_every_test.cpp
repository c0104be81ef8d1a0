// Element-wise minimum and maximum against the element rule: every length up
// to 70 and some long ones, many address offsets of each operand (elements
// not naturally aligned included), guarded ranges, aliasing operands, and
// data full of NaNs, signed zeros, infinities, ties and unsigned extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/min_max_every.h"
#include "support/core_placed.h"
#include "support/ref_core_minmax.h"

namespace {

using pxltest::PlacedBytes;
using Where = PlacedBytes::Where;

// Values that make the rule visible: ties between the operands, NaNs with
// payloads, both zeros, infinities; integers at the unsigned extremes.
template <class T>
void fillTricky(uint8_t* p, size_t n, uint32_t seed) {
  // The contents depend on the seed alone, and a longer fill with the same seed begins with the
  // same elements.
  std::mt19937 gen(seed);
  for (size_t i = 0; i < n; ++i) {
    T v;
    if constexpr (std::is_floating_point_v<T>) {
      const T specials[] = {std::numeric_limits<T>::quiet_NaN(),
                            -std::numeric_limits<T>::quiet_NaN(),
                            T(0),
                            -T(0),
                            std::numeric_limits<T>::infinity(),
                            -std::numeric_limits<T>::infinity(),
                            T(1),
                            T(-1),
                            T(2.5)};
      // About half the elements are specials, the rest whole numbers from -3 to 3, so two operands
      // tie often. The remainder is cast to int before 3 is subtracted; in unsigned arithmetic 0 -
      // 3 would wrap to a huge value.
      v = gen() % 2 ? specials[gen() % 9] : static_cast<T>(static_cast<int>(gen() % 7) - 3);
    } else {
      // The casts narrow for uint8_t, where 32767 becomes 255 and 32768 becomes 0; for uint16_t
      // they are the two sides of the signed boundary.
      const T specials[] = {0,
                            1,
                            127,
                            128,
                            static_cast<T>(32767),
                            static_cast<T>(32768),
                            std::numeric_limits<T>::max()};
      v = gen() % 2 ? specials[gen() % 7] : static_cast<T>(gen());
    }
    std::memcpy(p + i * sizeof(T), &v, sizeof(T));
  }
}

template <class T>
using ThreeFn = StatusCode (*)(const T*, const T*, T*, uint32_t);
// The length type is a parameter because the in-place functions disagree: the 64f pair takes
// uint32_t, the others int.
template <class T, class Len>
using InPlaceFn = StatusCode (*)(const T*, T*, Len);

// Offsets in bytes, not elements, so 1 and 13 misalign every type wider than a byte. The largest
// must stay within the 16 spare bytes the sweeps allocate.
const unsigned kOffsets[] = {0, 1, 2, 4, 8, 13};

// Lengths start at 1; a length of 0 is an argument case with its own test below.
std::vector<size_t> lengths() {
  std::vector<size_t> v;
  for (size_t n = 1; n <= 70; ++n) v.push_back(n);
  for (size_t n : {127u, 200u, 1001u}) v.push_back(n);
  return v;
}

// Runs one function over 216 offset combinations per length, then over guarded buffers, comparing
// with pxlref::everyBytes. isMax has to match the function passed in.
template <class T>
void sweepThree(ThreeFn<T> fn, bool isMax, const char* name) {
  for (size_t n : lengths()) {
    const size_t bytes = n * sizeof(T);
    PlacedBytes a(bytes + 16, 0), b(bytes + 16, 0), d(bytes + 16, 0);
    // n + 16 / sizeof(T) elements fill the buffer exactly, spare bytes included, so each offset
    // reads prepared data. For double that is n + 2 elements.
    fillTricky<T>(a.data(), n + 16 / sizeof(T), static_cast<uint32_t>(n));
    fillTricky<T>(b.data(), n + 16 / sizeof(T), static_cast<uint32_t>(n + 999));
    std::vector<uint8_t> expected(d.size());
    for (unsigned oa : kOffsets)
      for (unsigned ob : kOffsets)
        for (unsigned od : kOffsets) {
          // The destination gets fresh contents for each combination, and expected starts as a
          // copy of them. The reference then changes only its n elements.
          d.fill(static_cast<uint32_t>(oa + ob + od));
          std::memcpy(expected.data(), d.data(), d.size());
          pxlref::everyBytes<T>(a.data() + oa, b.data() + ob, expected.data() + od, n, isMax);
          ASSERT_EQ(StatusOk, fn(reinterpret_cast<const T*>(a.data() + oa),
                                 reinterpret_cast<const T*>(b.data() + ob),
                                 reinterpret_cast<T*>(d.data() + od), static_cast<uint32_t>(n)));
          // Comparing the whole buffer, not just the result, also catches a write into the bytes
          // before or after the destination range.
          ASSERT_EQ(0, std::memcmp(expected.data(), d.data(), d.size()))
              << name << " n=" << n << " offsets " << oa << "," << ob << "," << od;
        }
    // Operands touching guard pages, after and before.
    for (Where w : {Where::TightEnd, Where::TightStart}) {
      // No spare bytes here: the buffers are exactly n elements long, so an access past the tight
      // side meets the guard page.
      PlacedBytes ta(bytes, 0, w), tb(bytes, 0, w), td(bytes, 0, w);
      fillTricky<T>(ta.data(), n, 1);
      fillTricky<T>(tb.data(), n, 2);
      std::vector<uint8_t> exp(bytes);
      pxlref::everyBytes<T>(ta.data(), tb.data(), exp.data(), n, isMax);
      ASSERT_EQ(StatusOk, fn(ta.as<T>(), tb.as<T>(), td.as<T>(), static_cast<uint32_t>(n)));
      ASSERT_EQ(0, std::memcmp(exp.data(), td.data(), bytes)) << name << " n=" << n;
    }
  }
}

// In the in-place forms the source is the first operand and the destination the second, so on ties
// and NaNs the destination keeps its value.
template <class T, class Len>
void sweepInPlace(InPlaceFn<T, Len> fn, bool isMax, const char* name) {
  for (size_t n : lengths()) {
    const size_t bytes = n * sizeof(T);
    PlacedBytes a(bytes + 16, 0), d(bytes + 16, 0);
    fillTricky<T>(a.data(), n + 16 / sizeof(T), static_cast<uint32_t>(n + 5));
    std::vector<uint8_t> expected(d.size());
    for (unsigned oa : kOffsets)
      for (unsigned od : kOffsets) {
        // The destination is an input too and the last call overwrote it, so it is filled again
        // for each pair. With od below 16, the seed oa * 16 + od differs for each pair: offsets 1
        // and 13 give 29.
        fillTricky<T>(d.data(), n + 16 / sizeof(T), static_cast<uint32_t>(oa * 16 + od));
        std::memcpy(expected.data(), d.data(), d.size());
        // The reference works in place as well, reading its second operand from expected and
        // writing the result back over it.
        pxlref::everyBytes<T>(a.data() + oa, expected.data() + od, expected.data() + od, n, isMax);
        ASSERT_EQ(StatusOk, fn(reinterpret_cast<const T*>(a.data() + oa),
                               reinterpret_cast<T*>(d.data() + od), static_cast<Len>(n)));
        ASSERT_EQ(0, std::memcmp(expected.data(), d.data(), d.size()))
            << name << " n=" << n << " offsets " << oa << "," << od;
      }
    for (Where w : {Where::TightEnd, Where::TightStart}) {
      PlacedBytes ta(bytes, 0, w), td(bytes, 0, w);
      fillTricky<T>(ta.data(), n, 3);
      fillTricky<T>(td.data(), n, 4);
      // The old destination contents must be copied before the call, since they are the second
      // operand of the reference.
      std::vector<uint8_t> exp(td.data(), td.data() + bytes);
      pxlref::everyBytes<T>(ta.data(), exp.data(), exp.data(), n, isMax);
      ASSERT_EQ(StatusOk, fn(ta.as<T>(), td.as<T>(), static_cast<Len>(n)));
      ASSERT_EQ(0, std::memcmp(exp.data(), td.data(), bytes)) << name << " n=" << n;
    }
  }
}

TEST(MinMaxEvery, ThreeOperandFormsFollowTheElementRule) {
  sweepThree<uint8_t>(pxlsMinEvery_8u, false, "min 8u");
  sweepThree<uint8_t>(pxlsMaxEvery_8u, true, "max 8u");
  sweepThree<uint16_t>(pxlsMinEvery_16u, false, "min 16u");
  sweepThree<uint16_t>(pxlsMaxEvery_16u, true, "max 16u");
  sweepThree<float>(pxlsMinEvery_32f, false, "min 32f");
  sweepThree<float>(pxlsMaxEvery_32f, true, "max 32f");
  sweepThree<double>(pxlsMinEvery_64f, false, "min 64f");
  sweepThree<double>(pxlsMaxEvery_64f, true, "max 64f");
}

TEST(MinMaxEvery, InPlaceFormsFollowTheElementRule) {
  sweepInPlace<uint8_t, int>(pxlsMinEvery_8u_I, false, "min 8u I");
  sweepInPlace<uint8_t, int>(pxlsMaxEvery_8u_I, true, "max 8u I");
  sweepInPlace<uint16_t, int>(pxlsMinEvery_16u_I, false, "min 16u I");
  sweepInPlace<uint16_t, int>(pxlsMaxEvery_16u_I, true, "max 16u I");
  sweepInPlace<float, int>(pxlsMinEvery_32f_I, false, "min 32f I");
  sweepInPlace<float, int>(pxlsMaxEvery_32f_I, true, "max 32f I");
  sweepInPlace<double, uint32_t>(pxlsMinEvery_64f_I, false, "min 64f I");
  sweepInPlace<double, uint32_t>(pxlsMaxEvery_64f_I, true, "max 64f I");
}

// Widens the representation to 64 bits so that one comparison serves every type. The zero start
// matters because a narrower T fills only part of b. Unlike ==, this tells -0.0 from 0.0 and
// accepts identical NaNs.
template <class T>
uint64_t bitsOf(T v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof(T));
  return b;
}

// The named cases, at a short length (single steps) and a long one (blocks).
template <class T>
void expectPair(ThreeFn<T> fn, T a, T b, T want, const char* what) {
  for (uint32_t n : {1u, 64u}) {
    std::vector<T> va(n, a), vb(n, b), vd(n);
    ASSERT_EQ(StatusOk, fn(va.data(), vb.data(), vd.data(), n));
    for (T r : vd) ASSERT_EQ(bitsOf(want), bitsOf(r)) << what << " n=" << n;
  }
}

TEST(MinMaxEvery, NaNSignedZeroAndUnsignedCases) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const double nand = std::numeric_limits<double>::quiet_NaN();
  // NaN < 1 is false, so the second operand, 1, is the result; with the operands swapped, the NaN
  // is second and comes through.
  expectPair<float>(pxlsMinEvery_32f, nanf, 1.0f, 1.0f, "min(NaN, 1)");
  expectPair<float>(pxlsMaxEvery_32f, nanf, 1.0f, 1.0f, "max(NaN, 1)");
  expectPair<float>(pxlsMinEvery_32f, 1.0f, nanf, nanf, "min(1, NaN)");
  expectPair<float>(pxlsMaxEvery_32f, 1.0f, nanf, nanf, "max(1, NaN)");
  expectPair<double>(pxlsMinEvery_64f, nand, 1.0, 1.0, "min(NaN, 1)");
  expectPair<double>(pxlsMaxEvery_64f, 1.0, nand, nand, "max(1, NaN)");
  // The zeros compare equal, so neither is smaller and the second is returned with its own sign. A
  // numeric comparison could not see a mistake here.
  expectPair<double>(pxlsMinEvery_64f, -0.0, 0.0, 0.0, "min(-0, +0)");
  expectPair<double>(pxlsMaxEvery_64f, 0.0, -0.0, -0.0, "max(+0, -0)");
  expectPair<float>(pxlsMinEvery_32f, 0.0f, -0.0f, -0.0f, "min(+0, -0)");
  expectPair<float>(pxlsMaxEvery_32f, -0.0f, 0.0f, 0.0f, "max(-0, +0)");
  // Taken as a signed byte, 128 is -128 and would win this minimum, so the case separates unsigned
  // from signed comparison.
  expectPair<uint8_t>(pxlsMinEvery_8u, 127, 128, 127, "min 127 128");
  expectPair<uint8_t>(pxlsMaxEvery_8u, 127, 128, 128, "max 127 128");
  expectPair<uint16_t>(pxlsMaxEvery_16u, 32767, 32768, 32768, "max 32767 32768");
  // 65535 read as signed 16-bit is -1, so a signed maximum would return 1.
  expectPair<uint16_t>(pxlsMaxEvery_16u, 65535, 1, 65535, "max 65535 1");
  expectPair<uint16_t>(pxlsMinEvery_16u, 65535, 0, 0, "min 65535 0");
}

// pDst equal to a source, pSrc equal to pSrcDst.
TEST(MinMaxEvery, ExactlyAliasedOperands) {
  for (uint32_t n : {5u, 40u, 333u}) {
    std::vector<float> a(n), b(n), expect(n);
    fillTricky<float>(reinterpret_cast<uint8_t*>(a.data()), n, n);
    fillTricky<float>(reinterpret_cast<uint8_t*>(b.data()), n, n + 1);
    for (bool intoFirst : {true, false}) {
      // Fresh copies each time, because the call overwrites one of its sources. a and b stay
      // intact as input for the reference.
      std::vector<float> x = a, y = b;
      pxlref::everyBytes<float>(reinterpret_cast<uint8_t*>(a.data()),
                                reinterpret_cast<uint8_t*>(b.data()),
                                reinterpret_cast<uint8_t*>(expect.data()), n, false);
      ASSERT_EQ(StatusOk, pxlsMinEvery_32f(x.data(), y.data(), intoFirst ? x.data() : y.data(), n));
      const std::vector<float>& got = intoFirst ? x : y;
      ASSERT_EQ(0, std::memcmp(expect.data(), got.data(), 4 * n));
    }
    std::vector<double> c(n);
    fillTricky<double>(reinterpret_cast<uint8_t*>(c.data()), n, n + 2);
    std::vector<double> self = c;
    // The minimum or maximum of a value with itself is that value, bit for bit, NaNs and signed
    // zeros included. Both calls must therefore leave self equal to c.
    ASSERT_EQ(StatusOk, pxlsMinEvery_64f_I(self.data(), self.data(), n));
    ASSERT_EQ(StatusOk, pxlsMaxEvery_64f_I(self.data(), self.data(), n));
    EXPECT_EQ(0, std::memcmp(c.data(), self.data(), 8 * n));
  }
}

// Pointers first (also with a length of 0), then the length; nothing is
// written on failure. The 64f in-place minimum takes a length of 0.
TEST(MinMaxEvery, ArgumentChecks) {
  // The 9s and 5s are markers: the checks at the end of the test expect them unchanged after all
  // these calls.
  uint8_t a8[4] = {1, 2, 3, 4}, d8[4] = {9, 9, 9, 9};
  double a64[2] = {1, 2}, d64[2] = {5, 5};
  // Both the pointer and the length are bad here; the null pointer must be the one reported.
  EXPECT_EQ(StatusNullPointer, pxlsMinEvery_8u(nullptr, a8, d8, 0));
  EXPECT_EQ(StatusNullPointer, pxlsMaxEvery_16u(nullptr, nullptr, nullptr, 3));
  EXPECT_EQ(StatusNullPointer, pxlsMaxEvery_32f(reinterpret_cast<float*>(a8),
                                                reinterpret_cast<float*>(a8), nullptr, 1));
  EXPECT_EQ(StatusNullPointer, pxlsMinEvery_8u_I(nullptr, d8, -1));
  EXPECT_EQ(StatusNullPointer, pxlsMinEvery_64f_I(nullptr, d64, 2));
  // The null check comes first even in the one function that accepts a length of 0.
  EXPECT_EQ(StatusNullPointer, pxlsMinEvery_64f_I(a64, nullptr, 0));
  EXPECT_EQ(StatusNullPointer, pxlsMaxEvery_64f_I(a64, nullptr, 0));
  EXPECT_EQ(StatusBadSize, pxlsMinEvery_8u(a8, a8, d8, 0));
  EXPECT_EQ(StatusBadSize, pxlsMaxEvery_64f(a64, a64, d64, 0));
  EXPECT_EQ(StatusBadSize, pxlsMaxEvery_64f_I(a64, d64, 0));
  // The in-place lengths are signed, so negative values must be refused too. INT32_MIN is the
  // extreme: it has no positive counterpart in int.
  for (int len : {0, -1, INT32_MIN}) {
    EXPECT_EQ(StatusBadSize, pxlsMinEvery_8u_I(a8, d8, len));
    EXPECT_EQ(StatusBadSize, pxlsMaxEvery_16u_I(reinterpret_cast<uint16_t*>(a8),
                                                reinterpret_cast<uint16_t*>(d8), len));
    EXPECT_EQ(StatusBadSize,
              pxlsMinEvery_32f_I(reinterpret_cast<float*>(a8), reinterpret_cast<float*>(d8), len));
  }
  // Success with nothing to do: d64 must still hold its 5s afterwards.
  EXPECT_EQ(StatusOk, pxlsMinEvery_64f_I(a64, d64, 0));
  for (uint8_t v : d8) EXPECT_EQ(9, v);
  EXPECT_EQ(5.0, d64[0]);
  EXPECT_EQ(5.0, d64[1]);
}

}  // namespace
