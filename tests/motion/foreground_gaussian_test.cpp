// The Gaussian-mixture foreground model: worked sequences of single pixels
// (each step's expected background and mask written out below), a synthetic video in one and three
// channels, the checks of creation and update against the state, and allocation failures.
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

const int kModel = 0;  // the model record is only tested for null

// A state over a w x h region of one value (per channel), with helpers
// that update it from a constant frame and read the outputs back.
struct Model {
  Model(int ch, int w, int h, uint8_t first) : ch(ch), w(w), h(h) {
    const auto f = motiontest::output(w, h, ch, 3, first);
    const StatusCode st =
        ch == 1 ? pxliForegroundGaussianInitAlloc_8u_C1R(f.data(), f.step(), {w, h}, &kModel, &s)
                : pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), f.step(), {w, h}, &kModel, &s);
    EXPECT_EQ(st, StatusOk);
  }
  ~Model() {
    if (s) { EXPECT_EQ(pxliForegroundGaussianFree_8u_C1R(s), StatusOk); }
  }
  // Reads f and writes guarded outputs with padded rows.
  StatusCode update(const uint8_t* f, int step) {
    auto r = motiontest::output(w, h, ch, 5, 0x5A), m = motiontest::output(w, h, 1, 2, 0x5A);
    const StatusCode st = ch == 1 ? pxliForegroundGaussian_8u_C1R(f, step, r.data(), r.step(),
                                                                  m.data(), m.step(), {w, h}, s)
                                  : pxliForegroundGaussian_8u_C3R(f, step, r.data(), r.step(),
                                                                  m.data(), m.step(), {w, h}, s);
    EXPECT_TRUE(r.paddingIntact() && m.paddingIntact());
    ref = r.pixels();
    mask = m.pixels();
    return st;
  }
  // Updates with a constant frame; returns (background of pixel 0, mask of
  // pixel 0) after checking that every pixel agrees.
  std::pair<int, int> constant(uint8_t v) {
    const auto f = motiontest::output(w, h, ch, 1, v);
    EXPECT_EQ(update(f.data(), f.step()), StatusOk);
    for (size_t i = 0; i < ref.size(); ++i) EXPECT_EQ(ref[i], ref[0]);
    for (size_t i = 0; i < mask.size(); ++i) EXPECT_EQ(mask[i], mask[0]);
    return {ref[0], mask[0]};
  }
  int ch, w, h;
  ForegroundGaussianState* s = nullptr;
  std::vector<uint8_t> ref, mask;
};

using Out = std::pair<int, int>;

TEST(ForegroundGaussian, WorkedSequences) {
  for (int ch : {1, 3}) {
    // The first frame again: it matches, background is the frame, mask 0.
    {
      Model m(ch, 5, 3, 77);
      EXPECT_EQ(m.constant(77), Out(77, 0));
    }
    // From 0 to 100: a new component that takes the lead on the fifth frame.
    {
      Model m(ch, 7, 2, 0);
      EXPECT_EQ(m.constant(100), Out(0, 255));
      for (int i = 0; i < 3; ++i) EXPECT_EQ(m.constant(100), Out(0, 0)) << i;
      EXPECT_EQ(m.constant(100), Out(100, 0));
    }
    // Leading means of 254.5 and 254.33 round to 255 and 254.
    {
      Model m(ch, 3, 3, 254);
      EXPECT_EQ(m.constant(255), Out(255, 0));
      Model n(ch, 3, 3, 254);
      EXPECT_EQ(n.constant(254), Out(254, 0));
      EXPECT_EQ(n.constant(255), Out(254, 0));
    }
  }
  // C1: a free component (mean 0, variance 12.5) matches 5, shares the
  // weight and stays behind the first frame's component.
  {
    Model m(1, 4, 4, 200);
    EXPECT_EQ(m.constant(5), Out(200, 0));
  }
  // C1: 0 after 200 matches a free component exactly: variance 0, key
  // infinite, first place. The next 0 takes another free component.
  {
    Model m(1, 4, 1, 200);
    EXPECT_EQ(m.constant(0), Out(0, 0));
    EXPECT_EQ(m.constant(0), Out(0, 0));
  }
}

TEST(ForegroundGaussian, ConstantInputThroughTheWindowUpdate) {
  // 250 identical frames pass the one window update (the 200th) and stay
  // background throughout; then a far value is foreground.
  for (int ch : {1, 3}) {
    Model m(ch, 6, 5, 90);
    for (int i = 1; i <= 250; ++i) ASSERT_EQ(m.constant(90), Out(90, 0)) << i;
    EXPECT_EQ(m.constant(200), Out(90, 255));
  }
}

