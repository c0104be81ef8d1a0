// Image copy of whole frames, single thread, against a row loop of memcpy
// timed in the same iterations: 8u C1, 8u C3 and 32f C1 at 1920x1080 and
// 4096x4096, rows padded to a 64-byte multiple plus 64 so the region is not
// one contiguous run.
#include <chrono>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/image_copy.h"

namespace {

struct Frame {
  int w, h, pixelBytes;
  int rowBytes() const { return w * pixelBytes; }
  int step() const { return (rowBytes() + 63) / 64 * 64 + 64; }
};

Frame frameOf(const benchmark::State& state) {
  const int kind = static_cast<int>(state.range(2));
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
          kind == 0   ? 1
          : kind == 1 ? 3
                      : 4};
}

void frames(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int kind : {0, 1, 2}) b->Args({w, h, kind});
  b->ArgNames({"w", "h", "8uC1_8uC3_32fC1"});
}

// One pair of buffers, large enough for every frame, shared by the library
// and the memcpy rows: with fresh allocations per run the two sides of a
// ratio copied different pages.
struct Buffers {
  std::vector<uint8_t> src, dst;
};
Buffers& sharedBuffers(size_t bytes) {
  static Buffers b;
  if (b.src.size() < bytes) {
    b.src.assign(bytes, 1);
    b.dst.assign(bytes, 0);
  }
  return b;
}

void copyWithLibrary(const Frame& f, int kind, const uint8_t* src, uint8_t* dst) {
  const RoiSize roi{f.w, f.h};
  switch (kind) {
    case 0: pxliCopy_8u_C1R(src, f.step(), dst, f.step(), roi); break;
    case 1: pxliCopy_8u_C3R(src, f.step(), dst, f.step(), roi); break;
    default:
      pxliCopy_32f_C1R(reinterpret_cast<const float*>(src), f.step(), reinterpret_cast<float*>(dst),
                       f.step(), roi);
  }
}

void copyWithMemcpy(const Frame& f, const uint8_t* src, uint8_t* dst) {
  for (int y = 0; y < f.h; ++y)
    std::memcpy(dst + static_cast<size_t>(f.step()) * y, src + static_cast<size_t>(f.step()) * y,
                f.rowBytes());
}

// The library's copy and the memcpy rows take turns within every iteration
// (which goes first alternates), so a busy spell of the machine falls on
// both alike. The time reported is the library's; memcpyRows_ns is the
// other side's and vsMemcpy the memcpy time over the library's (above 1:
// the library is faster).
void BM_ImageCopy(benchmark::State& state) {
  const Frame f = frameOf(state);
  const int kind = static_cast<int>(state.range(2));
  Buffers& buffers = sharedBuffers(static_cast<size_t>(Frame{4096, 4096, 4}.step()) * 4096);
  const uint8_t* src = buffers.src.data();
  uint8_t* dst = buffers.dst.data();
  using Clock = std::chrono::steady_clock;
  double libSeconds = 0, memcpySeconds = 0;
  bool libraryFirst = true;
  for (auto _ : state) {
    double times[2];
    for (int turn = 0; turn < 2; ++turn) {
      const bool library = (turn == 0) == libraryFirst;
      const auto t0 = Clock::now();
      if (library)
        copyWithLibrary(f, kind, src, dst);
      else
        copyWithMemcpy(f, src, dst);
      benchmark::DoNotOptimize(dst);
      benchmark::ClobberMemory();
      times[library ? 0 : 1] = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    libraryFirst = !libraryFirst;
    libSeconds += times[0];
    memcpySeconds += times[1];
    state.SetIterationTime(times[0]);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["memcpyRows_ns"] = memcpySeconds / n * 1e9;
  state.counters["vsMemcpy"] = libSeconds > 0 ? memcpySeconds / libSeconds : 0;
  pxlbench::setThroughput(state, static_cast<int64_t>(f.w) * f.h,
                          static_cast<int64_t>(f.rowBytes()) * f.h);
}

BENCHMARK(BM_ImageCopy)->Name("BM_pxliCopyVsMemcpy")->Apply(frames)->UseManualTime();

// Each side alone, for comparing trees with the same benchmark; run them
// with --benchmark_enable_random_interleaving=true on a shared machine.
template <bool Library>
void BM_ImageCopyAlone(benchmark::State& state) {
  const Frame f = frameOf(state);
  const int kind = static_cast<int>(state.range(2));
  Buffers& buffers = sharedBuffers(static_cast<size_t>(Frame{4096, 4096, 4}.step()) * 4096);
  for (auto _ : state) {
    if constexpr (Library)
      copyWithLibrary(f, kind, buffers.src.data(), buffers.dst.data());
    else
      copyWithMemcpy(f, buffers.src.data(), buffers.dst.data());
    benchmark::DoNotOptimize(buffers.dst.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(f.w) * f.h,
                          static_cast<int64_t>(f.rowBytes()) * f.h);
}
BENCHMARK(BM_ImageCopyAlone<true>)->Name("BM_pxliCopy")->Apply(frames);
BENCHMARK(BM_ImageCopyAlone<false>)->Name("BM_memcpyRows")->Apply(frames);

void BM_ImageSet(benchmark::State& state) {
  const Frame f{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1};
  std::vector<uint8_t> dst(static_cast<size_t>(f.step()) * f.h, 0);
  for (auto _ : state) {
    pxliSet_8u_C1R(7, dst.data(), f.step(), {f.w, f.h});
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(f.w) * f.h, static_cast<int64_t>(f.w) * f.h);
}
BENCHMARK(BM_ImageSet)->Name("BM_pxliSet_8u_C1R")->Args({1920, 1080})->Args({4096, 4096});

}  // namespace
