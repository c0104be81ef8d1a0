// Layer-down state construction and release: one block holding the taps,
// the intermediate image with the work area behind it, the level table and
// the per-thread contexts.
#include "core/size_math.h"
#include "core/align.h"
#include "core/pxl_internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/scratch.h"
#include "core/threads.h"
#include "pyramid/layer_checks.h"
#include "pyramid/layer_down/layer_down_state.h"
#include "pyramid/pyramid_sizes.h"

namespace pxl::pyramid {

// Builds the state that the smoothing kernels read, and reports whether a kernel is symmetric.
// Creation checks the arguments, tries out the integer taps, sizes the layout in 64 bits and only
// then allocates. It fills the parts in place and publishes the pointer last. Taps come from the
// left half and centre of the kernel, so an asymmetric one is mirrored and reported as a warning
// with a usable state. The macro at the end stamps out one create and release pair per pixel type
// and channel count.
bool asymmetric(const int16_t* k, int kerSize) {
  const int c = kerSize / 2;
  for (int j = 1; j <= c; ++j)
    if (k[c - j] != k[c + j]) return true;
  return false;
}

// A NaN difference compares false here, so such a pair counts as symmetric.
bool asymmetric(const float* k, int kerSize) {
  const int c = kerSize / 2;
  for (int j = 1; j <= c; ++j)
    if (std::fabs(k[c - j] - k[c + j]) > FLT_MIN) return true;
  return false;
}

// Kernel 1 4 6 4 1 has S = 6 + 2 x 5 = 16, giving 512, 2048, 3072, 2048, 512, which add up to
// 8192.
bool layerDownTaps(const int16_t* k, int kerSize, int16_t* out) {
  const int c = kerSize / 2;
  int64_t s = 0;
  for (int i = 0; i < c; ++i) s += k[i];
  s = k[c] + 2 * s;
  for (int i = 0; i <= c; ++i) {
    int64_t t = k[i];
    if (s != 0) {
      // The division truncates toward zero and the shift then floors: for -1 5 -1, S is 3, -16384
      // / 3 gives -5461, and the shift gives -2731.
      t = (static_cast<int64_t>(k[i]) * 16384) / s;
      t >>= 1;  // arithmetic: rounds toward minus infinity
      // A small S inflates the taps: -10 21 -10 has S = 1, so the first tap becomes -81920 and the
      // kernel is refused.
      if (t < INT16_MIN || t > INT16_MAX) return false;
    }
    if (out) out[i] = out[kerSize - 1 - i] = static_cast<int16_t>(t);
  }
  return true;
}

void layerDownTaps(const float* k, int kerSize, float* out) {
  const int c = kerSize / 2;
  float s = k[c];
  for (int i = 0; i < c; ++i) s += 2.0f * k[i];
  // A sum near zero, or a NaN one, leaves the taps undivided.
  const bool scale = std::fabs(s) > FLT_MIN;
  for (int i = 0; i <= c; ++i) out[i] = out[kerSize - 1 - i] = scale ? k[i] / s : k[i];
}

}  // namespace pxl::pyramid

