// Image copies and the 8-bit fill against row-by-row byte loops: every
// width up to 70 in guarded images with odd steps, every alignment of the
// row engine, merged runs, negative and overlapping steps, and both sides
// of the streaming limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/image_copy.h"
#include "support/core_placed.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_core_copy.h"

namespace {

using pxltest::GuardedImage;
using pxltest::PlacedBytes;

int g_probeCalls = 0;
int64_t g_probeAnswer = -1;
int64_t fakeProbe() {
  ++g_probeCalls;
  return g_probeAnswer;
}

template <class T, int C>
using CopyFn = StatusCode (*)(const T*, int, T*, int, RoiSize);

template <class T, int C>
void sweepWidths(CopyFn<T, C> copy) {
  const int px = C * static_cast<int>(sizeof(T));
  for (int w = 1; w <= 70; ++w) {
    for (int h : {1, 3}) {
      const int srcStep = w * px + (w % 3) * 2 + 1;
      const int dstStep = w * px + (w % 5) + 3;
      GuardedImage<uint8_t> src(srcStep, h, 1, srcStep), dst(dstStep, h, 1, dstStep);
      pxltest::fillGarbage(src.data(), static_cast<size_t>(srcStep) * h, w * 10 + h);
      std::vector<uint8_t> expected(static_cast<size_t>(dstStep) * h, GuardedImage<uint8_t>::kPad);
      std::memset(dst.data(), GuardedImage<uint8_t>::kPad, static_cast<size_t>(dstStep) * h);
      pxlref::copyRows(src.data(), srcStep, expected.data(), dstStep, static_cast<size_t>(w) * px,
                       h);
      ASSERT_EQ(StatusOk, copy(reinterpret_cast<const T*>(src.data()), srcStep,
                               reinterpret_cast<T*>(dst.data()), dstStep, RoiSize{w, h}));
      ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), expected.size()))
          << "w=" << w << " h=" << h;
    }
  }
}

TEST(ImageCopy, EveryWidthOfEveryForm) {
  sweepWidths<uint8_t, 1>(pxliCopy_8u_C1R);
  sweepWidths<uint8_t, 3>(pxliCopy_8u_C3R);
  sweepWidths<uint8_t, 4>(pxliCopy_8u_C4R);
  sweepWidths<int16_t, 1>(pxliCopy_16s_C1R);
  sweepWidths<uint16_t, 1>(pxliCopy_16u_C1R);
  sweepWidths<float, 1>(pxliCopy_32f_C1R);
  sweepWidths<float, 3>(pxliCopy_32f_C3R);
  sweepWidths<float, 4>(pxliCopy_32f_C4R);
}

// The row engine at every source and destination alignment, for row lengths
// on both sides of 64 and of the shifted-word loop's reserve, and aligned
// rows at every page-offset relation.
TEST(ImageCopy, EngineAtEveryAlignment) {
  for (int rowBytes : {1, 15, 63, 64, 65, 79, 80, 81, 143, 144, 300}) {
    const int h = 3, srcStep = rowBytes + 37, dstStep = rowBytes + 21;
    for (unsigned so = 0; so < 16; ++so) {
      for (unsigned dso = 0; dso < 16; ++dso) {
        PlacedBytes src(static_cast<size_t>(srcStep) * (h - 1) + rowBytes, so);
        PlacedBytes dst(static_cast<size_t>(dstStep) * (h - 1) + rowBytes, dso);
        src.fill(rowBytes * 256 + so * 16 + dso);
        std::vector<uint8_t> expected(dst.data(), dst.data() + dst.size());
        pxlref::copyRows(src.data(), srcStep, expected.data(), dstStep, rowBytes, h);
        owniCopy8uas(src.data(), srcStep, dst.data(), dstStep, rowBytes, h);
        ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), dst.size()))
            << "row=" << rowBytes << " src+" << so << " dst+" << dso;
        ASSERT_TRUE(dst.outsideIntact());
      }
    }
  }
  // Both aligned: the destination page offset 1..160 bytes beyond the
  // source's and not; ascending either way.
  pxltest::GuardedBuffer srcBuf(4 * 4096), dstBuf(4 * 4096);
  const auto pageOf = [](uint8_t* p) {
    return p + ((4096 - (reinterpret_cast<uintptr_t>(p) & 4095)) & 4095);
  };
  for (int d : {0, -16, -160, -176, 16, 3936, 3920}) {
    for (int n : {64, 200, 4096 + 45}) {
      uint8_t* s = pageOf(srcBuf.data()) + (d > 0 ? d : 0);
      uint8_t* t = pageOf(dstBuf.data()) + (d < 0 ? -d : 0);
      pxltest::fillGarbage(s, n, n + d);
      std::memset(t, 0, n);
      owniCopy8uas(s, n, t, n, n, 1);
      ASSERT_EQ(0, std::memcmp(s, t, n)) << "d=" << d << " n=" << n;
    }
  }
}

