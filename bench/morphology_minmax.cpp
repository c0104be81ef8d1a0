// Rectangular min/max filters on frame sizes and square windows 3 to 101
// (the cost per pixel should stay flat from 31 up), and the fixed-width row
// kernels against the van Herk kernel on single rows. The filters run in
// the calling thread.
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"
#include "morphology/minmax/minmax_kernels.h"

namespace {

template <class T>
void filterBench(benchmark::State& state,
                 StatusCode (*filter)(const T*, int, T*, int, RoiSize, RoiSize, ImagePoint,
                                      uint8_t*),
                 StatusCode (*query)(int, RoiSize, int*)) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int m = static_cast<int>(state.range(2));
  std::vector<T> src(static_cast<size_t>(w) * h), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<T>((i * 2654435761u) >> 24);
  int bytes = 0;
  query(w, RoiSize{m, m}, &bytes);
  std::vector<uint8_t> buf(bytes);
  const int step = w * static_cast<int>(sizeof(T));
  for (auto _ : state) {
    filter(src.data(), step, dst.data(), step, RoiSize{w, h}, RoiSize{m, m},
           ImagePoint{m / 2, m / 2}, buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h,
                          2 * static_cast<int64_t>(w) * h * sizeof(T));
}

void frameWindows(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int m : {3, 7, 31, 101}) b->Args({w, h, m});
  b->ArgNames({"w", "h", "mask"})->UseRealTime();
}

void BM_FilterMax_8u_C1R(benchmark::State& state) {
  filterBench<uint8_t>(state, pxliFilterMaxBorderReplicate_8u_C1R,
                       pxliFilterMaxGetBufferSize_8u_C1R);
}
void BM_FilterMin_32f_C1R(benchmark::State& state) {
  filterBench<float>(state, pxliFilterMinBorderReplicate_32f_C1R,
                     pxliFilterMinGetBufferSize_32f_C1R);
}
BENCHMARK(BM_FilterMax_8u_C1R)->Apply(frameWindows);
BENCHMARK(BM_FilterMin_32f_C1R)->Apply(frameWindows);

// One row kernel on one row, many times: args (row width, window, fixed 1 or
// the van Herk blocks 0).
template <class T>
void rowBench(benchmark::State& state) {
  using namespace pxl::minmax;
  const int w = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  const bool fixed = state.range(2) != 0;
  std::vector<T> src(w), dst(w);
  for (int i = 0; i < w; ++i) src[i] = static_cast<T>((i * 2654435761u) >> 24);
  const RowKernel<T> k =
      fixed ? RowTables<pxl::MaxOp, T, 1>::regular[m] : rowVanHerkBlocks<pxl::MaxOp, T, 1>;
  for (auto _ : state) {
    k(src.data(), dst.data(), w, m, m / 2);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, w, 2 * static_cast<int64_t>(w) * sizeof(T));
}

void rowArgs(benchmark::internal::Benchmark* b) {
  for (int w : {64, 256, 1920})
    for (int m : {2, 3, 5, 7, 9, 15})
      for (int fixed : {1, 0}) b->Args({w, m, fixed});
  b->ArgNames({"row", "mask", "fixed"});
}
void BM_RowKernel_8u_C1(benchmark::State& state) { rowBench<uint8_t>(state); }
void BM_RowKernel_32f_C1(benchmark::State& state) { rowBench<float>(state); }
BENCHMARK(BM_RowKernel_8u_C1)->Apply(rowArgs);
BENCHMARK(BM_RowKernel_32f_C1)->Apply(rowArgs);

}  // namespace
