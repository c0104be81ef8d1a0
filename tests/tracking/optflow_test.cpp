// The pyramidal tracker on synthetic textured frames shifted by known
// sub-pixel amounts (every element type and level count), points leaving
// the image, flat windows, the checks of both pyramids, the state's thread
// count and the division of features among a team.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"

namespace {

// A texture of steep edges (slopes beyond 100 grey levels per pixel): its
// window sums pass 2^31 in 16-bit fixed point.
double steep(double x, double y) {
  return 127.5 + 127.5 * std::tanh(4.0 * std::sin(1.5707963 * x + 0.35 * y) +
                                   2.0 * std::sin(0.9 * y - 0.2 * x));
}

// A smooth texture with structure in every direction, sampled at (x - dx, y - dy).
double texture(double x, double y) {
  return 128 + 45 * std::sin(0.21 * x + 0.13 * y) + 35 * std::sin(0.07 * x - 0.19 * y + 1.0) +
         25 * std::cos(0.17 * x + 0.29 * y + 2.0) + 10 * std::sin(0.41 * x - 0.05 * y);
}

template <class T>
std::vector<T> frame(int W, int H, double dx, double dy, bool flat = false, bool sharp = false) {
  std::vector<T> v(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double t = flat ? 90.0 : sharp ? steep(x - dx, y - dy) : texture(x - dx, y - dy);
      if constexpr (std::is_same_v<T, float>)
        v[static_cast<size_t>(y) * W + x] = static_cast<float>(t);
      else if constexpr (std::is_same_v<T, uint16_t>)
        v[static_cast<size_t>(y) * W + x] = static_cast<uint16_t>(std::lround(t * 200));
      else
        v[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(std::lround(t));
    }
  return v;
}

// A pyramid of a frame at rate 2 with the 5-tap binomial kernel.
template <class T>
struct Pyramid {
  PyramidRecord* rec = nullptr;
  std::vector<std::vector<T>> levels;
  Pyramid(std::vector<T> base, int W, int H, int top, float rate = 2.0f) {
    EXPECT_EQ(pxliPyramidInitAlloc(&rec, std::max(top, 1), {W, H}, rate), StatusOk);
    levels.push_back(std::move(base));
    PyramidLayerDownState* st = nullptr;
    if constexpr (std::is_same_v<T, float>) {
      const float k[] = {1, 4, 6, 4, 1};
      pxliPyramidLayerDownInitAlloc_32f_C1R(&st, {W, H}, rate, k, 5, 2);
    } else {
      const int16_t k[] = {1, 4, 6, 4, 1};
      if constexpr (std::is_same_v<T, uint8_t>)
        pxliPyramidLayerDownInitAlloc_8u_C1R(&st, {W, H}, rate, k, 5, 2);
      else
        pxliPyramidLayerDownInitAlloc_16u_C1R(&st, {W, H}, rate, k, 5, 2);
    }
    for (int L = 1; L <= rec->level; ++L) {
      const RoiSize s = rec->pRoi[L - 1], d = rec->pRoi[L];
      levels.emplace_back(static_cast<size_t>(d.width) * d.height);
      const int es = sizeof(T);
      StatusCode r;
      if constexpr (std::is_same_v<T, uint8_t>)
        r = pxliPyramidLayerDown_8u_C1R(levels[L - 1].data(), s.width * es, s, levels[L].data(),
                                        d.width * es, d, st);
      else if constexpr (std::is_same_v<T, uint16_t>)
        r = pxliPyramidLayerDown_16u_C1R(levels[L - 1].data(), s.width * es, s, levels[L].data(),
                                         d.width * es, d, st);
      else
        r = pxliPyramidLayerDown_32f_C1R(levels[L - 1].data(), s.width * es, s, levels[L].data(),
                                         d.width * es, d, st);
      EXPECT_EQ(r, StatusOk);
    }
    pxliPyramidLayerDownFree_8u_C1R(st);
    for (int L = 0; L <= rec->level; ++L) {
      rec->pImage[L] = levels[L].data();
      rec->pStep[L] = rec->pRoi[L].width * static_cast<int>(sizeof(T));
    }
  }
  ~Pyramid() { pxliPyramidFree(rec); }
};

template <class T>
StatusCode initFlow(OpticalFlowPyrLKState** st, RoiSize r, int w) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return pxliOpticalFlowPyrLKInitAlloc_8u_C1R(st, r, w, 0);
  if constexpr (std::is_same_v<T, uint16_t>)
    return pxliOpticalFlowPyrLKInitAlloc_16u_C1R(st, r, w, 0);
  if constexpr (std::is_same_v<T, float>) return pxliOpticalFlowPyrLKInitAlloc_32f_C1R(st, r, w, 0);
}
template <class T>
StatusCode track(const Pyramid<T>& a, const Pyramid<T>& b, const std::vector<ImagePointF>& prev,
                 std::vector<ImagePointF>& next, std::vector<int8_t>& status,
                 std::vector<float>& err, int w, int maxLev, OpticalFlowPyrLKState* st,
                 int maxIter = 30, float thr = 0.01f) {
  const int n = static_cast<int>(prev.size());
  if constexpr (std::is_same_v<T, uint8_t>)
    return pxliOpticalFlowPyrLK_8u_C1R(a.rec, b.rec, prev.data(), next.data(), status.data(),
                                       err.data(), n, w, maxLev, maxIter, thr, st);
  if constexpr (std::is_same_v<T, uint16_t>)
    return pxliOpticalFlowPyrLK_16u_C1R(a.rec, b.rec, prev.data(), next.data(), status.data(),
                                        err.data(), n, w, maxLev, maxIter, thr, st);
  if constexpr (std::is_same_v<T, float>)
    return pxliOpticalFlowPyrLK_32f_C1R(a.rec, b.rec, prev.data(), next.data(), status.data(),
                                        err.data(), n, w, maxLev, maxIter, thr, st);
}

std::vector<ImagePointF> grid(int W, int H, int margin, int step) {
  std::vector<ImagePointF> p;
  for (int y = margin; y < H - margin; y += step)
    for (int x = margin; x < W - margin; x += step)
      p.push_back({static_cast<float>(x) + 0.3f, static_cast<float>(y) + 0.6f});
  return p;
}

template <class T>
void shifted(double dx, double dy, int maxLev, int w, RoiSize stateRoi = {0, 0}) {
  const int W = 160, H = 120;
  Pyramid<T> a(frame<T>(W, H, 0, 0), W, H, 3), b(frame<T>(W, H, dx, dy), W, H, 3);
  OpticalFlowPyrLKState* st = nullptr;
  if (stateRoi.width == 0) stateRoi = {W, H};
  ASSERT_EQ(initFlow<T>(&st, stateRoi, w), StatusOk);
  const auto prev = grid(W, H, 24, 17);
  std::vector<ImagePointF> next = prev;
  std::vector<int8_t> status(prev.size(), 77);
  std::vector<float> err(prev.size(), -1);
  ASSERT_EQ(track(a, b, prev, next, status, err, w, maxLev, st), StatusOk);
  for (size_t i = 0; i < prev.size(); ++i) {
    ASSERT_EQ(status[i], 0) << i;
    EXPECT_NEAR(next[i].x, prev[i].x + dx, 0.05) << i << " level " << maxLev;
    EXPECT_NEAR(next[i].y, prev[i].y + dy, 0.05) << i << " level " << maxLev;
    EXPECT_GE(err[i], 0.0f);
    const float maxErr = std::is_same_v<T, uint16_t> ? 400.0f : 2.0f;
    EXPECT_LT(err[i], maxErr);
  }
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
}

TEST(OpticalFlowPyrLK, SubpixelShifts8u) {
  for (int lev = 0; lev <= 3; ++lev)
    shifted<uint8_t>(lev == 0 ? 0.6 : 2.35, lev == 0 ? -0.4 : -1.7, lev, 15);
  shifted<uint8_t>(5.3, 3.9, 3, 21);
}
TEST(OpticalFlowPyrLK, SubpixelShifts16u) {
  for (int lev = 0; lev <= 3; ++lev)
    shifted<uint16_t>(lev == 0 ? 0.45 : 2.35, lev == 0 ? 0.7 : -1.7, lev, 15);
}
TEST(OpticalFlowPyrLK, SubpixelShifts32f) {
  for (int lev = 0; lev <= 3; ++lev)
    shifted<float>(lev == 0 ? -0.6 : 3.1, lev == 0 ? 0.35 : 1.2, lev, 13);
}
// A state smaller than level 1 makes every level fine; one larger than
// level 0 makes every level coarse.
TEST(OpticalFlowPyrLK, AllFineAndAllCoarse) {
  shifted<uint8_t>(2.3, 1.1, 2, 15, {20, 20});
  shifted<uint8_t>(2.3, 1.1, 2, 15, {400, 300});
  shifted<float>(2.3, 1.1, 2, 15, {20, 20});
  shifted<float>(2.3, 1.1, 2, 15, {400, 300});
  shifted<uint16_t>(2.3, 1.1, 2, 15, {400, 300});
}

// Windows of steep edges (their 16-bit fixed-point sums pass 2^31): the 8u
// tracker, summing exactly, agrees with the float tracker on the same
// 8-bit frames.
TEST(OpticalFlowPyrLK, SteepTextureSumsDoNotWrap) {
  const int W = 160, H = 120;
  const auto f1 = frame<uint8_t>(W, H, 0, 0, false, true),
             f2 = frame<uint8_t>(W, H, 0.3, -0.2, false, true);
  Pyramid<uint8_t> a(f1, W, H, 0), b(f2, W, H, 0);
  Pyramid<float> af(std::vector<float>(f1.begin(), f1.end()), W, H, 0),
      bf(std::vector<float>(f2.begin(), f2.end()), W, H, 0);
  OpticalFlowPyrLKState *st = nullptr, *sf = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 21), StatusOk);
  ASSERT_EQ(initFlow<float>(&sf, {W, H}, 21), StatusOk);
  const auto prev = grid(W, H, 25, 23);
  std::vector<ImagePointF> n8 = prev, nf = prev;
  std::vector<int8_t> s8(prev.size()), s32(prev.size());
  std::vector<float> e8(prev.size()), e32(prev.size());
  ASSERT_EQ(track(a, b, prev, n8, s8, e8, 21, 0, st), StatusOk);
  ASSERT_EQ(track(af, bf, prev, nf, s32, e32, 21, 0, sf), StatusOk);
  for (size_t i = 0; i < prev.size(); ++i) {
    ASSERT_EQ(s8[i], s32[i]) << i;
    EXPECT_NEAR(n8[i].x, nf[i].x, 0.02) << i;
    EXPECT_NEAR(n8[i].y, nf[i].y, 0.02) << i;
  }
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
  pxliOpticalFlowPyrLKFree_32f_C1R(sf);
}

