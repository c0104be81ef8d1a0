// Vector band kernels of the masked norms (SSSE3). Each row is walked in
// blocks of 16 (8-bit), 8 (16u) or 4 (32f) pixels; unselected lanes are
// cleared before they reach a maximum or a sum; the pixels after the last
// block go through the scalar view of norm_kernels.h, which is the same
// arithmetic one pixel at a time. Three-channel rows gather the channel of
// interest of a block with AND/OR masks and one byte shuffle for the mask
// (8-bit, 16u) or with float shuffles (32f).
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "statistics/norms/norm_kernels.h"
#include "core/lanes.h"

namespace pxl::norms::simd {

using L8 = Lanes<uint8_t>;
using L16 = Lanes<int16_t>;
using L16u = Lanes<uint16_t>;
using L32f = Lanes<float>;

// ---- Channel-of-interest gather tables -----------------------------------

// For channel c and a block of V lanes read as three vectors: lane j of
// selection k is set when element V k + j belongs to channel c; control byte
// j names the pixel whose element then sits in lane j.
template <int V>
struct GatherTable {
  alignas(16) uint8_t sel[3][3][16];
  alignas(16) uint8_t ctrl[3][16];
};

template <int V>
constexpr GatherTable<V> makeGatherTable() {
  GatherTable<V> t{};
  constexpr int kLaneBytes = 16 / V;
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < V; ++j)
      for (int k = 0; k < 3; ++k) {
        const int e = V * k + j - c;
        if (e < 0 || e % 3 != 0) continue;
        for (int b = 0; b < kLaneBytes; ++b) t.sel[c][k][j * kLaneBytes + b] = 0xFF;
        t.ctrl[c][j] = static_cast<uint8_t>(e / 3);
      }
  return t;
}

inline constexpr GatherTable<16> CONST_TABLE = makeGatherTable<16>();
inline constexpr GatherTable<8> CONST_TABLE_16 = makeGatherTable<8>();

template <class T>
inline const auto& gatherTableOf() {
  if constexpr (sizeof(T) == 1) {
    return CONST_TABLE;
  } else {
    return CONST_TABLE_16;
  }
}

template <int V>
inline __m128i gather(const void* p, const GatherTable<V>& t, int c) {
  const auto* q = static_cast<const uint8_t*>(p);
  auto sel = [&](int k) { return loadAlignedBytes(t.sel[c][k]); };
  return _mm_or_si128(
      _mm_or_si128(_mm_and_si128(loadBytes(q), sel(0)), _mm_and_si128(loadBytes(q + 16), sel(1))),
      _mm_and_si128(loadBytes(q + 32), sel(2)));
}

template <int V>
inline __m128i shuffleMask(__m128i maskBytes, const GatherTable<V>& t, int c) {
  return _mm_shuffle_epi8(maskBytes, loadAlignedBytes(t.ctrl[c]));
}

// ---- Integer blocks: measured value v and reference e, unselected cleared --

template <class T>
struct IntBlock {
  __m128i v, e;
};

// One block of integer data: 16 pixels of 8-bit or 8 of 16u data, lanes in
// gathered order for three channels. The measured value is |a| or |a - b|
// as an unsigned lane, the reference |b|.
template <class T, int Ch, Of O>
inline IntBlock<T> loadInt(const RowView<T, Ch, O>& r, int x) {
  constexpr bool kByte = sizeof(T) == 1;
  constexpr bool kSigned = std::is_same_v<T, int8_t>;
  const auto& table = gatherTableOf<T>();
  const uint8_t* mp = r.m + x;
  __m128i a, b = _mm_setzero_si128(), m = kByte ? loadBytes(mp) : loadLowBytes(mp);
  if constexpr (Ch == 1) {
    a = loadBytes(r.a + x);
    if constexpr (O != Of::Image) b = loadBytes(r.b + x);
  } else {
    a = gather(r.a + 3 * x, table, r.c);
    if constexpr (O != Of::Image) b = gather(r.b + 3 * x, table, r.c);
    m = shuffleMask(m, table, r.c);
  }
  const __m128i z = _mm_setzero_si128();
  const __m128i off = kByte ? _mm_cmpeq_epi8(m, z) : _mm_cmpeq_epi16(_mm_unpacklo_epi8(m, m), z);
  auto absDiff = [](__m128i p, __m128i q) {
    return kByte ? _mm_or_si128(L8::subs(p, q), L8::subs(q, p))
                 : _mm_or_si128(L16u::subs(p, q), L16u::subs(q, p));
  };
  IntBlock<T> out{kSigned ? _mm_abs_epi8(a) : a, kSigned ? _mm_abs_epi8(b) : b};
  if constexpr (O != Of::Image) {
    if constexpr (kSigned) {
      // Biased by 0x80 the signed order becomes the unsigned one.
      const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
      out.v = absDiff(_mm_xor_si128(a, bias), _mm_xor_si128(b, bias));
    } else {
      out.v = absDiff(a, b);
    }
  }
  out.v = _mm_andnot_si128(off, out.v);
  out.e = _mm_andnot_si128(off, out.e);
  return out;
}

