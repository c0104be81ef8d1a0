// Flat dilation and erosion against the plain windowed extremum, by every
// kind of structuring element, every type and channel count.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "morph_fixture.h"
#include "morphology/morph/row_run.h"
#include "support/fake_core.h"

namespace {

using namespace morphtest;

template <class P>
class FlatMorph : public ::testing::Test {};

TYPED_TEST_SUITE(FlatMorph, Forms);

// Runs both operations on a guarded image and compares with the reference;
// the state's work buffer is spoilt before every call.
template <class T, int CH>
void check(MorphState* st, const Mask& m, ImagePoint a, int w, int h, uint32_t seed,
           const std::vector<T>* pixels = nullptr) {
  const std::vector<T> src = pixels ? *pixels : randomPixels<T>(w, h, CH, seed);
  auto in = image<T>(w, h, CH, 1 + seed % 5);
  put(in, src);
  for (bool dilate : {true, false}) {
    auto out = image<T>(w, h, CH, 2 + seed % 3);
    spoilWork(st, seed + dilate);
    const auto fn = dilate ? Api<T, CH>::dilate : Api<T, CH>::erode;
    ASSERT_EQ(fn(in.data(), in.step(), out.data(), out.step(), {w, h}, BorderReplicate, st),
              StatusOk);
    ASSERT_TRUE(out.paddingIntact());
    ASSERT_TRUE(sameBits(out.pixels(), refmorph::flat(src, w, h, CH, m, a.x, a.y, dilate)))
        << (dilate ? "dilate" : "erode") << " kind " << st->kind << " mask " << m.w << "x" << m.h
        << " anchor " << a.x << "," << a.y << " roi " << w << "x" << h;
  }
}

const std::vector<Mask>& shapes() {
  static const std::vector<Mask> all = [] {
    Mask corner = empty(5, 5);
    for (int y = 3; y < 5; ++y)
      for (int x = 3; x < 5; ++x) corner.bits[y * 5 + x] = 1;
    return std::vector<Mask>{filled(3, 3),
                             filled(1, 5),
                             filled(6, 1),
                             corner,
                             disc(1),
                             disc(3),
                             diamond(2),
                             cross(5, 3),
                             ring(3),
                             lopsided(),
                             randomMask(4, 6, 11),
                             randomMask(9, 2, 12),
                             randomMask(1, 4, 13, 70),
                             empty(3, 2),
                             filled(1, 1),
                             randomMask(17, 3, 14),
                             Mask{5, 1, {1, 0, 1, 1, 0}},
                             Mask{1, 4, {1, 0, 1, 1}}};
  }();
  return all;
}

std::vector<ImagePoint> anchorsOf(const Mask& m) {
  std::vector<ImagePoint> a;
  if (m.w * m.h <= 16) {
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x) a.push_back({x, y});
  } else {
    a = {{m.w / 2, m.h / 2}, {0, 0}, {m.w - 1, m.h - 1}, {m.w - 1, 0}, {1 % m.w, m.h - 1}};
  }
  return a;
}

// Every shape and anchor, natural kind and forced arbitrary, on ROIs lower,
// narrower and larger than the masks.
TYPED_TEST(FlatMorph, ShapesAndAnchors) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const std::vector<RoiSize> rois = {{1, 1}, {2, 2}, {2, 9}, {9, 2}, {13, 11}, {33, 7}};
  uint32_t seed = 1;
  for (const auto& m : shapes())
    for (ImagePoint a : anchorsOf(m))
      for (bool force : {false, true}) {
        auto block = buildForced<T, CH>(40, m, a, force);
        for (RoiSize r : rois) check<T, CH>(asState(block), m, a, r.width, r.height, ++seed);
      }
}

// Widths 1 to 70 through every vector tail, for each kind.
TYPED_TEST(FlatMorph, EveryWidth) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const std::vector<std::pair<Mask, ImagePoint>> masks = {
      {filled(4, 3), {1, 2}}, {disc(2), {2, 2}}, {randomMask(5, 4, 3), {3, 1}}, {ring(2), {2, 2}}};
  uint32_t seed = 100;
  for (const auto& [m, a] : masks)
    for (bool force : {false, true}) {
      auto block = buildForced<T, CH>(70, m, a, force);
      for (int w = 1; w <= 70; ++w) check<T, CH>(asState(block), m, a, w, 6, ++seed);
    }
}

