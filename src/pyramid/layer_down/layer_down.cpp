// The step down a pyramid: checks, smoothing into the state's intermediate
// image, then resampling at the rate into the caller's destination
// (bilinear, or every second sample at rate 2).
#include "core/align.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"
#include "core/team.h"
#include "pyramid/octave/halve8.h"
#include "pyramid/octave/team_rings.h"
#include "pyramid/layer_checks.h"
#include "pyramid/layer_down/layer_down_state.h"
#include "pyramid/layer_down/smooth.h"
#include "pyramid/pyramid_sizes.h"

namespace {

using namespace pxl::pyramid;
using pxl::rowAt;

// Intermediate value to destination sample: integers drop their three
// fractional bits with rounding and saturate; floats pass as they are.
template <class Dst, class Mid>
inline Dst toDst(Mid v) {
  if constexpr (std::is_same_v<Dst, float>) {
    return v;
  } else {
    const int64_t r = (static_cast<int64_t>(v) + 4) >> 3;
    return static_cast<Dst>(std::clamp<int64_t>(r, 0, std::numeric_limits<Dst>::max()));
  }
}

// Linear interpolation between two samples with weight f on the second:
// integers as trunc((p1 f + 0.5) + p0 (1 - f)), floats as p1 f + (1 - f) p0.
template <class Mid>
inline Mid lerp(Mid p0, Mid p1, float f) {
  const float a = static_cast<float>(p0), b = static_cast<float>(p1);
  if constexpr (std::is_same_v<Mid, float>)
    return b * f + (1.0f - f) * a;
  else
    return static_cast<Mid>((b * f + 0.5f) + a * (1.0f - f));
}

// Four interpolations of one destination row from two intermediate rows
// with the same weight g, in the scalar order.
template <class Mid>
inline __m128 lerp4(__m128 p0, __m128 p1, __m128 g, __m128 g1) {
  if constexpr (std::is_same_v<Mid, float>)
    return _mm_add_ps(_mm_mul_ps(p1, g), _mm_mul_ps(g1, p0));
  else
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p1, g), _mm_set1_ps(0.5f)), _mm_mul_ps(p0, g1));
}

template <class Mid>
inline __m128 load4(const Mid* p) {
  if constexpr (std::is_same_v<Mid, float>) {
    return _mm_loadu_ps(p);
  } else if constexpr (std::is_same_v<Mid, int32_t>) {
    return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
  }
}

// Four 32-bit lanes to (v + 4) >> 3 limited to 0..65535, the sum formed
// without overflow: (v >> 3) plus bit 2 of v.
inline __m128i round3Clamp16(__m128i v) {
  __m128i q =
      _mm_add_epi32(_mm_srai_epi32(v, 3), _mm_and_si128(_mm_srli_epi32(v, 2), _mm_set1_epi32(1)));
  q = _mm_andnot_si128(_mm_cmplt_epi32(q, _mm_setzero_si128()), q);
  const __m128i top = _mm_set1_epi32(65535), big = _mm_cmpgt_epi32(q, top);
  return _mm_or_si128(_mm_andnot_si128(big, q), _mm_and_si128(big, top));
}

// Eight lanes of 0..65535 to eight 16-bit values.
inline __m128i pack16u(__m128i a, __m128i b) {
  const __m128i bias = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias)),
                       _mm_set1_epi16(-32768));
}

// One destination row interpolated between intermediate rows r0 and r1.
template <class Dst, class Mid>
void lerpRow(const Mid* r0, const Mid* r1, float g, Dst* d, int n) {
  const __m128 vg = _mm_set1_ps(g), vg1 = _mm_set1_ps(1.0f - g);
  int e = 0;
  if constexpr (std::is_same_v<Dst, uint16_t>) {
    for (; e + 8 <= n; e += 8) {
      const __m128i a = _mm_cvttps_epi32(lerp4<Mid>(load4(r0 + e), load4(r1 + e), vg, vg1));
      const __m128i b = _mm_cvttps_epi32(lerp4<Mid>(load4(r0 + e + 4), load4(r1 + e + 4), vg, vg1));
      pxl::storeBytes(d + e, pack16u(round3Clamp16(a), round3Clamp16(b)));
    }
  }
  for (; e + 4 <= n; e += 4) {
    const __m128 v = lerp4<Mid>(load4(r0 + e), load4(r1 + e), vg, vg1);
    if constexpr (std::is_same_v<Mid, float>) {
      _mm_storeu_ps(d + e, v);
    } else {
      // Truncation, then the three fractional bits rounded off.
      const __m128i q = _mm_srai_epi32(_mm_add_epi32(_mm_cvttps_epi32(v), _mm_set1_epi32(4)), 3);
      if constexpr (std::is_same_v<Dst, uint8_t>) {
        const __m128i p = _mm_packs_epi32(q, q);
        const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(p, p));
        std::memcpy(d + e, &four, 4);
      } else {
        alignas(16) int32_t t[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(t), q);
        for (int l = 0; l < 4; ++l) d[e + l] = static_cast<Dst>(std::clamp(t[l], 0, 65535));
      }
    }
  }
  for (; e < n; ++e) d[e] = toDst<Dst>(lerp(r0[e], r1[e], g));
}

