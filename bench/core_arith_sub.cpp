// Image subtraction against a plain copy of the same bytes: one thread and
// the whole team, at frame sizes inside and beyond the cache.
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/image_sub.h"

namespace {

void subSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 2, 4, 8, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

template <class T>
struct Frames {
  Frames(int w, int h) : a(size_t(w) * h, T(3)), b(size_t(w) * h, T(200)), d(size_t(w) * h) {}
  std::vector<T> a, b, d;
};

void BM_Sub_32f_C1R(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  Frames<float> f(w, h);
  for (auto _ : state) {
    pxliSub_32f_C1R(f.a.data(), 4 * w, f.b.data(), 4 * w, f.d.data(), 4 * w, {w, h});
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 4 * 3);
}
BENCHMARK(BM_Sub_32f_C1R)->Apply(subSizes);

void BM_Sub_8u_C1RSfs(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  Frames<uint8_t> f(w, h);
  for (auto _ : state) {
    pxliSub_8u_C1RSfs(f.a.data(), w, f.b.data(), w, f.d.data(), w, {w, h}, 0);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 3);
}
BENCHMARK(BM_Sub_8u_C1RSfs)->Apply(subSizes);

// The yardstick: one memcpy of the destination's bytes from one source (two
// streams where the subtraction has three).
template <int kElemSize>
void BM_SubCopyBaseline(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const size_t bytes = size_t(w) * h * kElemSize;
  std::vector<char> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(bytes) * 2);
}
BENCHMARK(BM_SubCopyBaseline<4>)->Args({1920, 1080, 1})->Args({4096, 4096, 1})->UseRealTime();
BENCHMARK(BM_SubCopyBaseline<1>)->Args({1920, 1080, 1})->Args({4096, 4096, 1})->UseRealTime();

}  // namespace
