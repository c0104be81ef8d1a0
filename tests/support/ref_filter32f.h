// Scalar references of the float separable pipelines, read from their
// behaviour: the border-extended row, which order of additions each output
// of each path takes, and the column sums. Single precision, one rounded
// operation at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "support/ref_border_index.h"

namespace pxlref {

// Pixel x of the border-extended row p of W pixels (x may lie outside
// 0..W-1). type 0..4; left/right: the pixels beyond that end are in memory.
inline float extPixel(const float* p, int W, int x, int type, float value, bool left = false,
                      bool right = false) {
  const int64_t i = borderSource(x, W, type, left, right);
  return i == kBorderValue ? value : p[i];
}

// The window of output x: s[j] = ext[x - a + j], j < k.
inline std::vector<float> window(const float* p, int W, int x, int k, int a, int type, float v,
                                 bool left = false, bool right = false) {
  std::vector<float> s(k);
  for (int j = 0; j < k; ++j) s[j] = extPixel(p, W, x - a + j, type, v, left, right);
  return s;
}

// +0, then + k0 s0, + k1 s1, ... (start = false: begin with k0 s0).
inline float sumInOrder(const float* k, const float* s, int n, bool fromZero) {
  float acc = fromZero ? 0.0f : k[0] * s[0];
  for (int j = fromZero ? 0 : 1; j < n; ++j) acc = acc + k[j] * s[j];
  return acc;
}

// Which interior outputs of a one-channel 3- or 5-tap routine come in
// groups of four: when the image overflows the cache the first ones up to a
// 16-byte boundary of dst are single (three at most), then groups while at
// least eight outputs remain.
inline std::vector<bool> groupedOutputs(int64_t n, const float* dst, bool fits) {
  std::vector<bool> g(n, false);
  int64_t i = 0;
  if (!fits)
    while (i < n && i < 3 && (reinterpret_cast<uintptr_t>(dst + i) & 15)) ++i;
  for (; n - i >= 8; i += 4)
    for (int j = 0; j < 4; ++j) g[i + j] = true;
  return g;
}

// One row of the one-channel generic row kernel into d. fits: 8 x W x H of
// the image is below the cache size; rowAddr: where the pass writes the row
// (its alignment decides which outputs are grouped).
inline void rowC1(const float* p, float* d, int W, const float* kn, int k, int a, int type, float v,
                  bool fits, const float* rowAddr) {
  const int R = k - 1 - a;
  const bool wide = (k == 3 && W > 10 && a == 1) || (k == 5 && W > 16 && a == 2);
  const int n = W - k + 1;
  std::vector<bool> grouped;
  if (n > 0 && ((k == 3 && n >= 12) || (k == 5 && W > 16)))
    grouped = groupedOutputs(n, rowAddr + a, fits);
  const bool sym5 = k == 5 && kn[0] == kn[4] && kn[1] == kn[3];
  for (int x = 0; x < W; ++x) {
    const std::vector<float> s = window(p, W, x, k, a, type, v);
    const bool interior = W >= k && x >= a && x <= W - 1 - R;
    float q[64];
    for (int j = 0; j < k && j < 64; ++j) q[j] = kn[j] * s[j];
    float out;
    if (k == 3) {
      if (!wide && interior && !grouped.empty() && grouped[x - a])
        out = (q[0] + q[2]) + q[1];
      else
        out = (q[0] + q[1]) + q[2];
    } else if (k == 5) {
      if (wide && sym5)
        out = (kn[0] * (s[0] + s[4]) + kn[2] * s[2]) + kn[1] * (s[1] + s[3]);
      else if (wide)
        out = ((q[0] + q[2]) + q[4]) + (q[1] + q[3]);
      else if (interior && W > 16 && sym5)
        out = (kn[4] * (s[0] + s[4]) + kn[3] * (s[1] + s[3])) + kn[2] * s[2];
      else if (interior && W > 16 && grouped[x - a])
        out = ((q[0] + q[3]) + q[4]) + (q[1] + q[2]);
      else if (interior && W > 16)
        out = (q[2] + q[3]) + ((q[0] + q[1]) + q[4]);
      else
        out = (((q[0] + q[1]) + q[2]) + q[3]) + q[4];
    } else if (interior && W > 16 && W > k) {
      out = 0.0f;
      int j = 0;
      for (; j + 3 <= k; j += 3)
        out = (out + kn[j] * s[j]) + (kn[j + 1] * s[j + 1] + kn[j + 2] * s[j + 2]);
      for (; j < k; ++j) out = out + kn[j] * s[j];
    } else {
      out = sumInOrder(kn, s.data(), k, true);
    }
    d[x] = out;
  }
}

// One row of the three-channel generic row kernel (interleaved pixels).
inline void rowC3(const float* p, float* d, int W, const float* kn, int k, int a, int type,
                  const float* v) {
  std::vector<float> ch(W);
  for (int c = 0; c < 3; ++c) {
    for (int x = 0; x < W; ++x) ch[x] = p[3 * x + c];
    for (int x = 0; x < W; ++x) {
      const std::vector<float> s = window(ch.data(), W, x, k, a, type, type == 0 ? v[c] : 0.0f);
      d[3 * x + c] = sumInOrder(kn, s.data(), k, !(k == 3 || k == 5));
    }
  }
}

// One output row of the generic column kernel over rows r[0..k-1], W floats.
inline void columnRow(const float* const* r, float* d, int W, const float* kn, int k) {
  for (int x = 0; x < W; ++x) {
    float s[64];
    for (int i = 0; i < k; ++i) s[i] = r[i][x];
    float out;
    if (k == 3) {
      out = kn[0] == kn[2] ? (s[0] + s[2]) * kn[0] + s[1] * kn[1]
                           : (s[0] * kn[0] + s[1] * kn[1]) + s[2] * kn[2];
    } else if (k == 5) {
      const bool body = x < W - W % 4;
      if (kn[0] == kn[4] && kn[1] == kn[3])
        out = body ? ((s[0] + s[4]) * kn[0] + s[2] * kn[2]) + (s[1] + s[3]) * kn[1]
                   : (s[2] * kn[2] + (s[1] + s[3]) * kn[1]) + (s[0] + s[4]) * kn[0];
      else
        out = body ? ((s[0] * kn[0] + s[1] * kn[1]) + s[4] * kn[4]) + (s[2] * kn[2] + s[3] * kn[3])
                   : (((s[0] * kn[0] + s[1] * kn[1]) + s[2] * kn[2]) + s[3] * kn[3]) + s[4] * kn[4];
    } else {
      out = sumInOrder(kn, s, k, x >= W - W % 8);
    }
    d[x] = out;
  }
}

}  // namespace pxlref
