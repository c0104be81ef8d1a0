// Edges and lines: Canny on 1920x1080 and 4096x4096 derivative images (it
// never forks), Hough lines of a 1024x1024 edge image, the colour gradient
// on 1920x1080, and the fast arctangent on 16 Mi elements. The copy
// yardstick of each is the bytes it reads.
#include <cmath>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Derivatives of a few discs on a faint noise: realistic candidate counts.
void derivatives(int w, int h, std::vector<int16_t>& dx, std::vector<int16_t>& dy) {
  dx.assign(size_t(w) * h, 0);
  dy.assign(size_t(w) * h, 0);
  std::mt19937 gen(5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      const double cx = x % 256 - 128.0, cy = y % 256 - 128.0, r = std::hypot(cx, cy);
      const double edge = std::exp(-(r - 80.0) * (r - 80.0) / 8.0) * 600.0;
      dx[i] = static_cast<int16_t>(edge * cx / (r + 1) + int(gen() % 41) - 20);
      dy[i] = static_cast<int16_t>(edge * cy / (r + 1) + int(gen() % 41) - 20);
    }
}

void BM_Canny16s(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1);
  std::vector<int16_t> dx, dy;
  derivatives(w, h, dx, dy);
  std::vector<uint8_t> dst(size_t(w) * h);
  int size = 0;
  pxliCannyGetSize({w, h}, &size);
  std::vector<uint8_t> buf(size);
  for (auto _ : state) {
    pxliCanny_16s8u_C1R(dx.data(), 2 * w, dy.data(), 2 * w, dst.data(), w, {w, h}, 60.0f, 200.0f,
                        buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 5);
}
BENCHMARK(BM_Canny16s)->Args({1920, 1080})->Args({4096, 4096})->ArgNames({"w", "h"})->UseRealTime();

void BM_HoughLine(benchmark::State& state) {
  const int w = 1024, h = 1024;
  std::vector<uint8_t> img(size_t(w) * h, 0);
  for (int i = 0; i < 1024; ++i) {
    img[size_t(i) * w + i] = 255;
    img[size_t(i) * w + 300] = 255;
    img[size_t(700) * w + i] = 255;
  }
  std::mt19937 gen(3);
  for (int i = 0; i < 20000; ++i) img[gen() % img.size()] = 255;
  const HoughLinePolar delta{1.0f, 3.14159f / 180.0f};
  int size = 0;
  pxliHoughLineGetSize_8u_C1R({w, h}, delta, 64, &size);
  std::vector<uint8_t> buf(size);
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
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  for (auto _ : state) {
    pxliGradientColorToGray_8u_C3C1R(src.data(), 3 * w, dst.data(), w, {w, h}, norm);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(w) * h, int64_t(w) * h * 4);
}
BENCHMARK(BM_GradientColorToGray8u)->Arg(0)->Arg(1)->Arg(2)->ArgName("norm")->UseRealTime();

void BM_FastArctan(benchmark::State& state) {
  const int n = 16 << 20;
  std::vector<float> y(n), x(n), a(n);
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  for (int i = 0; i < n; ++i) {
    y[i] = dist(gen);
    x[i] = dist(gen);
  }
  for (auto _ : state) {
    pxlibFastArctan_32f(y.data(), x.data(), a.data(), n);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, n, int64_t(n) * 12);
}
BENCHMARK(BM_FastArctan)->UseRealTime();

}  // namespace
