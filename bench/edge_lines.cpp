// Edges and lines: Canny (16s and 32f) on 1920x1080 and 4096x4096
// derivative images, one thread and the team, Hough lines of a 1024x1024
// edge image, the colour gradient on 1920x1080, and the fast arctangent on
// 16 Mi elements. The copy yardstick of each is the bytes it moves.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// The derivatives a Canny caller has: 3x3 Sobel derivatives (replicate
// border) of a blurred scene, discs and rectangles of several grey levels
// on a faint noise, smoothed by two 5x5 box passes.
void derivatives(int w, int h, std::vector<int16_t>& dx, std::vector<int16_t>& dy) {
  std::vector<float> img(size_t(w) * h), tmp(img.size());
  std::mt19937 gen(7);
  for (auto& p : img) p = float(gen() % 16);
  // Integer division scales the number of shapes with the frame: 1920x1080 gives 60 * 4 * 3 = 720
  // and 4096x4096 gives 60 * 7 * 9 = 3780, so larger frames do not turn mostly flat. With the
  // fixed seed and order of draws, each run gets the same scene.
  const int shapes = 60 * (w / 640 + 1) * (h / 480 + 1);
  for (int k = 0; k < shapes; ++k) {
    const int cx = int(gen() % w), cy = int(gen() % h), r = 10 + int(gen() % 120);
    const float v = float(gen() % 200);
    const bool disc = gen() & 1;
    // Loop bounds are clipped to the image because a centre may lie closer to the edge than r.
    // Later shapes overwrite earlier ones.
    for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
        if (!disc || (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
          img[size_t(y) * w + x] = v + float(gen() % 16);
  }
  auto clampX = [w](int x) { return std::clamp(x, 0, w - 1); };
  auto clampY = [h](int y) { return std::clamp(y, 0, h - 1); };
  // Each box pass is split in two: rows from img into tmp, then columns from tmp back into img.
  // The second image keeps a sum from reading pixels already smoothed in the same sweep.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int i = -2; i <= 2; ++i) s += img[size_t(y) * w + clampX(x + i)];
        tmp[size_t(y) * w + x] = s / 5;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int j = -2; j <= 2; ++j) s += tmp[size_t(clampY(y + j)) * w + x];
        img[size_t(y) * w + x] = s / 5;
      }
  }
  dx.resize(img.size());
  dy.resize(img.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Truncates to whole grey levels. Inputs stay at or below 199 + 15 = 214, so a derivative is
      // at most about 4 * 214 = 856 in magnitude and fits int16_t.
      auto p = [&](int i, int j) { return int(img[size_t(clampY(y + j)) * w + clampX(x + i)]); };
      dx[size_t(y) * w + x] = static_cast<int16_t>(p(1, -1) + 2 * p(1, 0) + p(1, 1) - p(-1, -1) -
                                                   2 * p(-1, 0) - p(-1, 1));
      dy[size_t(y) * w + x] = static_cast<int16_t>(p(-1, 1) + 2 * p(0, 1) + p(1, 1) - p(-1, -1) -
                                                   2 * p(0, -1) - p(1, -1));
    }
}

// Args: w, h, threads (1: one thread, 0: the team). Thresholds 50 and 150.
template <class D, class Fn>
void canny(benchmark::State& state, Fn fn) {
  const int w = int(state.range(0)), h = int(state.range(1));
  pxlbench::ThreadScope threads(int(state.range(2)));
  std::vector<int16_t> dx16, dy16;
  derivatives(w, h, dx16, dy16);
  // The float variant gets the same whole-number derivatives converted to float, so both element
  // types work on equal input.
  const std::vector<D> dx(dx16.begin(), dx16.end()), dy(dy16.begin(), dy16.end());
  std::vector<uint8_t> dst(size_t(w) * h);
  int size = 0;
  pxliCannyGetSize({w, h}, &size);
  std::vector<uint8_t> buf(size);
  // Source steps are in bytes: 3840 for 16s and 7680 for 32f at width 1920. The 8u output has step
  // w.
  const int step = w * int(sizeof(D));
  for (auto _ : state) {
    fn(dx.data(), step, dy.data(), step, dst.data(), w, RoiSize{w, h}, 50.0f, 150.0f, buf.data());
    benchmark::ClobberMemory();
  }
  // Two derivatives read and one byte written per pixel: 5 bytes for 16s, 9 for 32f.
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * (2 * int(sizeof(D)) + 1));
}