// Points at and beyond the image edges: their windows are clipped; a point
// is either tracked, or lost at some level, never read outside the levels.
TEST(OpticalFlowPyrLK, PointsAtTheEdges) {
  const int W = 120, H = 90;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 2),
      b(frame<uint8_t>(W, H, 2.5, 1.5), W, H, 2);
  OpticalFlowPyrLKState* st = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 15), StatusOk);
  std::vector<ImagePointF> prev;
  for (float x : {-3.0f, 0.0f, 2.5f, 60.0f, 117.5f, 119.0f, 125.0f})
    for (float y : {-2.0f, 0.0f, 3.3f, 45.0f, 88.0f, 89.0f, 95.0f}) prev.push_back({x, y});
  std::vector<ImagePointF> next = prev;
  std::vector<int8_t> status(prev.size());
  std::vector<float> err(prev.size());
  ASSERT_EQ(track(a, b, prev, next, status, err, 15, 2, st), StatusOk);
  int tracked = 0;
  for (size_t i = 0; i < prev.size(); ++i) {
    ASSERT_GE(status[i], 0);
    ASSERT_LE(status[i], 3);
    if (status[i] == 0 && prev[i].x >= 0 && prev[i].x <= W - 1 && prev[i].y >= 0 &&
        prev[i].y <= H - 1) {
      ++tracked;
      EXPECT_NEAR(next[i].x, prev[i].x + 2.5, 0.5) << prev[i].x << "," << prev[i].y;
      EXPECT_NEAR(next[i].y, prev[i].y + 1.5, 0.5) << prev[i].x << "," << prev[i].y;
    }
  }
  EXPECT_GE(tracked, 9);
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
}