// The sample pairs (x0, x0 + 1) of four one-channel columns as two lanes
// of floats: p0 of each column, then p1.
template <class Mid>
inline void pairs4(const Mid* row, const int32_t* x0, __m128& p0, __m128& p1) {
  if constexpr (std::is_same_v<Mid, int16_t>) {
    int32_t q[4];
    for (int l = 0; l < 4; ++l) std::memcpy(&q[l], row + x0[l], 4);
    const __m128i v = _mm_setr_epi32(q[0], q[1], q[2], q[3]);
    p0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16));
    p1 = _mm_cvtepi32_ps(_mm_srai_epi32(v, 16));
  } else {
    __m128 a, b;
    if constexpr (std::is_same_v<Mid, float>) {
      a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(row + x0[0])),
                       reinterpret_cast<const __m64*>(row + x0[1]));
      b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(row + x0[2])),
                       reinterpret_cast<const __m64*>(row + x0[3]));
    } else {
      a = _mm_castsi128_ps(
          _mm_unpacklo_epi64(pxl::loadLowBytes(row + x0[0]), pxl::loadLowBytes(row + x0[1])));
      b = _mm_castsi128_ps(
          _mm_unpacklo_epi64(pxl::loadLowBytes(row + x0[2]), pxl::loadLowBytes(row + x0[3])));
    }
    p0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    p1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    if constexpr (std::is_same_v<Mid, int32_t>) {
      p0 = _mm_cvtepi32_ps(_mm_castps_si128(p0));
      p1 = _mm_cvtepi32_ps(_mm_castps_si128(p1));
    }
  }
}

// Four interpolated lanes back to the intermediate's type at p.
template <class Mid>
inline void putMid4(Mid* p, __m128 v) {
  if constexpr (std::is_same_v<Mid, float>) {
    pxl::Lanes<float>::store(p, v);
  } else if constexpr (std::is_same_v<Mid, int32_t>) {
    pxl::Lanes<int32_t>::store(p, _mm_cvttps_epi32(v));
  } else {
    const __m128i q = _mm_cvttps_epi32(v);
    pxl::storeLowBytes(p, _mm_packs_epi32(q, q));
  }
}

