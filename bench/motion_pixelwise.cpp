// Absolute differences and accumulation into float images, one thread and
// the whole team, against a plain copy of the bytes each moves.
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Times pixelwise operations on constant images over two frame sizes and three thread settings.
// Each benchmark allocates its images first, then hands a lambda to a shared runner that sets the
// thread count, loops and reports throughput. The bytes a pixel are passed by hand and must match
// the images the operation reads and writes, or the comparison with the memcpy baseline at the end
// is skewed.
void sizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 4, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

template <class T>
std::vector<T> image(int w, int h, T v) {
  return std::vector<T>(size_t(w) * h, v);
}

// The thread setting lives as long as this function, so it covers the whole loop; the caller's
// buffers are already filled by then, which keeps first-touch page costs out of the timing.
template <class T, class Call>
void run(benchmark::State& state, int64_t bytesPerPixel, Call&& call) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  for (auto _ : state) {
    call(w, h);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * bytesPerPixel);
}

void BM_AbsDiff_8u_C1R(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto a = image<uint8_t>(w, h, 3), b = image<uint8_t>(w, h, 200), d = image<uint8_t>(w, h, 0);
  // 3 bytes a pixel: two 8-bit sources read and one 8-bit result written. The same count gives 6
  // for 16u and 12 for 32f.
  run<uint8_t>(state, 3, [&](int w, int h) {
    pxliAbsDiff_8u_C1R(a.data(), w, b.data(), w, d.data(), w, {w, h});
  });
}
BENCHMARK(BM_AbsDiff_8u_C1R)->Apply(sizes);

void BM_AbsDiff_16u_C1R(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto a = image<uint16_t>(w, h, 3), b = image<uint16_t>(w, h, 60000), d = image<uint16_t>(w, h, 0);
  run<uint16_t>(state, 6, [&](int w, int h) {
    // Steps are in bytes, hence 2 * w for 16-bit elements: 3840 at a width of 1920.
    pxliAbsDiff_16u_C1R(a.data(), 2 * w, b.data(), 2 * w, d.data(), 2 * w, {w, h});
  });
}
BENCHMARK(BM_AbsDiff_16u_C1R)->Apply(sizes);

void BM_AbsDiff_32f_C1R(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto a = image<float>(w, h, 3), b = image<float>(w, h, 200), d = image<float>(w, h, 0);
  run<float>(state, 12, [&](int w, int h) {
    pxliAbsDiff_32f_C1R(a.data(), 4 * w, b.data(), 4 * w, d.data(), 4 * w, {w, h});
  });
}
BENCHMARK(BM_AbsDiff_32f_C1R)->Apply(sizes);

void BM_AddWeighted_8u32f_C1IR(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto s = image<uint8_t>(w, h, 90);
  auto acc = image<float>(w, h, 10.0f);
  // 9 bytes: 1 for the source, 4 to read the accumulator and 4 to write it back. The accumulator
  // is not reset, so its contents carry over between iterations.
  run<float>(state, 9, [&](int w, int h) {
    pxliAddWeighted_8u32f_C1IR(s.data(), w, acc.data(), 4 * w, {w, h}, 0.05f);
  });
}
BENCHMARK(BM_AddWeighted_8u32f_C1IR)->Apply(sizes);

void BM_AddProduct_32f_C1IMR(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto a = image<float>(w, h, 1.5f), b = image<float>(w, h, 0.5f), acc = image<float>(w, h, 0.0f);
  std::vector<uint8_t> m(size_t(w) * h);
  // Alternates runs of 7 zeros and 7 set bytes by flat index. As 1920 is 2 more than a multiple of
  // 14, the pattern shifts by 2 from row to row.
  for (size_t i = 0; i < m.size(); ++i) m[i] = (i / 7) % 2 ? 255 : 0;
  // 17 bytes: 4 + 4 for the factors, 1 for the mask, and 4 + 4 to read and write the accumulator,
  // counted for masked-out pixels too.
  run<float>(state, 17, [&](int w, int h) {
    pxliAddProduct_32f_C1IMR(a.data(), 4 * w, b.data(), 4 * w, m.data(), w, acc.data(), 4 * w,
                             {w, h});
  });
}
BENCHMARK(BM_AddProduct_32f_C1IMR)->Apply(sizes);

// The yardstick: one memcpy of kBytes per pixel (read and write counted).
template <int kBytes>
void BM_MotionCopyBaseline(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const size_t bytes = size_t(w) * h * kBytes;
  std::vector<char> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(bytes) * 2);
}
// Only the first two arguments are read; the trailing 1 fills the place of the thread count, as
// memcpy runs on the calling thread.
BENCHMARK(BM_MotionCopyBaseline<1>)->Args({1920, 1080, 1})->Args({4096, 4096, 1})->UseRealTime();
BENCHMARK(BM_MotionCopyBaseline<4>)->Args({1920, 1080, 1})->Args({4096, 4096, 1})->UseRealTime();

}  // namespace
