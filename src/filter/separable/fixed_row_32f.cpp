#include "core/border_index.h"
#include "filter/separable/fixed_row_32f.h"

#include "filter/separable/row_driver_32f.h"

namespace {

using namespace pxl::sep;

template <class T>
inline T w(const float* s, int j) {
  return ld<T>(s + j);
}

// Each fixed kernel: its tap count, the widest row of the short-row path,
// and its sum in the order of each path (Short, Whole).
#define PXL_ORDER(name, expr)                    \
  struct name {                                  \
    template <class T>                           \
    T operator()(const float* s) const {         \
      auto c = [](float v) { return bc<T>(v); }; \
      (void)c;                                   \
      return expr;                               \
    }                                            \
  };

#define S(j) w<T>(s, j)
PXL_ORDER(Dx3, S(2) - S(0))
PXL_ORDER(DxNeg3, S(0) - S(2))
PXL_ORDER(Scharr3, c(3.0f) * (S(0) + S(2)) + c(10.0f) * S(1))
PXL_ORDER(Sobel3, (S(0) + S(2)) + c(2.0f) * S(1))
PXL_ORDER(Dx2_3, (S(0) + S(2)) - c(2.0f) * S(1))
PXL_ORDER(Avr3Short, (S(0) + S(1)) + S(2))
PXL_ORDER(Avr3Whole, (S(0) + S(2)) + S(1))
PXL_ORDER(LapA3, S(0) + S(2))
PXL_ORDER(LapB3, c(8.0f) * S(1))
PXL_ORDER(DxNeg5, (S(0) - S(4)) + c(2.0f) * (S(1) - S(3)))
PXL_ORDER(Dx2_5Short, (S(0) - c(2.0f) * S(2)) + S(4))
PXL_ORDER(Dx2_5Whole, (S(0) + S(4)) - c(2.0f) * S(2))
PXL_ORDER(Sobel5Short, ((c(4.0f) * (S(1) + S(3)) + S(0)) + c(6.0f) * S(2)) + S(4))
PXL_ORDER(Sobel5Whole, ((S(0) + S(4)) + c(6.0f) * S(2)) + c(4.0f) * (S(1) + S(3)))
PXL_ORDER(Avr5Short, (((S(0) + S(1)) + S(2)) + S(3)) + S(4))
PXL_ORDER(Avr5Whole, ((S(0) + S(4)) + S(2)) + (S(1) + S(3)))
PXL_ORDER(Avr5EndA, ((S(0) + S(3)) + S(2)) + (S(1) + S(4)))
PXL_ORDER(Avr5EndB, ((S(0) + S(2)) + S(4)) + (S(1) + S(3)))
#undef S
#undef PXL_ORDER

// A border word as the kernels read it: a low nibble above 4 is the constant
// border (flags kept).
int fixedBorder(int borderType) { return pxl::constantIfUnknown(borderType); }

// Both paths of one fixed kernel: `shortFn` for rows of at most `limit`
// pixels, `wholeFn` for wider rows; `fix` may then rewrite outputs of a wide
// row. part: float offset of the output part in each destination row.
template <int K, class Short, class Whole, class Fix>
void fixedRowPart(const float* pSrc, float** ppDst, void* pBuffer, int srcStep, RoiSize roi,
                  int borderType, float value, int limit, int part, const Short& shortFn,
                  const Whole& wholeFn, const Fix& fix) {
  const int W = roi.width, a = K / 2, border = fixedBorder(borderType);
  const RowSplit split(W, K, a);
  // Wide rows keep their edge row on the stack, short rows in pBuffer.
  float wideEdge[12];
  auto eachRow = [&](float* edge, const auto& fn, bool wide) {
    for (int y = 0; y < roi.height; ++y) {
      const float* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
      float* d = ppDst[y] + part;
      const int r = FillBorder_32f_C1(p, edge, W, K, a, border, value);
      writeRow(p, d, edge, r, split, a, fn,
               [&](const float* s, float* o, int n) { uniformRun(s, o, n, fn, false); });
      if (wide) fix(d, edge, r, W, border);
    }
  };
  if (W > limit)
    eachRow(wideEdge, wholeFn, true);
  else
    eachRow(alignUpPtr<float>(pBuffer, 16), shortFn, false);
}

struct NoFix {
  void operator()(float*, const float*, int, int, int) const {}
};

template <int K, class Short, class Whole, class Fix = NoFix>
void fixedRow(const float* pSrc, float** ppDst, void* pBuffer, int srcStep, RoiSize roi,
              int borderType, float value, int limit, const Fix& fix = Fix()) {
  fixedRowPart<K>(pSrc, ppDst, pBuffer, srcStep, roi, borderType, value, limit, 0, Short(), Whole(),
                  fix);
}

// The 5-tap box's last outputs where its whole-image path adds in another
// order: out[W-1] with the constant border and 0x80, or mirror-repeat
// without it; out[W-2] with mirror and 0x80.
struct Avr5EndFix {
  void operator()(float* d, const float* e, int r, int W, int border) const {
    const int type = pxl::borderTypeOf(border);
    const bool right = border & BorderInMemRight;
    // Right outputs W-2 and W-1 use the edge windows e[r], e[r + 1].
    if ((type == 0 && right) || (type == 4 && !right))
      d[W - 1] = Avr5EndA().operator()<float>(e + r + 1);
    if (type == 3 && right) d[W - 2] = Avr5EndB().operator()<float>(e + r);
  }
};

}  // namespace

