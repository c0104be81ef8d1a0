// Opening, closing, top-hat, black-hat and morphological gradient: two flat
// passes through a temporary image held in the state; the differences whose
// negative values become 0 are taken as the second pass finishes its rows.
#include "core/pxl_internal.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/align.h"
#include "core/checks.h"
#include "core/lanes.h"
#include "core/scratch.h"
#include "core/size_math.h"
#include "core/team.h"
#include "morphology/morph/flat_morph.h"
#include "morphology/morph/morph_state.h"
#include "morphology/morph/square3.h"

// A 32-byte header; the two flat states and the temporary image follow it in
// caller memory, or are blocks of their own when allocated.
struct MorphAdvState {
  MorphState* pMaskState;       // the mask as given, the caller's anchor
  MorphState* pReflectedState;  // the mask turned by 180 degrees, its anchor turned too
  uint8_t* pTemp;               // temporary image, rows pitch(width) bytes apart
  int32_t tempSize;             // bytes of the temporary image of the creation ROI
  int32_t reserved;
};
static_assert(sizeof(MorphAdvState) == 32, "header");

namespace {

using namespace pxl::morph;

// Row bytes of the temporary image, rounded up to 32, and the image's bytes.
template <class T, int CH>
int64_t tempPitch(int width) {
  return pxl::alignUp(static_cast<int64_t>(width) * CH * sizeof(T), 32);
}
template <class T, int CH>
pxl::Bytes tempBytes(RoiSize roi) {
  return (pxl::Bytes(roi.width) * (CH * sizeof(T))).roundedUp(32) * roi.height;
}

void reverseBytes(uint8_t* p, int64_t count) {
  for (int64_t k = 0; k < count / 2; ++k) {
    const uint8_t t = p[k];
    p[k] = p[count - 1 - k];
    p[count - 1 - k] = t;
  }
}

// Builds the turned state from the first one's mask copy, turned in place
// for the build and restored afterwards.
StatusCode buildTurned(const MorphState* first, int type, int ch, int roiWidth, RoiSize maskSize,
                       ImagePoint anchor, MorphState** second, BuildMode mode, bool force) {
  const int64_t count = static_cast<int64_t>(maskSize.width) * maskSize.height;
  const ImagePoint turned{maskSize.width - 1 - anchor.x, maskSize.height - 1 - anchor.y};
  reverseBytes(first->pMaskCopy, count);
  const StatusCode status = buildState(type, ch, roiWidth, first->pMaskCopy, maskSize, turned,
                                       second, nullptr, mode, force);
  reverseBytes(first->pMaskCopy, count);
  return status;
}

template <class T, int CH>
StatusCode advGetSize(RoiSize roi, const uint8_t* pMask, RoiSize maskSize, int* pSize) {
  if (roi.height < 1) return StatusBadSize;
  if (!pSize) return StatusNullPointer;
  int32_t one = 0;
  const StatusCode status =
      buildState(kElementType<T>, CH, roi.width, pMask, maskSize,
                 {maskSize.width / 2, maskSize.height / 2}, nullptr, &one, BuildMode::Size, true);
  if (status != StatusOk) return status;
  return pxl::storeQuery(tempBytes<T, CH>(roi) + pxl::Bytes(2) * one + 96, pSize);
}

template <class T, int CH>
StatusCode advInit(MorphAdvState* pState, RoiSize roi, const uint8_t* pMask, RoiSize maskSize,
                   ImagePoint anchor) {
  if (roi.height < 1) return StatusBadSize;
  if (!pState) return StatusNullPointer;
  const pxl::Bytes temp = tempBytes<T, CH>(roi);
  if (!temp.fitsInt()) return StatusBadSize;
  const int64_t tempSize = temp.value();
  constexpr int type = kElementType<T>;
  MorphState* first = reinterpret_cast<MorphState*>(reinterpret_cast<uint8_t*>(pState) + 32);
  StatusCode status = buildState(type, CH, roi.width, pMask, maskSize, anchor, &first, nullptr,
                                 BuildMode::InPlace, true);
  if (status != StatusOk) return status;
  MorphState* second =
      pxl::alignUpPtr<MorphState>(reinterpret_cast<uint8_t*>(first) + first->stateSize, 32);
  status =
      buildTurned(first, type, CH, roi.width, maskSize, anchor, &second, BuildMode::InPlace, true);
  if (status != StatusOk) return status;
  pState->pMaskState = first;
  pState->pReflectedState = second;
  pState->pTemp = pxl::alignUpPtr(reinterpret_cast<uint8_t*>(second) + second->stateSize, 32);
  pState->tempSize = static_cast<int32_t>(tempSize);
  pState->reserved = 0;
  return StatusOk;
}

template <class T, int CH>
StatusCode advInitAlloc(MorphAdvState** ppState, RoiSize roi, const uint8_t* pMask,
                        RoiSize maskSize, ImagePoint anchor) {
  if (!ppState) return StatusNullPointer;
  constexpr int type = kElementType<T>;
  MorphState* first = nullptr;
  StatusCode status = buildState(type, CH, roi.width, pMask, maskSize, anchor, &first, nullptr,
                                 BuildMode::Allocate, false);
  if (status != StatusOk) return status;
  MorphState* second = nullptr;
  status = buildTurned(first, type, CH, roi.width, maskSize, anchor, &second, BuildMode::Allocate,
                       false);
  if (status != StatusOk) {
    pxlsFree(first);
    return status;
  }
  const pxl::Bytes tempCount = tempBytes<T, CH>(roi);
  const int64_t tempSize = tempCount.value();
  uint8_t* temp = nullptr;
  MorphAdvState* header = nullptr;
  if (tempCount.overflowed() || tempSize > INT32_MAX) {
    status = StatusBadSize;
  } else {
    temp = pxlsMalloc_8u(static_cast<int>(tempSize));  // a height below 1 gives null
    if (temp) header = reinterpret_cast<MorphAdvState*>(pxlsMalloc_8u(sizeof(MorphAdvState)));
    if (!header) status = StatusNoMemory;
  }
  if (status != StatusOk) {
    pxlsFree(first);
    pxlsFree(second);
    pxlsFree(temp);
    return status;
  }
  *header = MorphAdvState{first, second, temp, static_cast<int32_t>(tempSize), 0};
  *ppState = header;
  return StatusOk;
}

using Adv = square3::Composite;

// The difference a - b of two images' rows with negative differences 0
// (floats: computed, then every result but one above 0, NaN and -0
// included, becomes +0),
// where a is the destination row (kDstFirst) or the other image's row and b
// the other: the subtraction the advanced forms end with, done on each band
// of destination rows as the last flat pass finishes it.
template <class T, int CH, bool kDstFirst>
struct DifferenceRows {
  const T* other;
  int otherStep;
  T* dst;
  int dstStep;
  int width;
  int height;
  // Rows ahead whose other-image lines are fetched as a row is swept: the
  // destination rows come straight from the filter's cache, but the other
  // image was last read a whole pass ago and would stall every load.
  static constexpr int kAhead = 4;

