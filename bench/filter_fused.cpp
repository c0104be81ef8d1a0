// The fused 3x3 Sobel and Scharr kernels over whole frames in one thread,
// against a two-pass route (row pass into an intermediate image, then
// column pass, plain loops the compiler vectorises) and against memcpy of
// the bytes the fused kernel moves (8u->16s: 1 read + 2 written per pixel;
// 32f: 4 + 4).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/threads.h"
#include "filter/fused/fused_kernels.h"

namespace {

constexpr int kKinds[] = {FusedSobelHoriz, FusedScharrHoriz, FusedSobelVert, FusedScharrVert};
constexpr const char* kNames[] = {"SobelHoriz", "ScharrHoriz", "", "SobelVert", "", "",
                                  "",           "ScharrVert"};
constexpr int kRow[8][3] = {{1, 2, 1},  {3, 10, 3}, {1, 0, -1}, {1, 0, -1},
                            {1, 0, -1}, {1, 2, 1},  {1, -2, 1}, {-1, 0, 1}};
constexpr int kCol[8][3] = {{-1, 0, 1},   {-1, 0, 1}, {-1, 0, 1}, {1, 2, 1},
                            {-1, -2, -1}, {1, -2, 1}, {1, 2, 1},  {3, 10, 3}};

template <class T>
struct Aligned {
  explicit Aligned(size_t n)
      : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))) {
    std::memset(p, 0, n * sizeof(T));
  }
  ~Aligned() { std::free(p); }
  T* p;
};

template <class S, class D>
struct Frame {
  Frame(int w, int h)
      : W(w),
        H(h),
        src(size_t(w) * h),
        dst(size_t(w) * h),
        rows(3 * size_t(w + 16)),
        work(64),
        tmp(size_t(w) * (h + 2)) {
    for (size_t i = 0; i < size_t(w) * h; ++i)
      src.p[i] = static_cast<S>((i * 2654435761u >> 13) & 255);
  }
  int W, H;
  Aligned<S> src;
  Aligned<D> dst;
  Aligned<D> rows;
  Aligned<S> work;
  Aligned<D> tmp;
};

// The fused road as the border driver takes it: the whole frame as one band,
// all rows but the last.
template <class S, class D>
void runFused(Frame<S, D>& f, int kind, int cacheFlag) {
  D* rows[3] = {f.rows.p, f.rows.p + f.W + 16, f.rows.p + 2 * (f.W + 16)};
  const RoiSize roi{f.W, f.H - 1};
  if constexpr (sizeof(S) == 1)
    owntabRowColumn_8u16s[kind](f.src.p, f.W, f.dst.p, f.W, rows, f.work.p, 1, roi, 1, 0,
                                cacheFlag);
  else
    owntabRowColumn_32f[kind](f.src.p, f.W, f.dst.p, f.W, rows, f.work.p, 1, roi, 1, 0.0f,
                              cacheFlag);
}

// Row pass of every row (replicate border) into tmp, then column pass.
template <int K, class S, class D>
void runTwoPass(Frame<S, D>& f) {
  const int W = f.W, H = f.H;
  constexpr int r0 = kRow[K][0], r1 = kRow[K][1], r2 = kRow[K][2];
  constexpr int c0 = kCol[K][0], c1 = kCol[K][1], c2 = kCol[K][2];
  for (int y = 0; y < H; ++y) {
    const S* s = f.src.p + size_t(y) * W;
    D* t = f.tmp.p + size_t(y + 1) * W;
    t[0] = D(r0 * s[0] + r1 * s[0] + r2 * s[1]);
    for (int x = 1; x < W - 1; ++x) t[x] = D(r0 * s[x - 1] + r1 * s[x] + r2 * s[x + 1]);
    t[W - 1] = D(r0 * s[W - 2] + r1 * s[W - 1] + r2 * s[W - 1]);
  }
  std::memcpy(f.tmp.p, f.tmp.p + W, W * sizeof(D));
  std::memcpy(f.tmp.p + size_t(H + 1) * W, f.tmp.p + size_t(H) * W, W * sizeof(D));
  for (int y = 0; y < H; ++y) {
    const D *a = f.tmp.p + size_t(y) * W, *m = a + W, *b = m + W;
    D* d = f.dst.p + size_t(y) * W;
    for (int x = 0; x < W; ++x) d[x] = D(c0 * a[x] + c1 * m[x] + c2 * b[x]);
  }
}

template <class S, class D>
void BM_Fused(benchmark::State& state, int kind) {
  Frame<S, D> f(int(state.range(0)), int(state.range(1)));
  const int64_t px = int64_t(f.W) * f.H;
  const int cacheFlag = px < (owncvGetCacheSize() >> (sizeof(S) == 1 ? 1 : 3)) ? 1 : 0;
  for (auto _ : state) {
    runFused(f, kind, cacheFlag);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, px, px * int64_t(sizeof(S) + sizeof(D)));
}

template <int K, class S, class D>
void BM_TwoPass(benchmark::State& state) {
  Frame<S, D> f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    runTwoPass<K>(f);
    benchmark::ClobberMemory();
  }
  const int64_t px = int64_t(f.W) * f.H;
  pxlbench::setThroughput(state, px, px * int64_t(sizeof(S) + sizeof(D)));
}

// memcpy of as many bytes as the fused kernel reads and writes together.
void BM_CopyBaseline(benchmark::State& state, int bytesPerPixel) {
  const size_t px = size_t(state.range(0)) * state.range(1);
  const size_t bytes = px * bytesPerPixel / 2;
  Aligned<char> a(bytes), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.p, a.p, bytes);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(px), int64_t(bytes) * 2);
}

void frames(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{4096, 4096}})
    b->Args({w, h});
  b->ArgNames({"w", "h"})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

template <int K>
void registerKind() {
  const std::string n = kNames[K];
  benchmark::RegisterBenchmark(("BM_Fused_8u16s/" + n).c_str(), BM_Fused<uint8_t, int16_t>, K)
      ->Apply(frames);
  benchmark::RegisterBenchmark(("BM_TwoPass_8u16s/" + n).c_str(), BM_TwoPass<K, uint8_t, int16_t>)
      ->Apply(frames);
  benchmark::RegisterBenchmark(("BM_Fused_32f/" + n).c_str(), BM_Fused<float, float>, K)
      ->Apply(frames);
  benchmark::RegisterBenchmark(("BM_TwoPass_32f/" + n).c_str(), BM_TwoPass<K, float, float>)
      ->Apply(frames);
}

const bool registered = [] {
  static_assert(kKinds[0] == 0 && kKinds[1] == 1 && kKinds[2] == 3 && kKinds[3] == 7);
  registerKind<FusedSobelHoriz>();
  registerKind<FusedScharrHoriz>();
  registerKind<FusedSobelVert>();
  registerKind<FusedScharrVert>();
  benchmark::RegisterBenchmark("BM_FusedCopyBaseline_8u16s", BM_CopyBaseline, 3)->Apply(frames);
  benchmark::RegisterBenchmark("BM_FusedCopyBaseline_32f", BM_CopyBaseline, 8)->Apply(frames);
  return true;
}();

}  // namespace
