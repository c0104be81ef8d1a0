// The shared 128-bit lanes against plain scalar forms: every element type,
// every operation, the type's extreme values and, for floats, NaN,
// infinities and signed zeros; partial moves of every length inside guarded
// buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "core/lanes.h"
#include "core/minmax_ops.h"
#include "support/guarded_buffer.h"

namespace {

using pxl::Lanes;
using pxl::Store;
using pxltest::GuardedBuffer;

template <class T>
using V = typename Lanes<T>::V;
// Every helper here moves 16 bytes while sizing its arrays from kCount, so kCount * sizeof(T) has
// to be 16: 16 lanes for uint8_t, 2 for double.
template <class T>
constexpr int kN = Lanes<T>::kCount;

// Reads a full 16 bytes, so a must point at kN<T> elements. Copying with memcpy instead of
// Lanes::load keeps the expected data independent of the loads under test.
template <class T>
V<T> fromArray(const T* a) {
  V<T> v;
  std::memcpy(&v, a, 16);
  return v;
}
// T cannot be deduced from V<T>, a type nested in Lanes<T>, so callers have to name it, as in
// toVector<float>(v).
template <class T>
std::vector<T> toVector(V<T> v) {
  std::vector<T> r(kN<T>);
  std::memcpy(r.data(), &v, 16);
  return r;
}

// Compares the representation, not the value: 0.0 and -0.0 differ here although == calls them
// equal, and a NaN matches a NaN with the same bits although == says it does not.
template <class T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The values that test the edges of each type, then random ones.
template <class T>
std::vector<T> interestingValues() {
  using L = std::numeric_limits<T>;
  // lowest() rather than min(), because min() of a floating type is the smallest positive normal
  // number. Some entries coincide, such as 1 and lowest() + 1 for uint8_t; duplicates only add
  // tied pairs.
  std::vector<T> v = {T(0), T(1), L::max(), L::lowest(), T(L::max() - 1), T(L::lowest() + 1)};
  if constexpr (std::is_floating_point_v<T>) {
    v.insert(v.end(), {T(-0.0), T(-1), L::infinity(), -L::infinity(), L::quiet_NaN(),
                       -L::quiet_NaN(), L::denorm_min(), -L::denorm_min(), L::min(), T(0.5)});
  } else {
    v.push_back(T(L::max() / 2));      // 127, 32767, ... or the signed middle
    v.push_back(T(L::max() / 2 + 1));  // 128, 32768, ...
    if constexpr (std::is_signed_v<T>) v.push_back(T(-1));
  }
  // The fixed seed makes each call for a type return the same list, so a failing pair comes back
  // on the next run.
  std::mt19937 gen(1234);
  for (int i = 0; i < 24; ++i) {
    // Floating values are drawn as double in a range of a thousand either side of zero, then
    // narrowed. Integers keep the low bits of a 32-bit draw, which covers the whole range of T.
    if constexpr (std::is_floating_point_v<T>)
      v.push_back(static_cast<T>(std::uniform_real_distribution<double>(-1e3, 1e3)(gen)));
    else
      v.push_back(static_cast<T>(gen()));
  }
  return v;
}

// Every ordered pair of interesting values, packed kCount pairs per vector.
template <class T>
void forEveryPair(const std::function<void(V<T>, V<T>, const T*, const T*)>& fn) {
  // The pair count is the square of the list length: 40 values give 1600 pairs for float, and 33
  // values give 1089 for int8_t.
  const auto vals = interestingValues<T>();
  std::vector<T> as, bs;
  for (T a : vals)
    for (T b : vals) {
      as.push_back(a);
      bs.push_back(b);
    }
  // Fills the last vector with zero pairs, since fromArray reads 16 bytes whatever is left. For
  // int8_t, 1089 pairs grow to 1104, which is 69 vectors of 16.
  while (as.size() % kN<T>) {
    as.push_back(T(0));
    bs.push_back(T(0));
  }
  // The callback gets the same pairs twice: as vectors for the operation under test and as
  // pointers to kN<T> scalars for computing the expected lanes.
  for (size_t i = 0; i < as.size(); i += kN<T>)
    fn(fromArray(&as[i]), fromArray(&bs[i]), &as[i], &bs[i]);
}

// Scalar forms.
template <class T>
T addRef(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a + b;
  } else {
    using U = std::make_unsigned_t<T>;
    // Unsigned arithmetic wraps where a signed int32_t overflow would be undefined. The inner
    // result is cut back to U because small types are promoted to int: for uint8_t, 255 + 1 = 256
    // becomes 0, and for int8_t, 127 + 1 becomes -128.
    return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
  }
}
template <class T>
T subRef(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a - b;
  } else {
    using U = std::make_unsigned_t<T>;
    // Wraps the same way downwards: for uint8_t, 0 - 1 becomes 255, and for int8_t, -128 - 1
    // becomes 127.
    return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
  }
}
// Takes the exact result in 64 bits and clamps it before narrowing: for uint8_t, 200 + 100 = 300
// gives 255 and 3 - 5 = -2 gives 0.
template <class T>
T saturated(int64_t v) {
  return static_cast<T>(
      std::clamp<int64_t>(v, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
}
// A false comparison, which includes ties and NaN on either side, yields b. std::max is no
// substitute: it returns its first argument in those cases, so max(NaN, 1) would be NaN instead of
// 1.
template <class T>
T maxRef(T a, T b) {
  return a > b ? a : b;
}
template <class T>
T minRef(T a, T b) {
  return a < b ? a : b;
}

// Equal bit for bit; a sum that is NaN may be any NaN.
template <class T>
void expectLanes(V<T> got, const std::vector<T>& want, bool anyNaN, const char* what) {
  const auto g = toVector<T>(got);
  for (int i = 0; i < kN<T>; ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      // Skips the lane only when both sides are NaN. If just one is, control falls through to the
      // bit comparison, which fails.
      if (anyNaN && std::isnan(want[i]) && std::isnan(g[i])) continue;
    }
    // The unary plus promotes 8-bit elements to int, so a failure prints numbers and not
    // characters. The assertion ends this call only; the caller goes on to its next check.
    ASSERT_TRUE(sameBits(g[i], want[i]))
        << what << " lane " << i << ": got " << +g[i] << ", want " << +want[i];
  }
}

// An empty fixture that carries the type parameter; each TYPED_TEST below is built once for every
// entry of Types.
template <class T>
class LanesTest : public ::testing::Test {};
using Types = ::testing::Types<uint8_t, int8_t, uint16_t, int16_t, int32_t, float, double>;
TYPED_TEST_SUITE(LanesTest, Types);

TYPED_TEST(LanesTest, ArithmeticAndExtremaMatchTheScalarForms) {
  using T = TypeParam;
  using L = Lanes<T>;
  forEveryPair<T>([](V<T> a, V<T> b, const T* x, const T* y) {
    std::vector<T> add(kN<T>), sub(kN<T>), mx(kN<T>), mn(kN<T>);
    for (int i = 0; i < kN<T>; ++i) {
      add[i] = addRef(x[i], y[i]);
      sub[i] = subRef(x[i], y[i]);
      mx[i] = maxRef(x[i], y[i]);
      mn[i] = minRef(x[i], y[i]);
    }
    // Sums and differences may create a NaN, as inf + -inf does, whose sign and payload are left
    // open. The extrema return one of their operands, so they are held to its exact bits, NaN
    // included.
    expectLanes<T>(L::add(a, b), add, true, "add");
    expectLanes<T>(L::sub(a, b), sub, true, "sub");
    expectLanes<T>(L::max(a, b), mx, false, "max");
    expectLanes<T>(L::min(a, b), mn, false, "min");
    // The saturating forms are compared for 8-bit and 16-bit integers. For other types the branch
    // is discarded at compile time, so Lanes<T> need not have adds or subs there.
    if constexpr (sizeof(T) <= 2 && std::is_integral_v<T>) {
      std::vector<T> adds(kN<T>), subs(kN<T>);
      for (int i = 0; i < kN<T>; ++i) {
        // Widening the first operand makes the whole sum 64-bit, so nothing is lost before the
        // clamp.
        adds[i] = saturated<T>(int64_t{x[i]} + y[i]);
        subs[i] = saturated<T>(int64_t{x[i]} - y[i]);
      }
      expectLanes<T>(L::adds(a, b), adds, false, "adds");
      expectLanes<T>(L::subs(a, b), subs, false, "subs");
    }
  });
}

// The float rule on the values where it decides: the second operand wins
// unless the first is strictly larger (smaller).
TEST(LanesFloat, NaNsAndSignedZerosGiveTheSecondOperand) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float a, b, max, min;
  } cases[] = {
      {nan, 1.0f, 1.0f, 1.0f},     {1.0f, nan, nan, nan}, {-0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, -0.0f, -0.0f, -0.0f}, {inf, nan, nan, nan},  {-inf, inf, inf, -inf},
  };
  using L = Lanes<float>;
  for (const auto& c : cases) {
    // set1 puts the operand into all four lanes, and lane 3, the last, is read back. For {nan, 1}
    // the comparison nan > 1 is false, so the result is 1.
    const float mx = toVector<float>(L::max(L::set1(c.a), L::set1(c.b)))[3];
    const float mn = toVector<float>(L::min(L::set1(c.a), L::set1(c.b)))[3];
    EXPECT_TRUE(sameBits(mx, c.max) || (std::isnan(mx) && std::isnan(c.max))) << c.a << " " << c.b;
    EXPECT_TRUE(sameBits(mn, c.min) || (std::isnan(mn) && std::isnan(c.min))) << c.a << " " << c.b;
    // The sign is checked apart from the value because the NaN branch above accepts a NaN of
    // either sign.
    EXPECT_EQ(std::signbit(mx), std::signbit(c.max));
    EXPECT_EQ(std::signbit(mn), std::signbit(c.min));
  }
}

