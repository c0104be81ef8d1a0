// The twenty-nine fixed-kernel border filters behind one call signature, with
// their queries, and the images the border tests run them on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_border.h"

namespace bordertest {

using refborder::Filter;

enum class Type { F32, U16S, U8S, U8 };

struct Export {
  const char* name;
  Filter filter;
  Type type;
  bool hasMask;
};

inline const std::vector<Export>& exports() {
  static const std::vector<Export> all = {
      {"Laplacian_32f", Filter::Laplacian, Type::F32, true},
      {"Laplacian_8u16s", Filter::Laplacian, Type::U16S, true},
      {"Laplacian_8u8s", Filter::Laplacian, Type::U8S, true},
      {"Lowpass_32f", Filter::Lowpass, Type::F32, true},
      {"Lowpass_8u", Filter::Lowpass, Type::U8, true},
      {"ScharrHoriz_32f", Filter::ScharrHoriz, Type::F32, false},
      {"ScharrHoriz_8u16s", Filter::ScharrHoriz, Type::U16S, false},
      {"ScharrHoriz_8u8s", Filter::ScharrHoriz, Type::U8S, false},
      {"ScharrVert_32f", Filter::ScharrVert, Type::F32, false},
      {"ScharrVert_8u16s", Filter::ScharrVert, Type::U16S, false},
      {"ScharrVert_8u8s", Filter::ScharrVert, Type::U8S, false},
      {"SobelCross_32f", Filter::SobelCross, Type::F32, true},
      {"SobelCross_8u16s", Filter::SobelCross, Type::U16S, true},
      {"SobelCross_8u8s", Filter::SobelCross, Type::U8S, true},
      {"SobelHoriz_32f", Filter::SobelHoriz, Type::F32, true},
      {"SobelHoriz_8u16s", Filter::SobelHoriz, Type::U16S, true},
      {"SobelHoriz_8u8s", Filter::SobelHoriz, Type::U8S, true},
      {"SobelVert_32f", Filter::SobelVert, Type::F32, true},
      {"SobelVert_8u16s", Filter::SobelVert, Type::U16S, true},
      {"SobelVert_8u8s", Filter::SobelVert, Type::U8S, true},
      {"SobelNegVert_32f", Filter::SobelNegVert, Type::F32, true},
      {"SobelNegVert_8u16s", Filter::SobelNegVert, Type::U16S, true},
      {"SobelNegVert_8u8s", Filter::SobelNegVert, Type::U8S, true},
      {"SobelHorizSecond_32f", Filter::SobelHorizSecond, Type::F32, true},
      {"SobelHorizSecond_8u16s", Filter::SobelHorizSecond, Type::U16S, true},
      {"SobelHorizSecond_8u8s", Filter::SobelHorizSecond, Type::U8S, true},
      {"SobelVertSecond_32f", Filter::SobelVertSecond, Type::F32, true},
      {"SobelVertSecond_8u16s", Filter::SobelVertSecond, Type::U16S, true},
      {"SobelVertSecond_8u8s", Filter::SobelVertSecond, Type::U8S, true},
  };
  return all;
}

inline int srcSize(Type t) { return t == Type::F32 ? 4 : 1; }
inline int dstSize(Type t) { return t == Type::F32 ? 4 : t == Type::U16S ? 2 : 1; }

// Every export with untyped pointers; value is the border value (converted
// to the source type), divisor is passed to the 8s forms only.
inline StatusCode call(const Export& e, const void* src, int srcStep, void* dst, int dstStep,
                       RoiSize roi, int mask, int border, double value, int divisor,
                       uint8_t* buf) {
  const float* sf = static_cast<const float*>(src);
  const uint8_t* s8 = static_cast<const uint8_t*>(src);
  float* df = static_cast<float*>(dst);
  int16_t* d16 = static_cast<int16_t*>(dst);
  int8_t* d8s = static_cast<int8_t*>(dst);
  const float vf = static_cast<float>(value);
  const uint8_t v8 = static_cast<uint8_t>(value);
#define PXL_BY_TYPE(F)                                                                        \
  switch (e.type) {                                                                           \
    case Type::F32: return pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi, mask, \
                                                         border, vf, buf);                    \
    case Type::U16S: return pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi,   \
                                                            mask, border, v8, buf);           \
    case Type::U8S: return pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8s, dstStep, roi,     \
                                                          mask, border, v8, divisor, buf);    \
    default: return -1000;                                                                    \
  }
