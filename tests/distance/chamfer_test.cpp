// Chamfer transforms: the standard costs, the argument checks, and every
// map against the cheapest path over the step graph of its metric (3x3 and
// 5x5, regular and general costs, the small-image route, saturation), in
// place against out of place, and the single-precision values the float
// forms fix.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/ref_distance.h"

namespace {

using pxltest::GuardedImage;
using pxltest::distance::Binary;
using pxltest::distance::chamferSteps;
using pxltest::distance::randomBinary;
using pxltest::distance::shortestPaths;

// Runs the chamfer transforms on small binary images and compares each map with a reference held
// in double precision. A test builds a Binary, and run copies it through sourceOf into a padded
// source, calls the transform under test and returns the destination pixels without their padding.
// The pixels then go to expectPaths, which clips the reference to the ceiling of the output type,
// or are compared with values worked out in the test. Images come from fixed seeds, so a failing
// case can be repeated from its trace message.
GuardedImage<uint8_t> sourceOf(const Binary& b, int extra = 0) {
  GuardedImage<uint8_t> s(b.w, b.h, 1, b.w + extra);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) s.at(x, y) = b.at(x, y);
  return s;
}

// Runs a transform into a guarded destination with padding between rows.
template <class T, class M, class Fn>
std::vector<T> run(const Binary& b, const M* metrics, Fn fn, StatusCode* st = nullptr,
                   int srcExtra = 3, int dstExtraElems = 1) {
  const GuardedImage<uint8_t> s = sourceOf(b, srcExtra);
  // The step is in bytes and one whole element longer than the row, so it stays a multiple of the
  // element size: a float row 5 wide gets (5 + 1) * 4 = 24 bytes. A transform that assumed packed
  // rows would write into the padding or misplace its rows.
  GuardedImage<T> d(b.w, b.h, 1, static_cast<int>((b.w + dstExtraElems) * sizeof(T)));
  const StatusCode r = fn(s.data(), s.step(), d.data(), d.step(), RoiSize{b.w, b.h}, metrics);
  if (st) *st = r;
  EXPECT_TRUE(d.paddingIntact());
  return d.pixels();
}

// Compares pixel by pixel and stops after five mismatches, so that a broken transform does not
// flood the log. A relTol of 0 asks for exact equality, as the integer maps do.
template <class T>
void expectPaths(const std::vector<T>& got, const std::vector<double>& ref, double ceiling,
                 double relTol, const char* what) {
  // A fatal failure returns from this helper only, which is enough to keep the loop from indexing
  // past the end of ref; the calling test goes on.
  ASSERT_EQ(got.size(), ref.size());
  int bad = 0;
  for (size_t i = 0; i < got.size() && bad < 5; ++i) {
    // The reference has no upper limit while the output type has one, so a path of cost 300 is
    // expected as 255 in an 8-bit map.
    const double want = std::min(ref[i], ceiling);
    const double tol = relTol * want;
    // Written as a negated <= so that a NaN in the output counts as a mismatch; a plain > would
    // let it pass.
    if (!(std::fabs(static_cast<double>(got[i]) - want) <= tol)) {
      ADD_FAILURE() << what << " pixel " << i << ": got " << static_cast<double>(got[i]) << " want "
                    << want;
      ++bad;
    }
  }
}

// ---- standard costs --------------------------------------------------------

