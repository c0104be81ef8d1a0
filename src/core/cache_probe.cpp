#include "core/cache_probe.h"

#include <cpuid.h>

namespace {

// The vendor whose leaf-2 descriptors the table describes.
constexpr char kVendor[13] = "GenuineIntel";

bool vendorMatches(const CpuidRegs& leaf0) {
  const uint32_t parts[3] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
  for (int i = 0; i < 12; ++i)
    if (static_cast<char>(parts[i / 4] >> (8 * (i % 4))) != kVendor[i]) return false;
  return true;
}

int64_t sizeOfCode(uint8_t code) { return static_cast<int64_t>(code >> 4) << ((code & 15) + 18); }

}  // namespace

const uint8_t TableCacheSize[44][2] = {
    {0xEC, 0xC3},                                                                        // 24 MiB
    {0xEB, 0x93},                                                                        // 18 MiB
    {0x4D, 0x16},                                                                        // 16 MiB
    {0xEA, 0x34}, {0x4C, 0x34},                                                          // 12 MiB
    {0xE4, 0x15}, {0xDE, 0x15}, {0x4B, 0x15}, {0x47, 0x15},                              // 8 MiB
    {0x4E, 0x33}, {0x4A, 0x33},                                                          // 6 MiB
    {0xE3, 0x14}, {0xDD, 0x14}, {0xD8, 0x14}, {0x49, 0x14}, {0x29, 0x14}, {0x46, 0x14},  // 4 MiB
    {0x48, 0x32},                                                                        // 3 MiB
    {0xE2, 0x13}, {0xDC, 0x13}, {0xD7, 0x13}, {0xD2, 0x13}, {0x25, 0x13}, {0x7D, 0x13},
    {0x85, 0x13}, {0x45, 0x13},  // 2 MiB
    {0xD6, 0x12}, {0xD1, 0x12}, {0x23, 0x12}, {0x87, 0x12}, {0x7C, 0x12}, {0x78, 0x12},
    {0x84, 0x12}, {0x44, 0x12},  // 1 MiB
    {0xD0, 0x11}, {0x22, 0x11}, {0x7B, 0x11}, {0x80, 0x11}, {0x86, 0x11}, {0x3E, 0x11},
    {0x7F, 0x11}, {0x83, 0x11}, {0x43, 0x11},  // 512 KiB
    {0x00, 0x00}};

int64_t cacheSizeFromCpuid(const CpuidRegs& leaf0, const CpuidRegs& leaf2) {
  if (!vendorMatches(leaf0)) return -1;
  if ((leaf2.eax & 0xFF) != 1) return -1;
  // A register with bit 31 set holds no descriptors; the low byte of EAX is
  // the run count, not a descriptor.
  uint8_t descriptors[16];
  int n = 0;
  const uint32_t regs[4] = {leaf2.eax, leaf2.ebx, leaf2.ecx, leaf2.edx};
  for (int r = 0; r < 4; ++r) {
    if (regs[r] & 0x80000000u) continue;
    for (int b = r == 0 ? 1 : 0; b < 4; ++b)
      descriptors[n++] = static_cast<uint8_t>(regs[r] >> (8 * b));
  }
  for (const auto& pair : TableCacheSize) {
    if (pair[0] == 0) break;
    for (int i = 0; i < n; ++i)
      if (descriptors[i] == pair[0]) return sizeOfCode(pair[1]);
  }
  return -1;
}

int64_t cacheSizeFromParameters(const CpuidRegs* subleaves, int count) {
  int64_t largest = -1;
  for (int i = 0; i < count; ++i) {
    const CpuidRegs& r = subleaves[i];
    const uint32_t type = r.eax & 31;
    if (type == 0) break;     // no more caches
    if (type == 2) continue;  // instructions only
    const int64_t ways = ((r.ebx >> 22) & 0x3FF) + 1;
    const int64_t partitions = ((r.ebx >> 12) & 0x3FF) + 1;
    const int64_t line = (r.ebx & 0xFFF) + 1;
    const int64_t sets = static_cast<int64_t>(r.ecx) + 1;
    const int64_t bytes = ways * partitions * line * sets;
    if (bytes > largest) largest = bytes;
  }
  return largest;
}

namespace {

// Up to 16 subleaves of a deterministic cache-parameter leaf.
int64_t sizeFromParameterLeaf(uint32_t leaf) {
  CpuidRegs subleaves[16];
  int n = 0;
  for (; n < 16; ++n) {
    CpuidRegs& r = subleaves[n];
    __cpuid_count(leaf, n, r.eax, r.ebx, r.ecx, r.edx);
    if ((r.eax & 31) == 0) break;
  }
  return cacheSizeFromParameters(subleaves, n);
}

}  // namespace

int64_t ownGetCacheSizeCpuid() {
  CpuidRegs leaf0{}, leaf2{};
  __cpuid(0, leaf0.eax, leaf0.ebx, leaf0.ecx, leaf0.edx);
  // A processor without leaf 2 would answer it with another leaf's data.
  if (leaf0.eax < 2) return -1;
  __cpuid(2, leaf2.eax, leaf2.ebx, leaf2.ecx, leaf2.edx);
  int64_t size = cacheSizeFromCpuid(leaf0, leaf2);
  // No descriptor (other vendors, or descriptors that point to leaf 4): the
  // deterministic cache parameters, leaf 4 or the extended leaf 0x8000001D.
  if (size < 0 && leaf0.eax >= 4) size = sizeFromParameterLeaf(4);
  if (size < 0) {
    CpuidRegs ext{};
    __cpuid(0x80000000u, ext.eax, ext.ebx, ext.ecx, ext.edx);
    if (ext.eax >= 0x8000001Du) size = sizeFromParameterLeaf(0x8000001Du);
  }
  return size;
}

int64_t ownCacheSizeOnce() {
  static const int64_t size = ownGetCacheSizeCpuid();
  return size;
}
