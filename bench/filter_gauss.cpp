// The float Gaussian border filter, called through the float export table
// its tests use, with 5, 15 and 31 taps, one thread and the whole team
// (large images are cut into row bands). It reads and writes one float
// image: the yardstick is the copy of 8 W H bytes on the same frame
// (BM_FrameCopyBaseline/8B).
//
// Registered: every frame size and tap count with the replicate border, and
// at 1920x1080 with 15 taps every border type the Gaussian takes (in memory:
// the rows above and below, replicated columns left and right).
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench_util.h"
#include "filter/float_call.h"

namespace {

using floattest::FloatExport;

// Rows above and below the region, enough for the widest kernel's half.
constexpr int kRows = 16;

void BM_GaussBorder32f(benchmark::State& state, const FloatExport* e, int border) {
  const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
  const int k = static_cast<int>(state.range(3));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  std::vector<float> src(size_t(W) * (H + 2 * kRows)), dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = float(i % 251);
  const float* region = src.data() + size_t(W) * kRows;
  int size = 0;
  if (e->query({W, H}, k, &size) != StatusOk) {
    state.SkipWithError("buffer size query failed");
    return;
  }
  std::vector<uint8_t> buffer(size);
  if (e->run(region, W * 4, dst.data(), W * 4, {W, H}, k, border, buffer.data()) != StatusOk) {
    state.SkipWithError("filter call failed");
    return;
  }
  for (auto _ : state) {
    e->run(region, W * 4, dst.data(), W * 4, {W, H}, k, border, buffer.data());
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 8);
}

const FloatExport& gauss() {
  for (const FloatExport& e : floattest::floatExports())
    if (std::strcmp(e.name, "Gauss") == 0) return e;
  std::abort();
}

void add(const char* borderName, int border, std::vector<int64_t> ks,
         std::vector<std::pair<int, int>> frames) {
  const FloatExport& e = gauss();
  auto* b = benchmark::RegisterBenchmark((std::string("BM_GaussBorder32f/") + borderName).c_str(),
                                         BM_GaussBorder32f, &e, e.border(border));
  for (auto [w, h] : frames)
    for (int64_t k : ks)
      for (int threads : {1, 0}) b->Args({w, h, threads, k});
  b->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
}

const bool registered = [] {
  add("replicate", BorderReplicate, {5, 15, 31},
      std::vector<std::pair<int, int>>(std::begin(pxlbench::kFrames), std::end(pxlbench::kFrames)));
  for (const pxlbench::NamedBorder& b : pxlbench::kBorderTypes)
    if (b.border != BorderReplicate) add(b.name, b.border, {15}, {{1920, 1080}});
  add("inMemRows", BorderReplicate | BorderInMemTop | BorderInMemBottom, {15}, {{1920, 1080}});
  return true;
}();

}  // namespace
