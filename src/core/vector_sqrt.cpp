#include "core/vector_sqrt.h"

#include <emmintrin.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/any_address.h"
#include "core/lanes.h"
#include "core/team.h"
#include "core/vector_copy.h"

namespace {

using L32f = pxl::Lanes<float>;
using L32s = pxl::Lanes<int32_t>;

// ---- the vector split -------------------------------------------------------

// kernel(first, count) returns a nonzero report for a piece that held a
// negative element. One thread, or a team of at most two, each on its piece.
template <class Kernel>
int splitOverTwo(int len, Kernel&& kernel) {
  const int threads = ownGetNumThreads();
  if (threads <= 1 || len < threads) return kernel(0, len);
  std::atomic<int> negative{0};
  pxl::forEachStripe(pxl::teamRequest(2), len, [&](const pxl::Stripe& s) {
    if (kernel(s.firstRow, s.rows)) negative.store(1, std::memory_order_relaxed);
  });
  return negative.load(std::memory_order_relaxed);
}

// ---- single precision -------------------------------------------------------

constexpr unsigned kExceptionMasks = 0x1F80;
constexpr unsigned kErrorFlags = 0x1F;  // invalid, denormal, divide, overflow, underflow
constexpr unsigned kPrecisionFlag = 0x20;
constexpr unsigned kKeptFlags = 0x3A;  // denormal, overflow, underflow, precision
constexpr unsigned kModes = 0xE040;    // rounding, flush-to-zero, denormals-are-zero

inline __m128 exactRoot(__m128 x) { return _mm_sqrt_ps(x); }
inline int negatives(__m128 x) { return _mm_movemask_ps(_mm_cmplt_ps(x, _mm_setzero_ps())); }

// One element at a byte address, correctly rounded.
inline int rootOne(const uint8_t* src, uint8_t* dst) {
  const __m128 x = _mm_set_ss(pxl::loadAt<float>(src));
  pxl::storeAt(dst, _mm_cvtss_f32(_mm_sqrt_ss(x)));
  return negatives(x) & 1;
}

// Sixteen elements with one Newton-Raphson refinement of the reciprocal
// estimate y: s = x*y, t = y*s, root = (t - 3) * (s * -0.5). A block holding a
// zero, a negative, an infinity, a NaN or a subnormal makes some s * -0.5
// infinite or NaN; it is computed again with the exact root.
inline int rootBlock16(const uint8_t* src, uint8_t* dst) {
  __m128 x[4], r[4];
  int special = 0;
  for (int k = 0; k < 4; ++k) {
    x[k] = L32f::load(reinterpret_cast<const float*>(src + 16 * k));
    const __m128 y = _mm_rsqrt_ps(x[k]);
    const __m128 s = _mm_mul_ps(x[k], y);
    const __m128 t = _mm_mul_ps(y, s);
    const __m128 h = _mm_mul_ps(s, _mm_set1_ps(-0.5f));
    r[k] = _mm_mul_ps(_mm_sub_ps(t, _mm_set1_ps(3.0f)), h);
    const __m128 d = _mm_sub_ps(h, h);  // NaN exactly when h is infinite or NaN
    special |= _mm_movemask_ps(_mm_cmpunord_ps(d, d));
  }
  int negative = 0;
  if (special) {
    for (int k = 0; k < 4; ++k) {
      r[k] = exactRoot(x[k]);
      negative |= negatives(x[k]);
    }
  }
  for (int k = 0; k < 4; ++k) L32f::store(reinterpret_cast<float*>(dst + 16 * k), r[k]);
  return negative;
}

// Head to a 16-byte aligned destination, fast blocks of sixteen, exact tail.
// Kept out of line and out of interprocedural analysis so that none of its
// floating-point work can be moved across the register switches around it
// (clang lacks the attribute; out of line is the most it offers).
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
int rootBody32f(const uint8_t* src, uint8_t* dst, int len) {
  int negative = 0, i = 0;
  for (; i < len && (reinterpret_cast<uintptr_t>(dst + 4 * i) & 12); ++i)
    negative |= rootOne(src + 4 * i, dst + 4 * i);
  for (; i + 16 <= len; i += 16) {
    _mm_prefetch(reinterpret_cast<const char*>(src + 4 * i + 96), _MM_HINT_T0);
    negative |= rootBlock16(src + 4 * i, dst + 4 * i);
  }
  for (int group : {8, 4}) {
    if (i + group > len) continue;
    for (int k = 0; k < group; k += 4) {
      const __m128 x = L32f::load(reinterpret_cast<const float*>(src + 4 * (i + k)));
      L32f::store(reinterpret_cast<float*>(dst + 4 * (i + k)), exactRoot(x));
      negative |= negatives(x);
    }
    i += group;
  }
  for (; i < len; ++i) negative |= rootOne(src + 4 * i, dst + 4 * i);
  return negative;
}

// The kernel: all six exception masks set while it works, the given rounding
// and denormal modes, and on the way out the thread's own masks, modes and
// invalid and divide-by-zero flags restored (the invalid operations of zero,
// negative, infinite and NaN inputs leave no trace).
int ownpxlsSqrt_32f(const float* pSrc, float* pDst, int len, unsigned modes) {
  const unsigned saved = _mm_getcsr();
  unsigned work = saved;
  if ((saved & kExceptionMasks) != kExceptionMasks) work = (saved | kExceptionMasks) & ~kErrorFlags;
  work = (work & ~kModes) | (modes & kModes);
  if (work != saved) _mm_setcsr(work);
  const int negative =
      rootBody32f(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst), len);
  const unsigned now = _mm_getcsr();
  if ((now & ~kPrecisionFlag) != (saved & ~kPrecisionFlag))
    _mm_setcsr((saved & ~kKeptFlags) | (now & kKeptFlags));
  return negative;
}

