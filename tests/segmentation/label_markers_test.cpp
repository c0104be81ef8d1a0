// Marker labelling against a two-pass labelling in scan order and against
// one fill per group (every nonzero pixel raised to the element maximum, then
// a plain fill from each pixel still holding it, in scan order): random
// images and shapes that join late, wind or cross every stripe of a team,
// label ranges that wrap, both connectivities, both element types, several
// team sizes, and the checks.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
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
  static constexpr auto fill8 = pxliFloodFill_8Con_8u_C1IR;
  static constexpr auto fill4 = pxliFloodFill_4Con_8u_C1IR;
};
template <>
struct Labeller<uint16_t> {
  static constexpr LabelFn<uint16_t> fn = pxliLabelMarkers_16u_C1IR;
  static StatusCode size(RoiSize r, int* n) { return pxliLabelMarkersGetBufferSize_16u_C1R(r, n); }
  static constexpr int kMax = 65534;
  static constexpr auto fill8 = pxliFloodFill_8Con_16u_C1IR;
  static constexpr auto fill4 = pxliFloodFill_4Con_16u_C1IR;
};

// Labelling by one plain fill per group, in scan order. Returns the count.
template <class T>
int labelByFills(std::vector<T>& px, int w, int h, int minL, int maxL, int norm) {
  const int step = w * static_cast<int>(sizeof(T));
  constexpr T kMarker = static_cast<T>(Labeller<T>::kMax + 1);
  for (T& p : px) p = p ? kMarker : T(0);
  int bytes = 0;
  EXPECT_EQ(pxliFloodFillGetSize({w, h}, &bytes), StatusOk);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  int label = minL, count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (px[static_cast<size_t>(y) * w + x] != kMarker) continue;
      FloodFillRegion r;
      (norm == 0 ? Labeller<T>::fill8 : Labeller<T>::fill4)(px.data(), step, {w, h}, {x, y},
                                                            static_cast<T>(label), &r, buf.data());
      ++count;
      label = label == maxL ? minL : label + 1;
    }
  return count;
}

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

// Shapes that stress the order of the labels and the joins: groups whose
// first pixel lies far above the row where they join, paths that wind through
// every row and so across every seam between stripes, one-pixel steps that
// join only diagonally, and more groups than labels.
struct Shape {
  const char* name;
  bool (*on)(int x, int y, int w, int h);
};
const Shape kShapes[] = {
    {"empty", [](int, int, int, int) { return false; }},
    {"full", [](int, int, int, int) { return true; }},
    {"checkerboard", [](int x, int y, int, int) { return (x + y) % 2 == 0; }},
    {"diagonals",
     [](int x, int y, int, int) { return (x + y) % 5 == 0 || (x - y + 999) % 7 == 0; }},
    {"comb joined below",
     [](int x, int y, int, int h) { return y == h - 1 || (x % 3 == 0 && y % 11 != 5); }},
    {"comb joined above", [](int x, int y, int, int) { return y == 0 || x % 2 == 0; }},
    {"teeth between full rows", [](int x, int y, int, int) { return y % 3 == 1 || x % 2 == 0; }},
    {"staircase",
     [](int x, int y, int w, int) { return x == (w - 1 - y % w) || x + 1 == (w - 1 - y % w); }},
    {"serpentine",
     [](int x, int y, int, int h) {
       // Columns 0, 2, 4 ... run the whole height, joined alternately at
       // the bottom and the top: one group that crosses every row many times.
       if (x % 2 == 0) return true;
       return (x / 2) % 2 == 0 ? y == h - 1 : y == 0;
     }},
    {"spiral",
     [](int x, int y, int w, int h) {
       // Rings two pixels apart, each ring open at one corner onto the next.
       const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
       if (d % 2) return x == d && y == d + 1 && d + 1 < h - 1 - d;
       return true;
     }},
    {"dots", [](int x, int y, int, int) { return x % 2 == 0 && y % 2 == 0; }},
    {"late join",
     [](int x, int y, int w, int h) {
       // Many vertical bars started at once, merged from the right by a
       // rising diagonal: the smallest root must win every union.
       return x % 4 == 1 || (y == h - 1 - (x * h) / (w + 1));
     }},
    {"noise 55",
     [](int x, int y, int, int) {
       return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) % 100 <
              55;
     }},
    {"blobs",
     [](int x, int y, int, int) {
       return std::sin(x * 0.21) * std::cos(y * 0.17) + 0.6 * std::sin((x + 2 * y) * 0.05) > 0.35;
     }},
};

// Pixels of a shape: marker values of every kind, the element maximum too.
template <class T>
std::vector<T> shapePixels(const Shape& sh, int w, int h) {
  constexpr int kTop = Labeller<T>::kMax + 1;
  std::vector<T> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x * 31 + y * 17) % 5;
      px[static_cast<size_t>(y) * w + x] = sh.on(x, y, w, h) ? static_cast<T>(v == 0   ? kTop
                                                                              : v == 1 ? 1
                                                                                       : v * 50)
                                                             : T(0);
    }
  return px;
}

