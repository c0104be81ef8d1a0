// The 16s-to-8s conversion of the 5x5 Laplacian's temporary rows.
#pragma once

#include <cstdint>

namespace pxl::border {

// One row of the 16s temporary scaled by 1 / divisor, clamped to -128..127
// and truncated toward zero; sixteen values per step, the same float
// arithmetic in the vector blocks and the tail.
void truncateRowTo8s(const int16_t* t, int8_t* d, int width, float scale);

}  // namespace pxl::border
