/*
 * Applies a per-pixel threshold to one-channel float, 8-bit and 16-bit images. An entry point
 * checks its arguments, turns the comparison code into a greater flag and calls a kernel, which
 * builds a rule object and runs it over the rows. Each rule carries a scalar and a vector form
 * that must agree, because a single row mixes both depending on address and width. Only the 16-bit
 * path can split rows over a thread team or use non-temporal stores. The LT, GTVal and in-place
 * variants just forward with fixed arguments.
 */
#include "core/threshold.h"

#include <cstdint>

#include "core/any_address.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "core/team.h"
#include "pxlcore.h"

namespace {

constexpr int kLess = 0, kGreater = 4;

// ---- pixel rules, scalar and on one 128-bit vector --------------------------

// Replace for unsigned bytes or words: x beyond t (strictly) becomes v. An
// unsigned x > t is a non-zero saturating difference x - t.
template <class T>
struct Replace {
  using L = pxl::Lanes<T>;
  using Vec = typename L::V;
  // The scalar and broadcast copies are set together here; changing t or v later would leave vt
  // and vv stale, and pixels in one row would then follow different thresholds.
  Replace(T t, T v, bool greater) : t(t), v(v), greater(greater), vt(L::set1(t)), vv(L::set1(v)) {}
  static Vec isZero(Vec a) {
    if constexpr (sizeof(T) == 1)
      return _mm_cmpeq_epi8(a, L::zero());
    else
      return _mm_cmpeq_epi16(a, L::zero());
  }
  T operator()(T x) const { return (greater ? x > t : x < t) ? v : x; }
  Vec operator()(Vec x) const {
    // With greater set and t = 100, x = 130 gives a difference of 30, so v is taken; x = 100 or 40
    // saturates to 0, so x is kept. Swapping the operands of the subtraction gives the less-than
    // case.
    return L::select(isZero(greater ? L::subs(x, vt) : L::subs(vt, x)), x, vv);
  }
  T t, v;
  bool greater;
  Vec vt, vv;
};

// Clamp for floats with the ordered comparison: code 0 keeps x > t, code 4
// keeps x < t, anything else (NaN pixels and NaN thresholds included) becomes
// t. maxps(x, t) is exactly x > t ? x : t, minps(x, t) is x < t ? x : t.
struct Clamp {
  using L = pxl::Lanes<float>;
  using Vec = L::V;
  Clamp(float t, bool greater) : t(t), greater(greater), vt(L::set1(t)) {}
  // With threshold 5 and greater false, 7 stays 7, while 3 and NaN become 5.
  float operator()(float x) const { return (greater ? x < t : x > t) ? x : t; }
  // Operand order matters: the threshold must come second, since that is the operand returned for
  // a NaN. Swapped, NaN pixels would pass through here but not in the scalar form.
  Vec operator()(Vec x) const { return greater ? L::min(x, vt) : L::max(x, vt); }
  float t;
  bool greater;
  Vec vt;
};

bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// One row: scalar pixels until the chosen pointer is 16-byte aligned (when its
// address is a whole number of elements), blocks of two vectors, one more
// vector when it fits, scalar tail. Blocks stream only when asked and both
// pointers are aligned.
template <class T, class Op>
void thresholdRow(const uint8_t* src, uint8_t* dst, int width, const Op& op, bool alignDst,
                  bool streaming) {
  using L = pxl::Lanes<T>;
  constexpr int kSize = sizeof(T), kLanes = L::kCount;
  int x = 0;
  const auto one = [&](int i) {
    pxl::storeAt<T>(dst + kSize * i, op(pxl::loadAt<T>(src + kSize * i)));
  };
  // Below two vectors the alignment head is skipped. The head is shorter than one vector, so at
  // this width it cannot run past the row.
  if (width >= 2 * kLanes) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(alignDst ? dst : src);
    // A 16-bit pointer whose address ends in 6 needs (16 - 6) / 2 = 5 scalar pixels. If the
    // address is not a multiple of the element size, no number of whole pixels reaches a boundary,
    // so the blocks run unaligned.
    if (addr % kSize == 0)
      for (const int head = static_cast<int>(((16 - (addr & 15)) & 15) / kSize); x < head; ++x)
        one(x);
    // Tested after the head has moved x, as these are the addresses the blocks use. Non-temporal
    // vector stores fault on addresses that are not 16-byte aligned.
    const bool stream = streaming && aligned16(src + kSize * x) && aligned16(dst + kSize * x);
    for (; x + 2 * kLanes <= width; x += 2 * kLanes) {
      const auto* s = reinterpret_cast<const T*>(src + kSize * x);
      auto* d = reinterpret_cast<T*>(dst + kSize * x);
      // Both vectors are loaded before either is stored, so source and destination may be the same
      // row.
      const auto r0 = op(L::load(s)), r1 = op(L::load(s + kLanes));
      if (stream) {
        L::stream(d, r0);
        L::stream(d + kLanes, r1);
      } else {
        L::store(d, r0);
        L::store(d + kLanes, r1);
      }
    }
  }
  // Fewer than two vectors remain after the blocks, so one test is enough. It also serves rows too
  // narrow for the block loop.
  if (x + kLanes <= width) {
    L::store(reinterpret_cast<T*>(dst + kSize * x),
             op(L::load(reinterpret_cast<const T*>(src + kSize * x))));
    x += kLanes;
  }
  for (; x < width; ++x) one(x);
}