inline uint64_t sum64(__m128i v) {
  return static_cast<uint64_t>(_mm_cvtsi128_si64(v)) +
         static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
}

// 32-bit lanes zero-extended into two 64-bit lanes.
inline __m128i widen32(__m128i v) {
  const __m128i z = _mm_setzero_si128();
  return _mm_add_epi64(_mm_unpacklo_epi32(v, z), _mm_unpackhi_epi32(v, z));
}

inline uint32_t maxU8(__m128i v) {
  v = L8::max(v, _mm_srli_si128(v, 8));
  v = L8::max(v, _mm_srli_si128(v, 4));
  v = L8::max(v, _mm_srli_si128(v, 2));
  v = L8::max(v, _mm_srli_si128(v, 1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v) & 0xFF);
}

// Maximum of 16-bit lanes held biased by 0x8000 for the signed maximum.
inline uint32_t maxBiased16(__m128i v) {
  v = L16::max(v, _mm_srli_si128(v, 8));
  v = L16::max(v, _mm_srli_si128(v, 4));
  v = L16::max(v, _mm_srli_si128(v, 2));
  return static_cast<uint32_t>((_mm_cvtsi128_si32(v) ^ 0x8000) & 0xFFFF);
}

// One integer reduction of a stream of blocks (Inf, L1 or L2 of 8-bit or
// 16u lanes; 16u L2 is handled apart). Lane sums that could overflow are
// widened to 64 bits at the end of each row and every kFlush blocks.
template <Norm N, int V>
struct IntAcc {
  __m128i run =
      V == 8 && N == Norm::Inf ? _mm_set1_epi16(static_cast<short>(0x8000)) : _mm_setzero_si128();
  __m128i wide = _mm_setzero_si128();
  int pending = 0;
  static constexpr int kFlush = 4096;

  void add(__m128i v) {
    const __m128i z = _mm_setzero_si128();
    if constexpr (N == Norm::Inf) {
      if constexpr (V == 16) {
        run = L8::max(run, v);
      } else {
        run = L16::max(run, _mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000))));
      }
      return;
    } else if constexpr (N == Norm::L1 && V == 16) {
      wide = _mm_add_epi64(wide, _mm_sad_epu8(v, z));
      return;
    } else if constexpr (N == Norm::L1) {
      run = _mm_add_epi32(run, _mm_add_epi32(_mm_unpacklo_epi16(v, z), _mm_unpackhi_epi16(v, z)));
    } else {
      const __m128i lo = _mm_unpacklo_epi8(v, z), hi = _mm_unpackhi_epi8(v, z);
      run = _mm_add_epi32(run, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
    }
    if (++pending == kFlush) flush();
  }
  void flush() {
    if constexpr (N != Norm::Inf && !(N == Norm::L1 && V == 16)) {
      wide = _mm_add_epi64(wide, widen32(run));
      run = _mm_setzero_si128();
      pending = 0;
    }
  }
  uint64_t result() {
    if constexpr (N == Norm::Inf) return V == 16 ? maxU8(run) : maxBiased16(run);
    flush();
    return sum64(wide);
  }
};

// Exact integer members: every norm of 8-bit data, and Inf and L1 of 16u.
template <Norm N, Of O, class T, int Ch>
Partial intBand(const Images<T>& im, int firstRow, int rows) {
  using Row = RowView<T, Ch, O>;
  constexpr int V = sizeof(T) == 1 ? 16 : 8;
  constexpr bool kRel = O == Of::Rel;
  IntAcc<N, V> an, ad;
  uint64_t tn = 0, td = 0;  // tails: sums or maxima
  const int w = im.width;
  for (int y = 0; y < rows; ++y) {
    const int64_t r = firstRow + static_cast<int64_t>(y);
    const Row row{rowAt(im.a, im.aStep, r), O == Of::Image ? nullptr : rowAt(im.b, im.bStep, r),
                  rowAt(im.m, im.mStep, r), im.channel};
    int x = 0;
    for (; w - x >= V; x += V) {
      const IntBlock<T> b = loadInt(row, x);
      an.add(b.v);
      if constexpr (kRel) ad.add(b.e);
    }
    an.flush();
    if constexpr (kRel) ad.flush();
    for (; x < w; ++x) {
      const uint64_t v = row.value(x), e = kRel ? row.reference(x) : 0;
      if constexpr (N == Norm::Inf) {
        tn = v > tn ? v : tn;
        td = e > td ? e : td;
      } else {
        tn += N == Norm::L2 ? v * v : v;
        td += N == Norm::L2 ? e * e : e;
      }
    }
  }
  auto merge = [](uint64_t vec, uint64_t tail) {
    return static_cast<double>(N == Norm::Inf ? (vec > tail ? vec : tail) : vec + tail);
  };
  return {merge(an.result(), tn), kRel ? merge(ad.result(), td) : 0.0};
}

