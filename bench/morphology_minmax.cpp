// Rectangular min/max filters on 1920x1080 and 4096x4096 frames with square
// windows 3, 7, 31 and 101 (the cost per pixel should stay flat from 31 up),
// one thread and the team, every type and channel count; and the row
// kernels on single rows (fixed-width lanes against the scalar van Herk
// blocks). A filter reads and writes one image: the yardstick is the copy of
// 2 x W x H x pixel bytes.
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"
#include "morphology/minmax/minmax_kernels.h"

namespace {

template <class T>
using Filter = StatusCode (*)(const T*, int, T*, int, RoiSize, RoiSize, ImagePoint, uint8_t*);
using Query = StatusCode (*)(int, RoiSize, int*);

// args: width, height, window, threads (0: the team).
template <class T, int CH>
void filterBench(benchmark::State& state, Filter<T> filter, Query query) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int m = static_cast<int>(state.range(2));
  const pxlbench::ThreadScope threads(static_cast<int>(state.range(3)));
  std::vector<T> src(static_cast<size_t>(w) * h * CH), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<T>((i * 2654435761u) >> 24);
  int bytes = 0;
  query(w, RoiSize{m, m}, &bytes);
  std::vector<uint8_t> buf(bytes);
  const int step = w * CH * static_cast<int>(sizeof(T));
  for (auto _ : state) {
    filter(src.data(), step, dst.data(), step, RoiSize{w, h}, RoiSize{m, m},
           ImagePoint{m / 2, m / 2}, buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h,
                          2 * static_cast<int64_t>(w) * h * CH * sizeof(T));
}

void frameWindows(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int m : {3, 7, 31, 101})
      for (int threads : {1, 0}) b->Args({w, h, m, threads});
  b->ArgNames({"w", "h", "mask", "threads"})->UseRealTime();
}

#define PXL_FILTER_BENCH(NAME, QUERY, T, CH)                                          \
  void BM_##NAME(benchmark::State& state) { filterBench<T, CH>(state, NAME, QUERY); } \
  BENCHMARK(BM_##NAME)->Apply(frameWindows);
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_8u_C1R, pxliFilterMaxGetBufferSize_8u_C1R, uint8_t, 1)
PXL_FILTER_BENCH(pxliFilterMinBorderReplicate_8u_C1R, pxliFilterMinGetBufferSize_8u_C1R, uint8_t, 1)
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_8u_C3R, pxliFilterMaxGetBufferSize_8u_C3R, uint8_t, 3)
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_8u_C4R, pxliFilterMaxGetBufferSize_8u_C4R, uint8_t, 4)
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_32f_C1R, pxliFilterMaxGetBufferSize_32f_C1R, float, 1)
PXL_FILTER_BENCH(pxliFilterMinBorderReplicate_32f_C1R, pxliFilterMinGetBufferSize_32f_C1R, float, 1)
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_32f_C3R, pxliFilterMaxGetBufferSize_32f_C3R, float, 3)
PXL_FILTER_BENCH(pxliFilterMaxBorderReplicate_32f_C4R, pxliFilterMaxGetBufferSize_32f_C4R, float, 4)
#undef PXL_FILTER_BENCH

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
    for (int m : {2, 3, 5, 7, 8, 9, 14, 15})
      for (int fixed : {1, 0}) b->Args({w, m, fixed});
  b->ArgNames({"row", "mask", "fixed"});
}
void BM_RowKernel_8u_C1(benchmark::State& state) { rowBench<uint8_t>(state); }
void BM_RowKernel_32f_C1(benchmark::State& state) { rowBench<float>(state); }
BENCHMARK(BM_RowKernel_8u_C1)->Apply(rowArgs);
BENCHMARK(BM_RowKernel_32f_C1)->Apply(rowArgs);

}  // namespace
