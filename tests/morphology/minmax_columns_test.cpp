// The height-3 column pass with the row pass folded into its sweep against
// the same pass over separate row passes: every element of 8u and 32f rows
// of 1, 3 and 4 channels, windows 2 to 6 with every anchor, every anchor
// row, widths from the narrowest the folded sweep takes (and the ones around
// a whole lane block of whole windows) up to 70 and a frame-wide row, odd
// steps, destinations on and off 16-byte boundaries, both store kinds, and
// rows full of NaN, infinities and zeros of both signs, whose results depend
// on the operand each comparison keeps and on the order of the comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "morphology/minmax/minmax_kernels.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_minmax.h"

namespace {

using namespace pxl::minmax;
using pxl::MaxOp;
using pxl::MinOp;
using pxltest::GuardedImage;
using pxltest::Place;

// Values whose extremum depends on the order they meet in, or plain ones.
template <class T>
void fill(const GuardedImage<T>& img, uint32_t seed, bool adversarial) {
  if (adversarial) {
    pxltest::fillOrderSensitive(img, seed);
    return;
  }
  std::mt19937 gen(seed);
  for (int y = 0; y < img.height(); ++y)
    for (int i = 0; i < img.width() * img.channels(); ++i) {
      const unsigned v = gen();
      if constexpr (std::is_floating_point_v<T>)
        img.row(y)[i] = static_cast<T>(static_cast<int>(v % 2001) - 1000);
      else
        img.row(y)[i] = static_cast<T>(v);
    }
}

// One height-3 pass over the whole region, folded or over separate row
// passes, with a ring carved from garbage; the destination's bits.
template <class Op, class T, int Ch>
std::vector<T> height3(const GuardedImage<T>& src, int N, int a, int ay, bool folded, bool stream,
                       int dstMod16, uint32_t seed) {
  const int W = src.width(), H = src.height();
  const int64_t len = static_cast<int64_t>(W) * Ch;
  GuardedImage<T> dst(W, H, Ch, src.step() + (seed % 3) * static_cast<int>(sizeof(T)),
                      Place(pxltest::GuardedBuffer::Tight::End, 0, 16, dstMod16));
  const RowKernel<T> row = selectRowKernel<Op, T, Ch>(W, N, false);
  const PairStepKernel<T> step = folded ? selectPairStep<Op, T, Ch>(W, N) : nullptr;
  EXPECT_EQ(step != nullptr, folded);
  const detail::ColumnFrame<T> f{src.data(), src.step(), dst.data(), dst.step(), W,
                                 len,        N,          a,          row,        step};
  pxltest::GarbageBuffer buf(ringBlockBytes(W, 3, Ch * sizeof(T)).value(), seed);
  const ColumnCall<T> c{f, H, 3, ay, carveRing<T>(buf.data(), 3, len * sizeof(T), 4), stream, {}};
  columnSmall<Op, T, 3>(c, 0, smallSteps(H, 3));
  EXPECT_TRUE(dst.paddingIntact());
  return dst.pixels();
}

template <class Op, class T, int Ch>
void foldedGivesTheSeparatePassesBits() {
  constexpr int K = pxl::Lanes<T>::kCount;
  uint32_t seed = 7000 + Ch;
  for (int N = 2; N <= 6; ++N) {
    // The narrowest rows the folded sweep takes (a whole lane block of whole
    // windows) and the next two lane blocks' worth of widths, so the sweep
    // meets no body block, one and two, with every split of the blocks
    // before and after them; widths with every remainder of a lane block,
    // and a frame-wide row.
    const int narrowest = std::max(2 * N, N - 1 + (K + Ch - 1) / Ch);
    std::vector<int> widths = {31, 32, 33, 70, 1920};
    for (int W = narrowest; W <= narrowest + (2 * K + Ch - 1) / Ch; ++W) widths.push_back(W);
    for (int W : widths)
      for (int H : {6, 7, 9, 12})
        for (int a = 0; a < N; ++a)
          for (int ay = 0; ay < 3; ++ay) {
            const bool adversarial = std::is_floating_point_v<T> && (seed & 1);
            const int pad = static_cast<int>(seed % 3);
            GuardedImage<T> src(W, H, Ch, (W * Ch + pad) * static_cast<int>(sizeof(T)));
            fill(src, ++seed, adversarial);
            const bool stream = (seed & 2) != 0;
            const int mod16 = (seed & 4) ? 0 : static_cast<int>(sizeof(T)) % 16;
            const auto want = height3<Op, T, Ch>(src, N, a, ay, false, stream, mod16, seed);
            const auto got = height3<Op, T, Ch>(src, N, a, ay, true, stream, mod16, seed + 1);
            ASSERT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(T)), 0)
                << "ch " << Ch << " window " << N << " anchor " << a << "," << ay << " " << W << "x"
                << H << (adversarial ? " adversarial" : "");
            if (!adversarial) {
              std::vector<T> in = src.pixels();
              ASSERT_EQ(got, pxltest::minmax::refRect(in, W, H, Ch, RoiSize{N, 3},
                                                      ImagePoint{a, ay}, Op::kIsMax))
                  << "ch " << Ch << " window " << N << " " << W << "x" << H;
            }
          }
  }
}

