// The pyramid smoothing kernels and their band driver. A kernel filters a
// window of kerSize source rows horizontally into row buffers (each row once,
// as it enters the window) and combines them vertically into one output row,
// moving down one row at a time. Outside the image the samples mirror about
// the edge pixel without repeating it; at a band seam the neighbouring rows
// are read from the image, so bands give the single call's result.
#include "pyramid/layer_down/smooth.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/border_index.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "core/align.h"
#include "core/saturate.h"
#include "core/scratch.h"
#include "core/team.h"
#include "core/threads.h"

namespace pxl::pyramid {

namespace {

// Mirror about the edge without repeating it, one reflection (|overshoot| < n).
inline int mirror1(int x, int n) { return x < 0 ? -x : (x >= n ? 2 * (n - 1) - x : x); }

// Mirror bouncing between the edges, for borders wider than the image; an
// image one pixel across repeats that pixel.
inline int mirrorBounce(int64_t p, int64_t n) {
  return static_cast<int>(pxl::borderIndex(p, n, BorderMirror, 0));
}

enum Form { Form3, Form5, FormX };
inline Form formOf(int kerSize) { return kerSize == 3 ? Form3 : kerSize == 5 ? Form5 : FormX; }

// ---- Row pass --------------------------------------------------------------

// Whether every partial sum of a row pass fits 32 bits: it does for every
// kernel of one sign; 16-bit samples against large taps of both signs (8-bit
// ones against very long such kernels) can pass it before the shift.
template <class Src>
bool rowSumFits32(const int16_t* t, int h) {
  constexpr int64_t top = std::numeric_limits<Src>::max();
  int64_t bound = std::abs(int64_t{t[0]}) * top;
  for (int j = 1; j <= h; ++j) bound += std::abs(int64_t{t[j]}) * 2 * top;
  return bound <= INT32_MAX;
}

// The row pass of such a kernel, summed in 64 bits. The shifted value is
// kept within half the 32-bit range so that the column pass's pair sums of
// two rows stay exact 32-bit values too.
template <class Src, int CH>
void rowPassWide(const Src* s, int32_t* r, int W, const int16_t* t, int h, int shift) {
  constexpr int64_t limit = int64_t{1} << 30;
  for (int x = 0; x < W; ++x)
    for (int k = 0; k < CH; ++k) {
      int64_t acc = int64_t{t[0]} * s[x * CH + k];
      for (int j = 1; j <= h; ++j)
        acc += int64_t{t[j]} *
               (int64_t{s[mirror1(x - j, W) * CH + k]} + s[mirror1(x + j, W) * CH + k]);
      r[x * CH + k] = static_cast<int32_t>(std::clamp(acc >> shift, -limit, limit - 1));
    }
}

// Integer row pass: the exact sum of tap x pair, shifted right
// (arithmetically) by the type's row shift. The sum is exact, so its order
// is free; the interior is accumulated tap by tap over the whole row.
template <class Src, int CH>
void rowPassInt(const Src* __restrict s, int32_t* __restrict r, int W, const int16_t* t, int h,
                int shift, const Src* ahead) {
  if (!rowSumFits32<Src>(t, h)) return rowPassWide<Src, CH>(s, r, W, t, h, shift);
  const int lo = h * CH, hi = (W - h) * CH;
  int e0 = lo;
  // Eight elements a step in 16-bit lanes, multiplied and added in pairs
  // (t_j x p_j + t_k x p_k) to 32 bits. 8-bit pairs l + r (at most 510) are
  // one lane; 16-bit samples go in with 32768 taken off (x - 32768 in a
  // signed lane) and t x 32768 per sample added back. Every partial sum is
  // reduced mod 2^32, and the whole sum fits 32 bits, so it is exact.
  constexpr int kMaxPairs = 8;
  if (h <= 2 * kMaxPairs - 1) {
    constexpr bool wide = std::is_same_v<Src, uint16_t>;
    auto pair16 = [](int a, int b) {
      return _mm_set1_epi32(static_cast<int32_t>(
          (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16) | static_cast<uint16_t>(a)));
    };
    // 8u: lanes (c, p1), (p2, p3), ... with taps (t0, t1), (t2, t3), ...;
    // 16u: lanes (l_j, r_j) with taps (t_j, t_j), and (c, 0) with (t0, 0).
    __m128i k[2 * kMaxPairs];
    int nk = 0;
    uint32_t bias = 0;
    if constexpr (wide) {
      k[nk++] = pair16(t[0], 0);
      bias = 32768u * static_cast<uint32_t>(t[0]);
      for (int j = 1; j <= h; ++j) {
        k[nk++] = pair16(t[j], t[j]);
        bias += 65536u * static_cast<uint32_t>(t[j]);
      }
    } else {
      for (int j = 0; j <= h; j += 2) k[nk++] = pair16(t[j], j + 1 <= h ? t[j + 1] : 0);
    }
    const __m128i vbias = _mm_set1_epi32(static_cast<int32_t>(bias));
    const __m128i zero = _mm_setzero_si128(), flip = _mm_set1_epi16(-32768);
    auto ld = [&](int e) {
      if constexpr (wide)
        return _mm_xor_si128(pxl::loadBytes(s + e), flip);
      else
        return _mm_unpacklo_epi8(pxl::loadLowBytes(s + e), zero);
    };
    for (; e0 + 8 <= hi; e0 += 8) {
      // The next row to be filtered is asked for while this one is summed.
      _mm_prefetch(reinterpret_cast<const char*>(ahead + e0), _MM_HINT_T0);
      __m128i a = vbias, b = vbias;
      auto madd = [&](__m128i x, __m128i y, __m128i tap) {
        a = _mm_add_epi32(a, _mm_madd_epi16(_mm_unpacklo_epi16(x, y), tap));
        b = _mm_add_epi32(b, _mm_madd_epi16(_mm_unpackhi_epi16(x, y), tap));
      };
      if constexpr (wide) {
        madd(ld(e0), zero, k[0]);
        for (int j = 1; j <= h; ++j) madd(ld(e0 - j * CH), ld(e0 + j * CH), k[j]);
      } else {
        auto p = [&](int j) {
          return j == 0 ? ld(e0) : _mm_add_epi16(ld(e0 - j * CH), ld(e0 + j * CH));
        };
        for (int j = 0; j <= h; j += 2) madd(p(j), j + 1 <= h ? p(j + 1) : zero, k[j / 2]);
      }
      pxl::storeBytes(r + e0, _mm_srai_epi32(a, shift));
      pxl::storeBytes(r + e0 + 4, _mm_srai_epi32(b, shift));
    }
  }
  // The rest tap by tap over the row (the exact sum's order is free).
  for (int e = e0; e < hi; ++e) r[e] = t[0] * static_cast<int32_t>(s[e]);
  for (int j = 1; j <= h; ++j) {
    const int tj = t[j], d = j * CH;
    for (int e = e0; e < hi; ++e) r[e] += tj * (static_cast<int32_t>(s[e - d]) + s[e + d]);
  }
  for (int e = e0; e < hi; ++e) r[e] >>= shift;

  auto edge = [&](int x) {
    for (int k = 0; k < CH; ++k) {
      int32_t acc = t[0] * static_cast<int32_t>(s[x * CH + k]);
      for (int j = 1; j <= h; ++j)
        acc += t[j] * (static_cast<int32_t>(s[mirror1(x - j, W) * CH + k]) +
                       s[mirror1(x + j, W) * CH + k]);
      r[x * CH + k] = acc >> shift;
    }
  };
  for (int x = 0; x < h; ++x) edge(x);
  for (int x = W - h; x < W; ++x) edge(x);
}

// Float row pass. Each element's sum is evaluated in a fixed order that
// depends on the kernel form and the element's place in the row (below);
// pairs are added before they are multiplied (T_j = (l_j + r_j) x t_j).
template <int CH>
struct RowF {
  const float* s;
  int W;
  const float* t;
  int h;
  float sample(int x, int k) const { return s[mirror1(x, W) * CH + k]; }
  float pair(int x, int k, int j) const { return (sample(x - j, k) + sample(x + j, k)) * t[j]; }
  float centre(int x, int k) const { return s[x * CH + k] * t[0]; }
  // Default orders: 3 taps c + T1; 5 taps (T1 + T2) + c; longer kernels
  // c + T1 + ... + Th inside and c + Th + ... + T1 at the edge pixels.
  float value(Form f, int x, int k) const {
    switch (f) {
      case Form3: return centre(x, k) + pair(x, k, 1);
      case Form5: return (pair(x, k, 1) + pair(x, k, 2)) + centre(x, k);
      default: {
        float a = centre(x, k);
        if (x < h || x >= W - h) {
          for (int j = h; j >= 1; --j) a += pair(x, k, j);
        } else {
          for (int j = 1; j <= h; ++j) a += pair(x, k, j);
        }
        return a;
      }
    }
  }
};

template <int CH>
void rowPassFloat(const float* s, float* r, int W, const float* t, int h, Form f,
                  const float* ahead) {
  const RowF<CH> rf{s, W, t, h};
  const int lo = h * CH, hi = (W - h) * CH;
  // The interior in passes over the row, each element keeping its order;
  // the next row to be filtered is asked for while this one is summed.
  if (f == Form3 || f == Form5) {
    using L = Lanes<float>;
    const __m128 t0 = _mm_set1_ps(t[0]), t1 = _mm_set1_ps(t[1]);
    const __m128 t2 = _mm_set1_ps(f == Form5 ? t[2] : 0.0f);
    int e = lo;
    for (; e + 4 <= hi; e += 4) {
      _mm_prefetch(reinterpret_cast<const char*>(ahead + e), _MM_HINT_T0);
      const __m128 p1 = _mm_mul_ps(_mm_add_ps(L::load(s + e - CH), L::load(s + e + CH)), t1);
      const __m128 c = _mm_mul_ps(L::load(s + e), t0);
      if (f == Form3) {
        L::store(r + e, _mm_add_ps(c, p1));
      } else {
        const __m128 p2 =
            _mm_mul_ps(_mm_add_ps(L::load(s + e - 2 * CH), L::load(s + e + 2 * CH)), t2);
        L::store(r + e, _mm_add_ps(_mm_add_ps(p1, p2), c));
      }
    }
    if (f == Form3)
      for (; e < hi; ++e) r[e] = s[e] * t[0] + (s[e - CH] + s[e + CH]) * t[1];
    else
      for (; e < hi; ++e)
        r[e] =
            ((s[e - CH] + s[e + CH]) * t[1] + (s[e - 2 * CH] + s[e + 2 * CH]) * t[2]) + s[e] * t[0];
  } else {
    for (int e = lo; e < hi; ++e) r[e] = s[e] * t[0];
    for (int j = 1; j <= h; ++j)
      for (int e = lo; e < hi; ++e) r[e] += (s[e - j * CH] + s[e + j * CH]) * t[j];
  }
  for (int x = 0; x < h; ++x)
    for (int k = 0; k < CH; ++k) r[x * CH + k] = rf.value(f, x, k);
  for (int x = W - h; x < W; ++x)
    for (int k = 0; k < CH; ++k) r[x * CH + k] = rf.value(f, x, k);
  if constexpr (CH == 3) {
    // Three-channel orders that follow the pixel blocks of the row loops.
    if (f == Form3 && W > 8) {
      const int n = (3 * W - 10) / 12;
      for (int e = 4; e <= 12 * n + 3; ++e)
        r[e] = (s[e - 3] * t[1] + s[e] * t[0]) + s[e + 3] * t[1];
    } else if (f == Form5 && W > 6) {
      for (int k = 0; k < 3; ++k)
        r[3 + k] = (rf.centre(1, k) + rf.pair(1, k, 1)) + rf.pair(1, k, 2);
    } else if (f == FormX && W >= 3 * h + 1) {
      for (int e = 3 * h; e <= 3 * (W - h - 1); ++e) {
        const int x = e / 3, k = e % 3;
        float a = (rf.pair(x, k, 1) + rf.pair(x, k, 2)) + rf.centre(x, k);
        for (int j = h; j >= 3; --j) a += rf.pair(x, k, j);
        r[e] = a;
      }
    }
  }
}

// ---- Column pass -----------------------------------------------------------

// Float column pass over n elements from the window b[0..K-1] (b[h] the
// output row's own row buffer): 3 taps V1 + c; 5 taps (c + V1) + V2; longer
// ((V2 + V3) + V1) + c, then V4 .. Vh.
void colPassFloat(float* const* b, float* d, int n, const float* t, int h, Form f) {
  const float* c = b[h];
  if (f == Form3) {
    const float *u = b[0], *v = b[2];
    for (int e = 0; e < n; ++e) d[e] = (u[e] + v[e]) * t[1] + c[e] * t[0];
    return;
  }
  if (f == Form5) {
    for (int e = 0; e < n; ++e)
      d[e] = (c[e] * t[0] + (b[1][e] + b[3][e]) * t[1]) + (b[0][e] + b[4][e]) * t[2];
    return;
  }
  for (int e = 0; e < n; ++e)
    d[e] = (((b[h - 2][e] + b[h + 2][e]) * t[2] + (b[h - 3][e] + b[h + 3][e]) * t[3]) +
            (b[h - 1][e] + b[h + 1][e]) * t[1]) +
           c[e] * t[0];
  for (int j = 4; j <= h; ++j)
    for (int e = 0; e < n; ++e) d[e] += (b[h - j][e] + b[h + j][e]) * t[j];
}

// Single-precision column sum of element e of an integer window: 3 taps
// Q1 F1 + Q0 F0; 5 taps (Q2 F2 + Q1 F1) + Q0 F0; longer Q0 F0 + Q1 F1 + ...
// The float taps are the replicated groups of four (tap j at tfRep[4 j]).
inline float colSumF(const int32_t* const* b, int e, const float* tfRep, int h, Form f) {
  auto q = [&](int j) {
    return static_cast<float>(j == 0 ? b[h][e] : b[h - j][e] + b[h + j][e]) * tfRep[4 * j];
  };
  if (f == Form3) return q(1) + q(0);
  if (f == Form5) return (q(2) + q(1)) + q(0);
  float a = q(0);
  for (int j = 1; j <= h; ++j) a += q(j);
  return a;
}

template <class Mid>
struct MidRange;
template <>
struct MidRange<int16_t> {
  static constexpr float lo = -32768.0f, hi = 32767.0f;
};
template <>
struct MidRange<int32_t> {
  static constexpr float lo = -2147483648.0f, hi = 2147483647.0f;  // hi rounds to 2^31
};

// Four body elements: the single-precision sum scaled, limited and rounded
// to nearest (ties to even); 2^31 and above give the 32-bit maximum.
template <class Mid, Form f>
inline __m128i bodyQuad(const int32_t* const* b, int e, const float* tfRep, int h, __m128 scale,
                        __m128 lo, __m128 hi) {
  auto q = [&](int j) {
    const __m128i v =
        j == 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b[h] + e))
               : _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b[h - j] + e)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(b[h + j] + e)));
    return _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_load_ps(tfRep + 4 * j));
  };
  __m128 a;
  if constexpr (f == Form3) {
    a = _mm_add_ps(q(1), q(0));
  } else if constexpr (f == Form5) {
    a = _mm_add_ps(_mm_add_ps(q(2), q(1)), q(0));
  } else {
    a = q(0);
    for (int j = 1; j <= h; ++j) a = _mm_add_ps(a, q(j));
  }
  const __m128 v = _mm_max_ps(_mm_min_ps(_mm_mul_ps(a, scale), hi), lo);
  if constexpr (sizeof(Mid) == 2) return _mm_cvtps_epi32(v);  // limited to 16 bits already
  const __m128i big = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f)));
  return _mm_or_si128(_mm_andnot_si128(big, _mm_cvtps_epi32(v)),
                      _mm_and_si128(big, _mm_set1_epi32(INT32_MAX)));
}

