// The integer row-border pipelines (8u16s, 16s, Low_16s) against the scalar
// reference: every kernel-size path, anchor and border type, widths 1..70
// with odd steps in guarded images, divisors 1, 3, -1, 16 (and others that
// pick out paths), saturation at both ends, the checks and the thread split.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/pipeline_call.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_pipeline_int.h"

namespace {

using pxlref::IntRow;
using pxltest::GuardedImage;

// Picks the exported entry by family and channel count. The last arm takes whatever is neither
// R8u16s nor R16s, so a family added to IntRow would silently run as Low16s until it gets its own
// arm.
const pipelinetest::RowExport& exportOf(IntRow f, int ch) {
  using pipelinetest::RowType;
  return pipelinetest::rowExport(f == IntRow::R8u16s ? RowType::U8S16
                                 : f == IntRow::R16s ? RowType::S16
                                                     : RowType::Low16s,
                                 ch);
}

// EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a value.
// A failed query is therefore recorded and the size is still returned.
int queryRow(IntRow f, int ch, RoiSize roi, int k) {
  int size = -1;
  EXPECT_EQ(pipelinetest::queryRow(exportOf(f, ch), roi, k, &size), StatusOk);
  return size;
}

// A source of Src pixels, destination rows and a garbage-filled work buffer
// of exactly the queried size.
template <class Src>
struct RowCase {
  IntRow f;
  int W, H, ch;
  pxltest::FilterSource<Src> src;  // odd element step
  // The step is in bytes: (w * channels + 1 + h % 2) elements of two bytes each. For w = 5, one
  // channel and h = 2 that is 6 elements or 12 bytes, so at least one element of padding follows
  // each row.
  GuardedImage<int16_t> dst;
  std::vector<int16_t*> rows;
  pxltest::GarbageBuffer buffer;
  // Constant-border values, one per channel: the low end, the high end and the middle. A
  // one-channel case is compared with values[0], which is the low end.
  Src values[3];
  RowCase(IntRow family, int w, int h, int channels, int k, uint32_t seed, int lo, int hi)
      : f(family),
        W(w),
        H(h),
        ch(channels),
        src(w, h, {}, channels),
        dst(w, h, channels, (w * channels + 1 + h % 2) * 2),
        rows(h),
        buffer(queryRow(family, channels, RoiSize{w, h}, k), seed + 1),
        values{static_cast<Src>(lo), static_cast<Src>(hi), static_cast<Src>((lo + hi) / 2)} {
    std::mt19937 gen(seed);
    // The distribution runs over int because the standard does not define it for 8-bit types. Both
    // bounds are inclusive and must fit Src, or the cast below would wrap.
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * channels; ++i) src.row(y)[i] = static_cast<Src>(dist(gen));
    // The pass takes a table of row pointers instead of a destination step, so the table has to
    // point into this object's own dst.
    for (int y = 0; y < h; ++y) rows[y] = dst.row(y);
  }
  // Neither the work buffer nor the destination is reset here. Repeated runs on one RowCase see
  // what the previous run left in both, and a caller that needs a clean destination must clear it
  // first.
  StatusCode run(const int16_t* kn, int k, int a, int border, int divisor) {
    return pipelinetest::callRow(exportOf(f, ch), src.region(), src.step(), rows.data(),
                                 RoiSize{W, H}, kn, k, a, border, values, divisor, buffer.data());
  }
  // Checks the rows left by the latest run, so the arguments must be the same ones that were given
  // to run(). A fatal assertion here leaves this method only, not the calling test.
  void expectMatches(const int16_t* kn, int k, int a, int border, int divisor) {
    for (int y = 0; y < H; ++y)
      for (int c = 0; c < ch; ++c) {
        // The reference works on one channel at a time, so x counts pixels, not interleaved
        // elements. Values of 8 and 16 bits are exact in float, so the conversion loses nothing.
        const std::vector<float> chan = pxlref::channelOf(src.row(y), W, ch, c);
        for (int x = 0; x < W; ++x) {
          const int16_t want =
              pxlref::rowValue(f, ch, chan, x, kn, k, a, border, values[c], divisor);
          ASSERT_EQ(want, dst.at(x, y, c))
              << "family=" << static_cast<int>(f) << " ch=" << ch << " W=" << W << " k=" << k
              << " a=" << a << " border=" << border << " divisor=" << divisor << " x=" << x
              << " y=" << y << " c=" << c;
        }
      }
    // Correct pixels are not enough: a pass that stores whole vectors could still spill past the
    // end of a row, which shows up only in the padding.
    ASSERT_TRUE(dst.paddingIntact());
  }
};

