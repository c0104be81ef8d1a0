// Vector copy, fill and clear against byte loops: every length up to 70 and
// some long ones, every source and destination offset within 16 bytes,
// guarded ranges, the streaming paths forced by a fake cache size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/vector_copy.h"
#include "support/core_placed.h"
#include "support/ref_core_copy.h"

namespace {

using pxltest::PlacedBytes;
using Where = PlacedBytes::Where;

// Fake cache probes: the answer, and how often a kernel asked.
int g_probeCalls = 0;
// The value fakeProbe hands to the kernel, in bytes of cache; -1 is one of the answers the cases
// try.
int64_t g_probeAnswer = -1;
int64_t fakeProbe() {
  ++g_probeCalls;
  return g_probeAnswer;
}
// Zeroes the call count and sets the answer for one case. Nothing is put back at the end, so each
// case needs its own scope before its first kernel call.
struct ProbeScope {
  explicit ProbeScope(int64_t answer) {
    g_probeCalls = 0;
    g_probeAnswer = answer;
  }
};

// Copies between two separate placed ranges and compares the bytes. The ASSERT macros return from
// this helper only, so a failed case is recorded and the caller's loop goes on.
void expectCopy(size_t n, unsigned so, unsigned dso, Where where,
                CacheProbe probe = ownGetCacheSizeCpuid) {
  PlacedBytes src(n, so, where), dst(n, dso, where);
  // Offsets stay below 16 here, so each combination gets its own seed: n = 70, so = 3, dso = 9
  // gives 17920 + 48 + 9 = 17977.
  src.fill(static_cast<uint32_t>(n * 256 + so * 16 + dso));
  ownsCopy_8u(src.data(), dst.data(), n, probe);
  ASSERT_EQ(0, std::memcmp(src.data(), dst.data(), n))
      << "n=" << n << " src+" << so << " dst+" << dso;
  ASSERT_TRUE(dst.outsideIntact()) << "n=" << n << " src+" << so << " dst+" << dso;
  // The source's surroundings are checked too, which catches a write through the wrong pointer.
  ASSERT_TRUE(src.outsideIntact());
}

TEST(VectorCopy, EveryLengthAndOffset) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  // Lengths on both sides of 128, then longer ones; 4096 + 77 is longer than a page and no
  // multiple of 16.
  for (size_t n : {127u, 128u, 129u, 200u, 1000u, 4096u + 77u}) lengths.push_back(n);
  for (size_t n : lengths) {
    for (unsigned so = 0; so < 16; ++so)
      for (unsigned dso = 0; dso < 16; ++dso) expectCopy(n, so, dso, Where::Offset);
    expectCopy(n, 0, 0, Where::TightEnd);
    expectCopy(n, 0, 0, Where::TightStart);
  }
}

// Aligned copies run ascending whatever the page offsets of the two
// buffers (d = src - dst mod 4096), and descending where the destination
// starts inside the source, which then arrives as it was.
TEST(VectorCopy, BothDirectionsOfTheAlignedCopy) {
  // Five pages leave room for the worst case: up to 4095 bytes to the page boundary, an offset of
  // 4080 and 2 * 4096 + 63 = 8255 bytes to copy make 16430 of 20480.
  pxltest::GuardedBuffer srcBuf(5 * 4096), dstBuf(5 * 4096);
  // Rounds up to the next page boundary. The outer mask turns a distance of 4096 into 0, so a
  // pointer already on a boundary stays where it is.
  const auto pageOf = [](uint8_t* p) {
    return p + ((4096 - (reinterpret_cast<uintptr_t>(p) & 4095)) & 4095);
  };
  uint8_t* srcPage = pageOf(srcBuf.data());
  uint8_t* dstPage = pageOf(dstBuf.data());
  // Multiples of 16 keep both pointers 16-byte aligned. Modulo 4096, -3936 equals 160 and -16
  // equals 4080, so the same page difference occurs with the offset on either side.
  for (int d : {0, 16, 160, 176, -16, -3936, -3952, 3936, 4080}) {
    for (size_t n : {64u, 100u, 1000u, 2 * 4096u + 63u}) {
      // Only one side moves away from its page boundary: d = 160 shifts the source by 160, d = -16
      // shifts the destination by 16.
      const int so = d >= 0 ? d : 0, dso = d >= 0 ? 0 : -d;
      uint8_t* s = srcPage + so;
      uint8_t* t = dstPage + dso;
      pxltest::fillGarbage(s, n, 7 + d);
      // The whole buffer gets the marker, not just the target range, so the two loops below can
      // check every byte before t and from t + n on.
      std::memset(dstBuf.data(), 0x33, dstBuf.size());
      ownsCopy_8u(s, t, n);
      ASSERT_EQ(0, std::memcmp(s, t, n)) << "d=" << d << " n=" << n;
      for (uint8_t* q = dstBuf.data(); q < t; ++q) ASSERT_EQ(0x33, *q);
      for (uint8_t* q = t + n; q < dstBuf.data() + dstBuf.size(); ++q) ASSERT_EQ(0x33, *q);
    }
  }
}

