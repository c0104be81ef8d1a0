// The two foreground models in frames per second on VGA and 720p video:
// two noisy frames of a static scene, alternated.
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Measures frame rates of two foreground models, each fed two frames in turn that share a pattern
// and differ only in noise. The state is initialised from the first frame and then carried through
// the iterations, so the timings include a model that keeps evolving. The Gaussian model does its
// work in one call per frame, while the histogram model classifies first and then updates with the
// resulting mask.
void frameSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) b->Args({w, h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::vector<uint8_t> noisyFrame(int w, int h, int ch, uint32_t seed) {
  std::vector<uint8_t> f(size_t(w) * h * ch);
  std::mt19937 gen(seed);
  // The sum runs from 60 to 153 (60 + 89 + 4), so it fits a byte; with equal sizes, two seeds
  // differ by at most 4 at any element.
  for (size_t i = 0; i < f.size(); ++i) f[i] = uint8_t(60 + (i * 7) % 90 + gen() % 5);
  return f;
}

// The init calls take this argument by address, so it has to be an object and not a literal.
const int kModel = 0;

template <int C>
void BM_ForegroundGaussian(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const auto f0 = noisyFrame(w, h, C, 1), f1 = noisyFrame(w, h, C, 2);
  std::vector<uint8_t> ref(size_t(w) * h * C), mask(size_t(w) * h);
  ForegroundGaussianState* s = nullptr;
  auto init =
      C == 1 ? pxliForegroundGaussianInitAlloc_8u_C1R : pxliForegroundGaussianInitAlloc_8u_C3R;
  auto update = C == 1 ? pxliForegroundGaussian_8u_C1R : pxliForegroundGaussian_8u_C3R;
  init(f0.data(), w * C, {w, h}, &kModel, &s);
  int n = 0;
  for (auto _ : state) {
    // Even iterations take f0 and odd ones f1, starting with the frame the state was built from.
    const auto& f = (n++ & 1) ? f1 : f0;
    // Image steps are w * C bytes but the mask has one byte a pixel: 3840 against 1280 for three
    // channels at w = 1280.
    update(f.data(), w * C, ref.data(), w * C, mask.data(), w, {w, h}, s);
    benchmark::ClobberMemory();
  }
  pxliForegroundGaussianFree_8u_C1R(s);
  // The library multiplies the 1.0 by the iteration count and divides by the elapsed time: 200
  // frames in 4 s report 50.
  state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ForegroundGaussian<1>)->Apply(frameSizes);
BENCHMARK(BM_ForegroundGaussian<3>)->Apply(frameSizes);

template <int C>
void BM_ForegroundHistogram(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const auto f0 = noisyFrame(w, h, C, 1), f1 = noisyFrame(w, h, C, 2);
  std::vector<uint8_t> ref(size_t(w) * h * C), mask(size_t(w) * h);
  ForegroundHistogramState* s = nullptr;
  auto init =
      C == 1 ? pxliForegroundHistogramInitAlloc_8u_C1R : pxliForegroundHistogramInitAlloc_8u_C3R;
  auto classify = C == 1 ? pxliForegroundHistogram_8u_C1R : pxliForegroundHistogram_8u_C3R;
  auto update =
      C == 1 ? pxliForegroundHistogramUpdate_8u_C1R : pxliForegroundHistogramUpdate_8u_C3R;
  init(f0.data(), w * C, {w, h}, &kModel, &s);
  int n = 0;
  for (auto _ : state) {
    const auto& f = (n++ & 1) ? f1 : f0;
    classify(f.data(), w * C, mask.data(), w, {w, h}, s);
    // Must follow classify, since it takes the mask that call has just filled for the same frame.
    update(f.data(), w * C, mask.data(), w, ref.data(), w * C, {w, h}, s);
    benchmark::ClobberMemory();
  }
  pxliForegroundHistogramFree_8u_C1R(s);
  state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ForegroundHistogram<1>)->Apply(frameSizes);
BENCHMARK(BM_ForegroundHistogram<3>)->Apply(frameSizes);

}  // namespace
