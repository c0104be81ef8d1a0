// The twenty-nine fixed-kernel border filters behind one call signature, with
// their queries, the images the border tests run them on and the comparison
// with the references.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/pxl_internal.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_border.h"

namespace bordertest {

using refborder::Filter;

// Lets a test run a listed filter from one table row. A test picks an Export by index or by name
// and builds a Case, which allocates and fills the source and the destination. expectReference
// then asks query for the work buffer size, runs the filter through call and compares the output
// with the reference. The Type in the row decides the pixel sizes, the pointer casts, the library
// function and the way the reference is computed, so all of these have to agree for each type.
enum class Type { F32, U16S, U8S, U8 };

// call and query choose the library function from filter and type; name only labels output and
// serves lookups. A row with a new filter therefore also needs a case in both functions.
struct Export {
  const char* name;
  Filter filter;
  Type type;
  // False for the Scharr rows, whose functions have no mask parameter. call and query branch on
  // filter and don't read this flag, so it has to be kept in step with them by hand.
  bool hasMask;
};

inline const std::vector<Export>& exports() {
  // Built on the first call and kept until the program ends, so references to its rows, such as
  // the one a Case holds, stay valid. The position in the list is the test parameter, and row 0 is
  // what exportNamed falls back on.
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

// Every export as a test parameter, named after it.
inline auto allExports() { return ::testing::Range(0, static_cast<int>(exports().size())); }
// gtest wants unique parameter names made of letters, digits and underscores, which limits what a
// row may use as its name.
inline std::string exportName(const ::testing::TestParamInfo<int>& info) {
  return exports()[info.param].name;
}

inline int srcSize(Type t) { return t == Type::F32 ? 4 : 1; }
// U16S is the one type whose pixels differ in size between the two sides: a row of 10 takes 10
// bytes in the source and 20 in the destination.
inline int dstSize(Type t) { return t == Type::F32 ? 4 : t == Type::U16S ? 2 : 1; }

// Every export with untyped pointers; value is the border value (converted
// to the source type), divisor is passed to the 8s forms only.
inline StatusCode call(const Export& e, const void* src, int srcStep, void* dst, int dstStep,
                       RoiSize roi, int mask, int border, double value, int divisor, uint8_t* buf) {
  // The casts read nothing, so a null src or dst passes through to the library function and its
  // own null check can be tested.
  const float* sf = static_cast<const float*>(src);
  const uint8_t* s8 = static_cast<const uint8_t*>(src);
  float* df = static_cast<float*>(dst);
  int16_t* d16 = static_cast<int16_t*>(dst);
  int8_t* d8s = static_cast<int8_t*>(dst);
  const float vf = static_cast<float>(value);
  // The fraction is cut off. The conversion runs for F32 rows too, so value has to lie within 0 to
  // 255 once truncated.
  const uint8_t v8 = static_cast<uint8_t>(value);
// Every branch returns, so the case labels that use this macro need no break. A type with no such
// function, U8 here, gives -1000, which is not among the codes the tests expect.
#define PXL_BY_TYPE(F)                                                                            \
  switch (e.type) {                                                                               \
    case Type::F32:                                                                               \
      return pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi, mask, border, vf, buf); \
    case Type::U16S:                                                                              \
      return pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi, mask, border, v8,    \
                                             buf);                                                \
    case Type::U8S:                                                                               \
      return pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8s, dstStep, roi, mask, border, v8,     \
                                            divisor, buf);                                        \
    default: return -1000;                                                                        \
  }
