// Flat dilation by 3x3 and 15x15 rectangles, by discs of radius 5, 10 and
// 25 and by a ring of radius 5; opening, top-hat and gradient by a 3x3
// rectangle and a disc of radius 5; on 1920x1080 and 4096x4096 one-channel
// 8u and 32f images, one thread and the team (the rectangles and row runs
// run on the min/max filters, which split their rows over the team). A
// dilation reads and writes one image: the yardstick is the copy of
// 2 x W x H x element bytes.
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// kind 0: rectangle of side r; kind 1: disc of radius r; kind 2: ring of
// radius r (two runs a row: the arbitrary kind).
std::vector<uint8_t> mask(int kind, int r, int& side) {
  side = kind == 0 ? r : 2 * r + 1;
  std::vector<uint8_t> m(static_cast<size_t>(side) * side, 1);
  for (int y = 0; y < side && kind > 0; ++y)
    for (int x = 0; x < side; ++x) {
      const int d = (x - r) * (x - r) + (y - r) * (y - r);
      m[y * side + x] = d <= r * r + r && (kind == 1 || d >= (r - 1) * (r - 1));
    }
  return m;
}

template <class T>
void BM_Dilate(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), kind = state.range(2), r = state.range(3);
  const pxlbench::ThreadScope threads(static_cast<int>(state.range(4)));
  int side = 0;
  const std::vector<uint8_t> m = mask(kind, r, side);
  std::vector<T> src(size_t(W) * H), dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = T((i * 2654435761u) >> 24);
  MorphState* st = nullptr;
  if constexpr (sizeof(T) == 1)
    pxliMorphologyInitAlloc_8u_C1R(W, m.data(), {side, side}, {side / 2, side / 2}, &st);
  else
    pxliMorphologyInitAlloc_32f_C1R(W, m.data(), {side, side}, {side / 2, side / 2}, &st);
  const int step = W * int(sizeof(T));
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      pxliDilateBorderReplicate_8u_C1R(src.data(), step, dst.data(), step, {W, H}, 1, st);
    else
      pxliDilateBorderReplicate_32f_C1R(src.data(), step, dst.data(), step, {W, H}, 1, st);
    benchmark::ClobberMemory();
  }
  pxliMorphologyFree(st);
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 2 * int64_t(sizeof(T)));
}

enum class Adv { Open, Tophat, Gradient };

template <class T, Adv op>
StatusCode runAdv(const T* s, int ss, T* d, int ds, RoiSize r, MorphAdvState* st) {
  if constexpr (sizeof(T) == 1) {
    if constexpr (op == Adv::Open) return pxliMorphOpenBorder_8u_C1R(s, ss, d, ds, r, 1, st);
    if constexpr (op == Adv::Tophat) return pxliMorphTophatBorder_8u_C1R(s, ss, d, ds, r, 1, st);
    return pxliMorphGradientBorder_8u_C1R(s, ss, d, ds, r, 1, st);
  } else {
    if constexpr (op == Adv::Open) return pxliMorphOpenBorder_32f_C1R(s, ss, d, ds, r, 1, st);
    if constexpr (op == Adv::Tophat) return pxliMorphTophatBorder_32f_C1R(s, ss, d, ds, r, 1, st);
    return pxliMorphGradientBorder_32f_C1R(s, ss, d, ds, r, 1, st);
  }
}

// args: width, height, shape (0 rectangle, 1 disc), size, threads.
template <class T, Adv op>
void BM_Advanced(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), kind = state.range(2), r = state.range(3);
  const pxlbench::ThreadScope threads(static_cast<int>(state.range(4)));
  int side = 0;
  const std::vector<uint8_t> m = mask(kind, r, side);
  std::vector<T> src(size_t(W) * H), dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = T((i * 2654435761u) >> 24);
  MorphAdvState* st = nullptr;
  if constexpr (sizeof(T) == 1)
    pxliMorphAdvInitAlloc_8u_C1R(&st, {W, H}, m.data(), {side, side}, {side / 2, side / 2});
  else
    pxliMorphAdvInitAlloc_32f_C1R(&st, {W, H}, m.data(), {side, side}, {side / 2, side / 2});
  const int step = W * int(sizeof(T));
  for (auto _ : state) {
    runAdv<T, op>(src.data(), step, dst.data(), step, {W, H}, st);
    benchmark::ClobberMemory();
  }
  pxliMorphAdvFree(st);
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 2 * int64_t(sizeof(T)));
}

void dilations(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int t : {1, 0}) {
      for (int r : {3, 15}) b->Args({w, h, 0, r, t});
      for (int r : {5, 10, 25}) b->Args({w, h, 1, r, t});
      b->Args({w, h, 2, 5, t});
    }
  b->ArgNames({"w", "h", "shape", "r", "threads"})->UseRealTime();
}
void advanced(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
    for (int t : {1, 0}) {
      b->Args({w, h, 0, 3, t});
      b->Args({w, h, 1, 5, t});
    }
  b->ArgNames({"w", "h", "shape", "r", "threads"})->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_Dilate, uint8_t)->Apply(dilations);
BENCHMARK_TEMPLATE(BM_Dilate, float)->Apply(dilations);
BENCHMARK_TEMPLATE(BM_Advanced, uint8_t, Adv::Open)->Apply(advanced);
BENCHMARK_TEMPLATE(BM_Advanced, float, Adv::Open)->Apply(advanced);
BENCHMARK_TEMPLATE(BM_Advanced, uint8_t, Adv::Tophat)->Apply(advanced);
BENCHMARK_TEMPLATE(BM_Advanced, float, Adv::Tophat)->Apply(advanced);
BENCHMARK_TEMPLATE(BM_Advanced, uint8_t, Adv::Gradient)->Apply(advanced);
BENCHMARK_TEMPLATE(BM_Advanced, float, Adv::Gradient)->Apply(advanced);

}  // namespace
