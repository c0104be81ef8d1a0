// One octave down or up with the binomial 5x5 kernel (1 4 6 4 1): the down
// step smooths and keeps every second sample, the up step doubles both
// dimensions. Edges mirror without repeating the edge sample, except the
// right (bottom) edge of the up step, which repeats its last sample.
//
// Every sum is written in one fixed order, so the float forms give the same
// bits on every path; the integer forms use the same order, where it does
// not matter, and round at the end.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <xmmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "core/align.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "core/team.h"
#include "pyramid/octave/double8.h"
#include "pyramid/octave/halve8.h"
#include "pyramid/octave/row_store.h"
#include "pyramid/octave/team_rings.h"

namespace {

using F = pxl::Lanes<float>;

// Element type: the sums it is accumulated in and the final scaling of a
// sum whose weight is 2^shift (float: times the exact factor 2^-shift).
template <class T>
struct Elem {
  using Acc = int32_t;
  static Acc load(T v) { return v; }
  static T finish(Acc v, int shift) { return static_cast<T>((v + (1 << (shift - 1))) >> shift); }
};

template <>
struct Elem<float> {
  using Acc = float;
  static Acc load(float v) { return v; }
  static float finish(float v, int shift) { return v * (1.0f / static_cast<float>(1 << shift)); }
};

// Bytes of the down step's six slots, or the up step's three, in 64 bits.
int64_t downSlotBytes(int64_t dstWidth, int ch) { return pxl::alignUp(dstWidth * ch * 4, 16); }
int64_t upSlotBytes(int64_t width, int ch) { return pxl::alignUp(width * ch * 8, 16); }

StatusCode bufSize(int roiWidth, ElementTypeCode dataType, int channels, int* pSize, bool down) {
  if (!pSize) return StatusNullPointer;
  if (roiWidth < 1) return StatusBadSize;
  if (channels != 1 && channels != 3) return StatusBadChannelCount;
  if (dataType != ElementType8u && dataType != ElementType8s && dataType != ElementType32f)
    return StatusBadDataType;
  const int64_t bytes =
      down ? downSlotBytes(roiWidth, channels) * 6 + 32 : upSlotBytes(roiWidth, channels) * 3 + 32;
  if (bytes > INT_MAX) return StatusBadSize;
  *pSize = static_cast<int>(bytes);
  return StatusOk;
}

template <class T, int CH>
StatusCode checkArgs(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                     uint8_t* pBuffer, int dstWidth) {
  if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, CH, sizeof(T)) ||
      pxl::stepTooSmall(dstStep, dstWidth, CH, sizeof(T)))
    return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, sizeof(T)) || pxl::stepMisaligned(dstStep, sizeof(T)))
    return StatusStepNotElementMultiple;
  return StatusOk;
}

// ---- Down step ---------------------------------------------------------------

// Horizontal sums of one source row of width w >= 3, one per destination
// sample and channel: the first and the last sample, then the interior
// samples X in [from, to), pixel by pixel with the channels inside.
template <class T, int CH>
void downRow(const T* s, typename Elem<T>::Acc* out, int w, int from, int to,
             const T* ahead = nullptr) {
  using E = Elem<T>;
  using A = typename E::Acc;
  const int dw = (w + 1) / 2;
  for (int c = 0; c < CH; ++c) {
    auto at = [&](int i) { return E::load(s[CH * i + c]); };
    out[c] = (A(6) * at(0) + A(8) * at(1)) + A(2) * at(2);
    A last;
    if (w & 1) {
      const int x = w - 1;
      last = (A(6) * at(x) + A(8) * at(x - 1)) + A(2) * at(x - 2);
    } else {
      const int x = w - 2;
      last = (A(4) * (at(x - 1) + at(x + 1)) + at(x - 2)) + A(7) * at(x);
    }
    out[CH * (dw - 1) + c] = last;
  }
  for (int X = from; X < to; ++X) {
    const T* p = s + CH * 2 * X;
    if (ahead) _mm_prefetch(reinterpret_cast<const char*>(ahead + CH * 2 * X), _MM_HINT_T0);
    A* o = out + CH * X;
    for (int c = 0; c < CH; ++c)
      o[c] = ((A(6) * E::load(p[c]) + A(4) * (E::load(p[c - CH]) + E::load(p[c + CH]))) +
              E::load(p[c - 2 * CH])) +
             E::load(p[c + 2 * CH]);
  }
}

