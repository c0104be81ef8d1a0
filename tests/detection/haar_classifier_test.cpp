// Building Haar stages: the stored order and records, the checks and what a
// failed constructor leaves at the caller's pointer, turning classifiers,
// the window size and allocation failures.
#include <gtest/gtest.h>

#include <vector>

#include "core/pxl_internal.h"
#include "detection/haar/haar_state.h"
#include "detection/haar_fixture.h"
#include "support/fake_core.h"

namespace {

using haartest::Description;
using pxl::haar::Stage;

// Reinterprets the opaque handle as the library's internal stage record so that tests can read its
// fields directly. The cast checks nothing, so T must be the element type the stage was built
// with.
template <class T>
Stage<T>* view(HaarClassifierState* s) {
  return reinterpret_cast<Stage<T>*>(s);
}

bool same(ImagePoint a, ImagePoint b) { return a.x == b.x && a.y == b.y; }

// Classifiers of 1, 3, 2, 4, 2 and 3 rectangles, each rectangle marked by
// its classifier in x.
template <class T>
Description<T> mixedCounts() {
  // Every value encodes its origin, so a record copied to the wrong place shows up. Classifier 3,
  // rectangle 2 becomes {3, 2, 3, 2} with weight 32, and that classifier has threshold 3 and
  // values 103 and 203.
  Description<T> d;
  const int counts[] = {1, 3, 2, 4, 2, 3};
  for (int i = 0; i < 6; ++i) {
    std::vector<ImageRect> r;
    std::vector<T> w;
    for (int k = 0; k < counts[i]; ++k) {
      r.push_back({i, k, 1 + k, 2});
      w.push_back(static_cast<T>(10 * i + k));
    }
    d.add(r, w, static_cast<T>(i), static_cast<T>(100 + i), static_cast<T>(200 + i));
  }
  return d;
}

// Empty fixture: it exists so that each typed test runs once for float stages and once for int32_t
// stages.
template <class T>
class HaarBuild : public ::testing::Test {};
using Forms = ::testing::Types<float, int32_t>;
TYPED_TEST_SUITE(HaarBuild, Forms);

TYPED_TEST(HaarBuild, StoresTwoThenThreeThenTheRestWithUprightCorners) {
  const auto d = mixedCounts<TypeParam>();
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  const Stage<TypeParam>* s = view<TypeParam>(st.s);
  EXPECT_EQ(s->nClassifiers, 6);
  EXPECT_EQ(s->nRects, 15);
  EXPECT_EQ(s->nRectsStored, 15);
  // The two group fields are running ends, not separate sizes. Stored classifiers 0 and 1 have two
  // rectangles, 2 and 3 have three, and nTwoThreeRect is therefore 4.
  EXPECT_EQ(s->nTwoRect, 2);
  EXPECT_EQ(s->nTwoThreeRect, 4);
  EXPECT_EQ(s->flags, 0);
  // Caller indices in stored order. From counts {1, 3, 2, 4, 2, 3} come the pairs 2 and 4, the
  // triples 1 and 5, then 0 and 3 with one and four rectangles. Within a group the caller's order
  // is kept.
  const int expected[] = {2, 4, 1, 5, 0, 3};
  // The feature records are expected to start right behind the last classifier record, so their
  // address is computed from the classifier array.
  const auto* firstFeature =
      reinterpret_cast<const pxl::haar::Feature<TypeParam>*>(s->pClassifiers + s->nClassifiers);
  const pxl::haar::Feature<TypeParam>* next = firstFeature;
  for (int c = 0; c < 6; ++c) {
    const auto& k = s->pClassifiers[c];
    const int i = expected[c];
    // The caller's index sits above the low eight bits, and bit 0 marks a turned classifier. An
    // upright classifier 2 therefore reads 512.
    EXPECT_EQ(k.tiltWord, i << 8);
    EXPECT_EQ(k.nRects, d.counts[i]);
    EXPECT_EQ(k.threshold, static_cast<TypeParam>(i));
    EXPECT_EQ(k.val1, static_cast<TypeParam>(100 + i));
    EXPECT_EQ(k.val2, static_cast<TypeParam>(200 + i));
    EXPECT_EQ(k.pFeatures, next);  // groups contiguous, in stored order
    for (int r = 0; r < k.nRects; ++r) {
      const auto& f = k.pFeatures[r];
      const int w = 1 + r;
      // Corners are exclusive at the right and bottom: x + w and y + h, here with y = r and h = 2.
      EXPECT_TRUE(same(f.br, {i + w, r + 2}) && same(f.bl, {i, r + 2}) && same(f.tr, {i + w, r}) &&
                  same(f.tl, {i, r}));
      EXPECT_EQ(f.weight, static_cast<TypeParam>(10 * i + r));
    }
    next += k.nRects;
  }
  // The window is the largest x + w by the largest y + h, and the two may come from different
  // classifiers. The width 8 comes from classifier 5 (x 5, w 3), the height 5 from the fourth
  // rectangle of classifier 3.
  EXPECT_EQ(haartest::windowOf<TypeParam>(st.s).width, 5 + 3);
  EXPECT_EQ(haartest::windowOf<TypeParam>(st.s).height, 3 + 2);
}

TYPED_TEST(HaarBuild, TiltedConstructorKeepsCallerOrderAndHangsRectangles) {
  auto d = mixedCounts<TypeParam>();
  for (auto& r : d.rects) r.x += 2;  // height 2 needs x >= 1
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, true, &st.s), StatusOk);
  const Stage<TypeParam>* s = view<TypeParam>(st.s);
  EXPECT_EQ(s->flags, 1);
  // Without regrouping there are no runs of two or three rectangles to announce, so both ends stay
  // 0 although such classifiers are present.
  EXPECT_EQ(s->nTwoRect, 0);
  EXPECT_EQ(s->nTwoThreeRect, 0);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(s->pClassifiers[c].tiltWord, (c << 8) | 1);
    const auto& f = s->pClassifiers[c].pFeatures[0];
    // First rectangle of each classifier, with y = 0. The top left corner stays in place, the
    // width runs down to the right and the height down to the left. For c = 0, (2, 0, 1, 2) gives
    // br (1, 3), bl (0, 2) and tr (3, 1).
    const int x = c + 2, w = 1, h = 2;
    EXPECT_TRUE(same(f.br, {x + w - h, w + h}) && same(f.bl, {x - h, h}) &&
                same(f.tr, {x + w, w}) && same(f.tl, {x, 0}));
  }
  // Largest x + w and y + w + h.
  const RoiSize win = haartest::windowOf<TypeParam>(st.s);
  EXPECT_EQ(win.width, 7 + 3);
  EXPECT_EQ(win.height, 3 + 4 + 2);
}

