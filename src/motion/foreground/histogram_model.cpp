// The histogram foreground model: change masks from two automatic
// thresholds (against the previous frame and against the background), a
// Bayes decision on per-pixel colour and co-occurrence tables, and the
// tables' learning from the caller's mask. One pixel at a time in the
// calling thread.
#include "core/pxl_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/image_copy.h"
#include "core/vector_copy.h"
#include "motion/foreground/model_state.h"

namespace {

namespace fg = pxl::foreground;

constexpr int kColourEntries = 25, kColourPrincipal = 15;
constexpr int kCoEntries = 40, kCoPrincipal = 25;
constexpr int kColourLevels = 128, kCoLevels = 64;
constexpr float kBackgroundRate = 0.1f;
constexpr float kTrainedRate = 0.005f;
constexpr float kUntrainedRate = 0.1f;
constexpr float kToleranceScale = 2.0f;
constexpr float kTrainedLevel = 0.9f;
constexpr double kMinThreshold = 10.0;

// A table entry: probability, background probability and the feature, C
// bytes of colour (C x 2: previous then current for a co-occurrence). An
// entry with probability 0 is empty.
template <int N>
struct Entry {
  float p;
  float pb;
  uint8_t f[N];
};

// Per pixel: the background priors and the trained flags of its tables.
struct PixelRecord {
  float colourPb;
  float coPb;
  uint8_t colourTrained;
  uint8_t coTrained;
};

}  // namespace

// Opaque to callers. Images are the creation size, `channels` bytes a
// pixel (the change masks one byte); tables of pixel k at k x entries.
struct ForegroundHistogramState {
  uint8_t* background;
  int backgroundStep;
  uint8_t* frameChange;
  int frameChangeStep;
  uint8_t* backgroundChange;
  int backgroundChangeStep;
  uint8_t* previous;
  int previousStep;
  PixelRecord* records;
  uint8_t* colourTables;
  uint8_t* coTables;
  int colourTolerance;
  int coTolerance;
  fg::Shape shape;
};

namespace {

// Tolerances derived in single precision and truncated: 256 x 2 / levels.
int toleranceFor(int levels) {
  return static_cast<int>(256.0f * kToleranceScale / static_cast<float>(levels));
}

// The threshold of one channel from the histogram of its absolute
// differences: the largest standard deviation of the upper tails k >= t,
// at least 10. Sums of integers below 2^53 are exact in double.
double thresholdOf(const double (&hist)[256]) {
  double best = kMinThreshold;
  int64_t n = static_cast<int64_t>(hist[255]);
  double s1 = 255.0 * hist[255], s2 = 255.0 * 255.0 * hist[255];
  for (int t = 254; t >= 0; --t) {
    n += static_cast<int64_t>(hist[t]);
    s1 += t * hist[t];
    s2 += double(t) * t * hist[t];
    const double count = n == 0 ? 1.0 : static_cast<double>(n);
    const double m = s1 / count;
    const double s = std::sqrt(s2 / count - m * m);
    if (s > best) best = s;
  }
  return best;
}

// A change mask: 255 where some channel differs from `other` by more than
// that channel's threshold.
template <int C>
void changeMask(const uint8_t* src, int srcStep, const uint8_t* other, int otherStep, uint8_t* mask,
                int maskStep, RoiSize roi) {
  pxliSet_8u_C1R(0, mask, maskStep, roi);
  for (int c = 0; c < C; ++c) {
    double hist[256] = {};
    for (int y = 0; y < roi.height; ++y) {
      const uint8_t* a = pxl::rowAt(src, srcStep, y);
      const uint8_t* b = pxl::rowAt(other, otherStep, y);
      for (int x = 0; x < roi.width; ++x) hist[std::abs(a[C * x + c] - b[C * x + c])] += 1.0;
    }
    const double t = thresholdOf(hist);
    for (int y = 0; y < roi.height; ++y) {
      const uint8_t* a = pxl::rowAt(src, srcStep, y);
      const uint8_t* b = pxl::rowAt(other, otherStep, y);
      uint8_t* m = pxl::rowAt(mask, maskStep, y);
      for (int x = 0; x < roi.width; ++x)
        if (static_cast<double>(std::abs(a[C * x + c] - b[C * x + c])) > t) m[x] = 255;
    }
  }
}

// Each of the first n channels of a within tol of b; sum of the distances.
template <int N>
bool within(const uint8_t* a, const uint8_t* b, int tol, int* distance) {
  int sum = 0;
  for (int i = 0; i < N; ++i) {
    const int d = std::abs(a[i] - b[i]);
    if (d > tol) return false;
    sum += d;
  }
  *distance = sum;
  return true;
}

// The Bayes decision over the principal entries above the trained rate
// whose first C feature bytes lie within tol of the pixel: 255 (foreground)
// when 2 x Pvb x prior <= Pv.
template <int C, int N>
uint8_t decide(const Entry<N>* table, int principal, const uint8_t* px, int tol, float prior) {
  float pv = 0.0f, pvb = 0.0f;
  for (int j = 0; j < principal && table[j].p > kTrainedRate; ++j) {
    int d;
    if (within<C>(table[j].f, px, tol, &d)) {
      pv += table[j].p;
      pvb += table[j].pb;
    }
  }
  return 2.0f * pvb * prior <= pv ? 255 : 0;
}

template <int C>
void classify(const ForegroundHistogramState& s, const uint8_t* src, int srcStep, uint8_t* dst,
              int dstStep, RoiSize roi) {
  changeMask<C>(src, srcStep, s.previous, s.previousStep, s.frameChange, s.frameChangeStep, roi);
  changeMask<C>(src, srcStep, s.background, s.backgroundStep, s.backgroundChange,
                s.backgroundChangeStep, roi);
  const auto* colour = reinterpret_cast<const Entry<C>*>(s.colourTables);
  const auto* co = reinterpret_cast<const Entry<2 * C>*>(s.coTables);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = pxl::rowAt(src, srcStep, y);
    const uint8_t* fc = s.frameChange + static_cast<ptrdiff_t>(s.frameChangeStep) * y;
    const uint8_t* bc = s.backgroundChange + static_cast<ptrdiff_t>(s.backgroundChangeStep) * y;
    uint8_t* out = pxl::rowAt(dst, dstStep, y);
    for (int x = 0; x < roi.width; ++x) {
      const int64_t k = static_cast<int64_t>(y) * roi.width + x;
      const PixelRecord& r = s.records[k];
      uint8_t v = 0;
      if (fc[x]) {
        v = r.coTrained
                ? decide<C>(co + k * kCoEntries, kCoPrincipal, row + C * x, s.coTolerance, r.coPb)
                : 255;
      } else if (bc[x] && r.colourTrained) {
        v = decide<C>(colour + k * kColourEntries, kColourPrincipal, row + C * x, s.colourTolerance,
                      r.colourPb);
      }
      out[x] = v;
    }
  }
}

