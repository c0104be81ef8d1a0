// The marker watershed: its queries and checks, the row kernels on small
// worked rows, both flooding methods against the scalar models, and the
// striped road inside a parallel region.
#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <cstring>
#include <tuple>

#include "core/pxl_internal.h"
#include "segmentation/watershed/watershed_flood.h"
#include "support/fake_core.h"
#include "support/ref_watershed.h"
#include "watershed_fixture.h"

namespace {

using namespace wstest;
using pxl::ws::Conn;
using pxl::ws::Flood;
using pxl::ws::Kernels;
using Model = pxltest::wsref::Iterative;

// Only declared here; the two specialisations below supply the bodies. Templated tests thereby
// reach the 8-bit and 16-bit entry points through one name chosen by the label type, and a third
// label type would fail at link time until it gets a specialisation of its own.
template <class L>
StatusCode callWatershed(const uint8_t* s, int ss, L* m, int ms, RoiSize roi, int norm, int flag,
                         uint8_t* b);
template <>
StatusCode callWatershed<uint8_t>(const uint8_t* s, int ss, uint8_t* m, int ms, RoiSize roi,
                                  int norm, int flag, uint8_t* b) {
  return pxliSegmentWatershed_8u_C1IR(s, ss, m, ms, roi, norm, flag, b);
}
template <>
StatusCode callWatershed<uint16_t>(const uint8_t* s, int ss, uint16_t* m, int ms, RoiSize roi,
                                   int norm, int flag, uint8_t* b) {
  return pxliSegmentWatershed_8u16u_C1IR(s, ss, m, ms, roi, norm, flag, b);
}
// Picks the size query by the label width, so tests templated on the label type size their buffer
// with the query that belongs to the entry point they call. It returns a value, which rules out
// the ASSERT macros; a failed query is therefore reported by EXPECT and the caller carries on with
// whatever is in `bytes`.
template <class L>
int bufferBytes(RoiSize roi) {
  int bytes = -1;
  const StatusCode st = sizeof(L) == 1 ? pxliSegmentWatershedGetBufferSize_8u_C1R(roi, &bytes)
                                       : pxliSegmentWatershedGetBufferSize_8u16u_C1R(roi, &bytes);
  EXPECT_EQ(st, StatusOk);
  return bytes;
}

// Exact byte counts are pinned for two images, so a change to the buffer layout shows up here
// first. The label width matters at 100x50 (85352 against 90656) but not at 1x1, where both
// queries want 323.
TEST(WatershedQuery, SizesAndErrors) {
  struct Case {
    RoiSize roi;
    int bytes8, bytes16;
  };
  for (const Case& c : {Case{{100, 50}, 85352, 90656}, Case{{1, 1}, 323, 323}}) {
    EXPECT_EQ(bufferBytes<uint8_t>(c.roi), c.bytes8);
    EXPECT_EQ(bufferBytes<uint16_t>(c.roi), c.bytes16);
  }
  // An arbitrary nonzero marker value: the refused queries below must leave the output alone,
  // which the last line of the test checks.
  int bytes = 7;
  EXPECT_EQ(pxliSegmentWatershedGetBufferSize_8u_C1R({4, 4}, nullptr), StatusNullPointer);
  // Zero and negative sides are refused, and so is 20000x20000. That is 400 million pixels, and at
  // the roughly 17 bytes per pixel of the 100x50 case the total could not be returned in an int.
  for (RoiSize bad : {RoiSize{0, 4}, RoiSize{4, 0}, RoiSize{-1, 4}, RoiSize{20000, 20000}}) {
    EXPECT_EQ(pxliSegmentWatershedGetBufferSize_8u_C1R(bad, &bytes), StatusBadSize);
    EXPECT_EQ(pxliSegmentWatershedGetBufferSize_8u16u_C1R(bad, &bytes), StatusBadSize);
  }
  EXPECT_EQ(bytes, 7);
}

TEST(WatershedChecks, FirstFailureWinsAndNothingIsWritten) {
  const int w = 6, h = 5;
  const RoiSize r{w, h};
  GuardedImage<uint8_t> src(w, h), m8(w, h);
  GuardedImage<uint16_t> m16(w, h);
  pxltest::fillRandom(src, 1);
  pxltest::fillRandom(m8, 2);
  pxltest::fillRandom(m16, 3);
  // Snapshots are taken before the first call and compared once after all the cases, so a write by
  // any one refused call makes the test fail.
  const auto before8 = m8.pixels();
  const auto before16 = m16.pixels();
  WorkBuffer buf(bufferBytes<uint16_t>(r), 0, 4);
  // Bit flags for `nulls`, telling the loop which pointer arguments to replace with null.
  enum { kSrc = 1, kMarker = 2, kBuf = 4 };
  // markerStep is given in elements here and scaled to bytes per width;
  // step16 overrides the 16u step in bytes when nonzero.
  struct Case {
    int nulls;
    RoiSize roi;
    int srcStep, mStep, step16, norm, flag;
    StatusCode want8, want16;
  };
  // The order of checks shows where one row holds two errors. With norm 7 and flag 0 the 8u call
  // sees a valid step and reports the argument, while the 16u call stops earlier: 2 * w - 1 = 11
  // bytes is shorter than a 12-byte row, and 13 bytes is not a multiple of two. Further down,
  // norms 2 and 3 are refused with flags 1 and 3 although the iterative tests run them with flag
  // 2, and a boundary bit without a method (64) is refused too.
  const Case cases[] = {
      {kSrc, r, w, w, 0, 1, 2, StatusNullPointer, StatusNullPointer},
      {kMarker, r, w, w, 0, 1, 2, StatusNullPointer, StatusNullPointer},
      {kBuf, r, w, w, 0, 1, 1, StatusNullPointer, StatusNullPointer},
      {0, {0, h}, w, w, 0, 1, 2, StatusBadSize, StatusBadSize},
      {0, {w, 0}, w, w, 0, 1, 2, StatusBadSize, StatusBadSize},
      {0, {40000, 40000}, 40000, 40000, 0, 1, 2, StatusBadSize, StatusBadSize},
      {0, r, w - 1, w, 0, 1, 2, StatusBadStep, StatusBadStep},
      {0, r, w, w - 1, 0, 1, 2, StatusBadStep, StatusBadStep},
      {0, r, w, -w, 0, 1, 2, StatusBadStep, StatusBadStep},
      {0, r, w, w, 2 * w - 1, 7, 0, StatusBadArgument, StatusBadStep},
      {0, r, w, w, 2 * w + 1, 7, 0, StatusBadArgument, StatusStepNotElementMultiple},
      {0, r, w, w, 0, 2, 1, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, 3, 3, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, 1, 0, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, 1, 64, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, 1, 128 | 4, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, 4, 2, StatusBadArgument, StatusBadArgument},
      {0, r, w, w, 0, -1, 2 | 64, StatusBadArgument, StatusBadArgument},
  };
  for (const Case& c : cases) {
    const uint8_t* s = (c.nulls & kSrc) ? nullptr : src.data();
    uint8_t* b = (c.nulls & kBuf) ? nullptr : buf.data();
    const bool noMarker = c.nulls & kMarker;
    EXPECT_EQ(pxliSegmentWatershed_8u_C1IR(s, c.srcStep, noMarker ? nullptr : m8.data(), c.mStep,
                                           c.roi, c.norm, c.flag, b),
              c.want8)
        << c.srcStep << " " << c.mStep << " " << c.norm << " " << c.flag;
    // A nonzero step16 is passed as bytes unchanged, which is how the table expresses odd steps;
    // otherwise the element count is doubled.
    EXPECT_EQ(pxliSegmentWatershed_8u16u_C1IR(s, c.srcStep, noMarker ? nullptr : m16.data(),
                                              c.step16 ? c.step16 : 2 * c.mStep, c.roi, c.norm,
                                              c.flag, b),
              c.want16)
        << c.srcStep << " " << c.mStep << " " << c.norm << " " << c.flag;
  }
  EXPECT_EQ(m8.pixels(), before8);
  EXPECT_EQ(m16.pixels(), before16);
}

// A two-row setup for one kernel call on row 1: row 0 complete as given.
struct TwoRows {
  // Builds the state by hand with different row pitches: levels and labels are packed at w, keys,
  // directions and pending bytes use a stride of 32, so w must not exceed 32. Row 1 starts with
  // key 0 and direction 9, which is outside the codes 0 to 8, so an entry the kernel fails to
  // write stands out. `f` keeps raw pointers into the vectors; a copied TwoRows would still point
  // at the original's storage.
  TwoRows(int w, std::vector<int> levels, std::vector<int> labels, std::vector<int32_t> keys0,
          std::vector<int> labels0)
      : w(w),
        src(2 * w),
        marker(2 * w),
        keys(2 * 32),
        dir(2 * 32, 9),
        pending(4 * 32),
        flags(4, 1) {
    // Row 1 gets levels and labels only, since its keys are what the kernel has to produce. Row 0
    // gets labels and keys as given, and direction 3 (from above) throughout.
    for (int x = 0; x < w; ++x) {
      src[w + x] = uint8_t(levels[x]);
      marker[w + x] = uint8_t(labels[x]);
      marker[x] = uint8_t(labels0[x]);
      keys[x] = keys0[x];
      dir[x] = 3;
    }
    f.src = src.data();
    f.srcStep = w;
    f.marker = marker.data();
    f.mStep = w;
    f.keys = keys.data();
    f.dir = dir.data();
    // Pending bytes and row flags have one extra row above and below the image. The pointers skip
    // the first one, so rows -1 and 2 can be addressed.
    f.pending = pending.data() + 32;
    f.rowFlags = flags.data() + 1;
    f.stride = 32;
    f.width = w;
    f.height = 2;
    pxl::ws::fillOffsets(f.offsets, w);
  }
  // Labels of row 1 begin at w because the marker is packed; keys and directions begin at the
  // stride, 32, and are cut to w entries.
  std::vector<int> row1Labels() const { return {marker.begin() + w, marker.end()}; }
  std::vector<int32_t> row1Keys() const { return {keys.begin() + 32, keys.begin() + 32 + w}; }
  std::vector<int> row1Dirs() const { return {dir.begin() + 32, dir.begin() + 32 + w}; }
  int w;
  std::vector<uint8_t> src, marker;
  std::vector<int32_t> keys;
  std::vector<uint8_t> dir, pending, flags;
  Flood<uint8_t> f{};
};

// The level sits above bit 23 and the distance travelled within that level in the 23 bits below,
// so comparing keys compares levels first. Level 255 gives 0x7F800000 and still fits; 256 would
// overflow int32_t.
constexpr int32_t lv(int l) { return l << 23; }

TEST(WatershedKernels, WorkedFirstRows) {
  {  // four neighbours, side cost 0
    // Pixel 0 continues from above on its own level: lv(5) + 3 becomes lv(5) + 4. Pixel 1 is
    // reached from the left, where lv(5) + 5 is lifted to its own level, lv(9); that beats lv(9) +
    // 1 from above, hence direction 5. Pixel 2 gets lv(9) from the right in the same way, which
    // gives it label 2 and direction 1.
    TwoRows t(4, {5, 9, 9, 2}, {0, 0, 0, 0}, {lv(5) + 3, lv(9), lv(9), lv(2) + 7}, {1, 1, 2, 2});
    Kernels<uint8_t, Conn::Four>::first(t.f, 1, 1);
    EXPECT_EQ(t.row1Labels(), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(t.row1Keys(), (std::vector<int32_t>{lv(5) + 4, lv(9), lv(9), lv(2) + 8}));
    EXPECT_EQ(t.row1Dirs(), (std::vector<int>{3, 5, 1, 3}));
  }
  {  // eight neighbours, costs 10 and 14, a seed in the row
    // The seed at x = 3 starts with its bare level, lv(2), and direction 0. Its left neighbour has
    // the same level and adds 11, the side cost 10 plus 1. Pixels 1 and 0 are higher, so the
    // arriving key is lifted to lv(4) and lv(6), which beats what row 0 offers, and label 7 runs
    // through the whole row. The keys 0x7FC00000 in row 0 belong to unreached pixels, with label
    // 0.
    TwoRows t(4, {6, 4, 2, 2}, {0, 0, 0, 7}, {lv(6) + 5, lv(6) + 20, 0x7FC00000, 0x7FC00000},
              {1, 1, 0, 0});
    Kernels<uint8_t, Conn::EightWeighted>::first(t.f, 1, 1);
    EXPECT_EQ(t.row1Labels(), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(t.row1Keys(), (std::vector<int32_t>{lv(6), lv(4), lv(2) + 11, lv(2)}));
    EXPECT_EQ(t.row1Dirs(), (std::vector<int>{1, 1, 1, 0}));
  }
  {  // fast marching on one level
    // A straight step costs 64. Pixel 1 combines 20 above with 64 on its left: (t - 20)² + (t -
    // 64)² = 64² gives t of about 81.5, and the key becomes 82. Pixel 2 combines 100 above with 64
    // on its right, about 123.5, and becomes 124. Label and direction follow the smaller of the
    // two neighbours: up for pixel 1, right for pixel 2.
    const int32_t L = lv(5);
    TwoRows t(4, {5, 5, 5, 5}, {0, 0, 0, 0}, {L, L + 20, L + 100, L}, {1, 1, 2, 2});
    Kernels<uint8_t, Conn::FastMarching>::first(t.f, 1, 1);
    EXPECT_EQ(t.row1Labels(), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(t.row1Keys(), (std::vector<int32_t>{L + 64, L + 82, L + 124, L + 64}));
    EXPECT_EQ(t.row1Dirs(), (std::vector<int>{3, 3, 1, 3}));
  }
}

// One kernel call on a three-row image whose whole state is drawn at
// random, keys crowding the top of the range (the largest key, a few steps
// below it, unreached keys) so candidates saturate and tie there: the
// product's kernels and the model start from the same state and must end
// in the same one, pending bytes, row flags and counter included. With
// `below` the keys stop just short of the margin under which the Set and
// Check kernels may leave their candidates unsaturated, and they do.
template <class L, Conn C>
void expectKernelNearTop(int w, int norm, int call, uint32_t seed, bool below = false) {
  // The product's keys, directions and pending bytes use a stride of 48 while the model is packed
  // at w, so every copy and comparison below converts between two indices. Widths passed in must
  // stay at or below 48.
  const int h = 3, stride = 48;
  std::mt19937 gen(seed);
  std::vector<int> lev(size_t(w) * h);
  for (auto& l : lev) l = int(gen() % 256);
  // The model is built without seeds because its labels, keys and directions are all overwritten
  // before the call.
  std::vector<uint32_t> seedLabels(size_t(w) * h, 0);
  Model model(w, h, norm, lev, seedLabels);
  // Mixes keys at several distances from the top. A key 5 below INT32_MAX plus a weighted side
  // step of 11 would pass the limit, so the candidate has to stop at INT32_MAX. The wider ranges
  // do the same for the fast-marching step of 64 and for longer runs; case 4 adds ordinary keys
  // built from the pixel's own level, so that some candidates win normally.
  auto topKey = [&](int level) -> int64_t {
    switch (gen() % 6) {
      case 0: return INT32_MAX;
      case 1: return INT32_MAX - int64_t(gen() % 16);
      case 2: return INT32_MAX - int64_t(gen() % 90);
      case 3: return 0x7FC00000 + int64_t(gen() % 200);
      case 4: return (int64_t(level) << 23) + int64_t(gen() % 40);
      default: return INT32_MAX - int64_t(gen() % 70000);
    }
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      // A label may sit anywhere (the loading kernels take a nonzero one
      // for a seed); a code always names a neighbour inside the image.
      model.lab[i] = gen() % 4 == 0 ? 0 : 1 + gen() % (sizeof(L) == 1 ? 250 : 65000);
      model.key[i] = topKey(lev[i]);
      // Pulls each key down below the margin by a random extra amount, so the keys do not all
      // collapse onto one value.
      if (below)
        model.key[i] =
            std::min<int64_t>(model.key[i], INT32_MAX - pxl::ws::kTopMargin - int64_t(gen() % 300));
      int code;
      // Draws again until the code points inside the image and, for the two four-neighbour modes,
      // is odd, since even codes are diagonals. The loop ends because with three rows each pixel
      // has a vertical neighbour, which has an odd code.
      do {
        code = 1 + int(gen() % 8);
      } while (x + pxl::ws::kDx[code] < 0 || x + pxl::ws::kDx[code] >= w ||
               y + pxl::ws::kDy[code] < 0 || y + pxl::ws::kDy[code] >= h ||
               ((C == Conn::Four || C == Conn::FastMarching) && code % 2 == 0));
      model.dir[i] = code;
    }
  // The guard rows above and below the image get random pending bytes and flags as well, so a
  // kernel that reads or changes them differently from the model is caught.
  for (auto& p : model.pend) p = int(gen() % 3 != 0);
  for (auto& fl : model.flag) fl = int(gen() % 4 != 0);

  std::vector<uint8_t> src(lev.begin(), lev.end());
  std::vector<L> marker(model.lab.begin(), model.lab.end());
  std::vector<int32_t> keys(size_t(h) * stride);
  std::vector<uint8_t> dir(size_t(h) * stride), pending(size_t(h + 2) * stride), flags(h + 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      keys[size_t(y) * stride + x] = int32_t(model.key[size_t(y) * w + x]);
      dir[size_t(y) * stride + x] = uint8_t(model.dir[size_t(y) * w + x]);
    }
  // Copies h + 2 rows because both sides store the guard row first; row index 0 here is image row
  // -1.
  for (int y = 0; y < h + 2; ++y)
    for (int x = 0; x < w; ++x)
      pending[size_t(y) * stride + x] = uint8_t(model.pend[size_t(y) * w + x]);
  for (int y = 0; y < h + 2; ++y) flags[y] = uint8_t(model.flag[y]);
  Flood<L> f{};
  f.src = src.data();
  f.srcStep = w;
  f.marker = marker.data();
  f.mStep = w;
  f.keys = keys.data();
  f.dir = dir.data();
  f.pending = pending.data() + stride;
  f.rowFlags = flags.data() + 1;
  f.stride = stride;
  f.width = w;
  f.height = h;
  // Tells the kernels whether keys may lie close enough to INT32_MAX for an addition to pass it.
  // It has to agree with the keys drawn above: clearing it for keys inside the margin would break
  // the condition under which candidates may go unsaturated.
  f.nearTop = !below;
  pxl::ws::fillOffsets(f.offsets, w);

  using K = Kernels<L, C>;
  // Starts at 5 instead of 0, so a kernel that overwrites the counter instead of updating it would
  // disagree with the model. For the calls that take no counter, both values must still match at
  // the end.
  int32_t counter = 5;
  int modelCounter = 5;
  // Each case pairs a product kernel with the model call of the same meaning. The kernels come in
  // both directions or on two different rows, so the row neighbours on either side get used.
  // `first` takes no direction argument, whereas the model is told 1 for rows 1, 2 and -1 for rows
  // 1, 0.
  switch (call) {
    case 0:
      K::first(f, 1, 2);
      model.run("First", 1, 2, 1, modelCounter);
      break;
    case 1:
      K::first(f, 1, 0);
      model.run("First", 1, 0, -1, modelCounter);
      break;
    case 2:
      K::set(f, 1, 2, 1, &counter);
      model.run("Set", 1, 2, 1, modelCounter);
      break;
    case 3:
      K::set(f, 1, 1, -1, &counter);
      model.run("Set", 1, 1, -1, modelCounter);
      break;
    case 4:
      K::check(f, 1, 2, 1, &counter);
      model.run("Check", 1, 2, 1, modelCounter);
      break;
    case 5:
      K::check(f, 1, 0, -1, &counter);
      model.run("Check", 1, 0, -1, modelCounter);
      break;
    case 6:
      K::allSet(f, 1, &counter);
      model.allSet(1, modelCounter);
      break;
    case 7:
      K::allSet(f, 2, &counter);
      model.allSet(2, modelCounter);
      break;
    case 8:
      K::allCheck(f, 1, &counter);
      model.allCheck(1, modelCounter);
      break;
    case 9:
      K::allCheck(f, 0, &counter);
      model.allCheck(0, modelCounter);
      break;
    default:
      K::rowStart(f, 1);
      model.rowStart(1);
      break;
  }
  const std::string where = "width " + std::to_string(w) + " norm " + std::to_string(norm) +
                            " call " + std::to_string(call) + " seed " + std::to_string(seed) +
                            (below ? " below the margin" : "");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      // Keys are compared first because labels and directions follow from them, so the first
      // message is usually closest to the cause. A failing ASSERT leaves only this helper; the
      // loops of the test go on with the next seed.
      ASSERT_EQ(keys[size_t(y) * stride + x], int32_t(model.key[i]))
          << where << " at " << x << "," << y;
      ASSERT_EQ(uint32_t(marker[i]), model.lab[i]) << where << " at " << x << "," << y;
      ASSERT_EQ(dir[size_t(y) * stride + x], model.dir[i]) << where << " at " << x << "," << y;
    }
  // Runs over the guard rows too, hence the y - 1 in the messages.
  for (int y = 0; y < h + 2; ++y) {
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(pending[size_t(y) * stride + x], model.pend[size_t(y) * w + x])
          << where << " pending at " << x << "," << y - 1;
    ASSERT_EQ(flags[y], model.flag[y]) << where << " flag of row " << y - 1;
  }
  EXPECT_EQ(counter, modelCounter) << where;
}

// Widths 2 to 5 are shorter than a block, 17 ends inside the first one, and 34 and 40 run past 32
// pixels. Call numbers go to 10 so that the default case, the row start, is covered. The seed
// increases before each call, which makes the number in a failure message enough to rebuild that
// state.
TEST(WatershedKernels, KeysNearTheTopMatchModel) {
  uint32_t seed = 900;
  for (int w : {2, 3, 5, 17, 34, 40})
    for (int call = 0; call <= 10; ++call)
      for (int rep = 0; rep < 12; ++rep) {
        expectKernelNearTop<uint8_t, Conn::Four>(w, 1, call, ++seed);
        expectKernelNearTop<uint8_t, Conn::Eight>(w, 0, call, ++seed);
        expectKernelNearTop<uint8_t, Conn::EightWeighted>(w, 2, call, ++seed);
        expectKernelNearTop<uint8_t, Conn::FastMarching>(w, 3, call, ++seed);
        expectKernelNearTop<uint16_t, Conn::EightWeighted>(w, 2, call, ++seed);
        expectKernelNearTop<uint16_t, Conn::FastMarching>(w, 3, call, ++seed);
        // The same calls with keys below the margin. All four connectivities are visited, each
        // with one label width and with the norm the model expects for it: 0 eight neighbours, 1
        // four, 2 weighted, 3 fast marching.
        for (int norm = 0; norm < 4; ++norm) {
          ++seed;
          switch (norm) {
            case 0: expectKernelNearTop<uint8_t, Conn::Eight>(w, 0, call, seed, true); break;
            case 1: expectKernelNearTop<uint8_t, Conn::Four>(w, 1, call, seed, true); break;
            case 2:
              expectKernelNearTop<uint16_t, Conn::EightWeighted>(w, 2, call, seed, true);
              break;
            default: expectKernelNearTop<uint8_t, Conn::FastMarching>(w, 3, call, seed, true);
          }
        }
      }
}

// Runs the product on copies of the images and the model, and compares.
template <class L>
void expectIterative(int w, int h, int norm, int flag, int levelKind, uint32_t seed,
                     int sparse = 20) {
  const auto lev = levels(w, h, levelKind, seed);
  // Labels stop at 250 or 65000, below the all-ones value used for boundaries, so a boundary mark
  // can never be mistaken for a label.
  const auto sd = seeds(w, h, sparse, sizeof(L) == 1 ? 250 : 65000, seed + 1);
  // Rows are padded by different amounts and the work buffer is shifted by 0 to 6 bytes, so
  // neither packed rows nor an aligned buffer can be taken for granted by the code under test.
  auto src = imageOf<uint8_t>(lev, w, h, 3);
  auto m = imageOf<L>(sd, w, h, 1 + int(seed % 3));
  WorkBuffer buf(bufferBytes<L>({w, h}), int(seed % 7), seed);
  ASSERT_EQ(
      callWatershed<L>(src.data(), src.step(), m.data(), m.step(), {w, h}, norm, flag, buf.data()),
      StatusOk);
  Model model(w, h, norm, lev, sd);
  model.serial();
  // Boundaries are derived from the final keys as well as the labels, so the model has to flood to
  // the end first. When both bits are set, 64 decides: the argument `!(flag & 64)` is then false,
  // just as for 64 alone.
  if (flag & (64 | 128)) {
    std::vector<L> lab(model.lab.begin(), model.lab.end());
    std::vector<int32_t> k(model.key.begin(), model.key.end());
    pxltest::wsref::boundKeys<L>(lab, k, w, h, L(~L(0)), !(flag & 64));
    model.lab.assign(lab.begin(), lab.end());
  }
  ASSERT_EQ(read(m), model.lab) << w << "x" << h << " norm " << norm << " flag " << flag << " seed "
                                << seed;
  EXPECT_TRUE(m.paddingIntact());
}

// Small sizes include single rows and single columns, where some or all neighbours are absent. The
// seed changes with every call, so the two label widths run on different images.
TEST(WatershedIterative, SerialRoadMatchesModel) {
  uint32_t seed = 10;
  for (int w : {1, 2, 3, 5, 16, 33, 70})
    for (int h : {1, 2, 3, 9, 24})
      for (int norm = 0; norm < 4; ++norm)
        for (int kind = 0; kind < 3; ++kind) {
          expectIterative<uint8_t>(w, h, norm, 2, kind, ++seed);
          expectIterative<uint16_t>(w, h, norm, 2, kind, ++seed);
        }
}

// The full sweeps take the neighbour-row candidates of a block of the row
// before its visits: widths on both sides of one and two blocks, every
// height up to 9, every norm, seeds from every pixel down to almost none,
// on random, plateau, ramp and maze images.
TEST(WatershedIterative, SerialRoadAcrossBlocksAndSeedCounts) {
  uint32_t seed = 50000;
  for (int w : {4, 31, 32, 33, 34, 35, 65, 66, 67, 99})
    for (int h = 1; h <= 9; ++h)
      for (int sparse : {1, 3, 40, 400})
        for (int norm = 0; norm < 4; ++norm)
          for (int kind = 0; kind < 4; ++kind) {
            expectIterative<uint8_t>(w, h, norm, 2, kind, ++seed, sparse);
            expectIterative<uint16_t>(w, h, norm, 2, kind, ++seed, sparse);
          }
}

// Flat images decide every label by tie order; seeds sit on the border
// only (corners and edge pixels, two or three labels), so floods cross the
// whole row and the pending pixels of a check run long and then stop at
// every width: all widths 1 to 70, both label widths, every norm.
TEST(WatershedIterative, FlatImagesWithBorderSeeds) {
  uint32_t seed = 7000;
  for (int w = 1; w <= 70; ++w)
    for (int h : {2, 5, 19})
      for (int pattern = 0; pattern < 2; ++pattern) {
        std::mt19937 gen(++seed);
        std::vector<int> lev(size_t(w) * h, pattern == 0 ? 77 : 0);
        // Example for w = 5: columns 0 and 1 are at 30, the ridge at column 2 is at 200, columns 3
        // and 4 are at 31. With w = 1 the only column is the ridge.
        if (pattern == 1)  // two plateaus split by a ridge column
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              lev[size_t(y) * w + x] = x == w / 2 ? 200 : 30 + (x > w / 2);
        std::vector<uint32_t> sd(size_t(w) * h, 0);
        // The writes may hit the same pixel and the later one wins: with w = 1 the top right
        // corner is also pixel 0, so label 1 is replaced. Product and model get the same array, so
        // this does not affect the comparison.
        sd[0] = 1;
        sd[size_t(h - 1) * w + w - 1] = 2;
        sd[size_t(w) - 1] = pattern == 0 ? 2 : 3;
        for (int i = 0; i < 3; ++i) {  // a few more edge seeds
          const int y = int(gen() % h), x = (gen() % 2) ? 0 : w - 1;
          sd[size_t(y) * w + x] = 1 + gen() % 3;
        }
        for (int norm = 0; norm < 4; ++norm) {
          auto src = imageOf<uint8_t>(lev, w, h, int(seed % 3));
          auto m8 = imageOf<uint8_t>(sd, w, h, int(seed % 2));
          auto m16 = imageOf<uint16_t>(sd, w, h, 1);
          WorkBuffer b8(bufferBytes<uint8_t>({w, h}), int(seed % 5), seed);
          WorkBuffer b16(bufferBytes<uint16_t>({w, h}), int(seed % 7), seed + 1);
          ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), src.step(), m8.data(), m8.step(),
                                                 {w, h}, norm, 2, b8.data()),
                    StatusOk);
          ASSERT_EQ(pxliSegmentWatershed_8u16u_C1IR(src.data(), src.step(), m16.data(), m16.step(),
                                                    {w, h}, norm, 2, b16.data()),
                    StatusOk);
          Model model(w, h, norm, lev, sd);
          model.serial();
          ASSERT_EQ(read(m8), model.lab)
              << w << "x" << h << " norm " << norm << " pattern " << pattern;
          ASSERT_EQ(read(m16), model.lab)
              << w << "x" << h << " norm " << norm << " pattern " << pattern;
        }
      }
}

