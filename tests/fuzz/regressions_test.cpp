// The smallest calls that reproduce faults the fuzz rows found, one test
// each, so a fault that returns is named by its own test.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "core/pxl_internal.h"
#include "support/fake_core.h"

namespace {

// The 16u exact-distance query formed 4 x height in int, and for two huge
// sides 4 x height x width passed even 64 bits.
TEST(FuzzFindings, TrueDistance16uQueryOfATallImage) {
  int size = -1;
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs({8, INT_MAX}, &size),
            StatusBadSize);
  EXPECT_EQ(pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs({INT_MAX, INT_MAX}, &size),
            StatusBadSize);
  EXPECT_EQ(size, -1);
}

// The Canny work-buffer bytes, 9 x cells for images past 65532 pixels a
// side, passed 64 bits for two huge sides.
TEST(FuzzFindings, CannyQueryOfAHugeImage) {
  int size = -1;
  EXPECT_EQ(pxliCannyGetSize({INT_MAX, INT_MAX}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
}

// The integer window deviations negated the scale factor in int: the most
// negative factor had no negation. It scales by infinity, saturating.
TEST(FuzzFindings, RectStdDevOfTheMostNegativeScaleFactor) {
  // 1 x 2 source pixels 0 and 2: integral 3 x 2 cells, squared the same.
  const int32_t sum[6] = {0, 0, 0, 0, 0, 2};
  const int32_t sqr[6] = {0, 0, 0, 0, 0, 4};
  int32_t out[2] = {-1, -1};
  const ImageRect window = {0, 0, 2, 1};
  ASSERT_EQ(pxliRectStdDev_32s_C1RSfs(sum, 12, sqr, 12, out, 8, {1, 1}, window, INT_MIN), StatusOk);
  EXPECT_EQ(out[0], INT32_MAX);
  EXPECT_EQ(out[1], -1);
}

// The Hough query multiplied counts of up to 4e18 distance bins, and the
// rows of a huge image, past 64 bits; it warns that the size overflows.
TEST(FuzzFindings, HoughQueryOfHugeCounts) {
  int size = -1;
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({INT_MAX, INT_MAX}, {1e-9f, 0.1f}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(pxliHoughLineGetSize_8u_C1R({INT_MAX, INT_MAX}, {1.f, 0.1f}, 10, &size),
            StatusWarnSizeOverflow);
  EXPECT_EQ(size, -1);
}

// The 8u16u sub-pixel copies added the scale factor to 13 and 14 in int,
// which overflowed for the largest factors.
TEST(FuzzFindings, CopySubpixOfTheLargestScaleFactor) {
  const uint8_t src[4] = {10, 20, 30, 40};
  uint16_t dst = 0;
  ImagePoint lo{}, hi{};
  EXPECT_EQ(pxliCopySubpix_8u16u_C1R_Sfs(src, 2, &dst, 2, {1, 1}, INT_MAX, 0.5f, 0.5f), StatusOk);
  EXPECT_EQ(pxliCopySubpixIntersect_8u16u_C1R_Sfs(src, 2, {2, 2}, &dst, 2, {1, 1}, {0.5f, 0.5f},
                                                  &lo, &hi, INT_MAX),
            StatusOk);
}

// A sub-pixel window centred far beyond the source (or on NaN) converted
// its origin to int out of range. Far away it gives what a window just
// beyond the source gives: the edge pixels.
TEST(FuzzFindings, SubpixWindowCentredFarAway) {
  const uint8_t src[4] = {10, 20, 30, 40};
  for (float far : {1e30f, -1e30f, 3e9f, std::numeric_limits<float>::infinity()}) {
    uint8_t got[4] = {}, want[4] = {};
    ImagePoint gotLo{}, gotHi{}, wantLo{}, wantHi{};
    const float near = far > 0 ? 100.f : -100.f;
    ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(src, 2, {2, 2}, want, 2, {2, 2}, {near, 0.25f},
                                             &wantLo, &wantHi),
              StatusOk);
    ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(src, 2, {2, 2}, got, 2, {2, 2}, {far, 0.25f}, &gotLo,
                                             &gotHi),
              StatusOk);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << far << " pixel " << i;
    EXPECT_EQ(gotLo.x, wantLo.x);
    EXPECT_EQ(gotHi.x, wantHi.x);
  }
  uint8_t out[4] = {};
  ImagePoint lo{}, hi{};
  EXPECT_EQ(
      pxliCopySubpixIntersect_8u_C1R(src, 2, {2, 2}, out, 2, {2, 2},
                                     {std::numeric_limits<float>::quiet_NaN(), 0.5f}, &lo, &hi),
      StatusOk);
}

// The 16u layer-down row pass summed tap x pixel in 32 bits: a kernel of
// large taps of both signs passed that range, which is undefined and, where
// the sum wrapped negative, turned white columns black.
TEST(FuzzFindings, LayerDown16uKernelOfLargeTapsOfBothSigns) {
  const int16_t taps[5] = {20480, -32767, 32767, -32767, 20480};
  PyramidLayerDownState* st = nullptr;
  ASSERT_EQ(pxliPyramidLayerDownInitAlloc_16u_C1R(&st, {8, 8}, 2.f, taps, 5, 2), StatusOk);
  uint16_t src[8][8] = {};
  for (auto& row : src) row[2] = row[4] = 65535;  // column 4 sums 65535 x (t0 + t2), past 2^31
  uint16_t dst[4][4] = {};
  EXPECT_EQ(pxliPyramidLayerDown_16u_C1R(&src[0][0], 16, {8, 8}, &dst[0][0], 8, {4, 4}, st),
            StatusOk);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(dst[y][2], 65535) << "row " << y;
  pxliPyramidLayerDownFree_16u_C1R(st);
}

// The inpainting constructor requested the radius's square structuring
// element (up to a gigabyte) before it found that the neighbour table alone
// passes one block: a refused radius cost that memory, and where it was not
// granted the answer was "no memory" instead of "too large".
TEST(FuzzFindings, InpaintRadiusBeyondOneBlockIsRefusedBeforeAnyRequest) {
  fakecore::Scope core;
  uint8_t mask[16] = {};
  float dist[16] = {};
  mask[5] = 255;
  dist[5] = 1.f;
  for (int fail : {-1, 0}) {
    fakecore::failAllocationAfter(fail);
    const int64_t calls = fakecore::allocationCalls();
    InpaintState* const canary = reinterpret_cast<InpaintState*>(mask);
    InpaintState* state = canary;
    EXPECT_EQ(pxliInpaintInitAlloc_8u_C1R(&state, dist, 16, mask, 4, {4, 4}, 16383.f, 0),
              StatusBadSize)
        << fail;
    EXPECT_EQ(pxliInpaintInitAlloc_8u_C3R(&state, dist, 16, mask, 4, {4, 4}, 9000.f, 1),
              StatusBadSize)
        << fail;
    EXPECT_EQ(fakecore::allocationCalls(), calls) << fail;
    EXPECT_EQ(state, canary);
  }
}

// The flood-fill, labelling, watershed and gradient-segmentation queries
// multiplied the sides by the bytes per pixel in 64 bits, which overflowed
// for two huge sides; the two segmentations ran the same sum in their own
// size check. A region past 2^31 - 1 pixels is refused before any product.
TEST(FuzzFindings, SegmentationQueriesOfHugeRegions) {
  using Query = StatusCode (*)(RoiSize, int*);
  const Query queries[] = {pxliFloodFillGetSize,
                           pxliFloodFillGetSize_Grad,
                           pxliLabelMarkersGetBufferSize_8u_C1R,
                           pxliLabelMarkersGetBufferSize_16u_C1R,
                           pxliSegmentWatershedGetBufferSize_8u_C1R,
                           pxliSegmentWatershedGetBufferSize_8u16u_C1R,
                           pxliSegmentGradientGetBufferSize_8u_C1R,
                           pxliSegmentGradientGetBufferSize_8u_C3R};
  for (Query query : queries) {
    for (RoiSize roi : {RoiSize{INT_MAX, INT_MAX}, RoiSize{65536, 65536}, RoiSize{1 << 30, 3}}) {
      int size = -1;
      EXPECT_EQ(query(roi, &size), StatusBadSize) << roi.width << "x" << roi.height;
      EXPECT_EQ(size, -1);
    }
  }
  // The entries refuse such a region before reading a pixel.
  uint8_t src = 7, marker = 1, buffer = 0;
  const RoiSize huge = {INT_MAX, INT_MAX};
  EXPECT_EQ(pxliSegmentWatershed_8u_C1IR(&src, INT_MAX, &marker, INT_MAX, huge, 0, 2, &buffer),
            StatusBadSize);
  EXPECT_EQ(pxliSegmentGradient_8u_C1IR(&src, INT_MAX, &marker, INT_MAX, huge, 0, 0, &buffer),
            StatusBadSize);
  EXPECT_EQ(marker, 1);
}

}  // namespace
