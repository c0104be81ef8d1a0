// Scalar references of the Sobel, Scharr, Laplacian and lowpass filters with
// border (the Sobel derivatives along and across x, negated, and second),
// read from their description: the image extended by the border
// rules (rows above and below by type or from memory, pixels left and right
// by the row rules), then the m x m mask, exact for integer results and
// for the value a float result rounds; for 32f also the filtered rows and
// column sums in the single-precision order of the path that serves the call
// (two-pass route in strips, or fused rows with a two-pass last row).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/align.h"
#include "filter/fused/fused_kernels.h"
#include "filter/separable/fixed_kernel_index.h"
#include "support/ref_border_index.h"
#include "support/ref_filter32f_fixed.h"
#include "support/ref_fixed8u.h"
#include "support/ref_fused.h"

namespace refborder {

enum class Filter {
  Laplacian,
  Lowpass,
  ScharrHoriz,
  ScharrVert,
  SobelCross,
  SobelHoriz,
  SobelVert,
  SobelNegVert,
  SobelHorizSecond,
  SobelVertSecond
};

// One two-pass step: row taps (along x), column taps (along y), kernel-table
// slots, and the fused kind (-1: none).
struct Pass {
  std::vector<int> row, col;
  int rowSlot, colSlot, fused;
};

inline std::vector<Pass> passesOf(Filter f, int m) {
  using Taps = std::vector<int>;
  const Taps sob3{1, 2, 1}, sob5{1, 4, 6, 4, 1}, dx3{-1, 0, 1}, dx5{-1, -2, 0, 2, 1},
      neg3{1, 0, -1}, neg5{1, 2, 0, -2, -1}, d2x3{1, -2, 1}, d2x5{1, 0, -2, 0, 1}, sch{3, 10, 3},
      sobNeg3{-1, -2, -1}, sobNeg5{-1, -4, -6, -4, -1}, box3{1, 1, 1}, box5{1, 1, 1, 1, 1};
  std::vector<Pass> out;
  // The 3x3 mask's pass, else the 5x5 mask's.
  const auto by = [&](const Pass& three, const Pass& five) {
    out.push_back(m == 3 ? three : five);
  };
  switch (f) {
    case Filter::Laplacian:
      if (m == 3) {
        out.push_back(Pass{Taps{1, 0, 1}, box3, kRowLaplacian3, kColLaplacian3, -1});
      } else {
        out.push_back(Pass{sob5, d2x5, kRowSobel5, kColDx2_5, -1});
        out.push_back(Pass{d2x5, sob5, kRowDx2_5, kColLaplacian5, -1});
      }
      break;
    case Filter::Lowpass:
      by(Pass{box3, box3, kRowAvr3, kColAvr3, -1}, Pass{box5, box5, kRowAvr5, kColAvr5, -1});
      break;
    case Filter::ScharrHoriz:
      out.push_back(Pass{sch, dx3, kRowScharr3, kColDx3, FusedScharrHoriz});
      break;
    case Filter::ScharrVert:
      out.push_back(Pass{dx3, sch, kRowDx3, kColScharr3, FusedScharrVert});
      break;
    case Filter::SobelCross:
      by(Pass{neg3, dx3, kRowDxNeg3, kColDx3, FusedSobelCross},
         Pass{neg5, dx5, kRowDxNeg5, kColDx5, -1});
      break;
    case Filter::SobelHoriz:
      by(Pass{sob3, dx3, kRowSobel3, kColDx3, FusedSobelHoriz},
         Pass{sob5, dx5, kRowSobel5, kColDx5, -1});
      break;
    case Filter::SobelVert:
      by(Pass{neg3, sob3, kRowDxNeg3, kColSobel3, FusedSobelVert},
         Pass{neg5, sob5, kRowDxNeg5, kColSobel5, -1});
      break;
    case Filter::SobelNegVert:  // the negating column slots
      by(Pass{neg3, sobNeg3, kRowDxNeg3, kColSobelNeg3, FusedSobelVertNeg},
         Pass{neg5, sobNeg5, kRowDxNeg5, kColSobelNeg5, -1});
      break;
    case Filter::SobelHorizSecond:
      by(Pass{sob3, d2x3, kRowSobel3, kColDx2_3, FusedSobelHorizSecond},
         Pass{sob5, d2x5, kRowSobel5, kColDx2_5, -1});
      break;
    case Filter::SobelVertSecond:
      by(Pass{d2x3, sob3, kRowDx2_3, kColSobel3, FusedSobelVertSecond},
         Pass{d2x5, sob5, kRowDx2_5, kColSobel5, -1});
      break;
  }
  return out;
}

// The m x m weights, top row first: the sum of the passes' outer products,
// the 3x3 Laplacian 2 0 2 / 0 -8 0 / 2 0 2.
inline std::vector<int> maskOf(Filter f, int m) {
  if (f == Filter::Laplacian && m == 3) return {2, 0, 2, 0, -8, 0, 2, 0, 2};
  std::vector<int> w(m * m, 0);
  for (const Pass& p : passesOf(f, m))
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) w[j * m + i] += p.col[j] * p.row[i];
  return w;
}

