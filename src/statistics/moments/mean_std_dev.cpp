// Mean and population standard deviation of a region, of its masked pixels,
// of one channel of interest, or both. Bands of rows give sums S, sums of
// squares Q and counts n; the finish forms mean = S / n and
// sd = sqrt(|Q / n - mean^2|). Integer sums are exact; 16u squares are kept
// shifted by 32768 as the finish expects; float sums follow fixed lane
// orders, and float results with a small deviation against the mean are
// refined by a second pass over the deviations from the mean.
#include "core/pxl_internal.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "statistics/moments/float_lanes.h"
#include "statistics/moments/integer_sums.h"
#include "statistics/moments/moments_frame.h"
#include "statistics/samples/samples.h"

namespace {

using pxl::rowAt;
using pxl::Stripe;
using namespace pxl::stats;

// One band's partial results. For 16u, q holds the shifted squares
// sum (v - 32768)^2 over every pixel (unselected ones as v = 0).
struct Partial {
  double s, q;
  int64_t n;
};

void foldPartial(Partial& acc, const Partial& next) {
  acc.s += next.s;
  acc.q += next.q;
  acc.n += next.n;
}

// ---- Integer bands ---------------------------------------------------------

template <class T, int C, bool Masked>
struct IntegerBand {
  Samples<T> in;

  void operator()(const Stripe& st, Partial& p) const {
    constexpr int64_t kShift = int64_t{1} << 30;
    int64_t s = 0, q = 0, n = 0;
    double qRows = 0;  // 16u whole-image layouts: shifted row sums in double
    for (int y = st.firstRow; y < st.firstRow + st.rows; ++y) {
      const RowSums r =
          integerRowSums<T, C, Masked, true>(in.row(y), in.maskRow(y), in.width, in.c);
      s += r.sum;
      n += r.count;
      if constexpr (std::is_same_v<T, uint16_t> && !Masked) {
        qRows += static_cast<double>(r.squares - 65536 * r.sum + in.width * kShift);
      } else if constexpr (std::is_same_v<T, uint16_t> && C == 1) {
        q += r.squares - 65536 * r.sum + in.width * kShift;
      } else {
        q += r.squares;
      }
    }
    p.s = static_cast<double>(s);
    p.n = n;
    if constexpr (std::is_same_v<T, uint16_t> && !Masked) {
      p.q = qRows;
    } else if constexpr (std::is_same_v<T, uint16_t> && C == 3) {
      // Plain squares back to the shifted form of the finish.
      p.q = (static_cast<double>(static_cast<int64_t>(st.rows) * in.width * kShift) +
             static_cast<double>(q)) -
            65536.0 * static_cast<double>(s);
    } else {
      p.q = static_cast<double>(q);
    }
  }
};

// ---- Float bands -----------------------------------------------------------

struct FloatSums {
  double s = 0, q = 0;
};

// Rows taken in pairs (r, r+1) and a lone last row; done() after each.
template <class Pair, class Lone, class Done>
void forRowPairs(const float* src, int step, int64_t h, Pair&& pair, Lone&& lone, Done&& done) {
  int64_t y = 0;
  for (; y + 1 < h; y += 2) {
    pair(rowAt(src, step, y), rowAt(src, step, y + 1));
    done();
  }
  if (y < h) {
    lone(rowAt(src, step, y));
    done();
  }
}

// One-channel rows in pairs: while eight columns remain, r[c..c+3],
// r+1[c..c+3], r[c+4..c+7], r+1[c+4..c+7]; then single columns, r before
// r+1; a lone last row four columns at a time. The general form reduces
// after every pair and lone row, the small form once at the end.
template <bool Small>
FloatSums sumSqPairsC1(const float* src, int step, int64_t w, int64_t h) {
  SumSq4 a;
  Totals t;
  auto pair = [&](const float* r0, const float* r1) {
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
      a.add(_mm_loadu_ps(r0 + x));
      a.add(_mm_loadu_ps(r1 + x));
      a.add(_mm_loadu_ps(r0 + x + 4));
      a.add(_mm_loadu_ps(r1 + x + 4));
    }
    for (; x < w; ++x) {
      a.add1(r0[x]);
      a.add1(r1[x]);
    }
  };
  auto lone = [&](const float* r) {
    int64_t x = 0;
    for (; x + 4 <= w; x += 4) a.add(_mm_loadu_ps(r + x));
    for (; x < w; ++x) a.add1(r[x]);
  };
  forRowPairs(src, step, h, pair, lone, [&] {
    if (!Small) t.take(a);
  });
  if (Small) t.take(a);
  return {t.s, t.q};
}

