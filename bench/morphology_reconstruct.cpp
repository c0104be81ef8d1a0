// Reconstruction by dilation (h-dome: marker = mask - 20) and by erosion
// (hole filling: marker at its maximum inside, the mask on the border) on
// frame sizes, 8u and 32f, 8-connected, serial and on two threads. The
// counter "scans" is the serial schedule's number of row scans.
#include <cmath>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"
#include "morphology/reconstruct/reconstruct_schedule.h"

namespace {

// Times in-place 8-connected reconstruction on a synthetic image. One generated mask yields a
// marker either 20 below it or raised to 250 inside the frame, and a separate untimed run of the
// serial schedule supplies the scan counter. The timed loop then calls the exported function
// picked by element type and direction, restoring the marker before each call. The scan count and
// the timed calls share one work buffer, so they must run one after the other.
template <class T>
std::vector<T> landscape(int w, int h) {
  std::vector<T> v(static_cast<size_t>(w) * h);
  uint32_t s = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      // Values stay within 30 to 205 (110 ± 50 ± 30, plus noise of 0 to 15), so they fit 8 bits,
      // mask - 20 cannot wrap below 10, and 250 lies above every mask value.
      v[static_cast<size_t>(y) * w + x] =
          static_cast<T>(110 + 50 * std::sin(x * 0.021) * std::cos(y * 0.017) +
                         30 * std::sin((x + y) * 0.005) + (s >> 28));
    }
  return v;
}

template <class T>
void reconBench(benchmark::State& state, bool dilate) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const auto mask = landscape<T>(w, h);
  std::vector<T> marker(mask);
  if (dilate) {
    for (T& v : marker) v = static_cast<T>(v - 20);
  } else {
    // Starting at 1 and stopping before the last row and column keeps the mask's own values on the
    // frame.
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) marker[static_cast<size_t>(y) * w + x] = static_cast<T>(250);
  }
  int bytes = 0;
  if constexpr (sizeof(T) == 1)
    pxliMorphReconstructGetBufferSize_8u_C1(RoiSize{w, h}, &bytes);
  else
    pxliMorphReconstructGetBufferSize_32f_C1(RoiSize{w, h}, &bytes);
  std::vector<uint8_t> buf(bytes);
  const int step = w * static_cast<int>(sizeof(T));
  {
    using namespace pxl::recon;
    // Works on a copy, because the schedule overwrites its image and the marker is needed again
    // below.
    std::vector<T> img(marker);
    const auto k = dilate ? kernelSet<Dilate, T, true>() : kernelSet<Erode, T, true>();
    const Call<T> c{mask.data(), w, img.data(), w, w, h, k, Work<T>(buf.data(), w)};
    state.counters["scans"] = serialSchedule(c);
  }
  std::vector<T> img(marker.size());
  // The two element types give different pointer types, so a plain if would leave the lambda with
  // conflicting return types.
  auto f = [&] {
    if constexpr (sizeof(T) == 1)
      return dilate ? pxliMorphReconstructDilate_8u_C1IR : pxliMorphReconstructErode_8u_C1IR;
    else
      return dilate ? pxliMorphReconstructDilate_32f_C1IR : pxliMorphReconstructErode_32f_C1IR;
  }();
  for (auto _ : state) {
    state.PauseTiming();
    // The call leaves its result in img; without this reset, later iterations would start from an
    // already reconstructed image.
    img = marker;
    state.ResumeTiming();
    f(mask.data(), step, img.data(), step, RoiSize{w, h}, buf.data(), 0);
    benchmark::ClobberMemory();
  }
  // Counts one nominal pass (mask read, image read, image written), however many scans the call
  // makes.
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h,
                          3 * static_cast<int64_t>(w) * h * sizeof(T));
}

void reconSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 2}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_ReconstructHDome_8u(benchmark::State& s) { reconBench<uint8_t>(s, true); }
void BM_ReconstructHDome_32f(benchmark::State& s) { reconBench<float>(s, true); }
void BM_ReconstructFillHoles_8u(benchmark::State& s) { reconBench<uint8_t>(s, false); }
void BM_ReconstructFillHoles_32f(benchmark::State& s) { reconBench<float>(s, false); }
BENCHMARK(BM_ReconstructHDome_8u)->Apply(reconSizes);
BENCHMARK(BM_ReconstructHDome_32f)->Apply(reconSizes);
BENCHMARK(BM_ReconstructFillHoles_8u)->Apply(reconSizes);
BENCHMARK(BM_ReconstructFillHoles_32f)->Apply(reconSizes);

}  // namespace
