// Work-buffer sizes of the fixed-kernel border filters, one rule per filter
// and element type. One thread's share is
//   aW rowElementBytes (2m + 15) + pointerBytesPerTap m + alignBytes
// (aW = W rounded up to 16) for the driver's data rows, row pointers and
// alignment, plus the row and column pipeline scratch for the whole region,
// plus shareExtra, and for the 5x5 Laplacian to 8s the 16-bit temporary
// image (2 aW H + 32); the size is one share per thread of the limit.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

namespace pxl::border {

using PipelineQuery = StatusCode (*)(RoiSize, int, int*);

struct BufferRule {
  int rowElementBytes, pointerBytesPerTap, alignBytes, shareExtra;
  PipelineQuery rowQuery, colQuery;
  bool laplacianTemp;  // adds the 5x5 temporary image
};

extern const BufferRule kLaplacian32f, kLaplacian8u16s, kLaplacian8u8s, kLowpass32f, kLowpass8u,
    kScharrHoriz32f, kScharrHoriz8u16s, kScharrHoriz8u8s, kScharrVert32f, kScharrVert8u16s,
    kScharrVert8u8s, kSobelCross32f, kSobelCross8u16s, kSobelCross8u8s, kSobelHoriz32f,
    kSobelHoriz8u16s, kSobelHoriz8u8s, kSobelVert32f, kSobelVert8u16s, kSobelVert8u8s,
    kSobelNegVert32f, kSobelNegVert8u16s, kSobelNegVert8u8s, kSobelHorizSecond32f,
    kSobelHorizSecond8u16s, kSobelHorizSecond8u8s, kSobelVertSecond32f, kSobelVertSecond8u16s,
    kSobelVertSecond8u8s;

// Bytes for a thread limit T, in 64 bits; -1 when a pipeline query refuses
// its size (beyond the int range). roi at least 1 x 1, m 3 or 5.
int64_t bufferBytes(const BufferRule& rule, RoiSize roi, int m, int64_t threadLimit);

// A query with a mask argument: -8 for a null pBufferSize, -6 for a size
// below 1 x 1, -33 for a mask other than 33 or 55, -6 for a size beyond the
// int range; else the bytes for the current thread limit.
StatusCode maskQuery(const BufferRule& rule, RoiSize roi, int mask, int* pBufferSize);

}  // namespace pxl::border
