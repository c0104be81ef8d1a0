// The edge row: worked layouts, and every window of every border-touching
// output against the border-extended row built independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "filter/fill_border.h"

namespace {

// The value lies outside the -10 to 29 that the test row and its surroundings hold, so a border
// entry can't be mistaken for a copied pixel.
constexpr float V = -99.0f;

struct Example {
  int W, k, a, border;
  std::vector<float> edge;  // pixel indices, V for the border value
  // Return value: the offset in the edge row where the windows of the right-hand outputs start.
  int r;
};

// Rows hold their own index: p[i] = i, also outside the region.
TEST(FillBorder, WorkedLayouts) {
  // In the first layout outputs 0 and 1 read five entries from offsets 0 and 1, V V 0 1 2 and V 0
  // 1 2 3. Outputs 5 and 6 read from offsets 6 and 7, 3 4 5 6 V and 4 5 6 V V. Rows shorter than k
  // have no interior outputs, so their edge is one run of W + k - 1 entries.
  const Example examples[] = {
      {7, 5, 2, 0, {V, V, 0, 1, 2, 3, 3, 4, 5, 6, V, V}, 6},
      {7, 5, 0, 1, {0, 1, 2, 3, 3, 4, 5, 6, 6, 6, 6, 6}, 4},
      {7, 5, 2, 3, {2, 1, 0, 1, 2, 3, 3, 4, 5, 6, 5, 4}, 6},
      {7, 5, 2, 4, {1, 0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 5}, 6},
      {7, 5, 2, 2 | 0x40 | 0x80, {-2, -1, 0, 1, 2, 3, 3, 4, 5, 6, 7, 8}, 6},
      {3, 5, 2, 3, {2, 1, 0, 1, 2, 1, 0}, 2},
      {2, 5, 2, 4, {1, 0, 0, 1, 1, 0}, 2},
      {2, 5, 2, 3, {0, 1, 0, 1, 0, 1}, 2},
      {1, 5, 2, 3, {0, 0, 0, 0, 0}, 2},
      {1, 5, 2, 4, {0, 0, 0, 0, 0}, 2},
      {2, 5, 1, 2, {1, 0, 1, 0, 1, 0}, 1},
      {3, 5, 2, 3 | 0x80, {2, 1, 0, 1, 2, 3, 4}, 2},
      {3, 5, 2, 3 | 0x40, {-2, -1, 0, 1, 2, 1, 0}, 2},
      {6, 3, 1, 2, {5, 0, 1, 4, 5, 0}, 3},
      {7, 5, 2, 0 | 0x10 | 0x20, {V, V, 0, 1, 2, 3, 3, 4, 5, 6, V, V}, 6},
  };
  for (const auto& ex : examples) {
    std::vector<float> mem(40);
    for (int i = 0; i < 40; ++i) mem[i] = static_cast<float>(i - 10);
    const float* p = mem.data() + 10;
    // The longest layout takes 3 * (k - 1) entries, so at least one marker stays behind it to
    // expose an overrun.
    std::vector<float> edge(3 * (ex.k - 1) + 1, 1234.0f);
    const int r = FillBorder_32f_C1(p, edge.data(), ex.W, ex.k, ex.a, ex.border, V);
    EXPECT_EQ(r, ex.r) << "W=" << ex.W << " border=" << ex.border;
    for (size_t i = 0; i < ex.edge.size(); ++i)
      EXPECT_EQ(edge[i], ex.edge[i]) << "W=" << ex.W << " border=" << ex.border << " i=" << i;
    for (size_t i = ex.edge.size(); i < edge.size(); ++i) EXPECT_EQ(edge[i], 1234.0f);
  }
}

TEST(FillBorder, KernelOfOneAndUnknownTypesWriteNothing) {
  const uint8_t row[4] = {1, 2, 3, 4};
  uint8_t edge[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  for (int W = 1; W <= 4; ++W) EXPECT_EQ(FillBorder_8u_C1(row, edge, W, 1, 0, 1, 0), 0);
  for (int type = 5; type < 16; ++type) EXPECT_EQ(FillBorder_8u_C1(row, edge, 4, 3, 1, type, 0), 0);
  for (uint8_t v : edge) EXPECT_EQ(v, 7);
}

TEST(FillBorder, FloatBorderValueIsStoredBitForBit) {
  const float row[3] = {1, 2, 3};
  float edge[6];
  const float negZero = -0.0f;
  FillBorder_32f_C1(row, edge, 3, 3, 1, 0, negZero);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that the value kept its bits.
  EXPECT_TRUE(std::signbit(edge[0]));
  EXPECT_TRUE(std::signbit(edge[5]));
}

// Second reading of the border: reflect the index step by step until it lands
// in the row (or in the memory a flag opens).
int extIndex(int x, int W, int k, int type, bool left, bool right) {
  if (x >= 0 && x < W) return x;
  if ((x < 0 && left) || (x >= W && right)) return x;
  const bool longRow = W >= k;
  // The remainder of a negative x is negative or zero in C++, hence the second step: x = -1 with W
  // = 3 gives -1, then 2.
  if (type == 2) return ((x % W) + W) % W;
  // Type 3 doesn't repeat the end pixel: with W = 2, x = -2 goes to 2 and then to 0. A single
  // pixel needs d = 0, otherwise x would swing between -1 and 1 forever.
  const int d = (type == 3 && W > 1) ? 1 : 0;
  const int dFlag = type == 3 ? 1 : 0;
  // One reflection is enough in a long row. With the far side open it also stops after one, even
  // past the row: type 3, W = 1, x = -1 gives 1.
  if (x < 0 && (longRow || right)) return -x - 1 + dFlag;
  if (x >= W && (longRow || left)) return 2 * W - 1 - x - dFlag;
  while (x < 0 || x >= W) x = x < 0 ? -x - 1 + d : 2 * W - 1 - x - d;
  return x;
}

TEST(FillBorder, EveryBorderWindowEqualsTheExtendedRow) {
  std::vector<int16_t> mem(200);
  for (int i = 0; i < 200; ++i) mem[i] = static_cast<int16_t>(i * 7 - 500);
  const int16_t* p = mem.data() + 60;
  const int16_t V16 = 31111;
  for (int k = 1; k <= 9; ++k)
    for (int a = 0; a < k; ++a)
      for (int W = 1; W <= 12; ++W)
        for (int type = 0; type <= 4; ++type)
          for (int flags : {0, 0x40, 0x80, 0xC0, 0x30}) {
            // Flags 0x30 set neither side, so the expected row is the same as without flags.
            const bool left = flags & 0x40, right = flags & 0x80;
            // Off-centre anchors may reflect past the flagged band; the
            // callers that pass flags use centred kernels.
            if (flags && (type == 3 || type == 4) && W < k && 2 * a + 1 != k) continue;
            std::vector<int16_t> e(3 * (k - 1) + 1, 0);
            const int r = FillBorder_16s_C1(p, e.data(), W, k, a, type | flags, V16);
            auto ext = [&](int x) -> int16_t {
              // Types 0 and 1 are settled here for closed sides, since extIndex has no constant or
              // replicate rule.
              if (type == 0 && !(x >= 0 && x < W) && !((x < 0 && left) || (x >= W && right)))
                return V16;
              if (type == 1 && x < 0 && !left) return p[0];
              if (type == 1 && x >= W && !right) return p[W - 1];
              return p[extIndex(x, W, k, type, left, right)];
            };
            const int R = k - 1 - a;
            // The three counts split the row by output: W = 7, k = 5, a = 2 gives 2 + 3 + 2, and W
            // = 3 gives 2 + 0 + 1. The caps keep an output of a short row from being counted on
            // both sides.
            const int nLeft = std::min(a, W);
            const int nInterior = std::max(W - k + 1, 0);
            const int nRight = std::max(std::min(R, W - a), 0);
            for (int x = 0; x < nLeft; ++x)
              for (int j = 0; j < k; ++j)
                ASSERT_EQ(e[x + j], ext(x - a + j)) << k << a << W << type << flags;
            for (int i = 0; i < nRight; ++i) {
              const int x = nLeft + nInterior + i;
              for (int j = 0; j < k; ++j)
                ASSERT_EQ(e[r + i + j], ext(x - a + j))
                    << k << " " << a << " " << W << " " << type << " " << flags;
            }
          }
}

}  // namespace
