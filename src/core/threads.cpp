#include "core/threads.h"

#include <linux/futex.h>
#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/team.h"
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

// The sleeping half of the workers' meeting: a private futex on the round
// word, which the kernel compares with the round the worker waits on.
void pxl::Meeting::futexWait(std::atomic<uint32_t>* word, uint32_t expected) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is 32 bits");
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr,
          nullptr, 0);
}

void pxl::Meeting::futexWakeAll(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr,
          nullptr, 0);
}
