// Scalar references for the distance transforms, written from the meaning
// of each map rather than from its passes: shortest paths over the step
// graph of a chamfer metric, brute-force nearest zero pixels, and a
// heap-ordered fast-marching solution in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace pxltest::distance {

// A binary image row by row: 0 marks a feature pixel.
struct Binary {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Each pixel zero with probability `zeros`, else a random value 1..255
// (only zero or not matters), from a fixed seed.
inline Binary randomBinary(int w, int h, double zeros, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Binary b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (auto& p : b.px) p = u(gen) < zeros ? 0 : static_cast<uint8_t>(1 + gen() % 255);
  return b;
}

struct Step {
  int dx, dy;
  double cost;
};

// The 8 (or, with a knight cost, 16) symmetric steps of a chamfer mask.
inline std::vector<Step> chamferSteps(double a, double b, double c = -1) {
  std::vector<Step> s;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int ax = std::abs(dx), ay = std::abs(dy);
      if (ax + ay == 1)
        s.push_back({dx, dy, a});
      else if (ax == 1 && ay == 1)
        s.push_back({dx, dy, b});
      else if (c > 0 && ax + ay == 3 && ax > 0 && ay > 0)
        s.push_back({dx, dy, c});
    }
  return s;
}

// Cheapest path cost from every pixel to a zero pixel over the steps, paths
// inside the image; infinity where none exists.
inline std::vector<double> shortestPaths(const Binary& img, const std::vector<Step>& steps) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> dist(img.px.size(), inf);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
  for (int i = 0; i < static_cast<int>(img.px.size()); ++i)
    if (img.px[i] == 0) {
      dist[i] = 0;
      q.push({0.0, i});
    }
  while (!q.empty()) {
    const auto [d, i] = q.top();
    q.pop();
    if (d > dist[i]) continue;
    const int x = i % img.w, y = i / img.w;
    for (const Step& s : steps) {
      const int nx = x + s.dx, ny = y + s.dy;
      if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
      const int j = ny * img.w + nx;
      if (d + s.cost < dist[j]) {
        dist[j] = d + s.cost;
        q.push({dist[j], j});
      }
    }
  }
  return dist;
}

// Squared Euclidean distance to the nearest zero pixel, exact; -1 when the
// image holds none. Column distances first, then every column of the row.
inline std::vector<int64_t> nearestZeroSquared(const Binary& img) {
  const int64_t none = -1;
  std::vector<int64_t> col(img.px.size(), none);
  for (int x = 0; x < img.w; ++x)
    for (int y = 0; y < img.h; ++y)
      for (int yy = 0; yy < img.h; ++yy)
        if (img.at(x, yy) == 0) {
          const int64_t d = std::abs(yy - y);
          int64_t& c = col[static_cast<size_t>(y) * img.w + x];
          if (c < 0 || d < c) c = d;
        }
  std::vector<int64_t> out(img.px.size(), none);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      int64_t best = none;
      for (int xx = 0; xx < img.w; ++xx) {
        const int64_t c = col[static_cast<size_t>(y) * img.w + xx];
        if (c < 0) continue;
        const int64_t d = static_cast<int64_t>(xx - x) * (xx - x) + c * c;
        if (best < 0 || d < best) best = d;
      }
      out[static_cast<size_t>(y) * img.w + x] = best;
    }
  return out;
}

// The first-order upwind update from the smaller vertical and horizontal
// known neighbours (infinity when missing).
inline double upwind(double a, double b) {
  if (std::isinf(a) || std::isinf(b) || std::fabs(a - b) >= 1) return std::min(a, b) + 1;
  const double d = a - b;
  return (a + b + std::sqrt(2 - d * d)) * 0.5;
}

// Fast marching in arrival order: seeds hold 0, pixels in `domain` are
// reached through 4-neighbours that are seeds or in the domain; everything
// else is infinity.
inline std::vector<double> fastMarching(int w, int h, const std::vector<bool>& seed,
                                        const std::vector<bool>& domain) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> u(seed.size(), inf);
  std::vector<bool> known(seed.size(), false);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
  for (int i = 0; i < w * h; ++i)
    if (seed[i]) {
      u[i] = 0;
      q.push({0.0, i});
    }
  auto val = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return inf;
    const int i = y * w + x;
    return known[i] ? u[i] : inf;
  };
  while (!q.empty()) {
    const auto [d, i] = q.top();
    q.pop();
    if (known[i] || d > u[i]) continue;
    known[i] = true;
    const int x = i % w, y = i / w;
    const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : nb) {
      const int nx = n[0], ny = n[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const int j = ny * w + nx;
      if (known[j] || !domain[j]) continue;
      const double v = std::min(val(nx, ny - 1), val(nx, ny + 1));
      const double hz = std::min(val(nx - 1, ny), val(nx + 1, ny));
      const double t = upwind(v, hz);
      if (t < u[j]) {
        u[j] = t;
        q.push({t, j});
      }
    }
  }
  return u;
}

}  // namespace pxltest::distance
