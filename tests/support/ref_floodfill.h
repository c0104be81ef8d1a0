// Plain references for the flood fills and marker labelling: breadth-first
// searches over a copy of the image and a two-pass labelling, written from
// the behaviour (which pixels join), not from the scan-line traversal.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <type_traits>
#include <vector>

namespace pxltest::flood {

// A w x h image of C-channel pixels, row-major, no padding.
template <class T>
struct Plane {
  int w = 0, h = 0, c = 1;
  std::vector<T> v;
  const T* at(int x, int y) const { return &v[(static_cast<size_t>(y) * w + x) * c]; }
};

struct Region {
  std::vector<uint8_t> in;  // 1 per pixel of the region
  int64_t area = 0;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool has(int x, int y, int w) const { return in[static_cast<size_t>(y) * w + x] != 0; }
};

// Pixels reachable from `starts` by steps to 4- (8-) neighbours n from a
// member p for which step(px, py, nx, ny) holds.
inline Region reach(int w, int h, const std::vector<std::pair<int, int>>& starts, int conn,
                    const std::function<bool(int, int, int, int)>& step) {
  Region r;
  r.in.assign(static_cast<size_t>(w) * h, 0);
  std::deque<std::pair<int, int>> q;
  for (auto [x, y] : starts) {
    if (r.in[static_cast<size_t>(y) * w + x]) continue;
    r.in[static_cast<size_t>(y) * w + x] = 1;
    q.push_back({x, y});
  }
  r.x0 = w;
  r.y0 = h;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    ++r.area;
    r.x0 = std::min(r.x0, x);
    r.x1 = std::max(r.x1, x);
    r.y0 = std::min(r.y0, y);
    r.y1 = std::max(r.y1, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (conn == 4 && dx != 0 && dy != 0)) continue;
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (r.in[static_cast<size_t>(ny) * w + nx] || !step(x, y, nx, ny)) continue;
        r.in[static_cast<size_t>(ny) * w + nx] = 1;
        q.push_back({nx, ny});
      }
  }
  return r;
}

// Plain fill: the seed and the pixels connected to it that equal its value.
template <class T>
Region plainRegion(const Plane<T>& im, int sx, int sy, int conn) {
  std::vector<T> s(im.at(sx, sy), im.at(sx, sy) + im.c);
  return reach(im.w, im.h, {{sx, sy}}, conn, [&](int, int, int nx, int ny) {
    for (int c = 0; c < im.c; ++c)
      if (!(im.at(nx, ny)[c] == s[c])) return false;
    return true;
  });
}

// Fixed range: lo <= v <= hi per channel, the window clamped to the element
// range for integers.
template <class T>
Region rangeRegion(const Plane<T>& im, int sx, int sy, int conn, const T* minD, const T* maxD) {
  std::vector<double> lo(im.c), hi(im.c);
  for (int c = 0; c < im.c; ++c) {
    const T s = im.at(sx, sy)[c];
    if constexpr (std::is_floating_point_v<T>) {
      lo[c] = static_cast<T>(s - minD[c]);
      hi[c] = static_cast<T>(s + maxD[c]);
    } else {
      lo[c] = std::max(0.0, static_cast<double>(s) - minD[c]);
      hi[c] = std::min<double>(std::numeric_limits<T>::max(), static_cast<double>(s) + maxD[c]);
    }
  }
  return reach(im.w, im.h, {{sx, sy}}, conn, [&](int, int, int nx, int ny) {
    for (int c = 0; c < im.c; ++c) {
      const double v = im.at(nx, ny)[c];
      if (!(lo[c] <= v && v <= hi[c])) return false;
    }
    return true;
  });
}

// Floating range: n joins from p when p - minD <= n <= p + maxD in every
// channel (floats: |(n + o) - p| <= hw in single precision). A NaN in the
// float test passes only while the seed's run grows along its row.
template <class T>
bool gradStep(const T* n, const T* p, const T* minD, const T* maxD, int channels, bool nanPasses) {
  for (int c = 0; c < channels; ++c) {
    if constexpr (std::is_floating_point_v<T>) {
      const float o = (minD[c] - maxD[c]) * 0.5f;
      const float hw = (minD[c] + maxD[c]) * 0.5f;
      const float d = std::fabs((n[c] + o) - p[c]);
      if (d <= hw) continue;
      if (nanPasses && (std::isnan(d) || std::isnan(hw))) continue;
      return false;
    } else {
      const int64_t lo = static_cast<int64_t>(p[c]) - minD[c];
      const int64_t hi = static_cast<int64_t>(p[c]) + maxD[c];
      if (n[c] < lo || n[c] > hi) return false;
    }
  }
  return true;
}

template <class T>
Region gradRegion(const Plane<T>& im, int sx, int sy, int conn, const T* minD, const T* maxD) {
  // The seed's run: rightwards from the seed, then leftwards, each pixel
  // measured against the one it grows from.
  std::vector<std::pair<int, int>> starts{{sx, sy}};
  int xr = sx, xl = sx;
  while (xr + 1 < im.w && gradStep(im.at(xr + 1, sy), im.at(xr, sy), minD, maxD, im.c, true))
    starts.push_back({++xr, sy});
  while (xl > 0 && gradStep(im.at(xl - 1, sy), im.at(xl, sy), minD, maxD, im.c, true))
    starts.push_back({--xl, sy});
  return reach(im.w, im.h, starts, conn, [&](int px, int py, int nx, int ny) {
    return gradStep(im.at(nx, ny), im.at(px, py), minD, maxD, im.c, false);
  });
}

// Two-pass labelling of nonzero pixels (conn 4 or 8) with union-find; the
// groups are numbered in the scan order of their first pixels, from minLabel,
// wrapping after maxLabel. Returns the group count.
template <class T>
int labelTwoPass(std::vector<T>& img, int w, int h, int conn, int minLabel, int maxLabel) {
  std::vector<int> parent(static_cast<size_t>(w) * h + 1);
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> find = [&](int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  std::vector<int> prov(static_cast<size_t>(w) * h, 0);
  int next = 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!img[static_cast<size_t>(y) * w + x]) continue;
      int mine = 0;
      const int nb[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
      for (auto& d : nb) {
        if (conn == 4 && d[0] != 0 && d[1] != 0) continue;
        const int nx = x + d[0], ny = y + d[1];
        if (nx < 0 || ny < 0 || nx >= w) continue;
        const int l = prov[static_cast<size_t>(ny) * w + nx];
        if (!l) continue;
        if (!mine) {
          mine = l;
        } else {
          const int a = find(mine), b = find(l);
          if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
      }
      prov[static_cast<size_t>(y) * w + x] = mine ? mine : next++;
    }
  // Second pass: groups in the order their first pixel is met.
  std::vector<int> number(next, 0);
  int count = 0;
  for (size_t i = 0; i < prov.size(); ++i) {
    if (!prov[i]) continue;
    const int root = find(prov[i]);
    if (!number[root]) number[root] = ++count;
    const int k = number[root] - 1;
    img[i] = static_cast<T>(minLabel + k % (maxLabel - minLabel + 1));
  }
  return count;
}

}  // namespace pxltest::flood
