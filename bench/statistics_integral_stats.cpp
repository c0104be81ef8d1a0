// Integral images, means with standard deviations and extrema with index on
// frame sizes, one thread and the team, with a copy of the bytes each reads
// as the yardstick (megapixels per second; bytes per second count the
// source bytes read). threads = 0 is the whole team the machine offers.
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

void statSizes(benchmark::internal::Benchmark* b) {
  // The argument order w, h, threads is what each benchmark here reads through state.range 0, 1
  // and 2.
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int threads : {1, 4, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseRealTime();
}

template <class T>
std::vector<T> pattern(size_t n) {
  std::vector<T> v(n);
  // Values stay in 0..250, so they fit each element type. The i / 4093 term moves the sequence on
  // by one every 4093 elements: i = 7 gives 259 % 251 = 8, and i = 4093 gives 89 where 88 would
  // come without it. The masks are made here too, so about one mask byte in 251 is zero.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<T>((i * 37 + i / 4093) % 251);
  return v;
}

// The copy of the bytes an operation reads: sizeof(T) x channels per pixel.
template <class T, int C>
void BM_CopyBaseline(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * C * sizeof(T);
  // Both buffers are filled on construction, so their pages are already touched before the timed
  // copy starts.
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, state.range(0) * state.range(1), static_cast<int64_t>(bytes));
}
// The three copies move 1, 4 and 3 bytes per pixel, to be read beside the 8u, the 32f and the
// three-channel 8u forms below.
BENCHMARK(BM_CopyBaseline<uint8_t, 1>)->Name("BM_Copy_8u_C1")->Apply(statSizes);
BENCHMARK(BM_CopyBaseline<float, 1>)->Name("BM_Copy_32f_C1")->Apply(statSizes);
BENCHMARK(BM_CopyBaseline<uint8_t, 3>)->Name("BM_Copy_8u_C3")->Apply(statSizes);

// The ten integral forms on one frame: sums in d (32-bit or float cells),
// squares in q (32-bit or double cells), steps for the widest cells.
struct IntegralFrame {
  int w, h;
  std::vector<uint8_t> src;
  std::vector<int32_t> d;
  std::vector<double> q;
  IntegralFrame(int w_, int h_)
      : w(w_),
        h(h_),
        src(pattern<uint8_t>(static_cast<size_t>(w_) * h_)),
        d(static_cast<size_t>(w_ + 2) * (h_ + 2)),
        q(d.size()) {}
  // A view of the same cells, not a copy: float and int32_t are both 4 bytes, so the row steps for
  // d hold for it as well.
  float* f() { return reinterpret_cast<float*>(d.data()); }
  // The 32-bit squares use the storage of the double cells and fill at most half of it.
  int32_t* q32() { return reinterpret_cast<int32_t*>(q.data()); }
};

template <int Which>
void BM_Integral(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  IntegralFrame fr(w, h);
  const uint8_t* s = fr.src.data();
  const RoiSize roi{w, h};
  // Row steps in bytes: u and uq for the upright forms, t and tq for the tilted ones, with 4 and 8
  // byte cells. A width of 1920 gives 7684, 15368, 7688 and 15376.
  const int u = 4 * (w + 1), uq = 8 * (w + 1), t = 4 * (w + 2), tq = 8 * (w + 2);
  for (auto _ : state) {
    // Which is a template constant, so the choice is known at compile time and need not cost
    // anything in the loop. The registrations below use 0 to 9 and pair each number with the name
    // of the export it calls, so a new case must be added in both places.
    switch (Which) {
      case 0: pxliIntegral_8u32s_C1R(s, w, fr.d.data(), u, roi, 0); break;
      case 1: pxliIntegral_8u32f_C1R(s, w, fr.f(), u, roi, 0); break;
      // The squares are 32-bit here, so they take the step u of the sums; the forms with double
      // squares take uq.
      case 2: pxliSqrIntegral_8u32s_C1R(s, w, fr.d.data(), u, fr.q32(), u, roi, 0, 0); break;
      case 3: pxliSqrIntegral_8u32s64f_C1R(s, w, fr.d.data(), u, fr.q.data(), uq, roi, 0, 0); break;
      case 4: pxliSqrIntegral_8u32f64f_C1R(s, w, fr.f(), u, fr.q.data(), uq, roi, 0, 0); break;
      case 5: pxliTiltedIntegral_8u32s_C1R(s, w, fr.d.data(), t, roi, 0); break;
      case 6: pxliTiltedIntegral_8u32f_C1R(s, w, fr.f(), t, roi, 0); break;
      case 7: pxliTiltedSqrIntegral_8u32s_C1R(s, w, fr.d.data(), t, fr.q32(), t, roi, 0, 0); break;
      case 8:
        pxliTiltedSqrIntegral_8u32s64f_C1R(s, w, fr.d.data(), t, fr.q.data(), tq, roi, 0, 0);
        break;
      // Reached by Which = 9, the last registered form.
      default: pxliTiltedSqrIntegral_8u32f64f_C1R(s, w, fr.f(), t, fr.q.data(), tq, roi, 0, 0);
    }
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h, static_cast<int64_t>(w) * h);
}
BENCHMARK(BM_Integral<0>)->Name("BM_pxliIntegral_8u32s_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<1>)->Name("BM_pxliIntegral_8u32f_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<2>)->Name("BM_pxliSqrIntegral_8u32s_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<3>)->Name("BM_pxliSqrIntegral_8u32s64f_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<4>)->Name("BM_pxliSqrIntegral_8u32f64f_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<5>)->Name("BM_pxliTiltedIntegral_8u32s_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<6>)->Name("BM_pxliTiltedIntegral_8u32f_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<7>)->Name("BM_pxliTiltedSqrIntegral_8u32s_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<8>)->Name("BM_pxliTiltedSqrIntegral_8u32s64f_C1R")->Apply(statSizes);
BENCHMARK(BM_Integral<9>)->Name("BM_pxliTiltedSqrIntegral_8u32f64f_C1R")->Apply(statSizes);

