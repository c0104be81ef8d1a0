// The step down: smoothing kernels against the scalar model (every form,
// type and channel count, body and tail, widths from kernel + 1 to 70), the
// small-image sum, the fused rate-2 pass, resampling end to end in guarded
// images with odd steps, the band split inside an application's parallel
// region, the states and the checks.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "pyramid/layer_down/layer_down_state.h"
#include "pyramid/layer_down/smooth.h"
#include "pyramid/pyramid_call.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_pyramid.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using namespace pyrtest;

template <class T>
std::vector<TapOf<T>> kernelOf(std::initializer_list<int> k) {
  return std::vector<TapOf<T>>(k.begin(), k.end());
}

// Kernels of every form: binomials, a box, one with negative side lobes,
// one with zero outer taps and an asymmetric one (its left half is used).
template <class T>
std::vector<std::vector<TapOf<T>>> kernels() {
  return {kernelOf<T>({1, 2, 1}),
          kernelOf<T>({-1, 5, -1}),
          kernelOf<T>({1, 1, 1}),
          kernelOf<T>({1, 4, 6, 4, 1}),
          kernelOf<T>({1, -2, 10, -2, 1}),
          kernelOf<T>({1, 2, 3, 2, 2}),
          kernelOf<T>({1, 6, 15, 20, 15, 6, 1}),
          kernelOf<T>({0, 0, 1, 2, 1, 0, 0}),
          kernelOf<T>({1, 2, 3, 4, 5, 4, 3, 2, 1}),
          kernelOf<T>({1, 3, 7, 12, 17, 20, 17, 12, 7, 3, 1})};
}

template <class T>
void fillImage(const GuardedImage<T>& img, uint32_t seed) {
  if constexpr (std::is_same_v<T, float>)
    pxltest::fillRandom(img, seed, -1000.0, 1000.0);
  else
    pxltest::fillRandom(img, seed);
}

template <class T>
int oddStep(int w, int ch, int pad) {
  return (w * ch + pad) * static_cast<int>(sizeof(T)) + (sizeof(T) == 1 ? 0 : 0);
}

// The intermediate image of one smoothing call, compared bit for bit with
// the model.
template <class T, int CH>
void checkSmooth(int w, int h, const std::vector<TapOf<T>>& k, uint32_t seed, bool small) {
  using M = typename pxl::pyramid::Smooth<T>::Mid;
  PyramidLayerDownState* st = nullptr;
  const int K = static_cast<int>(k.size());
  ASSERT_GE((downInit<T, CH>(&st, {w + 3, h + 2}, 1.5f, k.data(), K)), 0);
  GuardedImage<T> src(w, h, CH, oddStep<T>(w, CH, 3));
  fillImage(src, seed);
  const int pitch = static_cast<int>(pxl::pyramid::midPitch(w, CH, st->dataType));
  GuardedBuffer mid(sizeof(M) * pitch * h);
  pxltest::fillGarbage(mid.data(), mid.size(), seed + 1);
  M* m = reinterpret_cast<M*>(mid.data());
  if (small)
    pxl::pyramid::smoothSmall<T, CH>(src.data(), src.step(), {w, h}, st, m, pitch);
  else
    pxl::pyramid::smoothLevel<T, CH>(src.data(), src.step(), {w, h}, st, m, pitch);
  const auto img = toImg(src);
  const auto* taps = static_cast<const TapOf<T>*>(st->pKernel);
  const auto want = small ? refpyr::smoothSmall(img, taps, K) : refpyr::smooth(img, taps, K);
  for (int y = 0; y < h; ++y)
    ASSERT_EQ(std::memcmp(m + static_cast<size_t>(pitch) * y,
                          want.v.data() + static_cast<size_t>(w) * CH * y, sizeof(M) * w * CH),
              0)
        << "w=" << w << " h=" << h << " K=" << K << " k1=" << k[1] << " row " << y;
  downFree<T, CH>(st);
}

template <class T, int CH>
void smoothSweep() {
  uint32_t seed = 1;
  for (const auto& k : kernels<T>()) {
    const int K = static_cast<int>(k.size());
    for (int w = K + 1; w <= 70; w += (w < 26 ? 1 : 5))
      for (int h : {K + 1, K + 2, 2 * K + 3}) checkSmooth<T, CH>(w, h, k, seed++, false);
    for (int w : {1, 2, 3, K - 1, K, K + 4, 40})
      for (int h : {1, 2, K, 3})
        if (w <= K || h <= K) checkSmooth<T, CH>(w, h, k, seed++, true);
  }
}

