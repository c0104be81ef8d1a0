// Inpainting's gradient routines: the band passes against a plain reading
// of their position table over random images (one-pixel-wide and -high
// boxes included, one and three channels), the rim rules, the point update
// and the scaled distance gradient.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "detection/inpaint/inpaint_gradient.h"

namespace {

struct Box {
  Box(int w, int h, int c, uint32_t seed)
      : w(w),
        h(h),
        c(c),
        img(static_cast<size_t>(w) * h * c),
        grad(static_cast<size_t>(w) * h * c * 2),
        sel(static_cast<size_t>(w) * h),
        unknown(static_cast<size_t>(w) * h) {
    std::mt19937 g(seed);
    for (auto& v : img) v = static_cast<uint8_t>(g());
    for (auto& v : grad) v = static_cast<int16_t>(g());
    for (auto& v : sel) v = g() % 3 ? 1 : 0;
  }
  int w, h, c;
  std::vector<uint8_t> img;
  std::vector<int16_t> grad;
  std::vector<uint8_t> sel, unknown;
  int I(int x, int y, int ch) const { return img[(static_cast<size_t>(y) * w + x) * c + ch]; }
  int16_t& G(int x, int y, int ch, int k) {
    return grad[((static_cast<size_t>(y) * w + x) * c + ch) * 2 + k];
  }
  RoiSize roi() const { return {w, h}; }
};

// The band value at position i of n along an axis; v(j) the value at j.
template <class V>
int bandValue(bool abs, int i, int n, V v) {
  if (n == 1) return 0;
  if (i == 0) return abs ? 2 * std::abs(v(1) - v(0)) : v(1) - v(0);
  if (i == n - 1) return abs ? 2 * std::abs(v(i) - v(i - 1)) : v(i) - v(i - 1);
  return abs ? std::abs(v(i + 1) - v(i)) + std::abs(v(i) - v(i - 1)) : 2 * (v(i + 1) - v(i - 1));
}

TEST(InpaintGradient, BandPassesMatchThePositionTable) {
  for (int channels : {1, 3})
    for (bool abs : {false, true})
      for (RoiSize size : {RoiSize{13, 7}, RoiSize{1, 6}, RoiSize{9, 1}, RoiSize{2, 2}}) {
        Box b(size.width, size.height, channels, 5 + size.width);
        const Box before = b;
        auto fn = channels == 1 ? (abs ? owncvAbsGradient_8u16s_C1MR : owncvGradient_8u16s_C1MR)
                                : (abs ? owncvAbsGradient_8u16s_C3MR : owncvGradient_8u16s_C3MR);
        fn(b.img.data(), b.w * channels, b.grad.data(), b.w * channels * 4, b.sel.data(), b.w,
           b.roi());
        Box ref = before;
        for (int y = 0; y < b.h; ++y)
          for (int x = 0; x < b.w; ++x) {
            if (!b.sel[static_cast<size_t>(y) * b.w + x]) continue;
            for (int c = 0; c < channels; ++c) {
              ref.G(x, y, c, 0) =
                  static_cast<int16_t>(bandValue(abs, x, b.w, [&](int j) { return b.I(j, y, c); }));
              ref.G(x, y, c, 1) =
                  static_cast<int16_t>(bandValue(abs, y, b.h, [&](int j) { return b.I(x, j, c); }));
            }
          }
        EXPECT_EQ(b.grad, ref.grad) << channels << abs << size.width << "x" << size.height;
      }
}

// A row of five pixels, unknown marked by `u`, the middle one selected.
TEST(InpaintGradient, RimRulesByTheUnknownNeighbours) {
  struct Case {
    uint8_t uLeft, uRight;
    bool abs;
    int expect;  // gx of the middle pixel; 999: unchanged
  };
  const Case cases[] = {{0, 0, false, 999}, {0, 1, false, 30 - 10}, {1, 0, false, 70 - 30},
                        {1, 1, false, 0},   {0, 1, true, 40},       {1, 0, true, 80}};
  for (const Case& c : cases) {
    Box b(3, 1, 1, 1);
    b.img = {10, 30, 70};
    b.sel = {0, 1, 0};
    b.unknown = {c.uLeft, 0, c.uRight};
    b.G(1, 0, 0, 0) = 999;
    b.G(1, 0, 0, 1) = 555;
    (c.abs ? owncvModAbsGradient_8u16s_C1MR : owncvModGradient_8u16s_C1MR)(
        b.img.data(), 3, b.grad.data(), 12, b.sel.data(), 3, b.unknown.data(), 3, b.roi());
    EXPECT_EQ(b.G(1, 0, 0, 0), c.expect);
    EXPECT_EQ(b.G(1, 0, 0, 1), 555);  // one row: its own neighbour, known
  }
  // Row 0 of a column: below unknown gives 0, below known keeps the value.
  for (uint8_t below : {0, 1}) {
    Box b(1, 3, 1, 2);
    b.img = {10, 30, 70};
    b.sel = {1, 0, 0};
    b.unknown = {0, below, 0};
    b.G(0, 0, 0, 1) = 321;
    owncvModGradient_8u16s_C1MR(b.img.data(), 1, b.grad.data(), 4, b.sel.data(), 1,
                                b.unknown.data(), 1, b.roi());
    EXPECT_EQ(b.G(0, 0, 0, 1), below ? 0 : 321);
    EXPECT_EQ(b.G(0, 0, 0, 0), 0);  // one column wide
  }
}

// After filling (0, 2) of a column with (0, 0) known and (0, 1) unknown, the
// pixel above gets the central form through it; the one below the one-sided
// form when (0, 4) is unknown.
TEST(InpaintGradient, PointUpdateRefreshesTheNeighbours) {
  for (bool abs : {false, true}) {
    Box b(1, 5, 3, 3);
    b.img = {10, 11, 12, 20, 21, 22, 50, 51, 52, 90, 91, 92, 0, 0, 0};
    b.unknown = {0, 255, 255, 0, 255};
    (abs ? owncvModAbsGradientPoint_8u16s_C3MR : owncvModGradientPoint_8u16s_C3MR)(
        b.img.data(), 3, b.grad.data(), 12, b.unknown.data(), 1, b.roi(), 2, 0);
    EXPECT_EQ(b.unknown[2], 0);
    for (int c = 0; c < 3; ++c) {
      const int v0 = b.I(0, 0, c), v1 = b.I(0, 1, c), v2 = b.I(0, 2, c), v3 = b.I(0, 3, c);
      // Own gy: only the pixel below known.
      EXPECT_EQ(b.G(0, 2, c, 1), abs ? 2 * std::abs(v3 - v2) : v3 - v2);
      EXPECT_EQ(b.G(0, 1, c, 1), abs ? std::abs(v2 - v1) + std::abs(v1 - v0) : 2 * (v2 - v0));
      EXPECT_EQ(b.G(0, 3, c, 1), abs ? 2 * std::abs(v3 - v2) : v3 - v2);
    }
  }
}

TEST(InpaintGradient, DistanceGradientScaledAndTruncatedToLow16Bits) {
  const float t[6] = {0.0f, 1.0f, 10.0f, 10.5f, -3.25f, 2.0f};
  const uint8_t sel[6] = {1, 1, 1, 1, 1, 1};
  int16_t g[12];
  owncvGradient_32f16s_C1MR_Sfs(t, 12, g, 12, sel, 3, {3, 2}, -12);
  auto low16 = [](double v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(v)));
  };
  EXPECT_EQ(g[0], low16(4096.0));                         // first column: (1 - 0) x 4096
  EXPECT_EQ(g[2], low16(10.0 * 2048.0));                  // inner: (10 - 0) x 2048
  EXPECT_EQ(g[4], low16(9.0 * 4096.0));                   // last: (10 - 1) x 4096, beyond int16
  EXPECT_EQ(g[1], low16(10.5 * 4096.0));                  // first row: (10.5 - 0) x 4096
  EXPECT_EQ(g[7], low16(10.5 * 4096.0));                  // last row: (10.5 - 0) x 4096
  EXPECT_EQ(g[9], low16(-3.25 * 4096.0 - 1.0 * 4096.0));  // last row, inner column
  EXPECT_EQ(g[10], low16((2.0 + 3.25) * 4096.0));         // last column of row 1
}

}  // namespace
