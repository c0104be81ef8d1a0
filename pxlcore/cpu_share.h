// How many cores a team can count on: the cores this process may run on,
// less those other processes have kept busy lately. A team larger than that
// waits at every barrier for a thread that has no core, so one busy
// neighbour could make a whole-team call slower than a single thread.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pxlcore {

// One reading: wall clock, the machine's busy time over all its cores, and
// this process's own CPU time (its spinning team threads included), in ns.
struct CpuSample {
  int64_t wallNs;
  int64_t busyNs;
  int64_t ownNs;
};

// Cores left for a team between two readings: setCores (the cores this
// process may use) less the cores others kept busy, counted as whole cores
// from half a core on. Others are taken to run outside this process's set
// first (allCores: the machine's cores). At least 1, at most setCores.
inline int coresLeft(const CpuSample& a, const CpuSample& b, int setCores, int allCores) {
  const int64_t wall = b.wallNs - a.wallNs;
  if (wall <= 0 || setCores <= 1) return std::max(1, setCores);
  const int64_t others = (b.busyNs - a.busyNs) - (b.ownNs - a.ownNs);
  const double inSet =
      static_cast<double>(others) / static_cast<double>(wall) - std::max(0, allCores - setCores);
  const int busy = inSet > 0.5 ? static_cast<int>(inSet + 0.5) : 0;
  return std::clamp(setCores - busy, 1, setCores);
}

// The busy time of the machine from the first line of /proc/stat
// ("cpu  user nice system idle iowait irq softirq steal ..."), in clock
// ticks: every field but idle and iowait. False when the line is not there.
inline bool busyTicks(const char* text, int64_t& ticks) {
  if (text[0] != 'c' || text[1] != 'p' || text[2] != 'u' || text[3] != ' ') return false;
  const char* p = text + 3;
  int64_t field[8] = {};
  int n = 0;
  while (n < 8) {
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') break;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    field[n++] = v;
  }
  if (n < 4) return false;
  ticks = field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
  return true;
}

}  // namespace pxlcore
