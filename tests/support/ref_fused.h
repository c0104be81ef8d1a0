// Scalar references for the fused 3x3 derivative kernels, read from the
// behaviour's description: the eight kinds by their taps, the left and right
// border pixels of a row, the exact 8u->16s values both straight from the
// 3x3 weights and as a row pass followed by a column pass, and the 32f values
// in the single-precision order of each path.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/ref_border_index.h"

namespace reffused {

struct Kind {
  const char* name;
  int row[3];  // taps on x-1, x, x+1
  int col[3];  // taps on y-1, y, y+1
};

inline const Kind kKinds[8] = {
    {"SobelHoriz", {1, 2, 1}, {-1, 0, 1}},      {"ScharrHoriz", {3, 10, 3}, {-1, 0, 1}},
    {"SobelCross", {1, 0, -1}, {-1, 0, 1}},     {"SobelVert", {1, 0, -1}, {1, 2, 1}},
    {"SobelVertNeg", {1, 0, -1}, {-1, -2, -1}}, {"SobelHorizSecond", {1, 2, 1}, {1, -2, 1}},
    {"SobelVertSecond", {1, -2, 1}, {1, 2, 1}}, {"ScharrVert", {-1, 0, 1}, {3, 10, 3}},
};

// b(-1), s(0..W-1), b(W) of a row p under the border rule (borderType & 15
// above 4 counts as the constant type).
template <class T>
std::vector<T> extendRow(const T* p, int W, int borderType, T value) {
  if ((borderType & 15) > 4) borderType &= ~15;
  std::vector<T> e;
  e.push_back(pxlref::rowPixel(p, -1, W, borderType, value));
  e.insert(e.end(), p, p + W);
  e.push_back(pxlref::rowPixel(p, W, W, borderType, value));
  return e;
}

// Rows -1..H extended; result row y at index y + 1.
using Ext8u = std::vector<std::vector<uint8_t>>;
using Ext32f = std::vector<std::vector<float>>;

// D(y)[x] = sum over i, j of col[i] row[j] b(y-1+i, x-1+j).
inline std::vector<std::vector<int>> direct8u(const Ext8u& ext, const Kind& k) {
  const int H = static_cast<int>(ext.size()) - 2, W = static_cast<int>(ext[0].size()) - 2;
  std::vector<std::vector<int>> d(H, std::vector<int>(W));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int s = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += k.col[i] * k.row[j] * ext[y + i][x + j];
      d[y][x] = s;
    }
  return d;
}

// The row pass of one extended row.
template <class T>
std::vector<int> rowPass8u(const std::vector<T>& e, const Kind& k) {
  const int W = static_cast<int>(e.size()) - 2;
  std::vector<int> r(W);
  for (int x = 0; x < W; ++x) r[x] = k.row[0] * e[x] + k.row[1] * e[x + 1] + k.row[2] * e[x + 2];
  return r;
}

// Row pass of every row, then column pass: rows -1..H filtered (index y + 1)
// and the destination rows 0..H-1.
struct TwoPass8u {
  std::vector<std::vector<int>> rows, dst;
};
inline TwoPass8u twoPass8u(const Ext8u& ext, const Kind& k) {
  TwoPass8u out;
  for (const auto& e : ext) out.rows.push_back(rowPass8u(e, k));
  const int H = static_cast<int>(ext.size()) - 2;
  for (int y = 0; y < H; ++y) {
    std::vector<int> d(out.rows[0].size());
    for (size_t x = 0; x < d.size(); ++x)
      d[x] =
          k.col[0] * out.rows[y][x] + k.col[1] * out.rows[y + 1][x] + k.col[2] * out.rows[y + 2][x];
    out.dst.push_back(d);
  }
  return out;
}