TEST(WatershedIterative, BoundaryBitsMarkByKeys) {
  uint32_t seed = 500;
  for (int flag : {2 | 64, 2 | 128, 2 | 64 | 128})
    for (int w : {1, 2, 7, 40})
      for (int h : {1, 2, 13})
        for (int norm = 0; norm < 4; ++norm) {
          // Advances by two because the pair of calls below uses seed and seed + 1. One seed in
          // eight pixels gives many small regions, and so plenty of borders to mark.
          seed += 2;
          expectIterative<uint8_t>(w, h, norm, flag, int(seed % 3), seed, 8);
          expectIterative<uint16_t>(w, h, norm, flag, int(seed % 3), seed + 1, 8);
        }
}

TEST(WatershedIterative, EdgeCases) {
  const int w = 9, h = 6;
  // No seed: every pixel comes back 0.
  GuardedImage<uint8_t> src(w, h), m(w, h);
  pxltest::fillRandom(src, 9);
  // Clears the image as one packed block, in line with the step of w passed to the call.
  std::memset(m.data(), 0, size_t(w) * h);
  WorkBuffer buf(bufferBytes<uint8_t>({w, h}), 3, 9);
  ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), w, m.data(), w, {w, h}, 3, 2, buf.data()),
            StatusOk);
  for (uint8_t v : m.pixels()) EXPECT_EQ(v, 0);
  // One column: every norm floods as norm 1.
  const auto lev = levels(1, 30, 1, 7);
  const auto sd = seeds(1, 30, 6, 200, 8);
  std::vector<uint32_t> first;
  // A single column has only vertical neighbours, so the four norms must agree. The result of norm
  // 0 is kept and the others are compared with it.
  for (int norm = 0; norm < 4; ++norm) {
    auto s1 = imageOf<uint8_t>(lev, 1, 30, 2);
    auto m1 = imageOf<uint8_t>(sd, 1, 30, 0);
    WorkBuffer b1(bufferBytes<uint8_t>({1, 30}), 1, norm);
    ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(s1.data(), s1.step(), m1.data(), 1, {1, 30}, norm, 2,
                                           b1.data()),
              StatusOk);
    if (norm == 0) first = read(m1);
    EXPECT_EQ(read(m1), first);
  }
  // Labels up to 65535 stay themselves on the 16-bit road.
  std::vector<uint32_t> big(size_t(w) * h, 0);
  // 65535 is also the value that marks boundaries. Flag 2 asks for no marking, so here it must be
  // treated as an ordinary label.
  big[0] = 65535;
  big[size_t(w) * h - 1] = 65534;
  auto m16 = imageOf<uint16_t>(big, w, h, 0);
  WorkBuffer b16(bufferBytes<uint16_t>({w, h}), 0, 1);
  ASSERT_EQ(pxliSegmentWatershed_8u16u_C1IR(src.data(), w, m16.data(), m16.step(), {w, h}, 0, 2,
                                            b16.data()),
            StatusOk);
  for (uint16_t v : m16.pixels()) EXPECT_TRUE(v == 65535 || v == 65534);
}

