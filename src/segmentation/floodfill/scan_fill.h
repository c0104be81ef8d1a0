// The scan-line fill that paints pixels the moment they join: the plain fills
// (pixels equal to the seed value) and the fixed-range fills (pixels inside a
// window around the seed value). A Rule says whether a pixel's value joins.
//
// Painting is the visited mark while the fill value itself is rejected by the
// rule. When it is not (a fixed-range fill whose new value lies inside the
// window) the fill keeps a byte mask of visited pixels in the work buffer, so
// it still ends and paints each pixel of the region once.
//
// Work buffer (6 x w x h + 32 bytes, any address): one byte per pixel of the
// region first (the visited mask, or the pending map of the backlog, set up
// only when needed), then the span stack from the next multiple of 8.
#pragma once

#include <tmmintrin.h>

#include "segmentation/floodfill/fill_frame.h"

namespace pxl::flood {

// Pixels equal to s in every channel (floats: -0 equals +0, NaN equals nothing).
template <class T, int C>
struct EqualRule {
  T s[C];
  bool accepts(const T* p) const { return samePixel<T, C>(p, s); }
};

// Pixels with lo <= v <= hi in every channel (NaN fails both comparisons).
template <class T, int C>
struct WindowRule {
  T lo[C], hi[C];
  bool accepts(const T* p) const {
    for (int c = 0; c < C; ++c)
      if (!(lo[c] <= p[c] && p[c] <= hi[c])) return false;
    return true;
  }
};

// Rules whose runs are followed 16 pixels at a time.
template <class Rule>
constexpr bool kWideRule = false;
template <>
constexpr bool kWideRule<EqualRule<uint8_t, 1>> = true;
template <>
constexpr bool kWideRule<EqualRule<float, 1>> = true;
template <>
constexpr bool kWideRule<WindowRule<uint8_t, 1>> = true;

// Bit i set when pixel i of the 16 at p joins.
inline unsigned joinMask16(const EqualRule<uint8_t, 1>& r, const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(r.s[0])))));
}
inline unsigned joinMask16(const WindowRule<uint8_t, 1>& r, const uint8_t* p) {
  // lo <= hi always holds for the integer window, so a pixel is inside
  // exactly when clamping it to the window leaves it unchanged.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i clamped = _mm_min_epu8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(r.lo[0]))),
                                       _mm_set1_epi8(static_cast<char>(r.hi[0])));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(clamped, v)));
}
inline unsigned joinMask16(const EqualRule<float, 1>& r, const float* p) {
  const __m128 s = _mm_set1_ps(r.s[0]);
  unsigned m = 0;
  for (int k = 0; k < 4; ++k)
    m |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(p + 4 * k), s)))
         << (4 * k);
  return m;
}

// Moves the run end r right over whole blocks of 16 joining pixels, reading
// only pixels r + 1 to r + 16 <= w - 1; the caller finishes pixel by pixel.
template <class Rule, class T>
inline int wideRunEnd(const Rule& rule, const T* row, int r, int w) {
  while (r <= w - 17) {
    const unsigned m = joinMask16(rule, row + r + 1);
    if (m == 0xFFFFu) {
      r += 16;
      continue;
    }
    return r + __builtin_ctz(~m);
  }
  return r;
}

// Moves the run start l left over joining pixels, 16 at a time while a whole
// block lies left of it; the caller finishes pixel by pixel.
template <class Rule, class T>
inline int wideRunStart(const Rule& rule, const T* row, int l) {
  while (l >= 16) {
    const unsigned m = joinMask16(rule, row + l - 16);
    if (m == 0xFFFFu) {
      l -= 16;
      continue;
    }
    // The highest pixel of the block that does not join ends the run.
    return l - 16 + (31 - __builtin_clz(~m & 0xFFFFu)) + 1;
  }
  return l;
}

// The first column in [c, e] whose pixel joins, or e + 1; reads only pixels
// of the row (0 to w - 1).
template <class Rule, class T>
inline int nextJoining(const Rule& rule, const T* row, int c, int e, int w) {
  while (c <= e && c <= w - 16) {
    const unsigned m = joinMask16(rule, row + c);
    if (m) return std::min(c + __builtin_ctz(m), e + 1);
    c += 16;
  }
  if (c > e) return e + 1;
  if (w >= 16) {
    // The last block of the row, shifted so that bit 0 is column c.
    const unsigned m = joinMask16(rule, row + w - 16) >> (c - (w - 16));
    return m ? std::min(c + __builtin_ctz(m), e + 1) : e + 1;
  }
  for (; c <= e; ++c)
    if (rule.accepts(row + c)) return c;
  return e + 1;
}

template <class T, int C, int Conn, class Rule, bool kMask>
class ScanFill {
 public:
  ScanFill(T* image, int step, RoiSize roi, const Rule& rule, const T* newVal, uint8_t* buffer)
      : img_(image),
        step_(step),
        w_(roi.width),
        h_(roi.height),
        rule_(rule),
        buf_(buffer),
        backlog_(buffer, roi.width, roi.width, roi.height) {
    storePixel<T, C>(nv_, newVal);
  }

