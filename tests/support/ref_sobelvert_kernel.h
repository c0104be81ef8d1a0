// The Sobel-type kernels as polynomials: coefficients of
// (1 + z)^(n - 1 - order) x (1 - z)^order, highest power first, exact
// (64-bit) for the lengths the tests use.
#pragma once

#include <cstdint>
#include <vector>

namespace pxlref {

inline std::vector<int64_t> sobelPolynomial(int n, int order, int sign) {
  // c[p] is the coefficient of z^p; multiply factor by factor.
  std::vector<int64_t> c{1};
  auto times = [&](int64_t zCoefficient) {
    std::vector<int64_t> next(c.size() + 1, 0);
    for (size_t p = 0; p < c.size(); ++p) {
      next[p] += c[p];
      next[p + 1] += zCoefficient * c[p];
    }
    c = next;
  };
  for (int i = 0; i < n - 1 - order; ++i) times(+1);
  for (int i = 0; i < order; ++i) times(-1);
  std::vector<int64_t> k(n);
  for (int j = 0; j < n; ++j) k[j] = (sign < 0 ? -1 : 1) * c[n - 1 - j];
  return k;
}

}  // namespace pxlref