TEST(OpticalFlowPyrLK, LostAndFlat) {
  const int W = 96, H = 80;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 2), b(frame<uint8_t>(W, H, 0, 0), W, H, 2);
  OpticalFlowPyrLKState* st = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 11), StatusOk);
  // A guess far outside the image: the second window never overlaps.
  std::vector<ImagePointF> prev{{40, 40}, {50, 30}}, next{{-200, -200}, {50, 30}};
  std::vector<int8_t> status(2, 5);
  std::vector<float> err(2, -1);
  ASSERT_EQ(track(a, b, prev, next, status, err, 11, 2, st), StatusOk);
  EXPECT_EQ(status[0], 3);  // lost at level 2
  EXPECT_EQ(err[0], 0.0f);
  EXPECT_EQ(status[1], 0);
  EXPECT_NEAR(next[1].x, 50, 0.05);
  // A flat frame: every matrix singular, lost at the top level, pNext kept.
  Pyramid<uint8_t> fa(frame<uint8_t>(W, H, 0, 0, true), W, H, 2),
      fb(frame<uint8_t>(W, H, 0, 0, true), W, H, 2);
  next = prev;
  ASSERT_EQ(track(fa, fb, prev, next, status, err, 11, 2, st), StatusOk);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(status[i], 3);
    EXPECT_EQ(next[i].x, prev[i].x);
    EXPECT_EQ(err[i], 0.0f);
  }
  // A one-pixel window: always singular.
  OpticalFlowPyrLKState* one = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&one, {W, H}, 1), StatusOk);
  next = prev;
  ASSERT_EQ(track(a, b, prev, next, status, err, 1, 1, one), StatusOk);
  EXPECT_EQ(status[0], 2);
  pxliOpticalFlowPyrLKFree_8u_C1R(one);
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
}

