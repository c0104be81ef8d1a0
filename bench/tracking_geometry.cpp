// Corner measures, 5x5 pyramid steps and radial undistortion on 1920 x 1080
// and 3840 x 2160 frames (the pyramid steps on 4096 x 4096 too). The corner
// measures run their filters on one thread, four and the whole team, the
// pyramid steps on one thread and the team; the undistortion runs in the
// caller's thread. Bytes moved: source read plus destination
// written, the yardstick being the copy baseline of the same byte count.
#include <utility>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Times image routines with Google Benchmark on synthetic frames. Shape functions such as this one
// attach size and thread arguments to a benchmark, which reads them back with state.range in the
// same order: width, height, threads. Each benchmark fills its source and sizes its work buffer
// before the timed loop, so that only the library call and a memory clobber are measured, then
// reports pixels and bytes. Wall time is used because work done on other threads would not show in
// the calling thread's CPU time.
void frames(benchmark::internal::Benchmark* b, std::initializer_list<int> threads) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
    for (int t : threads) b->Args({w, h, t});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}
// Apply takes a function of the benchmark alone, so this one binds the thread list; two sizes by
// three counts give six runs.
void teamShapes(benchmark::internal::Benchmark* b) { frames(b, {1, 4, 0}); }

template <bool Eigen>
void BM_Corners8u(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1);
  pxlbench::ThreadScope threads(state.range(2));
  std::vector<uint8_t> src(size_t(W) * H);
  // i * 7 repeats every 256 pixels and 3840 is 15 times 256, so alone it would make all rows of
  // the larger frame equal; i >> 9 makes them differ.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t((i * 7) ^ (i >> 9));
  // Floats written per pixel. The row steps below, W * 24 and W * 4 bytes, are this count times
  // four and must change with it.
  const int outFloats = Eigen ? 6 : 1;
  std::vector<float> dst(size_t(W) * H * outFloats);
  int size = 0;
  if (Eigen)
    pxliEigenValsVecsGetBufferSize_8u32f_C1R({W, H}, 3, 3, &size);
  else
    pxliMinEigenValGetBufferSize_8u32f_C1R({W, H}, 3, 3, &size);
  std::vector<uint8_t> buffer(size);
  for (auto _ : state) {
    if (Eigen)
      pxliEigenValsVecs_8u32f_C1R(src.data(), W, dst.data(), W * 24, {W, H}, 0, 3, 3,
                                  buffer.data());
    else
      pxliMinEigenVal_8u32f_C1R(src.data(), W, dst.data(), W * 4, {W, H}, 0, 3, 3, buffer.data());
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  // One source byte plus the floats written: 25 bytes per pixel with six floats, 5 with one.
  pxlbench::setThroughput(state, pixels, pixels * (1 + 4 * outFloats));
}
BENCHMARK_TEMPLATE(BM_Corners8u, true)->Apply(teamShapes);
BENCHMARK_TEMPLATE(BM_Corners8u, false)->Apply(teamShapes);

// The 5x5 steps on 1920 x 1080 and 4096 x 4096 sources (the up step on
// sources of half those sizes, so that it writes the frame), one thread
// and the team, each beside the copy of the bytes it moves.
template <class T, int CH, bool Down>
int64_t pyrBytes(int W, int H, bool read) {
  // Halving rounds up, so a side of 5 gives 3, as dw and dh do in BM_PyrGauss5x5. For one 8u
  // channel at 1920 x 1080, down reads 2073600 bytes and writes 518400; up, starting from 960 x
  // 540, swaps the two.
  const int64_t src = int64_t(W) * H, dst = Down ? int64_t((W + 1) / 2) * ((H + 1) / 2) : 4 * src;
  return int64_t(sizeof(T)) * CH * (read ? src : dst);
}

