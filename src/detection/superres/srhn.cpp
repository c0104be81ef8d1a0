// Super-resolution steps: residuals of low-resolution samples predicted from
// a high-resolution estimate under small point-spread kernels, and the
// spreading of weighted residuals back into a gradient image. Kernel rows of
// the 3x3 table are padded to four floats so every row starts on 16 bytes.
#include "core/pxl_internal.h"
#include "core/size_math.h"

#include <cstdint>
#include <cstring>

// Kept outside any namespace: the public header names this record.
struct SRHNState {
  // Owned by the state and freed with it. It holds numPSF kernels back to back, each row by row.
  float* table;
  int32_t kernelSide;  // 2 or 3: the steps of this size only
  // Valid kernel indices run from 0 to numPSF - 1. The steps take them as uint16_t, so they can
  // reach at most the first 65536 kernels.
  int32_t numPSF;
};

namespace {

// What differs between the two kernel sizes.
template <int N>
struct Kernel {
  static constexpr int kSide = N;
  static constexpr int kRowFloats = N == 2 ? 2 : 4;  // stored floats per row
  // Distance in floats from one kernel to the next in the table: 4 for 2x2, 12 for 3x3. create and
  // both steps index with it, so they must agree on the layout.
  static constexpr int kFloats = N * kRowFloats;
  static constexpr int kMinStep = 4 * N;  // a step below this overlaps the window's rows
};

// Copies the caller's tightly packed kernels into a table owned by the new state, so pPsf is not
// needed after the call. *ppState is written only on success; on an error it keeps its old value.
template <int N>
StatusCode create(SRHNState** ppState, const float* pPsf, int numPSF) {
  using K = Kernel<N>;
  if (!ppState || !pPsf) return StatusNullPointer;
  if (numPSF < 1) return StatusBadSize;
  // The table size must fit an int because it is cast to one for pxlMalloc. Ten 3x3 kernels take
  // 10 * 12 * 4 = 480 bytes.
  const pxl::Bytes bytes = pxl::Bytes(numPSF) * K::kFloats * 4;
  if (!bytes.fitsInt()) return StatusBadSize;
  auto* state = static_cast<SRHNState*>(pxlMalloc(sizeof(SRHNState)));
  if (!state) return StatusNoMemory;
  state->table = static_cast<float*>(pxlMalloc(static_cast<int>(bytes.value())));
  if (!state->table) {
    // The header was already allocated, so it has to go back before this early return.
    pxlFree(state);
    return StatusNoMemory;
  }
  state->kernelSide = N;
  state->numPSF = numPSF;
  for (int64_t k = 0; k < numPSF; ++k)
    for (int r = 0; r < N; ++r) {
      float* row = state->table + k * K::kFloats + r * K::kRowFloats;
      // The source has N floats per row and no padding, the table kRowFloats. For N = 3, k = 1, r
      // = 2 the row moves from pPsf + 15 to table + 20.
      std::memcpy(row, pPsf + (k * N + r) * N, N * sizeof(float));
      // Clears the padding float of a 3x3 row; for 2x2 the loop does not run.
      for (int c = N; c < K::kRowFloats; ++c) row[c] = 0.0f;
    }
  *ppState = state;
  return StatusOk;
}

// The table goes first, since its pointer is read from the state. The caller's own pointer is left
// as it was and must not be used again.
StatusCode release(SRHNState* pState) {
  if (!pState) return StatusNullPointer;
  pxlFree(pState->table);
  pxlFree(pState);
  return StatusOk;
}

// Steps of a window's rows: below one kernel row's bytes (but not negative)
// or not whole elements.
template <int N>
bool badStep(int step) {
  // For N = 3, steps 0 and 8 are refused as too short and 14 as no multiple of 4, while 12 and -16
  // pass. A negative step walks the rows towards lower addresses.
  return (step >= 0 && step < Kernel<N>::kMinStep) || step % 4 != 0;
}

// For each sample, applies its kernel to the N x N window of the estimate and subtracts the
// observed value. Offsets count floats, not bytes, from pSrc to the window's first element, and
// every window must lie inside the image.
template <int N, class Sample>
StatusCode residual(const float* pSrc, int srcStep, const Sample* pLowRes, const int* pOffsets,
                    const uint16_t* pPsfIndices, float* pResiduals, int len,
                    const SRHNState* pState) {
  using K = Kernel<N>;
  if (!pSrc || !pLowRes || !pOffsets || !pPsfIndices || !pResiduals || !pState)
    return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  if (badStep<N>(srcStep)) return StatusBadStep;
  // A state built for the other size has a different kernel spacing, so its table would be read at
  // the wrong places. This follows the null check because it reads the state.
  if (pState->kernelSide != N) return StatusBadArgument;
  // Exact, because badStep has let through only multiples of 4.
  const ptrdiff_t s = srcStep / 4;
  const float* table = pState->table;
  for (int i = 0; i < len; ++i) {
    const float* w = table + static_cast<ptrdiff_t>(pPsfIndices[i]) * K::kFloats;
    const float* p = pSrc + pOffsets[i];
    // The sum starts with the first product, which is why the loop below skips column 0 of row 0.
    // Products are added row by row, and changing that order can change the float rounding.
    float sum = w[0] * p[0];
    for (int r = 0; r < N; ++r)
      for (int c = r == 0 ? 1 : 0; c < N; ++c) sum += w[r * K::kRowFloats + c] * p[r * s + c];
    // Prediction minus observation, so a positive residual means the estimate is too bright. Four
    // weights of 0.25 over 10, 12, 14 and 16 predict 13; an observed 12 gives 1.
    pResiduals[i] = sum - static_cast<float>(pLowRes[i]);
  }
  return StatusOk;
}

// The transpose of residual: each weighted residual is spread over the same window with the same
// kernel weights. It adds to what pGrad already holds, so the caller must clear the buffer before
// starting a new gradient.
template <int N>
StatusCode gradient(float* pGrad, int gradStep, const int* pOffsets, const uint16_t* pPsfIndices,
                    const float* pResiduals, const uint8_t* pWeightIndices, int len,
                    const float* pWeights, const SRHNState* pState) {
  using K = Kernel<N>;
  if (!pGrad || !pOffsets || !pPsfIndices || !pResiduals || !pWeightIndices || !pWeights || !pState)
    return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  if (badStep<N>(gradStep)) return StatusBadStep;
  if (pState->kernelSide != N) return StatusBadArgument;
  const ptrdiff_t s = gradStep / 4;
  const float* table = pState->table;
  // Windows of different samples may overlap, so each sample has to see the sums its predecessors
  // stored. Handling samples side by side could lose additions.
  for (int i = 0; i < len; ++i) {
    // The 8-bit index selects one of at most 256 weights. With weight 0.5 and residual 1, c is
    // 0.5, and a kernel entry of 0.25 adds 0.125 to its pixel.
    const float c = pWeights[pWeightIndices[i]] * pResiduals[i];
    const float* w = table + static_cast<ptrdiff_t>(pPsfIndices[i]) * K::kFloats;
    float* g = pGrad + pOffsets[i];
    for (int r = 0; r < N; ++r) {
      float* row = g + r * s;
      const float* wr = w + r * K::kRowFloats;
      // A row is read whole before it is written back.
      float v[N];
      for (int k = 0; k < N; ++k) v[k] = row[k] + wr[k] * c;
      for (int k = 0; k < N; ++k) row[k] = v[k];
    }
  }
  return StatusOk;
}

}  // namespace

