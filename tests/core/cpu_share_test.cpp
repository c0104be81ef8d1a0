// The cores a team can count on, from two readings of the machine's busy
// time and this process's own CPU time; and the reading of /proc/stat.
#include <gtest/gtest.h>

#include "cpu_share.h"

namespace {

using pxlcore::CpuSample;

constexpr int64_t kMs = 1000000;

// Others' busy cores over a 100 ms window, as (machine busy - own) / wall.
int left(double othersCores, double ownCores, int setCores, int allCores) {
  const CpuSample a{1000 * kMs, 5000 * kMs, 300 * kMs};
  const int64_t wall = 100 * kMs;
  const CpuSample b{a.wallNs + wall,
                    a.busyNs + static_cast<int64_t>((othersCores + ownCores) * wall),
                    a.ownNs + static_cast<int64_t>(ownCores * wall)};
  return pxlcore::coresLeft(a, b, setCores, allCores);
}

TEST(CpuShare, CoresLeftAfterOthersLoad) {
  struct Case {
    double others, own;
    int set, all, want;
  };
  const Case cases[] = {
      {0.0, 0.0, 15, 15, 15},   // idle machine
      {0.0, 14.9, 15, 15, 15},  // our own spinning team does not count
      {0.4, 14.0, 15, 15, 15},  // less than half a core
      {1.0, 14.0, 15, 15, 14},  // one busy neighbour
      {0.6, 3.0, 15, 15, 14},  {2.0, 0.0, 15, 15, 13},
      {8.3, 5.0, 15, 15, 7},   {20.0, 0.0, 15, 15, 1},  // never below one
      {3.0, 0.0, 4, 15, 4},                             // others run on the cores outside our set
      {13.0, 0.0, 4, 15, 2},   {1.0, 0.0, 1, 15, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(left(c.others, c.own, c.set, c.all), c.want)
        << "others " << c.others << " own " << c.own << " set " << c.set << " all " << c.all;
}

TEST(CpuShare, NoTimePassedLeavesTheWholeSet) {
  const CpuSample a{5, 10, 20};
  EXPECT_EQ(pxlcore::coresLeft(a, a, 15, 15), 15);
  EXPECT_EQ(pxlcore::coresLeft(a, CpuSample{4, 90, 20}, 8, 8), 8);
}

TEST(CpuShare, BusyTicksFromTheFirstLine) {
  int64_t ticks = -1;
  ASSERT_TRUE(pxlcore::busyTicks("cpu  100 2 30 9000 7 4 5 6 0 0\ncpu0 1 2 3\n", ticks));
  EXPECT_EQ(ticks, 100 + 2 + 30 + 4 + 5 + 6);                // idle 9000 and iowait 7 left out
  ASSERT_TRUE(pxlcore::busyTicks("cpu  1 2 3 4\n", ticks));  // older kernels: four fields
  EXPECT_EQ(ticks, 6);
  EXPECT_FALSE(pxlcore::busyTicks("cpu0 1 2 3 4\n", ticks));
  EXPECT_FALSE(pxlcore::busyTicks("intr 1 2 3\n", ticks));
  EXPECT_FALSE(pxlcore::busyTicks("cpu  1 2\n", ticks));
}

}  // namespace