// ---- 16u L2: single-precision squares in fixed groups ---------------------

// Squares of 8 u16 lanes as two float vectors (lanes 0-3, 4-7).
struct Squares {
  __m128 lo, hi;
};
inline Squares squares(__m128i v) {
  const __m128i z = _mm_setzero_si128();
  const __m128 lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, z));
  const __m128 hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(v, z));
  return {_mm_mul_ps(lo, lo), _mm_mul_ps(hi, hi)};
}

// Widening of integer-valued floats into double totals (exact, so order is
// free): all four lanes, or the low two.
inline void widen4(__m128 s, __m128d& t) {
  t = _mm_add_pd(t, _mm_add_pd(_mm_cvtps_pd(s), _mm_cvtps_pd(_mm_movehl_ps(s, s))));
}
inline void widen2(__m128 s, __m128d& t) { t = _mm_add_pd(t, _mm_cvtps_pd(s)); }
// s0 + s2 and s1 + s3 in the low two lanes.
inline __m128 halves(__m128 s) { return L32f::add(s, _mm_movehl_ps(s, s)); }

inline __m128 squares4(const uint16_t* a, const uint16_t* b, const uint8_t* m, bool diff) {
  __m128i v = loadLowBytes(a);
  if (diff) {
    const __m128i vb = loadLowBytes(b);
    v = _mm_or_si128(L16u::subs(v, vb), L16u::subs(vb, v));
  }
  int32_t mb;
  std::memcpy(&mb, m, 4);
  __m128i mm = _mm_cvtsi32_si128(mb);
  mm = _mm_unpacklo_epi8(mm, mm);
  v = _mm_andnot_si128(_mm_cmpeq_epi16(mm, _mm_setzero_si128()), v);
  return squares(v).lo;
}

template <Of O, int Ch>
Partial l2Band16u(const Images<uint16_t>& im, int firstRow, int rows) {
  using Row = RowView<uint16_t, Ch, O>;
  constexpr bool kRel = O == Of::Rel;
  constexpr Groups16 G = groupsOf<O, Ch>();
  __m128d vn = _mm_setzero_pd(), vd = _mm_setzero_pd();
  double tn = 0, td = 0;
  const int w = im.width;
  for (int y = 0; y < rows; ++y) {
    const int64_t r = firstRow + static_cast<int64_t>(y);
    const Row row{rowAt(im.a, im.aStep, r), O == Of::Image ? nullptr : rowAt(im.b, im.bStep, r),
                  rowAt(im.m, im.mStep, r), im.channel};
    int x = 0;
    if constexpr (G == Groups16::Seq32 || G == Groups16::Seq16) {
      // Lane k of a block adds its pixels k, k+4, ... in order.
      for (int block = G == Groups16::Seq32 ? 32 : 16; block >= 8; block /= 2)
        for (; w - x >= block; x += block) {
          __m128 lane = _mm_setzero_ps();
          for (int i = 0; i < block; i += 8) {
            const Squares q = squares(loadInt(row, x + i).v);
            lane = i == 0 ? q.lo : L32f::add(lane, q.lo);
            lane = L32f::add(lane, q.hi);
          }
          widen4(lane, vn);
        }
      if (w - x >= 4) {
        widen4(squares4(row.a + x, O == Of::Image ? nullptr : row.b + x, row.m + x, O != Of::Image),
               vn);
        x += 4;
      }
    } else if constexpr (G == Groups16::Rel16) {
      for (; w - x >= 16; x += 16) {
        const IntBlock<uint16_t> b0 = loadInt(row, x), b1 = loadInt(row, x + 8);
        auto fold = [](__m128i v0, __m128i v1, __m128d& t) {
          const Squares q0 = squares(v0), q1 = squares(v1);
          widen2(halves(L32f::add(L32f::add(q0.lo, q0.hi), L32f::add(q1.lo, q1.hi))), t);
        };
        fold(b0.v, b1.v, vn);
        fold(b0.e, b1.e, vd);
      }
      for (; w - x >= 4; x += 4) {
        widen2(halves(squares4(row.a + x, row.b + x, row.m + x, true)), vn);
        widen2(halves(squares4(row.b + x, nullptr, row.m + x, false)), vd);
      }
    } else {
      for (; w - x >= 8; x += 8) {
        const IntBlock<uint16_t> b = loadInt(row, x);
        // Lane j: gathered positions j and j + 4.
        const Squares q = squares(b.v);
        if constexpr (G == Groups16::Pairs8) {
          widen4(L32f::add(q.lo, q.hi), vn);
        } else {
          widen2(halves(L32f::add(q.lo, q.hi)), vn);
          if constexpr (kRel) {
            const Squares qe = squares(b.e);
            widen2(halves(L32f::add(qe.lo, qe.hi)), vd);
          }
        }
      }
    }
    for (; x < w; ++x) {
      if constexpr (G == Groups16::Halves8) {
        const double v = row.value(x), e = kRel ? row.reference(x) : 0;
        tn += v * v;
        td += e * e;
      } else {
        tn += static_cast<double>(square32f(row.value(x)));
        if constexpr (kRel) td += static_cast<double>(square32f(row.reference(x)));
      }
    }
  }
  auto total = [](__m128d v, double tail) {
    return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)) + tail;
  };
  return {total(vn, tn), total(vd, td)};
}

