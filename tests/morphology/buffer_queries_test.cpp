// The work-buffer and state-size queries of the morphology at the largest
// arguments they accept: a size beyond the 32-bit answer is refused with
// StatusBadSize and nothing is stored, also where the 64-bit formula itself
// would overflow; the rings per thread stop at their cap.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"

namespace {

// Negative, so no real size can equal it: if it is still there after a refused query, nothing was
// stored.
constexpr int kPlaceholder = -12345;

using FilterQuery = StatusCode (*)(int, RoiSize, int*);

struct FilterQueryCase {
  const char* name;
  FilterQuery query;
  int width;
  RoiSize mask;
};

// Gives the function's name as a string and the function itself, so the two fields cannot
// disagree.
#define Q(fn) #fn, fn
// In the first entry a row of 2147483647 pixels of 16 bytes takes almost 2^35 bytes, and 2^27 + 1
// such rows pass 2^62, so one doubling leaves the signed 64-bit range. Others exceed the 32-bit
// answer by far less: one 3-byte pixel by INT_MAX rows is about 6.4 * 10^9 bytes.
const FilterQueryCase kFilterQueries[] = {
    {Q(pxliFilterMaxGetBufferSize_32f_C4R), 2147483647, {1, 134217729}},
    {Q(pxliFilterMaxGetBufferSize_8u_C1R), INT_MAX, {1, INT_MAX}},
    {Q(pxliFilterMinGetBufferSize_8u_C4R), 2147483632, {1, INT_MAX}},
    {Q(pxliFilterMaxGetBufferSize_32f_C3R), 268435456, {1, INT_MAX}},
    {Q(pxliFilterMinGetBufferSize_32f_C4R), 178956971, {1, INT_MAX}},
    {Q(pxliFilterMaxGetBufferSize_8u_C3R), INT_MAX, {INT_MAX, INT_MAX}},
    {Q(pxliFilterMinGetBufferSize_8u_C1R), INT_MAX, {INT_MAX, 1}},
    {Q(pxliFilterMinGetBufferSize_8u_C3R), 1, {1, INT_MAX}},
    {Q(pxliFilterMaxGetBufferSize_8u_C4R), 1 << 30, {3, 1 << 30}},
    {Q(pxliFilterMaxGetBufferSize_32f_C1R), INT_MAX, {INT_MAX, INT_MAX}},
    {Q(pxliFilterMinGetBufferSize_32f_C1R), 1, {INT_MAX, INT_MAX}},
    {Q(pxliFilterMinGetBufferSize_32f_C3R), INT_MAX, {1, 2}},
};

TEST(MorphologyQueries, FilterBufferSizesBeyondTheAnswer) {
  fakecore::Scope scope;
  for (int limit : {1, 8}) {
    // The refusal must not depend on the limit, so a single ring is already too large.
    fakecore::setThreadLimit(limit);
    for (const auto& c : kFilterQueries) {
      int v = kPlaceholder;
      EXPECT_EQ(c.query(c.width, c.mask, &v), StatusBadSize) << c.name << " limit " << limit;
      EXPECT_EQ(v, kPlaceholder) << c.name;
    }
  }
}

// Rings of 2^30 bytes: one, whatever the limit. Rings of 2^25 bytes: as
// many as fit 2^28 bytes. The answer never shrinks as the width or the mask
// height grows, so a buffer serves every smaller call.
TEST(MorphologyQueries, FilterRingsStopAtTheirCap) {
  fakecore::Scope scope;
  int one = 0, many = 0;
  fakecore::setThreadLimit(1);
  // 2^27 floats make a row of 2^29 bytes; two such rows, each padded by 32 bytes, and 64 bytes on
  // top give 2^30 + 128, which still fits an int.
  ASSERT_EQ(pxliFilterMaxGetBufferSize_32f_C1R(1 << 27, {1, 1}, &one), StatusOk);
  fakecore::setThreadLimit(8);
  ASSERT_EQ(pxliFilterMaxGetBufferSize_32f_C1R(1 << 27, {1, 1}, &many), StatusOk);
  EXPECT_EQ(one, 2 * ((1 << 29) + 32) + 64);
  EXPECT_EQ(many, one);
  int capped = 0;
  // The limit is still 8. A row is 2^24 bytes, and eight rings of 2 * (2^24 + 32) bytes would take
  // 2^28 + 512, so the answer is the cap itself and not a whole number of rings.
  ASSERT_EQ(pxliFilterMaxGetBufferSize_32f_C1R(1 << 22, {1, 1}, &capped), StatusOk);
  EXPECT_EQ(capped, 1 << 28);
  int last = 0;
  for (int w = 1 << 18; w <= 1 << 24; w += w / 7 + 1) {
    int v = 0;
    ASSERT_EQ(pxliFilterMinGetBufferSize_8u_C3R(w, {5, 1}, &v), StatusOk);
    EXPECT_GE(v, last) << w;
    last = v;
  }
  // Another function and type follow, so their first answer must not be held against the last one
  // above.
  last = 0;
  for (int mH = 1; mH <= 40; ++mH) {
    int v = 0;
    ASSERT_EQ(pxliFilterMaxGetBufferSize_32f_C4R(1 << 18, {3, mH}, &v), StatusOk);
    EXPECT_GE(v, last) << mH;
    last = v;
  }
}

// Masks that classify as each kind, on the widest ROI.
TEST(MorphologyQueries, StateSizesBeyondTheAnswer) {
  using GetSize = StatusCode (*)(int, const uint8_t*, RoiSize, int*);
  const GetSize queries[] = {pxliMorphologyGetSize_8u_C1R,  pxliMorphologyGetSize_8u_C3R,
                             pxliMorphologyGetSize_8u_C4R,  pxliMorphologyGetSize_32f_C1R,
                             pxliMorphologyGetSize_32f_C3R, pxliMorphologyGetSize_32f_C4R};
  const std::vector<uint8_t> full(9, 1), cross{0, 1, 0, 1, 1, 1, 0, 1, 0},
      checker{1, 0, 1, 0, 1, 0, 1, 0, 1};
  // Serves the last three cases, whose masks each have exactly 2^20 elements. Under the tall mask
  // a width of 2^12 is enough: 2^12 * 2^20 is 2^32, even at one byte per pixel.
  const std::vector<uint8_t> column(1 << 20, 1);  // a tall rectangle
  struct Case {
    const uint8_t* mask;
    RoiSize size;
    int width;
  } cases[] = {
      {full.data(), {3, 3}, INT_MAX},         {cross.data(), {3, 3}, INT_MAX},
      {checker.data(), {3, 3}, INT_MAX},      {column.data(), {1, 1 << 20}, 1 << 12},
      {column.data(), {1 << 20, 1}, INT_MAX}, {column.data(), {1 << 10, 1 << 10}, 1 << 20},
  };
  fakecore::Scope scope;
  for (int limit : {1, 8}) {
    fakecore::setThreadLimit(limit);
    for (const GetSize q : queries)
      for (const auto& c : cases) {
        int v = kPlaceholder;
        EXPECT_EQ(q(c.width, c.mask, c.size, &v), StatusBadSize)
            << c.size.width << "x" << c.size.height << " on " << c.width;
        EXPECT_EQ(v, kPlaceholder);
      }
  }
}

TEST(MorphologyQueries, AdvancedStateSizesBeyondTheAnswer) {
  using GetSize = StatusCode (*)(RoiSize, const uint8_t*, RoiSize, int*);
  const GetSize queries[] = {pxliMorphAdvGetSize_8u_C1R,  pxliMorphAdvGetSize_8u_C3R,
                             pxliMorphAdvGetSize_8u_C4R,  pxliMorphAdvGetSize_32f_C1R,
                             pxliMorphAdvGetSize_32f_C3R, pxliMorphAdvGetSize_32f_C4R};
  const std::vector<uint8_t> full(9, 1), checker{1, 0, 1, 0, 1, 0, 1, 0, 1};
  // INT_MAX by 1 has a pixel count that just fits an int, so one byte per pixel plus anything more
  // is too much. 2^16 by 2^16 is 2^32 pixels, which a 32-bit product would wrap to 0.
  const RoiSize rois[] = {{INT_MAX, INT_MAX}, {1, INT_MAX}, {INT_MAX, 1}, {1 << 16, 1 << 16}};
  for (const GetSize q : queries)
    for (const uint8_t* mask : {full.data(), checker.data()})
      for (const RoiSize r : rois) {
        int v = kPlaceholder;
        EXPECT_EQ(q(r, mask, {3, 3}, &v), StatusBadSize) << r.width << "x" << r.height;
        EXPECT_EQ(v, kPlaceholder);
      }
}

TEST(MorphologyQueries, ReconstructionBuffersBeyondTheAnswer) {
  using GetSize = StatusCode (*)(RoiSize, int*);
  const GetSize queries[] = {
      pxliMorphReconstructGetBufferSize_8u_C1, pxliMorphReconstructGetBufferSize_16u_C1,
      pxliMorphReconstructGetBufferSize_32f_C1, pxliMorphReconstructGetBufferSize_64f_C1};
  // The last region is the closest to the limit: at four bytes per pixel, 2^29 pixels take 2^31
  // bytes, one more than INT_MAX. It must be refused for 8u as well.
  const RoiSize rois[] = {{INT_MAX, INT_MAX}, {1, INT_MAX}, {INT_MAX, 1}, {1 << 29, 1}};
  for (const GetSize q : queries)
    for (const RoiSize r : rois) {
      int v = kPlaceholder;
      EXPECT_EQ(q(r, &v), StatusBadSize) << r.width << "x" << r.height;
      EXPECT_EQ(v, kPlaceholder);
    }
}

TEST(MorphologyQueries, PeakBuffersBeyondTheAnswer) {
  // INT_MAX - 2 is the largest width that can grow by two columns without leaving int. 2^26
  // columns go beyond the answer at 32 bytes each, as that makes 2^31.
  for (const auto q :
       {pxliFindPeaks3x3GetBufferSize_32f_C1R, pxliFindPeaks3x3GetBufferSize_32s_C1R})
    for (const int w : {INT_MAX, INT_MAX - 2, 1 << 26}) {
      int v = kPlaceholder;
      EXPECT_EQ(q(w, &v), StatusBadSize) << w;
      EXPECT_EQ(v, kPlaceholder);
    }
}

}  // namespace