// One or two source rows a, b (b = a for a single row) to one destination
// row; also one or two source columns to one destination column, with the
// samples of the two lines read through `a` and `b`.
template <class T, class LineA, class LineB>
typename Elem<T>::Acc downPair(LineA a, LineB b, int X, int n) {
  using A = typename Elem<T>::Acc;
  const int dn = (n + 1) / 2;
  auto P = [&](int i) { return a(i) + b(i); };
  if (X == 0) {
    const int i1 = n >= 2 ? 1 : 0, i2 = n >= 3 ? 2 : 0;
    return A(6) * P(0) + (A(8) * P(i1) + A(2) * P(i2));
  }
  const int x = 2 * X;
  if (X < dn - 1)
    return A(6) * P(x) + (A(4) * ((a(x - 1) + a(x + 1)) + (b(x - 1) + b(x + 1))) +
                          (((a(x - 2) + a(x + 2)) + b(x - 2)) + b(x + 2)));
  if (n & 1) return A(6) * P(n - 1) + (A(8) * P(n - 2) + A(2) * P(n - 3));
  const int e = n - 2;
  return A(4) * ((a(e - 1) + a(e + 1)) + (b(e - 1) + b(e + 1))) + (A(7) * P(e) + P(e - 2));
}

// The last sample of the one-column path has its own order.
template <class T, class LineA, class LineB>
typename Elem<T>::Acc downColumnLast(LineA a, LineB b, int n) {
  using A = typename Elem<T>::Acc;
  if (n & 1) {
    const int y = n - 1;
    return ((A(6) * a(y) + A(8) * a(y - 1)) + A(2) * a(y - 2)) +
           ((A(6) * b(y) + A(8) * b(y - 1)) + A(2) * b(y - 2));
  }
  const int y = n - 2;
  return (A(7) * a(y) + (a(y - 2) + A(4) * (a(y - 1) + a(y + 1)))) +
         (A(7) * b(y) + (b(y - 2) + A(4) * (b(y - 1) + b(y + 1))));
}

// Four interior sums of a one-channel float row at columns x = 2X .. 2X + 6,
// in the order of the plain loop: ((6 s[x] + 4 (s[x-1] + s[x+1])) + s[x-2]) + s[x+2].
inline __m128 downQuad(const float* s) {
  const __m128 a = F::load(s - 2), b = F::load(s + 2), c = F::load(s + 6);
  const __m128 em = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));  // s[x-2]
  const __m128 om = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));  // s[x-1]
  const __m128 ep = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 0, 2, 0));  // s[x+2]
  const __m128 op = _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 1, 3, 1));
  const __m128 e = _mm_shuffle_ps(em, ep, _MM_SHUFFLE(2, 1, 2, 1));  // s[x]
  const __m128 o = _mm_shuffle_ps(om, op, _MM_SHUFFLE(2, 1, 2, 1));  // s[x+1]
  const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(6.0f), e),
                              _mm_mul_ps(_mm_set1_ps(4.0f), _mm_add_ps(om, o)));
  return _mm_add_ps(_mm_add_ps(v, em), ep);
}