TEST(OpticalFlowPyrLK, ChecksWriteNothing) {
  fakecore::Scope core;
  const int W = 64, H = 48;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 2), b(frame<uint8_t>(W, H, 1, 1), W, H, 2);
  OpticalFlowPyrLKState *st = nullptr, *s32 = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 9), StatusOk);
  ASSERT_EQ(initFlow<float>(&s32, {W, H}, 9), StatusOk);
  std::vector<ImagePointF> prev{{20, 20}}, next{{20, 20}};
  std::vector<int8_t> status{55};
  std::vector<float> err{-3};
  auto call = [&](const PyramidRecord* p1, const PyramidRecord* p2, int n, int w, int lev, int it,
                  float thr, OpticalFlowPyrLKState* s) {
    return pxliOpticalFlowPyrLK_8u_C1R(p1, p2, prev.data(), next.data(), status.data(), err.data(),
                                       n, w, lev, it, thr, s);
  };
  EXPECT_EQ(call(nullptr, b.rec, 1, 9, 1, 5, 0.1f, st), StatusNullPointer);
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 5, 0.1f, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliOpticalFlowPyrLK_8u_C1R(a.rec, b.rec, nullptr, next.data(), status.data(),
                                        err.data(), 1, 9, 1, 5, 0.1f, st),
            StatusNullPointer);
  EXPECT_EQ(call(a.rec, b.rec, 0, 9, 1, 5, 0.1f, st), StatusBadSize);
  EXPECT_EQ(call(a.rec, b.rec, 1, 7, 1, 5, 0.1f, st), StatusBadSize);
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, -1, 5, 0.1f, st), StatusBadArgument);
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 0, 0.1f, st), StatusBadArgument);
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 5, -0.1f, st), StatusBadArgument);
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 5, 0.1f, s32), StatusBadArgument);  // another type
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, a.rec->level + 1, 5, 0.1f, st),
            StatusBadArgument);  // beyond the top
  void* keep = a.rec->pImage[1];
  a.rec->pImage[1] = nullptr;
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 5, 0.1f, st), StatusNullPointer);
  a.rec->pImage[1] = keep;
  b.rec->pStep[1] -= 1;
  EXPECT_EQ(call(a.rec, b.rec, 1, 9, 1, 5, 0.1f, st), StatusBadStep);
  b.rec->pStep[1] += 1;
  // A second frame smaller than the first (its steps wide enough; it is
  // rejected before any pixel is read).
  Pyramid<uint8_t> small(frame<uint8_t>(W - 8, H, 0, 0), W - 8, H, 2);
  for (int L = 0; L <= 1; ++L) small.rec->pStep[L] = a.rec->pStep[L];
  EXPECT_EQ(call(a.rec, small.rec, 1, 9, 1, 5, 0.1f, st), StatusBadSize);
  EXPECT_EQ(status[0], 55);
  EXPECT_EQ(err[0], -3);
  EXPECT_EQ(next[0].x, 20);
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
  pxliOpticalFlowPyrLKFree_32f_C1R(s32);

  OpticalFlowPyrLKState* keepSt = reinterpret_cast<OpticalFlowPyrLKState*>(0x40);
  EXPECT_EQ(pxliOpticalFlowPyrLKInitAlloc_8u_C1R(nullptr, {0, 0}, 0, 0), StatusNullPointer);
  EXPECT_EQ(pxliOpticalFlowPyrLKInitAlloc_8u_C1R(&keepSt, {8, 8}, 0, 0), StatusBadSize);
  EXPECT_EQ(pxliOpticalFlowPyrLKInitAlloc_16u_C1R(&keepSt, {8, -1}, 5, 0), StatusBadSize);
  fakecore::failAllocationAfter(1);
  EXPECT_EQ(pxliOpticalFlowPyrLKInitAlloc_32f_C1R(&keepSt, {8, 8}, 5, 0), StatusNoMemory);
  EXPECT_EQ(keepSt, reinterpret_cast<OpticalFlowPyrLKState*>(0x40));
  EXPECT_EQ(pxliOpticalFlowPyrLKFree_16u_C1R(nullptr), StatusNullPointer);
}

