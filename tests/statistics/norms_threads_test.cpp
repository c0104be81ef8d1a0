// Thread gates and the row split of the masked norms: each member forks
// exactly from its threshold (observed through the block a team of more than
// 32 threads allocates for its partials), merges partials in thread order
// (the 32f sums show the split bit for bit), gives the serial result when the
// team is larger than the image is high, and runs in the calling thread when
// the block cannot be had.
#include <gtest/gtest.h>

#include "norms_fixture.h"
#include "support/fake_core.h"

namespace {

using namespace normtest;

// The threshold shift of a member (serial members are tried at 2^17).
int shiftOf(const Member& m) {
  return m.gate == GateKind::Size || m.gate == GateKind::Cores ? m.shift : 17;
}

// A case of exactly `pixels` pixels over several rows, or of pixels - 1 in
// one row.
Case shaped(int64_t pixels, bool below, uint32_t seed) {
  Case c;
  if (below) {
    c.width = static_cast<int>(pixels - 1);
    c.height = 1;
  } else {
    c.width = 256;
    c.height = static_cast<int>(pixels / 256);
  }
  c.coi = 1 + static_cast<int>(seed % 3);
  c.seed = seed;
  return c;
}

// Whether the member forks is seen from the block a team of 40 allocates;
// with `compare` the result is also checked against the reference split.
void expectGate(const Member& m, int limit, int cores, int64_t pixels, bool below, bool compare) {
  fakecore::setThreadLimit(limit);
  fakecore::setCoresOnDie(cores);
  fakecore::setTeamSize(40);
  Case c = shaped(pixels, below, static_cast<uint32_t>(limit * 13 + cores));
  const bool fork = forksAt(m, int64_t(c.width) * c.height, limit, cores);
  c.team = fork ? 40 : 1;
  const int64_t before = fakecore::allocationCalls();
  if (compare) {
    expectAgree(m, c);
  } else {
    c.fill = false;
    EXPECT_GE(runExport(m, c), 0) << m.name;
  }
  EXPECT_EQ(fakecore::allocationCalls() - before, fork ? 1 : 0)
      << m.name << " limit " << limit << " cores " << cores << " pixels "
      << c.width * int64_t(c.height);
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

TEST(NormsThreads, EveryMemberForksFromItsThreshold) {
  fakecore::Scope scope;
  for (const Member& m : members())
    for (int limit : {1, 2, 3, 8}) {
      // Values are compared for limits 1 and 3; 2 and 8 only show the gate.
      const bool compare = limit == 1 || limit == 3;
      const int64_t at = int64_t(limit) << shiftOf(m);
      for (bool below : {true, false}) {
        expectGate(m, limit, 4, at, below, compare);
        if (m.gate == GateKind::Cores) expectGate(m, limit, 1, at, below, compare);
      }
      if (m.gate == GateKind::TwoLevel) {
        // One core on the die: from n x 2^17 only; several: from n x 2^15.
        for (bool below : {true, false}) {
          expectGate(m, limit, 4, int64_t(limit) << 15, below, compare);
          expectGate(m, limit, 1, int64_t(limit) << 15, below, compare);
          expectGate(m, limit, 1, int64_t(limit) << 17, below, compare);
        }
      }
    }
}

TEST(NormsThreads, TeamsOfOneToFortyMergeInThreadOrder) {
  fakecore::Scope scope;
  for (const Member& m : members()) {
    if (m.gate == GateKind::Serial) continue;
    for (int team : {1, 2, 3, 8, 40}) {
      fakecore::setThreadLimit(1);
      fakecore::setCoresOnDie(4);
      fakecore::setTeamSize(team);
      const int64_t pixels = int64_t(1) << shiftOf(m);
      // Many rows with a remainder, and fewer rows than threads.
      for (int height : {int(pixels / 256) - 3, 5}) {
        Case c;
        c.height = height;
        c.width = static_cast<int>((pixels + height - 1) / height);
        c.coi = 1 + team % 3;
        c.seed = static_cast<uint32_t>(team);
        c.team = team;
        expectAgree(m, c);
      }
    }
  }
}

TEST(NormsThreads, WithoutABlockForThePartialsTheCallingThreadWorks) {
  fakecore::Scope scope;
  for (const Member& m : members()) {
    if (m.gate == GateKind::Serial) continue;
    fakecore::setThreadLimit(1);
    fakecore::setCoresOnDie(4);
    fakecore::setTeamSize(40);
    fakecore::failAllocationAfter(0);
    Case c = shaped(int64_t(1) << shiftOf(m), false, 3);
    c.team = 1;
    expectAgree(m, c);
    EXPECT_EQ(fakecore::liveBlocks(), 0);
  }
}

}  // namespace