  static T one(T a, T b) {
    if constexpr (std::is_same_v<T, float>) {
      const float d = a - b;
      return d > 0.0f ? d : 0.0f;
    } else {
      return a > b ? static_cast<T>(a - b) : T{0};
    }
  }
  static void run(void* ctx, int y0, int y1) {
    using L = pxl::Lanes<T>;
    const auto* c = static_cast<const DifferenceRows*>(ctx);
    const int64_t n = static_cast<int64_t>(c->width) * CH;
    for (int y = y0; y < y1; ++y) {
      T* d = pxl::rowAt(c->dst, c->dstStep, y);
      const T* o = pxl::rowAt(c->other, c->otherStep, y);
      const T* a = kDstFirst ? d : o;
      const T* b = kDstFirst ? o : d;
      const T* ahead =
          y + kAhead < c->height ? pxl::rowAt(c->other, c->otherStep, y + kAhead) : nullptr;
      constexpr int64_t kLine = 64 / static_cast<int64_t>(sizeof(T));
      int64_t i = 0;
      for (; i + L::kCount <= n; i += L::kCount) {
        if (ahead && i % kLine == 0)
          _mm_prefetch(reinterpret_cast<const char*>(ahead + i), _MM_HINT_T0);
        if constexpr (std::is_same_v<T, float>) {
          const __m128 r = L::sub(L::load(a + i), L::load(b + i));
          L::store(d + i, L::max(r, L::zero()));  // r > 0 ? r : +0
        } else {
          L::store(d + i, L::subs(L::load(a + i), L::load(b + i)));
        }
      }
      for (; i < n; ++i) d[i] = one(a[i], b[i]);
    }
  }
};

template <class T, int CH, Adv op>
StatusCode advanced(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int borderType,
                    MorphAdvState* pState) {
  const StatusCode checked =
      checkCall<T, CH>(pSrc, srcStep, pDst, dstStep, roi, borderType, pState);
  if (checked != StatusOk) return checked;
  const MorphState* s1 = pState->pMaskState;
  const MorphState* s2 = pState->pReflectedState;
  if (!stateFits(s1, kElementType<T>, CH) || !stateFits(s2, kElementType<T>, CH))
    return StatusBadArgument;
  const int64_t P = tempPitch<T, CH>(roi.width);
  const pxl::Bytes need = pxl::Bytes(roi.height) * P;
  if (roi.width > s1->maxRoiWidth || !need.fitsInt() || need.value() > pState->tempSize)
    return StatusBadSize;

  // The centred 3x3 square runs its passes row by row in a few rows of the
  // temporary image, which measured faster than two filter passes over
  // whole images for every composite: bytes on the register road, floats in
  // steps of two rows with each value formed as the filter forms it.
  const int64_t tempRows = pState->tempSize / P;
  if (square3::isCentredSquare(s1) && square3::isCentredSquare(s2) && square3::roiFits(roi) &&
      (!std::is_integral_v<T> || square3::registerRoad<T, CH>(roi)) &&
      tempRows >= (std::is_integral_v<T> ? square3::kRingRows : square3::floatRows(op)) &&
      !square3::overlap<T, CH>(pSrc, srcStep, pDst, dstStep, roi)) {
    square3::composite<T, CH, op>(pSrc, srcStep, pDst, dstStep, roi, pState->pTemp, P, tempRows);
    return StatusOk;
  }

  T* temp = reinterpret_cast<T*>(pState->pTemp);
  const int tp = static_cast<int>(P);
  constexpr int B = BorderReplicate;
  // The first pass's result is read again at once: it stays in the cache.
  const pxl::minmax::RowsDone keep{nullptr, nullptr, true};
  StatusCode st = StatusOk;
  if constexpr (op == Adv::Open || op == Adv::Close) {
    using First = std::conditional_t<op == Adv::Open, Erode, Dilate>;
    using Second = std::conditional_t<op == Adv::Open, Dilate, Erode>;
    st = flatMorph<T, CH, First>(pSrc, srcStep, temp, tp, roi, B, s1, keep);
    if (st == StatusOk) st = flatMorph<T, CH, Second>(temp, tp, pDst, dstStep, roi, B, s2);
    return st;
  } else {
    // The last pass and its subtraction: top-hat src - open(src), black-hat
    // close(src) - src, gradient dilate(src) - erode(src).
    using First = std::conditional_t<op == Adv::Tophat, Erode, Dilate>;
    using Second = std::conditional_t<op == Adv::Tophat, Dilate, Erode>;
    const MorphState* second = op == Adv::Gradient ? s1 : s2;
    const T* secondSrc = op == Adv::Gradient ? pSrc : temp;
    const int secondStep = op == Adv::Gradient ? srcStep : tp;
    using SecondOp = std::conditional_t<op == Adv::Gradient, Dilate, Second>;
    using FirstOp = std::conditional_t<op == Adv::Gradient, Erode, First>;
    const T* other = op == Adv::Gradient ? temp : pSrc;
    const int otherStep = op == Adv::Gradient ? tp : srcStep;
    constexpr bool kDstFirst = op != Adv::Tophat;
    DifferenceRows<T, CH, kDstFirst> diff{other, otherStep, pDst, dstStep, roi.width, roi.height};
    st = flatMorph<T, CH, FirstOp>(pSrc, srcStep, temp, tp, roi, B, s1, keep);
    if (st != StatusOk) return st;
    if (rowsDoneAsFinished(second)) {
      const pxl::minmax::RowsDone done{DifferenceRows<T, CH, kDstFirst>::run, &diff, true};
      return flatMorph<T, CH, SecondOp>(secondSrc, secondStep, pDst, dstStep, roi, B, second, done);
    }
    st = flatMorph<T, CH, SecondOp>(secondSrc, secondStep, pDst, dstStep, roi, B, second, keep);
    if (st != StatusOk) return st;
    pxl::forEachStripe(pxl::teamRequest(), roi.height, [&](const pxl::Stripe& s) {
      DifferenceRows<T, CH, kDstFirst>::run(&diff, s.firstRow, s.firstRow + s.rows);
    });
    return StatusOk;
  }
}

}  // namespace

