// The step up by weighted spreading against the scalar model, its worked
// values, constant images to the last column, the states and the checks.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "pyramid/pyramid_call.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_pyramid.h"

namespace {

using pxltest::GuardedImage;
using namespace pyrtest;

template <class T>
std::vector<TapOf<T>> kernelOf(std::initializer_list<int> k) {
  return std::vector<TapOf<T>>(k.begin(), k.end());
}

template <class T, int CH>
std::vector<T> runUp(const GuardedImage<T>& src, RoiSize d, const std::vector<TapOf<T>>& k,
                     float rate, StatusCode* status = nullptr, RoiSize roi = {0, 0}) {
  PyramidLayerUpState* st = nullptr;
  if (roi.width == 0) roi = d;
  EXPECT_GE((upInit<T, CH>(&st, roi, rate, k.data(), static_cast<int>(k.size()))), 0);
  const int pad = 1 + d.width % 3;
  GuardedImage<T> dst(d.width, d.height, CH, (d.width * CH + pad) * static_cast<int>(sizeof(T)));
  const StatusCode s =
      up<T, CH>(src.data(), src.step(), {src.width(), src.height()}, dst.data(), dst.step(), d, st);
  if (status) *status = s;
  EXPECT_TRUE(dst.paddingIntact());
  upFree<T, CH>(st);
  return dst.pixels();
}

template <class T, int CH>
void upSweep() {
  uint32_t seed = 7;
  const std::vector<TapOf<T>> ks[] = {kernelOf<T>({1, 2, 1}),
                                      kernelOf<T>({1, 4, 6, 4, 1}),
                                      kernelOf<T>({0, 1, 2, 1, 0}),
                                      kernelOf<T>({-1, 2, 6, 2, -1}),
                                      kernelOf<T>({1, 6, 15, 20, 15, 6, 1}),
                                      kernelOf<T>({1, 2, 3, 4, 5, 4, 3, 2, 1})};
  for (const auto& k : ks)
    for (float rate : {2.0f, 1.5f, 2.5f, 3.3f, 10.0f, 1.1f})
      for (int w : {1, 2, 3, 4, 7, 9, 16, 23})
        for (int h : {1, 2, 5, 8}) {
          GuardedImage<T> src(w, h, CH, (w * CH + 2) * static_cast<int>(sizeof(T)));
          if constexpr (std::is_same_v<T, float>)
            pxltest::fillRandom(src, seed++, -500.0, 500.0);
          else
            pxltest::fillRandom(src, seed++);
          RoiSize lo, hi;
          ASSERT_EQ(pxliGetPyramidUpROI({w, h}, &lo, &hi, rate), StatusOk);
          for (RoiSize d : {lo, hi, RoiSize{lo.width, hi.height}}) {
            StatusCode s = -1;
            const auto got = runUp<T, CH>(src, d, k, rate, &s);
            ASSERT_EQ(s, StatusOk);
            const auto want = refpyr::layerUp(toImg(src), k, rate, d);
            ASSERT_TRUE(sameBits(got, want.v)) << w << "x" << h << " -> " << d.width << "x"
                                               << d.height << " rate " << rate << " K " << k.size();
          }
        }
}

TEST(PyramidLayerUp, Sweep8uC1) { upSweep<uint8_t, 1>(); }

// Rows take four pixels a step, a pixel with fewer contributions than its
// neighbours adding nothing in the lanes it lacks: destinations of every
// width to 70 (both sides of each block), samples on and between pixels,
// and for floats infinities among the samples (a lane that multiplied one
// by 0 would turn its pixel into NaN).
template <class T, int CH>
void blockSweep() {
  uint32_t seed = 70;
  for (float rate : {2.0f, 1.5f, 1.1f, 3.3f})
    for (int w = 1; w <= 40; ++w)
      for (int h : {1, 3}) {
        GuardedImage<T> src(w, h, CH, (w * CH + 1) * static_cast<int>(sizeof(T)));
        if constexpr (std::is_same_v<T, uint8_t>)
          pxltest::fillRandom(src, seed++);
        else
          pxltest::fillRandom(src, seed++, 0.0, 65535.0);
        if constexpr (std::is_same_v<T, float>) {
          src.row(h - 1)[w * CH - 1] = std::numeric_limits<float>::infinity();
          src.row(0)[0] = -std::numeric_limits<float>::infinity();
        }
        RoiSize lo, hi;
        ASSERT_EQ(pxliGetPyramidUpROI({w, h}, &lo, &hi, rate), StatusOk);
        for (RoiSize d : {lo, hi}) {
          if (d.width > 70) continue;
          const auto k = kernelOf<T>({1, 4, 6, 4, 1});
          const auto want = refpyr::layerUp(toImg(src), k, rate, d);
          ASSERT_TRUE(sameBits(runUp<T, CH>(src, d, k, rate), want.v))
              << w << "x" << h << " -> " << d.width << " rate " << rate;
        }
      }
}

// A kernel whose weights nearly cancel at some pixels: their normalised 8u
// row values pass 32 bits, and those pixels' blocks take the plain loop.
TEST(PyramidLayerUp, RowValuesPast32Bits) {
  const auto k = kernelOf<uint8_t>({-8, -2, 6, -2, -8});
  for (int ch : {1, 3}) {
    GuardedImage<uint8_t> src(9, 3, ch);
    for (int y = 0; y < 3; ++y)
      for (int e = 0; e < 9 * ch; ++e) src.row(y)[e] = (e / ch) % 2 ? 255 : 0;
    RoiSize lo, hi;
    ASSERT_EQ(pxliGetPyramidUpROI({9, 3}, &lo, &hi, 1.1f), StatusOk);
    const auto want = refpyr::layerUp(toImg(src), k, 1.1f, hi);
    const auto got =
        ch == 1 ? runUp<uint8_t, 1>(src, hi, k, 1.1f) : runUp<uint8_t, 3>(src, hi, k, 1.1f);
    ASSERT_TRUE(sameBits(got, want.v)) << "channels " << ch;
  }
}

TEST(PyramidLayerUp, RowBlocks8uC1) { blockSweep<uint8_t, 1>(); }
TEST(PyramidLayerUp, RowBlocks8uC3) { blockSweep<uint8_t, 3>(); }
TEST(PyramidLayerUp, RowBlocks16uC1) { blockSweep<uint16_t, 1>(); }
TEST(PyramidLayerUp, RowBlocks16uC3) { blockSweep<uint16_t, 3>(); }
TEST(PyramidLayerUp, RowBlocks32fC1) { blockSweep<float, 1>(); }
TEST(PyramidLayerUp, RowBlocks32fC3) { blockSweep<float, 3>(); }
TEST(PyramidLayerUp, Sweep8uC3) { upSweep<uint8_t, 3>(); }
TEST(PyramidLayerUp, Sweep16uC1) { upSweep<uint16_t, 1>(); }
TEST(PyramidLayerUp, Sweep16uC3) { upSweep<uint16_t, 3>(); }
TEST(PyramidLayerUp, Sweep32fC1) { upSweep<float, 1>(); }
TEST(PyramidLayerUp, Sweep32fC3) { upSweep<float, 3>(); }

TEST(PyramidLayerUp, WorkedValues) {
  // A constant 4 x 4 image of 100 taken to 8 x 8 at rate 2.
  GuardedImage<uint8_t> c4(4, 4, 1);
  for (int y = 0; y < 4; ++y) std::memset(c4.row(y), 100, 4);
  for (uint8_t v : runUp<uint8_t, 1>(c4, {8, 8}, kernelOf<uint8_t>({1, 4, 6, 4, 1}), 2.0f))
    ASSERT_EQ(v, 100);
  // A float row 0, 10, 20, 30 taken to 8 columns.
  GuardedImage<float> r(4, 3, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) r.at(x, y) = 10.0f * x;
  const auto fr = runUp<float, 1>(r, {8, 6}, kernelOf<float>({1, 4, 6, 4, 1}), 2.0f);
  const float want[] = {2.5f, 5, 10, 15, 20, 25, 27.5f, 25};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_FLOAT_EQ(fr[y * 8 + x], want[x]) << x << "," << y;
  // A single pixel goes to four copies of itself.
  GuardedImage<uint16_t> one(1, 1, 3);
  one.row(0)[0] = 7;
  one.row(0)[1] = 65535;
  one.row(0)[2] = 300;
  const auto o = runUp<uint16_t, 3>(one, {2, 2}, kernelOf<uint16_t>({1, 4, 6, 4, 1}), 2.0f);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(o[3 * p], 7);
    EXPECT_EQ(o[3 * p + 1], 65535);
    EXPECT_EQ(o[3 * p + 2], 300);
  }
  // A kernel narrow against the rate leaves pixels no sample reaches at 0.
  const auto n = runUp<uint8_t, 1>(c4, {13, 13}, kernelOf<uint8_t>({1, 2, 1}), 3.3f);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const bool reached = x % 3 != 2 && x != 12 && y % 3 != 2 && y != 12;
      ASSERT_EQ(n[y * 13 + x], reached ? 100 : 0) << x << "," << y;
    }
}

