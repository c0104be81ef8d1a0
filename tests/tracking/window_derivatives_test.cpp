// The tracker's window derivatives: Scharr over 32 inside a window (ramps,
// constants, sizes below 3 x 3) and the bilinear sampling of a 16-bit
// derivative image, against the formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "tracking/optflow/window_derivatives.h"

namespace {

// Runs the Scharr derivative routines and the bilinear sampler on known images and compares their
// outputs with formulas written out beside them. The first tests use ramps, random windows and a
// few sampling points, and the sweeps repeat the comparison over widths 1 to 70 in guarded images.
// In the formulas S reads a source pixel, A takes a horizontal difference and B a horizontal
// smoothing; combining three rows of A gives dx, and subtracting two rows of B gives dy. Output
// (x, y) belongs to the source pixel (x + 1, y + 1), so a window loses two columns and two rows.
TEST(WindowDerivatives, ScharrOverThirtyTwo) {
  const int W = 9, H = 7;
  std::vector<float> ramp(W * H), a(W * H), b(W * H), dx(W * H, -9), dy(W * H, -9);
  std::vector<int16_t> r16(W * H), dx16(W * H, -9), dy16(W * H, -9);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      ramp[y * W + x] = static_cast<float>(x);
      r16[y * W + x] = static_cast<int16_t>(128 * x);
    }
  // Height is passed before width, and steps are in bytes. The last two arguments are scratch,
  // reused between calls without clearing.
  ownOptConvolution_32f_C1R(ramp.data(), W * 4, H, W, dx.data(), W * 4, dy.data(), W * 4, a.data(),
                            b.data());
  ownOptConvolution_16s_C1R(r16.data(), W * 2, H, W, dx16.data(), W * 2, dy16.data(), W * 2,
                            a.data(), b.data());
  for (int y = 0; y < H - 2; ++y)
    for (int x = 0; x < W - 2; ++x) {
      // The ramp rises by 2 across three columns and the weights 0.09375, 0.3125 and 0.09375 sum
      // to 0.5, so the slope comes out as 1. The 16-bit ramp climbs 128 per column and gives 128.
      EXPECT_FLOAT_EQ(dx[y * W + x], 1.0f);
      EXPECT_FLOAT_EQ(dy[y * W + x], 0.0f);
      EXPECT_EQ(dx16[y * W + x], 128);
      EXPECT_EQ(dy16[y * W + x], 0);
    }
  EXPECT_EQ(dx[W - 2], -9);  // only (W - 2) x (H - 2) written
  // Random windows against the separable formula.
  std::vector<int16_t> s(W * H);
  pxltest::fillRandom(s.data(), s.size(), 4);
  // Halving bounds the values to -16384 .. 16383. A difference is then at most 32767 and its
  // weighted sum 16383.5, which fits 16 bits.
  for (auto& v : s) v = static_cast<int16_t>(v / 2);
  ownOptConvolution_16s_C1R(s.data(), W * 2, H, W, dx16.data(), W * 2, dy16.data(), W * 2, a.data(),
                            b.data());
  for (int y = 0; y < H - 2; ++y)
    for (int x = 0; x < W - 2; ++x) {
      auto S = [&](int xx, int yy) { return static_cast<float>(s[yy * W + xx]); };
      auto A = [&](int yy) { return S(x + 2, yy) - S(x, yy); };
      auto B = [&](int yy) {
        return 0.09375f * S(x, yy) + 0.3125f * S(x + 1, yy) + 0.09375f * S(x + 2, yy);
      };
      const float fx = 0.09375f * A(y) + 0.3125f * A(y + 1) + 0.09375f * A(y + 2);
      // The vertical derivative smooths along the row first and then subtracts the rows two apart.
      const float fy = B(y + 2) - B(y);
      // In the default mode nearbyint takes halves to the even neighbour: 2.5 becomes 2 and 3.5
      // becomes 4.
      EXPECT_EQ(dx16[y * W + x],
                static_cast<int16_t>(std::clamp(std::nearbyint(fx), -32768.0f, 32767.0f)));
      EXPECT_EQ(dy16[y * W + x],
                static_cast<int16_t>(std::clamp(std::nearbyint(fy), -32768.0f, 32767.0f)));
    }
  // Two rows: nothing written.
  std::vector<float> untouched(W * H, 5);
  ownOptConvolution_32f_C1R(ramp.data(), W * 4, 2, W, untouched.data(), W * 4, untouched.data(),
                            W * 4, a.data(), b.data());
  for (float v : untouched) ASSERT_EQ(v, 5);
}