// Four interior sums of a three-channel float row, the pixels centred at
// p (source pixel 2X) and the next three even pixels, to their twelve
// values in pixel order, each in the order of the plain loop. Reads the
// pixels 2X - 2 .. 2X + 9.
inline void downQuad3(const float* p, float* o) {
  // The four centres' neighbours at pixel offset d, in output order.
  auto at = [&](int d) {
    __m128 a[4];
    for (int l = 0; l < 4; ++l) a[l] = F::load(p + 3 * (2 * l + d));
    const __m128 t0 = _mm_shuffle_ps(a[0], a[1], _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 t1 = _mm_shuffle_ps(a[2], a[3], _MM_SHUFFLE(0, 0, 2, 2));
    struct Three {
      __m128 v[3];
    };
    return Three{{_mm_shuffle_ps(a[0], t0, _MM_SHUFFLE(2, 0, 1, 0)),
                  _mm_shuffle_ps(a[1], a[2], _MM_SHUFFLE(1, 0, 2, 1)),
                  _mm_shuffle_ps(t1, a[3], _MM_SHUFFLE(2, 1, 2, 0))}};
  };
  const auto l2 = at(-2), l1 = at(-1), m = at(0), r1 = at(1), r2 = at(2);
  const __m128 six = _mm_set1_ps(6.0f), four = _mm_set1_ps(4.0f);
  for (int k = 0; k < 3; ++k) {
    const __m128 v =
        _mm_add_ps(_mm_mul_ps(six, m.v[k]), _mm_mul_ps(four, _mm_add_ps(l1.v[k], r1.v[k])));
    F::store(o + 4 * k, _mm_add_ps(_mm_add_ps(v, l2.v[k]), r2.v[k]));
  }
}

// Destination rows [y0, y0 + rows) of the float main path (w, h >= 3) with
// a ring of five slots; source row r (mirrored when outside) in slot r mod 5.
template <int CH>
void downFloatBand(const float* pSrc, int srcStep, float* pDst, int dstStep, int w, int h, int y0,
                   int rows, uint8_t* ring, int64_t slotBytes) {
  const int dw = (w + 1) / 2, n = dw * CH;
  auto mirror = [h](int r) { return r < 0 ? -r : (r > h - 1 ? 2 * (h - 1) - r : r); };
  auto slot = [&](int r) { return reinterpret_cast<float*>(ring + slotBytes * (mirror(r) % 5)); };
  auto filter = [&](int r) {
    if (r < 0 || r >= h) return;
    const float* s = pxl::rowAt(pSrc, srcStep, r);
    // The row two below is the next one read: its lines are asked for
    // while this one is summed.
    const float* ahead = pxl::rowAt(pSrc, srcStep, std::min(r + 2, h - 1));
    float* out = slot(r);
    int X = 1;
    if constexpr (CH == 1)
      for (; 2 * X + 9 <= w - 1; X += 4) {
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 2 * X), _MM_HINT_T0);
        F::store(out + X, downQuad(s + 2 * X));
      }
    if constexpr (CH == 3)
      for (; 2 * X + 9 <= w - 1; X += 4) {
        for (int q = 0; q < 24; q += 16)
          _mm_prefetch(reinterpret_cast<const char*>(ahead + 6 * X + q), _MM_HINT_T0);
        downQuad3(s + 6 * X, out + 3 * X);
      }
    downRow<float, CH>(s, out, w, X, dw - 1, ahead);
  };
  for (int r = 2 * y0 - 2; r <= 2 * y0 + 2; ++r) filter(r);
  const __m128 six = _mm_set1_ps(6.0f), four = _mm_set1_ps(4.0f), scale = _mm_set1_ps(1.0f / 256);
  for (int Y = y0; Y < y0 + rows; ++Y) {
    if (Y > y0) {
      filter(2 * Y + 1);
      filter(2 * Y + 2);
    }
    const float *u2 = slot(2 * Y - 2), *u1 = slot(2 * Y - 1), *m = slot(2 * Y);
    const float *d1 = slot(2 * Y + 1), *d2 = slot(2 * Y + 2);
    float* out = pxl::rowAt(pDst, dstStep, Y);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      __m128 v = _mm_add_ps(_mm_mul_ps(six, F::load(m + i)),
                            _mm_mul_ps(four, _mm_add_ps(F::load(u1 + i), F::load(d1 + i))));
      v = _mm_add_ps(_mm_add_ps(v, F::load(u2 + i)), F::load(d2 + i));
      F::store(out + i, _mm_mul_ps(v, scale));
    }
    for (; i < n; ++i)
      out[i] = (((6.0f * m[i] + 4.0f * (u1[i] + d1[i])) + u2[i]) + d2[i]) * (1.0f / 256);
  }
}