// Rows touching a guard page at the image's end and start.
TEST(ImageCopy, TightImagesAreReadAndWrittenOnlyInside) {
  for (int w : {1, 13, 64, 70, 129}) {
    for (auto tight : {pxltest::GuardedBuffer::Tight::End, pxltest::GuardedBuffer::Tight::Start}) {
      GuardedImage<float> src(w, 4, 1, 4 * w + 4, tight), dst(w, 4, 1, 4 * w + 8, tight);
      pxltest::fillRandom(src, w);
      ASSERT_EQ(StatusOk, pxliCopy_32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {w, 4}));
      EXPECT_EQ(src.pixels(), dst.pixels());
      EXPECT_TRUE(dst.paddingIntact());
    }
  }
}

// A region contiguous on both sides is one run; with one step matching the
// rows are copied one by one. Both give the row-by-row bytes.
TEST(ImageCopy, MergedAndUnmergedRegions) {
  for (auto [w, srcStep, dstStep] :
       {std::tuple{40, 40, 40}, {40, 40, 48}, {40, 56, 40}, {100, 100, 100}}) {
    const int h = 50;
    GuardedImage<uint8_t> src(w, h, 1, srcStep), dst(w, h, 1, dstStep);
    pxltest::fillRandom(src, w + srcStep);
    ASSERT_EQ(StatusOk, pxliCopy_8u_C1R(src.data(), srcStep, dst.data(), dstStep, {w, h}));
    EXPECT_EQ(src.pixels(), dst.pixels());
    EXPECT_TRUE(dst.paddingIntact());
  }
}

// Negative steps walk upwards; a positive step shorter than the row leaves
// the later row's bytes where destination rows overlap.
TEST(ImageCopy, NegativeAndOverlappingSteps) {
  const int w = 90, h = 5;
  std::vector<uint8_t> src(w * h), dst(w * h, 0), expected(w * h, 0);
  pxltest::fillRandom(src.data(), src.size(), 3);
  const uint8_t* lastSrc = src.data() + w * (h - 1);
  ASSERT_EQ(StatusOk, pxliCopy_8u_C1R(lastSrc, -w, dst.data() + w * (h - 1), -w, {w, h}));
  EXPECT_EQ(src, dst);

  std::vector<uint8_t> small(w + 10 * (h - 1), 0), smallExpected(small);
  pxlref::copyRows(src.data(), w, smallExpected.data(), 10, w, h);
  ASSERT_EQ(StatusOk, pxliCopy_8u_C1R(src.data(), w, small.data(), 10, {w, h}));
  EXPECT_EQ(smallExpected, small);
}

// A region moved onto itself a little further on or back (one merged run or
// one row; under the streaming limit) arrives as the source was, at any
// shift and alignment.
TEST(ImageCopy, RegionMovedOntoItself) {
  for (int shift : {1, 3, 16, 17, 64, 4096, -1, -17, -64}) {
    for (auto [rowBytes, height] :
         {std::pair{64, 1}, std::pair{1000, 1}, std::pair{300, 40}, std::pair{9000, 3}}) {
      const size_t n = static_cast<size_t>(rowBytes) * height;
      PlacedBytes buf(n + std::abs(shift), 5);
      buf.fill(static_cast<uint32_t>(n) + shift);
      uint8_t* s = buf.data() + (shift < 0 ? -shift : 0);
      const std::vector<uint8_t> before(s, s + n);
      owniCopy8uas(s, rowBytes, s + shift, rowBytes, rowBytes, height);
      ASSERT_EQ(0, std::memcmp(before.data(), s + shift, n))
          << "shift " << shift << " row " << rowBytes;
      ASSERT_TRUE(buf.outsideIntact());
    }
  }
}

