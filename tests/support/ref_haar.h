// A plain evaluator of Haar stages, read from the caller's description
// rather than from a built stage: it orders the classifiers as the upright
// constructors store them, turns rectangles by their own geometry and sums
// corners straight from accessor functions of the integral images.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pxlcv.h"

namespace haarref {

// How a rectangle lies: upright, hanging from its top vertex (tilted
// constructors, tilt with a nonzero flag) or standing on its bottom vertex
// (tilt with flag 0).
enum class Lie { Upright, Hanging, Standing };

template <class T>
struct Weak {
  std::vector<ImageRect> rects;
  std::vector<T> weights;
  T threshold, val1, val2;
  Lie lie = Lie::Upright;
};

// The corners br, bl, tr, tl of a rectangle, as (x, y) pairs.
inline std::vector<ImagePoint> corners(const ImageRect& r, Lie lie) {
  const int x = r.x, y = r.y, w = r.width, h = r.height;
  switch (lie) {
    case Lie::Upright: return {{x + w, y + h}, {x, y + h}, {x + w, y}, {x, y}};
    case Lie::Hanging:  // top vertex (x, y); w runs down-right, h down-left
      return {{x + w - h, y + w + h}, {x - h, y + h}, {x + w, y + w}, {x, y}};
    case Lie::Standing:  // bottom vertex (x, y + h); w runs up-right, h up-left
      break;
  }
  return {{x, y + h}, {x - h, y}, {x + w, y + h - w}, {x + w - h, y - w}};
}

// Stored order: upright stages put two-rectangle classifiers first, then
// three-rectangle ones, then the rest, each group in the caller's order.
template <class T>
std::vector<int> storedOrder(const std::vector<Weak<T>>& stage, bool grouped) {
  std::vector<int> order;
  if (!grouped) {
    for (size_t i = 0; i < stage.size(); ++i) order.push_back(static_cast<int>(i));
    return order;
  }
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < stage.size(); ++i) {
      const size_t n = stage[i].rects.size();
      if ((pass == 0 && n == 2) || (pass == 1 && n == 3) || (pass == 2 && n != 2 && n != 3))
        order.push_back(static_cast<int>(i));
    }
  return order;
}

// Element (x, y) of an image relative to a window origin.
template <class E>
using Reader = std::function<E(int x, int y)>;

enum class Arith { Float, IntThenFloat, IntPlain, IntMixed };

// Stage sum of one window. `upright` reads the upright integral image at a
// window-relative position, `tilted` the tilted one (already shifted by one
// element right and down); `mixed` sends turned classifiers to `tilted`.
// `threeReordered`: the plain 32f form's order for stored three-rectangle
// classifiers, (w1 r1 + w2 r2) + w0 r0.
template <class T, class E, class N>
T stageSum(const std::vector<Weak<T>>& stage, const std::vector<int>& order, Arith arith,
           bool mixed, bool threeReordered, const Reader<E>& upright, const Reader<E>& tilted,
           N norm, int scaleFactor = 0) {
  T sum = 0;
  uint32_t isum = 0;
  for (int idx : order) {
    const Weak<T>& c = stage[idx];
    const Reader<E>& img = mixed && c.lie != Lie::Upright ? tilted : upright;
    std::vector<float> fr;
    std::vector<int32_t> ir;
    for (const ImageRect& r : c.rects) {
      const auto p = corners(r, c.lie);
      const E br = img(p[0].x, p[0].y), bl = img(p[1].x, p[1].y), tr = img(p[2].x, p[2].y),
              tl = img(p[3].x, p[3].y);
      if (arith == Arith::Float) {
        fr.push_back(static_cast<float>(((br - bl) - tr) + tl));
      } else {
        const uint32_t v = static_cast<uint32_t>(br) - static_cast<uint32_t>(bl) -
                           static_cast<uint32_t>(tr) + static_cast<uint32_t>(tl);
        ir.push_back(static_cast<int32_t>(v));
        fr.push_back(static_cast<float>(static_cast<int32_t>(v)));
      }
    }
    bool first;
    if (arith == Arith::Float || arith == Arith::IntThenFloat) {
      float w = 0.0f;
      if (threeReordered && c.rects.size() == 3) {
        const float a = static_cast<float>(c.weights[1]) * fr[1];
        const float b = static_cast<float>(c.weights[2]) * fr[2];
        w = (a + b) + static_cast<float>(c.weights[0]) * fr[0];
      } else {
        for (size_t k = 0; k < fr.size(); ++k) w = w + static_cast<float>(c.weights[k]) * fr[k];
      }
      first = static_cast<float>(c.threshold) * static_cast<float>(norm) > w;
      sum = static_cast<T>(static_cast<float>(sum) + static_cast<float>(first ? c.val1 : c.val2));
    } else {
      int64_t w = 0;
      uint32_t w32 = 0;
      for (size_t k = 0; k < ir.size(); ++k) {
        const int32_t prod = static_cast<int32_t>(static_cast<uint32_t>(c.weights[k]) *
                                                  static_cast<uint32_t>(ir[k]));
        w += prod;
        w32 += static_cast<uint32_t>(prod);
      }
      if (arith == Arith::IntPlain) {
        const int32_t lim =
            static_cast<int32_t>(static_cast<uint32_t>(c.threshold) * static_cast<uint32_t>(norm));
        first = lim > static_cast<int32_t>(w32);
      } else {
        const int shift = (-scaleFactor) & 63;
        const int64_t scaled = static_cast<int64_t>(static_cast<uint64_t>(w) << shift);
        first = static_cast<int64_t>(c.threshold) * static_cast<int64_t>(norm) > scaled;
      }
      isum += static_cast<uint32_t>(first ? c.val1 : c.val2);
      sum = static_cast<T>(static_cast<int32_t>(isum));
    }
  }
  return sum;
}

}  // namespace haarref
