// What the band drivers need to know of each element-type form: the row,
// column and fused kernel tables, the step units the kernels take, the
// pipeline scratch queries, the cache rule and the constant border row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/align.h"
#include "core/border_index.h"
#include "core/checks.h"
#include "core/pxl_internal.h"
#include "core/row_ring.h"
#include "core/saturate.h"
#include "core/threads.h"
#include "filter/border/kernel_tables.h"

namespace pxl::border {

// 1 (ordinary stores) when the band is small against the largest cache: its
// pixel count below the cache size shifted right by `shift`. The product is
// taken in 64 bits; the flag never changes a value, only the store kind.
inline int bandCacheFlag(RoiSize band, int shift) {
  const int64_t pixels = static_cast<int64_t>(band.width) * band.height;
  return pixels < static_cast<int64_t>(owncvGetCacheSize() >> shift) ? 1 : 0;
}

// The pipeline queries cannot fail for a band of a region whose filter query
// succeeded; a failure leaves 0.
template <class Query>
int64_t pipelineBytes(Query q, RoiSize roi, int k) {
  int bytes = 0;
  return q(roi, k, &bytes) == StatusOk ? bytes : 0;
}

struct Form32f {
  using Src = float;
  using Row = float;
  using Dst = float;
  using Tap = float;
  static constexpr int kCacheShift = 3;
  static constexpr int kRowAlign = 4;  // elements per 16 bytes
  static int64_t rowPipe(RoiSize r, int n) {
    return pipelineBytes(pxliFilterRowBorderPipelineGetBufferSize_32f_C1R, r, n);
  }
  static int64_t colPipe(RoiSize r, int m) {
    return pipelineBytes(pxliFilterColumnPipelineGetBufferSize_32f_C1R, r, m);
  }
  static void row(int slot, const Src* src, Row** dst, uint8_t* scratch, int srcStep, int anchor,
                  RoiSize roi, int border, Src v) {
    owntabRow_32f[slot](src, dst, scratch, srcStep / 4, anchor, roi, border, v);
  }
  static void column(int slot, Row* const* rows, Dst* dst, int dstStep, RoiSize roi,
                     uint8_t* scratch, int cacheFlag, int) {
    owntabColumn_32f[slot](rows, dst, dstStep / 4, roi, scratch, cacheFlag);
  }
  static void fused(int slot, const Src* src, int srcStep, Dst* dst, int dstStep, Row** rows,
                    uint8_t* scratch, RoiSize roi, int border, Src v, int cacheFlag) {
    owntabRowColumn_32f[slot](src, srcStep / 4, dst, dstStep / 4, rows,
                              alignUpPtr<float>(scratch, 4), 1, roi, border, v, cacheFlag);
  }
  // Tap sum (small integers: exact in any order) times the value.
  static Row constant(const Tap* taps, int n, Src v) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += taps[i];
    return s * v;
  }
};

// 8-bit sources: int16 rows from owntabRow_8u16s.
struct Form8uRows {
  using Src = uint8_t;
  using Row = int16_t;
  using Tap = int16_t;
  static constexpr int kCacheShift = 1;
  static constexpr int kRowAlign = 8;
  static int64_t rowPipe(RoiSize r, int n) {
    return pipelineBytes(pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R, r, n);
  }
  static void row(int slot, const Src* src, Row** dst, uint8_t* scratch, int srcStep, int anchor,
                  RoiSize roi, int border, Src v) {
    owntabRow_8u16s[slot](src, dst, scratch, srcStep, anchor, roi, border, v);
  }
  static Row constant(const Tap* taps, int n, Src v) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += taps[i];
    return pxl::saturate<Row>(s * static_cast<int>(v));
  }
};

struct Form8u16s : Form8uRows {
  using Dst = int16_t;
  static int64_t colPipe(RoiSize r, int m) {
    return pipelineBytes(pxliFilterColumnPipelineGetBufferSize_16s_C1R, r, m);
  }
  static void column(int slot, Row* const* rows, Dst* dst, int dstStep, RoiSize roi,
                     uint8_t* scratch, int cacheFlag, int) {
    owntabColumn_8u16s[slot](rows, dst, dstStep / 2, roi, scratch, cacheFlag);
  }
  static void fused(int slot, const Src* src, int srcStep, Dst* dst, int dstStep, Row** rows,
                    uint8_t* scratch, RoiSize roi, int border, Src v, int cacheFlag) {
    owntabRowColumn_8u16s[slot](src, srcStep, dst, dstStep / 2, rows, scratch, 1, roi, border, v,
                                cacheFlag);
  }
};

struct Form8u8s : Form8uRows {
  using Dst = int8_t;
  static int64_t colPipe(RoiSize r, int m) {
    return pipelineBytes(pxliFilterColumnPipelineGetBufferSize_16s8s_C1R, r, m);
  }
  static void column(int slot, Row* const* rows, Dst* dst, int dstStep, RoiSize roi,
                     uint8_t* scratch, int cacheFlag, int divisor) {
    owntabColumn_8u8s[slot](rows, dst, dstStep, roi, divisor, scratch, cacheFlag);
  }
};

struct Form8u : Form8uRows {
  using Dst = uint8_t;
  static int64_t colPipe(RoiSize r, int m) {
    return pipelineBytes(pxliFilterColumnPipelineGetBufferSize_16s8u_C1R, r, m);
  }
  static void column(int slot, Row* const* rows, Dst* dst, int dstStep, RoiSize roi,
                     uint8_t* scratch, int cacheFlag, int) {
    owntabColumn_8u[slot](rows, dst, dstStep, roi, scratch, cacheFlag);
  }
};

// Source row r of a band (r may lie above or below it).
template <class T>
const T* srcRow(const T* p, int step, int64_t r) {
  return pxl::rowAt(p, step, r);
}

// The rows of a band that starts pSrc and lies in the region pSrcImage of
// imageSize, under the vertical border type and flags of borderType.
template <class T>
pxl::BandRows bandRows(const T* pSrc, int srcStep, RoiSize roi, int borderType, const T* pSrcImage,
                       RoiSize imageSize) {
  const int64_t first =
      (reinterpret_cast<const uint8_t*>(pSrc) - reinterpret_cast<const uint8_t*>(pSrcImage)) /
      srcStep;
  return pxl::BandRows{roi.height, pxl::borderTypeOf(borderType), pxl::columnInMemory(borderType),
                       first, imageSize.height};
}

}  // namespace pxl::border
