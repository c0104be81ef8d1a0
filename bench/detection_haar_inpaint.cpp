// Object detection and restoration: one Haar stage of 10, 50 and 200
// classifiers over every window of 640x480 and 1920x1080 integral images
// (plain 32f, plain 32s32f and mixed 32f forms, all windows masked in), and
// inpainting of a 1-megapixel image (1024x1024, one and three channels, both
// methods, radius 3) with 1%, 5% and 10% of its pixels in round holes. The
// inpainting state is built once outside the timing.
#include <cmath>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// A stage of n classifiers of 2 or 3 rectangles within a 24x24 window.
HaarClassifierState* stage(int n, bool tiltSome) {
  // With a fixed seed, equal n gives equal rectangles in each form, and a longer stage begins with
  // the same classifiers as a shorter one.
  std::mt19937 g(7);
  std::vector<ImageRect> rects;
  std::vector<float> weights, thr, v1, v2;
  std::vector<int> counts;
  for (int i = 0; i < n; ++i) {
    const int k = 2 + static_cast<int>(g() % 2);
    for (int r = 0; r < k; ++r) {
      const int w = 1 + static_cast<int>(g() % 6), h = 1 + static_cast<int>(g() % 6);
      // Offsets reach at most 6 + 7 = 13 and sides at most 6, so an upright rectangle ends by 19,
      // inside the window.
      rects.push_back({h + static_cast<int>(g() % 8), w + static_cast<int>(g() % 8), w, h});
      // The first rectangle counts negatively and the others doubly, so a feature is a weighted
      // difference of areas.
      weights.push_back(r == 0 ? -1.0f : 2.0f);
    }
    thr.push_back(static_cast<float>(g() % 200) - 100.0f);
    v1.push_back(0.3f);
    v2.push_back(-0.2f);
    counts.push_back(k);
  }
  HaarClassifierState* s = nullptr;
  // The rectangles and weights lie flat, one classifier after another; counts tells how many
  // belong to each. The state is allocated here and passes to the caller, who must free it.
  pxliHaarClassifierInitAlloc_32f(&s, rects.data(), weights.data(), thr.data(), v1.data(),
                                  v2.data(), counts.data(), n);
  if (tiltSome) {
    std::vector<uint8_t> mask(n);
    // Marks classifiers 0, 4, 8 and so on: three of a stage of 10.
    for (int i = 0; i < n; ++i) mask[i] = i % 4 == 0;
    pxliTiltHaarFeatures_32f(mask.data(), 1, s);
  }
  return s;
}

// The values travel as the fourth benchmark argument and are cast back in BM_HaarStage.
enum Form { kPlain32f, kPlain32s32f, kMixed32f };

void BM_HaarStage(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
  const Form form = static_cast<Form>(state.range(3));
  HaarClassifierState* s = stage(n, form == kMixed32f);
  // Windows start at each of the w x h positions, so the image needs a margin beyond them; 32
  // covers the 23 further pixels a 24-wide window reaches.
  const int iw = w + 32, ih = h + 32;
  std::vector<uint8_t> img(static_cast<size_t>(iw) * ih);
  std::mt19937 g(3);
  for (auto& p : img) p = static_cast<uint8_t>(g());
  // Integral images are larger than their source, hence the extra columns and rows. For w = 640 a
  // row holds 674 values.
  std::vector<float> integ(static_cast<size_t>(iw + 2) * (ih + 2)),
      tilt(static_cast<size_t>(iw + 2) * (ih + 2)), norm(static_cast<size_t>(w) * h, 1.0f);
  std::vector<int32_t> integ32(integ.size());
  // One step in bytes serves all three integral images, as float and int32_t are both four bytes
  // wide.
  const int fstep = 4 * (iw + 2);
  pxliIntegral_8u32f_C1R(img.data(), iw, integ.data(), fstep, {iw, ih}, 0.0f);
  pxliIntegral_8u32s_C1R(img.data(), iw, integ32.data(), fstep, {iw, ih}, 0);
  pxliTiltedIntegral_8u32f_C1R(img.data(), iw, tilt.data(), fstep, {iw, ih}, 0.0f);
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
  int kept = 0;
  for (auto _ : state) {
    // The call gets the mask as writable memory, so it is set again to start each iteration with
    // all windows in. This fill is part of the measured time.
    std::fill(mask.begin(), mask.end(), 1);
    // The stage threshold of -1e9 is far below any possible sum: 200 classifiers at -0.2 give -40.
    // Windows are therefore not rejected, and the work stays the same between iterations.
    if (form == kPlain32f)
      pxliApplyHaarClassifier_32f_C1R(integ.data(), fstep, norm.data(), 4 * w, mask.data(), w,
                                      {w, h}, &kept, -1e9f, s);
    else if (form == kPlain32s32f)
      pxliApplyHaarClassifier_32s32f_C1R(integ32.data(), fstep, norm.data(), 4 * w, mask.data(), w,
                                         {w, h}, &kept, -1e9f, s);
    else
      pxliApplyMixedHaarClassifier_32f_C1R(integ.data(), fstep, tilt.data(), fstep, norm.data(),
                                           4 * w, mask.data(), w, {w, h}, &kept, -1e9f, s);
    benchmark::DoNotOptimize(kept);
  }
  pxliHaarClassifierFree_32f(s);
  state.counters["windows/s"] =
      benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HaarStage)
    ->ArgsProduct({{640}, {480}, {10, 50, 200}, {kPlain32f, kPlain32s32f, kMixed32f}})
    ->ArgsProduct({{1920}, {1080}, {10, 50, 200}, {kPlain32f}})
    ->ArgNames({"w", "h", "classifiers", "form"})
    ->UseRealTime();

