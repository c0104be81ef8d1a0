// Every buffer and state-size query at the edges of its arguments' range.
// A query answers a byte count that fits its 32-bit result, or refuses
// with StatusBadSize and writes nothing; it never wraps. The oracle needs no
// formula: a region, kernel or mask that grows never needs fewer bytes, so
// over a ladder of sizes up to INT_MAX an accepted size may only rise, and
// no query accepts a size after refusing a smaller one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/pxl_internal.h"

namespace {

// A value no correct answer can take, since an accepted size must be at least 0. It shows two
// faults: a query that returns StatusOk without writing leaves it negative and fails the sign
// check, and a query that writes before refusing changes it.
constexpr int kPlaceholder = -12345;

// Odd sizes, so kernels of any odd-only query fit too; the upper ones make
// every product of two or three of them leave the 32- and the 64-bit range.
const std::vector<int> kLadder = {1, 3, 101, 46341, 65537, 1048577, 1073741823, INT_MAX};

// The outcome of one grid point, kept so that later points can be compared with it. After a
// refusal `bytes` still holds kPlaceholder, so it is compared between two accepted points and
// never read as a size otherwise.
struct Answer {
  StatusCode status;
  int bytes;
};

// Hides a query's own signature behind N ladder arguments and the output pointer; whatever else
// the query needs is captured by the lambda. Callers spell N out, as in checkGrid<3>, because N
// cannot be deduced from a lambda, which first has to convert to this type.
template <size_t N>
using Call = std::function<StatusCode(const std::array<int, N>&, int*)>;

// Walks every point of ladder^N; `refusals` are the statuses a query may
// give for sizes it cannot serve.
template <size_t N>
void checkGrid(const std::string& name, const Call<N>& call,
               std::initializer_list<StatusCode> refusals = {StatusBadSize}) {
  // The grid has L^N points: with 8 rungs that is 8, 64 or 512 calls for one, two or three
  // arguments. Another rung therefore costs the three-argument tests far more than the others.
  const size_t L = kLadder.size();
  size_t points = 1;
  for (size_t d = 0; d < N; ++d) points *= L;
  std::vector<Answer> answers(points);
  // Reads a point's index as an N-digit number in base L, with argument 0 as the lowest digit;
  // each digit picks a rung. For N = 3, index 83 = 3 + 2 x 8 + 1 x 64 gives {46341, 101, 3}. The
  // neighbour search below relies on this digit order. `i` is taken by value, so dividing it
  // leaves the caller's index alone.
  auto args = [&](size_t i) {
    std::array<int, N> a{};
    for (size_t d = 0; d < N; ++d, i /= L) a[d] = kLadder[i % L];
    return a;
  };
  // The first pass calls the query once per point and judges each answer by itself. An ASSERT here
  // returns from checkGrid alone, so a failing query gives up the rest of its grid while the
  // calling test goes on with its next query.
  for (size_t i = 0; i < points; ++i) {
    // Reset for each call, so that an answer left by the previous point cannot pass for one
    // written by this point.
    int v = kPlaceholder;
    const StatusCode st = call(args(i), &v);
    answers[i] = {st, v};
    if (st == StatusOk) {
      // Catches a size that wrapped to a negative number. One that wrapped to a small positive
      // number passes here and is left to the comparison in the second pass.
      ASSERT_GE(v, 0) << name << " point " << i;
    } else {
      // A status outside the list fails even though it is an error, so a query cannot hide a size
      // problem behind, say, a null-pointer status.
      ASSERT_NE(std::find(refusals.begin(), refusals.end(), st), refusals.end())
          << name << " status " << st << " point " << i;
      ASSERT_EQ(v, kPlaceholder) << name << " wrote on refusal, point " << i;
    }
  }
  // The second pass compares each accepted point with its neighbour one rung lower in each
  // argument. Direct neighbours are enough: if each step down is accepted and needs no more bytes,
  // the same follows for all smaller points by chaining the steps.
  for (size_t i = 0; i < points; ++i) {
    // A refused point needs no check of its own. If a larger point was accepted after it, the
    // fault is found from that larger point, looking down.
    if (answers[i].status != StatusOk) continue;
    size_t stride = 1;
    // `stride` is L^d, the weight of digit d, so i - stride lowers argument d by one rung and
    // keeps the others. From index 83, {46341, 101, 3}, a stride of 8 leads to 75, {46341, 3, 3}.
    for (size_t d = 0; d < N; ++d, stride *= L) {
      // On the lowest rung there is nothing smaller to compare with, and subtracting would borrow
      // from the next digit. In two dimensions index 8 is {1, 3}, but 8 - 1 = 7 is {INT_MAX, 1},
      // which is not a smaller point; at index 0 the unsigned subtraction would wrap.
      if ((i / stride) % L == 0) continue;
      const Answer& smaller = answers[i - stride];
      const auto a = args(i);
      std::string at;
      for (int x : a) at += " " + std::to_string(x);
      // This must come before the byte comparison: a refused neighbour holds kPlaceholder, which
      // is below any accepted size and would pass that comparison unnoticed.
      ASSERT_EQ(smaller.status, StatusOk)
          << name << " accepts" << at << " after refusing a smaller "
          << "argument " << d;
      // Equal sizes are allowed, since a query may round up or not depend on this argument.
      ASSERT_LE(smaller.bytes, answers[i].bytes) << name << at << " argument " << d;
    }
  }
}

// Pairs a query with the name printed on failure. F is a plain function type, so each table admits
// queries of one signature and a function of another shape does not compile.
template <class F>
struct Named {
  const char* name;
  F* fn;
};

TEST(QueryLimits, RegionAndKernelLength) {
  const Named<StatusCode(RoiSize, int, int*)> queries[] = {
      {"pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R",
       pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R},
      {"pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R",
       pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R},
      {"pxliFilterRowBorderPipelineGetBufferSize_16s_C1R",
       pxliFilterRowBorderPipelineGetBufferSize_16s_C1R},
      {"pxliFilterRowBorderPipelineGetBufferSize_16s_C3R",
       pxliFilterRowBorderPipelineGetBufferSize_16s_C3R},
      {"pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R",
       pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R},
      {"pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R",
       pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R},
      {"pxliFilterRowBorderPipelineGetBufferSize_32f_C1R",
       pxliFilterRowBorderPipelineGetBufferSize_32f_C1R},
      {"pxliFilterRowBorderPipelineGetBufferSize_32f_C3R",
       pxliFilterRowBorderPipelineGetBufferSize_32f_C3R},
      {"pxliFilterColumnPipelineGetBufferSize_16s_C1R",
       pxliFilterColumnPipelineGetBufferSize_16s_C1R},
      {"pxliFilterColumnPipelineGetBufferSize_16s_C3R",
       pxliFilterColumnPipelineGetBufferSize_16s_C3R},
      {"pxliFilterColumnPipelineGetBufferSize_16s8u_C1R",
       pxliFilterColumnPipelineGetBufferSize_16s8u_C1R},
      {"pxliFilterColumnPipelineGetBufferSize_16s8u_C3R",
       pxliFilterColumnPipelineGetBufferSize_16s8u_C3R},
      {"pxliFilterColumnPipelineGetBufferSize_16s8s_C1R",
       pxliFilterColumnPipelineGetBufferSize_16s8s_C1R},
      {"pxliFilterColumnPipelineGetBufferSize_16s8s_C3R",
       pxliFilterColumnPipelineGetBufferSize_16s8s_C3R},
      {"pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R",
       pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R},
      {"pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R",
       pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R},
      {"pxliFilterColumnPipelineGetBufferSize_32f_C1R",
       pxliFilterColumnPipelineGetBufferSize_32f_C1R},
      {"pxliFilterColumnPipelineGetBufferSize_32f_C3R",
       pxliFilterColumnPipelineGetBufferSize_32f_C3R},
      {"pxliFilterGaussGetBufferSize_32f_C1R", pxliFilterGaussGetBufferSize_32f_C1R}};
  // The Gaussian takes odd kernels from 3: its ladder starts there.
  for (const auto& q : queries) {
    // Without this clamp the Gaussian would refuse length 1 and accept 3, which the ordering check
    // reports as a fault. With it, rungs 1 and 3 both call with 3 and give equal sizes, which
    // pass. Failure messages print the rung and not the clamped value, so a length of 1 there
    // means 3 for this query.
    const int least = q.fn == pxliFilterGaussGetBufferSize_32f_C1R ? 3 : 1;
    checkGrid<3>(q.name, [&](const std::array<int, 3>& a, int* out) {
      return q.fn({a[0], a[1]}, std::max(a[2], least), out);
    });
  }
}

TEST(QueryLimits, RegionAndMaskCode) {
  const Named<StatusCode(RoiSize, MaskSizeCode, int*)> queries[] = {
      {"pxliFilterLaplacianGetBufferSize_32f_C1R", pxliFilterLaplacianGetBufferSize_32f_C1R},
      {"pxliFilterLaplacianGetBufferSize_8u16s_C1R", pxliFilterLaplacianGetBufferSize_8u16s_C1R},
      {"pxliFilterLaplacianGetBufferSize_8u8s_C1R", pxliFilterLaplacianGetBufferSize_8u8s_C1R},
      {"pxliFilterLowpassGetBufferSize_32f_C1R", pxliFilterLowpassGetBufferSize_32f_C1R},
      {"pxliFilterLowpassGetBufferSize_8u_C1R", pxliFilterLowpassGetBufferSize_8u_C1R},
      {"pxliFilterSobelCrossGetBufferSize_32f_C1R", pxliFilterSobelCrossGetBufferSize_32f_C1R},
      {"pxliFilterSobelCrossGetBufferSize_8u16s_C1R", pxliFilterSobelCrossGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelCrossGetBufferSize_8u8s_C1R", pxliFilterSobelCrossGetBufferSize_8u8s_C1R},
      {"pxliFilterSobelHorizGetBufferSize_32f_C1R", pxliFilterSobelHorizGetBufferSize_32f_C1R},
      {"pxliFilterSobelHorizGetBufferSize_8u16s_C1R", pxliFilterSobelHorizGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelHorizGetBufferSize_8u8s_C1R", pxliFilterSobelHorizGetBufferSize_8u8s_C1R},
      {"pxliFilterSobelVertGetBufferSize_32f_C1R", pxliFilterSobelVertGetBufferSize_32f_C1R},
      {"pxliFilterSobelVertGetBufferSize_8u16s_C1R", pxliFilterSobelVertGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelVertGetBufferSize_8u8s_C1R", pxliFilterSobelVertGetBufferSize_8u8s_C1R},
      {"pxliFilterSobelNegVertGetBufferSize_32f_C1R", pxliFilterSobelNegVertGetBufferSize_32f_C1R},
      {"pxliFilterSobelNegVertGetBufferSize_8u16s_C1R",
       pxliFilterSobelNegVertGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelNegVertGetBufferSize_8u8s_C1R",
       pxliFilterSobelNegVertGetBufferSize_8u8s_C1R},
      {"pxliFilterSobelHorizSecondGetBufferSize_32f_C1R",
       pxliFilterSobelHorizSecondGetBufferSize_32f_C1R},
      {"pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R",
       pxliFilterSobelHorizSecondGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R",
       pxliFilterSobelHorizSecondGetBufferSize_8u8s_C1R},
      {"pxliFilterSobelVertSecondGetBufferSize_32f_C1R",
       pxliFilterSobelVertSecondGetBufferSize_32f_C1R},
      {"pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R",
       pxliFilterSobelVertSecondGetBufferSize_8u16s_C1R},
      {"pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R",
       pxliFilterSobelVertSecondGetBufferSize_8u8s_C1R}};
  // The mask is a code and not a length, so it cannot climb the ladder. Each code gets its own
  // grid over width and height, and sizes are not compared between 3x3 and 5x5.
  for (const auto& q : queries)
    for (MaskSizeCode mask : {MaskSize3x3, MaskSize5x5})
      checkGrid<2>(q.name, [&](const std::array<int, 2>& a, int* out) {
        return q.fn({a[0], a[1]}, mask, out);
      });
}

TEST(QueryLimits, RegionAlone) {
  const Named<StatusCode(RoiSize, int*)> queries[] = {
      {"pxliFilterScharrHorizGetBufferSize_32f_C1R", pxliFilterScharrHorizGetBufferSize_32f_C1R},
      {"pxliFilterScharrHorizGetBufferSize_8u16s_C1R",
       pxliFilterScharrHorizGetBufferSize_8u16s_C1R},
      {"pxliFilterScharrHorizGetBufferSize_8u8s_C1R", pxliFilterScharrHorizGetBufferSize_8u8s_C1R},
      {"pxliFilterScharrVertGetBufferSize_32f_C1R", pxliFilterScharrVertGetBufferSize_32f_C1R},
      {"pxliFilterScharrVertGetBufferSize_8u16s_C1R", pxliFilterScharrVertGetBufferSize_8u16s_C1R},
      {"pxliFilterScharrVertGetBufferSize_8u8s_C1R", pxliFilterScharrVertGetBufferSize_8u8s_C1R},
      {"pxliCannyGetSize", pxliCannyGetSize},
      {"pxliUndistortGetSize", pxliUndistortGetSize},
      {"pxliMorphReconstructGetBufferSize_8u_C1", pxliMorphReconstructGetBufferSize_8u_C1},
      {"pxliMorphReconstructGetBufferSize_16u_C1", pxliMorphReconstructGetBufferSize_16u_C1},
      {"pxliMorphReconstructGetBufferSize_32f_C1", pxliMorphReconstructGetBufferSize_32f_C1},
      {"pxliMorphReconstructGetBufferSize_64f_C1", pxliMorphReconstructGetBufferSize_64f_C1},
      {"pxliFastMarchingGetBufferSize_8u32f_C1R", pxliFastMarchingGetBufferSize_8u32f_C1R},
      {"pxliTrueDistanceTransformGetBufferSize_8u32f_C1R",
       pxliTrueDistanceTransformGetBufferSize_8u32f_C1R},
      {"pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs",
       pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs},
      {"pxliFloodFillGetSize", pxliFloodFillGetSize},
      {"pxliFloodFillGetSize_Grad", pxliFloodFillGetSize_Grad},
      {"pxliLabelMarkersGetBufferSize_8u_C1R", pxliLabelMarkersGetBufferSize_8u_C1R},
      {"pxliLabelMarkersGetBufferSize_16u_C1R", pxliLabelMarkersGetBufferSize_16u_C1R},
      {"pxliSegmentWatershedGetBufferSize_8u_C1R", pxliSegmentWatershedGetBufferSize_8u_C1R},
      {"pxliSegmentWatershedGetBufferSize_8u16u_C1R", pxliSegmentWatershedGetBufferSize_8u16u_C1R},
      {"pxliSegmentGradientGetBufferSize_8u_C1R", pxliSegmentGradientGetBufferSize_8u_C1R},
      {"pxliSegmentGradientGetBufferSize_8u_C3R", pxliSegmentGradientGetBufferSize_8u_C3R}};
  // Width and height are the sole inputs here, so the 64 points cover each pair of rungs,
  // including a huge side next to a side of 1.
  for (const auto& q : queries)
    checkGrid<2>(q.name, [&](const std::array<int, 2>& a, int* out) {
      return q.fn({a[0], a[1]}, out);
    });
}

TEST(QueryLimits, CornerMeasures) {
  const Named<StatusCode(RoiSize, int, int, int*)> queries[] = {
      {"pxliEigenValsVecsGetBufferSize_32f_C1R", pxliEigenValsVecsGetBufferSize_32f_C1R},
      {"pxliEigenValsVecsGetBufferSize_8u32f_C1R", pxliEigenValsVecsGetBufferSize_8u32f_C1R},
      {"pxliMinEigenValGetBufferSize_32f_C1R", pxliMinEigenValGetBufferSize_32f_C1R},
      {"pxliMinEigenValGetBufferSize_8u32f_C1R", pxliMinEigenValGetBufferSize_8u32f_C1R}};
  // Aperture and window stay at small fixed values, giving four separate grids per query; just the
  // region climbs the ladder.
  for (const auto& q : queries)
    for (int aperture : {3, 5})
      for (int window : {3, 5})
        checkGrid<2>(q.name, [&](const std::array<int, 2>& a, int* out) {
          return q.fn({a[0], a[1]}, aperture, window, out);
        });
}

TEST(QueryLimits, WidthAndMaskRectangle) {
  const Named<StatusCode(int, RoiSize, int*)> queries[] = {
      {"pxliFilterMaxGetBufferSize_8u_C1R", pxliFilterMaxGetBufferSize_8u_C1R},
      {"pxliFilterMaxGetBufferSize_8u_C3R", pxliFilterMaxGetBufferSize_8u_C3R},
      {"pxliFilterMaxGetBufferSize_8u_C4R", pxliFilterMaxGetBufferSize_8u_C4R},
      {"pxliFilterMaxGetBufferSize_32f_C1R", pxliFilterMaxGetBufferSize_32f_C1R},
      {"pxliFilterMaxGetBufferSize_32f_C3R", pxliFilterMaxGetBufferSize_32f_C3R},
      {"pxliFilterMaxGetBufferSize_32f_C4R", pxliFilterMaxGetBufferSize_32f_C4R},
      {"pxliFilterMinGetBufferSize_8u_C1R", pxliFilterMinGetBufferSize_8u_C1R},
      {"pxliFilterMinGetBufferSize_8u_C3R", pxliFilterMinGetBufferSize_8u_C3R},
      {"pxliFilterMinGetBufferSize_8u_C4R", pxliFilterMinGetBufferSize_8u_C4R},
      {"pxliFilterMinGetBufferSize_32f_C1R", pxliFilterMinGetBufferSize_32f_C1R},
      {"pxliFilterMinGetBufferSize_32f_C3R", pxliFilterMinGetBufferSize_32f_C3R},
      {"pxliFilterMinGetBufferSize_32f_C4R", pxliFilterMinGetBufferSize_32f_C4R}};
  for (const auto& q : queries)
    checkGrid<3>(q.name, [&](const std::array<int, 3>& a, int* out) {
      // The first argument is a row width and the rectangle is the mask, the reverse of the
      // region-first queries. All three climb, so a huge mask side is tried with both short and
      // long rows.
      return q.fn(a[0], {a[1], a[2]}, out);
    });
}

TEST(QueryLimits, WidthAlone) {
  const Named<StatusCode(int, int*)> widthQueries[] = {
      {"pxliFindPeaks3x3GetBufferSize_32f_C1R", pxliFindPeaks3x3GetBufferSize_32f_C1R},
      {"pxliFindPeaks3x3GetBufferSize_32s_C1R", pxliFindPeaks3x3GetBufferSize_32s_C1R}};
  for (const auto& q : widthQueries)
    checkGrid<1>(q.name, [&](const std::array<int, 1>& a, int* out) { return q.fn(a[0], out); });
  const Named<StatusCode(int, ElementTypeCode, int, int*)> stepQueries[] = {
      {"pxliPyrDownGetBufSize_Gauss5x5", pxliPyrDownGetBufSize_Gauss5x5},
      {"pxliPyrUpGetBufSize_Gauss5x5", pxliPyrUpGetBufSize_Gauss5x5}};
  // Element type and channel count are fixed within a grid, so each of the six combinations is
  // checked for rising sizes on its own, along the width.
  for (const auto& q : stepQueries)
    for (ElementTypeCode type : {ElementType8u, ElementType8s, ElementType32f})
      for (int channels : {1, 3})
        checkGrid<1>(q.name, [&](const std::array<int, 1>& a, int* out) {
          return q.fn(a[0], type, channels, out);
        });
}

// The state queries read a mask of the given size; masks stay small, the
// rows and regions go to the range's end.
TEST(QueryLimits, MorphologyStates) {
  // These hold 15 x 15 = 225 elements, enough for the largest mask tried below. A bigger mask in
  // that list needs bigger vectors, or the queries would read past their end.
  const std::vector<uint8_t> ones(15 * 15, 1);
  const std::vector<int32_t> values(15 * 15, 2);
  const std::vector<float> fvalues(15 * 15, 2.0f);
  const Named<StatusCode(int, const uint8_t*, RoiSize, int*)> flat[] = {
      {"pxliMorphologyGetSize_8u_C1R", pxliMorphologyGetSize_8u_C1R},
      {"pxliMorphologyGetSize_8u_C3R", pxliMorphologyGetSize_8u_C3R},
      {"pxliMorphologyGetSize_8u_C4R", pxliMorphologyGetSize_8u_C4R},
      {"pxliMorphologyGetSize_32f_C1R", pxliMorphologyGetSize_32f_C1R},
      {"pxliMorphologyGetSize_32f_C3R", pxliMorphologyGetSize_32f_C3R},
      {"pxliMorphologyGetSize_32f_C4R", pxliMorphologyGetSize_32f_C4R}};
  const Named<StatusCode(RoiSize, const uint8_t*, RoiSize, int*)> adv[] = {
      {"pxliMorphAdvGetSize_8u_C1R", pxliMorphAdvGetSize_8u_C1R},
      {"pxliMorphAdvGetSize_8u_C3R", pxliMorphAdvGetSize_8u_C3R},
      {"pxliMorphAdvGetSize_8u_C4R", pxliMorphAdvGetSize_8u_C4R},
      {"pxliMorphAdvGetSize_32f_C1R", pxliMorphAdvGetSize_32f_C1R},
      {"pxliMorphAdvGetSize_32f_C3R", pxliMorphAdvGetSize_32f_C3R},
      {"pxliMorphAdvGetSize_32f_C4R", pxliMorphAdvGetSize_32f_C4R}};
  // Masks are listed instead of taken from the ladder because the queries get a pointer to the
  // elements as well as the size. The flat and advanced queries may also answer StatusNoMemory; it
  // counts as a refusal like any other, so it must leave the output untouched and no larger size
  // may be accepted after it.
  for (RoiSize mask : {RoiSize{1, 1}, RoiSize{3, 3}, RoiSize{15, 15}, RoiSize{15, 1}}) {
    for (const auto& q : flat)
      checkGrid<1>(
          q.name,
          [&](const std::array<int, 1>& a, int* out) { return q.fn(a[0], ones.data(), mask, out); },
          {StatusBadSize, StatusNoMemory});
    for (const auto& q : adv)
      checkGrid<2>(q.name,
                   [&](const std::array<int, 2>& a, int* out) {
                     return q.fn({a[0], a[1]}, ones.data(), mask, out);
                   },
                   {StatusBadSize, StatusNoMemory});
    // The grey queries keep the default list, so StatusNoMemory is a failure for them. Their masks
    // carry values, int32_t for the 8u form and float for the 32f form.
    checkGrid<2>("pxliMorphGrayGetSize_8u_C1R", [&](const std::array<int, 2>& a, int* out) {
      return pxliMorphGrayGetSize_8u_C1R({a[0], a[1]}, values.data(), mask, out);
    });
    checkGrid<2>("pxliMorphGrayGetSize_32f_C1R", [&](const std::array<int, 2>& a, int* out) {
      return pxliMorphGrayGetSize_32f_C1R({a[0], a[1]}, fvalues.data(), mask, out);
    });
  }
}

// The cases that once came back as small or negative sizes with success.
TEST(QueryLimits, MinMaxFilterProducts) {
  struct Case {
    StatusCode (*fn)(int, RoiSize, int*);
    int width;
    RoiSize mask;
  };
  // The grid would pass a success whose sizes happen to rise; these cases demand the refusal
  // itself, and most use sizes between the rungs. For example, 134217729 rows of 16 bytes make
  // 2147483664, just past INT_MAX, and 178956971 pixels of 16 bytes make 2863311536.
  const Case cases[] = {
      {pxliFilterMaxGetBufferSize_32f_C4R, 2147483647, {1, 134217729}},
      {pxliFilterMaxGetBufferSize_8u_C1R, INT_MAX, {1, INT_MAX}},
      {pxliFilterMinGetBufferSize_8u_C4R, 2147483632, {1, INT_MAX}},
      {pxliFilterMaxGetBufferSize_32f_C3R, 268435456, {1, INT_MAX}},
      {pxliFilterMinGetBufferSize_32f_C4R, 178956971, {1, INT_MAX}},
  };
  for (const Case& c : cases) {
    int v = kPlaceholder;
    // EXPECT lets the remaining cases run after a failure. Width and mask height are enough to
    // tell the cases apart, since each mask is 1 wide.
    EXPECT_EQ(c.fn(c.width, c.mask, &v), StatusBadSize) << c.width << " " << c.mask.height;
    EXPECT_EQ(v, kPlaceholder);
  }
}

}  // namespace
