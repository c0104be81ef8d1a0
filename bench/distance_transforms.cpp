// Distance transforms: the 3x3 chamfer map (8u and 32f) and the exact
// Euclidean map (32f and 16u) on 1920x1080 and 4096x4096 binary images with
// sparse and dense zero pixels, fast marching on 1024x1024; one thread and
// the team. A copy of the same source-plus-destination bytes is measured
// beside them as the yardstick.
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// density: per-mille of zero pixels (scattered points).
std::vector<uint8_t> binaryImage(int w, int h, int perMille, uint32_t seed) {
  // The seed is the caller's, so a benchmark sees the same image in each run and for each thread
  // count.
  std::mt19937 gen(seed);
  std::vector<uint8_t> img(static_cast<size_t>(w) * h);
  // Remainders run from 0 to 999, so perMille = 300 makes about 30% of the pixels zero, and 1
  // leaves about 2070 zeros in a 1920x1080 frame.
  for (auto& p : img) p = static_cast<int>(gen() % 1000) < perMille ? 0 : 255;
  return img;
}

// The order matters: the benchmarks read density as range(2) and threads as range(3).
void imageArgs(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int density : {1, 300})
      for (int threads : {1, 0}) b->Args({w, h, density, threads});
  b->ArgNames({"w", "h", "zeros_permille", "threads"})->UseRealTime();
}

// T is the destination's element type and must be named by the caller; the cost type M and the
// function are deduced. They are separate because the 8u map takes integer costs and the 32f map
// float ones.
template <class T, class M, class Fn>
void chamfer(benchmark::State& state, Fn fn, const M* metrics) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(3)));
  const auto src = binaryImage(w, h, int(state.range(2)), 1);
  std::vector<T> dst(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    // Steps are in bytes, so the destination's is scaled by the element size.
    fn(src.data(), w, dst.data(), w * int(sizeof(T)), RoiSize{w, h}, metrics);
    benchmark::ClobberMemory();
  }
  // One source byte plus the destination element: 2 bytes a pixel for 8u, 5 for 32f.
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * (1 + int(sizeof(T))));
}

void BM_Chamfer3x3_8u(benchmark::State& state) {
  // Costs of a straight and a diagonal step; 3/2 approximates the root of 2 in small integers.
  const int32_t m[2] = {2, 3};
  chamfer<uint8_t>(state, pxliDistanceTransform_3x3_8u_C1R, m);
}
BENCHMARK(BM_Chamfer3x3_8u)->Apply(imageArgs);

void BM_Chamfer3x3_8u32f(benchmark::State& state) {
  const float m[2] = {0.955f, 1.3693f};
  chamfer<float>(state, pxliDistanceTransform_3x3_8u32f_C1R, m);
}
BENCHMARK(BM_Chamfer3x3_8u32f)->Apply(imageArgs);

// The 5x5 transforms on the same images: regular 5-7-11 costs and the
// general route (1, 1, 1).
void BM_Chamfer5x5_8u(benchmark::State& state) {
  const int32_t regular[3] = {5, 7, 11}, general[3] = {1, 1, 1};
  // The fifth argument picks the costs: 1 is regular, 2 general. In the regular set 7/5 = 1.4
  // stands near the root of 2 and 11/5 = 2.2 near the root of 5, the length of a knight's move.
  chamfer<uint8_t>(state, pxliDistanceTransform_5x5_8u_C1R,
                   state.range(4) == 1 ? regular : general);
}
// Threads is fixed at one but must keep its place, as chamfer reads it from range(3) and the costs
// follow in range(4).
BENCHMARK(BM_Chamfer5x5_8u)
    ->ArgsProduct({{1920}, {1080}, {1, 300}, {1}, {1, 2}})
    ->ArgNames({"w", "h", "zeros_permille", "threads", "costs"})
    ->UseRealTime();