  // Fills from the seed; the buffer is touched only when h > 1.
  void run(int sx, int sy, Extent& ext) {
    if constexpr (kMask) {
      std::memset(buf_, kFree, static_cast<size_t>(w_) * h_);
      mapReady_ = true;
    }
    T* row = rowPtr(sy);
    uint8_t* m = maskRow(sy);
    paint(row, m, sx);
    const int xl = growLeft(row, m, sx);
    const int xr = growRight(row, m, sx);
    ext.start(xl, xr, sy);
    ext.area = xr - xl + 1;
    if (h_ == 1) return;

    const size_t mapBytes = static_cast<size_t>(w_) * h_;
    stack_ = BoundedStack<Span>(buf_ + mapBytes, buf_ + plainBufferBytes({w_, h_}), kSpanAlign);
    traverse(
        backlog_, firstEntry(sy, xl, xr), [&](const Span& e) { push(e); }, [&] { drain(ext); },
        [&](int y, int a, int b) { return firstEntry(y, a, b); });
  }

 private:
  // Runs are searched 16 pixels at a time where the rule allows it and the
  // paint alone marks visited pixels.
  static constexpr bool kWide = kWideRule<Rule> && !kMask;

  T* rowPtr(int y) const { return rowAt(img_, step_, y); }
  uint8_t* maskRow(int y) const { return kMask ? backlog_.row(y) : nullptr; }
  T* px(T* row, int x) const { return row + static_cast<ptrdiff_t>(x) * C; }

  bool joins(T* row, const uint8_t* m, int x) const {
    if constexpr (kMask)
      if (m[x] != kFree) return false;
    return rule_.accepts(px(row, x));
  }
  void paint(T* row, uint8_t* m, int x) {
    storePixel<T, C>(px(row, x), nv_);
    if constexpr (kMask) m[x] = kVisited;
  }
  int growLeft(T* row, uint8_t* m, int x) {
    int l = x;
    if constexpr (kWide) l = wideRunStart(rule_, row, x);
    const int wideStart = l;
    while (l > 0 && joins(row, m, l - 1)) paint(row, m, --l);
    paintColumns<T, C>(row, wideStart, x - 1, nv_);
    return l;
  }
  int growRight(T* row, uint8_t* m, int x) {
    int r = x;
    if constexpr (kWide) r = wideRunEnd(rule_, row, x, w_);
    const int wideEnd = r;
    while (r < w_ - 1 && joins(row, m, r + 1)) paint(row, m, ++r);
    paintColumns<T, C>(row, x + 1, wideEnd, nv_);
    return r;
  }

  // An entry with no parent: both neighbouring rows are examined over the
  // run's columns; its back row lies inside the region.
  Span firstEntry(int y, int xl, int xr) const {
    return {y, xl, xr, xr + 1, xr, y == h_ - 1 ? -1 : 1};
  }

  void push(const Span& s) {
    if (stack_.push(s)) return;
    if (!mapReady_) {
      std::memset(buf_, kFree, static_cast<size_t>(w_) * h_);
      mapReady_ = true;
    }
    backlog_.defer(s);
  }

  void drain(Extent& ext) {
    while (!stack_.empty()) {
      const Span s = stack_.pop();
      ext.widen(s);
      const int lo = Conn == 8 ? std::max(s.xl - 1, 0) : s.xl;
      const int hi = Conn == 8 ? std::min(s.xr + 1, w_ - 1) : s.xr;
      const int f = s.y - s.dir;
      if (f >= 0 && f < h_) examine(f, lo, hi, s, s.dir, ext);
      const int b = s.y + s.dir;
      if (b >= 0 && b < h_) {
        examine(b, lo, s.pxl - 1, s, -s.dir, ext);
        examine(b, s.pxr + 1, hi, s, -s.dir, ext);
      }
    }
  }

  // Every run that joins in columns a to e of row y (growing beyond them).
  void examine(int y, int a, int e, const Span& parent, int dir, Extent& ext) {
    T* row = rowPtr(y);
    uint8_t* m = maskRow(y);
    for (int c = a; c <= e;) {
      if constexpr (kWide) {
        c = nextJoining(rule_, row, c, e, w_);
        if (c > e) break;
      } else if (!joins(row, m, c)) {
        ++c;
        continue;
      }
      paint(row, m, c);
      // Pixel c - 1 was examined and rejected unless c opens the range.
      const int l = c == a ? growLeft(row, m, c) : c;
      const int r = growRight(row, m, c);
      ext.area += r - l + 1;
      push({y, l, r, parent.xl, parent.xr, dir});
      c = r + 2;
    }
  }

  T* img_;
  int step_, w_, h_;
  Rule rule_;
  T nv_[C];
  uint8_t* buf_;
  Backlog backlog_;
  BoundedStack<Span> stack_;
  bool mapReady_ = false;
};

}  // namespace pxl::flood