// The source is overwritten while it is read: with shift 64 and n 4096 its last 4032 bytes are
// also destination. With shift 4096 and n 4096 the two ranges only touch.
TEST(VectorCopy, DestinationInsideTheSource) {
  for (size_t shift : {64u, 128u, 4096u})
    for (size_t n : {4096u, 2 * 4096u + 64u, 3 * 4096u}) {
      // The 16 extra bytes pay for rounding s up to a 16-byte boundary, which takes at most 15.
      // The shifts are multiples of 64, so the destination is aligned as well.
      pxltest::GuardedBuffer buf(n + shift + 16);
      uint8_t* s = buf.data() + ((16 - (reinterpret_cast<uintptr_t>(buf.data()) & 15)) & 15);
      pxltest::fillGarbage(s, n, static_cast<uint32_t>(n + shift));
      // The expected bytes must be saved first, as the copy destroys part of its own source.
      const std::vector<uint8_t> before(s, s + n);
      ownsCopy_8u(s, s + shift, n);
      ASSERT_EQ(0, std::memcmp(before.data(), s + shift, n)) << "shift " << shift << " n " << n;
    }
}

// Source and destination are the same pointer, so comparing them with each other would prove
// nothing; a snapshot taken beforehand is the reference.
TEST(VectorCopy, OntoItselfLeavesTheData) {
  for (size_t n : {1u, 63u, 64u, 1000u}) {
    PlacedBytes v(n, 3);
    v.fill(5);
    const std::vector<uint8_t> before(v.data(), v.data() + n);
    ownsCopy_8u(v.data(), v.data(), n);
    EXPECT_EQ(0, std::memcmp(before.data(), v.data(), n));
  }
}

// The cache is asked only from 2^20 bytes on, and never when the same
// misalignment on both sides was resolved by aligning the destination.
// Streaming (answer 0: everything streams) gives the same bytes.
TEST(VectorCopy, StreamingPathForcedByFakeCache) {
  const size_t mib = size_t{1} << 20;
  struct Case {
    size_t n;
    unsigned so, dso;
    int64_t cache;
    int probes;
  };
  // Below 1 MiB, and with offsets 7 and 7, no question is expected. For n = mib + 100, half of 2 *
  // mib + 202 is mib + 101, one above n, and half of 2 * mib + 200 is exactly n, so the pair sits
  // on both sides of the limit.
  const Case cases[] = {
      {mib - 1, 0, 0, 0, 0},
      {mib, 0, 0, 0, 1},
      {mib + 262144 * 3 + 77, 5, 0, 0, 1},
      {mib + 4099, 4, 0, 0, 1},
      {mib + 4099, 7, 7, 0, 0},
      {mib + 4099, 3, 9, 0, 1},
      {mib + 100, 0, 0, 2 * mib + 202, 1},  // streams only from half the cache
      {mib + 100, 0, 0, 2 * mib + 200, 1},
      {mib + 100, 1, 0, -1, 1},
  };
  for (const Case& c : cases) {
    ProbeScope scope(c.cache);
    expectCopy(c.n, c.so, c.dso, Where::Offset, fakeProbe);
    EXPECT_EQ(c.probes, g_probeCalls) << "n=" << c.n;
    // This copy may ask the probe again, so it has to come after the count is compared; the next
    // scope resets the counter.
    expectCopy(c.n, 0, 0, Where::TightEnd, fakeProbe);
  }
}

TEST(VectorCopy, TypedRoutinesCopyWholeElements) {
  for (int len : {1, 2, 7, 31, 33, 100}) {
    for (unsigned off : {0u, 1u, 2u, 6u}) {
      // Lengths are in elements, ranges in bytes: len 33 means 66 and 132 bytes. The added 3 and 5
      // give the destination another misalignment than the source, often one that is odd for the
      // element type.
      PlacedBytes s16(2 * len, off), d16(2 * len, off + 3), s32(4 * len, off),
          d32(4 * len, off + 5);
      s16.fill(len);
      s32.fill(len + 1);
      ASSERT_EQ(StatusOk, pxlsCopy_16s(s16.as<int16_t>(), d16.as<int16_t>(), len));
      ASSERT_EQ(StatusOk, pxlsCopy_32f(s32.as<float>(), d32.as<float>(), len));
      EXPECT_EQ(0, std::memcmp(s16.data(), d16.data(), 2 * len));
      EXPECT_EQ(0, std::memcmp(s32.data(), d32.data(), 4 * len));
      EXPECT_TRUE(d16.outsideIntact());
      EXPECT_TRUE(d32.outsideIntact());
    }
  }
}

