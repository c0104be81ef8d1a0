// A separable float filter run as the row pass then the column pass, for a
// 5x5, a 15-tap and a 31-tap kernel. Each pass reads and writes one float
// image, so the memcpy baseline for 8 x W x H bytes is its yardstick.
#include <algorithm>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

struct Separable {
  int W, H, k;
  std::vector<float> src, mid, dst, taps;
  std::vector<float*> midRows;
  std::vector<const float*> colRows;
  std::vector<uint8_t> buffer;
  Separable(int w, int h, int kk)
      : W(w), H(h), k(kk), src(size_t(w) * h, 1.0f), mid(size_t(w) * h), dst(size_t(w) * h),
        taps(kk, 1.0f / kk), midRows(h), colRows(h + kk - 1) {
    for (int y = 0; y < h; ++y) midRows[y] = mid.data() + size_t(y) * w;
    // The column pass repeats the edge rows above and below.
    for (int i = 0; i < h + k - 1; ++i) colRows[i] = midRows[std::clamp(i - k / 2, 0, h - 1)];
    int size = 0;
    pxliFilterRowBorderPipelineGetBufferSize_32f_C1R({w, h}, k, &size);
    buffer.resize(size);
  }
  void rowPass() {
    pxliFilterRowBorderPipeline_32f_C1R(src.data(), W * 4, midRows.data(), {W, H}, taps.data(), k,
                                        k / 2, BorderReplicate, 0.0f, buffer.data());
  }
  void columnPass() {
    pxliFilterColumnPipeline_32f_C1R(colRows.data(), dst.data(), W * 4, {W, H}, taps.data(), k,
                                     buffer.data());
  }
};

template <int Pass>  // 0 row, 1 column, 2 both
void BM_SeparablePipeline32f(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), k = state.range(3);
  pxlbench::ThreadScope threads(state.range(2));
  Separable f(W, H, k);
  for (auto _ : state) {
    if (Pass != 1) f.rowPass();
    if (Pass != 0) f.columnPass();
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 8 * (Pass == 2 ? 2 : 1));
}

void shapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int k : {5, 15, 31})
      for (int threads : {1, 0}) b->Args({w, h, threads, k});
  b->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
}

BENCHMARK(BM_SeparablePipeline32f<0>)->Name("BM_RowPipeline32f")->Apply(shapes);
BENCHMARK(BM_SeparablePipeline32f<1>)->Name("BM_ColumnPipeline32f")->Apply(shapes);
BENCHMARK(BM_SeparablePipeline32f<2>)->Name("BM_SeparableFilter32f")->Apply(shapes);

}  // namespace
