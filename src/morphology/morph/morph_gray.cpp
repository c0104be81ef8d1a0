// Grey-scale (non-flat) dilation and erosion of one-channel images: every
// output pixel is the extremum over the whole structuring rectangle of the
// source pixel (coordinates clamped to the ROI) plus the position's value.
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/scratch.h"
#include "morphology/morph/morph_checks.h"
#include "morphology/morph/morph_ops.h"

// The header; the values follow it in the same block.
struct MorphGrayState {
  void* pValues;  // the state's address + kGrayHeaderBytes
  int32_t maskWidth, maskHeight;
  int32_t anchorX, anchorY;
  int32_t roiWidth, roiHeight;  // the largest ROI the state serves
  int32_t elementType;          // ElementType8u (int32 values) or ElementType32f
  // Pads the header to 48 bytes: one 8-byte pointer, seven 4-byte numbers and these three make 8 +
  // 28 + 12.
  int32_t reserved[3];
};

namespace {

using pxl::morph::Dilate;
using pxl::morph::Erode;

constexpr int kGrayHeaderBytes = 48;
// The values start at exactly this offset and the size calculation adds it, so a member added or
// removed must be balanced in reserved or in the constant.
static_assert(sizeof(MorphGrayState) == kGrayHeaderBytes, "header");

// Stored in the state at init and compared on every call, so a state built for one image type is
// refused by the other type's functions.
template <class T>
constexpr int kType = pxl::morph::kElementType<T>;

// The structuring value type of each image type.
template <class T>
using ValueOf = std::conditional_t<std::is_same_v<T, float>, float, int32_t>;

// Both value types take four bytes, so one formula serves 8u and 32f: a 3x3 mask needs 9 * 4 + 48
// = 84 bytes. The ROI is only validated and adds nothing to the size, and pMask is only tested for
// null.
template <class T>
StatusCode graySize(RoiSize roi, const void* pMask, RoiSize mask, int* pSize) {
  if (!pMask || !pSize) return StatusNullPointer;
  if (pxl::badSize(roi) || pxl::badSize(mask)) return StatusBadSize;
  const int64_t size = static_cast<int64_t>(mask.width) * mask.height * 4 + kGrayHeaderBytes;
  if (size > std::numeric_limits<int32_t>::max()) return StatusBadSize;
  *pSize = static_cast<int>(size);
  return StatusOk;
}

// Builds the state in memory the caller provides, which must hold the number of bytes graySize
// reports for the same mask. The values are copied, so pMask may go away afterwards.
template <class T>
StatusCode grayInit(MorphGrayState* pState, RoiSize roi, const ValueOf<T>* pMask, RoiSize mask,
                    ImagePoint anchor) {
  if (!pMask || !pState) return StatusNullPointer;
  int size = 0;
  // Repeats the size checks and also yields the byte count from which the length of the value copy
  // is taken below.
  const StatusCode status = graySize<T>(roi, pMask, mask, &size);
  if (status != StatusOk) return status;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
    return StatusBadAnchor;
  *pState = MorphGrayState{};
  // An absolute address inside the block itself: a state copied bytewise to another place would
  // still point at the values of the first one.
  pState->pValues = reinterpret_cast<uint8_t*>(pState) + kGrayHeaderBytes;
  pState->maskWidth = mask.width;
  pState->maskHeight = mask.height;
  pState->anchorX = anchor.x;
  pState->anchorY = anchor.y;
  pState->roiWidth = roi.width;
  pState->roiHeight = roi.height;
  pState->elementType = kType<T>;
  std::memcpy(pState->pValues, pMask, static_cast<size_t>(size - kGrayHeaderBytes));
  return StatusOk;
}

// The arguments are checked before memory is taken, and *ppState is written only on success, so a
// failing call leaves the caller's pointer as it was.
template <class T>
StatusCode grayInitAlloc(MorphGrayState** ppState, RoiSize roi, const ValueOf<T>* pMask,
                         RoiSize mask, ImagePoint anchor) {
  if (!pMask || !ppState) return StatusNullPointer;
  int size = 0;
  StatusCode status = graySize<T>(roi, pMask, mask, &size);
  if (status != StatusOk) return status;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
    return StatusBadAnchor;
  auto* st = reinterpret_cast<MorphGrayState*>(pxlsMalloc_8u(size));
  if (!st) return StatusNoMemory;
  status = grayInit<T>(st, roi, pMask, mask, anchor);
  // The block is not yet known to the caller here, so it has to be released before the error is
  // returned.
  if (status != StatusOk) {
    pxlsFree(st);
    return status;
  }
  *ppState = st;
  return StatusOk;
}

StatusCode grayFree(MorphGrayState* pState) {
  if (!pState) return StatusNullPointer;
  // Header and values share one block, so a single free releases both. It fits states from
  // grayInitAlloc; memory handed to grayInit stays the caller's to release.
  pxlsFree(pState);
  return StatusOk;
}

// 8u sums: source byte plus the value clamped to -255..255, which keeps
// every result (the clamp to 0..255 decides it either way) and lets the
// sums live in 16-bit lanes.
inline int32_t clampValue(int32_t v) { return v < -255 ? -255 : v > 255 ? 255 : v; }

template <class Op>
struct GrayOps8u {
  // The ends of the byte range can stand in for infinities because finish clamps anyway: a
  // dilation whose sums are all negative gives 0 whether it starts from 0 or lower.
  static int32_t start() { return Op::kIsMax ? 0 : 255; }
  // With s = 200 and v = 1000 the sum is 455 instead of 1200, and finish makes 255 of both. Sums
  // stay within -255..510.
  static int32_t add(uint8_t s, int32_t v) { return s + clampValue(v); }
  static uint8_t finish(int32_t a) { return static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a); }
  static __m128i ext16(__m128i a, __m128i b) {
    return Op::kIsMax ? _mm_max_epi16(a, b) : _mm_min_epi16(a, b);
  }
};

