// Argument checks of the border filters in their order, with nothing
// written on failure, and the buffer queries' worked figures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter/border_call.h"
#include "support/fake_core.h"

namespace {

using namespace bordertest;

struct Bad {
  const char* what;
  bool nullSrc, nullDst, nullBuf;
  int W, H, srcStep, dstStep;  // steps in elements of the type; < 0: bytes = -value
  int mask, border, divisor;
  StatusCode want32f, want16s, want8s, want8u;
};

constexpr StatusCode kAny = 1;  // the case does not apply to the type

// Steps: 0 means one row exactly.
const Bad kCases[] = {
    {"null with W = 0", true, false, false, 0, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"null dst", false, true, false, 4, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"null buffer", false, false, true, 4, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"W = 0 with a short step", false, false, false, 0, 4, -1, -1, 33, 1, 1, -6, -6, -6, -6},
    {"H = 0", false, false, false, 4, 0, 0, 0, 33, 1, 1, -6, -6, -6, -6},
    {"short src step, not a multiple of 4", false, false, false, 4, 4, -3, 0, 33, 1, 1, -14, -14, -14, -14},
    {"short dst step", false, false, false, 4, 4, 0, -1, 33, 1, 1, -14, -14, -14, -14},
    {"src step 4W + 2", false, false, false, 4, 4, -18, 0, 33, 1, 1, -108, 0, 0, 0},
    {"odd dst step", false, false, false, 4, 4, 0, -17, 33, 1, 1, -108, -108, 0, 0},
    {"odd src step", false, false, false, 4, 4, -17, 0, 33, 1, 1, -108, 0, 0, 0},
    {"border 5", false, false, false, 4, 4, 0, 0, 33, 5, 1, -5, -5, -5, -5},
    {"border 7", false, false, false, 4, 4, 0, 0, 33, 7, 1, -5, -5, -5, -5},
    {"border 0x15", false, false, false, 4, 4, 0, 0, 33, 0x15, 1, -5, -5, -5, -5},
    {"border 0x100", false, false, false, 4, 4, 0, 0, 33, 0x100, 1, -5, -5, -5, -5},
    {"border 0x106", false, false, false, 4, 4, 0, 0, 33, 0x106, 1, -5, -5, -5, -5},
    {"border 0x110", false, false, false, 4, 4, 0, 0, 33, 0x110, 1, 0, 0, 0, 0},
    {"border 0x10000", false, false, false, 4, 4, 0, 0, 33, 0x10000, 1, 0, 0, 0, 0},
    {"border 5 before mask 44", false, false, false, 4, 4, 0, 0, 44, 5, 1, -5, -5, -5, -5},
    {"divisor 0 before mask 44", false, false, false, 4, 4, 0, 0, 44, 1, 0, -33, -33, -5, -33},
    {"divisor 0", false, false, false, 4, 4, 0, 0, 33, 1, 0, 0, 0, -5, 0},
    {"mask 35", false, false, false, 4, 4, 0, 0, 35, 1, 1, -33, -33, -33, -33},
    {"mask 53", false, false, false, 4, 4, 0, 0, 53, 1, 1, -33, -33, -33, -33},
    {"mask 3", false, false, false, 4, 4, 0, 0, 3, 1, 1, -33, -33, -33, -33},
    {"mask 5", false, false, false, 4, 4, 0, 0, 5, 1, 1, -33, -33, -33, -33},
};

TEST(BorderChecks, OrderAndCodes) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Export& e : exports())
    for (const Bad& c : kCases) {
      const int es = srcSize(e.type), ed = dstSize(e.type);
      const int srcStep = c.srcStep < 0 ? -c.srcStep : (c.W + c.srcStep) * es;
      const int dstStep = c.dstStep < 0 ? -c.dstStep : (c.W + c.dstStep) * ed;
      std::vector<uint8_t> src(4096, 7), dst(4096, 0x5A), buf(1 << 16, 0x33);
      StatusCode want = e.type == Type::F32 ? c.want32f
                      : e.type == Type::U16S ? c.want16s
                      : e.type == Type::U8S ? c.want8s : c.want8u;
      if (!e.hasMask && want == -33) want = 0;  // the Scharr filters take no mask
      const StatusCode got =
          call(e, c.nullSrc ? nullptr : src.data() + 64, srcStep, c.nullDst ? nullptr : dst.data(),
               dstStep, RoiSize{c.W, c.H}, c.mask, c.border, 0.0, c.divisor,
               c.nullBuf ? nullptr : buf.data());
      EXPECT_EQ(got, want) << e.name << ": " << c.what;
      if (want != 0) {
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 0x5A; }))
            << e.name << ": " << c.what << " wrote";
      }
    }
}