template <class T, class Op>
void thresholdRows(const void* pSrc, int srcStep, void* pDst, int dstStep, int width, int height,
                   const Op& op, bool alignDst, bool streaming) {
  const auto* src = static_cast<const uint8_t*>(pSrc);
  auto* dst = static_cast<uint8_t*>(pDst);
  // Alignment is worked out afresh for each row, since a step need not be a multiple of 16; some
  // rows may stream while others do not.
  for (int y = 0; y < height; ++y)
    thresholdRow<T>(pxl::rowAt(src, srcStep, y), pxl::rowAt(dst, dstStep, y), width, op, alignDst,
                    streaming);
}

void ownpxliThreshold_32f_C1(const float* pSrc, int srcStep, float* pDst, int dstStep, int width,
                             int height, const float* pThreshold, int greater) {
  thresholdRows<float>(pSrc, srcStep, pDst, dstStep, width, height, Clamp(*pThreshold, greater),
                       false, false);
}

void ownpxliThreshold_V_8u_C1(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                              int width, int height, uint8_t threshold, uint8_t value,
                              int greater) {
  thresholdRows<uint8_t>(pSrc, srcStep, pDst, dstStep, width, height,
                         Replace<uint8_t>(threshold, value, greater), true, false);
}

void ownpxliThreshold_V_16u_C1(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                               int width, int height, uint16_t threshold, uint16_t value,
                               int greater, int streaming) {
  thresholdRows<uint16_t>(pSrc, srcStep, pDst, dstStep, width, height,
                          Replace<uint16_t>(threshold, value, greater), false, streaming);
  // Non-temporal stores are weakly ordered. The fence acts only on the thread that runs it, so it
  // belongs here, inside the work of each stripe, and not after the team's loop.
  _mm_sfence();
}

// The first failing test decides the status: pointers, then size, then steps. Callers test the
// result as a condition, which relies on StatusOk being zero.
StatusCode checkImages(const void* src, int srcStep, const void* dst, int dstStep, RoiSize roi) {
  if (!src || !dst) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  return StatusOk;
}

bool badMode(int cmpOp) { return cmpOp != kLess && cmpOp != kGreater; }

