// The Gaussian-mixture foreground model: five weighted Gaussian components
// a pixel, matched, updated, reordered and read out in double precision,
// one pixel at a time in the calling thread.
#include "core/pxl_internal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/image_copy.h"
#include "core/vector_copy.h"
#include "motion/foreground/model_state.h"

namespace {

namespace fg = pxl::foreground;

// Sizes the per-pixel block and fixes its stride, so creation and update both step by this
// constant.
constexpr int kComponents = 5;
constexpr int kWindow = 200;
constexpr double kBackgroundShare = 0.7;
// Counted in standard deviations and squared before use, so the match test needs no square root.
constexpr double kMatchDistance = 2.5;
// A standard deviation of 30, so on one channel a replaced component matches values less than 75
// from its mean.
constexpr double kNewVariance = 900.0;
constexpr double kFirstVariance = 12.5;

template <int C>
struct Component {
  int32_t count;  // frames matched; 0: a free component
  // Outside the window branch this equals count divided by the pixel's total count.
  double weight;
  double var[C];  // channels in memory order
  double mean[C];
};

}  // namespace

// Opaque to callers. The component block holds kComponents components per
// pixel, pixel k (= y x width + x) at k x kComponents.
struct ForegroundGaussianState {
  uint8_t* background;  // the last update's background, width x channels a row
  int backgroundStep;
  uint8_t* mask;  // the last update's mask, width a row
  int maskStep;
  int window;
  int components;
  double backgroundShare;
  double matchDistance;
  double newVariance;
  // Kept as bytes because the component size depends on the channel count; it must be cast with
  // the C used at creation.
  uint8_t* block;
  int64_t frames;  // update calls since creation
  fg::Shape shape;
};

