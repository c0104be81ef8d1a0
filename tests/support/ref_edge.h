// Plain references of the edge and line operations, written from the rules
// they follow: whole tables instead of rings, a breadth-first growth instead
// of a stack, sorting instead of an insertion list.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "pxlcv.h"

namespace pxlref {

// ---- Canny ---------------------------------------------------------------

inline double cannyAbs(int16_t v) { return std::abs(static_cast<int>(v)); }
inline double cannyAbs(float v) { return std::fabs(v); }
inline bool cannySign(int16_t v) { return v < 0; }
inline bool cannySign(float v) { return std::signbit(v); }

// Edge map (255 / 0) of derivative images dx, dy of w x h (steps in bytes).
template <class D>
std::vector<uint8_t> canny(const D* dx, int dxStep, const D* dy, int dyStep, int w, int h,
                           float low, float high) {
  const auto at = [](const D* p, int step, int x, int y) {
    return reinterpret_cast<const D*>(reinterpret_cast<const uint8_t*>(p) +
                                      static_cast<ptrdiff_t>(step) * y)[x];
  };
  constexpr bool kInt = sizeof(D) == 2;
  // Kept magnitudes, 0 outside the image and where not kept.
  std::vector<double> m(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const D a = at(dx, dxStep, x, y), b = at(dy, dyStep, x, y);
      double v;
      bool kept;
      if (kInt) {
        v = cannyAbs(a) + cannyAbs(b);
        kept = v > static_cast<double>(low);
      } else {
        const float f = static_cast<float>(cannyAbs(a)) + static_cast<float>(cannyAbs(b));
        v = f;
        kept = f >= low;
      }
      m[static_cast<size_t>(y) * w + x] = kept ? v : 0.0;
    }
  const auto M = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : m[static_cast<size_t>(y) * w + x];
  };
  std::vector<uint8_t> candidate(static_cast<size_t>(w) * h, 0), out(static_cast<size_t>(w) * h, 0);
  std::deque<std::pair<int, int>> grow;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = M(x, y);
      if (v == 0.0) continue;
      const D a = at(dx, dxStep, x, y), b = at(dy, dyStep, x, y);
      const float ax = static_cast<float>(cannyAbs(a)), ay = static_cast<float>(cannyAbs(b));
      const float p67 = ax * 2.4142137f, p22 = ax * 0.41421357f;
      bool keep;
      if (ay > p67)
        keep = v > M(x, y - 1) && v >= M(x, y + 1);
      else if (ay < p22)
        keep = v > M(x - 1, y) && v >= M(x + 1, y);
      else if (cannySign(a) != cannySign(b))
        keep = v > M(x + 1, y - 1) && v > M(x - 1, y + 1);
      else
        keep = v > M(x - 1, y - 1) && v > M(x + 1, y + 1);
      if (!keep) continue;
      candidate[static_cast<size_t>(y) * w + x] = 1;
      if (v > static_cast<double>(high)) {
        out[static_cast<size_t>(y) * w + x] = 255;
        grow.push_back({x, y});
      }
    }
  while (!grow.empty()) {
    const auto [x, y] = grow.front();
    grow.pop_front();
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const int u = x + i, v = y + j;
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        const size_t k = static_cast<size_t>(v) * w + u;
        if (candidate[k] && !out[k]) {
          out[k] = 255;
          grow.push_back({u, v});
        }
      }
  }
  return out;
}

// ---- Hough ---------------------------------------------------------------

struct HoughLine {
  int bin, row, votes;
};

// The whole vote table of a binary image and its peaks, strongest first
// (ties in the order angle row, then bin), at most maxLines of them. With
// `region`, only the bins rhoLo .. rhoHi and the rows whose angle lies in
// thetaLo .. thetaHi vote (in integers) and count.
struct HoughSetup {
  HoughLinePolar delta;
  int threshold, maxLines;
  bool region = false;
  int rhoLo = 0, rhoHi = 0;
  float thetaLo = 0, thetaHi = 0;
};

inline std::vector<HoughLine> hough(const uint8_t* img, int step, int w, int h, const HoughSetup& s,
                                    int* numRhoOut = nullptr, int* offsetOut = nullptr) {
  const int numRho = static_cast<int>(static_cast<float>(2 * (w + h) + 1) / s.delta.rho);
  const int offset = (numRho - 1) / 2;
  const int numTheta = static_cast<int>(3.14159 / static_cast<double>(s.delta.theta)) + 1;
  if (numRhoOut) *numRhoOut = numRho;
  if (offsetOut) *offsetOut = offset;
  const float inv = 1.0f / s.delta.rho;
  // Bins -4 .. numRho - 1 (bin b at b + 4): the four below 0 collect votes
  // and stand left of bin 0, but are never lines.
  std::vector<std::vector<long>> votes(numTheta, std::vector<long>(numRho + 4, 0));
  std::vector<bool> rowOn(numTheta, true);
  float theta = 0.0f;
  for (int k = 0; k < numTheta; ++k, theta += s.delta.theta) {
    const int c = static_cast<int>(std::cos(static_cast<double>(theta)) * 1024.0 * inv);
    const int sn = static_cast<int>(std::sin(static_cast<double>(theta)) * 1024.0 * inv);
    if (s.region) {
      const float angle = static_cast<float>(k) * s.delta.theta;
      rowOn[k] = s.thetaLo <= angle && angle <= s.thetaHi;
      if (!rowOn[k]) continue;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!img[static_cast<size_t>(y) * step + x]) continue;
        long v;
        if (s.region) {
          v = static_cast<long>(y) * sn + static_cast<long>(x) * c;
        } else {
          const float f = static_cast<float>(x) * static_cast<float>(c) +
                          static_cast<float>(y) * static_cast<float>(sn);
          v = std::lrint(f);  // nearest, ties to even
        }
        const long bin = ((v + 512) >> 10) + offset;
        if (bin < -4 || bin >= numRho) continue;
        if (s.region && (bin < s.rhoLo || bin > s.rhoHi)) continue;
        ++votes[k][bin + 4];
      }
  }
  std::vector<HoughLine> peaks;
  const auto V = [&](int k, int b) {
    return k < 0 || k >= numTheta || b < -4 || b >= numRho ? 0L : votes[k][b + 4];
  };
  for (int k = 0; k < numTheta; ++k) {
    if (!rowOn[k]) continue;
    for (int b = 0; b < numRho; ++b) {
      const long v = V(k, b);
      if (v > s.threshold && v > V(k, b - 1) && v >= V(k, b + 1) && v > V(k - 1, b) &&
          v >= V(k + 1, b))
        peaks.push_back({b, k, static_cast<int>(v)});
    }
  }
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const HoughLine& a, const HoughLine& b) { return a.votes > b.votes; });
  if (static_cast<int>(peaks.size()) > s.maxLines) peaks.resize(s.maxLines);
  return peaks;
}

}  // namespace pxlref
