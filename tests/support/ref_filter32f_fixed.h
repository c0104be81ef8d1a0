// Scalar references of the fixed-coefficient float row and column kernels:
// each kernel's sum in the order of the path (row kernels: short rows and
// wide rows; column kernels: vector body and last columns).
#pragma once

#include <cstdint>

#include "filter/separable/fixed_kernel_index.h"
#include "support/ref_filter32f.h"

namespace pxlref {

// Output x of fixed row kernel `slot` (FixedRowKernelIndex order) on row p;
// for the 3-tap Laplacian, part 0 is A and part 1 is B.
inline float fixedRowOutput(int slot, const float* p, int W, int x, int border, float v,
                            int part = 0) {
  static const int taps[11] = {3, 3, 3, 5, 3, 5, 3, 5, 3, 5, 3};
  const int k = taps[slot], a = k / 2;
  const int type = (border & 15) > 4 ? 0 : border & 15;
  const bool left = border & 0x40, right = border & 0x80;
  const std::vector<float> s = window(p, W, x, k, a, type, v, left, right);
  const bool wide = W > ((slot == kRowDx3 || slot == kRowDxNeg3) ? 20 : 10);
  switch (slot) {
    case kRowDx3: return s[2] - s[0];
    case kRowScharr3: return 3.0f * (s[0] + s[2]) + 10.0f * s[1];
    case kRowDxNeg3: return s[0] - s[2];
    case kRowDxNeg5: return (s[0] - s[4]) + 2.0f * (s[1] - s[3]);
    case kRowDx2_3: return (s[0] + s[2]) - 2.0f * s[1];
    case kRowDx2_5: return wide ? (s[0] + s[4]) - 2.0f * s[2] : (s[0] - 2.0f * s[2]) + s[4];
    case kRowSobel3: return (s[0] + s[2]) + 2.0f * s[1];
    case kRowSobel5:
      return wide ? ((s[0] + s[4]) + 6.0f * s[2]) + 4.0f * (s[1] + s[3])
                  : ((4.0f * (s[1] + s[3]) + s[0]) + 6.0f * s[2]) + s[4];
    case kRowAvr3: return wide ? (s[0] + s[2]) + s[1] : (s[0] + s[1]) + s[2];
    case kRowAvr5:
      if (!wide) return (((s[0] + s[1]) + s[2]) + s[3]) + s[4];
      if (x == W - 1 && ((type == 0 && right) || (type == 4 && !right)))
        return ((s[0] + s[3]) + s[2]) + (s[1] + s[4]);
      if (x == W - 2 && type == 3 && right) return ((s[0] + s[2]) + s[4]) + (s[1] + s[3]);
      return ((s[0] + s[4]) + s[2]) + (s[1] + s[3]);
    default: return part == 0 ? s[0] + s[2] : 8.0f * s[1];
  }
}

// Output column x of fixed column kernel `slot` (FixedColumnKernelIndex
// order) over rows r (r[i] = source row y + i), W floats; dstAligned: the
// destination row is 16-byte aligned; d: its previous value (5x5 Laplacian);
// pairRow: 0 for a single row, 1 / 2 for the first / second row of a pair
// (5x5 box).
inline float fixedColumnOutput(int slot, const float* const* r, int W, int x, bool dstAligned,
                               float d, int pairRow = 0) {
  const bool fiveRows = slot == kColSobel5 || slot == kColDx5 || slot == kColDx2_5 ||
                        slot == kColLaplacian5 || slot == kColAvr5 || slot == kColSobelNeg5;
  float s[6];
  for (int i = 0; i < (fiveRows ? 5 : 3); ++i) s[i] = r[i][x];
  static const int stepA[13] = {8, 8, 8, 4, 4, 8, 8, 8, 4, 8, 4, 8, 4};
  static const int stepU[13] = {8, 4, 4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4};
  const int step = dstAligned ? stepA[slot] : stepU[slot];
  const bool body = step > 0 && x < W - W % step;
  const float sob5b = (s[0] + s[4]) + ((s[1] + s[3]) * 4.0f + s[2] * 6.0f);
  const float sob5t = ((s[2] * 6.0f + s[0]) + (s[1] + s[3]) * 4.0f) + s[4];
  switch (slot) {
    case kColScharr3: return (s[0] + s[2]) * 3.0f + s[1] * 10.0f;
    case kColDx3: return s[2] - s[0];
    case kColSobel3: return body ? (s[2] + s[0]) + 2.0f * s[1] : (s[1] * 2.0f + s[0]) + s[2];
    case kColSobel5: return body ? sob5b : sob5t;
    case kColDx5: return (s[4] - s[0]) + 2.0f * (s[3] - s[1]);
    case kColDx2_3: return body ? (s[2] + s[0]) - 2.0f * s[1] : (s[0] - s[1] * 2.0f) + s[2];
    case kColDx2_5: return body ? (s[4] + s[0]) - 2.0f * s[2] : (s[0] - s[2] * 2.0f) + s[4];
    case kColLaplacian3: {
      const float b1 = r[1][((W + 3) & ~3) + x];
      return 2.0f * (s[0] + s[2]) - b1;
    }
    case kColLaplacian5: return d + (body ? sob5b : sob5t);
    case kColAvr3: return ((s[0] + s[1]) + s[2]) * (1.0f / 9.0f);
    case kColAvr5: {
      const float c25 = 0.04f;
      if (!body) {
        const float first = pairRow == 2 ? r[5][x] : s[0];
        return ((((first + s[1]) + s[2]) + s[3]) + s[4]) * c25;
      }
      if (pairRow == 0) return (((s[1] + s[2]) + s[0]) + (s[3] + s[4])) * c25;
      const float c = (s[1] + s[2]) + (s[3] + s[4]);
      return ((pairRow == 1 ? s[0] : r[5][x]) + c) * c25;
    }
    case kColSobelNeg3:
      return 0.0f - (body ? (s[2] + s[0]) + 2.0f * s[1] : (s[1] * 2.0f + s[0]) + s[2]);
    default: return 0.0f - (body ? sob5b : sob5t);
  }
}

}  // namespace pxlref