TEST(PyramidSmooth, Kernels8uC1) { smoothSweep<uint8_t, 1>(); }
TEST(PyramidSmooth, Kernels8uC3) { smoothSweep<uint8_t, 3>(); }
TEST(PyramidSmooth, Kernels16uC1) { smoothSweep<uint16_t, 1>(); }
TEST(PyramidSmooth, Kernels16uC3) { smoothSweep<uint16_t, 3>(); }
TEST(PyramidSmooth, Kernels32fC1) { smoothSweep<float, 1>(); }
TEST(PyramidSmooth, Kernels32fC3) { smoothSweep<float, 3>(); }

// The intermediate of a tiny pattern, read back from the state.
template <class T, int CH>
std::vector<typename pxl::pyramid::Smooth<T>::Mid> smoothOf(const GuardedImage<T>& src,
                                                            const std::vector<TapOf<T>>& k) {
  using M = typename pxl::pyramid::Smooth<T>::Mid;
  PyramidLayerDownState* st = nullptr;
  EXPECT_GE((downInit<T, CH>(&st, {src.width(), src.height()}, 1.5f, k.data(),
                             static_cast<int>(k.size()))),
            0);
  const int w = src.width(), h = src.height();
  const int pitch = static_cast<int>(pxl::pyramid::midPitch(w, CH, st->dataType));
  std::vector<M> mid(static_cast<size_t>(pitch) * h), out;
  if (w <= static_cast<int>(k.size()) || h <= static_cast<int>(k.size()))
    pxl::pyramid::smoothSmall<T, CH>(src.data(), src.step(), {w, h}, st, mid.data(), pitch);
  else
    pxl::pyramid::smoothLevel<T, CH>(src.data(), src.step(), {w, h}, st, mid.data(), pitch);
  for (int y = 0; y < h; ++y)
    out.insert(out.end(), &mid[static_cast<size_t>(pitch) * y],
               &mid[static_cast<size_t>(pitch) * y] + w * CH);
  downFree<T, CH>(st);
  return out;
}

TEST(PyramidSmooth, WorkedValues) {
  // Constant images come back as 8 p (integer types), the box kernel's
  // taps (2730 x 3) giving 2039 for 255.
  for (int p : {0, 1, 128, 255}) {
    GuardedImage<uint8_t> s(13, 9, 3);
    for (int y = 0; y < 9; ++y) std::memset(s.row(y), p, 39);
    for (auto v : smoothOf<uint8_t, 3>(s, kernelOf<uint8_t>({1, 4, 6, 4, 1}))) ASSERT_EQ(v, 8 * p);
    for (auto v : smoothOf<uint8_t, 3>(s, kernelOf<uint8_t>({1, 1, 1})))
      ASSERT_EQ(v, p == 255 ? 2039 : 8 * p - (p == 128 ? 1 : 0) * 0);
  }
  GuardedImage<uint16_t> s16(11, 10, 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 11; ++x) s16.at(x, y) = 65535;
  for (auto v : smoothOf<uint16_t, 1>(s16, kernelOf<uint16_t>({1, 6, 15, 20, 15, 6, 1})))
    ASSERT_EQ(v, 524280);
  // A 16u 65535 image smaller than the kernel: the row sums are 524279 and
  // the column sum passes 2^31.
  GuardedImage<uint16_t> t16(3, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) t16.row(y)[x] = 65535;
  for (auto v : smoothOf<uint16_t, 3>(t16, kernelOf<uint16_t>({1, 4, 6, 4, 1})))
    ASSERT_EQ(v, 524279);
  // Ties: one sample of 1 in channel 0 of pixel 7 of a 10-pixel row; the
  // diagonal neighbours are exact halves, rounded to even in the body
  // (pixel 6, elements below 24) and up in the tail (pixel 8).
  GuardedImage<uint8_t> tie(10, 7, 3);
  for (int y = 0; y < 7; ++y) std::memset(tie.row(y), 0, 30);
  tie.at(7, 3, 0) = 1;
  const auto m = smoothOf<uint8_t, 3>(tie, kernelOf<uint8_t>({1, 2, 1}));
  auto at = [&](int x, int y) { return m[(y * 10 + x) * 3]; };
  EXPECT_EQ(at(7, 3), 2);
  EXPECT_EQ(at(6, 3), 1);
  EXPECT_EQ(at(8, 3), 1);
  EXPECT_EQ(at(7, 2), 1);
  EXPECT_EQ(at(6, 2), 0);
  EXPECT_EQ(at(8, 2), 1);
  EXPECT_EQ(at(6, 4), 0);
  EXPECT_EQ(at(8, 4), 1);
  // The column at the left edge uses column 1 as its left neighbour.
  GuardedImage<uint8_t> ramp(12, 5, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 12; ++x) ramp.at(x, y) = static_cast<uint8_t>(10 * (x + 1));
  const auto r = smoothOf<uint8_t, 1>(ramp, kernelOf<uint8_t>({1, 2, 1}));
  EXPECT_EQ(r[0], 120);
  EXPECT_EQ(r[1], 160);
  EXPECT_EQ(r[2], 240);
  EXPECT_EQ(r[3], 320);
}

