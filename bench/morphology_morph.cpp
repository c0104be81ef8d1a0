// Flat dilation by 3x3 and 15x15 rectangles, by discs of radius 5, 10 and
// 25 and by a ring of radius 5, and opening by a disc of radius 5, on 1920x1080 and 4096x4096
// one-channel 8u and 32f images. The family does not fork: one thread. A
// dilation reads and writes one image (an opening two passes of it): the
// yardstick is the copy of 2 x W x H x element bytes.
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

template <class T>
void BM_Open(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1), r = state.range(3);
  int side = 0;
  const std::vector<uint8_t> m = mask(1, r, side);
  std::vector<T> src(size_t(W) * H), dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = T((i * 2654435761u) >> 24);
  MorphAdvState* st = nullptr;
  if constexpr (sizeof(T) == 1)
    pxliMorphAdvInitAlloc_8u_C1R(&st, {W, H}, m.data(), {side, side}, {r, r});
  else
    pxliMorphAdvInitAlloc_32f_C1R(&st, {W, H}, m.data(), {side, side}, {r, r});
  const int step = W * int(sizeof(T));
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      pxliMorphOpenBorder_8u_C1R(src.data(), step, dst.data(), step, {W, H}, 1, st);
    else
      pxliMorphOpenBorder_32f_C1R(src.data(), step, dst.data(), step, {W, H}, 1, st);
    benchmark::ClobberMemory();
  }
  pxliMorphAdvFree(st);
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels, pixels * 2 * int64_t(sizeof(T)));
}

void dilations(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}}) {
    for (int r : {3, 15}) b->Args({w, h, 0, r});
    for (int r : {5, 10, 25}) b->Args({w, h, 1, r});
    b->Args({w, h, 2, 5});
  }
  b->ArgNames({"w", "h", "shape", "r"})->UseRealTime();
}
void openings(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}}) b->Args({w, h, 1, 5});
  b->ArgNames({"w", "h", "shape", "r"})->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_Dilate, uint8_t)->Apply(dilations);
BENCHMARK_TEMPLATE(BM_Dilate, float)->Apply(dilations);
BENCHMARK_TEMPLATE(BM_Open, uint8_t)->Apply(openings);
BENCHMARK_TEMPLATE(BM_Open, float)->Apply(openings);

}  // namespace