TEST(MinMaxColumns, FoldedRowPassKeepsTheBits8u) {
  foldedGivesTheSeparatePassesBits<MaxOp, uint8_t, 1>();
  foldedGivesTheSeparatePassesBits<MinOp, uint8_t, 3>();
  foldedGivesTheSeparatePassesBits<MaxOp, uint8_t, 4>();
}

TEST(MinMaxColumns, FoldedRowPassKeepsTheBits32f) {
  foldedGivesTheSeparatePassesBits<MaxOp, float, 1>();
  foldedGivesTheSeparatePassesBits<MinOp, float, 1>();
  foldedGivesTheSeparatePassesBits<MaxOp, float, 3>();
  foldedGivesTheSeparatePassesBits<MinOp, float, 4>();
}

// Rows too narrow for a whole lane block of whole windows, and windows
// without a direct body, keep the separate passes.
TEST(MinMaxColumns, FoldedSweepOnlyWhereItHasWholeBlocks) {
  EXPECT_EQ((selectPairStep<MaxOp, float, 1>(4, 2)), nullptr);  // 3 whole windows
  EXPECT_NE((selectPairStep<MaxOp, float, 1>(5, 2)), nullptr);
  EXPECT_EQ((selectPairStep<MaxOp, float, 1>(5, 3)), nullptr);  // narrower than 2 windows
  EXPECT_EQ((selectPairStep<MaxOp, float, 1>(100, 7)), nullptr);
  EXPECT_EQ((selectPairStep<MaxOp, uint8_t, 1>(17, 3)), nullptr);  // 16 whole windows needed
  EXPECT_NE((selectPairStep<MaxOp, uint8_t, 1>(18, 3)), nullptr);
  EXPECT_NE((selectPairStep<MinOp, uint8_t, 4>(6, 3)), nullptr);
}

// The centred 3x3 window on integers runs on registers, its rows joined
// before its columns: every element against the plain reference and, where
// the separate row and column passes apply, against their bits; every width
// from one pixel to 70 (the narrow ones keep the ring road) and a frame-wide
// row, heights 1 to 9 and a tall odd one, heights around the band of rows
// the byte road walks down at a time, odd steps, images ending at a
// guard page and the work buffer filled with garbage.
template <class Op, class T, int Ch>
void registerSquareMatchesTheRingRoad() {
  uint32_t seed = 9100 + Ch * 10 + (Op::kIsMax ? 1 : 0);
  std::vector<int> widths;
  for (int W = 1; W <= 70; ++W) widths.push_back(W);
  widths.push_back(1920);
  std::vector<std::pair<int, int>> sizes;
  for (int W : widths)
    for (int H : {1, 2, 3, 4, 5, 6, 7, 8, 9, 61})
      if (W != 1920 || H <= 9) sizes.emplace_back(W, H);
  // Heights around a band of rows walked down at a time (32 rows, 16 on the
  // 4096-pixel rows) on widths around whole strips of 32 bytes.
  for (int W : {31, 32, 33, 63, 64, 65, 97, 1920, 4096})
    for (int H : {15, 16, 17, 31, 32, 33, 34, 35, 65}) sizes.emplace_back(W, H);
  for (const auto& [W, H] : sizes) {
    const int pad = static_cast<int>(seed % 3);
    const int es = static_cast<int>(sizeof(T));
    GuardedImage<T> src(W, H, Ch, (W * Ch + pad) * es);
    ++seed;
    fill(src, seed, (seed & 1) != 0);
    GuardedImage<T> dst(W, H, Ch, (W * Ch + 1) * es,
                        Place(pxltest::GuardedBuffer::Tight::End, 0, 16, (seed & 2) ? 0 : es));
    pxltest::GarbageBuffer buf(rectBufferBytes(W, 3, Ch * es, 1).value(), seed);
    filterRect<Op, T, Ch>(src.data(), src.step(), dst.data(), dst.step(), RoiSize{W, H},
                          RoiSize{3, 3}, ImagePoint{1, 1}, buf.data(), false, 1);
    ASSERT_TRUE(dst.paddingIntact()) << W << "x" << H;
    const std::vector<T> got = dst.pixels();
    ASSERT_EQ(got, pxltest::minmax::refRect(src.pixels(), W, H, Ch, RoiSize{3, 3}, ImagePoint{1, 1},
                                            Op::kIsMax))
        << "ch " << Ch << (Op::kIsMax ? " max " : " min ") << W << "x" << H;
    if (W >= 6 && H >= 6) {
      ASSERT_EQ(got, (height3<Op, T, Ch>(src, 3, 1, 1, false, false, 0, seed)))
          << "ch " << Ch << " " << W << "x" << H;
    }
  }
}