// BorderInMemory runs as the constant type with all four flags, whatever
// other bits are set: 6, 0x16 and 0xF0 give the same image.
TEST(BorderChecks, BorderInMemoryRewrite) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Export& e : exports()) {
    Case c(e, 9, 7, 2, 5);
    std::vector<std::vector<uint8_t>> outs;
    for (int border : {6, 0x16, 0xF0}) {
      int size = 0;
      ASSERT_EQ(query(e, {9, 7}, 33, &size), 0);
      std::vector<uint8_t> buf(size);
      ASSERT_EQ(call(e, c.roi(), c.srcStep, c.out(), c.dstStep, {9, 7}, 33, border, 200.0, 3,
                     buf.data()), 0);
      outs.push_back(c.dst.pixels());
    }
    EXPECT_EQ(outs[0], outs[1]) << e.name;
    EXPECT_EQ(outs[0], outs[2]) << e.name;
  }
}

int q(const char* name, RoiSize roi, int mask) {
  for (const Export& e : exports())
    if (std::strcmp(e.name, name) == 0) {
      int size = -1;
      EXPECT_EQ(query(e, roi, mask, &size), 0) << name;
      return size;
    }
  return -1;
}

TEST(BorderQueries, WorkedFigures) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  EXPECT_EQ(q("SobelHoriz_32f", {1, 1}, 33), 2376);
  EXPECT_EQ(q("SobelHoriz_8u16s", {1, 1}, 33), 1604);
  EXPECT_EQ(q("SobelHoriz_8u8s", {1, 1}, 33), 1508);
  EXPECT_EQ(q("Laplacian_32f", {1, 1}, 33), 4000);
  EXPECT_EQ(q("Lowpass_8u", {1, 1}, 33), 1572);
  EXPECT_EQ(q("Laplacian_8u8s", {100, 50}, 33), 12524);
  EXPECT_EQ(q("Laplacian_8u8s", {100, 50}, 55), 25748);
  EXPECT_EQ(q("Laplacian_8u16s", {100, 50}, 55), 14516);
  fakecore::setThreadLimit(4);
  EXPECT_EQ(q("ScharrHoriz_32f", {640, 480}, 0), 286816);
  EXPECT_EQ(q("ScharrHoriz_8u16s", {640, 480}, 0), 360736);
  EXPECT_EQ(q("ScharrVert_8u16s", {640, 480}, 0), 360992);
  EXPECT_EQ(q("SobelHoriz_8u16s", {640, 480}, 33), 361120);
}

TEST(BorderQueries, Failures) {
  fakecore::Scope scope;
  for (const Export& e : exports()) {
    int size = 12345;
    EXPECT_EQ(query(e, {4, 4}, 33, nullptr), -8) << e.name;
    EXPECT_EQ(query(e, {0, 4}, 33, &size), -6) << e.name;
    EXPECT_EQ(query(e, {4, 0}, 44, &size), -6) << e.name;
    EXPECT_EQ(query(e, {4, 4}, 44, &size), e.hasMask ? -33 : 0) << e.name;
    if (e.hasMask) {
      EXPECT_EQ(size, 12345) << e.name;
    }
    // Sizes beyond the int range are refused, and so is the filter call.
    fakecore::setThreadLimit(64);
    size = 12345;
    EXPECT_EQ(query(e, {1 << 24, 1}, 33, &size), -6) << e.name;
    EXPECT_EQ(size, 12345) << e.name;
    uint8_t px[4] = {}, buf[16] = {};
    EXPECT_EQ(call(e, px, 1 << 26, px, 1 << 26, {1 << 24, 1}, 33, 1, 0.0, 1, buf), -6) << e.name;
    fakecore::setThreadLimit(1);
  }
}

}  // namespace
