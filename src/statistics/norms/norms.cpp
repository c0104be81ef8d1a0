// The 72 masked-norm exports: each is one line over the frame's templates,
// naming its norm, element type, layout and thread gate.
#include "core/pxl_internal.h"

#include <cstdint>
#include <limits>

#include "statistics/norms/norm_frame.h"

namespace pxl::norms {

// Quiet NaN with the sign bit set; the infinities.
const double pxlConstantOfNAN_64f = -std::numeric_limits<double>::quiet_NaN();
// Namespace-scope constants have internal linkage in C++ unless an earlier declaration says
// extern, so these can be linked from other sources only where an included header declares them
// that way.
const double pxlConstantOfINF_64f = std::numeric_limits<double>::infinity();
// Negating an infinity flips just its sign bit, so this value compares below every finite double.
const double pxlConstantOfINF_NEG_64f = -std::numeric_limits<double>::infinity();

}  // namespace pxl::norms

using pxl::norms::coreGate;
using pxl::norms::Norm;
using pxl::norms::Of;
using pxl::norms::serialOnly;
using pxl::norms::sizeGate;
using pxl::norms::twoLevel;

// Defines one exported function for a single-channel image. The preprocessor replaces whole tokens
// and minds case, so in Norm::norm only the lower-case part is substituted: the first use below
// becomes normOfImage<Norm::Inf, uint8_t, 1>(sizeGate(19), ...). The literal 1 before pNorm fills
// the channel argument that a one-channel caller isn't asked for. The gate is pasted as an
// expression into the body, so it is evaluated on each call, and the using declarations above let
// the table name it without a namespace.
#define PXL_NORM_C1(name, norm, T, gate)                                                           \
  StatusCode name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                  double* pNorm) {                                                                 \
    return pxl::norms::normOfImage<Norm::norm, T, 1>(gate, pSrc, srcStep, pMask, maskStep,         \
                                                     roiSize, 1, pNorm);                           \
  }
// The three-channel form differs in two places: the channel count 3 in the template arguments, and
// coi, which the caller supplies and which is forwarded exactly as given. Any judgement on its
// range is therefore left to normOfImage. The status is returned unchanged as well. As a size
// example, under a thread limit of 4 an entry with sizeGate(17) starts to split at 4 x 131072 =
// 524288 pixels, which is a 1024 x 512 image, while sizeGate(15) starts at 131072.
#define PXL_NORM_C3(name, norm, T, gate)                                                           \
  StatusCode name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                  int coi, double* pNorm) {                                                        \
    return pxl::norms::normOfImage<Norm::norm, T, 3>(gate, pSrc, srcStep, pMask, maskStep,         \
                                                     roiSize, coi, pNorm);                         \
  }
// Defines a function over two images of the same element type. Each source brings its own step,
// but one mask and one region serve both, so pixel (x, y) of the first is paired with pixel (x, y)
// of the second. The argument called of picks the Diff or Rel variant at compile time and must
// come before the norm in the table, although the template takes them the other way round. The
// expansion ends with the function's closing brace, which is why the table's entries carry no
// semicolon.
#define PXL_NORM_TWO_C1(name, of, norm, T, gate)                                                   \
  StatusCode name(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step,                      \
                  const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pNorm) {            \
    return pxl::norms::normOfTwo<Norm::norm, Of::of, T, 1>(gate, pSrc1, src1Step, pSrc2, src2Step, \
                                                           pMask, maskStep, roiSize, 1, pNorm);    \
  }
// The two-image form for three interleaved channels, with a single coi applied to both sources.
// For example, the entry pxliNormDiff_L1_8s_C3CMR becomes normOfTwo<Norm::L1, Of::Diff, int8_t,
// 3>(coreGate(15), ...), which under a thread limit of 8 splits from 8 x 32768 = 262144 pixels
// when there are several cores. A new entry has to keep the element type in step with the exported
// name, because the macro takes both as separate arguments and nothing here compares them.
#define PXL_NORM_TWO_C3(name, of, norm, T, gate)                                                   \
  StatusCode name(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step,                      \
                  const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, double* pNorm) {   \
    return pxl::norms::normOfTwo<Norm::norm, Of::of, T, 3>(gate, pSrc1, src1Step, pSrc2, src2Step, \
                                                           pMask, maskStep, roiSize, coi, pNorm);  \
  }