TEST(ChamferMask, StandardCosts) {
  struct Case {
    int size, norm;
    float f[3];
    int32_t i[3];
  };
  // The 3x3 rows give two costs and leave the third entry zero; that entry is not compared,
  // because n is 2 for them.
  const Case cases[] = {{3, 0, {1, 1}, {1, 1}},
                        {3, 1, {1, 2}, {1, 2}},
                        {3, 2, {0.955f, 1.3693f}, {2, 3}},
                        {5, 0, {1, 1, 2}, {1, 1, 2}},
                        {5, 1, {1, 2, 3}, {1, 2, 3}},
                        {5, 2, {1, 1.4f, 2.1969f}, {5, 7, 11}}};
  for (const Case& c : cases) {
    // The fill of -7 shows how much each call writes: two costs for 3x3 and three for 5x5. The
    // fourth element lies beyond both and must keep its fill.
    float f[4] = {-7, -7, -7, -7}, g[4] = {-7, -7, -7, -7};
    int32_t i[4] = {-7, -7, -7, -7};
    ASSERT_EQ(pxliGetDistanceTransformMask_32f(c.size, c.norm, f), StatusOk);
    ASSERT_EQ(pxliGetDistanceTransformMask_32s(c.size, c.norm, i), StatusOk);
    // The combined form takes size and norm as one decimal number, so size 5 with norm 2 is passed
    // as 52.
    ASSERT_EQ(pxliGetDistanceTransformMask(10 * c.size + c.norm, g), StatusOk);
    const int n = c.size == 3 ? 2 : 3;
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << c.size << " " << c.norm << " " << k);
      EXPECT_EQ(f[k], k < n ? c.f[k] : -7.0f);
      // Compared with f and not with the table, so the untouched tail has to agree between the two
      // float forms as well.
      EXPECT_EQ(g[k], f[k]);
      EXPECT_EQ(i[k], k < n ? c.i[k] : -7);
    }
  }
}

TEST(ChamferMask, Checks) {
  float f[3] = {9, 9, 9};
  int32_t i[3] = {9, 9, 9};
  EXPECT_EQ(pxliGetDistanceTransformMask_32f(3, 0, nullptr), StatusNullPointer);
  // Norm 9 is invalid too, so this call fixes that the null check comes before the norm check in
  // the two-argument form.
  EXPECT_EQ(pxliGetDistanceTransformMask_32s(5, 9, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliGetDistanceTransformMask_32f(4, 0, f), StatusBadSize);
  EXPECT_EQ(pxliGetDistanceTransformMask_32s(3, 3, i), StatusBadArgument);
  EXPECT_EQ(pxliGetDistanceTransformMask_32f(5, -1, f), StatusBadArgument);
  // The combined form answers in another order: 35 has a bad norm and a null pointer, and the norm
  // is reported. With the valid norm of 30 the null pointer is.
  EXPECT_EQ(pxliGetDistanceTransformMask(35, nullptr), StatusBadArgument);
  EXPECT_EQ(pxliGetDistanceTransformMask(30, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliGetDistanceTransformMask(40, f), StatusBadSize);
  // C++ division truncates toward zero, so -32 splits into size -3 and norm -2, and the norm is
  // refused. -30 leaves norm 0, so the size is what fails, unless the pointer is null, which is
  // reported first.
  EXPECT_EQ(pxliGetDistanceTransformMask(-32, f), StatusBadArgument);
  EXPECT_EQ(pxliGetDistanceTransformMask(-30, f), StatusBadSize);
  EXPECT_EQ(pxliGetDistanceTransformMask(-30, nullptr), StatusNullPointer);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f[k], 9.0f);
    EXPECT_EQ(i[k], 9);
  }
}

// ---- checks of the transforms -----------------------------------------------

template <class T, class M, class Fn>
void checkOrder(Fn fn, const M* good, const M* bad) {
  // Several calls below carry a second fault that ranks later, so the returned status shows the
  // order of the checks and not merely their presence. bad must differ from good in its costs
  // alone, or the step cases prove nothing.
  GuardedImage<uint8_t> s(4, 3);
  GuardedImage<T> d(4, 3, 1, 4 * sizeof(T) + sizeof(T));
  std::memset(s.data(), 1, 4);
  const int es = sizeof(T);
  const int ds = d.step();
  const RoiSize roi{4, 3};
  const auto before = d.pixels();
  EXPECT_EQ(fn(nullptr, 4, d.data(), ds, roi, good), StatusNullPointer);
  EXPECT_EQ(fn(s.data(), 4, nullptr, ds, roi, good), StatusNullPointer);
  EXPECT_EQ(fn(s.data(), 4, d.data(), ds, roi, static_cast<const M*>(nullptr)), StatusNullPointer);
  EXPECT_EQ(fn(s.data(), 4, d.data(), ds, RoiSize{0, 3}, good), StatusBadSize);
  EXPECT_EQ(fn(s.data(), 4, d.data(), ds, RoiSize{4, -1}, good), StatusBadSize);
  EXPECT_EQ(fn(s.data(), 3, d.data(), ds, roi, bad), StatusBadStep);
  EXPECT_EQ(fn(s.data(), 4, d.data(), 4 * es - 1, roi, bad), StatusBadStep);
  // A one-byte element divides every step, so this status cannot arise for 8u. For the wider types
  // 4 * es + 1 is long enough for the row, which leaves divisibility as the one step fault.
  if (es > 1) {
    EXPECT_EQ(fn(s.data(), 4, d.data(), 4 * es + 1, roi, bad), StatusStepNotElementMultiple);
  }
  EXPECT_EQ(fn(s.data(), 4, d.data(), ds, roi, bad), StatusBadMetric);
  // None of the refused calls may have touched the destination.
  EXPECT_EQ(d.pixels(), before);
}

