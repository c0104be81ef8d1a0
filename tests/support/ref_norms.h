// Scalar reference of the masked norms, written from the description of the
// results: exact integer sums and maxima, and for the 16u L2 and 32f L1/L2
// norms the single-precision groups each member forms, pixel by pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace refnorm {

enum class Of { Image, Diff, Rel };
enum class Nm { Inf, L1, L2 };

template <class T>
struct Input {
  const T* a;
  int aStep;
  const T* b;  // null for the norm of an image
  int bStep;
  const uint8_t* m;
  int mStep;
  int width, height;
  int c;   // channel read
  int ch;  // 1 or 3
};

template <class T>
inline const T* rowOf(const T* p, int step, int y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) +
                                    static_cast<ptrdiff_t>(step) * y);
}

inline float absf(float v) { return std::fabs(v); }

// The measured value of pixel x in row y (0 when unselected) and the
// reference value |b| of the relative norms, as double for integers, float
// for 32f (kept in single precision).
template <class T>
struct Pix {
  bool sel;
  double v, e;   // integers: exact
  float fv, fe;  // 32f
};

template <class T>
Pix<T> pixel(const Input<T>& in, Of of, int x, int y) {
  Pix<T> p{};
  p.sel = rowOf(in.m, in.mStep, y)[x] != 0;
  if (!p.sel) return p;
  const T a = rowOf(in.a, in.aStep, y)[x * in.ch + in.c];
  if constexpr (std::is_same_v<T, float>) {
    if (of == Of::Image) {
      p.fv = absf(a);
    } else {
      const float b = rowOf(in.b, in.bStep, y)[x * in.ch + in.c];
      const float diff = a - b;
      p.fv = absf(diff);
      p.fe = absf(b);
    }
  } else {
    if (of == Of::Image) {
      p.v = std::abs(static_cast<double>(a));
    } else {
      const T b = rowOf(in.b, in.bStep, y)[x * in.ch + in.c];
      p.v = std::abs(static_cast<double>(a) - static_cast<double>(b));
      p.e = std::abs(static_cast<double>(b));
    }
  }
  return p;
}

// Lane of pixel j (or -1: the pixel goes to lane 0 after the lane groups) of
// the 32f row sums, and whether it belongs to the B half of an 8-block of the
// one-channel norm of an image.
struct Lane32 {
  int lane;
  bool half;
};

inline Lane32 lane32(Of of, Nm nm, int ch, int c, int width, int j) {
  if (of == Of::Image && ch == 1) {
    const int eights = width / 8 * 8;
    if (j < eights) return {j % 4, (j % 8) >= 4};
    if (width - eights >= 4 && j < eights + 4) return {j - eights, false};
    return {-1, false};
  }
  int group = 4;
  if (ch == 3 && !(of == Of::Diff && nm == Nm::L1)) group = 8;
  const int whole = width / group * group;
  if (j >= whole) return {-1, false};
  if (of == Of::Diff && ch == 3 && nm == Nm::L1) return {(3 * (j % 4) + c) % 4, false};
  return {j % 4, false};
}

// Single-precision sum of one row of a 32f member from the per-pixel terms.
inline void row32(Of of, Nm nm, int ch, int c, const std::vector<float>& t, double& d0,
                  double& d1) {
  const int width = static_cast<int>(t.size());
  float s[4] = {0, 0, 0, 0}, half[4] = {0, 0, 0, 0};
  const bool split = of == Of::Image && ch == 1;
  const int eights = width / 8 * 8;
  // Lane groups first, in increasing pixel order; the one-channel norm of
  // an image folds its B halves in after the 8-blocks (L1) or at the end of
  // the row (L2).
  for (int j = 0; j < width; ++j) {
    if (split && nm == Nm::L1 && j == eights)
      for (int k = 0; k < 4; ++k) s[k] += half[k];
    const Lane32 l = lane32(of, nm, ch, c, width, j);
    if (l.lane < 0) continue;
    (l.half ? half : s)[l.lane] += t[j];
  }
  if (split && nm == Nm::L1 && width == eights)
    for (int k = 0; k < 4; ++k) s[k] += half[k];
  for (int j = 0; j < width; ++j)
    if (lane32(of, nm, ch, c, width, j).lane < 0) s[0] += t[j];
  if (split && nm == Nm::L2)
    for (int k = 0; k < 4; ++k) s[k] += half[k];
  d0 += static_cast<double>(s[0] + s[2]);
  d1 += static_cast<double>(s[1] + s[3]);
}

inline float sqf(double v) {
  const float f = static_cast<float>(v);
  return f * f;
}