void BM_Chamfer5x5_8u32f(benchmark::State& state) {
  const float regular[3] = {1, 1.4f, 2.1969f}, general[3] = {1, 1, 1};
  chamfer<float>(state, pxliDistanceTransform_5x5_8u32f_C1R,
                 state.range(4) == 1 ? regular : general);
}
BENCHMARK(BM_Chamfer5x5_8u32f)
    ->ArgsProduct({{1920}, {1080}, {1, 300}, {1}, {1, 2}})
    ->ArgNames({"w", "h", "zeros_permille", "threads", "costs"})
    ->UseRealTime();

void BM_TrueDistance_8u32f(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(3)));
  const auto src = binaryImage(w, h, int(state.range(2)), 2);
  std::vector<float> dst(static_cast<size_t>(w) * h);
  int size = 0;
  // The work buffer's size depends on the frame, so it is queried first; query and allocation both
  // stay outside the timing.
  pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize{w, h}, &size);
  std::vector<uint8_t> buf(size);
  for (auto _ : state) {
    pxliTrueDistanceTransform_8u32f_C1R(src.data(), w, dst.data(), 4 * w, RoiSize{w, h},
                                        buf.data());
    benchmark::ClobberMemory();
  }
  // One byte read and a four-byte float written per pixel.
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 5);
}
BENCHMARK(BM_TrueDistance_8u32f)->Apply(imageArgs);

void BM_TrueDistance_8u16u(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(3)));
  const auto src = binaryImage(w, h, int(state.range(2)), 3);
  std::vector<uint16_t> dst(static_cast<size_t>(w) * h);
  int size = 0;
  // The 16u form has its own size query; the buffer must come from the query that matches the
  // transform called.
  pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize{w, h}, &size);
  std::vector<uint8_t> buf(size);
  for (auto _ : state) {
    pxliTrueDistanceTransform_8u16u_C1RSfs(src.data(), w, dst.data(), 2 * w, RoiSize{w, h}, 0,
                                           buf.data());
    benchmark::ClobberMemory();
  }
  // One byte read and two written per pixel.
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 3);
}
BENCHMARK(BM_TrueDistance_8u16u)->Apply(imageArgs);

void BM_FastMarching(benchmark::State& state) {
  // The frame is fixed, so density and threads move up to range(0) and range(1), unlike in the
  // benchmarks that use imageArgs.
  const int w = 1024, h = 1024;
  pxlbench::ThreadScope threads(int(state.range(1)));
  const auto src = binaryImage(w, h, int(state.range(0)), 4);
  std::vector<float> dst(static_cast<size_t>(w) * h);
  int size = 0;
  pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize{w, h}, &size);
  std::vector<uint8_t> buf(size);
  for (auto _ : state) {
    pxliFastMarching_8u32f_C1R(src.data(), w, dst.data(), 4 * w, RoiSize{w, h}, 0.0f, buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 5);
}
BENCHMARK(BM_FastMarching)
    ->ArgsProduct({{1, 300}, {1, 0}})
    ->ArgNames({"zeros_permille", "threads"})
    ->UseRealTime();

// The yardstick: one copy of the bytes a transform reads and writes once.
void BM_DistanceCopyBaseline(benchmark::State& state) {
  // The argument is the total moved, so half is read and half written: 1920 * 1080 * 5 = 10368000
  // bytes become a copy of 5184000.
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::vector<char> src(bytes / 2, 1), dst(bytes / 2, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes / 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
// The factors 2 and 5 are the bytes per pixel of the 8u and 32f maps; the 1024x1024 entry matches
// the fast marching frame.
BENCHMARK(BM_DistanceCopyBaseline)
    ->Arg(1920 * 1080 * 2)
    ->Arg(1920 * 1080 * 5)
    ->Arg(4096 * 4096 * 2)
    ->Arg(4096 * 4096 * 5)
    ->Arg(1024 * 1024 * 5)
    ->UseRealTime();

}  // namespace
