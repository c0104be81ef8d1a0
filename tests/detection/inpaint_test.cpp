// Inpainting: smooth images with holes restored within a stated error for
// both methods, one and three channels, holes touching the region's edges,
// exact fills of constant images, the checks of the constructors and the
// call, states that serve many calls, and allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using pxltest::GuardedImage;

// A hole: a disc of `r` around (cx, cy) plus a rectangle, clipped to the image.
struct Hole {
  int cx, cy;
  double r;
  ImageRect rect;
  // The disc includes its rim, the rectangle excludes its right and bottom ends: {15, 10, 8, 7}
  // covers columns 15 to 22 and rows 10 to 16.
  bool in(int x, int y) const {
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r ||
           (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height);
  }
};

// The mask of a hole and its chamfer distance map from the library.
struct Damage {
  // Both images get padded rows, so code that takes the width for the step reads the wrong pixels.
  // The mask has to be complete before the transform runs, since the distances are derived from
  // it.
  Damage(int w, int h, const Hole& hole, uint8_t on = 255)
      : mask(w, h, 1, w + 7), dist(w, h, 1, 4 * w + 12) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) mask.at(x, y) = hole.in(x, y) ? on : 0;
    const float metrics[2] = {1.0f, 1.4142135f};
    EXPECT_EQ(pxliDistanceTransform_3x3_8u32f_C1R(mask.data(), mask.step(), dist.data(),
                                                  dist.step(), {w, h}, metrics),
              StatusOk);
  }
  int holes() const {
    int n = 0;
    for (uint8_t v : mask.pixels()) n += v != 0;
    return n;
  }
  GuardedImage<uint8_t> mask;
  GuardedImage<float> dist;
};

struct State {
  // Frees on an early return from a failed ASSERT too. The guard is needed because s stays null
  // until a constructor succeeds, and Free answers null with StatusNullPointer. Three-channel
  // states also go through the C1R function.
  ~State() {
    if (s) { EXPECT_EQ(pxliInpaintFree_8u_C1R(s), StatusOk); }
  }
  InpaintState* s = nullptr;
};

// Returns the status unchecked, so the allocation test can use it for constructions that are meant
// to fail.
StatusCode build(int channels, const Damage& d, RoiSize roi, float radius, int method,
                 InpaintState** s) {
  return (channels == 1 ? pxliInpaintInitAlloc_8u_C1R : pxliInpaintInitAlloc_8u_C3R)(
      s, d.dist.data(), d.dist.step(), d.mask.data(), d.mask.step(), roi, radius, method);
}

StatusCode run(int channels, const GuardedImage<uint8_t>& src, GuardedImage<uint8_t>& dst,
               RoiSize roi, InpaintState* s) {
  return (channels == 1 ? pxliInpaint_8u_C1R : pxliInpaint_8u_C3R)(src.data(), src.step(),
                                                                   dst.data(), dst.step(), roi, s);
}