// How one table learns a feature.
struct TableRule {
  int entries, principal, tolerance;
  bool stopAtEmpty;  // the search ends before the first empty entry
  bool flip;         // the prior becomes 1 - prior after a renormalisation
};

// One table update at rate a for a pixel whose caller's mask says
// background (bg) or not; prior is the table's background probability.
template <int N>
void learn(Entry<N>* t, const TableRule& rule, const uint8_t* feature, float a, bool bg,
           float& prior, uint8_t& trained) {
  const float keep = 1.0f - a;
  prior = prior * keep;
  if (bg) prior = prior + a;

  int winner = -1, best = 0;
  for (int j = 0; j < rule.entries; ++j) {
    if (rule.stopAtEmpty && t[j].p == 0.0f) break;
    t[j].p = t[j].p * keep;
    t[j].pb = t[j].pb * keep;
    if (static_cast<double>(t[j].p) < 1e-10) {
      t[j].p = t[j].pb = 0.0f;
      continue;
    }
    int d;
    if (within<N>(t[j].f, feature, rule.tolerance, &d) && (winner < 0 || d < best))
      winner = j, best = d;
  }
  int changed = winner;
  if (winner >= 0) {
    t[winner].p = t[winner].p + a;
    if (bg) t[winner].pb = t[winner].pb + a;
  } else {
    changed = rule.entries - 1;
    t[changed].p = a;
    t[changed].pb = a;
    for (int i = 0; i < N; ++i) t[changed].f[i] = feature[i];
  }
  // Forward to before the first entry whose probability is not above it.
  for (int j = 0; j < changed; ++j)
    if (t[j].p <= t[changed].p) {
      const Entry<N> moved = t[changed];
      for (int i = changed; i > j; --i) t[i] = t[i - 1];
      t[j] = moved;
      break;
    }

  float sum = 0.0f, sumBg = 0.0f;
  int used = 0;
  for (; used < rule.principal && t[used].p != 0.0f; ++used) sum += t[used].p, sumBg += t[used].pb;
  if (sum > kTrainedLevel) trained = 1;
  // Mostly foreground mass: re-estimate the background share of every
  // principal entry from the prior.
  if (sum - sumBg * prior > kTrainedLevel) {
    for (int j = 0; j < used; ++j) t[j].pb = (t[j].p - t[j].pb * prior) / (1.0f - prior);
    if (rule.flip) prior = 1.0f - prior;
  }
}

