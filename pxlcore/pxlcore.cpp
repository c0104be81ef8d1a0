// The core services: allocation, thread counts, cores and cache size.
#include "pxlcore.h"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The limit is fixed at first use, so work buffers sized with it stay valid
// for every later call: the processor count, or more when OMP_NUM_THREADS
// asks for more. It does not depend on what the application set before its
// first call; the team count below follows those settings.
int threadLimit() {
  static const int limit = std::max({1, omp_get_num_procs(), omp_get_max_threads()});
  return limit;
}

long largestCacheBytes() {
  const int levels[] = {_SC_LEVEL4_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE,
                        _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL1_DCACHE_SIZE};
  for (int level : levels) {
    long size = sysconf(level);
    if (size > 0) return size;
  }
  return 0;
}

}  // namespace

extern "C" {

void* pxlMalloc(int len) {
  if (len < 1) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, 64, static_cast<size_t>(len)) != 0) return nullptr;
  return block;
}

void pxlFree(void* ptr) { std::free(ptr); }

int pxlGetMaxCacheSizeB(int* pSize) {
  static const long bytes = largestCacheBytes();
  if (!pSize) return 1;
  *pSize = static_cast<int>(std::min<long>(bytes, 0x7fffffff));
  return bytes > 0 ? 0 : 1;
}

int pxlGetNumCoresOnDie(void) { return std::max(1, omp_get_num_procs()); }

int pxlGetNumThreads(int* pNumThreads) {
  if (!pNumThreads) return 1;
  *pNumThreads = threadLimit();
  return 0;
}

int ownGetNumThreads(void) { return std::clamp(omp_get_max_threads(), 1, threadLimit()); }

}  // extern "C"