// BorderInMemory becomes the constant type with all four flags.
inline int effectiveBorder(int border) { return (border & 15) == 6 ? 0xF0 : border; }

constexpr int kConstantRow = -1000000;

// The band row that band row y (-a <= y < H + a) is made from, or
// kConstantRow: the border rule over the band's rows with the 0x10 / 0x20
// flags.
inline int sourceRow(int y, int H, int border) {
  const int64_t r = pxlref::columnSource(y, H, border);
  return r == pxlref::kBorderValue ? kConstantRow : static_cast<int>(r);
}

// ---- Integer results ---------------------------------------------------

// The window sums of every pixel, exact in Acc (int for 8u sources, double
// for floats).
template <class Acc, class T>
std::vector<Acc> windowSums(const T* src, int srcStep, int W, int H, Filter f, int m, int border,
                            T v) {
  border = effectiveBorder(border);
  const int a = m / 2, hBorder = border & 0xCF;
  const std::vector<int> w = maskOf(f, m);
  std::vector<Acc> ext(static_cast<size_t>(W + 2 * a) * (H + 2 * a));
  for (int y = -a; y < H + a; ++y) {
    const int r = sourceRow(y, H, border);
    const T* p = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) +
                                            static_cast<ptrdiff_t>(srcStep) * r);
    for (int x = -a; x < W + a; ++x)
      ext[static_cast<size_t>(y + a) * (W + 2 * a) + x + a] =
          r == kConstantRow ? v : pxlref::rowPixel(p, x, W, hBorder, v);
  }
  std::vector<Acc> out(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Acc s = 0;
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
          s += w[j * m + i] * ext[static_cast<size_t>(y + j) * (W + 2 * a) + x + i];
      out[static_cast<size_t>(y) * W + x] = s;
    }
  return out;
}

inline std::vector<int> sums8u(const uint8_t* src, int srcStep, int W, int H, Filter f, int m,
                               int border, uint8_t v) {
  return windowSums<int>(src, srcStep, W, H, f, m, border, v);
}

// The exact value a float filter approximates: the window sum, averaged for
// the lowpass.
inline std::vector<double> exact32f(const float* src, int srcStep, int W, int H, Filter f, int m,
                                    int border, float v) {
  std::vector<double> out = windowSums<double>(src, srcStep, W, H, f, m, border, v);
  if (f == Filter::Lowpass)
    for (double& d : out) d /= m * m;
  return out;
}

// The sum of the mask's absolute weights (the lowpass: 1), which bounds the
// rounding of a float result against its exact value.
inline double weightMagnitude(Filter f, int m) {
  if (f == Filter::Lowpass) return 1.0;
  double s = 0;
  for (int w : maskOf(f, m)) s += w < 0 ? -w : w;
  return s;
}

