// The frame every exported row and column pass shares: the argument checks
// in their fixed order, the size gate of the thread split, and the split
// itself with each thread's scratch block inside the caller's work buffer.
// A pass states only its element sizes, its per-thread block and its kernel.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/pxl_internal.h"

namespace pxl::sep {

// Images of at least T x 32768 pixels are split among a team of T.
inline bool bigEnoughToSplit(RoiSize roi, int T) {
  return static_cast<int64_t>(roi.width) * roi.height >= (static_cast<int64_t>(T) << 15);
}

// The checks of a row pass, in order; StatusOk when the call may run.
// elemSize is the source element size (steps must be whole elements);
// divisorZero is false for the float passes, which take no divisor.
template <class Src, class Dst, class Tap>
StatusCode checkRowArgs(const Src* pSrc, int srcStep, Dst* const* ppDst, RoiSize roi,
                        const Tap* pKernel, int k, int xAnchor, int borderType,
                        const uint8_t* pBuffer, int channels, bool borderValueMissing,
                        bool divisorZero) {
  constexpr int elemSize = sizeof(Src);
  if (!pSrc || !ppDst || !pKernel || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi) || k < 1) return StatusBadSize;
  if (xAnchor < 0 || xAnchor >= k) return StatusBadAnchor;
  if (pxl::stepTooSmall(srcStep, roi.width, channels, elemSize)) return StatusBadStep;
  if (pxl::stepMisaligned(srcStep, elemSize)) return StatusStepNotElementMultiple;
  if (borderType < 0 || borderType > 4) return StatusBadArgument;
  if (borderType == 0 && borderValueMissing) return StatusNullPointer;
  if (divisorZero) return StatusBadArgument;
  // Every destination row is named before anything is written.
  for (int y = 0; y < roi.height; ++y)
    if (!ppDst[y]) return StatusNullPointer;
  return StatusOk;
}

// The checks of an integer column pass, in order (the float ones take no
// divisor: divisorZero false).
template <class Src, class Dst, class Tap>
StatusCode checkColumnArgs(const Src* const* ppSrc, const Dst* pDst, int dstStep, RoiSize roi,
                           const Tap* pKernel, int k, const uint8_t* pBuffer, int channels,
                           bool divisorZero) {
  constexpr int elemSize = sizeof(Dst);
  if (!ppSrc || !pDst || !pKernel) return StatusNullPointer;
  if (pxl::badSize(roi) || k < 1) return StatusBadSize;
  if (pxl::stepTooSmall(dstStep, roi.width, channels, elemSize)) return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, elemSize)) return StatusStepNotElementMultiple;
  if (!pBuffer) return StatusNullPointer;
  if (divisorZero) return StatusBadArgument;
  const int64_t sourceRows = static_cast<int64_t>(roi.height) + k - 1;
  for (int64_t i = 0; i < sourceRows; ++i)
    if (!ppSrc[i]) return StatusNullPointer;
  return StatusOk;
}

// Runs run(firstRow, rows, scratch) -> StatusCode over the H rows: once in
// the calling thread with the scratch at pBuffer (rounded up to
// scratchAlign), or, with `fork`, once per stripe of a team of at most T
// threads, thread t's scratch block at 32 x n + 8 x n x (H + k) + t x B
// (rounded up alike), past the team's row-pointer arrays. Threads name
// their rows straight from the caller's arrays. Returns StatusOk or a
// failing stripe's status.
template <class Run>
StatusCode forEachPipelineStripe(bool fork, int T, int H, int k, int64_t blockBytes,
                                 uint8_t* pBuffer, uintptr_t scratchAlign, Run&& run) {
  const auto align = [scratchAlign](uint8_t* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((a + scratchAlign - 1) & ~(scratchAlign - 1));
  };
  if (!fork) return run(0, H, align(pBuffer));
  std::atomic<StatusCode> status{StatusOk};
  pxl::forEachStripe(pxl::teamRequest(T), H, [&](const pxl::Stripe& s) {
    const int64_t n = s.team;
    uint8_t* block =
        pBuffer + 32 * n + 8 * n * (static_cast<int64_t>(H) + k) + s.thread * blockBytes;
    const StatusCode st = run(s.firstRow, s.rows, align(block));
    if (st != StatusOk) status.store(st);
  });
  return status.load();
}

}  // namespace pxl::sep
