// The thread-team frame: how an operation whose checks passed spreads its
// work over one OpenMP team, and how it chooses streaming stores. Families
// supply only a threshold, a team request and a stripe kernel.
#pragma once

#include <emmintrin.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <type_traits>

#include "core/scratch.h"
#include "core/threads.h"
#include "pxlcore.h"

namespace pxl {

// One thread's share: rows [firstRow, firstRow + rows) of the image (or
// elements, when a vector is split), taken by thread `thread` of `team`.
struct Stripe {
  int firstRow;
  int rows;
  int thread;
  int team;
};

// Threads to request: the core services' count, capped (a family's own cap,
// and the thread limit that sized its buffers), at least 1.
inline int teamRequest(int cap = INT32_MAX) {
  return std::max(1, std::min(ownGetNumThreads(), cap));
}

// The threads a region forks for a request of two or more, by the rule
// inTeam states below.
inline int regionThreads(int request) {
  return omp_get_level() > 0 ? request : std::max(request, teamRequest());
}

// One parallel region: body(thread, team) in threads 0 .. team - 1, team
// being the granted size capped at the request. The region forks no fewer
// threads than the core services grant now, whatever the request: the
// runtime ends the threads a smaller team leaves out and has to start them
// again for the next larger one, which costs more than the whole work of a
// call that asked for a few threads. The threads past the request only meet
// at the region's end, and no thread waits for them before its work. A
// request of one runs body(0, 1) in the calling thread and opens no region,
// for the same reason. A region opened inside another forks the request
// only: the runtime keeps no threads for a nested team between regions, so
// every extra thread would be started anew just to idle. Since not every
// thread of the region runs the body, a body (and every kernel below) never
// waits at a barrier of the region: work that must see what the whole team
// wrote first goes through forEachChunkThen, or through inMeetingTeam, whose
// workers wait for each other only.
template <class Body>
void inTeam(int request, Body&& body) {
  if (request <= 1) {
    body(0, 1);
    return;
  }
#pragma omp parallel num_threads(regionThreads(request))
  {
    const int team = std::min(owncvGetNumThreads(), request);
    const int thread = owncvGetIdThreads();
    if (thread < team) body(thread, team);
  }
}

// How the workers of one region wait for each other: a counting barrier of
// the workers alone, so the threads a region forks past the request (which
// never run the body) need not meet there. wait() returns once every worker
// has called it as often as this one, and what any worker wrote before its
// call is then visible to all of them. Each worker holds its own handle
// over the shared counters, carrying the team size it read in the region.
class Meeting {
 public:
  struct Counters {
    std::atomic<int> arrived{0};
    std::atomic<uint32_t> round{0};
    std::atomic<int> sleepers{0};
    // The threads past the request, asleep until every worker is done.
    std::atomic<int> finished{0};
    std::atomic<uint32_t> over{0};
    std::atomic<int> idlers{0};
  };
  Meeting(Counters& shared, int workers) : shared_(&shared), workers_(workers) {}
  void wait() const {
    if (workers_ <= 1) return;
    Counters& c = *shared_;
    // The round is read before arriving: it cannot move on until this
    // worker has arrived too. The last to arrive clears the count before it
    // opens the next round, so no worker of that round counts early.
    const uint32_t round = c.round.load(std::memory_order_acquire);
    if (c.arrived.fetch_add(1, std::memory_order_acq_rel) == workers_ - 1) {
      c.arrived.store(0, std::memory_order_relaxed);
      c.round.store(round + 1, std::memory_order_seq_cst);
      if (c.sleepers.load(std::memory_order_seq_cst) != 0) futexWakeAll(&c.round);
      return;
    }
    // A worker spins first, about as long as the runtime's own barrier does
    // (a few milliseconds): waking a sleeper costs tens of microseconds,
    // more than a whole meeting of a short call. Past that it sleeps,
    // leaving its core to the workers still running.
    for (int spins = 0; spins < kSpins; ++spins) {
      if (c.round.load(std::memory_order_acquire) != round) return;
      _mm_pause();
    }
    // A worker counted among the sleepers either sees the new round or is
    // woken by the last arrival, which reads the count after opening it.
    c.sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (c.round.load(std::memory_order_seq_cst) == round) futexWait(&c.round, round);
    c.sleepers.fetch_sub(1, std::memory_order_relaxed);
  }