// Computes one output row. Mask position (i, j) reads source pixel (x + i - ax, y + j - ay) for
// both operations, without mirroring the mask for either. Results go straight to dst while later
// pixels and rows still read their source neighbours, so source and destination must not overlap.
template <class T, class Op>
void grayRow(const T* pSrc, int srcStep, T* dst, int y, RoiSize roi, const MorphGrayState* st) {
  using V = ValueOf<T>;
  const V* values = static_cast<const V*>(st->pValues);
  const int W = st->maskWidth, H = st->maskHeight, ax = st->anchorX, ay = st->anchorY;
  // Replicates the top and bottom rows: with ay = 1, mask row 0 at y = 0 asks for row -1 and gets
  // row 0.
  auto srcRow = [&](int j) {
    int sy = y + j - ay;
    sy = sy < 0 ? 0 : sy >= roi.height ? roi.height - 1 : sy;
    return pxl::rowAt(pSrc, srcStep, sy);
  };
  // Scalar path for one pixel, clamping each column it reads. It serves the edges and whatever is
  // too short for a block of 16.
  auto pixel = [&](int x) {
    if constexpr (std::is_same_v<T, float>) {
      float a = Op::template neutral<float>();
      for (int j = 0; j < H; ++j) {
        const float* r = srcRow(j);
        const float* v = values + static_cast<ptrdiff_t>(j) * W;
        for (int i = 0; i < W; ++i) {
          int sx = x + i - ax;
          sx = sx < 0 ? 0 : sx >= roi.width ? roi.width - 1 : sx;
          a = Op::ext(a, r[sx] + v[i]);
        }
      }
      dst[x] = a;
    } else {
      using G = GrayOps8u<Op>;
      int32_t a = G::start();
      for (int j = 0; j < H; ++j) {
        const uint8_t* r = srcRow(j);
        const int32_t* v = values + static_cast<ptrdiff_t>(j) * W;
        for (int i = 0; i < W; ++i) {
          int sx = x + i - ax;
          sx = sx < 0 ? 0 : sx >= roi.width ? roi.width - 1 : sx;
          a = Op::ext(a, G::add(r[sx], v[i]));
        }
      }
      dst[x] = G::finish(a);
    }
  };

  // Pixels whose whole window lies inside the ROI's columns run in vectors.
  const int lo = ax, hi = roi.width - (W - 1 - ax);  // [lo, hi)
  // For a ROI 40 wide, W = 5 and ax = 2, lo is 2 and hi is 38: pixels 0 and 1 are scalar, 2..17
  // and 18..33 run as blocks, and 34..39 are scalar again.
  int x = 0;
  // The second condition matters when the ROI is narrower than the anchor column; without it
  // pixels past the row's end would be written.
  for (; x < lo && x < roi.width; ++x) pixel(x);
  if constexpr (std::is_same_v<T, float>) {
    // The last column a block reads is x + 15 - ax + W - 1, which this condition keeps at or below
    // roi.width - 1. When the mask is wider than the ROI, hi falls too low and no block runs.
    for (; x + 16 <= hi; x += 16) {
      __m128 a[4];
      for (auto& r : a) r = pxl::Lanes<float>::set1(Op::template neutral<float>());
      for (int j = 0; j < H; ++j) {
        // Since x is at least ax here, the offset is never negative and the columns need no
        // clamping; only the rows still do, in srcRow.
        const float* r = srcRow(j) + (x - ax);
        const float* v = values + static_cast<ptrdiff_t>(j) * W;
        for (int i = 0; i < W; ++i) {
          const __m128 vv = pxl::Lanes<float>::set1(v[i]);
          for (int k = 0; k < 4; ++k)
            a[k] = Op::template vext<float>(
                a[k], pxl::Lanes<float>::add(pxl::Lanes<float>::load(r + i + 4 * k), vv));
        }
      }
      for (int k = 0; k < 4; ++k) pxl::Lanes<float>::store(dst + x + 4 * k, a[k]);
    }
  } else {
    using G = GrayOps8u<Op>;
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= hi; x += 16) {
      // Sixteen pixels are held as two registers of eight 16-bit sums, a0 for the low half and a1
      // for the high half.
      __m128i a0 = _mm_set1_epi16(static_cast<int16_t>(G::start())), a1 = a0;
      for (int j = 0; j < H; ++j) {
        const uint8_t* r = srcRow(j) + (x - ax);
        const int32_t* v = values + static_cast<ptrdiff_t>(j) * W;
        for (int i = 0; i < W; ++i) {
          // The clamp must come before the narrowing to 16 bits; a value such as 65536 would
          // otherwise turn into 0.
          const __m128i vv = _mm_set1_epi16(static_cast<int16_t>(clampValue(v[i])));
          const __m128i s = pxl::Lanes<uint8_t>::load(r + i);
          a0 = G::ext16(a0, _mm_add_epi16(_mm_unpacklo_epi8(s, zero), vv));
          a1 = G::ext16(a1, _mm_add_epi16(_mm_unpackhi_epi8(s, zero), vv));
        }
      }
      // The unsigned saturation of the pack does what finish does for one pixel, and it restores
      // the byte order that the two unpacks split.
      pxl::Lanes<uint8_t>::store(dst + x, _mm_packus_epi16(a0, a1));
    }
  }
  // Takes the right edge and the remainder, or all that is left of a ROI too narrow for a block.
  for (; x < roi.width; ++x) pixel(x);
}