// The filters' scratch in the state was sized under the thread limit of its
// creation; a call under a larger limit that would need more is refused
// before anything is written.
TEST(OpticalFlowPyrLK, ScratchSizedForTheThreadLimitInForce) {
  fakecore::Scope core;
  const int W = 200, H = 150;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 2), b(frame<uint8_t>(W, H, 1, 1), W, H, 2);
  fakecore::setThreadLimit(1);
  OpticalFlowPyrLKState* st = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 9), StatusOk);
  int small = 0, big = 0;
  pxliFilterScharrVertGetBufferSize_8u16s_C1R(a.rec->pRoi[1], &small);
  fakecore::setThreadLimit(64);
  pxliFilterScharrVertGetBufferSize_8u16s_C1R(a.rec->pRoi[1], &big);
  std::vector<ImagePointF> prev{{100, 70}}, next{{100, 70}};
  std::vector<int8_t> status{42};
  std::vector<float> err{-1};
  const StatusCode r = track(a, b, prev, next, status, err, 9, 2, st);
  if (big > small) {
    EXPECT_EQ(r, StatusNoMemory);
    EXPECT_EQ(status[0], 42);
    EXPECT_EQ(err[0], -1);
  } else {
    EXPECT_EQ(r, StatusOk);
  }
  fakecore::setThreadLimit(1);
  EXPECT_EQ(track(a, b, prev, next, status, err, 9, 2, st), StatusOk);
  EXPECT_EQ(status[0], 0);
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
}

// What the state's buffer held before a call does not matter: a state used
// on other frames first gives the results of a fresh one.
TEST(OpticalFlowPyrLK, EarlierCallsLeaveNoTrace) {
  const int W = 128, H = 96;
  Pyramid<float> a(frame<float>(W, H, 0, 0), W, H, 2), b(frame<float>(W, H, 1.2, 0.7), W, H, 2);
  Pyramid<float> c(frame<float>(W, H, 5, 5, false, true), W, H, 2),
      d(frame<float>(W, H, 3, 1, false, true), W, H, 2);
  OpticalFlowPyrLKState *fresh = nullptr, *used = nullptr;
  ASSERT_EQ(initFlow<float>(&fresh, {W, H}, 11), StatusOk);
  ASSERT_EQ(initFlow<float>(&used, {W, H}, 11), StatusOk);
  const auto prev = grid(W, H, 3, 13);
  std::vector<ImagePointF> n1 = prev, n2 = prev, junk = prev;
  std::vector<int8_t> s1(prev.size()), s2(prev.size()), sj(prev.size());
  std::vector<float> e1(prev.size()), e2(prev.size()), ej(prev.size());
  ASSERT_EQ(track(c, d, prev, junk, sj, ej, 11, 2, used), StatusOk);
  ASSERT_EQ(track(a, b, prev, n1, s1, e1, 11, 2, fresh), StatusOk);
  ASSERT_EQ(track(a, b, prev, n2, s2, e2, 11, 2, used), StatusOk);
  EXPECT_EQ(s1, s2);
  for (size_t i = 0; i < prev.size(); ++i) {
    ASSERT_EQ(n1[i].x, n2[i].x) << i;
    ASSERT_EQ(n1[i].y, n2[i].y) << i;
    ASSERT_EQ(e1[i], e2[i]) << i;
  }
  pxliOpticalFlowPyrLKFree_32f_C1R(fresh);
  pxliOpticalFlowPyrLKFree_32f_C1R(used);
}