// A destination inside the source that is a whole number of rows (and a few
// bytes) further on, with padded rows, short rows and a size that streams:
// every row arrives as the source was, and the probe is never asked.
TEST(ImageCopy, RowsMovedDownOntoThemselves) {
  struct Case {
    int rowBytes, step, height, rowsDown, bytesOn;
  };
  const Case cases[] = {
      {64, 80, 40, 1, 0}, {300, 301, 40, 1, 1},    {300, 320, 40, 3, -7},    {17, 20, 50, 2, 3},
      {5, 9, 30, 0, 2},   {4096, 4100, 300, 1, 5}, {9000, 9000, 3, 0, 4096},
  };
  for (const Case& c : cases) {
    const int64_t shift = int64_t{c.step} * c.rowsDown + c.bytesOn;
    const size_t extent = static_cast<size_t>(c.step) * (c.height - 1) + c.rowBytes;
    PlacedBytes buf(extent + shift, 5);
    buf.fill(static_cast<uint32_t>(extent + shift));
    uint8_t* s = buf.data();
    std::vector<uint8_t> expected(s, s + extent + shift);
    pxlref::copyRows(std::vector<uint8_t>(s, s + extent).data(), c.step, expected.data() + shift,
                     c.step, c.rowBytes, c.height);
    g_probeCalls = 0;
    g_probeAnswer = 0;  // anything of 2^20 bytes or more would stream
    owniCopy8uas(s, c.step, s + shift, c.step, c.rowBytes, c.height, fakeProbe);
    EXPECT_EQ(0, g_probeCalls);
    ASSERT_EQ(0, std::memcmp(expected.data(), s, expected.size()))
        << "row " << c.rowBytes << " shift " << shift;
    ASSERT_TRUE(buf.outsideIntact());
  }
}

// The probe runs only for rows of 64 bytes or more and totals of 2^20 bytes
// or more; streaming (answer at most twice the total) gives the same bytes.
TEST(ImageCopy, StreamingLimitsForcedByFakeCache) {
  struct Case {
    int rowBytes, srcStep, dstStep, height;
    int64_t cache;
    int probes;
  };
  const int mib = 1 << 20;
  const Case cases[] = {
      {32, 64, 64, 100000, 0, 0},                      // rows under 64 bytes never stream
      {32, 32, 32, 100000, 6400000, 1},                // one merged run of 3,200,000 bytes streams
      {32, 32, 32, 100000, 6400002, 1},                // ... but not at a larger cache
      {1024, 1024 + 16, 1024 + 48, 1023, 2 * mib, 0},  // 1,047,552 bytes
      {1024, 1024 + 16, 1024 + 48, 1024, 2 * mib, 1},  // 2^20 bytes stream
      {4097, 4097 + 3, 4097 + 5, 300, 0, 1},           // misaligned rows stream
      {300001, 300001, 300011, 4, 0, 1},               // rows longer than one 256 KiB block
      {300001, 300001, 300011, 4, -1, 1},
  };
  for (const Case& c : cases) {
    g_probeCalls = 0;
    g_probeAnswer = c.cache;
    PlacedBytes src(static_cast<size_t>(c.srcStep) * (c.height - 1) + c.rowBytes, 3);
    PlacedBytes dst(static_cast<size_t>(c.dstStep) * (c.height - 1) + c.rowBytes, 0);
    src.fill(c.rowBytes);
    std::vector<uint8_t> expected(dst.data(), dst.data() + dst.size());
    pxlref::copyRows(src.data(), c.srcStep, expected.data(), c.dstStep, c.rowBytes, c.height);
    owniCopy8uas(src.data(), c.srcStep, dst.data(), c.dstStep, c.rowBytes, c.height, fakeProbe);
    EXPECT_EQ(c.probes, g_probeCalls) << "row=" << c.rowBytes << " h=" << c.height;
    ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), dst.size())) << "row=" << c.rowBytes;
    ASSERT_TRUE(dst.outsideIntact());
  }
}

