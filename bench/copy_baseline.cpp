// The machine's copy bandwidth: the yardstick every family's throughput is
// compared with, for the bytes that family moves.
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

void BM_MemcpyBaseline(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  // Read plus write.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes) * 2);
}
BENCHMARK(BM_MemcpyBaseline)->RangeMultiplier(4)->Range(64 << 10, 256 << 20);

// The same copy on the frame sizes, for the bytes a pixel that one-channel
// filters read plus write: 8u -> 8u/8s 2, 8u -> 16s and 16s -> 8u 3,
// 16s -> 16s 4, 32f -> 32f 8.
const bool frameBaselines = [] {
  for (int bytes : {2, 3, 4, 8})
    for (auto [w, h] : pxlbench::kFrames)
      benchmark::RegisterBenchmark(("BM_FrameCopyBaseline/" + std::to_string(bytes) + "B").c_str(),
                                   pxlbench::copyBaseline, bytes)
          ->ArgNames({"w", "h"})
          ->Args({w, h})
          ->UseRealTime();
  return true;
}();

}  // namespace
