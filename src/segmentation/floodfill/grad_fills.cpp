// The floating-range flood fills and their buffer query. A pixel joins from a
// neighbour that has joined when its value lies within [p - minDelta,
// p + maxDelta] of the neighbour's value p. Every test compares the values
// the image held before the call: runs are only marked in a visited mask
// when found and are painted when taken off the stack, after their pixels
// served as references for both neighbouring rows.
//
// Work buffer: the visited mask, (w + 2) x (h + 2) bytes with a border of
// visited bytes around the region (so no scan needs a bounds test), then the
// span stack from the next multiple of 8.
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <cmath>
#include <type_traits>

#include "segmentation/floodfill/fill_frame.h"

namespace {

using namespace pxl::flood;
using pxl::BoundedStack;

// Per-channel tolerance test. Integers: p - minDelta <= n <= p + maxDelta,
// exactly, as one unsigned comparison. Floats: |(n + o) - p| <= hw with
// o = (minDelta - maxDelta) / 2 and hw = (minDelta + maxDelta) / 2.
template <class T, int C, bool kFloat = std::is_floating_point_v<T>>
struct Tolerance;

template <class T, int C>
struct Tolerance<T, C, false> {
  uint32_t minD[C], span[C];
  Tolerance(const T* minDelta, const T* maxDelta) {
    for (int c = 0; c < C; ++c) {
      minD[c] = minDelta[c];
      span[c] = static_cast<uint32_t>(minDelta[c]) + maxDelta[c];
    }
  }
  bool within(const T* n, const T* p, bool /*nanPasses*/) const {
    for (int c = 0; c < C; ++c)
      if (static_cast<uint32_t>(n[c]) + minD[c] - p[c] > span[c]) return false;
    return true;
  }
};

template <class T, int C>
struct Tolerance<T, C, true> {
  float o[C], hw[C];
  Tolerance(const T* minDelta, const T* maxDelta) {
    for (int c = 0; c < C; ++c) {
      o[c] = (minDelta[c] - maxDelta[c]) * 0.5f;
      hw[c] = (minDelta[c] + maxDelta[c]) * 0.5f;
    }
  }
  // A NaN difference or half-width passes only while the seed's run grows.
  bool within(const T* n, const T* p, bool nanPasses) const {
    for (int c = 0; c < C; ++c) {
      const float d = std::fabs((n[c] + o[c]) - p[c]);
      if (d <= hw[c]) continue;
      if (nanPasses && (std::isnan(d) || std::isnan(hw[c]))) continue;
      return false;
    }
    return true;
  }
};

// The tolerance test of Tolerance<T, 1> on 16 consecutive pixels: bit i is
// set when n[i] is within range of p[i] (NaN: out of range).
template <class T>
struct WideTolerance;

// Integers: p - minDelta <= n <= p + maxDelta; the bounds saturate at the
// element range, which changes no outcome since every n lies inside it.
template <>
struct WideTolerance<uint8_t> {
  __m128i minD, maxD;
  explicit WideTolerance(const Tolerance<uint8_t, 1>& t)
      : minD(_mm_set1_epi8(static_cast<char>(t.minD[0]))),
        maxD(_mm_set1_epi8(static_cast<char>(t.span[0] - t.minD[0]))) {}
  unsigned mask16(const uint8_t* n, const uint8_t* p) const {
    const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n));
    const __m128i vp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i out = _mm_or_si128(_mm_subs_epu8(_mm_subs_epu8(vp, minD), vn),
                                     _mm_subs_epu8(vn, _mm_adds_epu8(vp, maxD)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(out, _mm_setzero_si128())));
  }
};

template <>
struct WideTolerance<uint16_t> {
  __m128i minD, maxD;
  explicit WideTolerance(const Tolerance<uint16_t, 1>& t)
      : minD(_mm_set1_epi16(static_cast<short>(t.minD[0]))),
        maxD(_mm_set1_epi16(static_cast<short>(t.span[0] - t.minD[0]))) {}
  __m128i inside8(const uint16_t* n, const uint16_t* p) const {
    const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n));
    const __m128i vp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i out = _mm_or_si128(_mm_subs_epu16(_mm_subs_epu16(vp, minD), vn),
                                     _mm_subs_epu16(vn, _mm_adds_epu16(vp, maxD)));
    return _mm_cmpeq_epi16(out, _mm_setzero_si128());
  }
  unsigned mask16(const uint16_t* n, const uint16_t* p) const {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(inside8(n, p), inside8(n + 8, p + 8))));
  }
};

