// A controllable stand-in for the core services, linked into the test
// programs in place of the real library. Every control returns to its
// default with reset().
#pragma once

#include <cstdint>

namespace fakecore {

void reset();

void setThreadLimit(int limit);  // what pxlGetNumThreads writes
void setTeamSize(int threads);   // what ownGetNumThreads returns (not capped)
void setCoresOnDie(int cores);   // what pxlGetNumCoresOnDie returns
void setCacheSize(int bytes);    // what pxlGetMaxCacheSizeB writes
void failCacheQuery(bool fail);  // pxlGetMaxCacheSizeB writes 0, returns 1
// pxlMalloc fails from the n-th call after this one (0: the next); -1: never.
void failAllocationAfter(int n);

int64_t allocationCalls();  // pxlMalloc calls since reset()
int64_t liveBlocks();       // blocks handed out and not yet freed
int lastAllocationBytes();

// Restores the defaults when a test ends.
struct Scope {
  Scope() { reset(); }
  ~Scope() { reset(); }
};

}  // namespace fakecore
