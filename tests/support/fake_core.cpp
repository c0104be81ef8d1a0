/*
 * Answers the core's thread, cache and allocation calls from process-wide atomics that tests set
 * through fakecore. The extern "C" functions read a setting at the moment they are called, so a
 * test must set it before running the code that asks. The allocator also keeps the counts that
 * tests read back.
 */
#include "support/fake_core.h"

#include <omp.h>

#include <atomic>
#include <cstdlib>

#include "pxlcore.h"

namespace {

std::atomic<int> g_limit{0};
std::atomic<int> g_team{0};
std::atomic<int> g_cores{0};
std::atomic<int> g_cache{0};
std::atomic<bool> g_cacheFails{false};
std::atomic<int> g_failAfter{-1};
std::atomic<int64_t> g_calls{0};
std::atomic<int64_t> g_live{0};
std::atomic<int> g_lastBytes{0};

int defaultLimit() { return omp_get_max_threads() > 0 ? omp_get_max_threads() : 1; }

}  // namespace

namespace fakecore {

// The live block count is left alone, because a block handed out before the reset still lowers it
// when freed.
void reset() {
  g_limit = defaultLimit();
  g_team = defaultLimit();
  g_cores = omp_get_num_procs();
  g_cache = 32 << 20;
  g_cacheFails = false;
  g_failAfter = -1;
  g_calls = 0;
  g_lastBytes = 0;
}

void setThreadLimit(int limit) { g_limit = limit; }
void setTeamSize(int threads) { g_team = threads; }
void setCoresOnDie(int cores) { g_cores = cores; }
void setCacheSize(int bytes) { g_cache = bytes; }
void failCacheQuery(bool fail) { g_cacheFails = fail; }
void failAllocationAfter(int n) { g_failAfter = n; }
int64_t allocationCalls() { return g_calls; }
int64_t liveBlocks() { return g_live; }
int lastAllocationBytes() { return g_lastBytes; }

}  // namespace fakecore

namespace {
// Sets the defaults during static initialization, before any test runs.
struct InitDefaults {
  InitDefaults() { fakecore::reset(); }
} g_init;
}  // namespace

extern "C" {

void* pxlMalloc(int len) {
  ++g_calls;
  g_lastBytes = len;
  int after = g_failAfter.load();
  // Counts down without losing a step between threads. From 2, two calls succeed and the third
  // finds 0 and fails, as do later ones until the setting changes; -1 skips the countdown.
  while (after > 0 && !g_failAfter.compare_exchange_weak(after, after - 1)) {}
  if (after == 0 || len < 1) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, 64, static_cast<size_t>(len)) != 0) return nullptr;
  ++g_live;
  return block;
}

void pxlFree(void* ptr) {
  if (ptr) --g_live;
  std::free(ptr);
}

int pxlGetMaxCacheSizeB(int* pSize) {
  if (g_cacheFails) {
    *pSize = 0;
    return 1;
  }
  *pSize = g_cache;
  return 0;
}

int pxlGetNumCoresOnDie(void) { return g_cores; }

int pxlGetNumThreads(int* pNumThreads) {
  *pNumThreads = g_limit;
  return 0;
}

int ownGetNumThreads(void) { return g_team; }

}  // extern "C"
