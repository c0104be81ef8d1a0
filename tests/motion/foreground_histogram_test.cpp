// The histogram foreground model: the automatic thresholds, the decisions
// of untrained and trained tables, background learning, a synthetic video
// in one and three channels, and the checks of every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "motion/model_alloc.h"
#include "motion/synthetic_video.h"
#include "support/fake_core.h"
#include "support/ref_foreground.h"

namespace {

const int kModel = 0;

// A model over w x h pixels of `ch` channels, created from `first`.
struct Model {
  Model(int ch, int w, int h, const std::vector<uint8_t>& first) : ch(ch), w(w), h(h) {
    const auto f = motiontest::placed(first, w, h, ch, 1);
    EXPECT_EQ(
        ch == 1 ? pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), f.step(), {w, h}, &kModel, &s)
                : pxliForegroundHistogramInitAlloc_8u_C3R(f.data(), f.step(), {w, h}, &kModel, &s),
        StatusOk);
  }
  Model(int ch, int w, int h, uint8_t v)
      : Model(ch, w, h, std::vector<uint8_t>(size_t(w) * h * ch, v)) {}
  ~Model() {
    if (s) { EXPECT_EQ(pxliForegroundHistogramFree_8u_C3R(s), StatusOk); }
  }
  // Every call reads and writes guarded images with padded rows.
  std::vector<uint8_t> classify(const std::vector<uint8_t>& frame) {
    const auto f = motiontest::placed(frame, w, h, ch, 3);
    auto out = motiontest::output(w, h, 1, 5, 0x5A);
    EXPECT_EQ(
        ch == 1
            ? pxliForegroundHistogram_8u_C1R(f.data(), f.step(), out.data(), out.step(), {w, h}, s)
            : pxliForegroundHistogram_8u_C3R(f.data(), f.step(), out.data(), out.step(), {w, h}, s),
        StatusOk);
    EXPECT_TRUE(out.paddingIntact());
    return out.pixels();
  }
  std::vector<uint8_t> update(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& mask) {
    const auto f = motiontest::placed(frame, w, h, ch, 2);
    const auto m = motiontest::placed(mask, w, h, 1, 4);
    auto ref = motiontest::output(w, h, ch, 7, 0x5A);
    EXPECT_EQ(ch == 1 ? pxliForegroundHistogramUpdate_8u_C1R(f.data(), f.step(), m.data(), m.step(),
                                                             ref.data(), ref.step(), {w, h}, s)
                      : pxliForegroundHistogramUpdate_8u_C3R(f.data(), f.step(), m.data(), m.step(),
                                                             ref.data(), ref.step(), {w, h}, s),
              StatusOk);
    EXPECT_TRUE(ref.paddingIntact());
    return ref.pixels();
  }
  // Classification, then the update with its own mask.
  std::vector<uint8_t> step(const std::vector<uint8_t>& f) {
    const auto m = classify(f);
    update(f, m);
    return m;
  }
  std::vector<uint8_t> frame(uint8_t v) const {
    return std::vector<uint8_t>(size_t(w) * h * ch, v);
  }
  std::vector<uint8_t> none() const { return std::vector<uint8_t>(size_t(w) * h, 0); }
  int ch, w, h;
  ForegroundHistogramState* s = nullptr;
};

TEST(ForegroundHistogram, ThresholdsFromTheDifferenceHistograms) {
  for (int ch : {1, 3}) {
    // Nothing changed: thresholds of 10, an empty mask.
    Model still(ch, 16, 8, 60);
    EXPECT_EQ(still.classify(still.frame(60)), still.none());
    // Half the pixels 100 brighter: s[0] = 50 is the threshold, and exactly
    // those pixels change (untrained co-occurrences: foreground).
    Model half(ch, 16, 8, 60);
    auto f = half.frame(60);
    std::vector<uint8_t> want(16 * 8, 0);
    for (int i = 0; i < 16 * 8; i += 2) {
      want[i] = 255;
      for (int c = 0; c < ch; ++c) f[i * ch + c] = 160;
    }
    EXPECT_EQ(half.classify(f), want);
    // Every pixel 30 brighter: every deviation is 0, the threshold 10.
    Model all(ch, 16, 8, 60);
    EXPECT_EQ(all.classify(all.frame(90)), std::vector<uint8_t>(16 * 8, 255));
    // 8 brighter: below the threshold of 10.
    Model small(ch, 16, 8, 60);
    EXPECT_EQ(small.classify(small.frame(68)), small.none());
  }
  // Three channels: each channel has its own threshold; a change in one
  // channel alone marks the pixel.
  Model m(3, 8, 8, 50);
  auto f = m.frame(50);
  for (int i = 0; i < 64; i += 4) f[i * 3 + 2] = 200;
  std::vector<uint8_t> want(64, 0);
  for (int i = 0; i < 64; i += 4) want[i] = 255;
  EXPECT_EQ(m.classify(f), want);
}