// Larger images: every path's middle rows, several blocks per row.
TYPED_TEST(FlatMorph, LargerImages) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const std::vector<std::pair<Mask, ImagePoint>> masks = {{disc(7), {7, 7}},
                                                          {diamond(5), {2, 9}},
                                                          {filled(11, 9), {10, 0}},
                                                          {randomMask(11, 7, 5), {4, 4}},
                                                          {cross(21, 3), {10, 1}}};
  uint32_t seed = 300;
  for (const auto& [m, a] : masks) {
    auto nat = buildForced<T, CH>(70, m, a, false);
    auto arb = buildForced<T, CH>(70, m, a, true);
    check<T, CH>(asState(nat), m, a, 70, 70, ++seed);
    check<T, CH>(asState(arb), m, a, 70, 70, seed);
    check<T, CH>(asState(nat), m, a, 61, 45, ++seed);
  }
}

// Runs reaching far beyond the anchor: rows are cut into chunks of a few
// dozen pixels, or (a little further still) run on the row kernels.
TYPED_TEST(FlatMorph, VeryLongRuns) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const int perRow = pxl::morph::RowChunk<T>::kElements / CH;
  for (int reach : {perRow - 64, perRow - 63}) {  // pixels the runs cover beside the anchor
    const int w = reach + 1;
    Mask m = empty(w, 3);
    for (int x = 0; x < w; ++x) m.bits[x] = 1;  // row 0: the whole width
    m.bits[2 * w + reach / 2] = 1;              // row 2: one pixel
    m.bits[2 * w + reach / 2 + 1] = 1;
    const ImagePoint a{reach / 2, 1};
    auto block = buildForced<T, CH>(150, m, a, false);
    ASSERT_EQ(asState(block)->kind, pxl::morph::kRowRun);
    check<T, CH>(asState(block), m, a, 150, 4, 3);
    check<T, CH>(asState(block), m, a, 7, 2, 4);
  }
}

// Images wider than a column strip: three strips and a ragged one.
TYPED_TEST(FlatMorph, WideImagesInStrips) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const Mask m = disc(6);
  const ImagePoint a{6, 4};
  auto probe = buildForced<T, CH>(64, m, a, false);
  const auto* sh = static_cast<const pxl::morph::MorphShape*>(asState(probe)->pShape);
  ASSERT_EQ(asState(probe)->kind, pxl::morph::kRowRun);
  const int64_t strip =
      pxl::morph::kRingCacheBytes / (int64_t{sh->maskH} * sh->nlens * CH * int64_t{sizeof(T)});
  ASSERT_GE(strip, 64);
  const int w = static_cast<int>(3 * strip + 21);
  auto block = buildForced<T, CH>(w, m, a, false);
  check<T, CH>(asState(block), m, a, w, 15, 8);
}

// The row-run road's own order of comparisons, for floats whose extremum
// depends on it (NaN, zeros of both signs): a run of L pixels is the
// extremum of two windows of the largest power of two p <= L, its first
// and its last p pixels, each window the extremum of its two halves in
// turn; an output pixel folds the mask rows' runs from the top row down.
template <class T>
std::vector<T> rowRunOrder(const std::vector<T>& src, int w, int h, int ch, const Mask& m, int ax,
                           int ay, bool dilate) {
  auto ext = [dilate](T a, T b) { return dilate ? (a > b ? a : b) : (a < b ? a : b); };
  std::vector<T> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) {
        T acc{};
        bool any = false;
        for (int i = 0; i < m.h; ++i) {
          int j0 = 0;
          while (j0 < m.w && !m.at(j0, i)) ++j0;
          if (j0 == m.w) continue;
          int j1 = j0;
          while (j1 + 1 < m.w && m.at(j1 + 1, i)) ++j1;
          const int sy = std::clamp(y - ay + i, 0, h - 1);
          auto px = [&](int q) {
            return src[(static_cast<size_t>(sy) * w + std::clamp(q, 0, w - 1)) * ch + c];
          };
          // The window of p pixels from q, its halves joined level by level.
          auto win = [&](int p, int q) {
            T v[64];
            for (int k = 0; k < p; ++k) v[k] = px(q + k);
            for (; p > 1; p /= 2)
              for (int k = 0; k < p / 2; ++k) v[k] = ext(v[2 * k], v[2 * k + 1]);
            return v[0];
          };
          const int L = j1 - j0 + 1, first = x - (ax - j0);
          int p = 1;
          while (2 * p <= L) p *= 2;
          const T run = ext(win(p, first), win(p, first + L - p));
          acc = any ? ext(acc, run) : run;
          any = true;
        }
        out[(static_cast<size_t>(y) * w + x) * ch + c] = acc;
      }
  return out;
}

