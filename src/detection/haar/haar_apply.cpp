// Evaluation of a Haar stage at every masked window of an integral image.
// The float forms evaluate four neighbouring windows at once: their corners
// are four consecutive elements of the image, so every rectangle sum is one
// unaligned vector load per corner, and the lanes follow exactly the scalar
// arithmetic (the same operations in the same order), so the tail of a row,
// computed one window at a time, gives what a lane would.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "core/checks.h"
#include "core/scratch.h"
#include "detection/haar/haar_state.h"

namespace {

using namespace pxl;
using namespace pxl::haar;

// Element offsets of a rectangle's corners from the window origin.
struct Corners {
  ptrdiff_t br, bl, tr, tl;
};

template <class T>
Corners cornersAt(const Feature<T>& f, ptrdiff_t stride) {
  auto at = [stride](ImagePoint p) { return static_cast<ptrdiff_t>(p.y) * stride + p.x; };
  return {at(f.br), at(f.bl), at(f.tr), at(f.tl)};
}

// One window at a time.
struct Scalar {
  using F = float;
  static constexpr int kLanes = 1;
  static F set(float v) { return v; }
  static F load(const float* p) { return *p; }
  static F add(F a, F b) { return a + b; }
  static F sub(F a, F b) { return a - b; }
  static F mul(F a, F b) { return a * b; }
  // a when l > r, else b; a NaN on either side selects b.
  static F pick(F l, F r, F a, F b) { return l > r ? a : b; }
  static int greater(F l, F r) { return l > r ? 1 : 0; }
  static F rect(const float* p, const Corners& c) {
    return ((p[c.br] - p[c.bl]) - p[c.tr]) + p[c.tl];
  }
  static F rect(const int32_t* p, const Corners& c) {
    const uint32_t r = (static_cast<uint32_t>(p[c.br]) - static_cast<uint32_t>(p[c.bl])) -
                       (static_cast<uint32_t>(p[c.tr]) - static_cast<uint32_t>(p[c.tl]));
    return static_cast<float>(static_cast<int32_t>(r));
  }
};

// Four neighbouring windows, one per lane.
struct Quad {
  using F = __m128;
  static constexpr int kLanes = 4;
  static F set(float v) { return _mm_set1_ps(v); }
  static F load(const float* p) { return _mm_loadu_ps(p); }
  static F add(F a, F b) { return _mm_add_ps(a, b); }
  static F sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F pick(F l, F r, F a, F b) {
    const __m128 m = _mm_cmpgt_ps(l, r);
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
  }
  static int greater(F l, F r) { return _mm_movemask_ps(_mm_cmpgt_ps(l, r)); }
  static F rect(const float* p, const Corners& c) {
    return _mm_add_ps(_mm_sub_ps(_mm_sub_ps(load(p + c.br), load(p + c.bl)), load(p + c.tr)),
                      load(p + c.tl));
  }
  static __m128i loadi(const int32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static F rect(const int32_t* p, const Corners& c) {
    const __m128i r = _mm_sub_epi32(_mm_sub_epi32(loadi(p + c.br), loadi(p + c.bl)),
                                    _mm_sub_epi32(loadi(p + c.tr), loadi(p + c.tl)));
    return _mm_cvtepi32_ps(r);
  }
};

// Where a stage's corner offsets come from: computed once per call into a
// scratch table (plain forms) or from the records as they are visited
// (mixed forms, which read two images of their own strides).
template <class T>
class TableCorners {
 public:
  TableCorners(const Corners* table, const Feature<T>* firstFeature)
      : table_(table), first_(firstFeature) {}
  Corners at(const Feature<T>& f, bool) const { return table_[&f - first_]; }

 private:
  const Corners* table_;
  const Feature<T>* first_;
};

class LiveCorners {
 public:
  LiveCorners(ptrdiff_t srcStride, ptrdiff_t tiltStride)
      : srcStride_(srcStride), tiltStride_(tiltStride) {}
  template <class T>
  Corners at(const Feature<T>& f, bool tilted) const {
    return cornersAt(f, tilted ? tiltStride_ : srcStride_);
  }