// The same dispatch without the mask argument: a mask given to call has no effect on a Scharr
// filter, not even an error.
#define PXL_SCHARR(F)                                                                            \
  switch (e.type) {                                                                              \
    case Type::F32:                                                                              \
      return pxliFilter##F##Border_32f_C1R(sf, srcStep, df, dstStep, roi, border, vf, buf);      \
    case Type::U16S:                                                                             \
      return pxliFilter##F##Border_8u16s_C1R(s8, srcStep, d16, dstStep, roi, border, v8, buf);   \
    case Type::U8S:                                                                              \
      return pxliFilter##F##Border_8u8s_C1R(s8, srcStep, d8s, dstStep, roi, border, v8, divisor, \
                                            buf);                                                \
    default: return -1000;                                                                       \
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
      // Lowpass has no signed output forms and so can't use the macro. Whatever is not F32 goes to
      // the byte function.
      if (e.type == Type::F32)
        return pxliFilterLowpassBorder_32f_C1R(sf, srcStep, df, dstStep, roi, mask, border, vf,
                                               buf);
      return pxliFilterLowpassBorder_8u_C1R(s8, srcStep, static_cast<uint8_t*>(dst), dstStep, roi,
                                            mask, border, v8, buf);
  }
#undef PXL_BY_TYPE
#undef PXL_SCHARR
  return -1000;
}

