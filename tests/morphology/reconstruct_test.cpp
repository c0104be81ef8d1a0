// Reconstruction by dilation and erosion against a plain iterate-to-fixed-
// point reference: random markers and masks, h-domes, hole filling and a
// serpentine mask that needs many scans, for both connectivities and all
// four types, sizes 1x1 to 70x70 and one large; the two-thread schedule
// against the serial one; NaN images that must end; checks and queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "morphology/reconstruct/reconstruct_schedule.h"
#include "support/ref_reconstruct.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using pxltest::recon::refReconstruct;

template <class T>
struct Ops {
  StatusCode (*dilate)(const T*, int, T*, int, RoiSize, uint8_t*, NormCode);
  StatusCode (*erode)(const T*, int, T*, int, RoiSize, uint8_t*, NormCode);
  StatusCode (*query)(RoiSize, int*);
};
const Ops<uint8_t> k8u{pxliMorphReconstructDilate_8u_C1IR, pxliMorphReconstructErode_8u_C1IR,
                       pxliMorphReconstructGetBufferSize_8u_C1};
const Ops<uint16_t> k16u{pxliMorphReconstructDilate_16u_C1IR, pxliMorphReconstructErode_16u_C1IR,
                         pxliMorphReconstructGetBufferSize_16u_C1};
const Ops<float> k32f{pxliMorphReconstructDilate_32f_C1IR, pxliMorphReconstructErode_32f_C1IR,
                      pxliMorphReconstructGetBufferSize_32f_C1};
const Ops<double> k64f{pxliMorphReconstructDilate_64f_C1IR, pxliMorphReconstructErode_64f_C1IR,
                       pxliMorphReconstructGetBufferSize_64f_C1};

template <class T>
const Ops<T>& ops();
template <>
const Ops<uint8_t>& ops() {
  return k8u;
}
template <>
const Ops<uint16_t>& ops() {
  return k16u;
}
template <>
const Ops<float>& ops() {
  return k32f;
}
template <>
const Ops<double>& ops() {
  return k64f;
}

