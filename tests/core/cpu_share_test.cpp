// The cores a team can count on, from two readings of the busy time of the
// process's CPU set and its own CPU time; the reading of /proc/stat; and the
// CPU quota of the process's control group, from made-up file contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu_share.h"

namespace {

using pxlcore::CpuSample;

constexpr int64_t kMs = 1000000;

// Others' busy cores in the set over a 100 ms window, as (set busy - own) / wall.
int left(double othersCores, double ownCores, int setCores) {
  const CpuSample a{1000 * kMs, 5000 * kMs, 300 * kMs};
  const int64_t wall = 100 * kMs;
  const CpuSample b{a.wallNs + wall,
                    a.busyNs + static_cast<int64_t>((othersCores + ownCores) * wall),
                    a.ownNs + static_cast<int64_t>(ownCores * wall)};
  return pxlcore::coresLeft(a, b, setCores);
}

TEST(CpuShare, CoresLeftAfterOthersLoad) {
  struct Case {
    double others, own;
    int set, want;
  };
  const Case cases[] = {
      {0.0, 0.0, 15, 15},   // idle machine
      {0.0, 14.9, 15, 15},  // our own spinning team does not count
      {0.4, 14.0, 15, 15},  // less than half a core
      {1.0, 14.0, 15, 14},  // one busy neighbour
      {0.6, 3.0, 15, 14},  {2.0, 0.0, 15, 13},
      {8.3, 5.0, 15, 7},   {20.0, 0.0, 15, 1},  // never below one
      {1.0, 7.0, 8, 7},                         // a neighbour inside a set of 8
      {7.6, 0.0, 8, 1},    {1.0, 0.0, 1, 1},
      {0.0, 0.0, 0, 1},    {-3.0, 0.0, 8, 8},  // counters read out of step: never more than the set
  };
  for (const Case& c : cases)
    EXPECT_EQ(left(c.others, c.own, c.set), c.want)
        << "others " << c.others << " own " << c.own << " set " << c.set;
}

TEST(CpuShare, NoTimePassedLeavesTheWholeSet) {
  const CpuSample a{5, 10, 20};
  EXPECT_EQ(pxlcore::coresLeft(a, a, 15), 15);
  EXPECT_EQ(pxlcore::coresLeft(a, CpuSample{4, 90, 20}, 8), 8);
}

// CPUs 0, 1, 3 and 12, CPU 2 offline (no line). A line's busy ticks are
// every field but idle and iowait (the fourth and fifth): cpu0 10 + 1 + 1 +
// irq 4 + softirq 5 + steal 6; cpu3 as older kernels write it, four fields.
const char kStat[] =
    "cpu  4000 4 4 90000 40 0 0 0 0 0\n"
    "cpu0 10 1 1 9000 7 4 5 6 0 0\n"
    "cpu1 200 1 1 9000 7 0 0 0 0 0\n"
    "cpu3 3000 1 1 9000\n"
    "cpu12 40000 1 1 9000 7 0 0 0 0 0\n"
    "intr 123456 0 0 1 2 3\n"
    "ctxt 99\n"
    "cpu9 not a line the kernel writes\n";

TEST(CpuShare, SetBusyTicksCountsOnlyTheSet) {
  struct Case {
    const char* what;
    std::vector<bool> set;
    bool ok;
    int64_t ticks;
    int cpus;
  };
  const Case cases[] = {
      {"every CPU (no mask)", {}, true, 27 + 202 + 3002 + 40002, 4},
      {"one CPU", {false, true}, true, 202, 1},
      {"a set of many", {true, true, true, true}, true, 27 + 202 + 3002, 3},  // 2 offline
      {"an empty mask", std::vector<bool>(12, false), false, 0, 0},
      {"an offline CPU alone", {false, false, true}, false, 0, 0},
      {"the high CPU",
       [] {
         std::vector<bool> s(13, false);
         s[12] = s[0] = true;
         return s;
       }(),
       true, 27 + 40002, 2},
  };
  for (const Case& c : cases) {
    int64_t ticks = -1;
    int cpus = -1;
    EXPECT_EQ(pxlcore::setBusyTicks(kStat, c.set, ticks, cpus), c.ok) << c.what;
    EXPECT_EQ(ticks, c.ticks) << c.what;
    EXPECT_EQ(cpus, c.cpus) << c.what;
  }
  int64_t ticks = 0;
  int cpus = 0;
  EXPECT_FALSE(pxlcore::setBusyTicks("", {}, ticks, cpus));  // missing file
  EXPECT_FALSE(pxlcore::setBusyTicks("cpu  1 2 3 4 5\n", {}, ticks, cpus));
  // A last line cut short by the read still has its four fields or is skipped.
  EXPECT_TRUE(pxlcore::setBusyTicks("cpu0 1 1 1 1\ncpu1 5 5", {}, ticks, cpus));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(cpus, 1);
}

TEST(CpuShare, CgroupPathsOfBothHierarchies) {
  struct Case {
    const char* text;
    const char *unified, *controllers, *path;
  };
  const Case cases[] = {
      {"", "", "", ""},                                                 // missing file
      {"0::/user.slice/app.scope\n", "/user.slice/app.scope", "", ""},  // v2 only
      {"0::/\n", "/", "", ""},                                          // a container's own root
      {"12:pids:/a\n4:cpu,cpuacct:/docker/abc\n3:cpuset:/docker/abc\n1:name=systemd:/x\n0::/\n",
       "/", "cpu,cpuacct", "/docker/abc"},  // hybrid: both
      {"3:cpuacct,cpu:/b\n", "", "cpuacct,cpu", "/b"},
      {"3:cpuset:/b\n2:cpuacct:/c\n", "", "", ""},  // "cpu" must be a whole controller name
      {"garbage\n5:cpu\n", "", "", ""},
  };
  for (const Case& c : cases) {
    const pxlcore::CgroupPaths p = pxlcore::cgroupPaths(c.text);
    EXPECT_EQ(p.unified, c.unified) << c.text;
    EXPECT_EQ(p.v1Controllers, c.controllers) << c.text;
    EXPECT_EQ(p.v1Path, c.path) << c.text;
  }
}

TEST(CpuShare, CgroupLevelsUpToTheMount) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pxlcore::cgroupLevels("/r", "/a/b"), (V{"/r/a/b", "/r/a", "/r"}));
  EXPECT_EQ(pxlcore::cgroupLevels("/r", "/a/b/"), (V{"/r/a/b", "/r/a", "/r"}));
  EXPECT_EQ(pxlcore::cgroupLevels("/r", "/"), (V{"/r"}));
}