#define PXL_ADV_GET_SIZE(NAME, T, CH)                                                    \
  StatusCode NAME(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize, int* pSize) { \
    return advGetSize<T, CH>(roiSize, pMask, maskSize, pSize);                           \
  }
#define PXL_ADV_INIT(NAME, T, CH)                                                                 \
  StatusCode NAME(MorphAdvState* pState, RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize, \
                  ImagePoint anchor) {                                                            \
    return advInit<T, CH>(pState, roiSize, pMask, maskSize, anchor);                              \
  }
#define PXL_ADV_INIT_ALLOC(NAME, T, CH)                                           \
  StatusCode NAME(MorphAdvState** ppState, RoiSize roiSize, const uint8_t* pMask, \
                  RoiSize maskSize, ImagePoint anchor) {                          \
    return advInitAlloc<T, CH>(ppState, roiSize, pMask, maskSize, anchor);        \
  }
#define PXL_ADV_OP(NAME, OP, T, CH)                                                             \
  StatusCode NAME(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize,            \
                  BorderType borderType, MorphAdvState* pState) {                               \
    return advanced<T, CH, Adv::OP>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pState); \
  }
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_8u_C1R, uint8_t, 1)
PXL_ADV_INIT(pxliMorphAdvInit_8u_C1R, uint8_t, 1)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_8u_C1R, uint8_t, 1)
PXL_ADV_OP(pxliMorphOpenBorder_8u_C1R, Open, uint8_t, 1)
PXL_ADV_OP(pxliMorphCloseBorder_8u_C1R, Close, uint8_t, 1)
PXL_ADV_OP(pxliMorphTophatBorder_8u_C1R, Tophat, uint8_t, 1)
PXL_ADV_OP(pxliMorphBlackhatBorder_8u_C1R, Blackhat, uint8_t, 1)
PXL_ADV_OP(pxliMorphGradientBorder_8u_C1R, Gradient, uint8_t, 1)
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_8u_C3R, uint8_t, 3)
PXL_ADV_INIT(pxliMorphAdvInit_8u_C3R, uint8_t, 3)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_8u_C3R, uint8_t, 3)
PXL_ADV_OP(pxliMorphOpenBorder_8u_C3R, Open, uint8_t, 3)
PXL_ADV_OP(pxliMorphCloseBorder_8u_C3R, Close, uint8_t, 3)
PXL_ADV_OP(pxliMorphTophatBorder_8u_C3R, Tophat, uint8_t, 3)
PXL_ADV_OP(pxliMorphBlackhatBorder_8u_C3R, Blackhat, uint8_t, 3)
PXL_ADV_OP(pxliMorphGradientBorder_8u_C3R, Gradient, uint8_t, 3)
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_8u_C4R, uint8_t, 4)
PXL_ADV_INIT(pxliMorphAdvInit_8u_C4R, uint8_t, 4)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_8u_C4R, uint8_t, 4)
PXL_ADV_OP(pxliMorphOpenBorder_8u_C4R, Open, uint8_t, 4)
PXL_ADV_OP(pxliMorphCloseBorder_8u_C4R, Close, uint8_t, 4)
PXL_ADV_OP(pxliMorphTophatBorder_8u_C4R, Tophat, uint8_t, 4)
PXL_ADV_OP(pxliMorphBlackhatBorder_8u_C4R, Blackhat, uint8_t, 4)
PXL_ADV_OP(pxliMorphGradientBorder_8u_C4R, Gradient, uint8_t, 4)
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_32f_C1R, float, 1)
PXL_ADV_INIT(pxliMorphAdvInit_32f_C1R, float, 1)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_32f_C1R, float, 1)
PXL_ADV_OP(pxliMorphOpenBorder_32f_C1R, Open, float, 1)
PXL_ADV_OP(pxliMorphCloseBorder_32f_C1R, Close, float, 1)
PXL_ADV_OP(pxliMorphTophatBorder_32f_C1R, Tophat, float, 1)
PXL_ADV_OP(pxliMorphBlackhatBorder_32f_C1R, Blackhat, float, 1)
PXL_ADV_OP(pxliMorphGradientBorder_32f_C1R, Gradient, float, 1)
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_32f_C3R, float, 3)
PXL_ADV_INIT(pxliMorphAdvInit_32f_C3R, float, 3)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_32f_C3R, float, 3)
PXL_ADV_OP(pxliMorphOpenBorder_32f_C3R, Open, float, 3)
PXL_ADV_OP(pxliMorphCloseBorder_32f_C3R, Close, float, 3)
PXL_ADV_OP(pxliMorphTophatBorder_32f_C3R, Tophat, float, 3)
PXL_ADV_OP(pxliMorphBlackhatBorder_32f_C3R, Blackhat, float, 3)
PXL_ADV_OP(pxliMorphGradientBorder_32f_C3R, Gradient, float, 3)
PXL_ADV_GET_SIZE(pxliMorphAdvGetSize_32f_C4R, float, 4)
PXL_ADV_INIT(pxliMorphAdvInit_32f_C4R, float, 4)
PXL_ADV_INIT_ALLOC(pxliMorphAdvInitAlloc_32f_C4R, float, 4)
PXL_ADV_OP(pxliMorphOpenBorder_32f_C4R, Open, float, 4)
PXL_ADV_OP(pxliMorphCloseBorder_32f_C4R, Close, float, 4)
PXL_ADV_OP(pxliMorphTophatBorder_32f_C4R, Tophat, float, 4)
PXL_ADV_OP(pxliMorphBlackhatBorder_32f_C4R, Blackhat, float, 4)
PXL_ADV_OP(pxliMorphGradientBorder_32f_C4R, Gradient, float, 4)
#undef PXL_ADV_OP
#undef PXL_ADV_INIT_ALLOC
#undef PXL_ADV_INIT
#undef PXL_ADV_GET_SIZE

StatusCode pxliMorphAdvFree(MorphAdvState* pState) {
  if (!pState) return StatusNullPointer;
  pxlsFree(pState->pMaskState);
  pxlsFree(pState->pReflectedState);
  pxlsFree(pState->pTemp);
  pxlsFree(pState);
  return StatusOk;
}
