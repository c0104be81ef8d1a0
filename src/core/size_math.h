// Buffer-size arithmetic that cannot wrap. A query writes its formula with
// Bytes values: every product and sum is checked, a step that leaves the
// 64-bit range poisons the result, and storeQuery answers StatusBadSize (and
// writes nothing) for a poisoned count or one above the 32-bit answer.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl {

class Bytes {
 public:
  constexpr Bytes(int64_t v = 0) : v_(v) {}  // NOLINT: plain numbers take part in formulas

  friend constexpr Bytes operator*(Bytes a, Bytes b) {
    Bytes r;
    r.bad_ = a.bad_ || b.bad_ || __builtin_mul_overflow(a.v_, b.v_, &r.v_);
    return r;
  }
  friend constexpr Bytes operator+(Bytes a, Bytes b) {
    Bytes r;
    r.bad_ = a.bad_ || b.bad_ || __builtin_add_overflow(a.v_, b.v_, &r.v_);
    return r;
  }
  friend constexpr Bytes operator-(Bytes a, Bytes b) {
    Bytes r;
    r.bad_ = a.bad_ || b.bad_ || __builtin_sub_overflow(a.v_, b.v_, &r.v_);
    return r;
  }
  Bytes& operator+=(Bytes b) { return *this = *this + b; }
  Bytes& operator*=(Bytes b) { return *this = *this * b; }

  // Rounded up to a multiple of `unit` (a positive power of two or any
  // positive number).
  constexpr Bytes roundedUp(int64_t unit) const {
    Bytes r = *this + Bytes(unit - 1);
    if (!r.bad_) r.v_ -= r.v_ % unit;
    return r;
  }

  // The count fits a query's answer: no step overflowed, 0 <= count <= 2^31-1.
  constexpr bool fitsInt() const { return !bad_ && v_ >= 0 && v_ <= INT32_MAX; }
  constexpr bool overflowed() const { return bad_; }
  constexpr int64_t value() const { return v_; }

 private:
  int64_t v_ = 0;
  bool bad_ = false;
};

// The larger of two counts; poisoned when either is.
constexpr Bytes maxOf(Bytes a, Bytes b) {
  if (a.overflowed()) return a;
  if (b.overflowed()) return b;
  return a.value() >= b.value() ? a : b;
}

// Stores a query's answer, or refuses a count that does not fit it.
inline StatusCode storeQuery(Bytes bytes, int* pSize) {
  if (!bytes.fitsInt()) return StatusBadSize;
  *pSize = static_cast<int>(bytes.value());
  return StatusOk;
}

}  // namespace pxl
