// What every flood fill shares: the span entry of the stack, the argument
// checks, the region record, element access, and the backlog that lets a fill
// finish inside its work buffer when the span stack is full.
//
// A span stack of the buffer's size can be too small for some regions (rows
// of one-pixel teeth keep many runs pending at once). A run that finds the
// stack full is not lost: its pixels are marked "pending" in a byte map of
// the region, and once the stack runs dry the map is scanned and every
// pending run is pushed again, with both neighbouring rows still to examine.
// Memory stays within the buffer, every pixel is still painted once, and the
// region is the same as with an unbounded stack.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/bounded_stack.h"
#include "core/checks.h"
#include "core/pxl_internal.h"

namespace pxl::flood {

// A run of columns [xl, xr] of row y whose pixels have joined the region.
// Its parent (the span whose examination found it) lies in row y + dir and
// covered [pxl, pxr]; row y - dir is still to be explored.
struct Span {
  int32_t y, xl, xr, pxl, pxr, dir;
};
static_assert(sizeof(Span) == 24, "six 32-bit fields");
static_assert(sizeof(FloodFillRegion) == 48, "the record's public layout");
constexpr size_t kSpanAlign = 8;

// Bytes of the mask and pending map.
constexpr uint8_t kFree = 0;
constexpr uint8_t kVisited = 1;
constexpr uint8_t kPending = 2;  // visited, neighbours still to examine

// Work-buffer sizes, in 64-bit so that no product wraps.
inline int64_t plainBufferBytes(RoiSize r) {
  return 6 * static_cast<int64_t>(r.width) * r.height + 32;
}
inline int64_t gradBufferBytes(RoiSize r) {
  return (static_cast<int64_t>(r.width) + 2) * (static_cast<int64_t>(r.height) + 2) +
         plainBufferBytes(r);
}

inline StatusCode storeBufferSize(RoiSize roi, int* pSize, int64_t (*bytes)(RoiSize)) {
  if (!pSize) return StatusNullPointer;
  if (badSize(roi)) return StatusBadSize;
  // Every buffer holds more than a byte per pixel: a region past 2^31 - 1
  // pixels is refused before a formula could pass even 64 bits.
  if (static_cast<int64_t>(roi.width) * roi.height > INT32_MAX) return StatusBadSize;
  const int64_t n = bytes(roi);
  if (n > INT32_MAX) return StatusBadSize;
  *pSize = static_cast<int>(n);
  return StatusOk;
}

// The checks every fill runs first, in order: pointers (anyNull: one of the
// form's pointers is null), size, step, step alignment, seed.
template <class T, int C>
StatusCode checkFill(bool anyNull, int step, RoiSize roi, ImagePoint seed) {
  if (anyNull) return StatusNullPointer;
  if (badSize(roi)) return StatusBadSize;
  if (stepTooSmall(step, roi.width, C, sizeof(T))) return StatusBadStep;
  if (stepMisaligned(step, sizeof(T))) return StatusStepNotElementMultiple;
  if (seed.x < 0 || seed.x >= roi.width || seed.y < 0 || seed.y >= roi.height)
    return StatusOutOfRange;
  return StatusOk;
}

template <class T, int C>
inline bool samePixel(const T* a, const T* b) {
  for (int c = 0; c < C; ++c)
    if (!(a[c] == b[c])) return false;
  return true;
}

template <class T, int C>
inline void storePixel(T* p, const T* v) {
  for (int c = 0; c < C; ++c) p[c] = v[c];
}

// Paints columns a to b of a row (a > b paints nothing).
template <class T, int C>
inline void paintColumns(T* row, int a, int b, const T* v) {
  if constexpr (C == 1 && sizeof(T) == 1) {
    if (a <= b) std::memset(row + a, v[0], static_cast<size_t>(b - a + 1));
  } else {
    for (int x = a; x <= b; ++x) storePixel<T, C>(row + static_cast<ptrdiff_t>(x) * C, v);
  }
}

// Area (a 32-bit count, as reported) and bounding box of the painted pixels.
struct Extent {
  int32_t area = 0;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

