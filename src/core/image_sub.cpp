/*
 * Subtracts the first source from the second, row by row, for float images and for 8-bit images
 * with a scale factor. The public forms check their arguments, and multi-channel forms first turn
 * into a one-channel call on a wider row. A row kernel is then chosen and subRows runs it over the
 * rows, in the calling thread or on a team. In-place forms pass the same row as minuend and
 * destination, which works because each kernel loads a block before storing it. Scalar and vector
 * code must give equal bytes, since the destination address decides which pixels each one handles.
 */
#include "core/image_sub.h"

#include <cstdint>

#include "core/align.h"
#include "core/any_address.h"
#include "core/checks.h"
#include "core/image_copy.h"
#include "core/lanes.h"
#include "core/saturate.h"
#include "core/team.h"

namespace {

using pxl::rowAt;
using L8 = pxl::Lanes<uint8_t>;
using L16 = pxl::Lanes<uint16_t>;
using L32f = pxl::Lanes<float>;

// ---- 8-bit row kernels ------------------------------------------------------
// Each operation maps (subtrahend, minuend) to the result byte, once for a
// scalar and once for 16 lanes; both follow the same formula. An in-place row
// passes its minuend as the destination.

// D = max(minuend - subtrahend, 0).
struct SubSat {
  // kMinLen is kBlock + 15: the alignment head takes at most 15 bytes, so a row of 47 still holds
  // one whole 32-byte block.
  static constexpr int kBlock = 32, kMinLen = 47;
  uint8_t operator()(uint8_t a, uint8_t b) const { return b > a ? uint8_t(b - a) : 0; }
  __m128i operator()(__m128i a, __m128i b) const { return L8::subs(b, a); }
};

// 255 where the minuend is above the subtrahend, else 0.
struct SubBound {
  static constexpr int kBlock = 32, kMinLen = 47;
  uint8_t operator()(uint8_t a, uint8_t b) const { return b > a ? 255 : 0; }
  __m128i operator()(__m128i a, __m128i b) const {
    // SSE2 has no unsigned byte greater-than, so the test goes through the saturated difference:
    // it is zero exactly where the minuend is not above the subtrahend. The compare marks those
    // bytes 255 and the xor flips the mask.
    const __m128i zero = _mm_cmpeq_epi8(L8::subs(b, a), _mm_setzero_si128());
    return _mm_xor_si128(zero, _mm_set1_epi8(-1));
  }
};

// min(D << k, 255), k from 1 to 7.
struct SubShiftLeft {
  static constexpr int kBlock = 32, kMinLen = 47;
  explicit SubShiftLeft(int k) : k(k), count(_mm_cvtsi32_si128(k)) {}
  uint8_t operator()(uint8_t a, uint8_t b) const {
    // The largest value is 255 << 7 = 32640, which is then clamped to 255.
    const int v = (b > a ? b - a : 0) << k;
    return pxl::saturate<uint8_t>(v);
  }
  __m128i operator()(__m128i a, __m128i b) const {
    // The difference is widened to 16 bits before shifting so that no bits are lost. The pack
    // reads its lanes as signed, which is why k stops at 7: 32640 still fits and clamps to 255,
    // while 255 << 8 would read as negative and pack to 0.
    const __m128i d = L8::subs(b, a), z = _mm_setzero_si128();
    const __m128i lo = _mm_sll_epi16(_mm_unpacklo_epi8(d, z), count);
    const __m128i hi = _mm_sll_epi16(_mm_unpackhi_epi8(d, z), count);
    return _mm_packus_epi16(lo, hi);
  }
  int k;
  // The same shift as k, held in a register because _mm_sll_epi16 takes its count that way.
  __m128i count;
};

// D / 2^s rounded half to even, s from 1 to 8: with q = D >> s the result is
// (D + 2^(s-1) - 1 + (q & 1)) >> s.
struct SubShiftRight {
  static constexpr int kBlock = 16, kMinLen = 31;
  explicit SubShiftRight(int s)
      : s(s),
        bias((1 << (s - 1)) - 1),
        count(_mm_cvtsi32_si128(s)),
        vbias(_mm_set1_epi16(static_cast<int16_t>(bias))) {}
  uint8_t operator()(uint8_t a, uint8_t b) const {
    const int d = b > a ? b - a : 0;
    // With s = 2 the bias is 1. D = 6 (1.5) has q = 1 and gives (6 + 1 + 1) >> 2 = 2; D = 10 (2.5)
    // has q = 2 and gives (10 + 1 + 0) >> 2 = 2. Both ties land on the even neighbour.
    return uint8_t((d + bias + ((d >> s) & 1)) >> s);
  }
  // Works on 16-bit lanes because the sum can pass 255: at s = 8 it reaches 255 + 127 = 382.
  __m128i lanes(__m128i d) const {
    const __m128i odd = _mm_and_si128(_mm_srl_epi16(d, count), _mm_set1_epi16(1));
    return _mm_srl_epi16(_mm_add_epi16(_mm_add_epi16(d, vbias), odd), count);
  }
  __m128i operator()(__m128i a, __m128i b) const {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = L16::subs(_mm_unpacklo_epi8(b, z), _mm_unpacklo_epi8(a, z));
    const __m128i hi = L16::subs(_mm_unpackhi_epi8(b, z), _mm_unpackhi_epi8(a, z));
    // Results are at most 128 (D = 255 at s = 1), so this pack narrows without clamping.
    return _mm_packus_epi16(lanes(lo), lanes(hi));
  }
  // Members are initialized in declaration order, so bias has to stay ahead of vbias, which is
  // computed from it.
  int s, bias;
  __m128i count, vbias;
};

// Scalar below the minimum length; otherwise a scalar head to a 16-byte
// aligned destination, whole blocks, then a scalar tail.
template <class Op>
void subRow8u(const uint8_t* sub, const uint8_t* min, uint8_t* dst, int len, const Op& op) {
  int i = 0;
  if (len >= Op::kMinLen) {
    // Bytes up to the next 16-byte boundary: an address ending in 9 gives 7, and the outer mask
    // turns 16 into 0 when the row is already aligned.
    const int head = static_cast<int>((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15);
    for (; i < head; ++i) dst[i] = op(sub[i], min[i]);
    for (; i + Op::kBlock <= len; i += Op::kBlock) {
      for (int k = 0; k < Op::kBlock; k += 16) {
        // Only the destination is brought to alignment; the head says nothing about where the two
        // sources lie.
        L8::storeAligned(dst + i + k, op(L8::load(sub + i + k), L8::load(min + i + k)));
      }
    }
  }
  for (; i < len; ++i) dst[i] = op(sub[i], min[i]);
}

// In these wrappers a is the subtrahend and b the minuend, so the result is b - a.
void ownsSub_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len) {
  subRow8u(a, b, d, len, SubSat{});
}
void ownsSub_8u_Bound(const uint8_t* a, const uint8_t* b, uint8_t* d, int len) {
  subRow8u(a, b, d, len, SubBound{});
}
// The shift arrives as a positive count, already negated by the caller.
void ownsSub_8u_NegSfs(const uint8_t* a, const uint8_t* b, uint8_t* d, int len, int shift) {
  subRow8u(a, b, d, len, SubShiftLeft(shift));
}
void ownsSub_8u_PosSfs(const uint8_t* a, const uint8_t* b, uint8_t* d, int len, int s) {
  subRow8u(a, b, d, len, SubShiftRight(s));
}

// ---- single-precision row kernels -------------------------------------------
// Pointers are byte addresses: a float row may start at any address.

constexpr int kMinLen32f = 11;
constexpr int kStreamBlocks = 10922;  // more whole blocks than this stream

using pxl::Store;

// Handles whole blocks of 8 floats and returns the number of floats done, so the caller can
// advance its index. Aligned and streaming stores need dst on a 16-byte boundary.
template <Store kStore, bool kPrefetch>
int subBlocks32f(const uint8_t* sub, const uint8_t* min, uint8_t* dst, int blocks) {
  for (int b = 0; b < blocks; ++b, sub += 32, min += 32, dst += 32) {
    // Fetches the subtrahend two blocks ahead. Near the row end this address passes the data,
    // which is harmless because a prefetch does not fault.
    if (kPrefetch) _mm_prefetch(reinterpret_cast<const char*>(sub + 64), _MM_HINT_T0);
    const auto* m = reinterpret_cast<const float*>(min);
    const auto* s = reinterpret_cast<const float*>(sub);
    const __m128 r0 = L32f::sub(L32f::load(m), L32f::load(s));
    const __m128 r1 = L32f::sub(L32f::load(m + 4), L32f::load(s + 4));
    auto* d = reinterpret_cast<float*>(dst);
    L32f::put<kStore>(d, r0);
    L32f::put<kStore>(d + 4, r1);
  }
  // Streaming stores are weakly ordered, and a fence covers only the thread that issues it. Rows
  // may run on different threads, so each streamed row fences for itself.
  if (kStore == Store::Streaming) _mm_sfence();
  return blocks * 8;
}

// The index counts floats and the offsets count bytes, which lets this serve rows that are not on
// a 4-byte boundary.
inline void subOne32f(const uint8_t* sub, const uint8_t* min, uint8_t* dst, int i) {
  const float r = pxl::loadAt<float>(min + 4 * i) - pxl::loadAt<float>(sub + 4 * i);
  pxl::storeAt(dst + 4 * i, r);
}

// kInPlace: never streams, prefetches the source ahead of each block.
template <bool kInPlace>
void subRow32f(const uint8_t* sub, const uint8_t* min, uint8_t* dst, int len) {
  int i = 0;
  // An aligning head takes at most 3 floats, so 11 leaves at least one block of 8.
  if (len >= kMinLen32f) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
    // Off a 4-byte boundary, no number of whole floats reaches 16-byte alignment. The head is
    // skipped and the blocks start at float 0 with unaligned stores.
    if (addr & 3) {
      i = subBlocks32f<Store::Unaligned, kInPlace>(sub, min, dst, len / 8);
    } else {
      // A destination address ending in 4 needs 12 more bytes, so 3 floats go through the scalar
      // path first.
      for (const int head = static_cast<int>(((16 - (addr & 15)) & 15) / 4); i < head; ++i)
        subOne32f(sub, min, dst, i);
      const int blocks = (len - i) / 8, at = 4 * i;
      // The threshold looks at one row, not the image: streaming starts at 10923 blocks, or 87384
      // floats after the head.
      if (!kInPlace && blocks > kStreamBlocks)
        i += subBlocks32f<Store::Streaming, false>(sub + at, min + at, dst + at, blocks);
      else
        i += subBlocks32f<Store::Aligned, kInPlace>(sub + at, min + at, dst + at, blocks);
    }
  }
  for (; i < len; ++i) subOne32f(sub, min, dst, i);
}

