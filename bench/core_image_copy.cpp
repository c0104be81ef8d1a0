// Image copy of whole frames, single thread, against a row loop of memcpy:
// 8u C1, 8u C3 and 32f C1 at 1920x1080 and 4096x4096, rows padded to a
// 64-byte multiple plus 64 so the region is not one contiguous run.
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

template <bool Library>
void BM_ImageCopy(benchmark::State& state) {
  const Frame f = frameOf(state);
  Buffers& buffers = sharedBuffers(static_cast<size_t>(Frame{4096, 4096, 4}.step()) * 4096);
  std::vector<uint8_t>& src = buffers.src;
  std::vector<uint8_t>& dst = buffers.dst;
  for (auto _ : state) {
    if constexpr (Library) {
      const RoiSize roi{f.w, f.h};
      switch (state.range(2)) {
        case 0: pxliCopy_8u_C1R(src.data(), f.step(), dst.data(), f.step(), roi); break;
        case 1: pxliCopy_8u_C3R(src.data(), f.step(), dst.data(), f.step(), roi); break;
        default:
          pxliCopy_32f_C1R(reinterpret_cast<const float*>(src.data()), f.step(),
                           reinterpret_cast<float*>(dst.data()), f.step(), roi);
      }
    } else {
      for (int y = 0; y < f.h; ++y)
        std::memcpy(dst.data() + static_cast<size_t>(f.step()) * y,
                    src.data() + static_cast<size_t>(f.step()) * y, f.rowBytes());
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(f.w) * f.h,
                          static_cast<int64_t>(f.rowBytes()) * f.h);
}

BENCHMARK(BM_ImageCopy<true>)->Name("BM_pxliCopy")->Apply(frames);
BENCHMARK(BM_ImageCopy<false>)->Name("BM_memcpyRows")->Apply(frames);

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
