// The separable pipelines, called through the export table their tests use:
// every row pass (with border) and column pass, one thread and the whole
// team, and two whole separable filters (32f, and 8u -> 16s rows -> 8u).
// A row pass reads the source and writes the rows, a column pass reads the
// rows and writes the destination: the yardstick is the copy of those bytes
// on the same frame (BM_FrameCopyBaseline/<bytes a pixel>B, one channel).
//
// Registered, kernels of 5, 15 and 31 taps for 32f and 3, 5 and 9 for the
// integer forms:
// - element types, channels and taps: every row pass (replicate border) and
//   every column pass at 1920x1080;
// - frame sizes: every pass with 5 taps at 640x480 and 4096x4096;
// - border types: one-channel row passes of each type, 5 taps, every border
//   type they take (constant, replicate, wrap, mirror, mirror with the edge
//   repeated) at 1920x1080;
// - both passes: every frame size and kernel.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_util.h"
#include "filter/pipeline_call.h"

namespace {

using pipelinetest::ColumnExport;
using pipelinetest::ColumnType;
using pipelinetest::RowExport;
using pipelinetest::RowType;

// Taps of 1/k for the float forms, of 1 for the integer ones (the row passes
// divide by 1, the column passes by k).
struct Kernel {
  Kernel(bool isFloat, int k) : taps32f(k, 1.0f / k), taps16s(k, 1), isFloat(isFloat) {}
  const void* data() const {
    return isFloat ? static_cast<const void*>(taps32f.data()) : taps16s.data();
  }
  std::vector<float> taps32f;
  std::vector<int16_t> taps16s;
  bool isFloat;
};

// Small integers (or their floats) of an element type of `bytes` bytes.
void fillSource(uint8_t* p, int64_t elements, int bytes) {
  for (int64_t i = 0; i < elements; ++i) {
    const int v = static_cast<int>((i * 7 + (i >> 9)) % 251);
    if (bytes == 4)
      reinterpret_cast<float*>(p)[i] = float(v);
    else if (bytes == 2)
      reinterpret_cast<int16_t*>(p)[i] = int16_t(v * 3 - 300);
    else
      p[i] = uint8_t(v);
  }
}

// h rows of w elements of `bytes` bytes in one block, and their pointers.
struct RowBlock {
  RowBlock(int w, int h, int bytes) : step(w * bytes), block(size_t(step) * h), at(h) {
    for (int y = 0; y < h; ++y) at[y] = block.data() + size_t(step) * y;
  }
  int step;
  std::vector<uint8_t> block;
  std::vector<uint8_t*> at;
};

// The row pass of one export: filtered rows into a block of w x h rows.
struct RowPass {
  RowPass(const RowExport& e, int w, int h, int k, int border)
      : e(e),
        W(w),
        H(h),
        k(k),
        border(border),
        kernel(e.type == RowType::F32, k),
        src(w * e.channels, h, pipelinetest::srcSize(e.type)),
        rows(w * e.channels, h, pipelinetest::rowSize(e.type)) {
    fillSource(src.block.data(), int64_t(w) * e.channels * h, pipelinetest::srcSize(e.type));
    int size = 0;
    ok = pipelinetest::queryRow(e, {w, h}, k, &size) == StatusOk;
    buffer.resize(size);
    ok = ok && run() == StatusOk;
  }
  StatusCode run() {
    return pipelinetest::callRow(e, src.block.data(), src.step, rows.at.data(), {W, H},
                                 kernel.data(), k, k / 2, border, values, 1, buffer.data());
  }
  int64_t bytesMoved() const {
    return int64_t(W) * H * e.channels *
           (pipelinetest::srcSize(e.type) + pipelinetest::rowSize(e.type));
  }
  const RowExport& e;
  int W, H, k, border;
  Kernel kernel;
  RowBlock src, rows;
  std::vector<uint8_t> buffer;
  // Three border values of the widest source type serve every form.
  alignas(4) uint8_t values[12] = {};
  bool ok = false;
};

int columnRowBytes(const ColumnExport& e) { return e.type == ColumnType::F32 ? 4 : 2; }

// The column pass of one export over h + k - 1 pointers to the h rows, the
// first and last repeated as a replicate border gives them.
struct ColumnPass {
  ColumnPass(const ColumnExport& e, int w, int h, int k, const std::vector<uint8_t*>& rows)
      : e(e),
        W(w),
        H(h),
        k(k),
        kernel(e.type == ColumnType::F32, k),
        dstStep(w * e.channels * pipelinetest::dstSize(e.type)),
        dst(size_t(dstStep) * h) {
    for (int i = 0; i < h + k - 1; ++i) window.push_back(rows[std::clamp(i - k / 2, 0, h - 1)]);
    int size = 0;
    ok = pipelinetest::queryColumn(e, {w, h}, k, &size) == StatusOk;
    buffer.resize(std::max(size, 1));
    ok = ok && run() == StatusOk;
  }
  StatusCode run() {
    return pipelinetest::callColumn(e, window.data(), dst.data(), dstStep, {W, H}, kernel.data(), k,
                                    e.type == ColumnType::F32 ? 1 : k, buffer.data());
  }
  int64_t bytesMoved() const {
    return int64_t(W) * H * e.channels * (columnRowBytes(e) + pipelinetest::dstSize(e.type));
  }
  const ColumnExport& e;
  int W, H, k;
  Kernel kernel;
  int dstStep;
  std::vector<uint8_t> dst;
  std::vector<const uint8_t*> window;
  std::vector<uint8_t> buffer;
  bool ok = false;
};

// Args of every benchmark below: w, h, threads (0: the whole team), taps.
void BM_RowPipeline(benchmark::State& state, const RowExport* e, int border) {
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  RowPass p(*e, int(state.range(0)), int(state.range(1)), int(state.range(3)), border);
  if (!p.ok) return state.SkipWithError("row pass failed");
  for (auto _ : state) {
    p.run();
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(p.W) * p.H, p.bytesMoved());
}

void BM_ColumnPipeline(benchmark::State& state, const ColumnExport* e) {
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const int W = int(state.range(0)), H = int(state.range(1));
  RowBlock rows(W * e->channels, H, columnRowBytes(*e));
  fillSource(rows.block.data(), int64_t(W) * e->channels * H, columnRowBytes(*e));
  ColumnPass p(*e, W, H, int(state.range(3)), rows.at);
  if (!p.ok) return state.SkipWithError("column pass failed");
  for (auto _ : state) {
    p.run();
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, p.bytesMoved());
}

// The row pass into whole-image rows, then the column pass over them.
void BM_SeparableFilter(benchmark::State& state, const RowExport* r, const ColumnExport* c) {
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const int W = int(state.range(0)), H = int(state.range(1)), k = int(state.range(3));
  RowPass row(*r, W, H, k, BorderReplicate);
  ColumnPass column(*c, W, H, k, row.rows.at);
  if (!row.ok || !column.ok) return state.SkipWithError("separable filter failed");
  for (auto _ : state) {
    row.run();
    column.run();
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, row.bytesMoved() + column.bytesMoved());
}

std::vector<int64_t> tapsFor(bool isFloat) {
  return isFloat ? std::vector<int64_t>{5, 15, 31} : std::vector<int64_t>{3, 5, 9};
}

// At 1920x1080 every kernel of the list; at the other sizes 5 taps, unless
// `everySize` asks for every kernel there too.
void shapes(benchmark::internal::Benchmark* b, bool isFloat, bool everySize) {
  for (auto [w, h] : pxlbench::kFrames)
    for (int64_t k : w == 1920 || everySize ? tapsFor(isFloat) : std::vector<int64_t>{5})
      for (int threads : {1, 0}) b->Args({w, h, threads, k});
  b->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
}

const bool registered = [] {
  for (const RowExport& e : pipelinetest::rowExports())
    for (const pxlbench::NamedBorder& b : pxlbench::kBorderTypes) {
      if (b.border != BorderReplicate && e.channels != 1) continue;
      auto* bm = benchmark::RegisterBenchmark(
          (std::string("BM_RowPipeline/") + e.name + "/" + b.name).c_str(), BM_RowPipeline, &e,
          b.border);
      if (b.border == BorderReplicate) {
        shapes(bm, e.type == RowType::F32, false);
      } else {
        bm->Args({1920, 1080, 1, 5})->Args({1920, 1080, 0, 5});
        bm->ArgNames({"w", "h", "threads", "k"})->UseRealTime();
      }
    }
  for (const ColumnExport& e : pipelinetest::columnExports())
    shapes(benchmark::RegisterBenchmark((std::string("BM_ColumnPipeline/") + e.name).c_str(),
                                        BM_ColumnPipeline, &e),
           e.type == ColumnType::F32, false);
  struct Pair {
    RowType row;
    ColumnType column;
    const char* name;
  };
  for (Pair p : {Pair{RowType::F32, ColumnType::F32, "32f_C1R"},
                 Pair{RowType::U8S16, ColumnType::S16U8, "8u16s8u_C1R"}})
    shapes(benchmark::RegisterBenchmark((std::string("BM_SeparableFilter/") + p.name).c_str(),
                                        BM_SeparableFilter, &pipelinetest::rowExport(p.row, 1),
                                        &pipelinetest::columnExport(p.column, 1)),
           p.row == RowType::F32, true);
  return true;
}();

}  // namespace
