#include "core/mul_const.h"

#include <cstdint>

#include "core/any_address.h"
#include "core/lanes.h"
#include "core/saturate.h"
#include "core/vector_copy.h"

namespace {

// In place over a vector of T at any address: scalar steps to a 16-byte
// boundary (when the address is a whole number of elements and the vector is
// long enough for blocks), whole vectors, then scalar steps.
template <class T, class Op>
void inPlace(T* data, int len, const Op& op, int prefetchFrom = INT32_MAX) {
  using L = pxl::Lanes<T>;
  constexpr int kLanes = L::kCount;
  auto* p = reinterpret_cast<uint8_t*>(data);
  const auto one = [&](int i) {
    pxl::storeAt<T>(p + sizeof(T) * i, op(pxl::loadAt<T>(p + sizeof(T) * i)));
  };
  int i = 0;
  if (len >= 2 * kLanes) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
    if (addr % sizeof(T) == 0)
      for (const int head = static_cast<int>(((16 - (addr & 15)) & 15) / sizeof(T)); i < head; ++i)
        one(i);
    const bool prefetch = len - i > prefetchFrom;
    for (; i + kLanes <= len; i += kLanes) {
      T* q = data + i;
      if (prefetch) _mm_prefetch(reinterpret_cast<const char*>(q) + 64, _MM_HINT_NTA);
      L::store(q, op(L::load(q)));
    }
  }
  for (; i < len; ++i) one(i);
}

// ---- 16-bit products --------------------------------------------------------
// The exact 32-bit product p = x * value; each kernel maps p to its result.

struct Mul16 {
  explicit Mul16(int16_t value) : value(value), vv(pxl::Lanes<int16_t>::set1(value)) {}
  // Products of eight lanes as two vectors of four 32-bit lanes.
  void products(__m128i x, __m128i& p0, __m128i& p1) const {
    const __m128i lo = _mm_mullo_epi16(x, vv), hi = _mm_mulhi_epi16(x, vv);
    p0 = _mm_unpacklo_epi16(lo, hi);
    p1 = _mm_unpackhi_epi16(lo, hi);
  }
  int32_t product(int16_t x) const { return int32_t{x} * value; }
  static int16_t sat(int32_t p) { return pxl::saturate<int16_t>(p); }
  int16_t value;
  __m128i vv;
};

// sat(p)
struct MulPlain : Mul16 {
  using Mul16::Mul16;
  int16_t operator()(int16_t x) const { return sat(product(x)); }
  __m128i operator()(__m128i x) const {
    __m128i p0, p1;
    products(x, p0, p1);
    return _mm_packs_epi32(p0, p1);
  }
};

// sat(round(p / 2^s)), s from 1 to 30: (p + 2^(s-1) - 1 + ((p >> s) & 1)) >> s
// with arithmetic shifts; |p| <= 2^30, so the sum cannot overflow.
struct MulDown : Mul16 {
  MulDown(int16_t value, int s)
      : Mul16(value),
        s(s),
        bias((1 << (s - 1)) - 1),
        count(_mm_cvtsi32_si128(s)),
        vbias(_mm_set1_epi32(bias)) {}
  int16_t operator()(int16_t x) const {
    const int32_t p = product(x);
    return sat((p + bias + ((p >> s) & 1)) >> s);
  }
  __m128i round(__m128i p) const {
    const __m128i odd = _mm_and_si128(_mm_sra_epi32(p, count), _mm_set1_epi32(1));
    return _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(p, vbias), odd), count);
  }
  __m128i operator()(__m128i x) const {
    __m128i p0, p1;
    products(x, p0, p1);
    return _mm_packs_epi32(round(p0), round(p1));
  }
  int s, bias;
  __m128i count, vbias;
};