// Rows whose first pixels share one alignment (the step a multiple of 16):
// per row the samples before the first 16-byte boundary one by one, the
// aligned body four at a time, the tail one by one; reduced per row.
FloatSums sumSqAlignedC1(const float* src, int step, int64_t w, int64_t h) {
  const auto mis = reinterpret_cast<uintptr_t>(src) & 15u;
  const int64_t head = std::min<int64_t>(mis ? (16 - mis) / 4 : 0, w);
  const int64_t body = (w - head) / 4 * 4;
  SumSq4 a;
  Totals t;
  for (int64_t y = 0; y < h; ++y) {
    const float* r = rowAt(src, step, y);
    int64_t x = 0;
    for (; x < head; ++x) a.add1(r[x]);
    for (; x < head + body; x += 4) a.add(_mm_load_ps(r + x));
    for (; x < w; ++x) a.add1(r[x]);
    t.take(a);
  }
  return {t.s, t.q};
}

FloatSums sumSqC1(const float* src, int step, int64_t w, int64_t h) {
  const int64_t m = w * h;
  if (m <= 5000) return sumSqPairsC1<true>(src, step, w, h);
  if (m < 100000 && (reinterpret_cast<uintptr_t>(src) & 3u) == 0 && step % 16 == 0)
    return sumSqAlignedC1(src, step, w, h);
  return sumSqPairsC1<false>(src, step, w, h);
}

// Channel-of-interest rows in pairs, four pixels per step. The general form
// adds row r+1's group before row r's and reduces per pair; the small form
// adds row r's first and reduces once. Single pixels: row r, then r+1.
template <bool Small>
FloatSums sumSqPairsC3(const float* src, int step, int64_t w, int64_t h, int c) {
  SumSq4 a;
  Totals t;
  auto pair = [&](const float* r0, const float* r1) {
    int64_t x = 0;
    for (; x + 4 <= w; x += 4) {
      const __m128 g0 = load4<3>(r0, x, c), g1 = load4<3>(r1, x, c);
      a.add(Small ? g0 : g1);
      a.add(Small ? g1 : g0);
    }
    for (; x < w; ++x) {
      a.add1(r0[3 * x + c]);
      a.add1(r1[3 * x + c]);
    }
  };
  auto lone = [&](const float* r) {
    int64_t x = 0;
    for (; x + 4 <= w; x += 4) a.add(load4<3>(r, x, c));
    for (; x < w; ++x) a.add1(r[3 * x + c]);
  };
  forRowPairs(src, step, h, pair, lone, [&] {
    if (!Small) t.take(a);
  });
  if (Small) t.take(a);
  return {t.s, t.q};
}

