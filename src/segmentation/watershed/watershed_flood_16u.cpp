// The iterative watershed's row kernels of 16-bit labels.
#include "segmentation/watershed/watershed_rows.h"

namespace pxl::ws {

template struct Kernels<uint16_t, Conn::Four>;
template struct Kernels<uint16_t, Conn::Eight>;
template struct Kernels<uint16_t, Conn::EightWeighted>;
template struct Kernels<uint16_t, Conn::FastMarching>;

}  // namespace pxl::ws
