#include "core/min_max_every.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

namespace {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Per element type: the vector minimum and maximum with the element rule
// (first operand only when strictly smaller / larger), the shortest vector
// that enters the block loop, and the destination alignment that allows
// peeling single elements up to a 16-byte boundary.
template <class T>
struct Lanes;

template <>
struct Lanes<uint8_t> {
  static constexpr size_t kThreshold = 47, kUnit = 2;
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
};

// Unsigned 16-bit: max = (a - b saturated at 0) + b, min = a - (a - b
// saturated at 0); exact with unsigned saturating arithmetic.
template <>
struct Lanes<uint16_t> {
  static constexpr size_t kThreshold = 23, kUnit = 2;
  static __m128i min(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
  static __m128i max(__m128i a, __m128i b) { return _mm_add_epi16(_mm_subs_epu16(a, b), b); }
};

// minps / maxps return their second operand unless the first is strictly
// smaller / larger: the element rule, NaN and signed zeros included.
template <>
struct Lanes<float> {
  static constexpr size_t kThreshold = 11, kUnit = 4;
  static __m128i min(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_min_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b)));
  }
  static __m128i max(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_max_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b)));
  }
};

template <>
struct Lanes<double> {
  static constexpr size_t kThreshold = 5, kUnit = 8;
  static __m128i min(__m128i a, __m128i b) {
    return _mm_castpd_si128(_mm_min_pd(_mm_castsi128_pd(a), _mm_castsi128_pd(b)));
  }
  static __m128i max(__m128i a, __m128i b) {
    return _mm_castpd_si128(_mm_max_pd(_mm_castsi128_pd(a), _mm_castsi128_pd(b)));
  }
};

template <class T, bool IsMax>
struct Every {
  static T one(T a, T b) {
    if constexpr (IsMax)
      return a > b ? a : b;
    else
      return a < b ? a : b;
  }
  static __m128i vec(__m128i a, __m128i b) {
    return IsMax ? Lanes<T>::max(a, b) : Lanes<T>::min(a, b);
  }

  // Element i through byte pointers: elements need not be naturally aligned.
  static void single(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t i) {
    T x, y;
    std::memcpy(&x, a + i * sizeof(T), sizeof(T));
    std::memcpy(&y, b + i * sizeof(T), sizeof(T));
    const T r = one(x, y);
    std::memcpy(d + i * sizeof(T), &r, sizeof(T));
  }

  // 32 bytes of each operand per pass, both read before the result is stored.
  template <bool AlignedStore>
  static size_t blocks(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t i, size_t n) {
    constexpr size_t kPer = 32 / sizeof(T);
    for (; i + kPer <= n; i += kPer) {
      const size_t o = i * sizeof(T);
      const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + o));
      const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + o + 16));
      const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + o));
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + o + 16));
      const __m128i r0 = vec(a0, b0), r1 = vec(a1, b1);
      if constexpr (AlignedStore) {
        _mm_store_si128(reinterpret_cast<__m128i*>(d + o), r0);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + o + 16), r1);
      } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o), r0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o + 16), r1);
      }
    }
    return i;
  }

  // Short vectors element by element; longer ones peel single elements to a
  // 16-byte destination boundary when the destination's alignment allows it,
  // run the block loop, and finish singly.
  static void run(const T* pa, const T* pb, T* pd, size_t n) {
    const uint8_t* a = reinterpret_cast<const uint8_t*>(pa);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(pb);
    uint8_t* d = reinterpret_cast<uint8_t*>(pd);
    size_t i = 0;
    if (n >= Lanes<T>::kThreshold) {
      if (addr(d) % Lanes<T>::kUnit == 0) {
        for (; i < n && (addr(d + i * sizeof(T)) & 15) != 0; ++i) single(a, b, d, i);
        i = blocks<true>(a, b, d, i, n);
      } else {
        i = blocks<false>(a, b, d, i, n);
      }
    }
    for (; i < n; ++i) single(a, b, d, i);
  }
};

template <class T, bool IsMax>
StatusCode threeOperand(const T* pSrc1, const T* pSrc2, T* pDst, uint32_t len) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (len == 0) return StatusBadSize;
  Every<T, IsMax>::run(pSrc1, pSrc2, pDst, len);
  return StatusOk;
}

template <class T, bool IsMax>
StatusCode inPlace(const T* pSrc, T* pSrcDst, int len) {
  if (!pSrc || !pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  Every<T, IsMax>::run(pSrc, pSrcDst, pSrcDst, static_cast<size_t>(len));
  return StatusOk;
}

}  // namespace

StatusCode pxlsMinEvery_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                           uint32_t len) {
  return threeOperand<uint8_t, false>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMaxEvery_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                           uint32_t len) {
  return threeOperand<uint8_t, true>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMinEvery_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst,
                            uint32_t len) {
  return threeOperand<uint16_t, false>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMaxEvery_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst,
                            uint32_t len) {
  return threeOperand<uint16_t, true>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMinEvery_32f(const float* pSrc1, const float* pSrc2, float* pDst, uint32_t len) {
  return threeOperand<float, false>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMaxEvery_32f(const float* pSrc1, const float* pSrc2, float* pDst, uint32_t len) {
  return threeOperand<float, true>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMinEvery_64f(const double* pSrc1, const double* pSrc2, double* pDst, uint32_t len) {
  return threeOperand<double, false>(pSrc1, pSrc2, pDst, len);
}
StatusCode pxlsMaxEvery_64f(const double* pSrc1, const double* pSrc2, double* pDst, uint32_t len) {
  return threeOperand<double, true>(pSrc1, pSrc2, pDst, len);
}

StatusCode pxlsMinEvery_8u_I(const uint8_t* pSrc, uint8_t* pSrcDst, int len) {
  return inPlace<uint8_t, false>(pSrc, pSrcDst, len);
}
StatusCode pxlsMaxEvery_8u_I(const uint8_t* pSrc, uint8_t* pSrcDst, int len) {
  return inPlace<uint8_t, true>(pSrc, pSrcDst, len);
}
StatusCode pxlsMinEvery_16u_I(const uint16_t* pSrc, uint16_t* pSrcDst, int len) {
  return inPlace<uint16_t, false>(pSrc, pSrcDst, len);
}
StatusCode pxlsMaxEvery_16u_I(const uint16_t* pSrc, uint16_t* pSrcDst, int len) {
  return inPlace<uint16_t, true>(pSrc, pSrcDst, len);
}
StatusCode pxlsMinEvery_32f_I(const float* pSrc, float* pSrcDst, int len) {
  return inPlace<float, false>(pSrc, pSrcDst, len);
}
StatusCode pxlsMaxEvery_32f_I(const float* pSrc, float* pSrcDst, int len) {
  return inPlace<float, true>(pSrc, pSrcDst, len);
}

// The only form that accepts a length of 0 (as success, touching nothing).
StatusCode pxlsMinEvery_64f_I(const double* pSrc, double* pSrcDst, uint32_t len) {
  if (!pSrc || !pSrcDst) return StatusNullPointer;
  Every<double, false>::run(pSrc, pSrcDst, pSrcDst, len);
  return StatusOk;
}
StatusCode pxlsMaxEvery_64f_I(const double* pSrc, double* pSrcDst, uint32_t len) {
  return threeOperand<double, true>(pSrc, pSrcDst, pSrcDst, len);
}