// Channel-of-interest rows on 16-byte boundaries: pairs eight pixels per
// step (r's first four, r+1's first four, r's second four, r+1's second
// four), a lone row four per step, reduced per pair and lone row. Channels 0
// and 1 hold each group's pixels in lanes 2, 3, 0, 1; channel 1 takes the
// first pixel of each row alone before its groups.
FloatSums sumSqAlignedC3(const float* src, int step, int64_t w, int64_t h, int c) {
  const bool swap = c < 2;
  const int64_t first = c == 1 ? std::min<int64_t>(1, w) : 0;
  auto group = [&](const float* r, int64_t x) {
    const __m128 g = load4<3>(r, x, c);
    return swap ? swapHalves(g) : g;
  };
  SumSq4 a;
  Totals t;
  auto pair = [&](const float* r0, const float* r1) {
    int64_t x = 0;
    for (; x < first; ++x) {
      a.add1(r0[3 * x + c]);
      a.add1(r1[3 * x + c]);
    }
    for (; x + 8 <= w; x += 8) {
      a.add(group(r0, x));
      a.add(group(r1, x));
      a.add(group(r0, x + 4));
      a.add(group(r1, x + 4));
    }
    for (; x < w; ++x) {
      a.add1(r0[3 * x + c]);
      a.add1(r1[3 * x + c]);
    }
  };
  auto lone = [&](const float* r) {
    int64_t x = 0;
    for (; x < first; ++x) a.add1(r[3 * x + c]);
    for (; x + 4 <= w; x += 4) a.add(group(r, x));
    for (; x < w; ++x) a.add1(r[3 * x + c]);
  };
  forRowPairs(src, step, h, pair, lone, [&] { t.take(a); });
  return {t.s, t.q};
}

FloatSums sumSqC3(const float* src, int step, int64_t w, int64_t h, int c) {
  if (w * h < 5000) return sumSqPairsC3<true>(src, step, w, h, c);
  if ((reinterpret_cast<uintptr_t>(src) & 15u) == 0 && step % 16 == 0)
    return sumSqAlignedC3(src, step, w, h, c);
  return sumSqPairsC3<false>(src, step, w, h, c);
}

// Masked rows: eight pixels per step (pixels 0-3, then 4-7), unselected
// samples entering as +0, then the selected single pixels; reduced per row.
template <int C>
FloatSums sumSqMasked(const float* src, int step, const uint8_t* mask, int maskStep, int64_t w,
                      int64_t rowFirst, int64_t rows, int c, int64_t& count) {
  SumSq4 a;
  Totals t;
  int64_t n = 0;
  for (int64_t y = rowFirst; y < rowFirst + rows; ++y) {
    const float* r = rowAt(src, step, y);
    const uint8_t* m = rowAt(mask, maskStep, y);
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const Unselected8 off(m + x);
      a.add(_mm_andnot_ps(off.lo, load4<C>(r, x, c)));
      a.add(_mm_andnot_ps(off.hi, load4<C>(r, x + 4, c)));
    }
    for (; x < w; ++x)
      if (m[x]) a.add1(r[x * C + c]);
    n += selectedIn(m, w);
    t.take(a);
  }
  count = n;
  return {t.s, t.q};
}

// ---- Second pass: squared deviations from a single-precision mean ---------

inline __m128 dev2(__m128 v, __m128 m) {
  const __m128 d = _mm_sub_ps(v, m);
  return _mm_mul_ps(d, d);
}
inline float dev2(float v, float m) {
  const float d = v - m;
  return d * d;
}

// One channel: A takes columns c..c+3 of every eight and the single
// columns, B columns c+4..c+7; A + B lane by lane at the end.
double deviationsC1(const float* src, int step, int64_t w, int64_t h, float mean) {
  const __m128 m = _mm_set1_ps(mean);
  __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
  for (int64_t y = 0; y < h; ++y) {
    const float* r = rowAt(src, step, y);
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
      a = _mm_add_ps(a, dev2(_mm_loadu_ps(r + x), m));
      b = _mm_add_ps(b, dev2(_mm_loadu_ps(r + x + 4), m));
    }
    for (; x < w; ++x) a = addLane0(a, dev2(r[x], mean));
  }
  return reduceLanes(_mm_add_ps(a, b));
}

