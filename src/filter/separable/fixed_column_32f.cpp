/*
 * Filters float rows vertically with fixed coefficients, building each output row from consecutive
 * source row pointers. PXL_COLUMN turns a pair of formulas into a kernel struct, and fixedColumn
 * runs its Body four columns at a time and its Tail on the columns left over. The 5x5 box has its
 * own loop, avr5, because it shares sums between two output rows. Callers reach both through
 * owntabColumn_32f. Float addition is not associative, so the grouping inside each formula and the
 * column where Body ends are part of the result.
 */
#include "filter/separable/fixed_column_32f.h"

#include <cstddef>
#include <cstdint>

#include "filter/separable/vec32f.h"

namespace {

using namespace pxl::sep;

constexpr float kNinth = 1.0f / 9.0f;         // 0.111111112
constexpr float kTwentyFifth = 1.0f / 25.0f;  // 0.0399999991

// The values a kernel combines at column x: source row i, the middle row's
// B part (3x3 Laplacian), and the destination (5x5 Laplacian adds into it).
template <class T>
struct At {
  // Already advanced to the output row, so r[0] is the topmost source row of the window.
  const float* const* r;
  const float* d;
  // half is the distance in floats from a row's A part to its B part. With W = 10 it is 12, so
  // b(1) at x = 3 reads r[1][15].
  int64_t x, half;
  T operator[](int i) const { return ld<T>(r[i] + x); }
  T b(int i) const { return ld<T>(r[i] + half + x); }
  // Reads what the destination held before this call, which works because each block or column is
  // loaded before it is stored.
  T dst() const { return ld<T>(d + x); }
};

// A kernel: Body / Tail (the last columns), and its vector step on aligned
// and unaligned destination rows (0: the whole row column by column).
#define PXL_COLUMN(name, stepA, stepU, body, tail)             \
  struct name {                                                \
    static constexpr int kAligned = stepA, kUnaligned = stepU; \
    template <class T>                                         \
    static T Body(const At<T>& r) {                            \
      auto c = [](float v) { return bc<T>(v); };               \
      (void)c;                                                 \
      return body;                                             \
    }                                                          \
    static float Tail(const At<float>& r) {                    \
      auto c = [](float v) { return v; };                      \
      (void)c;                                                 \
      return tail;                                             \
    }                                                          \
  };

// Body and Tail use the same weights 1 4 6 4 1 but group them differently, so their last bits may
// differ. Rows holding 1, 2, 3, 4, 5 give 6 + (24 + 18) = 48 in the body and ((18 + 1) + 24) + 5 =
// 48 in the tail.
#define SOBEL5_BODY ((r[0] + r[4]) + ((r[1] + r[3]) * c(4.0f) + r[2] * c(6.0f)))
#define SOBEL5_TAIL (((r[2] * c(6.0f) + r[0]) + (r[1] + r[3]) * c(4.0f)) + r[4])
// The two numbers only decide where Body stops; the loop still stores four columns at a time.
// Laplacian5 has 0 for unaligned rows, which sends the whole row through Tail. The negated kernels
// subtract from zero rather than flip the sign, so a zero sum gives +0 and not -0.
PXL_COLUMN(Scharr3, 8, 8, (r[0] + r[2]) * c(3.0f) + r[1] * c(10.0f),
           (r[0] + r[2]) * c(3.0f) + r[1] * c(10.0f))
PXL_COLUMN(Dx3, 8, 4, r[2] - r[0], r[2] - r[0])
PXL_COLUMN(Sobel3, 8, 4, (r[2] + r[0]) + (r[1] + r[1]), (r[1] * c(2.0f) + r[0]) + r[2])
PXL_COLUMN(Sobel5, 4, 4, SOBEL5_BODY, SOBEL5_TAIL)
PXL_COLUMN(Dx5, 4, 4, (r[4] - r[0]) + ((r[3] - r[1]) + (r[3] - r[1])),
           (r[4] - r[0]) + ((r[3] - r[1]) + (r[3] - r[1])))
PXL_COLUMN(Dx2_3, 8, 4, (r[2] + r[0]) - (r[1] + r[1]), (r[0] - r[1] * c(2.0f)) + r[2])
PXL_COLUMN(Dx2_5, 8, 4, (r[4] + r[0]) - (r[2] + r[2]), (r[0] - r[2] * c(2.0f)) + r[4])
PXL_COLUMN(Laplacian3, 8, 4, (r[0] + r[2]) + (r[0] + r[2]) - r.b(1),
           (r[0] + r[2]) + (r[0] + r[2]) - r.b(1))
PXL_COLUMN(Laplacian5, 4, 0, r.dst() + SOBEL5_BODY, r.dst() + SOBEL5_TAIL)
PXL_COLUMN(Avr3, 8, 4, ((r[0] + r[1]) + r[2]) * c(kNinth), ((r[0] + r[1]) + r[2]) * c(kNinth))
PXL_COLUMN(SobelNeg3, 8, 4, c(0.0f) - ((r[2] + r[0]) + (r[1] + r[1])),
           c(0.0f) - ((r[1] * c(2.0f) + r[0]) + r[2]))
PXL_COLUMN(SobelNeg5, 4, 4, c(0.0f) - SOBEL5_BODY, c(0.0f) - SOBEL5_TAIL)
#undef SOBEL5_BODY
#undef SOBEL5_TAIL
#undef PXL_COLUMN

Store storeFor(bool aligned, int cacheFlag) {
  // Alignment is tested first because aligned and non-temporal SSE stores fault on an address that
  // is not a multiple of 16; cacheFlag only matters once that holds.
  return !aligned ? Store::Unaligned : cacheFlag ? Store::Aligned : Store::Streaming;
}

template <class K>
void fixedColumn(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi, int cacheFlag) {
  const int W = roi.width;
  const int64_t half = alignUp(W, 4);
  for (int y = 0; y < roi.height; ++y) {
    float* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    // Tested for each row, since a step that is not a multiple of four floats changes the
    // alignment: with a step of 10 floats and an aligned row 0, row 1 starts 8 bytes off and row 2
    // is aligned again.
    const bool aligned = aligned16(d);
    const int step = aligned ? K::kAligned : K::kUnaligned;
    // For W = 15 a step of 8 ends the body at column 8 and a step of 4 at column 12, so alignment
    // can change which columns use the tail grouping. The test for 0 also avoids a remainder by
    // zero.
    const int64_t bodyEnd = step ? W - W % step : 0;
    const Store st = storeFor(aligned, cacheFlag);
    for (int64_t x = 0; x < bodyEnd; x += 4)
// __m128 carries may_alias, which a template argument drops; every load
// here goes through an intrinsic, so nothing depends on it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
      store4(d + x, K::Body(At<__m128>{ppSrc + y, d, x, half}), st);
#pragma GCC diagnostic pop
    for (int64_t x = bodyEnd; x < W; ++x) d[x] = K::Tail(At<float>{ppSrc + y, d, x, half});
  }
  // Non-temporal stores are weakly ordered; the fence makes them visible before any later store,
  // such as one that signals the rows are ready.
  if (!cacheFlag) _mm_sfence();
}

// The 5x5 box works on pairs of output rows sharing the sum of their four
// common source rows; a last single row adds in its own order.
void avr5(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi, int cacheFlag) {
  const int W = roi.width;
  const int64_t bodyEnd = W - W % 4;
  const __m128 c25 = _mm_set1_ps(kTwentyFifth);
  int y = 0;
  // Output row y needs r[0..4] and row y + 1 needs r[1..5], so r[1..4] are common to both. Pairs
  // are counted from the start of the call: height 5 gives rows 0-1, 2-3 and a single row 4.
  // Splitting a call at an odd row would therefore change the rounding of some rows.
  for (; roi.height - y >= 2; y += 2) {
    const float* const* r = ppSrc + y;
    float* d0 = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    float* d1 = d0 + dstStep;
    // Both rows share one store kind, so a single unaligned row makes the pair use unaligned
    // stores.
    const Store st = storeFor(aligned16(d0) && aligned16(d1), cacheFlag);
    for (int64_t x = 0; x < bodyEnd; x += 4) {
      const __m128 c = (ld<__m128>(r[1] + x) + ld<__m128>(r[2] + x)) +
                       (ld<__m128>(r[3] + x) + ld<__m128>(r[4] + x));
      store4(d0 + x, (ld<__m128>(r[0] + x) + c) * c25, st);
      store4(d1 + x, (ld<__m128>(r[5] + x) + c) * c25, st);
    }
    for (int64_t x = bodyEnd; x < W; ++x) {
      d0[x] = ((((r[0][x] + r[1][x]) + r[2][x]) + r[3][x]) + r[4][x]) * kTwentyFifth;
      // The lower row starts from its newest source row r[5] and then adds the common rows,
      // mirroring the line above instead of following row order.
      d1[x] = ((((r[5][x] + r[1][x]) + r[2][x]) + r[3][x]) + r[4][x]) * kTwentyFifth;
    }
  }
  // At most one row is left, and only for an odd height. It must not read r[5], which no output
  // row of this call needs.
  if (y < roi.height) {
    const float* const* r = ppSrc + y;
    float* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    const Store st = storeFor(aligned16(d), cacheFlag);
    for (int64_t x = 0; x < bodyEnd; x += 4) {
      // Here r[0] joins r[1] + r[2] before the other two rows are added, unlike the paired rows,
      // which add r[0] to the finished sum of four.
      const __m128 v = ((ld<__m128>(r[1] + x) + ld<__m128>(r[2] + x)) + ld<__m128>(r[0] + x)) +
                       (ld<__m128>(r[3] + x) + ld<__m128>(r[4] + x));
      store4(d + x, v * c25, st);
    }
    for (int64_t x = bodyEnd; x < W; ++x)
      d[x] = ((((r[0][x] + r[1][x]) + r[2][x]) + r[3][x]) + r[4][x]) * kTwentyFifth;
  }
  if (!cacheFlag) _mm_sfence();
}

}  // namespace

