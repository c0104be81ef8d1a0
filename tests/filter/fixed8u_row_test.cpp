// Fixed 8u->16s row kernels against the plain reference: every slot, every
// border type and flag, widths 1 to 70 (both sides of the vector threshold),
// row counts 1 to 3, aligned and unaligned destination rows, source rows
// with nothing readable beyond the pixels the border word opens.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter/separable/row8u16s_kernels.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_fixed8u.h"

namespace {

using namespace pxltest;
using namespace pxltest::fixed8u;

constexpr int16_t kUntouched = 0x5A5A;

const int kBorders[] = {0,        1,        2,        3,        4,        0xC0,     0x40,     0x80,
                        2 | 0x40, 1 | 0x80, 3 | 0x40, 3 | 0x80, 4 | 0x40, 4 | 0x80, 3 | 0x30, 7};

struct RowCase {
  int slot, W, H, border;
  bool alignedDst;
  GuardedBuffer::Tight tight;
  uint8_t borderValue;
  uint32_t seed;
};

// Runs one call and compares every written element; elements the kernel
// must not write keep their marker.
void runCase(const RowCase& c, const std::vector<uint8_t>* fixedRow = nullptr) {
  const RowKind& kind = rowKinds()[c.slot];
  const int k = static_cast<int>(kind.taps.size()), a = k / 2;
  const int padL = (c.border & 0x40) ? a : 0, padR = (c.border & 0x80) ? a : 0;
  const int step = padL + c.W + padR + (c.seed % 3 == 0 ? 0 : 5);
  // The first row's left pixels and the last row's right pixels touch guard
  // pages (the side chosen by `tight`).
  GuardedImage<uint8_t> src(padL + c.W + padR, c.H, 1, step, c.tight);
  if (fixedRow) {
    for (int y = 0; y < c.H; ++y) std::memcpy(src.row(y), fixedRow->data(), src.width());
  } else {
    fillRandom(src, c.seed);
  }

  const int rowElems = kind.laplacian ? pxl::alignUp(c.W, 8) + c.W : c.W;
  const int dstStride = pxl::alignUp(rowElems, 8) + 8;  // elements; keeps rows 16-byte apart
  const int shift = c.alignedDst ? 0 : 1;
  GuardedBuffer dstBuf(sizeof(int16_t) * (static_cast<size_t>(dstStride) * c.H + 8),
                       GuardedBuffer::Tight::Start);
  auto* dst = reinterpret_cast<int16_t*>(dstBuf.data());
  for (size_t i = 0; i < dstBuf.size() / 2; ++i) dst[i] = kUntouched;
  std::vector<int16_t*> rows(c.H);
  for (int y = 0; y < c.H; ++y) rows[y] = dst + static_cast<ptrdiff_t>(dstStride) * y + shift;

  pxltest::GarbageBuffer scratch(3 * (k - 1), c.seed + 1);

  const StatusCode st =
      owntabRow_8u16s[c.slot](src.row(0) + padL, rows.data(), scratch.data(), src.step(), a,
                              RoiSize{c.W, c.H}, c.border, c.borderValue);
  ASSERT_EQ(st, StatusOk);

  // The elements a row owns: [0, W), and for the Laplacian its second part.
  std::vector<int> owned;
  for (int x = 0; x < c.W; ++x) owned.push_back(x);
  if (kind.laplacian)
    for (int x = 0; x < c.W; ++x) owned.push_back(pxl::alignUp(c.W, 8) + x);

  std::vector<int16_t> expect(2 * pxl::alignUp(c.W, 8) + 8);
  std::vector<bool> written(dstBuf.size() / 2, false);
  for (int y = 0; y < c.H; ++y) {
    rowFilter(kind, src.row(y) + padL, c.W, c.border, c.borderValue, expect.data());
    for (int x : owned) {
      ASSERT_EQ(rows[y][x], expect[x])
          << kind.name << " W=" << c.W << " H=" << c.H << " y=" << y << " border=0x" << std::hex
          << c.border << std::dec << " x=" << x << " aligned=" << c.alignedDst;
      written[rows[y] - dst + x] = true;
    }
  }
  for (size_t i = 0; i < written.size(); ++i)
    if (!written[i]) {
      ASSERT_EQ(dst[i], kUntouched) << kind.name << " W=" << c.W << " element " << i;
    }
}

TEST(FixedRow8u16s, EveryKindBorderAndWidthMatchesReference) {
  uint32_t seed = 1;
  for (int slot = 0; slot < 11; ++slot)
    for (int border : kBorders)
      for (int W = 1; W <= 70; ++W) {
        const int H = 1 + static_cast<int>(seed % 3);
        const auto tight = (seed & 4) ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End;
        runCase(
            {slot, W, H, border, (seed & 8) == 0, tight, static_cast<uint8_t>(seed * 37), seed});
        ++seed;
        if (HasFatalFailure()) return;
      }
}

// Both ends of the first and the last row against guard pages, for every
// width around the vector threshold.
TEST(FixedRow8u16s, ReadsNothingBeyondThePermittedPixels) {
  for (int slot : {0, 3, 7, 10})
    for (int border : {0, 3, 4 | 0x40, 3 | 0x80, 0xC0})
      for (int W = 14; W <= 24; ++W)
        for (auto tight : {GuardedBuffer::Tight::Start, GuardedBuffer::Tight::End}) {
          runCase({slot, W, 1, border, true, tight, 9, static_cast<uint32_t>(W)});
          if (HasFatalFailure()) return;
        }
}

// All-255 rows give each kind's extreme without clipping; all-0 rows with a
// constant border of 255 give the negative extremes at the ends.
TEST(FixedRow8u16s, ExtremesAreExact) {
  for (int slot = 0; slot < 11; ++slot)
    for (int W : {1, 2, 5, 17, 18, 40}) {
      const std::vector<uint8_t> full(W + 4, 255), empty(W + 4, 0);
      runCase({slot, W, 2, 0, true, GuardedBuffer::Tight::End, 255, 3}, &full);
      runCase({slot, W, 2, 0, false, GuardedBuffer::Tight::End, 255, 3}, &empty);
      if (HasFatalFailure()) return;
    }
  // Spot values stated for the kernels.
  std::vector<uint8_t> row(40, 255);
  std::vector<int16_t> out(40);
  int16_t* rows[1] = {out.data()};
  uint8_t scratch[12];
  owntabRow_8u16s[1](row.data(), rows, scratch, 40, 1, RoiSize{40, 1}, 0, 255);
  EXPECT_EQ(out[0], 4080);
  EXPECT_EQ(out[39], 4080);
  owntabRow_8u16s[7](row.data(), rows, scratch, 40, 2, RoiSize{40, 1}, 0, 255);
  EXPECT_EQ(out[20], 4080);
  owntabRow_8u16s[9](row.data(), rows, scratch, 40, 2, RoiSize{40, 1}, 1, 0);
  EXPECT_EQ(out[0], 1275);
}

TEST(FixedRow8u16s, WorkedRows) {
  // Dx on a ramp with a zero constant border.
  for (int W : {5, 16, 17, 30}) {
    std::vector<uint8_t> ramp(W);
    for (int x = 0; x < W; ++x) ramp[x] = static_cast<uint8_t>(x);
    std::vector<int16_t> dx(W), dxNeg(W);
    int16_t* r1[1] = {dx.data()};
    int16_t* r2[1] = {dxNeg.data()};
    uint8_t scratch[6];
    owntabRow_8u16s[0](ramp.data(), r1, scratch, W, 1, RoiSize{W, 1}, 0, 0);
    owntabRow_8u16s[2](ramp.data(), r2, scratch, W, 1, RoiSize{W, 1}, 0, 0);
    EXPECT_EQ(dx[0], 1);
    EXPECT_EQ(dx[W - 1], -(W - 2));
    for (int x = 1; x + 1 < W; ++x) EXPECT_EQ(dx[x], 2);
    for (int x = 0; x < W; ++x) EXPECT_EQ(dxNeg[x], -dx[x]);
  }
  // Mirror with only the right side in memory on a one-pixel row: both
  // neighbours are the pixel after it.
  const uint8_t mem[3] = {10, 20, 30};
  int16_t out = 77;
  int16_t* rows[1] = {&out};
  uint8_t scratch[6];
  owntabRow_8u16s[0](mem + 1, rows, scratch, 3, 1, RoiSize{1, 1}, 3 | 0x80, 0);
  EXPECT_EQ(out, 0);
  owntabRow_8u16s[6](mem + 1, rows, scratch, 3, 1, RoiSize{1, 1}, 3 | 0x80, 0);
  EXPECT_EQ(out, 30 + 2 * 20 + 30);
}

TEST(FixedRow8u16s, NoRowsWritesNothing) {
  const uint8_t row[8] = {};
  uint8_t scratch[12];
  for (int slot = 0; slot < 11; ++slot)
    EXPECT_EQ(owntabRow_8u16s[slot](row, nullptr, scratch, 8, 1, RoiSize{8, 0}, 1, 0), StatusOk);
}

}  // namespace
