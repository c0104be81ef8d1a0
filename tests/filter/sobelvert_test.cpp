// The Sobel derivative across x, its negation and the two second derivatives
// with border (32f, 8u16s, 8u8s; 3x3 and 5x5) against the exact reference:
// every border type, the flags and BorderInMemory, widths 1..70 in guarded
// images with the pixels the flags open and no more, work buffers of exactly
// the queried size holding garbage; fractional floats bit for bit against
// the sums in the order of the path that serves the call; the large-image
// switch; the row-band
// split with several teams; the checks and the queries' figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_border.h"
#include "support/ref_fixed8u.h"
#include "support/ref_sobelvert.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

enum Form { F32, F16s, F8s };
const char* kKindNames[] = {"SobelVert", "SobelNegVert", "SobelHorizSecond", "SobelVertSecond"};

using Query = StatusCode (*)(RoiSize, MaskSizeCode, int*);
using Filter32f = StatusCode (*)(const float*, int, float*, int, RoiSize, MaskSizeCode, BorderType,
                                 float, uint8_t*);
using Filter16s = StatusCode (*)(const uint8_t*, int, int16_t*, int, RoiSize, MaskSizeCode,
                                 BorderType, uint8_t, uint8_t*);
using Filter8s = StatusCode (*)(const uint8_t*, int, int8_t*, int, RoiSize, MaskSizeCode,
                                BorderType, uint8_t, int, uint8_t*);

struct Exports {
  Filter32f f32;
  Filter16s f16;
  Filter8s f8;
  Query q32, q16, q8;
};
const Exports kExports[4] = {
    {pxliFilterSobelVertBorder_32f_C1R, pxliFilterSobelVertBorder_8u16s_C1R,
     pxliFilterSobelVertBorder_8u8s_C1R, pxliFilterSobelVertGetBufferSize_32f_C1R,
     pxliFilterSobelVertGetBufferSize_8u16s_C1R, pxliFilterSobelVertGetBufferSize_8u8s_C1R},
    {pxliFilterSobelNegVertBorder_32f_C1R, pxliFilterSobelNegVertBorder_8u16s_C1R,
     pxliFilterSobelNegVertBorder_8u8s_C1R, pxliFilterSobelNegVertGetBufferSize_32f_C1R,
     pxliFilterSobelNegVertGetBufferSize_8u16s_C1R, pxliFilterSobelNegVertGetBufferSize_8u8s_C1R},
    {pxliFilterSobelHorizSecondBorder_32f_C1R, pxliFilterSobelHorizSecondBorder_8u16s_C1R,
     pxliFilterSobelHorizSecondBorder_8u8s_C1R, pxliFilterSobelHorizSecondGetBufferSize_32f_C1R,
     pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R,
     pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R},
    {pxliFilterSobelVertSecondBorder_32f_C1R, pxliFilterSobelVertSecondBorder_8u16s_C1R,
     pxliFilterSobelVertSecondBorder_8u8s_C1R, pxliFilterSobelVertSecondGetBufferSize_32f_C1R,
     pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R,
     pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R},
};

Query queryOf(int kind, Form f) {
  const Exports& e = kExports[kind];
  return f == F32 ? e.q32 : f == F16s ? e.q16 : e.q8;
}