  void start(int xl, int xr, int y) {
    x0 = xl;
    x1 = xr;
    y0 = y1 = y;
  }
  void widen(const Span& s) {
    x0 = std::min(x0, static_cast<int>(s.xl));
    x1 = std::max(x1, static_cast<int>(s.xr));
    y0 = std::min(y0, static_cast<int>(s.y));
    y1 = std::max(y1, static_cast<int>(s.y));
  }
  template <class T, int C>
  void write(FloodFillRegion* r, const T* newVal) const {
    r->area = static_cast<double>(area);
    for (int c = 0; c < 3; ++c) r->value[c] = c < C ? static_cast<double>(newVal[c]) : 0.0;
    r->x = x0;
    r->y = y0;
    r->width = x1 - x0 + 1;
    r->height = y1 - y0 + 1;
  }
};

// Runs waiting for room on the stack, as kPending bytes of a map with one
// byte per pixel of the region.
class Backlog {
 public:
  Backlog(uint8_t* first, ptrdiff_t stride, int w, int h)
      : first_(first), stride_(stride), w_(w), h_(h), minRow_(h) {}

  uint8_t* row(int y) const { return first_ + stride_ * y; }

  void defer(const Span& s) {
    std::memset(row(s.y) + s.xl, kPending, static_cast<size_t>(s.xr - s.xl + 1));
    pixels_ += s.xr - s.xl + 1;
    minRow_ = std::min(minRow_, static_cast<int>(s.y));
  }

  // Hands every pending run to `resume(y, xl, xr)` (its bytes become
  // kVisited first) until none is left; resume may defer new runs.
  template <class Resume>
  void drain(Resume&& resume) {
    while (pixels_ > 0) {
      int y = minRow_;
      minRow_ = h_;
      for (; y < h_ && pixels_ > 0; ++y) {
        uint8_t* m = row(y);
        for (int x = 0; x < w_;) {
          if (m[x] != kPending) {
            ++x;
            continue;
          }
          const int a = x;
          while (x < w_ && m[x] == kPending) m[x++] = kVisited;
          pixels_ -= x - a;
          resume(y, a, x - 1);
        }
      }
    }
  }

 private:
  uint8_t* first_;
  ptrdiff_t stride_;
  int w_, h_;
  int64_t pixels_ = 0;
  int minRow_;
};

// A fill's traversal: the first entry, the stack run dry, then every run the
// backlog holds pushed again (with both neighbouring rows to examine) until
// none is left. `entry(y, xl, xr)` forms an entry without a parent.
template <class Push, class Drain, class Entry>
void traverse(Backlog& backlog, const Span& first, Push&& push, Drain&& drain, Entry&& entry) {
  push(first);
  drain();
  backlog.drain([&](int y, int a, int b) {
    push(entry(y, a, b));
    drain();
  });
}

}  // namespace pxl::flood

// The exports of a fill with tolerances, over impl<T, C, CONN>: a C1 form
// (values passed by value) and a C3 form (pointers to three values).
#define PXL_TOLERANCE_FILL_C1(NAME, CONN, T, impl)                                                \
  StatusCode NAME(T* p, int step, RoiSize roi, ImagePoint s, T v, T lo, T hi, FloodFillRegion* r, \
                  uint8_t* b) {                                                                   \
    return impl<T, 1, CONN>(p, step, roi, s, &v, &lo, &hi, r, b);                                 \
  }
#define PXL_TOLERANCE_FILL_C3(NAME, CONN, T, impl)                                                 \
  StatusCode NAME(T* p, int step, RoiSize roi, ImagePoint s, const T* v, const T* lo, const T* hi, \
                  FloodFillRegion* r, uint8_t* b) {                                                \
    return impl<T, 3, CONN>(p, step, roi, s, v, lo, hi, r, b);                                     \
  }
