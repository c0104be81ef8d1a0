// One-dimensional Sobel-type kernels: the coefficients of
// (1 + z)^(n - 1 - order) x (1 - z)^order, highest power first, built by
// order-free passes over the array (smoothing adds the right neighbour,
// differencing subtracts it), optionally negated.
#include "core/pxl_internal.h"

#include <cstdint>

namespace {

StatusCode checkArgs(const void* pDst, int n, int order) {
  if (!pDst) return StatusNullPointer;
  if (n < 1 || n % 2 == 0 || order < 0 || order >= n) return StatusBadSize;
  return StatusOk;
}

// The passes, in ascending order so that every step reads the right
// neighbour from before the pass. Before smoothing pass s only the last s
// entries are non-zero, and differencing never widens the non-zero tail
// beyond the whole array, so each pass starts one entry before the first
// possibly non-zero one.
template <class T>
void generate(T* k, int n, int order, int sign) {
  for (int j = 0; j < n - 1; ++j) k[j] = T(0);
  k[n - 1] = T(1);
  const int smooth = n - 1 - order;
  for (int s = 1; s <= smooth; ++s)
    for (int j = n - 1 - s; j < n - 1; ++j) k[j] = k[j] + k[j + 1];
  for (int t = 1; t <= order; ++t)
    for (int j = (n - 1 - smooth - t > 0 ? n - 1 - smooth - t : 0); j < n - 1; ++j)
      k[j] = k[j] - k[j + 1];
  if (sign < 0)
    for (int j = 0; j < n; ++j) k[j] = T(0) - k[j];
}

// A kernel longer than this always has a coefficient beyond 16 bits: on the
// unit circle |(1 + z)^a (1 - z)^d| reaches 2^(n - 1) max(cos^a sin^d), at
// least 2^((n - 1) / 2), while it is at most n times the largest
// coefficient; so that coefficient exceeds 2^15 once n >= 45. Below it every
// intermediate value stays within 2^(n - 1) and is exact in 64 bits.
constexpr int kLongest16s = 44;

}  // namespace

StatusCode pxliGenSobelKernel_16s(int16_t* pDst, int kernelSize, int order, int sign) {
  const StatusCode st = checkArgs(pDst, kernelSize, order);
  if (st != StatusOk) return st;
  // A coefficient that does not fit 16 bits is refused, not stored wrapped.
  if (kernelSize > kLongest16s) return StatusBadArgument;
  int64_t exact[kLongest16s];
  generate(exact, kernelSize, order, sign);
  for (int j = 0; j < kernelSize; ++j)
    if (exact[j] < INT16_MIN || exact[j] > INT16_MAX) return StatusBadArgument;
  for (int j = 0; j < kernelSize; ++j) pDst[j] = static_cast<int16_t>(exact[j]);
  return StatusOk;
}

StatusCode pxliGenSobelKernel_32f(float* pDst, int kernelSize, int order, int sign) {
  const StatusCode st = checkArgs(pDst, kernelSize, order);
  if (st != StatusOk) return st;
  generate(pDst, kernelSize, order, sign);
  return StatusOk;
}