template <class T, int CH>
StatusCode pyrDown(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                   uint8_t* pBuffer) {
  using E = Elem<T>;
  using A = typename E::Acc;
  const int w = roi.width, h = roi.height, dw = (w + 1) / 2, dh = (h + 1) / 2;
  if (StatusCode st = checkArgs<T, CH>(pSrc, srcStep, pDst, dstStep, roi, pBuffer, dw);
      st != StatusOk)
    return st;
  // A sum of weight 32 (two lines) is a sum of weight 256 over 8.
  if (h < 3) {
    const T* ra = pSrc;
    const T* rb = pxl::rowAt(pSrc, srcStep, h - 1);
    for (int c = 0; c < CH; ++c) {
      auto a = [&](int i) { return E::load(ra[CH * i + c]); };
      auto b = [&](int i) { return E::load(rb[CH * i + c]); };
      for (int X = 0; X < dw; ++X) pDst[CH * X + c] = E::finish(downPair<T>(a, b, X, w), 5);
    }
    return StatusOk;
  }
  if (w < 3) {
    for (int c = 0; c < CH; ++c) {
      auto a = [&](int y) { return E::load(pxl::rowAt(pSrc, srcStep, y)[c]); };
      auto b = [&](int y) { return E::load(pxl::rowAt(pSrc, srcStep, y)[CH * (w - 1) + c]); };
      for (int Y = 0; Y < dh; ++Y) {
        const A v = Y > 0 && Y == dh - 1 ? downColumnLast<T>(a, b, h) : downPair<T>(a, b, Y, h);
        pxl::rowAt(pDst, dstStep, Y)[c] = E::finish(v, 5);
      }
    }
    return StatusOk;
  }
  if constexpr (sizeof(T) == 1) {
    const pxl::pyramid::Halve8 a{reinterpret_cast<const uint8_t*>(pSrc),
                                 srcStep,
                                 reinterpret_cast<uint8_t*>(pDst),
                                 dstStep,
                                 w,
                                 h,
                                 128,
                                 std::is_signed_v<T>};
    pxl::pyramid::halve8<CH>(a, pxl::alignUpPtr(pBuffer, 32));
  } else {
    const int64_t slotBytes = downSlotBytes(dw, CH);
    const int team = pxl::pyramid::bandTeam(dh, static_cast<int64_t>(dh) * dw * CH);
    pxl::pyramid::forEachBand(dh, team, 5 * slotBytes, pxl::alignUpPtr(pBuffer, 32),
                              [&](int y0, int rows, uint8_t* ring) {
                                downFloatBand<CH>(pSrc, srcStep, pDst, dstStep, w, h, y0, rows,
                                                  ring, slotBytes);
                              });
  }
  return StatusOk;
}

// ---- Up step -------------------------------------------------------------------

// The even and odd sums of sample i of a line of n samples s(0..n-1), left
// edge mirrored and right edge repeated, at weight 8.
template <class T, class Line>
void upPair(Line s, int i, int n, typename Elem<T>::Acc& even, typename Elem<T>::Acc& odd) {
  using A = typename Elem<T>::Acc;
  if (i == 0) {
    const int j = n >= 2 ? 1 : 0;
    even = A(6) * s(0) + A(2) * s(j);
    odd = A(4) * (s(0) + s(j));
  } else if (i < n - 1) {
    even = (A(6) * s(i) + s(i - 1)) + s(i + 1);
    odd = A(4) * (s(i) + s(i + 1));
  } else {
    even = (A(6) * s(i) + s(i)) + s(i - 1);
    odd = A(4) * (s(i) + s(i));
  }
}