// The horizontal pass of one intermediate row, in place: column i from
// columns x0s[i] and x0s[i] + 1 with weight fs[i], for i < n. Four columns
// a block; a block's samples are all read before it is written, and since
// x0s[i] >= i every later read lies past the block.
template <class Mid, int CH>
void lerpColumns(Mid* row, const int32_t* x0s, const float* fs, int n) {
  const __m128 one = _mm_set1_ps(1.0f);
  int i = 0;
  if constexpr (CH == 1) {
    for (; i + 4 <= n; i += 4) {
      __m128 p0, p1;
      pairs4(row, x0s + i, p0, p1);
      const __m128 f = pxl::Lanes<float>::load(fs + i);
      putMid4(row + i, lerp4<Mid>(p0, p1, f, _mm_sub_ps(one, f)));
    }
  } else {
    // Four pixels are twelve lanes: a = channels 0..2 (and one more) of the
    // first sample, b = channels of the second one (from its element -1).
    for (; i + 4 <= n; i += 4) {
      __m128 a[4], b[4];
      for (int l = 0; l < 4; ++l) {
        const Mid* p = row + 3 * x0s[i + l];
        a[l] = load4(p);
        b[l] = load4(p + 2);
      }
      const __m128 ta = _mm_shuffle_ps(a[0], a[1], _MM_SHUFFLE(0, 0, 2, 2));
      const __m128 tc = _mm_shuffle_ps(a[2], a[3], _MM_SHUFFLE(0, 0, 2, 2));
      const __m128 p0[3] = {_mm_shuffle_ps(a[0], ta, _MM_SHUFFLE(2, 0, 1, 0)),
                            _mm_shuffle_ps(a[1], a[2], _MM_SHUFFLE(1, 0, 2, 1)),
                            _mm_shuffle_ps(tc, a[3], _MM_SHUFFLE(2, 1, 2, 0))};
      const __m128 tb = _mm_shuffle_ps(b[0], b[1], _MM_SHUFFLE(1, 1, 3, 3));
      const __m128 td = _mm_shuffle_ps(b[2], b[3], _MM_SHUFFLE(1, 1, 3, 3));
      const __m128 p1[3] = {_mm_shuffle_ps(b[0], tb, _MM_SHUFFLE(2, 0, 2, 1)),
                            _mm_shuffle_ps(b[1], b[2], _MM_SHUFFLE(2, 1, 3, 2)),
                            _mm_shuffle_ps(td, b[3], _MM_SHUFFLE(3, 2, 2, 0))};
      const __m128 ff = pxl::Lanes<float>::load(fs + i);
      const __m128 f[3] = {_mm_shuffle_ps(ff, ff, _MM_SHUFFLE(1, 0, 0, 0)),
                           _mm_shuffle_ps(ff, ff, _MM_SHUFFLE(2, 2, 1, 1)),
                           _mm_shuffle_ps(ff, ff, _MM_SHUFFLE(3, 3, 3, 2))};
      __m128 v[3];
      for (int k = 0; k < 3; ++k) v[k] = lerp4<Mid>(p0[k], p1[k], f[k], _mm_sub_ps(one, f[k]));
      for (int k = 0; k < 3; ++k) putMid4(row + 3 * i + 4 * k, v[k]);
    }
  }
  for (; i < n; ++i) {
    const Mid* p = row + x0s[i] * CH;
    for (int k = 0; k < CH; ++k) row[i * CH + k] = lerp(p[k], p[CH + k], fs[i]);
  }
}

// The bilinear column table, in the scratch line behind the intermediate
// image's rows: a position x0 and a weight per destination column. The last
// column takes its sample alone when the next one is outside.
struct ColumnTable {
  int32_t* x0s;
  float* fs;
  int lerped;      // columns interpolated
  bool lastAlone;  // the last column copies its sample
  int last;
};

template <class Mid>
ColumnTable columnTable(Mid* mid, int pitch, RoiSize src, RoiSize dst, float rate) {
  auto* line = reinterpret_cast<uint8_t*>(mid + static_cast<ptrdiff_t>(pitch) * src.height);
  line = pxl::alignUpPtr(line, 16);
  ColumnTable t;
  t.x0s = reinterpret_cast<int32_t*>(line);
  t.fs = reinterpret_cast<float*>(line + 4 * static_cast<size_t>(dst.width));
  for (int i = 0; i < dst.width; ++i) {
    const float x = static_cast<float>(i) * rate;
    t.x0s[i] = static_cast<int>(x);
    t.fs[i] = x - static_cast<float>(t.x0s[i]);
  }
  t.last = dst.width - 1;
  t.lastAlone = t.x0s[t.last] + 1 >= src.width;
  t.lerped = t.lastAlone ? t.last : dst.width;
  return t;
}

// The vertical pass's row j: intermediate rows y0 and y0 + 1 with weight
// g on the second, or row y0 alone for a last row whose next one is
// outside.
struct RowPlace {
  int y0;
  float g;
  bool alone;
};
inline RowPlace rowPlace(int j, float rate, RoiSize src, RoiSize dst) {
  const float y = static_cast<float>(j) * rate;
  const int y0 = static_cast<int>(y);
  return RowPlace{y0, y - static_cast<float>(y0), j == dst.height - 1 && y0 + 1 >= src.height};
}