  // A thread past the request has nothing to do in the whole region: it
  // sleeps at once instead of spinning at the region's end beside the
  // workers, and is woken when the last of them is done.
  static void idle(Counters& c) {
    c.idlers.fetch_add(1, std::memory_order_seq_cst);
    while (c.over.load(std::memory_order_seq_cst) == 0) futexWait(&c.over, 0);
  }
  void done() const {
    Counters& c = *shared_;
    if (c.finished.fetch_add(1, std::memory_order_acq_rel) != workers_ - 1) return;
    c.over.store(1, std::memory_order_seq_cst);
    if (c.idlers.load(std::memory_order_seq_cst) != 0) futexWakeAll(&c.over);
  }

 private:
  static constexpr int kSpins = 1 << 18;
  static void futexWait(std::atomic<uint32_t>* word, uint32_t expected);
  static void futexWakeAll(std::atomic<uint32_t>* word);
  Counters* shared_;
  int workers_;
};

// A region whose workers meet: body(thread, team, meeting) in threads
// 0 .. team - 1, forked as inTeam forks (the granted team, whose threads
// past the request sleep until the workers are done; a request of one runs
// body(0, 1, meeting) in the calling thread). The workers wait for each other with meeting.wait(),
// which only they take part in, so work that one worker alone does between
// two waits is written `if (thread == 0)`. Every worker must call wait()
// equally often, and a body must be ready for any team from 1 up to the
// request, since the runtime may grant fewer threads (a nested region, say).
template <class Body>
void inMeetingTeam(int request, Body&& body) {
  Meeting::Counters shared;
  if (request <= 1) {
    body(0, 1, Meeting(shared, 1));
    return;
  }
#pragma omp parallel num_threads(regionThreads(request))
  {
    const int team = std::min(owncvGetNumThreads(), request);
    const int thread = owncvGetIdThreads();
    if (thread < team) {
      const Meeting meeting(shared, team);
      body(thread, team, meeting);
      meeting.done();
    } else {
      Meeting::idle(shared);
    }
  }
}

// The split every thread of a team agrees on: height / T rows each, the last
// thread also taking the remainder. With rowMultiple > 1 every stripe but the
// last holds a multiple of that many rows, for kernels that work on groups
// of rows from their first one.
inline Stripe stripeOf(int thread, int team, int height, int rowMultiple = 1) {
  const int perThread = height / team / rowMultiple * rowMultiple;
  const int rows = perThread + (thread == team - 1 ? height - team * perThread : 0);
  return Stripe{thread * perThread, rows, thread, team};
}

// Row split. Every thread of the team (the granted size, no more than the
// request; every thread reads the same one) calls kernel(stripe) for its
// non-empty stripe. A refused or reduced team still covers every row. The
// same kernel serves the single-thread path: call it with
// stripeOf(0, 1, height).
template <class Kernel>
void forEachStripe(int request, int height, Kernel&& kernel, int rowMultiple = 1) {
  inTeam(request, [&](int thread, int team) {
    const Stripe s = stripeOf(thread, team, height, rowMultiple);
    if (s.rows > 0) kernel(s);
  });
}

// Chunked split, for items of uneven cost that are independent of each
// other (tracked points, say): every thread of the team takes `chunk` items
// at a time from a shared counter and calls kernel(first, count, thread)
// until none are left. Which thread takes which items varies from run to
// run, so an item's result must not depend on it; `thread` (below the
// granted team size and the request) only selects per-thread scratch.
template <class Kernel>
void forEachChunk(int request, int count, int chunk, Kernel&& kernel) {
  chunk = std::max(chunk, 1);
  std::atomic<int64_t> next{0};
  inTeam(request, [&](int thread, int) {
    for (;;) {
      const int64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
      if (first >= count) break;
      kernel(static_cast<int>(first), static_cast<int>(std::min<int64_t>(chunk, count - first)),
             thread);
    }
  });
}

// Two chunked splits in one team, for a second set of items that reads
// what every item of the first wrote: items of the first go as in
// forEachChunk to the threads below firstThreads (a cap for per-thread
// scratch), and no item of the second starts before every item of the
// first has finished. A thread that finds the first set taken waits only
// for the items still running, not for the whole team to gather, so one
// that joins late goes straight to the second set.
template <class First, class Second>
void forEachChunkThen(int request, int firstThreads, int firstCount, int firstChunk, First&& first,
                      int secondCount, int secondChunk, Second&& second) {
  firstChunk = std::max(firstChunk, 1);
  secondChunk = std::max(secondChunk, 1);
  std::atomic<int64_t> nextFirst{0}, doneFirst{0}, nextSecond{0};
  inTeam(request, [&](int thread, int) {
    while (thread < std::max(firstThreads, 1)) {
      const int64_t at = nextFirst.fetch_add(firstChunk, std::memory_order_relaxed);
      if (at >= firstCount) break;
      const int n = static_cast<int>(std::min<int64_t>(firstChunk, firstCount - at));
      first(static_cast<int>(at), n, thread);
      doneFirst.fetch_add(n, std::memory_order_release);
    }
    for (int spins = 0; doneFirst.load(std::memory_order_acquire) < firstCount; ++spins)
      if (spins >= 64) std::this_thread::yield();
    for (;;) {
      const int64_t at = nextSecond.fetch_add(secondChunk, std::memory_order_relaxed);
      if (at >= secondCount) break;
      second(static_cast<int>(at),
             static_cast<int>(std::min<int64_t>(secondChunk, secondCount - at)), thread);
    }
  });
}

// Reducing variant: each thread initialises its own record, its kernel fills
// it (kernel(stripe, record)), and the calling thread folds the records in
// thread order with combine(accumulated, next). Up to 32 records live on the
// stack; a request for more gets a scratch block for that many, and when
// that cannot be had the whole image is reduced in the calling thread
// instead.
template <class Rec, class Kernel, class Combine>
Rec reduceStripes(int request, int height, const Rec& init, Kernel&& kernel, Combine&& combine) {
  static_assert(std::is_trivially_copyable_v<Rec>, "records are plain data");
  constexpr int kLocal = 32;
  Rec local[kLocal];
  Rec* records = local;
  Rec result = init;
  request = std::max(request, 1);
  if (request > kLocal) {
    const int64_t bytes = static_cast<int64_t>(request) * sizeof(Rec);
    records = bytes <= INT32_MAX ? reinterpret_cast<Rec*>(pxlsMalloc_8u(static_cast<int>(bytes)))
                                 : nullptr;
    if (!records) {
      kernel(stripeOf(0, 1, height), result);
      return result;
    }
  }
  int team = 1;
  inTeam(request, [&](int thread, int granted) {
    if (thread == 0) team = granted;
    const Stripe s = stripeOf(thread, granted, height);
    Rec* mine = new (&records[thread]) Rec(init);
    if (s.rows > 0) kernel(s, *mine);
  });
  result = records[0];
  for (int i = 1; i < team; ++i) combine(result, records[i]);
  if (records != local) pxlsFree(records);
  return result;
}

// Static row loop: each thread of the team takes one contiguous block of
// rows, the first height % team threads one row more; rowFn(y) runs once
// per row.
template <class RowFn>
void forEachRowStatic(int request, int height, RowFn&& rowFn) {
  inTeam(request, [&](int thread, int team) {
    const int per = height / team, more = height % team;
    const int first = thread * per + std::min(thread, more);
    const int last = first + per + (thread < more ? 1 : 0);
    for (int y = first; y < last; ++y) rowFn(y);
  });
}

// Streaming-store rule: a piece of work that touches `bytes` bytes streams
// when that is at least the largest cache size (or its share cache >> shift).
// The core's answer is used whatever its status, so a failed query (size 0)
// selects streaming.
inline bool streamPiece(int64_t bytes, int shareShift = 0) {
  return bytes >= static_cast<int64_t>(owncvGetCacheSize() >> shareShift);
}

}  // namespace pxl
