// The driver passes of the fixed-kernel border filters, one table for every
// filter kind and element type.
#pragma once

#include "filter/border/border_entry.h"

namespace pxl::border {

// The passes of every fixed-kernel filter: taps, kernel-table slots and the
// fused kind. The Laplacian 5x5 is two passes, the second adding into the
// first's destination.
template <class Tap>
struct Passes {
  using K = Taps<Tap>;
  static Pass<Tap> laplacian3() { return {K::Lap3, K::Avr3, 3, kRowLaplacian3, kColLaplacian3}; }
  static Pass<Tap> laplacian5a() { return {K::Sobel5, K::D2x5, 5, kRowSobel5, kColDx2_5}; }
  static Pass<Tap> laplacian5b() { return {K::D2x5, K::Sobel5, 5, kRowDx2_5, kColLaplacian5}; }
  static Pass<Tap> scharrHoriz() {
    return {K::Scharr3, K::Dx3, 3, kRowScharr3, kColDx3, FusedScharrHoriz};
  }
  static Pass<Tap> scharrVert() {
    return {K::Dx3, K::Scharr3, 3, kRowDx3, kColScharr3, FusedScharrVert};
  }
  static Pass<Tap> sobelCross(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Dx3, 3, kRowDxNeg3, kColDx3, FusedSobelCross}
                  : Pass<Tap>{K::DxNeg5, K::Dx5, 5, kRowDxNeg5, kColDx5};
  }
  static Pass<Tap> sobelHoriz(int m) {
    return m == 3 ? Pass<Tap>{K::Sobel3, K::Dx3, 3, kRowSobel3, kColDx3, FusedSobelHoriz}
                  : Pass<Tap>{K::Sobel5, K::Dx5, 5, kRowSobel5, kColDx5};
  }
  // A negated filter keeps the positive column taps and takes the negating
  // column slot.
  static Pass<Tap> sobelVert(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Sobel3, 3, kRowDxNeg3, kColSobel3, FusedSobelVert}
                  : Pass<Tap>{K::DxNeg5, K::Sobel5, 5, kRowDxNeg5, kColSobel5};
  }
  static Pass<Tap> sobelNegVert(int m) {
    return m == 3 ? Pass<Tap>{K::DxNeg3, K::Sobel3, 3, kRowDxNeg3, kColSobelNeg3, FusedSobelVertNeg}
                  : Pass<Tap>{K::DxNeg5, K::Sobel5, 5, kRowDxNeg5, kColSobelNeg5};
  }
  static Pass<Tap> sobelHorizSecond(int m) {
    return m == 3 ? Pass<Tap>{K::Sobel3, K::D2x3, 3, kRowSobel3, kColDx2_3, FusedSobelHorizSecond}
                  : Pass<Tap>{K::Sobel5, K::D2x5, 5, kRowSobel5, kColDx2_5};
  }
  static Pass<Tap> sobelVertSecond(int m) {
    return m == 3 ? Pass<Tap>{K::D2x3, K::Sobel3, 3, kRowDx2_3, kColSobel3, FusedSobelVertSecond}
                  : Pass<Tap>{K::D2x5, K::Sobel5, 5, kRowDx2_5, kColSobel5};
  }
  static Pass<Tap> lowpass(int m) {
    if constexpr (sizeof(Tap) == 4)
      return m == 3 ? Pass<Tap>{K::Avr3, K::Avr3, 3, kRowAvr3, kColAvr3}
                    : Pass<Tap>{K::Avr5, K::Avr5, 5, kRowAvr5, kColAvr5};
    else  // the 8u box averages have their own column table
      return m == 3 ? Pass<Tap>{K::Avr3, K::Avr3, 3, kRowAvr3, kColBox8u3}
                    : Pass<Tap>{K::Avr5, K::Avr5, 5, kRowAvr5, kColBox8u5};
  }
  // The 8-bit drivers without a fused form take the same slots.
  static Pass<Tap> generic(Pass<Tap> p) {
    p.fused = -1;
    return p;
  }
};
using P32 = Passes<float>;
using P16 = Passes<int16_t>;

// One band of each Scharr filter as its export runs it, for callers that
// split an image into bands inside a team of their own: with the whole
// image in `im` and the neighbours' rows flagged in memory, the bands give
// the single call's values. The 16s driver route follows the whole image's
// size, as the export's does.
inline void scharrHorizBand(const Image<float, float>& im, const Band& b) {
  runPass(im, b, P32::scharrHoriz());
}
inline void scharrVertBand(const Image<float, float>& im, const Band& b) {
  runPass(im, b, P32::scharrVert());
}
inline void scharrHorizBand(const Image<uint8_t, int16_t>& im, const Band& b) {
  runPass(im, b, P16::scharrHoriz(), Route::GenericWhenLarge);
}
inline void scharrVertBand(const Image<uint8_t, int16_t>& im, const Band& b) {
  runPass(im, b, P16::scharrVert());
}

}  // namespace pxl::border