// Integer column pass. The body (the first 8 x floor(n / 8) elements) is the
// scaled single-precision sum rounded to nearest even; the tail rounds
// halves up: the truncated float sum for 3 and 5 taps, the exact integer sum
// for longer kernels.
template <class Mid, Form f>
void colPassInt(const int32_t* const* b, Mid* d, int n, const int16_t* t, const float* tfRep, int h,
                int shift) {
  const int body = n & ~7;
  const __m128 vs = _mm_set1_ps(owncvGetScale_32s32f(shift)), lo = _mm_set1_ps(MidRange<Mid>::lo),
               hi = _mm_set1_ps(MidRange<Mid>::hi);
  for (int e = 0; e < body; e += 8) {
    const __m128i a = bodyQuad<Mid, f>(b, e, tfRep, h, vs, lo, hi);
    const __m128i c = bodyQuad<Mid, f>(b, e + 4, tfRep, h, vs, lo, hi);
    if constexpr (sizeof(Mid) == 2) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), _mm_packs_epi32(a, c));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e + 4), c);
    }
  }
  const int64_t half = int64_t{1} << (shift - 1);
  for (int e = body; e < n; ++e) {
    int64_t v;
    if (f != FormX) {
      const float a = colSumF(b, e, tfRep, h, f);
      v = static_cast<int64_t>(std::clamp(a, -9.2e18f, 9.2e18f));  // truncation toward zero
    } else {
      v = static_cast<int64_t>(t[0]) * b[h][e];
      for (int j = 1; j <= h; ++j)
        v += static_cast<int64_t>(t[j]) * (static_cast<int64_t>(b[h - j][e]) + b[h + j][e]);
    }
    d[e] = saturate<Mid>((v + half) >> shift);
  }
}