// Four interior pixels of a three-channel float row (12 elements at p, the
// pixels on both sides readable) to their 24 sums in pixel order: three even
// sums (6 m + l) + r, three odd sums 4 (m + r), and so on.
inline void upQuad3(const float* p, float* o, const char* ahead) {
  _mm_prefetch(ahead, _MM_HINT_T0);
  const __m128 six = _mm_set1_ps(6.0f), four = _mm_set1_ps(4.0f);
  __m128 e[3], d[3];
  for (int k = 0; k < 3; ++k) {
    const __m128 m = F::load(p + 4 * k), l = F::load(p + 4 * k - 3), r = F::load(p + 4 * k + 3);
    e[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(six, m), l), r);
    d[k] = _mm_mul_ps(four, _mm_add_ps(m, r));
  }
  // e = E0..E11, d = O0..O11 in threes: E0 E1 E2 O0 | O1 O2 E3 E4 | E5 O3 O4 O5 | ...
  const __m128 t0 = _mm_shuffle_ps(e[0], d[0], _MM_SHUFFLE(0, 0, 2, 2));
  F::store(o, _mm_shuffle_ps(e[0], t0, _MM_SHUFFLE(2, 0, 1, 0)));
  const __m128 t1 = _mm_shuffle_ps(e[0], e[1], _MM_SHUFFLE(0, 0, 3, 3));
  F::store(o + 4, _mm_shuffle_ps(d[0], t1, _MM_SHUFFLE(2, 0, 2, 1)));
  const __m128 t2 = _mm_shuffle_ps(e[1], d[0], _MM_SHUFFLE(3, 3, 1, 1));
  F::store(o + 8, _mm_shuffle_ps(t2, d[1], _MM_SHUFFLE(1, 0, 2, 0)));
  const __m128 t3 = _mm_shuffle_ps(e[2], d[1], _MM_SHUFFLE(2, 2, 0, 0));
  F::store(o + 12, _mm_shuffle_ps(e[1], t3, _MM_SHUFFLE(2, 0, 3, 2)));
  const __m128 t4 = _mm_shuffle_ps(d[1], d[2], _MM_SHUFFLE(0, 0, 3, 3));
  F::store(o + 16, _mm_shuffle_ps(t4, e[2], _MM_SHUFFLE(2, 1, 2, 0)));
  const __m128 t5 = _mm_shuffle_ps(e[2], d[2], _MM_SHUFFLE(1, 1, 3, 3));
  F::store(o + 20, _mm_shuffle_ps(t5, d[2], _MM_SHUFFLE(3, 2, 2, 0)));
}

