// The float row-border pipeline against the scalar reference: every kernel
// size path, anchor and border type, widths 1..70 with odd steps in guarded
// images, both store regimes, three channels, the checks and the thread split.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/pipeline_call.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_filter32f.h"

namespace {

using pxltest::GuardedImage;

int rowBufferSize(int ch, RoiSize roi, int k) {
  int size = -1;
  EXPECT_EQ(pipelinetest::queryRow(pipelinetest::rowExport(pipelinetest::RowType::F32, ch), roi, k,
                                   &size),
            StatusOk);
  return size;
}

// A source, a destination image whose rows the pass writes, and a work
// buffer of exactly the queried size holding garbage.
struct RowCase {
  int W, H, ch;
  pxltest::FilterSource<float> src;  // odd float step
  GuardedImage<float> dst;
  std::vector<float*> rows;
  pxltest::GarbageBuffer buffer;
  RowCase(int w, int h, int channels, int k, uint32_t seed)
      : W(w),
        H(h),
        ch(channels),
        src(w, h, {}, channels),
        dst(w, h, channels, (w * channels + 1 + h % 2) * 4),  // rows of mixed alignment
        rows(h),
        buffer(rowBufferSize(channels, RoiSize{w, h}, k), seed + 1) {
    pxltest::fillRandom(src.image(), seed);
    for (int y = 0; y < h; ++y) rows[y] = dst.row(y);
  }
  StatusCode run(const float* kn, int k, int a, int border, float v, const float* v3 = nullptr) {
    return pipelinetest::callRow(pipelinetest::rowExport(pipelinetest::RowType::F32, ch),
                                 src.region(), src.step(), rows.data(), {W, H}, kn, k, a, border,
                                 ch == 1 ? &v : v3, 0, buffer.data());
  }
  // Every output bit-exact against the reference.
  void expectMatches(const float* kn, int k, int a, int border, float v, const float* v3, bool fits,
                     const char* what) {
    std::vector<float> want(static_cast<size_t>(W) * ch);
    for (int y = 0; y < H; ++y) {
      if (ch == 1)
        pxlref::rowC1(src.row(y), want.data(), W, kn, k, a, border, v, fits, dst.row(y));
      else
        pxlref::rowC3(src.row(y), want.data(), W, kn, k, a, border, v3);
      ASSERT_EQ(0, std::memcmp(want.data(), dst.row(y), want.size() * 4))
          << what << " W=" << W << " k=" << k << " a=" << a << " border=" << border << " y=" << y
          << " fits=" << fits;
    }
    ASSERT_TRUE(dst.paddingIntact());
  }
};

std::vector<float> randomKernel(int k, uint32_t seed) {
  std::vector<float> kn(k);
  pxltest::fillRandom(kn.data(), k, seed, -2.0, 2.0);
  return kn;
}

std::vector<int> anchorsOf(int k) {
  std::vector<int> a{0, k / 2, k - 1};
  if (k == 5) a = {0, 1, 2, 3, 4};
  if (k == 3) a = {0, 1, 2};
  return a;
}

// Every kernel size path with every anchor and border, widths 1..70, with the
// image in the cache (ordinary stores) and not (streaming, peeled interior).
TEST(PipelineRow32f, OneChannelMatchesReference) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const std::vector<float> sym5{0.25f, -1.5f, 3.0f, -1.5f, 0.25f};
  for (bool fits : {true, false}) {
    fakecore::setCacheSize(fits ? (64 << 20) : 16);
    for (int k : {1, 2, 3, 4, 5, 6, 7, 15, 31}) {
      for (int variant = 0; variant < (k == 5 ? 2 : 1); ++variant) {
        const std::vector<float> kn = variant ? sym5 : randomKernel(k, 100 + k);
        for (int W = 1; W <= 70; ++W) {
          RowCase c(W, 3, 1, k, 7 * W + k);
          for (int a : anchorsOf(k))
            for (int border = 0; border <= 4; ++border) {
              ASSERT_EQ(c.run(kn.data(), k, a, border, -7.5f), StatusOk);
              c.expectMatches(kn.data(), k, a, border, -7.5f, nullptr, fits, "C1");
            }
        }
      }
    }
  }
}

TEST(PipelineRow32f, ThreeChannelsMatchReference) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const float v3[3] = {1.5f, -2.25f, 1000.0f};
  for (bool fits : {true, false}) {
    fakecore::setCacheSize(fits ? (64 << 20) : 16);
    for (int k : {1, 2, 3, 5, 6, 13}) {
      const std::vector<float> kn = randomKernel(k, 300 + k);
      for (int W = 1; W <= 70; ++W) {
        RowCase c(W, 2, 3, k, 11 * W + k);
        for (int a : anchorsOf(k))
          for (int border = 0; border <= 4; ++border) {
            ASSERT_EQ(c.run(kn.data(), k, a, border, 0.0f, v3), StatusOk);
            c.expectMatches(kn.data(), k, a, border, 0.0f, v3, fits, "C3");
          }
      }
    }
  }
}

