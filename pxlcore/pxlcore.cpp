// The core services: allocation, thread counts, cores and cache size.
#include "pxlcore.h"

#include <fcntl.h>
#include <sched.h>
#include <omp.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "cache_size.h"
#include "cpu_share.h"

namespace {

// The limit is fixed at first use, so work buffers sized with it stay valid
// for every later call: the processor count, or more when OMP_NUM_THREADS
// asks for more. It does not depend on what the application set before its
// first call; the team count below follows those settings.
int threadLimit() {
  static const int limit = std::max({1, omp_get_num_procs(), omp_get_max_threads()});
  return limit;
}

int64_t nanos(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The whole text of a small file, or "" when it cannot be read. Stops at
// limit bytes and then keeps only whole lines.
std::string readText(const char* path, size_t limit = 4096) {
  std::string text;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  text.resize(limit);
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, &text[got], limit - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(got);
  if (got == limit) {
    const size_t lastLine = text.rfind('\n');
    text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
  }
  return text;
}

// The CPUs this process may run on (as the main thread has them when the
// library loads); empty when the mask cannot be read, which counts every CPU.
std::vector<bool> affinitySet() {
  std::vector<bool> set;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return set;
  set.assign(CPU_SETSIZE, false);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) set[cpu] = CPU_ISSET(cpu, &mask);
  while (!set.empty() && !set.back()) set.pop_back();
  return set;
}

// The largest cache of the first CPU this process may run on: the cache
// folders of the threads a team runs on.
int64_t sharedCacheBytes() {
  const std::vector<bool> set = affinitySet();
  const auto first = std::find(set.begin(), set.end(), true);
  const int cpu = first == set.end() ? 0 : static_cast<int>(first - set.begin());
  return pxlcore::largestCacheBytes(
      "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache",
      [](const std::string& path) { return readText(path.c_str()); },
      [](int name) { return static_cast<int64_t>(sysconf(name)); });
}

// Whole cores the CPU quota of this process's control group allows (0: no
// quota), over every level of its group in either hierarchy.
int cpuQuotaCores() {
  const pxlcore::CgroupPaths paths = pxlcore::cgroupPaths(readText("/proc/self/cgroup").c_str());
  int cores = 0;
  if (!paths.unified.empty())
    for (const std::string& dir : pxlcore::cgroupLevels("/sys/fs/cgroup", paths.unified))
      cores = pxlcore::tighter(cores,
                               pxlcore::quotaCoresV2(readText((dir + "/cpu.max").c_str()).c_str()));
  if (!paths.v1Path.empty()) {
    for (const std::string& mount :
         {"/sys/fs/cgroup/" + paths.v1Controllers, std::string("/sys/fs/cgroup/cpu")}) {
      for (const std::string& dir : pxlcore::cgroupLevels(mount, paths.v1Path)) {
        const std::string quota = readText((dir + "/cpu.cfs_quota_us").c_str());
        const std::string period = readText((dir + "/cpu.cfs_period_us").c_str());
        cores = pxlcore::tighter(cores, pxlcore::quotaCoresV1(quota.c_str(), period.c_str()));
      }
    }
  }
  return cores;
}

// The cores left for a team, from readings at least kWindow apart: the
// first is taken when the library loads, and each call past the window
// takes the next. Between readings every call gets the last answer (one
// clock read). The busy time is that of the CPUs in this process's set, so
// a neighbour on one of them counts and one elsewhere does not. Where
// /proc/stat cannot be read the whole set is left. Never more than the
// group's CPU quota allows.
class CoreWatch {
 public:
  static constexpr int64_t kWindow = 100000000;  // 100 ms

  CoreWatch()
      : set_(affinitySet()),
        setCores_(std::max(1, omp_get_num_procs())),
        quota_(cpuQuotaCores()),
        tickNs_(1000000000 / std::max(1L, sysconf(_SC_CLK_TCK))),
        statBytes_(4096 + 256 * std::max(set_.size(), static_cast<size_t>(std::max(
                                                          1L, sysconf(_SC_NPROCESSORS_CONF))))) {
    readable_ = read(last_, lastCpus_);
    next_ = last_.wallNs + kWindow;
  }

  int coresLeft() {
    const int known = left_.load(std::memory_order_relaxed);
    if (!readable_ || nanos(CLOCK_MONOTONIC) < next_.load(std::memory_order_relaxed))
      return known > 0 ? known : capped(setCores_);
    std::unique_lock<std::mutex> lock(m_, std::try_to_lock);
    if (lock.owns_lock()) {
      pxlcore::CpuSample now{};
      int cpus = 0;
      if (read(now, cpus) && now.wallNs - last_.wallNs >= kWindow) {
        // A CPU that went on or off line between the readings leaves the
        // sums incomparable: the last answer stands for one more window.
        if (cpus == lastCpus_)
          left_.store(capped(pxlcore::coresLeft(last_, now, std::min(setCores_, cpus))),
                      std::memory_order_relaxed);
        last_ = now;
        lastCpus_ = cpus;
        next_.store(now.wallNs + kWindow, std::memory_order_relaxed);
      }
    }
    const int l = left_.load(std::memory_order_relaxed);
    return l > 0 ? l : capped(setCores_);
  }

 private:
  int capped(int cores) const { return quota_ > 0 ? std::min(cores, quota_) : cores; }

  bool read(pxlcore::CpuSample& s, int& cpus) const {
    const std::string text = readText("/proc/stat", statBytes_);
    int64_t ticks = 0;
    if (!pxlcore::setBusyTicks(text.c_str(), set_, ticks, cpus)) return false;
    s.wallNs = nanos(CLOCK_MONOTONIC);
    s.busyNs = ticks * tickNs_;
    s.ownNs = nanos(CLOCK_PROCESS_CPUTIME_ID);
    return true;
  }

  const std::vector<bool> set_;
  const int setCores_, quota_;
  const int64_t tickNs_;
  const size_t statBytes_;
  bool readable_ = false;
  std::mutex m_;
  pxlcore::CpuSample last_{};
  int lastCpus_ = 0;
  std::atomic<int64_t> next_{0};
  std::atomic<int> left_{0};
};

CoreWatch& coreWatch() {
  static CoreWatch watch;
  return watch;
}

// The first reading as the library loads, so the first calls a window later
// already know the machine's load.
[[maybe_unused]] const bool kWatchStarted = (coreWatch(), true);

}  // namespace

extern "C" {

void* pxlMalloc(int len) {
  if (len < 1) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, 64, static_cast<size_t>(len)) != 0) return nullptr;
  return block;
}

void pxlFree(void* ptr) { std::free(ptr); }

int pxlGetMaxCacheSizeB(int* pSize) {
  static const int64_t bytes = sharedCacheBytes();
  if (!pSize) return 1;
  *pSize = static_cast<int>(std::min<int64_t>(bytes, 0x7fffffff));
  return bytes > 0 ? 0 : 1;
}

int pxlGetNumCoresOnDie(void) { return std::max(1, omp_get_num_procs()); }

int pxlGetNumThreads(int* pNumThreads) {
  if (!pNumThreads) return 1;
  *pNumThreads = threadLimit();
  return 0;
}

// The runtime's count (the application's setting caps it), and no more
// threads than cores other processes leave free.
int ownGetNumThreads(void) {
  const int count = std::clamp(omp_get_max_threads(), 1, threadLimit());
  return count > 1 ? std::min(count, coreWatch().coresLeft()) : count;
}

}  // extern "C"