// Source rows [y0, y0 + rows) of the float main path (w, h >= 2) to their
// destination row pairs, with a ring of three slots: slot r mod 3 for source
// row r, row -1 standing for row 1 and row h for row h - 1.
template <int CH>
void upFloatBand(const float* pSrc, int srcStep, float* pDst, int dstStep, int w, int h, int y0,
                 int rows, uint8_t* ring, int64_t slotBytes, bool stream) {
  auto slot = [&](int r) {
    r = r < 0 ? 1 : (r > h - 1 ? h - 1 : r);
    return reinterpret_cast<float*>(ring + slotBytes * (r % 3));
  };
  const __m128 six = _mm_set1_ps(6.0f), four = _mm_set1_ps(4.0f);
  auto filter = [&](int r) {
    if (r < 0 || r >= h) return;
    const float* src = pxl::rowAt(pSrc, srcStep, r);
    // The next row's lines are asked for while this one is summed.
    const char* ahead =
        reinterpret_cast<const char*>(pxl::rowAt(pSrc, srcStep, std::min(r + 1, h - 1)));
    float* out = slot(r);
    for (int c = 0; c < CH; ++c) {
      auto s = [&](int i) { return src[CH * i + c]; };
      upPair<float>(s, 0, w, out[c], out[CH + c]);
      upPair<float>(s, w - 1, w, out[CH * 2 * (w - 1) + c], out[CH * (2 * w - 1) + c]);
    }
    // Interior samples: the middle case of upPair, without its branches.
    int i = 1;
    if constexpr (CH == 1)
      for (; i + 4 <= w - 1; i += 4) {
        _mm_prefetch(ahead + 4 * i, _MM_HINT_T0);
        const __m128 m = F::load(src + i), r = F::load(src + i + 1);
        const __m128 even = _mm_add_ps(_mm_add_ps(_mm_mul_ps(six, m), F::load(src + i - 1)), r);
        const __m128 odd = _mm_mul_ps(four, _mm_add_ps(m, r));
        F::store(out + 2 * i, _mm_unpacklo_ps(even, odd));
        F::store(out + 2 * i + 4, _mm_unpackhi_ps(even, odd));
      }
    if constexpr (CH == 3)
      for (; i + 5 <= w; i += 4) upQuad3(src + 3 * i, out + 6 * i, ahead + 12 * i);
    for (; i < w - 1; ++i) {
      const float* p = src + CH * i;
      float* o = out + CH * 2 * i;
      if constexpr (CH == 3) _mm_prefetch(ahead + 4 * CH * i, _MM_HINT_T0);
      for (int c = 0; c < CH; ++c) {
        const float m = p[c], r = p[c + CH];
        o[c] = (6.0f * m + p[c - CH]) + r;
        o[CH + c] = 4.0f * (m + r);
      }
    }
  };
  for (int r = y0 - 1; r <= y0 + 1; ++r) filter(r);
  const int n = 2 * w * CH;
  const __m128 s64 = _mm_set1_ps(1.0f / 64), s16 = _mm_set1_ps(1.0f / 16);
  for (int y = y0; y < y0 + rows; ++y) {
    if (y > y0) filter(y + 1);
    const float *u = slot(y - 1), *m = slot(y), *d = slot(y + 1);
    float* even = pxl::rowAt(pDst, dstStep, 2 * y);
    float* odd = pxl::rowAt(pDst, dstStep, 2 * y + 1);
    if (!stream) {
      // Both rows in one pass, each slot line loaded once for the two.
      int i = 0;
      for (; i + 4 <= n; i += 4) {
        const __m128 M = F::load(m + i), D = F::load(d + i);
        const __m128 ev = _mm_add_ps(_mm_add_ps(_mm_mul_ps(six, M), F::load(u + i)), D);
        F::store(even + i, _mm_mul_ps(ev, s64));
        F::store(odd + i, _mm_mul_ps(_mm_add_ps(M, D), s16));
      }
      for (; i < n; ++i) {
        even[i] = ((6.0f * m[i] + u[i]) + d[i]) * (1.0f / 64);
        odd[i] = (m[i] + d[i]) * (1.0f / 16);
      }
      continue;
    }
    pxl::pyramid::writeRow<4>(
        even, n, stream,
        [&](int i, pxl::Store st) {
          const __m128 M = F::load(m + i), D = F::load(d + i);
          const __m128 ev = _mm_add_ps(_mm_add_ps(_mm_mul_ps(six, M), F::load(u + i)), D);
          pxl::putAs(st, even + i, _mm_mul_ps(ev, s64));
        },
        [&](int i) { even[i] = ((6.0f * m[i] + u[i]) + d[i]) * (1.0f / 64); });
    pxl::pyramid::writeRow<4>(
        odd, n, stream,
        [&](int i, pxl::Store st) {
          pxl::putAs(st, odd + i, _mm_mul_ps(_mm_add_ps(F::load(m + i), F::load(d + i)), s16));
        },
        [&](int i) { odd[i] = (m[i] + d[i]) * (1.0f / 16); });
  }
  if (stream) _mm_sfence();
}

