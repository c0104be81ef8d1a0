// Segment boundary marking: the exported label-only form and the
// key-driven form the watershed uses, serial and split into stripes.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <random>

#include "core/pxl_internal.h"
// after the internal view, which renames the exports
#include "core/checks.h"
#include "segmentation/bounds/bounds.h"
#include "support/fake_core.h"
#include "support/ref_watershed.h"
#include "watershed_fixture.h"

namespace {

using namespace wstest;

// Blocky labels: rectangles of a few labels, so segments touch along
// horizontal, vertical and diagonal contacts.
std::vector<uint32_t> blocks(int w, int h, uint32_t seed) {
  // The standard fixes the output of mt19937, so a seed gives the same picture on every platform.
  std::mt19937 gen(seed);
  const int bw = 1 + int(gen() % 5), bh = 1 + int(gen() % 5);
  std::vector<uint32_t> v(size_t(w) * h);
  // The largest column index is (w - 1) / bw, so w / bw + 2 columns leave room to spare. With w =
  // 17 and bw = 5 there are 5 columns and the highest one used is 3. The lookup below must use the
  // same row length.
  std::vector<uint32_t> cell(size_t(w / bw + 2) * (h / bh + 2));
  // Labels run from 1 to 5, which keeps them apart from the boundary values 0, 200, 255 and 60000
  // used with these pictures. Neighbouring cells may draw the same label and then form one
  // segment.
  for (auto& c : cell) c = 1 + gen() % 5;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[size_t(y) * w + x] = cell[size_t(y / bh) * (w / bw + 2) + x / bw];
  return v;
}

template <class L>
StatusCode callBound(L* m, int step, RoiSize roi, L val, int norm) {
  if constexpr (sizeof(L) == 1)
    return pxliBoundSegments_8u_C1IR(m, step, roi, val, norm);
  else
    return pxliBoundSegments_16u_C1IR(m, step, roi, val, norm);
}

// After a serial call no two pixels of different values, neither of them
// val, touch in the chosen connectivity.
template <class L>
void expectCut(const std::vector<L>& m, int w, int h, L val, bool eight) {
  // A single column has no diagonal neighbours, so only vertical contacts remain.
  if (w == 1) eight = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const L a = m[size_t(y) * w + x];
      // A boundary pixel may touch anything.
      if (a == val) continue;
      // Right, down and the two lower diagonals are enough, since the other four directions are
      // the same pairs seen from the other pixel. That is also why ny needs no test against 0.
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{-1, 1}}) {
        if (!eight && dx != 0 && dy != 0) continue;
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || nx >= w || ny >= h) continue;
        const L b = m[size_t(ny) * w + nx];
        ASSERT_TRUE(b == val || b == a) << x << "," << y << " to " << nx << "," << ny;
      }
    }
}

template <class L>
void expectLabels(int w, int h, int norm, uint32_t seed, bool negativeStep) {
  const auto lab = blocks(w, h, seed);
  // Both values fit their type and lie outside the labels 1 to 5.
  const L val = sizeof(L) == 1 ? L(200) : L(60000);
  auto img = imageOf<L>(lab, w, h, int(seed % 3));
  L* first = img.data();
  int step = img.step();
  if (negativeStep) {  // rows at decreasing addresses: start at the last row
    first = img.row(h - 1);
    step = -step;
  }
  ASSERT_EQ(callBound<L>(first, step, {w, h}, val, norm), StatusOk);
  std::vector<L> want(lab.begin(), lab.end());
  if (negativeStep)  // the model's row y is the image's row h - 1 - y
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) want[size_t(y) * w + x] = L(lab[size_t(h - 1 - y) * w + x]);
  // norm 0 counts diagonal contacts, norm 1 only horizontal and vertical ones.
  pxltest::wsref::boundLabels<L>(want, w, h, val, norm == 0);
  std::vector<L> got(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) got[size_t(y) * w + x] = pxl::rowAt(first, step, y)[x];
  ASSERT_EQ(got, want) << w << "x" << h << " norm " << norm << " seed " << seed;
  expectCut(got, w, h, val, norm == 0);
  EXPECT_TRUE(img.paddingIntact());
}

TEST(BoundSegments, LabelsMatchModel) {
  uint32_t seed = 1;
  for (int w : {1, 2, 3, 17, 70})
    for (int h : {1, 2, 9, 31})
      for (int norm = 0; norm < 2; ++norm) {
        for (bool neg : {false, true}) {
          // The seed rises before every call, so each size, norm, step sign and type gets its own
          // picture.
          expectLabels<uint8_t>(w, h, norm, ++seed, neg);
          expectLabels<uint16_t>(w, h, norm, ++seed, neg);
        }
      }
}