// A constant image stays constant up to the last row and column at every
// rate the weights allow (each pixel reached), every type and size.
TEST(PyramidLayerUp, ConstantStaysConstantToTheEdge) {
  for (float rate : {1.1f, 1.5f, 2.0f, 2.5f})
    for (int w : {1, 2, 3, 5, 10, 17})
      for (int h : {1, 4, 9}) {
        RoiSize lo, hi;
        pxliGetPyramidUpROI({w, h}, &lo, &hi, rate);
        GuardedImage<uint8_t> s8(w, h, 3);
        GuardedImage<uint16_t> s16(w, h, 1);
        GuardedImage<float> s32(w, h, 1);
        for (int y = 0; y < h; ++y) {
          std::memset(s8.row(y), 201, 3 * w);
          for (int x = 0; x < w; ++x) s16.at(x, y) = 40000, s32.at(x, y) = 3.5f;
        }
        for (RoiSize d : {lo, hi}) {
          for (uint8_t v : runUp<uint8_t, 3>(s8, d, kernelOf<uint8_t>({1, 4, 6, 4, 1}), rate))
            ASSERT_EQ(v, 201) << rate << " " << w << "x" << h << " -> " << d.width << "x"
                              << d.height;
          for (uint16_t v :
               runUp<uint16_t, 1>(s16, d, kernelOf<uint16_t>({1, 6, 15, 20, 15, 6, 1}), rate))
            ASSERT_NEAR(v, 40000, 1);
          for (float v : runUp<float, 1>(s32, d, kernelOf<float>({1, 4, 6, 4, 1}), rate))
            ASSERT_NEAR(v, 3.5f, 1e-5f);
        }
      }
}

