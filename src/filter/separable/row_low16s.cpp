// Low-precision 16s row kernels: 16-bit products and sums that wrap, scaled
// by S = (int)(16384 / divisor) and an arithmetic shift by 14. Inside the
// row, eight values per vector step take the 16-bit sum times S, saturated;
// the outputs at the ends take bits 14..29 of the 32-bit sum times S. A
// symmetric 5-tap kernel centred on its anchor with divisor 16 under the
// replicate border divides by a shift of 4 instead and builds no edge row.
#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/lanes.h"
#include "filter/separable/int_lanes.h"
#include "filter/separable/row_driver_int.h"
#include "filter/separable/row_kernels_int.h"

namespace {

using namespace pxl::sep;

// Holds the taps and the scale for one call. A window pointer w addresses the first value of a
// window, and successive taps lie Ch values apart, so with Ch = 3 and k = 3 the window reads w[0],
// w[3] and w[6] and stays within one channel.
template <int Ch>
struct LowSums {
  const int16_t* kn;
  int k;
  // S from the divisor, cut to an integer: divisor 16 gives 1024 exactly, while divisor 3 gives
  // 5461, so a sum of 3 becomes 16383 >> 14 = 0 and not 1.
  int16_t s16;
  // A product of two int16 values fits an int, but a long run of them may not; adding as uint32_t
  // makes the overflow wrap with defined behaviour.
  uint32_t sum32(const int16_t* w) const {
    uint32_t s = 0;
    for (int j = 0; j < k; ++j) s += static_cast<uint32_t>(w[Ch * j] * kn[j]);
    return s;
  }
  int16_t scalar(const int16_t* w) const { return lowScalar(sum32(w), s16); }
  // The one-value counterpart of eight(), used for interior values left over after the last full
  // vector, so that a pixel gets the same arithmetic whichever loop reaches it.
  int16_t vector(const int16_t* w) const { return lowVector(static_cast<int32_t>(sum32(w)), s16); }
  // Eight vector-form values from the windows w[0 .. 7].
  __m128i eight(const int16_t* w) const {
    // Lane i gathers w[i + Ch * j] over the taps, so interleaved channels need no shuffling: a
    // vector may mix channels, but a lane does not. Products and sums keep their low 16 bits,
    // which makes the order of the additions irrelevant.
    __m128i sum = _mm_setzero_si128();
    for (int j = 0; j < k; ++j)
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(L16::load(w + Ch * j), _mm_set1_epi16(kn[j])));
    return scaleLow(sum, _mm_set1_epi16(s16));
  }
};

// Shared body of the one- and three-channel kernels. It supplies one functor for outputs computed
// from the edge row and one for the interior run, and leaves the row walk, the border and the
// null-row check to forEachIntRow.
template <int Ch, class BorderArg>
StatusCode lowRows(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, void* pScratch,
                   RoiSize roi, const int16_t* kn, int k, int a, int borderType, BorderArg border,
                   int divisor) {
  const LowSums<Ch> sums{kn, k, lowScale(divisor)};
  auto edge = [&](const int16_t* w) { return sums.scalar(w); };
  // p is the start of the first interior window, not its anchor pixel, and n counts pixels. The
  // loops count values: n = 5 with three channels gives 15 values, one vector of eight and seven
  // singles.
  auto inner = [&](const int16_t* p, int16_t* d, int n) {
    const int64_t values = static_cast<int64_t>(n) * Ch;
    int64_t m = 0;
    // The bound m + 8 <= values keeps both the store and the windows that are read inside the
    // interior run.
    for (; m + 8 <= values; m += 8) pxl::storeBytes(d + m, sums.eight(p + m));
    for (; m < values; ++m) d[m] = sums.vector(p + m);
  };
  return forEachIntRow<Ch>(pSrc, srcStep, ppDst, pScratch, roi, k, a, borderType, border, edge,
                           inner);
}