// The gate column says from which image size a member splits its rows over a
// team (T is the thread limit, runomp() says the die has several cores):
//   sizeGate(s)   from T x 2^s pixels;
//   coreGate(s)   the same, on several cores only;
//   twoLevel()    from T x 2^15 pixels on several cores, from T x 2^17 on any;
//   serialOnly()  never (the float difference norms fold in one fixed order).
// Each member keeps its own gate, the cheaper its scan per pixel the larger
// the image it waits for. A gate decides speed only: integer norms are exact
// whatever the split, float partials fold in thread order.
// clang-format off
PXL_NORM_C1(pxliNorm_Inf_8u_C1MR, Inf, uint8_t, sizeGate(19))
PXL_NORM_C1(pxliNorm_Inf_8s_C1MR, Inf, int8_t, sizeGate(19))
PXL_NORM_C1(pxliNorm_Inf_16u_C1MR, Inf, uint16_t, sizeGate(19))
PXL_NORM_C1(pxliNorm_Inf_32f_C1MR, Inf, float, sizeGate(17))
PXL_NORM_C3(pxliNorm_Inf_8u_C3CMR, Inf, uint8_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_Inf_8s_C3CMR, Inf, int8_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_Inf_16u_C3CMR, Inf, uint16_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_Inf_32f_C3CMR, Inf, float, sizeGate(15))
PXL_NORM_C1(pxliNorm_L1_8u_C1MR, L1, uint8_t, coreGate(17))
PXL_NORM_C1(pxliNorm_L1_8s_C1MR, L1, int8_t, coreGate(17))
PXL_NORM_C1(pxliNorm_L1_16u_C1MR, L1, uint16_t, sizeGate(17))
PXL_NORM_C1(pxliNorm_L1_32f_C1MR, L1, float, sizeGate(17))
PXL_NORM_C3(pxliNorm_L1_8u_C3CMR, L1, uint8_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_L1_8s_C3CMR, L1, int8_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_L1_16u_C3CMR, L1, uint16_t, sizeGate(17))
PXL_NORM_C3(pxliNorm_L1_32f_C3CMR, L1, float, sizeGate(17))
PXL_NORM_C1(pxliNorm_L2_8u_C1MR, L2, uint8_t, coreGate(17))
PXL_NORM_C1(pxliNorm_L2_8s_C1MR, L2, int8_t, coreGate(17))
PXL_NORM_C1(pxliNorm_L2_16u_C1MR, L2, uint16_t, sizeGate(17))
PXL_NORM_C1(pxliNorm_L2_32f_C1MR, L2, float, sizeGate(17))
PXL_NORM_C3(pxliNorm_L2_8u_C3CMR, L2, uint8_t, twoLevel())
PXL_NORM_C3(pxliNorm_L2_8s_C3CMR, L2, int8_t, twoLevel())
PXL_NORM_C3(pxliNorm_L2_16u_C3CMR, L2, uint16_t, twoLevel())
PXL_NORM_C3(pxliNorm_L2_32f_C3CMR, L2, float, twoLevel())
PXL_NORM_TWO_C1(pxliNormDiff_Inf_8u_C1MR, Diff, Inf, uint8_t, serialOnly())
PXL_NORM_TWO_C1(pxliNormDiff_Inf_8s_C1MR, Diff, Inf, int8_t, serialOnly())
PXL_NORM_TWO_C1(pxliNormDiff_Inf_16u_C1MR, Diff, Inf, uint16_t, serialOnly())
PXL_NORM_TWO_C1(pxliNormDiff_Inf_32f_C1MR, Diff, Inf, float, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_Inf_8u_C3CMR, Diff, Inf, uint8_t, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_Inf_8s_C3CMR, Diff, Inf, int8_t, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_Inf_16u_C3CMR, Diff, Inf, uint16_t, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_Inf_32f_C3CMR, Diff, Inf, float, serialOnly())
PXL_NORM_TWO_C1(pxliNormDiff_L1_8u_C1MR, Diff, L1, uint8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L1_8s_C1MR, Diff, L1, int8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L1_16u_C1MR, Diff, L1, uint16_t, sizeGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L1_32f_C1MR, Diff, L1, float, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_L1_8u_C3CMR, Diff, L1, uint8_t, sizeGate(17))
PXL_NORM_TWO_C3(pxliNormDiff_L1_8s_C3CMR, Diff, L1, int8_t, coreGate(15))
PXL_NORM_TWO_C3(pxliNormDiff_L1_16u_C3CMR, Diff, L1, uint16_t, coreGate(15))
PXL_NORM_TWO_C3(pxliNormDiff_L1_32f_C3CMR, Diff, L1, float, serialOnly())
PXL_NORM_TWO_C1(pxliNormDiff_L2_8u_C1MR, Diff, L2, uint8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L2_8s_C1MR, Diff, L2, int8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L2_16u_C1MR, Diff, L2, uint16_t, sizeGate(17))
PXL_NORM_TWO_C1(pxliNormDiff_L2_32f_C1MR, Diff, L2, float, serialOnly())
PXL_NORM_TWO_C3(pxliNormDiff_L2_8u_C3CMR, Diff, L2, uint8_t, sizeGate(17))
PXL_NORM_TWO_C3(pxliNormDiff_L2_8s_C3CMR, Diff, L2, int8_t, sizeGate(17))
PXL_NORM_TWO_C3(pxliNormDiff_L2_16u_C3CMR, Diff, L2, uint16_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormDiff_L2_32f_C3CMR, Diff, L2, float, serialOnly())
PXL_NORM_TWO_C1(pxliNormRel_Inf_8u_C1MR, Rel, Inf, uint8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormRel_Inf_8s_C1MR, Rel, Inf, int8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormRel_Inf_16u_C1MR, Rel, Inf, uint16_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormRel_Inf_32f_C1MR, Rel, Inf, float, sizeGate(15))
PXL_NORM_TWO_C3(pxliNormRel_Inf_8u_C3CMR, Rel, Inf, uint8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_Inf_8s_C3CMR, Rel, Inf, int8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_Inf_16u_C3CMR, Rel, Inf, uint16_t, sizeGate(15))
PXL_NORM_TWO_C3(pxliNormRel_Inf_32f_C3CMR, Rel, Inf, float, sizeGate(15))
PXL_NORM_TWO_C1(pxliNormRel_L1_8u_C1MR, Rel, L1, uint8_t, serialOnly())
PXL_NORM_TWO_C1(pxliNormRel_L1_8s_C1MR, Rel, L1, int8_t, coreGate(17))
PXL_NORM_TWO_C1(pxliNormRel_L1_16u_C1MR, Rel, L1, uint16_t, twoLevel())
PXL_NORM_TWO_C1(pxliNormRel_L1_32f_C1MR, Rel, L1, float, serialOnly())
PXL_NORM_TWO_C3(pxliNormRel_L1_8u_C3CMR, Rel, L1, uint8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_L1_8s_C3CMR, Rel, L1, int8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_L1_16u_C3CMR, Rel, L1, uint16_t, sizeGate(15))
PXL_NORM_TWO_C3(pxliNormRel_L1_32f_C3CMR, Rel, L1, float, serialOnly())
PXL_NORM_TWO_C1(pxliNormRel_L2_8u_C1MR, Rel, L2, uint8_t, sizeGate(17))
PXL_NORM_TWO_C1(pxliNormRel_L2_8s_C1MR, Rel, L2, int8_t, sizeGate(17))
PXL_NORM_TWO_C1(pxliNormRel_L2_16u_C1MR, Rel, L2, uint16_t, twoLevel())
PXL_NORM_TWO_C1(pxliNormRel_L2_32f_C1MR, Rel, L2, float, serialOnly())
PXL_NORM_TWO_C3(pxliNormRel_L2_8u_C3CMR, Rel, L2, uint8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_L2_8s_C3CMR, Rel, L2, int8_t, twoLevel())
PXL_NORM_TWO_C3(pxliNormRel_L2_16u_C3CMR, Rel, L2, uint16_t, sizeGate(15))
PXL_NORM_TWO_C3(pxliNormRel_L2_32f_C3CMR, Rel, L2, float, serialOnly())
// clang-format on