// One call: a source with margins exactly where the border code opens
// memory, an odd-step destination, a garbage buffer of the queried size.
template <class S, class D>
struct Case {
  int W, H, m, border;
  int top, bottom, left, right;
  GuardedImage<S> src;
  GuardedImage<D> dst;
  GuardedBuffer buffer;
  static int open(int border, int flag, int a) {
    return ((border & 15) == 6 || (border & flag)) ? a : 0;
  }
  Case(int w, int h, int mm, int b, Query q, uint32_t seed, bool integral = true)
      : W(w), H(h), m(mm), border(b), top(open(b, 0x10, mm / 2)), bottom(open(b, 0x20, mm / 2)),
        left(open(b, 0x40, mm / 2)), right(open(b, 0x80, mm / 2)),
        src(w + left + right, h + top + bottom, 1,
            static_cast<int>((w + left + right + 3) * sizeof(S)),
            top && !bottom ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End),
        dst(w, h, 1, static_cast<int>((w + 3) * sizeof(D))), buffer(bufferSize(q, w, h, mm)) {
    if constexpr (sizeof(S) == 4) {
      for (int y = 0; y < src.height(); ++y) {
        pxltest::fillRandom(src.row(y), src.width(), seed + y, -255.0, 256.0);
        // Integral values keep every float sum exact, in any order.
        if (integral)
          for (int x = 0; x < src.width(); ++x) src.row(y)[x] = std::floor(src.row(y)[x]);
      }
    } else {
      pxltest::fillRandom(src, seed);
    }
    pxltest::fillGarbage(buffer.data(), buffer.size(), seed ^ 0x5a5a);
  }
  static size_t bufferSize(Query q, int w, int h, int mm) {
    int size = -1;
    EXPECT_EQ(q({w, h}, mm == 3 ? 33 : 55, &size), StatusOk);
    return static_cast<size_t>(size);
  }
  const S* region() const { return src.row(top) + left; }
  std::vector<double> reference(int kind, double value) const {
    const S* r = region();
    const int step = src.step();
    return pxlref::sobelVertBorder(
        [&](int64_t x, int64_t y) {
          return static_cast<double>(
              reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(r) + step * y)[x]);
        },
        W, H, kind, m, border, value);
  }
};

const int kBorders[] = {0, 1, 2, 3, 4, 6, 0x16, 0x11, 0x21, 0x32, 0x33, 0x44, 0x83, 0xC2,
                        0xF1, 0x10001};

// Runs call(case) on a fresh case and compares every pixel with
// expected(reference value).
template <class S, class D, class Call, class Expected>
void runCase(int kind, int W, int H, int m, int border, Query q, uint32_t seed, double value,
             Call call, Expected expected, const std::string& what) {
  Case<S, D> c(W, H, m, border, q, seed);
  ASSERT_EQ(call(c), StatusOk) << what;
  const std::vector<double> want = c.reference(kind, value);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(c.dst.row(y)[x], expected(want[size_t(y) * W + x]))
          << what << " x=" << x << " y=" << y;
  ASSERT_TRUE(c.dst.paddingIntact()) << what;
}

// Runs one export of `form` and compares with the reference: exact for the
// integer forms, and for floats on integral pixels (every sum exact).
void checkOne(int kind, Form form, int W, int H, int m, int border, uint32_t seed,
              int divisor = 1) {
  const Exports& e = kExports[kind];
  const MaskSizeCode mask = m == 3 ? 33 : 55;
  std::ostringstream what;
  what << kKindNames[kind] << " form=" << form << " W=" << W << " H=" << H << " m=" << m
       << " border=0x" << std::hex << border << std::dec << " divisor=" << divisor;
  const RoiSize roi{W, H};
  if (form == F32) {
    const float v = -37.0f;
    runCase<float, float>(
        kind, W, H, m, border, e.q32, seed, v,
        [&](auto& c) {
          return e.f32(c.region(), c.src.step(), c.dst.data(), c.dst.step(), roi, mask, border, v,
                       c.buffer.data());
        },
        [](double d) { return static_cast<float>(d); }, what.str());
  } else if (form == F16s) {
    const uint8_t v = 201;
    runCase<uint8_t, int16_t>(
        kind, W, H, m, border, e.q16, seed, v,
        [&](auto& c) {
          return e.f16(c.region(), c.src.step(), c.dst.data(), c.dst.step(), roi, mask, border, v,
                       c.buffer.data());
        },
        [](double d) { return static_cast<int16_t>(d); }, what.str());
  } else {
    const uint8_t v = 17;
    runCase<uint8_t, int8_t>(
        kind, W, H, m, border, e.q8, seed, v,
        [&](auto& c) {
          return e.f8(c.region(), c.src.step(), c.dst.data(), c.dst.step(), roi, mask, border, v,
                      divisor, c.buffer.data());
        },
        [&](double d) { return pxltest::fixed8u::to8s(static_cast<int>(d), divisor); },
        what.str());
  }
}