// ---- The whole step ------------------------------------------------------------

template <class T, int CH>
void checkDown(int w, int h, const std::vector<TapOf<T>>& k, float rate, uint32_t seed,
               RoiSize roi) {
  PyramidLayerDownState* st = nullptr;
  const int K = static_cast<int>(k.size());
  ASSERT_GE((downInit<T, CH>(&st, roi, rate, k.data(), K)), 0);
  GuardedImage<T> src(w, h, CH, oddStep<T>(w, CH, 1 + static_cast<int>(seed % 3)));
  fillImage(src, seed);
  RoiSize d;
  ASSERT_EQ(pxliGetPyramidDownROI({w, h}, &d, rate), StatusOk);
  GuardedImage<T> dst(d.width, d.height, CH, oddStep<T>(d.width, CH, 2));
  ASSERT_EQ((down<T, CH>(src.data(), src.step(), {w, h}, dst.data(), dst.step(), d, st)), StatusOk);
  const auto want = refpyr::layerDown(toImg(src), k, rate, d);
  ASSERT_TRUE(sameBits(dst.pixels(), want.v))
      << "w=" << w << " h=" << h << " K=" << K << " rate=" << rate;
  ASSERT_TRUE(dst.paddingIntact());
  downFree<T, CH>(st);
}

template <class T, int CH>
void downSweep() {
  uint32_t seed = 100;
  const std::vector<TapOf<T>> ks[] = {
      kernelOf<T>({1, 2, 1}), kernelOf<T>({1, 4, 6, 4, 1}), kernelOf<T>({1, -2, 10, -2, 1}),
      kernelOf<T>({1, 6, 15, 20, 15, 6, 1}), kernelOf<T>({1, 2, 3, 4, 5, 4, 3, 2, 1})};
  for (const auto& k : ks)
    for (float rate : {1.5f, 2.0f, 2.5f, 10.0f, 1.1f, 1.99999f})
      for (int w : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 16, 17, 25, 33, 70})
        for (int h : {1, 2, 4, 6, 7, 10, 13}) {
          const auto s = seed++;
          checkDown<T, CH>(w, h, k, rate, s, {w + static_cast<int>(s % 2), h});
        }
}

TEST(PyramidLayerDown, Sweep8uC1) { downSweep<uint8_t, 1>(); }
TEST(PyramidLayerDown, Sweep8uC3) { downSweep<uint8_t, 3>(); }
TEST(PyramidLayerDown, Sweep16uC1) { downSweep<uint16_t, 1>(); }
TEST(PyramidLayerDown, Sweep16uC3) { downSweep<uint16_t, 3>(); }
TEST(PyramidLayerDown, Sweep32fC1) { downSweep<float, 1>(); }
TEST(PyramidLayerDown, Sweep32fC3) { downSweep<float, 3>(); }

// Every width to 70 and height to 9, on both sides of the small-image gate
// and of every lane block: at rate 2 the even rows go straight to the
// destination, at 1.5 and 1.1 the rows interpolate four columns a block
// (at 1.1 some columns fall on their own sample, and the last one may stand
// alone).
template <class T, int CH>
void rowBlockSweep() {
  uint32_t seed = 900;
  const std::vector<TapOf<T>> ks[] = {kernelOf<T>({1, 4, 6, 4, 1}), kernelOf<T>({1, -2, 10, -2, 1}),
                                      kernelOf<T>({1, 2, 1})};
  for (const auto& k : ks)
    for (float rate : {2.0f, 1.5f, 1.1f})
      for (int w = 1; w <= 70; ++w)
        for (int h = 1; h <= 9; ++h) {
          const auto s = seed++;
          checkDown<T, CH>(w, h, k, rate, s, {w, h + static_cast<int>(s % 2)});
        }
}