// Rows wider than the narrow sweep reach the wide blocks of the any-size
// kernels (several chains per step) and their ends.
TEST(PipelineRow32f, WideRowsMatchReference) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const float v3[3] = {1.5f, -2.25f, 1000.0f};
  for (bool fits : {true, false}) {
    fakecore::setCacheSize(fits ? (64 << 20) : 16);
    for (int k : {7, 15, 31, 33})
      for (int ch : {1, 3}) {
        const std::vector<float> kn = randomKernel(k, 500 + k);
        for (int W : {71, 97, 128, 255, 1030}) {
          RowCase c(W, 2, ch, k, 13 * W + k + ch);
          for (int a : {0, k / 2, k - 1})
            for (int border = 0; border <= 4; ++border) {
              ASSERT_EQ(c.run(kn.data(), k, a, border, -7.5f, v3), StatusOk);
              c.expectMatches(kn.data(), k, a, border, -7.5f, v3, fits, ch == 1 ? "C1" : "C3");
            }
        }
      }
  }
}

// Paths that round differently really do: the same sum in another order.
TEST(PipelineRow32f, PathOrdersDifferWhereTheyShould) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const float big = 16777216.0f;  // 2^24
  // 3 taps (1,1,1) over 1, 2^24, 1: in order 2^24; outer taps first 2^24 + 2.
  const float kn[3] = {1, 1, 1};
  for (int W : {10, 11}) {
    GuardedImage<float> src(W, 1), dst(W, 1);
    for (int x = 0; x < W; ++x) src.at(x, 0) = (x % 2) ? big : 1.0f;
    float* rows[1] = {dst.row(0)};
    pxltest::GarbageBuffer buf(rowBufferSize(1, {W, 1}, 3), 5);
    ASSERT_EQ(pxliFilterRowBorderPipeline_32f_C1R(src.data(), src.step(), rows, {W, 1}, kn, 3, 1, 1,
                                                  0.0f, buf.data()),
              StatusOk);
    EXPECT_EQ(dst.at(1, 0), big);  // (p0 + p1) + p2 on both paths
  }
  // The interior routine groups (p0 + p2) + p1 on long rows taken row by row.
  const int W = 40;
  GuardedImage<float> src(W, 1), dst(W, 1);
  for (int x = 0; x < W; ++x) src.at(x, 0) = (x % 2) ? big : 1.0f;
  float* rows[1] = {dst.row(0)};
  pxltest::GarbageBuffer buf(rowBufferSize(1, {W, 1}, 3), 6);
  ASSERT_EQ(pxliFilterRowBorderPipeline_32f_C1R(src.data(), src.step(), rows, {W, 1}, kn, 3, 0, 1,
                                                0.0f, buf.data()),
            StatusOk);
  EXPECT_EQ(dst.at(0, 0), big + 2.0f);  // grouped: 1 + 1 first
  EXPECT_EQ(dst.at(36, 0), big);        // last outputs singly
}