TYPED_TEST(LanesTest, SetZeroAndSelect) {
  using T = TypeParam;
  using L = Lanes<T>;
  for (T v : interestingValues<T>()) {
    expectLanes<T>(L::set1(v), std::vector<T>(kN<T>, v), false, "set1");
  }
  expectLanes<T>(L::zero(), std::vector<T>(kN<T>, T(0)), false, "zero");
  // Mask lanes alternate all ones and zero.
  std::vector<T> a(kN<T>), b(kN<T>), want(kN<T>);
  alignas(16) unsigned char mask[16];
  for (int i = 0; i < kN<T>; ++i) {
    // The two sources share no value, so a lane taken from the wrong one shows. With four lanes
    // the expected result is 100, 2, 102, 4. The largest value, 115, still fits int8_t.
    a[i] = static_cast<T>(i + 1);
    b[i] = static_cast<T>(100 + i);
    want[i] = i % 2 ? a[i] : b[i];
    // Sets whole lanes through their bytes, because all ones in a float lane is a NaN pattern that
    // is easier to write as bytes than as a value.
    std::memset(mask + i * sizeof(T), i % 2 ? 0xff : 0, sizeof(T));
  }
  V<T> m;
  std::memcpy(&m, mask, 16);
  expectLanes<T>(L::select(m, fromArray(a.data()), fromArray(b.data())), want, false, "select");
}

