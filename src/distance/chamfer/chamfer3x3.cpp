// 3x3 chamfer distance transforms: a forward raster pass (top-down, left to
// right) and a backward one (bottom-up, right to left) over the destination,
// which is the only state. Integer outputs compute in 32-bit integers and
// saturate at their maximum; the float output forms each candidate by one
// single-precision addition, its forward rows in groups of four pixels whose
// carried sums fix the rounding.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/lanes.h"
#include "distance/chamfer/chamfer_common.h"
#include "distance/chamfer/chamfer_rows.h"

namespace {

using namespace pxl::chamfer;
using F = pxl::Lanes<float>;

// How the two costs relate, decided once per call.
template <class C>
struct Mode3 {
  C a, b;     // side and diagonal costs (integers clamped to the ceiling)
  bool diag;  // b < 2a: diagonal neighbours are candidates
  bool jump;  // a > b on an image of at least 2 x 2: the edge rows also
              // take the two-diagonal detour (x -/+ 2 in the same row)
  C t;        // a pixel at or below t cannot be lowered
  C s2;       // the cost of the two-step detour along the last row
};

// ---- integer outputs --------------------------------------------------------

// Each row in two steps: the candidates from the neighbouring row (vector
// blocks), then the run of side steps along the row (chamfer_rows.h).
// Without diagonal mode the diagonal cost is the ceiling, so those
// candidates never win.

// Row y >= 1 of the forward pass, step one: d = 0 at zero pixels, else the
// smallest candidate from row above (u), capped at the ceiling. Each block
// reads its source pixels before it writes, so the source may be d.
template <class T>
void fromRowAbove(const uint8_t* s, T* d, const T* u, int W, int32_t a, int32_t b,
                  const RunCosts<T>& c) {
  using L = Lanes<T>;
  constexpr int32_t kMax = ceilingOf<T>();
  auto put = [&](int x, int32_t v) { d[x] = s[x] == 0 ? T(0) : static_cast<T>(std::min(v, kMax)); };
  if (W == 1) {
    put(0, u[0] + a);
    return;
  }
  put(0, std::min(u[0] + a, u[1] + b));
  int x = 1;
  for (; x + L::kCount <= W - 1; x += L::kCount) {
    const __m128i side = L::adds(L::load(u + x), c.a);
    const __m128i diag = L::adds(L::min(L::load(u + x - 1), L::load(u + x + 1)), c.b);
    L::store(d + x, _mm_andnot_si128(L::zeros(s + x), L::min(side, diag)));
  }
  for (; x < W - 1; ++x) put(x, std::min({u[x] + a, u[x - 1] + b, u[x + 1] + b}));
  put(W - 1, std::min(u[W - 1] + a, u[W - 2] + b));
}

// Backward pass, step one: every pixel lowered by the row below (l).
template <class T>
void fromRowBelow(T* d, const T* l, int W, int32_t a, int32_t b, const RunCosts<T>& c) {
  using L = Lanes<T>;
  auto low = [&](int x, int32_t v) { d[x] = static_cast<T>(std::min<int32_t>(d[x], v)); };
  if (W == 1) {
    low(0, l[0] + a);
    return;
  }
  low(0, std::min(l[0] + a, l[1] + b));
  int x = 1;
  for (; x + L::kCount <= W - 1; x += L::kCount) {
    const __m128i side = L::adds(L::load(l + x), c.a);
    const __m128i diag = L::adds(L::min(L::load(l + x - 1), L::load(l + x + 1)), c.b);
    L::store(d + x, L::min(L::load(d + x), L::min(side, diag)));
  }
  for (; x < W - 1; ++x) low(x, std::min({l[x] + a, l[x - 1] + b, l[x + 1] + b}));
  low(W - 1, std::min(l[W - 1] + a, l[W - 2] + b));
}

template <class T>
void forward3x3(const Planes<T>& im, const Mode3<int32_t>& m) {
  constexpr int32_t kMax = ceilingOf<T>();
  const int W = im.width, H = im.height;
  const int32_t a = m.a, b = m.diag ? m.b : kMax;
  const RunCosts<T> c(a, b);
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = im.s(y);
    T* d = im.d(y);
    if (y == 0) {
      for (int x = 0; x < W; ++x) d[x] = s[x] == 0 ? T(0) : T(kMax);
    } else {
      fromRowAbove(s, d, im.d(y - 1), W, a, b, c);
    }
    if (m.jump && y == H - 1) {
      // The last row also takes the detour of two diagonal steps.
      if (W > 1) d[1] = static_cast<T>(std::min<int32_t>(d[1], d[0] + a));
      for (int x = 2; x < W; ++x)
        d[x] = static_cast<T>(std::min({int32_t{d[x]}, d[x - 1] + a, d[x - 2] + m.s2}));
    } else {
      runRight(d, W, a, c);
    }
  }
}