#define PXL_DEFINE_FIXED_ROW(name, K, Short, Whole, limit, ...)                        \
  void name(const float* pSrc, float** ppDst, void* pBuffer, int srcStepElems, int,    \
            RoiSize roiSize, int borderType, float borderValue) {                      \
    fixedRow<K, Short, Whole>(pSrc, ppDst, pBuffer, srcStepElems, roiSize, borderType, \
                              borderValue, limit, ##__VA_ARGS__);                      \
  }

PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx, 3, Dx3, Dx3, 20)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerScharr, 3, Scharr3, Scharr3, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDxNeg, 3, DxNeg3, DxNeg3, 20)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_5x5_kerDxNeg, 5, DxNeg5, DxNeg5, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx2, 3, Dx2_3, Dx2_3, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_5x5_kerDx2, 5, Dx2_5Short, Dx2_5Whole, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerSobel, 3, Sobel3, Sobel3, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_5x5_kerSobel, 5, Sobel5Short, Sobel5Whole,
                     10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_3x3_kerAvr, 3, Avr3Short, Avr3Whole, 10)
PXL_DEFINE_FIXED_ROW(ownFilterRowBorderPipeline_32f_C1R_5x5_kerAvr, 5, Avr5Short, Avr5Whole, 10,
                     Avr5EndFix())
#undef PXL_DEFINE_FIXED_ROW

void ownFilterRowBorderPipeline_32f_C1R_3x3_kerLaplacian(const float* pSrc, float** ppDst,
                                                         void* pBuffer, int srcStepElems, int,
                                                         RoiSize roiSize, int borderType,
                                                         float borderValue) {
  const int half = static_cast<int>(alignUp(roiSize.width, 4));
  fixedRowPart<3>(pSrc, ppDst, pBuffer, srcStepElems, roiSize, borderType, borderValue, 10, 0,
                  LapA3(), LapA3(), NoFix());
  fixedRowPart<3>(pSrc, ppDst, pBuffer, srcStepElems, roiSize, borderType, borderValue, 10, half,
                  LapB3(), LapB3(), NoFix());
}

const FixedRowKernel32f owntabRow_32f[11] = {
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerScharr,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerDxNeg,
    ownFilterRowBorderPipeline_32f_C1R_5x5_kerDxNeg,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerDx2,
    ownFilterRowBorderPipeline_32f_C1R_5x5_kerDx2,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerSobel,
    ownFilterRowBorderPipeline_32f_C1R_5x5_kerSobel,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerAvr,
    ownFilterRowBorderPipeline_32f_C1R_5x5_kerAvr,
    ownFilterRowBorderPipeline_32f_C1R_3x3_kerLaplacian,
};