// Whole-vector moves at every byte offset (unaligned), at 16-byte
// boundaries (aligned, streaming), and through each store policy.
TYPED_TEST(LanesTest, WholeLoadsAndStores) {
  using T = TypeParam;
  using L = Lanes<T>;
  std::vector<T> src(kN<T>);
  const auto vals = interestingValues<T>();
  // The step of 7 shares no factor with the list lengths 32, 33 and 40, so the lanes get different
  // entries. For float and double, lane 1 takes entry 10, a quiet NaN, whose bits the moves must
  // keep.
  for (int i = 0; i < kN<T>; ++i) src[i] = vals[(i * 7 + 3) % vals.size()];
  const V<T> v = fromArray(src.data());
  alignas(16) unsigned char raw[64];
  for (int off = 0; off < 16; ++off) {
    auto* p = reinterpret_cast<T*>(raw + off);
    std::memset(raw, 0x5a, sizeof raw);
    L::store(p, v);
    // The store must write its 16 bytes and leave the neighbours on both sides at the 0x5a
    // pattern. At offset 0 there is no byte before it to look at.
    ASSERT_EQ(std::memcmp(raw + off, src.data(), 16), 0) << off;
    ASSERT_EQ(raw[off + 16], 0x5a);
    if (off > 0) { ASSERT_EQ(raw[off - 1], 0x5a); }
    expectLanes<T>(L::load(p), src, false, "load");
  }
  // raw is 16-byte aligned, so raw + 16 is too, with bytes 15 and 32 as the neighbours to watch.
  auto* a = reinterpret_cast<T*>(raw + 16);
  // After a successful comparison the buffer is refilled, so the next kind of store cannot pass on
  // bytes left by the previous one.
  const auto check = [&](const char* what) {
    ASSERT_EQ(std::memcmp(a, src.data(), 16), 0) << what;
    ASSERT_EQ(raw[15], 0x5a) << what;
    ASSERT_EQ(raw[32], 0x5a) << what;
    std::memset(raw, 0x5a, sizeof raw);
  };
  std::memset(raw, 0x5a, sizeof raw);
  L::storeAligned(a, v);
  check("storeAligned");
  // check has refilled raw by now, so the expected lanes are read from raw itself and not from
  // src.
  expectLanes<T>(L::loadAligned(a),
                 std::vector<T>(reinterpret_cast<T*>(raw + 16), reinterpret_cast<T*>(raw + 32)),
                 false, "loadAligned");
  L::stream(a, v);
  // Streaming writes are weakly ordered; the fence puts them ahead of later stores.
  _mm_sfence();
  check("stream");
  L::template put<Store::Unaligned>(a, v);
  check("put Unaligned");
  L::template put<Store::Aligned>(a, v);
  check("put Aligned");
  L::template put<Store::Streaming>(a, v);
  _mm_sfence();
  check("put Streaming");
  // putAs takes the policy as a run-time value where put takes it as a template argument. The
  // fence is needed for the streaming policy and does no harm after the others.
  for (Store s : {Store::Unaligned, Store::Aligned, Store::Streaming}) {
    pxl::putAs(s, a, v);
    _mm_sfence();
    check("putAs");
  }
}