// Floats: |(n + o) - p| <= hw, the same operations as the scalar test.
template <>
struct WideTolerance<float> {
  __m128 o, hw;
  explicit WideTolerance(const Tolerance<float, 1>& t)
      : o(_mm_set1_ps(t.o[0])), hw(_mm_set1_ps(t.hw[0])) {}
  unsigned mask16(const float* n, const float* p) const {
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    unsigned m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128 d = _mm_sub_ps(_mm_add_ps(_mm_loadu_ps(n + 4 * k), o), _mm_loadu_ps(p + 4 * k));
      m |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(d, abs), hw))) << (4 * k);
    }
    return m;
  }
};

// Bits a to b of a 16-bit lane mask (clipped to 0..15; empty when a > b).
inline unsigned laneRange(int64_t a, int64_t b) {
  a = std::max<int64_t>(a, 0);
  b = std::min<int64_t>(b, 15);
  if (a > b) return 0;
  return (0xFFFFu >> (15 - b)) & (0xFFFFu << a);
}

template <class T, int C, int Conn>
class GradFill {
 public:
  GradFill(T* image, int step, RoiSize roi, const Tolerance<T, C>& tol, const T* newVal,
           uint8_t* buffer)
      : img_(image),
        step_(step),
        w_(roi.width),
        h_(roi.height),
        tol_(tol),
        mask_(buffer + (roi.width + 2) + 1),
        backlog_(mask_, roi.width + 2, roi.width, roi.height) {
    storePixel<T, C>(nv_, newVal);
    const size_t maskBytes = static_cast<size_t>(w_ + 2) * (h_ + 2);
    stack_ = BoundedStack<Span>(buffer + maskBytes, buffer + gradBufferBytes(roi), kSpanAlign);
    // Border rows and columns visited, the region free.
    std::memset(buffer, kVisited, static_cast<size_t>(w_) + 2);
    for (int y = 0; y < h_; ++y) {
      uint8_t* m = maskRow(y);
      m[-1] = kVisited;
      std::memset(m, kFree, static_cast<size_t>(w_));
      m[w_] = kVisited;
    }
    std::memset(maskRow(h_) - 1, kVisited, static_cast<size_t>(w_) + 2);
  }

  void run(int sx, int sy, Extent& ext) {
    T* row = rowPtr(sy);
    uint8_t* m = maskRow(sy);
    m[sx] = kVisited;
    int xr = sx, xl = sx;
    while (!m[xr + 1] && tol_.within(px(row, xr + 1), px(row, xr), true)) m[++xr] = kVisited;
    while (!m[xl - 1] && tol_.within(px(row, xl - 1), px(row, xl), true)) m[--xl] = kVisited;
    ext.start(xl, xr, sy);
    traverse(
        backlog_, firstEntry(sy, xl, xr), [&](const Span& e) { push(e); }, [&] { drain(ext); },
        [&](int y, int a, int b) { return firstEntry(y, a, b); });
  }

 private:
  T* rowPtr(int y) const { return pxl::rowAt(img_, step_, y); }
  uint8_t* maskRow(int y) const { return backlog_.row(y); }
  static T* px(T* row, int x) { return row + static_cast<ptrdiff_t>(x) * C; }

  // The parent range lies right of the run, so the two back-row pieces
  // examine the row below over the same columns as the row above.
  Span firstEntry(int y, int xl, int xr) const {
    if (Conn == 8) return {y, xl, xr, std::min(xr + 2, w_), xr + 2, 1};
    return {y, xl, xr, xr + 1, xr, 1};
  }

  void push(const Span& s) {
    if (!stack_.push(s)) backlog_.defer(s);
  }

  // Pixel n (column c) is within range of a pixel of span s beside it.
  bool fromSpan(const T* n, T* spanRow, int c, const Span& s) const {
    const int a = std::max(Conn == 8 ? c - 1 : c, static_cast<int>(s.xl));
    const int b = std::min(Conn == 8 ? c + 1 : c, static_cast<int>(s.xr));
    for (int k = a; k <= b; ++k)
      if (tol_.within(n, px(spanRow, k), false)) return true;
    return false;
  }