// ---- Fills ----------------------------------------------------------------

void expectFill(size_t n, unsigned off, Where where, uint8_t value,
                CacheProbe probe = ownGetCacheSizeCpuid) {
  PlacedBytes dst(n, off, where);
  // Old contents are overwritten with a pattern first, so that bytes the fill skips can show up as
  // differences.
  dst.fill(static_cast<uint32_t>(n + off));
  ownsSet_8u(value, dst.data(), n, probe);
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(value, dst.data()[i]) << "n=" << n << " off=" << off << " i=" << i;
  ASSERT_TRUE(dst.outsideIntact()) << "n=" << n << " off=" << off;
}

// The value changes with the length, from 0x80 at n = 0 to 0xC6 at n = 70, and has its top bit set
// throughout.
TEST(VectorFill, EveryLengthAndOffset) {
  for (size_t n = 0; n <= 70; ++n) {
    for (unsigned off = 0; off < 16; ++off)
      expectFill(n, off, Where::Offset, static_cast<uint8_t>(0x80 + n));
    expectFill(n, 0, Where::TightEnd, 0xFE);
    expectFill(n, 0, Where::TightStart, 0x01);
  }
  for (size_t n : {127u, 1000u, 524288u + 31u}) expectFill(n, 9, Where::Offset, 0x42);
}

// Streams above 512 KiB after alignment when the run reaches the cache size.
TEST(VectorFill, StreamingPathForcedByFakeCache) {
  struct Case {
    size_t n;
    unsigned off;
    int64_t cache;
    int probes;
  };
  // Offset 1 needs 15 bytes to reach alignment: 524288 + 15 leaves 524288, which is not above the
  // limit, and one byte more is. Offset 3 needs 13, so 600001 leaves 599988, just above a cache of
  // 599987 and below one of 600000.
  const Case cases[] = {
      {524288, 0, 0, 0},      {524289, 0, 0, 1},           {524288 + 15, 1, 0, 0},
      {524288 + 16, 1, 0, 1}, {600001, 3, 600000 - 13, 1}, {600001, 3, 600000, 1},
      {700000, 0, -1, 1},
  };
  for (const Case& c : cases) {
    ProbeScope scope(c.cache);
    expectFill(c.n, c.off, Where::Offset, 0xA7, fakeProbe);
    EXPECT_EQ(c.probes, g_probeCalls) << "n=" << c.n;
  }
}

void expectFill32(size_t count, unsigned off, Where where, uint32_t value,
                  CacheProbe probe = ownGetCacheSizeCpuid) {
  PlacedBytes dst(4 * count, off, where);
  dst.fill(static_cast<uint32_t>(count + off));
  ownsSet_32s(static_cast<int32_t>(value), dst.as<int32_t>(), count, probe);
  for (size_t i = 0; i < count; ++i) {
    uint32_t got;
    // The element may lie at an odd address, so it is read with memcpy and not through a uint32_t
    // pointer.
    std::memcpy(&got, dst.data() + 4 * i, 4);
    ASSERT_EQ(value, got) << "count=" << count << " off=" << off << " i=" << i;
  }
  ASSERT_TRUE(dst.outsideIntact()) << "count=" << count << " off=" << off;
}

// Any byte address: odd, 2 mod 4 (the pattern seen from the next 4-byte
// boundary) and aligned, with the first and the last element in full.
TEST(VectorFill, ThirtyTwoBitPatternAtEveryAddress) {
  for (size_t c = 1; c <= 70; ++c) {
    // Four different bytes expose a wrongly rotated pattern. Seen from two bytes further on,
    // 0x8A3B1C0D reads as 0x1C0D8A3B in little-endian memory.
    for (unsigned off = 0; off < 16; ++off) expectFill32(c, off, Where::Offset, 0x8A3B1C0Du);
    expectFill32(c, 0, Where::TightEnd, 0x01020304u);
    expectFill32(c, 0, Where::TightStart, 0xFFFF0000u);
  }
  struct Case {
    size_t c;
    unsigned off;
    int64_t cache;
    int probes;
  };
  // 262144 elements are 1 MiB and one more triggers the question. From offset 2, only c - 1 whole
  // patterns fit after the next 4-byte boundary, so the limit moves up by one element. From offset
  // 4, three elements reach 16-byte alignment: 262153 - 3 = 262150.
  const Case cases[] = {
      {262144, 0, 0, 0},
      {262145, 0, 0, 1},
      {262145, 2, 0, 0},
      {262146, 2, 0, 1},
      {262145 + 8, 4, 4 * 262150, 1},
      {262145 + 8, 4, 4 * 262149, 1},
      {300007, 1, 0, 0},
      {300007, 12, -1, 1},
  };
  for (const Case& k : cases) {
    ProbeScope scope(k.cache);
    expectFill32(k.c, k.off, Where::Offset, 0xDEADBEEFu, fakeProbe);
    EXPECT_EQ(k.probes, g_probeCalls) << "count=" << k.c << " off=" << k.off;
  }
}

