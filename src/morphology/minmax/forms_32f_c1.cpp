// The min/max filter's 32f 1-channel forms, compiled here once for every
// file that calls them.
#include "morphology/minmax/minmax_filter.h"

namespace pxl::minmax {
PXL_MINMAX_DEFINE(MaxOp, float, 1)
PXL_MINMAX_DEFINE(MinOp, float, 1)
}  // namespace pxl::minmax