template <class T, int CH, bool Down>
void BM_PyrGauss5x5(benchmark::State& state) {
  // W and H are the source size; the arguments name the larger frame in both directions.
  const int W = Down ? state.range(0) : state.range(0) / 2;
  const int H = Down ? state.range(1) : state.range(1) / 2;
  pxlbench::ThreadScope scope(state.range(2));
  std::vector<T> src(size_t(W) * H * CH);
  for (size_t i = 0; i < src.size(); ++i) src[i] = T(i % 113);
  const int dw = Down ? (W + 1) / 2 : 2 * W, dh = Down ? (H + 1) / 2 : 2 * H;
  std::vector<T> dst(size_t(dw) * dh * CH);
  // Element size alone selects the type, so T has to be uint8_t or float.
  const ElementTypeCode type = sizeof(T) == 4 ? ElementType32f : ElementType8u;
  int size = 0;
  (Down ? pxliPyrDownGetBufSize_Gauss5x5 : pxliPyrUpGetBufSize_Gauss5x5)(W, type, CH, &size);
  std::vector<uint8_t> buffer(size);
  const int ss = W * CH * sizeof(T), ds = dw * CH * sizeof(T);
  for (auto _ : state) {
    // Must be if constexpr: the 8u and 32f functions take different pointer types, and the branch
    // not taken would fail to compile. Down and CH can be tested plainly, since their alternatives
    // share a signature; any CH other than 1 takes the C3R function.
    if constexpr (sizeof(T) == 4) {
      if (Down)
        (CH == 1 ? pxliPyrDown_Gauss5x5_32f_C1R : pxliPyrDown_Gauss5x5_32f_C3R)(
            src.data(), ss, dst.data(), ds, {W, H}, buffer.data());
      else
        (CH == 1 ? pxliPyrUp_Gauss5x5_32f_C1R : pxliPyrUp_Gauss5x5_32f_C3R)(
            src.data(), ss, dst.data(), ds, {W, H}, buffer.data());
    } else {
      if (Down)
        (CH == 1 ? pxliPyrDown_Gauss5x5_8u_C1R : pxliPyrDown_Gauss5x5_8u_C3R)(
            src.data(), ss, dst.data(), ds, {W, H}, buffer.data());
      else
        (CH == 1 ? pxliPyrUp_Gauss5x5_8u_C1R : pxliPyrUp_Gauss5x5_8u_C3R)(
            src.data(), ss, dst.data(), ds, {W, H}, buffer.data());
    }
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H,
                          pyrBytes<T, CH, Down>(W, H, true) + pyrBytes<T, CH, Down>(W, H, false));
}

template <class T, int CH, bool Down>
void BM_PyrGauss5x5Copy(benchmark::State& state) {
  const int W = Down ? state.range(0) : state.range(0) / 2;
  const int H = Down ? state.range(1) : state.range(1) / 2;
  pxlbench::ThreadScope scope(state.range(2));
  // Takes its byte counts from the same pyrBytes as the filter, which keeps the two figures
  // comparable.
  pxlbench::copyBytes(state, pyrBytes<T, CH, Down>(W, H, true), pyrBytes<T, CH, Down>(W, H, false));
}

void pyrShapes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int t : {1, 0}) b->Args({w, h, t});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

// Registers filter and copy together with equal arguments, so every filter run has its yardstick.
#define PXL_PYR_BENCH(T, CH, DOWN)                                   \
  BENCHMARK_TEMPLATE(BM_PyrGauss5x5, T, CH, DOWN)->Apply(pyrShapes); \
  BENCHMARK_TEMPLATE(BM_PyrGauss5x5Copy, T, CH, DOWN)->Apply(pyrShapes);
PXL_PYR_BENCH(uint8_t, 1, true)
PXL_PYR_BENCH(uint8_t, 1, false)
PXL_PYR_BENCH(uint8_t, 3, true)
PXL_PYR_BENCH(uint8_t, 3, false)
PXL_PYR_BENCH(float, 1, true)
PXL_PYR_BENCH(float, 1, false)
PXL_PYR_BENCH(float, 3, true)
PXL_PYR_BENCH(float, 3, false)
#undef PXL_PYR_BENCH

template <int CH, bool WithBuffer>
void BM_UndistortRadial8u(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1);
  std::vector<uint8_t> src(size_t(W) * H * CH), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 13);
  int size = 0;
  pxliUndistortGetSize({W, H}, &size);
  // Allocated in both variants; WithBuffer only decides whether the call receives it or a null
  // pointer.
  std::vector<uint8_t> buffer(size);
  auto fn = CH == 1 ? pxliUndistortRadial_8u_C1R : pxliUndistortRadial_8u_C3R;
  for (auto _ : state) {
    fn(src.data(), W * CH, dst.data(), W * CH, {W, H}, float(W), float(W), W / 2.0f, H / 2.0f,
       -0.2f, 0.05f, WithBuffer ? buffer.data() : nullptr);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, 2 * int64_t(W) * H * CH);
}
void fullHd(benchmark::internal::Benchmark* b) {
  // The 1 only labels the run, as BM_UndistortRadial8u reads just width and height.
  b->Args({1920, 1080, 1})->ArgNames({"w", "h", "threads"})->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_UndistortRadial8u, 1, false)->Apply(fullHd);
BENCHMARK_TEMPLATE(BM_UndistortRadial8u, 1, true)->Apply(fullHd);
BENCHMARK_TEMPLATE(BM_UndistortRadial8u, 3, false)->Apply(fullHd);
BENCHMARK_TEMPLATE(BM_UndistortRadial8u, 3, true)->Apply(fullHd);

}  // namespace
