#include "core/threads.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "pxlcore.h"

namespace {

struct PowerTable {
  float v[280];
  constexpr PowerTable() : v() {
    v[0] = std::numeric_limits<float>::infinity();
    float p = 1.0f;
    for (int i = 0; i < 127; ++i) p *= 2.0f;  // 2^127, exact
    // Halving is exact down to the smallest subnormal; the next halving
    // rounds to 0 (ties to even), which fills the last two entries.
    for (int i = 1; i < 280; ++i, p *= 0.5f) v[i] = p;
  }
};
constexpr PowerTable kPowers;

}  // namespace

const float (&intfTable)[280] = kPowers.v;

int owncvGetIdThreads() { return omp_get_thread_num(); }

int owncvGetNumThreads() { return omp_get_num_threads(); }

int owncvGetMaxNumThreads() {
  int limit = 1;
  pxlGetNumThreads(&limit);
  return std::max(limit, 1);
}

int runomp() {
  const int cores = pxlGetNumCoresOnDie();
  return cores == 1 ? 0 : cores;
}

int runsepomp(int kernelSize) {
  const int anySize = (kernelSize == 3 || kernelSize == 5) ? 0 : 1;
  return runomp() | anySize;
}

int owncvGetCacheSize() {
  int size = 0;
  pxlGetMaxCacheSizeB(&size);
  return size;
}

float owncvGetScale_32s32f(int scaleFactor) {
  return intfTable[128 + std::clamp(scaleFactor, -128, 150)];
}

int owncvRowMatrAlErr(const void* const* rows, int n) {
  for (int i = 0; i < n; ++i)
    if (reinterpret_cast<std::uintptr_t>(rows[i]) & 15u) return 1;
  return 0;
}
