// The fixed-coefficient float row and column kernels of both kind tables
// against the scalar reference: every border word on narrow and wide rows,
// aligned and unaligned destination rows, both store choices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "filter/separable/fixed_column_32f.h"
#include "filter/separable/fixed_row_32f.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_filter32f_fixed.h"

namespace {

using pxltest::GuardedBuffer;

// The two sweeps run every slot of owntabRow_32f (0 to 10) and owntabColumn_32f (0 to 12) on
// seeded random floats and compare each destination float, padding included, bit for bit with
// pxlref::fixedRowOutput and pxlref::fixedColumnOutput. Row destinations are first filled with the
// mark below, column destinations with random values that are saved before the call, so a write
// outside the image shows up. The WorkedValues tests pin a few results that can be checked by
// hand, chiefly the order of additions and the scale of the box kernels.
constexpr float kMark = -12345.5f;

TEST(Kernels32fFixedRow, EveryKernelBorderAndWidth) {
  const int H = 2, margin = 2;
  const int borders[] = {0,    1,        2,        3,        4,        5,        0x40,    0x80,
                         0xC0, 2 | 0x40, 3 | 0x80, 3 | 0x40, 4 | 0x80, 1 | 0x30, 3 | 0xC0};
  for (int slot = 0; slot < 11; ++slot)
    for (int W = 1; W <= 70; ++W) {
      // Source rows with readable pixels beside them, the last ending at a
      // guard page; destination rows 16-byte aligned, Laplacian rows holding
      // both parts.
      const int srcStep = W + 2 * margin + 1;
      GuardedBuffer src(static_cast<size_t>(srcStep) * H * 4);
      float* s0 = reinterpret_cast<float*>(src.data());
      pxltest::fillRandom(s0, static_cast<size_t>(srcStep) * H, 31 * W + slot);
      // Counted in floats and a multiple of 4, so all rows share the alignment of the first. For W
      // = 5 each part takes 8 floats and the stride is 20, leaving four marked floats after the
      // second part.
      const int dstStride = static_cast<int>(2 * ((W + 3) & ~3) + 4);
      GuardedBuffer dst(static_cast<size_t>(dstStride) * H * 4);
      float* d0 = reinterpret_cast<float*>(dst.data());
      std::vector<float*> rows(H);
      for (int y = 0; y < H; ++y) rows[y] = d0 + static_cast<size_t>(y) * dstStride;
      alignas(16) uint8_t scratch[1 + 15 + 48];  // passed from byte 1
      for (int border : borders) {
        // Refilled for each border word; otherwise a float that the kernel failed to write could
        // pass with the value left by the previous border.
        for (size_t i = 0; i < static_cast<size_t>(dstStride) * H; ++i) d0[i] = kMark;
        const float* first = s0 + margin;
        // From the odd scratch address, rounding up to a multiple of 16 lands on scratch + 16 and
        // leaves exactly 48 bytes.
        owntabRow_32f[slot](first, rows.data(), scratch + 1, srcStep,
                            slot == 3 || slot == 5 || slot == 7 || slot == 9 ? 2 : 1, {W, H},
                            border, -3.25f);
        const int half = (W + 3) & ~3;
        for (int y = 0; y < H; ++y) {
          const float* p = first + static_cast<size_t>(y) * srcStep;
          for (int x = 0; x < dstStride; ++x) {
            // The mark stays the expected value wherever nothing may be written. With W = 5 and
            // slot 10 the parts are columns 0 to 4 and 8 to 12, so 5 to 7 and 13 to 19 must keep
            // it; the other slots must leave 5 to 19 alone.
            float want = kMark;
            if (x < W)
              want = pxlref::fixedRowOutput(slot, p, W, x, border, -3.25f, 0);
            else if (slot == 10 && x >= half && x < half + W)
              want = pxlref::fixedRowOutput(slot, p, W, x - half, border, -3.25f, 1);
            // Comparing bytes tells -0 from +0, which a float comparison would not.
            ASSERT_EQ(0, std::memcmp(&want, rows[y] + x, 4))
                << "slot=" << slot << " W=" << W << " border=" << border << " y=" << y << " x=" << x
                << " got " << rows[y][x] << " want " << want;
          }
        }
      }
    }
}

// The worked values: a ramp under a zero constant border, and the box of a
// flat row.
TEST(Kernels32fFixedRow, WorkedValues) {
  // Each output is the right neighbour minus the left one: 1 - 0 at the left edge, 6 - 4 = 2 at x
  // = 5, and 0 - 11 = -11 at the right edge for W = 13.
  for (int W : {13, 21}) {
    std::vector<float> p(W), out(2 * 24, 0.0f);
    for (int x = 0; x < W; ++x) p[x] = static_cast<float>(x);
    float* rows[1] = {out.data()};
    alignas(16) uint8_t scratch[64];
    owntabRow_32f[kRowDx3](p.data(), rows, scratch, W, 1, {W, 1}, 0, 0.0f);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[5], 2.0f);
    EXPECT_EQ(out[W - 1], -(W - 2.0f));
  }
  // 1, 2^24, 1 through the 3-tap box: 2^24 on short rows, 2^24 + 2 on wide.
  const float big = 16777216.0f;
  // Floats at 2^24 are 2 apart, so adding the ones one at a time loses both, while 1 + 1 = 2 added
  // to 2^24 is exact. Widths 10 and 11 therefore pin where the order of additions changes.
  for (int W : {10, 11}) {
    std::vector<float> p(W), out(12);
    for (int x = 0; x < W; ++x) p[x] = (x % 2) ? big : 1.0f;
    float* rows[1] = {out.data()};
    alignas(16) uint8_t scratch[64];
    owntabRow_32f[kRowAvr3](p.data(), rows, scratch, W, 1, {W, 1}, 1, 0.0f);
    EXPECT_EQ(out[1], W == 10 ? big : big + 2.0f);
  }
}

