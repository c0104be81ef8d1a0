// Hough lines: every nonzero pixel votes, per angle row, for the distance
// bin of the line through it; bins above the threshold that are maxima of
// their row (left strictly, right at least) and of the neighbouring angle
// rows (before strictly, after at least) become lines, the strongest kept in
// a list in descending order of votes. Three accumulator rows rotate, so the
// memory grows with the distance bins, not with bins x angles; the image is
// read once, into per-row lists of the nonzero pixels' columns.
#include "core/align.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/lanes.h"

namespace {

using pxl::alignUp;
using pxl::alignUpPtr;

constexpr double kPi = 3.14159;  // the angle range's end

// Distance bins and angle rows of a size and steps, in 64 bits; false where
// a count would not be a number a counter can hold.
struct Geometry {
  int64_t numRho = 0, numTheta = 0, rhoOffset = 0;
};

bool geometryOf(RoiSize roi, HoughLinePolar delta, Geometry& g) {
  const float span = static_cast<float>(2 * (static_cast<int64_t>(roi.width) + roi.height) + 1);
  const float bins = span / delta.rho;
  const double rows = kPi / static_cast<double>(delta.theta);
  if (!(bins < 4.0e18f) || !(rows < 4.0e18)) return false;
  g.numRho = static_cast<int64_t>(bins);
  g.numTheta = static_cast<int64_t>(rows) + 1;
  g.rhoOffset = (g.numRho - 1) / 2;
  return true;
}

int64_t bufferBytes(RoiSize roi, const Geometry& g, int maxLineCount) {
  // Counts past the int range make a buffer past it too; their products
  // below could pass 64 bits.
  if (g.numRho > INT32_MAX || g.numTheta > INT32_MAX ||
      static_cast<int64_t>(roi.width) * roi.height > INT32_MAX)
    return INT64_MAX;
  return (g.numRho * 12 + 176) + (static_cast<int64_t>(maxLineCount) * 16 + 32) + g.numTheta * 8 +
         (g.numRho * 4 + 80) +
         static_cast<int64_t>(roi.height) * (4 * static_cast<int64_t>(roi.width) + 64);
}

// One entry of the line list: distance bin, angle row, votes (and a spare
// word, kept 0).
struct Peak {
  int32_t bin, row, votes, spare;
};

// The distances and angles the restricted transform votes for.
struct Window {
  bool restricted = false;
  int64_t rhoLo = 0, rhoHi = 0;
  float thetaLo = 0.0f, thetaHi = 0.0f;
};

class Hough {
 public:
  Hough(const uint8_t* src, int srcStep, RoiSize roi, HoughLinePolar delta, int threshold,
        int maxLines, const Geometry& g, const Window& win, uint8_t* buffer)
      : src_(src),
        srcStep_(srcStep),
        w_(roi.width),
        h_(roi.height),
        delta_(delta),
        threshold_(threshold),
        maxLines_(maxLines),
        g_(g),
        win_(win) {
    pitch_ = alignUp(4 * g.numRho + 16, 32) / 4;
    acc_ = alignUpPtr<int32_t>(buffer, 32);
    lines_ = alignUpPtr<Peak>(reinterpret_cast<uint8_t*>(acc_ + 3 * pitch_), 16);
    cosF_ = reinterpret_cast<int32_t*>(lines_ + maxLines);
    sinF_ = cosF_ + g.numTheta;
    listPitch_ = alignUp(4 * static_cast<int64_t>(w_) + 16, 16) / 4;
    lists_ = alignUpPtr<int32_t>(reinterpret_cast<uint8_t*>(sinF_ + g.numTheta), 16);
    std::memset(acc_, 0, sizeof(int32_t) * 3 * pitch_);
    std::memset(lines_, 0, sizeof(Peak) * maxLines);
  }

  int run(HoughLinePolar* out) {
    tables();
    pack();
    for (int64_t k = 0; k < g_.numTheta; ++k) {
      vote(k);
      if (k >= 1) examine(k - 1);
    }
    int32_t* after = row(g_.numTheta);
    std::memset(after, 0, sizeof(int32_t) * (g_.numRho + 4));
    examine(g_.numTheta - 1);
    for (int i = 0; i < count_; ++i) {
      out[i].rho = static_cast<float>(lines_[i].bin - g_.rhoOffset) * delta_.rho;
      out[i].theta = static_cast<float>(lines_[i].row) * delta_.theta;
    }
    return count_;
  }

 private:
  // Counter of bin -4 of the accumulator row of angle row k.
  int32_t* row(int64_t k) const { return acc_ + (k % 3) * pitch_; }
  bool angleInWindow(int64_t k) const {
    if (!win_.restricted) return true;
    const float angle = static_cast<float>(k) * delta_.theta;
    return win_.thetaLo <= angle && angle <= win_.thetaHi;
  }

