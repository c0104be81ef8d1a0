// The standard chamfer step costs for the 3x3 and 5x5 transforms.
#include "core/pxl_internal.h"

#include <type_traits>

namespace {

// Rows by (kernel size, norm): side, diagonal, knight.
struct StandardCosts {
  float f[3];
  int32_t i[3];
};
constexpr StandardCosts kCosts3[3] = {
    {{1.0f, 1.0f, 0.0f}, {1, 1, 0}},
    {{1.0f, 2.0f, 0.0f}, {1, 2, 0}},
    {{0.955f, 1.3693f, 0.0f}, {2, 3, 0}},
};
constexpr StandardCosts kCosts5[3] = {
    {{1.0f, 1.0f, 2.0f}, {1, 1, 2}},
    {{1.0f, 2.0f, 3.0f}, {1, 2, 3}},
    {{1.0f, 1.4f, 2.1969f}, {5, 7, 11}},
};

template <class T>
StatusCode standardCosts(int kernelSize, NormCode norm, T* pMetrics) {
  if (pMetrics == nullptr) return StatusNullPointer;
  if (kernelSize != 3 && kernelSize != 5) return StatusBadSize;
  if (norm < 0 || norm > 2) return StatusBadArgument;
  const StandardCosts& row = (kernelSize == 3 ? kCosts3 : kCosts5)[norm];
  for (int k = 0; k < kernelSize / 2 + 1; ++k) {
    if constexpr (std::is_floating_point_v<T>)
      pMetrics[k] = row.f[k];
    else
      pMetrics[k] = row.i[k];
  }
  return StatusOk;
}

}  // namespace

StatusCode pxliGetDistanceTransformMask_32f(int kernelSize, NormCode norm, float* pMetrics) {
  return standardCosts(kernelSize, norm, pMetrics);
}

StatusCode pxliGetDistanceTransformMask_32s(int kernelSize, NormCode norm, int32_t* pMetrics) {
  return standardCosts(kernelSize, norm, pMetrics);
}

// The older form packs 10 x kernel size + norm; C division truncates, so a
// negative type keeps a negative remainder and is refused.
StatusCode pxliGetDistanceTransformMask(int maskType, float* pMetrics) {
  const int norm = maskType % 10;
  if (norm < 0 || norm > 2) return StatusBadArgument;
  return pxliGetDistanceTransformMask_32f(maskType / 10, norm, pMetrics);
}