TEST(VectorFill, FloatBitPatternsSurvive) {
  // Negative zero, a quiet NaN with a payload, a signalling NaN and infinity. Comparing as floats
  // would miss the sign of zero and reject equal NaNs, hence the comparison of bits.
  const uint32_t patterns[] = {0x80000000u, 0x7FC00001u, 0xFFBFFFFFu, 0x7F800000u};
  for (uint32_t bits : patterns) {
    float value;
    std::memcpy(&value, &bits, 4);
    for (unsigned off : {0u, 2u, 3u}) {
      PlacedBytes dst(4 * 37, off);
      ASSERT_EQ(StatusOk, pxlsSet_32f(value, dst.as<float>(), 37));
      for (int i = 0; i < 37; ++i) {
        uint32_t got;
        std::memcpy(&got, dst.data() + 4 * i, 4);
        ASSERT_EQ(bits, got);
      }
    }
  }
}

TEST(VectorFill, ZeroRoutinesClearWholeElements) {
  for (int len : {1, 3, 17, 64, 1001}) {
    PlacedBytes b8(len, 1), b16(2 * len, 3), b32(4 * len, 5), bf(4 * len, 6);
    b8.fill(1);
    b16.fill(2);
    b32.fill(3);
    bf.fill(4);
    ASSERT_EQ(StatusOk, pxlsZero_8u(b8.data(), len));
    ASSERT_EQ(StatusOk, pxlsZero_16s(b16.as<int16_t>(), len));
    ASSERT_EQ(StatusOk, pxlsZero_32s(b32.as<int32_t>(), len));
    ASSERT_EQ(StatusOk, pxlsZero_32f(bf.as<float>(), len));
    for (PlacedBytes* b : {&b8, &b16, &b32, &bf}) {
      for (size_t i = 0; i < b->size(); ++i) ASSERT_EQ(0, b->data()[i]);
      EXPECT_TRUE(b->outsideIntact());
    }
  }
  PlacedBytes one(4, 0);
  ASSERT_EQ(StatusOk, pxlsSet_8u(9, one.data(), 1));
  EXPECT_EQ(9, one.data()[0]);
  // A length of 1 must leave the second byte alone; this relies on the untouched range not holding
  // 9 there.
  EXPECT_NE(9, one.data()[1]);
}

// Null pointers first (-8, whatever the length), then lengths below 1 (-6);
// nothing is written on failure.
TEST(VectorCopy, ArgumentChecks) {
  PlacedBytes a(64, 0), b(64, 0);
  uint8_t* p = b.data();
  // Routines 0 and 2 get a null source, routine 1 a null destination, and from 3 on the
  // destination is the only pointer.
  const auto run = [&](int which, bool nullArg, int len) -> StatusCode {
    const uint8_t* s = nullArg ? nullptr : a.data();
    uint8_t* d = nullArg && which >= 3 ? nullptr : p;
    switch (which) {
      case 0: return pxlsCopy_8u(s, p, len);
      case 1:
        return pxlsCopy_16s(reinterpret_cast<const int16_t*>(a.data()),
                            nullArg ? nullptr : reinterpret_cast<int16_t*>(p), len);
      case 2:
        return pxlsCopy_32f(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(p), len);
      case 3: return pxlsSet_8u(1, d, len);
      case 4: return pxlsSet_32s(1, reinterpret_cast<int32_t*>(d), len);
      case 5: return pxlsSet_32f(1.0f, reinterpret_cast<float*>(d), len);
      case 6: return pxlsZero_8u(d, len);
      case 7: return pxlsZero_16s(reinterpret_cast<int16_t*>(d), len);
      case 8: return pxlsZero_32s(reinterpret_cast<int32_t*>(d), len);
      default: return pxlsZero_32f(reinterpret_cast<float*>(d), len);
    }
  };
  for (int which = 0; which < 10; ++which) {
    // The length 5 shows that a null pointer fails on its own. It is missing from the next loop,
    // where it would be valid and write to b.
    for (int len : {0, -1, INT32_MIN, 5})
      EXPECT_EQ(StatusNullPointer, run(which, true, len)) << which;
    for (int len : {0, -1, INT32_MIN}) EXPECT_EQ(StatusBadSize, run(which, false, len)) << which;
  }
  // The destination range was never written.
  pxltest::PlacedBytes fresh(64, 0);
  // A new range of the same size and offset serves as the picture of b before the calls.
  EXPECT_EQ(0, std::memcmp(fresh.data(), b.data(), 64));
}

}  // namespace
