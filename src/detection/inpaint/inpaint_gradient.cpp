// Inpainting's gradient routines. One body per pass, over the channel count
// and the kind of difference (signed or absolute).
#include "core/pxl_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/checks.h"
#include "detection/inpaint/inpaint_gradient.h"

namespace {

using pxl::rowAt;

// The two kinds of difference, through three consecutive values a, b, c
// along an axis (central) or two (one-sided).
template <bool kAbs>
struct Diff {
  // On the ramp 10, 15, 20 the signed form gives 2 * 10 = 20 and the absolute one 5 + 5 = 10. The
  // absolute form also sees a peak: 10, 15, 10 gives 10, where the signed form gives 0.
  static int central(int a, int b, int c) {
    if constexpr (kAbs)
      return std::abs(c - b) + std::abs(b - a);
    else
      return 2 * (c - a);
  }
  // The absolute form is doubled to match its central counterpart on a ramp: 10, 15 gives 10. The
  // signed form gives the bare step, 5.
  static int oneSided(int a, int b) {
    if constexpr (kAbs)
      return 2 * std::abs(b - a);
    else
      return b - a;
  }
};

// Differences of bytes reach at most 510 in size with either kind, so nothing is lost here.
inline int16_t low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// A w x h box of C-channel bytes with its gradient pairs and a mask reader.
template <int C>
struct Box {
  const uint8_t* img;
  int imgStep;
  int16_t* grad;
  int gradStep;
  int w, h;

  int value(int x, int y, int c) const { return rowAt(img, imgStep, y)[x * C + c]; }
  // Pairs are interleaved by channel, x component first. With three channels, pixel 2 and channel
  // 1 start at element 2 * (6 + 1) = 14 of the row.
  int16_t* pair(int x, int y, int c) const { return rowAt(grad, gradStep, y) + 2 * (x * C + c); }
};

struct Mask {
  const uint8_t* p;
  int step;
  bool on(int x, int y) const { return rowAt(p, step, y)[x] != 0; }
};

// Writes gradients for the selected pixels from the image alone, without asking which neighbours
// are damaged. Pixels beside the mask therefore need the rim pass afterwards.
template <int C, bool kAbs>
void band(const uint8_t* src, int srcStep, int16_t* grad, int gradStep, const uint8_t* sel,
          int selStep, RoiSize roi) {
  using D = Diff<kAbs>;
  const Box<C> b{src, srcStep, grad, gradStep, roi.width, roi.height};
  const Mask m{sel, selStep};
  // One component along an axis: position i of n, value at offset k.
  auto component = [](int i, int n, auto at) {
    // Both positions are clamped to the line. A line of length 1 takes the i == 0 path with the
    // same value twice and gives 0.
    const int before = i > 0 ? i - 1 : 0, after = i + 1 < n ? i + 1 : n - 1;
    if (i == 0) return D::oneSided(at(i), at(after));
    if (i == n - 1) return D::oneSided(at(before), at(i));
    return D::central(at(before), at(i), at(after));
  };
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      if (!m.on(x, y)) continue;
      for (int c = 0; c < C; ++c) {
        int16_t* g = b.pair(x, y, c);
        g[0] = low16(component(x, roi.width, [&](int i) { return b.value(i, y, c); }));
        g[1] = low16(component(y, roi.height, [&](int i) { return b.value(x, i, c); }));
      }
    }
}