TEST(PyramidLayerUp, ClampsOfNegativeTaps) {
  GuardedImage<uint16_t> s(6, 6, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) s.at(x, y) = x < 3 ? 0 : 65535;
  const auto k = kernelOf<uint16_t>({-3, 2, 6, 2, -3});
  const auto got = runUp<uint16_t, 1>(s, {12, 12}, k, 2.0f);
  const auto want = refpyr::layerUp(toImg(s), k, 2.0f, {12, 12});
  EXPECT_EQ(got, want.v);
  bool top = false, bottom = false;
  for (uint16_t v : got) top |= v == 65535, bottom |= v == 0;
  EXPECT_TRUE(top && bottom);
}

TEST(PyramidLayerUpState, TapsAndRejections) {
  fakecore::Scope core;
  const int64_t live = fakecore::liveBlocks();
  PyramidLayerUpState* st = nullptr;
  const int16_t ka[] = {1, 2, 3, 2, 2};
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_8u_C1R(&st, {8, 8}, 2.0f, ka, 5, 2),
            StatusWarnAsymmetricKernel);
  pxliPyramidLayerUpFree_8u_C1R(st);
  // The asymmetric kernel spreads as 1, 2, 3, 2, 1 does.
  GuardedImage<uint8_t> s(5, 4, 1);
  pxltest::fillRandom(s, 3);
  const auto asym = runUp<uint8_t, 1>(s, {10, 8}, kernelOf<uint8_t>({1, 2, 3, 2, 2}), 2.0f);
  const auto sym = runUp<uint8_t, 1>(s, {10, 8}, kernelOf<uint8_t>({1, 2, 3, 2, 1}), 2.0f);
  EXPECT_EQ(asym, sym);

  PyramidLayerUpState* keep = reinterpret_cast<PyramidLayerUpState*>(0x20);
  const int16_t k[] = {1, 4, 6, 4, 1};
  const float kf[] = {1, 4, 6, 4, 1};
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_8u_C1R(nullptr, {8, 8}, 2.0f, k, 5, 2), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_32f_C3R(&keep, {8, 8}, 2.0f, nullptr, 5, 2),
            StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_8u_C3R(&keep, {8, -1}, 2.0f, k, 5, 2), StatusBadSize);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_16u_C1R(&keep, {8, 8}, 2.0f, k, 4, 2), StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_16u_C3R(&keep, {8, 8}, 2.0f, k, 5, 0), StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_32f_C1R(&keep, {8, 8}, 1.0f, kf, 5, 2), StatusBadArgument);
  const int16_t big[] = {-2, 5, -2};
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_8u_C1R(&keep, {8, 8}, 2.0f, big, 3, 2), StatusBadArgument);
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(pxliPyramidLayerUpInitAlloc_32f_C1R(&keep, {8, 8}, 2.0f, kf, 5, 2), StatusNoMemory);
  EXPECT_EQ(keep, reinterpret_cast<PyramidLayerUpState*>(0x20));
  fakecore::failAllocationAfter(-1);
  EXPECT_EQ(pxliPyramidLayerUpFree_16u_C3R(nullptr), StatusNullPointer);
  EXPECT_EQ(fakecore::liveBlocks(), live);
}

