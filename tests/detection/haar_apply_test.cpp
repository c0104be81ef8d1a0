// Evaluating Haar stages: every form against the plain evaluator on the
// library's own integral images (upright, tilted and turned stages, odd
// widths, padded rows, sparse masks), the boundary decisions, the scale
// factor, empty stages, the checks and allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <type_traits>
#include <vector>

#include "core/pxl_internal.h"
#include "detection/haar_fixture.h"
#include "support/fake_core.h"

namespace {

using haarref::Lie;
using haartest::Apply;
using haartest::Description;
using haartest::GuardedImage;

// How the stage of a run is made.
enum class Make { Upright, Tilted, TurnedHanging, TurnedStanding };

// Types of one form: state values T, integral elements E, norm elements N.
template <class T, class E, class N>
struct FormTypes {
  using State = T;
  using Elem = E;
  using Norm = N;
};

// Builds a random stage, applies it with `form` and compares the mask and
// the count with the evaluator.
template <class T, class E, class N>
void compareWithReference(Apply form, Make make, int classifiers, RoiSize roi, uint32_t seed,
                          int scaleFactor = 0) {
  // Names the case in every failure reported from here on, since all the combinations share these
  // assertions.
  SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " make "
                                  << static_cast<int>(make) << " n " << classifiers << " "
                                  << roi.width << "x" << roi.height << " seed " << seed);
  const Description<T> d = haartest::randomStage<T>(seed, classifiers);
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, make == Make::Tilted, &st.s), StatusOk);
  // The evaluator works from its own list of classifiers, so each change made to the stage has to
  // be repeated in weak.
  auto weak = d.weak(make == Make::Tilted ? Lie::Hanging : Lie::Upright);
  if (make == Make::TurnedHanging || make == Make::TurnedStanding) {
    std::vector<uint8_t> mask(d.counts.size());
    std::mt19937 g(seed + 1);
    for (size_t i = 0; i < mask.size(); ++i) {
      // About half of the classifiers are turned. Any nonzero byte selects one, so values from 1
      // to 200 are used and not just 1.
      mask[i] = g() % 2 ? static_cast<uint8_t>(1 + g() % 200) : 0;
      if (mask[i]) weak[i].lie = make == Make::TurnedHanging ? Lie::Hanging : Lie::Standing;
    }
    // The middle argument chooses the direction: nonzero (5 here) for hanging, 0 for standing,
    // matching the lie given to weak above.
    ASSERT_EQ(haartest::tilt<T>(mask.data(), make == Make::TurnedHanging ? 5 : 0, st.s), StatusOk);
  }
  // Read after the turning, so that the integral images are made for the stage in the shape it is
  // applied in.
  const RoiSize window = haartest::windowOf<T>(st.s);
  haartest::Integrals<E> img(roi, window, seed + 2);
  // Both steps are wider than the rows, by 8 bytes here and 3 in the mask, so the kernel has to
  // step by bytes and leave the mask's padding alone.
  GuardedImage<N> norm(roi.width, roi.height, 1, 4 * roi.width + 8);
  GuardedImage<uint8_t> mask(roi.width, roi.height, 1, roi.width + 3);
  std::mt19937 g(seed + 3);
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      // Float norms run from 0.5 to 2.498, integer norms from 1 to 4; none is zero, so the norm
      // always has a part in the comparison.
      if constexpr (std::is_same_v<N, float>)
        norm.at(x, y) = 0.5f + static_cast<float>(g() % 1000) / 500.0f;
      else
        norm.at(x, y) = static_cast<N>(1 + g() % 4);
      // Sparse rows and whole empty groups of four, and kept values like 7.
      mask.at(x, y) = (y % 3 == 1 && x < 8) || g() % 3 == 0 ? 0 : static_cast<uint8_t>(1 + g() % 9);
    }
  // Small images could end up with an empty mask; this window guarantees at least one sum for the
  // median.
  mask.at(0, 0) = 1;

  const bool mixed = haartest::isMixed(form);
  const bool grouped = make != Make::Tilted;
  // Float sums depend on the order of addition, so the evaluator has to add the classifiers in the
  // order the stage stores them.
  const auto order = haarref::storedOrder(weak, grouped);
  // The integral type is tested first, then the norm type. The mixed flag matters to this choice
  // only when both are integers.
  const haarref::Arith arith = std::is_same_v<E, float>   ? haarref::Arith::Float
                               : std::is_same_v<N, float> ? haarref::Arith::IntThenFloat
                               : mixed                    ? haarref::Arith::IntMixed
                                                          : haarref::Arith::IntPlain;
  // Stage sums of every masked window; the stage threshold is their median,
  // so both verdicts occur.
  std::vector<T> sums(static_cast<size_t>(roi.width) * roi.height);
  // Holds the sums of the masked windows only. It is reordered to find the median, while sums
  // stays indexed by position for the verdicts.
  std::vector<T> masked;
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      if (!mask.at(x, y)) continue;
      haarref::Reader<E> up = [&](int cx, int cy) { return img.upright.at(x + cx, y + cy); };
      // The tilted image is read one column and one row further in than the upright one for the
      // same window.
      haarref::Reader<E> tl = [&](int cx, int cy) { return img.tilted.at(x + 1 + cx, y + 1 + cy); };
      const T sum =
          haarref::stageSum<T, E, N>(weak, order, arith, mixed, form == Apply::Plain32f && grouped,
                                     up, tl, norm.at(x, y), scaleFactor);
      sums[static_cast<size_t>(y) * roi.width + x] = sum;
      masked.push_back(sum);
    }
  ASSERT_FALSE(masked.empty());
  // Puts the median in place without a full sort; of five sums it is the one at index 2. That sum
  // is not below the threshold, so at least one window is kept.
  std::nth_element(masked.begin(), masked.begin() + masked.size() / 2, masked.end());
  const T stageThreshold = masked[masked.size() / 2];
  std::vector<uint8_t> expectMask = mask.pixels();
  int expectKept = 0;
  for (size_t i = 0; i < expectMask.size(); ++i) {
    if (!expectMask[i]) continue;
    // The comparison is strict: a window whose sum equals the threshold stays and is counted.
    if (stageThreshold > sums[i])
      expectMask[i] = 0;
    else
      ++expectKept;
  }
  // Starts at a value no count can have, so a kernel that never writes it is noticed.
  int kept = -1;
  ASSERT_EQ(haartest::apply(form, img.upright.data(), img.upright.step(), img.tilted.data(),
                            img.tilted.step(), norm.data(), norm.step(), mask.data(), mask.step(),
                            roi, &kept, stageThreshold, st.s, scaleFactor),
            StatusOk);
  EXPECT_EQ(kept, expectKept);
  EXPECT_EQ(mask.pixels(), expectMask);
  EXPECT_TRUE(mask.paddingIntact());
  EXPECT_GT(expectKept, 0);
}

