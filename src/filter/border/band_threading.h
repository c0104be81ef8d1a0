// Row-band threading of the fixed-kernel border filters: whether a call is
// split, how many threads it asks for, and what each band gets.
//
// A call is split when H >= 5 T, W >= 256, T >= 2, H >= minRows and the die
// has more than one core (T: the thread limit the export read on entry, the
// one its buffer was sized with). The team asks for at most H / rowsPerBand
// threads, the cores on the die, T and the core services' team count; the
// granted team N cuts H into N bands of about H / N rows, an even number
// for all but the last band (which also takes the remainder): the float
// column kernels that work on pairs of rows then pair them as one call does,
// so a split call gives the single call's pixels. Band t gets flag 0x10 when t > 0 and 0x20 when t
// < N - 1 (its neighbours' rows are in memory) and bytes t x (bufSize / N) onward of the buffer. A
// team of one runs the caller's border code unchanged. The output never depends on N: each band
// runs the same drivers.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"
#include "core/border_index.h"
#include "core/team.h"

namespace pxl::border {

bool splitGate(int threadLimit, RoiSize roi, int minRows);
int bandTeamRequest(int threadLimit, int height, int rowsPerBand);

// band(firstRow, rows, borderType, buffer) runs once over the whole image or
// once per band in a team.
template <class Band>
void runBands(int threadLimit, RoiSize roi, int borderType, uint8_t* pBuffer, int64_t bufSize,
              int minRows, int rowsPerBand, Band&& band) {
  if (!splitGate(threadLimit, roi, minRows)) {
    band(0, roi.height, borderType, pBuffer);
    return;
  }
  pxl::forEachStripe(
      bandTeamRequest(threadLimit, roi.height, rowsPerBand), roi.height,
      [&](const pxl::Stripe& s) {
        int code = borderType;
        if (s.thread > 0) code |= BorderInMemTop;
        if (s.thread < s.team - 1) code |= BorderInMemBottom;
        band(s.firstRow, s.rows, code, pBuffer + (bufSize / s.team) * s.thread);
      },
      2);
}

}  // namespace pxl::border
