// The core services: allocation, thread counts, cores and cache size.
#include "pxlcore.h"

#include <fcntl.h>
#include <omp.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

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

long largestCacheBytes() {
  const int levels[] = {_SC_LEVEL4_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE,
                        _SC_LEVEL1_DCACHE_SIZE};
  for (int level : levels) {
    long size = sysconf(level);
    if (size > 0) return size;
  }
  return 0;
}

int64_t nanos(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The cores left for a team, from readings at least kWindow apart: the
// first is taken when the library loads, and each call past the window
// takes the next. Between readings every call gets the last answer (one
// clock read). Where /proc/stat cannot be read the whole set is left.
class CoreWatch {
 public:
  static constexpr int64_t kWindow = 100000000;  // 100 ms

  CoreWatch()
      : setCores_(std::max(1, omp_get_num_procs())),
        allCores_(static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)))),
        tickNs_(1000000000 / std::max(1L, sysconf(_SC_CLK_TCK))) {
    readable_ = read(last_);
    next_ = last_.wallNs + kWindow;
  }

  int coresLeft() {
    const int known = left_.load(std::memory_order_relaxed);
    if (!readable_ || nanos(CLOCK_MONOTONIC) < next_.load(std::memory_order_relaxed))
      return known > 0 ? known : setCores_;
    std::unique_lock<std::mutex> lock(m_, std::try_to_lock);
    if (lock.owns_lock()) {
      pxlcore::CpuSample now{};
      if (read(now) && now.wallNs - last_.wallNs >= kWindow) {
        left_.store(pxlcore::coresLeft(last_, now, setCores_, allCores_),
                    std::memory_order_relaxed);
        last_ = now;
        next_.store(now.wallNs + kWindow, std::memory_order_relaxed);
      }
    }
    const int l = left_.load(std::memory_order_relaxed);
    return l > 0 ? l : setCores_;
  }

 private:
  bool read(pxlcore::CpuSample& s) const {
    char text[256];
    const int fd = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    int64_t ticks = 0;
    if (!pxlcore::busyTicks(text, ticks)) return false;
    s.wallNs = nanos(CLOCK_MONOTONIC);
    s.busyNs = ticks * tickNs_;
    s.ownNs = nanos(CLOCK_PROCESS_CPUTIME_ID);
    return true;
  }

  const int setCores_, allCores_;
  const int64_t tickNs_;
  bool readable_ = false;
  std::mutex m_;
  pxlcore::CpuSample last_{};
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
  static const long bytes = largestCacheBytes();
  if (!pSize) return 1;
  *pSize = static_cast<int>(std::min<long>(bytes, 0x7fffffff));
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
