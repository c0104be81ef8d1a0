// Generic 16s row kernels. Which outputs are computed how is the character
// of this family: the ends of a row take single-precision sums of exact
// products, scaled once and truncated; the interior of a one-channel 3- or
// 5-tap row takes the exact integer sum rounded when the taps are small
// enough, else sums of pre-scaled float taps, in one order for the vector
// blocks and another for the last 4..7 outputs. Each formula is written once
// over T = float or T = __m128 (four neighbouring outputs), so the vector
// lanes and the single outputs of one form round alike.
#include <tmmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/lanes.h"
#include "filter/separable/int_lanes.h"
#include "filter/separable/row_driver_int.h"
#include "filter/separable/row_kernels_int.h"

namespace {

using namespace pxl::sep;

// Writes form(p + i) for outputs i in [from, to): four at a time, rounded.
template <class Form>
void roundedRun(const int16_t* p, int16_t* d, int64_t from, int64_t to, const Form& form) {
  int64_t i = from;
  for (; i + 8 <= to; i += 8) {
    const __m128i a = roundTo32(form.template operator()<__m128>(p + i));
    const __m128i b = roundTo32(form.template operator()<__m128>(p + i + 4));
    pxl::storeBytes(d + i, _mm_packs_epi32(a, b));
  }
  for (; i < to; ++i) d[i] = roundTo16(form.template operator()<float>(p + i));
}

// Pixel j of the window at w, channels St elements apart.
template <class T, int St>
inline T x(const int16_t* w, int j) {
  return ldi<T>(w + St * j);
}

// E1 / E3: 0 + (x0 k0) + (x1 k1) + ..., each product of the unscaled taps
// rounded to single, then times s; truncated.
template <int St>
struct EdgeSum {
  const int16_t* kn;
  int k;
  float s;
  int16_t operator()(const int16_t* w) const {
    float acc = 0.0f;
    for (int j = 0; j < k; ++j)
      acc = acc + static_cast<float>(w[St * j]) * static_cast<float>(kn[j]);
    return truncTo16(acc * s);
  }
};

// ---- one channel, 3 and 5 taps --------------------------------------------

// I1: the exact sum (it fits 32 bits under the integer path's bound).
template <int K>
struct ExactScaled {
  const int16_t* kn;
  float s;
  template <class T>
  T operator()(const int16_t* w) const {
    if constexpr (sizeof(T) == sizeof(float)) {
      int32_t sum = 0;
      for (int j = 0; j < K; ++j) sum += w[j] * kn[j];
      return static_cast<float>(sum) * s;
    } else {
      __m128i sum = _mm_setzero_si128();
      for (int j = 0; j < K; ++j) {
        const __m128i v = pxl::loadLowBytes(w + j);
        const __m128i t = _mm_set1_epi32(static_cast<uint16_t>(kn[j]));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_setzero_si128()), t));
      }
      return _mm_cvtepi32_ps(sum) * _mm_set1_ps(s);
    }
  }
};

struct Scaled3 {
  float K0, K1, K2;
};
struct Vec3 : Scaled3 {  // (x0 K0 + x2 K2) + x1 K1
  template <class T>
  T operator()(const int16_t* w) const {
    return (x<T, 1>(w, 0) * bc<T>(K0) + x<T, 1>(w, 2) * bc<T>(K2)) + x<T, 1>(w, 1) * bc<T>(K1);
  }
};
struct Vec3Sym : Scaled3 {  // (x0 + x2) K0 + x1 K1
  template <class T>
  T operator()(const int16_t* w) const {
    return (x<T, 1>(w, 0) + x<T, 1>(w, 2)) * bc<T>(K0) + x<T, 1>(w, 1) * bc<T>(K1);
  }
};
struct Tail3 : Scaled3 {  // (x0 K0 + x1 K1) + x2 K2
  template <class T>
  T operator()(const int16_t* w) const {
    return (x<T, 1>(w, 0) * bc<T>(K0) + x<T, 1>(w, 1) * bc<T>(K1)) + x<T, 1>(w, 2) * bc<T>(K2);
  }
};

