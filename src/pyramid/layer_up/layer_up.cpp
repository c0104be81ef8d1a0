// The step up a pyramid by weighted spreading: every source sample, mirrored
// beyond the edges, is placed at i x rate and spreads its value over the
// pixels within kerSize / 2 of that position with the kernel interpolated
// between its taps; each pixel is then divided by the weight it received.
// Rows first, then columns, in the calling thread.
#include "core/size_math.h"
#include "core/align.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/copy_with_border.h"
#include "core/lanes.h"
#include "core/scratch.h"
#include "core/team.h"
#include "pyramid/layer_checks.h"
#include "pyramid/layer_down/layer_down_state.h"
#include "pyramid/octave/team_rings.h"
#include "pyramid/pyramid_sizes.h"

struct PyramidLayerUpState {
  void* pKernel;  // kerSize normalised taps (int16 Q13 or float), 32-byte aligned
  void* pBuffer;  // the work buffer, 32-byte aligned, behind the taps
  int32_t kerSize;
  int32_t dataType;
  RoiSize roiSize;  // the largest destination served
  int32_t mode;     // always 2
  float rate;
  int32_t channels;
  float* pTapsF;  // the taps as floats (the integer types' Q13 values)
};

namespace {

using namespace pxl::pyramid;
using pxl::rowAt;

constexpr int kStrip = 64;  // destination elements per pass of the column spreading

// Integer taps: S4 = 4 k[c] + 8 k[i] (i < c) in single precision, each tap
// trunc(4 k / (S4 / 2) x 8192 + 0.5) halved (arithmetically); unchanged when
// S4 is 0. False when a tap does not fit 16 bits before the halving.
bool layerUpTaps(const int16_t* k, int kerSize, int16_t* out) {
  const int c = kerSize / 2;
  float s4 = static_cast<float>(4 * k[c]);
  for (int i = 0; i < c; ++i) s4 += static_cast<float>(8 * k[i]);
  const bool scale = std::fabs(s4) > FLT_MIN;
  const float half = s4 * 0.5f;
  for (int i = 0; i <= c; ++i) {
    int32_t t = k[i];
    if (scale) {
      const float v = static_cast<float>(4 * k[i]) / half * 8192.0f + 0.5f;
      if (!(v > -32769.0f && v < 32768.0f)) return false;
      t = static_cast<int32_t>(v) >> 1;
    }
    if (out) out[i] = out[kerSize - 1 - i] = static_cast<int16_t>(t);
  }
  return true;
}

struct Buffers {
  int64_t wRow, wCol, spread, acc, total;
};

// Work buffer of a state for destinations up to w x h: the weight lines of
// both axes, the row-spread image (one row per bordered source row) and the
// column accumulators of one strip.
Buffers buffersFor(RoiSize roi, int kerSize, int ch) {
  const int64_t c = kerSize / 2, w = roi.width, h = roi.height;
  Buffers b;
  b.wRow = 0;
  b.wCol = b.wRow + static_cast<int64_t>(pxl::alignUp(4 * w, 32));
  b.spread = b.wCol + static_cast<int64_t>(pxl::alignUp(4 * h, 32));
  b.acc = b.spread + static_cast<int64_t>(pxl::alignUp(4 * (h + 2 * c) * ch * w, 32));
  b.total = b.acc + 8 * kStrip * h;
  return b;
}

template <class Tap>
StatusCode layerUpInitAlloc(PyramidLayerUpState** ppState, RoiSize roi, float rate,
                            const Tap* pKernel, int kerSize, int mode, int dataType, int ch) {
  if (const StatusCode s = checkStateArgs(ppState, pKernel, roi, rate, kerSize, mode, dataType, ch))
    return s;
  constexpr bool isFloat = std::is_same_v<Tap, float>;
  if constexpr (!isFloat) {
    if (!layerUpTaps(pKernel, kerSize, nullptr)) return StatusBadArgument;
  }
  const int64_t offTaps = pxl::alignUp(sizeof(PyramidLayerUpState), 32);
  const int64_t offTapsF = offTaps + pxl::alignUp(sizeof(Tap) * kerSize, 32);
  const int64_t offBuf = offTapsF + pxl::alignUp(sizeof(float) * kerSize, 32);
  // The spread image's product of four sizes is checked on its own: for
  // the largest regions it leaves the 64-bit range, and a wrapped total must
  // never size the block.
  const pxl::Bytes spread = (pxl::Bytes(roi.height) + 2 * (kerSize / 2)) * 4 * ch * roi.width;
  if (!spread.fitsInt()) return StatusNoMemory;
  const int64_t total = offBuf + buffersFor(roi, kerSize, ch).total + 32;
  if (total > INT32_MAX) return StatusNoMemory;
  uint8_t* block = pxlsMalloc_8u(static_cast<int>(total));
  if (!block) return StatusNoMemory;
  uint8_t* base = pxl::alignUpPtr(block, 32);
  auto* st = reinterpret_cast<PyramidLayerUpState*>(block);
  auto* taps = reinterpret_cast<Tap*>(base + offTaps);
  if constexpr (isFloat)
    layerDownTaps(pKernel, kerSize, taps);  // the same rule for float taps
  else
    layerUpTaps(pKernel, kerSize, taps);
  st->pKernel = taps;
  st->pTapsF = reinterpret_cast<float*>(base + offTapsF);
  for (int i = 0; i < kerSize; ++i) st->pTapsF[i] = static_cast<float>(taps[i]);
  st->pBuffer = base + offBuf;
  st->kerSize = kerSize;
  st->dataType = dataType;
  st->roiSize = roi;
  st->mode = 2;
  st->rate = rate;
  st->channels = ch;
  *ppState = st;
  return asymmetric(pKernel, kerSize) ? StatusWarnAsymmetricKernel : StatusOk;
}

// Where sample i lands: p = i x rate, p0 its floor (for p > -100), f the
// fraction; a fraction of (about) zero spreads the taps themselves.
struct Landing {
  int p0;
  float f;
  bool frac;
};

inline Landing landing(int i, float rate) {
  const float p = static_cast<float>(i) * rate;
  const int p0 = static_cast<int>(p + 100.0f) - 100;
  const float f = p - static_cast<float>(p0);
  return Landing{p0, f, std::fabs(f) > FLT_MIN};
}

// Visits the pixels x in [0, n) that sample i reaches, with their weight:
// fn(x, weight, tapIndex) where tapIndex >= 0 marks a sample on a pixel
// (weight = that tap) and -1 an interpolated weight.
template <class Fn>
inline void spread(const Landing& l, const float* tf, int c, int cOnPixel, int n, Fn&& fn) {
  if (l.frac) {
    const float g = 1.0f - l.f;
    for (int t = 1 - c; t <= c; ++t) {
      const int x = l.p0 + t;
      if (x < 0 || x >= n) continue;
      fn(x, tf[c + t - 1] * l.f + tf[c + t] * g, -1, t);
    }
  } else {
    for (int t = -cOnPixel; t <= cOnPixel; ++t) {
      const int x = l.p0 + t;
      if (x < 0 || x >= n) continue;
      fn(x, tf[c + t], c + t, t);
    }
  }
}

// The weight line of one axis, from exactly the samples spread on it
// (-m .. samples + m - 1), then turned into reciprocals num / W where the
// weight is above the smallest normal float (others stay as they are).
void weightLine(float* W, int n, int samples, int m, float rate, const float* tf, int c,
                int cOnPixel, float num) {
  std::fill(W, W + n, 0.0f);
  for (int i = -m; i < samples + m; ++i) {
    const Landing l = landing(i, rate);
    if (l.frac) {
      const float g = 1.0f - l.f;
      for (int t = 1 - c; t <= c; ++t) {
        const int x = l.p0 + t;
        if (x >= 0 && x < n) W[x] = (tf[c + t - 1] * l.f + W[x]) + tf[c + t] * g;
      }
    } else {
      spread(l, tf, c, cOnPixel, n, [&](int x, float w, int, int) { W[x] += w; });
    }
  }
  for (int x = 0; x < n; ++x)
    if (std::fabs(W[x]) > FLT_MIN) W[x] = num / W[x];
}

template <class T>
struct UpArith;
template <>
struct UpArith<uint8_t> {
  using Spread =
      int32_t;  // the row-spread image: pixel values with 7 fractional bits after the rows
  using Acc = int64_t;
  static constexpr float num = 32768.0f;
};
template <>
struct UpArith<uint16_t> {
  using Spread = float;
  using Acc = float;
  static constexpr float num = 1.0f;
};
template <>
struct UpArith<float> {
  using Spread = float;
  using Acc = float;
  static constexpr float num = 1.0f;
};

template <class T, int CH>
T* borderedCopy(const T* pSrc, int srcStep, RoiSize roi, int c) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    const uint8_t zero[3] = {0, 0, 0};
    return CH == 1 ? ownCopyWithBorder_8u_C1R(pSrc, srcStep, roi, 3, 0, c, c, c, c)
                   : ownCopyWithBorder_8u_C3R(pSrc, srcStep, roi, 3, zero, c, c, c, c);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    const uint16_t zero[3] = {0, 0, 0};
    return CH == 1 ? ownCopyWithBorder_16u_C1R(pSrc, srcStep, roi, 3, 0, c, c, c, c)
                   : ownCopyWithBorder_16u_C3R(pSrc, srcStep, roi, 3, zero, c, c, c, c);
  } else {
    const float zero[3] = {0, 0, 0};
    return CH == 1 ? ownCopyWithBorder_32f_C1R(pSrc, srcStep, roi, 3, 0.0f, c, c, c, c)
                   : ownCopyWithBorder_32f_C3R(pSrc, srcStep, roi, 3, zero, c, c, c, c);
  }
}