template <int C>
void learnFrame(ForegroundHistogramState& s, const uint8_t* src, int srcStep, const uint8_t* mask,
                int maskStep, RoiSize roi) {
  const TableRule coRule{kCoEntries, kCoPrincipal, s.coTolerance, true, false};
  const TableRule colourRule{kColourEntries, kColourPrincipal, s.colourTolerance, false, true};
  auto* colour = reinterpret_cast<Entry<C>*>(s.colourTables);
  auto* co = reinterpret_cast<Entry<2 * C>*>(s.coTables);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* cur = pxl::rowAt(src, srcStep, y);
    const uint8_t* f = pxl::rowAt(mask, maskStep, y);
    const uint8_t* fc = s.frameChange + static_cast<ptrdiff_t>(s.frameChangeStep) * y;
    const uint8_t* bc = s.backgroundChange + static_cast<ptrdiff_t>(s.backgroundChangeStep) * y;
    const uint8_t* prev = s.previous + static_cast<ptrdiff_t>(s.previousStep) * y;
    uint8_t* bgRow = s.background + static_cast<ptrdiff_t>(s.backgroundStep) * y;
    for (int x = 0; x < roi.width; ++x) {
      const int64_t k = static_cast<int64_t>(y) * roi.width + x;
      PixelRecord& r = s.records[k];
      const bool bg = f[x] == 0;
      if (fc[x] || !r.coTrained) {
        uint8_t feature[2 * C];
        for (int c = 0; c < C; ++c) feature[c] = prev[C * x + c], feature[C + c] = cur[C * x + c];
        const float a = fc[x] && r.coTrained ? kTrainedRate : kUntrainedRate;
        learn(co + k * kCoEntries, coRule, feature, a, bg, r.coPb, r.coTrained);
      }
      if (!fc[x]) {
        const float a = r.colourTrained ? kTrainedRate : kUntrainedRate;
        learn(colour + k * kColourEntries, colourRule, cur + C * x, a, bg, r.colourPb,
              r.colourTrained);
      }
      if (bg) {
        uint8_t* b = bgRow + C * x;
        if (!fc[x] && !bc[x]) {
          for (int c = 0; c < C; ++c) {
            const float v = (1.0f - kBackgroundRate) * static_cast<float>(b[c]) +
                            kBackgroundRate * static_cast<float>(cur[C * x + c]);
            b[c] = static_cast<uint8_t>(v);
          }
        } else {
          for (int c = 0; c < C; ++c) b[c] = cur[C * x + c];
        }
      }
    }
  }
}

StatusCode copyImage(int channels, const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                     RoiSize roi) {
  return channels == 1 ? pxliCopy_8u_C1R(src, srcStep, dst, dstStep, roi)
                       : pxliCopy_8u_C3R(src, srcStep, dst, dstStep, roi);
}

void release(ForegroundHistogramState* s) {
  pxlsFree(s->colourTables);
  pxlsFree(s->coTables);
  pxlsFree(s->records);
  pxlsFree(s->frameChange);
  pxlsFree(s->backgroundChange);
  pxlsFree(s->background);
  pxlsFree(s->previous);
  pxlsFree(s);
}