// Each smoothed row resampled along the row as soon as it is written, and
// the destination rows that end at it from it and the row before, while
// both are in the cache. A destination row whose first row lies in the band
// before is left for the end (the band starts are kept for that; past
// kMaxSeams the whole vertical pass runs again, with the same values).
template <class Dst, class Mid, int CH>
struct ColumnSink {
  static constexpr int kMaxSeams = 256;
  ColumnTable t;
  const Mid* mid;
  int pitch;
  RoiSize src, dst;
  float rate;
  Dst* pDst;
  int dstStep;
  std::atomic<int> seams{0};
  int seamRow[kMaxSeams] = {};

  // The destination rows j whose row y0 is `y0` (at most one at rate > 1,
  // searched from an estimate below it).
  template <class Fn>
  void rowsFrom(int y0, Fn&& fn) const {
    int j = std::max(0, static_cast<int>(static_cast<float>(y0) / rate) - 2);
    for (; j < dst.height; ++j) {
      const RowPlace p = rowPlace(j, rate, src, dst);
      if (p.y0 > y0) break;
      if (p.y0 == y0) fn(j, p);
    }
  }
  void put(int j, const RowPlace& p) const {
    const Mid* r0 = mid + static_cast<ptrdiff_t>(pitch) * p.y0;
    Dst* d = rowAt(pDst, dstStep, j);
    const int n = dst.width * CH;
    if (p.alone)
      for (int e = 0; e < n; ++e) d[e] = toDst<Dst>(r0[e]);
    else
      lerpRow(r0, r0 + pitch, p.g, d, n);
  }
  static void take(void* self, int y, Mid* row, int first) {
    auto* s = static_cast<ColumnSink*>(self);
    const ColumnTable& t = s->t;
    lerpColumns<Mid, CH>(row, t.x0s, t.fs, t.lerped);
    if (t.lastAlone)
      for (int k = 0; k < CH; ++k) row[t.last * CH + k] = row[t.x0s[t.last] * CH + k];
    if (y > first) {
      s->rowsFrom(y - 1, [&](int j, const RowPlace& p) {
        if (!p.alone) s->put(j, p);
      });
    } else if (y > 0) {
      const int k = s->seams.fetch_add(1, std::memory_order_relaxed);
      if (k < kMaxSeams) s->seamRow[k] = y;
    }
    s->rowsFrom(y, [&](int j, const RowPlace& p) {
      if (p.alone) s->put(j, p);
    });
  }
  // After the smoothing: the rows that straddle two bands.
  void finish() {
    const int n = seams.load(std::memory_order_relaxed);
    if (n > kMaxSeams) {
      for (int j = 0; j < dst.height; ++j) put(j, rowPlace(j, rate, src, dst));
      return;
    }
    for (int k = 0; k < n; ++k)
      rowsFrom(seamRow[k] - 1, [&](int j, const RowPlace& p) {
        if (!p.alone) put(j, p);
      });
  }
};