 private:
  ptrdiff_t srcStride_, tiltStride_;
};

// The images of one window row: the upright image at the window origin and,
// for the mixed forms, the tilted image one element right of and below it.
template <class Img>
struct Origins {
  const Img* src;
  const Img* tilt;  // null in the plain forms
};

// The stage sum of the float forms for L::kLanes windows starting at column x.
// In the plain 32f form a three-rectangle classifier adds its terms as
// (w1 r1 + w2 r2) + w0 r0; every other classifier adds them in order.
template <class L, bool kThreeReordered, class Img, class Source>
typename L::F floatStageSum(const Stage<float>& s, const Source& corners, Origins<Img> o,
                            ptrdiff_t x, typename L::F norm) {
  using F = typename L::F;
  F sum = L::set(0.0f);
  for (int c = 0; c < s.nClassifiers; ++c) {
    const Classifier<float>& k = s.pClassifiers[c];
    const bool tilted = o.tilt && (k.tiltWord & kTiltedFlag);
    const Img* base = (tilted ? o.tilt : o.src) + x;
    const Feature<float>* f = k.pFeatures;
    F w;
    if (kThreeReordered && k.nRects == 3 && c >= s.nTwoRect && c < s.nTwoThreeRect) {
      const F t0 = L::mul(L::set(f[0].weight), L::rect(base, corners.at(f[0], tilted)));
      const F t1 = L::mul(L::set(f[1].weight), L::rect(base, corners.at(f[1], tilted)));
      const F t2 = L::mul(L::set(f[2].weight), L::rect(base, corners.at(f[2], tilted)));
      w = L::add(L::add(t1, t2), t0);
    } else {
      w = L::set(0.0f);
      for (int r = 0; r < k.nRects; ++r)
        w = L::add(w, L::mul(L::set(f[r].weight), L::rect(base, corners.at(f[r], tilted))));
    }
    sum =
        L::add(sum, L::pick(L::mul(L::set(k.threshold), norm), w, L::set(k.val1), L::set(k.val2)));
  }
  return sum;
}

// The stage sum of the integer forms for one window. The plain form wraps
// every sum and product at 32 bits; the mixed form sums the wrapped products
// in 64 bits, scales the sum by 2^shift and compares it with the exact
// product of threshold and norm.
template <bool kMixed, class Source>
int32_t intStageSum(const Stage<int32_t>& s, const Source& corners, Origins<int32_t> o, ptrdiff_t x,
                    int32_t norm, unsigned shift) {
  uint32_t sum = 0;
  for (int c = 0; c < s.nClassifiers; ++c) {
    const Classifier<int32_t>& k = s.pClassifiers[c];
    const bool tilted = o.tilt && (k.tiltWord & kTiltedFlag);
    const int32_t* base = (tilted ? o.tilt : o.src) + x;
    uint32_t w32 = 0;
    int64_t w64 = 0;
    for (int r = 0; r < k.nRects; ++r) {
      const Feature<int32_t>& f = k.pFeatures[r];
      const Corners cr = corners.at(f, tilted);
      const uint32_t rect = static_cast<uint32_t>(base[cr.br]) -
                            static_cast<uint32_t>(base[cr.bl]) -
                            static_cast<uint32_t>(base[cr.tr]) + static_cast<uint32_t>(base[cr.tl]);
      const uint32_t product = static_cast<uint32_t>(f.weight) * rect;
      w32 += product;
      w64 += static_cast<int32_t>(product);
    }
    bool first;
    if constexpr (kMixed) {
      const int64_t scaled = static_cast<int64_t>(static_cast<uint64_t>(w64) << shift);
      first = static_cast<int64_t>(k.threshold) * norm > scaled;
    } else {
      const uint32_t limit = static_cast<uint32_t>(k.threshold) * static_cast<uint32_t>(norm);
      first = static_cast<int32_t>(limit) > static_cast<int32_t>(w32);
    }
    sum += static_cast<uint32_t>(first ? k.val1 : k.val2);
  }
  return static_cast<int32_t>(sum);
}

// Applies a window's verdict: a rejected window's mask byte becomes 0, a kept
// one is counted.
inline void settle(uint8_t& mask, bool rejected, int& kept) {
  if (rejected)
    mask = 0;
  else
    ++kept;
}

// Walks every window row. `row(y)` gives the row's origins; `quad(o, x, m)`
// and `single(o, x, m)` evaluate four windows or one and return a bit per
// window whose stage sum fell below the stage threshold.
template <class Img, class RowOrigins, class QuadEval, class SingleEval>
int sweep(uint8_t* pMask, int maskStep, RoiSize roi, const float* pNorm, int normStep,
          RowOrigins row, QuadEval quad, SingleEval single) {
  int kept = 0;
  for (int y = 0; y < roi.height; ++y) {
    uint8_t* m = rowAt(pMask, maskStep, y);
    const Origins<Img> o = row(y);
    int x = 0;
    if constexpr (!std::is_same_v<QuadEval, std::nullptr_t>) {
      const float* n = rowAt(pNorm, normStep, y);
      for (; x + 4 <= roi.width; x += 4) {
        uint32_t any;
        std::memcpy(&any, m + x, 4);
        if (!any) continue;
        const int rejected = quad(o, x, Quad::load(n + x));
        for (int i = 0; i < 4; ++i)
          if (m[x + i]) settle(m[x + i], (rejected >> i) & 1, kept);
      }
    }
    for (; x < roi.width; ++x)
      if (m[x]) settle(m[x], single(o, x, y) != 0, kept);
  }
  return kept;
}

// Checks shared by the six forms, in order: pointers, size, steps, then
// whole-element steps.
StatusCode checkApply(std::initializer_list<const void*> pointers, RoiSize roi,
                      std::initializer_list<int> elementSteps, int maskStep) {
  for (const void* p : pointers)
    if (!p) return StatusNullPointer;
  if (badSize(roi)) return StatusBadSize;
  for (int step : elementSteps)
    if (stepTooSmall(step, roi.width, 1, 4)) return StatusBadStep;
  if (stepTooSmall(maskStep, roi.width, 1, 1)) return StatusBadStep;
  for (int step : elementSteps)
    if (stepMisaligned(step, 4)) return StatusStepNotElementMultiple;
  return StatusOk;
}

// The corner table of the plain forms: null for an empty stage, which needs
// none (its sum is 0 and is compared with the threshold like any other);
// `failed` when a table was needed and not granted.
template <class T>
Corners* cornerTable(const Stage<T>& s, ptrdiff_t stride, bool& failed) {
  failed = false;
  if (s.nRectsStored < 1) return nullptr;
  const int64_t bytes = static_cast<int64_t>(s.nRectsStored) * sizeof(Corners);
  auto* table = bytes > INT32_MAX
                    ? nullptr
                    : reinterpret_cast<Corners*>(pxlsMalloc_8u(static_cast<int>(bytes)));
  if (!table) {
    failed = true;
    return nullptr;
  }
  const Feature<T>* first = reinterpret_cast<const Feature<T>*>(s.pClassifiers + s.nClassifiers);
  for (int i = 0; i < s.nRectsStored; ++i) table[i] = cornersAt(first[i], stride);
  return table;
}

template <class T>
const Feature<T>* firstFeature(const Stage<T>& s) {
  return reinterpret_cast<const Feature<T>*>(s.pClassifiers + s.nClassifiers);
}

// The plain float forms (32f and 32s32f images).
template <class Img>
StatusCode applyPlainFloat(const Img* pSrc, int srcStep, const float* pNorm, int normStep,
                           uint8_t* pMask, int maskStep, RoiSize roi, int* pPositive,
                           float threshold, HaarClassifierState* pState) {
  if (const StatusCode st =
          checkApply({pSrc, pNorm, pMask, pPositive, pState}, roi, {srcStep, normStep}, maskStep))
    return st;
  const Stage<float>* s = stageOf<float>(pState);
  if (!s) return StatusBadArgument;
  const ptrdiff_t stride = srcStep / 4;
  bool failed;
  Corners* table = cornerTable(*s, stride, failed);
  if (failed) return StatusNoMemory;
  const TableCorners<float> corners(table, firstFeature(*s));
  constexpr bool kReorder = std::is_same_v<Img, float>;
  auto row = [&](int y) { return Origins<Img>{rowAt(pSrc, srcStep, y), nullptr}; };
  auto quad = [&](Origins<Img> o, int x, __m128 n) {
    return Quad::greater(Quad::set(threshold), floatStageSum<Quad, kReorder>(*s, corners, o, x, n));
  };
  auto single = [&](Origins<Img> o, int x, int y) {
    const float n = rowAt(pNorm, normStep, y)[x];
    return Scalar::greater(threshold, floatStageSum<Scalar, kReorder>(*s, corners, o, x, n));
  };
  *pPositive = sweep<Img>(pMask, maskStep, roi, pNorm, normStep, row, quad, single);
  pxlsFree(table);
  return StatusOk;
}

// The mixed float forms: tilted classifiers read the tilted image.
template <class Img>
StatusCode applyMixedFloat(const Img* pSrc, int srcStep, const Img* pTilt, int tiltStep,
                           const float* pNorm, int normStep, uint8_t* pMask, int maskStep,
                           RoiSize roi, int* pPositive, float threshold,
                           HaarClassifierState* pState) {
  if (const StatusCode st = checkApply({pSrc, pNorm, pMask, pTilt, pPositive, pState}, roi,
                                       {srcStep, tiltStep, normStep}, maskStep))
    return st;
  const Stage<float>* s = stageOf<float>(pState);
  if (!s) return StatusBadArgument;
  const LiveCorners corners(srcStep / 4, tiltStep / 4);
  auto row = [&](int y) {
    return Origins<Img>{rowAt(pSrc, srcStep, y), rowAt(pTilt, tiltStep, y + 1) + 1};
  };
  auto quad = [&](Origins<Img> o, int x, __m128 n) {
    return Quad::greater(Quad::set(threshold), floatStageSum<Quad, false>(*s, corners, o, x, n));
  };
  auto single = [&](Origins<Img> o, int x, int y) {
    const float n = rowAt(pNorm, normStep, y)[x];
    return Scalar::greater(threshold, floatStageSum<Scalar, false>(*s, corners, o, x, n));
  };
  *pPositive = sweep<Img>(pMask, maskStep, roi, pNorm, normStep, row, quad, single);
  return StatusOk;
}

}  // namespace

StatusCode pxliApplyHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pNorm,
                                           int normStep, uint8_t* pMask, int maskStep,
                                           RoiSize roiSize, int* pPositive, float threshold,
                                           HaarClassifierState* pState) {
  return applyPlainFloat(pSrc, srcStep, pNorm, normStep, pMask, maskStep, roiSize, pPositive,
                         threshold, pState);
}