template <class T>
void backward3x3(const Planes<T>& im, const Mode3<int32_t>& m) {
  constexpr int32_t kMax = ceilingOf<T>();
  const int W = im.width, H = im.height;
  const int32_t a = m.a, b = m.diag ? m.b : kMax;
  const RunCosts<T> c(a, b);
  {
    T* d = im.d(H - 1);
    for (int x = W - 2; x >= 0; --x) {
      int32_t v = std::min<int32_t>(d[x], d[x + 1] + a);
      if (m.jump && x + 2 < W) v = std::min(v, d[x + 2] + m.s2);
      d[x] = static_cast<T>(v);
    }
  }
  for (int y = H - 2; y >= 0; --y) {
    T* d = im.d(y);
    fromRowBelow(d, im.d(y + 1), W, a, b, c);
    runLeft(d, W, a, c);
  }
}

template <class T>
StatusCode chamfer3x3Int(const uint8_t* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                         const int32_t* pMetrics) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roi, pMetrics, 2);
  if (st != StatusOk) return st;
  const int64_t a = pMetrics[0], b = pMetrics[1];
  Mode3<int32_t> m;
  m.a = clampCost<T>(a);
  m.b = clampCost<T>(b);
  m.diag = b < 2 * a;
  m.jump = a > b && roi.width >= 2 && roi.height >= 2;
  m.t = m.jump ? m.b : m.a;
  m.s2 = clampCost<T>(2 * (m.jump ? b : a));
  const Planes<T> im{pSrc, srcStep, pDst, dstStep, roi.width, roi.height};
  forward3x3(im, m);
  backward3x3(im, m);
  return StatusOk;
}

// ---- float output -----------------------------------------------------------

// Capped single-precision candidate.
inline float add(float v, float c) { return std::min(v + c, FLT_MAX); }

struct Row32f {
  const uint8_t* s;
  float* d;
  const float* u;  // row above
  int W;
  float a, b;
  // One pixel by the sequential rule, diagonal mode.
  void diagPixel(int x) const {
    if (s[x] == 0) {
      d[x] = 0.0f;
      return;
    }
    float v = add(u[x], a);
    if (x > 0) v = std::min(v, std::min(add(d[x - 1], a), add(u[x - 1], b)));
    if (x + 1 < W) v = std::min(v, add(u[x + 1], b));
    d[x] = v;
  }
  void sidePixel(int x) const {
    if (s[x] == 0) {
      d[x] = 0.0f;
      return;
    }
    float v = add(u[x], a);
    if (x > 0) v = std::min(v, add(d[x - 1], a));
    d[x] = v;
  }
};

void firstRow32f(const uint8_t* s, float* d, int W, float a) {
  d[0] = s[0] == 0 ? 0.0f : FLT_MAX;
  for (int x = 1; x < W; ++x) d[x] = s[x] == 0 ? 0.0f : add(d[x - 1], a);
}

void forwardRowDiag32f(const Row32f& r, const Groups32f& g) {
  const int W = r.W;
  int x = 0;
  for (; x < std::min(4, W - 1); ++x) r.diagPixel(x);
  const __m128 a = F::set1(r.a), b = F::set1(r.b);
  __m128 left = F::set1(x > 0 ? r.d[x - 1] : 0.0f);
  for (; x + 4 <= W - 1; x += 4) {
    const __m128 side = g.add(F::load(r.u + x), a);
    const __m128 diag = F::min(g.add(F::load(r.u + x - 1), b), g.add(F::load(r.u + x + 1), b));
    g.group(r.s + x, r.d + x, F::min(side, diag), left);
  }
  for (; x < W; ++x) r.diagPixel(x);
}