// Exact 32-bit products of four lanes whose products fit 32 bits (the low
// halves of the unsigned 64-bit products are the signed ones).
inline __m128i mulLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The 8u column spreading of one strip in 32-bit lanes, for strips whose
// every partial sum is known to stay within 2^30: the sums are then the
// exact 64-bit ones, and every conversion and rounding is the plain loop's.
// add(y, w, tap) adds source row u to accumulator row y; finish writes the
// destination rows.
struct Strip8u32 {
  int32_t* acc;
  int sw;  // elements
  void add(int32_t* a, const int32_t* u, float w, int tapValue, bool onPixel) const {
    using L = pxl::Lanes<int32_t>;
    if (onPixel) {
      const __m128i t = _mm_set1_epi32(tapValue);
      int s = 0;
      for (; s + 4 <= sw; s += 4)
        L::store(a + s, L::add(L::load(a + s), mulLow32(L::load(u + s), t)));
      for (; s < sw; ++s) a[s] += u[s] * tapValue;
    } else {
      const __m128 vw = _mm_set1_ps(w);
      int s = 0;
      for (; s + 4 <= sw; s += 4)
        L::store(a + s, L::add(L::load(a + s),
                               _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(L::load(u + s)), vw))));
      for (; s < sw; ++s) a[s] += static_cast<int32_t>(static_cast<float>(u[s]) * w);
    }
  }
  // (a x wCol + 2^21) truncated, >> 22, limited to 0..255; a value beyond
  // +-2^30 lands outside 0..255 either way.
  void finish(const int32_t* a, float wc, uint8_t* d) const {
    const __m128 vw = _mm_set1_ps(wc), bias = _mm_set1_ps(2097152.0f);
    const __m128 hi = _mm_set1_ps(1073741824.0f), lo = _mm_set1_ps(-1073741824.0f);
    auto q = [&](int s) {
      const __m128 v =
          _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(pxl::Lanes<int32_t>::load(a + s)), vw), bias);
      return _mm_srai_epi32(_mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(v, hi), lo)), 22);
    };
    int s = 0;
    for (; s + 8 <= sw; s += 8) {
      const __m128i p = _mm_packs_epi32(q(s), q(s + 4));
      pxl::storeLowBytes(d + s, _mm_packus_epi16(p, p));
    }
    for (; s < sw; ++s) {
      const float v =
          std::clamp(static_cast<float>(a[s]) * wc + 2097152.0f, -1073741824.0f, 1073741824.0f);
      d[s] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(v) >> 22, 0, 255));
    }
  }
};