TEST(ForegroundHistogram, ChangedAgainstTheBackgroundOnlyWithAnUntrainedColourTable) {
  for (int ch : {1, 3}) {
    Model m(ch, 8, 4, 50);
    // The caller marks everything foreground: the background keeps 50, the
    // previous frame becomes 150.
    const auto ref = m.update(m.frame(150), std::vector<uint8_t>(32, 255));
    EXPECT_EQ(ref, m.frame(50));
    // Against the previous frame nothing changed; against the background
    // all did, and an untrained colour table says background.
    EXPECT_EQ(m.classify(m.frame(150)), m.none());
  }
}

TEST(ForegroundHistogram, BackgroundBlendsStillPixelsAndTruncates) {
  for (int ch : {1, 3}) {
    Model m(ch, 5, 3, 100);
    // Change masks are clear at creation, so every pixel is still.
    EXPECT_EQ(m.update(m.frame(109), m.none()), m.frame(100));
    Model n(ch, 5, 3, 100);
    EXPECT_EQ(n.update(n.frame(200), n.none()), n.frame(110));
    // A pixel the caller calls foreground keeps its background.
    std::vector<uint8_t> mask(15, 0);
    mask[7] = 1;
    auto want = n.frame(119);  // trunc(0.9 x 110 + 0.1 x 200) = 119
    for (int c = 0; c < ch; ++c) want[7 * ch + c] = 110;
    EXPECT_EQ(n.update(n.frame(200), mask), want);
  }
}

TEST(ForegroundHistogram, TrainedTablesDecide) {
  for (int ch : {1, 3}) {
    Model m(ch, 8, 8, 80);
    // A still scene trains both tables of every pixel as background.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(m.step(m.frame(80)), m.none()) << i;
    // A far new value on a quarter of the pixels: the trained co-occurrence
    // table has no matching entry, so those pixels are foreground.
    auto f = m.frame(80);
    std::vector<uint8_t> want(64, 0);
    for (int i = 0; i < 64; i += 4) {
      want[i] = 255;
      for (int c = 0; c < ch; ++c) f[i * ch + c] = 200;
    }
    EXPECT_EQ(m.classify(f), want);
    // Learnt as foreground; the next frame holds still at the new value: no
    // frame change, a background change, and the trained colour table knows
    // only 80: still foreground.
    m.update(f, want);
    EXPECT_EQ(m.classify(f), want);
  }
}

// The square is foreground once the tables are trained, the rest
// background; the background image stays the texture.
void video(int ch) {
  motiontest::Video v(64, 48, ch);
  const int w = 64, h = 48;
  Model m(ch, w, h, v.frame(0, w * ch, 2, false));
  for (int n = 1; n <= 90; ++n) {
    const bool withSquare = n > 40;  // forty frames of background to learn
    const auto f = v.frame(n, w * ch, 2, withSquare);
    const auto mask = m.classify(f);
    const auto ref = m.update(f, mask);
    if (n < 45 || v.squareX(n) < 0 || v.squareX(n) + v.square > w) continue;
    int fgInSquare = 0, fgOutside = 0, squarePixels = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool in = v.inSquare(n, x, y);
        squarePixels += in;
        (in ? fgInSquare : fgOutside) += mask[y * w + x] == 255;
        ASSERT_TRUE(mask[y * w + x] == 0 || mask[y * w + x] == 255);
        if (in) continue;
        for (int c = 0; c < ch; ++c)
          ASSERT_NEAR(ref[(y * w + x) * ch + c], v.base(x, y, c), 3) << n << " " << x << "," << y;
      }
    EXPECT_EQ(fgInSquare, squarePixels) << "frame " << n;
    EXPECT_LE(fgOutside, 10) << "frame " << n;
  }
}