// The square is foreground, the static texture background, and the
// background image is the texture (within the noise) under the square.
void video(int ch) {
  motiontest::Video v(64, 48, ch);
  const int w = 64, h = 48;
  ForegroundGaussianState* s = nullptr;
  const auto first = motiontest::placed(v.frame(0, w * ch, 2, false), w, h, ch, 5);
  ASSERT_EQ(
      ch == 1
          ? pxliForegroundGaussianInitAlloc_8u_C1R(first.data(), first.step(), {w, h}, &kModel, &s)
          : pxliForegroundGaussianInitAlloc_8u_C3R(first.data(), first.step(), {w, h}, &kModel, &s),
      StatusOk);
  auto r = motiontest::output(w, h, ch, 3, 0), m = motiontest::output(w, h, 1, 1, 0);
  for (int n = 1; n <= 60; ++n) {
    const bool withSquare = n > 20;  // twenty frames of background first
    const auto f = motiontest::placed(v.frame(n, w * ch, 2, withSquare), w, h, ch, 5);
    ASSERT_EQ(ch == 1 ? pxliForegroundGaussian_8u_C1R(f.data(), f.step(), r.data(), r.step(),
                                                      m.data(), m.step(), {w, h}, s)
                      : pxliForegroundGaussian_8u_C3R(f.data(), f.step(), r.data(), r.step(),
                                                      m.data(), m.step(), {w, h}, s),
              StatusOk);
    ASSERT_TRUE(r.paddingIntact() && m.paddingIntact());
    if (n < 21 || v.squareX(n) < 0 || v.squareX(n) + v.square > w) continue;
    const auto ref = r.pixels(), mask = m.pixels();
    int fgInSquare = 0, fgOutside = 0, squarePixels = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool in = v.inSquare(n, x, y);
        squarePixels += in;
        (in ? fgInSquare : fgOutside) += mask[y * w + x] == 255;
        ASSERT_TRUE(mask[y * w + x] == 0 || mask[y * w + x] == 255);
        for (int c = 0; c < ch; ++c)
          ASSERT_NEAR(ref[(y * w + x) * ch + c], v.base(x, y, c), 3) << n << " " << x << "," << y;
      }
    EXPECT_EQ(fgInSquare, squarePixels) << "frame " << n;
    EXPECT_LE(fgOutside, 10) << "frame " << n;
  }
  EXPECT_EQ(pxliForegroundGaussianFree_8u_C3R(s), StatusOk);
}

TEST(ForegroundGaussian, MovingSquareOverNoisyBackgroundOneChannel) { video(1); }
TEST(ForegroundGaussian, MovingSquareOverNoisyBackgroundThreeChannels) { video(3); }

TEST(ForegroundGaussian, CreationChecksAndAllocationFailures) {
  fakecore::Scope scope;
  const std::vector<uint8_t> f(30 * 4, 9);
  static int markerStorage;
  ForegroundGaussianState* const marker =
      reinterpret_cast<ForegroundGaussianState*>(&markerStorage);
  ForegroundGaussianState* s = marker;
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  const Case cases[] = {
      {"null frame", pxliForegroundGaussianInitAlloc_8u_C1R(nullptr, 10, {10, 4}, &kModel, &s),
       StatusNullPointer},
      {"null model", pxliForegroundGaussianInitAlloc_8u_C1R(f.data(), 10, {10, 4}, nullptr, &s),
       StatusNullPointer},
      {"null result",
       pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), 30, {10, 4}, &kModel, nullptr),
       StatusNullPointer},
      {"width", pxliForegroundGaussianInitAlloc_8u_C1R(f.data(), 10, {0, 4}, &kModel, &s),
       StatusBadSize},
      {"height", pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), 30, {10, -1}, &kModel, &s),
       StatusBadSize},
      {"step", pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), 29, {10, 4}, &kModel, &s),
       StatusBadStep},
      // Blocks beyond one allocation are refused before anything is read
      // or allocated.
      {"too large",
       pxliForegroundGaussianInitAlloc_8u_C1R(f.data(), 50000, {50000, 50000}, &kModel, &s),
       StatusNoMemory},
      {"too large C3",
       pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), 150000, {50000, 400}, &kModel, &s),
       StatusNoMemory},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(fakecore::allocationCalls(), 0);
  EXPECT_EQ(s, marker);
  motiontest::failEachAllocation<ForegroundGaussianState>(
      4,
      [&](ForegroundGaussianState** out) {
        return pxliForegroundGaussianInitAlloc_8u_C3R(f.data(), 30, {10, 4}, &kModel, out);
      },
      pxliForegroundGaussianFree_8u_C3R);
  EXPECT_EQ(pxliForegroundGaussianFree_8u_C1R(nullptr), StatusNullPointer);
}

