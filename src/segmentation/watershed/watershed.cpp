// Marker watershed of an 8u image: the argument checks, the two flooding
// methods' dispatch, and the iterative method's driver. The iterative
// method relaxes a key image row by row until a pass changes nothing;
// inside a parallel region a large image is cut into stripes, each flooded
// away from an anchor row and joined to its neighbours at seam rows.
#include "core/pxl_internal.h"

#include <algorithm>
#include <climits>

#include "core/align.h"
#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/vector_copy.h"
#include "segmentation/bounds/bounds.h"
#include "segmentation/watershed/watershed_flood.h"
#include "segmentation/watershed/watershed_queue.h"

namespace {

using pxl::ws::Conn;
using pxl::ws::Flood;
using pxl::ws::Kernels;

constexpr int64_t kMaxBytes = INT32_MAX;

int64_t mapStrideOf(int width) { return pxl::alignUp(width, 32); }

// The work-buffer size for both methods (labelBytes 2 for 16u markers); the
// iterative method uses at most 31 + 6 h s + 2 s + h + 2 bytes of it.
int64_t watershedBufferBytes(RoiSize roi, int labelBytes) {
  const int64_t w = roi.width, h = roi.height;
  // Past 2^31 - 1 pixels no buffer can do; stop before 16 x w x h passes 64 bits.
  if (w * h > kMaxBytes) return INT64_MAX;
  const int64_t W = pxl::alignUp(labelBytes * w, 32);
  const int64_t iterative = h + 4 * h * W + 66 + 2 * (W + h * W);
  const int64_t queue = 16 * w * h + labelBytes * (w + 2) * (h + 2) + 48;
  return std::max(iterative, queue);
}

StatusCode bufferQuery(RoiSize roi, int* pBufferSize, int labelBytes) {
  if (pBufferSize == nullptr) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  const int64_t bytes = watershedBufferBytes(roi, labelBytes);
  if (bytes > kMaxBytes) return StatusBadSize;
  *pBufferSize = static_cast<int>(bytes);
  return StatusOk;
}

// The serial road: row start on row 0, a first flooding down and back up,
// then check cycles until a backward pass changes nothing.
template <class L, Conn C>
void serialRoad(const Flood<L>& flood) {
  using K = Kernels<L, C>;
  Flood<L> f = flood;
  const int h = f.height;
  K::rowStart(f, 0);
  if (h < 2) return;
  int32_t changed = 1;
  K::first(f, 1, h - 1);
  // Every key is assigned now; from here on keys only fall.
  f.nearTop = !pxl::ws::keysBelow(f, INT32_MAX - pxl::ws::kTopMargin);
  K::set(f, h - 2, 0, -1, &changed);
  do {
    K::check(f, 1, h - 1, 1, &changed);
    changed = 0;
    K::check(f, h - 2, 0, -1, &changed);
  } while (changed != 0);
}

// Stripe layout for n threads: bounds, anchor and seam rows.
struct Stripes {
  int n;
  int bound[33];
  bool anchorOwner[32];
  bool seamOwner[32];

