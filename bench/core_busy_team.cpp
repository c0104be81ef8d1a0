// The whole team beside other busy processes: the 3x3 Sobel 8u->16s of a
// 4096x4096 frame with 0, 1 and 2 neighbour processes that each keep a core
// busy, on one thread and on the default team.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "core/pxl_internal.h"

namespace {

// Child processes that spin until they are killed (or this one exits).
struct Neighbours {
  std::vector<pid_t> pids;
  explicit Neighbours(int n) {
    for (int i = 0; i < n; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile uint64_t spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids.push_back(pid);
    }
    // Let the core services see the new load before the timing starts.
    usleep(300000);
  }
  ~Neighbours() {
    for (pid_t pid : pids) kill(pid, SIGKILL);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }
};

void BM_SobelBesideBusyNeighbours(benchmark::State& state) {
  const int neighbours = static_cast<int>(state.range(0));
  pxlbench::ThreadScope threads(static_cast<int>(state.range(1)));
  const int W = 4096, H = 4096;
  std::vector<uint8_t> src(size_t(W) * H);
  std::vector<int16_t> dst(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  int size = 0;
  pxliFilterSobelHorizGetBufferSize_8u16s_C1R({W, H}, 33, &size);
  std::vector<uint8_t> buf(size);
  Neighbours busy(neighbours);
  for (auto _ : state) {
    pxliFilterSobelHorizBorder_8u16s_C1R(src.data(), W, dst.data(), W * 2, {W, H}, 33, 1, 0,
                                         buf.data());
    benchmark::ClobberMemory();
  }
  pxlbench::setThroughput(state, int64_t(W) * H, int64_t(W) * H * 3);
}
BENCHMARK(BM_SobelBesideBusyNeighbours)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"neighbours", "threads"})
    ->UseRealTime();

}  // namespace
