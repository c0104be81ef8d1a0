// The sums of the tracker's Lucas-Kanade step over a box of its windows:
// the gradient matrix, the mismatch vector and the squared differences.
#pragma once

#include <cstdint>

namespace pxl::flow {

// A box of interior coordinates, bounds included.
struct Box {
  int lx, ly, hx, hy;
  bool operator!=(const Box& o) const {
    return lx != o.lx || ly != o.ly || hx != o.hx || hy != o.hy;
  }
  bool empty() const { return hx < lx || hy < ly; }
};

struct Sums {
  double gxx = 0, gxy = 0, gyy = 0, bx = 0, by = 0;
  // 16-bit windows: the sums of I Ix and I Iy from the last matrix sum, when
  // it took them; they serve later sums over the same box and windows.
  int64_t iIx = 0, iIy = 0;
  bool firstImageParts = false;
};

// The four windows of one thread: first image, second image, x and y
// derivative, each (w + 2) x (w + 2) elements with row stride w + 2; the
// interior coordinate (u, v) names element (u + 1, v + 1). 8-bit trackers
// keep 16-bit fixed-point values (I and J unsigned, 0 .. 32640, in int16_t
// storage; |Ix|, |Iy| <= 16320), the others floats.
template <class Win>
struct Windows {
  const Win *I, *J, *Ix, *Iy;
  int w;
};

// Over every (u, v) of the box, with d = I - J: Ix Ix, Ix Iy, Iy Iy (only
// when withMatrix, else s keeps them), d Ix and d Iy. A call without the
// matrix follows one with it on the same box, with only J changed since. 16-bit windows: each
// row summed exactly in integers, converted to double and added row by row;
// float windows: d in single precision, every term added in double in row
// order.
void windowSums(const Windows<int16_t>& win, const Box& b, bool withMatrix, Sums& s);
void windowSums(const Windows<float>& win, const Box& b, bool withMatrix, Sums& s);

// The sum of (I - J)^2 over the box without its last row and column, added
// in double in row order (16-bit windows: differences formed in integers).
double squaredDifferences(const Windows<int16_t>& win, const Box& b);
double squaredDifferences(const Windows<float>& win, const Box& b);

}  // namespace pxl::flow