struct Scaled5 {
  float K0, K1, K2, K3, K4;
};
struct Vec5 : Scaled5 {  // ((x0 K0 + x3 K3) + x4 K4) + (x1 K1 + x2 K2)
  template <class T>
  T operator()(const int16_t* w) const {
    return ((x<T, 1>(w, 0) * bc<T>(K0) + x<T, 1>(w, 3) * bc<T>(K3)) + x<T, 1>(w, 4) * bc<T>(K4)) +
           (x<T, 1>(w, 1) * bc<T>(K1) + x<T, 1>(w, 2) * bc<T>(K2));
  }
};
struct Vec5Sym : Scaled5 {  // (x0 + x4) K4 + ((x1 + x3) K3 + x2 K2)
  template <class T>
  T operator()(const int16_t* w) const {
    return (x<T, 1>(w, 0) + x<T, 1>(w, 4)) * bc<T>(K4) +
           ((x<T, 1>(w, 1) + x<T, 1>(w, 3)) * bc<T>(K3) + x<T, 1>(w, 2) * bc<T>(K2));
  }
};
struct Tail5 : Scaled5 {  // (x3 K3 + x2 K2) + ((x0 K0 + x1 K1) + x4 K4)
  template <class T>
  T operator()(const int16_t* w) const {
    return (x<T, 1>(w, 3) * bc<T>(K3) + x<T, 1>(w, 2) * bc<T>(K2)) +
           ((x<T, 1>(w, 0) * bc<T>(K0) + x<T, 1>(w, 1) * bc<T>(K1)) + x<T, 1>(w, 4) * bc<T>(K4));
  }
};

// The integer path: the absolute taps, summed in single precision in tap
// order, stay below 65535, so every exact sum fits 32 bits.
bool integerPath(const int16_t* kn, int k) {
  float acc = 0.0f;
  for (int j = 0; j < k; ++j) acc = acc + static_cast<float>(std::abs(static_cast<int>(kn[j])));
  return 65535.0f > acc;
}

// The floating-point path: the vector form for the first 4 x floor((n-4)/4)
// interior outputs when there are at least 8, the tail form for the rest.
template <class VecForm, class TailForm>
void floatInterior(const int16_t* p, int16_t* d, int n, const VecForm& vec, const TailForm& tail) {
  const int64_t body = n >= 8 ? (n - 4) / 4 * 4 : 0;
  roundedRun(p, d, 0, body, vec);
  roundedRun(p, d, body, n, tail);
}

template <int K, class Inner>
StatusCode rowsC1(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                  RoiSize roi, const int16_t* kn, int a, int borderType, int16_t v, float s,
                  const Inner& inner) {
  const EdgeSum<1> edge{kn, K, s};
  return forEachIntRow<1>(pSrc, srcStep, ppDst, pScratch, roi, K, a, borderType, v, edge, inner);
}

// The forms of one tap count, and when its taps are symmetric.
template <int K>
struct Forms;
template <>
struct Forms<3> {
  using Vec = Vec3;
  using Sym = Vec3Sym;
  using Tail = Tail3;
  static Scaled3 scaled(const int16_t* kn, float s) { return {kn[0] * s, kn[1] * s, kn[2] * s}; }
  static bool symmetric(const int16_t* kn) { return kn[0] == kn[2]; }
};
template <>
struct Forms<5> {
  using Vec = Vec5;
  using Sym = Vec5Sym;
  using Tail = Tail5;
  static Scaled5 scaled(const int16_t* kn, float s) {
    return {kn[0] * s, kn[1] * s, kn[2] * s, kn[3] * s, kn[4] * s};
  }
  static bool symmetric(const int16_t* kn) { return kn[0] == kn[4] && kn[1] == kn[3]; }
};