// Partial moves of n = 0..kCount elements with the guard page right after
// the last element and right before the first: a byte read or written
// beyond the n elements faults.
TYPED_TEST(LanesTest, PartialMovesTouchOnlyTheirElements) {
  using T = TypeParam;
  using L = Lanes<T>;
  const auto vals = interestingValues<T>();
  std::vector<T> src(kN<T>);
  for (int i = 0; i < kN<T>; ++i) src[i] = vals[(i * 5 + 2) % vals.size()];
  const V<T> v = fromArray(src.data());
  for (int n = 0; n <= kN<T>; ++n) {
    for (auto tight : {GuardedBuffer::Tight::End, GuardedBuffer::Tight::Start}) {
      // The buffer holds exactly n elements, and n = 0 gives an empty one whose pointer must not
      // be touched at all. That is why the memcpy and memset calls are guarded by n > 0.
      GuardedBuffer buf(n * sizeof(T), tight);
      auto* p = reinterpret_cast<T*>(buf.data());
      if (n > 0) std::memcpy(p, src.data(), n * sizeof(T));
      // Lanes from n upwards must load as zero: with n = 3 of four floats, the expected lanes are
      // the first three of src and then 0.
      std::vector<T> want(kN<T>, T(0));
      std::copy(src.begin(), src.begin() + n, want.begin());
      expectLanes<T>(L::loadPartial(p, n), want, false, "loadPartial");

      // Wipes the elements first, so the comparison can succeed only if storePartial wrote them.
      if (n > 0) std::memset(p, 0x5a, n * sizeof(T));
      L::storePartial(p, v, n);
      if (n > 0) {
        ASSERT_EQ(std::memcmp(p, src.data(), n * sizeof(T)), 0) << "storePartial " << n;
      }
    }
    // An odd address: elements need not be naturally aligned.
    GuardedBuffer odd(n * sizeof(T) + 1);
    auto* q = reinterpret_cast<T*>(odd.data() + 1);
    if (n > 0) std::memcpy(q, src.data(), n * sizeof(T));
    std::vector<T> want(kN<T>, T(0));
    std::copy(src.begin(), src.begin() + n, want.begin());
    expectLanes<T>(L::loadPartial(q, n), want, false, "loadPartial odd");
    odd.data()[0] = 0x5a;
    // Storing zeros over the copied elements lets the loop below check each byte written, while
    // the 0x5a in front shows that nothing went before q.
    L::storePartial(q, L::zero(), n);
    ASSERT_EQ(odd.data()[0], 0x5a);
    for (int i = 0; i < n * static_cast<int>(sizeof(T)); ++i) ASSERT_EQ(odd.data()[1 + i], 0);
  }
}

