// The min/max filter's 32f 4-channel forms, compiled here once for every
// file that calls them.
#include "morphology/minmax/minmax_filter.h"

namespace pxl::minmax {
PXL_MINMAX_DEFINE(MaxOp, float, 4)
PXL_MINMAX_DEFINE(MinOp, float, 4)
}  // namespace pxl::minmax
