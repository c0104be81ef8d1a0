// The Sobel, Scharr, Laplacian and lowpass filters with border, called
// through the export table their tests use, on whole frames, one thread and
// the whole team. Each call reads the source region once and writes the
// destination once, so the yardstick is the copy of those bytes on the same
// frame (BM_FrameCopyBaseline); a plain scalar 3x3 filter compiled without
// vectorisation shows what the kernels gain.
//
// The registered set, kept to a few minutes a pass:
// - element types and masks: every export, each of its masks, replicate
//   border, at 1920x1080;
// - frame sizes: every export, 3x3, replicate, at 640x480 and 4096x4096;
// - border types: one export per element type (SobelHoriz for 32f, 8u16s and
//   8u8s, Lowpass for 8u), both masks, every border type, at 1920x1080.
#include <cstdint>
#include <string>
#include <vector>

#include "bench_util.h"
#include "filter/border_call.h"

namespace {

using bordertest::Export;
using bordertest::Type;

// Two readable pixels on every side of the region, so that the in-memory
// border reads real pixels; every other border type ignores them.
constexpr int kMargin = 2;

struct Frame {
  Frame(const Export& e, int w, int h)
      : W(w),
        H(h),
        srcStep((w + 2 * kMargin) * bordertest::srcSize(e.type)),
        dstStep(w * bordertest::dstSize(e.type)),
        src(size_t(srcStep) * (h + 2 * kMargin)),
        dst(size_t(dstStep) * h) {
    if (e.type == Type::F32) {
      float* f = reinterpret_cast<float*>(src.data());
      for (size_t i = 0; i < src.size() / 4; ++i) f[i] = float(i % 251);
    } else {
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    }
    region = src.data() + size_t(srcStep) * kMargin + kMargin * bordertest::srcSize(e.type);
  }
  int W, H, srcStep, dstStep;
  std::vector<uint8_t> src, dst;
  const uint8_t* region;
};

// Args: w, h, threads (0: the whole team).
void BM_BorderFilter(benchmark::State& state, const Export* e, int mask, int border) {
  const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const RoiSize roi{W, H};
  Frame f(*e, W, H);
  int size = 0;
  if (bordertest::query(*e, roi, mask, &size) != StatusOk) {
    state.SkipWithError("buffer size query failed");
    return;
  }
  std::vector<uint8_t> buf(size);
  const double value = e->type == Type::F32 ? 3.5 : 77;
  const int divisor = 4;
  if (bordertest::call(*e, f.region, f.srcStep, f.dst.data(), f.dstStep, roi, mask, border, value,
                       divisor, buf.data()) != StatusOk) {
    state.SkipWithError("filter call failed");
    return;
  }
  for (auto _ : state) {
    bordertest::call(*e, f.region, f.srcStep, f.dst.data(), f.dstStep, roi, mask, border, value,
                     divisor, buf.data());
    benchmark::ClobberMemory();
  }
  const int64_t pixels = int64_t(W) * H;
  pxlbench::setThroughput(state, pixels,
                          pixels * (bordertest::srcSize(e->type) + bordertest::dstSize(e->type)));
}

void add(const Export& e, int mask, const pxlbench::NamedBorder& b, int w, int h) {
  const std::string name =
      std::string("BM_BorderFilter/") + e.name + "/m" + std::to_string(mask) + "/" + b.name;
  benchmark::RegisterBenchmark(name.c_str(), BM_BorderFilter, &e, mask, b.border)
      ->ArgNames({"w", "h", "threads"})
      ->Args({w, h, 1})
      ->Args({w, h, 0})
      ->UseRealTime();
}

bool representative(const Export& e) {
  return e.filter ==
         (e.type == Type::U8 ? refborder::Filter::Lowpass : refborder::Filter::SobelHoriz);
}

const bool registered = [] {
  const pxlbench::NamedBorder replicate{BorderReplicate, "replicate"};
  for (const Export& e : bordertest::exports()) {
    for (int mask : {33, 55}) {
      if (mask == 55 && !e.hasMask) continue;
      add(e, mask, replicate, 1920, 1080);
    }
    for (auto [w, h] : pxlbench::kFrames)
      if (w != 1920) add(e, 33, replicate, w, h);
  }
  std::vector<pxlbench::NamedBorder> others;
  for (const pxlbench::NamedBorder& b : pxlbench::kBorderTypes)
    if (b.border != BorderReplicate) others.push_back(b);
  others.push_back({BorderInMemory, "inMemory"});
  for (const Export& e : bordertest::exports())
    if (representative(e))
      for (int mask : {33, 55})
        for (const pxlbench::NamedBorder& b : others) add(e, mask, b, 1920, 1080);
  return true;
}();

// Plain scalar 3x3 horizontal Sobel with replicate border, one pass per
// pixel, not vectorised: the speed of straightforward code.
template <class S, class D>
__attribute__((optimize("no-tree-vectorize"))) void plainSobelHoriz(const S* s, D* d, int W,
                                                                    int H) {
  for (int y = 0; y < H; ++y) {
    const S* a = s + size_t(y > 0 ? y - 1 : 0) * W;
    const S* b = s + size_t(y + 1 < H ? y + 1 : H - 1) * W;
    for (int x = 0; x < W; ++x) {
      const int l = x > 0 ? x - 1 : 0, r = x + 1 < W ? x + 1 : W - 1;
      d[size_t(y) * W + x] = static_cast<D>((b[l] + 2 * b[x] + b[r]) - (a[l] + 2 * a[x] + a[r]));
    }
  }
}

template <class S, class D>
void BM_PlainSobelHoriz(benchmark::State& state) {
  const int W = state.range(0), H = state.range(1);
  std::vector<S> src(size_t(W) * H, S(3));
  std::vector<D> dst(size_t(W) * H);
  for (auto _ : state) {
    plainSobelHoriz(src.data(), dst.data(), W, H);
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, int64_t(W) * H * (sizeof(S) + sizeof(D)));
}
BENCHMARK(BM_PlainSobelHoriz<uint8_t, int16_t>)
    ->Args({1920, 1080})
    ->Args({4096, 4096})
    ->UseRealTime();
BENCHMARK(BM_PlainSobelHoriz<float, float>)->Args({1920, 1080})->Args({4096, 4096})->UseRealTime();

}  // namespace
