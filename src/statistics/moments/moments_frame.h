// What the mean and standard deviation operations and the masked means
// share: the order of their argument checks, their size gate, and the split
// of the rows over one team with per-band records folded in thread order.
#pragma once

#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/pxl_internal.h"

namespace pxl::stats {

// Checks after the null pointers, in their order: sizes; the source step;
// for 16-bit samples its parity before the mask step; for floats the mask
// step before the step's alignment; the channel of interest last.
template <class T, int C, bool Masked>
StatusCode checkMoments(int srcStep, int maskStep, RoiSize roi, int coi) {
  constexpr int E = sizeof(T);
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (stepTooSmall(srcStep, roi.width, C, E)) return StatusBadStep;
  if (E == 2 && stepMisaligned(srcStep, E)) return StatusStepNotElementMultiple;
  if (Masked && maskStep < roi.width) return StatusBadStep;
  if (E == 4 && stepMisaligned(srcStep, E)) return StatusStepNotElementMultiple;
  if (C == 3 && (coi < 1 || coi > 3)) return StatusBadChannelOfInterest;
  return StatusOk;
}

// Pixels per thread below which an operation stays in the calling thread:
// the team gate compares width x height with the thread limit x this.
constexpr int kPixelsPerThread = 1 << 17;

inline bool worthATeam(RoiSize roi, int64_t pixelsPerThread) {
  const int64_t pixels = static_cast<int64_t>(roi.width) * roi.height;
  return pixels >= static_cast<int64_t>(owncvGetMaxNumThreads()) * pixelsPerThread;
}

// Runs band(stripe, record) over the whole image in the calling thread, or
// over the stripes of one team whose records are folded in thread order.
template <class Rec, class Band, class Fold>
Rec reduceBands(bool team, int height, Band&& band, Fold&& fold) {
  if (!team) {
    Rec r{};
    band(stripeOf(0, 1, height), r);
    return r;
  }
  return reduceStripes(teamRequest(), height, Rec{}, band, fold);
}

}  // namespace pxl::stats