template <int K>
StatusCode rows16sSmall(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                        RoiSize roi, const int16_t* kn, int a, int borderType, int16_t v,
                        int divisor) {
  using F = Forms<K>;
  const float s = 1.0f / static_cast<float>(divisor);
  auto run = [&](const auto& inner) {
    return rowsC1<K>(pSrc, srcStep, ppDst, pScratch, roi, kn, a, borderType, v, s, inner);
  };
  if (integerPath(kn, K)) {
    const ExactScaled<K> exact{kn, s};
    return run([&](const int16_t* p, int16_t* d, int n) { roundedRun(p, d, 0, n, exact); });
  }
  const auto taps = F::scaled(kn, s);
  const typename F::Tail tail{taps};
  auto floatRun = [&](const auto& vec) {
    return run([&](const int16_t* p, int16_t* d, int n) { floatInterior(p, d, n, vec, tail); });
  };
  if (F::symmetric(kn)) return floatRun(typename F::Sym{taps});
  return floatRun(typename F::Vec{taps});
}

// ---- one channel, any size --------------------------------------------------

// E2: 0 + x0 K0 + x1 K1 + ... with the pre-scaled taps; truncated.
struct PrescaledEdge {
  const float* K;
  int k;
  int16_t operator()(const int16_t* w) const {
    float acc = 0.0f;
    for (int j = 0; j < k; ++j) acc = acc + static_cast<float>(w[j]) * K[j];
    return truncTo16(acc);
  }
};

// IX vector form: each whole group of four taps' exact sum (formed in 64
// bits, it can pass 2^31) rounded once, then the other taps' exact products.
struct GroupsOfFour {
  const int16_t* kn;
  int k;
  float s;
  float operator()(const int16_t* w) const {
    float acc = 0.0f;
    int j = 0;
    for (; j + 4 <= k; j += 4) {
      int64_t g = 0;
      for (int i = j; i < j + 4; ++i) g += static_cast<int64_t>(w[i]) * kn[i];
      acc = acc + static_cast<float>(g);
    }
    for (; j < k; ++j) acc = acc + static_cast<float>(w[j] * kn[j]);
    return acc * s;
  }
};

// IX tail form: every exact product rounded to single, in tap order.
struct ProductsInOrder {
  const int16_t* kn;
  int k;
  float s;
  float operator()(const int16_t* w) const {
    float acc = 0.0f;
    for (int j = 0; j < k; ++j) acc = acc + static_cast<float>(w[j] * kn[j]);
    return acc * s;
  }
};

// FX: pre-scaled taps in groups of three, the first added alone, the other
// two as a pair.
struct GroupsOfThree {
  const float* K;
  int k;
  float operator()(const int16_t* w) const {
    float acc = 0.0f;
    int j = 0;
    for (; j + 3 <= k; j += 3) {
      acc = acc + static_cast<float>(w[j]) * K[j];
      acc =
          acc + (static_cast<float>(w[j + 1]) * K[j + 1] + static_cast<float>(w[j + 2]) * K[j + 2]);
    }
    for (; j < k; ++j) acc = acc + static_cast<float>(w[j]) * K[j];
    return acc;
  }
};

StatusCode rows16sC1_X(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                       RoiSize roi, const int16_t* kn, int k, int a, int borderType, int16_t v,
                       int divisor) {
  const float s = 1.0f / static_cast<float>(divisor);
  std::vector<float> K(k);
  bool hasMin = false;
  for (int j = 0; j < k; ++j) {
    K[j] = static_cast<float>(kn[j]) * s;
    hasMin = hasMin || kn[j] == -32768;
  }
  const PrescaledEdge edge{K.data(), k};
  const GroupsOfFour groups{kn, k, s};
  const ProductsInOrder tail{kn, k, s};
  const GroupsOfThree threes{K.data(), k};
  const bool wide = roi.width - k > 15;
  auto inner = [&](const int16_t* p, int16_t* d, int n) {
    if (!wide) {
      for (int i = 0; i < n; ++i) d[i] = edge(p + i);
    } else if (hasMin) {
      for (int i = 0; i < n; ++i) d[i] = roundTo16(threes(p + i));
    } else {
      const int body = (n - 8) / 8 * 8;
      int i = 0;
      for (; i < body; ++i) d[i] = roundTo16(groups(p + i));
      for (; i < n; ++i) d[i] = roundTo16(tail(p + i));
    }
  };
  return forEachIntRow<1>(pSrc, srcStep, ppDst, pScratch, roi, k, a, borderType, v, edge, inner);
}