TEST(PyramidLayerDown, RowBlocks8uC1) { rowBlockSweep<uint8_t, 1>(); }
TEST(PyramidLayerDown, RowBlocks8uC3) { rowBlockSweep<uint8_t, 3>(); }
TEST(PyramidLayerDown, RowBlocks16uC1) { rowBlockSweep<uint16_t, 1>(); }
TEST(PyramidLayerDown, RowBlocks16uC3) { rowBlockSweep<uint16_t, 3>(); }
TEST(PyramidLayerDown, RowBlocks32fC1) { rowBlockSweep<float, 1>(); }
TEST(PyramidLayerDown, RowBlocks32fC3) { rowBlockSweep<float, 3>(); }

// Larger levels of a whole pyramid on one state.
TEST(PyramidLayerDown, PyramidOnOneState) {
  const auto k = kernelOf<uint8_t>({1, 4, 6, 4, 1});
  PyramidLayerDownState* st = nullptr;
  ASSERT_EQ((downInit<uint8_t, 1>(&st, {197, 131}, 2.0f, k.data(), 5)), StatusOk);
  EXPECT_EQ(st->pContext->fastPath, 11);
  GuardedImage<uint8_t> src(197, 131, 1, 203);
  fillImage(src, 9);
  auto cur = toImg(src);
  for (int level = 0; cur.w > 1 || cur.h > 1; ++level) {
    RoiSize d;
    pxliGetPyramidDownROI({cur.w, cur.h}, &d, 2.0f);
    std::vector<uint8_t> out(static_cast<size_t>(d.width) * d.height + 1, 0xEE);
    ASSERT_EQ(pxliPyramidLayerDown_8u_C1R(cur.v.data(), cur.w, {cur.w, cur.h}, out.data(), d.width,
                                          d, st),
              StatusOk);
    const auto want = refpyr::layerDown(cur, k, 2.0f, d);
    out.pop_back();
    ASSERT_EQ(out, want.v) << level;
    cur = want;
  }
  pxliPyramidLayerDownFree_8u_C1R(st);
}

// Where the rate-2 shortcut and the bilinear path must agree: rate 2 puts
// every sample on a pixel (weights 1 and 0), so non-negative integer
// intermediates and floats pass unchanged; the 8u form's own rate-2 road for
// kernels other than 5 taps is smoothing and decimation.
TEST(PyramidLayerDown, Rate2PathsAgreeWithBilinear) {
  auto run = [](auto tag, auto chTag, const auto& k, int w, int h) {
    using T = decltype(tag);
    constexpr int CH = decltype(chTag)::value;
    PyramidLayerDownState* st = nullptr;
    ASSERT_GE((downInit<T, CH>(&st, {w, h}, 2.0f, k.data(), static_cast<int>(k.size()))), 0);
    GuardedImage<T> src(w, h, CH);
    if constexpr (std::is_same_v<T, float>)
      pxltest::fillRandom(src, 5, -100.0, 100.0);
    else
      pxltest::fillRandom(src, 5);
    const RoiSize d{(w + 1) / 2, (h + 1) / 2};
    GuardedImage<T> dst(d.width, d.height, CH);
    ASSERT_EQ((down<T, CH>(src.data(), src.step(), {w, h}, dst.data(), dst.step(), d, st)),
              StatusOk);
    const auto bil = refpyr::layerDown(toImg(src), k, 2.0f, d, /*forceBilinear=*/true);
    EXPECT_TRUE(sameBits(dst.pixels(), bil.v)) << w << "x" << h;
    downFree<T, CH>(st);
  };
  for (int w : {7, 8, 33, 64})
    for (int h : {9, 12}) {
      run(float{}, std::integral_constant<int, 1>{}, kernelOf<float>({1, 4, 6, 4, 1}), w, h);
      run(float{}, std::integral_constant<int, 3>{}, kernelOf<float>({1, 2, 3, 4, 5, 4, 3, 2, 1}),
          w, h);
      run(uint16_t{}, std::integral_constant<int, 1>{}, kernelOf<uint16_t>({1, 4, 6, 4, 1}), w, h);
      run(uint16_t{}, std::integral_constant<int, 3>{}, kernelOf<uint16_t>({1, 2, 1}), w, h);
      run(uint8_t{}, std::integral_constant<int, 1>{}, kernelOf<uint8_t>({1, 2, 1}), w, h);
      run(uint8_t{}, std::integral_constant<int, 1>{}, kernelOf<uint8_t>({1, 6, 15, 20, 15, 6, 1}),
          w, h);
      run(uint8_t{}, std::integral_constant<int, 3>{}, kernelOf<uint8_t>({1, 4, 6, 4, 1}), w, h);
    }
}