// Every export, mask and border code over sizes that reach the narrow and
// whole-row kernels, one-row and short bands, and more than one strip.
TEST(SobelVertBorder, EveryExportBorderAndSizeMatchesReference) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const int divisors[] = {1, 3, -2, 7, 1000};
  int n = 0;
  for (int kind = 0; kind < 4; ++kind)
    for (Form form : {F32, F16s, F8s})
      for (int m : {3, 5})
        for (int W : {1, 2, 3, 5, 8, 16, 17, 32, 33, 47, 70})
          for (int H : {1, 2, 3, 6, 17, 19})
            for (int border : kBorders) {
              ++n;
              checkOne(kind, form, W, H, m, border, 100 * W + H, divisors[n % 5]);
              if (HasFatalFailure()) return;
            }
}

// Every width 1..70 (every vector tail) with a taller image.
TEST(SobelVertBorder, EveryWidth) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int kind = 0; kind < 4; ++kind)
    for (Form form : {F32, F16s, F8s})
      for (int m : {3, 5})
        for (int W = 1; W <= 70; ++W) {
          checkOne(kind, form, W, 37, m, W % 2 ? 3 : 0x11, 7 * W + kind, 2);
          if (HasFatalFailure()) return;
        }
}

const refborder::Filter kFilters[4] = {refborder::Filter::SobelVert, refborder::Filter::SobelNegVert,
                                        refborder::Filter::SobelHorizSecond,
                                        refborder::Filter::SobelVertSecond};

// A float call on fractional pixels against the single-precision reference
// of the path that serves it (fused rows with a two-pass last row, or the
// two-pass strips), bit for bit; `team` names the bands the call is cut
// into, which must not change a bit. The first difference is reported.
void checkFloatOrder(int kind, int W, int H, int m, int border, uint32_t seed, int team = 1) {
  const Exports& e = kExports[kind];
  Case<float, float> c(W, H, m, border, e.q32, seed, false);
  const float v = -37.3f;
  ASSERT_EQ(e.f32(c.region(), c.src.step(), c.dst.data(), c.dst.step(), {W, H}, m == 3 ? 33 : 55,
                  border, v, c.buffer.data()),
            StatusOk);
  const std::vector<float> want = refborder::filter32f(
      c.region(), c.src.step(), W, H, kFilters[kind], m, border, v, c.dst.data(), c.dst.step());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float got = c.dst.row(y)[x], ref = want[size_t(y) * W + x];
      if (std::memcmp(&got, &ref, 4) != 0) {
        ADD_FAILURE() << kKindNames[kind] << " W=" << W << " H=" << H << " m=" << m
                      << " border=0x" << std::hex << border << std::dec << " bands=" << team
                      << " x=" << x << " y=" << y << ": " << got << " != " << ref;
        return;
      }
    }
  ASSERT_TRUE(c.dst.paddingIntact());
}

// Every width 1..70 (both fused kernels, every vector tail and destination
// alignment) and the short heights where the fused driver's last row, the
// one-row band and the strips' final column call matter, with every border
// code in turn: each width meets every code, each height many.
TEST(SobelVertBorder, FloatsBitExactInThePathsOrder) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  const int codes = sizeof kBorders / sizeof kBorders[0];
  for (int kind = 0; kind < 4; ++kind)
    for (int m : {3, 5})
      for (int W = 1; W <= 70; ++W)
        for (int H = 1; H <= 6; ++H)
          for (int j = 0; j < 3; ++j) {
            checkFloatOrder(kind, W, H, m, kBorders[(3 * H + j + W + kind) % codes],
                            1000 * kind + 10 * W + H);
            if (HasFailure()) return;
          }
  // Taller images: strips of the two-pass route and a short last strip.
  for (int kind = 0; kind < 4; ++kind)
    for (int m : {3, 5})
      for (int H : {17, 18, 19, 35, 40})
        for (int border : {0, 3, 6, 0x34}) {
          checkFloatOrder(kind, 37, H, m, border, 77 * H + kind);
          if (HasFailure()) return;
        }
}