// Up to five taps every anchor is tried; longer kernels get the first, middle and last, for
// example 0, 4 and 8 for k = 9. All results lie in 0..k-1, the range the pipelines accept.
std::vector<int> anchorsOf(int k) {
  if (k <= 5) {
    std::vector<int> a;
    for (int i = 0; i < k; ++i) a.push_back(i);
    return a;
  }
  return {0, k / 2, k - 1};
}

// The seed fixes the taps, so a failure can be repeated. The bounds are inclusive and must lie
// within the 16-bit range.
std::vector<int16_t> randomTaps(int k, uint32_t seed, int lo, int hi) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(lo, hi);
  std::vector<int16_t> kn(k);
  for (auto& t : kn) t = static_cast<int16_t>(dist(gen));
  return kn;
}

// Kernels that pick out the paths of one kernel size: small taps (exact
// integer sums), large ones (float taps), symmetric ones, and -32768.
std::vector<std::vector<int16_t>> kernelsFor(IntRow f, int k, uint32_t seed) {
  std::vector<std::vector<int16_t>> out{randomTaps(k, seed, -300, 300)};
  // The 8-bit family gets just two kernels, one small and one full-range; the symmetric and
  // boundary kernels below are for the 16-bit sources.
  if (f == IntRow::R8u16s) {
    out.push_back(randomTaps(k, seed + 1, -32768, 32767));
    return out;
  }
  std::vector<int16_t> big = randomTaps(k, seed + 2, -32768, 32767);
  out.push_back(big);
  std::vector<int16_t> sym = big;
  // Mirrors the left half onto the right. For k = 5, tap 4 takes tap 0, tap 3 takes tap 1 and the
  // middle stays; for k = 1 nothing changes.
  for (int j = 0; j < k / 2; ++j) sym[k - 1 - j] = sym[j];
  out.push_back(sym);
  // Both sides of the integer path's bound (absolute taps summing to 65534 / 65535).
  if (f == IntRow::R16s && k == 3) {
    out.push_back({32767, 0, 32767});
    out.push_back({32767, 1, 32767});
  }
  if (f == IntRow::R16s && k == 5) {
    // The signs alternate so that only the absolute sum reaches the bound: 4 x 13107 + 13106 =
    // 65534, while the signed sum is just 13106. The next kernel raises the middle tap by one and
    // gives 65535. Neither kernel is symmetric.
    out.push_back({13107, -13107, 13106, 13107, -13107});
    out.push_back({13107, -13107, 13107, 13107, -13107});
  }
  if (k > 2) {
    // The magnitude of -32768 does not fit in 16 bits, so code that negates a tap or takes its
    // absolute value in int16_t would go wrong here. With more than two taps, index 1 is an inner
    // tap.
    std::vector<int16_t> withMin = big;
    withMin[1] = -32768;
    out.push_back(withMin);
  }
  return out;
}

