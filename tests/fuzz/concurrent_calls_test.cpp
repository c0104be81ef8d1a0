// Exports called from several application threads at once, each thread on
// images of its own (the grey-scale dilation also on one shared state, which
// may serve concurrent calls), with the thread limit at 1 so every call stays
// in its calling thread. Every thread must get the single-thread result; the
// thread-sanitizer build runs this test to find data races between calls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/random_image.h"

namespace {

// An image is 37 x 29 = 1073 elements with no padding between rows, so the steps passed in run are
// 37 bytes for 8u, 2 * 37 = 74 for 16s and 4 * 37 = 148 for 32f.
constexpr int kW = 37, kH = 29;

struct Results {
  double norm = 0, mean = 0, dev = 0;
  std::vector<uint8_t> diff, dilated, edges, distance;
  std::vector<float> sobel;
  // Floating-point members are compared exactly, without tolerance. A NaN in any of them would
  // make two identical runs count as different.
  bool operator==(const Results& o) const {
    return norm == o.norm && mean == o.mean && dev == o.dev && diff == o.diff &&
           dilated == o.dilated && edges == o.edges && distance == o.distance && sobel == o.sobel;
  }
};

struct Inputs {
  // b and mask copy the zeroed a just to get its size, so a must stay declared before them.
  std::vector<uint8_t> a = std::vector<uint8_t>(kW * kH), b = a, mask = a;
  std::vector<float> f = std::vector<float>(kW * kH);
  std::vector<int16_t> dx = std::vector<int16_t>(kW * kH), dy = dx;
  // Fixed seeds, a different one for each array, give the same pixels on every test run.
  Inputs() {
    pxltest::fillRandom(a.data(), a.size(), 1);
    pxltest::fillRandom(b.data(), b.size(), 2);
    pxltest::fillRandom(mask.data(), mask.size(), 3);
    pxltest::fillRandom(f.data(), f.size(), 4, -50.0, 50.0);
    pxltest::fillRandom(dx.data(), dx.size(), 5, -300.0, 300.0);
    pxltest::fillRandom(dy.data(), dy.size(), 6, -300.0, 300.0);
    // The remainder keeps the sign and bounds both gradients to -299..299: 299 stays, while 300
    // and -300 become 0.
    for (auto& v : dx) v = static_cast<int16_t>(v % 300);
    for (auto& v : dy) v = static_cast<int16_t>(v % 300);
  }
};

// Outputs and work buffers are local to the call, so concurrent runs share only the const inputs
// and gray. EXPECT is used because ASSERT cannot return from a non-void function.
Results run(const Inputs& in, MorphGrayState* gray) {
  const RoiSize roi{kW, kH};
  Results r;
  r.diff.resize(kW * kH);
  r.dilated.resize(kW * kH);
  r.edges.resize(kW * kH);
  r.distance.resize(kW * kH);
  r.sobel.resize(kW * kH);
  EXPECT_EQ(pxliNorm_L2_32f_C1MR(in.f.data(), 4 * kW, in.mask.data(), kW, roi, &r.norm), StatusOk);
  EXPECT_EQ(pxliMean_StdDev_8u_C1R(in.a.data(), kW, roi, &r.mean, &r.dev), StatusOk);
  EXPECT_EQ(pxliAbsDiff_8u_C1R(in.a.data(), kW, in.b.data(), kW, r.diff.data(), kW, roi), StatusOk);
  EXPECT_EQ(pxliGrayDilateBorder_8u_C1R(in.a.data(), kW, r.dilated.data(), kW, roi, BorderReplicate,
                                        gray),
            StatusOk);
  // Reused for the Sobel query below, so canny must be sized before that.
  int bytes = 0;
  EXPECT_EQ(pxliCannyGetSize(roi, &bytes), StatusOk);
  std::vector<uint8_t> canny(bytes);
  EXPECT_EQ(pxliCanny_16s8u_C1R(in.dx.data(), 2 * kW, in.dy.data(), 2 * kW, r.edges.data(), kW, roi,
                                50.f, 150.f, canny.data()),
            StatusOk);
  const int32_t metrics[2] = {2, 3};
  EXPECT_EQ(
      pxliDistanceTransform_3x3_8u_C1R(in.mask.data(), kW, r.distance.data(), kW, roi, metrics),
      StatusOk);
  EXPECT_EQ(pxliFilterSobelHorizGetBufferSize_32f_C1R(roi, MaskSize5x5, &bytes), StatusOk);
  std::vector<uint8_t> sobel(bytes);
  EXPECT_EQ(pxliFilterSobelHorizBorder_32f_C1R(in.f.data(), 4 * kW, r.sobel.data(), 4 * kW, roi,
                                               MaskSize5x5, BorderReplicate, 0.f, sobel.data()),
            StatusOk);
  return r;
}

TEST(ConcurrentCalls, ApplicationThreadsGetTheSingleThreadResults) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  fakecore::setTeamSize(1);
  const Inputs in;
  const int32_t values[9] = {0, 1, 0, 2, 0, 3, 0, 1, 0};
  MorphGrayState* gray = nullptr;
  ASSERT_EQ(pxliMorphGrayInitAlloc_8u_C1R(&gray, {kW, kH}, values, {3, 3}, {1, 1}), StatusOk);
  // Taken before any thread starts, with the same gray state the threads use later.
  const Results want = run(in, gray);
  // Atomic because four threads may increment it, up to 4 * 10 = 40 times.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i)
        if (!(run(in, gray) == want)) ++mismatches;
    });
  // The threads hold references to this function's locals and use gray, so they must finish before
  // the count is read and the state freed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(pxliMorphGrayFree_8u_C1R(gray), StatusOk);
}

}  // namespace
