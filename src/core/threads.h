// Thread, cache and scale helpers used around every parallel region.
#pragma once

#include <cstdint>

// Number of the calling thread in its current team; 0 outside a region.
int owncvGetIdThreads();
// Size of the calling thread's current team; 1 outside a region.
int owncvGetNumThreads();
// The thread limit of the core services, at least 1. Per-thread parts of work
// buffers are sized with it.
int owncvGetMaxNumThreads();
// Cores on the die, with a single core reported as 0: fork only when non-zero.
int runomp();
// The same gate for the separable filters: never 0 for kernel sizes other
// than 3 and 5.
int runsepomp(int kernelSize);
// Largest cache size in bytes from the core services.
int owncvGetCacheSize();
// 2^-scaleFactor as a float (scale factors clamped to -128..150).
float owncvGetScale_32s32f(int scaleFactor);
// 1 when any of the first n row pointers is not 16-byte aligned, else 0.
int owncvRowMatrAlErr(const void* const* rows, int n);

// intfTable[128 + s] = 2^-s for s = -128..151: +inf at 0, 0 at 278 and 279.
extern const float (&intfTable)[280];