// The largest sum of absolute weights a pixel of one axis takes from the
// samples spread on it (as weightLine spreads them), or -1 when the scratch
// line cannot be had. With `scale` (the row weights), each pixel's sum is
// first turned into a bound of its 8u row-spread value: 255 per unit of
// weight, one per rounded contribution, times |scale| / 256, plus 2.
float absWeightBound(int n, int samples, int m, float rate, const float* tf, int c, int cOnPixel,
                     const float* scale) {
  float* A = pxlsMalloc_32f(n);
  if (!A) return -1.0f;
  std::fill(A, A + n, 0.0f);
  for (int i = -m; i < samples + m; ++i)
    spread(landing(i, rate), tf, c, cOnPixel, n,
           [&](int x, float w, int, int) { A[x] += std::fabs(w); });
  const float count = (2.0f * c + 2.0f) / rate + 2.0f;
  float top = 0.0f;
  for (int x = 0; x < n; ++x) {
    const float v =
        scale ? ((255.0f * A[x] * 1.001f + count) * std::fabs(scale[x]) + 128.0f) / 256.0f + 2.0f
              : A[x] * 1.001f;
    top = std::max(top, v);
  }
  pxlsFree(A);
  return top;
}

// Whether every 8u column sum stays within 2^30: the largest row-spread
// value times the largest absolute column weight.
bool bound32(RoiSize dst, RoiSize src, int m, float rate, const float* tf, int c, int cOnPixel,
             const float* wRow) {
  const float u = absWeightBound(dst.width, src.width, m, rate, tf, c, cOnPixel, wRow);
  const float w = absWeightBound(dst.height, src.height, m, rate, tf, c, cOnPixel, nullptr);
  return u >= 0.0f && w >= 0.0f && static_cast<double>(u) * w < 1073741824.0;
}

