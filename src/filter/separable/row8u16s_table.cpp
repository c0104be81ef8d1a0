// The kind table of the fixed 8u->16s row kernels, in slot order.
#include "filter/separable/row8u16s_kernels.h"

// Lets a row filter be picked by slot number; all entries share one signature, so swapping two
// still compiles but silently applies the wrong taps, such as slot 3's 1 2 0 -2 -1. The header's
// extern declaration gives this const array external linkage.
const FixedRowKernel_8u16s owntabRow_8u16s[11] = {
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDx,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerScharr,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDxNeg,
    ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerDxNeg,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerDx2,
    ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerDx2,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerSobel,
    ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerSobel,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerAvr,
    ownFilterRowBorderPipeline_8u16s_C1R_5x5_kerAvr,
    ownFilterRowBorderPipeline_8u16s_C1R_3x3_kerLaplacian,
};
