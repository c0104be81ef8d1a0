// Whole-image fused kernels, 8u->16s: eight pixels per step, source bytes
// widened to 16-bit lanes. Pixels 0..m-1 (m = 8 floor(n / 8)) go in blocks
// whose neighbour vectors are byte-aligned from the previous, current and
// next groups; pixels m..n one at a time, the last with the right border
// pixel. All values are exact, so blocks and singles agree.
//
// A destination row that starts on a 16-byte boundary is streamed when the
// cache flag is 0 (the band does not fit the cache); the kernel then ends
// with a store fence so the rows are visible to whoever reads them next.
#include <cstddef>

#include "core/align.h"
#include "core/lanes.h"
#include "filter/fused/fused_arith.h"
#include "filter/fused/fused_whole.h"

namespace pxl::fused {
namespace {

// Filters source row s into B; with kOut also writes destination row d from
// the buffers t (above), m (middle) and B.
template <FusedDerivativeIndex K, bool kOut, Store S>
inline void row(const uint8_t* s, int64_t n, uint8_t left, uint8_t right, const int16_t* t,
                const int16_t* m, int16_t* B, int16_t* d) {
  const int64_t blocks = n & ~int64_t{7};
  __m128i prev = _mm_insert_epi16(_mm_setzero_si128(), left, 7);
  __m128i cur = widenLow8u(s);
  for (int64_t x = 0; x < blocks; x += 8) {
    // The last block takes only pixel m of the next group.
    const __m128i next = x + 8 < blocks ? widenLow8u(s + x + 8) : _mm_cvtsi32_si128(s[blocks]);
    const __m128i l = _mm_alignr_epi8(cur, prev, 14), r = _mm_alignr_epi8(next, cur, 2);
    const __m128i rf = blockRow<K>(I16x8(l), I16x8(cur), I16x8(r)).v;
    L16::storeAligned(B + x, rf);
    if constexpr (kOut)
      L16::put<S>(
          d + x,
          column<K>(I16x8(L16::loadAligned(t + x)), I16x8(L16::loadAligned(m + x)), I16x8(rf)).v);
    prev = cur;
    cur = next;
  }
  // At most eight singles: a short plain loop, not worth vectorising.
  for (int64_t x = blocks, last = blocks + (n & 7); x <= last; ++x) {
    B[x] =
        static_cast<int16_t>(blockRow<K>(int{s[x - 1]}, int{s[x]}, int{x < n ? s[x + 1] : right}));
    if constexpr (kOut) d[x] = static_cast<int16_t>(column<K>(int{t[x]}, int{m[x]}, int{B[x]}));
  }
}

template <FusedDerivativeIndex K, Form F>
void ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker(const uint8_t* pSrc, int16_t* pDst,
                                                     int16_t** ppRows, int64_t n, int64_t rowsRead,
                                                     int64_t srcGap, int64_t dstGap,
                                                     int64_t cacheFlag, uint8_t borderValue,
                                                     int borderType) {
  const int64_t W = n + 1;
  const auto value = [borderValue] { return borderValue; };
  auto* dst = reinterpret_cast<char*>(pDst);
  bool streamed = false;
  forEachBandRow(
      ppRows, rowsRead, [=, &streamed](int64_t i, const int16_t* t, const int16_t* m, int16_t* f) {
        const uint8_t* s = pSrc + i * (W + srcGap);
        uint8_t left, right;
        borderPixels<F>(s, W, borderType, value, left, right);
        if (!t)
          return row<K, false, Store::Unaligned>(s, n, left, right, nullptr, nullptr, f, nullptr);
        auto* d = reinterpret_cast<int16_t*>(dst + (i - 1) * (W * 2 + dstGap));
        if (cacheFlag == 0 && (reinterpret_cast<uintptr_t>(d) & 15) == 0) {
          row<K, true, Store::Streaming>(s, n, left, right, t, m, f, d);
          streamed = true;
        } else {
          row<K, true, Store::Unaligned>(s, n, left, right, t, m, f, d);
        }
      });
  if (streamed) _mm_sfence();
}

}  // namespace
}  // namespace pxl::fused

// Slot 4 (mirror repeating the edge pixel) is the replicate kernel: with one
// border pixel per side both give the edge pixel.
using pxl::fused::Form;
#define PXL_FUSED_TABLE(Kind)                                                                \
  const FusedKernel_8u16s owntabRowCol##Kind##_3x3_8u16s[5] = {                              \
      pxl::fused::ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker<Fused##Kind, Form::Const>, \
      pxl::fused::ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker<Fused##Kind, Form::Repl>,  \
      pxl::fused::ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker<Fused##Kind, Form::Wrap>,  \
      pxl::fused::ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker<Fused##Kind, Form::Mirr>,  \
      pxl::fused::ownFilterRowColBorderPipeline_8u16s_C1R_3x3_ker<Fused##Kind, Form::Repl>};
PXL_FUSED_KINDS(PXL_FUSED_TABLE)
#undef PXL_FUSED_TABLE