// ---- One band --------------------------------------------------------------

// Smooths rows [0, n) of a band (flags: 1 the band starts at the image's top,
// 2 it ends at its bottom; rows beyond a clear side are read from memory)
// with the working context `ctx`.
template <class Src, int CH>
void smoothBand(const Src* pSrc, int srcStep, typename Smooth<Src>::Mid* pDst,
                const PyramidLayerDownState* st, int dstStep, RoiSize roi, int flags,
                PyramidLayerDownContext* ctx, int firstRow,
                const RowSink<typename Smooth<Src>::Mid>& sink) {
  using Row = typename Smooth<Src>::Row;
  using Mid = typename Smooth<Src>::Mid;
  const PyramidLayerDownContext* first = st->pContext;
  const int K = st->kerSize, h = K / 2, W = roi.width, n = roi.height;
  const Form f = formOf(K);
  Row** bufs = reinterpret_cast<Row**>(ctx->ppRowBuf);
  Row** win = reinterpret_cast<Row**>(ctx->ppSrcRows);
  const auto* taps =
      static_cast<const std::conditional_t<std::is_same_v<Src, float>, float, int16_t>*>(
          st->pKernel) +
      h;
  auto rowOf = [&](int i) {
    int r = i;
    if (r < 0 && (flags & 1)) r = -r;
    if (r >= n && (flags & 2)) r = 2 * (n - 1) - r;
    return rowAt(pSrc, srcStep * static_cast<int>(sizeof(Src)), r);
  };
  auto filter = [&](int i) {
    const Src* s = rowOf(i);
    Row* out = bufs[(i + h) % K];
    if constexpr (std::is_same_v<Src, float>)
      rowPassFloat<CH>(s, out, W, taps, h, f, i + 1 < n + h ? rowOf(i + 1) : s);
    else
      rowPassInt<Src, CH>(s, out, W, taps, h, Smooth<Src>::rowShift,
                          i + 1 < n + h ? rowOf(i + 1) : s);
  };
  for (int i = -h; i <= h; ++i) filter(i);
  for (int y = 0; y < n; ++y) {
    if (y > 0) filter(y + h);
    if (sink.evenRows && ((firstRow + y) & 1)) continue;
    for (int j = 0; j < K; ++j) win[j] = bufs[(y + j) % K];
    Mid* d = pDst + static_cast<ptrdiff_t>(dstStep) * (sink.evenRows ? 0 : y);
    if constexpr (std::is_same_v<Src, float>)
      colPassFloat(win, d, W * CH, taps, h, f);
    else
      switch (f) {
        case Form3:
          colPassInt<Mid, Form3>(win, d, W * CH, taps, first->pTapsF, h, Smooth<Src>::shift);
          break;
        case Form5:
          colPassInt<Mid, Form5>(win, d, W * CH, taps, first->pTapsF, h, Smooth<Src>::shift);
          break;
        default: colPassInt<Mid, FormX>(win, d, W * CH, taps, first->pTapsF, h, Smooth<Src>::shift);
      }
    if (sink.take) sink.take(sink.self, firstRow + y, d, firstRow);
  }
}