TEST(PyramidLayerDown, FusedRate2WorkedValues) {
  const auto k = kernelOf<uint8_t>({1, 4, 6, 4, 1});
  PyramidLayerDownState* st = nullptr;
  ASSERT_EQ((downInit<uint8_t, 1>(&st, {12, 12}, 2.0f, k.data(), 5)), StatusOk);
  GuardedImage<uint8_t> src(12, 12, 1), dst(6, 6, 1);
  for (int p : {0, 1, 77, 254, 255}) {
    for (int y = 0; y < 12; ++y) std::memset(src.row(y), p, 12);
    ASSERT_EQ(pxliPyramidLayerDown_8u_C1R(src.data(), 12, {12, 12}, dst.data(), 6, {6, 6}, st),
              StatusOk);
    for (uint8_t v : dst.pixels()) ASSERT_EQ(v, p);
  }
  for (int y = 0; y < 12; ++y) std::memset(src.row(y), 0, 12);
  src.at(4, 4) = 255;
  ASSERT_EQ(pxliPyramidLayerDown_8u_C1R(src.data(), 12, {12, 12}, dst.data(), 6, {6, 6}, st),
            StatusOk);
  EXPECT_EQ(dst.at(2, 2), 36);
  src.at(4, 4) = 0;
  src.at(5, 4) = 255;
  ASSERT_EQ(pxliPyramidLayerDown_8u_C1R(src.data(), 12, {12, 12}, dst.data(), 6, {6, 6}, st),
            StatusOk);
  EXPECT_EQ(dst.at(2, 2), 24);
  EXPECT_EQ(dst.at(3, 2), 24);
  pxliPyramidLayerDownFree_8u_C1R(st);
}

// ---- Bands -----------------------------------------------------------------------

// The step called from inside an application's parallel region (the state
// created there too) splits its smoothing into bands; every team size gives
// the single call's result, the fused rate-2 pass included.
template <class T, int CH>
void checkBands(int w, int h, const std::vector<TapOf<T>>& k, float rate) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  const int K = static_cast<int>(k.size());
  GuardedImage<T> src(w, h, CH);
  fillImage(src, static_cast<uint32_t>(w * 31 + h));
  RoiSize d;
  pxliGetPyramidDownROI({w, h}, &d, rate);
  std::vector<T> single;
  {
    PyramidLayerDownState* st = nullptr;
    ASSERT_GE((downInit<T, CH>(&st, {w, h}, rate, k.data(), K)), 0);
    GuardedImage<T> dst(d.width, d.height, CH);
    ASSERT_EQ((down<T, CH>(src.data(), src.step(), {w, h}, dst.data(), dst.step(), d, st)),
              StatusOk);
    single = dst.pixels();
    downFree<T, CH>(st);
  }
  const int savedLevels = omp_get_max_active_levels();
  omp_set_max_active_levels(2);
  int inner = 0;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    {
#pragma omp parallel num_threads(3)
      {
#pragma omp master
        inner = omp_get_num_threads();
      }
    }
  }
  ASSERT_EQ(inner, 3) << "nested regions are needed to see the bands";
  for (int outer : {2, 3, 4})
    for (int granted : {1, 2, 3, 4, 7}) {
      fakecore::setTeamSize(granted);
      GuardedImage<T> dst(d.width, d.height, CH);
      StatusCode status = -1;
      int contexts = 0;
#pragma omp parallel num_threads(outer)
      {
#pragma omp single
        {
          PyramidLayerDownState* st = nullptr;
          if (downInit<T, CH>(&st, {w, h}, rate, k.data(), K) >= 0) {
            contexts = st->contexts;
            status = down<T, CH>(src.data(), src.step(), {w, h}, dst.data(), dst.step(), d, st);
            downFree<T, CH>(st);
          }
        }
      }
      ASSERT_EQ(status, StatusOk);
      ASSERT_EQ(contexts, w > K && h > K ? outer : 0);
      ASSERT_TRUE(sameBits(dst.pixels(), single))
          << "outer " << outer << " granted " << granted << " " << w << "x" << h;
    }
  omp_set_max_active_levels(savedLevels);
}

