// The masked-norm frame shared by every norm export: argument checks in the
// family's order, the thread gate of each member, the row split over one
// team with per-thread partials merged in thread order, and the final step
// (square root, the relative norms' quotient rule).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/pxl_internal.h"
#include "core/team.h"
#include "core/threads.h"
#include "statistics/norms/norm_kernels.h"
#include "statistics/norms/norm_simd.h"

namespace pxl::norms {

// When a member forks a team. Sizes are compared in 64 bits, so a region
// whose pixel count does not fit 32 bits still counts as large.
struct Gate {
  enum Kind { Serial, Size, SizeAndCores, TwoLevel } kind;
  int shift;
};
constexpr Gate serialOnly() { return {Gate::Serial, 0}; }
constexpr Gate sizeGate(int shift) { return {Gate::Size, shift}; }
constexpr Gate coreGate(int shift) { return {Gate::SizeAndCores, shift}; }
constexpr Gate twoLevel() { return {Gate::TwoLevel, 0}; }

inline bool forks(Gate g, RoiSize roi) {
  const int64_t pixels = static_cast<int64_t>(roi.width) * roi.height;
  auto atLeast = [pixels](int shift) {
    return pixels >= (static_cast<int64_t>(owncvGetMaxNumThreads()) << shift);
  };
  switch (g.kind) {
    case Gate::Serial: return false;
    case Gate::Size: return atLeast(g.shift);
    case Gate::SizeAndCores: return atLeast(g.shift) && runomp() != 0;
    case Gate::TwoLevel: return (atLeast(15) && runomp() != 0) || atLeast(17);
  }
  return false;
}

// Relative norms with a zero denominator: NaN for 0 / 0, an infinity
// otherwise (negative for a NaN numerator), with the division warning.
extern const double pxlConstantOfNAN_64f;
extern const double pxlConstantOfINF_64f;
extern const double pxlConstantOfINF_NEG_64f;

// Checks of every member; `two` selects the order of the two-source forms
// (mask step before the element-multiple test).
template <class T, int Ch>
StatusCode checkArgs(bool two, int aStep, int bStep, int maskStep, RoiSize roi, int coi) {
  if (badSize(roi)) return StatusBadSize;
  constexpr int kSize = static_cast<int>(sizeof(T));
  if (stepTooSmall(aStep, roi.width, Ch, kSize)) return StatusBadStep;
  if (two && stepTooSmall(bStep, roi.width, Ch, kSize)) return StatusBadStep;
  const bool maskShort = static_cast<int64_t>(maskStep) < roi.width;
  if (two && maskShort) return StatusBadStep;
  if (stepMisaligned(two ? (aStep | bStep) : aStep, kSize)) return StatusStepNotElementMultiple;
  if (!two && maskShort) return StatusBadStep;
  if (Ch == 3 && (coi < 1 || coi > 3)) return StatusBadChannelOfInterest;
  return StatusOk;
}

template <Norm N, Of O, class T, int Ch>
StatusCode normRun(Gate gate, const Images<T>& im, RoiSize roi, double* pNorm) {
  const int height = roi.height;
  auto band = [&im](const Stripe& s, Partial& p) {
    p = simd::band<N, O, T, Ch>(im, s.firstRow, s.rows);
  };
  Partial r{0.0, 0.0};
  if (forks(gate, roi)) {
    r = reduceStripes(teamRequest(), height, Partial{0.0, 0.0}, band,
                      [](Partial& acc, const Partial& next) {
                        if constexpr (N == Norm::Inf) {
                          acc.n = maxps(acc.n, next.n);
                          acc.d = maxps(acc.d, next.d);
                        } else {
                          acc.n += next.n;
                          acc.d += next.d;
                        }
                      });
  } else {
    band(Stripe{0, height, 0, 1}, r);
  }
  if constexpr (O != Of::Rel) {
    *pNorm = N == Norm::L2 ? std::sqrt(r.n) : r.n;
    return StatusOk;
  } else {
    if (r.d == 0.0) {
      *pNorm = r.n == 0.0  ? pxlConstantOfNAN_64f
               : r.n > 0.0 ? pxlConstantOfINF_64f
                           : pxlConstantOfINF_NEG_64f;
      return StatusWarnDivisionByZero;
    }
    const double q = r.n / r.d;
    *pNorm = N == Norm::L2 ? std::sqrt(q) : q;
    return StatusOk;
  }
}

// The norm of one image (coi is ignored for one-channel images).
template <Norm N, class T, int Ch>
StatusCode normOfImage(Gate gate, const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                       RoiSize roi, int coi, double* pNorm) {
  if (!pSrc || !pMask || !pNorm) return StatusNullPointer;
  const StatusCode st = checkArgs<T, Ch>(false, srcStep, 0, maskStep, roi, coi);
  if (st != StatusOk) return st;
  const Images<T> im{pSrc, srcStep, nullptr, 0, pMask, maskStep, roi.width, Ch == 3 ? coi - 1 : 0};
  return normRun<N, Of::Image, T, Ch>(gate, im, roi, pNorm);
}

// The norm of a difference, or of a difference relative to the second image.
template <Norm N, Of O, class T, int Ch>
StatusCode normOfTwo(Gate gate, const T* pSrc1, int src1Step, const T* pSrc2, int src2Step,
                     const uint8_t* pMask, int maskStep, RoiSize roi, int coi, double* pNorm) {
  if (!pSrc1 || !pSrc2 || !pMask || !pNorm) return StatusNullPointer;
  const StatusCode st = checkArgs<T, Ch>(true, src1Step, src2Step, maskStep, roi, coi);
  if (st != StatusOk) return st;
  const Images<T> im{pSrc1, src1Step, pSrc2,     src2Step,
                     pMask, maskStep, roi.width, Ch == 3 ? coi - 1 : 0};
  return normRun<N, O, T, Ch>(gate, im, roi, pNorm);
}

}  // namespace pxl::norms
