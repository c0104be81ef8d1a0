// Shared pieces of the benchmarks: image sizes, thread settings and the
// throughput counters every family reports.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// The internal view of the public header: the benchmarks link the
// implementations directly, and the border names below come from it.
#include "core/pxl_internal.h"
#include "pxlcore.h"

namespace pxlbench {

// Realistic frame sizes: 640x480, 1920x1080 and 4096x4096.
inline constexpr std::pair<int, int> kFrames[] = {{640, 480}, {1920, 1080}, {4096, 4096}};

inline void frameSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : kFrames)
    for (int threads : {1, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

// The border types every filter with border takes, by the names the
// benchmarks carry; each family adds the in-memory form it takes.
struct NamedBorder {
  int border;
  const char* name;
};
inline constexpr NamedBorder kBorderTypes[] = {{BorderConst, "const"},
                                               {BorderReplicate, "replicate"},
                                               {BorderWrap, "wrap"},
                                               {BorderMirror, "mirror"},
                                               {BorderMirrorRepeat, "mirrorRepeat"}};

// threads = 0 means the whole team the machine offers. The core services fix
// their thread limit at the first query, so it is queried here before the
// count is lowered; otherwise a first benchmark on one thread would cap every
// later team at one.
struct ThreadScope {
  explicit ThreadScope(int threads) : saved(omp_get_max_threads()) {
    int limit = 1;
    pxlGetNumThreads(&limit);
    if (threads > 0) omp_set_num_threads(threads);
  }
  ~ThreadScope() { omp_set_num_threads(saved); }
  int saved;
};

// Megapixels per second and bytes moved per second.
inline void setThroughput(benchmark::State& state, int64_t pixels, int64_t bytesMoved) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixels) * 1e-6,
                                              benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * bytesMoved);
}

// memcpy of half the bytes a filter reads and writes on a w x h frame
// (Args: w, h), so that the bytes moved match: the yardstick beside a
// family's throughput on the same frame, measured in the same run.
inline void copyBaseline(benchmark::State& state, int bytesPerPixel) {
  const int64_t pixels = state.range(0) * state.range(1);
  const size_t bytes = static_cast<size_t>(pixels * bytesPerPixel / 2);
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  setThroughput(state, pixels, static_cast<int64_t>(bytes) * 2);
}

// memcpy of `readBytes` into a block of their own plus one of `writeBytes`,
// the yardstick of a step that reads and writes different amounts (a
// pyramid step reads four times what it writes, or the reverse); threads as
// in ThreadScope, the team splitting both copies by rows of 64 KiB.
inline void copyBytes(benchmark::State& state, int64_t readBytes, int64_t writeBytes) {
  const int64_t n = std::max(readBytes, writeBytes), chunk = 65536;
  std::vector<char> a(static_cast<size_t>(n), 1), b(static_cast<size_t>(n), 0);
  auto copy = [&](int64_t bytes) {
#pragma omp parallel for schedule(static)
    for (int64_t at = 0; at < bytes; at += chunk)
      std::memcpy(b.data() + at, a.data() + at, static_cast<size_t>(std::min(chunk, bytes - at)));
  };
  for (auto _ : state) {
    // Half the bytes copied are the step's reads, half its writes.
    copy((readBytes + writeBytes) / 2);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (readBytes + writeBytes));
}

}  // namespace pxlbench