StatusCode pxliApplyHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const float* pNorm,
                                              int normStep, uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int* pPositive, float threshold,
                                              HaarClassifierState* pState) {
  return applyPlainFloat(pSrc, srcStep, pNorm, normStep, pMask, maskStep, roiSize, pPositive,
                         threshold, pState);
}

StatusCode pxliApplyMixedHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pTilt,
                                                int tiltStep, const float* pNorm, int normStep,
                                                uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                int* pPositive, float threshold,
                                                HaarClassifierState* pState) {
  return applyMixedFloat(pSrc, srcStep, pTilt, tiltStep, pNorm, normStep, pMask, maskStep, roiSize,
                         pPositive, threshold, pState);
}

StatusCode pxliApplyMixedHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep,
                                                   const int32_t* pTilt, int tiltStep,
                                                   const float* pNorm, int normStep, uint8_t* pMask,
                                                   int maskStep, RoiSize roiSize, int* pPositive,
                                                   float threshold, HaarClassifierState* pState) {
  return applyMixedFloat(pSrc, srcStep, pTilt, tiltStep, pNorm, normStep, pMask, maskStep, roiSize,
                         pPositive, threshold, pState);
}

StatusCode pxliApplyHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep,
                                              const int32_t* pNorm, int normStep, uint8_t* pMask,
                                              int maskStep, RoiSize roiSize, int* pPositive,
                                              int32_t threshold, HaarClassifierState* pState,
                                              int /*scaleFactor*/) {
  if (const StatusCode st = checkApply({pSrc, pNorm, pMask, pPositive, pState}, roiSize,
                                       {srcStep, normStep}, maskStep))
    return st;
  const Stage<int32_t>* s = stageOf<int32_t>(pState);
  if (!s) return StatusBadArgument;
  bool failed;
  Corners* table = cornerTable(*s, srcStep / 4, failed);
  if (failed) return StatusNoMemory;
  const TableCorners<int32_t> corners(table, firstFeature(*s));
  auto row = [&](int y) { return Origins<int32_t>{rowAt(pSrc, srcStep, y), nullptr}; };
  auto single = [&](Origins<int32_t> o, int x, int y) {
    const int32_t n = rowAt(pNorm, normStep, y)[x];
    return threshold > intStageSum<false>(*s, corners, o, x, n, 0);
  };
  *pPositive = sweep<int32_t>(pMask, maskStep, roiSize, nullptr, 0, row, nullptr, single);
  pxlsFree(table);
  return StatusOk;
}

