// The bounded stack and queue: room counted from the aligned start, a push
// on a full structure refused with nothing written, order kept across the
// queue's wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/bounded_stack.h"

namespace {

// Twelve bytes with four-byte alignment, so the 8-byte alignment tested below comes from the
// stack's third argument and not from the type.
struct Entry {
  int32_t a, b, c;
};

TEST(BoundedStack, RoomAlignmentAndFullPush) {
  for (size_t offset = 0; offset < 8; ++offset)
    for (size_t bytes : {0, 11, 12, 23, 24, 36, 100}) {
      std::vector<uint8_t> mem(offset + bytes + 16, 0xEE);
      uint8_t* begin = mem.data() + offset;
      pxl::BoundedStack<Entry> st(begin, begin + bytes, 8);
      const uint8_t* first = pxl::alignUp(begin, 8);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
      ASSERT_GE(first, begin);
      ASSERT_LT(first, begin + 8);
      // The guard is needed because dividing by sizeof is unsigned: with the aligned start past
      // the end, a negative distance would turn into a huge count. For example, 24 bytes that
      // begin one past an 8-byte boundary lose 7 to alignment, and the 17 left hold one entry
      // instead of two.
      const size_t room = first <= begin + bytes ? (begin + bytes - first) / sizeof(Entry) : 0;
      EXPECT_EQ(st.capacity(), room);
      for (size_t i = 0; i < room; ++i) EXPECT_TRUE(st.push({int32_t(i), 1, 2}));
      EXPECT_TRUE(st.full());
      EXPECT_FALSE(st.push({99, 99, 99}));
      EXPECT_EQ(st.size(), room);
      // Nothing past the given bytes was touched.
      for (size_t i = offset + bytes; i < mem.size(); ++i) EXPECT_EQ(mem[i], 0xEE);
      for (size_t i = room; i-- > 0;) EXPECT_EQ(st.pop().a, int32_t(i));
      EXPECT_TRUE(st.empty());
    }
}

TEST(BoundedQueue, FifoAcrossTheWrap) {
  std::vector<uint8_t> mem(5 * sizeof(Entry) + 3, 0xEE);
  pxl::BoundedQueue<Entry> q(mem.data(), mem.data() + mem.size() - 3);
  ASSERT_EQ(q.capacity(), 5u);
  // next rises only when a push is accepted, expect with each pop. The first round pushes 5 and
  // pops 3, later rounds refill the 3 free places, so 23 go in and 21 come out before the drain
  // takes the last 2.
  int next = 0, expect = 0;
  for (int round = 0; round < 7; ++round) {
    while (q.push({next, 0, 0})) ++next;
    EXPECT_TRUE(q.full());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(q.pop().a, expect++);
  }
  while (!q.empty()) EXPECT_EQ(q.pop().a, expect++);
  EXPECT_EQ(expect, next);
  for (size_t i = mem.size() - 3; i < mem.size(); ++i) EXPECT_EQ(mem[i], 0xEE);
  pxl::BoundedQueue<Entry> none(mem.data(), mem.data() + 4);
  EXPECT_EQ(none.capacity(), 0u);
  EXPECT_FALSE(none.push({1, 2, 3}));
}

}  // namespace
