// The separable pipelines' row passes (with border) and column passes behind
// one call shape each, with their buffer queries: kernels, border values,
// source and destination rows as untyped pointers of the export's types.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/pxl_internal.h"

namespace pipelinetest {

// Puts the row and column passes of the separable pipelines behind one call shape each, so tests
// can loop over element types and channel counts. A test picks an entry with rowExport or
// columnExport, asks queryRow or queryColumn for the buffer size, then hands untyped pointers to
// callRow or callColumn. These cast the pointers by the entry's type alone, so the caller's data
// must really have that element type. Low16s has the same element types as S16 but leads to
// different functions.
enum class RowType { F32, U8S16, S16, Low16s };
enum class ColumnType { F32, S16, S16U8, S16S8, Low16s };

// Every pass's buffer query has the same shape.
using Query = StatusCode (*)(RoiSize, int, int*);

// Holds the query pointer but not the pass itself, because the passes differ in signature; callRow
// chooses the function from type and channels.
struct RowExport {
  const char* name;
  RowType type;
  int channels;
  Query query;
};

// Works like RowExport; type fixes the destination element, while the source rows are float for
// F32 and int16_t for the rest.
struct ColumnExport {
  const char* name;
  ColumnType type;
  int channels;
  Query query;
};

// The table is built on first use and lives until the program ends, so references to its entries
// can be kept. Being local to an inline function, it is one object for all test files that include
// the header.
inline const std::vector<RowExport>& rowExports() {
  static const std::vector<RowExport> all = {
      {"32f_C1R", RowType::F32, 1, pxliFilterRowBorderPipelineGetBufferSize_32f_C1R},
      {"32f_C3R", RowType::F32, 3, pxliFilterRowBorderPipelineGetBufferSize_32f_C3R},
      {"8u16s_C1R", RowType::U8S16, 1, pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R},
      {"8u16s_C3R", RowType::U8S16, 3, pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R},
      {"16s_C1R", RowType::S16, 1, pxliFilterRowBorderPipelineGetBufferSize_16s_C1R},
      {"16s_C3R", RowType::S16, 3, pxliFilterRowBorderPipelineGetBufferSize_16s_C3R},
      {"Low_16s_C1R", RowType::Low16s, 1, pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R},
      {"Low_16s_C3R", RowType::Low16s, 3, pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R},
  };
  return all;
}

// Each type and channel pair must appear once, since columnExport returns the first match.
inline const std::vector<ColumnExport>& columnExports() {
  static const std::vector<ColumnExport> all = {
      {"32f_C1R", ColumnType::F32, 1, pxliFilterColumnPipelineGetBufferSize_32f_C1R},
      {"32f_C3R", ColumnType::F32, 3, pxliFilterColumnPipelineGetBufferSize_32f_C3R},
      {"16s_C1R", ColumnType::S16, 1, pxliFilterColumnPipelineGetBufferSize_16s_C1R},
      {"16s_C3R", ColumnType::S16, 3, pxliFilterColumnPipelineGetBufferSize_16s_C3R},
      {"16s8u_C1R", ColumnType::S16U8, 1, pxliFilterColumnPipelineGetBufferSize_16s8u_C1R},
      {"16s8u_C3R", ColumnType::S16U8, 3, pxliFilterColumnPipelineGetBufferSize_16s8u_C3R},
      {"16s8s_C1R", ColumnType::S16S8, 1, pxliFilterColumnPipelineGetBufferSize_16s8s_C1R},
      {"16s8s_C3R", ColumnType::S16S8, 3, pxliFilterColumnPipelineGetBufferSize_16s8s_C3R},
      {"Low_16s_C1R", ColumnType::Low16s, 1, pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R},
      {"Low_16s_C3R", ColumnType::Low16s, 3, pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R},
  };
  return all;
}

// Searches the table in order. A pair without an entry, such as two channels, ends the program, as
// there is no entry to return a reference to.
inline const RowExport& rowExport(RowType t, int channels) {
  for (const RowExport& e : rowExports())
    if (e.type == t && e.channels == channels) return e;
  std::abort();
}
// Same search and same abort as rowExport, over the column table.
inline const ColumnExport& columnExport(ColumnType t, int channels) {
  for (const ColumnExport& e : columnExports())
    if (e.type == t && e.channels == channels) return e;
  std::abort();
}

// Bytes of one element of the source and of the rows the pass writes.
inline int srcSize(RowType t) { return t == RowType::F32 ? 4 : t == RowType::U8S16 ? 1 : 2; }
// Differs from srcSize for U8S16 alone, where one-byte pixels become two-byte row elements.
inline int rowSize(RowType t) { return t == RowType::F32 ? 4 : 2; }
// Both 8-bit outputs take one byte; S16 and Low16s share the two-byte default.
inline int dstSize(ColumnType t) {
  return t == ColumnType::F32 ? 4 : t == ColumnType::S16U8 || t == ColumnType::S16S8 ? 1 : 2;
}

// rows points at the array of destination row pointers (float* for 32f,
// int16_t* otherwise); values at one border value of the source type (three
// for the three-channel forms); kernel at float taps for 32f, int16 taps
// otherwise; the divisor is passed to the integer forms only.
inline StatusCode callRow(const RowExport& e, const void* src, int srcStep, void* rows, RoiSize roi,
                          const void* kernel, int k, int anchor, int border, const void* values,
                          int divisor, uint8_t* buf) {
  const BorderType bt = border;
  const bool one = e.channels == 1;
  // Handled first because the float form has float rows and taps and takes no divisor; the divisor
  // argument is ignored here.
  if (e.type == RowType::F32) {
    const auto* s = static_cast<const float*>(src);
    auto** d = static_cast<float**>(rows);
    const auto* kn = static_cast<const float*>(kernel);
    const auto* v = static_cast<const float*>(values);
    // The one-channel form takes the border value itself, so values is dereferenced here and must
    // not be null. The three-channel form gets the pointer, and *v is then not evaluated.
    return one ? pxliFilterRowBorderPipeline_32f_C1R(s, srcStep, d, roi, kn, k, anchor, bt, *v, buf)
               : pxliFilterRowBorderPipeline_32f_C3R(s, srcStep, d, roi, kn, k, anchor, bt, v, buf);
  }
  // All remaining types write int16_t rows with int16_t taps, so these casts serve each of them
  // and only the source type still differs.
  auto** d = static_cast<int16_t**>(rows);
  const auto* kn = static_cast<const int16_t*>(kernel);
  if (e.type == RowType::U8S16) {
    const auto* s = static_cast<const uint8_t*>(src);
    const auto* v = static_cast<const uint8_t*>(values);
    return one ? pxliFilterRowBorderPipeline_8u16s_C1R(s, srcStep, d, roi, kn, k, anchor, bt, *v,
                                                       divisor, buf)
               : pxliFilterRowBorderPipeline_8u16s_C3R(s, srcStep, d, roi, kn, k, anchor, bt, v,
                                                       divisor, buf);
  }
  // S16 and Low16s use the same pointer types; only the type tag tells which function is called.
  const auto* s = static_cast<const int16_t*>(src);
  const auto* v = static_cast<const int16_t*>(values);
  if (e.type == RowType::S16)
    return one ? pxliFilterRowBorderPipeline_16s_C1R(s, srcStep, d, roi, kn, k, anchor, bt, *v,
                                                     divisor, buf)
               : pxliFilterRowBorderPipeline_16s_C3R(s, srcStep, d, roi, kn, k, anchor, bt, v,
                                                     divisor, buf);
  // Takes whatever type is left, which is Low16s today; a new RowType without its own branch above
  // would end up here.
  return one ? pxliFilterRowBorderPipeline_Low_16s_C1R(s, srcStep, d, roi, kn, k, anchor, bt, *v,
                                                       divisor, buf)
             : pxliFilterRowBorderPipeline_Low_16s_C3R(s, srcStep, d, roi, kn, k, anchor, bt, v,
                                                       divisor, buf);
}

// Passes the status through unchanged and leaves size to the query, so tests can see whether a
// refused query wrote to it.
inline StatusCode queryRow(const RowExport& e, RoiSize roi, int k, int* size) {
  return e.query(roi, k, size);
}

// rows points at the array of height + k - 1 source row pointers (const
// float* for 32f, const int16_t* otherwise);
// kernel as for the row passes; the divisor goes to the integer forms only.
inline StatusCode callColumn(const ColumnExport& e, const void* rows, void* dst, int dstStep,
                             RoiSize roi, const void* kernel, int k, int divisor, uint8_t* buf) {
  const bool one = e.channels == 1;
  // Must return before the casts below, which treat the source rows as int16_t. The divisor is
  // ignored here as well.
  if (e.type == ColumnType::F32) {
    const auto* const* s = static_cast<const float* const*>(rows);
    auto* d = static_cast<float*>(dst);
    const auto* kn = static_cast<const float*>(kernel);
    return one ? pxliFilterColumnPipeline_32f_C1R(s, d, dstStep, roi, kn, k, buf)
               : pxliFilterColumnPipeline_32f_C3R(s, d, dstStep, roi, kn, k, buf);
  }
  // The integer forms all read int16_t rows and taps, so only the destination needs a cast per
  // case.
  const auto* const* s = static_cast<const int16_t* const*>(rows);
  const auto* kn = static_cast<const int16_t*>(kernel);
  switch (e.type) {
    case ColumnType::S16: {
      auto* d = static_cast<int16_t*>(dst);
      return one ? pxliFilterColumnPipeline_16s_C1R(s, d, dstStep, roi, kn, k, divisor, buf)
                 : pxliFilterColumnPipeline_16s_C3R(s, d, dstStep, roi, kn, k, divisor, buf);
    }
    case ColumnType::S16U8: {
      auto* d = static_cast<uint8_t*>(dst);
      return one ? pxliFilterColumnPipeline_16s8u_C1R(s, d, dstStep, roi, kn, k, divisor, buf)
                 : pxliFilterColumnPipeline_16s8u_C3R(s, d, dstStep, roi, kn, k, divisor, buf);
    }
    case ColumnType::S16S8: {
      auto* d = static_cast<int8_t*>(dst);
      return one ? pxliFilterColumnPipeline_16s8s_C1R(s, d, dstStep, roi, kn, k, divisor, buf)
                 : pxliFilterColumnPipeline_16s8s_C3R(s, d, dstStep, roi, kn, k, divisor, buf);
    }
    case ColumnType::Low16s: {
      auto* d = static_cast<int16_t*>(dst);
      return one ? pxliFilterColumnPipeline_Low_16s_C1R(s, d, dstStep, roi, kn, k, divisor, buf)
                 : pxliFilterColumnPipeline_Low_16s_C3R(s, d, dstStep, roi, kn, k, divisor, buf);
    }
    // Already returned above; naming it keeps the switch complete, so compilers that check enum
    // switches can report a newly added type.
    case ColumnType::F32: break;
  }
  // Reached only when e.type matches none of the types handled above.
  return -1000;
}

// Counterpart of queryRow for the column passes, with the status and size handed on untouched.
inline StatusCode queryColumn(const ColumnExport& e, RoiSize roi, int k, int* size) {
  return e.query(roi, k, size);
}

}  // namespace pipelinetest