// Working contexts for the threads of a plain call beyond those the state
// holds, in one scratch block: kerSize window pointers and row buffers of
// the level's row each.
class ExtraContexts {
 public:
  ExtraContexts(const PyramidLayerDownState* st, int width, int ch, int count) {
    const int K = st->kerSize;
    rowBytes_ = alignUp(static_cast<int64_t>(std::max(width, 2 * K)) * ch, 8) * 4;
    headBytes_ = alignUp(sizeof(PyramidLayerDownContext), 32) + alignUp(2 * sizeof(void*) * K, 32);
    perBytes_ = headBytes_ + K * rowBytes_;
    const int64_t total = perBytes_ * count + 32;
    block_ = count > 0 && total <= INT32_MAX ? pxlsMalloc_8u(static_cast<int>(total)) : nullptr;
    if (!block_) return;
    uint8_t* base = alignUpPtr(block_, 32);
    for (int j = 0; j < count; ++j) {
      uint8_t* p = base + perBytes_ * j;
      auto* ctx = reinterpret_cast<PyramidLayerDownContext*>(p);
      *ctx = *st->pContext;
      ctx->ppSrcRows = reinterpret_cast<void**>(p + alignUp(sizeof(PyramidLayerDownContext), 32));
      ctx->ppRowBuf = ctx->ppSrcRows + K;
      for (int i = 0; i < K; ++i) ctx->ppRowBuf[i] = p + headBytes_ + i * rowBytes_;
    }
  }
  ~ExtraContexts() { pxlsFree(block_); }
  ExtraContexts(const ExtraContexts&) = delete;
  ExtraContexts& operator=(const ExtraContexts&) = delete;
  bool ok() const { return block_ != nullptr; }
  PyramidLayerDownContext* at(int j) const {
    return reinterpret_cast<PyramidLayerDownContext*>(alignUpPtr(block_, 32) + perBytes_ * j);
  }