void ownsSub_32f(const float* a, const float* b, float* d, int len) {
  subRow32f<false>(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b),
                   reinterpret_cast<uint8_t*>(d), len);
}
void ownsSub_32f_I(const float* a, float* bd, int len) {
  subRow32f<true>(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(bd),
                  reinterpret_cast<uint8_t*>(bd), len);
}

// ---- the row loop -----------------------------------------------------------

// Every row, either in the calling thread (when the form keeps small images
// there and width + height < 256) or under the static row loop of a team.
template <class RowFn>
void subRows(RoiSize roi, bool smallInCaller, RowFn&& row) {
  // The sum is 64-bit so that a huge width cannot wrap into the small case. The width is in
  // elements here: a three-channel image of 80 x 16 counts 240 + 16 = 256 and goes to the team.
  if (smallInCaller && static_cast<int64_t>(roi.width) + roi.height < 256) {
    for (int y = 0; y < roi.height; ++y) row(y);
    return;
  }
  // Rows may run at the same time, so a row function must write nothing but its own destination
  // row.
  pxl::forEachRowStatic(pxl::teamRequest(), roi.height, row);
}

// Pointers are tested before sizes, so a null pointer with an empty region reports the null
// pointer.
StatusCode checkC1(const void* a, const void* b, const void* c, RoiSize roi) {
  if (!a || !b || !c) return StatusNullPointer;
  if (roi.height < 1 || roi.width < 1) return StatusBadSize;
  return StatusOk;
}

