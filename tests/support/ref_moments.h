// References for the means and standard deviations: sums over the taking
// part samples in raster order. Integer samples give exact sums, so the
// mean S / n and the deviation sqrt(|Q / n - mean^2|) are known to the bit;
// float samples are summed in long double and compared within a tolerance.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "support/imgstat_forms.h"

namespace pxlref {

struct Moments {
  double mean = 0, sd = 0;
  int64_t n = 0;
};

template <class T>
Moments moments(const pxltest::Taking<T>& t, int w, int h) {
  Moments m;
  if constexpr (std::is_floating_point_v<T>) {
    long double s = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (t.on(x, y)) s += t.at(x, y), ++m.n;
    if (!m.n) return m;
    const long double mean = s / m.n;
    long double d = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (t.on(x, y)) d += (t.at(x, y) - mean) * (t.at(x, y) - mean);
    m.mean = static_cast<double>(mean);
    m.sd = static_cast<double>(std::sqrt(d / m.n));
  } else {
    int64_t s = 0, q = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (t.on(x, y)) {
          const int64_t v = t.at(x, y);
          s += v;
          q += v * v;
          ++m.n;
        }
    if (!m.n) return m;
    const double n = static_cast<double>(m.n);
    m.mean = static_cast<double>(s) / n;
    m.sd = std::sqrt(std::fabs(static_cast<double>(q) / n - m.mean * m.mean));
  }
  return m;
}

}  // namespace pxlref