// Rate 2: every second sample of an even smoothed row is destination row
// y / 2.
template <class Dst, class Mid, int CH>
void halfRow(const Mid* r, Dst* d, int dw) {
  int i = 0;
  if constexpr (CH == 1) {
    // Each step reads the sixteen (eight) elements from 2i on: inside the
    // row while 2i + 15 (2i + 7) <= 2 (dw - 1).
    if constexpr (std::is_same_v<Mid, int16_t>) {
      for (; 2 * i + 16 <= 2 * dw - 1; i += 8) {
        auto even = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
        const __m128i p =
            _mm_packs_epi32(even(pxl::loadBytes(r + 2 * i)), even(pxl::loadBytes(r + 2 * i + 8)));
        // (v + 4) >> 3 saturates only where both sides give 255.
        const __m128i q = _mm_srai_epi16(_mm_adds_epi16(p, _mm_set1_epi16(4)), 3);
        pxl::storeLowBytes(d + i, _mm_packus_epi16(q, q));
      }
    } else if constexpr (std::is_same_v<Mid, int32_t>) {
      for (; 2 * i + 16 <= 2 * dw - 1; i += 8) {
        auto even = [&](int e) {
          return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(pxl::loadBytes(r + e)),
                                                 _mm_castsi128_ps(pxl::loadBytes(r + e + 4)),
                                                 _MM_SHUFFLE(2, 0, 2, 0)));
        };
        pxl::storeBytes(d + i, pack16u(round3Clamp16(even(2 * i)), round3Clamp16(even(2 * i + 8))));
      }
    } else {
      for (; 2 * i + 8 <= 2 * dw - 1; i += 4)
        pxl::Lanes<float>::store(
            d + i, _mm_shuffle_ps(pxl::Lanes<float>::load(r + 2 * i),
                                  pxl::Lanes<float>::load(r + 2 * i + 4), _MM_SHUFFLE(2, 0, 2, 0)));
    }
  }
  if constexpr (CH == 3) {
    // Pixel i is elements 6i .. 6i + 2. A step converts the elements of
    // source pixels 2i .. 2i + 15 (8u; 2i + 7 for the others), all inside
    // the row, and keeps the even pixels' channels.
    const int W = 2 * dw - 1;  // the fewest pixels a row of dw kept pixels has
    if constexpr (std::is_same_v<Mid, int16_t>) {
      auto conv = [&](int e) {
        const __m128i four = _mm_set1_epi16(4);
        const __m128i a = _mm_srai_epi16(_mm_adds_epi16(pxl::loadBytes(r + e), four), 3);
        const __m128i b = _mm_srai_epi16(_mm_adds_epi16(pxl::loadBytes(r + e + 8), four), 3);
        return _mm_packus_epi16(a, b);
      };
      const __m128i m0 = _mm_setr_epi8(0, 1, 2, 6, 7, 8, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1);
      const __m128i m1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 4, 8, 9, 10, 14);
      const __m128i m2 =
          _mm_setr_epi8(15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
      const __m128i m3 = _mm_setr_epi8(-1, 0, 4, 5, 6, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1);
      for (; 2 * i + 15 <= W - 1; i += 8) {
        const __m128i c0 = conv(6 * i), c1 = conv(6 * i + 16), c2 = conv(6 * i + 32);
        pxl::storeBytes(d + 3 * i,
                        _mm_or_si128(_mm_shuffle_epi8(c0, m0), _mm_shuffle_epi8(c1, m1)));
        pxl::storeLowBytes(d + 3 * i + 16,
                           _mm_or_si128(_mm_shuffle_epi8(c1, m2), _mm_shuffle_epi8(c2, m3)));
      }
    } else if constexpr (std::is_same_v<Mid, int32_t>) {
      auto conv = [&](int e) {
        return pack16u(round3Clamp16(pxl::loadBytes(r + e)),
                       round3Clamp16(pxl::loadBytes(r + e + 4)));
      };
      const __m128i a0 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1);
      const __m128i a1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 8, 9, 10, 11);
      const __m128i b1 =
          _mm_setr_epi8(12, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
      const __m128i b2 = _mm_setr_epi8(-1, -1, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1);
      for (; 2 * i + 7 <= W - 1; i += 4) {
        const __m128i d0 = conv(6 * i), d1 = conv(6 * i + 8), d2 = conv(6 * i + 16);
        pxl::storeBytes(d + 3 * i,
                        _mm_or_si128(_mm_shuffle_epi8(d0, a0), _mm_shuffle_epi8(d1, a1)));
        pxl::storeLowBytes(d + 3 * i + 8,
                           _mm_or_si128(_mm_shuffle_epi8(d1, b1), _mm_shuffle_epi8(d2, b2)));
      }
    } else {
      using L = pxl::Lanes<float>;
      for (; 2 * i + 7 <= W - 1; i += 4) {
        const float* p = r + 6 * i;
        const __m128 v0 = L::load(p), v1 = L::load(p + 4), v2 = L::load(p + 8);
        const __m128 v3 = L::load(p + 12), v4 = L::load(p + 16), v5 = L::load(p + 20);
        const __m128 t0 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 t1 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 0, 3, 3));
        const __m128 t2 = _mm_shuffle_ps(v3, v4, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 t3 = _mm_shuffle_ps(v4, v5, _MM_SHUFFLE(0, 0, 3, 3));
        L::store(d + 3 * i, _mm_shuffle_ps(v0, t0, _MM_SHUFFLE(2, 0, 1, 0)));
        L::store(d + 3 * i + 4, _mm_shuffle_ps(t1, v3, _MM_SHUFFLE(1, 0, 2, 0)));
        L::store(d + 3 * i + 8, _mm_shuffle_ps(t2, t3, _MM_SHUFFLE(2, 0, 2, 0)));
      }
    }
  }
  for (; i < dw; ++i)
    for (int k = 0; k < CH; ++k) d[i * CH + k] = toDst<Dst>(r[2 * i * CH + k]);
}

