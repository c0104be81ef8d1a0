// Vector square roots on 1 Mi and 16 Mi elements (one thread and the team of
// two), and the sort of doubles against std::sort.
#include <algorithm>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/vector_sort.h"
#include "core/vector_sqrt.h"

namespace {

// Fills vectors with seeded random numbers and times library calls over them. The two root
// benchmarks take a length and a thread count from their arguments and hold a ThreadScope for the
// run, so the OpenMP setting is restored when they return. The two sorts go through one template
// that takes the sort as a callable, which gives both the same input and the same timing.
void sqrtSizes(benchmark::internal::Benchmark* b) {
  for (int len : {1 << 20, 1 << 24})
    for (int threads : {1, 0}) b->Args({len, threads});
  b->ArgNames({"len", "threads"})->UseRealTime();
}

void BM_Sqrt_32f_I(benchmark::State& state) {
  const int len = int(state.range(0));
  pxlbench::ThreadScope threads(int(state.range(1)));
  std::vector<float> v(len);
  std::mt19937 gen(1);
  for (auto& x : v) x = std::uniform_real_distribution<float>(1.0f, 1e6f)(gen);
  for (auto _ : state) {
    // Repeated roots tend to 1.0: the values stay normal numbers.
    pxlsSqrt_32f_I(v.data(), len);
    benchmark::ClobberMemory();
  }
  // Eight bytes per element: a float is read and written back in place.
  pxlbench::setThroughput(state, len, int64_t(len) * 8);
}
BENCHMARK(BM_Sqrt_32f_I)->Apply(sqrtSizes);

void BM_Sqrt_32s16s_Sfs(benchmark::State& state) {
  const int len = int(state.range(0));
  pxlbench::ThreadScope threads(int(state.range(1)));
  std::vector<int32_t> src(len);
  std::vector<int16_t> dst(len);
  std::mt19937 gen(2);
  // The shift drops one of the generator's 32 bits, so the value fits a non-negative int32_t and
  // no root of a negative number is asked for.
  for (auto& x : src) x = int32_t(gen() >> 1);
  for (auto _ : state) {
    pxlsSqrt_32s16s_Sfs(src.data(), dst.data(), len, 1);
    benchmark::ClobberMemory();
  }
  // Six bytes per element: four read, two written.
  pxlbench::setThroughput(state, len, int64_t(len) * 6);
}
BENCHMARK(BM_Sqrt_32s16s_Sfs)->Apply(sqrtSizes);

std::vector<double> randomDoubles(int n) {
  std::vector<double> v(n);
  std::mt19937_64 gen(3);
  for (auto& x : v) x = std::uniform_real_distribution<double>(-1e9, 1e9)(gen);
  return v;
}

// The same random doubles sorted again in every iteration.
template <class Sort>
void sortBench(benchmark::State& state, Sort sort) {
  const auto init = randomDoubles(int(state.range(0)));
  std::vector<double> v;
  for (auto _ : state) {
    // Restoring the unsorted order stays out of the timing. Without the copy, iterations after the
    // first would sort data already in order.
    state.PauseTiming();
    v = init;
    state.ResumeTiming();
    sort(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortAscend_64f_I(benchmark::State& state) {
  sortBench(state, [](std::vector<double>& v) { pxlsSortAscend_64f_I(v.data(), int(v.size())); });
}
void BM_StdSort(benchmark::State& state) {
  sortBench(state, [](std::vector<double>& v) { std::sort(v.begin(), v.end()); });
}
BENCHMARK(BM_SortAscend_64f_I)
    ->RangeMultiplier(10)
    ->Range(1000, 10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);

}  // namespace