// The replicate shift path: outputs 0 .. 8b-1 (b = floor((W-2)/8)) from the
// 16-bit symmetric sum k0 (s-2 + s+2) + k1 (s-1 + s+1) + k2 s0 shifted right
// by 4; the others from the exact 32-bit sum shifted by 4. s(i) outside the
// row repeats the edge pixel.
struct ReplShift {
  // kn keeps the five taps for exactSum, while k0, k1, k2 and their vector copies cover the short
  // sum, which relies on the kernel being symmetric.
  const int16_t* kn;
  int16_t k0, k1, k2;
  __m128i v0, v1, v2;
  explicit ReplShift(const int16_t* k)
      : kn(k),
        k0(k[0]),
        k1(k[1]),
        k2(k[2]),
        v0(_mm_set1_epi16(k[0])),
        v1(_mm_set1_epi16(k[1])),
        v2(_mm_set1_epi16(k[2])) {}
  // Clamps the index, so -2 reads pixel 0 and W + 1 reads pixel W - 1. This replaces the edge row
  // and needs W >= 1.
  static int16_t at(const int16_t* p, int W, int i) { return p[std::min(std::max(i, 0), W - 1)]; }
  int16_t shortSum(const int16_t* p, int W, int x) const {
    // Modulo 2^16 the order and width of the wrapping operations do not matter.
    auto u = [](int v) { return static_cast<uint32_t>(v); };
    // Must agree with a lane of eight(), so the sum is cut to int16 before the shift: a sum of
    // 32768 turns into -32768 and gives -2048, where exactSum would give 2048.
    const uint32_t s = u(k0) * u(at(p, W, x - 2) + at(p, W, x + 2)) +
                       u(k1) * u(at(p, W, x - 1) + at(p, W, x + 1)) + u(k2) * u(at(p, W, x));
    return static_cast<int16_t>(static_cast<int16_t>(s) >> 4);
  }
  // Shifts the 32-bit sum first and narrows afterwards, without saturation: five taps of 4 over
  // pixels of 32000 sum to 640000, shift to 40000 and are stored as -25536.
  int16_t exactSum(const int16_t* p, int W, int x) const {
    uint32_t s = 0;
    for (int j = 0; j < 5; ++j) s += static_cast<uint32_t>(kn[j] * at(p, W, x - 2 + j));
    return static_cast<int16_t>(static_cast<int32_t>(s) >> 4);
  }
  // Eight short sums for outputs x .. x+7, all windows inside the row.
  __m128i eight(const int16_t* q) const {
    // Unlike LowSums::eight, q points at the centre pixel of the first window; the loads cover
    // q[-2] to q[9].
    const __m128i outer = _mm_add_epi16(L16::load(q - 2), L16::load(q + 2));
    const __m128i inner = _mm_add_epi16(L16::load(q - 1), L16::load(q + 1));
    const __m128i s =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(outer, v0), _mm_mullo_epi16(inner, v1)),
                      _mm_mullo_epi16(L16::load(q), v2));
    return _mm_srai_epi16(s, 4);
  }
  StatusCode rows(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, RoiSize roi) const {
    // Leaves two pixels to the right of the last block for its windows. With W = 27 there are
    // three blocks: outputs 0..7 come from shortSum, 8..23 from eight() and 24..26 from exactSum;
    // the last vector starts at 16 and reads up to pixel 25.
    const int W = roi.width, blocks = (W - 2) / 8;
    for (int y = 0; y < roi.height; ++y) {
      int16_t* d = ppDst[y];
      if (!d) return StatusNullPointer;
      const int16_t* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
      int x = 0;
      // The first block is done one value at a time because its windows reach pixels -2 and -1,
      // which eight() would load from before the row.
      for (; x < 8 && x < 8 * blocks; ++x) d[x] = shortSum(p, W, x);
      for (; x + 8 <= 8 * blocks; x += 8) pxl::storeBytes(d + x, eight(p + x));
      for (; x < W; ++x) d[x] = exactSum(p, W, x);
    }
    return StatusOk;
  }
};

}  // namespace

StatusCode ownFilterRowBorderLowPipeline_16s_C1R_3x3(const int16_t* pSrc, int srcStep,
                                                     int16_t* const* ppDst, void* pScratch,
                                                     RoiSize roiSize, const int16_t* pKernel,
                                                     int xAnchor, int borderType, int16_t borderArg,
                                                     int divisor) {
  return lowRows<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 3, xAnchor, borderType,
                    borderArg, divisor);
}
StatusCode ownFilterRowBorderLowPipeline_16s_C1R_5x5(const int16_t* pSrc, int srcStep,
                                                     int16_t* const* ppDst, void* pScratch,
                                                     RoiSize roiSize, const int16_t* pKernel,
                                                     int xAnchor, int borderType, int16_t borderArg,
                                                     int divisor) {
  const int16_t* k = pKernel;
  // Each condition backs something ReplShift has built in: clamped indices, a window centred on
  // the output, paired outer taps and a shift by 4 as the division. A width of 11 or more gives at
  // least one block. pScratch stays untouched on this path.
  if (borderType == 1 && xAnchor == 2 && k[0] == k[4] && k[1] == k[3] && roiSize.width >= 11 &&
      divisor == 16)
    return ReplShift(k).rows(pSrc, srcStep, ppDst, roiSize);
  return lowRows<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 5, xAnchor, borderType,
                    borderArg, divisor);
}
// The kernel size is known only at run time here, and the scratch requirement grows with it: k = 7
// needs 9 * 6 = 54 int16 elements, or 108 bytes.
StatusCode ownFilterRowBorderLowPipeline_16s_C1R_X(const int16_t* pSrc, int srcStep,
                                                   int16_t* const* ppDst, void* pScratch,
                                                   RoiSize roiSize, const int16_t* pKernel,
                                                   int kernelSize, int xAnchor, int borderType,
                                                   int16_t borderArg, int divisor) {
  return lowRows<1>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                    borderType, borderArg, divisor);
}
StatusCode ownFilterRowBorderLowPipeline_16s_C3R_3x3(const int16_t* pSrc, int srcStep,
                                                     int16_t* const* ppDst, void* pScratch,
                                                     RoiSize roiSize, const int16_t* pKernel,
                                                     int xAnchor, int borderType,
                                                     const int16_t* borderArg, int divisor) {
  return lowRows<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 3, xAnchor, borderType,
                    borderArg, divisor);
}
// Three channels have no shift path, so a symmetric kernel with divisor 16 under the replicate
// border also goes through the scaled sums, with S = 1024.
StatusCode ownFilterRowBorderLowPipeline_16s_C3R_5x5(const int16_t* pSrc, int srcStep,
                                                     int16_t* const* ppDst, void* pScratch,
                                                     RoiSize roiSize, const int16_t* pKernel,
                                                     int xAnchor, int borderType,
                                                     const int16_t* borderArg, int divisor) {
  return lowRows<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, 5, xAnchor, borderType,
                    borderArg, divisor);
}
StatusCode ownFilterRowBorderLowPipeline_16s_C3R_X(const int16_t* pSrc, int srcStep,
                                                   int16_t* const* ppDst, void* pScratch,
                                                   RoiSize roiSize, const int16_t* pKernel,
                                                   int kernelSize, int xAnchor, int borderType,
                                                   const int16_t* borderArg, int divisor) {
  return lowRows<3>(pSrc, srcStep, ppDst, pScratch, roiSize, pKernel, kernelSize, xAnchor,
                    borderType, borderArg, divisor);
}
