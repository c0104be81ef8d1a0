// Grey-scale dilation and erosion against the plain windowed extremum of
// source plus structuring value, with asymmetric structuring functions.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "morph_fixture.h"
#include "support/fake_core.h"

namespace {

using namespace morphtest;

// Runs both operations on generated images and compares each result bit for bit with
// refmorph::gray, which is given the raw structuring values. GrayApi picks the exports and the
// value type for a pixel type, so one typed test body covers 8u and 32f. The comparison tests get
// a state from initAlloc, hand it to a GrayPtr and pass it to check with the values, mask size and
// anchor it was built from. The argument test builds its states in zeroed blocks of its own and
// goes through the refused calls before a good one.
struct GrayFree {
  void operator()(MorphGrayState* s) const { pxliMorphGrayFree_8u_C1R(s); }
};
using GrayPtr = std::unique_ptr<MorphGrayState, GrayFree>;

template <class T>
struct GrayApi;
// Byte images take int32_t structuring values, so a test can pass values outside the byte range,
// negative ones included.
template <>
struct GrayApi<uint8_t> {
  using V = int32_t;
  static constexpr auto getSize = pxliMorphGrayGetSize_8u_C1R;
  static constexpr auto init = pxliMorphGrayInit_8u_C1R;
  static constexpr auto initAlloc = pxliMorphGrayInitAlloc_8u_C1R;
  static constexpr auto dilate = pxliGrayDilateBorder_8u_C1R;
  static constexpr auto erode = pxliGrayErodeBorder_8u_C1R;
};
template <>
struct GrayApi<float> {
  using V = float;
  static constexpr auto getSize = pxliMorphGrayGetSize_32f_C1R;
  static constexpr auto init = pxliMorphGrayInit_32f_C1R;
  static constexpr auto initAlloc = pxliMorphGrayInitAlloc_32f_C1R;
  static constexpr auto dilate = pxliGrayDilateBorder_32f_C1R;
  static constexpr auto erode = pxliGrayErodeBorder_32f_C1R;
};

template <class T>
class MorphGray : public ::testing::Test {};
using Types = ::testing::Types<uint8_t, float>;
TYPED_TEST_SUITE(MorphGray, Types);

// The values, mask size and anchor must be those st was built from, since the reference recomputes
// the result from them. When pixels is given it must hold w * h elements, and seed then affects
// just the source step. A failed ASSERT leaves this helper but not the calling test, so the
// caller's loops go on.
template <class T>
void check(MorphGrayState* st, const std::vector<typename GrayApi<T>::V>& values, RoiSize ms,
           ImagePoint a, int w, int h, uint32_t seed, const std::vector<T>* pixels = nullptr) {
  const std::vector<T> src = pixels ? *pixels : randomPixels<T>(w, h, 1, seed);
  // Between 1 and 4 spare elements per row: seed 5 gives 1 + 5 % 4 = 2, so a 70-pixel byte row has
  // a step of 72.
  auto in = image<T>(w, h, 1, 1 + seed % 4);
  put(in, src);
  // One source image and one state serve both operations, so a dilation that altered either would
  // show in the erosion after it. The destination is new on each pass.
  for (bool dilate : {true, false}) {
    auto out = image<T>(w, h, 1, 2);
    const auto fn = dilate ? GrayApi<T>::dilate : GrayApi<T>::erode;
    ASSERT_EQ(fn(in.data(), in.step(), out.data(), out.step(), {w, h}, 1, st), StatusOk);
    ASSERT_TRUE(out.paddingIntact());
    ASSERT_TRUE(sameBits(out.pixels(),
                         refmorph::gray(src, w, h, values, ms.width, ms.height, a.x, a.y, dilate)))
        << (dilate ? "dilate" : "erode") << " mask " << ms.width << "x" << ms.height << " anchor "
        << a.x << "," << a.y << " roi " << w << "x" << h;
  }
}

// Whole numbers from -spread to spread, also when V is float: a spread of 60 draws g() % 121,
// which is 0 to 120, and shifts it to -60 to 60. The cast to int comes before the subtraction
// because the generator's unsigned result would wrap below zero.
template <class V>
std::vector<V> randomValues(int n, uint32_t seed, int spread) {
  std::mt19937 g(seed);
  std::vector<V> v(n);
  for (auto& x : v) x = static_cast<V>(static_cast<int>(g() % (2 * spread + 1)) - spread);
  return v;
}

// Asymmetric functions, every anchor of small ones, ROIs smaller and larger
// than the mask, widths 1 to 70 through the vector blocks and their edges.
TYPED_TEST(MorphGray, MatchesReference) {
  using T = TypeParam;
  using V = typename GrayApi<T>::V;
  // Incremented before each use, so every mask gets new values and every check new pixels, while a
  // rerun repeats the same data.
  uint32_t seed = 1;
  // The five sizes have 1 + 6 + 4 + 15 + 49 = 75 anchors, and each state runs on four ROIs, which
  // makes 300 calls of check.
  for (RoiSize ms : {RoiSize{1, 1}, RoiSize{3, 2}, RoiSize{1, 4}, RoiSize{5, 3}, RoiSize{7, 7}}) {
    const auto values = randomValues<V>(ms.width * ms.height, ++seed, 60);
    for (int ay = 0; ay < ms.height; ++ay)
      for (int ax = 0; ax < ms.width; ++ax) {
        MorphGrayState* raw = nullptr;
        // The 70x70 given here is an upper bound for the ROI, which lets one state serve all four
        // sizes below.
        ASSERT_EQ(GrayApi<T>::initAlloc(&raw, {70, 70}, values.data(), ms, {ax, ay}), StatusOk);
        GrayPtr st(raw);
        for (RoiSize r : {RoiSize{1, 1}, RoiSize{2, 3}, RoiSize{23, 9}, RoiSize{70, 4}})
          check<T>(st.get(), values, ms, {ax, ay}, r.width, r.height, ++seed);
      }
  }
  // Anchor (3, 1) leaves three mask columns on its left and one on its right, so a mix-up of the
  // two sides changes the result. Widths 1 to 4 are narrower than the mask itself.
  const RoiSize ms{5, 2};
  const auto values = randomValues<V>(10, 99, 30);
  MorphGrayState* raw = nullptr;
  ASSERT_EQ(GrayApi<T>::initAlloc(&raw, {70, 5}, values.data(), ms, {3, 1}), StatusOk);
  GrayPtr st(raw);
  for (int w = 1; w <= 70; ++w) check<T>(st.get(), values, ms, {3, 1}, w, 5, ++seed);
}

// 8u structuring values far beyond the byte range act as their clamp.
TEST(MorphGray8u, ExtremeValues) {
  // The values sit on both sides of the clamp limits. A source byte of 0 plus 255 already reaches
  // 255, so 256 and the int32_t maximum cannot raise a dilated byte further. Adding a pixel to
  // that maximum would overflow 32 bits if it were not clamped first.
  const std::vector<int32_t> big = {std::numeric_limits<int32_t>::max(), -300, 255, 0,
                                    std::numeric_limits<int32_t>::min(), 256};
  MorphGrayState* raw = nullptr;
  ASSERT_EQ(pxliMorphGrayInitAlloc_8u_C1R(&raw, {40, 6}, big.data(), {3, 2}, {1, 0}), StatusOk);
  GrayPtr st(raw);
  check<uint8_t>(st.get(), big, {3, 2}, {1, 0}, 40, 6, 5);
  // With every value at -256 or below, even a pixel of 255 gives a negative sum (255 - 256 = -1),
  // so no mask element offers the dilation a sum inside the byte range.
  for (int32_t v : {-256, -1000, std::numeric_limits<int32_t>::min()}) {
    const std::vector<int32_t> low(9, v);
    GrayPtr s2;
    ASSERT_EQ(pxliMorphGrayInitAlloc_8u_C1R(&raw, {20, 3}, low.data(), {3, 3}, {1, 1}), StatusOk);
    // Takes ownership before the next round overwrites raw; the state from the first part still
    // belongs to st.
    s2.reset(raw);
    check<uint8_t>(s2.get(), low, {3, 3}, {1, 1}, 20, 3, 6);
  }
}

// Infinite sums stay infinite; a zero function is the flat extremum.
TEST(MorphGray32f, InfinitiesAndFlat) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> src = randomPixels<float>(21, 4, 1, 3);
  // With rows of 21 pixels, index 4 is column 4 of row 0 and index 30 is column 9 of row 1, so
  // both infinities lie inside the image.
  src[4] = inf;
  src[30] = -inf;
  const std::vector<float> zero(6, 0.0f);
  MorphGrayState* raw = nullptr;
  ASSERT_EQ(pxliMorphGrayInitAlloc_32f_C1R(&raw, {21, 4}, zero.data(), {2, 3}, {0, 2}), StatusOk);
  GrayPtr st(raw);
  check<float>(st.get(), zero, {2, 3}, {0, 2}, 21, 4, 1, &src);
  std::vector<float> flat(src.size());
  {
    auto in = image<float>(21, 4, 1);
    auto out = image<float>(21, 4, 1);
    put(in, src);
    ASSERT_EQ(pxliGrayDilateBorder_32f_C1R(in.data(), in.step(), out.data(), out.step(), {21, 4}, 1,
                                           st.get()),
              StatusOk);
    // A second, independent reference: the flat dilation over a full 2x3 mask with the same anchor
    // must give the same bits as the zero function.
    EXPECT_TRUE(sameBits(out.pixels(), refmorph::flat(src, 21, 4, 1, filled(2, 3), 0, 2, true)));
  }
  const std::vector<float> minusInf(6, -inf);
  ASSERT_EQ(pxliMorphGrayInitAlloc_32f_C1R(&raw, {21, 4}, minusInf.data(), {2, 3}, {1, 1}),
            StatusOk);
  GrayPtr st2(raw);
  // No pixels are passed, so the source is random and finite. Reusing src would add its +inf to
  // -inf, which is NaN.
  check<float>(st2.get(), minusInf, {2, 3}, {1, 1}, 21, 4, 2);
}

