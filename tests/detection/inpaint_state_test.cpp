// The inpainting state: the neighbour table for radii from 1 to 3 counted by
// hand, the box clipped at the region's edges, the key order, and what distances the
// keys are made of (infinite, zero, positive outside the mask).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "detection/inpaint/inpaint_state.h"
#include "support/guarded_buffer.h"

namespace {

using pxltest::GuardedImage;

// A caller's mask and distance map, set pixel by pixel.
struct Inputs {
  Inputs(int w, int h) : mask(w, h, 1, w + 3), dist(w, h, 1, 4 * w + 8) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        mask.at(x, y) = 0;
        dist.at(x, y) = 0.0f;
      }
  }
  void hole(int x, int y, float d, uint8_t m = 1) {
    mask.at(x, y) = m;
    dist.at(x, y) = d;
  }
  InpaintState* build(float radius, int method, int channels = 1) {
    InpaintState* s = nullptr;
    EXPECT_EQ((channels == 1 ? pxliInpaintInitAlloc_8u_C1R : pxliInpaintInitAlloc_8u_C3R)(
                  &s, dist.data(), dist.step(), mask.data(), mask.step(),
                  {mask.width(), mask.height()}, radius, method),
              StatusOk);
    return s;
  }
  GuardedImage<uint8_t> mask;
  GuardedImage<float> dist;
};

// The box index of every key, in stored order.
std::vector<uint32_t> keyIndices(const InpaintState* s) {
  std::vector<uint32_t> out;
  for (int k = 0; k < s->keyCount; ++k) {
    uint64_t bits;
    std::memcpy(&bits, &s->pKeys[k], 8);
    out.push_back(static_cast<uint32_t>(bits & ((1u << 28) - 1)));
  }
  return out;
}

TEST(InpaintState, NeighbourTableOfTheRadius) {
  struct Case {
    float radius;
    int entries, side;
  };
  for (const Case& c : {Case{1.0f, 4, 3}, Case{1.5f, 8, 3}, Case{1.999f, 8, 3}, Case{2.0f, 12, 5},
                        Case{2.5f, 20, 5}, Case{2.9f, 24, 5}, Case{3.0f, 28, 7}}) {
    for (int method : {0, 1}) {
      Inputs in(15, 15);
      in.hole(7, 7, 1.0f);
      InpaintState* s = in.build(c.radius, method, 3);
      EXPECT_EQ(s->neighbourCount, c.entries) << c.radius;
      EXPECT_EQ(s->boxWidth, 1 + c.side - 1 + 2);  // grown by t + 1 on each side
      // Entries in row order; weights by squared length.
      for (int i = 0; i < s->neighbourCount; ++i) {
        const auto& e = s->pNeighbours[i];
        const float d = static_cast<float>(e.rx * e.rx + e.ry * e.ry);
        const float expect =
            method == 0 ? 1.0f / (d * std::sqrt(d)) : 1.0f / ((d * d + 1.0f) * std::sqrt(d));
        EXPECT_EQ(e.weight, expect);
        EXPECT_EQ(e.maskOffset, -e.ry * s->maskStride - e.rx);
        EXPECT_EQ(e.gradientOffset, -e.ry * (s->gradientStride / 2) - 6 * e.rx);
        if (i > 0) {
          const auto& p = s->pNeighbours[i - 1];
          EXPECT_TRUE(-p.ry < -e.ry || (p.ry == e.ry && -p.rx < -e.rx));
        }
      }
      EXPECT_EQ(s->gradientStride % 64, 0);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(s->pBoxMask) % 64, 0u);
      EXPECT_EQ(s->pDistanceGradient == nullptr, method == 1);
      EXPECT_EQ(pxliInpaintFree_8u_C3R(s), StatusOk);
    }
  }
}

TEST(InpaintState, BoxIsClippedAtTheEdges) {
  Inputs in(20, 12);
  in.hole(0, 0, 1.0f);
  in.hole(3, 1, 1.0f);
  InpaintState* s = in.build(2.0f, 0);
  EXPECT_EQ(s->boxX, 0);
  EXPECT_EQ(s->boxY, 0);
  EXPECT_EQ(s->boxWidth, 4 + 3);  // rightmost 3, plus t + 1
  EXPECT_EQ(s->boxHeight, 2 + 3);
  EXPECT_EQ(s->keyCount, 2);
  for (int y = 0; y < s->boxHeight; ++y)
    for (int x = 0; x < s->boxWidth; ++x)
      EXPECT_EQ(s->pBoxMask[y * s->maskStride + x],
                (x == 0 && y == 0) || (x == 3 && y == 1) ? 255 : 0);
  EXPECT_EQ(pxliInpaintFree_8u_C1R(s), StatusOk);
}

// Keys order by distance, then row by row; an infinite distance sorts last
// and its key is no NaN; a masked pixel with distance 0 gets no key; a
// positive distance outside the mask does, within the count of masked pixels.
TEST(InpaintState, KeysOrderAndTheirDistances) {
  const float inf = std::numeric_limits<float>::infinity();
  Inputs in(12, 9);
  in.hole(6, 4, 2.0f);
  in.hole(2, 4, 1.0f);
  in.hole(5, 3, 1.0f);
  in.hole(7, 5, inf);
  in.hole(4, 6, inf);
  in.hole(3, 3, 0.0f);      // never filled
  in.dist.at(8, 2) = 1.5f;  // outside the mask
  InpaintState* s = in.build(1.0f, 1);
  ASSERT_EQ(s->boxX, 0);
  ASSERT_EQ(s->boxY, 1);
  const int bw = s->boxWidth;
  auto at = [bw](int x, int y) { return static_cast<uint32_t>((y - 1) * bw + x); };
  const std::vector<uint32_t> expected = {at(5, 3), at(2, 4), at(8, 2),
                                          at(6, 4), at(7, 5), at(4, 6)};
  EXPECT_EQ(keyIndices(s), expected);
  for (int k = 0; k < s->keyCount; ++k) EXPECT_FALSE(std::isnan(s->pKeys[k]));
  EXPECT_EQ(pxliInpaintFree_8u_C1R(s), StatusOk);
}

// A key outside the mask is known when its turn comes; the window pass
// skips the pixel itself as the table does, so the pixel gets the estimate
// of its neighbours rather than a part of its own value.
TEST(InpaintState, KnownKeyTakesItsNeighboursEstimate) {
  // The box spans columns 3..7 and rows 1..5: (3, 1) takes the window pass,
  // (5, 2) the table pass.
  for (int method : {0, 1})
    for (ImagePoint p : {ImagePoint{3, 1}, ImagePoint{5, 2}}) {
      const int x0 = p.x, y0 = p.y;
      Inputs in(11, 7);
      in.hole(5, 3, 1.0f);
      in.dist.at(x0, y0) = 0.5f;  // outside the mask, keyed first
      InpaintState* s = in.build(1.0f, method);
      GuardedImage<uint8_t> src(11, 7), dst(11, 7);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) src.at(x, y) = 40;
      src.at(x0, y0) = 200;
      src.at(5, 3) = 0;
      ASSERT_EQ(pxliInpaint_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), {11, 7}, s),
                StatusOk);
      // Method 0 may add its correction of about one step.
      EXPECT_NEAR(dst.at(x0, y0), 40, method == 0 ? 2 : 0) << x0 << " method " << method;
      EXPECT_EQ(pxliInpaintFree_8u_C1R(s), StatusOk);
    }
}

}  // namespace