// 8s from a sum: round to nearest, ties to even, saturate; the 5x5
// Laplacian instead scales in single precision, clamps and truncates.
inline int8_t to8s(Filter f, int m, int s, int divisor) {
  if (f == Filter::Laplacian && m == 5) {
    float v = static_cast<float>(s) * (1.0f / static_cast<float>(divisor));
    v = v > 127.0f ? 127.0f : (v < -128.0f ? -128.0f : v);
    return static_cast<int8_t>(v);
  }
  return pxltest::fixed8u::to8s(s, divisor);
}

inline uint8_t toBox8u(int m, int s) {
  return m == 3 ? pxltest::fixed8u::avr3(s) : pxltest::fixed8u::avr5(s);
}

// ---- 32f results in the path's order -------------------------------------

using Rows = std::vector<std::vector<float>>;

// Band row y filtered by the row kernel `slot` (the Laplacian's two parts).
inline std::vector<float> rowKernelRow(const float* src, int srcStep, int W, int H, int y,
                                       const Pass& p, int border, float v) {
  const int r = sourceRow(y, H, border), hBorder = border & 0xCF;
  std::vector<float> out(2 * pxl::alignUp(W, 4) + 4, 0.0f);
  float tapSum = 0.0f;
  for (int t : p.row) tapSum += static_cast<float>(t);
  for (int x = 0; x < W; ++x) {
    if (r == kConstantRow) {
      out[x] = tapSum * v;
      continue;
    }
    const float* row = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(src) +
                                                      static_cast<ptrdiff_t>(srcStep) * r);
    out[x] = pxlref::fixedRowOutput(p.rowSlot, row, W, x, hBorder, v, 0);
    if (p.rowSlot == kRowLaplacian3)
      out[pxl::alignUp(W, 4) + x] =
          pxlref::fixedRowOutput(kRowLaplacian3, row, W, x, hBorder, v, 1);
  }
  return out;
}

// Which output rows the two-pass route hands the column kernel together:
// strips of 16 (the first filters m + 15 - a rows), a short last strip, and
// the final call for the rows that need the rows below.
inline std::vector<std::pair<int, int>> columnCalls(int H, int m) {
  std::vector<std::pair<int, int>> calls;
  const int a = m / 2;
  int left = H, done = 0, q = m + 15 - a;
  while (left > 0) {
    const int k = q > left ? left : q;
    const int out = q > left ? std::max(0, 16 - (q - left)) : 16;
    calls.push_back({done, out});
    done += out;
    left -= k;
    q = 16;
  }
  calls.push_back({done, H - done});
  return calls;
}

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

inline const float* rowAt(const float* p, int step, int y) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) +
                                        static_cast<ptrdiff_t>(step) * y);
}

// One two-pass pass over the band into out (prev: the values a 5x5
// Laplacian second pass adds to).
inline void twoPass32f(const float* src, int srcStep, int W, int H, const Pass& p, int border,
                       float v, const float* dst, int dstStep, std::vector<float>& out) {
  const int m = static_cast<int>(p.col.size()), a = m / 2;
  Rows rows;
  for (int y = -a; y < H + a + 1; ++y)
    rows.push_back(rowKernelRow(src, srcStep, W, H, std::min(y, H + a - 1), p, border, v));
  std::vector<int> pairRow(H, 0);
  for (auto [first, count] : columnCalls(H, m))
    for (int i = 0; i + 1 < count; i += 2) {
      pairRow[first + i] = 1;
      pairRow[first + i + 1] = 2;
    }
  for (int y = 0; y < H; ++y) {
    const int pair = p.colSlot == kColAvr5 ? pairRow[y] : 0;
    const int top = pair == 2 ? y - 1 : y;  // a pair's second row uses its first's window
    const float* r[6];
    for (int i = 0; i < 6; ++i) r[i] = rows[std::min(top + i, H + 2 * a)].data();
    const bool al = aligned16(rowAt(dst, dstStep, y));
    for (int x = 0; x < W; ++x) {
      float& o = out[static_cast<size_t>(y) * W + x];
      o = pxlref::fixedColumnOutput(p.colSlot, r, W, x, al, o, pair);
    }
  }
}