StatusCode pxliApplyMixedHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep,
                                                   const int32_t* pTilt, int tiltStep,
                                                   const int32_t* pNorm, int normStep,
                                                   uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                   int* pPositive, int32_t threshold,
                                                   HaarClassifierState* pState, int scaleFactor) {
  if (const StatusCode st = checkApply({pSrc, pNorm, pMask, pTilt, pPositive, pState}, roiSize,
                                       {srcStep, tiltStep, normStep}, maskStep))
    return st;
  if (scaleFactor > 0) return StatusBadArgument;
  const Stage<int32_t>* s = stageOf<int32_t>(pState);
  if (!s) return StatusBadArgument;
  const unsigned shift = (0u - static_cast<unsigned>(scaleFactor)) & 63u;
  const LiveCorners corners(srcStep / 4, tiltStep / 4);
  auto row = [&](int y) {
    return Origins<int32_t>{rowAt(pSrc, srcStep, y), rowAt(pTilt, tiltStep, y + 1) + 1};
  };
  auto single = [&](Origins<int32_t> o, int x, int y) {
    const int32_t n = rowAt(pNorm, normStep, y)[x];
    return threshold > intStageSum<true>(*s, corners, o, x, n, shift);
  };
  *pPositive = sweep<int32_t>(pMask, maskStep, roiSize, nullptr, 0, row, nullptr, single);
  return StatusOk;
}