template <class Types>
class HaarApply : public ::testing::Test {};

// Ties the three element types to the plain and the mixed form working on them, so that a typed
// test can run both on the same data.
struct Float32 {
  using T = float;
  using E = float;
  using N = float;
  static constexpr Apply kPlain = Apply::Plain32f, kMixed = Apply::Mixed32f;
};
struct Int32Float {
  using T = float;
  using E = int32_t;
  using N = float;
  static constexpr Apply kPlain = Apply::Plain32s32f, kMixed = Apply::Mixed32s32f;
};
struct Int32 {
  using T = int32_t;
  using E = int32_t;
  using N = int32_t;
  static constexpr Apply kPlain = Apply::Plain32s, kMixed = Apply::Mixed32s;
};
using AllForms = ::testing::Types<Float32, Int32Float, Int32>;
TYPED_TEST_SUITE(HaarApply, AllForms);

// The widths include single windows, a full group of four and rows with a remainder, such as 37 =
// 9 * 4 + 1. Five sizes, three lengths, four kinds of stage and two forms make 120 runs per type,
// each with its own seed.
TYPED_TEST(HaarApply, MatchesEvaluatorOnRandomStages) {
  using P = TypeParam;
  const RoiSize sizes[] = {{37, 9}, {1, 5}, {4, 3}, {19, 1}, {263, 2}};  // 263: past a chunk
  uint32_t seed = 11;
  for (RoiSize roi : sizes)
    for (int n : {1, 6, 23})
      for (Make make : {Make::Upright, Make::Tilted, Make::TurnedHanging, Make::TurnedStanding})
        for (Apply form : {P::kPlain, P::kMixed})
          compareWithReference<typename P::T, typename P::E, typename P::N>(form, make, n, roi,
                                                                            ++seed);
}

