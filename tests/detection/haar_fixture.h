// Random Haar stages with their descriptions, integral images built by the
// library's own integral routines, and one call through each of the six
// application forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_haar.h"

namespace haartest {

using pxltest::GuardedImage;

// A caller's flat description of one stage.
template <class T>
struct Description {
  std::vector<ImageRect> rects;
  std::vector<T> weights, thresholds, val1, val2;
  std::vector<int> counts;

  int length() const { return static_cast<int>(counts.size()); }

  void add(const std::vector<ImageRect>& r, const std::vector<T>& w, T thr, T v1, T v2) {
    rects.insert(rects.end(), r.begin(), r.end());
    weights.insert(weights.end(), w.begin(), w.end());
    thresholds.push_back(thr);
    val1.push_back(v1);
    val2.push_back(v2);
    counts.push_back(static_cast<int>(r.size()));
  }

  // The reference's view, every classifier lying as `lie`.
  std::vector<haarref::Weak<T>> weak(haarref::Lie lie) const {
    std::vector<haarref::Weak<T>> out;
    size_t k = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      haarref::Weak<T> c{{}, {}, thresholds[i], val1[i], val2[i], lie};
      for (int r = 0; r < counts[i]; ++r, ++k) {
        c.rects.push_back(rects[k]);
        c.weights.push_back(weights[k]);
      }
      out.push_back(c);
    }
    return out;
  }
};

template <class T>
StatusCode build(const Description<T>& d, bool tilted, HaarClassifierState** s, int length = -1) {
  if (length < 0) length = d.length();
  if constexpr (std::is_same_v<T, float>)
    return (tilted ? pxliTiltedHaarClassifierInitAlloc_32f : pxliHaarClassifierInitAlloc_32f)(
        s, d.rects.data(), d.weights.data(), d.thresholds.data(), d.val1.data(), d.val2.data(),
        d.counts.data(), length);
  else
    return (tilted ? pxliTiltedHaarClassifierInitAlloc_32s : pxliHaarClassifierInitAlloc_32s)(
        s, d.rects.data(), d.weights.data(), d.thresholds.data(), d.val1.data(), d.val2.data(),
        d.counts.data(), length);
}

template <class T>
StatusCode tilt(const uint8_t* mask, int flag, HaarClassifierState* s) {
  return std::is_same_v<T, float> ? pxliTiltHaarFeatures_32f(mask, flag, s)
                                  : pxliTiltHaarFeatures_32s(mask, flag, s);
}

template <class T>
RoiSize windowOf(HaarClassifierState* s) {
  RoiSize r{-1, -1};
  const StatusCode st = std::is_same_v<T, float> ? pxliGetHaarClassifierSize_32f(s, &r)
                                                 : pxliGetHaarClassifierSize_32s(s, &r);
  EXPECT_EQ(st, StatusOk);
  return r;
}

// Owns a built stage.
struct Stage {
  HaarClassifierState* s = nullptr;
  ~Stage() {
    if (s) { EXPECT_EQ(pxliHaarClassifierFree_32f(s), StatusOk); }
  }
};

// Rectangles that stay inside the window whichever way they are turned:
// x >= h - 1 and y >= w - 1 keep every turned corner at -1 or beyond.
inline ImageRect randomRect(std::mt19937& g) {
  std::uniform_int_distribution<int> side(1, 4), shift(0, 4);
  const int w = side(g), h = side(g);
  return {h - 1 + shift(g), w - 1 + shift(g), w, h};
}

// A random stage of `n` classifiers with 1 to 4 rectangles each. Float
// thresholds are spread around the size of a rectangle sum of bytes, so
// both values occur.
template <class T>
Description<T> randomStage(uint32_t seed, int n) {
  std::mt19937 g(seed);
  std::uniform_int_distribution<int> count(1, 4);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> small(-3, 3), value(-50, 50);
  Description<T> d;
  for (int i = 0; i < n; ++i) {
    std::vector<ImageRect> r;
    std::vector<T> w;
    for (int k = count(g); k > 0; --k) {
      r.push_back(randomRect(g));
      if constexpr (std::is_same_v<T, float>)
        w.push_back(unit(g) * 2.0f);
      else
        w.push_back(small(g));
    }
    if constexpr (std::is_same_v<T, float>)
      d.add(r, w, unit(g) * 400.0f, unit(g) * 10.0f, unit(g) * 10.0f);
    else
      d.add(r, w, value(g) * 8, value(g), value(g));
  }
  return d;
}