  // Distance of a unit step in x and in y per angle row, in 1/1024 bin.
  void tables() {
    const float inv = 1.0f / delta_.rho;
    float theta = 0.0f;
    for (int64_t k = 0; k < g_.numTheta; ++k) {
      cosF_[k] = static_cast<int32_t>(std::cos(static_cast<double>(theta)) * 1024.0 * inv);
      sinF_[k] = static_cast<int32_t>(std::sin(static_cast<double>(theta)) * 1024.0 * inv);
      theta += delta_.theta;
    }
  }

  // Row y's list: its count, then from the 16th byte its nonzero columns.
  void pack() {
    for (int y = 0; y < h_; ++y) {
      const uint8_t* s = pxl::rowAt(src_, srcStep_, y);
      int32_t* list = lists_ + y * listPitch_;
      int32_t n = 0;
      for (int x = 0; x < w_; ++x)
        if (s[x] != 0) list[4 + n++] = x;
      list[0] = n;
    }
  }

  // One vote of angle row k (accumulator r) for a bin.
  void count(int64_t k, int32_t* r, int64_t bin) {
    if (bin < -4 || bin >= g_.numRho) return;  // beside the counters: dropped
    if (win_.restricted && (bin < win_.rhoLo || bin > win_.rhoHi)) return;
    ++r[bin + 4];
    int64_t& lo = lo_[k % 3];
    int64_t& hi = hi_[k % 3];
    if (bin < lo) lo = bin;
    if (bin > hi) hi = bin;
  }

  void vote(int64_t k) {
    int32_t* r = row(k);
    std::memset(r, 0, sizeof(int32_t) * (g_.numRho + 4));
    lo_[k % 3] = g_.numRho - 1;
    hi_[k % 3] = 0;
    if (!angleInWindow(k)) return;
    const int32_t c = cosF_[k], s = sinF_[k];
    const __m128 cf = _mm_set1_ps(static_cast<float>(c));
    const __m128i half = _mm_set1_epi32(512);
    alignas(16) int32_t bins[4];
    for (int y = 0; y < h_; ++y) {
      const int32_t* list = lists_ + static_cast<int64_t>(y) * listPitch_;
      const int32_t n = list[0];
      const int32_t* xs = list + 4;
      if (win_.restricted) {
        // Integer distances; the step checks keep every sum inside 32 bits.
        for (int32_t i = 0; i < n; ++i)
          count(k, r, ((y * s + xs[i] * c + 512) >> 10) + g_.rhoOffset);
        continue;
      }
      // Single precision, four pixels at a time, rounded to nearest even.
      const __m128 ys = _mm_set1_ps(static_cast<float>(y) * static_cast<float>(s));
      int32_t i = 0;
      for (; i + 4 <= n; i += 4) {
        const __m128 x4 = _mm_cvtepi32_ps(pxl::loadBytes(xs + i));
        const __m128i v = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(x4, cf), ys));
        pxl::put<pxl::Store::Aligned>(bins, _mm_srai_epi32(_mm_add_epi32(v, half), 10));
        for (int j = 0; j < 4; ++j) count(k, r, bins[j] + g_.rhoOffset);
      }
      for (; i < n; ++i) {
        const __m128 v = _mm_add_ss(_mm_mul_ss(_mm_set_ss(static_cast<float>(xs[i])), cf), ys);
        count(k, r, ((_mm_cvtss_si32(v) + 512) >> 10) + g_.rhoOffset);
      }
    }
  }

  // The peaks of angle row k, in the order of their bins, into the list.
  // Only the bins from the lowest voted one (rounded down to a multiple of
  // 4) to the highest are examined, never the counters in front of bin 0.
  void examine(int64_t k) {
    if (!angleInWindow(k)) return;
    const int32_t* r = row(k) + 4;
    const int32_t* before = row(k + 2) + 4;  // row k - 1, or zeros before row 0
    const int32_t* after = row(k + 1) + 4;
    const int64_t lo = lo_[k % 3], first = lo - lo % 4, last = hi_[k % 3];
    for (int64_t b = first < 0 ? 0 : first; b <= last; ++b) {
      const int32_t v = r[b];
      const int32_t right = b + 1 < g_.numRho ? r[b + 1] : 0;
      if (v > threshold_ && v >= running_ && v > r[b - 1] && v >= right && v > before[b] &&
          v >= after[b])
        insert(Peak{static_cast<int32_t>(b), static_cast<int32_t>(k), v, 0});
    }
  }

  void insert(const Peak& p) {
    if (count_ < maxLines_)
      ++count_;
    else
      running_ = lines_[maxLines_ - 1].votes;
    int at = 0;
    while (at < maxLines_ && lines_[at].votes >= p.votes) ++at;
    if (at == maxLines_) return;
    std::memmove(lines_ + at + 1, lines_ + at, sizeof(Peak) * (maxLines_ - 1 - at));
    lines_[at] = p;
  }

  const uint8_t* src_;
  int srcStep_;
  int w_, h_;
  HoughLinePolar delta_;
  int threshold_, maxLines_;
  Geometry g_;
  Window win_;
  int64_t pitch_ = 0, listPitch_ = 0;
  int32_t* acc_;
  Peak* lines_;
  int32_t *cosF_, *sinF_, *lists_;
  int64_t lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
  int count_ = 0;
  int32_t running_ = 0;
};