// The three- and four-channel forms: the width test comes first, then the
// one-channel form on the interleaved row (width x channels elements).
template <class C1Form>
StatusCode asChannels(RoiSize roi, int channels, C1Form&& c1) {
  // Because this precedes the pointer tests, a null pointer with width 0 gives the size error here
  // but the null error in the one-channel form. Height is left to that form.
  if (roi.width < 1) return StatusBadSize;
  const int64_t elems = static_cast<int64_t>(roi.width) * channels;
  // With three channels, width 715827882 gives 2147483646 elements and passes; one pixel more is
  // rejected.
  if (elems > INT32_MAX) return StatusBadSize;
  return c1(RoiSize{static_cast<int>(elems), roi.height});
}

// The 8-bit forms: the branch is chosen once per call by the scale factor.
// `inPlace` only decides which branch keeps small images in the calling
// thread; an in-place call passes the source-destination as minuend and
// destination.
StatusCode sub8u(const uint8_t* sub, int subStep, const uint8_t* min, int minStep, uint8_t* dst,
                 int dstStep, RoiSize roi, int sf, bool inPlace) {
  const int w = roi.width;
  auto rows = [&](auto&& kernel, bool smallInCaller) {
    subRows(roi, smallInCaller, [&](int y) {
      kernel(rowAt(sub, subStep, y), rowAt(min, minStep, y), rowAt(dst, dstStep, y), w);
    });
  };
  // Positive factors divide by a power of two and negative ones multiply. Above 8, even the
  // largest difference is under one half: 255 / 512.
  if (sf == 0) {
    rows(ownsSub_8u, false);
  } else if (sf < 0) {
    // At -8 a difference of 1 already becomes 256, so each result is either 0 or 255. Taking this
    // branch first also keeps the negation below within 1 to 7.
    if (sf <= -8) {
      rows(ownsSub_8u_Bound, false);
    } else {
      rows([sf](auto a, auto b, auto d, int n) { ownsSub_8u_NegSfs(a, b, d, n, -sf); }, false);
    }
  } else if (sf > 8) {
    // Every scaled difference rounds to 0; the sources are not read.
    return pxliSet_8u_C1R(0, dst, dstStep, roi);
  } else {
    // An in-place call with factor 1 still goes to the team, whatever its size.
    rows([sf](auto a, auto b, auto d, int n) { ownsSub_8u_PosSfs(a, b, d, n, sf); },
         inPlace && sf >= 2);
  }
  return StatusOk;
}

}  // namespace