// Repairs the band's result next to the mask: a difference that would read an unknown pixel
// becomes one-sided, or 0 if both sides are unknown. A component with both neighbours known is
// left as band wrote it, so band must run first.
template <int C, bool kAbs>
void rim(const uint8_t* src, int srcStep, int16_t* grad, int gradStep, const uint8_t* sel,
         int selStep, const uint8_t* unknown, int unknownStep, RoiSize roi) {
  using D = Diff<kAbs>;
  const Box<C> b{src, srcStep, grad, gradStep, roi.width, roi.height};
  const Mask m{sel, selStep}, u{unknown, unknownStep};
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      if (!m.on(x, y)) continue;
      // x component: the first and last columns have one neighbour only.
      const bool hasLeft = x > 0, hasRight = x + 1 < roi.width;
      const bool leftUnknown = hasLeft && u.on(x - 1, y);
      // The value for a missing right column matters only in an image one column wide, where both
      // outcomes below are 0.
      const bool rightUnknown = hasRight ? u.on(x + 1, y) : u.on(x, y);
      // y component: a missing row is the pixel's own, known.
      const int up = y > 0 ? y - 1 : y, down = y + 1 < roi.height ? y + 1 : y;
      const bool upUnknown = up != y && u.on(x, up), downUnknown = down != y && u.on(x, down);
      for (int c = 0; c < C; ++c) {
        int16_t* g = b.pair(x, y, c);
        const int v = b.value(x, y, c);
        if (!hasLeft) {
          // In a single column the pixel is compared with itself, which gives 0.
          g[0] = rightUnknown ? 0 : low16(D::oneSided(v, b.value(hasRight ? x + 1 : x, y, c)));
        } else if (!hasRight) {
          g[0] = leftUnknown ? 0 : low16(D::oneSided(b.value(x - 1, y, c), v));
        } else if (leftUnknown && rightUnknown) {
          g[0] = 0;
        } else if (rightUnknown) {
          g[0] = low16(D::oneSided(b.value(x - 1, y, c), v));
        } else if (leftUnknown) {
          g[0] = low16(D::oneSided(v, b.value(x + 1, y, c)));
        }
        // At the top or bottom row the missing neighbour is the pixel itself, so an unknown pixel
        // on the other side leaves a difference of v with v, which is 0. If neither side is
        // unknown, nothing is written.
        if (upUnknown && downUnknown)
          g[1] = 0;
        else if (downUnknown)
          g[1] = low16(D::oneSided(b.value(x, up, c), v));
        else if (upUnknown)
          g[1] = low16(D::oneSided(v, b.value(x, down, c)));
      }
    }
}