template <class Src>
void sweep(IntRow f, int ch, const std::vector<int>& sizes, int lo, int hi) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int k : sizes)
    for (const std::vector<int16_t>& kn : kernelsFor(f, k, 31u * k + ch))
      for (int W = 1; W <= 70; ++W) {
        // One case serves every anchor, border and divisor of this width, which is 5 x 5 x 4 = 100
        // runs for k = 5. The buffer was sized from the region and k alone, so that one size has
        // to be enough for all of them.
        RowCase<Src> c(f, W, 2, ch, k, 97u * W + k, lo, hi);
        for (int a : anchorsOf(k))
          for (int border = 0; border <= 4; ++border)
            for (int divisor : {1, 3, -1, 16}) {
              // The status is asserted first, because comparing pixels after a refused call would
              // only report leftovers.
              ASSERT_EQ(c.run(kn.data(), k, a, border, divisor), StatusOk);
              c.expectMatches(kn.data(), k, a, border, divisor);
            }
      }
}

TEST(PipelineRowInt, Row8u16sOneChannel) {
  sweep<uint8_t>(IntRow::R8u16s, 1, {1, 2, 3, 4, 5, 9}, 0, 255);
}
// With the range 0..255 the three channels get the border values 0, 255 and 127, so a mix-up
// between channels shows under the constant border.
TEST(PipelineRowInt, Row8u16sThreeChannels) {
  sweep<uint8_t>(IntRow::R8u16s, 3, {1, 2, 3, 5, 6}, 0, 255);
}
TEST(PipelineRowInt, Row16sOneChannel) {
  sweep<int16_t>(IntRow::R16s, 1, {1, 3, 4, 5, 9}, -32768, 32767);
}
// Here the channel border values are -32768, 32767 and 0, since (-32768 + 32767) / 2 truncates to
// 0.
TEST(PipelineRowInt, Row16sThreeChannels) {
  sweep<int16_t>(IntRow::R16s, 3, {2, 3, 5, 7}, -32768, 32767);
}
TEST(PipelineRowInt, RowLowOneChannel) {
  sweep<int16_t>(IntRow::Low, 1, {1, 3, 4, 5, 9}, -32768, 32767);
}
TEST(PipelineRowInt, RowLowThreeChannels) {
  sweep<int16_t>(IntRow::Low, 3, {2, 3, 5, 6}, -32768, 32767);
}

// Small pixels keep the 16-bit sums in range, where both Low forms agree
// with floor(sum x S / 16384); the replicate shift path is taken.
TEST(PipelineRowInt, LowShiftPathAndSmallSums) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  // The last tap alone breaks the symmetry of the second kernel. The absolute taps add up to 25
  // and 26, so pixels within 200 give sums of at most 5200, well inside 16 bits.
  const std::vector<int16_t> sym{3, -5, 9, -5, 3}, asym{3, -5, 9, -5, 4};
  for (const auto& kn : {sym, asym})
    for (int W : {9, 10, 11, 12, 17, 18, 19, 26, 70}) {
      // The second range lets the same kernels overflow 16-bit sums, so the wrapping behaviour is
      // compared with the reference as well.
      for (auto [lo, hi] : {std::pair{-200, 200}, std::pair{-32768, 32767}}) {
        RowCase<int16_t> c(IntRow::Low, W, 3, 1, 5, 5u * W, lo, hi);
        for (int border : {1, 4})
          for (int divisor : {16, 8}) {
            ASSERT_EQ(c.run(kn.data(), 5, 2, border, divisor), StatusOk);
            c.expectMatches(kn.data(), 5, 2, border, divisor);
          }
      }
    }
}

