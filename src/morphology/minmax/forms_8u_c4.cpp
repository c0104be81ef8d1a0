// The min/max filter's 8u 4-channel forms, compiled here once for every
// file that calls them.
#include "morphology/minmax/minmax_filter.h"

namespace pxl::minmax {
PXL_MINMAX_DEFINE(MaxOp, uint8_t, 4)
PXL_MINMAX_DEFINE(MinOp, uint8_t, 4)
}  // namespace pxl::minmax
