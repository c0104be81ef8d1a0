// The whole team beside other busy processes: the 3x3 Sobel 8u->16s of a
// 4096x4096 frame with neighbour processes that each keep a core busy, on
// one thread and on the default team. "inside" neighbours share this
// process's CPUs; "outside" ones are pinned to the machine's other CPUs, so
// those rows need a process started on part of the machine
// (taskset -c 0-7 pxlcv_bench ...) and are skipped otherwise.
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// The online CPUs this process may not run on.
cpu_set_t outsideSet(int& count) {
  cpu_set_t own, out;
  CPU_ZERO(&own);
  CPU_ZERO(&out);
  sched_getaffinity(0, sizeof own, &own);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  for (int cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu)
    if (!CPU_ISSET(cpu, &own)) CPU_SET(cpu, &out);
  count = CPU_COUNT(&out);
  return out;
}

// Child processes that spin until they are killed (or this one exits), on
// this process's CPUs or, given a set, on that one.
struct Neighbours {
  std::vector<pid_t> pids;
  explicit Neighbours(int n, const cpu_set_t* on = nullptr) {
    for (int i = 0; i < n; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (on) sched_setaffinity(0, sizeof *on, on);
        volatile uint64_t spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids.push_back(pid);
    }
  }
  ~Neighbours() {
    for (pid_t pid : pids) kill(pid, SIGKILL);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }
};

void BM_SobelBesideBusyNeighbours(benchmark::State& state) {
  const int inside = static_cast<int>(state.range(0));
  const int outside = static_cast<int>(state.range(1));
  int outsideCpus = 0;
  const cpu_set_t elsewhere = outsideSet(outsideCpus);
  if (outside > 0 && outsideCpus == 0) {
    state.SkipWithError("outside neighbours need a process started on part of the machine");
    return;
  }
  pxlbench::ThreadScope threads(static_cast<int>(state.range(2)));
  const int W = 4096, H = 4096;
  std::vector<uint8_t> src(size_t(W) * H);
  std::vector<int16_t> dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  int size = 0;
  pxliFilterSobelHorizGetBufferSize_8u16s_C1R({W, H}, 33, &size);
  std::vector<uint8_t> buf(size);
  Neighbours busyOutside(outside, &elsewhere);
  Neighbours busyInside(inside);
  // Let the core services see the new load before the timing starts.
  usleep(300000);
  for (auto _ : state) {
    pxliFilterSobelHorizBorder_8u16s_C1R(src.data(), W, dst.data(), W * 2, {W, H}, 33, 1, 0,
                                         buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, int64_t(W) * H * 3);
}
BENCHMARK(BM_SobelBesideBusyNeighbours)
    ->ArgsProduct({{0, 1, 2}, {0}, {1, 0}})
    ->ArgsProduct({{0, 1}, {4}, {1, 0}})
    ->ArgNames({"inside", "outside", "threads"})
    ->UseRealTime();

}  // namespace
