#include "core/min_max_every.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/lanes.h"
#include "core/minmax_ops.h"

namespace {

using pxl::Lanes;
using pxl::Store;

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Per element type: the shortest vector that enters the block loop, and the
// destination alignment that allows peeling single elements up to a 16-byte
// boundary. The lane-wise extrema are the policies' (the first operand only
// when strictly smaller / larger; for floats minps / maxps, NaN and signed
// zeros included).
template <class T>
struct Walk;
template <>
struct Walk<uint8_t> {
  static constexpr size_t kThreshold = 47, kUnit = 2;
};
template <>
struct Walk<uint16_t> {
  static constexpr size_t kThreshold = 23, kUnit = 2;
};
template <>
struct Walk<float> {
  static constexpr size_t kThreshold = 11, kUnit = 4;
};
template <>
struct Walk<double> {
  static constexpr size_t kThreshold = 5, kUnit = 8;
};

// Elements need not be naturally aligned: single elements go through
// memcpy, blocks through unaligned loads.
template <class T, class Op>
struct Every {
  using L = Lanes<T>;

  static void single(const T* a, const T* b, T* d, size_t i) {
    T x, y;
    std::memcpy(&x, a + i, sizeof(T));
    std::memcpy(&y, b + i, sizeof(T));
    const T r = Op::ext(x, y);
    std::memcpy(d + i, &r, sizeof(T));
  }

  // 32 bytes of each operand per pass, both read before the result is stored.
  template <Store S>
  static size_t blocks(const T* a, const T* b, T* d, size_t i, size_t n) {
    constexpr size_t k = L::kCount;
    for (; i + 2 * k <= n; i += 2 * k) {
      const auto a0 = L::load(a + i), a1 = L::load(a + i + k);
      const auto b0 = L::load(b + i), b1 = L::load(b + i + k);
      const auto r0 = Op::template vext<T>(a0, b0), r1 = Op::template vext<T>(a1, b1);
      L::template put<S>(d + i, r0);
      L::template put<S>(d + i + k, r1);
    }
    return i;
  }

  // Short vectors element by element; longer ones peel single elements to a
  // 16-byte destination boundary when the destination's alignment allows it,
  // run the block loop, and finish singly.
  static void run(const T* a, const T* b, T* d, size_t n) {
    size_t i = 0;
    if (n >= Walk<T>::kThreshold) {
      if (addr(d) % Walk<T>::kUnit == 0) {
        for (; i < n && (addr(d + i) & 15) != 0; ++i) single(a, b, d, i);
        i = blocks<Store::Aligned>(a, b, d, i, n);
      } else {
        i = blocks<Store::Unaligned>(a, b, d, i, n);
      }
    }
    for (; i < n; ++i) single(a, b, d, i);
  }
};

template <bool IsMax>
using OpOf = std::conditional_t<IsMax, pxl::MaxOp, pxl::MinOp>;

template <class T, bool IsMax>
StatusCode threeOperand(const T* pSrc1, const T* pSrc2, T* pDst, uint32_t len) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (len == 0) return StatusBadSize;
  Every<T, OpOf<IsMax>>::run(pSrc1, pSrc2, pDst, len);
  return StatusOk;
}

template <class T, bool IsMax>
StatusCode inPlace(const T* pSrc, T* pSrcDst, int len) {
  if (!pSrc || !pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  Every<T, OpOf<IsMax>>::run(pSrc, pSrcDst, pSrcDst, static_cast<size_t>(len));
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
  Every<double, pxl::MinOp>::run(pSrc, pSrcDst, pSrcDst, len);
  return StatusOk;
}
StatusCode pxlsMaxEvery_64f_I(const double* pSrc, double* pSrcDst, uint32_t len) {
  return threeOperand<double, true>(pSrc, pSrcDst, pSrcDst, len);
}