TEST(PyramidLayerUp, ChecksWriteNothing) {
  fakecore::Scope core;
  const int64_t live = fakecore::liveBlocks();
  const int16_t k[] = {1, 4, 6, 4, 1};
  PyramidLayerUpState *s8 = nullptr, *s16 = nullptr;
  ASSERT_EQ(pxliPyramidLayerUpInitAlloc_8u_C1R(&s8, {16, 16}, 2.0f, k, 5, 2), StatusOk);
  ASSERT_EQ(pxliPyramidLayerUpInitAlloc_16u_C1R(&s16, {16, 16}, 2.0f, k, 5, 2), StatusOk);
  std::vector<uint8_t> src(64 * 8, 9), dst(16 * 16 * 4, 0x5A);
  auto* s = src.data();
  auto* d = dst.data();
  const RoiSize r{8, 8}, u{16, 16};
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(nullptr, 8, r, d, 16, u, s8), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, nullptr, 16, u, s8), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, d, 16, u, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, {8, 0}, d, 16, u, s8), StatusBadSize);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 7, r, d, 16, u, s8), StatusBadStep);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, d, 15, u, s8), StatusBadStep);
  EXPECT_EQ(pxliPyramidLayerUp_16u_C1R(reinterpret_cast<uint16_t*>(s), 17, r,
                                       reinterpret_cast<uint16_t*>(d), 32, u, s16),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliPyramidLayerUp_16u_C1R(reinterpret_cast<uint16_t*>(s), 16, r,
                                       reinterpret_cast<uint16_t*>(d), 32, u, s8),
            StatusBadArgument);
  // One pixel beyond the range on either side of either dimension.
  for (RoiSize bad : {RoiSize{17, 16}, RoiSize{16, 17}, RoiSize{14, 16}, RoiSize{16, 14}})
    EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, d, 17, bad, s8), StatusBadSize);
  // In the range but larger than the state's size.
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 9, {9, 8}, d, 18, {18, 16}, s8), StatusBadSize);
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, d, 16, u, s8), StatusNoMemory);
  fakecore::failAllocationAfter(-1);
  for (uint8_t v : dst) ASSERT_EQ(v, 0x5A);
  // The smallest destination of the range is accepted.
  EXPECT_EQ(pxliPyramidLayerUp_8u_C1R(s, 8, r, d, 15, {15, 15}, s8), StatusOk);
  pxliPyramidLayerUpFree_8u_C1R(s8);
  pxliPyramidLayerUpFree_16u_C1R(s16);
  EXPECT_EQ(fakecore::liveBlocks(), live);
}

}  // namespace

