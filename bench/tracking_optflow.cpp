// The pyramidal tracker: 1000 points, window 21, levels 3 .. 0, between two
// 8u frames of 640x480 and 1280x720, one thread and the team, in
// microseconds per point:
//  - BM_OpticalFlowPyrLK8u: pyramids built beforehand, the state made inside
//    a parallel region; at most 10 steps per level, stopping below 0.03 pixel;
//  - BM_OpticalFlowPyrLK8uCall: pyramids built beforehand, the state made as
//    an application makes it (outside any parallel region); at most 30 steps
//    per level, stopping below 0.01 pixel;
//  - BM_OpticalFlowPyrLK8uRoad: the same call after three rate-2 layer-down
//    steps of each frame's pyramid, as a tracker runs it frame after frame.
#include <omp.h>

#include <cmath>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

struct Frames {
  int W, H;
  std::vector<std::vector<uint8_t>> l1, l2;
  PyramidRecord *p1 = nullptr, *p2 = nullptr;
  Frames(int w, int h) : W(w), H(h) {
    auto make = [&](double dx, double dy) {
      std::vector<uint8_t> v(size_t(W) * H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          v[size_t(y) * W + x] = uint8_t(128 + 60 * std::sin(0.21 * (x - dx) + 0.13 * (y - dy)) +
                                         50 * std::sin(0.07 * (x - dx) - 0.19 * (y - dy) + 1.0));
      return v;
    };
    build(p1, l1, make(0, 0));
    build(p2, l2, make(2.6, -1.4));
  }
  void build(PyramidRecord*& p, std::vector<std::vector<uint8_t>>& lv, std::vector<uint8_t> base) {
    pxliPyramidInitAlloc(&p, 3, {W, H}, 2.0f);
    PyramidLayerDownState* st = nullptr;
    const int16_t k[] = {1, 4, 6, 4, 1};
    pxliPyramidLayerDownInitAlloc_8u_C1R(&st, {W, H}, 2.0f, k, 5, 2);
    lv.push_back(std::move(base));
    for (int L = 1; L <= p->level; ++L) {
      const RoiSize s = p->pRoi[L - 1], d = p->pRoi[L];
      lv.emplace_back(size_t(d.width) * d.height);
      pxliPyramidLayerDown_8u_C1R(lv[L - 1].data(), s.width, s, lv[L].data(), d.width, d, st);
    }
    pxliPyramidLayerDownFree_8u_C1R(st);
    for (int L = 0; L <= p->level; ++L) {
      p->pImage[L] = lv[L].data();
      p->pStep[L] = p->pRoi[L].width;
    }
  }
  ~Frames() {
    pxliPyramidFree(p1);
    pxliPyramidFree(p2);
  }
};

void BM_OpticalFlowPyrLK8u(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), threads = state.range(2);
  pxlbench::ThreadScope scope(threads);
  Frames f(W, H);
  constexpr int N = 1000;
  std::vector<ImagePointF> prev(N), next(N);
  for (int i = 0; i < N; ++i)
    prev[i] = {float(20 + (i * 37) % (W - 40)) + 0.25f, float(20 + (i * 53) % (H - 40)) + 0.5f};
  std::vector<int8_t> status(N);
  std::vector<float> err(N);
  auto run = [&] {
    OpticalFlowPyrLKState* st = nullptr;
    pxliOpticalFlowPyrLKInitAlloc_8u_C1R(&st, {W, H}, 21, 0);
    for (auto _ : state) {
      next = prev;
      pxliOpticalFlowPyrLK_8u_C1R(f.p1, f.p2, prev.data(), next.data(), status.data(), err.data(),
                                  N, 21, 3, 10, 0.03f, st);
      benchmark::ClobberMemory();
    }
    pxliOpticalFlowPyrLKFree_8u_C1R(st);
  };
  if (threads == 1) {
    run();
  } else {
    const int saved = omp_get_max_active_levels();
    omp_set_max_active_levels(2);
#pragma omp parallel
    {
#pragma omp single
      run();
    }
    omp_set_max_active_levels(saved);
  }
  state.counters["us/point"] =
      benchmark::Counter(double(N) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

// The road: the state and layer-down state made outside any
// parallel region; `layers` re-runs the three layer-down steps of both
// pyramids before every call.
void flowRoad(benchmark::State& state, bool layers) {
  const int W = state.range(0), H = state.range(1), threads = state.range(2);
  pxlbench::ThreadScope scope(threads);
  Frames f(W, H);
  constexpr int N = 1000;
  std::vector<ImagePointF> prev(N), next(N);
  for (int i = 0; i < N; ++i)
    prev[i] = {float(20 + (i * 37) % (W - 40)) + 0.25f, float(20 + (i * 53) % (H - 40)) + 0.5f};
  std::vector<int8_t> status(N);
  std::vector<float> err(N);
  PyramidLayerDownState* down = nullptr;
  const int16_t k[] = {1, 4, 6, 4, 1};
  pxliPyramidLayerDownInitAlloc_8u_C1R(&down, {W, H}, 2.0f, k, 5, 2);
  OpticalFlowPyrLKState* st = nullptr;
  pxliOpticalFlowPyrLKInitAlloc_8u_C1R(&st, {W, H}, 21, 0);
  for (auto _ : state) {
    if (layers)
      for (PyramidRecord* p : {f.p1, f.p2})
        for (int L = 1; L <= 3; ++L)
          pxliPyramidLayerDown_8u_C1R(
              static_cast<const uint8_t*>(p->pImage[L - 1]), p->pStep[L - 1], p->pRoi[L - 1],
              static_cast<uint8_t*>(p->pImage[L]), p->pStep[L], p->pRoi[L], down);
    next = prev;
    pxliOpticalFlowPyrLK_8u_C1R(f.p1, f.p2, prev.data(), next.data(), status.data(), err.data(), N,
                                21, 3, 30, 0.01f, st);
    benchmark::ClobberMemory();
  }
  pxliOpticalFlowPyrLKFree_8u_C1R(st);
  pxliPyramidLayerDownFree_8u_C1R(down);
  state.counters["us/point"] =
      benchmark::Counter(double(N) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
void BM_OpticalFlowPyrLK8uCall(benchmark::State& state) { flowRoad(state, false); }
void BM_OpticalFlowPyrLK8uRoad(benchmark::State& state) { flowRoad(state, true); }

void shapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}})
    for (int threads : {1, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

BENCHMARK(BM_OpticalFlowPyrLK8u)->Apply(shapes);
BENCHMARK(BM_OpticalFlowPyrLK8uCall)->Apply(shapes);
BENCHMARK(BM_OpticalFlowPyrLK8uRoad)->Apply(shapes);

}  // namespace