TEST(Chamfer, ChecksInOrder) {
  const int32_t gi[3] = {1, 1, 1};
  const float gf[3] = {1, 1, 1};
  for (int k = 0; k < 3; ++k) {
    int32_t bi[3] = {1, 1, 1};
    float bf[3] = {1, 1, 1};
    bi[k] = 0;
    // Each position gets its own kind of bad float: zero for the side cost, a negative diagonal
    // and a NaN knight cost. The integer costs use zero in each place.
    bf[k] = k == 0 ? 0.0f : (k == 1 ? -1.0f : NAN);
    // The 3x3 forms take two costs, so a bad third one would not be seen and the expected
    // StatusBadMetric would not come.
    if (k < 2) {
      checkOrder<uint8_t>(pxliDistanceTransform_3x3_8u_C1R, gi, bi);
      checkOrder<uint16_t>(pxliDistanceTransform_3x3_8u16u_C1R, gi, bi);
      checkOrder<float>(pxliDistanceTransform_3x3_8u32f_C1R, gf, bf);
    }
    checkOrder<uint8_t>(pxliDistanceTransform_5x5_8u_C1R, gi, bi);
    checkOrder<uint16_t>(pxliDistanceTransform_5x5_8u16u_C1R, gi, bi);
    checkOrder<float>(pxliDistanceTransform_5x5_8u32f_C1R, gf, bf);
  }
  // A NaN knight cost is refused even where the 3x3 transform would serve.
  GuardedImage<uint8_t> s(2, 2);
  GuardedImage<float> d(2, 2);
  const float nanKnight[3] = {1, 1, NAN};
  EXPECT_EQ(pxliDistanceTransform_5x5_8u32f_C1R(s.data(), 2, d.data(), 8, RoiSize{2, 2}, nanKnight),
            StatusBadMetric);
  uint8_t img[4] = {0, 1, 1, 1};
  EXPECT_EQ(pxliDistanceTransform_3x3_8u_C1IR(nullptr, 2, RoiSize{2, 2}, gi), StatusNullPointer);
  EXPECT_EQ(pxliDistanceTransform_5x5_8u_C1IR(img, 1, RoiSize{2, 2}, gi), StatusBadStep);
}

// ---- maps against shortest paths ---------------------------------------------

struct Shape {
  int w, h;
  double zeros;
};

std::vector<Shape> shapes() {
  // The grid gives 13 widths, 7 heights and 4 zero densities, 364 shapes, before the two special
  // ones are added.
  std::vector<Shape> s;
  for (int w : {1, 2, 3, 4, 5, 7, 15, 16, 17, 19, 24, 31, 70})
    for (int h : {1, 2, 3, 4, 5, 6, 13})
      for (double z : {0.0, 0.002, 0.03, 0.3}) s.push_back({w, h, z});
  s.push_back({300, 3, 0.004});   // saturation along long rows
  s.push_back({64, 64, 0.0005});  // one zero or none: long paths
  return s;
}