StatusCode pxliSRHNInitAlloc_PSF2x2(SRHNState** ppState, const float* pPsf, int numPSF) {
  return create<2>(ppState, pPsf, numPSF);
}

StatusCode pxliSRHNInitAlloc_PSF3x3(SRHNState** ppState, const float* pPsf, int numPSF) {
  return create<3>(ppState, pPsf, numPSF);
}

// Both free functions share release, which does not look at the kernel size.
StatusCode pxliSRHNFree_PSF2x2(SRHNState* pState) { return release(pState); }

StatusCode pxliSRHNFree_PSF3x3(SRHNState* pState) { return release(pState); }

// The type of pLowRes selects the template's Sample; the 8-bit and 16-bit variants otherwise run
// the same code.
StatusCode pxliSRHNCalcResidual_PSF2x2_8u32f_C1R(const float* pSrc, int srcStep,
                                                 const uint8_t* pLowRes, const int* pOffsets,
                                                 const uint16_t* pPsfIndices, float* pResiduals,
                                                 int len, const SRHNState* pState) {
  return residual<2>(pSrc, srcStep, pLowRes, pOffsets, pPsfIndices, pResiduals, len, pState);
}

StatusCode pxliSRHNCalcResidual_PSF2x2_16u32f_C1R(const float* pSrc, int srcStep,
                                                  const uint16_t* pLowRes, const int* pOffsets,
                                                  const uint16_t* pPsfIndices, float* pResiduals,
                                                  int len, const SRHNState* pState) {
  return residual<2>(pSrc, srcStep, pLowRes, pOffsets, pPsfIndices, pResiduals, len, pState);
}

StatusCode pxliSRHNCalcResidual_PSF3x3_8u32f_C1R(const float* pSrc, int srcStep,
                                                 const uint8_t* pLowRes, const int* pOffsets,
                                                 const uint16_t* pPsfIndices, float* pResiduals,
                                                 int len, const SRHNState* pState) {
  return residual<3>(pSrc, srcStep, pLowRes, pOffsets, pPsfIndices, pResiduals, len, pState);
}

StatusCode pxliSRHNCalcResidual_PSF3x3_16u32f_C1R(const float* pSrc, int srcStep,
                                                  const uint16_t* pLowRes, const int* pOffsets,
                                                  const uint16_t* pPsfIndices, float* pResiduals,
                                                  int len, const SRHNState* pState) {
  return residual<3>(pSrc, srcStep, pLowRes, pOffsets, pPsfIndices, pResiduals, len, pState);
}

// Takes the same offsets and kernel indices as the residual step, so that each residual returns to
// the pixels it was predicted from.
StatusCode pxliSRHNUpdateGradient_PSF2x2_32f_C1R(float* pGrad, int gradStep, const int* pOffsets,
                                                 const uint16_t* pPsfIndices,
                                                 const float* pResiduals,
                                                 const uint8_t* pWeightIndices, int len,
                                                 const float* pWeights, const SRHNState* pState) {
  return gradient<2>(pGrad, gradStep, pOffsets, pPsfIndices, pResiduals, pWeightIndices, len,
                     pWeights, pState);
}

StatusCode pxliSRHNUpdateGradient_PSF3x3_32f_C1R(float* pGrad, int gradStep, const int* pOffsets,
                                                 const uint16_t* pPsfIndices,
                                                 const float* pResiduals,
                                                 const uint8_t* pWeightIndices, int len,
                                                 const float* pWeights, const SRHNState* pState) {
  return gradient<3>(pGrad, gradStep, pOffsets, pPsfIndices, pResiduals, pWeightIndices, len,
                     pWeights, pState);
}