// The policies: the lane-wise extremum equals the scalar one, and a number
// wins over NaN under NumberWins.
template <class Op, class T>
void checkPolicy() {
  forEveryPair<T>([](V<T> a, V<T> b, const T* x, const T* y) {
    std::vector<T> want(kN<T>);
    // The scalar form of the same policy supplies the expectation, so this proves agreement, not
    // that the rule itself is right. Fixed results are checked separately in the test below.
    for (int i = 0; i < kN<T>; ++i) want[i] = Op::ext(x[i], y[i]);
    expectLanes<T>(Op::template vext<T>(a, b), want, false, "vext");
  });
}

TYPED_TEST(LanesTest, PoliciesAgreeWithTheirScalarForms) {
  using T = TypeParam;
  checkPolicy<pxl::MaxOp, T>();
  checkPolicy<pxl::MinOp, T>();
  checkPolicy<pxl::MaxNumOp, T>();
  checkPolicy<pxl::MinNumOp, T>();
  if constexpr (std::is_floating_point_v<T>) {
    const T nan = std::numeric_limits<T>::quiet_NaN();
    EXPECT_EQ(pxl::MaxNumOp::ext<T>(T(2), nan), T(2));
    EXPECT_EQ(pxl::MinNumOp::ext<T>(nan, T(2)), T(2));
    EXPECT_TRUE(std::isnan(pxl::MaxNumOp::ext<T>(nan, nan)));
    // The neutral value must lose to or equal whatever it meets. For floats that takes an
    // infinity: a maximum started from lowest() would give a wrong answer for data holding nothing
    // but -inf.
    EXPECT_EQ(pxl::MaxOp::neutral<T>(), -std::numeric_limits<T>::infinity());
    EXPECT_EQ(pxl::MinOp::neutral<T>(), std::numeric_limits<T>::infinity());
  } else {
    // For uint8_t these are 0 for the maximum and 255 for the minimum.
    EXPECT_EQ(pxl::MaxOp::neutral<T>(), std::numeric_limits<T>::lowest());
    EXPECT_EQ(pxl::MinOp::neutral<T>(), std::numeric_limits<T>::max());
  }
}

}  // namespace