// The spreading along a row turned round: for every pixel x, the samples
// that reach it with their weight, in the order the samples are visited.
// Without its scratch block (ok() false) the caller scatters instead.
class RowGather {
 public:
  struct Entry {
    int32_t sample;
    float w;
    int32_t tap;
  };
  RowGather(int n, int samples, int m, float rate, const float* tf, int c, int cOnPixel) {
    int64_t total = 0;
    for (int i = -m; i < samples + m; ++i)
      spread(landing(i, rate), tf, c, cOnPixel, n, [&](int, float, int, int) { ++total; });
    const int64_t bytes = 4 * (static_cast<int64_t>(n) + 1) + 16 + total * sizeof(Entry);
    block_ = bytes <= INT32_MAX ? pxlsMalloc_8u(static_cast<int>(bytes)) : nullptr;
    if (!block_) return;
    start_ = reinterpret_cast<int32_t*>(block_);
    entries_ = reinterpret_cast<Entry*>(pxl::alignUpPtr(start_ + n + 1, 16));
    std::fill(start_, start_ + n + 1, 0);
    for (int i = -m; i < samples + m; ++i)
      spread(landing(i, rate), tf, c, cOnPixel, n,
             [&](int x, float, int, int) { ++start_[x + 1]; });
    for (int x = 0; x < n; ++x) start_[x + 1] += start_[x];
    int32_t* fill = pxlsMalloc_32s(n);
    if (!fill) {
      pxlsFree(block_);
      block_ = nullptr;
      return;
    }
    std::copy(start_, start_ + n, fill);
    for (int i = -m; i < samples + m; ++i)
      spread(landing(i, rate), tf, c, cOnPixel, n, [&](int x, float w, int tap, int) {
        entries_[fill[x]++] = Entry{i, w, tap};
      });
    pxlsFree(fill);
  }
  ~RowGather() { pxlsFree(block_); }
  RowGather(const RowGather&) = delete;
  RowGather& operator=(const RowGather&) = delete;
  bool ok() const { return block_ != nullptr; }
  const Entry* begin(int x) const { return entries_ + start_[x]; }

 private:
  uint8_t* block_ = nullptr;
  int32_t* start_ = nullptr;
  Entry* entries_ = nullptr;
};

// The row gather of four pixels at a time for the float spreads: slot q
// of a group holds, for each of its pixels, the bordered sample and weight
// of its q-th contribution, and a mask that is clear where the pixel has
// fewer contributions than the group's longest. A masked lane adds +0, which
// leaves its sum (+0 at the start, never -0 after) as it is.
class RowGather4 {
 public:
  struct Slot {
    int32_t sample[4];
    float w[4];
    int32_t mask[4];
    int32_t tap[4];      // the tap of a sample on the pixel (8u)
    int32_t onPixel[4];  // all ones for a sample on the pixel
    // When the four samples (channel k: each plus k) lie in the 16 bytes
    // from element base (+ k) of their row: the byte shuffle that puts
    // each one, widened to 32 bits, in its lane.
    int32_t base;
    int32_t windowed;
    uint8_t pick[16];
  };
  // elemSize: bytes per sample; rowElems: the elements of a bordered row.
  RowGather4(const RowGather& g, int n, int c, int ch, const int16_t* taps, int elemSize,
             int64_t rowElems)
      : groups_(g.ok() ? n / 4 : 0) {
    if (groups_ == 0) return;
    int64_t slots = 0;
    for (int q = 0; q < groups_; ++q) slots += longest(g, q);
    const int64_t bytes = 8 * (static_cast<int64_t>(groups_) + 1) + 16 + slots * sizeof(Slot);
    block_ = bytes <= INT32_MAX ? pxlsMalloc_8u(static_cast<int>(bytes)) : nullptr;
    if (!block_) return;
    first_ = reinterpret_cast<int32_t*>(block_);
    slots_ = reinterpret_cast<Slot*>(pxl::alignUpPtr(first_ + 2 * groups_ + 2, 16));
    int32_t at = 0;
    for (int q = 0; q < groups_; ++q) {
      const int count = longest(g, q);
      first_[q] = at;
      for (int k = 0; k < count; ++k) {
        Slot& s = slots_[at + k];
        // A lane without a sample reads the slot's first real one.
        int pad = 0;
        for (int l = 3; l >= 0; --l)
          if (g.begin(4 * q + l) + k < g.begin(4 * q + l + 1))
            pad = (c + g.begin(4 * q + l)[k].sample) * ch;
        for (int l = 0; l < 4; ++l) {
          const int x = 4 * q + l;
          const RowGather::Entry* e = g.begin(x) + k;
          const bool has = e < g.begin(x + 1);
          s.sample[l] = has ? (c + e->sample) * ch : pad;
          s.w[l] = has ? e->w : 0.0f;
          s.mask[l] = has ? -1 : 0;
          s.onPixel[l] = has && e->tap >= 0 ? -1 : 0;
          s.tap[l] = has && e->tap >= 0 && taps ? taps[e->tap] : 0;
        }
        const int lo = *std::min_element(s.sample, s.sample + 4);
        const int hi = *std::max_element(s.sample, s.sample + 4);
        const int window = 16 / elemSize;
        s.base = lo;
        s.windowed = hi - lo < window && lo + ch - 1 + window <= rowElems;
        for (int l = 0; l < 4; ++l)
          for (int i = 0; i < 4; ++i)
            s.pick[4 * l + i] =
                i < elemSize ? static_cast<uint8_t>((s.sample[l] - lo) * elemSize + i) : 0x80;
      }
      at += count;
    }
    first_[groups_] = at;
  }
  ~RowGather4() { pxlsFree(block_); }
  RowGather4(const RowGather4&) = delete;
  RowGather4& operator=(const RowGather4&) = delete;
  bool ok() const { return block_ != nullptr; }
  int groups() const { return groups_; }
  const Slot* begin(int q) const { return slots_ + first_[q]; }
  const Slot* end(int q) const { return slots_ + first_[q + 1]; }

