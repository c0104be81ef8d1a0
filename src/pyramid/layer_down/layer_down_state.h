// The layer-down state: normalised taps, the intermediate image a step
// smooths into, the level table and one context of smoothing scratch per
// thread of the team that created it.
#pragma once

#include <cstdint>

#include "core/align.h"
#include "core/pxl_internal.h"

// Per-thread smoothing scratch. The taps, the context table and the codes
// are set in the first context only, and every kernel reads them there.
struct PyramidLayerDownContext {
  void** ppSrcRows;     // kerSize pointers: the window of the row in progress
  void** ppRowBuf;      // kerSize row buffers of rowPitch 32-bit values (row-pass results)
  const void* pTaps;    // first: taps centre..end, 8 x int16 (8u, 16u) or 4 x float (32f) each
  const float* pTapsF;  // first: the integer taps as floats, 4 each; null for 32f
  PyramidLayerDownContext** ppContexts;  // first: every context, by thread number
  int32_t extraRows;                     // first: always 0
  int32_t fastPath;  // first: 0, 1 at rate 2, 11 at rate 2 with an integer 1-4-6-4-1 kernel
};

struct PyramidLayerDownState {
  void* pKernel;                      // kerSize normalised taps (int16 Q13 or float)
  void* pBuffer;                      // the intermediate image (and the work area behind it)
  PyramidLayerDownContext* pContext;  // the first context, or null when none are built
  RoiSize* pLevelRoi;                 // levels + 1 sizes from roiSize down to 1 x 1
  int32_t levels;
  int32_t kerSize;
  int32_t dataType;  // ElementTypeCode 1, 5 or 13
  RoiSize roiSize;   // the largest source served
  int32_t mode;      // always 2
  float rate;
  int32_t channels;  // 1 or 3
  int32_t contexts;  // contexts built (0 or the creating team's size)
};

namespace pxl::pyramid {

// The intermediate row pitch, in elements, of a source w pixels wide.
inline int64_t midPitch(int64_t w, int ch, int dataType) {
  const int64_t n = w * ch;
  return alignUp(n, dataType == ElementType8u ? 8 : 4);
}

// Integer taps of an odd kernel: the centre and the left half normalised to
// a sum of 8192 (sum S = k[c] + 2 x left half; t = trunc(k x 2^14 / S) >> 1)
// and mirrored; taken unchanged when S is 0. False when a normalised tap
// does not fit 16 bits. `out` may be null to only check.
bool layerDownTaps(const int16_t* k, int kerSize, int16_t* out);
// Float taps: divided by S when |S| is above the smallest normal float.
void layerDownTaps(const float* k, int kerSize, float* out);

// True when the right half differs from the left (floats: by more than the
// smallest normal float).
bool asymmetric(const int16_t* k, int kerSize);
bool asymmetric(const float* k, int kerSize);

}  // namespace pxl::pyramid