// Channel of interest: A takes row r of every pair and a lone last row, B
// row r+1; four pixels per step, then single pixels into lane 0 of the
// row's accumulator. On 16-byte boundaries the paired rows' groups hold
// their pixels 2, 3, 0, 1.
double deviationsC3(const float* src, int step, int64_t w, int64_t h, int c, float mean) {
  const __m128 m = _mm_set1_ps(mean);
  const bool swap = (reinterpret_cast<uintptr_t>(src + c) & 15u) == 0 && step % 16 == 0;
  __m128 acc[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
  for (int64_t y = 0; y < h; ++y) {
    const float* r = rowAt(src, step, y);
    const bool paired = (y & 1) == 1 || y + 1 < h;
    __m128& a = acc[y & 1];
    int64_t x = 0;
    for (; x + 4 <= w; x += 4) {
      const __m128 g = load4<3>(r, x, c);
      a = _mm_add_ps(a, dev2(swap && paired ? swapHalves(g) : g, m));
    }
    for (; x < w; ++x) a = addLane0(a, dev2(r[3 * x + c], mean));
  }
  return reduceLanes(_mm_add_ps(acc[0], acc[1]));
}

// Masked: one accumulator, eight pixels per step (one channel: pixels 0-3
// first; channel of interest: 4-7 first), then the selected single pixels;
// unselected pixels deviate by 0.
template <int C>
double deviationsMasked(const float* src, int step, const uint8_t* mask, int maskStep, int64_t w,
                        int64_t h, int c, float mean) {
  const __m128 m = _mm_set1_ps(mean);
  __m128 a = _mm_setzero_ps();
  for (int64_t y = 0; y < h; ++y) {
    const float* r = rowAt(src, step, y);
    const uint8_t* mk = rowAt(mask, maskStep, y);
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const Unselected8 off(mk + x);
      const __m128 d0 = _mm_andnot_ps(off.lo, dev2(load4<C>(r, x, c), m));
      const __m128 d1 = _mm_andnot_ps(off.hi, dev2(load4<C>(r, x + 4, c), m));
      a = _mm_add_ps(a, C == 1 ? d0 : d1);
      a = _mm_add_ps(a, C == 1 ? d1 : d0);
    }
    for (; x < w; ++x)
      if (mk[x]) a = addLane0(a, dev2(r[x * C + c], mean));
  }
  return reduceLanes(a);
}

// ---- The frame ---------------------------------------------------------------

template <int C, bool Masked>
struct FloatBand {
  Samples<float> in;

  void operator()(const Stripe& st, Partial& p) const {
    const float* first = in.row(st.firstRow);
    FloatSums f;
    p.n = static_cast<int64_t>(st.rows) * in.width;
    if constexpr (Masked)
      f = sumSqMasked<C>(in.src, in.srcStep, in.mask, in.maskStep, in.width, st.firstRow, st.rows,
                         in.c, p.n);
    else if constexpr (C == 1)
      f = sumSqC1(first, in.srcStep, in.width, st.rows);
    else
      f = sumSqC3(first, in.srcStep, in.width, st.rows, in.c);
    p.s = f.s;
    p.q = f.q;
  }
};