#define PXL_DEFINE_FIXED_COLUMN(name, K)                                                      \
  void name(const float* const* ppSrc, float* pDst, int dstStepElems, RoiSize roiSize, void*, \
            int cacheFlag) {                                                                  \
    fixedColumn<K>(ppSrc, pDst, dstStepElems, roiSize, cacheFlag);                            \
  }
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerScharr, Scharr3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerDx, Dx3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerSobel, Sobel3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_5x5_kerSobel, Sobel5)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_5x5_kerDx, Dx5)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerDx2, Dx2_3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_5x5_kerDx2, Dx2_5)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerLaplacian, Laplacian3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_5x5_kerLaplacian, Laplacian5)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerAvr, Avr3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_3x3_kerSobelNeg, SobelNeg3)
PXL_DEFINE_FIXED_COLUMN(ownFilterColumnPipeline_32f_C1R_5x5_kerSobelNeg, SobelNeg5)
#undef PXL_DEFINE_FIXED_COLUMN

void ownFilterColumnPipeline_32f_C1R_5x5_kerAvr(const float* const* ppSrc, float* pDst,
                                                int dstStepElems, RoiSize roiSize, void*,
                                                int cacheFlag) {
  avr5(ppSrc, pDst, dstStepElems, roiSize, cacheFlag);
}