TEST(MinMaxColumns, RegisterSquareMatchesTheRingRoad8u) {
  registerSquareMatchesTheRingRoad<MaxOp, uint8_t, 1>();
  registerSquareMatchesTheRingRoad<MinOp, uint8_t, 1>();
  registerSquareMatchesTheRingRoad<MaxOp, uint8_t, 3>();
  registerSquareMatchesTheRingRoad<MinOp, uint8_t, 4>();
}

TEST(MinMaxColumns, RegisterSquareMatchesTheRingRoad16u) {
  registerSquareMatchesTheRingRoad<MinOp, uint16_t, 1>();
  registerSquareMatchesTheRingRoad<MaxOp, uint16_t, 3>();
  registerSquareMatchesTheRingRoad<MaxOp, uint16_t, 4>();
}

// The road under test over every step, in two bands where there are two
// steps or more (cut where the seed says, each band with a ring of its
// own), or (road null) the van Herk pass over row results in one, joined
// row by row; the destination's bits.
template <class Op, class T, int Ch>
std::vector<T> rectPass(const GuardedImage<T>& src, RoiSize mask, ImagePoint a,
                        ColumnKernel<T> road, uint32_t seed, bool stream = false) {
  const int W = src.width(), H = src.height();
  const int64_t len = static_cast<int64_t>(W) * Ch;
  // Destination rows on 16-byte boundaries where the seed says, so that
  // streamed stores are taken.
  const int es = static_cast<int>(sizeof(T));
  const int dstStep = (seed & 4) ? static_cast<int>(pxl::alignUp(len * es, 16)) + 16
                                 : src.step() + static_cast<int>((seed % 3) * es);
  GuardedImage<T> dst(W, H, Ch, dstStep,
                      Place(pxltest::GuardedBuffer::Tight::End, 0, 16, (seed & 4) ? 0 : es % 16));
  const RowKernel<T> row = selectRowKernel<Op, T, Ch>(W, mask.width, false);
  // With the fetching row kernel where the filter takes it, so that the
  // register pass also runs the split of its fetches between sweep and rows,
  // its output rows fetched ahead where the filter fetches them, and on the
  // road under test the span row kernel where the filter takes it.
  const detail::ColumnFrame<T> f{src.data(),
                                 src.step(),
                                 dst.data(),
                                 dst.step(),
                                 W,
                                 len,
                                 mask.width,
                                 a.x,
                                 row,
                                 nullptr,
                                 selectRowFetch<Op, T, Ch>(row),
                                 dst.step() % 4096 != 0 && (Ch > 1 || stream),
                                 road ? selectRowSpans<Op, T, Ch>(row, mask.width) : nullptr};
  const int steps = vanHerkSteps(H, mask.height);
  const bool split = road != nullptr;
  const ColumnKernel<T> column = split ? road : columnVanHerk<Op, T>;
  const int cut = split && steps > 1 ? 1 + static_cast<int>(seed % (steps - 1)) : steps;
  std::vector<std::pair<int, int>> bands = {{0, cut}};
  if (cut < steps) bands.emplace_back(cut, steps);
  for (const auto& band : bands) {
    pxltest::GarbageBuffer buf(ringBlockBytes(W, mask.height, Ch * sizeof(T)).value(),
                               seed + band.first);
    const ColumnCall<T> c{f,
                          H,
                          mask.height,
                          a.y,
                          carveRing<T>(buf.data(), mask.height, len * sizeof(T), 2 * mask.height),
                          stream,
                          {}};
    column(c, band.first, band.second);
  }
  EXPECT_TRUE(dst.paddingIntact());
  return dst.pixels();
}

