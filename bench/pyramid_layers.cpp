// Pyramid steps on 640x480, 1920x1080, 3840x2160 and 4096x4096 frames:
// layer-down at rate 2 and 1.5 with the 5-tap binomial kernel and layer-up
// at rate 2, for 8u, 16u and 32f with one and three channels, each beside
// the copy of the bytes it moves. threads: 1 one thread, 0 the team (an
// application's plain call), -1 the team with the call made from one thread
// of a parallel region (the state made there), where the banded smoothing
// of every rate splits. Bytes moved: the source read plus the destination
// written.
#include <omp.h>

#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// The exports of one element type and channel count.
template <class T, int CH>
struct Forms;
// The primary template is declared but never defined, so a benchmark on a type and channel pair
// without a line below fails to compile. Each line binds the six exports as constant function
// pointers, so the benchmarks pick them at compile time. Taps has to be the element type the init
// exports take, because the kernel array is passed to them as it stands: int16_t for 8u and 16u,
// float for 32f.
#define PXL_BENCH_FORMS(T, CH, Tap, DOWN_INIT, DOWN, DOWN_FREE, UP_INIT, UP, UP_FREE) \
  template <>                                                                         \
  struct Forms<T, CH> {                                                               \
    using Taps = Tap;                                                                 \
    static constexpr auto downInit = DOWN_INIT;                                       \
    static constexpr auto down = DOWN;                                                \
    static constexpr auto downFree = DOWN_FREE;                                       \
    static constexpr auto upInit = UP_INIT;                                           \
    static constexpr auto up = UP;                                                    \
    static constexpr auto upFree = UP_FREE;                                           \
  };
PXL_BENCH_FORMS(uint8_t, 1, int16_t, pxliPyramidLayerDownInitAlloc_8u_C1R,
                pxliPyramidLayerDown_8u_C1R, pxliPyramidLayerDownFree_8u_C1R,
                pxliPyramidLayerUpInitAlloc_8u_C1R, pxliPyramidLayerUp_8u_C1R,
                pxliPyramidLayerUpFree_8u_C1R)
PXL_BENCH_FORMS(uint8_t, 3, int16_t, pxliPyramidLayerDownInitAlloc_8u_C3R,
                pxliPyramidLayerDown_8u_C3R, pxliPyramidLayerDownFree_8u_C3R,
                pxliPyramidLayerUpInitAlloc_8u_C3R, pxliPyramidLayerUp_8u_C3R,
                pxliPyramidLayerUpFree_8u_C3R)
PXL_BENCH_FORMS(uint16_t, 1, int16_t, pxliPyramidLayerDownInitAlloc_16u_C1R,
                pxliPyramidLayerDown_16u_C1R, pxliPyramidLayerDownFree_16u_C1R,
                pxliPyramidLayerUpInitAlloc_16u_C1R, pxliPyramidLayerUp_16u_C1R,
                pxliPyramidLayerUpFree_16u_C1R)
PXL_BENCH_FORMS(uint16_t, 3, int16_t, pxliPyramidLayerDownInitAlloc_16u_C3R,
                pxliPyramidLayerDown_16u_C3R, pxliPyramidLayerDownFree_16u_C3R,
                pxliPyramidLayerUpInitAlloc_16u_C3R, pxliPyramidLayerUp_16u_C3R,
                pxliPyramidLayerUpFree_16u_C3R)
PXL_BENCH_FORMS(float, 1, float, pxliPyramidLayerDownInitAlloc_32f_C1R,
                pxliPyramidLayerDown_32f_C1R, pxliPyramidLayerDownFree_32f_C1R,
                pxliPyramidLayerUpInitAlloc_32f_C1R, pxliPyramidLayerUp_32f_C1R,
                pxliPyramidLayerUpFree_32f_C1R)
PXL_BENCH_FORMS(float, 3, float, pxliPyramidLayerDownInitAlloc_32f_C3R,
                pxliPyramidLayerDown_32f_C3R, pxliPyramidLayerDownFree_32f_C3R,
                pxliPyramidLayerUpInitAlloc_32f_C3R, pxliPyramidLayerUp_32f_C3R,
                pxliPyramidLayerUpFree_32f_C3R)
#undef PXL_BENCH_FORMS

// Runs body(state-loop) in the calling thread, or inside one thread of a
// parallel region for the team runs.
template <class Body>
void inTeam(int threads, Body&& body) {
  // A body run here is a plain call, so the library opens any team of its own as the outermost
  // one.
  if (threads >= 0) {
    body();
    return;
  }
  // The nesting limit outlives this function, so it is saved here and put back after the region;
  // otherwise later benchmarks would run under a different limit.
  const int saved = omp_get_max_active_levels();
  // Two active levels are needed because the body already sits inside one region; with a limit of
  // one, a region opened by the library within it would get a single thread.
  omp_set_max_active_levels(2);
#pragma omp parallel
  {
#pragma omp single
    // Exactly one thread runs the whole state loop, as the benchmark state must not be iterated by
    // several threads. The others wait at the barrier that ends the single block.
    body();
  }
  omp_set_max_active_levels(saved);
}