void BM_Inpaint(benchmark::State& state) {
  const int w = 1024, h = 1024;
  const int percent = int(state.range(0)), channels = int(state.range(1)),
            method = int(state.range(2));
  // Round holes of radius 6 until the share is reached.
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  std::mt19937 g(11);
  int64_t holes = 0;
  // Compared in integers, without rounding: 1% of 1048576 pixels stops at the first count of 10486
  // or more. The last hole can overshoot by less than its own 113 pixels.
  while (holes * 100 < int64_t(w) * h * percent) {
    const int cx = static_cast<int>(g() % w), cy = static_cast<int>(g() % h);
    // The bounds are clamped, so a hole centred near the border is cut off there.
    for (int y = std::max(cy - 6, 0); y <= std::min(cy + 6, h - 1); ++y)
      for (int x = std::max(cx - 6, 0); x <= std::min(cx + 6, w - 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 36 && !mask[size_t(y) * w + x]) {
          // Pixels already set are skipped, so overlapping holes count once and the share stays
          // true.
          mask[size_t(y) * w + x] = 255;
          ++holes;
        }
  }
  std::vector<float> dist(mask.size());
  const float metrics[2] = {1.0f, 1.4142135f};
  // Known pixels are zero in the mask, so the map gives each hole pixel its approximate distance
  // to the nearest known one. The costs are 1 for a straight step and the root of 2 for a diagonal
  // one.
  pxliDistanceTransform_3x3_8u32f_C1R(mask.data(), w, dist.data(), 4 * w, {w, h}, metrics);
  InpaintState* s = nullptr;
  (channels == 1 ? pxliInpaintInitAlloc_8u_C1R : pxliInpaintInitAlloc_8u_C3R)(
      &s, dist.data(), 4 * w, mask.data(), w, {w, h}, 3.0f, method);
  std::vector<uint8_t> src(mask.size() * channels), dst(src.size());
  // x counts samples, not pixels, so three-channel rows are filled too. The wave stays between 28
  // and 228 and fits a byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * channels; ++x)
      src[size_t(y) * w * channels + x] =
          static_cast<uint8_t>(128 + 100 * std::sin((x + y) / 50.0));
  for (auto _ : state) {
    (channels == 1 ? pxliInpaint_8u_C1R : pxliInpaint_8u_C3R)(src.data(), w * channels, dst.data(),
                                                              w * channels, {w, h}, s);
    benchmark::ClobberMemory();
  }
  pxliInpaintFree_8u_C1R(s);
  // Counts hole pixels only, so rates for different percentages compare the cost per filled pixel.
  state.counters["filled/s"] =
      benchmark::Counter(double(holes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Inpaint)
    ->ArgsProduct({{1, 5, 10}, {1, 3}, {0, 1}})
    ->ArgNames({"percent", "channels", "method"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