#define PXL_SCHARR(F)                                                                          \
  switch (e.type) {                                                                            \
    case Type::F32: return pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi,        \
                                                         border, vf, buf);                     \
    case Type::U16S: return pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi,    \
                                                            border, v8, buf);                  \
    case Type::U8S: return pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8s, dstStep, roi,      \
                                                          border, v8, divisor, buf);           \
    default: return -1000;                                                                     \
  }
  switch (e.filter) {
    case Filter::Laplacian: PXL_BY_TYPE(Laplacian)
    case Filter::SobelCross: PXL_BY_TYPE(SobelCross)
    case Filter::SobelHoriz: PXL_BY_TYPE(SobelHoriz)
    case Filter::SobelVert: PXL_BY_TYPE(SobelVert)
    case Filter::SobelNegVert: PXL_BY_TYPE(SobelNegVert)
    case Filter::SobelHorizSecond: PXL_BY_TYPE(SobelHorizSecond)
    case Filter::SobelVertSecond: PXL_BY_TYPE(SobelVertSecond)
    case Filter::ScharrHoriz: PXL_SCHARR(ScharrHoriz)
    case Filter::ScharrVert: PXL_SCHARR(ScharrVert)
    case Filter::Lowpass:
      if (e.type == Type::F32)
        return pxliFilterLowpassBorder_32f_C1R(sf, srcStep, df, dstStep, roi, mask, border, vf,
                                               buf);
      return pxliFilterLowpassBorder_8u_C1R(s8, srcStep, static_cast<uint8_t*>(dst), dstStep,
                                            roi, mask, border, v8, buf);
  }
#undef PXL_BY_TYPE
#undef PXL_SCHARR
  return -1000;
}

inline StatusCode query(const Export& e, RoiSize roi, int mask, int* size) {
#define PXL_QUERY(F)                                                                        \
  if (e.type == Type::F32) return pxliFilter##F##GetBufferSize_32f_C1R(roi, mask, size);     \
  if (e.type == Type::U16S) return pxliFilter##F##GetBufferSize_8u16s_C1R(roi, mask, size);  \
  return pxliFilter##F##GetBufferSize_8u8s_C1R(roi, mask, size);
#define PXL_SCHARR_QUERY(F)                                                          \
  if (e.type == Type::F32) return pxliFilter##F##GetBufferSize_32f_C1R(roi, size);    \
  if (e.type == Type::U16S) return pxliFilter##F##GetBufferSize_8u16s_C1R(roi, size); \
  return pxliFilter##F##GetBufferSize_8u8s_C1R(roi, size);
  switch (e.filter) {
    case Filter::Laplacian: PXL_QUERY(Laplacian)
    case Filter::Lowpass:
      if (e.type == Type::F32) return pxliFilterLowpassGetBufferSize_32f_C1R(roi, mask, size);
      return pxliFilterLowpassGetBufferSize_8u_C1R(roi, mask, size);
    case Filter::ScharrHoriz: PXL_SCHARR_QUERY(ScharrHoriz)
    case Filter::ScharrVert: PXL_SCHARR_QUERY(ScharrVert)
    case Filter::SobelCross: PXL_QUERY(SobelCross)
    case Filter::SobelHoriz: PXL_QUERY(SobelHoriz)
    case Filter::SobelVert: PXL_QUERY(SobelVert)
    case Filter::SobelNegVert: PXL_QUERY(SobelNegVert)
    case Filter::SobelHorizSecond: PXL_QUERY(SobelHorizSecond)
    case Filter::SobelVertSecond: PXL_QUERY(SobelVertSecond)
  }
#undef PXL_QUERY
#undef PXL_SCHARR_QUERY
  return -1000;
}

// Random bytes over a whole work buffer, quickly: one random block repeated.
inline void garbage(uint8_t* p, size_t bytes, uint32_t seed) {
  const size_t block = bytes < 4093 ? bytes : 4093;
  pxltest::fillGarbage(p, block, seed);
  for (size_t i = block; i < bytes; i += block) std::memcpy(p + i, p, std::min(block, bytes - i));
}

// A source image with `margin` pixels of readable memory on every side of
// the region (0: the region touches the guard pages), a destination with
// padding between rows, and odd steps where the type allows them.
struct Case {
  const Export& e;
  int W, H, margin;
  pxltest::GuardedImage<uint8_t> src, dst;
  int srcStep, dstStep;

  static int srcStepFor(const Export& e, int W, int margin) {
    return (W + 2 * margin) * srcSize(e.type) + (e.type == Type::F32 ? 4 : 3);
  }
  static int dstStepFor(const Export& e, int W) {
    return W * dstSize(e.type) + (e.type == Type::F32 ? 12 : e.type == Type::U16S ? 6 : 5);
  }
  Case(const Export& ex, int w, int h, int m, uint32_t seed)
      : e(ex), W(w), H(h), margin(m),
        src((W + 2 * m) * srcSize(ex.type), H + 2 * m, 1, srcStepFor(ex, w, m)),
        dst(W * dstSize(ex.type), H, 1, dstStepFor(ex, w)),
        srcStep(src.step()), dstStep(dst.step()) {
    if (e.type == Type::F32) {
      for (int y = 0; y < H + 2 * m; ++y)
        pxltest::fillRandom(reinterpret_cast<float*>(src.row(y)), W + 2 * m, seed * 131 + y,
                            -100.0, 100.0);
    } else {
      pxltest::fillRandom(src, seed);
    }
    for (int y = 0; y < H; ++y) pxltest::fillGarbage(dst.row(y), W * dstSize(e.type), seed + y);
  }
  const uint8_t* roi() const { return src.row(margin) + margin * srcSize(e.type); }
  uint8_t* out() const { return dst.row(0); }
};

}  // namespace bordertest