namespace {

// The variance and squared distance of a component over its channels, in
// the order ((c0 + c1) + c2).
template <int C>
double totalVariance(const Component<C>& c) {
  double v = c.var[0];
  for (int ch = 1; ch < C; ++ch) v += c.var[ch];
  return v;
}

template <int C>
double key(const Component<C>& c) {
  // Frequent, narrow components rank first: weight 0.5 gives 0.141 at variance 12.5 but 0.017 at
  // 900. Free components get 0 and so fall behind those in use.
  return c.count > 0 ? c.weight / std::sqrt(totalVariance(c)) : 0.0;
}

// One pixel: match, update, reorder, then the background value and the
// mask byte.
template <int C>
void updatePixel(const ForegroundGaussianState& s, Component<C>* comp, const uint8_t* px,
                 uint8_t* bg, uint8_t* maskByte) {
  constexpr int K = kComponents;
  double x[C];
  for (int ch = 0; ch < C; ++ch) x[ch] = px[ch];

  // Match: the first component, in stored order, within the distance.
  const double reach = s.matchDistance * s.matchDistance;
  // Marks the matched component with 1. If none matches it stays all zero, even after the last
  // slot is replaced, and the mask becomes 255.
  double m[K] = {};
  bool matched = false;
  for (int i = 0; i < K && !matched; ++i) {
    double d2 = (comp[i].mean[0] - x[0]) * (comp[i].mean[0] - x[0]);
    for (int ch = 1; ch < C; ++ch) d2 += (comp[i].mean[ch] - x[ch]) * (comp[i].mean[ch] - x[ch]);
    // Both sides are summed over the channels, so one limit covers the whole pixel. Count is not
    // consulted: a free one-channel component, with mean 0 and variance 12.5, has a limit of
    // 78.125 and matches values 0 to 8.
    if (totalVariance(comp[i]) * reach > d2) {
      m[i] = 1.0;
      matched = true;
    }
  }

  const double L = s.window;
  if (s.frames == s.window) {
    const double rate = 1.0 / L;
    for (int i = 0; i < K; ++i) {
      Component<C>& c = comp[i];
      c.weight = c.weight + (m[i] - c.weight) * rate;
      if (m[i] == 1.0) {
        // Uses the weight just updated. With window 200, a matched weight of 0.5 becomes 0.5025
        // and rho is 1 / 100.5, about 0.00995.
        const double rho = m[i] / (L * c.weight);
        for (int ch = 0; ch < C; ++ch) {
          // Taken before the mean moves, since the variance step below needs the distance from the
          // old mean.
          const double d = x[ch] - c.mean[ch];
          c.mean[ch] = d * rho + c.mean[ch];
          c.var[ch] = c.var[ch] + rho * (d * d - c.var[ch]);
        }
      }
    }
    if (!matched) {
      Component<C>& last = comp[K - 1];
      // Set before the sum, so the total is at least 1 and the division below is defined.
      last.count = 1;
      int64_t total = 0;
      for (int i = 0; i < K; ++i) total += comp[i].count;
      last.weight = 1.0 / static_cast<double>(total);
      for (int ch = 0; ch < C; ++ch) last.var[ch] = s.newVariance, last.mean[ch] = x[ch];
      for (int i = 0; i < K - 1; ++i) comp[i].weight *= (1.0 - rate);
    }
  } else {
    int64_t before = 0;
    for (int i = 0; i < K; ++i) before += comp[i].count;
    // Keeps each weight at count / total. Counts 3 and 1 give rate 1/5; if the first matches, 0.75
    // becomes 0.8 (4/5) and 0.25 becomes 0.2 (1/5).
    const double rate = 1.0 / (static_cast<double>(before) + 1.0);
    for (int i = 0; i < K; ++i) {
      Component<C>& c = comp[i];
      // Advanced before rho is formed, so a free component that matches gets rho 1: for pixel
      // value 6 its mean becomes 6 and its variance 36.
      c.count += static_cast<int32_t>(m[i]);
      c.weight = c.weight + (m[i] - c.weight) * rate;
      if (c.count > 0 && m[i] == 1.0) {
        const double rho = m[i] / static_cast<double>(c.count);
        for (int ch = 0; ch < C; ++ch) {
          const double d = x[ch] - c.mean[ch];
          // For a new state at 100 and a pixel of 104, rho is 1/2: the mean becomes 102 and the
          // variance 12.5 + 0.5 x (16 - 12.5) = 14.25.
          c.mean[ch] = c.mean[ch] + d * rho;
          c.var[ch] = c.var[ch] + rho * (d * d - c.var[ch]);
        }
      }
    }
    if (!matched) {
      // The last slot is overwritten whatever it held; the previous reordering normally leaves the
      // lowest key there.
      Component<C>& last = comp[K - 1];
      last.count = 1;
      for (int ch = 0; ch < C; ++ch) last.var[ch] = s.newVariance, last.mean[ch] = x[ch];
      int64_t total = 0;
      for (int i = 0; i < K; ++i) total += comp[i].count;
      // Replacing a component changes the total, so the weights are rebuilt from the counts. A new
      // state that misses its first pixel ends with 0.5 in slots 0 and 4, and the sort then moves
      // slot 4 up to slot 1.
      for (int i = 0; i < K; ++i)
        comp[i].weight = static_cast<double>(comp[i].count) / static_cast<double>(total);
    }
  }

  // Reorder: insertion sort by descending key; equal keys and NaN keys stay.
  double keys[K];
  for (int i = 0; i < K; ++i) keys[i] = key(comp[i]);
  for (int i = 1; i < K; ++i)
    for (int j = i; j > 0 && keys[j] > keys[j - 1]; --j) {
      std::swap(comp[j], comp[j - 1]);
      std::swap(keys[j], keys[j - 1]);
      // The match flag must travel with its component, because the mask loop below reads flags by
      // new rank.
      std::swap(m[j], m[j - 1]);
    }

  for (int ch = 0; ch < C; ++ch) {
    const double v = comp[0].mean[ch] + 0.5;  // means stay within 0 .. 255
    // The 0.5 added above makes this truncation round to nearest: 101.5 gives 102.
    bg[ch] = static_cast<uint8_t>(v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(v));
  }

  uint8_t result = 255;
  double sum = 0.0;
  for (int i = 0; i < K; ++i) {
    // Tested before the sum is checked, so the component that crosses the share still counts as
    // background. With weights 0.5, 0.3 and 0.2, a match in the first two gives 0; one in the
    // third gives 255, as the loop stops at 0.8.
    if (m[i] == 1.0) result = 0;
    sum += comp[i].weight;
    if (sum > s.backgroundShare) break;
  }
  *maskByte = result;
}

// The state goes last because the block pointers are read from it.
void release(ForegroundGaussianState* s) {
  pxlsFree(s->block);
  pxlsFree(s->background);
  pxlsFree(s->mask);
  pxlsFree(s);
}

// Builds the model from the first frame. The caller's pointer is set only once everything has
// succeeded.
template <int C>
StatusCode create(const uint8_t* src, int srcStep, RoiSize roi, const void* model,
                  ForegroundGaussianState** out) {
  if (const StatusCode st = fg::checkCreation(src, srcStep, roi, model, out, C)) return st;
  const int64_t pixels = fg::pixelsOf(roi);
  const int64_t bgBytes = fg::blockBytes(pixels, C);
  const int64_t maskBytes = fg::blockBytes(pixels, 1);
  const int64_t compBytes = fg::blockBytes(pixels, kComponents * sizeof(Component<C>));
  // A negative size marks failure and is caught before anything is allocated.
  if (bgBytes < 0 || maskBytes < 0 || compBytes < 0) return StatusNoMemory;

  auto* s = reinterpret_cast<ForegroundGaussianState*>(
      pxlsMalloc_8u(static_cast<int>(sizeof(ForegroundGaussianState))));
  if (!s) return StatusNoMemory;
  pxlsSet_8u(0, reinterpret_cast<uint8_t*>(s), static_cast<int>(sizeof(*s)));
  s->window = kWindow;
  s->components = kComponents;
  s->backgroundShare = kBackgroundShare;
  s->matchDistance = kMatchDistance;
  s->newVariance = kNewVariance;
  // Sizes and pointers pair up by position. On failure only the state is freed here; partial
  // blocks are left to allocateAll.
  if (!fg::allocateAll({bgBytes, maskBytes, compBytes}, {&s->background, &s->mask, &s->block})) {
    pxlsFree(s);
    return StatusNoMemory;
  }
  // Rows are packed without padding; update relies on these steps.
  s->backgroundStep = roi.width * C;
  s->maskStep = roi.width;
  s->shape = {roi.width, roi.height, C};

  auto* comp = reinterpret_cast<Component<C>*>(s->block);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = pxl::rowAt(src, srcStep, y);
    for (int x = 0; x < roi.width; ++x, comp += kComponents) {
      for (int i = 0; i < kComponents; ++i) {
        Component<C>& c = comp[i];
        // Component 0 starts as one observation of the first frame with full weight; the others
        // start free.
        c.count = i == 0 ? 1 : 0;
        c.weight = i == 0 ? 1.0 : 0.0;
        for (int ch = 0; ch < C; ++ch) {
          c.var[ch] = kFirstVariance;
          c.mean[ch] = i == 0 ? row[C * x + ch] : 0.0;
        }
      }
    }
  }
  // The background and mask buffers are not filled here; an update writes every pixel of both
  // before copying them out.
  s->frames = 0;
  *out = s;
  return StatusOk;
}