// Which picks the form: 0 the whole image, 1 with a mask, 2 the three-channel image. The channel
// count, and with it the buffer size and row step, follows from Which.
template <class T, int Which>
void BM_MeanStdDev(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const int C = Which == 2 ? 3 : 1;
  const auto src = pattern<T>(static_cast<size_t>(w) * h * C);
  const auto mask = pattern<uint8_t>(static_cast<size_t>(w) * h);
  const int step = static_cast<int>(w * C * sizeof(T));
  double m, s;
  for (auto _ : state) {
    // The branch must be settled at compile time, because a float source pointer does not convert
    // to the one the 8u exports take, nor the other way round. The float branch has no form 2;
    // registering one would time an empty loop.
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (Which == 0) pxliMean_StdDev_8u_C1R(src.data(), step, {w, h}, &m, &s);
      // The mask has one byte per pixel, so its step is w whatever the step of the source.
      if (Which == 1) pxliMean_StdDev_8u_C1MR(src.data(), step, mask.data(), w, {w, h}, &m, &s);
      if (Which == 2) pxliMean_StdDev_8u_C3CR(src.data(), step, {w, h}, 2, &m, &s);
    } else {
      if (Which == 0) pxliMean_StdDev_32f_C1R(src.data(), step, {w, h}, &m, &s);
      if (Which == 1) pxliMean_StdDev_32f_C1MR(src.data(), step, mask.data(), w, {w, h}, &m, &s);
    }
    // The results are never read otherwise, so this keeps the compiler from treating them as
    // unused.
    benchmark::DoNotOptimize(m);
  }
  // Bytes count whole source rows, so the three-channel form counts 5760 bytes for a row of 1920
  // pixels. The mask bytes are not included.
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h, static_cast<int64_t>(step) * h);
}
BENCHMARK(BM_MeanStdDev<uint8_t, 0>)->Name("BM_pxliMean_StdDev_8u_C1R")->Apply(statSizes);
BENCHMARK(BM_MeanStdDev<uint8_t, 1>)->Name("BM_pxliMean_StdDev_8u_C1MR")->Apply(statSizes);
BENCHMARK(BM_MeanStdDev<uint8_t, 2>)->Name("BM_pxliMean_StdDev_8u_C3CR")->Apply(statSizes);
BENCHMARK(BM_MeanStdDev<float, 0>)->Name("BM_pxliMean_StdDev_32f_C1R")->Apply(statSizes);
BENCHMARK(BM_MeanStdDev<float, 1>)->Name("BM_pxliMean_StdDev_32f_C1MR")->Apply(statSizes);

// Built like BM_MeanStdDev, with the same meaning of Which, but the float branch has form 0 alone.
template <class T, int Which>
void BM_MinMaxIndx(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const int C = Which == 2 ? 3 : 1;
  const auto src = pattern<T>(static_cast<size_t>(w) * h * C);
  const auto mask = pattern<uint8_t>(static_cast<size_t>(w) * h);
  const int step = static_cast<int>(w * C * sizeof(T));
  // The extrema are returned as float for 8u sources too, so one pair of variables serves both
  // branches.
  float lo, hi;
  ImagePoint a, b;
  for (auto _ : state) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (Which == 0) pxliMinMaxIndx_8u_C1R(src.data(), step, {w, h}, &lo, &hi, &a, &b);
      if (Which == 1)
        pxliMinMaxIndx_8u_C1MR(src.data(), step, mask.data(), w, {w, h}, &lo, &hi, &a, &b);
      if (Which == 2) pxliMinMaxIndx_8u_C3CR(src.data(), step, {w, h}, 2, &lo, &hi, &a, &b);
    } else {
      if (Which == 0) pxliMinMaxIndx_32f_C1R(src.data(), step, {w, h}, &lo, &hi, &a, &b);
    }
    benchmark::DoNotOptimize(lo);
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(w) * h, static_cast<int64_t>(step) * h);
}
BENCHMARK(BM_MinMaxIndx<uint8_t, 0>)->Name("BM_pxliMinMaxIndx_8u_C1R")->Apply(statSizes);
BENCHMARK(BM_MinMaxIndx<uint8_t, 1>)->Name("BM_pxliMinMaxIndx_8u_C1MR")->Apply(statSizes);
BENCHMARK(BM_MinMaxIndx<uint8_t, 2>)->Name("BM_pxliMinMaxIndx_8u_C3CR")->Apply(statSizes);
// The only float registration, matching the single call in the float branch above.
BENCHMARK(BM_MinMaxIndx<float, 0>)->Name("BM_pxliMinMaxIndx_32f_C1R")->Apply(statSizes);

}  // namespace
