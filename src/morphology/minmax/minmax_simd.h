// The running-extremum kernels' lanes and Max/Min policies: the library's
// shared ones, under the names these kernels use.
#pragma once

#include "core/lanes.h"
#include "core/minmax_ops.h"

namespace pxl::minmax {

using pxl::Lanes;
using pxl::MaxNumOp;
using pxl::MaxOp;
using pxl::MinNumOp;
using pxl::MinOp;
using pxl::NumberWins;

}  // namespace pxl::minmax