  Stripes(int count, int height) : n(count) {
    const float step = static_cast<float>(height - n - 1) / static_cast<float>(n) + 1.0f;
    for (int k = 0; k < n; ++k) bound[k] = static_cast<int>(static_cast<float>(k) * step + 0.5f);
    bound[n] = height - 1;
    for (int t = 0; t < n; ++t) {
      anchorOwner[t] = t % 2 == 0 || (n % 2 == 0 && t == n - 1);
      seamOwner[t] = t % 2 == 0;
    }
  }
  int anchor(int t) const { return bound[t + t % 2]; }
  int seam(int t) const { return bound[t + 1]; }
};

// One thread's share of the parallel road; every wait is the whole team's.
template <class L, Conn C>
void stripeRoad(const Flood<L>& f, const Stripes& s, int t, int32_t* counters, volatile int* flag,
                const pxl::Meeting& meet) {
  using K = Kernels<L, C>;
  const int lo = s.bound[t] + 1, hi = s.bound[t + 1] - 1;
  const bool even = t % 2 == 0;
  int32_t* counter = counters + t;
  auto sumCounters = [&] {
    meet.wait();
    if (t == 0) {
      int64_t sum = 0;
      for (int i = 0; i < s.n; ++i) sum += counters[i];
      *flag = sum != 0;
    }
    meet.wait();
  };

  if (s.anchorOwner[t]) K::rowStart(f, s.anchor(t));
  meet.wait();
  if (even) {
    K::first(f, lo, hi);
  } else {
    K::first(f, hi, lo);
  }
  meet.wait();
  if (s.seamOwner[t]) K::allSet(f, s.seam(t), counter);
  meet.wait();
  if (even) {
    K::set(f, hi, lo, -1, counter);
  } else {
    K::set(f, lo, hi, 1, counter);
  }
  for (;;) {
    meet.wait();
    *counter = 0;
    if (s.anchorOwner[t]) K::allCheck(f, s.anchor(t), counter);
    meet.wait();
    if (even) {
      K::check(f, lo, hi, 1, counter);
    } else {
      K::check(f, hi, lo, -1, counter);
    }
    sumCounters();
    if (*flag == 0) break;
    *counter = 0;
    if (s.seamOwner[t]) K::allCheck(f, s.seam(t), counter);
    meet.wait();
    if (even) {
      K::check(f, hi, lo, -1, counter);
    } else {
      K::check(f, lo, hi, 1, counter);
    }
    sumCounters();
    if (*flag == 0) break;
  }
}

// The parallel road lays its stripes out for the team actually granted, and
// falls back to the serial road when fewer than two threads come.
template <class L, Conn C>
void parallelRoad(const Flood<L>& f, int n) {
  int32_t counters[32];
  volatile int flag = 1;
  alignas(64) unsigned char layout[sizeof(Stripes)];
  const Stripes* stripes = nullptr;
  pxl::inMeetingTeam(pxl::teamRequest(n), [&](int t, int team, const pxl::Meeting& meet) {
    if (team < 2) {
      serialRoad<L, C>(f);
      return;
    }
    if (t == 0) {
      stripes = new (layout) Stripes(team, f.height);
      for (int i = 0; i < team; ++i) counters[i] = 1;
    }
    meet.wait();
    stripeRoad<L, C>(f, *stripes, t, counters, &flag, meet);
  });
}

template <class L, Conn C>
void flood(const Flood<L>& f) {
  const int64_t byPixels = (static_cast<int64_t>(f.width) * f.height) >> 8;
  const int n = static_cast<int>(
      std::min<int64_t>({f.height >> 3, std::min(owncvGetNumThreads(), 32), byPixels}));
  if (n < 2) {
    serialRoad<L, C>(f);
  } else {
    parallelRoad<L, C>(f, n);
  }
}

template <class L>
struct Boundary;
template <>
struct Boundary<uint8_t> {
  static void mark(uint8_t* m, int step, const int32_t* k, int kStep, RoiSize roi, int norm) {
    pxl::ws::ownBoundSegments_8u_C1IR(m, step, k, kStep, roi, 255, norm);
  }
  static StatusCode queue(const uint8_t* s, int ss, uint8_t* m, int ms, RoiSize roi, int norm,
                          int flag, uint8_t* buf) {
    return pxl::ws::ownSegmentWaterhedPQ_8u_C1IR(s, ss, m, ms, roi, norm, flag, buf);
  }
};
template <>
struct Boundary<uint16_t> {
  static void mark(uint16_t* m, int step, const int32_t* k, int kStep, RoiSize roi, int norm) {
    pxl::ws::ownBoundSegments_16u_C1IR(m, step, k, kStep, roi, 65535, norm);
  }
  static StatusCode queue(const uint8_t* s, int ss, uint16_t* m, int ms, RoiSize roi, int norm,
                          int flag, uint8_t* buf) {
    return pxl::ws::ownSegmentWaterhedPQ_8u16u_C1IR(s, ss, m, ms, roi, norm, flag, buf);
  }
};

template <class L>
StatusCode iterative(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RoiSize roi,
                     int norm, int flag, uint8_t* pBuffer) {
  const int w = roi.width, h = roi.height;
  const int64_t stride = mapStrideOf(w);
  uint8_t* base = pBuffer + ((32 - reinterpret_cast<uintptr_t>(pBuffer) % 32) % 32);
  Flood<L> f{};
  f.src = pSrc;
  f.srcStep = srcStep;
  f.marker = pMarker;
  f.mStep = markerStep / static_cast<int>(sizeof(L));
  f.keys = reinterpret_cast<int32_t*>(base);
  f.dir = base + 4 * h * stride;
  uint8_t* pendingMap = f.dir + h * stride;
  f.pending = pendingMap + stride;
  f.rowFlags = pendingMap + (h + 2) * stride + 1;
  f.stride = stride;
  f.width = w;
  f.height = h;
  pxl::ws::fillOffsets(f.offsets, f.mStep);
  // The maps can pass 2^31 bytes only where the buffer query refuses.
  ::ownsSet_8u(9, f.dir, static_cast<size_t>(h * stride));
  ::ownsZero_8u(pendingMap, static_cast<size_t>((h + 2) * stride));
  ::ownsSet_8u(1, f.rowFlags - 1, static_cast<size_t>(h) + 2);

  if (w == 1 || norm == 1) {
    flood<L, Conn::Four>(f);
  } else if (norm == 3) {
    flood<L, Conn::FastMarching>(f);
  } else if (norm == 2) {
    flood<L, Conn::EightWeighted>(f);
  } else {
    flood<L, Conn::Eight>(f);
  }
  if (flag & (64 | 128))
    Boundary<L>::mark(pMarker, markerStep, f.keys, static_cast<int>(4 * stride), roi,
                      (flag & 64) ? 1 : 0);
  return StatusOk;
}

template <class L>
StatusCode watershed(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RoiSize roi,
                     NormCode norm, int flag, uint8_t* pBuffer) {
  if (pSrc == nullptr || pMarker == nullptr || pBuffer == nullptr) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 1, 1)) return StatusBadStep;
  if (pxl::stepTooSmall(markerStep, roi.width, 1, sizeof(L))) return StatusBadStep;
  if (pxl::stepMisaligned(markerStep, sizeof(L))) return StatusStepNotElementMultiple;
  // No buffer the query can size exists for larger images.
  if (watershedBufferBytes(roi, sizeof(L)) > kMaxBytes) return StatusBadSize;
  if (flag & 1) {
    if (norm != 0 && norm != 1) return StatusBadArgument;
    return Boundary<L>::queue(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
  }
  if (!(flag & 2)) return StatusBadArgument;
  if (norm < 0 || norm > 3) return StatusBadArgument;
  return iterative(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}

}  // namespace

StatusCode pxliSegmentWatershedGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize) {
  return bufferQuery(roiSize, pBufferSize, 1);
}

StatusCode pxliSegmentWatershedGetBufferSize_8u16u_C1R(RoiSize roiSize, int* pBufferSize) {
  return bufferQuery(roiSize, pBufferSize, 2);
}

StatusCode pxliSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker,
                                        int markerStep, RoiSize roiSize, NormCode norm, int flag,
                                        uint8_t* pBuffer) {
  return watershed(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

StatusCode pxliSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                           int markerStep, RoiSize roiSize, NormCode norm, int flag,
                                           uint8_t* pBuffer) {
  return watershed(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}
