// Marker labelling against a two-pass labelling in scan order: random binary
// images of several densities, label ranges that wrap, both connectivities,
// both element types, and the checks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_floodfill.h"

namespace {

template <class T>
using LabelFn = StatusCode (*)(T*, int, RoiSize, int, int, int, int*, uint8_t*);

template <class T>
struct Labeller;
template <>
struct Labeller<uint8_t> {
  static constexpr LabelFn<uint8_t> fn = pxliLabelMarkers_8u_C1IR;
  static StatusCode size(RoiSize r, int* n) { return pxliLabelMarkersGetBufferSize_8u_C1R(r, n); }
  static constexpr int kMax = 254;
};
template <>
struct Labeller<uint16_t> {
  static constexpr LabelFn<uint16_t> fn = pxliLabelMarkers_16u_C1IR;
  static StatusCode size(RoiSize r, int* n) { return pxliLabelMarkersGetBufferSize_16u_C1R(r, n); }
  static constexpr int kMax = 65534;
};

// Labels `pixels` (w x h, row-major) in a guarded image with padding and a
// garbage-filled buffer of the queried size; returns the labelled pixels.
template <class T>
std::vector<T> label(const std::vector<T>& pixels, int w, int h, int minL, int maxL, int norm,
                     int* count, int padElems = 3, uint32_t garbage = 5) {
  const int step = (w + padElems) * static_cast<int>(sizeof(T));
  pxltest::GuardedImage<T> img(w, h, 1, step);
  for (int y = 0; y < h; ++y)
    std::memcpy(img.row(y), &pixels[static_cast<size_t>(y) * w], sizeof(T) * w);
  int bytes = 0;
  EXPECT_EQ(Labeller<T>::size({w, h}, &bytes), StatusOk);
  pxltest::GuardedBuffer buf(static_cast<size_t>(bytes));
  pxltest::fillGarbage(buf.data(), buf.size(), garbage);
  EXPECT_EQ(Labeller<T>::fn(img.data(), step, {w, h}, minL, maxL, norm, count, buf.data()),
            StatusOk);
  EXPECT_TRUE(img.paddingIntact());
  return img.pixels();
}

template <class T>
class LabelMarkersTyped : public ::testing::Test {};
using MarkerTypes = ::testing::Types<uint8_t, uint16_t>;
TYPED_TEST_SUITE(LabelMarkersTyped, MarkerTypes);

TYPED_TEST(LabelMarkersTyped, RandomImagesMatchTwoPassLabelling) {
  using T = TypeParam;
  std::mt19937 gen(77);
  struct Range {
    int minL, maxL;
  };
  const Range ranges[] = {{1, Labeller<T>::kMax}, {1, 1}, {1, 2}, {5, 9}, {200, 254}};
  for (int density : {10, 35, 50, 60, 90})
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 37}, std::pair{29, 1}, std::pair{17, 13},
                        std::pair{70, 41}})
      for (const Range& r : ranges)
        for (int norm : {0, 1}) {
          std::vector<T> px(static_cast<size_t>(w) * h);
          std::uniform_int_distribution<int> pct(0, 99), val(1, 250);
          for (auto& p : px) p = pct(gen) < density ? static_cast<T>(val(gen)) : T(0);
          std::vector<T> want = px;
          const int wantCount =
              pxltest::flood::labelTwoPass(want, w, h, norm == 0 ? 8 : 4, r.minL, r.maxL);
          int count = -1;
          const auto got = label(px, w, h, r.minL, r.maxL, norm, &count, 1 + (w % 3), gen());
          EXPECT_EQ(count, wantCount) << w << "x" << h << " density " << density;
          EXPECT_EQ(got, want) << w << "x" << h << " density " << density << " norm " << norm
                               << " labels " << r.minL << ".." << r.maxL;
        }
}