// The position is the contract: entries must stay in the order of FixedColumnKernelIndex, for
// example slot 10 (kColAvr5) is the 5x5 box. The extern declaration in the header gives this const
// array external linkage.
const FixedColumnKernel32f owntabColumn_32f[13] = {
    ownFilterColumnPipeline_32f_C1R_3x3_kerScharr,
    ownFilterColumnPipeline_32f_C1R_3x3_kerDx,
    ownFilterColumnPipeline_32f_C1R_3x3_kerSobel,
    ownFilterColumnPipeline_32f_C1R_5x5_kerSobel,
    ownFilterColumnPipeline_32f_C1R_5x5_kerDx,
    ownFilterColumnPipeline_32f_C1R_3x3_kerDx2,
    ownFilterColumnPipeline_32f_C1R_5x5_kerDx2,
    ownFilterColumnPipeline_32f_C1R_3x3_kerLaplacian,
    ownFilterColumnPipeline_32f_C1R_5x5_kerLaplacian,
    ownFilterColumnPipeline_32f_C1R_3x3_kerAvr,
    ownFilterColumnPipeline_32f_C1R_5x5_kerAvr,
    ownFilterColumnPipeline_32f_C1R_3x3_kerSobelNeg,
    ownFilterColumnPipeline_32f_C1R_5x5_kerSobelNeg,
};