void forwardRowSide32f(const Row32f& r, const Groups32f& g) {
  const int W = r.W;
  int x = 0;
  for (; x < std::min(4, W); ++x) r.sidePixel(x);
  const __m128 a = F::set1(r.a);
  __m128 left = F::set1(r.d[x - 1]);
  for (; x + 4 <= W; x += 4) g.group(r.s + x, r.d + x, g.add(F::load(r.u + x), a), left);
  for (; x < W; ++x) r.sidePixel(x);
}

// The last row once more, pixel by pixel, with the two-step candidate.
void lastRowAgain32f(const Planes<float>& im, const Mode3<float>& m) {
  const int y = im.height - 1;
  const Row32f r{im.s(y), im.d(y), im.d(y - 1), im.width, m.a, m.b};
  for (int x = 0; x < im.width; ++x) {
    r.diagPixel(x);
    if (x >= 2 && r.s[x] != 0) r.d[x] = std::min(r.d[x], add(r.d[x - 2], m.s2));
  }
}

// Rows above the last in two steps, as the integer rows: the candidates
// from the row below (vectors of four inside the row), then the sequential
// run from the right, each candidate one addition, so the values are those
// of the pixel-by-pixel rule. Without diagonal mode the diagonal cost is
// infinite.
void backward32f(const Planes<float>& im, const Mode3<float>& m) {
  const int W = im.width, H = im.height;
  const float a = m.a, b = m.diag ? m.b : INFINITY;
  {
    float* d = im.d(H - 1);
    for (int x = W - 2; x >= 0; --x) {
      if (d[x] <= m.t) continue;
      float v = std::min(d[x], d[x + 1] + a);
      if (m.jump && x + 2 < W) v = std::min(v, d[x + 2] + m.s2);
      d[x] = v;
    }
  }
  const __m128 av = F::set1(a), bv = F::set1(b);
  auto low = [](float* d, int x, float v) { d[x] = std::min(d[x], v); };
  for (int y = H - 2; y >= 0; --y) {
    float* d = im.d(y);
    const float* l = im.d(y + 1);
    if (W == 1) {
      low(d, 0, l[0] + a);
      continue;
    }
    low(d, 0, std::min(l[0] + a, l[1] + b));
    int x = 1;
    for (; x + 4 <= W - 1; x += 4) {
      const __m128 side = F::add(F::load(l + x), av);
      const __m128 diag = F::min(F::add(F::load(l + x - 1), bv), F::add(F::load(l + x + 1), bv));
      F::store(d + x, F::min(F::load(d + x), F::min(side, diag)));
    }
    for (; x < W - 1; ++x) low(d, x, std::min({l[x] + a, l[x - 1] + b, l[x + 1] + b}));
    low(d, W - 1, std::min(l[W - 1] + a, l[W - 2] + b));
    runLeft32f(d, W, a);
  }
}

}  // namespace

StatusCode pxliDistanceTransform_3x3_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                            int dstStep, RoiSize roiSize, const int32_t* pMetrics) {
  return chamfer3x3Int(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics);
}

StatusCode pxliDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                             const int32_t* pMetrics) {
  return pxliDistanceTransform_3x3_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize,
                                          pMetrics);
}

StatusCode pxliDistanceTransform_3x3_8u16u_C1R(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                               int dstStep, RoiSize roiSize,
                                               const int32_t* pMetrics) {
  return chamfer3x3Int(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics);
}

StatusCode pxliDistanceTransform_3x3_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize,
                                               const float* pMetrics) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics, 2);
  if (st != StatusOk) return st;
  const int W = roiSize.width, H = roiSize.height;
  Mode3<float> m;
  m.a = pMetrics[0];
  m.b = pMetrics[1];
  m.diag = m.b < m.a + m.a;
  m.jump = m.a > m.b && W >= 2 && H >= 2;
  m.t = m.jump ? m.b : m.a;
  m.s2 = m.jump ? m.b + m.b : m.a + m.a;
  const Planes<float> im{pSrc, srcStep, pDst, dstStep, W, H};
  const Groups32f g(m.a);

  firstRow32f(im.s(0), im.d(0), W, m.a);
  for (int y = 1; y < H; ++y) {
    const Row32f r{im.s(y), im.d(y), im.d(y - 1), W, m.a, m.b};
    if (W == 1)
      r.sidePixel(0);
    else if (m.diag)
      forwardRowDiag32f(r, g);
    else
      forwardRowSide32f(r, g);
  }
  if (W >= 2 && H >= 2 && m.diag) lastRowAgain32f(im, m);
  backward32f(im, m);
  return StatusOk;
}
