// Thread, cache and scale helpers.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/threads.h"
#include "support/fake_core.h"

namespace {

TEST(TeamQueries, OutsideAndInsideARegionOfFour) {
  EXPECT_EQ(owncvGetNumThreads(), 1);
  EXPECT_EQ(owncvGetIdThreads(), 0);
  // Each thread writes only the slot of its own id, so the region needs no lock.
  std::vector<int> sizes(4, -1), ids(4, -1);
  int granted = 0;
#pragma omp parallel num_threads(4)
  {
    const int id = omp_get_thread_num();
    sizes[id] = owncvGetNumThreads();
    ids[id] = owncvGetIdThreads();
#pragma omp master
    // One thread writes the granted size, and it is read after the region's closing barrier.
    granted = omp_get_num_threads();
  }
  // The skip returns from the test, which is not allowed from inside a parallel region, so the
  // team size is judged here.
  if (granted < 4) GTEST_SKIP() << "needs a team of 4; the runtime granted " << granted;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sizes[i], 4);
    EXPECT_EQ(ids[i], i);
  }
}

// The expected scale is 2^-scale. Table entry i holds 2^(128 - i), so scale s matches entry s +
// 128: scale 149 matches entry 277, the smallest subnormal, 150 matches entry 278, which is 0, and
// -128 matches entry 0, infinity.
TEST(ScaleTable, PowersOfTwoWithClampedEnds) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    int scale;
    float expect;
  } cases[] = {{0, 1.0f},
               {1, 0.5f},
               {-1, 2.0f},
               {149, std::ldexp(1.0f, -149)},
               {150, 0.0f},
               {1000, 0.0f},
               {-127, std::ldexp(1.0f, 127)},
               {-128, inf},
               {-1000, inf},
               {126, std::ldexp(1.0f, -126)},
               {127, std::ldexp(1.0f, -127)}};
  for (const auto& c : cases) EXPECT_EQ(owncvGetScale_32s32f(c.scale), c.expect) << c.scale;
  for (int i = 1; i <= 277; ++i) EXPECT_EQ(intfTable[i], std::ldexp(1.0f, 128 - i)) << i;
  EXPECT_EQ(intfTable[0], inf);
  EXPECT_EQ(intfTable[278], 0.0f);
  EXPECT_EQ(intfTable[279], 0.0f);
}

// In these cases runsepomp(n) is runomp() for 3 and 5 and one more for 7 and 9: with four cores, 7
// gives 4 + 1 = 5. One core or none makes runomp() 0, not 1.
TEST(CoreGates, OneCoreAndFourCores) {
  fakecore::Scope scope;
  fakecore::setCoresOnDie(1);
  EXPECT_EQ(runomp(), 0);
  EXPECT_EQ(runsepomp(3), 0);
  EXPECT_EQ(runsepomp(5), 0);
  EXPECT_EQ(runsepomp(7), 1);
  fakecore::setCoresOnDie(4);
  EXPECT_EQ(runomp(), 4);
  EXPECT_EQ(runsepomp(7), 5);
  EXPECT_EQ(runsepomp(3), 4);
  fakecore::setCoresOnDie(0);
  EXPECT_EQ(runomp(), 0);
  EXPECT_EQ(runsepomp(9), 1);
}

TEST(CoreQueries, LimitAndCacheComeFromTheCoreServices) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(6);
  EXPECT_EQ(owncvGetMaxNumThreads(), 6);
  fakecore::setThreadLimit(0);  // a broken answer still gives a usable limit
  EXPECT_EQ(owncvGetMaxNumThreads(), 1);
  fakecore::setCacheSize(1 << 20);
  EXPECT_EQ(owncvGetCacheSize(), 1 << 20);
  // The fake size is still 1 << 20, so the 0 below comes from the failed query.
  fakecore::failCacheQuery(true);
  EXPECT_EQ(owncvGetCacheSize(), 0);
}

TEST(RowAlignment, FirstMisalignedPointerDecides) {
  alignas(16) static char block[64];
  const void* rows[] = {block, block + 8, block + 16};
  EXPECT_EQ(owncvRowMatrAlErr(rows, 0), 0);
  // A count of zero or less must return before the array is touched, hence the null pointer.
  EXPECT_EQ(owncvRowMatrAlErr(nullptr, -1), 0);
  // A count of 1 stops before the misaligned block + 8 in the second slot.
  EXPECT_EQ(owncvRowMatrAlErr(rows, 1), 0);
  EXPECT_EQ(owncvRowMatrAlErr(rows, 2), 1);
  const void* aligned[] = {block, block + 16, block + 48};
  EXPECT_EQ(owncvRowMatrAlErr(aligned, 3), 0);
  for (int off = 1; off < 16; ++off) {
    const void* one[] = {block + off};
    EXPECT_EQ(owncvRowMatrAlErr(one, 1), 1) << off;
  }
}

}  // namespace