// Hand-made rows whose values show each conversion rule.
TEST(PipelineRowInt, ConversionExamples) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  // Runs one row and returns exactly W * ch outputs. The pixel count must be a multiple of ch. One
  // channel uses a constant border of 0, three channels use 10, 20 and 30.
  auto row8u = [](std::vector<uint8_t> px, std::vector<int16_t> kn, int a, int border, int divisor,
                  int ch = 1) {
    const int W = static_cast<int>(px.size()) / ch;
    GuardedImage<uint8_t> src(W, 1, ch);
    // A single copy is enough because the image has one row, so no padding falls between the
    // pixels.
    std::memcpy(src.data(), px.data(), px.size());
    GuardedImage<int16_t> dst(W, 1, ch);
    int16_t* rows[1] = {dst.row(0)};
    pxltest::GarbageBuffer buf(queryRow(IntRow::R8u16s, ch, {W, 1}, static_cast<int>(kn.size())),
                               3);
    const uint8_t v3[3] = {10, 20, 30};
    const StatusCode st =
        ch == 1 ? pxliFilterRowBorderPipeline_8u16s_C1R(src.data(), src.step(), rows, {W, 1},
                                                        kn.data(), static_cast<int>(kn.size()), a,
                                                        border, 0, divisor, buf.data())
                : pxliFilterRowBorderPipeline_8u16s_C3R(src.data(), src.step(), rows, {W, 1},
                                                        kn.data(), static_cast<int>(kn.size()), a,
                                                        border, v3, divisor, buf.data());
    EXPECT_EQ(st, StatusOk);
    return std::vector<int16_t>(dst.row(0), dst.row(0) + W * ch);
  };
  using V = std::vector<int16_t>;
  // 41 x (1/41) is just below 1: truncated at the ends, rounded inside.
  EXPECT_EQ(row8u(std::vector<uint8_t>(10, 41), {1, 0, 0}, 1, 1, 41),
            (V{0, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  // Each sum is 3 x 255 x 200 = 153000, far above the 16-bit maximum, and the negated taps in the
  // next check give -153000. Both must clamp, not wrap.
  EXPECT_EQ(row8u({255, 255, 255, 255}, {200, 200, 200}, 1, 1, 1), (V{32767, 32767, 32767, 32767}));
  EXPECT_EQ(row8u({255, 255, 255, 255}, {-200, -200, -200}, 1, 1, 1),
            (V{-32768, -32768, -32768, -32768}));
  EXPECT_EQ(row8u({5, 5, 5, 5}, {1, 0, 0}, 1, 1, -1), (V{-5, -5, -5, -5}));
  // The kernel is wider than the image, so the border repeats more than once. Under type 3 the
  // first output sees 10, 20, 10, 20, 10, and 70 / 5 = 14; the second sees 80, which gives 16.
  EXPECT_EQ(row8u({10, 20}, {1, 1, 1, 1, 1}, 2, 3, 5), (V{14, 16}));
  // Three channels, any size: whole blocks of four rounded, the rest truncated.
  EXPECT_EQ(row8u(std::vector<uint8_t>(24, 7), {1, 0}, 0, 1, 2, 3),
            (V{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  // Each quotient is 3.5. One channel rounds all seven interior outputs to 4, without the blocks
  // of four seen above; only the last output, whose second tap falls outside the row, truncates to
  // 3.
  EXPECT_EQ(row8u(std::vector<uint8_t>(8, 7), {1, 0}, 0, 1, 2), (V{4, 4, 4, 4, 4, 4, 4, 3}));
  // The constant border's value per channel.
  EXPECT_EQ(row8u({1, 2, 3}, {1, 0, 0}, 1, 0, 1, 3), (V{10, 20, 30}));

  // The 16-bit counterpart of row8u. ch = 3 is meant for R16s alone, since the Low branch calls
  // the one-channel function whatever ch says.
  auto row16 = [](IntRow f, std::vector<int16_t> px, std::vector<int16_t> kn, int a, int border,
                  int divisor, int ch = 1) {
    const int W = static_cast<int>(px.size()) / ch;
    GuardedImage<int16_t> src(W, 1, ch);
    std::memcpy(src.data(), px.data(), px.size() * 2);
    GuardedImage<int16_t> dst(W, 1, ch);
    int16_t* rows[1] = {dst.row(0)};
    const int k = static_cast<int>(kn.size());
    pxltest::GarbageBuffer buf(queryRow(f, ch, {W, 1}, k), 4);
    const int16_t v3[3] = {0, 0, 0};
    StatusCode st;
    if (f == IntRow::R16s)
      st =
          ch == 1
              ? pxliFilterRowBorderPipeline_16s_C1R(src.data(), src.step(), rows, {W, 1}, kn.data(),
                                                    k, a, border, 0, divisor, buf.data())
              : pxliFilterRowBorderPipeline_16s_C3R(src.data(), src.step(), rows, {W, 1}, kn.data(),
                                                    k, a, border, v3, divisor, buf.data());
    else
      st = pxliFilterRowBorderPipeline_Low_16s_C1R(src.data(), src.step(), rows, {W, 1}, kn.data(),
                                                   k, a, border, 0, divisor, buf.data());
    EXPECT_EQ(st, StatusOk);
    return std::vector<int16_t>(dst.row(0), dst.row(0) + W * ch);
  };
  // Every sum is 7, so every quotient is 3.5: the two ends truncate to 3 and the interior rounds
  // to 4. The negated row below shows that the ends truncate toward zero, giving -3 and not -4.
  EXPECT_EQ(row16(IntRow::R16s, {2, 3, 2, 2, 3, 2}, {1, 1, 1}, 1, 1, 2), (V{3, 4, 4, 4, 4, 3}));
  EXPECT_EQ(row16(IntRow::R16s, {-2, -3, -2, -2, -3, -2}, {1, 1, 1}, 1, 1, 2),
            (V{-3, -4, -4, -4, -4, -3}));
  {
    std::vector<int16_t> px;
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c) px.push_back(x % 3 == 1 ? 3 : 2);
    const V got = row16(IntRow::R16s, px, {1, 1, 1}, 1, 1, 2, 3);
    // Pixels 1 to 4 form one whole block and round 3.5 up to 4. Pixel 5 is interior too but left
    // over from the block, so its 3.5 truncates to 3. Pixel 6 has the sum 6 and is exactly 3.
    const int16_t want[7] = {3, 4, 4, 4, 4, 3, 3};
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(got[x * 3 + c], want[x]) << x;
  }
  // W = 19 and 20 with an any-size kernel: the interior rounds only from 17
  // interior outputs on.
  for (int W : {19, 20}) {
    std::vector<int16_t> px(W);
    for (int x = 0; x < W; ++x) px[x] = x % 3 == 1 ? 3 : 2;
    // The fourth tap is zero, so it leaves the sums as they are for three taps but still selects
    // the any-size path and reaches one pixel further right.
    const V got = row16(IntRow::R16s, px, {1, 1, 1, 0}, 1, 1, 2);
    for (int x = 0; x < W; ++x) {
      const int sum = (x == 0 ? px[0] : px[x - 1]) + px[x] + (x + 1 < W ? px[x + 1] : px[W - 1]);
      // With anchor 1 and four taps, the interior runs from x = 1 to W - 3. That is 16 outputs for
      // W = 19, one short of rounding, and 17 for W = 20.
      const bool rounded = W == 20 && x >= 1 && x <= W - 3;
      // Integer division truncates like the unrounded path, while nearbyint rounds to the nearest
      // value, with ties going to even in the default rounding mode. A sum of 7 thus gives 3 or 4.
      EXPECT_EQ(got[x], rounded ? static_cast<int>(std::nearbyint(sum / 2.0)) : sum / 2)
          << W << " " << x;
    }
  }
  // Large coefficients: the float path, sums saturate to the sign.
  EXPECT_EQ(row16(IntRow::R16s, std::vector<int16_t>(12, 32767), {30000, 30000, 30000}, 1, 1, 1),
            V(12, 32767));
  // Eight products of 32767 x 32767 come to about 8.6e9, beyond what a 32-bit integer holds, so
  // the clamp must follow the sign of the float sum. The next check does the same on the negative
  // side.
  EXPECT_EQ(row16(IntRow::R16s, std::vector<int16_t>(40, 32767), V(8, 32767), 4, 1, 1),
            V(40, 32767));
  EXPECT_EQ(row16(IntRow::R16s, std::vector<int16_t>(40, -32768), V(8, 32767), 4, 1, 1),
            V(40, -32768));
  // Low: 60000 wraps inside (to -5536, halved to -2768), not at the ends.
  EXPECT_EQ(row16(IntRow::Low, std::vector<int16_t>(6, 20000), {1, 1, 1}, 1, 1, 2),
            (V{30000, -2768, -2768, -2768, -2768, 30000}));
  // With divisor 1 the ends wrap too: 60000 - 65536 = -5536. Above they escaped because the halved
  // value, 30000, fits in 16 bits.
  EXPECT_EQ(row16(IntRow::Low, std::vector<int16_t>(6, 20000), {1, 1, 1}, 1, 1, 1), V(6, -5536));
  // Exact multiples come out one too low, because 1/3 is scaled to 5461 / 16384: a sum of 3 gives
  // 16383 / 16384, which floors to 0, and a sum of 6 gives 32766 / 16384, which floors to 1.
  EXPECT_EQ(row16(IntRow::Low, {1, 2, 0, 3, 3, 0}, {1, 1, 1}, 1, 0, 3), (V{0, 0, 1, 1, 1, 0}));
  // Shows flooring instead of truncation: -1 / 16 becomes -1, 15 / 16 becomes 0 and 16 / 16
  // becomes 1.
  EXPECT_EQ(row16(IntRow::Low, {-1, 0, 0, 15, 0, 0, 16, 0, 0}, {0, 1, 0}, 1, 1, 16),
            (V{-1, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(row16(IntRow::Low, std::vector<int16_t>(5, 100), {1, 1, 1}, 1, 1, 20000), V(5, 0));
  // Negating -32768 gives 32768, which does not fit. The ends wrap back to -32768 while the
  // interior saturates to 32767.
  EXPECT_EQ(row16(IntRow::Low, {-32768, -32768, -32768}, {0, 1, 0}, 1, 1, -1),
            (V{-32768, 32767, -32768}));
}

// Each call breaks one rule, or several when the order of the checks is at stake, and expects the
// status of the first one. The destination starts at zero so that a stray write can be seen later.
TEST(PipelineRowInt, ChecksInOrderAndWriteNothing) {
  fakecore::Scope core;
  const int W = 8, H = 4;
  GuardedImage<int16_t> src(W, H, 3), dst(W, H, 3);
  std::vector<int16_t*> rows(H);
  for (int y = 0; y < H; ++y) {
    rows[y] = dst.row(y);
    std::memset(dst.row(y), 0, W * 6);
  }
  // Sized for three channels and nine taps, more than any call below uses, so one buffer can be
  // shared by all of them.
  std::vector<uint8_t> buf(queryRow(IntRow::Low, 3, {W, H}, 9));
  const int16_t kn[5] = {1, 2, 3, 2, 1};
  const int16_t v3[3] = {0, 0, 0};
  const int st = src.step();
  // Sends the same arguments to the 16s and Low functions and requires equal statuses, so each
  // expectation below covers both.
  auto c1 = [&](const int16_t* s, int step, int16_t** r, RoiSize roi, const int16_t* k, int ks,
                int a, int b, int d, uint8_t* bu) {
    const StatusCode x =
        pxliFilterRowBorderPipeline_16s_C1R(s, step, r, roi, k, ks, a, b, 0, d, bu);
    EXPECT_EQ(x, pxliFilterRowBorderPipeline_Low_16s_C1R(s, step, r, roi, k, ks, a, b, 0, d, bu));
    return x;
  };
  EXPECT_EQ(c1(nullptr, st, rows.data(), {W, H}, kn, 3, 1, 1, 1, buf.data()), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), st, nullptr, {W, H}, kn, 3, 1, 1, 1, buf.data()), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, nullptr, 3, 1, 1, 1, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 3, 1, 1, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {0, H}, kn, 3, 1, 1, 1, buf.data()), StatusBadSize);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, -1}, kn, 3, 1, 1, 1, buf.data()), StatusBadSize);
  // With no taps, anchor 0 is out of range as well, so this also shows that the size is judged
  // before the anchor.
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 0, 0, 1, 1, buf.data()), StatusBadSize);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 3, 3, 1, 1, buf.data()), StatusBadAnchor);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 3, -1, 1, 1, buf.data()), StatusBadAnchor);
  // A step of 15 bytes is both shorter than the 16-byte row and odd; the short step is what gets
  // reported. The step of 17 further down is long enough, so only its oddness remains.
  EXPECT_EQ(c1(src.data(), W * 2 - 1, rows.data(), {W, H}, kn, 3, 1, 1, 1, buf.data()),
            StatusBadStep);
  EXPECT_EQ(c1(src.data(), -2, rows.data(), {W, H}, kn, 3, 1, 1, 1, buf.data()), StatusBadStep);
  EXPECT_EQ(c1(src.data(), W * 2 + 1, rows.data(), {W, H}, kn, 3, 1, 1, 1, buf.data()),
            StatusStepNotElementMultiple);
  // Types 0 to 4 are the valid ones. The value 1 | 0x80 is a valid type with an extra bit set, and
  // it must be refused, not masked down to 1.
  for (int b : {5, 6, 0x10, 0x40, 1 | 0x80, -1})
    EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 3, 1, b, 0, buf.data()),
              StatusBadArgument);
  EXPECT_EQ(c1(src.data(), st, rows.data(), {W, H}, kn, 3, 1, 1, 0, buf.data()), StatusBadArgument);
  // An odd step of an 8-bit image is accepted; its divisor is checked.
  GuardedImage<uint8_t> src8(W, H, 1, W + 1);
  EXPECT_EQ(pxliFilterRowBorderPipeline_8u16s_C1R(src8.data(), W + 1, rows.data(), {W, H}, kn, 3, 1,
                                                  1, 0, 0, buf.data()),
            StatusBadArgument);
  EXPECT_EQ(pxliFilterRowBorderPipeline_8u16s_C1R(src8.data(), W - 1, rows.data(), {W, H}, kn, 3, 1,
                                                  1, 0, 1, buf.data()),
            StatusBadStep);
  // Three channels: the step against three elements a pixel; a null border
  // value under the constant border is reported before the divisor.
  EXPECT_EQ(pxliFilterRowBorderPipeline_16s_C3R(src.data(), W * 6 - 2, rows.data(), {W, H}, kn, 3,
                                                1, 1, v3, 1, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFilterRowBorderPipeline_Low_16s_C3R(src.data(), st, rows.data(), {W, H}, kn, 3, 1,
                                                    0, nullptr, 0, buf.data()),
            StatusNullPointer);
  // Type 7 is not the constant border, so the null border value does not turn the result into a
  // null-pointer status.
  EXPECT_EQ(pxliFilterRowBorderPipeline_8u16s_C3R(src8.data(), W * 3, rows.data(), {W, H}, kn, 3, 1,
                                                  7, nullptr, 0, buf.data()),
            StatusBadArgument);
  // A null destination row anywhere: refused before any row is written, on
  // both sides of the thread gate.
  for (int team : {1, 3}) {
    fakecore::setThreadLimit(team);
    // A null in the last row is the telling case: a pass that checked each pointer only on
    // reaching it would already have written the rows before.
    for (int nullAt : {0, H - 1}) {
      std::vector<int16_t*> r = rows;
      r[nullAt] = nullptr;
      for (int k : {3, 5, 7})
        EXPECT_EQ(c1(src.data(), st, r.data(), {W, H}, kn, k, 1, 1, 1, buf.data()),
                  StatusNullPointer);
    }
  }
  // This has to come before the accepted call below, which does write to these rows.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W * 3; ++x) ASSERT_EQ(dst.row(y)[x], 0);
  // Border types 1..4 never read the three-channel border value.
  EXPECT_EQ(pxliFilterRowBorderPipeline_16s_C3R(src.data(), st, rows.data(), {W, H}, kn, 3, 1, 2,
                                                nullptr, 1, buf.data()),
            StatusOk);
}