// A run of unreached pixels longer than 65,535 fast-marching steps: keys
// saturate instead of wrapping to small values, so the seed at the far end
// still reaches every pixel. One row saturates in the row start; with two
// rows the second row's kernels take their candidates from saturated keys.
TEST(WatershedIterative, LongUnreachedRunsSaturate) {
  // Unreached keys start at 0x7FC00000, which leaves 4,194,303 up to INT32_MAX. At 64 per step,
  // 65,535 steps use 4,194,240 and one more would overflow; 70,000 columns go well past that
  // point.
  const int w = 70000;
  for (int h : {1, 2}) {
    std::vector<int> lev(size_t(w) * h, 7);
    std::vector<uint32_t> sd(size_t(w) * h, 0);
    sd[size_t(w) * h - 1] = 3;
    auto src = imageOf<uint8_t>(lev, w, h, 0);
    auto m = imageOf<uint8_t>(sd, w, h, 0);
    WorkBuffer buf(bufferBytes<uint8_t>({w, h}), 0, 2);
    ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), w, m.data(), w, {w, h}, 3, 2, buf.data()),
              StatusOk);
    // ASSERT ends the test at the first wrong pixel instead of printing up to 140,000 failures.
    for (uint8_t v : m.pixels()) ASSERT_EQ(v, 3);
    Model model(w, h, 3, lev, sd);
    model.serial();
    EXPECT_EQ(read(m), model.lab) << h;
  }
}