// ---- 32f -----------------------------------------------------------------

// Channel c of four interleaved pixels, in pixel order.
inline __m128 gather32f(const float* p, int c) {
  const __m128 v0 = L32f::load(p), v1 = L32f::load(p + 4), v2 = L32f::load(p + 8);
  if (c == 0) {
    const __m128 t = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(1, 1, 2, 2));
    return _mm_shuffle_ps(v0, t, _MM_SHUFFLE(2, 0, 3, 0));
  }
  if (c == 1) {
    const __m128 t = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 1, 1));
    const __m128 u = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 2, 3, 3));
    return _mm_shuffle_ps(t, u, _MM_SHUFFLE(2, 0, 2, 0));
  }
  const __m128 t = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 u = _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(3, 3, 0, 0));
  return _mm_shuffle_ps(t, u, _MM_SHUFFLE(2, 0, 2, 0));
}

struct FloatBlock {
  __m128 v, e;
};

// Four pixels: |a| (image) or |a - b| and |b|, unselected lanes +0.
template <Of O, int Ch>
inline FloatBlock load32f(const RowView<float, Ch, O>& r, int x) {
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  __m128 a, b = _mm_setzero_ps();
  if constexpr (Ch == 1) {
    a = L32f::load(r.a + x);
    if constexpr (O != Of::Image) b = L32f::load(r.b + x);
  } else {
    a = gather32f(r.a + 3 * x, r.c);
    if constexpr (O != Of::Image) b = gather32f(r.b + 3 * x, r.c);
  }
  int32_t mb;
  std::memcpy(&mb, r.m + x, 4);
  __m128i m = _mm_cvtsi32_si128(mb);
  m = _mm_unpacklo_epi8(m, m);
  m = _mm_unpacklo_epi16(m, m);
  const __m128 off = _mm_castsi128_ps(_mm_cmpeq_epi32(m, _mm_setzero_si128()));
  FloatBlock out;
  out.v = _mm_and_ps(O == Of::Image ? a : L32f::sub(a, b), absMask);
  out.e = _mm_and_ps(b, absMask);
  out.v = _mm_andnot_ps(off, out.v);
  out.e = _mm_andnot_ps(off, out.e);
  return out;
}

template <Of O, int Ch>
Partial infBand32f(const Images<float>& im, int firstRow, int rows) {
  using Row = RowView<float, Ch, O>;
  __m128 mn = _mm_setzero_ps(), md = _mm_setzero_ps();
  const int w = im.width;
  for (int y = 0; y < rows; ++y) {
    const int64_t r = firstRow + static_cast<int64_t>(y);
    const Row row{rowAt(im.a, im.aStep, r), O == Of::Image ? nullptr : rowAt(im.b, im.bStep, r),
                  rowAt(im.m, im.mStep, r), im.channel};
    int x = 0;
    for (; w - x >= 4; x += 4) {
      const FloatBlock b = load32f(row, x);
      mn = L32f::max(mn, b.v);
      if constexpr (O == Of::Rel) md = L32f::max(md, b.e);
    }
    if (x < w) {
      alignas(16) float ln[4], ld[4];
      L32f::storeAligned(ln, mn);
      L32f::storeAligned(ld, md);
      for (; x < w; ++x) {
        ln[0] = maxps(ln[0], row.value(x));
        if constexpr (O == Of::Rel) ld[0] = maxps(ld[0], row.reference(x));
      }
      mn = L32f::loadAligned(ln);
      md = L32f::loadAligned(ld);
    }
  }
  alignas(16) float ln[4], ld[4];
  L32f::storeAligned(ln, mn);
  L32f::storeAligned(ld, md);
  return {joinLanes(ln), joinLanes(ld)};
}

