// Opening, closing, top-hat, black-hat and gradient against two reference
// passes (each replicating its own input's edges) and the clipped
// differences; the state's life cycle and checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "morph_fixture.h"
#include "support/fake_core.h"
#include "support/ref_minmax.h"

namespace {

using namespace morphtest;

template <class P>
class MorphAdv : public ::testing::Test {};

TYPED_TEST_SUITE(MorphAdv, Forms);

struct AdvFree {
  void operator()(MorphAdvState* s) const { pxliMorphAdvFree(s); }
};
using AdvPtr = std::unique_ptr<MorphAdvState, AdvFree>;

enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };

template <class T, int CH>
std::vector<T> reference(Op op, const std::vector<T>& src, int w, int h, const Mask& m,
                         ImagePoint a) {
  const Mask t = refmorph::turned(m);
  const ImagePoint ta{m.w - 1 - a.x, m.h - 1 - a.y};
  auto pass = [&](const std::vector<T>& in, const Mask& mm, ImagePoint aa, bool dil) {
    return refmorph::flat(in, w, h, CH, mm, aa.x, aa.y, dil);
  };
  switch (op) {
    case kOpen: return pass(pass(src, m, a, false), t, ta, true);
    case kClose: return pass(pass(src, m, a, true), t, ta, false);
    case kTophat:
      return refmorph::differencePositive(src, pass(pass(src, m, a, false), t, ta, true));
    case kBlackhat:
      return refmorph::differencePositive(pass(pass(src, m, a, true), t, ta, false), src);
    default: return refmorph::differencePositive(pass(src, m, a, true), pass(src, m, a, false));
  }
}

template <class T, int CH>
StatusCode run(Op op, const T* s, int ss, T* d, int ds, RoiSize r, int border, MorphAdvState* st) {
  using A = Api<T, CH>;
  const auto fn = op == kOpen       ? A::open
                  : op == kClose    ? A::close
                  : op == kTophat   ? A::tophat
                  : op == kBlackhat ? A::blackhat
                                    : A::gradient;
  return fn(s, ss, d, ds, r, border, st);
}

template <class T, int CH>
void checkAll(MorphAdvState* st, const Mask& m, ImagePoint a, int w, int h, uint32_t seed,
              const std::vector<T>* pixels = nullptr) {
  const std::vector<T> src = pixels ? *pixels : randomPixels<T>(w, h, CH, seed);
  auto in = image<T>(w, h, CH, 1 + seed % 3);
  put(in, src);
  for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
    auto out = image<T>(w, h, CH, 2);
    ASSERT_EQ((run<T, CH>(op, in.data(), in.step(), out.data(), out.step(), {w, h}, 1, st)),
              StatusOk);
    ASSERT_TRUE(out.paddingIntact());
    ASSERT_TRUE(sameBits(out.pixels(), reference<T, CH>(op, src, w, h, m, a)))
        << "op " << op << " mask " << m.w << "x" << m.h << " anchor " << a.x << "," << a.y
        << " roi " << w << "x" << h;
  }
}

// Asymmetric masks with off-centre anchors show that the second pass takes
// the turned mask; states from Init (forced arbitrary) and InitAlloc alike.
TYPED_TEST(MorphAdv, MatchesReference) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  const std::vector<std::pair<Mask, ImagePoint>> masks = {
      {lopsided(), {1, 0}},   {lopsided(), {1, 3}},   {randomMask(4, 3, 21), {0, 2}},
      {filled(3, 2), {2, 1}}, {disc(2), {2, 2}},      {Mask{3, 1, {1, 1, 0}}, {0, 0}},
      {empty(3, 3), {1, 1}},  {filled(1, 1), {0, 0}}, {cross(5, 3), {1, 1}}};
  uint32_t seed = 1;
  for (const auto& [m, a] : masks)
    for (RoiSize r : {RoiSize{17, 13}, RoiSize{2, 3}, RoiSize{40, 5}}) {
      // The differences run on the subtraction's team; its size must not matter.
      fakecore::setTeamSize(1 + seed % 3);
      int size = 0;
      ASSERT_EQ(A::advGetSize(r, m.bits.data(), {m.w, m.h}, &size), StatusOk);
      pxltest::GuardedBuffer buf((static_cast<size_t>(size) + 15) & ~size_t{15});
      pxltest::fillGarbage(buf.data(), buf.size(), seed);  // nothing may depend on it
      auto* st = reinterpret_cast<MorphAdvState*>(buf.data());
      ASSERT_EQ(A::advInit(st, r, m.bits.data(), {m.w, m.h}, a), StatusOk);
      checkAll<T, CH>(st, m, a, r.width, r.height, ++seed);
      MorphAdvState* raw = nullptr;
      ASSERT_EQ(A::advInitAlloc(&raw, r, m.bits.data(), {m.w, m.h}, a), StatusOk);
      AdvPtr alloc(raw);
      checkAll<T, CH>(alloc.get(), m, a, r.width, r.height, seed);
      // A narrower ROI with more rows fits while its temporary image does.
      auto pitch = [](int width) {
        return (width * CH * static_cast<int>(sizeof(T)) + 31) / 32 * 32;
      };
      if (r.width > 4 && (r.height + 1) * pitch(r.width / 2) <= r.height * pitch(r.width))
        checkAll<T, CH>(alloc.get(), m, a, r.width / 2, r.height + 1, seed);
    }
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

