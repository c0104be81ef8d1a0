// The exact 5x5 octave up of 8-bit images: every sample spread to a 2 x 2
// block with the binomial weights, the left (top) edge mirrored and the
// right (bottom) edge repeating its last sample. The weight-64 sums are
// exact in 16 bits (signed samples carried biased by 128): even rows give
// (V + 32) >> 6, odd rows the weight-16 sum (V + 8) >> 4.
#pragma once

#include <cstdint>

namespace pxl::pyramid {

struct Double8 {
  const uint8_t* src;  // int8 samples when isSigned
  int srcStep;
  uint8_t* dst;
  int dstStep;
  int w, h;  // source size, both at least 2
  bool isSigned;
};

// Bytes of one thread's ring (three rows of sums), a multiple of 16.
int64_t double8RingBytes(int w, int ch);

// The whole destination, in bands of source rows over the team when it is
// large; ring0 (16-byte aligned) is the calling thread's ring.
template <int CH>
void double8(const Double8& a, uint8_t* ring0);

}  // namespace pxl::pyramid