// Every shape, every metric row: check(binary, metrics, reference).
template <class M, size_t N, size_t K, class Check>
void overShapes(const M (&metrics)[N][K], uint32_t seed, Check check) {
  // Each pair of shape and metric row takes the next seed and so draws its own image. Adding a
  // shape or a metric row shifts the seeds of the pairs after it.
  for (const Shape& sh : shapes())
    for (const auto& m : metrics) {
      SCOPED_TRACE(testing::Message() << sh.w << "x" << sh.h << " z" << sh.zeros << " metrics "
                                      << m[0] << "," << m[1] << "," << (K > 2 ? m[K - 1] : 0));
      const Binary b = randomBinary(sh.w, sh.h, sh.zeros, seed++);
      // K is 2 for 3x3 rows, where m[K - 1] would be the diagonal cost again, so -1 is passed in
      // place of a knight cost.
      check(b, m, shortestPaths(b, chamferSteps(m[0], m[1], K > 2 ? m[K - 1] : -1)));
    }
}

TEST(Chamfer, Int3x3MatchesShortestPaths) {
  // Some rows make the direct step a poor choice: with {1, 5} a diagonal neighbour costs 2 by two
  // side steps, and with {3, 1} a side neighbour costs 2 by two diagonals. With 300 a single step
  // passes 255, and 219 steps (65700) pass 65535, which the 300-wide shape has room for.
  const int32_t metrics[][2] = {{1, 1}, {1, 2}, {2, 3},     {1, 5},
                                {3, 1}, {5, 7}, {300, 300}, {100, 151}};
  overShapes(metrics, 1, [](const Binary& b, const int32_t* m, const std::vector<double>& ref) {
    expectPaths(run<uint8_t>(b, m, pxliDistanceTransform_3x3_8u_C1R), ref, 255, 0, "8u");
    expectPaths(run<uint16_t>(b, m, pxliDistanceTransform_3x3_8u16u_C1R), ref, 65535, 0, "16u");
  });
}

TEST(Chamfer, Float3x3MatchesShortestPaths) {
  const float metrics[][2] = {{1, 1}, {1, 1.5f}, {0.955f, 1.3693f}, {1, 5}, {3, 1}, {2, 2.5f}};
  overShapes(metrics, 100, [](const Binary& b, const float* m, const std::vector<double>& ref) {
    // The output adds costs in single precision and the reference in double, so long paths may
    // drift apart by rounding; the relative tolerance of 1e-5 absorbs that.
    expectPaths(run<float>(b, m, pxliDistanceTransform_3x3_8u32f_C1R), ref, FLT_MAX, 1e-5, "32f");
  });
}

TEST(Chamfer, Int5x5MatchesShortestPaths) {
  // In {4, 6, 1} the diagonal offset (1, 1) is cheaper as knight steps (2, -1) and (-1, 2),
  // costing 2 instead of 6. {5, 9, 4} gives 8 against 9, and {3, 4, 2} ties at 4.
  const int32_t metrics[][3] = {{5, 7, 11}, {1, 1, 1},       {2, 3, 4},       {3, 4, 2},
                                {5, 9, 4},  {4, 6, 1},       {3, 4, 5},       {1, 1, 2},
                                {1, 5, 3},  {300, 500, 760}, {300, 300, 300}, {2, 3, 3}};
  overShapes(metrics, 200, [](const Binary& b, const int32_t* m, const std::vector<double>& ref) {
    expectPaths(run<uint8_t>(b, m, pxliDistanceTransform_5x5_8u_C1R), ref, 255, 0, "8u");
    expectPaths(run<uint16_t>(b, m, pxliDistanceTransform_5x5_8u16u_C1R), ref, 65535, 0, "16u");
  });
}

TEST(Chamfer, Float5x5MatchesShortestPaths) {
  const float metrics[][3] = {
      {1, 1.4f, 2.1969f}, {5, 7, 11}, {1, 1, 1}, {2, 3, 4},    {4, 6, 1}, {1, 1.5f, 2.25f},
      {1, 1.5f, 2.3f},    {1, 1, 2},  {1, 2, 3}, {1, 0.5f, 3}, {3, 4, 2}, {1, 1.5f, 2.4f}};
  overShapes(metrics, 300, [](const Binary& b, const float* m, const std::vector<double>& ref) {
    expectPaths(run<float>(b, m, pxliDistanceTransform_5x5_8u32f_C1R), ref, FLT_MAX, 1e-5, "32f");
  });
}

