// The flat-morphology state: how masks are classified, the sizes the query
// returns, and the builder's checks.
#include <gtest/gtest.h>

#include <vector>

#include "morph_fixture.h"
#include "support/fake_core.h"

namespace {

using namespace morphtest;
using pxl::morph::kArbitrary;
using pxl::morph::kEmpty;
using pxl::morph::kRectangle;
using pxl::morph::kRowRun;
using pxl::morph::MorphShape;

// Builds states for small masks and reads their fields directly: the chosen kind, the row-run
// descriptor, the rectangle and the select tables. Most states come from build, which sizes a
// block, constructs the state in it and returns the block. The block owns the state, so it must
// outlive each pointer taken from asState. Later tests call the exported size query and Init to
// show that one queried size is enough for every anchor. The last two use the fake core to count
// live blocks and to make chosen allocations fail.
template <class T = uint8_t, int CH = 1>
std::vector<uint64_t> build(const Mask& m, ImagePoint a, bool force = false, int roiWidth = 100) {
  return buildForced<T, CH>(roiWidth, m, a, force);
}

// The rows hold runs of 1, 3 and 1 pixels, and column 1 lies in all of them, which is what the
// row-run kind needs.
TEST(MorphState, CrossAtCentreIsRowRun) {
  auto block = build(cross(3, 3), {1, 1});
  const MorphState* st = asState(block);
  ASSERT_EQ(st->kind, kRowRun);
  const auto* sh = static_cast<const MorphShape*>(st->pShape);
  EXPECT_EQ(sh->maskW, 3);
  EXPECT_EQ(sh->maskH, 3);
  EXPECT_EQ(sh->anchorX, 1);
  EXPECT_EQ(sh->anchorY, 1);
  EXPECT_EQ(sh->nrows, 3);
  ASSERT_EQ(sh->nlens, 2);
  EXPECT_EQ(std::vector<int>(sh->rowIndex, sh->rowIndex + 3), (std::vector<int>{0, 1, 2}));
  // Distinct run lengths, longest first; rows of equal length share an entry.
  EXPECT_EQ(std::vector<int>(sh->lens, sh->lens + 2), (std::vector<int>{3, 1}));
  // Distance from the start of the run to the anchor column, per length: the run of 3 starts at
  // column 0, giving 1 - 0 = 1, and the run of 1 starts at column 1, giving 0.
  EXPECT_EQ(std::vector<int>(sh->anchorOffset, sh->anchorOffset + 2), (std::vector<int>{1, 0}));
  // Maps each row to its entry in lens: rows 0 and 2 use entry 1 (length 1), row 1 uses entry 0
  // (length 3).
  EXPECT_EQ(std::vector<int>(sh->lenIndex, sh->lenIndex + 3), (std::vector<int>{1, 0, 1}));
  // The descriptor and its arrays live inside the state's own block.
  const auto* base = reinterpret_cast<const uint8_t*>(st);
  EXPECT_GE(reinterpret_cast<const uint8_t*>(sh->anchorOffset), base);
  EXPECT_LT(reinterpret_cast<const uint8_t*>(sh->anchorOffset), base + st->stateSize);
  // The exact size for an 8u C1 state at build's default ROI width of 100, so a change to the
  // state's layout shows up here.
  EXPECT_EQ(st->stateSize, 1300);
}

// The expected kinds show an order of precedence. An empty mask and a single solid block keep
// their kind even when forced. Other masks are row-run if each non-empty row is one run that
// contains the anchor column, and arbitrary if not or if forced.
TEST(MorphState, KindsOfMasks) {
  struct Case {
    const char* what;
    Mask mask;
    ImagePoint anchor;
    bool force;
    int kind;
  };
  // Row 0 covers just column 0 and row 1 just column 1, so no anchor column lies in both runs.
  const Mask diagonal{2, 2, {1, 0, 0, 1}};
  // Anchor column 2 is inside the second run, yet the gap at column 1 rules out both the rectangle
  // and the row-run kind.
  const Mask twoRuns{5, 1, {1, 0, 1, 1, 0}};
  const Mask gapped{3, 3, {0, 1, 1, 0, 0, 0, 0, 1, 1}};  // equal runs, empty row between
  // In "one row" the set pixels are columns 1 to 3 of row 1, and the anchor (5, 2) lies outside
  // them: a solid block is a rectangle wherever the anchor is. The "gapped runs" anchor sits on
  // the empty row, which does no harm because just its column counts. The middle row of ring(4) is
  // broken around the centre, so it holds two runs.
  const std::vector<Case> cases = {
      {"all zero", empty(4, 3), {1, 1}, false, kEmpty},
      {"all zero, forced", empty(4, 3), {1, 1}, true, kEmpty},
      {"full", filled(5, 3), {4, 0}, false, kRectangle},
      {"full, forced", filled(5, 3), {2, 1}, true, kRectangle},
      {"one row",
       Mask{6, 3, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
       {5, 2},
       false,
       kRectangle},
      {"cross, corner anchor", cross(3, 3), {0, 0}, false, kArbitrary},
      {"cross, forced", cross(3, 3), {1, 1}, true, kArbitrary},
      {"diagonal pair", diagonal, {0, 0}, false, kArbitrary},
      {"two runs in one row", twoRuns, {2, 0}, false, kArbitrary},
      {"gapped runs", gapped, {1, 1}, false, kRowRun},
      {"gapped runs, anchor off the runs", gapped, {0, 1}, false, kArbitrary},
      {"disc", disc(4), {4, 4}, false, kRowRun},
      {"ring", ring(4), {4, 4}, false, kArbitrary},
  };
  for (const auto& c : cases) {
    auto block = build(c.mask, c.anchor, c.force);
    EXPECT_EQ(asState(block)->kind, c.kind) << c.what;
  }
  // Two runs in one of several rows.
  const Mask split{3, 2, {1, 0, 1, 1, 1, 1}};
  auto block = build(split, {1, 1});
  EXPECT_EQ(asState(block)->kind, kArbitrary);
}

// The descriptor is trimmed to the columns in use: columns 1 and 2 give a width of 2, and the
// anchor becomes 1 - 1 = 0. The empty middle row still counts in the height.
TEST(MorphState, GappedRowRunDescriptor) {
  const Mask gapped{3, 3, {0, 1, 1, 0, 0, 0, 0, 1, 1}};
  auto block = build(gapped, {1, 2});
  const auto* sh = static_cast<const MorphShape*>(asState(block)->pShape);
  ASSERT_EQ(asState(block)->kind, kRowRun);
  EXPECT_EQ(sh->maskH, 3);
  EXPECT_EQ(sh->maskW, 2);
  EXPECT_EQ(sh->anchorX, 0);
  EXPECT_EQ(sh->rowIndex[0], 0);
  // The second stored row is mask row 2, since the empty row 1 gets no entry.
  EXPECT_EQ(sh->rowIndex[1], 2);
}

// The set pixels form a 2x2 block at (3, 3), and the anchor is stored relative to its corner: 0 -
// 3 = -3. A rectangle's anchor can therefore be negative, outside the block.
TEST(MorphState, RectangleAnchorRelativeToBlock) {
  Mask m = empty(5, 5);
  for (int y = 3; y < 5; ++y)
    for (int x = 3; x < 5; ++x) m.bits[y * 5 + x] = 1;
  auto block = build(m, {0, 0});
  const MorphState* st = asState(block);
  ASSERT_EQ(st->kind, kRectangle);
  EXPECT_EQ(st->maskW, 2);
  EXPECT_EQ(st->maskH, 2);
  EXPECT_EQ(st->anchorX, -3);
  EXPECT_EQ(st->anchorY, -3);
}

// The area compared is that of the mask's box, not its member count: cross(7, 7) has 13 members
// but an area of 49, which is just enough for row-run. The same 3x3 cross stays row-run for one
// float channel and for three byte channels.
TEST(MorphState, SmallMultiChannelFloatMasksRunArbitrary) {
  auto c3 = build<float, 3>(cross(3, 3), {1, 1});
  auto c4 = build<float, 4>(cross(5, 5), {2, 2});
  auto c4big = build<float, 4>(cross(7, 7), {3, 3});
  auto c1 = build<float, 1>(cross(3, 3), {1, 1});
  auto u3 = build<uint8_t, 3>(cross(3, 3), {1, 1});
  EXPECT_EQ(asState(c3)->kind, kArbitrary);
  EXPECT_EQ(asState(c4)->kind, kArbitrary);  // area 25 < 49
  EXPECT_EQ(asState(c4big)->kind, kRowRun);  // area 49
  EXPECT_EQ(asState(c1)->kind, kRowRun);
  EXPECT_EQ(asState(u3)->kind, kRowRun);
}

TEST(MorphState, SelectTablesUseInfinities) {
  // The corner anchor is outside the run of row 0, which makes the kind arbitrary, the one whose
  // tables are read here.
  auto block = build<float, 1>(cross(3, 3), {0, 0});
  const MorphState* st = asState(block);
  ASSERT_EQ(st->kind, kArbitrary);
  const float inf = std::numeric_limits<float>::infinity();
  const float* dil = reinterpret_cast<const float*>(st->pDilateTable);
  const float* ero = reinterpret_cast<const float*>(st->pErodeTable);
  // The uint64_t block promises just 8-byte alignment, so the 16-byte boundary has to come from
  // where the builder puts the table.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(dil) % 16, 0u);
  // Element 0 (corner) is no member, element 1 (top middle) is.
  for (int l = 0; l < 4; ++l) {
    // Each mask element has four equal floats, so element 1 starts at index 4. A non-member holds
    // -inf for dilation, which cannot win a maximum, and +inf for erosion, which cannot win a
    // minimum.
    EXPECT_EQ(dil[l], -inf);
    EXPECT_EQ(ero[l], inf);
    EXPECT_EQ(dil[4 + l], inf);
    EXPECT_EQ(ero[4 + l], -inf);
  }
}

// The size query serves Init with every anchor, and Init stays within it.
TEST(MorphState, SizeServesEveryAnchor) {
  int size = 0;
  const Mask c = cross(3, 3);
  ASSERT_EQ(pxliMorphologyGetSize_8u_C1R(100, c.bits.data(), {3, 3}, &size), StatusOk);
  EXPECT_EQ(size, 1312);  // the arbitrary kind (corner anchors) needs more than the row-run 1300
  // The list mixes masks whose kind depends on the anchor with a full and an empty one, whose kind
  // does not.
  const std::vector<Mask> masks = {cross(3, 3),  disc(3),     diamond(2),
                                   ring(3),      lopsided(),  randomMask(4, 5, 7),
                                   filled(3, 2), empty(2, 2), Mask{4, 2, {1, 1, 0, 0, 1, 1, 1, 0}}};
  for (const auto& m : masks)
    for (int ch : {1, 3, 4}) {
      auto getSize = ch == 1   ? pxliMorphologyGetSize_32f_C1R
                     : ch == 3 ? pxliMorphologyGetSize_32f_C3R
                               : pxliMorphologyGetSize_32f_C4R;
      auto getSize8 = ch == 1   ? pxliMorphologyGetSize_8u_C1R
                      : ch == 3 ? pxliMorphologyGetSize_8u_C3R
                                : pxliMorphologyGetSize_8u_C4R;
      int s32 = 0, s8 = 0;
      ASSERT_EQ(getSize(37, m.bits.data(), {m.w, m.h}, &s32), StatusOk);
      ASSERT_EQ(getSize8(37, m.bits.data(), {m.w, m.h}, &s8), StatusOk);
      for (int ay = 0; ay < m.h; ++ay)
        for (int ax = 0; ax < m.w; ++ax) {
          auto b32 = ch == 1   ? build<float, 1>(m, {ax, ay}, false, 37)
                     : ch == 3 ? build<float, 3>(m, {ax, ay}, false, 37)
                               : build<float, 4>(m, {ax, ay}, false, 37);
          auto b8 = ch == 1   ? build<uint8_t, 1>(m, {ax, ay}, false, 37)
                    : ch == 3 ? build<uint8_t, 3>(m, {ax, ay}, false, 37)
                              : build<uint8_t, 4>(m, {ax, ay}, false, 37);
          // Not an equality: the query takes no anchor and must cover the most demanding one,
          // while a given anchor may select a smaller kind.
          EXPECT_LE(asState(b32)->stateSize, s32);
          EXPECT_LE(asState(b8)->stateSize, s8);
        }
    }
}

TEST(MorphState, InitKeepsWithinTheQueriedBlock) {
  // The last byte of the block is followed by a guard page.
  const Mask m{4, 2, {1, 1, 0, 0, 1, 1, 1, 0}};  // arbitrary at the centre, row-run at x = 0
  int size = 0;
  ASSERT_EQ(pxliMorphologyGetSize_8u_C1R(50, m.bits.data(), {4, 2}, &size), StatusOk);
  // The run of row 0 ends at column 1, so the anchors at x = 0 and 1 give row-run states and those
  // at x = 2 and 3 arbitrary ones.
  for (ImagePoint a : {ImagePoint{0, 0}, ImagePoint{2, 1}, ImagePoint{1, 1}, ImagePoint{3, 0}}) {
    // Rounding the length up to a multiple of 16 keeps the start on a 16-byte boundary when the
    // end touches the guard page; 1300 would become 1312.
    pxltest::GuardedBuffer buf((static_cast<size_t>(size) + 15) & ~size_t{15});
    auto* st = reinterpret_cast<MorphState*>(buf.data());
    ASSERT_EQ(pxliMorphologyInit_8u_C1R(50, m.bits.data(), {4, 2}, a, st), StatusOk);
    // The rounding can leave up to 15 spare bytes before the guard page, where an overrun would
    // not fault, so the recorded size is compared as well.
    EXPECT_LE(st->stateSize, size);
  }
}

TEST(MorphState, Checks) {
  fakecore::Scope core;
  const Mask m = cross(3, 3);
  const uint8_t* p = m.bits.data();
  int size = -1;
  EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(10, nullptr, {3, 3}, &size), StatusNullPointer);
  EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(0, p, {3, 3}, &size), StatusBadSize);
  EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(10, p, {0, 3}, &size), StatusBadSize);
  EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(10, p, {3, -1}, &size), StatusBadSize);
  EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(10, p, {3, 3}, nullptr), StatusNullPointer);
  EXPECT_EQ(size, -1);
  std::vector<uint64_t> block(1024);
  auto* st = reinterpret_cast<MorphState*>(block.data());
  // Anchors run from 0 to 2 on a 3-wide mask, so 3 is the first one refused.
  EXPECT_EQ(pxliMorphologyInit_32f_C3R(10, p, {3, 3}, {3, 0}, st), StatusBadAnchor);
  EXPECT_EQ(pxliMorphologyInit_32f_C3R(10, p, {3, 3}, {0, -1}, st), StatusBadAnchor);
  EXPECT_EQ(pxliMorphologyInit_32f_C3R(10, p, {3, 3}, {1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(block[0], 0u);  // nothing written
  MorphState* out = nullptr;
  EXPECT_EQ(pxliMorphologyInitAlloc_8u_C4R(10, p, {3, 3}, {1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliMorphologyInitAlloc_8u_C4R(10, p, {3, 3}, {3, 3}, &out), StatusBadAnchor);
  EXPECT_EQ(pxliMorphologyFree(nullptr), StatusNullPointer);
  // A state too large for 32-bit sizes is refused.
  EXPECT_EQ(pxliMorphologyGetSize_32f_C4R(1 << 28, p, {3, 3}, &size), StatusBadSize);
  // One row of 2^28 pixels with four 4-byte channels takes 2^32 bytes, beyond what the int result
  // can hold. The query reports that and leaves size unchanged.
  EXPECT_EQ(size, -1);
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

TEST(MorphState, FailedAllocations) {
  fakecore::Scope core;
  const Mask m = disc(2);
  int size = -1;
  // The classification scratch: two blocks, either may fail.
  for (int n : {0, 1}) {
    fakecore::failAllocationAfter(n);
    EXPECT_EQ(pxliMorphologyGetSize_8u_C1R(10, m.bits.data(), {5, 5}, &size), StatusNoMemory);
    EXPECT_EQ(fakecore::liveBlocks(), 0);
  }
  EXPECT_EQ(size, -1);
  MorphState* st = reinterpret_cast<MorphState*>(0x1);
  // Lets both scratch blocks through and fails the third allocation.
  fakecore::failAllocationAfter(2);  // the state's own block
  EXPECT_EQ(pxliMorphologyInitAlloc_8u_C1R(10, m.bits.data(), {5, 5}, {2, 2}, &st), StatusNoMemory);
  EXPECT_EQ(st, reinterpret_cast<MorphState*>(0x1));
  EXPECT_EQ(fakecore::liveBlocks(), 0);
  fakecore::failAllocationAfter(-1);
  ASSERT_EQ(pxliMorphologyInitAlloc_8u_C1R(10, m.bits.data(), {5, 5}, {2, 2}, &st), StatusOk);
  // Just the state remains, so the scratch blocks were released on success too.
  EXPECT_EQ(fakecore::liveBlocks(), 1);
  EXPECT_EQ(pxliMorphologyFree(st), StatusOk);
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

}  // namespace