constexpr int kVerticalHeights[] = {4, 7, 8, 11};

template <class Op, class T, int Ch>
void verticalFirstGivesTheRowFirstBits() {
  uint32_t seed = 9000 + Ch + 8 * static_cast<int>(sizeof(T));
  const int windows[] = {1, 2, 3, 7, 15, 16};
  auto check = [&](int W, int H, int mH, int ay) {
    const int N = std::min(windows[seed % 6], W), ax = static_cast<int>(seed / 6 % N);
    const int pad = static_cast<int>(seed % 3);
    GuardedImage<T> src(W, H, Ch, (W * Ch + pad) * static_cast<int>(sizeof(T)));
    ++seed;
    fill(src, seed, (seed & 1) != 0);
    const RoiSize mask{N, mH};
    const ImagePoint a{ax, ay};
    const ColumnKernel<T> vertical = selectVertical<Op, T>(H, mH, false);
    ASSERT_NE(vertical, nullptr);
    const auto want = rectPass<Op, T, Ch>(src, mask, a, nullptr, seed);
    const auto got = rectPass<Op, T, Ch>(src, mask, a, vertical, seed + 1);
    ASSERT_EQ(got, want) << "ch " << Ch << " mask " << N << "x" << mH << " anchor " << ax << ","
                         << ay << " " << W << "x" << H;
    ASSERT_EQ(got, pxltest::minmax::refRect(src.pixels(), W, H, Ch, mask, a, Op::kIsMax))
        << "ch " << Ch << " mask " << N << "x" << mH << " anchor " << ax << "," << ay << " " << W
        << "x" << H;
  };
  // Every height that has the road and every anchor row, on the fewest
  // rows it takes, one more, and a few steps with a partial one.
  for (int mH : kVerticalHeights)
    for (int ay = 0; ay < mH; ++ay)
      for (int W : {1, 3, 17, 33})
        for (int H : {2 * mH, 2 * mH + 1, 3 * mH + 4}) check(W, H, mH, ay);
  // Widths around the lane blocks, and frame-wide rows.
  for (int W = 1; W <= 70; ++W)
    for (int ay : {0, 3, 6}) check(W, 19, 7, ay);
  for (int mH : kVerticalHeights)
    for (int ay : {0, mH / 2, mH - 1}) check(1920, 3 * mH + 4, mH, ay);
}

TEST(MinMaxColumns, VerticalFirstKeepsTheBits8u) {
  verticalFirstGivesTheRowFirstBits<MaxOp, uint8_t, 1>();
  verticalFirstGivesTheRowFirstBits<MinOp, uint8_t, 1>();
  verticalFirstGivesTheRowFirstBits<MaxOp, uint8_t, 3>();
  verticalFirstGivesTheRowFirstBits<MinOp, uint8_t, 4>();
}

TEST(MinMaxColumns, VerticalFirstKeepsTheBits16u) {
  verticalFirstGivesTheRowFirstBits<MinOp, uint16_t, 1>();
  verticalFirstGivesTheRowFirstBits<MaxOp, uint16_t, 3>();
  verticalFirstGivesTheRowFirstBits<MaxOp, uint16_t, 4>();
}