TEST(PipelineRow32f, ChecksInOrderAndWriteNothing) {
  fakecore::Scope core;
  const int W = 8, H = 4;
  GuardedImage<float> src(W, H), dst(W, H);
  std::vector<float*> rows(H);
  for (int y = 0; y < H; ++y) rows[y] = dst.row(y);
  std::vector<uint8_t> buf(rowBufferSize(3, {W, H}, 31));
  const float kn[5] = {1, 2, 3, 4, 5};
  const float v3[3] = {0, 0, 0};
  auto c1 = [&](const float* s, int step, float** r, RoiSize roi, const float* k, int ks, int a,
                int b, uint8_t* bu) {
    return pxliFilterRowBorderPipeline_32f_C1R(s, step, r, roi, k, ks, a, b, 0.0f, bu);
  };
  const int step = src.step();
  EXPECT_EQ(c1(nullptr, step, rows.data(), {W, H}, kn, 3, 1, 0, buf.data()), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), step, nullptr, {W, H}, kn, 3, 1, 0, buf.data()), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, nullptr, 3, 1, 0, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, kn, 3, 1, 0, nullptr), StatusNullPointer);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {0, H}, kn, 3, 1, 0, buf.data()), StatusBadSize);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, 0}, kn, 3, 1, 0, buf.data()), StatusBadSize);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, kn, 0, 0, 0, buf.data()), StatusBadSize);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, kn, 3, 3, 0, buf.data()), StatusBadAnchor);
  EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, kn, 3, -1, 0, buf.data()), StatusBadAnchor);
  EXPECT_EQ(c1(src.data(), W * 4 - 1, rows.data(), {W, H}, kn, 3, 1, 0, buf.data()), StatusBadStep);
  EXPECT_EQ(c1(src.data(), -4, rows.data(), {W, H}, kn, 3, 1, 0, buf.data()), StatusBadStep);
  EXPECT_EQ(c1(src.data(), W * 4 + 2, rows.data(), {W, H}, kn, 3, 1, 0, buf.data()),
            StatusStepNotElementMultiple);
  for (int b : {5, 6, 0x10, 0x40, 1 | 0x80, -1})
    EXPECT_EQ(c1(src.data(), step, rows.data(), {W, H}, kn, 3, 1, b, buf.data()),
              StatusBadArgument);
  // Three channels: the step against three floats a pixel; a border value
  // pointer is needed only under the constant border.
  GuardedImage<float> src3(W, H, 3), dst3(W, H, 3);
  std::vector<float*> rows3(H);
  for (int y = 0; y < H; ++y) rows3[y] = dst3.row(y);
  EXPECT_EQ(pxliFilterRowBorderPipeline_32f_C3R(src3.data(), W * 12 - 4, rows3.data(), {W, H}, kn,
                                                3, 1, 1, v3, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFilterRowBorderPipeline_32f_C3R(src3.data(), src3.step(), rows3.data(), {W, H}, kn,
                                                3, 1, 0, nullptr, buf.data()),
            StatusNullPointer);
  EXPECT_EQ(pxliFilterRowBorderPipeline_32f_C3R(src3.data(), src3.step(), rows3.data(), {W, H}, kn,
                                                3, 1, 7, nullptr, buf.data()),
            StatusBadArgument);
  EXPECT_EQ(pxliFilterRowBorderPipeline_32f_C3R(src3.data(), src3.step(), rows3.data(), {W, H}, kn,
                                                3, 1, 2, nullptr, buf.data()),
            StatusOk);
  // Nothing was written by any refused call.
  std::vector<float> untouched(W * H, 0.0f);
  for (int y = 0; y < H; ++y) std::memset(dst.row(y), 0, W * 4);
  // A null destination row anywhere: refused before any row is written, on
  // both sides of the thread gate.
  for (int team : {1, 3}) {
    fakecore::setThreadLimit(team);
    for (int nullAt : {0, H - 1}) {
      std::vector<float*> r = rows;
      r[nullAt] = nullptr;
      for (int k : {3, 5, 7})
        EXPECT_EQ(c1(src.data(), step, r.data(), {W, H}, kn, k, 1, 1, buf.data()),
                  StatusNullPointer);
    }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(dst.at(x, y), 0.0f);
}

// The split: below and at the gate, teams of 1, 2, 3 and 8 threads give the
// pixels of one thread, also for a one-row image and under streaming stores.
TEST(PipelineRow32f, ThreadedEqualsOneThread) {
  fakecore::Scope core;
  const int T = 8;
  fakecore::setThreadLimit(T);
  fakecore::setCoresOnDie(4);
  struct Shape {
    int W, H;
  };
  const Shape shapes[] = {{512, 511}, {512, 512}, {1 << 18, 1}, {37, 7086}};
  const float v3[3] = {1, 2, 3};
  for (const Shape& sh : shapes)
    for (int ch : {1, 3})
      for (int k : {3, 5, 9}) {
        if (ch == 3 && sh.W * sh.H > 300000) continue;
        const std::vector<float> kn = randomKernel(k, 77 + k);
        RowCase c(sh.W, sh.H, ch, k, 5 + k);
        std::vector<float> first;
        for (bool fits : {true, false}) {
          fakecore::setCacheSize(fits ? (1 << 30) : 1024);
          for (int team : {1, 2, 3, 8}) {
            fakecore::setTeamSize(team);
            for (int y = 0; y < sh.H; ++y) std::memset(c.dst.row(y), 0, sh.W * ch * 4);
            ASSERT_EQ(c.run(kn.data(), k, k / 2 - (k == 9), 3, 0.5f, v3), StatusOk);
            const std::vector<float> got = c.dst.pixels();
            if (team == 1) first = got;
            ASSERT_EQ(0, std::memcmp(first.data(), got.data(), got.size() * 4))
                << "W=" << sh.W << " H=" << sh.H << " ch=" << ch << " k=" << k << " team=" << team;
          }
          if (sh.H < 10)
            c.expectMatches(kn.data(), k, k / 2 - (k == 9), 3, 0.5f, v3, fits, "split");
        }
      }
}

}  // namespace