// Fractional floats: the float sums are within rounding of the exact sum.
TEST(SobelVertBorder, FloatsWithinRounding) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int kind = 0; kind < 4; ++kind)
    for (int m : {3, 5})
      for (int border : {0, 2, 4, 6}) {
        Case<float, float> c(41, 23, m, border, kExports[kind].q32, 9 + kind, false);
        ASSERT_EQ(kExports[kind].f32(c.region(), c.src.step(), c.dst.data(), c.dst.step(),
                                     {41, 23}, m == 3 ? 33 : 55, border, 0.5f, c.buffer.data()),
                  StatusOk);
        const std::vector<double> want = c.reference(kind, 0.5f);
        for (int y = 0; y < 23; ++y)
          for (int x = 0; x < 41; ++x)
            ASSERT_NEAR(c.dst.row(y)[x], want[size_t(y) * 41 + x], 256 * 96 * 4e-7)
                << kKindNames[kind] << " m=" << m << " border=" << border;
      }
}

// 3x3 8u16s (and float SobelHorizSecond) switch from the fused to the generic
// driver at 2^20 pixels per band; both sides give the exact result.
TEST(SobelVertBorder, LargeImageSwitch) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int H : {1023, 1024}) {
    checkOne(0, F16s, 1024, H, 3, 1, 3);
    checkOne(2, F16s, 1024, H, 3, 0x32, 4);
    checkOne(2, F32, 1024, H, 3, 3, 5);
    checkOne(3, F16s, 1024, H, 3, 2, 6);
    // Floats bit for bit: SobelHorizSecond changes its order at the switch,
    // the other float filters stay fused.
    checkFloatOrder(2, 1024, H, 3, 3, 7);
    checkFloatOrder(H == 1024 ? 0 : 1, 1024, H, 3, 1, 8);
    checkFloatOrder(3, 1024, H, 3, 0x10001, 9);
  }
}

// Large images are cut into bands on a team; the output equals the exact
// result whatever the team and wherever the bands are cut, also when the
// runtime grants fewer threads than asked, and never forks below the gate.
TEST(SobelVertBorder, BandsOnATeamMatchReference) {
  fakecore::Scope core;
  struct Split {
    int limit, team, cores, W, H;
  };
  const Split splits[] = {{2, 2, 8, 256, 256}, {3, 3, 8, 300, 389}, {8, 8, 8, 257, 1030},
                          {8, 3, 8, 256, 700}, {4, 4, 1, 256, 512}, {8, 8, 8, 255, 600},
                          {8, 8, 8, 600, 255}};
  for (const Split& s : splits) {
    fakecore::setThreadLimit(s.limit);
    fakecore::setTeamSize(s.team);
    fakecore::setCoresOnDie(s.cores);
    // Each export family, form and mask once per split, under the border
    // types whose rows come from the neighbouring band or the far end.
    const int borders[] = {0, 2, 3, 6};
    for (int i = 0; i < 8; ++i) {
      const int kind = i % 4, m = i < 4 ? 3 : 5, border = borders[(i + s.H) % 4];
      checkOne(kind, static_cast<Form>((i + s.W) % 3), s.W, s.H, m, border, s.W + s.H + i, 3);
      if (HasFatalFailure()) return;
    }
  }
}

