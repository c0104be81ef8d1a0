// Accumulation into single-precision images: the source loaders (8u, 8s,
// 16u, 32f widened to float exactly), the formulas in scalar and vector
// form, the row operation of the in-place, masked and three-image forms,
// and their entry checks and row loop.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/lanes.h"
#include "core/pixel_rows.h"
#include "motion/motion_checks.h"

namespace pxl::accum {

using L32f = Lanes<float>;

using rows::Store;

// Element i as float, and four elements from p as floats.
template <class S>
struct Src;

template <>
struct Src<uint8_t> {
  static float one(uint8_t v) { return static_cast<float>(v); }
  static __m128 four(const uint8_t* p) {
    int32_t x;
    std::memcpy(&x, p, 4);
    const __m128i z = _mm_setzero_si128();
    const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(x), z), z);
    return _mm_cvtepi32_ps(v);
  }
};

template <>
struct Src<int8_t> {
  static float one(int8_t v) { return static_cast<float>(v); }
  static __m128 four(const int8_t* p) {
    int32_t x;
    std::memcpy(&x, p, 4);
    __m128i v = _mm_cvtsi32_si128(x);
    v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, v), _mm_unpacklo_epi8(v, v));
    return _mm_cvtepi32_ps(_mm_srai_epi32(v, 24));
  }
};

template <>
struct Src<uint16_t> {
  static float one(uint16_t v) { return static_cast<float>(v); }
  static __m128 four(const uint16_t* p) {
    const __m128i v = Lanes<uint16_t>::loadLow(p);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
  }
};

template <>
struct Src<float> {
  static float one(float v) { return v; }
  static __m128 four(const float* p) { return L32f::load(p); }
};

// The formulas, one rounded single-precision operation at a time in the
// order written; a the accumulator, s (s1, s2) the converted sources.
struct Add {
  static constexpr int kSources = 1;
  float operator()(float a, float s) const { return a + s; }
  __m128 operator()(__m128 a, __m128 s) const { return L32f::add(a, s); }
};

struct Square {
  static constexpr int kSources = 1;
  float operator()(float a, float s) const { return a + s * s; }
  __m128 operator()(__m128 a, __m128 s) const { return L32f::add(a, _mm_mul_ps(s, s)); }
};

struct Product {
  static constexpr int kSources = 2;
  float operator()(float a, float s1, float s2) const { return a + s1 * s2; }
  __m128 operator()(__m128 a, __m128 s1, __m128 s2) const {
    return L32f::add(a, _mm_mul_ps(s1, s2));
  }
};

// (s - a) x alpha + a.
struct Weighted {
  static constexpr int kSources = 1;
  explicit Weighted(float alpha) : alpha(alpha), valpha(L32f::set1(alpha)) {}
  float operator()(float a, float s) const { return (s - a) * alpha + a; }
  __m128 operator()(__m128 a, __m128 s) const {
    return L32f::add(_mm_mul_ps(L32f::sub(s, a), valpha), a);
  }
  float alpha;
  __m128 valpha;
};

// 32-bit lanes of all ones where the mask byte is 0, from four mask bytes.
inline __m128 maskOff(const uint8_t* m) {
  int32_t x;
  std::memcpy(&x, m, 4);
  __m128i off = _mm_cmpeq_epi8(_mm_cvtsi32_si128(x), _mm_setzero_si128());
  off = _mm_unpacklo_epi8(off, off);
  return _mm_castsi128_ps(_mm_unpacklo_epi16(off, off));
}

// One row: out[i] = f(in[i], s1[i] (, s2[i])). Masked, the new value is
// selected after the whole formula, so a pixel whose mask is off keeps its
// bits, whatever the sources hold.
template <class S, class F, bool kMasked>
struct Row {
  using Dst = float;
  static constexpr int kLanes = 4;
  const S* s1;
  const S* s2;
  const uint8_t* m;
  const float* in;
  float* out;
  const F& f;