// Integral images of one random byte image large enough for every window of
// a `roi` region under a `window`-sized stage; rows padded.
template <class E>
struct Integrals {
  Integrals(RoiSize roi, RoiSize window, uint32_t seed)
      : sw(roi.width + window.width + 2),
        sh(roi.height + window.height + 2),
        src(sw, sh, 1, sw + 5),
        upright(sw + 1, sh + 1, 1, 4 * (sw + 1) + 12),
        tilted(sw + 2, sh + 2, 1, 4 * (sw + 2) + 4) {
    pxltest::fillRandom(src, seed);
    if constexpr (std::is_same_v<E, float>) {
      EXPECT_EQ(pxliIntegral_8u32f_C1R(src.data(), src.step(), upright.data(), upright.step(),
                                       {sw, sh}, 0.0f),
                StatusOk);
      EXPECT_EQ(pxliTiltedIntegral_8u32f_C1R(src.data(), src.step(), tilted.data(), tilted.step(),
                                             {sw, sh}, 0.0f),
                StatusOk);
    } else {
      EXPECT_EQ(pxliIntegral_8u32s_C1R(src.data(), src.step(), upright.data(), upright.step(),
                                       {sw, sh}, 0),
                StatusOk);
      EXPECT_EQ(pxliTiltedIntegral_8u32s_C1R(src.data(), src.step(), tilted.data(), tilted.step(),
                                             {sw, sh}, 0),
                StatusOk);
    }
  }
  int sw, sh;
  GuardedImage<uint8_t> src;
  GuardedImage<E> upright, tilted;
};

// The six application forms, by the element types of the state, the
// integral images and the normalisation image.
enum class Apply { Plain32f, Plain32s32f, Plain32s, Mixed32f, Mixed32s32f, Mixed32s };

inline bool isMixed(Apply a) { return a >= Apply::Mixed32f; }

template <class E, class N, class T>
StatusCode apply(Apply form, const E* src, int srcStep, const E* tlt, int tiltStep, const N* norm,
                 int normStep, uint8_t* mask, int maskStep, RoiSize roi, int* positive, T threshold,
                 HaarClassifierState* s, int scaleFactor = 0) {
  if constexpr (std::is_same_v<E, float>) {
    if (form == Apply::Plain32f)
      return pxliApplyHaarClassifier_32f_C1R(src, srcStep, norm, normStep, mask, maskStep, roi,
                                             positive, threshold, s);
    return pxliApplyMixedHaarClassifier_32f_C1R(src, srcStep, tlt, tiltStep, norm, normStep, mask,
                                                maskStep, roi, positive, threshold, s);
  } else if constexpr (std::is_same_v<N, float>) {
    if (form == Apply::Plain32s32f)
      return pxliApplyHaarClassifier_32s32f_C1R(src, srcStep, norm, normStep, mask, maskStep, roi,
                                                positive, threshold, s);
    return pxliApplyMixedHaarClassifier_32s32f_C1R(src, srcStep, tlt, tiltStep, norm, normStep,
                                                   mask, maskStep, roi, positive, threshold, s);
  } else {
    if (form == Apply::Plain32s)
      return pxliApplyHaarClassifier_32s_C1RSfs(src, srcStep, norm, normStep, mask, maskStep, roi,
                                                positive, threshold, s, scaleFactor);
    return pxliApplyMixedHaarClassifier_32s_C1RSfs(src, srcStep, tlt, tiltStep, norm, normStep,
                                                   mask, maskStep, roi, positive, threshold, s,
                                                   scaleFactor);
  }
}

}  // namespace haartest
