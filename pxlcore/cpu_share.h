// How many cores a team can count on: the cores this process may run on,
// less those other processes have kept busy lately, and no more than the CPU
// quota of its control group. A team larger than that waits at every barrier
// for a thread that has no core, so one busy neighbour could make a
// whole-team call slower than a single thread.
//
// Everything here is a pure function over the texts of the kernel's files,
// so the readings of any machine can be tested with made-up contents.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pxlcore {

// One reading: wall clock, the busy time of the cores in this process's set,
// and this process's own CPU time (its spinning team threads included), in ns.
struct CpuSample {
  int64_t wallNs;
  int64_t busyNs;
  int64_t ownNs;
};

// Cores left for a team between two readings: setCores (the cores this
// process may use) less the cores others kept busy on them, counted as whole
// cores from half a core on. At least 1, at most setCores.
inline int coresLeft(const CpuSample& a, const CpuSample& b, int setCores) {
  const int64_t wall = b.wallNs - a.wallNs;
  if (wall <= 0 || setCores <= 1) return std::max(1, setCores);
  const int64_t others = (b.busyNs - a.busyNs) - (b.ownNs - a.ownNs);
  const double busyCores = static_cast<double>(others) / static_cast<double>(wall);
  const int busy = busyCores > 0.5 ? static_cast<int>(std::min(busyCores + 0.5, 1e6)) : 0;
  return std::clamp(setCores - busy, 1, setCores);
}

namespace detail {

inline const char* skipSpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A decimal number at p (no sign); false when there is none. Saturates
// instead of overflowing.
inline bool number(const char*& p, int64_t& v) {
  if (*p < '0' || *p > '9') return false;
  v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v < (INT64_MAX - 9) / 10 ? v * 10 + (*p - '0') : INT64_MAX;
    ++p;
  }
  return true;
}

inline const char* nextLine(const char* p) {
  while (*p && *p != '\n') ++p;
  return *p ? p + 1 : p;
}

// The busy ticks of one /proc/stat cpu line after its name ("user nice system
// idle iowait irq softirq steal ..."): every field but idle and iowait
// (guest time is already part of user time). False with fewer than four.
inline bool lineBusy(const char* p, int64_t& ticks) {
  int64_t field[8] = {};
  int n = 0;
  while (n < 8) {
    p = skipSpaces(p);
    if (!number(p, field[n])) break;
    ++n;
  }
  if (n < 4) return false;
  ticks = field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
  return true;
}

}  // namespace detail

// The busy ticks of the CPUs of a set, from the per-CPU lines of /proc/stat
// ("cpuN user nice ..."). set[n] says whether CPU n belongs to it; an empty
// set takes every CPU. An offline CPU has no line and so no part in the sum.
// cpus: how many CPUs of the set have a line. False when none has.
inline bool setBusyTicks(const char* text, const std::vector<bool>& set, int64_t& ticks,
                         int& cpus) {
  ticks = 0;
  cpus = 0;
  for (const char* p = text; *p; p = detail::nextLine(p)) {
    if (p[0] != 'c' || p[1] != 'p' || p[2] != 'u') continue;
    const char* q = p + 3;
    int64_t cpu = 0;
    if (!detail::number(q, cpu)) continue;  // the machine's total line, or not a cpu line
    if (!set.empty() && (cpu >= static_cast<int64_t>(set.size()) || !set[cpu])) continue;
    int64_t t = 0;
    if (!detail::lineBusy(q, t)) continue;
    ticks += t;
    ++cpus;
  }
  return cpus > 0;
}

// Where the CPU quota of this process's control group is found, from the text
// of /proc/self/cgroup: the path of the unified hierarchy ("0::/path") and,
// on the older split hierarchies, the line whose controllers include "cpu"
// ("4:cpu,cpuacct:/path"), with the folder name those controllers are
// mounted under (their names as listed, "cpu,cpuacct"). Empty when absent.
struct CgroupPaths {
  std::string unified;
  std::string v1Controllers, v1Path;
};

inline CgroupPaths cgroupPaths(const char* text) {
  CgroupPaths out;
  for (const char* p = text; *p; p = detail::nextLine(p)) {
    const char* end = p;
    while (*end && *end != '\n') ++end;
    const std::string line(p, end);
    const size_t c1 = line.find(':');
    const size_t c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string::npos) continue;
    const std::string controllers = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string path = line.substr(c2 + 1);
    if (path.empty() || path[0] != '/') continue;
    if (line.compare(0, c1, "0") == 0 && controllers.empty()) {
      out.unified = path;
      continue;
    }
    for (size_t b = 0; b <= controllers.size();) {
      size_t e = controllers.find(',', b);
      if (e == std::string::npos) e = controllers.size();
      if (controllers.compare(b, e - b, "cpu") == 0) {
        out.v1Controllers = controllers;
        out.v1Path = path;
      }
      b = e + 1;
    }
  }
  return out;
}

// The folders a quota may sit in, from the process's own group up to the top
// of the hierarchy mounted at root ("/sys/fs/cgroup/a/b", ".../a", "...").
// Every level's quota binds the process; inside a container the mount shows
// only the container's own group, so the levels that exist there are read.
inline std::vector<std::string> cgroupLevels(const std::string& root, const std::string& path) {
  std::vector<std::string> levels;
  std::string p = path;
  while (!p.empty() && p.back() == '/') p.pop_back();
  for (;;) {
    levels.push_back(root + p);
    if (p.empty()) break;
    const size_t slash = p.rfind('/');
    p.erase(slash == std::string::npos ? 0 : slash);
  }
  return levels;
}

// Whole cores a quota allows: ceil(quota / period), at least 1; 0 for no
// limit (a quota of "max" or -1) or a text that is not a quota.
inline int quotaCores(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  const int64_t cores = quota / period + (quota % period != 0);
  return static_cast<int>(std::clamp<int64_t>(cores, 1, 1 << 20));
}

// The unified hierarchy's cpu.max: "max 100000" or "200000 100000".
inline int quotaCoresV2(const char* text) {
  const char* p = detail::skipSpaces(text);
  int64_t quota = 0, period = 0;
  if (!detail::number(p, quota)) return 0;  // "max", or nothing
  p = detail::skipSpaces(p);
  if (!detail::number(p, period)) return 0;
  return quotaCores(quota, period);
}

// The split hierarchy's cpu.cfs_quota_us ("-1" for none) and
// cpu.cfs_period_us.
inline int quotaCoresV1(const char* quotaText, const char* periodText) {
  const char* q = detail::skipSpaces(quotaText);
  const char* r = detail::skipSpaces(periodText);
  int64_t quota = 0, period = 0;
  if (!detail::number(q, quota) || !detail::number(r, period)) return 0;  // "-1", or nothing
  return quotaCores(quota, period);
}

// The tightest of several limits, 0 standing for none.
inline int tighter(int a, int b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

}  // namespace pxlcore