TEST(HaarApply, MixedIntegerScaleFactorMatchesEvaluator) {
  // Only zero and negative factors go to the mixed form, because a positive one is rejected as a
  // bad argument.
  for (int sf : {0, -2, -5, -64, -65})
    compareWithReference<int32_t, int32_t, int32_t>(Apply::Mixed32s, Make::TurnedHanging, 9,
                                                    {13, 4}, 100 + sf, sf);
  // The plain form ignores the scale factor.
  compareWithReference<int32_t, int32_t, int32_t>(Apply::Plain32s, Make::Upright, 9, {13, 4}, 7, 3);
}

// One classifier of one 1x1 rectangle on an image of ones: W = weight.
template <class P>
struct Unit {
  using T = typename P::T;
  using E = typename P::E;
  using N = typename P::N;
  explicit Unit(RoiSize roi = {5, 2})
      : roi(roi),
        up(roi.width + 2, roi.height + 2, 1),
        tl(roi.width + 3, roi.height + 3, 1),
        norm(roi.width, roi.height, 1),
        mask(roi.width, roi.height, 1) {
    // The product x * y is the integral of an image of ones: a 1x1 rectangle gives (x+1)(y+1) -
    // (x+1)y - x(y+1) + xy = 1.
    for (int y = 0; y < up.height(); ++y)
      for (int x = 0; x < up.width(); ++x) up.at(x, y) = static_cast<E>(x * y);  // unit pixels
    for (int y = 0; y < tl.height(); ++y)
      for (int x = 0; x < tl.width(); ++x) tl.at(x, y) = 0;
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        norm.at(x, y) = 1;
        // Column 1 is masked out in both rows, which leaves 8 of the default 10 windows to count.
        mask.at(x, y) = static_cast<uint8_t>(x == 1 ? 0 : 7);
      }
  }
  StatusCode run(Apply form, HaarClassifierState* s, T threshold, int* kept, int sf = 0) {
    return haartest::apply(form, up.data(), up.step(), tl.data(), tl.step(), norm.data(),
                           norm.step(), mask.data(), mask.step(), roi, kept, threshold, s, sf);
  }
  RoiSize roi;
  GuardedImage<E> up, tl;
  GuardedImage<N> norm;
  GuardedImage<uint8_t> mask;
};

// Equal values decide for val2 and for keeping; masked windows stay 0 and
// are not counted; kept windows keep their byte.
TYPED_TEST(HaarApply, EqualityKeepsAndSelectsSecondValue) {
  using P = TypeParam;
  using T = typename P::T;
  Description<T> d;
  d.add({{0, 0, 1, 1}}, {3}, 3, 10, 4);  // threshold x 1 = 3 = W: val2
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  for (Apply form : {P::kPlain, P::kMixed}) {
    // The classifier yields val2 = 4. The threshold 4 > 4 is false and keeps all 8 windows, while
    // 5 > 4 clears them.
    for (T stage : {T(4), T(5)}) {
      // A run can clear mask bytes, so each one starts from a fresh mask.
      Unit<P> u;
      int kept = -1;
      ASSERT_EQ(u.run(form, st.s, stage, &kept), StatusOk);
      const bool keep = stage == 4;
      EXPECT_EQ(kept, keep ? 8 : 0);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(u.mask.at(x, y), x == 1 || !keep ? 0 : 7);
    }
  }
}

// A stage without classifiers sums to 0 in every form, the plain forms over
// integer integral images included: it needs no corner table, and asking for
// none is not a lack of memory.
TYPED_TEST(HaarApply, EmptyStageComparesZero) {
  using P = TypeParam;
  using T = typename P::T;
  Description<T> d;
  d.add({{0, 0, 1, 1}}, {1}, 0, 0, 0);
  haartest::Stage st;
  // The last argument builds the stage with no classifiers, although the description contains one.
  ASSERT_EQ(haartest::build(d, false, &st.s, 0), StatusOk);
  for (Apply form : {P::kPlain, P::kMixed})
    for (T stage : {T(1), T(0), T(-1)}) {
      Unit<P> u;
      int kept = -1;
      ASSERT_EQ(u.run(form, st.s, stage, &kept), StatusOk);
      // The empty sum is 0, so 1 > 0 rejects every window, while 0 and -1 keep all 8.
      EXPECT_EQ(kept, stage > 0 ? 0 : 8);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(u.mask.at(x, y), stage > 0 || x == 1 ? 0 : 7);
    }
}