TEST(WindowDerivatives, BilinearSamplingOfADerivativeImage) {
  const int SW = 40, SH = 30;
  std::vector<int16_t> src(SW * SH);
  pxltest::fillRandom(src.data(), src.size(), 9);
  for (float px : {10.0f, 10.25f, 7.6f, 13.9f})
    for (float py : {9.0f, 8.4f, 12.75f}) {
      for (int w : {5, 13}) {
        // The window only sets the sampling centre, while the destination size sets how many
        // pixels are written. They differ here, and the destination is not square, so mixing them
        // up would show.
        const RoiSize win{w + 2, w + 2}, dst{w, w - 1};
        std::vector<int16_t> out(w * w, 0);
        ASSERT_EQ(ownModifiedConvolution_16s_C1R(src.data(), SW * 2, out.data(), w * 2, {SW, SH},
                                                 win, dst, {px, py}),
                  0);
        // Half the window side less one, (w + 1) / 2, leads from the centre to the window's
        // corner. For w = 5 and px = 10.25 the corner is 7.25 and the fraction 0.25.
        const float ax = px - (w + 1) * 0.5f, ay = py - (w + 1) * 0.5f;
        float a = ax - static_cast<float>(static_cast<int>(ax)),
              b = ay - static_cast<float>(static_cast<int>(ay));
        if (a < 0) a += 1;
        if (b < 0) b += 1;
        for (int y = 0; y < dst.height; ++y)
          for (int x = 0; x < dst.width; ++x) {
            auto S = [&](int xx, int yy) { return static_cast<float>(src[yy * SW + xx]); };
            // Sampling starts at the source pointer itself: the whole part of the corner is not
            // added to the address, only its fraction sets the weights.
            const float v = ((1 - a) * (1 - b) * S(x, y) + a * (1 - b) * S(x + 1, y)) +
                            ((1 - a) * b * S(x, y + 1) + a * b * S(x + 1, y + 1));
            ASSERT_EQ(out[y * w + x], static_cast<int16_t>(std::nearbyint(v)))
                << px << "," << py << " " << x << "," << y;
          }
        // Reached for the point (10, 9), as (w + 1) / 2 is whole for both widths. The first weight
        // is then 1 and the others 0, so the source is copied.
        if (a == 0 && b == 0) {
          for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) ASSERT_EQ(out[y * w + x], src[y * SW + x]);
        }
      }
    }
}

// Every width from 1 to 70 and heights around 3 (the vector steps of four,
// their overlapping last step and the one-at-a-time rows under four
// outputs), in guarded images with odd steps and scratch of exactly the
// size asked, against the separable formula one output at a time.
template <class T>
void scharrSweep() {
  using pxltest::GuardedImage;
  uint32_t seed = 21;
  for (int W = 1; W <= 70; ++W)
    for (int H : {1, 2, 3, 4, 7}) {
      const int es = static_cast<int>(sizeof(T));
      GuardedImage<T> src(W, H, 1, W * es + es);
      // The 16-bit range is symmetric, so the largest difference is 65280 and its weighted half
      // 32640, still inside int16.
      if constexpr (std::is_same_v<T, float>)
        pxltest::fillRandom(src, seed++, -300.0, 300.0);
      else
        pxltest::fillRandom(src, seed++, -32640.0, 32640.0);
      // Kept at 1 or more so that windows below 3 x 3 still have an output pixel in which a stray
      // write can be seen.
      const int n = std::max(W - 2, 1), m = std::max(H - 2, 1);
      // The two outputs have different steps, which exposes one step being used for both.
      GuardedImage<T> dx(n, m, 1, n * es + 3 * es), dy(n, m, 1, n * es + es);
      // One float per source row and output column in each scratch array. They start out random,
      // so leftover contents must not reach the result.
      std::vector<float> a(static_cast<size_t>(H) * n), b(a.size());
      pxltest::fillRandom(a.data(), a.size(), seed);
      pxltest::fillRandom(b.data(), b.size(), seed + 1);
      const auto dx0 = dx.pixels(), dy0 = dy.pixels();
      if constexpr (std::is_same_v<T, float>)
        ownOptConvolution_32f_C1R(src.data(), src.step(), H, W, dx.data(), dx.step(), dy.data(),
                                  dy.step(), a.data(), b.data());
      else
        ownOptConvolution_16s_C1R(src.data(), src.step(), H, W, dx.data(), dx.step(), dy.data(),
                                  dy.step(), a.data(), b.data());
      ASSERT_TRUE(dx.outsideIntact() && dy.outsideIntact()) << W << "x" << H;
      // The snapshots taken before the call must match, as such a window has no output to write.
      if (W < 3 || H < 3) {
        ASSERT_EQ(dx.pixels(), dx0);
        ASSERT_EQ(dy.pixels(), dy0);
        continue;
      }
      auto S = [&](int x, int y) { return static_cast<float>(src.get(x, y)); };
      for (int y = 0; y < H - 2; ++y)
        for (int x = 0; x < W - 2; ++x) {
          auto A = [&](int yy) { return S(x + 2, yy) - S(x, yy); };
          auto B = [&](int yy) {
            return 0.09375f * S(x, yy) + 0.3125f * S(x + 1, yy) + 0.09375f * S(x + 2, yy);
          };
          // The float results are compared by bytes, so the order of these additions matters:
          // regrouping them could change the last bit.
          const float fx = 0.09375f * A(y) + 0.3125f * A(y + 1) + 0.09375f * A(y + 2);
          const float fy = B(y + 2) - B(y);
          if constexpr (std::is_same_v<T, float>) {
            ASSERT_EQ(std::memcmp(&dx.row(y)[x], &fx, 4), 0) << W << "x" << H << " " << x;
            ASSERT_EQ(std::memcmp(&dy.row(y)[x], &fy, 4), 0) << W << "x" << H << " " << x;
          } else {
            // Rounding comes before clamping, so a value such as 32767.6 would round to 32768 and
            // then be limited to 32767.
            auto q = [](float v) {
              return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f));
            };
            ASSERT_EQ(dx.get(x, y), q(fx)) << W << "x" << H << " " << x << "," << y;
            ASSERT_EQ(dy.get(x, y), q(fy)) << W << "x" << H << " " << x << "," << y;
          }
        }
    }
}
TEST(WindowDerivatives, ScharrEveryWidth16s) { scharrSweep<int16_t>(); }
TEST(WindowDerivatives, ScharrEveryWidth32f) { scharrSweep<float>(); }