// Negative float differences, NaN and -0.0 all come out as +0.0.
TEST(MorphAdvFloat, DifferencesClampToPositiveZero) {
  const int w = 19, h = 7;
  const float inf = std::numeric_limits<float>::infinity();
  // Zeros of both signs, infinities (inf - inf is NaN) and a few numbers.
  const float pool[] = {0.0f, -0.0f, inf, -inf, -5.0f, 2.0f, 0.0f, -0.0f};
  std::vector<float> src(static_cast<size_t>(w) * h);
  std::mt19937 g(5);
  for (auto& v : src) v = pool[g() % 8];
  auto in = image<float>(w, h, 1);
  put(in, src);
  const std::vector<std::pair<Mask, ImagePoint>> masks = {
      {filled(3, 1), {1, 0}}, {disc(1), {1, 1}}, {randomMask(3, 3, 4), {0, 2}}};
  for (const auto& [m, a] : masks)
    for (bool alloc : {true, false}) {
      MorphAdvState* raw = nullptr;
      std::vector<uint64_t> block;
      if (alloc) {
        ASSERT_EQ(pxliMorphAdvInitAlloc_32f_C1R(&raw, {w, h}, m.bits.data(), {m.w, m.h}, a),
                  StatusOk);
      } else {
        int size = 0;
        ASSERT_EQ(pxliMorphAdvGetSize_32f_C1R({w, h}, m.bits.data(), {m.w, m.h}, &size), StatusOk);
        block.resize(static_cast<size_t>(size) / 8 + 1);
        raw = reinterpret_cast<MorphAdvState*>(block.data());
        ASSERT_EQ(pxliMorphAdvInit_32f_C1R(raw, {w, h}, m.bits.data(), {m.w, m.h}, a), StatusOk);
      }
      for (Op op : {kTophat, kBlackhat, kGradient}) {
        auto out = image<float>(w, h, 1);
        ASSERT_EQ((run<float, 1>(op, in.data(), in.step(), out.data(), out.step(), {w, h}, 1, raw)),
                  StatusOk);
        const auto want = reference<float, 1>(op, src, w, h, m, a);
        const auto got = out.pixels();
        for (size_t k = 0; k < got.size(); ++k) {
          EXPECT_FALSE(std::isnan(got[k])) << k;
          EXPECT_FALSE(std::signbit(got[k])) << k;
          EXPECT_EQ(got[k], want[k]) << "op " << op << " element " << k;
        }
      }
      if (alloc) pxliMorphAdvFree(raw);
    }
}

