// The cache probe's decision from the registers a processor reports.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/cache_probe.h"

namespace {

constexpr CpuidRegs kVendorLeaf0{0x16, 0x756E6547, 0x6C65746E,
                                 0x49656E69};                               // the recognised vendor
constexpr CpuidRegs kOtherLeaf0{0x10, 0x68747541, 0x444D4163, 0x69746E65};  // another vendor

constexpr int64_t KiB = 1024, MiB = 1024 * 1024;

TEST(CacheProbe, DecidesFromTheDescriptors) {
  struct Case {
    const char* what;
    CpuidRegs leaf0, leaf2;
    int64_t size;
  };
  const Case cases[] = {
      {"another vendor", kOtherLeaf0, {0x00EC0001, 0, 0, 0}, -1},
      {"leaf must be run twice", kVendorLeaf0, {0x00EC0002, 0, 0, 0}, -1},
      {"largest of EAX bytes", kVendorLeaf0, {0x2C4DEC01, 0, 0, 0}, 24 * MiB},
      {"18 MiB in EBX", kVendorLeaf0, {0x00000001, 0x000000EB, 0, 0}, 18 * MiB},
      {"EDX high byte", kVendorLeaf0, {0x00000001, 0, 0, 0x4D000000}, 16 * MiB},
      {"table order wins, not byte order", kVendorLeaf0, {0x43494401, 0, 0x00000025, 0}, 4 * MiB},
      {"bit 31 drops a register", kVendorLeaf0, {0x00000001, 0x800000EC, 0x00000048, 0}, 3 * MiB},
      {"descriptors of special meaning", kVendorLeaf0, {0x00000001, 0, 0, 0x00DD0000}, 4 * MiB},
      {"0xDC is 2 MiB", kVendorLeaf0, {0x00000001, 0x0000DC00, 0, 0}, 2 * MiB},
      {"6 MiB", kVendorLeaf0, {0x00000001, 0, 0x4A, 0}, 6 * MiB},
      {"12 MiB", kVendorLeaf0, {0x00000001, 0, 0x4C00, 0}, 12 * MiB},
      {"1 MiB", kVendorLeaf0, {0x00000001, 0, 0x87, 0}, 1 * MiB},
      {"512 KiB", kVendorLeaf0, {0x00000001, 0, 0x3E, 0}, 512 * KiB},
      {"only small caches", kVendorLeaf0, {0x2C300001, 0x0A, 0, 0}, -1},
      {"no descriptors", kVendorLeaf0, {0x00000001, 0, 0, 0}, -1},
      {"every register flagged",
       kVendorLeaf0,
       {0x80EC0001, 0x800000EC, 0x80EC0000, 0x8000EC00},
       -1},
      {"leaf 4 pointer (0xFF) is not in the table", kVendorLeaf0, {0xFF000001, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, cacheSizeFromCpuid(c.leaf0, c.leaf2)) << c.what;
}

// One subleaf of a deterministic cache-parameter leaf: type (1 data,
// 2 instructions, 3 unified), ways, partitions, line bytes and sets.
constexpr CpuidRegs param(uint32_t type, uint32_t ways, uint32_t partitions, uint32_t line,
                          uint32_t sets) {
  return CpuidRegs{type, ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1), sets - 1, 0};
}

TEST(CacheProbe, DecidesFromTheCacheParameters) {
  const CpuidRegs l1d = param(1, 8, 1, 64, 64);        // 32 KiB data
  const CpuidRegs l1i = param(2, 8, 1, 64, 64);        // 32 KiB instructions
  const CpuidRegs l2 = param(3, 8, 1, 64, 1024);       // 512 KiB unified
  const CpuidRegs l3 = param(3, 16, 1, 64, 32768);     // 32 MiB unified
  const CpuidRegs big_i = param(2, 16, 1, 64, 65536);  // 64 MiB, instructions only
  const CpuidRegs none{0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<CpuidRegs> leaves;
    int64_t size;
  };
  const Case cases[] = {
      {"the usual three levels", {l1d, l1i, l2, l3, none}, 32 * MiB},
      {"largest wherever it stands", {l3, l1d, l2}, 32 * MiB},
      {"instruction caches do not count", {l1d, big_i, l2}, 512 * KiB},
      {"the list ends at type 0", {l1d, none, l3}, 32 * KiB},
      {"partitions multiply", {param(3, 12, 2, 64, 4096)}, 6 * MiB},
      {"nothing reported", {none}, -1},
      {"no subleaves", {}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.size, cacheSizeFromParameters(c.leaves.data(), static_cast<int>(c.leaves.size())))
        << c.what;
}

// 43 pairs ordered by size, largest first, then the closing pair.
TEST(CacheProbe, TableRunsFromLargestToSmallest) {
  const auto size = [](uint8_t code) {
    return static_cast<int64_t>(code >> 4) << ((code & 15) + 18);
  };
  for (int i = 0; i < 43; ++i) {
    EXPECT_NE(0, TableCacheSize[i][0]);
    EXPECT_GE(size(TableCacheSize[i][1]), 512 * KiB);
    if (i > 0) { EXPECT_LE(size(TableCacheSize[i][1]), size(TableCacheSize[i - 1][1])); }
  }
  EXPECT_EQ(0, TableCacheSize[43][0]);
  EXPECT_EQ(24 * MiB, size(TableCacheSize[0][1]));
}

// On this machine: a size of at least 512 KiB or none, the same every time.
// Every processor of this century reports its caches one way or another.
TEST(CacheProbe, ProcessorAnswerIsStable) {
  const int64_t first = ownGetCacheSizeCpuid();
  EXPECT_TRUE(first == -1 || first >= 512 * KiB);
  EXPECT_EQ(first, ownGetCacheSizeCpuid());
}

// The kernels' reading is the probe's answer, whichever thread asks first.
TEST(CacheProbe, OneReadingForEveryThread) {
  int64_t seen[8] = {};
  std::vector<std::thread> threads;
  for (int64_t& s : seen) threads.emplace_back([&s] { s = ownCacheSizeOnce(); });
  for (std::thread& t : threads) t.join();
  for (int64_t s : seen) EXPECT_EQ(ownGetCacheSizeCpuid(), s);
}

}  // namespace
