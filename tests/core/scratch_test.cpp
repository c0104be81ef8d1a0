// Scratch allocation limits.
#include <gtest/gtest.h>

#include "core/scratch.h"
#include "support/fake_core.h"

namespace {

// The call count matters as much as the null results: a length of zero or less has to be turned
// away before the core allocator is asked.
TEST(Scratch, LengthsBelowOneNeverReachTheAllocator) {
  fakecore::Scope scope;
  EXPECT_EQ(pxlsMalloc_64f(0), nullptr);
  EXPECT_EQ(pxlsMalloc_64f(-3), nullptr);
  EXPECT_EQ(pxlsMalloc_8u(0), nullptr);
  EXPECT_EQ(pxlsMalloc_16u(-1), nullptr);
  EXPECT_EQ(pxlsMalloc_32s(INT32_MIN), nullptr);
  EXPECT_EQ(fakecore::allocationCalls(), 0);
}

// Each length is the smallest whose byte count passes INT_MAX: 536870912 x 4, 1073741824 x 2 and
// 268435456 x 8 all equal 2^31.
TEST(Scratch, ByteCountsBeyondThirtyOneBitsAreRefused) {
  fakecore::Scope scope;
  EXPECT_EQ(pxlsMalloc_32f(536870912), nullptr);
  EXPECT_EQ(pxlsMalloc_32s(536870912), nullptr);
  EXPECT_EQ(pxlsMalloc_16u(1073741824), nullptr);
  EXPECT_EQ(pxlsMalloc_64f(268435456), nullptr);
  EXPECT_EQ(fakecore::allocationCalls(), 0);
}

TEST(Scratch, ByteCountIsLengthTimesElementSize) {
  fakecore::Scope scope;
  // Captureless lambdas convert to plain function pointers, which gives the differently typed
  // allocators one signature for the table.
  struct {
    void* (*alloc)(int);
    int len;
    int bytes;
  } cases[] = {
      {[](int n) -> void* { return pxlsMalloc_8u(n); }, 7, 7},
      {[](int n) -> void* { return pxlsMalloc_16u(n); }, 7, 14},
      {[](int n) -> void* { return pxlsMalloc_32s(n); }, 7, 28},
      {[](int n) -> void* { return pxlsMalloc_32f(n); }, 1, 4},
      {[](int n) -> void* { return pxlsMalloc_64f(n); }, 7, 56},
  };
  for (const auto& c : cases) {
    void* p = c.alloc(c.len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(fakecore::lastAllocationBytes(), c.bytes);
    pxlsFree(p);
  }
  EXPECT_EQ(fakecore::liveBlocks(), 0);
}

TEST(Scratch, FailingCoreAllocationGivesNull) {
  fakecore::Scope scope;
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(pxlsMalloc_8u(16), nullptr);
  // One call is counted here, so the null came from the core failing and not from a refused
  // length.
  EXPECT_EQ(fakecore::allocationCalls(), 1);
  pxlsFree(nullptr);  // releasing null is harmless
}

}  // namespace