 private:
  static int longest(const RowGather& g, int q) {
    int count = 0;
    for (int l = 0; l < 4; ++l)
      count = std::max(count, static_cast<int>(g.begin(4 * q + l + 1) - g.begin(4 * q + l)));
    return count;
  }
  int groups_ = 0;
  uint8_t* block_ = nullptr;
  int32_t* first_ = nullptr;
  Slot* slots_ = nullptr;
};

template <class T, int CH>
StatusCode layerUp(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, RoiSize dstRoi,
                   PyramidLayerUpState* st) {
  using A = UpArith<T>;
  using Spread = typename A::Spread;
  using Acc = typename A::Acc;
  if (const StatusCode s = checkStepArgs<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, st))
    return s;
  const float rate = st->rate;
  if (dstRoi.height < upMin(srcRoi.height, rate) || dstRoi.width < upMin(srcRoi.width, rate) ||
      dstRoi.height > upMax(srcRoi.height, rate) || dstRoi.width > upMax(srcRoi.width, rate))
    return StatusBadSize;
  if (dstRoi.width > st->roiSize.width || dstRoi.height > st->roiSize.height) return StatusBadSize;

  const int K = st->kerSize, c = K / 2;
  T* B = borderedCopy<T, CH>(pSrc, srcStep, srcRoi, c);
  if (!B) return StatusNoMemory;
  const int64_t bStep = static_cast<int64_t>(srcRoi.width + 2 * c) * CH;

  // A sample on a pixel reaches the outermost taps only when they are not 0.
  const auto* taps =
      static_cast<const std::conditional_t<std::is_same_v<T, float>, float, int16_t>*>(st->pKernel);
  uint8_t* buf = static_cast<uint8_t*>(st->pBuffer);
  const Buffers lay = buffersFor(st->roiSize, K, CH);
  const float* tfp = st->pTapsF;
  const int cOnPixel = taps[0] == 0 ? c - 1 : c;
  const int m = static_cast<int>(static_cast<double>(static_cast<float>(c) / rate) + 0.5);

  float* wRow = reinterpret_cast<float*>(buf + lay.wRow);
  float* wCol = reinterpret_cast<float*>(buf + lay.wCol);
  auto* rs = reinterpret_cast<Spread*>(buf + lay.spread);
  auto* acc = reinterpret_cast<Acc*>(buf + lay.acc);
  weightLine(wRow, dstRoi.width, srcRoi.width, m, rate, tfp, c, cOnPixel, A::num);
  weightLine(wCol, dstRoi.height, srcRoi.height, m, rate, tfp, c, cOnPixel, A::num);

  // Rows: every bordered row spreads its samples -m .. w + m - 1 along the row.
  const int rsw = dstRoi.width * CH;
  const int rows = srcRoi.height + 2 * c;
  // Each pixel's contributions along the row, gathered once: the samples
  // in the order the spreading visits them, so that every pixel adds the
  // same terms in the same order as the scatter below.
  RowGather gather(dstRoi.width, srcRoi.width, m, rate, tfp, c, cOnPixel);
  auto contribution = [&](T v, float w, int tap) -> Spread {
    if constexpr (std::is_same_v<T, uint8_t>)
      return tap >= 0 ? static_cast<int32_t>(v) * taps[tap]
                      : static_cast<int32_t>(static_cast<double>(static_cast<float>(v) * w) + 0.5);
    else if constexpr (std::is_same_v<T, uint16_t>)
      return static_cast<float>(v) * w;
    else
      return w * v;
  };
  auto finishRow = [&](Spread e, int x) -> Spread {
    if constexpr (std::is_same_v<T, uint8_t>) {
      const float s = static_cast<float>(e) * wRow[x] + 128.0f;
      return static_cast<int32_t>(static_cast<int64_t>(std::clamp(s, -1.0e18f, 1.0e18f)) >> 8);
    } else {
      return e * wRow[x];
    }
  };
  // The rows take four pixels a step: each lane adds the same terms in the
  // same order as the pixel's own loop (8u terms formed as there: an exact
  // product on the pixel, else the float product rounded in double).
  const int16_t* taps16 = nullptr;
  if constexpr (!std::is_same_v<T, float>) taps16 = taps;
  RowGather4 gather4(gather, dstRoi.width, c, CH, taps16, sizeof(T), bStep);
  auto spreadRow = [&](int r) {
    Spread* out = rs + static_cast<ptrdiff_t>(rsw) * r;
    const T* b = B + bStep * r;
    if (gather.ok()) {
      int x = 0;
      using L = pxl::Lanes<float>;
      // Channel k of the group's four pixels in one lane each.
      auto samples = [&](const RowGather4::Slot* q, int k) {
        if (q->windowed)
          return _mm_shuffle_epi8(pxl::loadBytes(b + q->base + k), pxl::loadBytes(q->pick));
        if constexpr (std::is_same_v<T, float>)
          return _mm_castps_si128(_mm_setr_ps(b[q->sample[0] + k], b[q->sample[1] + k],
                                              b[q->sample[2] + k], b[q->sample[3] + k]));
        else
          return _mm_setr_epi32(b[q->sample[0] + k], b[q->sample[1] + k], b[q->sample[2] + k],
                                b[q->sample[3] + k]);
      };
      auto term = [&](const RowGather4::Slot* q, int k) -> __m128 {
        if constexpr (std::is_same_v<T, uint8_t>) {
          const __m128i v = samples(q, k);
          const __m128i exact = mulLow32(v, pxl::loadBytes(q->tap));
          const __m128 p = _mm_mul_ps(_mm_cvtepi32_ps(v), L::load(q->w));
          const __m128d half = _mm_set1_pd(0.5);
          const __m128i lo = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(p), half));
          const __m128i hi = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(p, p)), half));
          const __m128i rounded = _mm_unpacklo_epi64(lo, hi);
          const __m128i on = pxl::loadBytes(q->onPixel);
          return _mm_castsi128_ps(
              _mm_or_si128(_mm_and_si128(on, exact), _mm_andnot_si128(on, rounded)));
        } else if constexpr (std::is_same_v<T, uint16_t>) {
          return _mm_mul_ps(_mm_cvtepi32_ps(samples(q, k)), L::load(q->w));
        } else {
          return _mm_mul_ps(L::load(q->w), _mm_castsi128_ps(samples(q, k)));
        }
      };
      auto add = [](__m128 e, __m128 t) {
        if constexpr (std::is_same_v<Spread, float>)
          return _mm_add_ps(e, t);
        else
          return _mm_castsi128_ps(_mm_add_epi32(_mm_castps_si128(e), _mm_castps_si128(t)));
      };
      if (gather4.ok())
        for (; x < 4 * gather4.groups(); x += 4) {
          __m128 e[CH];
          for (int k = 0; k < CH; ++k) e[k] = _mm_setzero_ps();
          for (const RowGather4::Slot* q = gather4.begin(x / 4); q != gather4.end(x / 4); ++q) {
            const __m128 mask = _mm_castsi128_ps(pxl::loadBytes(q->mask));
            for (int k = 0; k < CH; ++k) e[k] = add(e[k], _mm_and_ps(mask, term(q, k)));
          }
          const __m128 wr = L::load(wRow + x);
          if constexpr (std::is_same_v<T, uint8_t>) {
            // trunc(e x W' + 128) >> 8 while that fits 32 bits; a group
            // with a larger (or undefined) value goes through the plain loop.
            int wide = 0;
            for (int k = 0; k < CH; ++k) {
              const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_castps_si128(e[k])), wr),
                                          _mm_set1_ps(128.0f));
              const __m128 mag = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
              wide |= _mm_movemask_ps(_mm_cmpnlt_ps(mag, _mm_set1_ps(2147483648.0f)));
              e[k] = _mm_castsi128_ps(_mm_srai_epi32(_mm_cvttps_epi32(v), 8));
            }
            if (wide) break;
          } else {
            for (int k = 0; k < CH; ++k) e[k] = _mm_mul_ps(e[k], wr);
          }
          auto* o = reinterpret_cast<float*>(out);
          if constexpr (CH == 1) {
            L::store(o + x, e[0]);
          } else {
            // Back to pixel order: c0 c1 c2 of each pixel in turn.
            const __m128 t0 = _mm_shuffle_ps(e[0], e[1], _MM_SHUFFLE(0, 0, 0, 0));
            const __m128 t1 = _mm_shuffle_ps(e[2], e[0], _MM_SHUFFLE(1, 1, 0, 0));
            const __m128 t2 = _mm_shuffle_ps(e[1], e[2], _MM_SHUFFLE(1, 1, 1, 1));
            const __m128 t3 = _mm_shuffle_ps(e[0], e[1], _MM_SHUFFLE(2, 2, 2, 2));
            const __m128 t4 = _mm_shuffle_ps(e[2], e[0], _MM_SHUFFLE(3, 3, 2, 2));
            const __m128 t5 = _mm_shuffle_ps(e[1], e[2], _MM_SHUFFLE(3, 3, 3, 3));
            L::store(o + 3 * x, _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
            L::store(o + 3 * x + 4, _mm_shuffle_ps(t2, t3, _MM_SHUFFLE(2, 0, 2, 0)));
            L::store(o + 3 * x + 8, _mm_shuffle_ps(t4, t5, _MM_SHUFFLE(2, 0, 2, 0)));
          }
        }
      for (; x < dstRoi.width; ++x) {
        const RowGather::Entry* first = gather.begin(x);
        const RowGather::Entry* last = gather.begin(x + 1);
        for (int k = 0; k < CH; ++k) {
          Spread e{0};
          for (const RowGather::Entry* q = first; q != last; ++q)
            e += contribution(b[static_cast<ptrdiff_t>(c + q->sample) * CH + k], q->w, q->tap);
          out[x * CH + k] = finishRow(e, x);
        }
      }
      return;
    }
    std::fill(out, out + rsw, Spread{0});
    for (int i = -m; i < srcRoi.width + m; ++i) {
      const T* v = b + static_cast<ptrdiff_t>(c + i) * CH;
      spread(landing(i, rate), tfp, c, cOnPixel, dstRoi.width, [&](int x, float w, int tap, int) {
        for (int k = 0; k < CH; ++k) out[x * CH + k] += contribution(v[k], w, tap);
      });
    }
    for (int x = 0; x < dstRoi.width; ++x)
      for (int k = 0; k < CH; ++k) out[x * CH + k] = finishRow(out[x * CH + k], x);
  };

  // Columns, a strip of destination elements at a time: every source row
  // j = -m .. h + m - 1 (row c + j of the row-spread image) spreads down.
  // A column sum to its destination sample with the row's weight.
  auto finishColumn = [](Acc a, float wc) -> T {
    if constexpr (std::is_same_v<T, uint8_t>) {
      const float v = static_cast<float>(a) * wc + 2097152.0f;
      const int64_t q = static_cast<int64_t>(std::clamp(v, -1.0e18f, 1.0e18f)) >> 22;
      return static_cast<uint8_t>(std::clamp<int64_t>(q, 0, 255));
    } else if constexpr (std::is_same_v<T, uint16_t>) {
      return static_cast<uint16_t>(std::clamp(a * wc, 0.0f, 65535.0f));
    } else {
      return a * wc;
    }
  };
  // 8u strips go in 32-bit lanes when no sum can pass 2^30 (bound32),
  // judged from the absolute weights each destination row and column takes.
  const bool lanes32 =
      std::is_same_v<T, uint8_t> && bound32(dstRoi, srcRoi, m, rate, tfp, c, cOnPixel, wRow);
  auto strip32 = [&](int e0, int sw, Acc* acc) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (!lanes32) return false;
      auto* a32 = reinterpret_cast<int32_t*>(acc);
      const Strip8u32 k32{a32, sw};
      std::fill(a32, a32 + static_cast<ptrdiff_t>(sw) * dstRoi.height, 0);
      for (int j = -m; j < srcRoi.height + m; ++j) {
        const Spread* u = rs + static_cast<ptrdiff_t>(rsw) * (c + j) + e0;
        spread(landing(j, rate), tfp, c, cOnPixel, dstRoi.height,
               [&](int y, float w, int tap, int) {
                 k32.add(a32 + static_cast<ptrdiff_t>(sw) * y, u, w, tap >= 0 ? taps[tap] : 0,
                         tap >= 0);
               });
      }
      for (int y = 0; y < dstRoi.height; ++y)
        k32.finish(a32 + static_cast<ptrdiff_t>(sw) * y, wCol[y], rowAt(pDst, dstStep, y) + e0);
      return true;
    } else {
      (void)e0, (void)sw, (void)acc;
      return false;
    }
  };
  auto spreadStrip = [&](int e0, Acc* acc) {
    const int sw = std::min(kStrip, rsw - e0);
    if (strip32(e0, sw, acc)) return;
    std::fill(acc, acc + static_cast<ptrdiff_t>(kStrip) * dstRoi.height, Acc{0});
    for (int j = -m; j < srcRoi.height + m; ++j) {
      const Spread* u = rs + static_cast<ptrdiff_t>(rsw) * (c + j) + e0;
      spread(landing(j, rate), tfp, c, cOnPixel, dstRoi.height, [&](int y, float w, int tap, int) {
        Acc* a = acc + static_cast<ptrdiff_t>(kStrip) * y;
        for (int s = 0; s < sw; ++s) {
          if constexpr (std::is_same_v<T, uint8_t>)
            a[s] += tap >= 0 ? static_cast<int64_t>(u[s]) * taps[tap]
                             : static_cast<int64_t>(
                                   std::clamp(static_cast<float>(u[s]) * w, -1.0e18f, 1.0e18f));
          else
            a[s] += w * u[s];
        }
      });
    }
    for (int y = 0; y < dstRoi.height; ++y) {
      const Acc* a = acc + static_cast<ptrdiff_t>(kStrip) * y;
      T* d = rowAt(pDst, dstStep, y) + e0;
      for (int s = 0; s < sw; ++s) d[s] = finishColumn(a[s], wCol[y]);
    }
  };

  // Float columns by destination rows when the rows' gather table can be
  // had: row y adds w x u of the spread rows that reach it, in the order
  // the strips add them, eight elements a step in registers.
  RowGather colGather(std::is_same_v<Spread, float> ? dstRoi.height : 0, srcRoi.height, m, rate,
                      tfp, c, cOnPixel);
  auto columnRow = [&](int y) {
    if constexpr (std::is_same_v<Spread, float>) {
      const RowGather::Entry* first = colGather.begin(y);
      const RowGather::Entry* last = colGather.begin(y + 1);
      T* d = rowAt(pDst, dstStep, y);
      const __m128 wc = _mm_set1_ps(wCol[y]);
      auto put = [&](int e, __m128 v) {
        if constexpr (std::is_same_v<T, float>) {
          pxl::Lanes<float>::store(d + e, v);
        } else {
          // Within 0 .. 65535, truncated, then packed through the signed range.
          v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(65535.0f));
          const __m128i q = _mm_sub_epi32(_mm_cvttps_epi32(v), _mm_set1_epi32(32768));
          pxl::storeLowBytes(d + e, _mm_xor_si128(_mm_packs_epi32(q, q), _mm_set1_epi16(-32768)));
        }
      };
      int e = 0;
      for (; e + 8 <= rsw; e += 8) {
        __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
        for (const RowGather::Entry* q = first; q != last; ++q) {
          const float* u = rs + static_cast<ptrdiff_t>(rsw) * (c + q->sample) + e;
          const __m128 w = _mm_set1_ps(q->w);
          a = _mm_add_ps(a, _mm_mul_ps(w, pxl::Lanes<float>::load(u)));
          b = _mm_add_ps(b, _mm_mul_ps(w, pxl::Lanes<float>::load(u + 4)));
        }
        put(e, _mm_mul_ps(a, wc));
        put(e + 4, _mm_mul_ps(b, wc));
      }
      for (; e < rsw; ++e) {
        Acc a{0};
        for (const RowGather::Entry* q = first; q != last; ++q)
          a += q->w * rs[static_cast<ptrdiff_t>(rsw) * (c + q->sample) + e];
        d[e] = finishColumn(a, wCol[y]);
      }
    } else {
      (void)y;
    }
  };
  if (std::is_same_v<Spread, float> && colGather.ok()) {
    const int rowTeam = bandTeam(dstRoi.height, static_cast<int64_t>(rsw) * dstRoi.height);
    pxl::pyramid::forStripes(rowTeam, rows, [&](const pxl::Stripe& s) {
      for (int r = s.firstRow; r < s.firstRow + s.rows; ++r) spreadRow(r);
    });
    pxl::pyramid::forStripes(rowTeam, dstRoi.height, [&](const pxl::Stripe& s) {
      for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) columnRow(y);
    });
    pxlsFree(B);
    return StatusOk;
  }

  // Every spread row and every strip depends on its own inputs alone, so
  // the team shares them out with the single call's bits: rows in stripes,
  // then strips in stripes, each thread past the first with accumulators of
  // its own (none to be had: the calling thread does the strips).
  const int strips = (rsw + kStrip - 1) / kStrip;
  const int team = std::min(strips, bandTeam(rows, static_cast<int64_t>(rsw) * dstRoi.height));
  if (team == 1) {
    for (int r = 0; r < rows; ++r) spreadRow(r);
    for (int s = 0; s < strips; ++s) spreadStrip(s * kStrip, acc);
  } else {
    pxl::pyramid::forStripes(team, rows, [&](const pxl::Stripe& s) {
      for (int r = s.firstRow; r < s.firstRow + s.rows; ++r) spreadRow(r);
    });
    const int64_t accBytes = static_cast<int64_t>(sizeof(Acc)) * kStrip * dstRoi.height;
    forEachBand(strips, team, accBytes, reinterpret_cast<uint8_t*>(acc),
                [&](int s0, int count, uint8_t* mine) {
                  for (int s = s0; s < s0 + count; ++s)
                    spreadStrip(s * kStrip, reinterpret_cast<Acc*>(mine));
                });
  }
  pxlsFree(B);
  return StatusOk;
}

}  // namespace

