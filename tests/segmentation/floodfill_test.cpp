// Flood fills of every element type, channel count, connectivity and rule
// against a breadth-first reference (painted set, area, bounding box): random
// images, shapes that stress the scan-line traversal (rings, spirals,
// checkerboards, combs, one-pixel-wide images, seeds on every edge), regions
// that need more pending runs than the span stack holds, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "floodfill_forms.h"

namespace {

using namespace floodtest;
using pxltest::flood::Plane;

// The fixture holds no state. It only lets each typed test below be built once per element type,
// with allForms<T>() supplying the functions to run, so a type added to ElementTypes goes through
// all of these tests.
template <class T>
class FloodFillTyped : public ::testing::Test {};
using ElementTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(FloodFillTyped, ElementTypes);

// Random images of a few levels, so regions are neither trivial nor the
// whole image; `sparse` makes most pixels one value, for long runs.
template <class T>
Plane<T> randomPlane(int w, int h, int channels, int levels, bool sparse, std::mt19937& gen) {
  // The generator is passed by reference and advanced here, so the number and order of draws are
  // part of the test data: one extra draw changes this image and all that follow it.
  Plane<T> p;
  p.w = w;
  p.h = h;
  p.c = channels;
  std::uniform_int_distribution<int> lv(0, levels - 1), pct(0, 99);
  for (int i = 0; i < w * h; ++i) {
    // Decided once per pixel, so a common pixel holds 1 in all its channels and long runs also
    // form in three-channel images. The other pixels draw each channel separately. With 6 levels a
    // channel is 1 in about 92 of 100 pixels.
    const bool common = sparse && pct(gen) < 90;
    for (int c = 0; c < channels; ++c) {
      T v = static_cast<T>(common ? 1 : lv(gen));
      // Floats also hold NaNs and both zeros.
      if constexpr (std::is_floating_point_v<T>) {
        // One roll serves both tests because their ranges do not overlap: below 3 gives a NaN, and
        // 50 or more turns a zero into -0. A NaN fails v == 0, so it is never negated.
        const int r = pct(gen);
        if (r < 3) v = std::numeric_limits<T>::quiet_NaN();
        if (v == 0 && r >= 50) v = -v;
      }
      p.v.push_back(v);
    }
  }
  return p;
}

// A whole number of elements of padding, odd where the type allows it.
template <class T>
int randomPad(std::mt19937& gen) {
  // Padding must be a multiple of the element size, as a step that is not gets
  // StatusStepNotElementMultiple. The result is 0 to 5 bytes for uint8_t and 0 to 20 for float.
  return static_cast<int>(sizeof(T)) * std::uniform_int_distribution<int>(0, 5)(gen);
}

TYPED_TEST(FloodFillTyped, RandomImagesMatchReference) {
  using T = TypeParam;
  // The fixed seed makes a failure repeatable with the same standard library. All forms share this
  // one sequence, so adding a form or skipping one changes the images the later forms get.
  std::mt19937 gen(20261226);
  const int heights[] = {1, 2, 3, 8, 21};
  for (const auto& f : allForms<T>()) {
    for (int w = 1; w <= 70; ++w)
      for (int h : heights)
        for (int rep = 0; rep < 2; ++rep) {
          const bool sparse = rep == 1;
          // The plain rule joins equal values only, so three levels already give regions of some
          // size. The tolerances drawn below accept up to five neighbouring values, and with only
          // three levels they would often take in the whole image.
          const int levels = f.rule == Rule::Plain ? 3 : 6;
          Case<T> k;
          k.plane = randomPlane<T>(w, h, f.channels, levels, sparse, gen);
          k.sx = std::uniform_int_distribution<int>(0, w - 1)(gen);
          k.sy = std::uniform_int_distribution<int>(0, h - 1)(gen);
          k.padBytes = randomPad<T>(gen);
          k.garbageSeed = gen();
          // Fill values reach two past the highest pixel level: 0 to 4 for the plain rule, where
          // pixels are 0 to 2. Some cases thus paint a value the image never holds, others one
          // that equals the seed or lies inside the window.
          std::uniform_int_distribution<int> d(0, 2), v(0, levels + 1);
          for (int c = 0; c < 3; ++c) {
            // The two tolerances are drawn separately, so windows are often lopsided: seed 3 with
            // 0 below and 2 above accepts 3 to 5. An exchange of the two would show up.
            k.minD[c] = static_cast<T>(d(gen));
            k.maxD[c] = static_cast<T>(d(gen));
            k.newVal[c] = static_cast<T>(v(gen));
          }
          // The returned area is dropped because a random region has no size known beforehand; the
          // comparison with the reference is the whole check.
          runAndCompare(f, k);
        }
  }
}

// Shapes whose traversal turns back on itself, each filled from seeds on
// every edge and corner and in the middle.
std::vector<std::vector<int>> ring(int w, int h) {
  // Two closed frames with a one-pixel gap of zeros between them. For 12 x 9 the inner frame
  // covers columns 2 to 9 and rows 2 to 6. Seeds on the border fill the 38 pixels of the outer
  // frame, and the middle seed (6,4) fills the 18 zeros enclosed by the inner one.
  std::vector<std::vector<int>> r(h, std::vector<int>(w, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (y == 0 || x == 0 || y == h - 1 || x == w - 1 ||
          ((y == 2 || y == h - 3) && x > 1 && x < w - 2) ||
          ((x == 2 || x == w - 3) && y > 1 && y < h - 2))
        r[y][x] = 1;
  return r;
}

std::vector<std::vector<int>> spiral(int n) {
  std::vector<std::vector<int>> r(n, std::vector<int>(n, 0));
  // The four bounds enclose the turn being drawn and move in by two each time, which leaves one
  // column or row of zeros between neighbouring turns.
  int x0 = 0, y0 = 0, x1 = n - 1, y1 = n - 1;
  while (x0 <= x1 && y0 <= y1) {
    for (int x = x0; x <= x1; ++x) r[y0][x] = 1;
    for (int y = y0; y <= y1; ++y) r[y][x1] = 1;
    if (y1 - y0 >= 2)
      for (int x = x0; x <= x1; ++x) r[y1][x] = 1;
    // The left side starts two rows below the top, so (x0, y0 + 1) stays 0 and the turn does not
    // close into a ring.
    if (x1 - x0 >= 2 && y1 - 2 >= y0 + 2)
      for (int y = y0 + 2; y <= y1; ++y) r[y][x0] = 1;
    // Links the upper end of the left side to the next turn. In the first turn (1,2) joins (0,2)
    // to (2,2), where the next top row begins; without it the turns would be separate frames.
    if (x0 + 2 <= x1 && y0 + 2 <= y1) r[y0 + 2][x0 + 1] = 1;
    x0 += 2;
    y0 += 2;
    x1 -= 2;
    y1 -= 2;
  }
  return r;
}

std::vector<std::vector<int>> checker(int w, int h) {
  std::vector<std::vector<int>> r(h, std::vector<int>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r[y][x] = (x + y) & 1;
  // Pixels that share an edge always differ and diagonal ones always agree, so a 4-connected fill
  // keeps to its seed while an 8-connected one takes every pixel of that value.
  return r;
}

// Full rows every `period` rows, one-pixel teeth on the even columns between.
std::vector<std::vector<int>> comb(int w, int h, int period) {
  std::vector<std::vector<int>> r(h, std::vector<int>(w, 0));
  // A row between the full ones falls apart into runs of one pixel: 71 of them at width 141. The
  // full rows join them all into one region.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r[y][x] = (y % period == 1) || (x % 2 == 0) ? 1 : 0;
  return r;
}

template <class T>
void fillShapeFromEdges(const std::vector<std::vector<int>>& shape) {
  // The width is taken from the first row, so a shape needs at least one row and all rows must be
  // equally long.
  const int h = static_cast<int>(shape.size()), w = static_cast<int>(shape[0].size());
  // In a shape one pixel wide or high these positions coincide and the same seed is simply run
  // again.
  const int xs[] = {0, w / 2, w - 1}, ys[] = {0, h / 2, h - 1};
  for (const auto& f : allForms<T>())
    for (int sy : ys)
      for (int sx : xs) {
        Case<T> k;
        k.plane = planeFrom<T>(shape, f.channels);
        k.sx = sx;
        k.sy = sy;
        // The shapes hold only 0, 1 and 3, so 7 never equals the seed and no fill returns early.
        // With both tolerances 0, all three rules come down to equality and must paint the same
        // region. Seeds on a 0 fill the background in the same way.
        setAll(k.newVal, 7);
        setAll(k.minD, 0);
        setAll(k.maxD, 0);
        runAndCompare(f, k);
      }
}

// The two spirals end differently: size 15 closes on a 3 x 3 core and size 20 on a 4 x 4 one. The
// last three shapes are a single column, a single row with gaps, and one pixel, where there is no
// neighbour in one or both directions.
TYPED_TEST(FloodFillTyped, ShapesFromEveryEdge) {
  fillShapeFromEdges<TypeParam>(ring(12, 9));
  fillShapeFromEdges<TypeParam>(spiral(15));
  fillShapeFromEdges<TypeParam>(spiral(20));
  fillShapeFromEdges<TypeParam>(checker(9, 7));
  fillShapeFromEdges<TypeParam>(comb(23, 9, 4));
  fillShapeFromEdges<TypeParam>(std::vector<std::vector<int>>(17, std::vector<int>(1, 1)));
  fillShapeFromEdges<TypeParam>({{1, 1, 0, 1, 1, 1, 0, 0, 1}});
  fillShapeFromEdges<TypeParam>({{3}});
}

TYPED_TEST(FloodFillTyped, CheckerboardConnectivity) {
  using T = TypeParam;
  for (const auto& f : formsOf<T>(Rule::Plain)) {
    Case<T> k;
    k.plane = planeFrom<T>(checker(8, 6), f.channels);
    k.sx = 3;
    k.sy = 1;  // holds 0
    setAll(k.newVal, 9);
    // Half of the 48 pixels hold 0. All 24 are linked by their corners, and none by an edge.
    EXPECT_EQ(runAndCompare(f, k), f.conn == 8 ? 24.0 : 1.0) << f.name;
  }
}

// The span stack of a buffer of the queried size is too small for these
// regions; the fill must stay in the buffer and still fill all of it.
TYPED_TEST(FloodFillTyped, RegionsBeyondTheStackRoom) {
  using T = TypeParam;
  // 10 x 6: rows 1 and 4 and every even column hold the seed value.
  std::vector<std::vector<int>> teeth10(6, std::vector<int>(10, 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) teeth10[y][x] = (y == 1 || y == 4 || x % 2 == 0) ? 1 : 0;
  // 33 x 5: rows 1 and 3 full, even columns of rows 0, 2 and 4.
  std::vector<std::vector<int>> teeth33(5, std::vector<int>(33, 0));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 33; ++x) teeth33[y][x] = (y == 1 || y == 3 || x % 2 == 0) ? 1 : 0;
  for (const auto& f : allForms<T>()) {
    // garbage 2 on a fixed-range form: the fill value 5 lies inside the
    // window [1, 6], so pending runs share the map with the visited mask.
    for (uint32_t garbage : {1u, 2u}) {
      Case<T> k;
      setAll(k.newVal, 5);
      // The case is created anew for each garbage value, so the wider tolerance does not carry
      // over. The zeros between the teeth stay outside, because the lower tolerance is still 0.
      if (garbage == 2 && f.rule == Rule::Range) setAll(k.maxD, 5);
      k.garbageSeed = garbage;
      k.plane = planeFrom<T>(teeth10, f.channels);
      k.sx = 0;
      k.sy = 1;
      // Two full rows of 10 and four rows of 5 teeth make 40.
      EXPECT_EQ(runAndCompare(f, k), 40.0) << f.name;
      k.plane = planeFrom<T>(teeth33, f.channels);
      k.sx = 32;
      k.sy = 1;
      EXPECT_EQ(runAndCompare(f, k), 33.0 * 2 + 17 * 3) << f.name;
      // The same teeth over 1001 columns: the backlog holds hundreds of runs.
      std::vector<std::vector<int>> wide(5, std::vector<int>(1001, 0));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 1001; ++x) wide[y][x] = (y == 1 || y == 3 || x % 2 == 0) ? 1 : 0;
      k.plane = planeFrom<T>(wide, f.channels);
      // The seed sits at the right end of a full row that touches 501 separate teeth above and 501
      // below, so one run leads to about a thousand others.
      k.sx = 1000;
      k.sy = 1;
      EXPECT_EQ(runAndCompare(f, k), 1001.0 * 2 + 501 * 3) << f.name;
      // Large combs keep hundreds of runs pending at once.
      k.plane = planeFrom<T>(comb(141, 37, 3), f.channels);
      k.sx = 70;
      k.sy = 18;
      runAndCompare(f, k);
      // With period 2 every odd row is full. The seed is in the bottom left corner, on full row
      // 63, so the region has to be followed upwards through the whole image.
      k.plane = planeFrom<T>(comb(64, 64, 2), f.channels);
      k.sx = 0;
      k.sy = 63;
      runAndCompare(f, k);
    }
  }
}

// One-pixel-wide images with the buffer at an address one past a multiple of
// 8 (the most bytes lost to aligning the stack): nothing is written past the
// queried size.
TYPED_TEST(FloodFillTyped, OneWideImagesOnOddBuffers) {
  using T = TypeParam;
  for (const auto& f : allForms<T>())
    for (RoiSize roi : {RoiSize{1, 3}, RoiSize{3, 1}, RoiSize{1, 1}, RoiSize{1, 40}}) {
      // The maximum keeps the step from being 0 for a height of 1, which would loop forever. A
      // height of 40 gives seeds 0, 13, 26 and 39.
      for (int sy = 0; sy < roi.height; sy += std::max(1, roi.height / 3)) {
        const int C = f.channels;
        // The image is built again for every seed, since the fill before it has turned all the 2s
        // into 4s.
        pxltest::GuardedImage<T> img(roi.width, roi.height, C);
        for (int y = 0; y < roi.height; ++y)
          for (int x = 0; x < roi.width * C; ++x) img.row(y)[x] = T(2);
        const int bytes = bufferBytes(f.rule, roi);
        constexpr int kCanary = 64;
        // Room for one skipped byte, the queried size and 64 canary bytes behind it.
        pxltest::GuardedBuffer raw(static_cast<size_t>(bytes) + 1 + kCanary,
                                   pxltest::GuardedBuffer::Tight::Start);
        uint8_t* buf = raw.data() + 1;
        // Stops the test if the address is not the intended one, since the checks below would then
        // pass without trying the worst alignment.
        ASSERT_EQ(reinterpret_cast<uintptr_t>(buf) % 8, 1u);
        pxltest::fillGarbage(raw.data(), raw.size(), 9);
        // Must be copied after the garbage is written and before the fill, so that it records
        // exactly what the fill has to leave alone.
        const std::vector<uint8_t> canary(buf + bytes, buf + bytes + kCanary);
        T nv[3] = {T(4), T(4), T(4)}, z[3] = {};
        FloodFillRegion rec{};
        ASSERT_EQ(f.call(img.data(), img.step(), roi, {0, sy}, nv, z, z, &rec, buf), StatusOk);
        EXPECT_EQ(std::vector<uint8_t>(buf + bytes, buf + bytes + kCanary), canary) << f.name;
        EXPECT_EQ(rec.area, static_cast<double>(roi.width) * roi.height) << f.name;
        EXPECT_EQ(rec.x, 0);
        EXPECT_EQ(rec.y, 0);
        EXPECT_EQ(rec.width, roi.width);
        EXPECT_EQ(rec.height, roi.height);
        for (int y = 0; y < roi.height; ++y)
          for (int x = 0; x < roi.width * C; ++x) EXPECT_EQ(img.row(y)[x], T(4)) << f.name;
      }
    }
}

// Every argument failure returns its status and writes nothing: not the
// image, not the buffer, not the record.
TYPED_TEST(FloodFillTyped, ArgumentChecksWriteNothing) {
  using T = TypeParam;
  constexpr int E = sizeof(T);
  for (const auto& f : allForms<T>()) {
    const int C = f.channels;
    const int w = 5, h = 4, step = w * C * E + 2 * E;
    pxltest::GuardedImage<T> img(w, h, C, step);
    pxltest::fillRandom(img, 3, 0, 4);
    const auto before = img.pixels();
    std::vector<uint8_t> buf(static_cast<size_t>(bufferBytes(f.rule, {w, h})), 0x33);
    T nv[3] = {T(9), T(9), T(9)}, lo[3] = {T(1), T(1), T(1)}, hi[3] = {T(1), T(1), T(1)};
    // A set flag passes a null pointer for that argument. The remaining fields are passed as they
    // are, so one row can break several arguments at once.
    struct Bad {
      const char* what;
      bool nullImg, nullRec, nullBuf, nullVal, nullLo, nullHi;
      RoiSize roi;
      int step;
      ImagePoint seed;
      StatusCode want;
    };
    const RoiSize ok{w, h};
    // Rows with more than one bad argument fix the order of the checks: null pointers, then size,
    // then step, then seed. The null buffer comes with width 0 and must report the pointer; zero
    // height comes with step -1 and seed (9,9) and must report the size. For float the short step,
    // 19 bytes at one channel, is also no multiple of 4, yet must be reported as too short.
    std::vector<Bad> bad = {
        {"null image",
         true,
         false,
         false,
         false,
         false,
         false,
         ok,
         step,
         {0, 0},
         StatusNullPointer},
        {"null record",
         false,
         true,
         false,
         false,
         false,
         false,
         ok,
         step,
         {0, 0},
         StatusNullPointer},
        {"null buffer",
         false,
         false,
         true,
         false,
         false,
         false,
         {0, 4},
         step,
         {0, 0},
         StatusNullPointer},
        {"zero width",
         false,
         false,
         false,
         false,
         false,
         false,
         {0, h},
         step,
         {0, 0},
         StatusBadSize},
        {"zero height",
         false,
         false,
         false,
         false,
         false,
         false,
         {w, 0},
         -1,
         {9, 9},
         StatusBadSize},
        {"negative width",
         false,
         false,
         false,
         false,
         false,
         false,
         {-3, h},
         step,
         {0, 0},
         StatusBadSize},
        {"short step",
         false,
         false,
         false,
         false,
         false,
         false,
         ok,
         w * C * E - 1,
         {-1, 0},
         StatusBadStep},
        {"negative step",
         false,
         false,
         false,
         false,
         false,
         false,
         ok,
         -step,
         {0, 0},
         StatusBadStep},
        {"seed x -1",
         false,
         false,
         false,
         false,
         false,
         false,
         ok,
         step,
         {-1, 0},
         StatusOutOfRange},
        {"seed x w", false, false, false, false, false, false, ok, step, {w, 0}, StatusOutOfRange},
        {"seed y -1",
         false,
         false,
         false,
         false,
         false,
         false,
         ok,
         step,
         {0, -1},
         StatusOutOfRange},
        {"seed y h", false, false, false, false, false, false, ok, step, {0, h}, StatusOutOfRange},
    };
    // Every step is whole for one-byte elements. For one float channel this is 29 bytes, long
    // enough for the 20 of a row but no multiple of 4, and the seed outside the image must not be
    // reported first.
    if (E > 1)
      bad.push_back({"step not whole elements",
                     false,
                     false,
                     false,
                     false,
                     false,
                     false,
                     ok,
                     step + 1,
                     {w, h},
                     StatusStepNotElementMultiple});
    // Only the three-channel functions take these values as arrays that can be null; a one-channel
    // call such as Grad4Con_32f_C1IR takes plain numbers.
    if (C == 3) {
      bad.push_back({"null newVal",
                     false,
                     false,
                     false,
                     true,
                     false,
                     false,
                     {0, 0},
                     1,
                     {0, 0},
                     StatusNullPointer});
      // The plain functions have no tolerance arguments to test.
      if (f.rule != Rule::Plain) {
        bad.push_back({"null minDelta",
                       false,
                       false,
                       false,
                       false,
                       true,
                       false,
                       ok,
                       step,
                       {0, 0},
                       StatusNullPointer});
        bad.push_back({"null maxDelta",
                       false,
                       false,
                       false,
                       false,
                       false,
                       true,
                       ok,
                       step,
                       {0, 0},
                       StatusNullPointer});
      }
    }
    for (const auto& b : bad) {
      FloodFillRegion rec;
      // A known pattern makes a write to any field visible, even one that stores 0.
      std::memset(&rec, 0x77, sizeof rec);
      const FloodFillRegion keep = rec;
      const auto bufBefore = buf;
      const StatusCode st =
          f.call(b.nullImg ? nullptr : img.data(), b.step, b.roi, b.seed, b.nullVal ? nullptr : nv,
                 b.nullLo ? nullptr : lo, b.nullHi ? nullptr : hi, b.nullRec ? nullptr : &rec,
                 b.nullBuf ? nullptr : buf.data());
      EXPECT_EQ(st, b.want) << f.name << ": " << b.what;
      EXPECT_EQ(img.pixels(), before) << f.name << ": " << b.what;
      EXPECT_EQ(buf, bufBefore) << f.name << ": " << b.what;
      EXPECT_EQ(std::memcmp(&rec, &keep, sizeof rec), 0) << f.name << ": " << b.what;
    }
  }
}

TEST(FloodFillChecks, ThreeChannelStepIsThreePixels) {
  // Each short step would hold four pixels of one channel but not of three: 8 bytes where 12 are
  // needed, and 32 where 48 are. This catches a check that forgets the channel count.
  pxltest::GuardedImage<uint8_t> img8(4, 2, 3);
  pxltest::GuardedImage<float> img32(4, 2, 3);
  pxltest::GuardedImage<uint16_t> img16(4, 2, 3, 6 * 4 + 1 + 1);
  std::vector<uint8_t> buf(200);
  FloodFillRegion r;
  const uint8_t v8[3] = {1, 2, 3};
  const float v32[3] = {1, 2, 3};
  const uint16_t v16[3] = {1, 2, 3};
  EXPECT_EQ(pxliFloodFill_4Con_8u_C3IR(img8.data(), 8, {4, 2}, {0, 0}, v8, &r, buf.data()),
            StatusBadStep);
  EXPECT_EQ(
      pxliFloodFill_Range8Con_8u_C3IR(img8.data(), 8, {4, 2}, {0, 0}, v8, v8, v8, &r, buf.data()),
      StatusBadStep);
  EXPECT_EQ(pxliFloodFill_8Con_32f_C3IR(img32.data(), 32, {4, 2}, {0, 0}, v32, &r, buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFloodFill_Range4Con_32f_C3IR(img32.data(), 32, {4, 2}, {0, 0}, v32, v32, v32, &r,
                                             buf.data()),
            StatusBadStep);
  // A row needs 24 bytes, so 25 passes the length check and fails only because it is odd.
  EXPECT_EQ(pxliFloodFill_4Con_16u_C3IR(img16.data(), 25, {4, 2}, {0, 0}, v16, &r, buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliFloodFill_Grad8Con_16u_C3IR(img16.data(), 25, {4, 2}, {0, 0}, v16, v16, v16, &r,
                                            buf.data()),
            StatusStepNotElementMultiple);
}

TEST(FloodFillGetSize, SizesAndFailures) {
  int n = -1;
  EXPECT_EQ(pxliFloodFillGetSize({7, 3}, &n), StatusOk);
  EXPECT_EQ(n, 6 * 21 + 32);
  EXPECT_EQ(pxliFloodFillGetSize_Grad({1, 1}, &n), StatusOk);
  // The plain formula would give 38 for one pixel, so the floating range needs a buffer from its
  // own query.
  EXPECT_EQ(n, 47);
  EXPECT_EQ(pxliFloodFillGetSize_Grad({640, 480}, &n), StatusOk);
  EXPECT_EQ(n, 2152676);
  EXPECT_EQ(pxliFloodFillGetSize({1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliFloodFillGetSize_Grad({1, 1}, nullptr), StatusNullPointer);
  for (RoiSize bad : {RoiSize{0, 5}, RoiSize{5, 0}, RoiSize{-1, 5}}) {
    n = -1;
    EXPECT_EQ(pxliFloodFillGetSize(bad, &n), StatusBadSize);
    EXPECT_EQ(pxliFloodFillGetSize_Grad(bad, &n), StatusBadSize);
    // A failed query leaves the caller's variable as it was.
    EXPECT_EQ(n, -1);
  }
  // Sizes beyond 2^31 - 1 bytes are refused rather than wrapped.
  n = -1;
  // 6 x 18919 x 18919 + 32 is 2147571398, just over the limit of 2147483647. At 46341 x 46341 the
  // pixel count alone exceeds it, so the product must not be formed in 32 bits.
  EXPECT_EQ(pxliFloodFillGetSize({18919, 18919}, &n), StatusBadSize);
  EXPECT_EQ(pxliFloodFillGetSize({46341, 46341}, &n), StatusBadSize);
  // The plain formula would still fit here, at 2131920032 bytes; the floating range needs more per
  // pixel and has to refuse.
  EXPECT_EQ(pxliFloodFillGetSize_Grad({18800, 18900}, &n), StatusBadSize);
  EXPECT_EQ(n, -1);
  // The largest square the plain query accepts: 2147344376 bytes. The expected value below can be
  // written in int arithmetic because no step of it overflows.
  EXPECT_EQ(pxliFloodFillGetSize({18918, 18918}, &n), StatusOk);
  EXPECT_EQ(n, 6 * 18918 * 18918 + 32);
}

}  // namespace