// Same call twice with different garbage in the buffer: the same labels.
TEST(WatershedIterative, BufferContentDoesNotMatter) {
  const int w = 37, h = 29;
  const auto lev = levels(w, h, 1, 77);
  const auto sd = seeds(w, h, 15, 9, 78);
  std::vector<uint32_t> results[2];
  for (int i = 0; i < 2; ++i) {
    auto src = imageOf<uint8_t>(lev, w, h, 0);
    auto m = imageOf<uint8_t>(sd, w, h, 0);
    // The shift changes along with the garbage, so the two runs differ in the buffer's alignment
    // as well as its content.
    WorkBuffer buf(bufferBytes<uint8_t>({w, h}), i, 1000 + i);
    ASSERT_EQ(
        pxliSegmentWatershed_8u_C1IR(src.data(), w, m.data(), w, {w, h}, 2, 2 | 128, buf.data()),
        StatusOk);
    results[i] = read(m);
  }
  EXPECT_EQ(results[0], results[1]);
}

// Calls the watershed from thread 0 of an outer team of `outer` threads.
template <class L>
StatusCode fromRegion(int outer, const GuardedImage<uint8_t>& src, GuardedImage<L>& m, RoiSize roi,
                      int norm, int flag, uint8_t* buf, int activeLevels = 2) {
  StatusCode st = -1;
  const int levels = omp_get_max_active_levels();
  // Two active levels let the call open a team of its own inside the outer region; with one level
  // that inner region gets a single thread. The setting applies beyond this function, so the old
  // value is read first and put back afterwards.
  omp_set_max_active_levels(activeLevels);
#pragma omp parallel num_threads(outer)
  {
#pragma omp master
    // Only the master thread writes `st`, and the others wait at the end of the region, so the
    // value can be read after it without further synchronisation.
    st = callWatershed<L>(src.data(), src.step(), m.data(), m.step(), roi, norm, flag, buf);
  }
  omp_set_max_active_levels(levels);
  return st;
}