template <class T, int C, bool Masked>
StatusCode meanStdDev(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roi,
                      int coi, double* pMean, double* pStdDev) {
  if (!pSrc || (Masked && !pMask)) return StatusNullPointer;
  if (StatusCode st = checkMoments<T, C, Masked>(srcStep, maskStep, roi, coi)) return st;
  constexpr bool kFloat = std::is_same_v<T, float>;
  const int c = C == 3 ? coi - 1 : 0;

  bool team;
  if constexpr (kFloat && C == 3 && !Masked) {
    team = false;  // the channel-of-interest float form always runs here
  } else if constexpr (kFloat && C == 1 && !Masked) {
    team = worthATeam(roi, kPixelsPerThread / 2);
  } else if constexpr (std::is_same_v<T, uint8_t> && C == 1 && !Masked) {
    team = worthATeam(roi, kPixelsPerThread) && runomp() != 0;
  } else {
    team = worthATeam(roi, kPixelsPerThread);
  }

  const Samples<T> in{pSrc, srcStep, Masked ? pMask : nullptr, maskStep, roi.width, c};
  Partial p;
  if constexpr (kFloat)
    p = reduceBands<Partial>(team, roi.height, FloatBand<C, Masked>{in}, foldPartial);
  else
    p = reduceBands<Partial>(team, roi.height, IntegerBand<T, C, Masked>{in}, foldPartial);

  double mean = 0, sd = 0;
  if (p.n > 0) {
    const double n = static_cast<double>(p.n);
    double squares = p.q;
    if constexpr (std::is_same_v<T, uint16_t>) {
      const int64_t all = static_cast<int64_t>(roi.width) * roi.height;
      squares = static_cast<double>(65536 * static_cast<int64_t>(p.s) - (all << 30)) + p.q;
    }
    mean = p.s / n;
    sd = std::sqrt(std::fabs(squares / n - mean * mean));
    if constexpr (kFloat) {
      // A deviation small against the mean loses its digits in Q / n - mean^2:
      // sum the squared deviations from the mean instead.
      if ((0.05 * mean) * mean > sd * sd) {
        const float m = static_cast<float>(mean);
        double d;
        if constexpr (Masked)
          d = deviationsMasked<C>(pSrc, srcStep, pMask, maskStep, roi.width, roi.height, c, m);
        else if constexpr (C == 1)
          d = deviationsC1(pSrc, srcStep, roi.width, roi.height, m);
        else
          d = deviationsC3(pSrc, srcStep, roi.width, roi.height, c, m);
        sd = std::sqrt(d / n);
      }
    }
  }
  if (pMean) *pMean = mean;
  if (pStdDev) *pStdDev = sd;
  return StatusOk;
}

}  // namespace

#define PXL_MEAN_STDDEV(T, C1R, C1MR, C3CR, C3CMR)                                                 \
  StatusCode C1R(const T* pSrc, int srcStep, RoiSize roiSize, double* pMean, double* pStdDev) {    \
    return meanStdDev<T, 1, false>(pSrc, srcStep, nullptr, 0, roiSize, 1, pMean, pStdDev);         \
  }                                                                                                \
  StatusCode C1MR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                  double* pMean, double* pStdDev) {                                                \
    return meanStdDev<T, 1, true>(pSrc, srcStep, pMask, maskStep, roiSize, 1, pMean, pStdDev);     \
  }                                                                                                \
  StatusCode C3CR(const T* pSrc, int srcStep, RoiSize roiSize, int coi, double* pMean,             \
                  double* pStdDev) {                                                               \
    return meanStdDev<T, 3, false>(pSrc, srcStep, nullptr, 0, roiSize, coi, pMean, pStdDev);       \
  }                                                                                                \
  StatusCode C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep,                 \
                   RoiSize roiSize, int coi, double* pMean, double* pStdDev) {                     \
    return meanStdDev<T, 3, true>(pSrc, srcStep, pMask, maskStep, roiSize, coi, pMean, pStdDev);   \
  }

PXL_MEAN_STDDEV(uint8_t, pxliMean_StdDev_8u_C1R, pxliMean_StdDev_8u_C1MR, pxliMean_StdDev_8u_C3CR,
                pxliMean_StdDev_8u_C3CMR)
PXL_MEAN_STDDEV(int8_t, pxliMean_StdDev_8s_C1R, pxliMean_StdDev_8s_C1MR, pxliMean_StdDev_8s_C3CR,
                pxliMean_StdDev_8s_C3CMR)
PXL_MEAN_STDDEV(uint16_t, pxliMean_StdDev_16u_C1R, pxliMean_StdDev_16u_C1MR,
                pxliMean_StdDev_16u_C3CR, pxliMean_StdDev_16u_C3CMR)
PXL_MEAN_STDDEV(float, pxliMean_StdDev_32f_C1R, pxliMean_StdDev_32f_C1MR, pxliMean_StdDev_32f_C3CR,
                pxliMean_StdDev_32f_C3CMR)