TEST(CpuShare, QuotaCoresOfBothHierarchies) {
  struct V2 {
    const char* cpuMax;
    int cores;
  };
  const V2 v2[] = {
      {"max 100000\n", 0},   {"200000 100000\n", 2}, {"150000 100000\n", 2},  // rounded up
      {"50000 100000\n", 1}, {"100000 100000", 1},   {"6400000 100000\n", 64}, {"", 0},
      {"max\n", 0},          {"200000\n", 0},  // no period
      {"200000 0\n", 0},
  };
  for (const V2& c : v2) EXPECT_EQ(pxlcore::quotaCoresV2(c.cpuMax), c.cores) << c.cpuMax;

  struct V1 {
    const char *quota, *period;
    int cores;
  };
  const V1 v1[] = {
      {"-1\n", "100000\n", 0},   {"200000\n", "100000\n", 2}, {"250000\n", "100000\n", 3},
      {"1000\n", "100000\n", 1}, {"", "100000\n", 0},         {"200000\n", "", 0},
  };
  for (const V1& c : v1)
    EXPECT_EQ(pxlcore::quotaCoresV1(c.quota, c.period), c.cores) << c.quota << " / " << c.period;

  EXPECT_EQ(pxlcore::tighter(0, 0), 0);
  EXPECT_EQ(pxlcore::tighter(0, 3), 3);
  EXPECT_EQ(pxlcore::tighter(4, 0), 4);
  EXPECT_EQ(pxlcore::tighter(4, 3), 3);
}

}  // namespace