TYPED_TEST(HaarBuild, EmptyStageHasNoWindow) {
  Description<TypeParam> d;
  d.add({{0, 0, 1, 1}}, {1}, 0, 0, 0);  // arrays that are not null
  for (bool tilted : {false, true}) {
    HaarClassifierState* s = nullptr;
    // The explicit length 0 overrides the description's own length of 1; leaving it out would
    // build one classifier.
    ASSERT_EQ(haartest::build(d, tilted, &s, 0), StatusOk);
    const RoiSize win = haartest::windowOf<TypeParam>(s);
    EXPECT_EQ(win.width, 0);
    EXPECT_EQ(win.height, 0);
    const uint8_t none = 1;
    // An empty stage from the tilted constructor already counts as turned and refuses another
    // turn, while the upright one accepts the call.
    EXPECT_EQ(haartest::tilt<TypeParam>(&none, 1, s), tilted ? StatusBadArgument : StatusOk);
    // The 32s free is used for both element types here, and the fixture's Stage uses the 32f one
    // for both, so neither may refuse a stage of the other form.
    EXPECT_EQ(pxliHaarClassifierFree_32s(s), StatusOk);
  }
}

// Bad descriptions: the status, and what is left at the caller's pointer.
TYPED_TEST(HaarBuild, ChecksInOrderAndCallerPointerAfterFailure) {
  const bool isFloat = std::is_same_v<TypeParam, float>;
  // An address that is only compared, never dereferenced. It tells a pointer left alone apart from
  // one set to null.
  auto* const sentinel = reinterpret_cast<HaarClassifierState*>(0x1234);
  struct Case {
    const char* what;
    ImageRect rect;
    int count;
    bool tilted;
    StatusCode status;
    bool nulled;  // whether the caller's pointer becomes null
  };
  // A count of 0 leaves the pointer alone in both forms. For a bad rectangle, the upright float
  // constructor leaves it alone too, while the int32_t and tilted ones null it. In the overflow
  // case 0x7ffffff0 + 0x20 is 0x80000010, just past the largest int32_t.
  const Case cases[] = {
      {"count 0", {0, 0, 1, 1}, 0, false, StatusBadSize, false},
      {"width 0", {0, 0, 0, 1}, 1, false, StatusBadArgument, !isFloat},
      {"x -1", {-1, 0, 1, 1}, 1, false, StatusBadArgument, !isFloat},
      {"y -1", {0, -1, 1, 1}, 1, false, StatusBadArgument, !isFloat},
      {"height 0", {3, 0, 1, 0}, 1, false, StatusBadArgument, !isFloat},
      {"tilted width 0", {3, 0, 0, 1}, 1, true, StatusBadArgument, true},
      {"tilted height x + 2", {3, 0, 2, 5}, 1, true, StatusBadArgument, true},
      {"corner beyond 32 bits", {0x7ffffff0, 0, 0x20, 1}, 1, false, StatusBadArgument, !isFloat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Description<TypeParam> d;
    d.add({{1, 1, 2, 2}}, {1}, 0, 1, 2);  // a good classifier first
    d.add({c.rect}, {1}, 0, 1, 2);
    // add() took the count from the rectangle list, which is 1, so the count 0 case has to be
    // written in afterwards.
    d.counts[1] = c.count;
    HaarClassifierState* s = sentinel;
    EXPECT_EQ(haartest::build(d, c.tilted, &s), c.status);
    EXPECT_EQ(s, c.nulled ? nullptr : sentinel);
  }
  // The height limit of tilted rectangles is inclusive.
  Description<TypeParam> d;
  // x - h is 3 - 4 = -1, the lowest accepted corner; the height 5 case above reaches -2.
  d.add({{3, 0, 2, 4}}, {1}, 0, 1, 2);
  haartest::Stage st;
  EXPECT_EQ(haartest::build(d, true, &st.s), StatusOk);

  HaarClassifierState* s = sentinel;
  const int one = 1;
  const ImageRect r{0, 0, 1, 1};
  const TypeParam v[1] = {1};
  // Calls the constructors directly, because the fixture's build() cannot pass null arrays and
  // reads a length of -1 as "use the description's length".
  auto call = [&](HaarClassifierState** pp, const ImageRect* rr, const TypeParam* w,
                  const TypeParam* t, const TypeParam* a, const TypeParam* b, const int* n,
                  int len) {
    if constexpr (std::is_same_v<TypeParam, float>)
      return pxliHaarClassifierInitAlloc_32f(pp, rr, w, t, a, b, n, len);
    else
      return pxliHaarClassifierInitAlloc_32s(pp, rr, w, t, a, b, n, len);
  };
  EXPECT_EQ(call(nullptr, &r, v, v, v, v, &one, 1), StatusNullPointer);
  EXPECT_EQ(call(&s, nullptr, v, v, v, v, &one, 1), StatusNullPointer);
  EXPECT_EQ(call(&s, &r, v, v, v, nullptr, &one, 1), StatusNullPointer);
  EXPECT_EQ(call(&s, &r, v, v, v, v, nullptr, 1), StatusNullPointer);
  EXPECT_EQ(call(&s, &r, v, v, v, v, &one, -1), StatusBadSize);
  // Null arguments and a negative length are rejected before the caller's pointer is written, in
  // both forms.
  EXPECT_EQ(s, sentinel);
  EXPECT_EQ(pxliHaarClassifierFree_32f(nullptr), StatusNullPointer);
  EXPECT_EQ(pxliHaarClassifierFree_32s(nullptr), StatusNullPointer);
  RoiSize size;
  EXPECT_EQ(pxliGetHaarClassifierSize_32f(nullptr, &size), StatusNullPointer);
  // In the float run this stage has the wrong form for the 32s call, yet the null pointer is what
  // gets reported, so that check comes first.
  EXPECT_EQ(pxliGetHaarClassifierSize_32s(st.s, nullptr), StatusNullPointer);
}

TYPED_TEST(HaarBuild, AllocationFailureLeavesCallerPointer) {
  fakecore::Scope scope;
  auto* const sentinel = reinterpret_cast<HaarClassifierState*>(0x1234);
  Description<TypeParam> d;
  d.add({{0, 0, 0, 1}}, {1}, 0, 1, 2);  // bad, but the allocation fails first
  for (bool tilted : {false, true}) {
    HaarClassifierState* s = sentinel;
    fakecore::failAllocationAfter(0);
    const StatusCode st = haartest::build(d, tilted, &s);
    // The upright float constructor validates before it allocates; the others allocate first and
    // so report the missing memory instead of the zero width. They null the caller's pointer only
    // for a bad rectangle found after a successful allocation.
    if (std::is_same_v<TypeParam, float> && !tilted)
      EXPECT_EQ(st, StatusBadArgument);  // refused before allocating
    else
      EXPECT_EQ(st, StatusNoMemory);
    EXPECT_EQ(s, sentinel);
  }
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

// A rectangle (4, 2, 3, 5) turned both ways, as pxlcv.h describes the two
// turns above pxliTiltHaarFeatures_32f.
TYPED_TEST(HaarBuild, TiltTurnsBothWaysAndOnlyOnce) {
  struct Case {
    int flag;
    ImagePoint br, bl, tr, tl;
  };
  // With flag 1 the top left corner stays at (4, 2) and bl is (x - h, y + h) = (-1, 7). With flag
  // 0 the turn goes the other way: bl is (x - h, y) = (-1, 2), tl is (x + w - h, y - w) = (2, -1),
  // and br lands on the old bottom left corner (4, 7).
  for (const Case& c :
       {Case{1, {2, 10}, {-1, 7}, {7, 5}, {4, 2}}, Case{0, {4, 7}, {-1, 2}, {7, 4}, {2, -1}}}) {
    Description<TypeParam> d;
    d.add({{4, 2, 3, 5}}, {1}, 0, 1, 2);
    haartest::Stage st;
    ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
    // The mask value 9 shows that a nonzero byte other than 1 selects a classifier, while the
    // stored mark is still 1.
    const uint8_t zero = 0, on = 9;
    EXPECT_EQ(haartest::tilt<TypeParam>(&zero, c.flag, st.s), StatusOk);
    EXPECT_EQ(view<TypeParam>(st.s)->flags, 0);  // still open
    EXPECT_EQ(haartest::tilt<TypeParam>(&on, c.flag, st.s), StatusOk);
    const auto* s = view<TypeParam>(st.s);
    EXPECT_EQ(s->flags, 1);
    EXPECT_EQ(s->pClassifiers[0].tiltWord, 1);
    const auto& f = s->pClassifiers[0].pFeatures[0];
    EXPECT_TRUE(same(f.br, c.br) && same(f.bl, c.bl) && same(f.tr, c.tr) && same(f.tl, c.tl));
    EXPECT_EQ(haartest::tilt<TypeParam>(&on, c.flag, st.s), StatusBadArgument);
    // The stage is already turned at this point, so the null checks must come before the refusal
    // of a second turn.
    EXPECT_EQ(haartest::tilt<TypeParam>(nullptr, c.flag, st.s), StatusNullPointer);
    EXPECT_EQ(haartest::tilt<TypeParam>(&on, c.flag, nullptr), StatusNullPointer);
  }
}

// The mask is read by the caller's index: the first caller classifier (3
// rectangles) is stored second.
TYPED_TEST(HaarBuild, TiltFindsClassifiersByCallerIndex) {
  Description<TypeParam> d;
  d.add({{3, 3, 1, 1}, {3, 3, 1, 1}, {3, 3, 1, 1}}, {1, 1, 1}, 0, 1, 2);
  d.add({{5, 5, 1, 1}, {5, 5, 1, 1}}, {1, 1}, 0, 1, 2);
  d.add({{2, 2, 1, 1}, {2, 2, 1, 1}, {2, 2, 1, 1}, {2, 2, 1, 1}}, {1, 1, 1, 1}, 0, 1, 2);
  haartest::Stage st;
  ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
  const uint8_t mask[] = {1, 0, 0};
  ASSERT_EQ(haartest::tilt<TypeParam>(mask, 1, st.s), StatusOk);
  const auto* s = view<TypeParam>(st.s);
  // Stored order is caller 1, 0, 2. The value 1 << 8 here is caller index 1, not turned; the plain
  // 1 in the next record is caller index 0 with the turned bit set.
  EXPECT_EQ(s->pClassifiers[0].tiltWord, 1 << 8);
  EXPECT_EQ(s->pClassifiers[1].tiltWord, 1);
  EXPECT_EQ(s->pClassifiers[2].tiltWord, 2 << 8);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(same(s->pClassifiers[1].pFeatures[k].bl, {2, 4}));
  EXPECT_TRUE(same(s->pClassifiers[0].pFeatures[0].bl, {5, 6}));  // untouched
  // Turning changes corners and marks but does not regroup, so the group ends keep their values.
  EXPECT_EQ(s->nTwoRect, 1);
  EXPECT_EQ(s->nTwoThreeRect, 2);
}

// A turned corner more than one element above or left of the window is
// refused, and the refused call changes nothing; -1 is still inside.
TYPED_TEST(HaarBuild, TiltRefusesCornersOutsideTheWindow) {
  struct Case {
    ImageRect r;
    int flag;
    StatusCode status;
  };
  const Case cases[] = {
      {{0, 0, 2, 1}, 1, StatusOk},           // x - h = -1
      {{0, 0, 2, 2}, 1, StatusBadArgument},  // x - h = -2
      {{1, 1, 2, 2}, 0, StatusOk},           // y - w = -1, x - h = -1
      {{1, 0, 2, 2}, 0, StatusBadArgument},  // y - w = -2
      {{0, 3, 1, 2}, 0, StatusBadArgument},  // x - h = -2
  };
  for (const Case& c : cases) {
    Description<TypeParam> d;
    // This classifier can be turned either way and is stored ahead of the one under test. If
    // corners were changed while still being checked, it would already be turned when the second
    // is refused.
    d.add({{6, 6, 2, 2}}, {1}, 0, 1, 2);
    d.add({c.r}, {1}, 0, 1, 2);
    haartest::Stage st;
    ASSERT_EQ(haartest::build(d, false, &st.s), StatusOk);
    const uint8_t mask[] = {1, 1};
    EXPECT_EQ(haartest::tilt<TypeParam>(mask, c.flag, st.s), c.status);
    const auto* s = view<TypeParam>(st.s);
    if (c.status != StatusOk) {
      EXPECT_EQ(s->flags, 0);
      EXPECT_EQ(s->pClassifiers[0].tiltWord, 0);
      // (8, 8) is the upright corner; a turn would have moved it to (6, 10) with flag 1 or (6, 8)
      // with flag 0.
      EXPECT_TRUE(same(s->pClassifiers[0].pFeatures[0].br, {8, 8}));
    }
  }
}

TEST(HaarBuild, StateOfTheOtherFormIsRefused) {
  Description<float> f;
  f.add({{1, 1, 2, 2}}, {1}, 0, 1, 2);
  Description<int32_t> i;
  i.add({{1, 1, 2, 2}}, {1}, 0, 1, 2);
  haartest::Stage fs, is;
  ASSERT_EQ(haartest::build(f, false, &fs.s), StatusOk);
  ASSERT_EQ(haartest::build(i, false, &is.s), StatusOk);
  const uint8_t on = 1;
  RoiSize size;
  EXPECT_EQ(pxliTiltHaarFeatures_32s(&on, 1, fs.s), StatusBadArgument);
  EXPECT_EQ(pxliTiltHaarFeatures_32f(&on, 1, is.s), StatusBadArgument);
  EXPECT_EQ(pxliGetHaarClassifierSize_32s(fs.s, &size), StatusBadArgument);
  EXPECT_EQ(pxliGetHaarClassifierSize_32f(is.s, &size), StatusBadArgument);
  // The refused call must not have marked the stage as turned, which would block a later turn
  // through the matching function.
  EXPECT_EQ(view<float>(fs.s)->flags, 0);
}

}  // namespace
