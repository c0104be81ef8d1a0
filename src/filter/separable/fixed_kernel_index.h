// Slot numbers of the fixed row and column kernel tables, shared by the float
// tables (owntabRow_32f, owntabColumn_32f) and the 8-bit ones
// (owntabRow_8u16s, owntabColumn_8u16s, owntabColumn_8u8s), which keep the
// same slot order. owntabColumn_8u has its own two slots (0 3x3 box, 1 5x5).
#pragma once

enum FixedRowKernelIndex {
  kRowDx3 = 0,          // -1 0 1
  kRowScharr3 = 1,      // 3 10 3
  kRowDxNeg3 = 2,       // 1 0 -1
  kRowDxNeg5 = 3,       // 1 2 0 -2 -1
  kRowDx2_3 = 4,        // 1 -2 1
  kRowDx2_5 = 5,        // 1 0 -2 0 1
  kRowSobel3 = 6,       // 1 2 1
  kRowSobel5 = 7,       // 1 4 6 4 1
  kRowAvr3 = 8,         // 1 1 1
  kRowAvr5 = 9,         // 1 1 1 1 1
  kRowLaplacian3 = 10,  // two parts per row: left + right, then 8 x centre
};

enum FixedColumnKernelIndex {
  kColScharr3 = 0,     // 3 10 3
  kColDx3 = 1,         // -1 0 1
  kColSobel3 = 2,      // 1 2 1
  kColSobel5 = 3,      // 1 4 6 4 1
  kColDx5 = 4,         // -1 -2 0 2 1
  kColDx2_3 = 5,       // 1 -2 1
  kColDx2_5 = 6,       // 1 0 -2 0 1
  kColLaplacian3 = 7,  // 2 (A(y-1) + A(y+1)) - B(y)
  kColLaplacian5 = 8,  // 1 4 6 4 1, added to the destination
  kColAvr3 = 9,        // float box 3 (the 8-bit tables repeat SobelNeg here)
  kColAvr5 = 10,       // float box 5
  kColSobelNeg3 = 11,  // -1 -2 -1
  kColSobelNeg5 = 12,  // -1 -4 -6 -4 -1
};

// Slots of owntabColumn_8u (16s row sums to the 8u box average).
enum FixedColumnBoxIndex { kColBox8u3 = 0, kColBox8u5 = 1 };