TYPED_TEST(LabelMarkersTyped, SmallCases) {
  using T = TypeParam;
  int count = -1;
  // Zeros stay zeros.
  EXPECT_EQ(label<T>(std::vector<T>(12, 0), 4, 3, 1, 10, 0, &count), std::vector<T>(12, 0));
  EXPECT_EQ(count, 0);
  // No zero pixel: one group.
  EXPECT_EQ(label<T>(std::vector<T>(12, 3), 4, 3, 7, 10, 1, &count), std::vector<T>(12, 7));
  EXPECT_EQ(count, 1);
  // Checkerboard: one group 8-connected, one per pixel 4-connected.
  const std::vector<T> chk = {1, 0, 1, 0, 1, 0, 1, 0, 1};
  EXPECT_EQ(label<T>(chk, 3, 3, 1, 100, 0, &count), std::vector<T>({1, 0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(label<T>(chk, 3, 3, 1, 100, 1, &count), std::vector<T>({1, 0, 2, 0, 3, 0, 4, 0, 5}));
  EXPECT_EQ(count, 5);
  // Labels 1, 2 for four groups: 1, 2, 1, 2 in scan order.
  const std::vector<T> four = {9, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(label<T>(four, 5, 3, 1, 2, 1, &count),
            std::vector<T>({1, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(count, 4);
  // Touching markers of different values are one group.
  EXPECT_EQ(label<T>(std::vector<T>{3, 7, 0, 7}, 2, 2, 4, 4, 1, &count),
            std::vector<T>({4, 4, 0, 4}));
  EXPECT_EQ(count, 1);
  // 1 x 1.
  EXPECT_EQ(label<T>(std::vector<T>{9}, 1, 1, 3, 5, 0, &count), std::vector<T>{3});
  EXPECT_EQ(count, 1);
}

// Comb-shaped groups keep more runs pending than the stack of the queried
// buffer holds; each group is still labelled whole.
TYPED_TEST(LabelMarkersTyped, GroupsBeyondTheStackRoom) {
  using T = TypeParam;
  for (auto [w, h] : {std::pair{33, 5}, std::pair{10, 6}, std::pair{96, 61}}) {
    std::vector<T> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<size_t>(y) * w + x] = (y % 3 == 1 || x % 2 == 0) ? 1 : 0;
    for (int norm : {0, 1}) {
      std::vector<T> want = px;
      const int n = pxltest::flood::labelTwoPass(want, w, h, norm == 0 ? 8 : 4, 1, 200);
      int count = -1;
      EXPECT_EQ(label(px, w, h, 1, 200, norm, &count), want);
      EXPECT_EQ(count, n);
      EXPECT_EQ(count, 1);
    }
  }
}

TYPED_TEST(LabelMarkersTyped, ChecksWriteNothing) {
  using T = TypeParam;
  constexpr int E = sizeof(T);
  const int w = 4, h = 3, step = w * E + E;
  pxltest::GuardedImage<T> img(w, h, 1, step);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.row(y)[x] = static_cast<T>((x + y) % 3);
  const auto before = img.pixels();
  std::vector<uint8_t> buf(200, 0x44);
  struct Bad {
    const char* what;
    bool nullImg, nullNum, nullBuf;
    RoiSize roi;
    int step, minL, maxL, norm;
    StatusCode want;
  };
  const int M = Labeller<T>::kMax + 1;
  std::vector<Bad> bad = {
      {"null marker", true, false, false, {0, 0}, 0, 0, 0, 5, StatusNullPointer},
      {"null count", false, true, false, {w, h}, step, 1, 2, 0, StatusNullPointer},
      {"null buffer", false, false, true, {w, h}, step, 1, 2, 0, StatusNullPointer},
      {"zero width", false, false, false, {0, h}, 0, 0, 0, 5, StatusBadSize},
      {"zero height", false, false, false, {w, 0}, step, 1, 2, 0, StatusBadSize},
      {"short step", false, false, false, {w, h}, w * E - 1, 0, 0, 5, StatusBadStep},
      {"minLabel 0", false, false, false, {w, h}, step, 0, 2, 0, StatusBadArgument},
      {"maxLabel M", false, false, false, {w, h}, step, 1, M, 0, StatusBadArgument},
      {"min above max", false, false, false, {w, h}, step, 3, 2, 0, StatusBadArgument},
      {"norm 2", false, false, false, {w, h}, step, 1, 2, 2, StatusBadArgument},
      {"norm -1", false, false, false, {w, h}, step, 1, 2, -1, StatusBadArgument},
  };
  if (E > 1)
    bad.push_back(
        {"odd step", false, false, false, {w, h}, step + 1, 0, 0, 5, StatusStepNotElementMultiple});
  for (const auto& b : bad) {
    int count = -7;
    const StatusCode st =
        Labeller<T>::fn(b.nullImg ? nullptr : img.data(), b.step, b.roi, b.minL, b.maxL, b.norm,
                        b.nullNum ? nullptr : &count, b.nullBuf ? nullptr : buf.data());
    EXPECT_EQ(st, b.want) << b.what;
    EXPECT_EQ(count, -7) << b.what;
    EXPECT_EQ(img.pixels(), before) << b.what;
    EXPECT_EQ(buf, std::vector<uint8_t>(200, 0x44)) << b.what;
  }
  // The largest label is accepted.
  int count = 0;
  std::vector<uint8_t> big(static_cast<size_t>(6 * w * h + 32));
  EXPECT_EQ(Labeller<T>::fn(img.data(), step, {w, h}, 1, M - 1, 0, &count, big.data()), StatusOk);
}

// The 16u marking step may split its rows over a team; the labels do not
// depend on it.
TEST(LabelMarkers16u, LargeImageOnATeam) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(4);
  fakecore::setTeamSize(4);
  const int w = 230, h = 197;
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> pct(0, 99);
  std::vector<uint16_t> px(static_cast<size_t>(w) * h);
  for (auto& p : px) p = pct(gen) < 55 ? static_cast<uint16_t>(pct(gen) * 600 + 1) : 0;
  for (int norm : {0, 1}) {
    std::vector<uint16_t> want = px;
    const int n = pxltest::flood::labelTwoPass(want, w, h, norm == 0 ? 8 : 4, 1, 65534);
    int count = -1;
    EXPECT_EQ(label(px, w, h, 1, 65534, norm, &count), want);
    EXPECT_EQ(count, n);
  }
}

TEST(LabelMarkersGetBufferSize, SameAsTheFillQuery) {
  for (RoiSize r : {RoiSize{1, 1}, RoiSize{640, 480}, RoiSize{3, 900}}) {
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(pxliFloodFillGetSize(r, &a), StatusOk);
    EXPECT_EQ(pxliLabelMarkersGetBufferSize_8u_C1R(r, &b), StatusOk);
    EXPECT_EQ(pxliLabelMarkersGetBufferSize_16u_C1R(r, &c), StatusOk);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
  }
  int n = -1;
  EXPECT_EQ(pxliLabelMarkersGetBufferSize_8u_C1R({1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliLabelMarkersGetBufferSize_16u_C1R({0, 1}, &n), StatusBadSize);
  EXPECT_EQ(pxliLabelMarkersGetBufferSize_8u_C1R({30000, 30000}, &n), StatusBadSize);
  EXPECT_EQ(n, -1);
}

}  // namespace
