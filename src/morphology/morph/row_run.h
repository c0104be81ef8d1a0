// Flat dilation and erosion by a row-run mask: every non-empty mask row is
// one run through the anchor column, and runs of one length share their
// anchor offset (discs, diamonds, crosses). Each source row costs one
// running extremum per distinct run length; each output row is the extremum
// of the row results its mask rows select. The row results of the last
// maskH source rows live in a ring of blocks named through a pointer list
// that holds every block twice, so a window of consecutive slots never
// wraps; rows above and below the image reuse the blocks of the first and
// last source rows without copying.
//
// Because a run covers the anchor column, clipping a row window at the
// row's ends equals extending the row by its edge pixels, and clamping the
// source row extends the image by its top and bottom rows: the result is the
// flat morphology with replicated borders.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "morphology/morph/morph_ops.h"
#include "morphology/morph/morph_state.h"
#include "morphology/minmax/minmax_kernels.h"

namespace pxl::morph {

// The extremum over `count` rows (at most kRowGroup), element by element,
// into dst; with `withDst` dst takes part as one more row.
constexpr int kRowGroup = 32;

template <class T, class Op>
void extremumOfRows(const T* const* rows, int count, bool withDst, T* dst, int n) {
  using X = Lanes<T>;
  constexpr int L = X::kCount;
  int x = 0;
  for (; x + 2 * L <= n; x += 2 * L) {
    auto a0 = withDst ? X::load(dst + x) : X::load(rows[0] + x);
    auto a1 = withDst ? X::load(dst + x + L) : X::load(rows[0] + x + L);
    for (int i = withDst ? 0 : 1; i < count; ++i) {
      a0 = Op::template vext<T>(a0, X::load(rows[i] + x));
      a1 = Op::template vext<T>(a1, X::load(rows[i] + x + L));
    }
    X::store(dst + x, a0);
    X::store(dst + x + L, a1);
  }
  for (; x < n; ++x) {
    T a = withDst ? dst[x] : rows[0][x];
    for (int i = withDst ? 0 : 1; i < count; ++i) a = Op::ext(a, rows[i][x]);
    dst[x] = a;
  }
}

template <class T, int CH, class Op>
void rowRunMorph(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                 const MorphShape* sh, uint8_t* work) {
  const int W = roi.width, H = roi.height, mH = sh->maskH, nlens = sh->nlens;
  const int n = W * CH;
  const ptrdiff_t pitch = (static_cast<ptrdiff_t>(n) * sizeof(T) + 31) & ~ptrdiff_t{31};

  // Carve the buffer: the row kernels, the ring pointer list, the blocks.
  auto* kernels = reinterpret_cast<minmax::RowKernel<T>*>(work);
  auto listAt = (reinterpret_cast<uintptr_t>(work) + 8 * static_cast<uintptr_t>(mH) + 7) &
                ~uintptr_t{7};
  auto** ring = reinterpret_cast<uint8_t**>(listAt);
  auto* blocks = reinterpret_cast<uint8_t*>(
      (listAt + 32 * static_cast<uintptr_t>(mH) + 31) & ~uintptr_t{31});
  for (int k = 0; k < nlens; ++k)
    kernels[k] = minmax::selectRowKernel<typename Op::Base, T, CH>(W, sh->lens[k], false);
  const ptrdiff_t blockBytes = pitch * nlens;
  for (int b = 0; b < mH - 1; ++b) ring[b] = blocks;
  for (int b = 0; b < mH; ++b) ring[mH - 1 + b] = ring[2 * mH - 1 + b] = blocks + b * blockBytes;

  auto rowResults = [&](const T* srcRow, uint8_t* block) {
    for (int k = 0; k < nlens; ++k)
      kernels[k](srcRow, reinterpret_cast<T*>(block + k * pitch), W, sh->lens[k],
                 sh->anchorOffset[k]);
  };
  // Output row y from the window of slots p - mH .. p - 1.
  auto outputRow = [&](int y, int p) {
    T* dst = pxl::rowAt(pDst, dstStep, y);
    uint8_t* const* window = ring + (p - mH);
    for (int g = 0; g < sh->nrows; g += kRowGroup) {
      const int count = sh->nrows - g < kRowGroup ? sh->nrows - g : kRowGroup;
      const T* rows[kRowGroup];
      for (int i = 0; i < count; ++i)
        rows[i] = reinterpret_cast<const T*>(window[sh->rowIndex[g + i]] +
                                             sh->lenIndex[g + i] * pitch);
      extremumOfRows<T, Op>(rows, count, g > 0, dst, n);
    }
  };

  const int below = mH - 1 - sh->anchorY;  // mask rows below the anchor row
  for (int t = 0; t < below; ++t)
    rowResults(pxl::rowAt(pSrc, srcStep, t < H - 1 ? t : H - 1), ring[mH - 1 + t]);
  int p = mH - 1 + below;
  int y = 0;
  for (; y + below < H; ++y) {
    rowResults(pxl::rowAt(pSrc, srcStep, y + below), ring[p]);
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

}  // namespace pxl::morph
