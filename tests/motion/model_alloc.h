// Allocation failures of a model's creation, one block at a time.
#pragma once

#include <gtest/gtest.h>

#include "core/pxl_internal.h"
#include "support/fake_core.h"

namespace motiontest {

// create(&state) with each of its `blocks` allocations failing in turn: -9
// every time, the caller's pointer untouched and nothing left allocated;
// then without failures: success with `blocks` blocks, all released by
// destroy(state).
template <class State, class Create, class Destroy>
void failEachAllocation(int blocks, Create&& create, Destroy&& destroy) {
  static int markerStorage;
  State* const marker = reinterpret_cast<State*>(&markerStorage);
  State* s = marker;
  const int64_t live = fakecore::liveBlocks();
  for (int n = 0; n < blocks; ++n) {
    fakecore::failAllocationAfter(n);
    EXPECT_EQ(create(&s), StatusNoMemory) << "block " << n;
    EXPECT_EQ(s, marker);
    EXPECT_EQ(fakecore::liveBlocks(), live);
  }
  fakecore::failAllocationAfter(-1);
  ASSERT_EQ(create(&s), StatusOk);
  EXPECT_EQ(fakecore::liveBlocks(), live + blocks);
  EXPECT_EQ(destroy(s), StatusOk);
  EXPECT_EQ(fakecore::liveBlocks(), live);
}

}  // namespace motiontest