template <int C>
StatusCode create(const uint8_t* src, int srcStep, RoiSize roi, const void* model,
                  ForegroundHistogramState** out) {
  if (const StatusCode st = fg::checkCreation(src, srcStep, roi, model, out, C)) return st;
  const int64_t pixels = fg::pixelsOf(roi);
  const int64_t sizes[] = {fg::blockBytes(pixels, sizeof(PixelRecord)),
                           fg::blockBytes(pixels, kColourEntries * sizeof(Entry<C>)),
                           fg::blockBytes(pixels, kCoEntries * sizeof(Entry<2 * C>)),
                           fg::blockBytes(pixels, 1),
                           fg::blockBytes(pixels, 1),
                           fg::blockBytes(pixels, C),
                           fg::blockBytes(pixels, C)};
  for (int64_t b : sizes)
    if (b < 0) return StatusNoMemory;

  auto* s = reinterpret_cast<ForegroundHistogramState*>(
      pxlsMalloc_8u(static_cast<int>(sizeof(ForegroundHistogramState))));
  if (!s) return StatusNoMemory;
  pxlsSet_8u(0, reinterpret_cast<uint8_t*>(s), static_cast<int>(sizeof(*s)));
  uint8_t* records = nullptr;
  if (!fg::allocateAll({sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6]},
                       {&records, &s->colourTables, &s->coTables, &s->frameChange,
                        &s->backgroundChange, &s->background, &s->previous})) {
    pxlsFree(s);
    return StatusNoMemory;
  }
  s->records = reinterpret_cast<PixelRecord*>(records);
  // Records and tables start empty; the change masks start clear, so an
  // update before the first classification learns every pixel as still.
  for (int i = 0; i < 5; ++i) {
    uint8_t* const blocks[] = {records, s->colourTables, s->coTables, s->frameChange,
                               s->backgroundChange};
    pxlsSet_8u(0, blocks[i], static_cast<int>(sizes[i]));
  }
  s->backgroundStep = s->previousStep = roi.width * C;
  s->frameChangeStep = s->backgroundChangeStep = roi.width;
  s->colourTolerance = toleranceFor(kColourLevels);
  s->coTolerance = toleranceFor(kCoLevels);
  s->shape = {roi.width, roi.height, C};
  copyImage(C, src, srcStep, s->background, s->backgroundStep, roi);
  copyImage(C, src, srcStep, s->previous, s->previousStep, roi);
  *out = s;
  return StatusOk;
}

template <int C>
StatusCode classifyFrame(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi,
                         ForegroundHistogramState* s) {
  if (const StatusCode st = pxl::motion::pointersAndSize({src, dst, s}, roi)) return st;
  if (const StatusCode st = fg::checkCall(srcStep, roi, s->shape, C)) return st;
  classify<C>(*s, src, srcStep, dst, dstStep, roi);
  return StatusOk;
}

template <int C>
StatusCode updateFrame(const uint8_t* src, int srcStep, const uint8_t* mask, int maskStep,
                       uint8_t* ref, int refStep, RoiSize roi, ForegroundHistogramState* s) {
  if (const StatusCode st = pxl::motion::pointersAndSize({src, mask, ref, s}, roi)) return st;
  if (const StatusCode st = fg::checkCall(srcStep, roi, s->shape, C)) return st;
  learnFrame<C>(*s, src, srcStep, mask, maskStep, roi);
  copyImage(C, src, srcStep, s->previous, s->previousStep, roi);
  copyImage(C, s->background, s->backgroundStep, ref, refStep, roi);
  return StatusOk;
}

StatusCode destroy(ForegroundHistogramState* s) {
  if (!s) return StatusNullPointer;
  release(s);
  return StatusOk;
}

}  // namespace

StatusCode pxliForegroundHistogramInitAlloc_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                   RoiSize roiSize, const void* pModel,
                                                   ForegroundHistogramState** ppState) {
  return create<1>(pSrc, srcStep, roiSize, pModel, ppState);
}

StatusCode pxliForegroundHistogramInitAlloc_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                   RoiSize roiSize, const void* pModel,
                                                   ForegroundHistogramState** ppState) {
  return create<3>(pSrc, srcStep, roiSize, pModel, ppState);
}

StatusCode pxliForegroundHistogram_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RoiSize roiSize,
                                          ForegroundHistogramState* pState) {
  return classifyFrame<1>(pSrc, srcStep, pDst, dstStep, roiSize, pState);
}

StatusCode pxliForegroundHistogram_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RoiSize roiSize,
                                          ForegroundHistogramState* pState) {
  return classifyFrame<3>(pSrc, srcStep, pDst, dstStep, roiSize, pState);
}

StatusCode pxliForegroundHistogramUpdate_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                const uint8_t* pMask, int maskStep, uint8_t* pRef,
                                                int refStep, RoiSize roiSize,
                                                ForegroundHistogramState* pState) {
  return updateFrame<1>(pSrc, srcStep, pMask, maskStep, pRef, refStep, roiSize, pState);
}

StatusCode pxliForegroundHistogramUpdate_8u_C3R(const uint8_t* pSrc, int srcStep,
                                                const uint8_t* pMask, int maskStep, uint8_t* pRef,
                                                int refStep, RoiSize roiSize,
                                                ForegroundHistogramState* pState) {
  return updateFrame<3>(pSrc, srcStep, pMask, maskStep, pRef, refStep, roiSize, pState);
}

StatusCode pxliForegroundHistogramFree_8u_C1R(ForegroundHistogramState* pState) {
  return destroy(pState);
}

StatusCode pxliForegroundHistogramFree_8u_C3R(ForegroundHistogramState* pState) {
  return destroy(pState);
}
