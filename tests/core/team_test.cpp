// The thread-team frame: stripes, the reducing variant, the two chunked
// splits in one team, the region whose workers meet, the static row loop
// and the streaming-store rule.
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/team.h"
#include "support/fake_core.h"

namespace {

using pxl::Stripe;

std::vector<Stripe> stripesOf(int request, int height) {
  std::vector<Stripe> seen;
  std::mutex m;
  pxl::forEachStripe(request, height, [&](const Stripe& s) {
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(s);
  });
  std::sort(seen.begin(), seen.end(),
            [](const Stripe& a, const Stripe& b) { return a.thread < b.thread; });
  return seen;
}

// The team the runtime grants for a request (it may grant fewer threads).
int grantedTeam(int request) {
  int n = 0;
#pragma omp parallel num_threads(request)
  {
#pragma omp master
    n = omp_get_num_threads();
  }
  return n;
}

#define PXL_NEEDS_TEAM(n)   \
  if (grantedTeam(n) < (n)) \
  GTEST_SKIP() << "needs a team of " << (n) << "; the runtime granted " << grantedTeam(n)

TEST(RowSplit, ThreeThreadsTenRows) {
  PXL_NEEDS_TEAM(3);
  const auto s = stripesOf(3, 10);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].firstRow, 0);
  EXPECT_EQ(s[0].rows, 3);
  EXPECT_EQ(s[1].firstRow, 3);
  EXPECT_EQ(s[1].rows, 3);
  EXPECT_EQ(s[2].firstRow, 6);
  EXPECT_EQ(s[2].rows, 4);
  for (const auto& x : s) EXPECT_EQ(x.team, 3);
}

TEST(RowSplit, MoreThreadsThanRowsGivesAllRowsToTheLast) {
  PXL_NEEDS_TEAM(8);
  const auto s = stripesOf(8, 5);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].thread, 7);
  EXPECT_EQ(s[0].firstRow, 0);
  EXPECT_EQ(s[0].rows, 5);
}

TEST(RowSplit, TeamOfOneTakesTheWholeImage) {
  for (int request : {1, 0, -4}) {
    const auto s = stripesOf(request, 17);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].rows, 17);
    EXPECT_EQ(s[0].team, 1);
  }
}

TEST(RowSplit, NestedCallRunsAsATeamOfOneAndCoversEveryRow) {
  std::atomic<int> covered{0};
#pragma omp parallel num_threads(2)
  {
    std::vector<int> rows(11, 0);
    pxl::forEachStripe(4, 11, [&](const Stripe& s) {
      for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) ++rows[y];
    });
    int ok = 1;
    for (int r : rows) ok &= (r == 1);
    covered += ok;
  }
  EXPECT_EQ(covered.load(), 2);
}

TEST(RowSplit, EveryRowExactlyOnceForManyTeamsAndHeights) {
  for (int team : {1, 2, 3, 5, 8, 13}) {
    for (int height : {1, 2, 7, 64, 101}) {
      std::vector<std::atomic<int>> hits(height);
      pxl::forEachStripe(team, height, [&](const Stripe& s) {
        for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) ++hits[y];
      });
      for (int y = 0; y < height; ++y) ASSERT_EQ(hits[y].load(), 1) << team << " " << height;
    }
  }
}

TEST(RowSplit, RowMultipleKeepsEveryStripeButTheLastAligned) {
  const struct {
    int team, height, multiple;
    std::vector<int> rows;
  } cases[] = {{2, 1030, 2, {514, 516}},
               {3, 1030, 2, {342, 342, 346}},
               {4, 7, 2, {0, 0, 0, 7}},
               {3, 10, 1, {3, 3, 4}},
               {2, 9, 4, {4, 5}}};
  for (const auto& c : cases) {
    int first = 0;
    for (int t = 0; t < c.team; ++t) {
      const Stripe s = pxl::stripeOf(t, c.team, c.height, c.multiple);
      EXPECT_EQ(s.rows, c.rows[t]) << c.team << " " << c.height << " " << t;
      if (t + 1 < c.team) { EXPECT_EQ(s.rows % c.multiple, 0); }
      if (s.rows > 0) { EXPECT_EQ(s.firstRow, first); }
      first += s.rows;
    }
    EXPECT_EQ(first, c.height);
  }
}

struct SumRec {
  int64_t sum;
  int count;
};

SumRec sumRows(int request, int height) {
  return pxl::reduceStripes<SumRec>(
      request, height, SumRec{0, 0},
      [](const Stripe& s, SumRec& r) {
        for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) r.sum += y;
        r.count += 1;
      },
      [](SumRec& acc, const SumRec& part) {
        acc.sum += part.sum;
        acc.count += part.count;
      });
}

TEST(ReducingSplit, ThirtyTwoThreadsUseTheLocalRecords) {
  fakecore::Scope scope;
  const SumRec r = sumRows(32, 1000);
  EXPECT_EQ(r.sum, 999 * 1000 / 2);
  EXPECT_EQ(r.count, 32);
  EXPECT_EQ(fakecore::allocationCalls(), 0);
}

