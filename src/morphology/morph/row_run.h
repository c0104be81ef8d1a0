// Flat dilation and erosion by a row-run mask: every non-empty mask row is
// one run through the anchor column, and runs of one length share their
// anchor offset (discs, diamonds, crosses). Each source row gets one row
// result per distinct run length (its windows' extrema); each output row is
// the extremum of the row results its mask rows select. The row results of
// the last maskH source rows live in a ring of blocks named through a
// pointer list that holds every block twice, so a window of consecutive
// slots never wraps; rows above and below the image reuse the blocks of the
// first and last source rows without copying.
//
// Because a run covers the anchor column, clipping a row window at the
// row's ends equals extending the row by its edge pixels, and clamping the
// source row extends the image by its top and bottom rows: the result is the
// flat morphology with replicated borders.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/align.h"
#include "core/checks.h"
#include "morphology/morph/morph_ops.h"
#include "morphology/morph/morph_state.h"
#include "morphology/minmax/minmax_filter.h"

namespace pxl::morph {

// The extremum over `count` rows (at most kRowGroup), element by element,
// into dst; with `withDst` dst takes part as one more row.
constexpr int kRowGroup = 32;

template <class T, class Op>
void extremumOfRows(const T* const* rows, int count, bool withDst, T* dst, int n) {
  using X = Lanes<T>;
  constexpr int L = X::kCount;
  const int from = withDst ? 0 : 1;
  int x = 0;
  // Four vectors at a time: each accumulator waits on its previous
  // extremum, so four independent chains keep the vector pipes busy where
  // one or two would wait out the latency at every row.
  for (; x + 4 * L <= n; x += 4 * L) {
    const T* a = withDst ? dst : rows[0];
    auto a0 = X::load(a + x), a1 = X::load(a + x + L);
    auto a2 = X::load(a + x + 2 * L), a3 = X::load(a + x + 3 * L);
    for (int i = from; i < count; ++i) {
      const T* r = rows[i] + x;
      a0 = Op::template vext<T>(a0, X::load(r));
      a1 = Op::template vext<T>(a1, X::load(r + L));
      a2 = Op::template vext<T>(a2, X::load(r + 2 * L));
      a3 = Op::template vext<T>(a3, X::load(r + 3 * L));
    }
    X::store(dst + x, a0);
    X::store(dst + x + L, a1);
    X::store(dst + x + 2 * L, a2);
    X::store(dst + x + 3 * L, a3);
  }
  for (; x + L <= n; x += L) {
    auto a0 = X::load((withDst ? dst : rows[0]) + x);
    for (int i = from; i < count; ++i) a0 = Op::template vext<T>(a0, X::load(rows[i] + x));
    X::store(dst + x, a0);
  }
  for (; x < n; ++x) {
    T a = withDst ? dst[x] : rows[0][x];
    for (int i = from; i < count; ++i) a = Op::ext(a, rows[i][x]);
    dst[x] = a;
  }
}

// All row results of one source row at once. A chunk of the row, extended
// by its replicated edge pixels, is turned in place into extrema of 1, 2,
// 4, ... pixels (each pass joins two windows half as long); every run
// length L is emitted, as soon as the windows reach the largest power of two
// p <= L, as the extremum of two windows of p pixels that together cover
// its L. Every pass is a vector pass over the chunk, so a mask with many
// run lengths costs a few vector passes per length instead of a row kernel
// each. The chunk lives on the stack; rows whose runs reach too far beyond
// a chunk use the min/max filters' row kernels instead.
template <class T>
struct RowChunk {
  static constexpr int kElements = 32768 / static_cast<int>(sizeof(T));
  static constexpr int kMinPixels = 64;
};

// in-place p[i] = ext(p[i], p[i + shift]) for i < count, ascending, so
// every read precedes the write of its element.
template <class T, class Op>
inline void widenInPlace(T* p, int count, int shift) {
  using X = Lanes<T>;
  constexpr int L = X::kCount;
  int e = 0;
  for (; e + L <= count; e += L)
    X::store(p + e, Op::template vext<T>(X::load(p + e), X::load(p + e + shift)));
  for (; e < count; ++e) p[e] = Op::ext(p[e], p[e + shift]);
}

// out[i] = ext(a[i], b[i]) for i < count (count >= lanes: the last vector
// is placed to end at the last element).
template <class T, class Op>
inline void joinInto(const T* a, const T* b, T* out, int count) {
  using X = Lanes<T>;
  constexpr int L = X::kCount;
  if (count < L) {
    for (int e = 0; e < count; ++e) out[e] = Op::ext(a[e], b[e]);
    return;
  }
  int e = 0;
  for (; e + L <= count; e += L)
    X::store(out + e, Op::template vext<T>(X::load(a + e), X::load(b + e)));
  if (e < count) {
    e = count - L;
    X::store(out + e, Op::template vext<T>(X::load(a + e), X::load(b + e)));
  }
}

template <class T, int CH, class Op>
void rowResultsByDoubling(const T* src, int W, int xs, int xe, const MorphShape* sh, uint8_t* block,
                          ptrdiff_t pitch, int before, int after, T* chunk) {
  // Results of pixels xs .. xe - 1, stored from the start of each block row.
  const int cap = RowChunk<T>::kElements / CH - before - after;
  for (int x0 = xs; x0 < xe; x0 += cap) {
    const int C = xe - x0 < cap ? xe - x0 : cap;
    const int span = C + before + after;  // pixels of the extended chunk
    // chunk pixel q holds source pixel clamp(x0 - before + q, 0, W - 1)
    const int inFirst = x0 - before > 0 ? x0 - before : 0;
    const int inEnd = x0 - before + span < W ? x0 - before + span : W;
    const int left = inFirst - (x0 - before), nIn = inEnd - inFirst;
    // The chunk starts at windows of two pixels, joined straight from the
    // source row with the comparison a first widening pass would make, and
    // a run of one pixel (it starts at the anchor column) is the source row
    // itself: ext(a, a) is a, bit for bit, NaN and -0 included.
    auto px = [&](int q) {
      const int x = x0 - before + q;
      return src + static_cast<ptrdiff_t>(x < 0 ? 0 : x >= W ? W - 1 : x) * CH;
    };
    auto edge = [&](int q) {
      for (int c = 0; c < CH; ++c) chunk[q * CH + c] = Op::ext(px(q)[c], px(q + 1)[c]);
    };
    const T* in = src + static_cast<ptrdiff_t>(inFirst) * CH;
    joinInto<T, Op>(in, in + CH, chunk + static_cast<ptrdiff_t>(left) * CH, (nIn - 1) * CH);
    for (int q = 0; q < left && q < span - 1; ++q) edge(q);
    for (int q = left + nIn - 1; q < span - 1; ++q) edge(q);
    int level = 2;
    for (int k = sh->nlens - 1; k >= 0; --k) {  // lengths ascending
      const int L = sh->lens[k], a = sh->anchorOffset[k];
      T* out = reinterpret_cast<T*>(block + k * pitch) + static_cast<ptrdiff_t>(x0 - xs) * CH;
      if (L == 1) {
        std::memcpy(out, src + static_cast<ptrdiff_t>(x0) * CH,
                    static_cast<size_t>(C) * CH * sizeof(T));
        continue;
      }
      for (; 2 * level <= L; level *= 2)
        widenInPlace<T, Op>(chunk, (span - 2 * level + 1) * CH, level * CH);
      const T* first = chunk + static_cast<ptrdiff_t>(before - a) * CH;
      joinInto<T, Op>(first, first + static_cast<ptrdiff_t>(L - level) * CH, out, C * CH);
    }
  }
}

// The ring of row-result blocks over one column range of n elements: the
// blocks of the last maskH source rows, every output row the extremum of
// the rows its mask rows select. rowResults(source row, block, next source
// row or null) fills a block; dst rows are written from element `offset`.
template <class T, class Op, class RowResults>
void ringPass(const T* pSrc, int srcStep, T* pDst, int dstStep, int H, const MorphShape* sh,
              uint8_t** ring, uint8_t* blocks, ptrdiff_t pitch, int offset, int n,
              RowResults rowResults) {
  const int mH = sh->maskH;
  const ptrdiff_t blockBytes = pitch * sh->nlens;
  for (int b = 0; b < mH - 1; ++b) ring[b] = blocks;
  for (int b = 0; b < mH; ++b) ring[mH - 1 + b] = ring[2 * mH - 1 + b] = blocks + b * blockBytes;

  // Output row y from the window of slots p - mH .. p - 1.
  auto outputRow = [&](int y, int p) {
    T* dst = pxl::rowAt(pDst, dstStep, y) + offset;
    uint8_t* const* window = ring + (p - mH);
    for (int g = 0; g < sh->nrows; g += kRowGroup) {
      const int count = sh->nrows - g < kRowGroup ? sh->nrows - g : kRowGroup;
      const T* rows[kRowGroup];
      for (int i = 0; i < count; ++i)
        rows[i] =
            reinterpret_cast<const T*>(window[sh->rowIndex[g + i]] + sh->lenIndex[g + i] * pitch);
      extremumOfRows<T, Op>(rows, count, g > 0, dst, n);
    }
  };

  const int below = mH - 1 - sh->anchorY;  // mask rows below the anchor row
  for (int t = 0; t < below; ++t)
    rowResults(pxl::rowAt(pSrc, srcStep, t < H - 1 ? t : H - 1), ring[mH - 1 + t],
               t + 1 < H ? pxl::rowAt(pSrc, srcStep, t + 1) : nullptr);
  int p = mH - 1 + below;
  int y = 0;
  for (; y + below < H; ++y) {
    rowResults(pxl::rowAt(pSrc, srcStep, y + below), ring[p],
               y + below + 1 < H ? pxl::rowAt(pSrc, srcStep, y + below + 1) : nullptr);
    ++p;
    outputRow(y, p);
    if (p >= 3 * mH - 1) p -= mH;
  }
  for (; y < H; ++y) {
    ring[p] = ring[p - 1];
    ++p;
    outputRow(y, p);
  }
}

// Bytes of row results the ring may hold while it stays in the cache: the
// doubling path walks the image in column strips of that many.
constexpr int64_t kRingCacheBytes = 512 * 1024;

// Asks for the cache lines of [from, to). A source row is read in one
// short pass at the start of its row results, and the passes after it work
// in the cache for far longer, so the hardware prefetcher (and, in column
// strips, each row's piece starts a stream of its own) leaves that pass
// waiting on memory; the next row's lines, asked for while the current row
// turns through the ring, are there when it starts. A prefetch never faults.
template <class T>
inline void prefetchLines(const T* from, const T* to) {
  const char* b = reinterpret_cast<const char*>(from);
  const char* e = reinterpret_cast<const char*>(to);
  for (; b < e; b += 64) _mm_prefetch(b, _MM_HINT_T0);
}

template <class T, int CH, class Op>
void rowRunMorph(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                 const MorphShape* sh, uint8_t* work) {
  const int W = roi.width, H = roi.height, mH = sh->maskH, nlens = sh->nlens;
  auto pitchOf = [](int pixels) {
    return static_cast<ptrdiff_t>(alignUp(static_cast<int64_t>(pixels) * CH * sizeof(T), 32));
  };

  // Carve the buffer: the row kernels, the ring pointer list, the blocks.
  auto* kernels = reinterpret_cast<minmax::RowKernel<T>*>(work);
  auto** ring = alignUpPtr<uint8_t*>(work + 8 * static_cast<size_t>(mH), 8);
  auto* blocks = alignUpPtr(reinterpret_cast<uint8_t*>(ring) + 32 * static_cast<size_t>(mH), 32);

  // How far the runs reach left and right of the anchor column.
  int before = 0, after = 0;
  for (int k = 0; k < nlens; ++k) {
    const int a = sh->anchorOffset[k], r = sh->lens[k] - 1 - sh->anchorOffset[k];
    if (a > before) before = a;
    if (r > after) after = r;
  }
  if (RowChunk<T>::kElements / CH - before - after < RowChunk<T>::kMinPixels) {
    for (int k = 0; k < nlens; ++k)
      kernels[k] = minmax::selectRowKernel<typename Op::Base, T, CH>(W, sh->lens[k], false);
    const ptrdiff_t pitch = pitchOf(W);
    ringPass<T, Op>(pSrc, srcStep, pDst, dstStep, H, sh, ring, blocks, pitch, 0, W * CH,
                    [&](const T* srcRow, uint8_t* block, const T*) {
                      for (int k = 0; k < nlens; ++k)
                        kernels[k](srcRow, reinterpret_cast<T*>(block + k * pitch), W, sh->lens[k],
                                   sh->anchorOffset[k]);
                    });
    return;
  }
  // Strips of at least 64 pixels, wide enough to cover the runs' reach
  // twice over, narrow enough for the ring to stay in the cache.
  const int64_t perPixel = static_cast<int64_t>(mH) * nlens * CH * sizeof(T);
  int64_t strip = kRingCacheBytes / perPixel;
  if (strip < 2 * (before + after)) strip = 2 * (before + after);
  if (strip < 64) strip = 64;
  strip = alignUp(strip, 16);
  alignas(16) T chunk[RowChunk<T>::kElements];
  for (int xs = 0; xs < W; xs += static_cast<int>(strip)) {
    const int xe = W - xs < strip ? W : xs + static_cast<int>(strip);
    const ptrdiff_t pitch = pitchOf(xe - xs);
    ringPass<T, Op>(pSrc, srcStep, pDst, dstStep, H, sh, ring, blocks, pitch, xs * CH,
                    (xe - xs) * CH, [&](const T* srcRow, uint8_t* block, const T* next) {
                      rowResultsByDoubling<T, CH, Op>(srcRow, W, xs, xe, sh, block, pitch, before,
                                                      after, chunk);
                      if (next) {
                        const int from = xs - before > 0 ? xs - before : 0;
                        const int to = xe + after < W ? xe + after : W;
                        prefetchLines(next + static_cast<ptrdiff_t>(from) * CH,
                                      next + static_cast<ptrdiff_t>(to) * CH);
                      }
                    });
  }
}

}  // namespace pxl::morph