TEST(Kernels32fFixedColumn, EveryKernelWidthHeightAndStore) {
  for (int slot = 0; slot < 13; ++slot)
    for (int W = 1; W <= 70; ++W)
      for (int H : {1, 2, 3, 4}) {
        // With H + 5 pointers, even the last output row has a window of six source rows.
        const int n = H + 5, half = (W + 3) & ~3, srcStride = 2 * half + 4;
        GuardedBuffer src(static_cast<size_t>(srcStride) * n * 4);
        float* s0 = reinterpret_cast<float*>(src.data());
        pxltest::fillRandom(s0, static_cast<size_t>(srcStride) * n, 17 * W + slot + H);
        std::vector<const float*> rows(n);
        for (int i = 0; i < n; ++i) rows[i] = s0 + static_cast<size_t>(i) * srcStride;
        for (int offset : {0, 1})
          for (int cacheFlag : {0, 1}) {
            // An odd offset makes the step odd too, so the alignment of the destination changes
            // from one row to the next.
            const int dstStep = half + 4 + offset;
            GuardedBuffer dst(static_cast<size_t>(dstStep) * H * 4 + 16);
            float* d0 = reinterpret_cast<float*>(dst.data()) + offset;
            pxltest::fillRandom(d0, static_cast<size_t>(dstStep) * H, 5 * W);
            // The old contents are needed twice: the reference takes the previous value as an
            // input, and columns from W on must still hold it.
            std::vector<float> before(d0, d0 + static_cast<size_t>(dstStep) * H);
            owntabColumn_32f[slot](rows.data(), d0, dstStep, {W, H}, nullptr, cacheFlag);
            for (int y = 0; y < H; ++y) {
              float* d = d0 + static_cast<size_t>(y) * dstStep;
              const bool aligned = (reinterpret_cast<uintptr_t>(d) & 15) == 0;
              int pairRow = 0;
              const float* const* r = rows.data() + y;
              // Slot 10 makes output rows in pairs from one source window, so the second row of a
              // pair is computed from the first row's pointers. With H = 3, rows 0 and 1 are parts
              // 1 and 2 of the window at row 0, and row 2 stands alone with pairRow 0.
              if (slot == 10 && (y % 2 == 1 || y + 1 < H)) {
                pairRow = y % 2 + 1;
                r = rows.data() + (y - y % 2);
              }
              for (int x = 0; x < dstStep; ++x) {
                const float prev = before[static_cast<size_t>(y) * dstStep + x];
                const float want =
                    x < W ? pxlref::fixedColumnOutput(slot, r, W, x, aligned, prev, pairRow) : prev;
                ASSERT_EQ(0, std::memcmp(&want, d + x, 4))
                    << "slot=" << slot << " W=" << W << " H=" << H << " y=" << y << " x=" << x
                    << " offset=" << offset << " got " << d[x] << " want " << want;
              }
            }
          }
      }
}

TEST(Kernels32fFixedColumn, WorkedValues) {
  std::vector<float> threes(8, 3.0f), ones(8, 1.0f), zeros(8, 0.0f);
  const float* r3[3] = {threes.data(), threes.data(), threes.data()};
  const float* r1[6] = {ones.data(), ones.data(), ones.data(),
                        ones.data(), ones.data(), ones.data()};
  const float* r0[5] = {zeros.data(), zeros.data(), zeros.data(), zeros.data(), zeros.data()};
  alignas(16) float out[8];
  // The sum 3 + 3 + 3 = 9 becomes 1, so the column kernel scales by a ninth, covering the unscaled
  // row box as well.
  owntabColumn_32f[kColAvr3](r3, out, 8, {8, 1}, nullptr, 1);
  EXPECT_EQ(out[0], 1.0f);
  owntabColumn_32f[kColAvr5](r1, out, 8, {8, 1}, nullptr, 1);
  // This is one float step below the value nearest 0.2 that dividing 5 by 25 would give.
  EXPECT_EQ(out[7], 0.199999988f);
  owntabColumn_32f[kColSobelNeg5](r0, out, 8, {8, 1}, nullptr, 0);
  // An equality check would accept -0, so the sign bit itself is tested.
  for (float v : out) EXPECT_FALSE(std::signbit(v));
  for (float& v : out) v = 2.0f;
  owntabColumn_32f[kColLaplacian5](r1, out, 8, {8, 1}, nullptr, 1);
  EXPECT_EQ(out[3], 18.0f);
}

}  // namespace