#define PXL_LAYER_UP(INIT, FREE, STEP, T, Tap, type, CH)                                          \
  StatusCode INIT(PyramidLayerUpState** ppState, RoiSize roiSize, float rate, const Tap* pKernel, \
                  int kerSize, int mode) {                                                        \
    return layerUpInitAlloc(ppState, roiSize, rate, pKernel, kerSize, mode, type, CH);            \
  }                                                                                               \
  StatusCode FREE(PyramidLayerUpState* pState) { return freeState(pState); }                      \
  StatusCode STEP(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep,               \
                  RoiSize dstRoi, PyramidLayerUpState* pState) {                                  \
    return layerUp<T, CH>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pState);                  \
  }

PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_8u_C1R, pxliPyramidLayerUpFree_8u_C1R,
             pxliPyramidLayerUp_8u_C1R, uint8_t, int16_t, ElementType8u, 1)
PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_8u_C3R, pxliPyramidLayerUpFree_8u_C3R,
             pxliPyramidLayerUp_8u_C3R, uint8_t, int16_t, ElementType8u, 3)
PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_16u_C1R, pxliPyramidLayerUpFree_16u_C1R,
             pxliPyramidLayerUp_16u_C1R, uint16_t, int16_t, ElementType16u, 1)
PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_16u_C3R, pxliPyramidLayerUpFree_16u_C3R,
             pxliPyramidLayerUp_16u_C3R, uint16_t, int16_t, ElementType16u, 3)
PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_32f_C1R, pxliPyramidLayerUpFree_32f_C1R,
             pxliPyramidLayerUp_32f_C1R, float, float, ElementType32f, 1)
PXL_LAYER_UP(pxliPyramidLayerUpInitAlloc_32f_C3R, pxliPyramidLayerUpFree_32f_C3R,
             pxliPyramidLayerUp_32f_C3R, float, float, ElementType32f, 3)
