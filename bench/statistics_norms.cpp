// Masked norms of an image, of a difference and relative, 8u and 32f, under
// a random mask, one thread, four and the whole team, with a plain copy of the
// bytes a norm reads as the yardstick.
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

void normSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 4, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

template <class T>
struct Frames {
  Frames(int w, int h) : a(size_t(w) * h), b(size_t(w) * h), m(size_t(w) * h) {
    std::mt19937 gen(7);
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = static_cast<T>(gen() % 200);
      b[i] = static_cast<T>(gen() % 200 + 1);
      m[i] = gen() % 2 ? 255 : 0;
    }
  }
  std::vector<T> a, b;
  std::vector<uint8_t> m;
};

template <class T>
using OneFn = StatusCode (*)(const T*, int, const uint8_t*, int, RoiSize, double*);
template <class T>
using TwoFn = StatusCode (*)(const T*, int, const T*, int, const uint8_t*, int, RoiSize, double*);

template <class T, OneFn<T> F>
void BM_Norm(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  Frames<T> f(w, h);
  const int step = w * int(sizeof(T));
  double r = 0;
  for (auto _ : state) {
    F(f.a.data(), step, f.m.data(), w, {w, h}, &r);
    benchmark::DoNotOptimize(r);
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * (sizeof(T) + 1));
}

template <class T, TwoFn<T> F>
void BM_Norm2(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  Frames<T> f(w, h);
  const int step = w * int(sizeof(T));
  double r = 0;
  for (auto _ : state) {
    F(f.a.data(), step, f.b.data(), step, f.m.data(), w, {w, h}, &r);
    benchmark::DoNotOptimize(r);
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * (2 * sizeof(T) + 1));
}

#define PXL_NORM_BENCH(T, fn) BENCHMARK(BM_Norm<T, fn>)->Name(#fn)->Apply(normSizes);
#define PXL_NORM2_BENCH(T, fn) BENCHMARK(BM_Norm2<T, fn>)->Name(#fn)->Apply(normSizes);

PXL_NORM_BENCH(uint8_t, pxliNorm_Inf_8u_C1MR)
PXL_NORM_BENCH(uint8_t, pxliNorm_L1_8u_C1MR)
PXL_NORM_BENCH(uint8_t, pxliNorm_L2_8u_C1MR)
PXL_NORM_BENCH(float, pxliNorm_Inf_32f_C1MR)
PXL_NORM_BENCH(float, pxliNorm_L1_32f_C1MR)
PXL_NORM_BENCH(float, pxliNorm_L2_32f_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormDiff_Inf_8u_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormDiff_L1_8u_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormDiff_L2_8u_C1MR)
PXL_NORM2_BENCH(float, pxliNormDiff_Inf_32f_C1MR)
PXL_NORM2_BENCH(float, pxliNormDiff_L1_32f_C1MR)
PXL_NORM2_BENCH(float, pxliNormDiff_L2_32f_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormRel_Inf_8u_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormRel_L1_8u_C1MR)
PXL_NORM2_BENCH(uint8_t, pxliNormRel_L2_8u_C1MR)
PXL_NORM2_BENCH(float, pxliNormRel_Inf_32f_C1MR)
PXL_NORM2_BENCH(float, pxliNormRel_L1_32f_C1MR)
PXL_NORM2_BENCH(float, pxliNormRel_L2_32f_C1MR)

// The yardstick: memcpy of as many bytes as a norm reads (it reads them and
// writes as many), counted as bytes read plus written.
void BM_NormCopyBaseline(benchmark::State& state) {
  const int64_t w = state.range(0), h = state.range(1), perPixel = state.range(2);
  const size_t bytes = size_t(w * h * perPixel) / 2;
  std::vector<char> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, w * h, int64_t(bytes) * 2);
}
// Bytes read per pixel: 8u one image 2, two images 3; 32f 5 and 9.
BENCHMARK(BM_NormCopyBaseline)
    ->ArgsProduct({{1920}, {1080}, {2, 3, 5, 9}})
    ->ArgsProduct({{4096}, {4096}, {2, 3, 5, 9}})
    ->ArgNames({"w", "h", "bytesPerPixel"})
    ->UseRealTime();

}  // namespace
