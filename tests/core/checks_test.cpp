// Shared argument checks work in 64-bit arithmetic.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>

#include "core/checks.h"

namespace {

TEST(Checks, RowBytesDoNotWrap) {
  EXPECT_EQ(pxl::rowBytes(1 << 30, 3, 8), (int64_t(1) << 30) * 24);
  // A width whose 32-bit product wraps to a small value still fails.
  EXPECT_TRUE(pxl::stepTooSmall(64, 0x40000001, 4, 4));
  EXPECT_FALSE(pxl::stepTooSmall(12, 3, 1, 4));
  EXPECT_TRUE(pxl::stepTooSmall(11, 3, 1, 4));
  EXPECT_TRUE(pxl::stepTooSmall(-4, 1, 1, 1));
}

TEST(Checks, StepAlignmentAndSizes) {
  EXPECT_TRUE(pxl::stepMisaligned(7, 2));
  EXPECT_FALSE(pxl::stepMisaligned(8, 4));
  EXPECT_TRUE(pxl::stepMisaligned(12, 8));
  EXPECT_TRUE(pxl::badSize(RoiSize{0, 5}));
  EXPECT_TRUE(pxl::badSize(RoiSize{5, -1}));
  EXPECT_FALSE(pxl::badSize(RoiSize{1, 1}));
}

TEST(Checks, RowAddressesUsePointerWidth) {
  // A step x row product beyond 32 bits is formed in pointer width, inside a
  // reserved (never touched) range of 4 GiB and a page.
  const size_t span = (size_t{1} << 32) + 4096;
  void* range = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) GTEST_SKIP() << "no 4 GiB of address space to reserve";
  const uint8_t* base = static_cast<const uint8_t*>(range);
  const uint8_t* far = pxl::rowAt(base, 1 << 20, 1 << 12);
  EXPECT_EQ(far - base, ptrdiff_t(1) << 32);
  const float* back = pxl::rowAt(reinterpret_cast<const float*>(base + 8), -8, 1);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(back), base);
  munmap(range, span);
}

}  // namespace
