/*
 * pxlcore: the core services the image library runs on: memory blocks,
 * thread counts, the number of cores and the largest cache size.
 * Every function is safe to call from any thread at any time.
 */
#ifndef PXLCORE_H
#define PXLCORE_H

#ifdef __cplusplus
extern "C" {
#endif

#define PXLCORE_API __attribute__((visibility("default")))

/* A block of len bytes, 64-byte aligned, not initialised; null for len < 1
 * or when memory is exhausted. */
PXLCORE_API void* pxlMalloc(int len);
/* Releases a block from pxlMalloc; null is allowed. */
PXLCORE_API void pxlFree(void* ptr);
/* Writes the largest cache size in bytes (0 when none is known) and returns
 * 0, or 1 when no size could be found. Always writes. */
PXLCORE_API int pxlGetMaxCacheSizeB(int* pSize);
/* Number of cores of the processor, at least 1. */
PXLCORE_API int pxlGetNumCoresOnDie(void);
/* Writes the thread limit (at least 1) and returns 0. Always writes. */
PXLCORE_API int pxlGetNumThreads(int* pNumThreads);
/* Threads to request for a team: the OpenMP runtime's current count, between
 * 1 and the thread limit, no more than the cores of this process's CPU set
 * that other processes have left idle over the last tenth of a second or so,
 * and no more than its control group's CPU quota allows (at least 1). */
PXLCORE_API int ownGetNumThreads(void);

#ifdef __cplusplus
}
#endif

#endif /* PXLCORE_H */