template <class T, int CH>
void BM_PyramidLayerDown(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), threads = state.range(2);
  // Benchmark arguments are integers, so the rate travels in tenths: 20 gives 2.0 and 15 gives
  // 1.5.
  const float rate = state.range(3) / 10.0f;
  // The -1 marker is no thread count, so it becomes 0, the team. The difference between 0 and -1
  // lies only in where inTeam makes the call.
  pxlbench::ThreadScope scope(threads < 0 ? 0 : threads);
  RoiSize d;
  // The library gives the layer size, since a rate of 1.5 need not divide a frame evenly (640 /
  // 1.5 is not whole). The allocation, the row step and the call all use this same d.
  pxliGetPyramidDownROI({W, H}, &d, rate);
  std::vector<T> src(size_t(W) * H * CH), dst(size_t(d.width) * d.height * CH);
  // The values run through 0..250 and repeat every 251 elements, for example i = 36 gives 252 %
  // 251 = 1. They fit in 8 bits, so each element type sees the same picture.
  for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 7 % 251);
  inTeam(threads, [&] {
    using F = Forms<T, CH>;
    PyramidLayerDownState* st = nullptr;
    // The taps sum to 16 and are handed over unscaled, for float as for the integer types.
    const typename F::Taps k[] = {1, 4, 6, 4, 1};
    // Init and free stay outside the timed loop, so only the layer step is measured. Both are
    // inside the body so that the -1 runs also create the state within the parallel region.
    F::downInit(&st, {W, H}, rate, k, 5, 2);
    // Bytes per pixel, because the steps are in bytes while the vectors count elements. For three
    // float channels es is 12, and a 3840 pixel row has a step of 46080.
    const int es = sizeof(T) * CH;
    for (auto _ : state) {
      F::down(src.data(), W * es, {W, H}, dst.data(), d.width * es, d, st);
      benchmark::ClobberMemory();
    }
    F::downFree(st);
  });
  const int64_t pixels = int64_t(W) * H;
  // Pixels are those of the source frame, bytes those of both images. An 8u single-channel 640x480
  // frame with a 320x240 layer counts 307200 + 76800 = 384000 bytes.
  pxlbench::setThroughput(state, pixels,
                          int64_t(sizeof(T)) * CH * (pixels + int64_t(d.width) * d.height));
}

template <class T, int CH>
void BM_PyramidLayerUp(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), threads = state.range(2);
  // The count is used directly because upShapes registers only 1 and 0. A -1 case would need the
  // mapping and the inTeam call of the down benchmark.
  pxlbench::ThreadScope scope(threads);
  // Here W and H describe the destination, and the source is half of each. The halves are exact
  // because all frames in kLayerFrames have even sides.
  const RoiSize s{W / 2, H / 2};
  std::vector<T> src(size_t(s.width) * s.height * CH), dst(size_t(W) * H * CH);
  for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 7 % 251);
  using F = Forms<T, CH>;
  PyramidLayerUpState* st = nullptr;
  const int es = sizeof(T) * CH;
  const typename F::Taps k[] = {1, 4, 6, 4, 1};
  // Init takes the larger frame, as in the down benchmark, which here is the destination.
  F::upInit(&st, {W, H}, 2.0f, k, 5, 2);
  for (auto _ : state) {
    F::up(src.data(), s.width * es, s, dst.data(), W * es, {W, H}, st);
    benchmark::ClobberMemory();
  }
  F::upFree(st);
  const int64_t pixels = int64_t(W) * H;
  // A quarter of the destination pixels is the source: 960x540 is 518400, which is 2073600 / 4.
  // This holds only for even sides.
  pxlbench::setThroughput(state, pixels, int64_t(sizeof(T)) * CH * (pixels + pixels / 4));
}

// The copy of a layer step's bytes (Args as the step's: w, h, threads and,
// down, the rate).
template <int Bytes, bool Down>
void BM_PyramidLayerCopy(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1);
  pxlbench::ThreadScope scope(state.range(2) < 0 ? 0 : state.range(2));
  const int64_t frame = int64_t(W) * H * Bytes;
  // The rate argument may be read only in this branch, because upShapes registers three arguments
  // and has no index 3.
  if (Down) {
    RoiSize d;
    pxliGetPyramidDownROI({W, H}, &d, state.range(3) / 10.0f);
    pxlbench::copyBytes(state, frame, int64_t(d.width) * d.height * Bytes);
  } else {
    pxlbench::copyBytes(state, frame / 4, frame);
  }
}

constexpr std::pair<int, int> kLayerFrames[] = {
    {640, 480}, {1920, 1080}, {3840, 2160}, {4096, 4096}};

void downShapes(benchmark::internal::Benchmark* b) {
  // The order of the values in Args is the index order the benchmarks read with state.range, so
  // both must change together. This makes 4 x 2 x 3 = 24 cases for each benchmark.
  for (auto [w, h] : kLayerFrames)
    for (int rate : {20, 15})
      for (int threads : {1, 0, -1}) b->Args({w, h, threads, rate});
  // Wall time is needed because the work of the other team threads does not show in the CPU time
  // of the calling thread.
  b->ArgNames({"w", "h", "threads", "rate10"})->UseRealTime();
}

void upShapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : kLayerFrames)
    for (int threads : {1, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

BENCHMARK(BM_PyramidLayerDown<uint8_t, 1>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerDown<uint8_t, 3>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerDown<uint16_t, 1>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerDown<uint16_t, 3>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerDown<float, 1>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerDown<float, 3>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerUp<uint8_t, 1>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerUp<uint8_t, 3>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerUp<uint16_t, 1>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerUp<uint16_t, 3>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerUp<float, 1>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerUp<float, 3>)->Apply(upShapes);
// Bytes is the element size times the channels, so each value stands beside one form: 1 for 8u C1,
// 2 for 16u C1, 3 for 8u C3, 4 for 32f C1, 6 for 16u C3 and 12 for 32f C3.
BENCHMARK(BM_PyramidLayerCopy<1, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<2, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<3, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<4, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<6, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<12, true>)->Apply(downShapes);
BENCHMARK(BM_PyramidLayerCopy<1, false>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerCopy<2, false>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerCopy<3, false>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerCopy<4, false>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerCopy<6, false>)->Apply(upShapes);
BENCHMARK(BM_PyramidLayerCopy<12, false>)->Apply(upShapes);

}  // namespace