// A smooth image: a plane plus a slow wave, different per channel.
GuardedImage<uint8_t> smooth(int w, int h, int channels) {
  // The values must stay within a byte, as the cast below does not clamp. At 61 x 47 with three
  // channels the sum is at most 40 + 1.5 * 60 + 1.4 * 46 + 20 = 214.4 and at least 40 - 20 = 20. A
  // larger image or a steeper plane needs this bound worked out again.
  GuardedImage<uint8_t> img(w, h, channels, w * channels + 5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        img.at(x, y, c) = static_cast<uint8_t>(40 + 1.5 * x + (0.8 + c * 0.3) * y +
                                               20 * std::sin((x + 2 * y + 7 * c) / 9.0));
  return img;
}

struct Restoration {
  int worst;     // largest error at a filled pixel
  double mean;   // mean error at the filled pixels
  bool outside;  // every pixel outside the hole equals the source
};

// Masked pixels are measured against truth, the others must equal src exactly. Errors are counted
// per channel sample, so a three-channel pixel adds three entries to the mean.
Restoration compare(const GuardedImage<uint8_t>& truth, const GuardedImage<uint8_t>& src,
                    const GuardedImage<uint8_t>& out, const Damage& d) {
  Restoration r{0, 0.0, true};
  int n = 0;
  for (int y = 0; y < truth.height(); ++y)
    for (int x = 0; x < truth.width(); ++x)
      for (int c = 0; c < truth.channels(); ++c) {
        if (d.mask.at(x, y)) {
          const int e = std::abs(out.at(x, y, c) - truth.at(x, y, c));
          r.worst = std::max(r.worst, e);
          r.mean += e;
          ++n;
        } else if (out.at(x, y, c) != src.at(x, y, c)) {
          r.outside = false;
        }
      }
  // With an empty mask n is 0; dividing by 1 then gives a mean of 0 instead of NaN.
  r.mean /= std::max(n, 1);
  return r;
}

TEST(Inpaint, RestoresSmoothImagesWithinError) {
  const int w = 61, h = 47;
  // In each hole the disc and the rectangle are separate regions: in the first the rectangle ends
  // at row 15 and the disc starts at row 18.
  const Hole holes[] = {
      {30, 23, 5.5, {26, 10, 3, 6}},  // inside: table pass for most pixels
      {2, 40, 4.0, {50, 0, 11, 4}},   // touching the left, bottom, right and top edges
  };
  for (int channels : {1, 3})
    for (int method : {0, 1})
      for (float radius : {1.5f, 3.0f, 5.0f})
        for (const Hole& hole : holes) {
          SCOPED_TRACE(testing::Message() << "channels " << channels << " method " << method
                                          << " radius " << radius << " hole " << hole.cx);
          const auto truth = smooth(w, h, channels);
          Damage d(w, h, hole);
          // The source holds garbage in the hole.
          GuardedImage<uint8_t> src(w, h, channels, w * channels + 3);
          // Fill everything first, then put the truth back outside the hole. An estimate that read
          // an unfilled hole pixel would pick up this noise and add to the errors below.
          pxltest::fillRandom(src, 5);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              for (int c = 0; c < channels; ++c)
                if (!hole.in(x, y)) src.at(x, y, c) = truth.at(x, y, c);
          State st;
          ASSERT_EQ(build(channels, d, {w, h}, radius, method, &st.s), StatusOk);
          GuardedImage<uint8_t> out(w, h, channels, w * channels + 9);
          // Random content beforehand lets compare() notice a pixel outside the hole that the call
          // did not write.
          pxltest::fillRandom(out, 6);
          ASSERT_EQ(run(channels, src, out, {w, h}, st.s), StatusOk);
          const Restoration r = compare(truth, src, out, d);
          EXPECT_TRUE(r.outside);
          EXPECT_TRUE(out.paddingIntact());
          // Method 0 adds at most one step of correction to a weighted mean, so
          // across a hole of a steep ramp it lags further behind.
          EXPECT_LE(r.mean, method == 0 ? 7.5 : 4.0);
          EXPECT_LE(r.worst, method == 0 ? 22 : 12);

          // The state serves the next call unchanged, whatever ran between.
          const auto first = out.pixels();
          // The known pixels are noise too, so this run works on quite different data. If a call
          // used up the state's mask or key order, the result for src would no longer match the
          // first one.
          GuardedImage<uint8_t> other(w, h, channels, w * channels + 3);
          pxltest::fillRandom(other, 7);
          ASSERT_EQ(run(channels, other, out, {w, h}, st.s), StatusOk);
          ASSERT_EQ(run(channels, src, out, {w, h}, st.s), StatusOk);
          EXPECT_EQ(out.pixels(), first);
        }
}

// On a constant image every estimate gives the constant: method 1 through
// the fallback (all its weights are tiny), method 0 through its weights
// with no correction.
TEST(Inpaint, ConstantImagesAreFilledExactly) {
  const int w = 23, h = 17;
  for (int channels : {1, 3})
    for (int method : {0, 1})
      for (float radius : {1.0f, 1.999f, 2.5f}) {
        // Both shapes meet the border: the disc is centred on column 0, and the rectangle ends at
        // 15 + 8 = 23 and 10 + 7 = 17, the image size.
        Damage d(w, h, {0, 8, 3.0, {15, 10, 8, 7}}, 9);  // nonzero bytes other than 255
        // The hole holds the constant as well, so src doubles as the expected output. The channels
        // differ (77, 127, 177), which exposes a value taken from the wrong one.
        GuardedImage<uint8_t> src(w, h, channels);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) src.at(x, y, c) = static_cast<uint8_t>(77 + 50 * c);
        State st;
        ASSERT_EQ(build(channels, d, {w, h}, radius, method, &st.s), StatusOk);
        GuardedImage<uint8_t> out(w, h, channels);
        ASSERT_EQ(run(channels, src, out, {w, h}, st.s), StatusOk);
        EXPECT_EQ(out.pixels(), src.pixels()) << channels << " " << method << " " << radius;
      }
}