TEST(ForegroundHistogram, MovingSquareOverNoisyBackgroundOneChannel) { video(1); }
TEST(ForegroundHistogram, MovingSquareOverNoisyBackgroundThreeChannels) { video(3); }

TEST(ForegroundHistogram, CreationChecksAndAllocationFailures) {
  fakecore::Scope scope;
  const std::vector<uint8_t> f(30 * 4, 9);
  static int markerStorage;
  auto* const marker = reinterpret_cast<ForegroundHistogramState*>(&markerStorage);
  ForegroundHistogramState* s = marker;
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  const Case cases[] = {
      {"null frame", pxliForegroundHistogramInitAlloc_8u_C1R(nullptr, 10, {10, 4}, &kModel, &s),
       StatusNullPointer},
      {"null model", pxliForegroundHistogramInitAlloc_8u_C3R(f.data(), 30, {10, 4}, nullptr, &s),
       StatusNullPointer},
      {"null result",
       pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), 10, {10, 4}, &kModel, nullptr),
       StatusNullPointer},
      {"size", pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), 10, {10, 0}, &kModel, &s),
       StatusBadSize},
      {"step", pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), 9, {10, 4}, &kModel, &s),
       StatusBadStep},
      {"step C3", pxliForegroundHistogramInitAlloc_8u_C3R(f.data(), 29, {10, 4}, &kModel, &s),
       StatusBadStep},
      // 3,400,000 pixels of 640-byte co-occurrence tables: beyond one block.
      {"too large",
       pxliForegroundHistogramInitAlloc_8u_C3R(f.data(), 6000, {2000, 1700}, &kModel, &s),
       StatusNoMemory},
      {"far too large",
       pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), INT32_MAX, {INT32_MAX, INT32_MAX}, &kModel,
                                               &s),
       StatusNoMemory},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(fakecore::allocationCalls(), 0);
  EXPECT_EQ(s, marker);
  motiontest::failEachAllocation<ForegroundHistogramState>(
      8,
      [&](ForegroundHistogramState** out) {
        return pxliForegroundHistogramInitAlloc_8u_C1R(f.data(), 10, {10, 4}, &kModel, out);
      },
      pxliForegroundHistogramFree_8u_C1R);
  EXPECT_EQ(pxliForegroundHistogramFree_8u_C3R(nullptr), StatusNullPointer);
}

TEST(ForegroundHistogram, CallChecksComeBeforeAnyChange) {
  Model m1(1, 8, 4, 50), m3(3, 8, 4, 50);
  const auto f = m3.frame(200);
  std::vector<uint8_t> out(8 * 4 * 3, 1), mask(8 * 4, 0);
  uint8_t* o = out.data();
  const uint8_t* k = mask.data();
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  const Case cases[] = {
      {"null frame", pxliForegroundHistogram_8u_C1R(nullptr, 8, o, 8, {8, 4}, m1.s),
       StatusNullPointer},
      {"null dst", pxliForegroundHistogram_8u_C3R(f.data(), 24, nullptr, 8, {8, 4}, m3.s),
       StatusNullPointer},
      {"null state", pxliForegroundHistogram_8u_C1R(f.data(), 8, o, 8, {8, 4}, nullptr),
       StatusNullPointer},
      {"size", pxliForegroundHistogram_8u_C1R(f.data(), 8, o, 8, {0, 4}, m1.s), StatusBadSize},
      {"step", pxliForegroundHistogram_8u_C3R(f.data(), 23, o, 8, {8, 4}, m3.s), StatusBadStep},
      {"other channels", pxliForegroundHistogram_8u_C1R(f.data(), 8, o, 8, {8, 4}, m3.s),
       StatusBadArgument},
      {"other size", pxliForegroundHistogram_8u_C1R(f.data(), 8, o, 8, {8, 5}, m1.s),
       StatusBadSize},
      {"update null mask",
       pxliForegroundHistogramUpdate_8u_C1R(f.data(), 8, nullptr, 8, o, 8, {8, 4}, m1.s),
       StatusNullPointer},
      {"update null ref",
       pxliForegroundHistogramUpdate_8u_C3R(f.data(), 24, k, 8, nullptr, 24, {8, 4}, m3.s),
       StatusNullPointer},
      {"update null state",
       pxliForegroundHistogramUpdate_8u_C1R(f.data(), 8, k, 8, o, 8, {8, 4}, nullptr),
       StatusNullPointer},
      {"update size",
       pxliForegroundHistogramUpdate_8u_C3R(f.data(), 24, k, 8, o, 24, {8, -4}, m3.s),
       StatusBadSize},
      {"update step", pxliForegroundHistogramUpdate_8u_C1R(f.data(), 7, k, 8, o, 8, {8, 4}, m1.s),
       StatusBadStep},
      {"update other channels",
       pxliForegroundHistogramUpdate_8u_C3R(f.data(), 24, k, 8, o, 24, {8, 4}, m1.s),
       StatusBadArgument},
      {"update other size",
       pxliForegroundHistogramUpdate_8u_C3R(f.data(), 24, k, 8, o, 24, {4, 4}, m3.s),
       StatusBadSize},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  for (uint8_t b : out) ASSERT_EQ(b, 1);
  // The states are untouched: the first frame again is still background.
  EXPECT_EQ(m1.classify(m1.frame(50)), m1.none());
  EXPECT_EQ(m3.update(m3.frame(50), m3.none()), m3.frame(50));
}

}  // namespace