// The bilinear sampling at every destination width from 1 to 70 (four and
// eight columns a step, the overlapping last step, the one-at-a-time rows)
// and several heights, reading exactly (width + 1) x (height + 1) source
// pixels of a guarded image.
TEST(WindowDerivatives, BilinearSamplingEveryWidth) {
  using pxltest::GuardedImage;
  uint32_t seed = 40;
  for (int W = 1; W <= 70; ++W)
    for (int H : {1, 2, 5}) {
      // One extra column and row, just what the last output pixel needs for its right and lower
      // neighbours.
      GuardedImage<int16_t> src(W + 1, H + 1, 1, (W + 1) * 2 + 6);
      pxltest::fillRandom(src, seed++, -16320.0, 16320.0);
      GuardedImage<int16_t> dst(W, H, 1, W * 2 + 2);
      for (ImagePointF p : {ImagePointF{10.3f, 7.9f}, ImagePointF{-2.6f, 0.15f}}) {
        const RoiSize win{15, 15};
        ASSERT_EQ(ownModifiedConvolution_16s_C1R(src.data(), src.step(), dst.data(), dst.step(),
                                                 {W + 1, H + 1}, win, {W, H}, p),
                  0);
        ASSERT_TRUE(dst.outsideIntact());
        // 7 is half of the window side less one, (15 - 1) / 2, whatever the destination size.
        const float ax = p.x - 7.0f, ay = p.y - 7.0f;
        float a = ax - static_cast<float>(static_cast<int>(ax)),
              b = ay - static_cast<float>(static_cast<int>(ay));
        // The cast truncates toward zero, so a negative corner leaves a negative fraction. For x =
        // -2.6 the corner is -9.6, the remainder -0.6 and the weight 0.4, the distance from -10.
        if (a < 0) a += 1;
        if (b < 0) b += 1;
        // The digits name row then column, so w01 belongs to the right neighbour and w10 to the
        // one below.
        const float w00 = (1 - a) * (1 - b), w01 = a * (1 - b), w10 = (1 - a) * b, w11 = a * b;
        auto S = [&](int x, int y) { return static_cast<float>(src.get(x, y)); };
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const float v =
                (w00 * S(x, y) + w01 * S(x + 1, y)) + (w10 * S(x, y + 1) + w11 * S(x + 1, y + 1));
            // No clamp is needed: the weights are not negative and sum to about 1, so results stay
            // near the source range of -16320 .. 16320.
            ASSERT_EQ(dst.get(x, y), static_cast<int16_t>(std::nearbyint(v)))
                << W << "x" << H << " at " << x << "," << y;
          }
      }
    }
}

}  // namespace