// A single zero pixel at every place of small general-mode images: the
// corner steps, whose two-knight detours leave the image, keep the plain
// diagonal cost in every pass, also in a 4-row image whose bottom band
// holds the top corners.
TEST(Chamfer, GeneralCostsAtCorners) {
  // With the zero at (1, 1), the two-knight route to corner (0, 0) would pass through (2, -1) or
  // (-1, 2), both outside the image. A pass that applied the shortened diagonal there would give
  // too small a value.
  const int32_t mi[][3] = {{4, 6, 1}, {5, 9, 4}, {3, 4, 2}};
  const float mf[][3] = {{4, 6, 1}, {5, 9, 4}, {3, 4, 2}};
  for (int w : {4, 5, 6, 9})
    for (int h : {4, 5, 6, 9})
      for (int z = 0; z < w * h; ++z)
        for (int k = 0; k < 3; ++k) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << " zero " << z << " k " << k);
          Binary b{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)};
          b.px[z] = 0;
          const auto ref = shortestPaths(b, chamferSteps(mi[k][0], mi[k][1], mi[k][2]));
          expectPaths(run<uint16_t>(b, mi[k], pxliDistanceTransform_5x5_8u16u_C1R), ref, 65535, 0,
                      "16u");
          expectPaths(run<uint8_t>(b, mi[k], pxliDistanceTransform_5x5_8u_C1R), ref, 255, 0, "8u");
          // Small whole-number costs add without rounding in single precision, so the float map
          // can be held to zero tolerance here.
          expectPaths(run<float>(b, mf[k], pxliDistanceTransform_5x5_8u32f_C1R), ref, FLT_MAX, 0,
                      "32f");
        }
}

// The out-of-place map serves as the reference, so this test shows agreement between the two
// forms; correctness itself rests on the shortest-path tests.
TEST(Chamfer, InPlaceEqualsOutOfPlace) {
  const int32_t m3[][2] = {{1, 1}, {2, 3}, {1, 5}, {3, 1}};
  const int32_t m5[][3] = {{5, 7, 11}, {1, 1, 1}, {3, 4, 2}, {1, 1, 2}};
  uint32_t seed = 400;
  for (int w : {1, 3, 4, 16, 17, 19, 40})
    for (int h : {1, 3, 4, 9})
      for (int k = 0; k < 4; ++k) {
        const Binary b = randomBinary(w, h, 0.05, seed++);
        for (int five = 0; five < 2; ++five) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << " k" << k << " five " << five);
          const int32_t* m = five ? m5[k] : m3[k];
          const auto out = run<uint8_t>(
              b, m, five ? pxliDistanceTransform_5x5_8u_C1R : pxliDistanceTransform_3x3_8u_C1R);
          // In place, source and destination share one buffer and one step, and the padding of 5
          // differs from that of the out-of-place run, so the result must not depend on the step.
          GuardedImage<uint8_t> io = sourceOf(b, 5);
          const StatusCode st =
              five ? pxliDistanceTransform_5x5_8u_C1IR(io.data(), io.step(), RoiSize{w, h}, m)
                   : pxliDistanceTransform_3x3_8u_C1IR(io.data(), io.step(), RoiSize{w, h}, m);
          ASSERT_EQ(st, StatusOk);
          EXPECT_EQ(io.pixels(), out);
          EXPECT_TRUE(io.paddingIntact());
        }
      }
}

// ---- values the float forms fix ---------------------------------------------