  void one(int i) const {
    if constexpr (kMasked)
      if (m[i] == 0) return;
    if constexpr (F::kSources == 2)
      out[i] = f(in[i], Src<S>::one(s1[i]), Src<S>::one(s2[i]));
    else
      out[i] = f(in[i], Src<S>::one(s1[i]));
  }
  template <Store St>
  void block(int i) const {
    const __m128 a = L32f::load(in + i);
    __m128 r;
    if constexpr (F::kSources == 2)
      r = f(a, Src<S>::four(s1 + i), Src<S>::four(s2 + i));
    else
      r = f(a, Src<S>::four(s1 + i));
    if constexpr (kMasked) {
      const __m128 off = maskOff(m + i);
      r = L32f::select(off, a, r);
    }
    pxl::put<St>(out + i, r);
  }
};

// Step checks of the accumulators: every source length, then for 16u
// sources their parity, then the mask's length (masked forms), then the
// accumulator's length, then the multiple of 4 (32f sources: of every step
// together, as one group).
template <class S>
StatusCode steps(int width, std::initializer_list<int> sources, const int* maskStep, int accStep) {
  constexpr int kSize = static_cast<int>(sizeof(S));
  for (int s : sources)
    if (motion::lengths(width, {{s, kSize}})) return StatusBadStep;
  if (kSize == 2)
    if (const StatusCode st = motion::multiples(2, sources)) return st;
  if (maskStep && motion::lengths(width, {{*maskStep, 1}})) return StatusBadStep;
  if (motion::lengths(width, {{accStep, 4}})) return StatusBadStep;
  int all = accStep;
  if (kSize == 4)
    for (int s : sources) all |= s;
  return motion::multiples(4, {all});
}

// The whole call after its checks, spread by `plan` (team or not, bytes a
// pixel touches for the streaming rule). `in` is the accumulator read,
// `out` the one written: the same image in place.
template <class S, class F, bool kMasked>
void run(const S* s1, int step1, const S* s2, int step2, const uint8_t* mask, int maskStep,
         const float* in, int inStep, float* out, int outStep, RoiSize roi, const F& f,
         rows::Plan plan) {
  rows::imageRows(roi, plan, [&](int y, bool stream) {
    const Row<S, F, kMasked> op{rowAt(s1, step1, y),
                                F::kSources == 2 ? rowAt(s2, step2, y) : nullptr,
                                kMasked ? rowAt(mask, maskStep, y) : nullptr,
                                rowAt(in, inStep, y),
                                rowAt(out, outStep, y),
                                f};
    rows::pixelRow(op, op.out, roi.width, stream);
  });
}

// An accumulation in place, plain or masked: checks, then the rows. The
// second source is read only by two-source formulas; streamBytes is the
// masked form's streaming factor (0: never streams).
template <class S, class F>
StatusCode accumulate(const S* s1, int step1, const S* s2, int step2, const uint8_t* mask,
                      int maskStep, float* acc, int accStep, RoiSize roi, const F& f, bool masked,
                      int streamBytes) {
  constexpr bool kTwo = F::kSources == 2;
  StatusCode st;
  if (kTwo)
    st = masked ? motion::pointersAndSize({s1, s2, mask, acc}, roi)
                : motion::pointersAndSize({s1, s2, acc}, roi);
  else
    st = masked ? motion::pointersAndSize({s1, mask, acc}, roi)
                : motion::pointersAndSize({s1, acc}, roi);
  if (st) return st;
  const int* maskStepIf = masked ? &maskStep : nullptr;
  st = kTwo ? steps<S>(roi.width, {step1, step2}, maskStepIf, accStep)
            : steps<S>(roi.width, {step1}, maskStepIf, accStep);
  if (st) return st;
  if (masked)
    run<S, F, true>(s1, step1, s2, step2, mask, maskStep, acc, accStep, acc, accStep, roi, f,
                    {true, streamBytes});
  else
    run<S, F, false>(s1, step1, s2, step2, nullptr, 0, acc, accStep, acc, accStep, roi, f,
                     {true, 0});
  return StatusOk;
}

}  // namespace pxl::accum