namespace {

// Untrained co-occurrence tables mark exactly the pixels that changed
// against the previous frame: random pairs of frames against the threshold
// recomputed for every tail, each channel on its own.
template <int C>
void thresholdsAgainstReference() {
  std::mt19937 gen(C * 5 + 3);
  for (int trial = 0; trial < 30; ++trial) {
    const int w = 5 + int(gen() % 40), h = 1 + int(gen() % 12);
    std::vector<uint8_t> a(size_t(w) * h * C), b(a.size());
    const int spread = 1 + int(gen() % 255), jump = int(gen() % 120);
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = uint8_t(gen());
      const int d = int(gen() % spread) - spread / 2 + (gen() % 5 == 0 ? jump : 0);
      b[i] = uint8_t(std::clamp(int(a[i]) + d, 0, 255));
    }
    std::vector<uint8_t> want(size_t(w) * h, 0);
    for (int c = 0; c < C; ++c) {
      std::vector<int> diffs;
      for (int k = 0; k < w * h; ++k) diffs.push_back(std::abs(a[C * k + c] - b[C * k + c]));
      const double t = pxlref::changeThreshold(diffs);
      for (int k = 0; k < w * h; ++k)
        if (diffs[k] > t) want[k] = 255;
    }
    Model m(C, w, h, a);
    ASSERT_EQ(m.classify(b), want) << "trial " << trial << " " << w << "x" << h;
  }
}

TEST(ForegroundHistogram, ChangeThresholdsMatchTheReferenceOneChannel) {
  thresholdsAgainstReference<1>();
}
TEST(ForegroundHistogram, ChangeThresholdsMatchTheReferenceThreeChannels) {
  thresholdsAgainstReference<3>();
}

}  // namespace

namespace {

// A video of a textured scene with noise, flicker and a moving bright
// square; the caller's mask is the model's own, changed as below.
// Every classification and every background image equals the reference's.
template <int C>
void videoAgainstReference() {
  const int w = 31, h = 17;
  motiontest::Video v(w, h, C);
  v.square = 6;
  std::mt19937 gen(C + 40);
  auto first = v.frame(0, w * C, 2, false);
  Model m(C, w, h, first);
  pxlref::HistogramModel<C> ref(first, w, h);
  for (int n = 1; n <= 120; ++n) {
    auto f = v.frame(n, w * C, 3, n > 30);
    for (size_t i = 0; i < f.size(); i += 1 + gen() % 40) f[i] = uint8_t(gen());  // flicker
    const auto mask = m.classify(f);
    ASSERT_EQ(mask, ref.classify(f)) << "frame " << n;
    // The caller calls the left columns foreground throughout (their
    // tables fill with foreground mass and renormalise) and flips a few
    // other pixels.
    auto callers = mask;
    for (size_t k = 0; k < callers.size(); ++k) {
      if (int(k % w) < 5)
        callers[k] = 1;
      else if (gen() % 10 == 0)
        callers[k] = callers[k] ? 0 : 7;
    }
    ASSERT_EQ(m.update(f, callers), ref.update(f, callers)) << "frame " << n;
  }
}

TEST(ForegroundHistogram, VideoMatchesTheReferenceOneChannel) { videoAgainstReference<1>(); }
TEST(ForegroundHistogram, VideoMatchesTheReferenceThreeChannels) { videoAgainstReference<3>(); }

}  // namespace