// A state made inside an application's parallel region divides the features
// among its team; the results equal one thread's.
TEST(OpticalFlowPyrLK, TeamGivesOneThreadsResult) {
  const int W = 160, H = 120;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 3),
      b(frame<uint8_t>(W, H, 1.7, -2.2), W, H, 3);
  const auto prev = grid(W, H, 10, 9);
  std::vector<ImagePointF> n1 = prev, n4 = prev;
  std::vector<int8_t> s1(prev.size()), s4(prev.size());
  std::vector<float> e1(prev.size()), e4(prev.size());
  OpticalFlowPyrLKState* st = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 15), StatusOk);
  ASSERT_EQ(track(a, b, prev, n1, s1, e1, 15, 3, st), StatusOk);
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
  StatusCode r = -1;
  int recorded = 0;
  const int saved = omp_get_max_active_levels();
  omp_set_max_active_levels(2);  // the tracker's own team is nested in ours
  fakecore::Scope core;
  fakecore::setTeamSize(4);
#pragma omp parallel num_threads(4)
  {
#pragma omp single
    {
      OpticalFlowPyrLKState* s = nullptr;
      if (initFlow<uint8_t>(&s, {W, H}, 15) == StatusOk) {
        recorded = omp_get_num_threads();
        r = track(a, b, prev, n4, s4, e4, 15, 3, s);
        pxliOpticalFlowPyrLKFree_8u_C1R(s);
      }
    }
  }
  omp_set_max_active_levels(saved);
  ASSERT_EQ(r, StatusOk);
  EXPECT_EQ(recorded, 4);
  EXPECT_EQ(s1, s4);
  for (size_t i = 0; i < prev.size(); ++i) {
    ASSERT_EQ(n1[i].x, n4[i].x);
    ASSERT_EQ(n1[i].y, n4[i].y);
    ASSERT_EQ(e1[i], e4[i]);
  }
}

// Points are spread over the team of every call, whatever team made the
// state: every element type gives the same bits for teams of 1, 2, 3 and 8
// (the calls' team, capped by the windows the state holds),
// for a state sized for eight threads and for one sized for a single one,
// with points inside, at the edges, lost, and fewer points than threads.
template <class T>
void teamsAgree(int W, int H, int spacing, float rate = 2.0f) {
  fakecore::Scope core;
  Pyramid<T> a(frame<T>(W, H, 0, 0), W, H, 3, rate), b(frame<T>(W, H, 2.1, -1.3), W, H, 3, rate);
  auto prev = grid(W, H, 6, spacing);
  for (ImagePointF p :
       {ImagePointF{-4, 3}, ImagePointF{float(W - 1), float(H - 1)}, ImagePointF{0.5f, 60}})
    prev.push_back(p);
  for (int limit : {8, 1})
    for (int lev : {3, 2, 1, 0})
      for (size_t count : {prev.size(), size_t{2}}) {
        fakecore::setThreadLimit(limit);
        fakecore::setTeamSize(1);
        OpticalFlowPyrLKState* st = nullptr;
        ASSERT_EQ(initFlow<T>(&st, {W, H}, 13), StatusOk);
        const std::vector<ImagePointF> pts(prev.begin(), prev.begin() + count);
        std::vector<ImagePointF> n1;
        std::vector<int8_t> s1;
        std::vector<float> e1;
        for (int team : {1, 2, 3, 8}) {
          fakecore::setTeamSize(team);
          std::vector<ImagePointF> next = pts;
          next.back() = {-300, -300};  // lost at the top level
          std::vector<int8_t> status(count, 99);
          std::vector<float> err(count, -7);
          ASSERT_EQ(track(a, b, pts, next, status, err, 13, lev, st), StatusOk);
          if (team == 1) {
            n1 = next;
            s1 = status;
            e1 = err;
            continue;
          }
          ASSERT_EQ(status, s1) << "team " << team << " limit " << limit;
          for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(std::memcmp(&next[i], &n1[i], sizeof(ImagePointF)), 0)
                << i << " team " << team;
            ASSERT_EQ(std::memcmp(&err[i], &e1[i], sizeof(float)), 0) << i << " team " << team;
          }
        }
        pxliOpticalFlowPyrLKFree_8u_C1R(st);
      }
}
// 150 x 110: levels made by one thread; 660 x 460: the first coarse level
// made in row bands over the team. Rate 1.3: more coarse levels, each nearly
// as large as the one below, too large together for the state's buffer
// (made and tracked level by level).
TEST(OpticalFlowPyrLK, EveryTeamGivesTheSameBits8u) {
  teamsAgree<uint8_t>(150, 110, 11);
  teamsAgree<uint8_t>(660, 460, 47);
  teamsAgree<uint8_t>(150, 110, 11, 1.3f);
  teamsAgree<uint8_t>(660, 460, 47, 1.3f);
  // A first coarse level of more than two million elements: as many bands
  // as the team has threads.
  teamsAgree<uint8_t>(4200, 2060, 900);
}
TEST(OpticalFlowPyrLK, EveryTeamGivesTheSameBits16u) {
  teamsAgree<uint16_t>(150, 110, 11);
  teamsAgree<uint16_t>(660, 460, 47);
  teamsAgree<uint16_t>(150, 110, 11, 1.3f);
}
TEST(OpticalFlowPyrLK, EveryTeamGivesTheSameBits32f) {
  teamsAgree<float>(150, 110, 11);
  teamsAgree<float>(660, 460, 47);
  teamsAgree<float>(150, 110, 11, 1.3f);
  teamsAgree<float>(660, 460, 47, 1.3f);
}