TEST(PyramidLayerDown, BandsEqualOneCall) {
  // Around the split gate: 16,384 pixels per thread of the outer team and
  // kerSize rows per thread.
  checkBands<uint8_t, 1>(256, 128, kernelOf<uint8_t>({1, 4, 6, 4, 1}), 2.0f);
  checkBands<uint8_t, 1>(255, 129, kernelOf<uint8_t>({1, 4, 6, 4, 1}), 2.0f);
  checkBands<uint8_t, 1>(3000, 23, kernelOf<uint8_t>({1, 2, 1}), 1.5f);
  checkBands<uint8_t, 3>(301, 217, kernelOf<uint8_t>({1, 6, 15, 20, 15, 6, 1}), 2.0f);
  checkBands<uint16_t, 1>(333, 197, kernelOf<uint16_t>({1, 4, 6, 4, 1}), 1.5f);
  checkBands<uint16_t, 3>(190, 180, kernelOf<uint16_t>({1, 2, 1}), 2.5f);
  checkBands<float, 1>(400, 170, kernelOf<float>({1, 2, 3, 4, 5, 4, 3, 2, 1}), 2.0f);
  checkBands<float, 3>(171, 200, kernelOf<float>({1, 4, 6, 4, 1}), 1.5f);
  // Just below the gate for a team of 4: one call.
  checkBands<uint8_t, 1>(255, 257, kernelOf<uint8_t>({1, 2, 1}), 2.0f);
}

// ---- States and checks -------------------------------------------------------------

TEST(PyramidLayerDownState, TapsCodesAndTables) {
  fakecore::Scope core;
  const int64_t live = fakecore::liveBlocks();
  PyramidLayerDownState* st = nullptr;
  const int16_t k5[] = {1, 4, 6, 4, 1};
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&st, {64, 48}, 2.0f, k5, 5, 2), StatusOk);
  const auto* t = static_cast<const int16_t*>(st->pKernel);
  EXPECT_EQ(std::vector<int16_t>(t, t + 5), (std::vector<int16_t>{512, 2048, 3072, 2048, 512}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(st->pKernel) % 32, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(st->pBuffer) % 32, 0u);
  EXPECT_EQ(st->pContext->fastPath, 11);
  EXPECT_EQ(st->levels, 6);  // 64x48 .. 1x1
  EXPECT_EQ(st->pLevelRoi[st->levels].width, 1);
  EXPECT_EQ(st->mode, 2);
  EXPECT_EQ(st->contexts, 1);
  pxliPyramidLayerDownFree_8u_C1R(st);
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&st, {64, 48}, 1.9f, k5, 5, 2), StatusOk);
  EXPECT_EQ(st->pContext->fastPath, 0);
  pxliPyramidLayerDownFree_8u_C1R(st);
  const float f5[] = {1, 4, 6, 4, 1};
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_32f_C1R(&st, {64, 48}, 2.0f, f5, 5, 2), StatusOk);
  EXPECT_EQ(st->pContext->fastPath, 1);
  const auto* tf = static_cast<const float*>(st->pKernel);
  EXPECT_EQ(std::vector<float>(tf, tf + 5),
            (std::vector<float>{0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f}));
  pxliPyramidLayerDownFree_32f_C1R(st);
  // Asymmetric: +38 and the mirrored left half.
  const int16_t ka[] = {1, 2, 3, 2, 2};
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_16u_C3R(&st, {20, 20}, 1.5f, ka, 5, 2),
            StatusWarnAsymmetricKernel);
  t = static_cast<const int16_t*>(st->pKernel);
  EXPECT_EQ(t[0], t[4]);
  EXPECT_EQ(t[1], t[3]);
  pxliPyramidLayerDownFree_16u_C3R(st);
  // Taps summing to zero are kept as given; too few pixels builds no
  // contexts but still a level table.
  const int16_t kz[] = {1, -2, 1};
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_8u_C3R(&st, {5, 100}, 2.0f, kz, 3, 2), StatusOk);
  t = static_cast<const int16_t*>(st->pKernel);
  EXPECT_EQ(std::vector<int16_t>(t, t + 3), (std::vector<int16_t>{1, -2, 1}));
  pxliPyramidLayerDownFree_8u_C3R(st);
  const int16_t k7[] = {1, 6, 15, 20, 15, 6, 1};
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&st, {5, 100}, 2.0f, k7, 7, 2), StatusOk);
  EXPECT_EQ(st->pContext, nullptr);
  EXPECT_EQ(st->pLevelRoi[0].height, 100);
  pxliPyramidLayerDownFree_8u_C1R(st);
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_32f_C3R(&st, {1, 1}, 10.0f, f5, 5, 2), StatusOk);
  EXPECT_EQ(st->levels, 0);
  pxliPyramidLayerDownFree_32f_C3R(st);
  EXPECT_EQ(fakecore::liveBlocks(), live);
}

