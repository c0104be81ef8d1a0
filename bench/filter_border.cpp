// The Sobel, Scharr, Laplacian and lowpass filters with border on full
// frames, one thread and the whole team. Each reads a source image and
// writes a destination image once, so the memcpy baseline of those bytes
// (BM_MemcpyBaseline) is the yardstick; a plain scalar 3x3 filter compiled
// without vectorisation shows what the kernels gain.
#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

enum Family { SobelHoriz, SobelCross, ScharrHoriz, ScharrVert, Laplacian, Lowpass };
enum Type { F32, U16S, U8S, U8 };

const int kSrcBytes[] = {4, 1, 1, 1};
const int kDstBytes[] = {4, 2, 1, 1};

StatusCode run(Family f, Type t, const void* src, int srcStep, void* dst, int dstStep, RoiSize roi,
               int mask, uint8_t* buf) {
  const float* sf = static_cast<const float*>(src);
  const uint8_t* s8 = static_cast<const uint8_t*>(src);
  float* df = static_cast<float*>(dst);
  int16_t* d16 = static_cast<int16_t*>(dst);
  int8_t* d8 = static_cast<int8_t*>(dst);
#define PXL_MASKED(F)                                                                         \
  return t == F32    ? pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi, mask, 1, 0.0f, buf) \
         : t == U16S ? pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi, mask, 1, 0, buf) \
                     : pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8, dstStep, roi, mask, 1, 0, 4, buf);
#define PXL_SCHARR(F)                                                                         \
  return t == F32    ? pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi, 1, 0.0f, buf) \
         : t == U16S ? pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi, 1, 0, buf) \
                     : pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8, dstStep, roi, 1, 0, 4, buf);
  switch (f) {
    case SobelHoriz: PXL_MASKED(SobelHoriz)
    case SobelCross: PXL_MASKED(SobelCross)
    case Laplacian: PXL_MASKED(Laplacian)
    case ScharrHoriz: PXL_SCHARR(ScharrHoriz)
    case ScharrVert: PXL_SCHARR(ScharrVert)
    case Lowpass:
      return t == F32 ? pxliFilterLowpassBorder_32f_C1R(sf, srcStep, df, dstStep, roi, mask, 1, 0.0f, buf)
                      : pxliFilterLowpassBorder_8u_C1R(s8, srcStep, static_cast<uint8_t*>(dst), dstStep, roi, mask, 1, 0, buf);
  }
#undef PXL_MASKED
#undef PXL_SCHARR
  return -1;
}

int bufferSize(Family f, Type t, RoiSize roi, int mask) {
  int s = 0;
  switch (f) {
    case SobelHoriz:
      t == F32 ? pxliFilterSobelHorizGetBufferSize_32f_C1R(roi, mask, &s)
      : t == U16S ? pxliFilterSobelHorizGetBufferSize_8u16s_C1R(roi, mask, &s)
                  : pxliFilterSobelHorizGetBufferSize_8u8s_C1R(roi, mask, &s);
      break;
    case SobelCross:
      t == F32 ? pxliFilterSobelCrossGetBufferSize_32f_C1R(roi, mask, &s)
      : t == U16S ? pxliFilterSobelCrossGetBufferSize_8u16s_C1R(roi, mask, &s)
                  : pxliFilterSobelCrossGetBufferSize_8u8s_C1R(roi, mask, &s);
      break;
    case Laplacian:
      t == F32 ? pxliFilterLaplacianGetBufferSize_32f_C1R(roi, mask, &s)
      : t == U16S ? pxliFilterLaplacianGetBufferSize_8u16s_C1R(roi, mask, &s)
                  : pxliFilterLaplacianGetBufferSize_8u8s_C1R(roi, mask, &s);
      break;
    case ScharrHoriz:
      t == F32 ? pxliFilterScharrHorizGetBufferSize_32f_C1R(roi, &s)
      : t == U16S ? pxliFilterScharrHorizGetBufferSize_8u16s_C1R(roi, &s)
                  : pxliFilterScharrHorizGetBufferSize_8u8s_C1R(roi, &s);
      break;
    case ScharrVert:
      t == F32 ? pxliFilterScharrVertGetBufferSize_32f_C1R(roi, &s)
      : t == U16S ? pxliFilterScharrVertGetBufferSize_8u16s_C1R(roi, &s)
                  : pxliFilterScharrVertGetBufferSize_8u8s_C1R(roi, &s);
      break;
    case Lowpass:
      t == F32 ? pxliFilterLowpassGetBufferSize_32f_C1R(roi, mask, &s)
               : pxliFilterLowpassGetBufferSize_8u_C1R(roi, mask, &s);
      break;
  }
  return s;
}

// Args: family, type, mask, width, height, threads (0: the whole team).
void BM_BorderFilter(benchmark::State& state) {
  const auto f = static_cast<Family>(state.range(0));
  const auto t = static_cast<Type>(state.range(1));
  const int mask = static_cast<int>(state.range(2)), W = state.range(3), H = state.range(4);
  pxlbench::ThreadScope threads(state.range(5));
  const RoiSize roi{W, H};
  const int srcStep = W * kSrcBytes[t], dstStep = W * kDstBytes[t];
  std::vector<uint8_t> src(size_t(srcStep) * H, 3), dst(size_t(dstStep) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  if (t == F32)
    for (size_t i = 0; i < src.size() / 4; ++i) reinterpret_cast<float*>(src.data())[i] = float(i % 251);
  std::vector<uint8_t> buf(bufferSize(f, t, roi, mask));
  for (auto _ : state) {
    run(f, t, src.data(), srcStep, dst.data(), dstStep, roi, mask, buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, int64_t(srcStep + dstStep) * H);
}

void borderArgs(benchmark::internal::Benchmark* b) {
  struct Combo { Family f; int mask; std::vector<Type> types; };
  const Combo combos[] = {
      {SobelHoriz, 33, {F32, U16S, U8S}}, {SobelHoriz, 55, {F32, U16S, U8S}},
      {SobelCross, 33, {F32, U16S, U8S}}, {SobelCross, 55, {F32, U16S, U8S}},
      {ScharrHoriz, 33, {F32, U16S, U8S}}, {ScharrVert, 33, {F32, U16S, U8S}},
      {Laplacian, 33, {F32, U16S, U8S}}, {Laplacian, 55, {F32, U16S, U8S}},
      {Lowpass, 33, {F32, U8}}, {Lowpass, 55, {F32, U8}},
  };
  for (const Combo& c : combos)
    for (Type t : c.types)
      for (auto [w, h] : {std::pair{1920, 1080}, std::pair{4096, 4096}})
        for (int threads : {1, 0}) b->Args({c.f, t, c.mask, w, h, threads});
  b->ArgNames({"family", "type", "mask", "w", "h", "threads"})->UseRealTime();
}
BENCHMARK(BM_BorderFilter)->Apply(borderArgs);

// Plain scalar 3x3 horizontal Sobel with replicate border, one pass per
// pixel, not vectorised: the speed of straightforward code.
template <class S, class D>
__attribute__((optimize("no-tree-vectorize"))) void plainSobelHoriz(const S* s, D* d, int W, int H) {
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
BENCHMARK(BM_PlainSobelHoriz<uint8_t, int16_t>)->Args({1920, 1080})->Args({4096, 4096})->UseRealTime();
BENCHMARK(BM_PlainSobelHoriz<float, float>)->Args({1920, 1080})->Args({4096, 4096})->UseRealTime();

}  // namespace