// The order matters: refused init calls run while the block is still zero, then st is built, and
// the refused dilations run before the one call that may write dst.
TYPED_TEST(MorphGray, Checks) {
  using T = TypeParam;
  using V = typename GrayApi<T>::V;
  using A = GrayApi<T>;
  fakecore::Scope core;
  const std::vector<V> v(15, V(1));
  // A value no successful query returns, so the later comparison with -1 shows that refused
  // queries left the output alone.
  int size = -1;
  EXPECT_EQ(A::getSize({64, 64}, nullptr, {3, 5}, &size), StatusNullPointer);
  EXPECT_EQ(A::getSize({64, 64}, v.data(), {3, 5}, nullptr), StatusNullPointer);
  EXPECT_EQ(A::getSize({0, 64}, v.data(), {3, 5}, &size), StatusBadSize);
  EXPECT_EQ(A::getSize({64, 64}, v.data(), {3, 0}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
  ASSERT_EQ(A::getSize({64, 64}, v.data(), {3, 5}, &size), StatusOk);
  // Each of the 15 values takes 4 bytes for both pixel types, so the size is 60 + 48 = 108 in
  // either run.
  EXPECT_EQ(size, 3 * 5 * 4 + 48);
  std::vector<uint64_t> block(static_cast<size_t>(size) / 8 + 1, 0);
  auto* st = reinterpret_cast<MorphGrayState*>(block.data());
  EXPECT_EQ(A::init(st, {64, 64}, nullptr, {3, 5}, {1, 1}), StatusNullPointer);
  EXPECT_EQ(A::init(nullptr, {64, 64}, v.data(), {3, 5}, {1, 1}), StatusNullPointer);
  EXPECT_EQ(A::init(st, {64, -1}, v.data(), {3, 5}, {1, 1}), StatusBadSize);
  EXPECT_EQ(A::init(st, {64, 64}, v.data(), {3, 5}, {3, 0}), StatusBadAnchor);
  // The block started as zeros, so a refused init that wrote to its first eight bytes would show
  // here.
  EXPECT_EQ(block[0], 0u);
  // A marker that is compared but not dereferenced. Starting from null would hide a failing
  // initAlloc that resets the pointer.
  MorphGrayState* out = reinterpret_cast<MorphGrayState*>(0x1);
  EXPECT_EQ(A::initAlloc(&out, {64, 64}, v.data(), {3, 5}, {3, 0}), StatusBadAnchor);
  // The anchor is refused before memory is requested.
  EXPECT_EQ(fakecore::allocationCalls(), 0);
  // The argument is the number of allocations that still succeed, so 0 fails the next one; -1
  // switches the failures off again.
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(A::initAlloc(&out, {64, 64}, v.data(), {3, 5}, {1, 1}), StatusNoMemory);
  fakecore::failAllocationAfter(-1);
  EXPECT_EQ(out, reinterpret_cast<MorphGrayState*>(0x1));
  EXPECT_EQ(pxliMorphGrayFree_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(pxliMorphGrayFree_32f_C1R(nullptr), StatusNullPointer);

  ASSERT_EQ(A::init(st, {64, 64}, v.data(), {3, 5}, {1, 1}), StatusOk);
  // One pixel larger each way than the state's 64x64 limit, so the 65-wide and 65-high calls below
  // describe real memory and are refused for the state's limit alone.
  auto in = image<T>(65, 65, 1);
  auto dst = image<T>(65, 65, 1);
  const auto before = dst.pixels();
  const int s = in.step(), o = dst.step();
  const auto d = A::dilate;
  EXPECT_EQ(d(nullptr, s, dst.data(), o, {64, 10}, 1, st), StatusNullPointer);
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {64, 10}, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {0, 10}, 1, st), StatusBadSize);
  // One element short of the 64 that a row needs.
  EXPECT_EQ(d(in.data(), 63 * static_cast<int>(sizeof(T)), dst.data(), o, {64, 10}, 1, st),
            StatusBadStep);
  // 4 * 64 + 2 = 258 bytes is long enough for a row of 256 but not a multiple of 4. Every byte
  // step is a whole number of elements, so the case exists for float alone.
  if (sizeof(T) == 4) {
    EXPECT_EQ(d(in.data(), 4 * 64 + 2, dst.data(), o, {64, 10}, 1, st),
              StatusStepNotElementMultiple);
  }
  for (int border : {0, 2, 3, 4})
    EXPECT_EQ(d(in.data(), s, dst.data(), o, {64, 10}, border, st), StatusBadArgument);
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {65, 10}, 1, st), StatusBadSize);
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {10, 65}, 1, st), StatusBadSize);
  // A state of the other element type.
  using W = std::conditional_t<std::is_same_v<T, float>, int32_t, float>;
  const std::vector<W> w(15, W(1));
  std::vector<uint64_t> other(block.size());
  auto* ost = reinterpret_cast<MorphGrayState*>(other.data());
  // The branch has to be chosen at compile time, because w.data() has the wrong pointer type for
  // the export in the other branch.
  if constexpr (std::is_same_v<T, float>) {
    ASSERT_EQ(pxliMorphGrayInit_8u_C1R(ost, {64, 64}, w.data(), {3, 5}, {1, 1}), StatusOk);
  } else {
    ASSERT_EQ(pxliMorphGrayInit_32f_C1R(ost, {64, 64}, w.data(), {3, 5}, {1, 1}), StatusOk);
  }
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {64, 10}, 1, ost), StatusBadArgument);
  // Must come before the last call: it shows that no refused dilation touched the destination.
  EXPECT_TRUE(sameBits(dst.pixels(), before));
  // The baseline arguments succeed, so each refusal above came from the argument that was changed.
  EXPECT_EQ(d(in.data(), s, dst.data(), o, {64, 10}, 1, st), StatusOk);
}

}  // namespace