 private:
  int64_t rowBytes_ = 0, headBytes_ = 0, perBytes_ = 0;
  uint8_t* block_ = nullptr;
};

// The band split. Inside a parallel region of at least two threads the
// level goes in bands when it has 16,384 pixels and kerSize rows per thread
// of that region and there is more than one core; the team asks for no more
// threads than the state has contexts. A plain call (outside any region)
// asks the core services for a team by the same measure of work, the
// threads past the state's contexts taking scratch contexts (none to be
// had: one band). Bands start at even rows; a team whose bands would be
// shorter than the kernel runs one band. Otherwise one call over the whole
// level (flags 3).
template <class Band>
void runBands(const PyramidLayerDownState* st, RoiSize roi, int ch, Band&& band) {
  const int K = st->kerSize;
  const int n = owncvGetNumThreads();
  PyramidLayerDownContext* const* table = st->pContext->ppContexts;
  const int64_t pixels = static_cast<int64_t>(roi.width) * roi.height;
  if (n == 1 && runomp() != 0) {
    const int64_t rowsCap = roi.height / (static_cast<int64_t>(st->pContext->extraRows) + K);
    const int want = teamRequest(static_cast<int>(std::min(pixels / 16384, rowsCap)));
    if (want >= 2) {
      const int extra = std::max(0, want - st->contexts);
      ExtraContexts more(st, roi.width, ch, extra);
      const int team = more.ok() || extra == 0 ? want : std::min(want, st->contexts);
      if (team >= 2) {
        forEachStripe(
            team, roi.height,
            [&](const Stripe& s) {
              PyramidLayerDownContext* ctx =
                  s.thread < st->contexts ? table[s.thread] : more.at(s.thread - st->contexts);
              const int per = (roi.height / s.team) & ~1;
              if (per < K) {
                if (s.thread == s.team - 1) band(0, roi.height, 3, ctx);
                return;
              }
              const int flags = (s.thread == 0 ? 1 : 0) | (s.thread == s.team - 1 ? 2 : 0);
              band(s.firstRow, s.rows, flags, ctx);
            },
            2);
        return;
      }
    }
  }
  const bool split = pixels >= static_cast<int64_t>(n) * 16384 && n >= 2 &&
                     roi.height >= static_cast<int64_t>(st->pContext->extraRows + K) * n &&
                     runomp() != 0;
  if (!split) {
    band(0, roi.height, 3, table[0]);
    return;
  }
  forEachStripe(
      teamRequest(std::min(n, st->contexts)), roi.height,
      [&](const Stripe& s) {
        const int per = (roi.height / s.team) & ~1;
        if (per < K) {
          if (s.thread == s.team - 1) band(0, roi.height, 3, table[s.thread]);
          return;
        }
        const int flags = (s.thread == 0 ? 1 : 0) | (s.thread == s.team - 1 ? 2 : 0);
        band(s.firstRow, s.rows, flags, table[s.thread]);
      },
      2);
}

