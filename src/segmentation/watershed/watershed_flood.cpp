// The iterative watershed's shared tables and key scan, and the row kernels
// of 8-bit labels. Those of 16-bit labels are compiled in a file of their
// own, watershed_flood_16u.cpp, so the two halves build in parallel.
#include "segmentation/watershed/watershed_flood.h"

#include <algorithm>

#include "core/lanes.h"
#include "segmentation/watershed/watershed_rows.h"

namespace pxl::ws {

// Nearest integer to 64 - (d + sqrt(8192 - d^2)) / 2.
const int32_t kFmmSub[64] = {19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12,
                             11, 11, 11, 10, 10, 9,  9,  9,  8,  8,  8,  7,  7,  7,  6,  6,
                             6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,  2,  2,  2,  2,
                             2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};

void fillOffsets(ptrdiff_t (&offsets)[10], ptrdiff_t ms) {
  const ptrdiff_t table[10] = {0, 1, -ms + 1, -ms, -ms - 1, -1, ms - 1, ms, ms + 1, 0};
  std::copy(table, table + 10, offsets);
}

template <class L>
bool keysBelow(const Flood<L>& f, int32_t limit) {
  using V = Lanes<int32_t>;
  __m128i above = V::zero();
  bool scalarAbove = false;
  const __m128i lim = V::set1(limit);
  for (int y = 0; y < f.height; ++y) {
    const int32_t* k = f.keys + f.stride * y;
    int x = 0;
    for (; x + V::kCount <= f.width; x += V::kCount)
      above = _mm_or_si128(above, _mm_cmpgt_epi32(V::load(k + x), lim));
    for (; x < f.width; ++x) scalarAbove |= k[x] > limit;
  }
  return !scalarAbove && _mm_movemask_epi8(above) == 0;
}

template bool keysBelow(const Flood<uint8_t>&, int32_t);
template bool keysBelow(const Flood<uint16_t>&, int32_t);

template struct Kernels<uint8_t, Conn::Four>;
template struct Kernels<uint8_t, Conn::Eight>;
template struct Kernels<uint8_t, Conn::EightWeighted>;
template struct Kernels<uint8_t, Conn::FastMarching>;

}  // namespace pxl::ws