template <class L>
void expectStriped(int w, int h, int norm, int outer, int team, uint32_t seed, int flag = 2) {
  fakecore::Scope core;
  // The offered team size is set while the Scope object is alive, and that object stays in place
  // until the helper returns, so it covers the watershed call.
  fakecore::setTeamSize(team);
  const auto lev = levels(w, h, int(seed % 3), seed);
  const auto sd = seeds(w, h, 40, 200, seed + 1);
  auto src = imageOf<uint8_t>(lev, w, h, 1);
  auto m = imageOf<L>(sd, w, h, 2);
  WorkBuffer buf(bufferBytes<L>({w, h}), int(seed % 5), seed);
  ASSERT_EQ(fromRegion<L>(outer, src, m, {w, h}, norm, flag, buf.data()), StatusOk);
  const int64_t byPixels = (int64_t(w) * h) >> 8;
  // Repeats the product's rule for the number of stripes and must change with it: at least 8 rows
  // and 256 pixels per stripe, at most 32 stripes, and no more than either team has threads. 17x32
  // allows 4 stripes by rows but only 2 by its 544 pixels. Below two stripes the serial model is
  // the reference, since the striped flood may settle ties differently.
  const int n = int(std::min<int64_t>({h >> 3, std::min(outer, 32), byPixels, int64_t(team)}));
  Model model(w, h, norm, lev, sd);
  if (n >= 2)
    model.striped(n);
  else
    model.serial();
  if (flag & (64 | 128)) {
    // The marking is split as well when the image passes its own gate.
    const int nb = int(std::min<int64_t>({outer, h >> 4, (int64_t(w) * h) >> 10}));
    std::vector<L> lab(model.lab.begin(), model.lab.end());
    std::vector<int32_t> k(model.key.begin(), model.key.end());
    if (nb >= 2) {
      pxltest::wsref::boundKeysStriped<L>(lab, k, w, h, L(~L(0)), !(flag & 64), nb);
    } else {
      pxltest::wsref::boundKeys<L>(lab, k, w, h, L(~L(0)), !(flag & 64));
    }
    model.lab.assign(lab.begin(), lab.end());
  }
  ASSERT_EQ(read(m), model.lab) << w << "x" << h << " norm " << norm << " outer " << outer
                                << " team " << team << " stripes " << n;
}