// ---- three channels ---------------------------------------------------------

// V3: x0 K0 + x1 K1 + ... with the pre-scaled taps, channels 3 apart.
struct PrescaledC3 {
  const float* K;
  int k;
  template <class T>
  T operator()(const int16_t* w) const {
    T acc = x<T, 3>(w, 0) * bc<T>(K[0]);
    for (int j = 1; j < k; ++j) acc = acc + x<T, 3>(w, j) * bc<T>(K[j]);
    return acc;
  }
};

// The first `vectorPixels(W)` interior pixels are rounded from V3, the rest
// and the edges truncated from the exact products.
template <class VectorPixels>
StatusCode rows16sC3(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                     RoiSize roi, const int16_t* kn, int k, int a, int borderType, const int16_t* v,
                     int divisor, const VectorPixels& vectorPixels) {
  const float s = 1.0f / static_cast<float>(divisor);
  std::vector<float> K(k);
  for (int j = 0; j < k; ++j) K[j] = static_cast<float>(kn[j]) * s;
  const EdgeSum<3> edge{kn, k, s};
  const PrescaledC3 vec{K.data(), k};
  const int64_t p1 = vectorPixels(roi.width);
  auto inner = [&](const int16_t* p, int16_t* d, int n) {
    const int64_t rounded = 3 * p1, values = 3 * static_cast<int64_t>(n);
    roundedRun(p, d, 0, rounded, vec);
    for (int64_t m = rounded; m < values; ++m) d[m] = edge(p + m);
  };
  return forEachIntRow<3>(pSrc, srcStep, ppDst, pScratch, roi, k, a, borderType, v, edge, inner);
}

// The smallest multiple of 4 at least m, or 0 when m < 1.
int64_t upTo4(int64_t m) { return m > 0 ? alignUp(m, 4) : 0; }

}  // namespace

StatusCode ownFilterRowBorderPipeline_16s_C1R_3x3(const int16_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int xAnchor, int borderType, int16_t borderArg,
                                                  int divisor) {
  return rows16sSmall<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, xAnchor, borderType,
                         borderArg, divisor);
}
StatusCode ownFilterRowBorderPipeline_16s_C1R_5x5(const int16_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int xAnchor, int borderType, int16_t borderArg,
                                                  int divisor) {
  return rows16sSmall<5>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, xAnchor, borderType,
                         borderArg, divisor);
}
StatusCode ownFilterRowBorderPipeline_16s_C1R_X(const int16_t* pSrc, int srcStep,
                                                int16_t* const* ppDst, void* pScratch,
                                                RoiSize roiSize, const int16_t* pKernel,
                                                int kernelSize, int xAnchor, int borderType,
                                                int16_t borderArg, int divisor) {
  return rows16sC1_X(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                     borderType, borderArg, divisor);
}
StatusCode ownFilterRowBorderPipeline_16s_C3R_3x3(const int16_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int xAnchor, int borderType,
                                                  const int16_t* borderArg, int divisor) {
  return rows16sC3(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 3, xAnchor, borderType,
                   borderArg, divisor, [](int W) { return upTo4(W - 6); });
}
StatusCode ownFilterRowBorderPipeline_16s_C3R_5x5(const int16_t* pSrc, int srcStep,
                                                  int16_t* const* ppDst, void* pScratch,
                                                  RoiSize roiSize, const int16_t* pKernel,
                                                  int xAnchor, int borderType,
                                                  const int16_t* borderArg, int divisor) {
  return rows16sC3(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 5, xAnchor, borderType,
                   borderArg, divisor, [](int W) { return upTo4(W - 8); });
}
StatusCode ownFilterRowBorderPipeline_16s_C3R_X(const int16_t* pSrc, int srcStep,
                                                int16_t* const* ppDst, void* pScratch,
                                                RoiSize roiSize, const int16_t* pKernel,
                                                int kernelSize, int xAnchor, int borderType,
                                                const int16_t* borderArg, int divisor) {
  return rows16sC3(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                   borderType, borderArg, divisor,
                   [kernelSize](int W) { return upTo4(static_cast<int64_t>(W) - kernelSize - 3); });
}
