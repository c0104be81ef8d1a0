// The float Gaussian border filter on 1920 x 1080 and 4096 x 4096 images
// with 5, 15 and 31 taps, one thread, four and the whole team (large images
// are cut into row bands). It reads and writes one float image: the
// yardstick is the copy of 8 W H bytes.
#include <utility>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

void BM_GaussBorder32f(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), k = state.range(3);
  pxlbench::ThreadScope threads(state.range(2));
  std::vector<float> src(size_t(W) * H), dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = float(i % 251);
  int size = 0;
  pxliFilterGaussGetBufferSize_32f_C1R({W, H}, k, &size);
  std::vector<uint8_t> buffer(size);
  for (auto _ : state) {
    pxliFilterGaussBorder_32f_C1R(src.data(), W * 4, dst.data(), W * 4, {W, H}, k, k / 6.0f,
                                  BorderReplicate, 0.0f, buffer.data());
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 8);
}

void shapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int k : {5, 15, 31})
      for (int threads : {1, 4, 0}) b->Args({w, h, threads, k});
  b->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
}

BENCHMARK(BM_GaussBorder32f)->Apply(shapes);

}  // namespace
