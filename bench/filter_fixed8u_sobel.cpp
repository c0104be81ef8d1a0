// Horizontal Sobel (3x3 and 5x5) of an 8u image into 16s: the fixed row
// kernel, then the fixed column kernel, over a ring of row-filtered rows as a
// border driver runs them. Compared with plain scalar passes built with the
// same flags, once with the compiler's auto-vectoriser off (scalar) and once
// as it compiles them (autovec).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_util.h"
#include "core/threads.h"
#include "filter/separable/column8u_kernels.h"
#include "filter/separable/row8u16s_kernels.h"

namespace {

constexpr int kStrip = 16;

using RowPass = void (*)(const uint8_t* src, int16_t** dst, int srcStep, int W, int rows, int taps);
using ColumnPass = void (*)(const int16_t* const* src, int16_t* dst, int dstStep, int W, int rows,
                            int taps);

#pragma GCC push_options
#pragma GCC optimize("no-tree-vectorize")
namespace scalar {
#include "filter_fixed8u_plain.inc"
}
#pragma GCC pop_options
namespace autovec {
#include "filter_fixed8u_plain.inc"
}

void libraryRow(const uint8_t* s, int16_t** d, int st, int W, int r, int k) {
  uint8_t scratch[12];
  owntabRow_8u16s[k == 3 ? 6 : 7](s, d, scratch, st, k / 2, RoiSize{W, r}, 1, 0);
}
// Ordinary stores for frames below half the cache, else streaming stores,
// as the drivers of 8-bit images choose (Dx 3x3 in slot 1, Dx 5x5 in slot 4).
int gCacheFlag = 1;
void libraryColumn(const int16_t* const* s, int16_t* d, int st, int W, int r, int k) {
  owntabColumn_8u16s[k == 3 ? 1 : 4](s, d, st, RoiSize{W, r}, nullptr, gCacheFlag);
}

// The whole image: every source row is row-filtered once into a ring of
// kStrip + taps - 1 rows, and each strip of kStrip output rows is one
// column call over pointers into the ring (rows above and below repeat the
// edge rows).
void twoPass(const uint8_t* src, int16_t* dst, int W, int H, int k, RowPass row, ColumnPass col,
             std::vector<int16_t>& ringStore) {
  const int a = k / 2, slots = kStrip + k - 1;
  const ptrdiff_t rowLen = (W + 15) & ~15;
  int16_t* ring = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(ringStore.data()) + 31) &
                                             ~uintptr_t{31});
  std::vector<int16_t*> slotOf(slots);
  for (int i = 0; i < slots; ++i) slotOf[i] = ring + rowLen * i;
  std::vector<int16_t*> batch(slots);
  std::vector<const int16_t*> window(slots);
  int filtered = 0;  // rows [0, filtered) have been row-filtered
  for (int y0 = 0; y0 < H; y0 += kStrip) {
    const int h = std::min(kStrip, H - y0);
    const int need = std::min(H, y0 + h + a);
    const int n = need - filtered;
    for (int i = 0; i < n; ++i) batch[i] = slotOf[(filtered + i) % slots];
    if (n > 0) row(src + static_cast<ptrdiff_t>(W) * filtered, batch.data(), W, W, n, k);
    filtered = need;
    for (int i = 0; i < h + k - 1; ++i)
      window[i] = slotOf[std::clamp(y0 - a + i, 0, H - 1) % slots];
    col(window.data(), dst + static_cast<ptrdiff_t>(W) * y0, W, W, h, k);
  }
}

void BM_SobelHoriz8u16s(benchmark::State& state) {
  const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
  const int k = static_cast<int>(state.range(2)), impl = static_cast<int>(state.range(3));
  pxlbench::ThreadScope one(1);
  gCacheFlag = static_cast<int64_t>(W) * H < (owncvGetCacheSize() >> 1) ? 1 : 0;
  std::vector<uint8_t> src(static_cast<size_t>(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  std::vector<int16_t> dstStore(static_cast<size_t>(W) * H + 8);
  int16_t* dst = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(dstStore.data()) + 15) &
                                            ~uintptr_t{15});
  std::vector<int16_t> ring(static_cast<size_t>((W + 15) & ~15) * (kStrip + k - 1) + 16);
  const RowPass rows[3] = {libraryRow, scalar::row, autovec::row};
  const ColumnPass cols[3] = {libraryColumn, scalar::column, autovec::column};
  for (auto _ : state) {
    twoPass(src.data(), dst, W, H, k, rows[impl], cols[impl], ring);
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, static_cast<int64_t>(W) * H, static_cast<int64_t>(W) * H * 3);
  static const char* names[3] = {"library", "scalar", "autovec"};
  state.SetLabel(names[impl]);
}
BENCHMARK(BM_SobelHoriz8u16s)
    ->ArgsProduct({{1920}, {1080}, {3, 5}, {0, 1, 2}})
    ->ArgsProduct({{4096}, {4096}, {3, 5}, {0, 1, 2}})
    ->ArgNames({"w", "h", "k", "impl"})
    ->UseRealTime();

}  // namespace