TYPED_TEST(HaarApply, ChecksInOrderWriteNothing) {
  using P = TypeParam;
  using T = typename P::T;
  using E = typename P::E;
  using N = typename P::N;
  Description<T> d;
  d.add({{0, 0, 1, 1}}, {1}, 0, 1, 2);
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  // A valid stage of the other value type, float against integer, for the check that the state
  // fits the form.
  Description<std::conditional_t<std::is_same_v<T, float>, int32_t, float>> other;
  other.add({{0, 0, 1, 1}}, {1}, 0, 1, 2);
  haartest::Stage wrong;
  ASSERT_EQ(haartest::build(other, false, &wrong.s), StatusOk);
  // Not null, but not readable memory either: the size checks that use these pointers must fail
  // before anything is read through them.
  const E* const src = reinterpret_cast<const E*>(16);
  const N* const nrm = reinterpret_cast<const N*>(16);
  for (Apply form : {P::kPlain, P::kMixed}) {
    Unit<P> u;
    int kept = -1;
    const RoiSize roi{5, 2};
    const E* up = u.up.data();
    const E* tl = u.tl.data();
    auto call = [&](const E* a, int as, const E* t, int ts, const N* n, int ns, uint8_t* m, int ms,
                    RoiSize r, int* k, HaarClassifierState* s, int sf = 0) {
      return haartest::apply(form, a, as, t, ts, n, ns, m, ms, r, k, T(0), s, sf);
    };
    uint8_t* m = u.mask.data();
    const N* n = u.norm.data();
    const int ss = u.up.step(), ts = u.tl.step(), ns = u.norm.step(), ms = u.mask.step();
    EXPECT_EQ(call(nullptr, ss, tl, ts, n, ns, m, ms, roi, &kept, st.s), StatusNullPointer);
    EXPECT_EQ(call(up, ss, tl, ts, nullptr, ns, m, ms, roi, &kept, st.s), StatusNullPointer);
    EXPECT_EQ(call(up, ss, tl, ts, n, ns, nullptr, ms, roi, &kept, st.s), StatusNullPointer);
    EXPECT_EQ(call(up, ss, tl, ts, n, ns, m, ms, roi, nullptr, st.s), StatusNullPointer);
    EXPECT_EQ(call(up, ss, tl, ts, n, ns, m, ms, roi, &kept, nullptr), StatusNullPointer);
    EXPECT_EQ(call(src, ss, tl, ts, nrm, ns, m, ms, {0, 2}, &kept, st.s), StatusBadSize);
    EXPECT_EQ(call(src, ss, tl, ts, nrm, ns, m, ms, {5, 0}, &kept, st.s), StatusBadSize);
    // Rows are 5 elements of 4 bytes, so 19 is one byte short of the 20 needed; likewise 4 for the
    // mask's 5 bytes.
    EXPECT_EQ(call(up, 19, tl, ts, n, ns, m, ms, roi, &kept, st.s), StatusBadStep);
    EXPECT_EQ(call(up, ss, tl, ts, n, 19, m, ms, roi, &kept, st.s), StatusBadStep);
    EXPECT_EQ(call(up, ss, tl, ts, n, ns, m, 4, roi, &kept, st.s), StatusBadStep);
    // The steps 30, 22 and 26 are long enough for a row but not multiples of 4, so they reach the
    // later check with its own status.
    EXPECT_EQ(call(up, 30, tl, ts, n, ns, m, ms, roi, &kept, st.s), StatusStepNotElementMultiple);
    EXPECT_EQ(call(up, ss, tl, ts, n, 22, m, ms, roi, &kept, st.s), StatusStepNotElementMultiple);
    // The tilted image is checked only here, as part of what the mixed forms require.
    if (haartest::isMixed(form)) {
      EXPECT_EQ(call(up, ss, nullptr, ts, n, ns, m, ms, roi, &kept, st.s), StatusNullPointer);
      EXPECT_EQ(call(up, ss, tl, 19, n, ns, m, ms, roi, &kept, st.s), StatusBadStep);
      EXPECT_EQ(call(up, ss, tl, 26, n, ns, m, ms, roi, &kept, st.s), StatusStepNotElementMultiple);
    }
    if (form == Apply::Mixed32s) {
      EXPECT_EQ(call(up, ss, tl, ts, n, ns, m, ms, roi, &kept, st.s, 1), StatusBadArgument);
    }
    EXPECT_EQ(call(up, ss, tl, ts, n, ns, m, ms, roi, &kept, wrong.s), StatusBadArgument);
    // After all the failing calls the count and the mask must be as they started. This has to come
    // before the successful call below, which may write both.
    EXPECT_EQ(kept, -1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(u.mask.at(x, y), x == 1 ? 0 : 7);
    // Tight steps are accepted.
    GuardedImage<uint8_t> tight(5, 2, 1, 5);
    // With a step equal to the width the rows lie end to end, so one index runs over all ten
    // bytes.
    for (int i = 0; i < 10; ++i) tight.data()[i] = 1;
    GuardedImage<N> tn(5, 2, 1, 20);
    for (int i = 0; i < 10; ++i) tn.data()[i] = 1;
    EXPECT_EQ(call(up, ss, tl, ts, tn.data(), 20, tight.data(), 5, roi, &kept, st.s), StatusOk);
  }
}

TYPED_TEST(HaarApply, PlainFormsReportMissingCornerTable) {
  using P = TypeParam;
  using T = typename P::T;
  fakecore::Scope scope;
  Description<T> d;
  d.add({{0, 0, 1, 1}}, {3}, 3, 10, 4);
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  Unit<P> u;
  int kept = -1;
  // Set after the stage is built, so that only the allocations of the apply calls are affected.
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(u.run(P::kPlain, st.s, T(100), &kept), StatusNoMemory);
  // A failed allocation must leave both the count and the mask untouched.
  EXPECT_EQ(kept, -1);
  EXPECT_EQ(u.mask.at(0, 0), 7);
  EXPECT_EQ(u.run(P::kMixed, st.s, T(100), &kept), StatusOk);  // allocates nothing
  // The mixed form still runs while allocations fail. Its sum of 4 is below 100, so no window is
  // kept.
  EXPECT_EQ(kept, 0);
}

}  // namespace

