// Pieces shared by the radial undistortion and the undistortion maps: the
// rounding-mode scope of the undistortion kernels and the length of the
// per-column planes in a caller's work buffer.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "core/align.h"

namespace pxl {

// Rounds toward zero for its lifetime and then restores the caller's whole
// SIMD control state (exception masks and flags included).
class RoundTowardZero {
 public:
  RoundTowardZero() : saved_(_mm_getcsr()) { _mm_setcsr((saved_ & ~0x6000u) | 0x6000u); }
  // Every result is stored before the caller's mode comes back: the memory
  // barrier keeps the compiler from moving the work past the restore.
  ~RoundTowardZero() {
    asm volatile("" ::: "memory");
    _mm_setcsr(saved_);
  }
  RoundTowardZero(const RoundTowardZero&) = delete;
  RoundTowardZero& operator=(const RoundTowardZero&) = delete;

  // Makes the compiler read `values` from memory again after the switch, so
  // no arithmetic on them is moved before it.
  template <class T>
  static void fence(T& values) {
    asm volatile("" : "+m"(values));
  }

 private:
  unsigned saved_;
};

// Entries of one per-column plane: the width rounded up to a multiple of 4.
inline int64_t undistortPlaneLength(int width) { return alignUp(width, 4); }

}  // namespace pxl
