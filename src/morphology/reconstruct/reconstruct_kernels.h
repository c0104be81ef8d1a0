// Row kernels of the grey-level reconstruction, templates over the
// operation R (Dilate: combine by maximum, clip by minimum; Erode the
// reverse), the element type T (uint8_t, uint16_t, float, double) and the
// connectivity (Eight: the neighbour row is first widened by a 3-wide
// extremum, so the diagonal neighbours count too).
//
// Every kernel works in place on the marker over a range of rows in one
// vertical direction (Dir +1: increasing rows, -1: decreasing); pointers
// address the range's first row, steps are in elements. A row is combined
// with its neighbour row (the one just processed, before it in scan
// direction), then swept by running passes in which each pixel becomes
// clip(mask, comb(pixel, running value)).
//
// Combining makes numbers win over NaN, a NaN mask value does not clip, and
// NaN replaced by NaN is no change, so every iteration over NaN ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morphology/minmax/minmax_kernels.h"

namespace pxl::recon {

struct Dilate {
  using Comb = MaxNumOp;
  using Clip = MinOp;  // mask < m ? mask : m; a NaN mask keeps m
};
struct Erode {
  using Comb = MinNumOp;
  using Clip = MaxOp;
};

template <class T>
inline bool differs(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return !(a == b) && !(a != a && b != b);
  else
    return a != b;
}

// One running pass from src into img (src may be img): left to right when
// Forward, else right to left. Returns whether any pixel changed.
template <class R, class T, bool Forward>
inline bool runPass(const T* src, T* img, const T* mask, int w) {
  bool changed = false;
  const int first = Forward ? 0 : w - 1;
  T run = src[first];
  for (int i = 0; i < w; ++i) {
    const int x = Forward ? i : w - 1 - i;
    const T m = R::Comb::ext(src[x], run);
    const T v = R::Clip::ext(mask[x], m);
    changed |= differs(v, img[x]);
    img[x] = v;
    run = v;
  }
  return changed;
}

// The neighbour row as combined: itself (4-connected) or widened by the
// 3-wide extremum into `wide` (8-connected).
template <class R, class T, bool Eight>
inline const T* neighbourRow(const T* n, T* wide, int w) {
  if constexpr (!Eight) {
    (void)wide;
    (void)w;
    return n;
  } else {
    if (w >= 4)
      minmax::rowFixed<typename R::Comb, T, 1, 3>(n, wide, w, 3, 1);
    else
      minmax::rowVanHerk<typename R::Comb, T, 1>(n, wide, w, 3, 1);
    return wide;
  }
}

template <class T>
inline void orFlag(uint8_t* flag, bool change) {
  if (change) __atomic_fetch_or(flag, uint8_t{1}, __ATOMIC_RELAXED);
}

template <class R, class T, bool Eight, int Dir>
struct Kernels {
  static bool inRange(int r, int endRow) { return Dir > 0 ? r < endRow : r > endRow; }

  // Down (Dir +1) / Up (Dir -1): with firstRowFlag the first row is updated
  // against the mask alone; every other row is combined with its neighbour
  // in place, then swept left to right and right to left.
  static void scan(const T* pMask, int maskStep, T* pImg, int imgStep, int width, int startRow,
                   int endRow, int firstRowFlag, T* pRowBuf) {
    int r = startRow;
    const T* mask = pMask;
    T* img = pImg;
    if (firstRowFlag) {
      runPass<R, T, true>(img, img, mask, width);
      runPass<R, T, false>(img, img, mask, width);
      r += Dir, mask += Dir * static_cast<ptrdiff_t>(maskStep),
          img += Dir * static_cast<ptrdiff_t>(imgStep);
    }
    for (; inRange(r, endRow); r += Dir, mask += Dir * static_cast<ptrdiff_t>(maskStep),
                               img += Dir * static_cast<ptrdiff_t>(imgStep)) {
      const T* n =
          neighbourRow<R, T, Eight>(img - Dir * static_cast<ptrdiff_t>(imgStep), pRowBuf, width);
      minmax::rowExt<typename R::Comb>(n, img, img, width);
      runPass<R, T, true>(img, img, mask, width);
      runPass<R, T, false>(img, img, mask, width);
    }
  }

  // DownCheck / UpCheck: the same scan over the rows whose flag is set or
  // whose predecessor in this scan changed, one pass in scan direction while
  // mode >= 1 and two while mode <= 0; the first row by the mode's rule (odd:
  // an ordinary row combined with the row outside the range; 0: against the
  // mask alone, not counted; even >= 2: against the mask alone when flagged;
  // even <= -2: skipped). Returns the number of changed rows.
  static int check(const T* pMask, int maskStep, T* pImg, int imgStep, int width, int startRow,
                   int endRow, int mode, uint8_t* flags, T* pRowBuf, T* pWideBuf) {
    constexpr bool kForward = Dir > 0;
    int count = 0;
    bool carry = false;
    int r = startRow;
    const T* mask = pMask;
    T* img = pImg;
    auto advance = [&] {
      r += Dir;
      mask += Dir * static_cast<ptrdiff_t>(maskStep);
      img += Dir * static_cast<ptrdiff_t>(imgStep);
    };
    if (mode % 2 == 0) {
      if (mode >= 2) {
        if (flags[r]) {
          const bool ch = runPass<R, T, kForward>(img, img, mask, width);
          flags[r] = ch;
          count += ch;
          carry = ch;
        }
      } else if (mode == 0) {
        if (runPass<R, T, kForward>(img, img, mask, width)) flags[r] = 1;
      }
      advance();
    }
    for (; inRange(r, endRow); advance()) {
      if (!flags[r] && !carry) continue;
      const T* n =
          neighbourRow<R, T, Eight>(img - Dir * static_cast<ptrdiff_t>(imgStep), pWideBuf, width);
      minmax::rowExt<typename R::Comb>(n, img, pRowBuf, width);
      bool ch;
      if (mode >= 1) {
        ch = runPass<R, T, kForward>(pRowBuf, img, mask, width);
      } else {
        ch = runPass<R, T, true>(pRowBuf, img, mask, width);
        ch |= runPass<R, T, false>(img, img, mask, width);
      }
      flags[r] = ch;
      carry = ch;
      orFlag<T>(&flags[r - Dir], ch);
      count += ch;
    }
    return count;
  }
};

template <class T>
using ScanKernel = void (*)(const T*, int, T*, int, int, int, int, int, T*);
template <class T>
using CheckKernel = int (*)(const T*, int, T*, int, int, int, int, int, uint8_t*, T*, T*);

// The four kernels of one operation and connectivity.
template <class T>
struct KernelSet {
  ScanKernel<T> down, up;
  CheckKernel<T> downCheck, upCheck;
};

template <class R, class T, bool Eight>
constexpr KernelSet<T> kernelSet() {
  return {Kernels<R, T, Eight, 1>::scan, Kernels<R, T, Eight, -1>::scan,
          Kernels<R, T, Eight, 1>::check, Kernels<R, T, Eight, -1>::check};
}

}  // namespace pxl::recon