// ---- Fused rate-2 pass -----------------------------------------------------

// Horizontal pass at the even columns: t0 s(x) + t1 (s(x-1) + s(x+1)) +
// t2 (s(x-2) + s(x+2)), shifted right by 8 and saturated to 16 bits. Inside
// the row four columns a step: pairwise products of adjacent widened bytes,
// (s(x-2), s(x-1)) x (t2, t1) + (s(x), s(x+1)) x (t0, t1) + (s(x+2), .) x (t2, 0),
// exact in 32 bits for every 8-bit pixel and 16-bit tap.
void rowPassEven5(const uint8_t* s, int16_t* r, int W, const int16_t* t) {
  const int n = (W + 1) / 2;
  auto at = [&](int x) { return static_cast<int32_t>(s[mirror1(x, W)]); };
  auto one = [&](int j) {
    const int x = 2 * j;
    const int32_t acc =
        t[0] * at(x) + t[1] * (at(x - 1) + at(x + 1)) + t[2] * (at(x - 2) + at(x + 2));
    r[j] = saturate<int16_t>(acc >> 8);
  };
  one(0);
  int j = 1;
  const __m128i zero = _mm_setzero_si128();
  const __m128i k21 = _mm_set1_epi32(static_cast<int32_t>(
      (static_cast<uint32_t>(static_cast<uint16_t>(t[1])) << 16) | static_cast<uint16_t>(t[2])));
  const __m128i k01 = _mm_set1_epi32(static_cast<int32_t>(
      (static_cast<uint32_t>(static_cast<uint16_t>(t[1])) << 16) | static_cast<uint16_t>(t[0])));
  const __m128i k20 = _mm_set1_epi32(static_cast<uint16_t>(t[2]));
  // Column x = 2j reads bytes x - 2 .. x + 13 of one 16-byte load.
  for (; 2 * j + 13 < W && j + 4 <= n; j += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j - 2));
    const __m128i a = _mm_unpacklo_epi8(v, zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_srli_si128(v, 2), zero);
    const __m128i c = _mm_unpacklo_epi8(_mm_srli_si128(v, 4), zero);
    __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(a, k21), _mm_madd_epi16(b, k01)),
                                _mm_madd_epi16(c, k20));
    sum = _mm_srai_epi32(sum, 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(r + j), _mm_packs_epi32(sum, sum));
  }
  for (; j < n; ++j) one(j);
}

