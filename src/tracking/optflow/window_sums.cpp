// The Lucas-Kanade sums over a box of the tracker's windows.
#include "tracking/optflow/window_sums.h"

#include <cstddef>

#include "core/lanes.h"

namespace pxl::flow {
namespace {

using L16 = Lanes<int16_t>;

// 16-bit windows. Every product of two window values and every sum of two
// such products fits 32 bits (|I - J| <= 32640, |Ix|, |Iy| <= 16320), so a
// box is summed exactly in 64-bit lanes, eight pixels a step, the products
// of two steps added in 32 bits before they are widened. A row's last,
// partial step reads the eight pixels ending at the row's end and drops the
// lanes already counted: windows of side 4 and more are never read outside
// their own buffer.
struct Exact {
  int64_t xx = 0, xy = 0, yy = 0, bx = 0, by = 0, iIx = 0, iIy = 0;
};

inline __m128i widen64(__m128i p) {
  const __m128i sign = _mm_srai_epi32(p, 31);
  return _mm_add_epi64(_mm_unpacklo_epi32(p, sign), _mm_unpackhi_epi32(p, sign));
}

inline int64_t lanes64(__m128i v) {
  return _mm_cvtsi128_si64(v) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v));
}

// K exact sums of 32-bit lanes of pairwise products. With Pairs, two steps'
// lanes are added in 32 bits before they are widened, for products whose
// pairs of pairs still fit.
template <int K, bool Pairs = true>
struct ExactLanes {
  __m128i wide[K], narrow[K];
  bool pending = false;
  ExactLanes() {
    for (auto& v : wide) v = _mm_setzero_si128();
    for (auto& v : narrow) v = _mm_setzero_si128();
  }
  void add(const __m128i (&p)[K]) {
    if constexpr (!Pairs) {
      for (int k = 0; k < K; ++k) wide[k] = _mm_add_epi64(wide[k], widen64(p[k]));
      return;
    }
    if (!pending) {
      for (int k = 0; k < K; ++k) narrow[k] = p[k];
      pending = true;
      return;
    }
    for (int k = 0; k < K; ++k)
      wide[k] = _mm_add_epi64(wide[k], widen64(_mm_add_epi32(narrow[k], p[k])));
    pending = false;
  }
  int64_t total(int k) {
    if (pending) {
      for (int j = 0; j < K; ++j) wide[j] = _mm_add_epi64(wide[j], widen64(narrow[j]));
      pending = false;
    }
    return lanes64(wide[k]);
  }
};

// Columns lx .. hx of rows ly .. hy, eight a step: products(row, u, keep, p)
// for every step of every row.
template <int K, bool Pairs, class Products>
void walkBox(const Box& b, int stride, ExactLanes<K, Pairs>& acc, Products&& products) {
  const int full = (b.hx - b.lx + 1) / 8 * 8;
  const __m128i all = _mm_set1_epi16(-1);
  // The last step's lanes from the first one not yet counted.
  const __m128i tail =
      _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                      _mm_set1_epi16(static_cast<int16_t>(b.lx + full - (b.hx - 7) - 1)));
  __m128i p[K];
  for (int v = b.ly; v <= b.hy; ++v) {
    const ptrdiff_t row = static_cast<ptrdiff_t>(v + 1) * stride + 1;
    for (int u = b.lx; u < b.lx + full; u += 8) {
      products(row + u, all, p);
      acc.add(p);
    }
    if (b.lx + full <= b.hx) {
      products(row + b.hx - 7, tail, p);
      acc.add(p);
    }
  }
}

// With the matrix: also the first image's parts I Ix and I Iy of the
// mismatch sums, which stay while the box and the first image's windows do.
template <bool Matrix>
Exact exactSums(const Windows<int16_t>& win, const Box& b) {
  constexpr int K = Matrix ? 7 : 2;  // bx, by first
  ExactLanes<K> acc;
  walkBox(b, win.w + 2, acc, [&](ptrdiff_t at, __m128i keep, __m128i(&p)[K]) {
    const __m128i ix = _mm_and_si128(L16::load(win.Ix + at), keep),
                  iy = _mm_and_si128(L16::load(win.Iy + at), keep);
    const __m128i i = L16::load(win.I + at);
    const __m128i d = L16::sub(i, L16::load(win.J + at));
    p[0] = _mm_madd_epi16(d, ix);
    p[1] = _mm_madd_epi16(d, iy);
    if constexpr (Matrix) {
      p[2] = _mm_madd_epi16(ix, ix);
      p[3] = _mm_madd_epi16(ix, iy);
      p[4] = _mm_madd_epi16(iy, iy);
      p[5] = _mm_madd_epi16(i, ix);
      p[6] = _mm_madd_epi16(i, iy);
    }
  });
  Exact r;
  r.bx = acc.total(0);
  r.by = acc.total(1);
  if constexpr (Matrix) {
    r.xx = acc.total(2);
    r.xy = acc.total(3);
    r.yy = acc.total(4);
    r.iIx = acc.total(5);
    r.iIy = acc.total(6);
  }
  return r;
}

// The second image's parts J Ix and J Iy (J <= 32640 is a positive int16).
Exact secondImageSums(const Windows<int16_t>& win, const Box& b) {
  ExactLanes<2> acc;
  walkBox(b, win.w + 2, acc, [&](ptrdiff_t at, __m128i keep, __m128i(&p)[2]) {
    const __m128i j = L16::load(win.J + at);
    p[0] = _mm_madd_epi16(j, _mm_and_si128(L16::load(win.Ix + at), keep));
    p[1] = _mm_madd_epi16(j, _mm_and_si128(L16::load(win.Iy + at), keep));
  });
  Exact r;
  r.bx = acc.total(0);
  r.by = acc.total(1);
  return r;
}