TYPED_TEST(MorphAdv, StateChecks) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  const Mask m = disc(1);
  const uint8_t* p = m.bits.data();
  int size = -1;
  EXPECT_EQ(A::advGetSize({10, 0}, p, {3, 3}, &size), StatusBadSize);
  EXPECT_EQ(A::advGetSize({10, 5}, p, {3, 3}, nullptr), StatusNullPointer);
  EXPECT_EQ(A::advGetSize({0, 5}, p, {3, 3}, &size), StatusBadSize);
  EXPECT_EQ(A::advGetSize({10, 5}, nullptr, {3, 3}, &size), StatusNullPointer);
  EXPECT_EQ(A::advGetSize({1 << 27, 64}, p, {3, 3}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
  std::vector<uint64_t> block(4096, 0);
  auto* st = reinterpret_cast<MorphAdvState*>(block.data());
  EXPECT_EQ(A::advInit(st, {10, 0}, p, {3, 3}, {1, 1}), StatusBadSize);
  EXPECT_EQ(A::advInit(nullptr, {10, 5}, p, {3, 3}, {1, 1}), StatusNullPointer);
  EXPECT_EQ(A::advInit(st, {10, 5}, p, {3, 3}, {3, 1}), StatusBadAnchor);
  EXPECT_EQ(block[0], 0u);
  MorphAdvState* out = reinterpret_cast<MorphAdvState*>(0x1);
  EXPECT_EQ(A::advInitAlloc(nullptr, {10, 5}, p, {3, 3}, {1, 1}), StatusNullPointer);
  EXPECT_EQ(A::advInitAlloc(&out, {10, 0}, p, {3, 3}, {1, 1}), StatusNoMemory);
  EXPECT_EQ(A::advInitAlloc(&out, {10, 5}, p, {3, 3}, {-1, 1}), StatusBadAnchor);
  // Every allocation of InitAlloc may fail; nothing stays allocated.
  for (int n = 0; n < 9; ++n) {
    fakecore::failAllocationAfter(n);
    const StatusCode s = A::advInitAlloc(&out, {10, 5}, p, {3, 3}, {1, 1});
    fakecore::failAllocationAfter(-1);
    if (s == StatusOk) {
      EXPECT_EQ(pxliMorphAdvFree(out), StatusOk);
      break;
    }
    EXPECT_EQ(s, StatusNoMemory);
    EXPECT_EQ(out, reinterpret_cast<MorphAdvState*>(0x1));
    EXPECT_EQ(fakecore::liveBlocks(), 0);
  }
  EXPECT_EQ(fakecore::liveBlocks(), 0);
  EXPECT_EQ(pxliMorphAdvFree(nullptr), StatusNullPointer);
  // The caller's mask is never written.
  const Mask before = lopsided();
  Mask mm = before;
  ASSERT_EQ(A::advGetSize({10, 5}, mm.bits.data(), {5, 4}, &size), StatusOk);
  std::vector<uint64_t> big(static_cast<size_t>(size) / 8 + 1);
  ASSERT_EQ(A::advInit(reinterpret_cast<MorphAdvState*>(big.data()), {10, 5}, mm.bits.data(),
                       {5, 4}, {1, 0}),
            StatusOk);
  EXPECT_EQ(mm.bits, before.bits);
}

TYPED_TEST(MorphAdv, OperationChecks) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  const Mask m = disc(1);
  MorphAdvState* raw = nullptr;
  ASSERT_EQ(A::advInitAlloc(&raw, {10, 6}, m.bits.data(), {3, 3}, {1, 1}), StatusOk);
  AdvPtr st(raw);
  auto in = image<T>(12, 8, CH);
  auto out = image<T>(12, 8, CH);
  const int s = in.step(), o = out.step(), row = 10 * CH * static_cast<int>(sizeof(T));
  for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
    const auto before = out.pixels();
    auto r = [&](const T* a, int as, T* b, int bs, RoiSize roi, int border, MorphAdvState* sp) {
      return run<T, CH>(op, a, as, b, bs, roi, border, sp);
    };
    EXPECT_EQ(r(nullptr, s, out.data(), o, {10, 6}, 1, st.get()), StatusNullPointer);
    EXPECT_EQ(r(in.data(), s, nullptr, o, {10, 6}, 1, st.get()), StatusNullPointer);
    EXPECT_EQ(r(in.data(), s, out.data(), o, {10, 6}, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(r(in.data(), s, out.data(), o, {10, 0}, 1, st.get()), StatusBadSize);
    EXPECT_EQ(r(in.data(), row - 1, out.data(), o, {10, 6}, 1, st.get()), StatusBadStep);
    if (sizeof(T) == 4) {
      EXPECT_EQ(r(in.data(), s, out.data(), o + 2, {10, 6}, 3, st.get()),
                StatusStepNotElementMultiple);
      EXPECT_EQ(r(in.data(), row - 4, out.data(), o + 2, {10, 6}, 3, st.get()), StatusBadStep);
    }
    for (int border : {0, 2, 3, 4})
      EXPECT_EQ(r(in.data(), s, out.data(), o, {10, 6}, border, st.get()), StatusBadArgument);
    EXPECT_EQ(r(in.data(), s, out.data(), o, {10, 7}, 1, st.get()), StatusBadSize);
    EXPECT_EQ(r(in.data(), s, out.data(), o, {11, 1}, 1, st.get()), StatusBadSize);
    EXPECT_TRUE(sameBits(out.pixels(), before));
    EXPECT_EQ(r(in.data(), s, out.data(), o, {10, 5}, 1, st.get()), StatusOk);
  }
  // A state of another element type or channel count.
  using Other = std::conditional_t<std::is_same_v<T, float>, uint8_t, float>;
  MorphAdvState* wrong = nullptr;
  ASSERT_EQ((Api<Other, CH>::advInitAlloc(&wrong, {10, 6}, m.bits.data(), {3, 3}, {1, 1})),
            StatusOk);
  AdvPtr wrongPtr(wrong);
  EXPECT_EQ((run<T, CH>(kOpen, in.data(), s, out.data(), o, {10, 6}, 1, wrong)), StatusBadArgument);
}

TEST(MorphAdvState, TempSizeOfThreeChannelState) {
  const Mask m = disc(1);
  int size = 0;
  ASSERT_EQ(pxliMorphAdvGetSize_8u_C3R({100, 10}, m.bits.data(), {3, 3}, &size), StatusOk);
  std::vector<uint64_t> block(static_cast<size_t>(size) / 8 + 1);
  auto* st = reinterpret_cast<MorphAdvState*>(block.data());
  ASSERT_EQ(pxliMorphAdvInit_8u_C3R(st, {100, 10}, m.bits.data(), {3, 3}, {1, 1}), StatusOk);
  // The temporary image's size is the fourth field of the header.
  int32_t tempSize = 0;
  std::memcpy(&tempSize, reinterpret_cast<uint8_t*>(st) + 24, 4);
  EXPECT_EQ(tempSize, 3200);
}

}  // namespace

