// The exact binomial octave of 8-bit images: smoothing with 1 4 6 4 1 in
// both directions, every second row and column kept, edges mirrored
// without repeating the edge sample. The weight-256 sum S of a sample is
// exact in 16 bits (signed samples are carried biased by 128), and the
// result is (S + round) >> 8.
#pragma once

#include <cstdint>

namespace pxl::pyramid {

struct Halve8 {
  const uint8_t* src;  // int8 samples when isSigned
  int srcStep;
  uint8_t* dst;
  int dstStep;
  int w, h;  // source size, both at least 3
  int round;
  bool isSigned;
};

// Bytes of one thread's ring (five rows of sums), a multiple of 16.
int64_t halve8RingBytes(int w, int ch);

// Destination rows [y0, y0 + rows) with the ring at `ring`, 16-byte aligned.
template <int CH>
void halve8Band(const Halve8& a, int y0, int rows, uint8_t* ring);

// The whole destination, in bands over the team when it is large; ring0 is
// the calling thread's ring.
template <int CH>
void halve8(const Halve8& a, uint8_t* ring0);

}  // namespace pxl::pyramid