// sat(sat(p) * 2^n), n from 1 to 15; |sat(p)| * 2^15 <= 2^30 fits.
struct MulUp : Mul16 {
  MulUp(int16_t value, int n) : Mul16(value), n(n), count(_mm_cvtsi32_si128(n)) {}
  int16_t operator()(int16_t x) const { return sat(int32_t{sat(product(x))} * (1 << n)); }
  __m128i widenShift(__m128i c, bool high) const {
    const __m128i w = high ? _mm_unpackhi_epi16(c, c) : _mm_unpacklo_epi16(c, c);
    return _mm_sll_epi32(_mm_srai_epi32(w, 16), count);
  }
  __m128i operator()(__m128i x) const {
    __m128i p0, p1;
    products(x, p0, p1);
    const __m128i c = _mm_packs_epi32(p0, p1);
    return _mm_packs_epi32(widenShift(c, false), widenShift(c, true));
  }
  int n;
  __m128i count;
};

// The saturated sign of the product: 0 stays 0, otherwise 32767 when x and
// value (never 0 here) have the same sign, -32768 when they differ.
struct MulBound : Mul16 {
  using Mul16::Mul16;
  int16_t operator()(int16_t x) const {
    if (x == 0) return 0;
    return (x < 0) == (value < 0) ? 32767 : -32768;
  }
  __m128i operator()(__m128i x) const {
    const __m128i negative = _mm_srai_epi16(_mm_xor_si128(x, vv), 15);
    const __m128i r = _mm_xor_si128(negative, _mm_set1_epi16(0x7FFF));
    return _mm_andnot_si128(_mm_cmpeq_epi16(x, _mm_setzero_si128()), r);
  }
};

void ownsMulC_16s_I(int16_t value, int16_t* p, int len) { inPlace(p, len, MulPlain(value)); }
void ownsMulC_16s_I_PosSfs(int16_t value, int16_t* p, int len, int s) {
  inPlace(p, len, MulDown(value, s));
}
void ownsMulC_16s_I_NegSfs(int16_t value, int16_t* p, int len, int shift) {
  inPlace(p, len, MulUp(value, shift));
}
void ownsMulC_16s_I_Bound(int16_t value, int16_t* p, int len) { inPlace(p, len, MulBound(value)); }

// ---- single precision -------------------------------------------------------

struct MulFloat {
  explicit MulFloat(float value) : value(value), vv(pxl::Lanes<float>::set1(value)) {}
  float operator()(float x) const { return x * value; }
  __m128 operator()(__m128 x) const { return _mm_mul_ps(x, vv); }
  float value;
  __m128 vv;
};

// Long vectors get a non-temporal prefetch hint ahead of each block.
void ownsMulC_32f_I(float value, float* p, int len) { inPlace(p, len, MulFloat(value), 262144); }

}  // namespace

StatusCode pxlsMulC_16s_ISfs(int16_t value, int16_t* pSrcDst, int len, int scaleFactor) {
  if (!pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  if (value == 0) return pxlsZero_16s(pSrcDst, len);
  if (scaleFactor == 0) {
    if (value != 1) ownsMulC_16s_I(value, pSrcDst, len);
  } else if (scaleFactor > 0) {
    // Above 30 every exact result lies within +-0.5 and rounds to 0.
    if (scaleFactor > 30) return pxlsZero_16s(pSrcDst, len);
    ownsMulC_16s_I_PosSfs(value, pSrcDst, len, scaleFactor);
  } else if (scaleFactor >= -15) {
    ownsMulC_16s_I_NegSfs(value, pSrcDst, len, -scaleFactor);
  } else {
    ownsMulC_16s_I_Bound(value, pSrcDst, len);
  }
  return StatusOk;
}

StatusCode pxlsMulC_32f_I(float value, float* pSrcDst, int len) {
  if (!pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  if (value == 1.0f) return StatusOk;
  if (value == 0.0f) return pxlsZero_32f(pSrcDst, len);
  ownsMulC_32f_I(value, pSrcDst, len);
  return StatusOk;
}