inline int32_t diff(const Windows<int16_t>& win, ptrdiff_t at) {
  return static_cast<int32_t>(static_cast<uint16_t>(win.I[at])) - static_cast<uint16_t>(win.J[at]);
}

// One pixel at a time, for windows too small for the steps.
Exact plainRow(const Windows<int16_t>& win, int v, int lx, int hx) {
  Exact r;
  const ptrdiff_t row = static_cast<ptrdiff_t>(v + 1) * (win.w + 2) + 1;
  for (int u = lx; u <= hx; ++u) {
    const int32_t ix = win.Ix[row + u], iy = win.Iy[row + u], d = diff(win, row + u);
    r.xx += int64_t{ix} * ix;
    r.xy += int64_t{ix} * iy;
    r.yy += int64_t{iy} * iy;
    r.bx += int64_t{d} * ix;
    r.by += int64_t{d} * iy;
  }
  return r;
}

// While a box holds at most 2^21 pixels, every partial sum of its products
// (each below 2^31 in magnitude) is an integer below 2^53: exact in double
// whatever the grouping, so the whole box summed at once gives the values of
// the row-by-row sum.
bool exactInDouble(int64_t pixels) { return pixels <= (int64_t{1} << 21); }

int64_t pixelsOf(int w, int h) { return w < 1 || h < 1 ? 0 : int64_t{w} * h; }

}  // namespace

void windowSums(const Windows<int16_t>& win, const Box& b, bool withMatrix, Sums& s) {
  if (withMatrix) s = Sums{};
  s.bx = s.by = 0;
  auto add = [&](const Exact& r) {
    if (withMatrix) {
      s.gxx += static_cast<double>(r.xx);
      s.gxy += static_cast<double>(r.xy);
      s.gyy += static_cast<double>(r.yy);
    }
    s.bx += static_cast<double>(r.bx);
    s.by += static_cast<double>(r.by);
  };
  auto lanes = [&](const Box& rows) {
    return withMatrix ? exactSums<true>(win, rows) : exactSums<false>(win, rows);
  };
  if (win.w >= 4 && exactInDouble(pixelsOf(b.hx - b.lx + 1, b.hy - b.ly + 1))) {
    if (withMatrix) {
      const Exact r = exactSums<true>(win, b);
      add(r);
      s.iIx = r.iIx;
      s.iIy = r.iIy;
      s.firstImageParts = true;
    } else if (s.firstImageParts) {
      // (I - J) Ix summed = I Ix summed - J Ix summed, exactly.
      const Exact j = secondImageSums(win, b);
      s.bx = static_cast<double>(s.iIx - j.bx);
      s.by = static_cast<double>(s.iIy - j.by);
    } else {
      add(exactSums<false>(win, b));
    }
    return;
  }
  for (int v = b.ly; v <= b.hy; ++v)
    add(win.w >= 4 ? lanes(Box{b.lx, v, b.hx, v}) : plainRow(win, v, b.lx, b.hx));
}

void windowSums(const Windows<float>& win, const Box& b, bool withMatrix, Sums& s) {
  const int stride = win.w + 2;
  double gxx = 0, gxy = 0, gyy = 0, bx = 0, by = 0;
  for (int v = b.ly; v <= b.hy; ++v) {
    const ptrdiff_t row = static_cast<ptrdiff_t>(v + 1) * stride + 1;
    for (int u = b.lx; u <= b.hx; ++u) {
      const double ix = win.Ix[row + u], iy = win.Iy[row + u];
      const double d = static_cast<float>(win.I[row + u] - win.J[row + u]);
      if (withMatrix) {
        gxx += ix * ix;
        gxy += ix * iy;
        gyy += iy * iy;
      }
      bx += d * ix;
      by += d * iy;
    }
  }
  if (withMatrix) {
    s.gxx = gxx;
    s.gxy = gxy;
    s.gyy = gyy;
  }
  s.bx = bx;
  s.by = by;
}

double squaredDifferences(const Windows<int16_t>& win, const Box& b) {
  const Box inner{b.lx, b.ly, b.hx - 1, b.hy - 1};
  if (inner.empty()) return 0;
  // A pair of squares fits 32 bits, two pairs may not: each step widened
  // alone. Exact in double as long as the box is no larger than the gate
  // above.
  if (win.w >= 4 && exactInDouble(pixelsOf(inner.hx - inner.lx + 1, inner.hy - inner.ly + 1))) {
    ExactLanes<1, false> acc;
    walkBox(inner, win.w + 2, acc, [&](ptrdiff_t at, __m128i keep, __m128i(&p)[1]) {
      const __m128i d = _mm_and_si128(L16::sub(L16::load(win.I + at), L16::load(win.J + at)), keep);
      p[0] = _mm_madd_epi16(d, d);
    });
    return static_cast<double>(acc.total(0));
  }
  double s = 0;
  for (int v = inner.ly; v <= inner.hy; ++v)
    for (int u = inner.lx; u <= inner.hx; ++u) {
      const double d = diff(win, static_cast<ptrdiff_t>(v + 1) * (win.w + 2) + 1 + u);
      s += d * d;
    }
  return s;
}

double squaredDifferences(const Windows<float>& win, const Box& b) {
  double s = 0;
  for (int v = b.ly; v < b.hy; ++v)
    for (int u = b.lx; u < b.hx; ++u) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(v + 1) * (win.w + 2) + 1 + u;
      const double d = static_cast<float>(win.I[at] - win.J[at]);
      s += d * d;
    }
  return s;
}

}  // namespace pxl::flow