namespace {

// Large images: the flat passes run in bands over the team and the
// difference is taken on each band as its rows finish (rectangles), or over
// the team afterwards (other masks). Every team gives the bits of one thread,
// and one thread gives the reference.
TYPED_TEST(MorphAdv, TeamsGiveOneThreadsBits) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  fakecore::setThreadLimit(8);
  const int w = 67, h = (5 << 16) / (67 * CH * static_cast<int>(sizeof(T))) + 5;
  const std::vector<T> src = randomPixels<T>(w, h, CH, 41);
  auto in = image<T>(w, h, CH);
  put(in, src);
  const std::vector<std::pair<Mask, ImagePoint>> masks = {
      {filled(3, 3), {1, 1}}, {filled(7, 5), {6, 0}}, {filled(2, 9), {0, 4}}, {disc(2), {2, 2}}};
  for (const auto& [m, a] : masks) {
    MorphAdvState* raw = nullptr;
    ASSERT_EQ(A::advInitAlloc(&raw, {w, h}, m.bits.data(), {m.w, m.h}, a), StatusOk);
    AdvPtr st(raw);
    for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
      const auto want = reference<T, CH>(op, src, w, h, m, a);
      for (int team : {1, 2, 3, 8}) {
        fakecore::setTeamSize(team);
        auto out = image<T>(w, h, CH, 2);
        ASSERT_EQ(
            (run<T, CH>(op, in.data(), in.step(), out.data(), out.step(), {w, h}, 1, st.get())),
            StatusOk);
        ASSERT_TRUE(out.paddingIntact());
        ASSERT_TRUE(sameBits(out.pixels(), want))
            << "op " << op << " mask " << m.w << "x" << m.h << " team " << team;
      }
    }
  }
}

}  // namespace