// NaN of both signs, zeros of both signs and infinities keep the bits of
// that order through every road of the row-run path: widths through the
// vector tails, across column strips and on rows wider than the image
// height is tall, with rows above and below the image replicated.
TYPED_TEST(FlatMorph, RowRunKeepsItsOrderOfComparisons) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  if constexpr (std::is_same_v<T, float>) {
    const Mask rows{7, 4, {0, 0, 1, 1, 1, 1, 1,  //
                           1, 1, 1, 1, 1, 1, 0,  //
                           0, 0, 0, 1, 0, 0, 0,  //
                           0, 0, 1, 1, 0, 0, 0}};
    const std::vector<std::pair<Mask, ImagePoint>> masks = {{disc(5), {5, 5}},
                                                            {diamond(3), {3, 1}},
                                                            {cross(5, 3), {2, 1}},
                                                            {lopsided(), {1, 3}},
                                                            {rows, {3, 0}}};
    uint32_t seed = 900;
    for (const auto& [m, a] : masks) {
      // Small three- and four-channel masks take the select tables instead.
      auto probe = buildForced<T, CH>(64, m, a, false);
      if (asState(probe)->kind != pxl::morph::kRowRun) continue;
      const auto* sh = static_cast<const pxl::morph::MorphShape*>(asState(probe)->pShape);
      const int strip = static_cast<int>(
          pxl::morph::kRingCacheBytes / (int64_t{sh->maskH} * sh->nlens * CH * int64_t{sizeof(T)}));
      std::vector<RoiSize> rois;
      for (int w = 1; w <= 70; ++w) rois.push_back({w, 3 + w % 9});
      rois.push_back({1920, 5});
      if (strip < 4096)
        for (int w : {strip - 1, strip + 1, 2 * strip + 3}) rois.push_back({w, 5});
      for (RoiSize r : rois) {
        const int w = r.width, h = r.height;
        auto block = buildForced<T, CH>(w, m, a, false);  // its work buffer spoilt at each call
        const std::vector<T> src = specialPixels<T>(static_cast<size_t>(w) * h * CH, ++seed);
        auto in = image<T>(w, h, CH, 1 + seed % 5);
        put(in, src);
        for (bool dilate : {true, false}) {
          auto out = image<T>(w, h, CH, 2 + seed % 3);
          spoilWork(asState(block), seed + dilate);
          const auto fn = dilate ? Api<T, CH>::dilate : Api<T, CH>::erode;
          ASSERT_EQ(fn(in.data(), in.step(), out.data(), out.step(), {w, h}, BorderReplicate,
                       asState(block)),
                    StatusOk);
          ASSERT_TRUE(out.paddingIntact());
          ASSERT_TRUE(sameBits(out.pixels(), rowRunOrder(src, w, h, CH, m, a.x, a.y, dilate)))
              << (dilate ? "dilate" : "erode") << " mask " << m.w << "x" << m.h << " roi " << w
              << "x" << h;
        }
      }
    }
  }
}