// The 16u L2 sum of one row from its values x (0 where unselected).
inline double row16(Of of, int ch, const std::vector<double>& x) {
  const int w = static_cast<int>(x.size());
  double total = 0;
  int j = 0;
  auto sq = [&](int i) { return sqf(x[i]); };
  if (ch == 3) {
    // Blocks of 8 pixels: a lane holds two pixels four apart.
    for (; w - j >= 8; j += 8) {
      if (of == Of::Image) {
        for (int p = 0; p < 4; ++p) total += static_cast<double>(sq(j + p) + sq(j + p + 4));
      } else {
        const float even = (sq(j + 0) + sq(j + 4)) + (sq(j + 2) + sq(j + 6));
        const float odd = (sq(j + 1) + sq(j + 5)) + (sq(j + 3) + sq(j + 7));
        total += static_cast<double>(even) + static_cast<double>(odd);
      }
    }
    for (; j < w; ++j) total += of == Of::Image ? static_cast<double>(sq(j)) : x[j] * x[j];
    return total;
  }
  if (of == Of::Rel) {
    for (; w - j >= 16; j += 16) {
      float lane[4];
      for (int k = 0; k < 4; ++k)
        lane[k] = (sq(j + k) + sq(j + k + 4)) + (sq(j + k + 8) + sq(j + k + 12));
      total += static_cast<double>(lane[0] + lane[2]) + static_cast<double>(lane[1] + lane[3]);
    }
    for (; w - j >= 4; j += 4)
      total += static_cast<double>(sq(j) + sq(j + 2)) + static_cast<double>(sq(j + 1) + sq(j + 3));
  } else {
    // Lane k of a block adds pixels k, k+4, k+8, ... in order.
    const int largest = of == Of::Image ? 32 : 16;
    for (int block = largest; block >= 4; block /= 2) {
      while (w - j >= block) {
        for (int k = 0; k < 4; ++k) {
          float lane = 0;
          for (int i = k; i < block; i += 4) lane = i == k ? sq(j + i) : lane + sq(j + i);
          total += static_cast<double>(lane);
        }
        j += block;
      }
    }
  }
  for (; j < w; ++j) total += static_cast<double>(sq(j));
  return total;
}

struct Pair {
  double n, d;
};

// The partial of rows [y0, y0 + rows).
template <class T>
Pair band(const Input<T>& in, Of of, Nm nm, int y0, int rows) {
  Pair r{0, 0};
  if constexpr (std::is_same_v<T, float>) {
    if (nm == Nm::Inf) {
      float n = 0, d = 0;
      for (int y = y0; y < y0 + rows; ++y)
        for (int x = 0; x < in.width; ++x) {
          const Pix<T> p = pixel(in, of, x, y);
          n = std::max(n, p.fv);
          d = std::max(d, p.fe);
        }
      return {n, d};
    }
    double n0 = 0, n1 = 0, d0 = 0, d1 = 0;
    for (int y = y0; y < y0 + rows; ++y) {
      std::vector<float> tn(in.width), td(in.width);
      for (int x = 0; x < in.width; ++x) {
        const Pix<T> p = pixel(in, of, x, y);
        tn[x] = nm == Nm::L2 ? p.fv * p.fv : p.fv;
        td[x] = nm == Nm::L2 ? p.fe * p.fe : p.fe;
      }
      row32(of, nm, in.ch, in.c, tn, n0, n1);
      row32(of, nm, in.ch, in.c, td, d0, d1);
    }
    return {static_cast<float>(n0 + n1), static_cast<float>(d0 + d1)};
  } else {
    const bool grouped = std::is_same_v<T, uint16_t> && nm == Nm::L2;
    for (int y = y0; y < y0 + rows; ++y) {
      std::vector<double> xn(in.width), xd(in.width);
      for (int x = 0; x < in.width; ++x) {
        const Pix<T> p = pixel(in, of, x, y);
        xn[x] = p.v;
        xd[x] = p.e;
        if (grouped) continue;
        if (nm == Nm::Inf) {
          r.n = std::max(r.n, p.v);
          r.d = std::max(r.d, p.e);
        } else {
          r.n += nm == Nm::L2 ? p.v * p.v : p.v;
          r.d += nm == Nm::L2 ? p.e * p.e : p.e;
        }
      }
      if (grouped) {
        r.n += row16(of, in.ch, xn);
        r.d += row16(of, in.ch, xd);
      }
    }
    return r;
  }
}

struct Result {
  int status;  // 0 or +6
  double value;
};

// The whole call for a team of `team` threads (1: the calling thread).
template <class T>
Result norm(const Input<T>& in, Of of, Nm nm, int team) {
  Pair total{0, 0};
  const int per = in.height / team;
  for (int t = 0; t < team; ++t) {
    const int rows = per + (t == team - 1 ? in.height % team : 0);
    Pair p{0, 0};
    if (rows > 0) p = band(in, of, nm, t * per, rows);
    if (t == 0) {
      total = p;
    } else if (nm == Nm::Inf) {
      total.n = std::max(total.n, p.n);
      total.d = std::max(total.d, p.d);
    } else {
      total.n += p.n;
      total.d += p.d;
    }
  }
  if (of != Of::Rel) return {0, nm == Nm::L2 ? std::sqrt(total.n) : total.n};
  if (total.d == 0) {
    if (total.n == 0) return {6, std::numeric_limits<double>::quiet_NaN()};
    return {6, total.n > 0 ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity()};
  }
  const double q = total.n / total.d;
  return {0, nm == Nm::L2 ? std::sqrt(q) : q};
}

}  // namespace refnorm