TEST(Inpaint, EmptyMaskCopiesTheSource) {
  const int w = 9, h = 4;
  // No pixel is in this hole: the disc lies outside the image and the rectangle has no area. Both
  // calls must still succeed with nothing to fill.
  Damage d(w, h, {-50, -50, 0.5, {0, 0, 0, 0}});
  for (int channels : {1, 3}) {
    State st;
    ASSERT_EQ(build(channels, d, {w, h}, 2.0f, 0, &st.s), StatusOk);
    GuardedImage<uint8_t> src(w, h, channels), out(w, h, channels, w * channels + 4);
    pxltest::fillRandom(src, 3);
    ASSERT_EQ(run(channels, src, out, {w, h}, st.s), StatusOk);
    EXPECT_EQ(out.pixels(), src.pixels());
  }
}

TEST(Inpaint, ConstructorChecksInOrder) {
  fakecore::Scope scope;
  const int w = 8, h = 5;
  Damage d(w, h, {4, 2, 1.0, {0, 0, 0, 0}});
  // An address that is compared but not dereferenced. A failing constructor must leave the
  // caller's pointer alone, so even a write of null would be noticed.
  InpaintState* const sentinel = reinterpret_cast<InpaintState*>(0x40);
  struct Case {
    const char* what;
    bool nullDist;
    RoiSize roi;
    int maskStep, distStep;
    float radius;
    int flag;
    StatusCode status;
  };
  const int ms = d.mask.step(), ds = d.dist.step();
  // Ordered comparisons with NaN are false, so a test of the form radius < 1 would let it pass.
  const float nan = std::nanf("");
  // The first three rows hold two errors each, and the status shows which check comes first: null
  // pointers, the size, the steps, then the flag. A distance step of 4 * 8 + 2 = 34 is long enough
  // but no multiple of four, which has its own status.
  const Case cases[] = {
      {"null dist, zero width", true, {0, h}, ms, ds, 2, 0, StatusNullPointer},
      {"zero width, short mask step", false, {0, h}, 0, ds, 2, 0, StatusBadSize},
      {"short mask step, flag 2", false, {w, h}, w - 1, ds, 2, 2, StatusBadStep},
      {"short dist step", false, {w, h}, ms, 4 * w - 4, 2, 0, StatusBadStep},
      {"dist step 4w + 2", false, {w, h}, ms, 4 * w + 2, 2, 0, StatusStepNotElementMultiple},
      {"flag 2", false, {w, h}, ms, ds, 2, 2, StatusBadArgument},
      {"radius 0.99", false, {w, h}, ms, ds, 0.99f, 0, StatusBadArgument},
      {"radius NaN", false, {w, h}, ms, ds, nan, 1, StatusBadArgument},
      {"radius too large", false, {w, h}, ms, ds, 3e9f, 1, StatusBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InpaintState* s = sentinel;
    for (auto ctor : {pxliInpaintInitAlloc_8u_C1R, pxliInpaintInitAlloc_8u_C3R}) {
      EXPECT_EQ(ctor(&s, c.nullDist ? nullptr : d.dist.data(), c.distStep, d.mask.data(),
                     c.maskStep, c.roi, c.radius, c.flag),
                c.status);
      EXPECT_EQ(s, sentinel);
    }
  }
  EXPECT_EQ(
      pxliInpaintInitAlloc_8u_C1R(nullptr, d.dist.data(), ds, d.mask.data(), ms, {w, h}, 2, 0),
      StatusNullPointer);
  // Every allocation failing in turn: -9, nothing left allocated.
  for (int fail = 0; fail < 8; ++fail) {
    InpaintState* s = sentinel;
    // `fail` allocations succeed and the next one fails. The hook is switched off right after the
    // construction, before Free and the checks run. The first success ends the loop and must come
    // at 2 or later, as a state takes at least two allocations.
    fakecore::failAllocationAfter(fail);
    const StatusCode st = build(1, d, {w, h}, 2.0f, 0, &s);
    fakecore::failAllocationAfter(-1);
    if (st == StatusOk) {
      EXPECT_EQ(pxliInpaintFree_8u_C3R(s), StatusOk);
      EXPECT_GE(fail, 2);
      break;
    }
    EXPECT_EQ(st, StatusNoMemory);
    EXPECT_EQ(s, sentinel);
    EXPECT_EQ(fakecore::liveBlocks(), 0);
  }
  EXPECT_EQ(pxliInpaintFree_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(pxliInpaintFree_8u_C3R(nullptr), StatusNullPointer);
}

TEST(Inpaint, CallChecksWriteNothing) {
  const int w = 8, h = 5;
  Damage d(w, h, {4, 2, 1.0, {0, 0, 0, 0}});
  State one, three;
  ASSERT_EQ(build(1, d, {w, h}, 2.0f, 0, &one.s), StatusOk);
  ASSERT_EQ(build(3, d, {w, h}, 2.0f, 1, &three.s), StatusOk);
  // Three-channel images serve both kinds of call, as a step of 3 * w bytes is more than a
  // one-channel row needs. untouched() relies on out still holding its initial kPad, so nothing
  // may write to it before the cases run.
  GuardedImage<uint8_t> src(w, h, 3), out(w, h, 3);
  pxltest::fillRandom(src, 1);
  auto untouched = [&] {
    for (uint8_t v : out.pixels())
      if (v != GuardedImage<uint8_t>::kPad) return false;
    return true;
  };
  struct Case {
    const char* what;
    int channels;
    bool nullSrc, nullState;
    RoiSize roi;
    int step;
    InpaintState* state;
    StatusCode status;
  };
  // A state accepts the size it was built for and no other, smaller regions included. The step
  // applies to source and destination alike; 3 * 8 - 1 = 23 is one byte short of a three-channel
  // row.
  const Case cases[] = {
      {"null source", 1, true, false, {w, h}, 3 * w, one.s, StatusNullPointer},
      {"null state", 1, false, true, {w, h}, 3 * w, one.s, StatusNullPointer},
      {"zero height", 1, false, false, {w, 0}, 3 * w, one.s, StatusBadSize},
      {"other width", 1, false, false, {w - 1, h}, 3 * w, one.s, StatusBadSize},
      {"other height", 3, false, false, {w, h + 1}, 3 * w, three.s, StatusBadSize},
      {"short C3 step", 3, false, false, {w, h}, 3 * w - 1, three.s, StatusBadStep},
      {"C1 state to C3", 3, false, false, {w, h}, 3 * w, one.s, StatusBadArgument},
      {"C3 state to C1", 1, false, false, {w, h}, 3 * w, three.s, StatusBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto call = c.channels == 1 ? pxliInpaint_8u_C1R : pxliInpaint_8u_C3R;
    EXPECT_EQ(call(c.nullSrc ? nullptr : src.data(), c.step, out.data(), c.step, c.roi,
                   c.nullState ? nullptr : c.state),
              c.status);
    EXPECT_TRUE(untouched());
  }
}

}  // namespace