TEST(WatershedIterative, StripedRoadMatchesModel) {
  uint32_t seed = 900;
  // Sizes lie on both sides of the stripe limits: 16x16, 16x15 and 2x200 hold fewer than 512
  // pixels and stay serial, while 33x96 has room for 12 stripes and is limited by the teams. The
  // pair 5, 2 has the inner team smaller than the outer one, so 2 is the most it can use.
  for (auto [w, h] : {std::pair{16, 16}, std::pair{16, 15}, std::pair{17, 32}, std::pair{70, 41},
                      std::pair{33, 96}, std::pair{2, 200}, std::pair{8, 64}})
    for (int norm = 0; norm < 4; ++norm)
      for (auto [outer, team] :
           {std::pair{2, 2}, std::pair{3, 3}, std::pair{4, 4}, std::pair{5, 2}, std::pair{8, 8}}) {
        expectStriped<uint8_t>(w, h, norm, outer, team, ++seed);
        expectStriped<uint16_t>(w, h, norm, outer, team, ++seed);
      }
}

// Plateau images on the striped road, teams of 1, 2, 3 and 8 around it.
TEST(WatershedIterative, StripedRoadOnPlateaus) {
  uint32_t seed = 8000;
  // Both sizes allow at least 8 stripes by rows and pixels, so the team size alone sets the count,
  // and a team of 1 checks the serial road. Few seeds and only five labels make the floods cross
  // stripe borders.
  for (auto [w, h] : {std::pair{37, 64}, std::pair{69, 130}})
    for (int norm = 0; norm < 4; ++norm)
      for (int team : {1, 2, 3, 8}) {
        seed += 3;
        fakecore::Scope core;
        fakecore::setTeamSize(team);
        const auto lev = levels(w, h, 1, seed);
        const auto sd = seeds(w, h, 150, 5, seed + 1);
        auto src = imageOf<uint8_t>(lev, w, h, 0);
        auto m = imageOf<uint16_t>(sd, w, h, 3);
        WorkBuffer buf(bufferBytes<uint16_t>({w, h}), int(seed % 4), seed);
        ASSERT_EQ(fromRegion<uint16_t>(team, src, m, {w, h}, norm, 2, buf.data()), StatusOk);
        const int n = int(std::min<int64_t>({h >> 3, team, (int64_t(w) * h) >> 8}));
        Model model(w, h, norm, lev, sd);
        if (n >= 2)
          model.striped(n);
        else
          model.serial();
        ASSERT_EQ(read(m), model.lab) << w << "x" << h << " norm " << norm << " team " << team;
      }
}

