// Layer states for regions at the end of the int range: the state's block
// is sized by products of three and four sizes, which leave the 64-bit range
// there; every such state is refused rather than built in a wrapped block.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/pxl_internal.h"

namespace {

const RoiSize kHuge[] = {{INT_MAX, INT_MAX}, {INT_MAX / 2, INT_MAX}, {INT_MAX, 1 << 20},
                         {1 << 30, 1 << 30}, {65537, INT_MAX},       {INT_MAX, 65537}};

template <class State, class Tap>
void expectRefused(StatusCode (*init)(State**, RoiSize, float, const Tap*, int, int),
                   void (*release)(State*)) {
  const std::vector<Tap> taps = {1, 4, 6, 4, 1};
  for (RoiSize roi : kHuge)
    for (float rate : {2.0f, 1.5f}) {
      State* s = nullptr;
      const StatusCode st = init(&s, roi, rate, taps.data(), 5, 1);
      EXPECT_NE(st, StatusOk) << roi.width << "x" << roi.height << " rate " << rate;
      if (st == StatusOk) release(s);
      EXPECT_EQ(s, nullptr);
    }
}

template <class S>
void freeDown(S* s) {
  pxliPyramidLayerDownFree_8u_C1R(reinterpret_cast<PyramidLayerDownState*>(s));
}
template <class S>
void freeUp(S* s) {
  pxliPyramidLayerUpFree_8u_C1R(reinterpret_cast<PyramidLayerUpState*>(s));
}

TEST(LayerStateLimits, HugeRegionsAreRefused) {
  expectRefused(pxliPyramidLayerDownInitAlloc_8u_C1R, freeDown<PyramidLayerDownState>);
  expectRefused(pxliPyramidLayerDownInitAlloc_8u_C3R, freeDown<PyramidLayerDownState>);
  expectRefused(pxliPyramidLayerDownInitAlloc_16u_C3R, freeDown<PyramidLayerDownState>);
  expectRefused(pxliPyramidLayerDownInitAlloc_32f_C3R, freeDown<PyramidLayerDownState>);
  expectRefused(pxliPyramidLayerUpInitAlloc_8u_C1R, freeUp<PyramidLayerUpState>);
  expectRefused(pxliPyramidLayerUpInitAlloc_8u_C3R, freeUp<PyramidLayerUpState>);
  expectRefused(pxliPyramidLayerUpInitAlloc_16u_C3R, freeUp<PyramidLayerUpState>);
  expectRefused(pxliPyramidLayerUpInitAlloc_32f_C3R, freeUp<PyramidLayerUpState>);
}

}  // namespace