// A state serves narrower ROIs; a wider one, another border type or a state
// of another form is refused before anything is written.
TYPED_TEST(FlatMorph, Checks) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  const Mask m = disc(1);
  auto block = buildForced<T, CH>(10, m, {1, 1}, false);
  MorphState* st = asState(block);
  auto in = image<T>(11, 4, CH);
  auto out = image<T>(11, 4, CH);
  const auto before = out.pixels();
  const auto d = Api<T, CH>::dilate;
  const int s = in.step(), o = out.step();
  EXPECT_EQ(d(nullptr, s, out.data(), o, {10, 4}, 1, st), StatusNullPointer);
  EXPECT_EQ(d(in.data(), s, nullptr, o, {10, 4}, 1, st), StatusNullPointer);
  EXPECT_EQ(d(in.data(), s, out.data(), o, {10, 4}, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(d(in.data(), s, out.data(), o, {0, 4}, 1, st), StatusBadSize);
  EXPECT_EQ(d(in.data(), s, out.data(), o, {10, 0}, 1, st), StatusBadSize);
  const int row = 10 * CH * static_cast<int>(sizeof(T));
  EXPECT_EQ(d(in.data(), row - 1, out.data(), o, {10, 4}, 1, st), StatusBadStep);
  EXPECT_EQ(d(in.data(), s, out.data(), row - static_cast<int>(sizeof(T)), {10, 4}, 1, st),
            StatusBadStep);
  if (sizeof(T) == 4) {
    EXPECT_EQ(d(in.data(), s + 2, out.data(), o, {10, 4}, 1, st), StatusStepNotElementMultiple);
    EXPECT_EQ(d(in.data(), s, out.data(), o + 1, {10, 4}, 0, st), StatusStepNotElementMultiple);
  }
  for (int border : {0, 2, 3, 4, 6, 0x11})
    EXPECT_EQ(d(in.data(), s, out.data(), o, {10, 4}, border, st), StatusBadArgument);
  EXPECT_EQ(d(in.data(), s, out.data(), o, {11, 1}, 1, st), StatusBadSize);
  // A state of another element type or channel count.
  auto other = buildForced<std::conditional_t<std::is_same_v<T, float>, uint8_t, float>, CH>(
      10, m, {1, 1}, false);
  auto otherCh = buildForced < T, CH == 1 ? 3 : 1 > (10, m, {1, 1}, false);
  EXPECT_EQ(d(in.data(), s, out.data(), o, {10, 4}, 1, asState(other)), StatusBadArgument);
  const auto e = Api<T, CH>::erode;
  EXPECT_EQ(e(in.data(), s, out.data(), o, {10, 4}, 1, asState(otherCh)), StatusBadArgument);
  EXPECT_TRUE(sameBits(out.pixels(), before));
  EXPECT_TRUE(out.paddingIntact());
  EXPECT_EQ(d(in.data(), s, out.data(), o, {10, 4}, 1, st), StatusOk);
}

// Infinities pass through every kind alike.
TYPED_TEST(FlatMorph, Infinities) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  if constexpr (std::is_same_v<T, float>) {
    const float inf = std::numeric_limits<float>::infinity();
    const int w = 23, h = 9;
    std::vector<float> px = randomPixels<float>(w, h, CH, 9);
    for (size_t k = 0; k < px.size(); k += 7) px[k] = (k / 7) % 2 ? inf : -inf;
    std::vector<float> all(static_cast<size_t>(w) * h * CH, -inf);
    all[5] = inf;
    for (const Mask& m : {filled(3, 3), disc(2), ring(2), cross(3, 3)})
      for (bool force : {false, true}) {
        const ImagePoint a{m.w / 2, m.h / 2};
        auto block = buildForced<float, CH>(w, m, a, force);
        check<float, CH>(asState(block), m, a, w, h, 5, &px);
        check<float, CH>(asState(block), m, a, w, h, 6, &all);
      }
  }
}

// Tests of a state: the same result whatever the work buffer held and
// whether the state was built by Init or InitAlloc.
TYPED_TEST(FlatMorph, InitAndInitAllocAgree) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  fakecore::Scope core;
  for (const Mask& m : {disc(2), filled(3, 2), ring(2), empty(2, 2)}) {
    const ImagePoint a{m.w / 2, m.h / 2};
    using A = Api<T, CH>;
    int size = 0;
    ASSERT_EQ(A::getSize(30, m.bits.data(), {m.w, m.h}, &size), StatusOk);
    pxltest::GuardedBuffer buf((static_cast<size_t>(size) + 15) & ~size_t{15});
    auto* st = reinterpret_cast<MorphState*>(buf.data());
    ASSERT_EQ(A::init(30, m.bits.data(), {m.w, m.h}, a, st), StatusOk);
    check<T, CH>(st, m, a, 30, 12, 77);
    MorphState* alloc = nullptr;
    ASSERT_EQ(A::initAlloc(30, m.bits.data(), {m.w, m.h}, a, &alloc), StatusOk);
    check<T, CH>(alloc, m, a, 30, 12, 77);
    EXPECT_EQ(pxliMorphologyFree(alloc), StatusOk);
  }
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

