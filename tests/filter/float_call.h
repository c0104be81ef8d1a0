// The float border filters, the Gaussian among them, behind one call
// signature (mask, or the Gaussian's tap count, and border word; a fixed
// border value) with their buffer queries.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pxl_internal.h"

namespace floattest {

using Filter = StatusCode (*)(const float*, int, float*, int, RoiSize, int mask, int border,
                              uint8_t*);
using Query = StatusCode (*)(RoiSize, int mask, int*);

// Puts float filters with differing parameter lists into one table, so a test can loop over them
// without knowing which it calls. A caller takes a mask from `masks`, passes its border word
// through border(), asks `query` for the work buffer size and then calls `run` with a buffer of
// that size. `run` does not adjust the border word itself. The members are plain function
// pointers, so the lambdas stored in them cannot capture anything.
struct FloatExport {
  const char* name;
  Filter run;
  Query query;
  std::vector<int> masks;     // 33 / 55; for the Gaussian the tap count
  bool rowFlagsOnly = false;  // takes types 0..4 and the row flags alone
  // With rowFlagsOnly, a type above 4 becomes plain type 1 and loses its flags; otherwise 0x37
  // keeps the type and the 0x10 and 0x20 flags and drops 0x40 and 0x80. So 6 gives 1, 0x43 gives 3
  // and 0xB1 gives 0x31.
  int border(int b) const {
    if (!rowFlagsOnly) return b;
    return (b & 15) > 4 ? 1 : b & 0x37;
  }
};

// F is used both as the printed name and, pasted into the identifiers, to pick the filter and its
// buffer query, so it must match the exported spelling exactly.
#define PXL_MASKED(F)                                                                    \
  FloatExport {                                                                          \
#F,                                                                                    \
        [](const float* s, int ss, float* d, int ds, RoiSize r, int m, int b, uint8_t* p) { \
          return pxliFilter##F##Border_32f_C1R(s, ss, d, ds, r, m, b, -3.25f, p);          \
        },                                                                                 \
        [](RoiSize r, int m, int* n) { return pxliFilter##F##GetBufferSize_32f_C1R(r, m, n); }, \
    { \
      33, 55                                                                             \
    }                                                                                    \
  }
// For filters without a mask parameter: the argument is accepted and dropped. The single entry 33
// makes a loop over `masks` run them once.
#define PXL_UNMASKED(F)                                                                  \
  FloatExport {                                                                          \
#F,                                                                                    \
        [](const float* s, int ss, float* d, int ds, RoiSize r, int, int b, uint8_t* p) {  \
          return pxliFilter##F##Border_32f_C1R(s, ss, d, ds, r, b, -3.25f, p);             \
        },                                                                                 \
        [](RoiSize r, int, int* n) { return pxliFilter##F##GetBufferSize_32f_C1R(r, n); }, \
    { \
      33                                                                                 \
    }                                                                                    \
  }

// Built on the first call and shared afterwards, so references to its entries stay valid for the
// whole run.
inline const std::vector<FloatExport>& floatExports() {
  static const std::vector<FloatExport> all = {
      PXL_MASKED(Laplacian),
      PXL_MASKED(Lowpass),
      PXL_UNMASKED(ScharrHoriz),
      PXL_UNMASKED(ScharrVert),
      PXL_MASKED(SobelCross),
      PXL_MASKED(SobelHoriz),
      PXL_MASKED(SobelVert),
      PXL_MASKED(SobelNegVert),
      PXL_MASKED(SobelHorizSecond),
      PXL_MASKED(SobelVertSecond),
      {"Gauss",
       [](const float* s, int ss, float* d, int ds, RoiSize r, int k, int b, uint8_t* p) {
         // Here the mask argument is the tap count k, 5 or 15. The query must get the same k as
         // the run, since the buffer size is asked for per tap count.
         return pxliFilterGaussBorder_32f_C1R(s, ss, d, ds, r, k, 1.7f, b, -3.25f, p);
       },
       [](RoiSize r, int k, int* n) { return pxliFilterGaussGetBufferSize_32f_C1R(r, k, n); },
       {5, 15},
       true},
  };
  return all;
}

#undef PXL_MASKED
#undef PXL_UNMASKED

}  // namespace floattest