void cannyArgs(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 0}) b->Args({w, h, threads});
  // Wall time is needed for the team runs, since the CPU time of the calling thread would leave
  // out work done by other threads.
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

void BM_Canny16s(benchmark::State& state) { canny<int16_t>(state, pxliCanny_16s8u_C1R); }
BENCHMARK(BM_Canny16s)->Apply(cannyArgs);

void BM_Canny32f(benchmark::State& state) { canny<float>(state, pxliCanny_32f8u_C1R); }
BENCHMARK(BM_Canny32f)->Apply(cannyArgs);

void BM_HoughLine(benchmark::State& state) {
  const int w = 1024, h = 1024;
  std::vector<uint8_t> img(size_t(w) * h, 0);
  for (int i = 0; i < 1024; ++i) {
    // Three full-length lines: the main diagonal, column 300 and row 700.
    img[size_t(i) * w + i] = 255;
    img[size_t(i) * w + 300] = 255;
    img[size_t(700) * w + i] = 255;
  }
  std::mt19937 gen(3);
  // Scattered noise on at most 20000 pixels, about 2% of the image; repeated positions simply stay
  // 255.
  for (int i = 0; i < 20000; ++i) img[gen() % img.size()] = 255;
  // Steps of one pixel in distance and one degree, in radians, in angle.
  const HoughLinePolar delta{1.0f, 3.14159f / 180.0f};
  int size = 0;
  pxliHoughLineGetSize_8u_C1R({w, h}, delta, 64, &size);
  std::vector<uint8_t> buf(size);
  // Capacity must match the 64 passed to both the size query and the call.
  std::vector<HoughLinePolar> lines(64);
  int count = 0;
  for (auto _ : state) {
    pxliHoughLine_8u32f_C1R(img.data(), w, {w, h}, delta, 100, lines.data(), 64, &count,
                            buf.data());
    benchmark::DoNotOptimize(count);
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h);
}
BENCHMARK(BM_HoughLine)->UseRealTime();

void BM_GradientColorToGray8u(benchmark::State& state) {
  const int w = 1920, h = 1080, norm = state.range(0);
  std::vector<uint8_t> src(size_t(w) * h * 3), dst(size_t(w) * h);
  // The shifted term changes the pattern every 512 bytes; i * 7 alone would repeat after 256.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  for (auto _ : state) {
    pxliGradientColorToGray_8u_C3C1R(src.data(), 3 * w, dst.data(), w, {w, h}, norm);
    benchmark::ClobberMemory();
  }
  // Three source bytes and one result byte per pixel.
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 4);
}
BENCHMARK(BM_GradientColorToGray8u)->Arg(0)->Arg(1)->Arg(2)->ArgName("norm")->UseRealTime();

void BM_FastArctan(benchmark::State& state) {
  const int n = 16 << 20;
  std::vector<float> y(n), x(n), a(n);
  std::mt19937 gen(1);
  // Both signs for y and x spread the points over the four quadrants.
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  for (int i = 0; i < n; ++i) {
    y[i] = dist(gen);
    x[i] = dist(gen);
  }
  for (auto _ : state) {
    pxlibFastArctan_32f(y.data(), x.data(), a.data(), n);
    benchmark::ClobberMemory();
  }
  // Two floats read and one written per element make 12 bytes.
  pxlbench::setThroughput(state, n, int64_t(n) * 12);
}
BENCHMARK(BM_FastArctan)->UseRealTime();

}  // namespace