namespace {

// Terms of 1, 1e8 and -1e8: added in order they give 0, added as
// (w1 r1 + w2 r2) + w0 r0 they give 1. Only the plain 32f form uses the
// second order, and only for stored three-rectangle classifiers.
TEST(HaarApply, ThreeRectangleOrderOfThePlainFloatForm) {
  struct Case {
    Apply form;
    bool tiltedConstructor;
    float expected;  // the classifier's value: val1 = 10 when 0.5 > W
  };
  // Near 1e8 neighbouring floats are 8 apart, so 1 + 1e8 rounds back to 1e8 and the sum in order
  // is 0. Then 0.5 > 0 selects 10, whereas the other order gives 1 and selects 4.
  const Case cases[] = {
      {Apply::Plain32f, false, 4}, {Apply::Mixed32f, false, 10}, {Apply::Mixed32f, true, 10}};
  for (const Case& c : cases) {
    Description<float> d;
    d.add({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, {1.0f, 1e8f, -1e8f}, 0.5f, 10, 4);
    haartest::Stage st;
    ASSERT_EQ(haartest::build(d, c.tiltedConstructor, &st.s), StatusOk);
    Unit<Float32> u;
    // Every turned unit square sums to 1 on this tilted image.
    for (int y = 0; y < u.tl.height(); ++y)
      for (int x = 0; x < u.tl.width(); ++x) u.tl.at(x, y) = static_cast<float>(y * (y - 1) / 2);
    int kept = -1;
    // The two runs enclose the classifier's value: it reaches expected but not expected + 0.5. The
    // keeping run goes first, because it leaves the mask full for the second.
    ASSERT_EQ(u.run(c.form, st.s, c.expected, &kept), StatusOk);
    EXPECT_EQ(kept, 8);
    ASSERT_EQ(u.run(c.form, st.s, c.expected + 0.5f, &kept), StatusOk);
    EXPECT_EQ(kept, 0);
  }
  Description<float> d;
  d.add({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, {1.0f, 1e8f, -1e8f}, 0.5f, 10, 4);
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  Unit<Int32Float> u;
  int kept = -1;
  // A threshold of 10 keeps windows only if the classifier gave val1, as the other value, 4, would
  // clear them. So this plain form adds the three terms in order.
  ASSERT_EQ(u.run(Apply::Plain32s32f, st.s, 10.0f, &kept), StatusOk);
  EXPECT_EQ(kept, 8);
}

}  // namespace