TEST(WatershedIterative, StripedRoadWithBoundaries) {
  uint32_t seed = 4000;
  // On 64x80 with four threads both the flood and the marking are split into four parts, so marks
  // along the seams between parts are compared as well.
  for (int flag : {2 | 64, 2 | 128})
    for (int norm = 0; norm < 4; ++norm) expectStriped<uint8_t>(64, 80, norm, 4, 4, ++seed, flag);
}

// With nested regions switched off the inner team has one thread: the call
// takes the serial road instead of waiting for stripes nobody floods.
TEST(WatershedIterative, RefusedTeamTakesSerialRoad) {
  fakecore::Scope core;
  fakecore::setTeamSize(4);
  // 48x64 would get four stripes if the inner team were granted, so agreement with the serial
  // model shows that the refusal was noticed.
  const int w = 48, h = 64;
  for (int norm = 0; norm < 4; ++norm) {
    const auto lev = levels(w, h, 1, 20 + norm);
    const auto sd = seeds(w, h, 30, 100, 30 + norm);
    auto src = imageOf<uint8_t>(lev, w, h, 0);
    auto m = imageOf<uint8_t>(sd, w, h, 0);
    WorkBuffer buf(bufferBytes<uint8_t>({w, h}), 0, 5);
    ASSERT_EQ(fromRegion<uint8_t>(4, src, m, {w, h}, norm, 2, buf.data(), 1), StatusOk);
    Model model(w, h, norm, lev, sd);
    model.serial();
    EXPECT_EQ(read(m), model.lab) << norm;
  }
}