TEST(BoundSegments, WorkedContacts) {
  // A above B: the B pixels under A are marked; A left of B: the B pixels.
  const int w = 4, h = 4;
  std::vector<uint32_t> aboveBelow(size_t(w) * h), leftRight(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      aboveBelow[size_t(y) * w + x] = y < 2 ? 1 : 2;
      leftRight[size_t(y) * w + x] = x < 2 ? 1 : 2;
    }
  // Straight edges give the same result for both norms, because the diagonal contacts only reach
  // pixels that are marked anyway.
  for (int norm = 0; norm < 2; ++norm) {
    auto a = imageOf<uint8_t>(aboveBelow, w, h, 0);
    // Passing w as the step relies on the final 0 given to imageOf, which leaves the rows without
    // padding.
    ASSERT_EQ(pxliBoundSegments_8u_C1IR(a.data(), w, {w, h}, 9, norm), StatusOk);
    // Down a column 1, 1, 2, 2 becomes 1, 1, 9, 2: the line is one pixel thick and lies wholly in
    // the lower segment.
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(a.at(x, 1), 1);
      EXPECT_EQ(a.at(x, 2), 9);
      EXPECT_EQ(a.at(x, 3), 2);
    }
    auto b = imageOf<uint8_t>(leftRight, w, h, 0);
    ASSERT_EQ(pxliBoundSegments_8u_C1IR(b.data(), w, {w, h}, 9, norm), StatusOk);
    // Along a row 1, 1, 2, 2 becomes 1, 1, 9, 2, so the right-hand segment gives up its first
    // column.
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(b.at(1, y), 1);
      EXPECT_EQ(b.at(2, y), 9);
      EXPECT_EQ(b.at(3, y), 2);
    }
  }
}

TEST(BoundSegments, Checks) {
  const int w = 5, h = 4;
  GuardedImage<uint8_t> m8(w, h, 1, 8);
  GuardedImage<uint16_t> m16(w, h, 1, 12);
  pxltest::fillRandom(m8, 1);
  pxltest::fillRandom(m16, 2);
  // Copies taken before the calls, to prove at the end that no refused call changed a pixel.
  const auto b8 = m8.pixels();
  const auto b16 = m16.pixels();
  EXPECT_EQ(pxliBoundSegments_8u_C1IR(nullptr, 8, {w, h}, 1, 0), StatusNullPointer);
  EXPECT_EQ(pxliBoundSegments_16u_C1IR(nullptr, 12, {w, h}, 1, 0), StatusNullPointer);
  for (RoiSize bad : {RoiSize{0, h}, RoiSize{w, 0}}) {
    EXPECT_EQ(pxliBoundSegments_8u_C1IR(m8.data(), 8, bad, 1, 0), StatusBadSize);
    EXPECT_EQ(pxliBoundSegments_16u_C1IR(m16.data(), 12, bad, 1, 0), StatusBadSize);
  }
  // A step whose magnitude is below a row is refused in either sign.
  for (int step : {w - 1, 0, -(w - 1), -1})
    EXPECT_EQ(pxliBoundSegments_8u_C1IR(m8.data(), step, {w, h}, 1, 0), StatusBadStep) << step;
  // A row of five 16-bit pixels takes 10 bytes, so 8, -8 and 9 are all too short. 9 is odd as
  // well, and must still be reported as a bad step: the length check comes before the check for
  // whole elements.
  for (int step : {2 * w - 2, -(2 * w - 2), 2 * w - 1})
    EXPECT_EQ(pxliBoundSegments_16u_C1IR(m16.data(), step, {w, h}, 1, 0), StatusBadStep) << step;
  // 11 bytes are long enough for a row but do not divide into 16-bit elements.
  EXPECT_EQ(pxliBoundSegments_16u_C1IR(m16.data(), 2 * w + 1, {w, h}, 1, 0),
            StatusStepNotElementMultiple);
  // A negative step needs the last row as its start, as then the rows walk back through the image.
  EXPECT_EQ(pxliBoundSegments_16u_C1IR(m16.row(h - 1), -(2 * w + 1), {w, h}, 1, 0),
            StatusStepNotElementMultiple);
  for (int norm : {2, 3, -1}) {
    EXPECT_EQ(pxliBoundSegments_8u_C1IR(m8.data(), 8, {w, h}, 1, norm), StatusBadArgument);
    EXPECT_EQ(pxliBoundSegments_16u_C1IR(m16.data(), 12, {w, h}, 1, norm), StatusBadArgument);
  }
  EXPECT_EQ(m8.pixels(), b8);
  EXPECT_EQ(m16.pixels(), b16);
}