TEST(PyramidLayerDownState, Rejections) {
  fakecore::Scope core;
  const int64_t live = fakecore::liveBlocks();
  PyramidLayerDownState* keep = reinterpret_cast<PyramidLayerDownState*>(0x10);
  const int16_t k[] = {1, 4, 6, 4, 1};
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(nullptr, {8, 8}, 2.0f, k, 5, 2),
            StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 2.0f, nullptr, 5, 2),
            StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {0, 8}, 2.0f, k, 5, 2), StatusBadSize);
  for (int K : {1, 2, 4})
    EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 2.0f, k, K, 2),
              StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 2.0f, k, 5, 1), StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 1.0f, k, 5, 2), StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 10.5f, k, 5, 2), StatusBadArgument);
  // Normalised taps beyond 16 bits would wrap: rejected.
  const int16_t big[] = {-2, 5, -2};
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_16u_C1R(&keep, {8, 8}, 2.0f, big, 3, 2),
            StatusBadArgument);
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&keep, {8, 8}, 2.0f, k, 5, 2), StatusNoMemory);
  EXPECT_EQ(keep, reinterpret_cast<PyramidLayerDownState*>(0x10));
  EXPECT_EQ(pxliPyramidLayerDownFree_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDownFree_32f_C3R(nullptr), StatusNullPointer);
  EXPECT_EQ(fakecore::liveBlocks(), live);
}

TEST(PyramidLayerDown, ChecksWriteNothing) {
  const int16_t k[] = {1, 4, 6, 4, 1};
  const float kf[] = {1, 4, 6, 4, 1};
  PyramidLayerDownState *s8 = nullptr, *s16 = nullptr, *s32 = nullptr;
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_8u_C1R(&s8, {20, 20}, 2.0f, k, 5, 2), StatusOk);
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_16u_C1R(&s16, {20, 20}, 2.0f, k, 5, 2), StatusOk);
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_32f_C3R(&s32, {20, 20}, 1.5f, kf, 5, 2), StatusOk);
  std::vector<uint8_t> src(400 * 12, 9), dst(400 * 12, 0x5A);
  auto* s = src.data();
  auto* d = dst.data();
  const RoiSize r{20, 20}, h{10, 10};
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(nullptr, 20, r, d, 10, h, s8), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, r, nullptr, 10, h, s8), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, r, d, 10, h, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, {0, 20}, d, 10, h, s8), StatusBadSize);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 19, r, d, 10, h, s8), StatusBadStep);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, r, d, 9, h, s8), StatusBadStep);
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 21, r, d, 11, h, s8),
            StatusOk);  // odd 8u steps are fine
  std::fill(dst.begin(), dst.end(), 0x5A);
  auto* s16p = reinterpret_cast<uint16_t*>(s);
  auto* d16p = reinterpret_cast<uint16_t*>(d);
  EXPECT_EQ(pxliPyramidLayerDown_16u_C1R(s16p, 41, r, d16p, 20, h, s16),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliPyramidLayerDown_16u_C1R(s16p, 40, r, d16p, 21, h, s16),
            StatusStepNotElementMultiple);
  for (RoiSize bad :
       {RoiSize{11, 10}, RoiSize{9, 10}, RoiSize{10, 11}, RoiSize{10, 9}, RoiSize{0, 0}})
    EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, r, d, 20, bad, s8), StatusBadSize);
  // A source larger than the state was made for.
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 21, {21, 20}, d, 11, {11, 10}, s8), StatusBadSize);
  // A state of another type or channel count.
  EXPECT_EQ(pxliPyramidLayerDown_8u_C1R(s, 20, r, d, 10, h, s16), StatusBadArgument);
  EXPECT_EQ(pxliPyramidLayerDown_32f_C1R(reinterpret_cast<float*>(s), 240, r,
                                         reinterpret_cast<float*>(d), 168, RoiSize{14, 14}, s32),
            StatusBadArgument);
  for (uint8_t v : dst) ASSERT_EQ(v, 0x5A);
  pxliPyramidLayerDownFree_8u_C1R(s8);
  pxliPyramidLayerDownFree_16u_C1R(s16);
  pxliPyramidLayerDownFree_32f_C3R(s32);
}