// Fractional floats on a team, bit for bit against the single call's
// order: the route is the whole call's (float SobelHorizSecond takes the
// two-pass route from 2^20 pixels on, however the bands are cut), and a
// band's rows next to its neighbours come out as the single call makes
// them, under flags that open the neighbours' rows and wrap across the image.
TEST(SobelVertBorder, FloatBandsBitExactInThePathsOrder) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  struct Split {
    int limit, team, W, H;  // the team granted: min(H / 128, 8, limit, team)
  };
  const Split splits[] = {{2, 2, 256, 300}, {3, 3, 300, 389}, {8, 8, 257, 1030}};
  const int borders[] = {0, 1, 2, 3, 4, 6, 0x41, 0x82};
  int n = 0;
  for (const Split& s : splits) {
    fakecore::setThreadLimit(s.limit);
    fakecore::setTeamSize(s.team);
    const int bands = std::min({s.H / 128, 8, s.limit, s.team});
    for (int kind = 0; kind < 4; ++kind)
      for (int m : {3, 5}) {
        checkFloatOrder(kind, s.W, s.H, m, borders[n++ % 8], s.W + kind, bands);
        if (HasFailure()) return;
      }
  }
  fakecore::setThreadLimit(4);
  for (int team : {2, 4}) {  // 4096 x 512: 2^21 pixels, two-pass whatever the bands
    fakecore::setTeamSize(team);
    checkFloatOrder(2, 4096, 512, 3, 2, 11, team);
    if (HasFailure()) return;
  }
  fakecore::setTeamSize(2);  // always fused
  checkFloatOrder(0, 4096, 512, 3, 3, 12, 2);
}

TEST(SobelVertBorder, ChecksInOrderWriteNothing) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  for (int kind = 0; kind < 4; ++kind) {
    const Exports& e = kExports[kind];
    Case<float, float> f(8, 6, 3, 1, e.q32, 1);
    Case<uint8_t, int16_t> s(8, 6, 3, 1, e.q16, 2);
    Case<uint8_t, int8_t> b(8, 6, 3, 1, e.q8, 3);
    for (int y = 0; y < 6; ++y) {
      std::fill(f.dst.row(y), f.dst.row(y) + 8, 5.0f);
      std::fill(s.dst.row(y), s.dst.row(y) + 8, int16_t{5});
      std::fill(b.dst.row(y), b.dst.row(y) + 8, int8_t{5});
    }
    const float* fs = f.region();
    const uint8_t* ss = s.region();
    const uint8_t* bs = b.region();
    float* fd = f.dst.data();
    int16_t* sd = s.dst.data();
    int8_t* bd = b.dst.data();
    uint8_t* fb = f.buffer.data();
    uint8_t* sb = s.buffer.data();
    uint8_t* bb = b.buffer.data();
    const std::vector<uint8_t> fbBefore(fb, fb + f.buffer.size());
    // 32f: pointers, sizes, steps, step multiples, border kind, flags, mask.
    EXPECT_EQ(e.f32(nullptr, 44, fd, 44, {0, 6}, 44, 5, 0, fb), StatusNullPointer);
    EXPECT_EQ(e.f32(fs, 44, fd, 44, {8, 6}, 33, 1, 0, nullptr), StatusNullPointer);
    EXPECT_EQ(e.f32(fs, 2, fd, 44, {0, 6}, 44, 5, 0, fb), StatusBadSize);
    EXPECT_EQ(e.f32(fs, 2, fd, 44, {8, -1}, 44, 5, 0, fb), StatusBadSize);
    EXPECT_EQ(e.f32(fs, 30, fd, 44, {8, 6}, 44, 5, 0, fb), StatusBadStep);
    EXPECT_EQ(e.f32(fs, 44, fd, 28, {8, 6}, 44, 5, 0, fb), StatusBadStep);
    EXPECT_EQ(e.f32(fs, 34, fd, 44, {8, 6}, 44, 5, 0, fb), StatusStepNotElementMultiple);
    EXPECT_EQ(e.f32(fs, 44, fd, 46, {8, 6}, 44, 5, 0, fb), StatusStepNotElementMultiple);
    for (int bad : {5, 7, 15, 0x15, 0x100, 0x106, -1})
      EXPECT_EQ(e.f32(fs, 44, fd, 44, {8, 6}, 44, bad, 0, fb), StatusBadArgument) << bad;
    for (int bad : {35, 53, 3, 5, 0})
      EXPECT_EQ(e.f32(fs, 44, fd, 44, {8, 6}, bad, 1, 0, fb), StatusBadMaskSize) << bad;
    // 8u16s: the source step has no multiple rule; an odd destination step has.
    EXPECT_EQ(e.f16(ss, 7, sd, 21, {8, 6}, 33, 1, 0, sb), StatusBadStep);
    EXPECT_EQ(e.f16(ss, 8, sd, 15, {8, 6}, 33, 1, 0, sb), StatusBadStep);
    EXPECT_EQ(e.f16(ss, 11, sd, 21, {8, 6}, 44, 5, 0, sb), StatusStepNotElementMultiple);
    EXPECT_EQ(e.f16(ss, 11, sd, 22, {8, 6}, 44, 0x101, 0, sb), StatusBadArgument);
    EXPECT_EQ(e.f16(ss, 11, sd, 22, {8, 6}, 44, 0x110, 0, sb), StatusBadMaskSize);
    // 8u8s: no multiple rule; the divisor after the border, before the mask.
    EXPECT_EQ(e.f8(bs, 8, bd, 7, {8, 6}, 33, 1, 0, 1, bb), StatusBadStep);
    EXPECT_EQ(e.f8(bs, 11, bd, 11, {8, 6}, 44, 5, 0, 0, bb), StatusBadArgument);
    EXPECT_EQ(e.f8(bs, 11, bd, 11, {8, 6}, 44, 1, 0, 0, bb), StatusBadArgument);
    EXPECT_EQ(e.f8(bs, 11, bd, 11, {8, 6}, 44, 1, 0, 2, bb), StatusBadMaskSize);
    EXPECT_EQ(e.f8(nullptr, 11, bd, 11, {8, 6}, 44, 1, 0, 0, bb), StatusNullPointer);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(f.dst.row(y)[x], 5.0f);
        ASSERT_EQ(s.dst.row(y)[x], 5);
        ASSERT_EQ(b.dst.row(y)[x], 5);
      }
    EXPECT_EQ(0, std::memcmp(fbBefore.data(), fb, fbBefore.size()));
  }
}