TEST(ForegroundGaussian, UpdateChecksComeBeforeAnyChange) {
  Model m1(1, 8, 4, 50), m3(3, 8, 4, 50);
  std::vector<uint8_t> f(8 * 4 * 3, 50), ref(8 * 4 * 3, 1), dst(8 * 4, 1);
  uint8_t* r = ref.data();
  uint8_t* d = dst.data();
  struct Case {
    const char* what;
    StatusCode got, want;
  };
  const Case cases[] = {
      {"null frame", pxliForegroundGaussian_8u_C1R(nullptr, 8, r, 8, d, 8, {8, 4}, m1.s),
       StatusNullPointer},
      {"null ref", pxliForegroundGaussian_8u_C1R(f.data(), 8, nullptr, 8, d, 8, {8, 4}, m1.s),
       StatusNullPointer},
      {"null dst", pxliForegroundGaussian_8u_C3R(f.data(), 24, r, 24, nullptr, 8, {8, 4}, m3.s),
       StatusNullPointer},
      {"null state", pxliForegroundGaussian_8u_C3R(f.data(), 24, r, 24, d, 8, {8, 4}, nullptr),
       StatusNullPointer},
      {"size", pxliForegroundGaussian_8u_C1R(f.data(), 8, r, 8, d, 8, {8, 0}, m1.s), StatusBadSize},
      {"step", pxliForegroundGaussian_8u_C3R(f.data(), 23, r, 24, d, 8, {8, 4}, m3.s),
       StatusBadStep},
      {"C1 call, C3 state", pxliForegroundGaussian_8u_C1R(f.data(), 8, r, 8, d, 8, {8, 4}, m3.s),
       StatusBadArgument},
      {"C3 call, C1 state", pxliForegroundGaussian_8u_C3R(f.data(), 24, r, 24, d, 8, {8, 4}, m1.s),
       StatusBadArgument},
      {"larger region", pxliForegroundGaussian_8u_C1R(f.data(), 8, r, 8, d, 8, {8, 5}, m1.s),
       StatusBadSize},
      {"smaller region", pxliForegroundGaussian_8u_C3R(f.data(), 24, r, 24, d, 8, {7, 4}, m3.s),
       StatusBadSize},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  for (uint8_t b : ref) ASSERT_EQ(b, 1);
  for (uint8_t b : dst) ASSERT_EQ(b, 1);
  // The frame counter did not move: the fifth update after creation from 0
  // with 100 is still the one on which the new component takes the lead.
  Model m(1, 2, 2, 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(pxliForegroundGaussian_8u_C1R(f.data(), 1, r, 2, d, 2, {2, 2}, m.s), StatusBadStep);
  m.constant(100);
  for (int i = 0; i < 3; ++i) m.constant(100);
  EXPECT_EQ(m.constant(100), Out(100, 0));
}

}  // namespace

namespace {

// Random frames around a slowly drifting scene, 230 of them (through the
// window update): every background byte and mask byte equals the
// reference's, one and three channels.
template <int C>
void againstReference() {
  const int w = 23, h = 7;
  std::mt19937 gen(C * 11 + 1);
  auto frame = [&](int n) {
    std::vector<uint8_t> f(size_t(w) * h * C);
    for (size_t i = 0; i < f.size(); ++i) {
      const uint32_t r = gen();
      const int base = int(i * 37 % 200) + (n / 50) * 3;
      f[i] = uint8_t(r % 13 == 0 ? r >> 24 : std::min(255, base + int(r % 7)));
    }
    return f;
  };
  const auto first = frame(0);
  ForegroundGaussianState* s = nullptr;
  ASSERT_EQ(C == 1
                ? pxliForegroundGaussianInitAlloc_8u_C1R(first.data(), w * C, {w, h}, &kModel, &s)
                : pxliForegroundGaussianInitAlloc_8u_C3R(first.data(), w * C, {w, h}, &kModel, &s),
            StatusOk);
  std::vector<pxlref::GaussianPixel<C>> ref;
  for (int k = 0; k < w * h; ++k) ref.emplace_back(first.data() + C * k);
  auto bgImage = motiontest::output(w, h, C, 2, 0), maskImage = motiontest::output(w, h, 1, 3, 0);
  for (int n = 1; n <= 230; ++n) {
    const auto f = frame(n);
    const auto src = motiontest::placed(f, w, h, C, 1);
    ASSERT_EQ(
        C == 1
            ? pxliForegroundGaussian_8u_C1R(src.data(), src.step(), bgImage.data(), bgImage.step(),
                                            maskImage.data(), maskImage.step(), {w, h}, s)
            : pxliForegroundGaussian_8u_C3R(src.data(), src.step(), bgImage.data(), bgImage.step(),
                                            maskImage.data(), maskImage.step(), {w, h}, s),
        StatusOk);
    ASSERT_TRUE(bgImage.paddingIntact() && maskImage.paddingIntact());
    const auto bg = bgImage.pixels(), mask = maskImage.pixels();
    for (int k = 0; k < w * h; ++k) {
      uint8_t want[C];
      ASSERT_EQ(mask[k], ref[k].update(f.data() + C * k, n, want))
          << "frame " << n << " pixel " << k;
      for (int c = 0; c < C; ++c)
        ASSERT_EQ(bg[C * k + c], want[c]) << "frame " << n << " pixel " << k;
    }
  }
  EXPECT_EQ(pxliForegroundGaussianFree_8u_C1R(s), StatusOk);
}

TEST(ForegroundGaussian, RandomVideoMatchesTheReferenceOneChannel) { againstReference<1>(); }
TEST(ForegroundGaussian, RandomVideoMatchesTheReferenceThreeChannels) { againstReference<3>(); }

}  // namespace