// What a state held before a call does not matter.
TEST(PyramidLayerDown, EarlierCallsLeaveNoTrace) {
  const float k[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
  PyramidLayerDownState *fresh = nullptr, *used = nullptr;
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_32f_C3R(&fresh, {60, 50}, 1.5f, k, 9, 2), StatusOk);
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_32f_C3R(&used, {60, 50}, 1.5f, k, 9, 2), StatusOk);
  GuardedImage<float> big(60, 50, 3), src(37, 29, 3);
  pxltest::fillRandom(big, 3);
  pxltest::fillRandom(src, 4);
  RoiSize db, d;
  pxliGetPyramidDownROI({60, 50}, &db, 1.5f);
  pxliGetPyramidDownROI({37, 29}, &d, 1.5f);
  GuardedImage<float> o1(db.width, db.height, 3), a(d.width, d.height, 3), b(d.width, d.height, 3);
  std::memset(static_cast<uint8_t*>(used->pBuffer), 0x7F, 60 * 50 * 12);
  ASSERT_EQ(pxliPyramidLayerDown_32f_C3R(big.data(), big.step(), {60, 50}, o1.data(), o1.step(), db,
                                         used),
            StatusOk);
  ASSERT_EQ(
      pxliPyramidLayerDown_32f_C3R(src.data(), src.step(), {37, 29}, a.data(), a.step(), d, used),
      StatusOk);
  ASSERT_EQ(
      pxliPyramidLayerDown_32f_C3R(src.data(), src.step(), {37, 29}, b.data(), b.step(), d, fresh),
      StatusOk);
  EXPECT_TRUE(sameBits(a.pixels(), b.pixels()));
  pxliPyramidLayerDownFree_32f_C3R(fresh);
  pxliPyramidLayerDownFree_32f_C3R(used);
}

}  // namespace

namespace {

// Rate 2 with a kernel that normalises to the binomial taps takes the exact
// 16-bit pass: every width across its vector blocks, odd and even heights,
// and teams of every size on an image past the split gate.
TEST(PyramidLayerDown, BinomialRate2MatchesTheReference) {
  fakecore::Scope core;
  uint32_t seed = 7;
  for (const auto& k : {kernelOf<uint8_t>({1, 4, 6, 4, 1}), kernelOf<uint8_t>({2, 8, 12, 8, 2})})
    for (int w = 6; w <= 70; ++w)
      for (int h : {6, 7, 8, 9, 13}) checkDown<uint8_t, 1>(w, h, k, 2.0f, seed++, {w, h});
  fakecore::setCoresOnDie(8);
  for (int team : {1, 2, 3, 8}) {
    fakecore::setTeamSize(team);
    checkDown<uint8_t, 1>(2051, 1031, kernelOf<uint8_t>({1, 4, 6, 4, 1}), 2.0f, 99, {2051, 1031});
  }
}

}  // namespace

namespace {

// A plain call (outside any parallel region) on a level past the split
// gate smooths in bands over the team, threads past the state's contexts
// taking scratch ones, and resamples its rows over the team: every team
// gives the reference's bits, also when the scratch contexts cannot be had.
template <class T, int CH>
void checkPlainTeams(const std::vector<TapOf<T>>& k, float rate) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  for (int team : {1, 2, 3, 8}) {
    fakecore::setTeamSize(team);
    checkDown<T, CH>(1201, 347, k, rate, 40 + team, {1201, 347});
  }
  fakecore::setTeamSize(8);
  fakecore::failAllocationAfter(1);  // the state, then no scratch contexts
  checkDown<T, CH>(1201, 347, k, rate, 50, {1201, 347});
}

TEST(PyramidLayerDown, PlainCallTeamsMatchTheReference) {
  checkPlainTeams<uint8_t, 1>(kernelOf<uint8_t>({1, 2, 1}), 2.0f);
  checkPlainTeams<uint8_t, 1>(kernelOf<uint8_t>({1, -2, 10, -2, 1}), 2.0f);
  checkPlainTeams<uint8_t, 3>(kernelOf<uint8_t>({1, 4, 6, 4, 1}), 1.5f);
  checkPlainTeams<uint16_t, 1>(kernelOf<uint16_t>({1, 6, 15, 20, 15, 6, 1}), 2.0f);
  checkPlainTeams<uint16_t, 3>(kernelOf<uint16_t>({1, 2, 1}), 1.5f);
  checkPlainTeams<float, 1>(kernelOf<float>({1, 4, 6, 4, 1}), 1.5f);
  checkPlainTeams<float, 3>(kernelOf<float>({1, 2, 3, 4, 5, 4, 3, 2, 1}), 2.0f);
}

}  // namespace