namespace {

// What the state's work buffer held before a call does not matter.
TEST(PyramidLayerUp, EarlierContentLeavesNoTrace) {
  const int16_t k[] = {1, 4, 6, 4, 1};
  PyramidLayerUpState *a = nullptr, *b = nullptr;
  ASSERT_EQ(pxliPyramidLayerUpInitAlloc_8u_C3R(&a, {40, 30}, 2.0f, k, 5, 2), StatusOk);
  ASSERT_EQ(pxliPyramidLayerUpInitAlloc_8u_C3R(&b, {40, 30}, 2.0f, k, 5, 2), StatusOk);
  GuardedImage<uint8_t> s(20, 15, 3), big(20, 15, 3);
  pxltest::fillRandom(s, 1);
  pxltest::fillRandom(big, 2);
  GuardedImage<uint8_t> o1(40, 30, 3), o2(40, 30, 3), junk(40, 30, 3);
  // b first serves another image, a is used fresh.
  ASSERT_EQ(pxliPyramidLayerUp_8u_C3R(big.data(), 60, {20, 15}, junk.data(), 120, {40, 30}, b),
            StatusOk);
  ASSERT_EQ(pxliPyramidLayerUp_8u_C3R(s.data(), 60, {20, 15}, o1.data(), 120, {40, 30}, a),
            StatusOk);
  ASSERT_EQ(pxliPyramidLayerUp_8u_C3R(s.data(), 60, {20, 15}, o2.data(), 120, {40, 30}, b),
            StatusOk);
  EXPECT_EQ(o1.pixels(), o2.pixels());
  pxliPyramidLayerUpFree_8u_C3R(a);
  pxliPyramidLayerUpFree_8u_C3R(b);
}

}  // namespace

namespace {

// A destination past the split gate shares its rows and strips over the
// team: every team size gives the reference's bits, at rate 2 and at a rate
// with fractional landings, in every element type; so do the roads taken
// without scratch memory.
template <class T, int CH>
void checkUpTeams(float rate) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  const int w = 301, h = 173;
  GuardedImage<T> src(w, h, CH, (w * CH + 1) * static_cast<int>(sizeof(T)));
  pxltest::fillRandom(src, 5, 0.0, 255.0);
  RoiSize lo, hi;
  ASSERT_EQ(pxliGetPyramidUpROI({w, h}, &lo, &hi, rate), StatusOk);
  const auto k = kernelOf<T>({1, 4, 6, 4, 1});
  const auto want = refpyr::layerUp(toImg(src), k, rate, hi);
  for (int team : {1, 2, 3, 8}) {
    fakecore::setTeamSize(team);
    ASSERT_TRUE(sameBits(runUp<T, CH>(src, hi, k, rate), want.v))
        << "team " << team << " rate " << rate;
  }
  // Past the state and the bordered copy no scratch can be had: the row
  // scatter, the 64-bit columns and one thread give the same bits.
  // Scratch running out at each later point (the row table, the bounds of
  // the 32-bit lanes, the team's accumulators) gives the same bits too.
  for (int calls : {2, 4, 6, 8}) {
    fakecore::failAllocationAfter(calls);
    ASSERT_TRUE(sameBits(runUp<T, CH>(src, hi, k, rate), want.v))
        << "scratch up to call " << calls << ", rate " << rate;
  }
}

TEST(PyramidLayerUp, TeamsGiveTheReferenceBits) {
  for (float rate : {2.0f, 1.5f}) {
    checkUpTeams<uint8_t, 1>(rate);
    checkUpTeams<uint8_t, 3>(rate);
    checkUpTeams<uint16_t, 1>(rate);
    checkUpTeams<float, 1>(rate);
    checkUpTeams<float, 3>(rate);
  }
}

}  // namespace
