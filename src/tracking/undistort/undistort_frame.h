// Pieces shared by the radial undistortion and the undistortion maps: the
// rounding-mode scope of the undistortion kernels, the aligned start of a
// caller's work buffer and the length of its per-column planes.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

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
  static void fence(T& values) { asm volatile("" : "+m"(values)); }

 private:
  unsigned saved_;
};

inline uint8_t* alignUp32(uint8_t* p) {
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t{31});
}

// Entries of one per-column plane: the width rounded up to a multiple of 4.
inline int64_t undistortPlaneLength(int width) { return (static_cast<int64_t>(width) + 3) & ~int64_t{3}; }

}  // namespace pxl