int ownpxlsSqrt_32f_I(float* pSrcDst, int len, unsigned modes) {
  return ownpxlsSqrt_32f(pSrcDst, pSrcDst, len, modes);
}

// Each thread of the team works under the caller's rounding and denormal
// modes, not the ones its own register happens to hold.
int ownpxlsSqrt_32f_omp(const float* pSrc, float* pDst, int len) {
  const unsigned modes = _mm_getcsr() & kModes;
  return splitOverTwo(len, [&](int first, int count) {
    return ownpxlsSqrt_32f(pSrc + first, pDst + first, count, modes);
  });
}

// ---- 32-bit integers to 16 bits ---------------------------------------------
// A float estimate of the scaled root, truncated, then made exact by one
// integer comparison. Four lanes at a time; q * q is one madd of 16-bit lanes
// (q <= 32768 here, and 32768 squared comes out right as (-32768)^2).

inline __m128i squares(__m128i q) { return _mm_madd_epi16(q, q); }

// round(sqrt(x)) for x >= 0 with the rule "q + 1 when x - q > q^2"; zero and
// negative lanes give 0. `limit` keeps the estimate at 32767 (larger x
// saturate in the pack).
inline __m128i roundRootUnscaled(__m128i x, bool limit) {
  __m128 f = _mm_max_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(0.5f));
  const __m128 y = _mm_rsqrt_ps(f);
  const __m128 s = _mm_mul_ps(f, y);
  __m128 r =
      _mm_mul_ps(_mm_mul_ps(s, _mm_set1_ps(0.5f)), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(y, s)));
  if (limit) r = _mm_min_ps(r, _mm_set1_ps(32767.0f));
  const __m128i q = _mm_cvttps_epi32(r);
  const __m128i up = _mm_cmpgt_epi32(_mm_sub_epi32(x, q), squares(q));
  return _mm_sub_epi32(q, up);
}

struct RootScale0 {
  __m128i operator()(__m128i x) const { return roundRootUnscaled(x, true); }
};

// Scale factor 1 to 16: estimate of sqrt(x) * 2^-sf, then q + 1 when
// x - 4^(sf-1) + (q & 1) - q * 4^sf > q^2 * 4^sf (ties go to the even q).
// At sf = 16 the products with 4^16 leave 32 bits; q is 0 there, so they are
// taken as 0 explicitly instead of by a 32-bit shift.
struct RootScaleDown {
  explicit RootScaleDown(int sf)
      : c(_mm_set1_ps(1.0f / static_cast<float>(int64_t{1} << (sf + 1)))),
        quarter(_mm_set1_epi32(1 << (2 * sf - 2))),
        shift(_mm_cvtsi32_si128(2 * sf)),
        wide(2 * sf >= 32) {}
  __m128i times4sf(__m128i v) const { return wide ? _mm_setzero_si128() : _mm_sll_epi32(v, shift); }
  __m128i operator()(__m128i x) const {
    const __m128 f = _mm_max_ps(_mm_cvtepi32_ps(x), c);
    const __m128 y = _mm_rsqrt_ps(f);
    const __m128 s = _mm_mul_ps(f, y);
    const __m128 r = _mm_mul_ps(_mm_mul_ps(s, c), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(y, s)));
    const __m128i q = _mm_cvttps_epi32(r);
    const __m128i odd = _mm_and_si128(q, _mm_set1_epi32(1));
    const __m128i lhs = _mm_sub_epi32(_mm_add_epi32(_mm_sub_epi32(x, quarter), odd), times4sf(q));
    const __m128i up = _mm_cmpgt_epi32(lhs, times4sf(squares(q)));
    const __m128i positive = _mm_cmpgt_epi32(x, _mm_setzero_si128());
    return _mm_and_si128(_mm_sub_epi32(q, up), positive);
  }
  __m128 c;
  __m128i quarter, shift;
  bool wide;
};

// Scale factor -14 to -1, k = -sf: X = x * 4^k (negative x as 0), or
// 32767^2 - 1 (whose rounded root is 32767) when that would not fit in 31 bits.
struct RootScaleUp {
  explicit RootScaleUp(int k)
      : shift(_mm_cvtsi32_si128(2 * k)), fits(_mm_set1_epi32(INT32_MAX >> (2 * k))) {}
  __m128i operator()(__m128i x) const {
    const __m128i xp = _mm_andnot_si128(_mm_srai_epi32(x, 31), x);
    const __m128i big = _mm_cmpgt_epi32(xp, fits);
    const __m128i X = _mm_or_si128(_mm_and_si128(big, _mm_set1_epi32(1073676288)),
                                   _mm_andnot_si128(big, _mm_sll_epi32(xp, shift)));
    return roundRootUnscaled(X, false);
  }
  __m128i shift, fits;
};