// After (x, y) was filled: its own pair and the components of its four
// neighbours that run through it.
template <int C, bool kAbs>
void point(const uint8_t* img, int imgStep, int16_t* grad, int gradStep, uint8_t* unknown,
           int unknownStep, RoiSize roi, int y, int x) {
  using D = Diff<kAbs>;
  // The image here is the destination being filled, so differences include values filled earlier.
  // At most five gradient pairs change per channel, which spares a new pass over the box for each
  // pixel.
  const Box<C> b{img, imgStep, grad, gradStep, roi.width, roi.height};
  // This changes the caller's mask, and later calls depend on it. The tests within this call ask
  // only about other positions on the two lines.
  rowAt(unknown, unknownStep, y)[x] = 0;
  const Mask u{unknown, unknownStep};
  const int w = roi.width, h = roi.height;
  // An axis through (x, y): position i along it, n positions, known(j) and
  // value(j, c) at position j, pair component k.
  auto axis = [&](int i, int n, int k, auto known, auto value, auto pairAt) {
    // The pixel's own component.
    const bool before = i > 0 && known(i - 1), after = i + 1 < n && known(i + 1);
    for (int c = 0; c < C; ++c) {
      // The reference writes straight into the stored pair. If no neighbour on this axis is known,
      // no branch assigns it and the old component stays.
      int16_t& g = pairAt(i, c)[k];
      if (i > 0 && i + 1 < n) {
        if (before && after)
          g = low16(D::central(value(i - 1, c), value(i, c), value(i + 1, c)));
        else if (before)
          g = low16(D::oneSided(value(i - 1, c), value(i, c)));
        else if (after)
          g = low16(D::oneSided(value(i, c), value(i + 1, c)));
      } else if (i == 0 && n > 1) {
        // At either end of the line only one neighbour exists, so the difference is one-sided or
        // not updated at all. A line of length 1 matches no branch.
        if (after) g = low16(D::oneSided(value(0, c), value(1, c)));
      } else if (i == n - 1 && i > 0) {
        if (before) g = low16(D::oneSided(value(i - 1, c), value(i, c)));
      }
    }
    return 0;
  };
  // Renews the component of the pixels just before and after i, which could not use position i
  // until now. With 10 and 15 known and 20 filled in, the signed component at 15 goes from 5 to 2
  // * (20 - 10) = 20.
  auto neighbours = [&](int i, int n, int k, auto known, auto value, auto pairAt) {
    for (int c = 0; c < C; ++c) {
      if (i >= 1) {
        int16_t& g = pairAt(i - 1, c)[k];
        // The middle pixel itself is not tested, so an unknown one can receive a value here. The
        // fill does not read gradients of unknown pixels, and when that pixel is filled its
        // component is computed again, as position i is then known.
        if (i >= 2 && known(i - 2))
          g = low16(D::central(value(i - 2, c), value(i - 1, c), value(i, c)));
        else if (known(i - 1))
          g = low16(D::oneSided(value(i - 1, c), value(i, c)));
      }
      if (i + 1 < n) {
        int16_t& g = pairAt(i + 1, c)[k];
        // The mirror case on the far side, where i + 2 must exist and be known for a central
        // difference.
        if (i + 2 < n && known(i + 2))
          g = low16(D::central(value(i, c), value(i + 1, c), value(i + 2, c)));
        else if (known(i + 1))
          g = low16(D::oneSided(value(i, c), value(i + 1, c)));
      }
    }
  };
  // The two sets of accessors let the same code run down the column and along the row; the fixed
  // coordinate is captured.
  auto knownV = [&](int j) { return !u.on(x, j); };
  auto valueV = [&](int j, int c) { return b.value(x, j, c); };
  auto pairV = [&](int j, int c) { return b.pair(x, j, c); };
  auto knownH = [&](int j) { return !u.on(j, y); };
  auto valueH = [&](int j, int c) { return b.value(j, y, c); };
  auto pairH = [&](int j, int c) { return b.pair(j, y, c); };
  // Component 1 holds the vertical difference and component 0 the horizontal one. The four calls
  // read only image and mask and write different components, so none depends on another's result.
  axis(y, h, 1, knownV, valueV, pairV);
  axis(x, w, 0, knownH, valueH, pairH);
  neighbours(y, h, 1, knownV, valueV, pairV);
  neighbours(x, w, 0, knownH, valueH, pairH);
}

// The low 16 bits of a value truncated toward zero; values beyond the 64-bit
// range (or NaN) keep no meaningful bits and give 0.
inline int16_t truncLow16(double v) {
  // The negated comparison catches NaN, which fails every ordering test. The bound is just below
  // 2^63, beyond which the conversion to a 64-bit integer is undefined.
  if (!(std::fabs(v) < 9.2e18)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(v)));
}

}  // namespace

// The signed variants serve method 0 of the fill and the absolute ones method 1. All wrappers only
// choose the template arguments.
void owncvGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                              const uint8_t* pMask, int maskStep, RoiSize roiSize) {
  band<1, false>(pSrc, srcStep, pGrad, gradStep, pMask, maskStep, roiSize);
}
void owncvGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                              const uint8_t* pMask, int maskStep, RoiSize roiSize) {
  band<3, false>(pSrc, srcStep, pGrad, gradStep, pMask, maskStep, roiSize);
}
void owncvAbsGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pMask, int maskStep, RoiSize roiSize) {
  band<1, true>(pSrc, srcStep, pGrad, gradStep, pMask, maskStep, roiSize);
}
void owncvAbsGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pMask, int maskStep, RoiSize roiSize) {
  band<3, true>(pSrc, srcStep, pGrad, gradStep, pMask, maskStep, roiSize);
}

