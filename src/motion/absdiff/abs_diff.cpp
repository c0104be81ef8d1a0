// Absolute differences of two images, or of an image and a constant. Each
// element type has one formula in a scalar and a vector form; the row frame
// walks the rows and the team frame splits large images.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/lanes.h"
#include "core/pixel_rows.h"
#include "motion/motion_checks.h"

namespace {

using pxl::rowAt;
using pxl::rows::Store;
namespace mc = pxl::motion;

// |a - b| of unsigned integers as the sum of the two saturating
// differences, one of which is always 0.
template <class U>
struct AbsUnsigned {
  using T = U;
  static T one(T a, T b) { return a > b ? T(a - b) : T(b - a); }
  using L = pxl::Lanes<U>;
  static __m128i vec(__m128i a, __m128i b) { return _mm_or_si128(L::subs(a, b), L::subs(b, a)); }
  static __m128i splat(T v) { return L::set1(v); }
};
using Abs8u = AbsUnsigned<uint8_t>;
using Abs16u = AbsUnsigned<uint16_t>;

// The single-precision difference with its sign bit cleared, every other
// bit kept: equal inputs give +0.0 and a NaN keeps its payload.
struct Abs32f {
  using T = float;
  static T one(T a, T b) {
    const float d = a - b;
    uint32_t u;
    std::memcpy(&u, &d, 4);
    u &= 0x7FFFFFFFu;
    float r;
    std::memcpy(&r, &u, 4);
    return r;
  }
  static __m128i vec(__m128i a, __m128i b) {
    const __m128 d = pxl::Lanes<float>::sub(_mm_castsi128_ps(a), _mm_castsi128_ps(b));
    return _mm_and_si128(_mm_castps_si128(d), _mm_set1_epi32(0x7FFFFFFF));
  }
  static __m128i splat(T v) { return _mm_castps_si128(pxl::Lanes<float>::set1(v)); }
};

template <class F>
struct TwoSources {
  using Dst = typename F::T;
  static constexpr int kLanes = 16 / sizeof(Dst);
  const Dst* a;
  const Dst* b;
  Dst* d;
  void one(int i) const { d[i] = F::one(a[i], b[i]); }
  template <Store S>
  void block(int i) const {
    pxl::put<S>(static_cast<void*>(d + i), F::vec(pxl::loadBytes(a + i), pxl::loadBytes(b + i)));
  }
};

template <class F>
struct WithConstant {
  using Dst = typename F::T;
  static constexpr int kLanes = 16 / sizeof(Dst);
  const Dst* a;
  Dst* d;
  Dst c;
  __m128i vc;
  void one(int i) const { d[i] = F::one(a[i], c); }
  template <Store S>
  void block(int i) const {
    pxl::put<S>(static_cast<void*>(d + i), F::vec(pxl::loadBytes(a + i), vc));
  }
};

// Checks of both forms: pointers, size, every step's length, then for
// elements wider than a byte the bitwise OR of the steps.
template <class T>
StatusCode check(std::initializer_list<const void*> ptrs, RoiSize roi,
                 std::initializer_list<int> steps) {
  if (const StatusCode st = mc::pointersAndSize(ptrs, roi)) return st;
  for (int s : steps)
    if (const StatusCode st = mc::lengths(roi.width, {{s, int(sizeof(T))}})) return st;
  if (sizeof(T) > 1) return mc::multiples(sizeof(T), steps);
  return StatusOk;
}

// kBytes: bytes a pixel of the call touches for the streaming rule (0: the
// form never streams).
template <class F, int kBytes>
StatusCode absDiff(const typename F::T* s1, int step1, const typename F::T* s2, int step2,
                   typename F::T* d, int dstStep, RoiSize roi) {
  using T = typename F::T;
  if (const StatusCode st = check<T>({s1, s2, d}, roi, {step1, step2, dstStep})) return st;
  pxl::rows::imageRows(roi, {true, kBytes}, [&](int y, bool stream) {
    const TwoSources<F> op{rowAt(s1, step1, y), rowAt(s2, step2, y), rowAt(d, dstStep, y)};
    pxl::rows::pixelRow(op, op.d, roi.width, stream);
  });
  return StatusOk;
}

template <class F, int kBytes>
StatusCode absDiffC(const typename F::T* s, int srcStep, typename F::T* d, int dstStep, RoiSize roi,
                    typename F::T value) {
  using T = typename F::T;
  if (const StatusCode st = check<T>({s, d}, roi, {srcStep, dstStep})) return st;
  pxl::rows::imageRows(roi, {true, kBytes}, [&](int y, bool stream) {
    const WithConstant<F> op{rowAt(s, srcStep, y), rowAt(d, dstStep, y), value, F::splat(value)};
    pxl::rows::pixelRow(op, op.d, roi.width, stream);
  });
  return StatusOk;
}

template <class T>
T clampConstant(int value) {
  return static_cast<T>(std::clamp<int>(value, 0, std::numeric_limits<T>::max()));
}

}  // namespace

StatusCode pxliAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                              int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize) {
  return absDiff<Abs8u, 0>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);
}

// The interleaved row as one channel of 3 x width bytes. The tripled width
// is formed in 64 bits: a step that passes the length test bounds it, so
// the one-channel form never sees a wrapped width.
StatusCode pxliAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                              int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize) {
  if (const StatusCode st = mc::pointersAndSize({pSrc1, pSrc2, pDst}, roiSize)) return st;
  for (int s : {src1Step, src2Step, dstStep})
    if (pxl::stepTooSmall(s, roiSize.width, 3, 1)) return StatusBadStep;
  return pxliAbsDiff_8u_C1R(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep,
                            RoiSize{3 * roiSize.width, roiSize.height});
}

StatusCode pxliAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                               int src2Step, uint16_t* pDst, int dstStep, RoiSize roiSize) {
  return absDiff<Abs16u, 6>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);
}

StatusCode pxliAbsDiff_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                               float* pDst, int dstStep, RoiSize roiSize) {
  return absDiff<Abs32f, 12>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);
}

StatusCode pxliAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                               RoiSize roiSize, int value) {
  return absDiffC<Abs8u, 0>(pSrc, srcStep, pDst, dstStep, roiSize, clampConstant<uint8_t>(value));
}

StatusCode pxliAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                RoiSize roiSize, int value) {
  return absDiffC<Abs16u, 6>(pSrc, srcStep, pDst, dstStep, roiSize, clampConstant<uint16_t>(value));
}

StatusCode pxliAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                RoiSize roiSize, float value) {
  return absDiffC<Abs32f, 8>(pSrc, srcStep, pDst, dstStep, roiSize, value);
}