// Checks 1 to 4 of both transforms; dstRoi is null for the whole range.
StatusCode checkCommon(const uint8_t* pSrc, int srcStep, RoiSize roi, HoughLinePolar delta,
                       int threshold, const HoughLinePolar* pLine, int maxLineCount,
                       const int* pLineCount, const uint8_t* pBuffer, bool needRoi,
                       const HoughLinePolar* dstRoi, Geometry& g) {
  if (!pSrc || !pLine || !pLineCount || !pBuffer || (needRoi && !dstRoi)) return StatusNullPointer;
  // Rows may not overlap: a step of at least one row.
  if (srcStep < 1 || (roi.width >= 1 && srcStep < roi.width)) return StatusBadStep;
  if (pxl::badSize(roi) || maxLineCount < 1) return StatusBadSize;
  const float sum = static_cast<float>(static_cast<int64_t>(roi.width) + roi.height);
  if (!(delta.rho > 0.0f) || delta.rho > sum || !(delta.theta > 0.0f) ||
      static_cast<double>(delta.theta) > kPi || threshold < 1)
    return StatusBadArgument;
  // A distance in 1/1024 bin must stay inside 32 bits for every pixel, and
  // the angle rows and bins must be counts an int holds.
  const double farthest = (static_cast<double>(roi.width) + roi.height) * 1024.0 * 1.0001 /
                              static_cast<double>(delta.rho) +
                          1024.0;
  if (farthest >= 2147483647.0 || !geometryOf(roi, delta, g) || g.numTheta > INT32_MAX ||
      g.numRho > INT32_MAX)
    return StatusBadArgument;
  // No buffer beyond the int range can have come from the query.
  if (bufferBytes(roi, g, maxLineCount) > INT32_MAX) return StatusBadSize;
  return StatusOk;
}

// Truncation toward zero of a float, limited to the 32-bit range.
int64_t truncated(float v) {
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace

StatusCode pxliHoughLineGetSize_8u_C1R(RoiSize roiSize, HoughLinePolar delta, int maxLineCount,
                                       int* pBufSize) {
  if (!pBufSize) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (!(delta.rho > 0.0f) || !(delta.theta > 0.0f)) return StatusBadArgument;
  Geometry g;
  if (!geometryOf(roiSize, delta, g)) return StatusWarnSizeOverflow;
  const int64_t bytes = bufferBytes(roiSize, g, maxLineCount);
  if (bytes > INT32_MAX) return StatusWarnSizeOverflow;
  *pBufSize = static_cast<int>(bytes);
  return StatusOk;
}

StatusCode pxliHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                   HoughLinePolar delta, int threshold, HoughLinePolar* pLine,
                                   int maxLineCount, int* pLineCount, uint8_t* pBuffer) {
  Geometry g;
  if (StatusCode st = checkCommon(pSrc, srcStep, roiSize, delta, threshold, pLine, maxLineCount,
                                  pLineCount, pBuffer, false, nullptr, g))
    return st;
  *pLineCount = Hough(pSrc, srcStep, roiSize, delta, threshold, maxLineCount, g, Window{}, pBuffer)
                    .run(pLine);
  return StatusOk;
}

StatusCode pxliHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                          HoughLinePolar* pLine, HoughLinePolar dstRoi[2],
                                          int maxLineCount, int* pLineCount, HoughLinePolar delta,
                                          int threshold, uint8_t* pBuffer) {
  Geometry g;
  if (StatusCode st = checkCommon(pSrc, srcStep, roiSize, delta, threshold, pLine, maxLineCount,
                                  pLineCount, pBuffer, true, dstRoi, g))
    return st;
  // A reversed (or not a number) range: no lines.
  if (!(dstRoi[1].theta >= dstRoi[0].theta) || !(dstRoi[1].rho >= dstRoi[0].rho)) {
    *pLineCount = 0;
    return StatusRangeReversed;
  }
  for (int i = 0; i < 2; ++i) {
    double t = dstRoi[i].theta;
    if (t > kPi) t = kPi;
    float f = static_cast<float>(t);
    if (f < 0.0f) f = 0.0f;
    dstRoi[i].theta = f;
  }
  Window win;
  win.restricted = true;
  const float offset = static_cast<float>(g.rhoOffset);
  win.rhoLo = truncated(dstRoi[0].rho / delta.rho + offset);
  win.rhoHi = truncated(dstRoi[1].rho / delta.rho + offset);
  win.thetaLo = dstRoi[0].theta;
  win.thetaHi = dstRoi[1].theta;
  *pLineCount =
      Hough(pSrc, srcStep, roiSize, delta, threshold, maxLineCount, g, win, pBuffer).run(pLine);
  return StatusOk;
}