TEST(BoundSegments, KeysMatchModel) {
  uint32_t seed = 300;
  for (int w : {1, 2, 3, 17, 70})
    for (int h : {1, 2, 9, 31})
      for (int norm = 0; norm < 2; ++norm) {
        const auto lab = blocks(w, h, ++seed);
        std::vector<int32_t> keys(size_t(w) * h);
        std::mt19937 gen(seed);
        for (auto& k : keys) k = int32_t(gen() % 6);  // many equal keys
        auto img = imageOf<uint8_t>(lab, w, h, 1);
        // The key rows get three spare entries and the label rows a different padding, so a mix-up
        // of the two steps would show.
        std::vector<int32_t> keyRows(size_t(w + 3) * h);
        for (int y = 0; y < h; ++y)
          std::memcpy(&keyRows[size_t(y) * (w + 3)], &keys[size_t(y) * w], size_t(w) * 4);
        // Steps are in bytes, hence the factor 4 for the int32_t keys.
        pxl::ws::ownBoundSegments_8u_C1IR(img.data(), img.step(), keyRows.data(), (w + 3) * 4,
                                          {w, h}, 255, norm);
        std::vector<uint8_t> want(lab.begin(), lab.end());
        // The model takes the packed keys, while the function under test read the padded copy.
        pxltest::wsref::boundKeys<uint8_t>(want, keys, w, h, 255, norm != 1);
        ASSERT_EQ(img.pixels(), want) << w << "x" << h << " norm " << norm;
        // want equals the image by now, so this also proves that the model itself cuts every
        // contact.
        expectCut(want, w, h, uint8_t(255), norm != 1);
      }
}

// Inside a parallel region a large image is split: the stripes' own rows are
// marked as serially, the seams as the threaded form treats them, and every
// contact is still cut.
TEST(BoundSegments, StripesInsideRegion) {
  const int levelsSaved = omp_get_max_active_levels();
  // Without a second active level, a region opened inside the outer one would run on a single
  // thread.
  omp_set_max_active_levels(2);
  uint32_t seed = 600;
  for (auto wh : {std::pair{64, 32}, std::pair{64, 31}, std::pair{63, 32}, std::pair{70, 200}})
    for (auto [outer, team] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 4}, std::pair{8, 3}})
      for (int norm = 0; norm < 2; ++norm) {
        // Plain locals: a parallel region may not name a structured binding.
        const int w = wh.first, h = wh.second;
        fakecore::Scope core;
        fakecore::setTeamSize(team);
        const auto lab = blocks(w, h, ++seed);
        auto img = imageOf<uint16_t>(lab, w, h, 2);
        StatusCode st = -1;
#pragma omp parallel num_threads(outer)
        {
#pragma omp master
          // Only the master thread makes the call, so the image is processed once, yet from within
          // an active region. The value 0 is free to mark boundaries because labels start at 1.
          st = pxliBoundSegments_16u_C1IR(img.data(), img.step(), {w, h}, 0, norm);
        }
        ASSERT_EQ(st, StatusOk);
        // A stripe needs at least 16 rows and 1024 pixels. 64x32 gives min(outer, 2, 2) = 2
        // stripes, while 64x31 and 63x32 just miss and give 1. 70x200 allows 12, so there the
        // outer thread count decides.
        const int n = int(std::min<int64_t>({outer, h >> 4, (int64_t(w) * h) >> 10}));
        std::vector<uint16_t> want(lab.begin(), lab.end());
        // Below two stripes the serial result is expected.
        if (n >= 2) {
          pxltest::wsref::boundLabelsStriped<uint16_t>(want, w, h, 0, norm == 0, n);
        } else {
          pxltest::wsref::boundLabels<uint16_t>(want, w, h, 0, norm == 0);
        }
        ASSERT_EQ(img.pixels(), want) << w << "x" << h << " outer " << outer << " stripes " << n;
        expectCut(want, w, h, uint16_t(0), norm == 0);

        // The key-driven form, split the same way.
        std::vector<int32_t> keys(size_t(w) * h);
        std::mt19937 gen(seed);
        // Only four different keys, so ties are frequent, also across the seams.
        for (auto& k : keys) k = int32_t(gen() % 4);
        auto img2 = imageOf<uint8_t>(lab, w, h, 0);
#pragma omp parallel num_threads(outer)
        {
#pragma omp master
          pxl::ws::ownBoundSegments_8u_C1IR(img2.data(), w, keys.data(), w * 4, {w, h}, 255, norm);
        }
        std::vector<uint8_t> want2(lab.begin(), lab.end());
        if (n >= 2) {
          pxltest::wsref::boundKeysStriped<uint8_t>(want2, keys, w, h, 255, norm != 1, n);
        } else {
          pxltest::wsref::boundKeys<uint8_t>(want2, keys, w, h, 255, norm != 1);
        }
        ASSERT_EQ(img2.pixels(), want2) << w << "x" << h << " outer " << outer << " stripes " << n;
        // The check covers the whole image, so contacts across a seam count too.
        expectCut(want2, w, h, uint8_t(255), norm != 1);
      }
  // The setting outlives this test, so later tests need the old value back.
  omp_set_max_active_levels(levelsSaved);
}

}  // namespace
