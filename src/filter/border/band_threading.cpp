#include "filter/border/band_threading.h"

#include <algorithm>

#include "core/threads.h"
#include "pxlcore.h"

namespace pxl::border {

bool splitGate(int threadLimit, RoiSize roi, int minRows) {
  return roi.height >= 5 * static_cast<int64_t>(threadLimit) && roi.width >= 256 &&
         threadLimit >= 2 && roi.height >= minRows && runomp() != 0;
}

int bandTeamRequest(int threadLimit, int height, int rowsPerBand) {
  int n = height / rowsPerBand;
  n = std::min(n, pxlGetNumCoresOnDie());
  // The buffer holds threadLimit slices: never more bands than that.
  n = std::min(n, threadLimit);
  return pxl::teamRequest(n);
}

}  // namespace pxl::border