// Runs one reconstruction on guarded images (padded steps, buffer of
// garbage of the query's size) and returns the marker's pixels.
template <class T>
std::vector<T> run(const std::vector<T>& marker, const std::vector<T>& mask, int w, int h,
                   bool dilate, int norm, uint32_t seed) {
  const int es = sizeof(T);
  GuardedImage<T> src(w, h, 1, (w + seed % 3) * es);
  GuardedImage<T> img(w, h, 1, (w + seed % 2) * es,
                      seed % 4 == 0 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      src.at(x, y) = mask[static_cast<size_t>(y) * w + x];
      img.at(x, y) = marker[static_cast<size_t>(y) * w + x];
    }
  int bytes = 0;
  EXPECT_EQ(ops<T>().query(RoiSize{w, h}, &bytes), StatusOk);
  pxltest::GarbageBuffer buf(bytes, seed,
                             seed % 2 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
  const auto f = dilate ? ops<T>().dilate : ops<T>().erode;
  EXPECT_EQ(f(src.data(), src.step(), img.data(), img.step(), RoiSize{w, h}, buf.data(), norm),
            StatusOk);
  EXPECT_TRUE(img.paddingIntact());
  return img.pixels();
}

template <class T>
::testing::AssertionResult sameImage(const std::vector<T>& got, const std::vector<T>& want) {
  for (size_t i = 0; i < want.size(); ++i)
    if (!pxltest::recon::same(got[i], want[i]))
      return ::testing::AssertionFailure()
             << "pixel " << i << ": " << +got[i] << " want " << +want[i];
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult matches(const std::vector<T>& marker, const std::vector<T>& mask, int w,
                                   int h, uint32_t seed) {
  for (bool dilate : {true, false})
    for (int norm : {0, 1}) {
      const auto want = refReconstruct(marker, mask, w, h, dilate, norm == 0);
      auto r = sameImage(run(marker, mask, w, h, dilate, norm, seed), want);
      if (!r)
        return r << " (" << w << "x" << h << (dilate ? " dilate" : " erode") << " norm " << norm
                 << ")";
    }
  return ::testing::AssertionSuccess();
}

// Values from a few levels, so plateaus and ties are common.
template <class T>
std::vector<T> levels(int n, uint32_t seed, int count = 6) {
  std::mt19937 gen(seed);
  std::vector<T> v(n);
  for (T& x : v) x = static_cast<T>(gen() % count * 40);
  return v;
}

const std::pair<int, int> kSizes[] = {{1, 1},   {1, 6},   {6, 1},   {2, 2},   {3, 3},
                                      {4, 5},   {10, 10}, {11, 11}, {11, 10}, {10, 11},
                                      {12, 13}, {13, 12}, {31, 17}, {17, 31}, {70, 70}};

template <class T>
void randomImages() {
  uint32_t seed = 1;
  for (auto [w, h] : kSizes) {
    const int n = w * h;
    const uint32_t markerSeed = ++seed, maskSeed = ++seed;
    ASSERT_TRUE(matches(levels<T>(n, markerSeed), levels<T>(n, maskSeed), w, h, seed));
    // Sparse seeds under a noisy mask.
    auto marker = levels<T>(n, ++seed, 2);
    for (T& x : marker) x = x > 0 && seed % 5 != 0 ? x : T(0);
    const uint32_t noisySeed = ++seed;
    ASSERT_TRUE(matches(marker, levels<T>(n, noisySeed, 3), w, h, seed));
  }
}

TEST(MorphReconstruct, RandomMarkersAndMasks8u) { randomImages<uint8_t>(); }
TEST(MorphReconstruct, RandomMarkersAndMasks16u) { randomImages<uint16_t>(); }
TEST(MorphReconstruct, RandomMarkersAndMasks32f) { randomImages<float>(); }
TEST(MorphReconstruct, RandomMarkersAndMasks64f) { randomImages<double>(); }

// h-dome: marker = mask - h (dilation) or mask + h (erosion); hole filling:
// the border of the image as marker seed, erosion fills the dark holes.
template <class T>
void domesAndHoles(int w, int h, uint32_t seed) {
  const int n = w * h;
  std::mt19937 gen(seed);
  std::vector<T> mask(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      mask[static_cast<size_t>(y) * w + x] =
          static_cast<T>(100 + 60 * std::sin(x * 0.37) * std::cos(y * 0.29) + gen() % 20);
  std::vector<T> domeMarker(mask), holeMarker(mask);
  for (T& v : domeMarker) v = static_cast<T>(v - 30);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x > 0 && y > 0 && x < w - 1 && y < h - 1)
        holeMarker[static_cast<size_t>(y) * w + x] = 250;
  ASSERT_TRUE(sameImage(run(domeMarker, mask, w, h, true, 0, seed),
                        refReconstruct(domeMarker, mask, w, h, true, true)));
  ASSERT_TRUE(sameImage(run(domeMarker, mask, w, h, true, 1, seed),
                        refReconstruct(domeMarker, mask, w, h, true, false)));
  ASSERT_TRUE(sameImage(run(holeMarker, mask, w, h, false, 0, seed),
                        refReconstruct(holeMarker, mask, w, h, false, true)));
  ASSERT_TRUE(sameImage(run(holeMarker, mask, w, h, false, 1, seed),
                        refReconstruct(holeMarker, mask, w, h, false, false)));
}

TEST(MorphReconstruct, HDomesAndHoleFilling) {
  domesAndHoles<uint8_t>(37, 29, 1);
  domesAndHoles<uint16_t>(64, 48, 2);
  domesAndHoles<float>(70, 70, 3);
  domesAndHoles<double>(23, 41, 4);
  domesAndHoles<uint8_t>(300, 260, 5);
  domesAndHoles<float>(257, 300, 6);
}

// A corridor that winds up and down the image in columns, joined at the
// top and the bottom in turn: every change of direction of the marker's
// value takes another scan.
template <class T>
std::vector<T> serpentineMask(int w, int h) {
  std::vector<T> mask(static_cast<size_t>(w) * h, T(0));
  for (int x = 0; x < w; x += 4)
    for (int y = 0; y < h; ++y) mask[static_cast<size_t>(y) * w + x] = T(200);
  for (int k = 0; 4 * k + 4 < w; ++k) {
    const int y = k % 2 ? 0 : h - 1;
    for (int x = 4 * k; x <= 4 * k + 4; ++x) mask[static_cast<size_t>(y) * w + x] = T(200);
  }
  return mask;
}

template <class T>
void serpentine(int w, int h) {
  const auto mask = serpentineMask<T>(w, h);
  std::vector<T> marker(mask.size(), T(0));
  marker[0] = T(200);
  ASSERT_TRUE(matches(marker, mask, w, h, 11));
  // Erosion through the same corridor: dark marker, bright walls.
  std::vector<T> emask(mask), emarker(mask.size(), T(255));
  for (T& v : emask) v = v ? T(0) : T(255);
  emarker[0] = T(0);
  for (int norm : {0, 1})
    ASSERT_TRUE(sameImage(run(emarker, emask, w, h, false, norm, 12),
                          refReconstruct(emarker, emask, w, h, false, norm == 0)));
}

TEST(MorphReconstruct, SerpentineNeedsManyScans) {
  serpentine<uint8_t>(40, 61);
  serpentine<uint16_t>(13, 70);
  serpentine<float>(70, 45);
  serpentine<double>(12, 33);
}

// The two-thread schedule (forked when the core services grant two or more
// threads, on images of more than 10 rows and columns) gives the serial
// schedule's image.
template <class T>
void twoThreadsEqualSerial() {
  fakecore::Scope scope;
  uint32_t seed = 40;
  for (auto [w, h] : {std::pair{11, 11}, std::pair{11, 12}, std::pair{12, 13}, std::pair{40, 37},
                      std::pair{70, 70}, std::pair{200, 151}}) {
    const int n = w * h;
    const auto marker = levels<T>(n, ++seed), mask = levels<T>(n, ++seed);
    for (bool dilate : {true, false})
      for (int norm : {0, 1}) {
        fakecore::setTeamSize(1);
        const auto serial = run(marker, mask, w, h, dilate, norm, seed);
        fakecore::setTeamSize(2);
        const auto two = run(marker, mask, w, h, dilate, norm, seed);
        fakecore::setTeamSize(8);
        const auto eight = run(marker, mask, w, h, dilate, norm, seed);
        ASSERT_TRUE(sameImage(two, serial));
        ASSERT_TRUE(sameImage(eight, serial));
        ASSERT_TRUE(sameImage(serial, refReconstruct(marker, mask, w, h, dilate, norm == 0)));
      }
  }
}

TEST(MorphReconstruct, TwoThreadScheduleEqualsSerial) {
  twoThreadsEqualSerial<uint8_t>();
  twoThreadsEqualSerial<uint16_t>();
  twoThreadsEqualSerial<float>();
  twoThreadsEqualSerial<double>();
}

// NaN in marker and mask: the call returns, and gives the reference result
// in which numbers win over NaN and a NaN mask does not clip.
template <class T>
void nanImages() {
  fakecore::Scope scope;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  uint32_t seed = 70;
  for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{9, 14}, std::pair{33, 40}}) {
    auto marker = levels<T>(w * h, ++seed), mask = levels<T>(w * h, ++seed);
    std::mt19937 gen(seed);
    for (T& v : marker)
      if (gen() % 4 == 0) v = nan;
    for (T& v : mask)
      if (gen() % 5 == 0) v = nan;
    for (int team : {1, 2}) {
      fakecore::setTeamSize(team);
      ASSERT_TRUE(matches(marker, mask, w, h, seed));
    }
  }
  // An image that is NaN throughout stays so.
  const std::vector<T> all(12 * 12, nan);
  ASSERT_TRUE(matches(all, all, 12, 12, 3));
}