template <class T, class Op>
StatusCode grayMorph(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int borderType,
                     const MorphGrayState* st) {
  const StatusCode checked =
      pxl::morph::checkCall<T, 1>(pSrc, srcStep, pDst, dstStep, roi, borderType, st);
  if (checked != StatusOk) return checked;
  // The values are stored untyped, so reading them as the wrong type would turn integer bits into
  // floats or the reverse. The state's null check in checkCall has to come first.
  if (st->elementType != kType<T>) return StatusBadArgument;
  // Smaller ROIs than the one given at init are accepted.
  if (roi.width > st->roiWidth || roi.height > st->roiHeight) return StatusBadSize;
  for (int y = 0; y < roi.height; ++y)
    grayRow<T, Op>(pSrc, srcStep, pxl::rowAt(pDst, dstStep, y), y, roi, st);
  return StatusOk;
}

}  // namespace

#define PXL_GRAY_GET_SIZE(NAME, T)                                                          \
  StatusCode NAME(RoiSize roiSize, const ValueOf<T>* pMask, RoiSize maskSize, int* pSize) { \
    return graySize<T>(roiSize, pMask, maskSize, pSize);                                    \
  }
#define PXL_GRAY_INIT(NAME, T)                                                      \
  StatusCode NAME(MorphGrayState* pState, RoiSize roiSize, const ValueOf<T>* pMask, \
                  RoiSize maskSize, ImagePoint anchor) {                            \
    return grayInit<T>(pState, roiSize, pMask, maskSize, anchor);                   \
  }
#define PXL_GRAY_INIT_ALLOC(NAME, T)                                                  \
  StatusCode NAME(MorphGrayState** ppState, RoiSize roiSize, const ValueOf<T>* pMask, \
                  RoiSize maskSize, ImagePoint anchor) {                              \
    return grayInitAlloc<T>(ppState, roiSize, pMask, maskSize, anchor);               \
  }
#define PXL_GRAY_FREE(NAME) \
  StatusCode NAME(MorphGrayState* pState) { return grayFree(pState); }
// The state is passed on as const and only read, so one state can serve several calls at once.
#define PXL_GRAY_MORPH(NAME, OP, T)                                                     \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,    \
                  BorderType borderType, MorphGrayState* pState) {                      \
    return grayMorph<T, OP>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pState); \
  }
PXL_GRAY_GET_SIZE(pxliMorphGrayGetSize_8u_C1R, uint8_t)
PXL_GRAY_INIT(pxliMorphGrayInit_8u_C1R, uint8_t)
PXL_GRAY_INIT_ALLOC(pxliMorphGrayInitAlloc_8u_C1R, uint8_t)
PXL_GRAY_FREE(pxliMorphGrayFree_8u_C1R)
PXL_GRAY_MORPH(pxliGrayDilateBorder_8u_C1R, Dilate, uint8_t)
PXL_GRAY_MORPH(pxliGrayErodeBorder_8u_C1R, Erode, uint8_t)
PXL_GRAY_GET_SIZE(pxliMorphGrayGetSize_32f_C1R, float)
PXL_GRAY_INIT(pxliMorphGrayInit_32f_C1R, float)
PXL_GRAY_INIT_ALLOC(pxliMorphGrayInitAlloc_32f_C1R, float)
PXL_GRAY_FREE(pxliMorphGrayFree_32f_C1R)
PXL_GRAY_MORPH(pxliGrayDilateBorder_32f_C1R, Dilate, float)
PXL_GRAY_MORPH(pxliGrayErodeBorder_32f_C1R, Erode, float)
#undef PXL_GRAY_MORPH
#undef PXL_GRAY_FREE
#undef PXL_GRAY_INIT_ALLOC
#undef PXL_GRAY_INIT
#undef PXL_GRAY_GET_SIZE
