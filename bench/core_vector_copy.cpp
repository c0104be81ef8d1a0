// Vector copy and fill against the C library's memcpy and memset, single
// thread, from 64 bytes to 256 MiB (bytes per second counts the bytes
// written).
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/vector_copy.h"

namespace {

// Sweeps buffer sizes over copies and fills, with a bool template argument choosing the library or
// the C function, so both sides share buffers, loop and byte count. The second half calls the
// lower-level copy and fill directly and hands them a function that reports a cache size, which
// fixes that input whatever machine runs the benchmark.
void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n = 64; n <= (int64_t{256} << 20); n *= 8) b->Arg(n);
  // Steps of eight from 64 reach 128 MiB and then jump past the limit, so the 256 MiB end point is
  // added by hand.
  b->Arg(int64_t{256} << 20);
}

template <bool Library>
void BM_CopyBytes(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  // Filling both vectors here touches their memory before the timing starts.
  std::vector<uint8_t> src(n, 1), dst(n, 0);
  for (auto _ : state) {
    // Decided at compile time, so no branch is left in the timed loop.
    if constexpr (Library)
      pxlsCopy_8u(src.data(), dst.data(), static_cast<int>(n));
    else
      std::memcpy(dst.data(), src.data(), n);
    // Nothing reads dst afterwards; these two calls keep the compiler from dropping the writes.
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

template <bool Library>
void BM_FillBytes(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> dst(n, 0);
  for (auto _ : state) {
    if constexpr (Library)
      pxlsSet_8u(0x5A, dst.data(), static_cast<int>(n));
    else
      std::memset(dst.data(), 0x5A, n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_Set32f(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<float> dst(n / 4 + 1, 0.f);
  for (auto _ : state) {
    // The argument is in bytes but the length in floats: 64 bytes become 16 elements.
    pxlsSet_32f(1.5f, dst.data(), static_cast<int>(n / 4));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  // Rounds down to whole floats, so just the bytes written are counted.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n / 4 * 4));
}

BENCHMARK(BM_CopyBytes<true>)->Name("BM_pxlsCopy_8u")->Apply(sizes);
BENCHMARK(BM_CopyBytes<false>)->Name("BM_memcpy")->Apply(sizes);
BENCHMARK(BM_FillBytes<true>)->Name("BM_pxlsSet_8u")->Apply(sizes);
BENCHMARK(BM_FillBytes<false>)->Name("BM_memset")->Apply(sizes);
BENCHMARK(BM_Set32f)->Name("BM_pxlsSet_32f")->Apply(sizes);

}  // namespace

// The streaming paths as a processor whose probe reports this machine's
// last-level cache (32 MiB) would take them.
namespace {

int64_t lastLevelCache() { return int64_t{32} << 20; }

void largeSizes(benchmark::internal::Benchmark* b) {
  // Half, four times and eight times the reported 32 MiB, so both sides of that size are measured.
  for (int64_t n : {int64_t{16} << 20, int64_t{128} << 20, int64_t{256} << 20}) b->Arg(n);
}

void BM_CopyStreamed(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> src(n, 1), dst(n, 0);
  for (auto _ : state) {
    ownsCopy_8u(src.data(), dst.data(), n, lastLevelCache);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_FillStreamed(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> dst(n, 0);
  for (auto _ : state) {
    ownsSet_8u(0x5A, dst.data(), n, lastLevelCache);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

BENCHMARK(BM_CopyStreamed)->Name("BM_ownsCopy_8u_probe32MiB")->Apply(largeSizes);
BENCHMARK(BM_FillStreamed)->Name("BM_ownsSet_8u_probe32MiB")->Apply(largeSizes);

}  // namespace
