// The fused 3x3 Sobel and Scharr kernels, called through the kind tables
// their tests use, over whole frames in one thread (a band call is one
// thread's work; the border drivers share the bands out), against a
// two-pass route (row pass into an intermediate image, then column pass,
// plain loops the compiler vectorises, replicate border) and against memcpy
// of the bytes the fused kernel moves on the same frame
// (BM_FrameCopyBaseline/3B for 8u->16s: 1 read + 2 written per pixel; /8B
// for 32f: 4 + 4).
//
// Registered: every kind with the replicate border at the three frame
// sizes, and for SobelHoriz at 1920x1080 every left and right border the
// kernels make (constant, wrap, mirror, mirror repeating the edge, and both
// neighbours from memory).
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "core/threads.h"
#include "filter/fused/fused_kernels.h"

namespace {

#define PXL_FUSED_NAME(Kind) #Kind,
constexpr const char* kNames[] = {PXL_FUSED_KINDS(PXL_FUSED_NAME)};
#undef PXL_FUSED_NAME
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

// The source rows have 16 readable bytes left and right of the region, for
// the borders taken from memory, and stay 16-byte aligned as in a frame of
// the caller's.
template <class S, class D>
struct Frame {
  Frame(int w, int h)
      : W(w),
        H(h),
        srcStep(w + 2 * kLead),
        src(size_t(srcStep) * h),
        dst(size_t(w) * h),
        rows(3 * size_t(w + 16)),
        work(64),
        tmp(size_t(w) * (h + 2)) {
    for (size_t i = 0; i < size_t(srcStep) * h; ++i)
      src.p[i] = static_cast<S>((i * 2654435761u >> 13) & 255);
  }
  static constexpr int kLead = 16 / sizeof(S);
  const S* region() const { return src.p + kLead; }
  int W, H, srcStep;
  Aligned<S> src;
  Aligned<D> dst;
  Aligned<D> rows;
  Aligned<S> work;
  Aligned<D> tmp;
};

// The fused road as the border driver takes it: the whole frame as one band,
// all rows but the last.
template <class S, class D>
void runFused(Frame<S, D>& f, int kind, int border, int cacheFlag) {
  D* rows[3] = {f.rows.p, f.rows.p + f.W + 16, f.rows.p + 2 * (f.W + 16)};
  const RoiSize roi{f.W, f.H - 1};
  if constexpr (sizeof(S) == 1)
    owntabRowColumn_8u16s[kind](f.region(), f.srcStep, f.dst.p, f.W, rows, f.work.p, 1, roi, border,
                                7, cacheFlag);
  else
    owntabRowColumn_32f[kind](f.region(), f.srcStep, f.dst.p, f.W, rows, f.work.p, 1, roi, border,
                              7.0f, cacheFlag);
}

// Row pass of every row (replicate border) into tmp, then column pass.
template <int K, class S, class D>
void runTwoPass(Frame<S, D>& f) {
  const int W = f.W, H = f.H;
  constexpr int r0 = kRow[K][0], r1 = kRow[K][1], r2 = kRow[K][2];
  constexpr int c0 = kCol[K][0], c1 = kCol[K][1], c2 = kCol[K][2];
  for (int y = 0; y < H; ++y) {
    const S* s = f.region() + size_t(y) * f.srcStep;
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
void BM_Fused(benchmark::State& state, int kind, int border) {
  Frame<S, D> f(int(state.range(0)), int(state.range(1)));
  const int64_t px = int64_t(f.W) * f.H;
  const int cacheFlag = px < (owncvGetCacheSize() >> (sizeof(S) == 1 ? 1 : 3)) ? 1 : 0;
  for (auto _ : state) {
    runFused(f, kind, border, cacheFlag);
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

void frames(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : pxlbench::kFrames) b->Args({w, h});
  b->ArgNames({"w", "h"})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

template <int K>
void registerKind() {
  const std::string n = kNames[K];
  std::vector<pxlbench::NamedBorder> borders(std::begin(pxlbench::kBorderTypes),
                                             std::end(pxlbench::kBorderTypes));
  borders.push_back({BorderInMemLeft | BorderInMemRight, "inMemory"});
  for (const pxlbench::NamedBorder& b : borders) {
    // Every kind makes its border pixels the same way: one kind shows them.
    if (b.border != BorderReplicate && K != FusedSobelHoriz) continue;
    const std::string tail = n + "/" + b.name;
    auto* fused8u = benchmark::RegisterBenchmark(("BM_Fused_8u16s/" + tail).c_str(),
                                                 BM_Fused<uint8_t, int16_t>, K, b.border);
    auto* fused32f = benchmark::RegisterBenchmark(("BM_Fused_32f/" + tail).c_str(),
                                                  BM_Fused<float, float>, K, b.border);
    for (auto* bm : {fused8u, fused32f}) {
      if (b.border == BorderReplicate)
        bm->Apply(frames);
      else
        bm->Args({1920, 1080})->ArgNames({"w", "h"})->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RegisterBenchmark(("BM_TwoPass_8u16s/" + n).c_str(), BM_TwoPass<K, uint8_t, int16_t>)
      ->Apply(frames);
  benchmark::RegisterBenchmark(("BM_TwoPass_32f/" + n).c_str(), BM_TwoPass<K, float, float>)
      ->Apply(frames);
}

template <int... K>
void registerKinds(std::integer_sequence<int, K...>) {
  (registerKind<K>(), ...);
}

const bool registered = [] {
  registerKinds(std::make_integer_sequence<int, 8>{});
  return true;
}();

}  // namespace