namespace {

template <class T, int CH>
std::vector<T> byFilters(Op op, const std::vector<T>& src, int w, int h) {
  auto pass = [&](const std::vector<T>& in, bool max) { return filter3<T, CH>(in, w, h, max); };
  switch (op) {
    case kOpen: return pass(pass(src, false), true);
    case kClose: return pass(pass(src, true), false);
    case kTophat: return refmorph::differencePositive(src, pass(pass(src, false), true));
    case kBlackhat: return refmorph::differencePositive(pass(pass(src, true), false), src);
    default: return refmorph::differencePositive(pass(src, true), pass(src, false));
  }
}

// Zeros and NaNs of both signs, infinities and +-1: which operand each
// comparison keeps shows in the bits.
template <class T>
std::vector<T> orderPixels(size_t count, uint32_t seed) {
  if constexpr (!std::is_same_v<T, float>) {
    return specialPixels<T>(count, seed);
  } else {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, nan, -nan};
    std::vector<float> v(count);
    std::mt19937 g(seed);
    for (auto& x : v) x = pool[g() % 8];
    return v;
  }
}

// The centred 3x3 square of every composite operation, on both sides of
// the size from which it runs row by row (6 x 6 with room for the row
// buffers in the temporary image), every width 1 to 70 and a frame-wide
// row, heights 1 to 13 (single rows and pairs of rows, odd and even counts,
// so the last pair is whole or cut short), uneven steps and 16-byte aligned
// rows, a state in a guarded block of the queried size full of garbage.
TYPED_TEST(MorphAdv, CentredSquareKeepsTheFiltersBits) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  const Mask m = filled(3, 3);
  uint32_t seed = 100;
  std::vector<int> widths;
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  widths.push_back(1920);
  std::vector<std::pair<int, int>> sizes;
  for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
    for (int w : widths)
      if (w != 1920 || h >= 5) sizes.emplace_back(w, h);
  // Heights around a band of rows walked down at a time (whole, one row
  // short or over, the last band a single row) on widths around whole
  // strips of 32 bytes.
  for (int h : {31, 32, 33, 34, 65})
    for (int w : {31, 32, 33, 64, 65, 1920}) sizes.emplace_back(w, h);
  for (const auto& [w, h] : sizes) {
    const RoiSize r{w, h};
    int size = 0;
    ASSERT_EQ(A::advGetSize(r, m.bits.data(), {3, 3}, &size), StatusOk);
    pxltest::GuardedBuffer buf((static_cast<size_t>(size) + 7) & ~size_t{7});
    pxltest::fillGarbage(buf.data(), buf.size(), ++seed);
    auto* st = reinterpret_cast<MorphAdvState*>(buf.data());
    ASSERT_EQ(A::advInit(st, r, m.bits.data(), {3, 3}, {1, 1}), StatusOk);
    const size_t count = static_cast<size_t>(w) * h * CH;
    const std::vector<T> src = seed % 3 == 0   ? randomPixels<T>(w, h, CH, seed)
                               : seed % 3 == 1 ? specialPixels<T>(count, seed)
                                               : orderPixels<T>(count, seed);
    // Half the sources on 16-byte row boundaries, half off them.
    auto in = seed % 4 < 2 ? alignedImage<T>(w, h, CH) : image<T>(w, h, CH, 1 + seed % 3);
    put(in, src);
    for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
      auto out = image<T>(w, h, CH, 2 + seed % 5);
      ASSERT_EQ((run<T, CH>(op, in.data(), in.step(), out.data(), out.step(), r, 1, st)), StatusOk);
      ASSERT_TRUE(out.paddingIntact());
      ASSERT_TRUE(sameBits(out.pixels(), byFilters<T, CH>(op, src, w, h)))
          << "op " << op << " roi " << w << "x" << h;
    }
  }
}