// ---- single precision -------------------------------------------------------

StatusCode pxliSub_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                           float* pDst, int dstStep, RoiSize roiSize) {
  // This form of test relies on StatusOk being zero and the error codes being nonzero.
  if (const StatusCode st = checkC1(pSrc1, pSrc2, pDst, roiSize)) return st;
  subRows(roiSize, true, [&](int y) {
    ownsSub_32f(rowAt(pSrc1, src1Step, y), rowAt(pSrc2, src2Step, y), rowAt(pDst, dstStep, y),
                roiSize.width);
  });
  return StatusOk;
}

StatusCode pxliSub_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                            RoiSize roiSize) {
  if (const StatusCode st = checkC1(pSrc, pSrcDst, pSrcDst, roiSize)) return st;
  // Unlike the out-of-place form, this one hands even small images to the team loop.
  subRows(roiSize, false, [&](int y) {
    ownsSub_32f_I(rowAt(pSrc, srcStep, y), rowAt(pSrcDst, srcDstStep, y), roiSize.width);
  });
  return StatusOk;
}

// Defines the out-of-place and in-place forms for n channels. Only the width is multiplied; steps
// pass through unchanged because they count bytes.
#define PXL_SUB_32F_CN(n)                                                                         \
  StatusCode pxliSub_32f_C##n##R(const float* pSrc1, int src1Step, const float* pSrc2,            \
                                 int src2Step, float* pDst, int dstStep, RoiSize roiSize) {       \
    return asChannels(roiSize, n, [&](RoiSize r) {                                                \
      return pxliSub_32f_C1R(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, r);                 \
    });                                                                                           \
  }                                                                                               \
  StatusCode pxliSub_32f_C##n##IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep, \
                                  RoiSize roiSize) {                                              \
    return asChannels(roiSize, n, [&](RoiSize r) {                                                \
      return pxliSub_32f_C1IR(pSrc, srcStep, pSrcDst, srcDstStep, r);                             \
    });                                                                                           \
  }
PXL_SUB_32F_CN(3)
PXL_SUB_32F_CN(4)
#undef PXL_SUB_32F_CN

// ---- 8-bit with scale factor ------------------------------------------------

StatusCode pxliSub_8u_C1RSfs(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                             uint8_t* pDst, int dstStep, RoiSize roiSize, int scaleFactor) {
  // Both sources must be non-null even when the scale factor is above 8 and they are not read.
  if (const StatusCode st = checkC1(pSrc1, pSrc2, pDst, roiSize)) return st;
  return sub8u(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, scaleFactor, false);
}

StatusCode pxliSub_8u_C1IRSfs(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst, int srcDstStep,
                              RoiSize roiSize, int scaleFactor) {
  if (const StatusCode st = checkC1(pSrc, pSrcDst, pSrcDst, roiSize)) return st;
  // The source-destination serves as minuend and destination, so the result is pSrcDst - pSrc.
  return sub8u(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, scaleFactor, true);
}

// The scale factor applies to each channel element alike, so it is forwarded unchanged with the
// widened row.
#define PXL_SUB_8U_CN(n)                                                                         \
  StatusCode pxliSub_8u_C##n##RSfs(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,     \
                                   int src2Step, uint8_t* pDst, int dstStep, RoiSize roiSize,    \
                                   int scaleFactor) {                                            \
    return asChannels(roiSize, n, [&](RoiSize r) {                                               \
      return pxliSub_8u_C1RSfs(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, r, scaleFactor); \
    });                                                                                          \
  }                                                                                              \
  StatusCode pxliSub_8u_C##n##IRSfs(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst,          \
                                    int srcDstStep, RoiSize roiSize, int scaleFactor) {          \
    return asChannels(roiSize, n, [&](RoiSize r) {                                               \
      return pxliSub_8u_C1IRSfs(pSrc, srcStep, pSrcDst, srcDstStep, r, scaleFactor);             \
    });                                                                                          \
  }
PXL_SUB_8U_CN(3)
PXL_SUB_8U_CN(4)
#undef PXL_SUB_8U_CN
