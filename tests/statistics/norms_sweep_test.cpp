// Every masked-norm export against the scalar reference, bit for bit: every
// width from 1 to 70 (all block sizes and leftovers), steps with padding,
// random, empty, full and sparse masks, and each channel of interest.
#include <gtest/gtest.h>

#include "norms_fixture.h"
#include "support/fake_core.h"

namespace {

using namespace normtest;

TEST(NormsSweep, EveryMemberEveryWidthMatchesTheReference) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Member& mem : members()) {
    for (int w = 1; w <= 70; ++w) {
      Case c;
      c.width = w;
      c.height = 1 + w % 4;
      c.pad = w % 3;
      c.coi = 1 + w % 3;
      c.seed = static_cast<uint32_t>(w * 31 + static_cast<int>(mem.type));
      expectAgree(mem, c);
      // The same with the first byte of every image right after a guard page.
      c.tight = pxltest::GuardedBuffer::Tight::Start;
      expectAgree(mem, c);
    }
  }
}

TEST(NormsSweep, MaskKindsAndChannelsMatchTheReference) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Member& mem : members()) {
    for (MaskKind kind : {MaskKind::Empty, MaskKind::Full, MaskKind::Sparse})
      for (int w : {1, 7, 16, 33, 64, 67}) {
        Case c;
        c.width = w;
        c.height = 3;
        c.mask = kind;
        c.coi = 1 + (w + static_cast<int>(kind)) % 3;
        c.seed = 7 + w;
        expectAgree(mem, c);
      }
    if (mem.channels == 3)
      for (int coi = 1; coi <= 3; ++coi) {
        Case c;
        c.width = 45;
        c.height = 4;
        c.pad = 2;
        c.coi = coi;
        c.seed = 99;
        expectAgree(mem, c);
      }
  }
}

// Large values everywhere: sums far beyond 32 bits in one row and in single
// precision, so the groups and widening points of every member show.
TEST(NormsSweep, LongRowsMatchTheReference) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Member& mem : members()) {
    Case c;
    c.width = 4099;
    c.height = 2;
    c.pad = 1;
    c.coi = 2;
    c.seed = 5;
    c.mask = MaskKind::Full;
    expectAgree(mem, c);
  }
}

}  // namespace
