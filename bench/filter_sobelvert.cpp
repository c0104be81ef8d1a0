// The Sobel derivative across x with border, 3x3 and 5x5, 8u -> 16s and
// 32f, one thread and the whole team. Each call reads the source once and
// writes the destination once: the yardstick is the copy of those bytes.
#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

template <bool Float>
void BM_SobelVertBorder(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), mask = state.range(3);
  pxlbench::ThreadScope threads(state.range(2));
  using S = std::conditional_t<Float, float, uint8_t>;
  using D = std::conditional_t<Float, float, int16_t>;
  std::vector<S> src(size_t(W) * H);
  std::vector<D> dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = S(i * 7 % 251);
  int size = 0;
  if constexpr (Float) pxliFilterSobelVertGetBufferSize_32f_C1R({W, H}, mask, &size);
  else pxliFilterSobelVertGetBufferSize_8u16s_C1R({W, H}, mask, &size);
  std::vector<uint8_t> buffer(size);
  for (auto _ : state) {
    if constexpr (Float)
      pxliFilterSobelVertBorder_32f_C1R(src.data(), W * 4, dst.data(), W * 4, {W, H}, mask,
                                        BorderReplicate, 0.0f, buffer.data());
    else
      pxliFilterSobelVertBorder_8u16s_C1R(src.data(), W, dst.data(), W * 2, {W, H}, mask,
                                          BorderReplicate, 0, buffer.data());
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * int64_t(sizeof(S) + sizeof(D)));
}

void shapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int mask : {33, 55})
      for (int threads : {1, 0}) b->Args({w, h, threads, mask});
  b->ArgNames({"w", "h", "threads", "mask"})->UseRealTime();
}

BENCHMARK(BM_SobelVertBorder<false>)->Name("BM_SobelVertBorder_8u16s")->Apply(shapes);
BENCHMARK(BM_SobelVertBorder<true>)->Name("BM_SobelVertBorder_32f")->Apply(shapes);

}  // namespace
