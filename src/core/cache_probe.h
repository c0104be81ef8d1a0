// The processor's largest cache, read from its own CPUID leaf-2 cache
// descriptors, or where those name none from the deterministic cache
// parameters (leaf 4, or 0x8000001D on processors that report those). The
// vector and image copy kernels take their streaming decisions from it
// rather than from the core services.
#pragma once

#include <cstdint>

// Pairs (descriptor, size code), largest cache first, closed by descriptor 0.
// A size code c stands for (c >> 4) x 2^((c & 15) + 18) bytes.
extern const uint8_t TableCacheSize[44][2];

// Registers of one CPUID leaf.
struct CpuidRegs {
  uint32_t eax, ebx, ecx, edx;
};

// The decision of the probe from leaf 0 and leaf 2 as the processor reported
// them: the size in bytes, or -1 when there is none (another vendor, a leaf 2
// that must be run more than once, no descriptor of the table).
int64_t cacheSizeFromCpuid(const CpuidRegs& leaf0, const CpuidRegs& leaf2);

// The largest data or unified cache among `count` subleaves of a
// deterministic cache-parameter leaf (EAX bits 0-4 the type, 0 ending the
// list; EBX ways, partitions and line size less one; ECX sets less one), in
// bytes, or -1 when there is none.
int64_t cacheSizeFromParameters(const CpuidRegs* subleaves, int count);

// Runs CPUID afresh on every call; keeps nothing. -1 when no size is found.
int64_t ownGetCacheSizeCpuid();

// The probe's answer as read at the first call, the same for the whole
// process. On a virtual machine every CPUID traps to the hypervisor: the
// leaves above cost about 50 us there, as long as copying 2 MiB, so the
// copy and fill kernels must not pay for them on each call. A processor's
// caches do not change while it runs. Safe to call from any thread.
int64_t ownCacheSizeOnce();

// How a kernel asks for the cache size: the reading above in the library, a
// fixed answer in tests of the streaming paths.
using CacheProbe = int64_t (*)();