namespace {

using namespace pxl::pyramid;

template <class Tap>
StatusCode layerDownInitAlloc(PyramidLayerDownState** ppState, RoiSize roi, float rate,
                              const Tap* pKernel, int kerSize, int mode, int dataType, int ch) {
  const int team = std::max(1, owncvGetNumThreads());
  if (const StatusCode s = checkStateArgs(ppState, pKernel, roi, rate, kerSize, mode, dataType, ch))
    return s;
  constexpr bool isFloat = std::is_same_v<Tap, float>;
  // A dry run with no output, so an unusable integer kernel is refused before anything is
  // allocated and the later call can ignore its result.
  if constexpr (!isFloat) {
    if (!layerDownTaps(pKernel, kerSize, nullptr)) return StatusBadArgument;
  }

  const int64_t levels = stepsToOne(roi, rate);
  const int c = kerSize / 2;
  // Regions smaller than the kernel still get room for twice its length: width 4 with 5 taps is
  // sized as 10.
  const int64_t W = std::max<int64_t>(roi.width, 2 * kerSize);
  const int64_t H = std::max<int64_t>(roi.height, 2 * kerSize);
  const int64_t midSize = dataType == ElementType8u ? 2 : 4;
  const int64_t bufPitch = midPitch(W, ch, dataType);
  const int64_t rowPitch = pxl::alignUp(W * ch, 8);  // 32-bit values, rows 32-byte aligned
  // The banded kernels reflect only once at an edge, so they need a region larger than the kernel
  // both ways. Otherwise no contexts are built; smoothSmall needs none.
  const bool withContexts = kerSize < roi.width && kerSize < roi.height;
  const int contexts = withContexts ? team : 0;

  // The two products of three sizes are checked on their own: for the
  // largest regions and kernels they leave the 64-bit range, and a wrapped
  // total must never size the block.
  const pxl::Bytes image = pxl::Bytes(H) * bufPitch * midSize;
  const pxl::Bytes rings = pxl::Bytes(contexts) * kerSize * rowPitch * 4;
  if (!image.fitsInt() || !rings.fitsInt()) return StatusNoMemory;

  // Block layout; every part starts on a 32-byte boundary of the aligned base.
  const int64_t offTaps = pxl::alignUp(sizeof(PyramidLayerDownState), 32);
  const int64_t offBuf = offTaps + pxl::alignUp(sizeof(Tap) * kerSize, 32);
  // The intermediate image, then the scratch line of the resampling (its
  // column table: a position and a weight per destination column).
  const int64_t workBytes = H * bufPitch * midSize + 8 * std::max(W, H) + 32;
  const int64_t offLevels = offBuf + static_cast<int64_t>(pxl::alignUp(workBytes, 32));
  const int64_t offTable = offLevels + pxl::alignUp(8 * (levels + 1), 32);
  const int64_t offCtx = offTable + pxl::alignUp(sizeof(void*) * std::max(contexts, 1), 32);
  // Each context is followed by one array of 2 x kerSize pointers, the window first and the row
  // buffers after it, then by the rows themselves.
  const int64_t ctxHead = pxl::alignUp(sizeof(PyramidLayerDownContext), 32) +
                          pxl::alignUp(2 * sizeof(void*) * kerSize, 32);
  const int64_t ctxBytes = ctxHead + kerSize * rowPitch * 4;
  // One 16-byte group per tap from the centre outwards; integer kernels store a second set as
  // floats. With 5 taps that is 48 bytes for float and 96 for integer.
  const int64_t tapGroups = isFloat ? 16 * (c + 1) : 16 * (c + 1) + 16 * (c + 1);
  // The last 32 bytes cover the distance from the block's start to its aligned base.
  const int64_t total = offCtx + contexts * ctxBytes + pxl::alignUp(tapGroups, 32) + 32;
  if (total > INT32_MAX) return StatusNoMemory;
  uint8_t* block = pxlsMalloc_8u(static_cast<int>(total));
  if (!block) return StatusNoMemory;
  // The state is the block's start (released by address); its parts follow
  // from the first 32-byte boundary on.
  uint8_t* base = pxl::alignUpPtr(block, 32);
  // Must precede every write into the block. Unset fields hold all ones rather than zero, so null
  // pointers have to be stored explicitly below.
  std::memset(block, 0xFF, static_cast<size_t>(total));
  auto* st = reinterpret_cast<PyramidLayerDownState*>(block);

  auto* taps = reinterpret_cast<Tap*>(base + offTaps);
  layerDownTaps(pKernel, kerSize, taps);
  st->pKernel = taps;
  st->pBuffer = base + offBuf;
  st->levels = static_cast<int32_t>(levels);
  st->kerSize = kerSize;
  st->dataType = dataType;
  st->roiSize = roi;
  // The mode argument only takes part in the argument check; the stored value is fixed.
  st->mode = 2;
  st->rate = rate;
  st->channels = ch;
  st->contexts = contexts;
  st->pLevelRoi = reinterpret_cast<RoiSize*>(base + offLevels);
  RoiSize r = roi;
  // Entry 0 is the full region and entry i the size after i steps. The size computed in the last
  // pass is dropped.
  for (int64_t i = 0; i <= levels; ++i) {
    st->pLevelRoi[i] = r;
    r = downSize(r, rate);
  }
  st->pContext = nullptr;
  if (withContexts) {
    auto** table = reinterpret_cast<PyramidLayerDownContext**>(base + offTable);
    uint8_t* p = base + offCtx;
    // After the loop p stands just past the last context, where the replicated taps go.
    for (int j = 0; j < contexts; ++j, p += ctxBytes) {
      auto* ctx = reinterpret_cast<PyramidLayerDownContext*>(p);
      table[j] = ctx;
      ctx->ppSrcRows =
          reinterpret_cast<void**>(p + pxl::alignUp(sizeof(PyramidLayerDownContext), 32));
      ctx->ppRowBuf = reinterpret_cast<void**>(ctx->ppSrcRows + kerSize);
      for (int i = 0; i < kerSize; ++i) ctx->ppRowBuf[i] = p + ctxHead + i * rowPitch * 4;
      ctx->pTaps = nullptr;
      ctx->pTapsF = nullptr;
      ctx->ppContexts = table;
      ctx->extraRows = 0;
      ctx->fastPath = 0;
    }
    // Replicated taps behind the last context, read through the first.
    PyramidLayerDownContext* first = table[0];
    // Group t holds copies of the tap t places from the centre, so one load fills a vector. The
    // float groups are read with aligned loads, so they must stay on 16-byte boundaries.
    if constexpr (isFloat) {
      auto* rep = reinterpret_cast<float*>(p);
      for (int t = 0; t <= c; ++t)
        for (int l = 0; l < 4; ++l) rep[4 * t + l] = taps[c + t];
      first->pTaps = rep;
    } else {
      auto* rep = reinterpret_cast<int16_t*>(p);
      auto* repF = reinterpret_cast<float*>(p + 16 * (c + 1));
      for (int t = 0; t <= c; ++t) {
        for (int l = 0; l < 8; ++l) rep[8 * t + l] = taps[c + t];
        for (int l = 0; l < 4; ++l) repF[4 * t + l] = static_cast<float>(taps[c + t]);
      }
      first->pTaps = rep;
      first->pTapsF = repF;
    }
    if (isRate2(rate)) {
      first->fastPath = 1;
      // This tests the caller's kernel, not the normalised taps: 2 8 12 8 2 normalises to the same
      // values but keeps code 1.
      if (!isFloat && kerSize == 5 && pKernel[0] == 1 && pKernel[1] == 4 && pKernel[2] == 6)
        first->fastPath = 11;
    }
    st->pContext = first;
  }
  *ppState = st;
  // The state is already published when the warning is returned, so the caller must release it in
  // that case too.
  return asymmetric(pKernel, kerSize) ? StatusWarnAsymmetricKernel : StatusOk;
}

}  // namespace