// Takes no border or divisor, so one size holds for a region and mask whatever the border. The
// later call has to use the same roi and mask.
inline StatusCode query(const Export& e, RoiSize roi, int mask, int* size) {
// The last return takes every type other than F32 and U16S, so control can't run on into the next
// case label.
#define PXL_QUERY(F)                                                                        \
  if (e.type == Type::F32) return pxliFilter##F##GetBufferSize_32f_C1R(roi, mask, size);    \
  if (e.type == Type::U16S) return pxliFilter##F##GetBufferSize_8u16s_C1R(roi, mask, size); \
  return pxliFilter##F##GetBufferSize_8u8s_C1R(roi, mask, size);
#define PXL_SCHARR_QUERY(F)                                                           \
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

using pxltest::Margins;

// A source with readable margins around the region (float or byte pixels,
// odd steps), and a destination with padding between rows holding garbage.
struct Case {
  // Held by reference, so the Export must outlive the Case. Members are initialised in the order
  // they are declared, and the two steps are read from src and dst, so they have to stay below
  // them.
  const Export& e;
  int W, H;
  pxltest::FilterSource<uint8_t> src;  // a pixel: srcSize(e.type) bytes
  pxltest::GuardedImage<uint8_t> dst;
  int srcStep, dstStep;

  // The padding is three elements for F32 and U16S, which keeps the step a multiple of the element
  // size as the filters demand, and five bytes for byte output. W = 9 gives 36 + 12 = 48, 18 + 6 =
  // 24 and 9 + 5 = 14 bytes.
  static int dstStepFor(const Export& e, int W) {
    return W * dstSize(e.type) + (e.type == Type::F32 ? 12 : e.type == Type::U16S ? 6 : 5);
  }
  Case(const Export& ex, int w, int h, int m, uint32_t seed)
      : Case(ex, w, h, Margins::all(m), seed) {}
  // For borders read from memory the margins have to cover the reach of the kernel: 1 pixel for a
  // 3 x 3 mask, 2 for 5 x 5.
  Case(const Export& ex, int w, int h, Margins m, uint32_t seed)
      : e(ex),
        W(w),
        H(h),
        src(w, h, m, srcSize(ex.type), ex.type == Type::F32 ? 4 : 3),
        dst(w * dstSize(ex.type), h, 1, dstStepFor(ex, w)),
        srcStep(src.step()),
        dstStep(dst.step()) {
    // The whole image is filled, not just the region, so that margin pixels hold random values too
    // and influence the result when a filter reads them.
    const pxltest::GuardedImage<uint8_t>& all = src.image();
    if (e.type == Type::F32) {
      // Each row has its own seed, so rows differ: seed 5 gives 655 for row 0 and 656 for row 1.
      for (int y = 0; y < all.height(); ++y)
        pxltest::fillRandom(reinterpret_cast<float*>(all.row(y)), all.width(), seed * 131 + y,
                            -100.0, 100.0);
    } else {
      pxltest::fillRandom(all, seed);
    }
    // Garbage makes a pixel that the filter leaves out show up as a mismatch. Only the pixel bytes
    // are filled, because the padding is checked for changes after the run.
    for (int y = 0; y < H; ++y) pxltest::fillGarbage(dst.row(y), W * dstSize(e.type), seed + y);
  }
  const uint8_t* roi() const { return src.region(); }
  uint8_t* out() const { return dst.row(0); }
  // T has to be the output type of the export. x counts elements of T, while the row start comes
  // from the image's own step, so padding is skipped.
  template <class T>
  T result(int x, int y) const {
    return reinterpret_cast<const T*>(dst.row(y))[x];
  }
};

inline const Export& exportNamed(const char* name) {
  for (const Export& e : exports())
    if (std::strcmp(e.name, name) == 0) return e;
  // Records the failure without ending the test; the first row is returned so that the caller
  // still has a valid reference.
  ADD_FAILURE() << "no export " << name;
  return exports()[0];
}

inline std::string where(const Export& e, int m, int W, int H, int border, int divisor) {
  char text[160];
  std::snprintf(text, sizeof text, "%s m=%d W=%d H=%d border=0x%x divisor=%d", e.name, m, W, H,
                border, divisor);
  return text;
}

// Runs the case with a garbage work buffer of exactly the queried size and
// compares every pixel with the reference (floats bit for bit in the order of
// the path that serves the call).
inline void expectReference(Case& c, int m, int border, double value, int divisor) {
  const Export& e = c.e;
  const RoiSize roi{c.W, c.H};
  // m is the side length of the kernel, and any m other than 3 selects mask 55. The reference is
  // given m itself.
  const int mask = m == 3 ? 33 : 55;
  int size = 0;
  // A failed ASSERT leaves only this function, so the caller goes on with its next case.
  ASSERT_EQ(query(e, roi, mask, &size), 0);
  pxltest::GarbageBuffer buf(size, static_cast<uint32_t>(c.W * 97 + c.H + border));
  const std::string at = where(e, m, c.W, c.H, border, divisor);
  ASSERT_EQ(call(e, c.roi(), c.srcStep, c.out(), c.dstStep, roi, mask, border, value, divisor,
                 buf.data()),
            0)
      << at;
  EXPECT_TRUE(c.dst.paddingIntact()) << at;
  if (e.type == Type::F32) {
    // The reference rows are packed with no padding, hence the index y * W + x instead of a step.
    const std::vector<float> ref = refborder::filter32f(
        reinterpret_cast<const float*>(c.roi()), c.srcStep, c.W, c.H, e.filter, m, border,
        static_cast<float>(value), reinterpret_cast<const float*>(c.out()), c.dstStep);
    EXPECT_TRUE(pxltest::everyPixelMatches(
        c.W, c.H, [&](int x, int y) { return c.result<float>(x, y); },
        [&](int x, int y) { return ref[static_cast<size_t>(y) * c.W + x]; }))
        << at;
    return;
  }
  // Byte sources share one integer reference, the raw kernel sums; want turns them into the output
  // type.
  const std::vector<int> sums = refborder::sums8u(c.roi(), c.srcStep, c.W, c.H, e.filter, m, border,
                                                  static_cast<uint8_t>(value));
  const auto sum = [&](int x, int y) { return sums[static_cast<size_t>(y) * c.W + x]; };
  // Widened to int so that signed outputs keep their sign: an int8_t of -3 is compared as -3, not
  // as 253.
  const auto got = [&](int x, int y) -> int {
    if (e.type == Type::U16S) return c.result<int16_t>(x, y);
    if (e.type == Type::U8S) return c.result<int8_t>(x, y);
    return c.result<uint8_t>(x, y);
  };
  // A 16-bit output has to equal the sum itself. The divisor takes part for 8s output only, and
  // byte output goes through toBox8u.
  const auto want = [&](int x, int y) -> int {
    if (e.type == Type::U16S) return sum(x, y);
    if (e.type == Type::U8S) return refborder::to8s(e.filter, m, sum(x, y), divisor);
    return refborder::toBox8u(m, sum(x, y));
  };
  EXPECT_TRUE(pxltest::everyPixelMatches(c.W, c.H, got, want)) << at;
}

}  // namespace bordertest