TEST(MorphReconstruct, NaNImagesEnd) {
  nanImages<float>();
  nanImages<double>();
}

// Zeros of both signs are one number: a scan that rewrites -0 as +0 is no
// change, so the iteration ends.
TEST(MorphReconstruct, SignedZerosEnd) {
  std::vector<float> marker(30 * 30), mask(30 * 30);
  for (size_t i = 0; i < marker.size(); ++i) {
    marker[i] = i % 2 ? -0.0f : 0.0f;
    mask[i] = i % 3 ? 0.0f : -0.0f;
  }
  ASSERT_TRUE(matches(marker, mask, 30, 30, 5));
}

TEST(MorphReconstruct, ChecksInOrderAndNothingWritten) {
  std::vector<uint16_t> mask(64, 5), img(64, 9);
  std::vector<uint8_t> buf(2048, 0xEE);
  const RoiSize r8{8, 8};
  const uint16_t* m = mask.data();
  uint16_t* p = img.data();
  uint8_t* b = buf.data();
  struct Case {
    const uint16_t* src;
    int srcStep;
    uint16_t* dst;
    int dstStep;
    RoiSize roi;
    uint8_t* buf;
    int norm;
    StatusCode want;
  };
  const Case cases[] = {
      {nullptr, 16, p, 16, r8, b, 0, StatusNullPointer},
      {m, 16, nullptr, 16, r8, b, 0, StatusNullPointer},
      {m, 16, p, 16, RoiSize{0, 8}, nullptr, 0, StatusNullPointer},
      {m, 16, p, 16, RoiSize{0, 8}, b, 0, StatusBadSize},
      {m, 2, p, 16, RoiSize{8, 0}, b, 0, StatusBadSize},
      {m, 15, p, 16, r8, b, 0, StatusBadStep},
      {m, 16, p, 14, r8, b, 0, StatusBadStep},
      {m, 17, p, 16, r8, b, 2, StatusStepNotElementMultiple},
      {m, 16, p, 17, r8, b, 0, StatusStepNotElementMultiple},
      {m, 16, p, 16, r8, b, 2, StatusBadArgument},
      {m, 16, p, 16, r8, b, -1, StatusBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pxliMorphReconstructDilate_16u_C1IR(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.buf,
                                                  c.norm),
              c.want);
    EXPECT_EQ(pxliMorphReconstructErode_16u_C1IR(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.buf,
                                                 c.norm),
              c.want);
  }
  for (uint16_t v : img) ASSERT_EQ(v, 9);
  for (uint8_t v : buf) ASSERT_EQ(v, 0xEE);
  // 8-bit steps have no parity test.
  std::vector<uint8_t> m8(9 * 8), i8(9 * 8);
  EXPECT_EQ(pxliMorphReconstructDilate_8u_C1IR(m8.data(), 9, i8.data(), 9, r8, b, 1), StatusOk);
}