TEST(ReducingSplit, FortyThreadsUseAReleasedBlockOfForty) {
  fakecore::Scope scope;
  const SumRec r = sumRows(40, 1000);
  EXPECT_EQ(r.sum, 999 * 1000 / 2);
  EXPECT_EQ(r.count, 40);
  EXPECT_EQ(fakecore::allocationCalls(), 1);
  EXPECT_EQ(fakecore::lastAllocationBytes(), 40 * static_cast<int>(sizeof(SumRec)));
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

TEST(ReducingSplit, EmptyStripesKeepTheirInitialRecord) {
  const SumRec r = sumRows(40, 3);  // 39 threads with empty stripes
  EXPECT_EQ(r.sum, 3);
  EXPECT_EQ(r.count, 1);
}

TEST(ReducingSplit, MissingBlockRunsInTheCallingThread) {
  fakecore::Scope scope;
  fakecore::failAllocationAfter(0);
  const SumRec r = sumRows(40, 1000);
  EXPECT_EQ(r.sum, 999 * 1000 / 2);
  EXPECT_EQ(r.count, 1);
}

TEST(StaticRowLoop, EveryRowOnceInContiguousBlocks) {
  const int height = 103;
  std::vector<int> owner(height, -1);
  pxl::forEachRowStatic(4, height, [&](int y) { owner[y] = omp_get_thread_num(); });
  for (int y = 1; y < height; ++y) EXPECT_GE(owner[y], owner[y - 1]);
  for (int y = 0; y < height; ++y) EXPECT_GE(owner[y], 0);
}

// Two chunked splits in one team: every item of each once, first-set items
// only on threads below the cap, and no second-set item before the whole
// first set is written (each second item reads every first item's mark).
TEST(ChunkThen, SecondSetSeesTheWholeFirstSet) {
  for (int request : {1, 2, 3, 8})
    for (int cap : {1, 2, 8})
      for (int firstCount : {0, 1, 7, 100}) {
        const int secondCount = 53;
        std::vector<int> marks(firstCount, 0), seen(secondCount, -1), hits(secondCount, 0);
        std::atomic<int> capBroken{0};
        pxl::forEachChunkThen(
            request, cap, firstCount, 3,
            [&](int first, int count, int thread) {
              if (thread >= cap) capBroken = 1;
              for (int i = first; i < first + count; ++i) marks[i] += i + 1;
            },
            secondCount, 2,
            [&](int first, int count, int) {
              for (int i = first; i < first + count; ++i) {
                int sum = 0;
                for (int m : marks) sum += m;
                seen[i] = sum;
                ++hits[i];
              }
            });
        const std::string at = "request " + std::to_string(request) + " cap " +
                               std::to_string(cap) + " first " + std::to_string(firstCount);
        EXPECT_EQ(capBroken, 0) << at;
        for (int i = 0; i < firstCount; ++i) ASSERT_EQ(marks[i], i + 1) << at;
        for (int i = 0; i < secondCount; ++i) {
          ASSERT_EQ(hits[i], 1) << at;
          ASSERT_EQ(seen[i], firstCount * (firstCount + 1) / 2) << at;
        }
      }
}

// The kernel threads of a region of n threads, in thread order.
std::vector<long> threadIds(int n) {
  std::vector<long> ids(n, -1);
#pragma omp parallel num_threads(n)
  ids[omp_get_thread_num()] = static_cast<long>(syscall(SYS_gettid));
  return ids;
}

// Every helper asked for fewer threads than the core services grant works
// on threads below the request only, and keeps the runtime's threads: the
// next whole team is made of the same threads, none started anew.
TEST(Fork, SmallerRequestsWorkBelowTheRequestAndKeepTheThreads) {
  fakecore::Scope scope;
  fakecore::setTeamSize(4);
  PXL_NEEDS_TEAM(4);
  const struct {
    const char* name;
    void (*call)(int request, std::atomic<int>& top);
  } helpers[] = {
      {"stripes",
       [](int r, std::atomic<int>& top) {
         pxl::forEachStripe(r, 40, [&](const Stripe& s) { top = std::max(top.load(), s.thread); });
       }},
      {"chunks",
       [](int r, std::atomic<int>& top) {
         pxl::forEachChunk(r, 40, 1, [&](int, int, int t) { top = std::max(top.load(), t); });
       }},
      {"chunks then",
       [](int r, std::atomic<int>& top) {
         pxl::forEachChunkThen(
             r, 4, 40, 1, [&](int, int, int t) { top = std::max(top.load(), t); }, 40, 1,
             [&](int, int, int t) { top = std::max(top.load(), t); });
       }},
      {"reduce",
       [](int r, std::atomic<int>& top) {
         pxl::reduceStripes<int>(
             r, 40, 0, [&](const Stripe& s, int&) { top = std::max(top.load(), s.thread); },
             [](int&, const int&) {});
       }},
      {"static rows",
       [](int r, std::atomic<int>& top) {
         pxl::forEachRowStatic(r, 40,
                               [&](int) { top = std::max(top.load(), omp_get_thread_num()); });
       }},
  };
  for (const auto& h : helpers) {
    const std::vector<long> before = threadIds(4);
    for (int request : {1, 2, 3}) {
      std::atomic<int> top{-1};
      h.call(request, top);
      EXPECT_GE(top.load(), 0) << h.name << " " << request;
      EXPECT_LT(top.load(), request) << h.name << " " << request;
    }
    EXPECT_EQ(threadIds(4), before) << h.name;
  }
}

// A region whose workers meet, under core grants of 1, 4 and 8: only
// threads below the request run the body, every wait holds each worker
// until all have written what the next step reads (a late worker in the
// first rounds shows a wait that lets anyone through early), the rounds
// end (no deadlock), and the next whole team is made of the same threads.
TEST(MeetingTeam, WorkersMeetIdleThreadsStayOutAndTheThreadsStay) {
  for (int core : {1, 4, 8}) {
    fakecore::Scope scope;
    fakecore::setTeamSize(core);
    const std::vector<long> before = threadIds(core);
    for (int request : {1, 2, 3}) {
      const int team = std::min(request, grantedTeam(std::max(request, core)));
      const std::string at = "core " + std::to_string(core) + " request " + std::to_string(request);
      constexpr int kRounds = 300;
      std::vector<int> slot(team, -1);
      std::atomic<int> calls{0}, stale{0}, wrongTeam{0}, strangers{0};
      pxl::inMeetingTeam(request, [&](int thread, int granted, const pxl::Meeting& meet) {
        ++calls;
        if (granted != team) ++wrongTeam;
        if (thread >= team || omp_get_thread_num() != thread) ++strangers;
        for (int r = 0; r < kRounds; ++r) {
          if (r < 4 && thread == (r + 1) % granted)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          slot[thread] = r;
          meet.wait();
          for (int v : slot) stale += v != r;
          meet.wait();
        }
      });
      EXPECT_EQ(calls.load(), team) << at;
      EXPECT_EQ(wrongTeam.load(), 0) << at;
      EXPECT_EQ(strangers.load(), 0) << at;
      EXPECT_EQ(stale.load(), 0) << at;
    }
    EXPECT_EQ(threadIds(core), before) << "core " << core;
  }
}

// Inside another region: with nested teams off the runtime grants one
// thread, so the body runs once as a team of one and its waits return at
// once; with nested teams on the inner region forks the request only, the
// runtime keeping no nested threads that a larger fork would spare.
TEST(MeetingTeam, NestedCallsMeetAsTheirOwnTeam) {
  fakecore::Scope scope;
  fakecore::setTeamSize(8);
  const int levels = omp_get_max_active_levels();
  for (int active : {1, 2}) {
    omp_set_max_active_levels(active);
    const int team = active == 1 ? 1 : 3;
    std::atomic<int> calls{0}, wrong{0};
#pragma omp parallel num_threads(2)
    pxl::inMeetingTeam(3, [&](int thread, int granted, const pxl::Meeting& meet) {
      meet.wait();
      meet.wait();
      ++calls;
      wrong += thread >= team || granted != team || omp_get_num_threads() != team;
    });
    EXPECT_EQ(wrong.load(), 0) << active;
    EXPECT_EQ(calls.load(), team * grantedTeam(2)) << active;
  }
  omp_set_max_active_levels(levels);
}

TEST(TeamRequest, CappedAndAtLeastOne) {
  fakecore::Scope scope;
  fakecore::setTeamSize(6);
  EXPECT_EQ(pxl::teamRequest(), 6);
  EXPECT_EQ(pxl::teamRequest(2), 2);
  fakecore::setTeamSize(0);
  EXPECT_EQ(pxl::teamRequest(), 1);
}

TEST(StreamingRule, ComparesBytesWithTheCacheOrItsShare) {
  fakecore::Scope scope;
  fakecore::setCacheSize(1 << 20);
  EXPECT_FALSE(pxl::streamPiece((1 << 20) - 1));
  EXPECT_TRUE(pxl::streamPiece(1 << 20));
  EXPECT_TRUE(pxl::streamPiece(1 << 19, 1));
  EXPECT_FALSE(pxl::streamPiece((1 << 18) - 1, 2));
  // Products of large sizes do not wrap.
  EXPECT_TRUE(pxl::streamPiece(int64_t(65536) * 65536));
  // A failed query leaves 0, which selects streaming.
  fakecore::failCacheQuery(true);
  EXPECT_TRUE(pxl::streamPiece(1));
  EXPECT_TRUE(pxl::streamPiece(0));
}

}  // namespace