template <int C>
StatusCode update(const uint8_t* src, int srcStep, uint8_t* ref, int refStep, uint8_t* dst,
                  int dstStep, RoiSize roi, ForegroundGaussianState* s) {
  // Must come first, since the next check reads the state's shape.
  if (const StatusCode st = pxl::motion::pointersAndSize({src, ref, dst, s}, roi)) return st;
  if (const StatusCode st = fg::checkCall(srcStep, roi, s->shape, C)) return st;
  // Counted once per accepted call, before the pixels, so the first update sees 1 and a rejected
  // call changes nothing.
  ++s->frames;
  auto* comp = reinterpret_cast<Component<C>*>(s->block);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = pxl::rowAt(src, srcStep, y);
    uint8_t* bg = s->background + static_cast<ptrdiff_t>(s->backgroundStep) * y;
    uint8_t* mask = s->mask + static_cast<ptrdiff_t>(s->maskStep) * y;
    // Walks the components in the same row-major order as creation.
    for (int x = 0; x < roi.width; ++x, comp += kComponents)
      updatePixel<C>(*s, comp, row + C * x, bg + C * x, mask + x);
  }
  // Results reach the caller's images only after the whole frame has been read and processed.
  pxliCopy_8u_C1R(s->mask, s->maskStep, dst, dstStep, roi);
  if (C == 1)
    pxliCopy_8u_C1R(s->background, s->backgroundStep, ref, refStep, roi);
  else
    pxliCopy_8u_C3R(s->background, s->backgroundStep, ref, refStep, roi);
  return StatusOk;
}

StatusCode destroy(ForegroundGaussianState* s) {
  if (!s) return StatusNullPointer;
  release(s);
  return StatusOk;
}

}  // namespace

StatusCode pxliForegroundGaussianInitAlloc_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                                  const void* pModel,
                                                  ForegroundGaussianState** ppState) {
  return create<1>(pSrc, srcStep, roiSize, pModel, ppState);
}

StatusCode pxliForegroundGaussianInitAlloc_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                                  const void* pModel,
                                                  ForegroundGaussianState** ppState) {
  return create<3>(pSrc, srcStep, roiSize, pModel, ppState);
}

// pRef receives the background and pDst the mask. The state's recorded shape is checked against
// one channel.
StatusCode pxliForegroundGaussian_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pRef,
                                         int refStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
                                         ForegroundGaussianState* pState) {
  return update<1>(pSrc, srcStep, pRef, refStep, pDst, dstStep, roiSize, pState);
}

StatusCode pxliForegroundGaussian_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pRef,
                                         int refStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
                                         ForegroundGaussianState* pState) {
  return update<3>(pSrc, srcStep, pRef, refStep, pDst, dstStep, roiSize, pState);
}

StatusCode pxliForegroundGaussianFree_8u_C1R(ForegroundGaussianState* pState) {
  return destroy(pState);
}

// Same path as the one-channel version, as freeing does not depend on the component layout.
StatusCode pxliForegroundGaussianFree_8u_C3R(ForegroundGaussianState* pState) {
  return destroy(pState);
}
