/*
 * Typed wrappers share one template that checks the byte count before pxlMalloc's int argument can
 * overflow.
 */
#include "core/scratch.h"

#include <cstdint>

#include "pxlcore.h"

namespace {

template <class T>
T* allocate(int len) {
  // For double, 268435455 elements make 2147483640 bytes and pass; one more makes 2^31 and gives
  // null.
  if (len < 1 || static_cast<int64_t>(len) * sizeof(T) > INT32_MAX) return nullptr;
  return static_cast<T*>(pxlMalloc(static_cast<int>(len * sizeof(T))));
}

}  // namespace

uint8_t* pxlsMalloc_8u(int len) { return allocate<uint8_t>(len); }
uint16_t* pxlsMalloc_16u(int len) { return allocate<uint16_t>(len); }
int32_t* pxlsMalloc_32s(int len) { return allocate<int32_t>(len); }
float* pxlsMalloc_32f(int len) { return allocate<float>(len); }
double* pxlsMalloc_64f(int len) { return allocate<double>(len); }
void pxlsFree(void* ptr) { pxlFree(ptr); }