// The fused route: rows 0..H-2 in the fused kernel's orders (its row above
// made by the row kernel), row H-1 by the column kernel from the last two
// fused rows and the row below.
inline void fused32f(const float* src, int srcStep, int W, int H, const Pass& p, int border,
                     float v, const float* dst, int dstStep, std::vector<float>& out) {
  const int hBorder = border & 0xCF, kind = p.fused;
  const bool whole = W >= 33;
  const int blocks = 4 * ((W - 1) / 4);
  auto fusedRow = [&](int y) {
    const float* row = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(src) +
                                                      static_cast<ptrdiff_t>(srcStep) * y);
    const std::vector<float> e = reffused::extendRow(row, W, hBorder, v);
    std::vector<float> r(W);
    for (int x = 0; x < W; ++x)
      r[x] = whole ? reffused::wholeRow(kind, x < blocks, e[x], e[x + 1], e[x + 2])
                   : reffused::narrowRow(kind, e[x], e[x + 1], e[x + 2]);
    return r;
  };
  Rows R;  // R[y + 1] = filtered row y
  R.push_back(rowKernelRow(src, srcStep, W, H, -1, p, border, v));
  if (H == 1) {
    R.push_back(rowKernelRow(src, srcStep, W, H, 0, p, border, v));
  } else {
    for (int y = 0; y < H; ++y) R.push_back(fusedRow(y));
    for (int y = 0; y + 1 < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float T = R[y][x], M = R[y + 1][x], B = R[y + 2][x];
        out[static_cast<size_t>(y) * W + x] =
            whole ? reffused::wholeColumn(kind, T, M, B)
                  : reffused::narrowColumn(kind, x == 0 || x == W - 1, T, M, B);
      }
  }
  // The row below: replicate takes the last filtered row as it is.
  const bool replicateBelow = !(border & 0x20) && (border & 15) == 1;
  R.push_back(replicateBelow ? R[H] : rowKernelRow(src, srcStep, W, H, H, p, border, v));
  const float* r[3] = {R[H - 1].data(), R[H].data(), R[H + 1].data()};
  const bool al = aligned16(rowAt(dst, dstStep, H - 1));
  for (int x = 0; x < W; ++x)
    out[static_cast<size_t>(H - 1) * W + x] =
        pxlref::fixedColumnOutput(p.colSlot, r, W, x, al, 0.0f);
}

// Float filters whose fused pass gives way to the two-pass route on bands of
// 2^20 pixels and more; the other fused ones take it at every size.
inline bool largeBandTwoPass32f(Filter f) { return f == Filter::SobelHorizSecond; }

// The 32f filter of one band (by default the whole image); dst gives the
// destination rows' addresses, whose alignment decides some orders.
inline std::vector<float> filter32f(const float* src, int srcStep, int W, int H, Filter f, int m,
                                    int border, float v, const float* dst, int dstStep) {
  border = effectiveBorder(border);
  std::vector<float> out(static_cast<size_t>(W) * H, 0.0f);
  const bool large = int64_t{W} * H >= (int64_t{1} << 20);
  for (const Pass& p : passesOf(f, m)) {
    if (p.fused >= 0 && !(large && largeBandTwoPass32f(f)))
      fused32f(src, srcStep, W, H, p, border, v, dst, dstStep, out);
    else
      twoPass32f(src, srcStep, W, H, p, border, v, dst, dstStep, out);
  }
  return out;
}

}  // namespace refborder
