// The 8-bit octave kernels carry signed samples biased by 128, as unsigned
// bytes: the sums stay non-negative and exact in 16 bits, and the bias comes
// off the result the same way (the top bit flipped back).
#pragma once

#include <emmintrin.h>

namespace pxl::pyramid {

template <bool Signed>
inline __m128i flipIf(__m128i v, __m128i top) {
  if constexpr (Signed)
    return _mm_xor_si128(v, top);
  else
    return v;
}

}  // namespace pxl::pyramid