// Rows a multiple of 2048 bytes apart, and images past their share of the
// cache (a cache of 64 bytes), sweep rows where the strips would lose: the
// reference's bits either way, on widths on both sides of whole strips,
// heights with whole and cut-short pairs of rows and bands.
TYPED_TEST(MorphAdv, CentredSquareRowSweepKeepsTheReferenceBits) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  const Mask m = filled(3, 3);
  uint32_t seed = 500;
  for (int cache : {64, 1 << 30})
    for (int w : {17, 18, 31, 32, 33, 64, 65, 1920})
      for (int h : {6, 7, 13, 34}) {
        fakecore::setCacheSize(cache);
        const int row = w * CH * static_cast<int>(sizeof(T));
        const int step = cache == 64 ? row + 4 * static_cast<int>(sizeof(T)) : (row + 2047) & ~2047;
        const RoiSize r{w, h};
        const std::vector<T> src = randomPixels<T>(w, h, CH, ++seed);
        pxltest::GuardedImage<T> in(w, h, CH, step);
        put(in, src);
        MorphAdvState* raw = nullptr;
        ASSERT_EQ(A::advInitAlloc(&raw, r, m.bits.data(), {3, 3}, {1, 1}), StatusOk);
        AdvPtr st(raw);
        auto pass = [&](const std::vector<T>& v, bool max) {
          return pxltest::minmax::refRect(v, w, h, CH, RoiSize{3, 3}, ImagePoint{1, 1}, max);
        };
        for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
          const std::vector<T> want =
              op == kOpen       ? pass(pass(src, false), true)
              : op == kClose    ? pass(pass(src, true), false)
              : op == kTophat   ? refmorph::differencePositive(src, pass(pass(src, false), true))
              : op == kBlackhat ? refmorph::differencePositive(pass(pass(src, true), false), src)
                                : refmorph::differencePositive(pass(src, true), pass(src, false));
          pxltest::GuardedImage<T> out(w, h, CH, step);
          ASSERT_EQ((run<T, CH>(op, in.data(), in.step(), out.data(), out.step(), r, 1, st.get())),
                    StatusOk);
          ASSERT_TRUE(sameBits(out.pixels(), want))
              << "op " << op << " roi " << w << "x" << h << " step " << step;
        }
      }
}

// Tall images split over the team, with the special values: every team
// gives the filters' bits.
TYPED_TEST(MorphAdv, CentredSquareTeamsKeepTheFiltersBits) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  fakecore::setThreadLimit(8);
  const Mask m = filled(3, 3);
  for (int w : {6, 61}) {
    const int h = (9 << 16) / (w * CH * static_cast<int>(sizeof(T))) + 3;
    const std::vector<T> src = orderPixels<T>(static_cast<size_t>(w) * h * CH, 7 + w);
    auto in = image<T>(w, h, CH, 1);
    put(in, src);
    MorphAdvState* raw = nullptr;
    ASSERT_EQ(A::advInitAlloc(&raw, {w, h}, m.bits.data(), {3, 3}, {1, 1}), StatusOk);
    AdvPtr st(raw);
    for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
      const auto want = byFilters<T, CH>(op, src, w, h);
      for (int team : {1, 2, 3, 8}) {
        fakecore::setTeamSize(team);
        auto out = image<T>(w, h, CH, 2);
        ASSERT_EQ(
            (run<T, CH>(op, in.data(), in.step(), out.data(), out.step(), {w, h}, 1, st.get())),
            StatusOk);
        ASSERT_TRUE(sameBits(out.pixels(), want)) << "op " << op << " w " << w << " team " << team;
      }
    }
  }
}

// An opening or closing whose destination is its source reads the whole
// source before it writes: the same result as into another image.
TYPED_TEST(MorphAdv, OpenAndCloseInPlace) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  const int w = 23, h = 17;
  for (const Mask& m : {filled(3, 3), disc(2)}) {
    MorphAdvState* raw = nullptr;
    ASSERT_EQ(A::advInitAlloc(&raw, {w, h}, m.bits.data(), {m.w, m.h}, {m.w / 2, m.h / 2}),
              StatusOk);
    AdvPtr st(raw);
    const std::vector<T> src = randomPixels<T>(w, h, CH, 9);
    for (Op op : {kOpen, kClose}) {
      auto img = image<T>(w, h, CH);
      auto out = image<T>(w, h, CH);
      put(img, src);
      ASSERT_EQ(
          (run<T, CH>(op, img.data(), img.step(), out.data(), out.step(), {w, h}, 1, st.get())),
          StatusOk);
      ASSERT_EQ(
          (run<T, CH>(op, img.data(), img.step(), img.data(), img.step(), {w, h}, 1, st.get())),
          StatusOk);
      EXPECT_TRUE(sameBits(img.pixels(), out.pixels())) << "op " << op << " mask " << m.w;
    }
  }
}

}  // namespace