// Rotation of the pixels of a group of four to lanes (3 p + c) mod 4.
inline __m128 rotateLanes(__m128 v, int c) {
  if (c == 0) return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 2, 3, 0));
  if (c == 1) return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2));
}

template <Norm N, Of O, int Ch>
Partial sumBand32f(const Images<float>& im, int firstRow, int rows) {
  using Row = RowView<float, Ch, O>;
  constexpr Route R = routeOf<N, O, Ch>();
  constexpr bool kRel = O == Of::Rel;
  auto term = [](__m128 v) { return N == Norm::L2 ? _mm_mul_ps(v, v) : v; };
  __m128d tn = _mm_setzero_pd(), td = _mm_setzero_pd();
  const int w = im.width;
  for (int y = 0; y < rows; ++y) {
    const int64_t r = firstRow + static_cast<int64_t>(y);
    const Row row{rowAt(im.a, im.aStep, r), O == Of::Image ? nullptr : rowAt(im.b, im.bStep, r),
                  rowAt(im.m, im.mStep, r), im.channel};
    __m128 sn = _mm_setzero_ps(), sd = _mm_setzero_ps();
    int x = 0;
    if constexpr (R == Route::Split8) {
      __m128 bn = _mm_setzero_ps();
      for (; w - x >= 8; x += 8) {
        sn = L32f::add(sn, term(load32f(row, x).v));
        bn = L32f::add(bn, term(load32f(row, x + 4).v));
      }
      if constexpr (N == Norm::L1) sn = L32f::add(sn, bn);
      if (w - x >= 4) {
        sn = L32f::add(sn, term(load32f(row, x).v));
        x += 4;
      }
      if (x < w) {
        alignas(16) float s[4];
        L32f::storeAligned(s, sn);
        for (; x < w; ++x) {
          const float v = row.value(x);
          s[0] += N == Norm::L2 ? v * v : v;
        }
        sn = L32f::loadAligned(s);
      }
      if constexpr (N == Norm::L2) sn = L32f::add(sn, bn);
    } else {
      const int whole = R == Route::Groups8 ? w & ~7 : w & ~3;
      for (; x < whole; x += 4) {
        const FloatBlock b = load32f(row, x);
        if constexpr (R == Route::Rotated4) {
          sn = L32f::add(sn, rotateLanes(term(b.v), im.channel));
        } else {
          sn = L32f::add(sn, term(b.v));
          if constexpr (kRel) sd = L32f::add(sd, term(b.e));
        }
      }
      if (x < w) {
        alignas(16) float s[4], t[4];
        L32f::storeAligned(s, sn);
        L32f::storeAligned(t, sd);
        for (; x < w; ++x) {
          const float v = row.value(x);
          s[0] += N == Norm::L2 ? v * v : v;
          if constexpr (kRel) {
            const float e = row.reference(x);
            t[0] += N == Norm::L2 ? e * e : e;
          }
        }
        sn = L32f::loadAligned(s);
        sd = L32f::loadAligned(t);
      }
    }
    tn = _mm_add_pd(tn, _mm_cvtps_pd(halves(sn)));
    if constexpr (kRel) td = _mm_add_pd(td, _mm_cvtps_pd(halves(sd)));
  }
  auto total = [](__m128d t) {
    return toSingle(_mm_cvtsd_f64(t) + _mm_cvtsd_f64(_mm_unpackhi_pd(t, t)));
  };
  return {total(tn), total(td)};
}

// The vector kernel of a member.
template <Norm N, Of O, class T, int Ch>
Partial band(const Images<T>& im, int firstRow, int rows) {
  if constexpr (std::is_same_v<T, float>) {
    if constexpr (N == Norm::Inf) {
      return infBand32f<O, Ch>(im, firstRow, rows);
    } else {
      return sumBand32f<N, O, Ch>(im, firstRow, rows);
    }
  } else if constexpr (std::is_same_v<T, uint16_t> && N == Norm::L2) {
    return l2Band16u<O, Ch>(im, firstRow, rows);
  } else {
    return intBand<N, O, T, Ch>(im, firstRow, rows);
  }
}

}  // namespace pxl::norms::simd