// Streams when the region's pixel bytes exceed 262,144 and half the largest
// cache, the cache query succeeded, and the call is out of place.
bool streamThreshold16u(const void* pSrc, const void* pDst, RoiSize roi) {
  // The 64-bit factor comes first so that the whole product is widened: 65536 x 65536 pixels give
  // 2^33 bytes, which would overflow an int.
  const int64_t bytes = int64_t{2} * roi.width * roi.height;
  if (bytes <= 0x40000) return false;
  int cache = 0;
  if (pxlGetMaxCacheSizeB(&cache) != 0) return false;
  // With an 8 MiB cache the region must exceed 4,194,304 bytes.
  return bytes > (cache >> 1) && pSrc != pDst;
}

}  // namespace

StatusCode pxliThreshold_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                 RoiSize roiSize, float threshold, int cmpOp) {
  if (const StatusCode st = checkImages(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
  // The mode is tested after the images here, but before them in the 8-bit and 16-bit versions, so
  // a call with both a null pointer and a bad mode returns different codes.
  if (badMode(cmpOp)) return StatusModeNotSupported;
  ownpxliThreshold_32f_C1(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, &threshold,
                          cmpOp == kGreater);
  return StatusOk;
}

StatusCode pxliThreshold_LT_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                    RoiSize roiSize, float threshold) {
  return pxliThreshold_32f_C1R(pSrc, srcStep, pDst, dstStep, roiSize, threshold, kLess);
}

StatusCode pxliThreshold_LT_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                     float threshold) {
  return pxliThreshold_LT_32f_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, threshold);
}

StatusCode pxliThreshold_Val_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                    RoiSize roiSize, uint8_t threshold, uint8_t value, int cmpOp) {
  if (badMode(cmpOp)) return StatusModeNotSupported;
  if (const StatusCode st = checkImages(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
  ownpxliThreshold_V_8u_C1(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, threshold,
                           value, cmpOp == kGreater);
  return StatusOk;
}

StatusCode pxliThreshold_GTVal_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                      RoiSize roiSize, uint8_t threshold, uint8_t value) {
  return pxliThreshold_Val_8u_C1R(pSrc, srcStep, pDst, dstStep, roiSize, threshold, value,
                                  kGreater);
}

StatusCode pxliThreshold_GTVal_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                       uint8_t threshold, uint8_t value) {
  return pxliThreshold_GTVal_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, threshold,
                                    value);
}

StatusCode pxliThreshold_Val_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                     RoiSize roiSize, uint16_t threshold, uint16_t value,
                                     int cmpOp) {
  if (badMode(cmpOp)) return StatusModeNotSupported;
  if (const StatusCode st = checkImages(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
  const int greater = cmpOp == kGreater;
  // Decided once from the whole region, not from a stripe's share, so the thread count does not
  // change the choice.
  const int streaming = streamThreshold16u(pSrc, pDst, roiSize);
  if (ownGetNumThreads() >= 2 && roiSize.width >= 192 && roiSize.height >= 192) {
    pxl::forEachStripe(pxl::teamRequest(), roiSize.height, [&](const pxl::Stripe& s) {
      // Each stripe gets pointers moved to its own first row and its own row count, so threads
      // write separate rows.
      ownpxliThreshold_V_16u_C1(pxl::rowAt(pSrc, srcStep, s.firstRow), srcStep,
                                pxl::rowAt(pDst, dstStep, s.firstRow), dstStep, roiSize.width,
                                s.rows, threshold, value, greater, streaming);
    });
  } else {
    ownpxliThreshold_V_16u_C1(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height,
                              threshold, value, greater, streaming);
  }
  return StatusOk;
}

StatusCode pxliThreshold_GTVal_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                       int dstStep, RoiSize roiSize, uint16_t threshold,
                                       uint16_t value) {
  return pxliThreshold_Val_16u_C1R(pSrc, srcStep, pDst, dstStep, roiSize, threshold, value,
                                   kGreater);
}

StatusCode pxliThreshold_GTVal_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                        uint16_t threshold, uint16_t value) {
  // Equal pointers rule out streaming, but a large image may still be split over the team.
  return pxliThreshold_GTVal_16u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, threshold,
                                     value);
}