  // Grows the run end e of a one-channel row 16 pixels at a time while the
  // blocks' pixels, and the span pixels they are measured against, lie in
  // the row; pixel i of a block joins when it is free and within range of
  // pixel i - 1 or of a span pixel beside it, and the run takes the leading
  // pixels that join. The caller finishes pixel by pixel.
  int growRightWide(T* row, T* spanRow, uint8_t* m, int e, const Span& s) const {
    const WideTolerance<T> wt(tol_);
    const int k0 = Conn == 8 ? -1 : 0, k1 = Conn == 8 ? 1 : 0;
    while (e + 16 + k1 <= w_ - 1) {
      const __m128i freeBytes = _mm_cmpeq_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + e + 1)), _mm_setzero_si128());
      const unsigned free = static_cast<unsigned>(_mm_movemask_epi8(freeBytes));
      unsigned joins = wt.mask16(px(row, e + 1), px(row, e));
      for (int k = k0; k <= k1; ++k) {
        // Lane i measures column e + 1 + i against span column e + 1 + i + k.
        const int64_t first = static_cast<int64_t>(e) + 1 + k;
        const unsigned lanes = laneRange(s.xl - first, s.xr - first);
        if (lanes) joins |= wt.mask16(px(row, e + 1), px(spanRow, e + 1 + k)) & lanes;
      }
      const unsigned ok = free & joins;
      const int n = ok == 0xFFFFu ? 16 : __builtin_ctz(~ok);
      std::memset(m + e + 1, kVisited, static_cast<size_t>(n));
      e += n;
      if (n < 16) break;
    }
    return e;
  }

  void drain(Extent& ext) {
    const int k = Conn == 8 ? 1 : 0;
    while (!stack_.empty()) {
      const Span s = stack_.pop();
      ext.widen(s);
      const int f = s.y - s.dir;
      if (f >= 0 && f < h_) examine(f, s.xl - k, s.xr + k, s, s.dir);
      const int b = s.y + s.dir;
      if (b >= 0 && b < h_) {
        examine(b, s.xl - k, s.pxl - 1, s, -s.dir);
        examine(b, s.pxr + 1, s.xr + k, s, -s.dir);
      }
      paintColumns<T, C>(rowPtr(s.y), s.xl, s.xr, nv_);
      ext.area += s.xr - s.xl + 1;
    }
  }

  // Columns a to e of row y, next to span s (the mask border stops every
  // scan and growth at the region's edges before a pixel is read).
  void examine(int y, int a, int e, const Span& s, int dir) {
    T* row = rowPtr(y);
    T* spanRow = rowPtr(s.y);
    uint8_t* m = maskRow(y);
    for (int c = a; c <= e; ++c) {
      if (m[c] || !fromSpan(px(row, c), spanRow, c, s)) continue;
      m[c] = kVisited;
      int l = c, r = c;
      while (!m[l - 1] && tol_.within(px(row, l - 1), px(row, l), false)) m[--l] = kVisited;
      if constexpr (C == 1) r = growRightWide(row, spanRow, m, r, s);
      while (!m[r + 1] && (tol_.within(px(row, r + 1), px(row, r), false) ||
                           fromSpan(px(row, r + 1), spanRow, r + 1, s)))
        m[++r] = kVisited;
      push({y, l, r, s.xl, s.xr, dir});
      c = r + 1;
    }
  }

  T* img_;
  int step_, w_, h_;
  Tolerance<T, C> tol_;
  T nv_[C];
  uint8_t* mask_;
  Backlog backlog_;
  BoundedStack<Span> stack_;
};

template <class T, int C, int Conn>
StatusCode gradFill(T* img, int step, RoiSize roi, ImagePoint seed, const T* newVal,
                    const T* minDelta, const T* maxDelta, FloodFillRegion* region,
                    uint8_t* buffer) {
  const bool anyNull = !img || !region || !buffer || !newVal || !minDelta || !maxDelta;
  if (StatusCode st = checkFill<T, C>(anyNull, step, roi, seed)) return st;
  if constexpr (std::is_floating_point_v<T>) {
    for (int c = 0; c < C; ++c)
      if (minDelta[c] < 0 || maxDelta[c] < 0) return StatusOutOfRange;
  }
  Extent ext;
  GradFill<T, C, Conn>(img, step, roi, Tolerance<T, C>(minDelta, maxDelta), newVal, buffer)
      .run(seed.x, seed.y, ext);
  ext.write<T, C>(region, newVal);
  return StatusOk;
}

}  // namespace

StatusCode pxliFloodFillGetSize_Grad(RoiSize roiSize, int* pSize) {
  return storeBufferSize(roiSize, pSize, gradBufferBytes);
}

PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad4Con_8u_C1IR, 4, uint8_t, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad4Con_8u_C3IR, 4, uint8_t, gradFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad8Con_8u_C1IR, 8, uint8_t, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad8Con_8u_C3IR, 8, uint8_t, gradFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad4Con_16u_C1IR, 4, uint16_t, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad4Con_16u_C3IR, 4, uint16_t, gradFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad8Con_16u_C1IR, 8, uint16_t, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad8Con_16u_C3IR, 8, uint16_t, gradFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad4Con_32f_C1IR, 4, float, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad4Con_32f_C3IR, 4, float, gradFill)
PXL_TOLERANCE_FILL_C1(pxliFloodFill_Grad8Con_32f_C1IR, 8, float, gradFill)
PXL_TOLERANCE_FILL_C3(pxliFloodFill_Grad8Con_32f_C3IR, 8, float, gradFill)
