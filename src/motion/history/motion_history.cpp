// Motion-history update in place: the silhouette's non-zero pixels take the
// timestamp, pixels older than the duration are cleared, every other pixel
// keeps its bits. Always in the calling thread.
#include "core/pxl_internal.h"

#include "motion/accum/accumulate.h"

namespace {

namespace mc = pxl::motion;

// a: the history value, s: the silhouette value as float (integer
// silhouettes convert exactly, so s != 0 is their own non-zero test; a NaN
// silhouette counts as motion, a NaN history value is never cleared).
struct History {
  static constexpr int kSources = 1;
  History(float timestamp, float threshold)
      : ts(timestamp), thr(threshold), vts(_mm_set1_ps(timestamp)), vthr(_mm_set1_ps(threshold)) {}
  float operator()(float a, float s) const { return s != 0.0f ? ts : (a < thr ? 0.0f : a); }
  __m128 operator()(__m128 a, __m128 s) const {
    const __m128 motion = _mm_cmpneq_ps(s, _mm_setzero_ps());
    const __m128 kept = _mm_andnot_ps(_mm_cmplt_ps(a, vthr), a);
    return _mm_or_ps(_mm_and_ps(motion, vts), _mm_andnot_ps(motion, kept));
  }
  float ts, thr;
  __m128 vts, vthr;
};

template <class S>
StatusCode updateHistory(const S* silh, int silhStep, float* mhi, int mhiStep, RoiSize roi,
                         float timestamp, float duration) {
  if (const StatusCode st = mc::pointersAndSize({silh, mhi}, roi)) return st;
  constexpr int kSize = static_cast<int>(sizeof(S));
  if (const StatusCode st = mc::lengths(roi.width, {{silhStep, kSize}, {mhiStep, 4}})) return st;
  if (kSize > 1)
    if (const StatusCode st = mc::multiples(kSize, {silhStep})) return st;
  if (const StatusCode st = mc::multiples(4, {mhiStep})) return st;
  if (duration < 0.0f) return StatusOutOfRange;
  const History f(timestamp, timestamp - duration);
  pxl::accum::run<S, History, false>(silh, silhStep, nullptr, 0, nullptr, 0, mhi, mhiStep, mhi,
                                     mhiStep, roi, f, {false, 0});
  return StatusOk;
}

}  // namespace

StatusCode pxliUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silhStep, float* pMHI,
                                              int mhiStep, RoiSize roiSize, float timestamp,
                                              float mhiDuration) {
  return updateHistory(pSilhouette, silhStep, pMHI, mhiStep, roiSize, timestamp, mhiDuration);
}

StatusCode pxliUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silhStep,
                                               float* pMHI, int mhiStep, RoiSize roiSize,
                                               float timestamp, float mhiDuration) {
  return updateHistory(pSilhouette, silhStep, pMHI, mhiStep, roiSize, timestamp, mhiDuration);
}

StatusCode pxliUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silhStep, float* pMHI,
                                            int mhiStep, RoiSize roiSize, float timestamp,
                                            float mhiDuration) {
  return updateHistory(pSilhouette, silhStep, pMHI, mhiStep, roiSize, timestamp, mhiDuration);
}