// The streaming copy at row lengths around its 64-byte blocks and its
// prefetch distance, at every kind of alignment, with odd, negative and
// overlapping steps, in images touching a guard page (the loop asks for
// source lines past the image; that must neither fault nor change a byte).
TEST(ImageCopy, StreamedRowsOfEveryShape) {
  using Where = PlacedBytes::Where;
  struct Case {
    int rowBytes, srcStep, dstStep, height;
    unsigned so, dso;
    Where srcAt, dstAt;
  };
  const Case cases[] = {
      {64, 64, 64, 16384, 0, 0, Where::TightEnd, Where::TightEnd},  // one merged run
      {65, 67, 81, 16200, 0, 0, Where::Offset, Where::Offset},
      {127, 131, 129, 8300, 3, 1, Where::Offset, Where::TightEnd},
      {4097, 4101, 4099, 260, 4, 0, Where::TightEnd, Where::Offset},
      {8191, 8193, 8197, 130, 8, 15, Where::Offset, Where::Offset},
      {8192, 8192 + 48, 8192 + 16, 130, 0, 0, Where::TightStart, Where::TightEnd},
      {8193, 8195, 8211, 130, 12, 7, Where::TightEnd, Where::TightStart},
      {20013, 20013, 20017, 60, 5, 9, Where::Offset, Where::TightEnd},
      {3000, -3005, -3001, 400, 2, 6, Where::Offset, Where::Offset},  // upwards
      {5000, 5003, 4000, 300, 1, 0, Where::Offset, Where::Offset},  // rows overlap: later row wins
      {5000, 2500, 5001, 300, 0, 3, Where::Offset, Where::Offset},  // source rows overlap
  };
  for (const Case& c : cases) {
    g_probeCalls = 0;
    g_probeAnswer = 0;  // everything that may stream does
    const auto span = [&](int step) {
      return static_cast<size_t>(std::abs(step)) * (c.height - 1) + static_cast<size_t>(c.rowBytes);
    };
    const auto firstRow = [&](uint8_t* p, int step) {
      return p + (step < 0 ? span(step) - c.rowBytes : 0);
    };
    PlacedBytes src(span(c.srcStep), c.so, c.srcAt), dst(span(c.dstStep), c.dso, c.dstAt);
    src.fill(static_cast<uint32_t>(c.rowBytes + c.srcStep));
    dst.fill(static_cast<uint32_t>(c.dstStep));
    std::vector<uint8_t> expected(dst.data(), dst.data() + dst.size());
    const ptrdiff_t dstFirst = firstRow(dst.data(), c.dstStep) - dst.data();
    pxlref::copyRows(firstRow(src.data(), c.srcStep), c.srcStep, expected.data() + dstFirst,
                     c.dstStep, c.rowBytes, c.height);
    owniCopy8uas(firstRow(src.data(), c.srcStep), c.srcStep, firstRow(dst.data(), c.dstStep),
                 c.dstStep, c.rowBytes, c.height, fakeProbe);
    EXPECT_EQ(1, g_probeCalls) << "row=" << c.rowBytes;
    ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), dst.size()))
        << "row=" << c.rowBytes << " steps " << c.srcStep << "/" << c.dstStep;
    ASSERT_TRUE(dst.outsideIntact());
  }
}

TEST(ImageCopy, SixteenBitFormsAgree) {
  GuardedImage<uint16_t> src(33, 7, 1, 70), a(33, 7, 1, 80), b(33, 7, 1, 80);
  pxltest::fillRandom(src, 1);
  EXPECT_EQ(StatusOk, pxliCopy_16u_C1R(src.data(), 70, a.data(), 80, {33, 7}));
  EXPECT_EQ(StatusOk, pxliCopy_16s_C1R(reinterpret_cast<const int16_t*>(src.data()), 70,
                                       reinterpret_cast<int16_t*>(b.data()), 80, {33, 7}));
  EXPECT_EQ(a.pixels(), b.pixels());
  EXPECT_EQ(src.pixels(), a.pixels());
  EXPECT_EQ(StatusBadSize, pxliCopy_16u_C1R(src.data(), 70, a.data(), 80, {0, 7}));
  EXPECT_EQ(StatusNullPointer, pxliCopy_16u_C1R(nullptr, 70, a.data(), 80, {0, 7}));
}

