// The kind tables of the fixed column kernels from 16s rows, in slot order.
// Slots a table does not serve hold another of its kernels again.
#include "filter/separable/column8u_kernels.h"

// Position alone ties a slot number to its kernel: all entries share one signature, so a swapped
// pair would still compile. Slot 8 is the one entry that reads the destination, so those rows must
// hold valid values before the call.
const FixedColumnKernel_8u16s owntabColumn_8u16s[13] = {
    ownFilterColumnPipeline_16s_C1R_3x3_kerScharr,
    ownFilterColumnPipeline_16s_C1R_3x3_kerDx,
    ownFilterColumnPipeline_16s_C1R_3x3_kerSobel,
    ownFilterColumnPipeline_16s_C1R_5x5_kerSobel,
    ownFilterColumnPipeline_16s_C1R_5x5_kerDx,
    ownFilterColumnPipeline_16s_C1R_3x3_kerDx2,
    ownFilterColumnPipeline_16s_C1R_5x5_kerDx2,
    ownFilterColumnPipeline_16s_C1R_3x3_kerLaplacian,
    ownFilterColumnPipeline_16s_C1R_5x5_kerLaplacian,
    ownFilterColumnPipeline_16s_C1R_3x3_kerSobelNeg,
    ownFilterColumnPipeline_16s_C1R_5x5_kerSobelNeg,
    ownFilterColumnPipeline_16s_C1R_3x3_kerSobelNeg,
    ownFilterColumnPipeline_16s_C1R_5x5_kerSobelNeg,
};

// Slot 8 reads three source rows per output row here but five in the 16s table, so the window
// height depends on the table as well as the slot.
const FixedColumnKernel_8u8s owntabColumn_8u8s[13] = {
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerScharr,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerDx,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerSobel,
    ownFilterColumnPipeline_16s8s_C1R_5x5_kerSobel,
    ownFilterColumnPipeline_16s8s_C1R_5x5_kerDx,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerDx2,
    ownFilterColumnPipeline_16s8s_C1R_5x5_kerDx2,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerLaplacian,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerLaplacian,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerSobelNeg,
    ownFilterColumnPipeline_16s8s_C1R_5x5_kerSobelNeg,
    ownFilterColumnPipeline_16s8s_C1R_3x3_kerSobelNeg,
    ownFilterColumnPipeline_16s8s_C1R_5x5_kerSobelNeg,
};

// Indexed from 0 on its own, with no divisor argument because the scaling is built into each
// kernel: nine samples of 255 sum to 2295, and (2300 * 7280) >> 16 gives 255.
const FixedColumnKernel_8u owntabColumn_8u[2] = {
    ownFilterColumnPipeline_16s8u_C1R_3x3_kerAvr,
    ownFilterColumnPipeline_16s8u_C1R_5x5_kerAvr,
};
