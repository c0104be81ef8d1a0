// Scratch allocation over the core allocator. Lengths count elements; a
// length below 1, or one whose byte count exceeds 2^31 - 1, gives null
// without calling the allocator. Blocks are not initialised.
#pragma once

#include <cstdint>

uint8_t* pxlsMalloc_8u(int len);
uint16_t* pxlsMalloc_16u(int len);
int32_t* pxlsMalloc_32s(int len);
float* pxlsMalloc_32f(int len);
double* pxlsMalloc_64f(int len);
void pxlsFree(void* ptr);