template <class Dst, class Mid, int CH>
struct HalfSink {
  Dst* pDst;
  int dstStep, dw;
  static void take(void* self, int y, Mid* row, int) {
    const auto* s = static_cast<HalfSink*>(self);
    halfRow<Dst, Mid, CH>(row, rowAt(s->pDst, s->dstStep, y / 2), s->dw);
  }
};

// Whether the state's 5-tap kernel is the binomial 1 4 6 4 1 after
// normalisation.
inline bool binomialTaps(const PyramidLayerDownState* st) {
  const auto* t = static_cast<const int16_t*>(st->pKernel);
  return t[0] == 512 && t[1] == 2048 && t[2] == 3072 && t[3] == 2048 && t[4] == 512;
}

template <class T, int CH>
StatusCode layerDown(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep,
                     RoiSize dstRoi, PyramidLayerDownState* st) {
  using Mid = typename Smooth<T>::Mid;
  if (const StatusCode s = checkStepArgs<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, st))
    return s;
  if (srcRoi.width > st->roiSize.width || srcRoi.height > st->roiSize.height) return StatusBadSize;
  const RoiSize expect = downSize(srcRoi, st->rate);
  if (dstRoi.width != expect.width || dstRoi.height != expect.height) return StatusBadSize;

  const int K = st->kerSize;
  const bool half = isRate2(st->rate) && expect.width == (srcRoi.width + 1) / 2 &&
                    expect.height == (srcRoi.height + 1) / 2;
  const bool small = srcRoi.width <= K || srcRoi.height <= K;
  if constexpr (std::is_same_v<T, uint8_t> && CH == 1) {
    if (half && !small && K == 5 && st->pContext->fastPath != 0) {
      if (binomialTaps(st)) {
        // Taps 512 2048 3072 make the fused pass's sum exactly 1024 times the
        // binomial one: the result is (S + 192) >> 8 of the weight-256 sum.
        const Halve8 a{pSrc, srcStep, pDst, dstStep, srcRoi.width, srcRoi.height, 192, false};
        halve8<1>(a, static_cast<uint8_t*>(st->pContext->ppRowBuf[0]));
      } else {
        smoothDecimate5_8u(pSrc, srcStep, srcRoi, st, pDst, dstStep);
      }
      return StatusOk;
    }
  }
  const int pitch = static_cast<int>(midPitch(srcRoi.width, CH, st->dataType));
  Mid* mid = static_cast<Mid*>(st->pBuffer);
  auto smooth = [&](const RowSink<Mid>& sink) {
    if (small)
      smoothSmall<T, CH>(pSrc, srcStep, srcRoi, st, mid, pitch, sink);
    else
      smoothLevel<T, CH>(pSrc, srcStep, srcRoi, st, mid, pitch, sink);
  };
  // Each row is resampled along its length while the smoothing has it in
  // the cache; at rate 2 only the even rows are smoothed at all.
  if (half) {
    HalfSink<T, Mid, CH> hs{pDst, dstStep, dstRoi.width};
    smooth(RowSink<Mid>{&HalfSink<T, Mid, CH>::take, &hs, true});
    return StatusOk;
  }
  using Sink = ColumnSink<T, Mid, CH>;
  Sink cs{columnTable(mid, pitch, srcRoi, dstRoi, st->rate),
          mid,
          pitch,
          srcRoi,
          dstRoi,
          st->rate,
          pDst,
          dstStep};
  smooth(RowSink<Mid>{&Sink::take, &cs, false});
  cs.finish();
  return StatusOk;
}

}  // namespace

#define PXL_LAYER_DOWN(NAME, T, CH)                                                 \
  StatusCode NAME(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, \
                  RoiSize dstRoi, PyramidLayerDownState* pState) {                  \
    return layerDown<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pState);  \
  }

PXL_LAYER_DOWN(pxliPyramidLayerDown_8u_C1R, uint8_t, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_8u_C3R, uint8_t, 3)
PXL_LAYER_DOWN(pxliPyramidLayerDown_16u_C1R, uint16_t, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_16u_C3R, uint16_t, 3)
PXL_LAYER_DOWN(pxliPyramidLayerDown_32f_C1R, float, 1)
PXL_LAYER_DOWN(pxliPyramidLayerDown_32f_C3R, float, 3)
