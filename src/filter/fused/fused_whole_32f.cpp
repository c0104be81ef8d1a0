// Whole-image fused kernels, 32f: four pixels per step. Pixels 0..m-1
// (m = 4 floor(n / 4)) go in blocks whose neighbour vectors are byte-aligned
// from the previous, current and next groups; pixels m..n one at a time, the
// last with the right border pixel. The row sums of the 1 2 1 and 1 -2 1
// kinds are grouped differently in blocks and singles, which can change the
// last bit; every destination value has one grouping.
#include <cstddef>

#include "core/lanes.h"
#include "filter/fused/fused_arith.h"
#include "filter/fused/fused_whole.h"

namespace pxl::fused {
namespace {

// The single pixels of the 1 2 1 and 1 -2 1 kinds sum left to right.
template <FusedDerivativeIndex K>
inline float rowSingle(float l, float c, float r) {
  if constexpr (K == FusedSobelHoriz || K == FusedSobelHorizSecond)
    return ((l + c) + c) + r;
  else if constexpr (K == FusedSobelVertSecond)
    return ((l - c) - c) + r;
  else
    return blockRow<K>(l, c, r);
}

// [a3, b0, b1, b2] and [b1, b2, b3, c0]: the left and right neighbours of b.
inline __m128 leftOf(__m128 a, __m128 b) {
  return _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(b), _mm_castps_si128(a), 12));
}
inline __m128 rightOf(__m128 b, __m128 c) {
  return _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(c), _mm_castps_si128(b), 4));
}

// Filters source row s into B; with kOut also writes destination row d from
// the buffers t (above), m (middle) and B.
template <FusedDerivativeIndex K, bool kOut>
inline void row(const float* s, int64_t n, float left, float right, const float* t, const float* m,
                float* B, float* d) {
  const int64_t blocks = n & ~int64_t{3};
  __m128 prev = _mm_set_ps(left, 0.0f, 0.0f, 0.0f);
  __m128 cur = L32f::load(s);
  for (int64_t x = 0; x < blocks; x += 4) {
    // The last block takes only pixel m of the next group.
    const __m128 next = x + 4 < blocks ? L32f::load(s + x + 4) : _mm_load_ss(s + blocks);
    const __m128 r = blockRow<K>(F4(leftOf(prev, cur)), F4(cur), F4(rightOf(cur, next))).v;
    L32f::storeAligned(B + x, r);
    if constexpr (kOut)
      L32f::store(d + x,
                  column<K>(F4(L32f::loadAligned(t + x)), F4(L32f::loadAligned(m + x)), F4(r)).v);
    prev = cur;
    cur = next;
  }
  // At most four singles: a short plain loop, not worth vectorising.
  for (int64_t x = blocks, last = blocks + (n & 3); x <= last; ++x) {
    B[x] = rowSingle<K>(s[x - 1], s[x], x < n ? s[x + 1] : right);
    if constexpr (kOut) d[x] = column<K>(t[x], m[x], B[x]);
  }
}

template <FusedDerivativeIndex K, Form F>
void ownFilterRowColBorderPipeline_32f_C1R_3x3_ker(const float* pSrc, float* pDst, float** ppRows,
                                                   int64_t n, int64_t rowsRead, int64_t srcGap,
                                                   int64_t dstGap, int64_t,
                                                   const float* pBorderValue, int borderType) {
  const int64_t W = n + 1;
  const auto value = [pBorderValue] { return *pBorderValue; };
  const auto* src = reinterpret_cast<const char*>(pSrc);
  auto* dst = reinterpret_cast<char*>(pDst);
  forEachBandRow(ppRows, rowsRead, [=](int64_t i, const float* t, const float* m, float* f) {
    const auto* s = reinterpret_cast<const float*>(src + i * (W * 4 + srcGap));
    float left, right;
    borderPixels<F>(s, W, borderType, value, left, right);
    if (!t) return row<K, false>(s, n, left, right, nullptr, nullptr, f, nullptr);
    auto* d = reinterpret_cast<float*>(dst + (i - 1) * (W * 4 + dstGap));
    row<K, true>(s, n, left, right, t, m, f, d);
  });
}

}  // namespace
}  // namespace pxl::fused

// Slot 4 (mirror repeating the edge pixel) is the replicate kernel: with one
// border pixel per side both give the edge pixel.
using pxl::fused::Form;
#define PXL_FUSED_TABLE(Kind)                                                              \
  const FusedKernel_32f owntabRowCol##Kind##_3x3_32f[5] = {                                \
      pxl::fused::ownFilterRowColBorderPipeline_32f_C1R_3x3_ker<Fused##Kind, Form::Const>, \
      pxl::fused::ownFilterRowColBorderPipeline_32f_C1R_3x3_ker<Fused##Kind, Form::Repl>,  \
      pxl::fused::ownFilterRowColBorderPipeline_32f_C1R_3x3_ker<Fused##Kind, Form::Wrap>,  \
      pxl::fused::ownFilterRowColBorderPipeline_32f_C1R_3x3_ker<Fused##Kind, Form::Mirr>,  \
      pxl::fused::ownFilterRowColBorderPipeline_32f_C1R_3x3_ker<Fused##Kind, Form::Repl>};
PXL_FUSED_KINDS(PXL_FUSED_TABLE)
#undef PXL_FUSED_TABLE
