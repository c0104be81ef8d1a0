// The integer separable pipelines as an 8-bit filter uses them: the 8u->16s
// row pass and the 16s->8u column pass, for 3, 5 and 9 taps. Each pass reads
// one image and writes another (1 + 2 or 2 + 1 bytes a pixel), so the memcpy
// baseline for 1.5 x W x H bytes (3 x W x H moved) is its yardstick.
#include <algorithm>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

struct Separable8u {
  int W, H, k;
  std::vector<uint8_t> src, dst;
  std::vector<int16_t> mid, taps;
  std::vector<int16_t*> midRows;
  std::vector<const int16_t*> colRows;
  std::vector<uint8_t> rowBuffer, columnBuffer;
  Separable8u(int w, int h, int kk)
      : W(w), H(h), k(kk), src(size_t(w) * h, 100), dst(size_t(w) * h), mid(size_t(w) * h),
        taps(kk, 1), midRows(h), colRows(h + kk - 1) {
    for (int y = 0; y < h; ++y) midRows[y] = mid.data() + size_t(y) * w;
    // The column pass repeats the edge rows above and below.
    for (int i = 0; i < h + k - 1; ++i) colRows[i] = midRows[std::clamp(i - k / 2, 0, h - 1)];
    int size = 0;
    pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R({w, h}, k, &size);
    rowBuffer.resize(size);
    pxliFilterColumnPipelineGetBufferSize_16s8u_C1R({w, h}, k, &size);
    columnBuffer.resize(size);
  }
  void rowPass() {
    pxliFilterRowBorderPipeline_8u16s_C1R(src.data(), W, midRows.data(), {W, H}, taps.data(), k,
                                          k / 2, BorderReplicate, 0, 1, rowBuffer.data());
  }
  void columnPass() {
    pxliFilterColumnPipeline_16s8u_C1R(colRows.data(), dst.data(), W, {W, H}, taps.data(), k,
                                       k * k, columnBuffer.data());
  }
};

template <int Pass>  // 0 row, 1 column
void BM_PipelineInt(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), k = state.range(3);
  pxlbench::ThreadScope threads(state.range(2));
  Separable8u f(W, H, k);
  for (auto _ : state) {
    if (Pass == 0) f.rowPass();
    else f.columnPass();
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 3);
}

void shapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int k : {3, 5, 9})
      for (int threads : {1, 4, 0}) b->Args({w, h, threads, k});
  b->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
}

BENCHMARK(BM_PipelineInt<0>)->Name("BM_RowPipeline8u16s")->Apply(shapes);
BENCHMARK(BM_PipelineInt<1>)->Name("BM_ColumnPipeline16s8u")->Apply(shapes);

}  // namespace