TEST(Chamfer, FloatValuesAroundOneZero) {
  Binary b{5, 5, std::vector<uint8_t>(25, 1)};
  b.px[12] = 0;
  const float l2[3] = {1, 1.4f, 2.1969f};
  const auto d = run<float>(b, l2, pxliDistanceTransform_5x5_8u32f_C1R);
  // Offsets from the centre give the values: (2, 2) is two diagonals, 2.8; (1, 2) is one knight
  // step, 2.1969, cheaper than side plus diagonal at 2.4; (0, 2) is two side steps, 2.
  const float want[25] = {2.8f,    2.1969f, 2,    2.1969f, 2.8f, 2.1969f, 1.4f,    1,    1.4f,
                          2.1969f, 2,       1,    0,       1,    2,       2.1969f, 1.4f, 1,
                          1.4f,    2.1969f, 2.8f, 2.1969f, 2,    2.1969f, 2.8f};
  for (int i = 0; i < 25; ++i) EXPECT_EQ(d[i], want[i]) << i;
  // 1.4 + 1.4 is one single-precision addition.
  EXPECT_EQ(d[0], 1.4f + 1.4f);
  const float ones[3] = {1, 1, 1};
  const auto g = run<float>(b, ones, pxliDistanceTransform_5x5_8u32f_C1R);
  for (int i = 0; i < 25; ++i) {
    const int dx = std::abs(i % 5 - 2), dy = std::abs(i / 5 - 2);
    // With unit costs the eight neighbours and the eight knight offsets are one step away, while
    // offsets such as (2, 0) and (2, 2) need two.
    const float want1 =
        i == 12 ? 0.0f : ((dx == 2 && dy != 1) || (dy == 2 && dx != 1) ? 2.0f : 1.0f);
    EXPECT_EQ(g[i], want1) << i;
  }
}

// Forward rows of the float forms carry their side-step runs in groups of
// four: from x = 4 on, a pixel i places into a group takes the value left
// of the group plus one carried multiple k(i + 1) of a, not a chain of
// additions. An image 12 wide with one zero pixel at the start of a row
// shows it.
TEST(Chamfer, FloatRunsCarriedInGroups) {
  float a = 0.1f;
  bool differs = false;
  // Looks for a cost whose grouped sums round differently from chained ones. k3 is the value at x
  // = 3, and kk2 to kk4 are the carried multiples added to it; the first multiple is left out
  // because k3 + cand is the same addition both ways.
  for (float cand : {0.1f, 0.3f, 0.7f, 1.1f, 0.955f}) {
    const float k3 = (cand + cand) + cand;
    const float kk2 = cand + cand, kk3 = kk2 + cand, kk4 = kk3 + cand;
    if (k3 + kk2 != (k3 + cand) + cand || k3 + kk3 != ((k3 + cand) + cand) + cand ||
        k3 + kk4 != (((k3 + cand) + cand) + cand) + cand) {
      a = cand;
      differs = true;
      break;
    }
  }
  // Without such a cost both ways of adding would give equal values, and the test would pass
  // whichever one the transform used.
  ASSERT_TRUE(differs);
  float k[5] = {0};
  for (int i = 1; i < 5; ++i) k[i] = k[i - 1] + a;
  std::vector<float> want(12);
  want[0] = 0;
  for (int x = 1; x < 4; ++x) want[x] = want[x - 1] + a;
  // Pixels 4 to 7 form the one group expected at this width: x = 6 is want[3] + k[3], a single
  // addition to the value left of the group. The last four pixels go back to one addition each.
  for (int i = 0; i < 4; ++i) want[4 + i] = want[3] + k[i + 1];
  for (int x = 8; x < 12; ++x) want[x] = want[x - 1] + a;
  // 3x3: the pattern in row 1 (the last row is computed again pixel by
  // pixel); regular 5x5: in the last row, whose rows above hold no zero.
  Binary b3{12, 3, std::vector<uint8_t>(36, 1)};
  b3.px[12] = 0;
  // The diagonal is dear enough that leaving the row never pays: two diagonals cost 3a for two
  // columns, against 2a along the row.
  const float m3[2] = {a, 1.5f * a};
  const auto d3 = run<float>(b3, m3, pxliDistanceTransform_3x3_8u32f_C1R);
  Binary b5{12, 4, std::vector<uint8_t>(48, 1)};  // 4 rows: not the small-image route
  b5.px[36] = 0;
  const float m5[3] = {a, 1.4f * a, 2.2f * a};
  const auto d5 = run<float>(b5, m5, pxliDistanceTransform_5x5_8u32f_C1R);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(d3[12 + x], want[x]) << x;
    EXPECT_EQ(d5[36 + x], want[x]) << x;
  }
}