// pRim selects the pixels to correct and pUnknown tells which neighbours must not be read; both
// are masks of the same ROI.
void owncvModGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                 int unknownStep, RoiSize roiSize) {
  rim<1, false>(pSrc, srcStep, pGrad, gradStep, pRim, rimStep, pUnknown, unknownStep, roiSize);
}
void owncvModGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                 const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                 int unknownStep, RoiSize roiSize) {
  rim<3, false>(pSrc, srcStep, pGrad, gradStep, pRim, rimStep, pUnknown, unknownStep, roiSize);
}
void owncvModAbsGradient_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                    const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                    int unknownStep, RoiSize roiSize) {
  rim<1, true>(pSrc, srcStep, pGrad, gradStep, pRim, rimStep, pUnknown, unknownStep, roiSize);
}
void owncvModAbsGradient_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                    const uint8_t* pRim, int rimStep, const uint8_t* pUnknown,
                                    int unknownStep, RoiSize roiSize) {
  rim<3, true>(pSrc, srcStep, pGrad, gradStep, pRim, rimStep, pUnknown, unknownStep, roiSize);
}

// The row comes before the column in the arguments. pUnknown is not const, as the pixel's entry is
// cleared.
void owncvModGradientPoint_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                      int gradStep, uint8_t* pUnknown, int unknownStep,
                                      RoiSize roiSize, int y, int x) {
  point<1, false>(pSrc, srcStep, pGrad, gradStep, pUnknown, unknownStep, roiSize, y, x);
}
void owncvModGradientPoint_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                      int gradStep, uint8_t* pUnknown, int unknownStep,
                                      RoiSize roiSize, int y, int x) {
  point<3, false>(pSrc, srcStep, pGrad, gradStep, pUnknown, unknownStep, roiSize, y, x);
}
void owncvModAbsGradientPoint_8u16s_C1MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                         int gradStep, uint8_t* pUnknown, int unknownStep,
                                         RoiSize roiSize, int y, int x) {
  point<1, true>(pSrc, srcStep, pGrad, gradStep, pUnknown, unknownStep, roiSize, y, x);
}
void owncvModAbsGradientPoint_8u16s_C3MR(const uint8_t* pSrc, int srcStep, int16_t* pGrad,
                                         int gradStep, uint8_t* pUnknown, int unknownStep,
                                         RoiSize roiSize, int y, int x) {
  point<3, true>(pSrc, srcStep, pGrad, gradStep, pUnknown, unknownStep, roiSize, y, x);
}

void owncvGradient_32f16s_C1MR_Sfs(const float* pSrc, int srcStep, int16_t* pGrad, int gradStep,
                                   const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                   int scaleFactor) {
  // A negative factor enlarges: -12 gives s = 4096. Being a power of two, the scale only shifts
  // the exponent of a difference and adds no rounding in the normal float range.
  const float s = std::ldexp(1.0f, -scaleFactor);
  const double half = static_cast<double>(s) * 0.5;
  const float halfF = s * 0.5f;
  const int w = roiSize.width, h = roiSize.height;
  auto T = [&](int x, int y) { return rowAt(pSrc, srcStep, y)[x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!rowAt(pMask, maskStep, y)[x]) continue;
      // Neighbours are clamped to the ROI, so a single row or column is compared with itself and
      // gives 0.
      const int l = x > 0 ? x - 1 : 0, r = x + 1 < w ? x + 1 : w - 1;
      const int u = y > 0 ? y - 1 : 0, d = y + 1 < h ? y + 1 : h - 1;
      // Differences between two neighbours take the full scale and those across two pixels take
      // half. A distance growing by 1 per pixel thus gives 4096 in both cases: 1 * 4096 at an
      // edge, 2 * 2048 inside.
      double gx, gy;
      if (x == 0)
        gx = (T(r, y) - T(x, y)) * s;
      else if (x == w - 1)
        gx = (T(x, y) - T(l, y)) * s;
      else
        gx = static_cast<double>(T(r, y) - T(l, y)) * half;
      if (y == 0)
        gy = (T(x, d) - T(x, y)) * s;
      else if (y == h - 1)
        gy = (T(x, y) - T(x, u)) * s;
      else
        gy = (T(x, d) - T(x, u)) * halfF;
      int16_t* g = rowAt(pGrad, gradStep, y) + 2 * x;
      // Two infinite distances subtract to NaN, which is stored as 0 and so adds no direction.
      g[0] = truncLow16(gx);
      g[1] = truncLow16(gy);
    }
}