// Outside a parallel region the call never forks, whatever the core offers.
TEST(WatershedIterative, OutsideRegionStaysSerial) {
  fakecore::Scope core;
  fakecore::setTeamSize(8);
  // Inside a region this image would qualify for eight stripes. The direct call has no region
  // around it, and the serial model is the reference.
  const int w = 64, h = 64;
  const auto lev = levels(w, h, 2, 5);
  const auto sd = seeds(w, h, 30, 100, 6);
  auto src = imageOf<uint8_t>(lev, w, h, 0);
  auto m = imageOf<uint8_t>(sd, w, h, 0);
  WorkBuffer buf(bufferBytes<uint8_t>({w, h}), 0, 5);
  ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), w, m.data(), w, {w, h}, 0, 2, buf.data()),
            StatusOk);
  Model model(w, h, 0, lev, sd);
  model.serial();
  EXPECT_EQ(read(m), model.lab);
}

// ---- Priority-queue road ----------------------------------------------------------

template <class L>
void expectQueue(int w, int h, int norm, int flag, uint32_t seed, int sparse = 12) {
  const auto lev = levels(w, h, int(seed % 3), seed);
  auto sd = seeds(w, h, sparse, sizeof(L) == 1 ? 254 : 65534, seed + 1);
  std::mt19937 gen(seed);
  // Ordinary labels stop at 254 or 65534, so the all-ones value gets into the input only here. For
  // every fourth seed about one pixel in 30 is set to it, replacing whatever label or zero was
  // there, to check how the flood treats such values when the caller supplies them.
  if (seed % 4 == 0)  // caller-given line values
    for (auto& v : sd)
      if (gen() % 30 == 0) v = L(~L(0));
  auto src = imageOf<uint8_t>(lev, w, h, 2);
  auto m = imageOf<L>(sd, w, h, int(seed % 2));
  WorkBuffer buf(bufferBytes<L>({w, h}), int(seed % 9), seed);
  ASSERT_EQ(
      callWatershed<L>(src.data(), src.step(), m.data(), m.step(), {w, h}, norm, flag, buf.data()),
      StatusOk);
  std::vector<L> want(sd.begin(), sd.end());
  pxltest::wsref::floodQueue<L>(want, lev, w, h, norm, flag);
  ASSERT_EQ(read(m), std::vector<uint32_t>(want.begin(), want.end()))
      << w << "x" << h << " norm " << norm << " flag " << flag << " seed " << seed;
  EXPECT_TRUE(m.paddingIntact());
}

TEST(WatershedQueue, MatchesModel) {
  uint32_t seed = 7000;
  // Flag 3 runs the queue method too, on its own without boundary bits. Norms 2 and 3 are left out
  // because the checks refuse them with flags 1 and 3.
  for (int flag : {1, 3, 1 | 64, 1 | 128, 1 | 64 | 128})
    for (int w : {1, 2, 5, 31, 70})
      for (int h : {1, 3, 20})
        for (int norm = 0; norm < 2; ++norm) {
          expectQueue<uint8_t>(w, h, norm, flag, ++seed);
          expectQueue<uint16_t>(w, h, norm, flag, ++seed);
        }
}

// Images whose level queues run through many chunks, with few seeds (long
// floods) and many (short ones).
TEST(WatershedQueue, LargeImagesMatchModel) {
  uint32_t seed = 9100;
  for (int sparse : {3, 400})
    for (int flag : {1, 1 | 64})
      for (int norm = 0; norm < 2; ++norm) {
        // The two label widths run on transposed sizes, one wide and one tall. At 48,830 pixels,
        // sparse = 3 gives roughly 16,000 seeds and 400 gives about 120.
        expectQueue<uint8_t>(257, 190, norm, flag, ++seed, sparse);
        expectQueue<uint16_t>(190, 257, norm, flag, ++seed, sparse);
      }
}

TEST(WatershedQueue, LinesBetweenTwoHalves) {
  // A fills columns 0..2, B columns 3..5; every pixel is a seed.
  const int w = 6, h = 4;
  // With every pixel labelled there is nothing to flood, so any difference from the input comes
  // from the boundary marking alone.
  std::vector<uint32_t> sd(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sd[size_t(y) * w + x] = x < 3 ? 1 : 2;
  std::vector<int> lev(size_t(w) * h, 50);
  for (int flag : {1, 1 | 64, 1 | 128}) {
    auto src = imageOf<uint8_t>(lev, w, h, 0);
    auto m = imageOf<uint8_t>(sd, w, h, 0);
    WorkBuffer buf(bufferBytes<uint8_t>({w, h}), 0, 1);
    ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), w, m.data(), w, {w, h}, 1, flag, buf.data()),
              StatusOk);
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(m.at(2, y), flag == 1 ? 1 : 255) << flag;
      // The && binds tighter than the conditional: column 3 turns into 255 only with bit 128 and
      // only above the last row, otherwise it keeps label 2. Bit 64 marks just the left side of
      // the border, column 2, and without a boundary bit both columns keep their labels.
      const int b = flag == (1 | 128) && y < h - 1 ? 255 : 2;
      EXPECT_EQ(m.at(3, y), b) << flag << " row " << y;
      EXPECT_EQ(m.at(1, y), 1);
      EXPECT_EQ(m.at(4, y), 2);
    }
  }
  // A single pixel and an image without seeds come back unchanged.
  for (RoiSize roi : {RoiSize{1, 1}, RoiSize{5, 4}}) {
    GuardedImage<uint8_t> src(roi.width, roi.height), m(roi.width, roi.height);
    pxltest::fillRandom(src, 3);
    // The single pixel gets label 9 and the 5x4 image stays empty. Bit 64 is set in both calls, so
    // marking must not invent a boundary where no two labels meet.
    std::memset(m.data(), roi.width == 1 ? 9 : 0, size_t(roi.width) * roi.height);
    const auto before = m.pixels();
    WorkBuffer buf(bufferBytes<uint8_t>(roi), 0, 1);
    ASSERT_EQ(pxliSegmentWatershed_8u_C1IR(src.data(), roi.width, m.data(), roi.width, roi, 0,
                                           1 | 64, buf.data()),
              StatusOk);
    EXPECT_EQ(m.pixels(), before);
  }
}

}  // namespace