// Eight results packed with signed saturation; `signs` collects the inputs.
template <class Root>
inline __m128i rootGroup8(const Root& root, __m128i x0, __m128i x1, __m128i& signs) {
  signs = _mm_or_si128(signs, _mm_or_si128(x0, x1));
  return _mm_packs_epi32(root(x0), root(x1));
}

// Up to eight elements as one group with zero lanes, stored element-wise.
template <class Root>
inline void rootPartial(const Root& root, const uint8_t* src, uint8_t* dst, int n, __m128i& signs) {
  alignas(16) int32_t in[8] = {};
  alignas(16) int16_t out[8];
  std::memcpy(in, src, 4 * static_cast<size_t>(n));
  const __m128i r = rootGroup8(root, L32s::loadAligned(in), L32s::loadAligned(in + 4), signs);
  pxl::Lanes<int16_t>::storeAligned(out, r);
  std::memcpy(dst, out, 2 * static_cast<size_t>(n));
}

// A partial group up to a 16-byte aligned destination, groups of eight, a
// partial tail group.
template <class Root>
int rootRow32s16s(const Root& root, const int32_t* pSrc, int16_t* pDst, int len) {
  const auto* src = reinterpret_cast<const uint8_t*>(pSrc);
  auto* dst = reinterpret_cast<uint8_t*>(pDst);
  __m128i signs = _mm_setzero_si128();
  int i = 0;
  const unsigned m = reinterpret_cast<uintptr_t>(dst) & 14;
  if (m) {
    i = static_cast<int>((16 - m) / 2);
    if (i > len) i = len;
    rootPartial(root, src, dst, i, signs);
  }
  for (; i + 8 <= len; i += 8) {
    const __m128i x0 = pxl::loadBytes(src + 4 * i), x1 = pxl::loadBytes(src + 4 * i + 16);
    pxl::storeBytes(dst + 2 * i, rootGroup8(root, x0, x1, signs));
  }
  if (i < len) rootPartial(root, src + 4 * i, dst + 2 * i, len - i, signs);
  return _mm_movemask_ps(_mm_castsi128_ps(signs));
}

// scaleFactor within -14 ... 16.
int ownpxlsSqrt_32s16s(const int32_t* pSrc, int16_t* pDst, int len, int scaleFactor) {
  if (scaleFactor == 0) return rootRow32s16s(RootScale0{}, pSrc, pDst, len);
  if (scaleFactor > 0) return rootRow32s16s(RootScaleDown(scaleFactor), pSrc, pDst, len);
  return rootRow32s16s(RootScaleUp(-scaleFactor), pSrc, pDst, len);
}

int ownpxlsSqrt_32s16s_omp(const int32_t* pSrc, int16_t* pDst, int len, int scaleFactor) {
  return splitOverTwo(len, [&](int first, int count) {
    return ownpxlsSqrt_32s16s(pSrc + first, pDst + first, count, scaleFactor);
  });
}

}  // namespace

StatusCode pxlsSqrt_32f_I(float* pSrcDst, int len) {
  if (!pSrcDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  const int negative = len < 4096 ? ownpxlsSqrt_32f_I(pSrcDst, len, _mm_getcsr())
                                  : ownpxlsSqrt_32f_omp(pSrcDst, pSrcDst, len);
  return negative ? StatusWarnNegativeSqrt : StatusOk;
}

StatusCode pxlsSqrt_32s16s_Sfs(const int32_t* pSrc, int16_t* pDst, int len, int scaleFactor) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  const auto* src = reinterpret_cast<const uint8_t*>(pSrc);
  auto* dst = reinterpret_cast<uint8_t*>(pDst);
  int negative = 0;
  if (scaleFactor < -14) {
    // Every positive root scaled by 2^15 or more saturates.
    for (int i = 0; i < len; ++i) {
      const int32_t x = pxl::loadAt<int32_t>(src + 4 * i);
      pxl::storeAt<int16_t>(dst + 2 * i, x > 0 ? 32767 : 0);
      negative |= x < 0;
    }
  } else if (scaleFactor > 16) {
    // The largest scaled root, of 2^31 - 1, is below 0.36 and rounds to 0.
    pxlsZero_16s(pDst, len);
    for (int i = 0; i < len && !negative; ++i) negative = pxl::loadAt<int32_t>(src + 4 * i) < 0;
  } else {
    negative = len < 1024 ? ownpxlsSqrt_32s16s(pSrc, pDst, len, scaleFactor)
                          : ownpxlsSqrt_32s16s_omp(pSrc, pDst, len, scaleFactor);
  }
  return negative ? StatusWarnNegativeSqrt : StatusOk;
}