// Below and at the gate, teams of 1, 2, 3 and 8 threads give the rows of one
// thread, also for a one-row image; the one-channel 16s pass with 3 taps
// stays in the calling thread.
TEST(PipelineRowInt, ThreadedEqualsOneThread) {
  fakecore::Scope core;
  const int T = 8;
  fakecore::setThreadLimit(T);
  fakecore::setCoresOnDie(4);
  struct Shape {
    int W, H;
  };
  // The pixel counts are 261632, then exactly 262144 twice, as a square and as a single row, and
  // finally 262182 in narrow rows that do not divide evenly among the teams.
  const Shape shapes[] = {{512, 511}, {512, 512}, {1 << 18, 1}, {37, 7086}};
  for (const Shape& sh : shapes)
    for (IntRow f : {IntRow::R8u16s, IntRow::R16s, IntRow::Low})
      for (int ch : {1, 3})
        for (int k : {3, 5, 9}) {
          if (ch == 3 && sh.W * sh.H > 300000) continue;
          // Five taps use a symmetric kernel with border 1 and divisor 16, the other sizes random
          // taps with border 3 and divisor 3, so the split is tried on different paths.
          const std::vector<int16_t> kn =
              k == 5 ? std::vector<int16_t>{2, -3, 7, -3, 2} : randomTaps(k, 7u + k, -400, 400);
          const int a = k / 2, border = k == 5 ? 1 : 3, divisor = k == 5 ? 16 : 3;
          // The argument is a typed null pointer that only carries the source type into the
          // lambda; it is never dereferenced.
          auto runAll = [&](auto* tag) -> std::vector<std::vector<int16_t>> {
            using Src = std::remove_pointer_t<decltype(tag)>;
            // The buffer size is queried here, after the limit of 8 threads was set, and the one
            // buffer then serves every team size in the loop.
            RowCase<Src> c(f, sh.W, sh.H, ch, k, 5u + k, f == IntRow::R8u16s ? 0 : -3000,
                           f == IntRow::R8u16s ? 255 : 3000);
            std::vector<std::vector<int16_t>> outs;
            for (int team : {1, 2, 3, 8}) {
              fakecore::setTeamSize(team);
              // Without clearing, a row that a larger team failed to process would still hold the
              // correct result of the run before.
              for (int y = 0; y < sh.H; ++y) std::memset(c.dst.row(y), 0, sh.W * ch * 2);
              EXPECT_EQ(c.run(kn.data(), k, a, border, divisor), StatusOk);
              outs.push_back(c.dst.pixels());
            }
            // Only the one-row shape gets here, and it is the output of the last team, 8 threads,
            // that meets the reference. The taller shapes rely on equality with the one-thread
            // result.
            if (sh.H < 3) c.expectMatches(kn.data(), k, a, border, divisor);
            return outs;
          };
          const auto outs = f == IntRow::R8u16s ? runAll(static_cast<uint8_t*>(nullptr))
                                                : runAll(static_cast<int16_t*>(nullptr));
          // Entry 0 is the one-thread result, so indices 1, 2 and 3 in a failure message stand for
          // teams of 2, 3 and 8.
          for (size_t t = 1; t < outs.size(); ++t)
            ASSERT_EQ(outs[0], outs[t])
                << "W=" << sh.W << " H=" << sh.H << " f=" << static_cast<int>(f) << " ch=" << ch
                << " k=" << k << " team index " << t;
        }
}

}  // namespace