// 32f: one single-precision operation per step, in the order given.
// The per-pixel path (bands up to 32 pixels): one row order; the column
// order differs between the two end pixels and the interior.
inline float narrowRow(int kind, float l, float c, float r) {
  switch (kind) {
    case 0:
    case 5: return ((c * 2.0f) + l) + r;
    case 1: return ((l + r) * 3.0f) + (c * 10.0f);
    case 6: return (l - (c * 2.0f)) + r;
    case 7: return r - l;
    default: return l - r;
  }
}
inline float narrowColumn(int kind, bool endPixel, float T, float M, float B) {
  switch (kind) {
    case 3: return endPixel ? ((M * 2.0f) + T) + B : (B + T) + (M * 2.0f);
    case 4: return endPixel ? 0.0f - (((M * 2.0f) + T) + B) : 0.0f - ((B + T) + (M * 2.0f));
    case 5: return endPixel ? (T - (M * 2.0f)) + B : (B - (M * 2.0f)) + T;
    case 6: return endPixel ? ((M * 2.0f) + T) + B : (B + (M * 2.0f)) + T;
    case 7: return endPixel ? (M * 10.0f) + ((T + B) * 3.0f) : ((B + T) * 3.0f) + (M * 10.0f);
    default: return B - T;
  }
}
// The whole-image kernels (33 pixels and wider): pixels below
// m = 4 floor((W-1) / 4) are in blocks, the others singles; one column order.
inline float wholeRow(int kind, bool inBlock, float l, float c, float r) {
  switch (kind) {
    case 0:
    case 5: return inBlock ? (l + r) + (c + c) : ((l + c) + c) + r;
    case 6: return inBlock ? (l + r) - (c + c) : ((l - c) - c) + r;
    case 1: return ((l + r) * 3.0f) + (c * 10.0f);
    case 7: return r - l;
    default: return l - r;
  }
}
inline float wholeColumn(int kind, float T, float M, float B) {
  switch (kind) {
    case 3:
    case 6: return (T + (M + M)) + B;
    case 4: return 0.0f - ((T + (M + M)) + B);
    case 5: return (T - (M + M)) + B;
    case 7: return ((T + B) * 3.0f) + (M * 10.0f);
    default: return B - T;
  }
}

// The band in the order of the path that serves width W: filtered rows
// -1..H (index y + 1) and destination rows 0..H-1.
struct Band32f {
  std::vector<std::vector<float>> rows, dst;
};
inline Band32f ordered32f(const Ext32f& ext, int kind) {
  const int H = static_cast<int>(ext.size()) - 2, W = static_cast<int>(ext[0].size()) - 2;
  const bool whole = W >= 33;
  const int m = 4 * ((W - 1) / 4);
  Band32f out;
  for (const auto& e : ext) {
    std::vector<float> r(W);
    for (int x = 0; x < W; ++x)
      r[x] = whole ? wholeRow(kind, x < m, e[x], e[x + 1], e[x + 2])
                   : narrowRow(kind, e[x], e[x + 1], e[x + 2]);
    out.rows.push_back(r);
  }
  for (int y = 0; y < H; ++y) {
    std::vector<float> d(W);
    const auto &T = out.rows[y], &M = out.rows[y + 1], &B = out.rows[y + 2];
    for (int x = 0; x < W; ++x)
      d[x] = whole ? wholeColumn(kind, T[x], M[x], B[x])
                   : narrowColumn(kind, x == 0 || x == W - 1, T[x], M[x], B[x]);
    out.dst.push_back(d);
  }
  return out;
}

// Row pass then column pass in double, with the magnitude sum of the nine
// weighted terms of every pixel (the scale of its rounding error in float).
struct TwoPass32f {
  std::vector<std::vector<double>> dst, magnitude;
};
inline TwoPass32f twoPass32f(const Ext32f& ext, const Kind& k) {
  const int H = static_cast<int>(ext.size()) - 2, W = static_cast<int>(ext[0].size()) - 2;
  std::vector<std::vector<double>> rows, mags;
  for (const auto& e : ext) {
    std::vector<double> r(W), a(W);
    for (int x = 0; x < W; ++x) {
      r[x] = k.row[0] * double{e[x]} + k.row[1] * double{e[x + 1]} + k.row[2] * double{e[x + 2]};
      a[x] = std::abs(k.row[0] * double{e[x]}) + std::abs(k.row[1] * double{e[x + 1]}) +
             std::abs(k.row[2] * double{e[x + 2]});
    }
    rows.push_back(r);
    mags.push_back(a);
  }
  TwoPass32f out;
  for (int y = 0; y < H; ++y) {
    std::vector<double> d(W), a(W);
    for (int x = 0; x < W; ++x)
      for (int i = 0; i < 3; ++i) {
        d[x] += k.col[i] * rows[y + i][x];
        a[x] += std::abs(k.col[i]) * mags[y + i][x];
      }
    out.dst.push_back(d);
    out.magnitude.push_back(a);
  }
  return out;
}

}  // namespace reffused
