// Whole-image fused kernels, 32f: four pixels per step. Pixels 0..m-1
// (m = 4 floor(n / 4)) go in blocks whose neighbour vectors are byte-aligned
// from the previous, current and next groups; pixels m..n one at a time, the
// last with the right border pixel. The row sums of the 1 2 1 and 1 -2 1
// kinds are grouped differently in blocks and singles, which can change the
// last bit; every destination value has one grouping.
#include <cstddef>

#include "filter/fused/fused_arith.h"
#include "filter/fused/fused_whole.h"

namespace pxl::fused {
namespace {

template <FusedDerivativeIndex K, class V>
inline V rowBlock(V l, V c, V r) {
  if constexpr (K == FusedSobelHoriz || K == FusedSobelHorizSecond)
    return (l + r) + (c + c);
  else if constexpr (K == FusedSobelVertSecond)
    return (l + r) - (c + c);
  else if constexpr (K == FusedScharrHoriz)
    return ((l + r) * V(3.0f)) + (c * V(10.0f));
  else if constexpr (K == FusedScharrVert)
    return r - l;
  else
    return l - r;
}

template <FusedDerivativeIndex K>
inline float rowSingle(float l, float c, float r) {
  if constexpr (K == FusedSobelHoriz || K == FusedSobelHorizSecond)
    return ((l + c) + c) + r;
  else if constexpr (K == FusedSobelVertSecond)
    return ((l - c) - c) + r;
  else
    return rowBlock<K>(l, c, r);
}

template <FusedDerivativeIndex K, class V>
inline V column(V t, V m, V b) {
  if constexpr (K == FusedSobelHoriz || K == FusedScharrHoriz || K == FusedSobelCross)
    return b - t;
  else if constexpr (K == FusedSobelVertNeg)
    return V(0.0f) - ((t + (m + m)) + b);
  else if constexpr (K == FusedSobelHorizSecond)
    return (t - (m + m)) + b;
  else if constexpr (K == FusedScharrVert)
    return ((t + b) * V(3.0f)) + (m * V(10.0f));
  else
    return (t + (m + m)) + b;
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
  __m128 cur = _mm_loadu_ps(s);
  for (int64_t x = 0; x < blocks; x += 4) {
    // The last block takes only pixel m of the next group.
    const __m128 next = x + 4 < blocks ? _mm_loadu_ps(s + x + 4) : _mm_load_ss(s + blocks);
    const __m128 r = rowBlock<K>(F4(leftOf(prev, cur)), F4(cur), F4(rightOf(cur, next))).v;
    _mm_store_ps(B + x, r);
    if constexpr (kOut)
      _mm_storeu_ps(d + x, column<K>(F4(_mm_load_ps(t + x)), F4(_mm_load_ps(m + x)), F4(r)).v);
    prev = cur;
    cur = next;
  }
  for (int64_t x = blocks; x <= n; ++x) {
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
  float *t = ppRows[0], *m = ppRows[1], *f = ppRows[2];
  const char* s = reinterpret_cast<const char*>(pSrc);
  char* d = reinterpret_cast<char*>(pDst);
  float left, right;
  borderPixels<F>(pSrc, W, borderType, value, left, right);
  row<K, false>(pSrc, n, left, right, nullptr, nullptr, m, nullptr);
  for (int64_t i = 1; i < rowsRead; ++i) {
    s += W * 4 + srcGap;
    const float* src = reinterpret_cast<const float*>(s);
    borderPixels<F>(src, W, borderType, value, left, right);
    row<K, true>(src, n, left, right, t, m, f, reinterpret_cast<float*>(d));
    d += W * 4 + dstGap;
    float* oldest = t;
    t = m;
    m = f;
    f = oldest;
  }
  ppRows[0] = t;
  ppRows[1] = m;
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
