// Watershed roads and gradient segmentation on gradient-magnitude images of
// 1024x1024 and 4096x4096 with 10, 1,000 and 10,000 markers. The iterative
// road splits only when called inside a parallel region, so its team runs
// are made from the master of an outer team of that size. Each iteration
// also restores the marker image (a plain copy of w x h bytes). The 16u
// cases, and 8u cases of the same kind, flood point markers on a blurred
// random image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Holds the inputs of one run: src is the image to flood, seeds the untouched markers, and work
// the copy the library overwrites. The timed loops refill work from seeds, so seeds must stay
// unchanged after construction.
struct Scene {
  Scene(int w, int h, int markers)
      : src(size_t(w) * h), seeds(size_t(w) * h, 0), work(size_t(w) * h) {
    // Gradient magnitude of a smooth field of a few waves.
    std::vector<float> f(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        f[size_t(y) * w + x] = 60.0f * std::sin(x * 0.013f) + 50.0f * std::cos(y * 0.021f) +
                               40.0f * std::sin((x + y) * 0.007f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The neighbours are clamped to the image, so inside it the difference spans two pixels
        // and at a border only one. It is not halved; the scale below takes that in.
        const float gx =
            f[size_t(y) * w + std::min(x + 1, w - 1)] - f[size_t(y) * w + std::max(x - 1, 0)];
        const float gy =
            f[size_t(std::min(y + 1, h - 1)) * w + x] - f[size_t(std::max(y - 1, 0)) * w + x];
        // The waves keep |gx| under about 2.12 and |gy| under about 2.66, so the scaled sum peaks
        // near 40 x 4.78 = 191. The cap at 255 matters if the amplitudes or frequencies grow,
        // since the cast to 8 bits needs a value in range.
        src[size_t(y) * w + x] = uint8_t(std::min(255.0f, 40.0f * (std::fabs(gx) + std::fabs(gy))));
      }
    std::mt19937 gen(11);
    // Labels run from 1 to 250 and then start again, so marker 251 has label 1, and 0 is left for
    // unmarked pixels. Positions may repeat and a later marker replaces an earlier one, so the
    // image can hold fewer markers than asked for. The fixed generator seed gives the same layout
    // in each run.
    for (int i = 0; i < markers; ++i) seeds[gen() % seeds.size()] = uint8_t(1 + i % 250);
  }
  std::vector<uint8_t> src, seeds, work;
};

void sizes(benchmark::internal::Benchmark* b, bool threaded) {
  for (int side : {1024, 4096})
    for (int markers : {10, 1000, 10000})
      for (int threads : threaded ? std::vector<int>{1, 4, 0} : std::vector<int>{1})
        b->Args({side, markers, threads});
  b->ArgNames({"side", "markers", "threads"})->UseRealTime()->Unit(benchmark::kMillisecond);
}
// Apply takes a function of the benchmark alone, so these two wrappers fix the flag.
void threadedSizes(benchmark::internal::Benchmark* b) { sizes(b, true); }
void serialSizes(benchmark::internal::Benchmark* b) { sizes(b, false); }

// norm 0..3 with flag 2 (iterative), or flag 1 (priority queue, norm 1).
template <int Norm, int Flag>
void BM_Watershed(benchmark::State& state) {
  const int side = int(state.range(0));
  pxlbench::ThreadScope threads(int(state.range(2)));
  Scene s(side, side, int(state.range(1)));
  int bytes = 0;
  pxliSegmentWatershedGetBufferSize_8u_C1R({side, side}, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  const int levels = omp_get_max_active_levels();
  // The call below is made inside a region, so a second active level must be allowed for the
  // library to open a team of its own there. The old limit is put back after the loop.
  omp_set_max_active_levels(2);
  for (auto _ : state) {
    // The flood writes its labels into work, so without this copy the second iteration would start
    // from an image that is already labelled.
    std::memcpy(s.work.data(), s.seeds.data(), s.seeds.size());
#pragma omp parallel
    {
#pragma omp master
      // Only the master thread makes the call. The master construct has no barrier, so the other
      // threads go straight to the end of the region and wait there.
      pxliSegmentWatershed_8u_C1IR(s.src.data(), side, s.work.data(), side, {side, side}, Norm,
                                   Flag, buf.data());
    }
    benchmark::DoNotOptimize(s.work.data());
  }
  omp_set_max_active_levels(levels);
  // Two bytes per pixel: one of the image and one of the 8u marker.
  pxlbench::setThroughput(state, int64_t(side) * side, int64_t(side) * side * 2);
}

void BM_SegmentGradient(benchmark::State& state) {
  const int side = int(state.range(0));
  Scene s(side, side, int(state.range(1)));
  int bytes = 0;
  pxliSegmentGradientGetBufferSize_8u_C1R({side, side}, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  for (auto _ : state) {
    std::memcpy(s.work.data(), s.seeds.data(), s.seeds.size());
    pxliSegmentGradient_8u_C1IR(s.src.data(), side, s.work.data(), side, {side, side}, 1, 0,
                                buf.data());
    benchmark::DoNotOptimize(s.work.data());
  }
  pxlbench::setThroughput(state, int64_t(side) * side, int64_t(side) * side * 2);
}

// 16u markers: point markers on a blurred random image (uniform noise box
// blurred twice over 7 x 7, stretched to 0..255), 1024 x 1024.
std::vector<uint8_t> blurredNoise(int w, int h) {
  std::mt19937 gen(7);
  std::vector<float> a(size_t(w) * h), b(a.size());
  for (auto& v : a) v = float(gen() % 256);
  // Each pass averages along rows from a into b, then along columns from b back into a. The result
  // is therefore in a, ready for the next pass.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        int n = 0;
        // Pixels outside the image are left out and n counts the rest, so the mean stays right at
        // the edges: x = 0 averages 4 pixels, x = 1 averages 5, and the inside 7. Since d = 0 is
        // always inside, n is never zero.
        for (int d = -3; d <= 3; ++d)
          if (x + d >= 0 && x + d < w) s += a[size_t(y) * w + x + d], ++n;
        b[size_t(y) * w + x] = s / n;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        int n = 0;
        for (int d = -3; d <= 3; ++d)
          if (y + d >= 0 && y + d < h) s += b[size_t(y + d) * w + x], ++n;
        a[size_t(y) * w + x] = s / n;
      }
  }
  // These are iterators into a, so a must not change until the stretch is done. The stretch
  // divides by their difference, which needs an image that is not flat.
  const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
  std::vector<uint8_t> out(a.size());
  // The cast drops the fraction. With a range of 100 to 150, a value of 125 gives 25 x 255 / 50 =
  // 127.5 and is stored as 127.
  for (size_t i = 0; i < a.size(); ++i) out[i] = uint8_t((a[i] - *lo) * 255.0f / (*hi - *lo));
  return out;
}

// Point markers on the blurred image, 8u or 16u markers.
StatusCode runWatershed(const uint8_t* s, uint8_t* m, int side, int norm, int flag, uint8_t* b) {
  return pxliSegmentWatershed_8u_C1IR(s, side, m, side, {side, side}, norm, flag, b);
}
// The marker pointer type selects the overload, which lets one benchmark template serve both
// widths. Steps are in bytes, so the 16u marker row is 2 * side: 2048 for a side of 1024.
StatusCode runWatershed(const uint8_t* s, uint16_t* m, int side, int norm, int flag, uint8_t* b) {
  return pxliSegmentWatershed_8u16u_C1IR(s, side, m, 2 * side, {side, side}, norm, flag, b);
}

template <class L, int Norm, int Flag>
void BM_WatershedPoints(benchmark::State& state) {
  const int side = 1024;
  pxlbench::ThreadScope threads(int(state.range(1)));
  const std::vector<uint8_t> src = blurredNoise(side, side);
  std::vector<L> seeds(size_t(side) * side, 0), work(seeds.size());
  std::mt19937 gen(11);
  // 8u labels repeat every 250 markers.
  for (int i = 0; i < int(state.range(0)); ++i)
    seeds[gen() % seeds.size()] = L(sizeof(L) == 1 ? 1 + i % 250 : 1 + i);
  int bytes = 0;
  // The buffer size has to come from the query that belongs to the marker type runWatershed will
  // pick.
  if (sizeof(L) == 1) {
    pxliSegmentWatershedGetBufferSize_8u_C1R({side, side}, &bytes);
  } else {
    pxliSegmentWatershedGetBufferSize_8u16u_C1R({side, side}, &bytes);
  }
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  const int levels = omp_get_max_active_levels();
  omp_set_max_active_levels(2);
  for (auto _ : state) {
    std::memcpy(work.data(), seeds.data(), seeds.size() * sizeof(L));
#pragma omp parallel
    {
#pragma omp master
      runWatershed(src.data(), work.data(), side, Norm, Flag, buf.data());
    }
    benchmark::DoNotOptimize(work.data());
  }
  omp_set_max_active_levels(levels);
  // One image byte plus one marker per pixel, so 2 bytes for 8u markers and 3 for 16u.
  pxlbench::setThroughput(state, int64_t(side) * side, int64_t(side) * side * (1 + sizeof(L)));
}
template <int Norm, int Flag>
void BM_Watershed16u(benchmark::State& state) {
  BM_WatershedPoints<uint16_t, Norm, Flag>(state);
}
template <int Norm, int Flag>
void BM_Watershed8u(benchmark::State& state) {
  BM_WatershedPoints<uint8_t, Norm, Flag>(state);
}
// The side is fixed in the benchmark, so here the markers are argument 0 and the threads argument
// 1, unlike in sizes.
void pointMarkers(benchmark::internal::Benchmark* b) {
  for (int markers : {100, 1000, 10000})
    for (int threads : {1, 4, 0}) b->Args({markers, threads});
  b->ArgNames({"markers", "threads"})->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Watershed16u<1, 2>)->Name("Watershed16u_Iterative4")->Apply(pointMarkers);
BENCHMARK(BM_Watershed16u<0, 2>)->Name("Watershed16u_Iterative8")->Apply(pointMarkers);
BENCHMARK(BM_Watershed16u<2, 2>)->Name("Watershed16u_Iterative8Weighted")->Apply(pointMarkers);
BENCHMARK(BM_Watershed16u<3, 2>)->Name("Watershed16u_IterativeFastMarching")->Apply(pointMarkers);
BENCHMARK(BM_Watershed16u<0, 1>)->Name("Watershed16u_Queue8")->Apply(pointMarkers);
BENCHMARK(BM_Watershed16u<1, 1>)->Name("Watershed16u_Queue4")->Apply(pointMarkers);

// The same norms and flags as the 16u list, on the same image and marker positions, so the two
// lists differ only in the marker width and in the labels repeating.
BENCHMARK(BM_Watershed8u<1, 2>)->Name("Watershed8u_Iterative4")->Apply(pointMarkers);
BENCHMARK(BM_Watershed8u<0, 2>)->Name("Watershed8u_Iterative8")->Apply(pointMarkers);
BENCHMARK(BM_Watershed8u<2, 2>)->Name("Watershed8u_Iterative8Weighted")->Apply(pointMarkers);
BENCHMARK(BM_Watershed8u<3, 2>)->Name("Watershed8u_IterativeFastMarching")->Apply(pointMarkers);
BENCHMARK(BM_Watershed8u<0, 1>)->Name("Watershed8u_Queue8")->Apply(pointMarkers);
BENCHMARK(BM_Watershed8u<1, 1>)->Name("Watershed8u_Queue4")->Apply(pointMarkers);

BENCHMARK(BM_Watershed<1, 2>)->Name("Watershed_Iterative4")->Apply(threadedSizes);
BENCHMARK(BM_Watershed<0, 2>)->Name("Watershed_Iterative8")->Apply(threadedSizes);
BENCHMARK(BM_Watershed<2, 2>)->Name("Watershed_Iterative8Weighted")->Apply(threadedSizes);
BENCHMARK(BM_Watershed<3, 2>)->Name("Watershed_IterativeFastMarching")->Apply(threadedSizes);
BENCHMARK(BM_Watershed<1, 1>)->Name("Watershed_Queue")->Apply(serialSizes);
BENCHMARK(BM_SegmentGradient)->Name("SegmentGradient")->Apply(serialSizes);

}  // namespace