TEST(MorphReconstruct, BufferQueries) {
  int size = -1;
  const RoiSize r{100, 50};
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_8u_C1(r, &size), StatusOk);
  EXPECT_EQ(size, 611);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_16u_C1(r, &size), StatusOk);
  EXPECT_EQ(size, 1222);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_32f_C1(r, &size), StatusOk);
  EXPECT_EQ(size, 1814);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_64f_C1(r, &size), StatusOk);
  EXPECT_EQ(size, 3418);
  size = -1;
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_8u_C1(RoiSize{0, 5}, &size), StatusBadSize);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_8u_C1(RoiSize{5, 0}, &size), StatusBadSize);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_64f_C1(RoiSize{1 << 27, 1}, &size), StatusBadSize);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(pxliMorphReconstructGetBufferSize_32f_C1(r, nullptr), StatusNullPointer);
}

}  // namespace

namespace {

// The serial schedule's scan count: a marker that is its own reconstruction
// after the first downward and upward scans ends at the first checking scan
// (three scans; two on a single row); a serpentine corridor needs many.
TEST(MorphReconstruct, SerialScheduleScanCounts) {
  using namespace pxl::recon;
  auto scans = [](std::vector<uint8_t> marker, const std::vector<uint8_t>& mask, int w, int h) {
    std::vector<uint8_t> buf(4 * w + h + 161);
    const Call<uint8_t> c{mask.data(),
                          w,
                          marker.data(),
                          w,
                          w,
                          h,
                          kernelSet<Dilate, uint8_t, false>(),
                          Work<uint8_t>(buf.data(), w)};
    return serialSchedule(c);
  };
  const std::vector<uint8_t> flat(20 * 9, 7);
  EXPECT_EQ(scans(flat, flat, 20, 9), 3);
  EXPECT_EQ(scans(std::vector<uint8_t>(20, 7), std::vector<uint8_t>(20, 9), 20, 1), 2);
  const int w = 65, h = 41;
  const auto mask = serpentineMask<uint8_t>(w, h);
  std::vector<uint8_t> marker(w * h, 0);
  marker[0] = 200;
  EXPECT_GT(scans(marker, mask, w, h), 16);
}

}  // namespace

namespace {

// Called from inside a parallel region, the two-thread region is granted a
// single thread: it does nothing and the serial schedule gives the image.
TEST(MorphReconstruct, RefusedTeamFallsBackToSerial) {
  fakecore::Scope scope;
  fakecore::setTeamSize(2);
  const int w = 40, h = 33;
  const auto marker = levels<float>(w * h, 5), mask = levels<float>(w * h, 6);
  const auto want = refReconstruct(marker, mask, w, h, true, true);
  bool ok = true;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    ok = sameImage(run(marker, mask, w, h, true, 0, 9), want);
  }
  EXPECT_TRUE(ok);
}

}  // namespace