void decimateBand5(const uint8_t* pSrc, int srcStep, uint8_t* pDst, const PyramidLayerDownState* st,
                   int dstStep, RoiSize roi, int shift, int flags, PyramidLayerDownContext* ctx) {
  const PyramidLayerDownContext* first = st->pContext;
  const auto* tr = static_cast<const int16_t*>(first->pTaps);
  const int16_t t[3] = {tr[0], tr[8], tr[16]};
  const int W = roi.width, n = roi.height, outW = (W + 1) / 2;
  int16_t** bufs = reinterpret_cast<int16_t**>(ctx->ppRowBuf);
  auto filter = [&](int i) {
    int r = i;
    if (r < 0 && (flags & 1)) r = -r;
    if (r >= n && (flags & 2)) r = 2 * (n - 1) - r;
    rowPassEven5(rowAt(pSrc, srcStep, r), bufs[(i + 2) % 5], W, t);
  };
  const int32_t round = (int32_t{1} << (shift - 1)) + (int32_t{1} << (shift - 2));
  // The vector sum stays in 32 bits while the taps' magnitudes allow it
  // (always for kernels normalised to 8192); others take the 64-bit loop.
  const int64_t bound =
      (std::abs(int64_t{t[0]}) + 2 * std::abs(int64_t{t[1]}) + 2 * std::abs(int64_t{t[2]})) *
          32768 +
      round;
  const int vecEnd = bound < INT32_MAX ? outW & ~7 : 0;
  const __m128i kk2 = _mm_set1_epi16(t[2]), kk1 = _mm_set1_epi16(t[1]),
                kk0 = _mm_set1_epi32(static_cast<uint16_t>(t[0])), vr = _mm_set1_epi32(round);
  const __m128i sh = _mm_cvtsi32_si128(shift);
  for (int i = -2; i <= 2; ++i) filter(i);
  for (int y = 0; y < n; y += 2) {
    if (y > 0) {
      filter(y + 1);
      filter(y + 2);
    }
    const int16_t* b0 = bufs[y % 5];
    const int16_t* b1 = bufs[(y + 1) % 5];
    const int16_t* b2 = bufs[(y + 2) % 5];
    const int16_t* b3 = bufs[(y + 3) % 5];
    const int16_t* b4 = bufs[(y + 4) % 5];
    uint8_t* d = rowAt(pDst, dstStep, y / 2);
    int j = 0;
    for (; j < vecEnd; j += 8) {
      auto ld = [&](const int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
      };
      const __m128i r0 = ld(b0), r1 = ld(b1), r2 = ld(b2), r3 = ld(b3), r4 = ld(b4);
      // The unpack comes in as a lambda, not as the intrinsic's address: an
      // intrinsic has no out-of-line body to point at, and a build that does
      // not fold the call (-O1) would not link.
      auto half = [&](auto unpack) {
        __m128i v =
            _mm_add_epi32(_mm_madd_epi16(unpack(r0, r4), kk2), _mm_madd_epi16(unpack(r1, r3), kk1));
        v = _mm_add_epi32(v, _mm_madd_epi16(unpack(r2, _mm_setzero_si128()), kk0));
        return _mm_sra_epi32(_mm_add_epi32(v, vr), sh);
      };
      const __m128i lo = half([](__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); });
      const __m128i hi = half([](__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); });
      const __m128i p = _mm_packs_epi32(lo, hi);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + j), _mm_packus_epi16(p, p));
    }
    for (; j < outW; ++j) {
      const int64_t v = int64_t{t[2]} * (b0[j] + b4[j]) + int64_t{t[1]} * (b1[j] + b3[j]) +
                        int64_t{t[0]} * b2[j] + round;
      d[j] = static_cast<uint8_t>(std::clamp<int64_t>(v >> shift, 0, 255));
    }
  }
}

}  // namespace