// What inpainting builds: a square and a 3x3 cross with centre anchors, in
// one block of its own whose parts are rounded up to 16 bytes.
TEST(FlatMorphInpaint, SquareAndCrossInOneBlock) {
  const int t = 4, w = 45, h = 31;
  const Mask sq = filled(2 * t + 1, 2 * t + 1), cr = cross(3, 3);
  int s1 = 0, s2 = 0;
  ASSERT_EQ(pxliMorphologyGetSize_8u_C1R(w, sq.bits.data(), {sq.w, sq.h}, &s1), StatusOk);
  ASSERT_EQ(pxliMorphologyGetSize_8u_C1R(w, cr.bits.data(), {3, 3}, &s2), StatusOk);
  s1 = (s1 + 15) & ~15;
  s2 = (s2 + 15) & ~15;
  pxltest::GuardedBuffer block(static_cast<size_t>(s1 + s2));
  auto* a = reinterpret_cast<MorphState*>(block.data());
  auto* b = reinterpret_cast<MorphState*>(block.data() + s1);
  ASSERT_EQ(pxliMorphologyInit_8u_C1R(w, sq.bits.data(), {sq.w, sq.h}, {t, t}, a), StatusOk);
  ASSERT_EQ(pxliMorphologyInit_8u_C1R(w, cr.bits.data(), {3, 3}, {1, 1}, b), StatusOk);
  // A binary mask image, as inpainting dilates.
  std::vector<uint8_t> src(static_cast<size_t>(w) * h, 0);
  for (int k = 0; k < 9; ++k) src[(k * 97) % src.size()] = 255;
  check<uint8_t, 1>(a, sq, {t, t}, w, h, 1, &src);
  check<uint8_t, 1>(b, cr, {1, 1}, w, h, 2, &src);
}

}  // namespace

namespace {

// The centred 3x3 square on both sides of the 6 x 6 from which it runs row
// by row, every width 1 to 70 and tall images over every team: the min/max
// filters' bits, NaN and signed zeros included, from a state in a guarded
// block of the queried size full of garbage.
TYPED_TEST(FlatMorph, CentredSquareKeepsTheFiltersBits) {
  using T = typename TypeParam::Elem;
  constexpr int CH = TypeParam::kCh;
  using A = Api<T, CH>;
  fakecore::Scope core;
  fakecore::setThreadLimit(8);
  const Mask m = filled(3, 3);
  auto state = [&](int roiWidth, uint32_t seed) {
    int size = 0;
    EXPECT_EQ(A::getSize(roiWidth, m.bits.data(), {3, 3}, &size), StatusOk);
    auto buf =
        std::make_unique<pxltest::GuardedBuffer>((static_cast<size_t>(size) + 7) & ~size_t{7});
    pxltest::fillGarbage(buf->data(), buf->size(), seed);
    EXPECT_EQ(A::init(roiWidth, m.bits.data(), {3, 3}, {1, 1},
                      reinterpret_cast<MorphState*>(buf->data())),
              StatusOk);
    return buf;
  };
  auto check = [&](MorphState* st, int w, int h, uint32_t seed, const char* what) {
    const std::vector<T> src = seed % 2 ? specialPixels<T>(static_cast<size_t>(w) * h * CH, seed)
                                        : randomPixels<T>(w, h, CH, seed);
    auto in = image<T>(w, h, CH, 1 + seed % 3);
    put(in, src);
    for (bool dilate : {false, true}) {
      auto out = image<T>(w, h, CH, 2 + seed % 5);
      ASSERT_EQ((dilate ? A::dilate : A::erode)(in.data(), in.step(), out.data(), out.step(),
                                                {w, h}, 1, st),
                StatusOk);
      ASSERT_TRUE(out.paddingIntact());
      ASSERT_TRUE(sameBits(out.pixels(), filter3<T, CH>(src, w, h, dilate)))
          << what << " dilate " << dilate << " roi " << w << "x" << h;
    }
  };
  uint32_t seed = 500;
  for (int h : {5, 6, 7, 13}) {
    auto buf = state(70, ++seed);
    for (int w = 1; w <= 70; ++w)
      check(reinterpret_cast<MorphState*>(buf->data()), w, h, ++seed, "small");
  }
  for (int w : {6, 61}) {
    auto buf = state(w, ++seed);
    const int h = (9 << 16) / (w * CH * static_cast<int>(sizeof(T))) + 3;
    for (int team : {1, 2, 3, 8}) {
      fakecore::setTeamSize(team);
      check(reinterpret_cast<MorphState*>(buf->data()), w, h, 2 * w + 1, "team");
    }
  }
}

}  // namespace