TYPED_TEST(LabelMarkersTyped, ShapesMatchOneFillPerGroup) {
  using T = TypeParam;
  struct Range {
    int minL, maxL;
  };
  const Range ranges[] = {{1, Labeller<T>::kMax}, {1, 3}, {7, 7}};
  const std::pair<int, int> sizes[] = {{1, 1},  {1, 53},  {53, 1},  {2, 2},  {5, 3},
                                       {16, 9}, {64, 17}, {65, 40}, {97, 70}};
  uint32_t garbage = 1;
  for (const Shape& sh : kShapes)
    for (auto [w, h] : sizes)
      for (const Range& r : ranges)
        for (int norm : {0, 1}) {
          const std::vector<T> px = shapePixels<T>(sh, w, h);
          std::vector<T> want = px;
          const int wantCount = labelByFills(want, w, h, r.minL, r.maxL, norm);
          int count = -1;
          const auto got = label(px, w, h, r.minL, r.maxL, norm, &count, w % 4, ++garbage);
          EXPECT_EQ(count, wantCount) << sh.name << " " << w << "x" << h << " norm " << norm;
          EXPECT_EQ(got, want) << sh.name << " " << w << "x" << h << " norm " << norm << " labels "
                               << r.minL << ".." << r.maxL;
        }
}

// Images large enough to be split over a team: the same labels and count for
// every team size, and the same as one fill per group.
TYPED_TEST(LabelMarkersTyped, TeamsGiveTheSameLabels) {
  using T = TypeParam;
  const std::pair<int, int> sizes[] = {{523, 301}, {131, 1100}};
  for (const Shape& sh : kShapes)
    for (auto [w, h] : sizes)
      for (int norm : {0, 1}) {
        const int maxL = sh.name[0] == 'd' ? 5 : Labeller<T>::kMax;
        const std::vector<T> px = shapePixels<T>(sh, w, h);
        std::vector<T> want = px;
        const int wantCount = labelByFills(want, w, h, 2, maxL, norm);
        for (int team : {1, 2, 3, 8}) {
          fakecore::Scope scope;
          fakecore::setThreadLimit(team);
          fakecore::setTeamSize(team);
          int count = -1;
          const auto got = label(px, w, h, 2, maxL, norm, &count, 2, 90 + team);
          EXPECT_EQ(count, wantCount) << sh.name << " " << w << "x" << h << " team " << team;
          EXPECT_EQ(got, want) << sh.name << " " << w << "x" << h << " norm " << norm << " team "
                               << team;
        }
      }
}

// Called from inside a parallel region with nested teams switched off, the
// call asks for a team and is granted one thread: the same labels.
TYPED_TEST(LabelMarkersTyped, GrantedOneThreadOfATeam) {
  using T = TypeParam;
  fakecore::Scope scope;
  fakecore::setThreadLimit(4);
  fakecore::setTeamSize(4);
  const int w = 400, h = 390;
  for (int norm : {0, 1}) {
    const std::vector<T> px = shapePixels<T>(kShapes[12], w, h);
    std::vector<T> want = px;
    const int wantCount = labelByFills(want, w, h, 1, Labeller<T>::kMax, norm);
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    std::vector<T> got;
    int count = -1;
#pragma omp parallel num_threads(2)
    {
#pragma omp master
      got = label(px, w, h, 1, Labeller<T>::kMax, norm, &count);
    }
    omp_set_max_active_levels(levels);
    EXPECT_EQ(count, wantCount);
    EXPECT_EQ(got, want) << "norm " << norm;
  }
}

// The work buffer may start at any address; its last byte is the last one
// the call may touch.
TYPED_TEST(LabelMarkersTyped, BufferAtAnyAddress) {
  using T = TypeParam;
  const int w = 411, h = 333;
  const std::vector<T> px = shapePixels<T>(kShapes[3], w, h);
  for (int norm : {0, 1}) {
    std::vector<T> want = px;
    const int wantCount = labelByFills(want, w, h, 1, Labeller<T>::kMax, norm);
    int bytes = 0;
    ASSERT_EQ(Labeller<T>::size({w, h}, &bytes), StatusOk);
    for (int off = 0; off < 4; ++off)
      for (int team : {1, 3}) {
        fakecore::Scope scope;
        fakecore::setThreadLimit(team);
        fakecore::setTeamSize(team);
        pxltest::GuardedBuffer buf(static_cast<size_t>(bytes) + off);
        pxltest::fillGarbage(buf.data(), buf.size(), 7 + off);
        std::vector<T> img = px;
        int count = -1;
        ASSERT_EQ(Labeller<T>::fn(img.data(), w * sizeof(T), {w, h}, 1, Labeller<T>::kMax, norm,
                                  &count, buf.data() + off),
                  StatusOk);
        EXPECT_EQ(count, wantCount);
        EXPECT_EQ(img, want) << "offset " << off << " team " << team;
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