// A record whose coarser level is wider and taller than the first coarse
// one (the caller fills the sizes): each level's derivative images keep to
// their own rows and the state's buffer, and the points are tracked.
TEST(OpticalFlowPyrLK, CoarserLevelLargerThanTheFirstCoarseOne) {
  const int W = 160, H = 120;
  Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 3),
      b(frame<uint8_t>(W, H, 1.2, -0.7), W, H, 3);
  std::vector<uint8_t> a2 = frame<uint8_t>(110, 90, 0, 0), b2 = frame<uint8_t>(110, 90, 0.6, -0.35);
  for (auto [p, img] : {std::pair{&a, &a2}, std::pair{&b, &b2}}) {
    p->rec->pRoi[2] = {110, 90};
    p->rec->pImage[2] = img->data();
    p->rec->pStep[2] = 110;
  }
  OpticalFlowPyrLKState* st = nullptr;
  ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 11), StatusOk);
  const auto prev = grid(W, H, 20, 13);
  for (int team : {1, 3}) {
    fakecore::Scope core;
    fakecore::setTeamSize(team);
    std::vector<ImagePointF> next = prev;
    std::vector<int8_t> status(prev.size(), 99);
    std::vector<float> err(prev.size(), -1);
    ASSERT_EQ(track(a, b, prev, next, status, err, 11, 2, st), StatusOk);
    for (size_t i = 0; i < prev.size(); ++i) {
      ASSERT_GE(status[i], 0) << i;
      ASSERT_LE(status[i], 3) << i;
    }
  }
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
}

// Pyramids of a low rate and of rate 2 find the truth on shifted textures.
TEST(OpticalFlowPyrLK, LowRatePyramids) {
  const int W = 160, H = 120;
  for (float rate : {1.3f, 2.0f}) {
    Pyramid<uint8_t> a(frame<uint8_t>(W, H, 0, 0), W, H, 3, rate),
        b(frame<uint8_t>(W, H, 2.4, -1.1), W, H, 3, rate);
    OpticalFlowPyrLKState* st = nullptr;
    ASSERT_EQ(initFlow<uint8_t>(&st, {W, H}, 15), StatusOk);
    const auto prev = grid(W, H, 24, 17);
    std::vector<ImagePointF> next = prev;
    std::vector<int8_t> status(prev.size());
    std::vector<float> err(prev.size());
    ASSERT_EQ(track(a, b, prev, next, status, err, 15, 3, st), StatusOk);
    for (size_t i = 0; i < prev.size(); ++i) {
      ASSERT_EQ(status[i], 0) << i << " rate " << rate;
      EXPECT_NEAR(next[i].x, prev[i].x + 2.4, 0.05) << i << " rate " << rate;
      EXPECT_NEAR(next[i].y, prev[i].y - 1.1, 0.05) << i << " rate " << rate;
    }
    pxliOpticalFlowPyrLKFree_8u_C1R(st);
  }
}

}  // namespace