TEST(Chamfer, NoZeroAndAllZero) {
  for (int w : {1, 3, 4, 17, 33})
    for (int h : {1, 3, 4, 7}) {
      // Object pixels are 7 here, not 1, since any non-zero value counts as object. Without a zero
      // pixel the whole map must read the largest value of its type.
      Binary none{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 7)};
      Binary all{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)};
      // The same three costs serve both mask sizes; the 3x3 forms use the first two.
      const int32_t mi[3] = {1, 1, 1};
      const float mf[3] = {1, 1.4f, 2.1969f};
      for (auto v : run<uint8_t>(none, mi, pxliDistanceTransform_5x5_8u_C1R)) EXPECT_EQ(v, 255);
      for (auto v : run<uint16_t>(none, mi, pxliDistanceTransform_3x3_8u16u_C1R))
        EXPECT_EQ(v, 65535);
      for (auto v : run<float>(none, mf, pxliDistanceTransform_5x5_8u32f_C1R))
        EXPECT_EQ(v, FLT_MAX);
      for (auto v : run<float>(none, mf, pxliDistanceTransform_3x3_8u32f_C1R))
        EXPECT_EQ(v, FLT_MAX);
      for (auto v : run<float>(all, mf, pxliDistanceTransform_5x5_8u32f_C1R)) EXPECT_EQ(v, 0.0f);
      for (auto v : run<uint8_t>(all, mi, pxliDistanceTransform_3x3_8u_C1R)) EXPECT_EQ(v, 0);
    }
}

// Costs near the float range stay finite: every sum is capped.
TEST(Chamfer, HugeFloatCostsStayFinite) {
  const Binary b = randomBinary(23, 9, 0.05, 77);
  // Four side steps add up to 4e38, above FLT_MAX at about 3.4e38, so an uncapped sum would become
  // infinite.
  const float m3[2] = {1e38f, 2e38f};
  const float m5[3] = {1e38f, 1.5e38f, 3e38f};
  for (auto v : run<float>(b, m3, pxliDistanceTransform_3x3_8u32f_C1R))
    EXPECT_TRUE(std::isfinite(v));
  for (auto v : run<float>(b, m5, pxliDistanceTransform_5x5_8u32f_C1R))
    EXPECT_TRUE(std::isfinite(v));
}

// Integer costs beyond 32 bits of sums saturate instead of wrapping.
TEST(Chamfer, HugeIntegerCostsSaturate) {
  const Binary b = randomBinary(21, 8, 0.05, 78);
  const int32_t m3[2] = {INT32_MAX, INT32_MAX};
  const int32_t m5[3] = {INT32_MAX - 1, INT32_MAX, INT32_MAX};
  // The side and knight costs are small and the diagonal is huge, so true distances stay small
  // while sums with the diagonal exceed 32 bits. A wrapped sum would turn negative and win the
  // minimum; a diagonal neighbour has to come out as 2, by two side steps.
  const int32_t m5b[3] = {1, INT32_MAX, 2};
  for (int k = 0; k < 2; ++k) {
    const auto d8 = run<uint8_t>(
        b, k ? m5 : m3, k ? pxliDistanceTransform_5x5_8u_C1R : pxliDistanceTransform_3x3_8u_C1R);
    const auto d16 = run<uint16_t>(
        b, k ? m5 : m3,
        k ? pxliDistanceTransform_5x5_8u16u_C1R : pxliDistanceTransform_3x3_8u16u_C1R);
    for (size_t i = 0; i < b.px.size(); ++i) {
      // One step already exceeds both ceilings, so each non-zero pixel is saturated however near a
      // zero lies.
      EXPECT_EQ(d8[i], b.px[i] == 0 ? 0 : 255);
      EXPECT_EQ(d16[i], b.px[i] == 0 ? 0 : 65535);
    }
  }
  const auto ref = shortestPaths(b, chamferSteps(1, INT32_MAX, 2));
  expectPaths(run<uint16_t>(b, m5b, pxliDistanceTransform_5x5_8u16u_C1R), ref, 65535, 0, "16u");
}

}  // namespace