#define PXL_LAYER_DOWN_STATE(INIT, FREE, Tap, type, ch)                                  \
  StatusCode INIT(PyramidLayerDownState** ppState, RoiSize roiSize, float rate,          \
                  const Tap* pKernel, int kerSize, int mode) {                           \
    return layerDownInitAlloc(ppState, roiSize, rate, pKernel, kerSize, mode, type, ch); \
  }                                                                                      \
  StatusCode FREE(PyramidLayerDownState* pState) { return freeState(pState); }

PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_8u_C1R, pxliPyramidLayerDownFree_8u_C1R, int16_t,
                     ElementType8u, 1)
PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_8u_C3R, pxliPyramidLayerDownFree_8u_C3R, int16_t,
                     ElementType8u, 3)
PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_16u_C1R, pxliPyramidLayerDownFree_16u_C1R,
                     int16_t, ElementType16u, 1)
PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_16u_C3R, pxliPyramidLayerDownFree_16u_C3R,
                     int16_t, ElementType16u, 3)
PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_32f_C1R, pxliPyramidLayerDownFree_32f_C1R, float,
                     ElementType32f, 1)
PXL_LAYER_DOWN_STATE(pxliPyramidLayerDownInitAlloc_32f_C3R, pxliPyramidLayerDownFree_32f_C3R, float,
                     ElementType32f, 3)