template <class T, int CH>
StatusCode pyrUp(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, uint8_t* pBuffer) {
  using E = Elem<T>;
  using A = typename E::Acc;
  const int w = roi.width, h = roi.height;
  if (StatusCode st = checkArgs<T, CH>(pSrc, srcStep, pDst, dstStep, roi, pBuffer, 2 * w);
      st != StatusOk)
    return st;
  if (h == 1) {
    T* r0 = pDst;
    T* r1 = pxl::rowAt(pDst, dstStep, 1);
    for (int c = 0; c < CH; ++c) {
      auto s = [&](int i) { return E::load(pSrc[CH * i + c]); };
      for (int i = 0; i < w; ++i) {
        A even, odd;
        upPair<T>(s, i, w, even, odd);
        r0[CH * 2 * i + c] = r1[CH * 2 * i + c] = E::finish(even, 3);
        r0[CH * (2 * i + 1) + c] = r1[CH * (2 * i + 1) + c] = E::finish(odd, 3);
      }
    }
    return StatusOk;
  }
  if (w == 1) {
    for (int c = 0; c < CH; ++c) {
      auto s = [&](int y) { return E::load(pxl::rowAt(pSrc, srcStep, y)[c]); };
      for (int i = 0; i < h; ++i) {
        A even, odd;
        upPair<T>(s, i, h, even, odd);
        T* r0 = pxl::rowAt(pDst, dstStep, 2 * i);
        T* r1 = pxl::rowAt(pDst, dstStep, 2 * i + 1);
        r0[c] = r0[CH + c] = E::finish(even, 3);
        r1[c] = r1[CH + c] = E::finish(odd, 3);
      }
    }
    return StatusOk;
  }
  if constexpr (sizeof(T) == 1) {
    const pxl::pyramid::Double8 a{reinterpret_cast<const uint8_t*>(pSrc),
                                  srcStep,
                                  reinterpret_cast<uint8_t*>(pDst),
                                  dstStep,
                                  w,
                                  h,
                                  std::is_signed_v<T>};
    pxl::pyramid::double8<CH>(a, pxl::alignUpPtr(pBuffer, 32));
  } else {
    const int64_t slotBytes = upSlotBytes(w, CH);
    const int team = pxl::pyramid::bandTeam(h, 4 * static_cast<int64_t>(w) * h * CH);
    // The float up step writes four times what it reads. A destination of
    // an eighth of the shared cache already leaves the caches near the core,
    // and its ordinary stores (each line fetched before it is written) take
    // the time: it streams from there on, well before the whole-cache rule.
    const bool stream = pxl::streamPiece(16 * static_cast<int64_t>(w) * h * CH, 3);
    pxl::pyramid::forEachBand(
        h, team, 3 * slotBytes, pxl::alignUpPtr(pBuffer, 32), [&](int y0, int rows, uint8_t* ring) {
          upFloatBand<CH>(pSrc, srcStep, pDst, dstStep, w, h, y0, rows, ring, slotBytes, stream);
        });
  }
  return StatusOk;
}

}  // namespace

StatusCode pxliPyrDownGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType, int channels,
                                          int* pSize) {
  return bufSize(roiWidth, dataType, channels, pSize, true);
}
StatusCode pxliPyrUpGetBufSize_Gauss5x5(int roiWidth, ElementTypeCode dataType, int channels,
                                        int* pSize) {
  return bufSize(roiWidth, dataType, channels, pSize, false);
}

#define PXL_PYR5X5(DOWN, UP, T, CH)                                                  \
  StatusCode DOWN(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, \
                  uint8_t* pBuffer) {                                                \
    return pyrDown<T, CH>(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);           \
  }                                                                                  \
  StatusCode UP(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,   \
                uint8_t* pBuffer) {                                                  \
    return pyrUp<T, CH>(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);             \
  }

PXL_PYR5X5(pxliPyrDown_Gauss5x5_8u_C1R, pxliPyrUp_Gauss5x5_8u_C1R, uint8_t, 1)
PXL_PYR5X5(pxliPyrDown_Gauss5x5_8u_C3R, pxliPyrUp_Gauss5x5_8u_C3R, uint8_t, 3)
PXL_PYR5X5(pxliPyrDown_Gauss5x5_8s_C1R, pxliPyrUp_Gauss5x5_8s_C1R, int8_t, 1)
PXL_PYR5X5(pxliPyrDown_Gauss5x5_8s_C3R, pxliPyrUp_Gauss5x5_8s_C3R, int8_t, 3)
PXL_PYR5X5(pxliPyrDown_Gauss5x5_32f_C1R, pxliPyrUp_Gauss5x5_32f_C1R, float, 1)
PXL_PYR5X5(pxliPyrDown_Gauss5x5_32f_C3R, pxliPyrUp_Gauss5x5_32f_C3R, float, 3)
