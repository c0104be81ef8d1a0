// The Sobel derivative across x (SobelVert), its negation (SobelNegVert) and
// the second derivatives along y (SobelHorizSecond) and x (SobelVertSecond):
// their driver passes and buffer rules. A negated filter keeps the positive
// column taps and takes the negating column slot.
#pragma once

#include "filter/border/border_entry.h"

namespace pxl::border {

extern const BufferRule kSobelVert32f, kSobelVert8u16s, kSobelVert8u8s, kSobelNegVert32f,
    kSobelNegVert8u16s, kSobelNegVert8u8s, kSobelHorizSecond32f, kSobelHorizSecond8u16s,
    kSobelHorizSecond8u8s, kSobelVertSecond32f, kSobelVertSecond8u16s, kSobelVertSecond8u8s;

template <class Tap>
struct SobelVertPasses {
  using K = Taps<Tap>;
  static Pass<Tap> vert(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Sobel3, 3, kRowDxNeg3, kColSobel3, FusedSobelVert}
                  : Pass<Tap>{K::DxNeg5, K::Sobel5, 5, kRowDxNeg5, kColSobel5};
  }
  static Pass<Tap> negVert(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Sobel3, 3, kRowDxNeg3, kColSobelNeg3,
                              FusedSobelVertNeg}
                  : Pass<Tap>{K::DxNeg5, K::Sobel5, 5, kRowDxNeg5, kColSobelNeg5};
  }
  static Pass<Tap> horizSecond(int m) {
    return m == 3 ? Pass<Tap>{K::Sobel3, K::D2x3, 3, kRowSobel3, kColDx2_3, FusedSobelHorizSecond}
                  : Pass<Tap>{K::Sobel5, K::D2x5, 5, kRowSobel5, kColDx2_5};
  }
  static Pass<Tap> vertSecond(int m) {
    return m == 3 ? Pass<Tap>{K::D2x3, K::Sobel3, 3, kRowDx2_3, kColSobel3, FusedSobelVertSecond}
                  : Pass<Tap>{K::D2x5, K::Sobel5, 5, kRowDx2_5, kColSobel5};
  }
};

}  // namespace pxl::border