template <class Src, int CH>
void smoothLevel(const Src* pSrc, int srcStep, RoiSize roi, const PyramidLayerDownState* st,
                 typename Smooth<Src>::Mid* pMid, int pitch,
                 const RowSink<typename Smooth<Src>::Mid>& sink) {
  const int stepElems = srcStep / static_cast<int>(sizeof(Src));
  // Bands start at distinct even rows, so a band's first row is a scratch
  // row no other band touches.
  runBands(st, roi, CH, [&](int firstRow, int rows, int flags, PyramidLayerDownContext* ctx) {
    smoothBand<Src, CH>(rowAt(pSrc, srcStep, firstRow), stepElems,
                        pMid + static_cast<ptrdiff_t>(pitch) * firstRow, st, pitch,
                        RoiSize{roi.width, rows}, flags, ctx, firstRow, sink);
  });
}

void smoothDecimate5_8u(const uint8_t* pSrc, int srcStep, RoiSize roi,
                        const PyramidLayerDownState* st, uint8_t* pDst, int dstStep) {
  runBands(st, roi, 1, [&](int firstRow, int rows, int flags, PyramidLayerDownContext* ctx) {
    decimateBand5(rowAt(pSrc, srcStep, firstRow), srcStep, rowAt(pDst, dstStep, firstRow / 2), st,
                  dstStep, RoiSize{roi.width, rows}, 18, flags, ctx);
  });
}

template <class Src, int CH>
void smoothSmall(const Src* pSrc, int srcStep, RoiSize roi, const PyramidLayerDownState* st,
                 typename Smooth<Src>::Mid* pMid, int pitch,
                 const RowSink<typename Smooth<Src>::Mid>& sink) {
  using Mid = typename Smooth<Src>::Mid;
  const int K = st->kerSize, half = K / 2, W = roi.width, H = roi.height;
  auto B = [&](int row, int col, int k) {
    return rowAt(pSrc, srcStep, mirrorBounce(row - half, H))[mirrorBounce(col - half, W) * CH + k];
  };
  for (int y = 0; y < H; ++y) {
    Mid* d = pMid + static_cast<ptrdiff_t>(pitch) * y;
    for (int x = 0; x < W; ++x)
      for (int k = 0; k < CH; ++k) {
        if constexpr (std::is_same_v<Src, float>) {
          const float* kr = static_cast<const float*>(st->pKernel);
          float a = 0.0f;
          for (int i = 0; i < K; ++i) {
            float s = 0.0f;
            for (int j = 0; j < K; ++j) s += B(y + i, x + j, k) * kr[j];
            a += s * kr[i];
          }
          d[x * CH + k] = a;
        } else {
          const int16_t* kr = static_cast<const int16_t*>(st->pKernel);
          constexpr int shift = Smooth<Src>::shift, rs = Smooth<Src>::rowShift;
          int64_t a = 0;
          for (int i = 0; i < K; ++i) {
            int64_t s = 0;
            for (int j = 0; j < K; ++j)
              s += (static_cast<int32_t>(kr[j]) * B(y + i, x + j, k)) >> rs;
            a += kr[i] * s;
          }
          d[x * CH + k] = saturate<Mid>((a + (int64_t{1} << (shift - 1))) >> shift);
        }
      }
    if (sink.take && (!sink.evenRows || (y & 1) == 0)) sink.take(sink.self, y, d, 0);
  }
}

#define PXL_SMOOTH(Src, CH)                                                                     \
  template void smoothLevel<Src, CH>(const Src*, int, RoiSize, const PyramidLayerDownState*,    \
                                     Smooth<Src>::Mid*, int, const RowSink<Smooth<Src>::Mid>&); \
  template void smoothSmall<Src, CH>(const Src*, int, RoiSize, const PyramidLayerDownState*,    \
                                     Smooth<Src>::Mid*, int, const RowSink<Smooth<Src>::Mid>&);
PXL_SMOOTH(uint8_t, 1)
PXL_SMOOTH(uint8_t, 3)
PXL_SMOOTH(uint16_t, 1)
PXL_SMOOTH(uint16_t, 3)
PXL_SMOOTH(float, 1)
PXL_SMOOTH(float, 3)
#undef PXL_SMOOTH

}  // namespace pxl::pyramid