// The float van Herk pass with its block pairs in registers against the
// same pass joined row by row: rows full of NaN, infinities and zeros of
// both signs (whose results show any change in the order or the operands
// of the comparisons) or plain numbers, which also meet the reference;
// every anchor row, widths 1 to 70 and a frame-wide row, odd steps, the
// fewest rows the steps take up to several steps with a partial one, two
// bands, both store kinds, and enough steps for the ring's first row to
// take every slot it can (seven phases) on rows whose fetched rows all lie
// in the image.
template <class Op, int Ch>
void registerColumnGivesTheRingBits() {
  using T = float;
  constexpr int mH = 7;
  const ColumnKernel<T> registers = selectRegisterColumn<Op, T>(mH);
  ASSERT_NE(registers, nullptr);
  uint32_t seed = 9500 + Ch + (Op::kIsMax ? 100 : 0);
  const int windows[] = {1, 2, 3, 7, 8, 16};
  auto check = [&](int W, int H, int ay) {
    const int N = std::min(windows[seed % 6], W), ax = static_cast<int>(seed / 6 % N);
    const int pad = static_cast<int>(seed % 3);
    GuardedImage<T> src(W, H, Ch, (W * Ch + pad) * static_cast<int>(sizeof(T)));
    ++seed;
    const bool adversarial = (seed & 1) != 0;
    fill(src, seed, adversarial);
    const RoiSize mask{N, mH};
    const ImagePoint a{ax, ay};
    const bool stream = (seed & 8) != 0;
    const auto want = rectPass<Op, T, Ch>(src, mask, a, nullptr, seed, stream);
    const auto got = rectPass<Op, T, Ch>(src, mask, a, registers, seed + 1, stream);
    ASSERT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(T)), 0)
        << "ch " << Ch << " mask " << N << "x" << mH << " anchor " << ax << "," << ay << " " << W
        << "x" << H << (adversarial ? " adversarial" : "");
    if (!adversarial) {
      ASSERT_EQ(got, pxltest::minmax::refRect(src.pixels(), W, H, Ch, mask, a, Op::kIsMax))
          << "ch " << Ch << " mask " << N << "x" << mH << " " << W << "x" << H;
    }
  };
  for (int ay = 0; ay < mH; ++ay)
    for (int W : {1, 2, 5, 17, 33})
      for (int H : {2 * mH, 2 * mH + 1, 3 * mH + 4, 5 * mH + 2}) check(W, H, ay);
  for (int W = 1; W <= 70; ++W)
    for (int ay : {0, 3, 6}) check(W, 27, ay);
  for (int ay : {0, 3, 6}) check(1920, 3 * mH + 4, ay);
  for (int W : {4, 16, 21, 33, 64})
    for (int ay : {0, 4}) check(W, 14 * mH + 3, ay);
}

TEST(MinMaxColumns, RegisterColumnKeepsTheBits32f) {
  registerColumnGivesTheRingBits<MaxOp, 1>();
  registerColumnGivesTheRingBits<MinOp, 1>();
  registerColumnGivesTheRingBits<MaxOp, 3>();
  registerColumnGivesTheRingBits<MinOp, 3>();
  registerColumnGivesTheRingBits<MaxOp, 4>();
  registerColumnGivesTheRingBits<MinOp, 4>();
}

// The register column is a float road of height 7; the other heights and
// the integer images keep their own.
TEST(MinMaxColumns, RegisterColumnOnlyForFloatHeight7) {
  EXPECT_NE((selectRegisterColumn<MinOp, float>(7)), nullptr);
  EXPECT_EQ((selectRegisterColumn<MaxOp, float>(6)), nullptr);
  EXPECT_EQ((selectRegisterColumn<MaxOp, float>(8)), nullptr);
  EXPECT_EQ((selectRegisterColumn<MaxOp, uint8_t>(7)), nullptr);
  EXPECT_EQ((selectRegisterColumn<MaxOp, double>(7)), nullptr);
}

// Floats keep the row-first road, and so do the other heights, regions
// less than twice as high and streamed destinations.
TEST(MinMaxColumns, VerticalFirstOnlyForIntegersOnHighEnoughRegions) {
  EXPECT_EQ((selectVertical<MaxOp, float>(100, 7, false)), nullptr);
  EXPECT_EQ((selectVertical<MaxOp, uint8_t>(100, 3, false)), nullptr);
  EXPECT_EQ((selectVertical<MaxOp, uint8_t>(100, 6, false)), nullptr);
  EXPECT_EQ((selectVertical<MaxOp, uint8_t>(100, 12, false)), nullptr);
  EXPECT_EQ((selectVertical<MaxOp, uint8_t>(13, 7, false)), nullptr);
  EXPECT_EQ((selectVertical<MaxOp, uint8_t>(100, 7, true)), nullptr);
  EXPECT_NE((selectVertical<MaxOp, uint8_t>(14, 7, false)), nullptr);
  for (int mH : kVerticalHeights) {
    EXPECT_NE((selectVertical<MinOp, uint8_t>(2 * mH, mH, false)), nullptr) << mH;
    EXPECT_NE((selectVertical<MinOp, uint16_t>(2 * mH, mH, false)), nullptr) << mH;
  }
}

}  // namespace
