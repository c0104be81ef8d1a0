// The machine's copy bandwidth: the yardstick every family's throughput is
// compared with, for the bytes that family moves.
#include <cstring>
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

}  // namespace