// Null pointers before sizes; no step is tested; nothing written on failure.
TEST(ImageCopy, ArgumentChecks) {
  GuardedImage<uint8_t> src(8, 2), dst(8, 2);
  std::memset(dst.data(), 0x11, 16);
  const RoiSize bad[] = {{0, 2}, {2, 0}, {-1, 5}, {5, INT32_MIN}};
  EXPECT_EQ(StatusNullPointer, pxliCopy_8u_C1R(nullptr, 8, dst.data(), 8, {0, 0}));
  EXPECT_EQ(StatusNullPointer,
            pxliCopy_32f_C4R(reinterpret_cast<const float*>(src.data()), 8, nullptr, 8, {1, 1}));
  for (RoiSize r : bad) {
    EXPECT_EQ(StatusBadSize, pxliCopy_8u_C3R(src.data(), 8, dst.data(), 8, r));
    EXPECT_EQ(StatusBadSize, pxliSet_8u_C1R(1, dst.data(), 8, r));
  }
  EXPECT_EQ(StatusNullPointer, pxliSet_8u_C1R(1, nullptr, 8, {0, 1}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0x11, dst.data()[i]);
  EXPECT_EQ(StatusOk, pxliCopy_8u_C1R(src.data(), 0, dst.data(), -3, {1, 1}));
}

// ---- Fill ---------------------------------------------------------------

TEST(ImageFill, EveryWidthStepAndOffset) {
  for (int w = 1; w <= 70; ++w) {
    for (int h : {1, 4}) {
      for (int pad : {0, 1, 16, 23}) {
        const int step = w + pad;
        for (unsigned off : {0u, 1u, 7u, 15u}) {
          PlacedBytes dst(static_cast<size_t>(step) * (h - 1) + w, off);
          dst.fill(w * 100 + pad);
          std::vector<uint8_t> expected(dst.data(), dst.data() + dst.size());
          pxlref::fillRows(0xC3, expected.data(), step, w, h);
          ASSERT_EQ(StatusOk, pxliSet_8u_C1R(0x7C3, dst.data(), step, {w, h}));
          ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), dst.size()))
              << "w=" << w << " h=" << h << " step=" << step << " off=" << off;
          ASSERT_TRUE(dst.outsideIntact());
        }
      }
    }
  }
}

// Streaming above 524,288 pixels once the region reaches the core's cache
// size, ordinary stores when the query fails; the bytes are the same.
TEST(ImageFill, StreamingLimits) {
  fakecore::Scope core;
  struct Case {
    int w, h, step;
    int cache;
    bool failQuery;
  };
  const Case cases[] = {
      {1024, 512, 1024, 0, false},      {1024, 512, 1040, 0, false},  // 524,288 pixels
      {1025, 512, 1025, 524800, false}, {1025, 512, 1031, 524801, false},
      {777, 700, 801, 0, true},         {64, 9000, 80, 1, false},
  };
  for (const Case& c : cases) {
    fakecore::setCacheSize(c.cache);
    fakecore::failCacheQuery(c.failQuery);
    PlacedBytes dst(static_cast<size_t>(c.step) * (c.h - 1) + c.w, 5);
    dst.fill(c.w);
    std::vector<uint8_t> expected(dst.data(), dst.data() + dst.size());
    pxlref::fillRows(0x5A, expected.data(), c.step, c.w, c.h);
    ASSERT_EQ(StatusOk, pxliSet_8u_C1R(0x5A, dst.data(), c.step, {c.w, c.h}));
    ASSERT_EQ(0, std::memcmp(expected.data(), dst.data(), dst.size()))
        << "w=" << c.w << " h=" << c.h;
    ASSERT_TRUE(dst.outsideIntact());
  }
}

}  // namespace
