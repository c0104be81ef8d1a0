// Flood fills and marker labelling: one large region, 50% binary noise, the
// floating-range fill on a smooth natural-looking image (4096 x 4096), and
// labelling of random binary images and blobs on the realistic frames.
// Throughput is counted in pixels of the whole image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

constexpr int kW = 4096, kH = 4096;

std::vector<uint8_t> binaryNoise(int w, int h, int percentOnes, uint32_t seed) {
  std::vector<uint8_t> v(static_cast<size_t>(w) * h);
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pct(0, 99);
  for (auto& p : v) p = pct(gen) < percentOnes ? 1 : 0;
  return v;
}

// Smooth shading with a little grain: long ramps the floating range follows.
std::vector<uint8_t> naturalImage(int w, int h) {
  std::vector<uint8_t> v(static_cast<size_t>(w) * h);
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> grain(-1, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double s = 128 + 60 * std::sin(x * 0.0031) * std::cos(y * 0.0023) +
                       40 * std::sin((x + 2 * y) * 0.0007);
      v[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(s) + grain(gen));
    }
  return v;
}

using Fill8 = StatusCode (*)(uint8_t*, int, RoiSize, ImagePoint, uint8_t, FloodFillRegion*,
                             uint8_t*);

// Fills the seed's region with 2 and back with the seed's value, so every
// iteration fills the same region of the same image.
void fillBackAndForth(benchmark::State& state, std::vector<uint8_t> img, Fill8 fill) {
  int bytes = 0;
  pxliFloodFillGetSize({kW, kH}, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  // The seed: the first pixel along the middle row whose region covers a
  // quarter of the image (noise leaves many small regions).
  ImagePoint seed{kW / 2, kH / 2};
  FloodFillRegion r{};
  for (int x = 0; x < kW; x += 61) {
    std::vector<uint8_t> trial = img;
    fill(trial.data(), kW, {kW, kH}, {x, kH / 2}, 2, &r, buf.data());
    if (r.area * 4 >= double(kW) * kH) {
      seed = {x, kH / 2};
      break;
    }
  }
  const uint8_t original = img[static_cast<size_t>(seed.y) * kW + seed.x];
  bool forth = true;
  for (auto _ : state) {
    fill(img.data(), kW, {kW, kH}, seed, forth ? uint8_t(2) : original, &r, buf.data());
    forth = !forth;
    benchmark::ClobberMemory();
  }
  state.counters["area"] = r.area;
  pxlbench::setThroughput(state, int64_t{kW} * kH, int64_t{kW} * kH);
}

void BM_FloodFillLargeRegion_8u(benchmark::State& state) {
  fillBackAndForth(state, std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0),
                   state.range(0) == 4 ? pxliFloodFill_4Con_8u_C1IR : pxliFloodFill_8Con_8u_C1IR);
}
BENCHMARK(BM_FloodFillLargeRegion_8u)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("conn")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Binary noise: at 50% ones the 8-connected region of the centre spans most
// of the image; 4-connected regions only percolate above about 59%, so the
// 4-connected fill also runs on 65% noise.
void BM_FloodFillNoise_8u(benchmark::State& state) {
  fillBackAndForth(state, binaryNoise(kW, kH, static_cast<int>(state.range(0)), 5),
                   state.range(1) == 4 ? pxliFloodFill_4Con_8u_C1IR : pxliFloodFill_8Con_8u_C1IR);
}
BENCHMARK(BM_FloodFillNoise_8u)
    ->Args({50, 8})
    ->Args({65, 4})
    ->ArgNames({"percent", "conn"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FloodFillGrad_Natural_8u(benchmark::State& state) {
  const auto pristine = naturalImage(kW, kH);
  std::vector<uint8_t> img = pristine;
  int bytes = 0;
  pxliFloodFillGetSize_Grad({kW, kH}, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  auto fill = state.range(0) == 4 ? pxliFloodFill_Grad4Con_8u_C1IR : pxliFloodFill_Grad8Con_8u_C1IR;
  FloodFillRegion r{};
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(img.data(), pristine.data(), img.size());
    state.ResumeTiming();
    fill(img.data(), kW, {kW, kH}, {kW / 2, kH / 2}, 0, 1, 1, &r, buf.data());
    benchmark::ClobberMemory();
  }
  state.counters["area"] = r.area;
  pxlbench::setThroughput(state, int64_t{kW} * kH, int64_t{kW} * kH);
}
BENCHMARK(BM_FloodFillGrad_Natural_8u)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("conn")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Labelling of binary noise (density 10%, 50%, 90%) and of random blobs
// (noise smoothed, then cut at its median: large groups, long runs), 8u and
// 16u markers, on the realistic frames, one thread and the team (density 0
// names the blobs). Labelling
// a labelled image does the same work again, so the image is not restored.
std::vector<uint8_t> randomBlobs(int w, int h, uint32_t seed) {
  std::vector<uint8_t> noise = binaryNoise(w, h, 50, seed);
  std::vector<int> sum(noise.size());
  const int r = 4;
  // Box sums of (2r + 1)^2 pixels, rows then columns, clamped at the edges.
  std::vector<int> rows(noise.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int s = 0;
      for (int d = -r; d <= r; ++d) s += noise[size_t(y) * w + std::clamp(x + d, 0, w - 1)];
      rows[size_t(y) * w + x] = s;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int s = 0;
      for (int d = -r; d <= r; ++d) s += rows[size_t(std::clamp(y + d, 0, h - 1)) * w + x];
      sum[size_t(y) * w + x] = s;
    }
  std::vector<uint8_t> v(noise.size());
  const int half = (2 * r + 1) * (2 * r + 1) / 2;
  for (size_t i = 0; i < v.size(); ++i) v[i] = sum[i] > half ? uint8_t(1 + i % 200) : 0;
  return v;
}

template <class T>
void BM_LabelMarkers(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int density = static_cast<int>(state.range(2));
  const int norm = static_cast<int>(state.range(3));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(4)));
  const auto bytes8 = density == 0 ? randomBlobs(w, h, 9) : binaryNoise(w, h, density, 9);
  std::vector<T> img(bytes8.begin(), bytes8.end());
  int bytes = 0;
  pxliLabelMarkersGetBufferSize_8u_C1R({w, h}, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  int count = 0;
  const int step = w * static_cast<int>(sizeof(T));
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      pxliLabelMarkers_8u_C1IR(img.data(), step, {w, h}, 1, 254, norm, &count, buf.data());
    else
      pxliLabelMarkers_16u_C1IR(img.data(), step, {w, h}, 1, 65534, norm, &count, buf.data());
    benchmark::ClobberMemory();
  }
  state.counters["groups"] = count;
  pxlbench::setThroughput(state, int64_t{w} * h, int64_t{w} * h * 2 * int64_t(sizeof(T)));
}

void labelCases(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int density : {0, 10, 50, 90})
      for (int norm : {0, 1})
        for (int threads : {1, 0}) b->Args({w, h, density, norm, threads});
  b->ArgNames({"w", "h", "density", "norm", "threads"})
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LabelMarkers<uint8_t>)->Name("BM_LabelMarkers_8u")->Apply(labelCases);
BENCHMARK(BM_LabelMarkers<uint16_t>)->Name("BM_LabelMarkers_16u")->Apply(labelCases);

}  // namespace

namespace {
// Full rows every third row with one-pixel teeth between: more runs pending
// at once than the span stack of the queried buffer holds.
void BM_FloodFillComb_8u(benchmark::State& state) {
  const int period = static_cast<int>(state.range(0));
  std::vector<uint8_t> img(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      img[static_cast<size_t>(y) * kW + x] = (y % period == 1 || x % 2 == 0) ? 1 : 0;
  fillBackAndForth(state, std::move(img), pxliFloodFill_4Con_8u_C1IR);
}
BENCHMARK(BM_FloodFillComb_8u)
    ->Arg(2)
    ->Arg(3)
    ->Arg(64)
    ->ArgName("period")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace
