// Arithmetic shared by the fused paths: the border forms, tiny vector
// wrappers so one formula serves a SIMD block and a scalar pixel, and the
// exact integer formulas of the 8u->16s kinds.
#pragma once

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/border_index.h"
#include "core/lanes.h"
#include "filter/fused/fused_kernels.h"

namespace pxl::fused {

using L16 = Lanes<int16_t>;
using L32f = Lanes<float>;

// The border types a fused path is compiled for, numbered as the types.
enum class Form { Const = 0, Repl = 1, Wrap = 2, Mirr = 3 };

// Left and right border pixels of a row of W >= 3 pixels; the flags 0x40 and
// 0x80 take them from memory; value() gives the border value and is called
// only by the constant form for a side without its flag.
template <Form F, class T, class Value>
inline void borderPixels(const T* s, int64_t W, int borderType, Value value, T& left, T& right) {
  const int inMemory = borderType & (kBeforeInMemory | kAfterInMemory);
  if constexpr (F == Form::Const) {
    left = inMemory & kBeforeInMemory ? s[-1] : static_cast<T>(value());
    right = inMemory & kAfterInMemory ? s[W] : static_cast<T>(value());
  } else {
    left = s[borderIndex(-1, W, static_cast<int>(F), inMemory)];
    right = s[borderIndex(W, W, static_cast<int>(F), inMemory)];
  }
}

// The band frame of every path: rowFn(i, t, m, f) filters source row i into
// f and, for i >= 1, writes destination row i-1 from t (row i-2), m (row
// i-1) and f; row 0 goes into entry 1 with t = m = null. The three buffers
// then rotate by pointer, and entries 0 and 1 end on rows H-1 and H.
template <class Row, class Fn>
inline void forEachBandRow(Row** ppRows, int64_t rowsRead, Fn rowFn) {
  Row *t = ppRows[0], *m = ppRows[1], *f = ppRows[2];
  rowFn(int64_t{0}, static_cast<const Row*>(nullptr), static_cast<const Row*>(nullptr), m);
  for (int64_t i = 1; i < rowsRead; ++i) {
    rowFn(i, static_cast<const Row*>(t), static_cast<const Row*>(m), f);
    Row* oldest = t;
    t = m;
    m = f;
    f = oldest;
  }
  ppRows[0] = t;
  ppRows[1] = m;
}

// Four floats with the operators of a scalar.
struct F4 {
  __m128 v;
  F4(__m128 x) : v(x) {}
  explicit F4(float x) : v(L32f::set1(x)) {}
};
inline F4 operator+(F4 a, F4 b) { return L32f::add(a.v, b.v); }
inline F4 operator-(F4 a, F4 b) { return L32f::sub(a.v, b.v); }
inline F4 operator*(F4 a, F4 b) { return _mm_mul_ps(a.v, b.v); }

// Eight 16-bit lanes with wrap-around arithmetic (products keep the low 16
// bits); exact wherever the true value fits in 16 bits.
struct I16x8 {
  __m128i v;
  I16x8(__m128i x) : v(x) {}
  explicit I16x8(int x) : v(L16::set1(static_cast<int16_t>(x))) {}
};
inline I16x8 operator+(I16x8 a, I16x8 b) { return L16::add(a.v, b.v); }
inline I16x8 operator-(I16x8 a, I16x8 b) { return L16::sub(a.v, b.v); }
inline I16x8 operator*(I16x8 a, I16x8 b) { return _mm_mullo_epi16(a.v, b.v); }

// The row value of (l, c, r) and the destination value of the filtered rows
// (t above, m middle, b below), in one grouping. The 8u->16s paths use them
// with int or I16x8, exact since every row value lies within 0..4080 or
// -510..510 and every destination value within -4080..4080. The 32f
// whole-image kernels use them with F4 or float: one rounding per
// operation, in this grouping (their single pixels group some row sums
// differently).
template <FusedDerivativeIndex K, class V>
inline V blockRow(V l, V c, V r) {
  if constexpr (K == FusedSobelHoriz || K == FusedSobelHorizSecond)
    return (l + r) + (c + c);
  else if constexpr (K == FusedScharrHoriz)
    return ((l + r) * V(3)) + (c * V(10));
  else if constexpr (K == FusedSobelVertSecond)
    return (l + r) - (c + c);
  else if constexpr (K == FusedScharrVert)
    return r - l;
  else
    return l - r;  // SobelCross, SobelVert, SobelVertNeg
}

template <FusedDerivativeIndex K, class V>
inline V column(V t, V m, V b) {
  if constexpr (K == FusedSobelHoriz || K == FusedScharrHoriz || K == FusedSobelCross)
    return b - t;
  else if constexpr (K == FusedSobelVertNeg)
    return V(0) - ((t + (m + m)) + b);  // a zero sum gives +0
  else if constexpr (K == FusedSobelHorizSecond)
    return (t - (m + m)) + b;
  else if constexpr (K == FusedScharrVert)
    return ((t + b) * V(3)) + (m * V(10));
  else
    return (t + (m + m)) + b;  // SobelVert, SobelVertSecond
}

}  // namespace pxl::fused