TEST(SobelVertBorder, QueryFiguresAndChecks) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  int size = -1;
  ASSERT_EQ(pxliFilterSobelVertGetBufferSize_32f_C1R({100, 50}, 33, &size), StatusOk);
  EXPECT_EQ(size, 10832);
  ASSERT_EQ(pxliFilterSobelVertGetBufferSize_8u16s_C1R({100, 50}, 33, &size), StatusOk);
  EXPECT_EQ(size, 7508);
  // K = 368 for the other 8u16s queries, 304 for the 8u8s ones.
  ASSERT_EQ(pxliFilterSobelNegVertGetBufferSize_8u16s_C1R({100, 50}, 33, &size), StatusOk);
  EXPECT_EQ(size, 7540);
  ASSERT_EQ(pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R({100, 50}, 33, &size), StatusOk);
  EXPECT_EQ(size, 7476);
  fakecore::setThreadLimit(2);
  ASSERT_EQ(pxliFilterSobelVertGetBufferSize_32f_C1R({100, 50}, 33, &size), StatusOk);
  EXPECT_EQ(size, 23504);
  size = -1;
  for (int kind = 0; kind < 4; ++kind)
    for (Form f : {F32, F16s, F8s}) {
      const Query q = queryOf(kind, f);
      EXPECT_EQ(q({10, 10}, 44, nullptr), StatusNullPointer);
      EXPECT_EQ(q({0, 10}, 44, &size), StatusBadSize);
      EXPECT_EQ(q({10, 0}, 33, &size), StatusBadSize);
      EXPECT_EQ(q({10, 10}, 44, &size), StatusBadMaskSize);
      EXPECT_EQ(q({1 << 28, 1000}, 55, &size), StatusBadSize);  // beyond the int range
    }
  EXPECT_EQ(size, -1);
}

}  // namespace
