// Argument checks of the border filters in their order, with nothing
// written on failure, and the buffer queries' worked figures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter/border_call.h"
#include "support/fake_core.h"

namespace {

using namespace bordertest;

// Pins down the status codes, the order of the argument checks and the exact work buffer sizes.
// Many table rows break several rules at once, and the expected code shows which check comes
// first: null pointers (-8), size (-6), steps (-14 when short, -108 when misaligned), border (-5),
// divisor (-5, 8s output only), then mask (-33). The tests reach the library through call and
// query, and they set the thread limit where a buffer size matters, since the sizes depend on it.
struct Bad {
  const char* what;
  bool nullSrc, nullDst, nullBuf;
  // A step in bytes lets one row test several alignments. With W = 4, a dstStep of -17 means 17
  // bytes: not a multiple of 4 for floats or of 2 for 16-bit output, so both give -108, while
  // 8-bit output accepts it.
  int W, H, srcStep, dstStep;  // steps in elements of the type; < 0: bytes = -value
  int mask, border, divisor;
  // One code for each output type; want8u applies to Lowpass_8u alone.
  StatusCode want32f, want16s, want8s, want8u;
};

// Steps: 0 means one row exactly.
const Bad kCases[] = {
    {"null with W = 0", true, false, false, 0, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"null dst", false, true, false, 4, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"null buffer", false, false, true, 4, 4, 0, 0, 33, 1, 1, -8, -8, -8, -8},
    {"W = 0 with a short step", false, false, false, 0, 4, -1, -1, 33, 1, 1, -6, -6, -6, -6},
    {"H = 0", false, false, false, 4, 0, 0, 0, 33, 1, 1, -6, -6, -6, -6},
    {"short src step, not a multiple of 4", false, false, false, 4, 4, -3, 0, 33, 1, 1, -14, -14,
     -14, -14},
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
    {"mask 0", false, false, false, 4, 4, 0, 0, 0, 1, 1, -33, -33, -33, -33},
    {"border 15", false, false, false, 4, 4, 0, 0, 44, 15, 1, -5, -5, -5, -5},
    {"border -1", false, false, false, 4, 4, 0, 0, 44, -1, 1, -5, -5, -5, -5},
    {"border 0x101", false, false, false, 8, 6, -44, -44, 44, 0x101, 1, -5, -5, -5, -5},
    // Each check before the later ones: 8 x 6 with steps in bytes.
    {"null before size, border and mask", true, false, false, 0, 6, -44, -44, 44, 5, 1, -8, -8, -8,
     -8},
    {"size before step, border and mask", false, false, false, 0, 6, -2, -44, 44, 5, 1, -6, -6, -6,
     -6},
    {"negative height", false, false, false, 8, -1, -2, -44, 44, 5, 1, -6, -6, -6, -6},
    {"short src step before border and mask", false, false, false, 8, 6, -30, -44, 44, 5, 1, -14,
     -5, -5, -5},
    {"short dst step before border and mask", false, false, false, 8, 6, -44, -28, 44, 5, 1, -14,
     -5, -5, -5},
    {"src step 34 before border and mask", false, false, false, 8, 6, -34, -44, 44, 5, 1, -108, -5,
     -5, -5},
    {"dst step 46 before border and mask", false, false, false, 8, 6, -44, -46, 44, 5, 1, -108, -5,
     -5, -5},
    {"src step 7", false, false, false, 8, 6, -7, -21, 33, 1, 1, -14, -14, -14, -14},
    {"dst step 15", false, false, false, 8, 6, -8, -15, 33, 1, 1, -14, -14, 0, 0},
    {"dst step 7", false, false, false, 8, 6, -8, -7, 33, 1, 1, -14, -14, -14, -14},
    {"odd dst step 21 before border", false, false, false, 8, 6, -11, -21, 44, 5, 1, -14, -108, -5,
     -5},
    {"border 0x110 accepted before mask", false, false, false, 8, 6, -11, -22, 44, 0x110, 1, -14,
     -33, -33, -33},
    {"border before divisor", false, false, false, 8, 6, -11, -11, 44, 5, 0, -14, -14, -5, -5},
    {"divisor before mask", false, false, false, 8, 6, -11, -11, 44, 1, 0, -14, -14, -5, -33},
    {"mask after divisor", false, false, false, 8, 6, -11, -11, 44, 1, 2, -14, -14, -33, -33},
    {"null before divisor", true, false, false, 8, 6, -11, -11, 44, 1, 0, -8, -8, -8, -8},
};

TEST(BorderChecks, OrderAndCodes) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Export& e : exports())
    for (const Bad& c : kCases) {
      const int es = srcSize(e.type), ed = dstSize(e.type);
      // Step 0 with W = 4 gives 16 bytes for a float row and 4 for a byte row. With W = 0 it gives
      // a step of 0, so the rows that expect -8 there also show that the null check comes before
      // size and step.
      const int srcStep = c.srcStep < 0 ? -c.srcStep : (c.W + c.srcStep) * es;
      const int dstStep = c.dstStep < 0 ? -c.dstStep : (c.W + c.dstStep) * ed;
      // The work buffer has a fixed size because query itself refuses many of these arguments. The
      // images are at most 8 x 6 and the limit is one thread, which keeps the need small.
      std::vector<uint8_t> src(4096, 7), dst(4096, 0x5A), buf(1 << 16, 0x33);
      StatusCode want = e.type == Type::F32    ? c.want32f
                        : e.type == Type::U16S ? c.want16s
                        : e.type == Type::U8S  ? c.want8s
                                               : c.want8u;
      // This works because the mask is checked last: -33 means that everything before it passed,
      // so the call succeeds when there is no mask. For divisor 0 with mask 44, the 8s forms keep
      // their -5.
      if (!e.hasMask && want == -33) want = 0;  // the Scharr filters take no mask
      // The source starts 64 bytes into its vector, so that pixels just before the region are
      // readable when an accepted border type takes them from memory.
      const StatusCode got =
          call(e, c.nullSrc ? nullptr : src.data() + 64, srcStep, c.nullDst ? nullptr : dst.data(),
               dstStep, RoiSize{c.W, c.H}, c.mask, c.border, 0.0, c.divisor,
               c.nullBuf ? nullptr : buf.data());
      EXPECT_EQ(got, want) << e.name << ": " << c.what;
      // Accepted calls do write, so the fill patterns are compared for refused calls only. One
      // changed byte means that work began before the checks were finished.
      if (want != 0) {
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 0x5A; }))
            << e.name << ": " << c.what << " wrote";
        EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == 0x33; }))
            << e.name << ": " << c.what << " wrote into the buffer";
      }
    }
}

// BorderInMemory runs as the constant type with all four flags, whatever
// other bits are set: 6, 0x16 and 0xF0 give the same image.
TEST(BorderChecks, BorderInMemoryRewrite) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  for (const Export& e : exports()) {
    // The margin of 2 is more than the single pixel that mask 33 reaches beyond the region. The
    // source stays the same for all three border values.
    Case c(e, 9, 7, 2, 5);
    std::vector<std::vector<uint8_t>> outs;
    for (int border : {6, 0x16, 0xF0}) {
      int size = 0;
      ASSERT_EQ(query(e, {9, 7}, 33, &size), 0);
      std::vector<uint8_t> buf(size);
      ASSERT_EQ(
          call(e, c.roi(), c.srcStep, c.out(), c.dstStep, {9, 7}, 33, border, 200.0, 3, buf.data()),
          0);
      // Keeps a copy of the image, since the next border value writes into the same destination.
      outs.push_back(c.dst.pixels());
    }
    EXPECT_EQ(outs[0], outs[1]) << e.name;
    EXPECT_EQ(outs[0], outs[2]) << e.name;
  }
}

// Looks the export up by its exact name and returns the queried size in bytes.
int q(const char* name, RoiSize roi, int mask) {
  for (const Export& e : exports())
    if (std::strcmp(e.name, name) == 0) {
      int size = -1;
      EXPECT_EQ(query(e, roi, mask, &size), 0) << name;
      return size;
    }
  // An unknown name gives -1, which equals none of the figures, so the comparison in the caller
  // fails.
  return -1;
}

TEST(BorderQueries, WorkedFigures) {
  fakecore::Scope scope;
  struct Figure {
    // The thread limit in force during the query. SobelVert_32f at 100 x 50 needs 10832 bytes with
    // a limit of 1 and 23504 with 2, which is more than double.
    int limit;
    const char* name;
    RoiSize roi;
    int mask, bytes;
  };
  // Exact values, so a change in how a buffer is laid out has to be matched here. The size depends
  // on the filter as well as on type and mask: at 100 x 50 with mask 33, SobelNegVert_8u16s takes
  // 32 bytes more than SobelVert_8u16s. The Scharr rows give mask 0 because it is ignored.
  const Figure figures[] = {
      {1, "SobelHoriz_32f", {1, 1}, 33, 2376},
      {1, "SobelHoriz_8u16s", {1, 1}, 33, 1604},
      {1, "SobelHoriz_8u8s", {1, 1}, 33, 1508},
      {1, "Laplacian_32f", {1, 1}, 33, 4000},
      {1, "Lowpass_8u", {1, 1}, 33, 1572},
      {1, "Laplacian_8u8s", {100, 50}, 33, 12524},
      {1, "Laplacian_8u8s", {100, 50}, 55, 25748},
      {1, "Laplacian_8u16s", {100, 50}, 55, 14516},
      {1, "SobelVert_32f", {100, 50}, 33, 10832},
      {1, "SobelVert_8u16s", {100, 50}, 33, 7508},
      {1, "SobelNegVert_8u16s", {100, 50}, 33, 7540},
      {1, "SobelHorizSecond_8u8s", {100, 50}, 33, 7476},
      {2, "SobelVert_32f", {100, 50}, 33, 23504},
      {4, "ScharrHoriz_32f", {640, 480}, 0, 286816},
      {4, "ScharrHoriz_8u16s", {640, 480}, 0, 360736},
      {4, "ScharrVert_8u16s", {640, 480}, 0, 360992},
      {4, "SobelHoriz_8u16s", {640, 480}, 33, 361120},
  };
  for (const Figure& f : figures) {
    fakecore::setThreadLimit(f.limit);
    EXPECT_EQ(q(f.name, f.roi, f.mask), f.bytes) << f.name << " limit " << f.limit;
  }
}

TEST(BorderQueries, Failures) {
  fakecore::Scope scope;
  for (const Export& e : exports()) {
    int size = 12345;
    EXPECT_EQ(query(e, {4, 4}, 33, nullptr), -8) << e.name;
    EXPECT_EQ(query(e, {0, 4}, 33, &size), -6) << e.name;
    // Both the height and the mask are bad here; -6 shows that the size is checked first.
    EXPECT_EQ(query(e, {4, 0}, 44, &size), -6) << e.name;
    EXPECT_EQ(query(e, {4, 4}, 44, &size), e.hasMask ? -33 : 0) << e.name;
    // A refused query must leave size as it was. The Scharr queries succeed with mask 44 and write
    // their result, so they are left out.
    if (e.hasMask) { EXPECT_EQ(size, 12345) << e.name; }
    // Sizes beyond the int range are refused, and so is the filter call.
    fakecore::setThreadLimit(64);
    // Set again because a Scharr query has just overwritten it.
    size = 12345;
    // The high limit matters here: 2^24 pixels times 64 threads is 2^30, so two bytes for each
    // already reach 2^31, one more than an int can hold.
    EXPECT_EQ(query(e, {1 << 24, 1}, 33, &size), -6) << e.name;
    EXPECT_EQ(size, 12345) << e.name;
    fakecore::setThreadLimit(1);
    // With one thread the width alone has to be large enough: at 2^28 pixels, 8 bytes per pixel
    // reach 2^31.
    EXPECT_EQ(query(e, {1 << 28, 1000}, 55, &size), -6) << e.name;
    EXPECT_EQ(size, 12345) << e.name;
    fakecore::setThreadLimit(64);
    uint8_t px[4] = {}, buf[16] = {};
    // The step of 2^26 bytes is exactly one row of 2^24 floats, so the step check passes and the
    // size has to be the reason for -6. The arrays hold only a few bytes, so the call has to
    // refuse before it touches a pixel.
    EXPECT_EQ(call(e, px, 1 << 26, px, 1 << 26, {1 << 24, 1}, 33, 1, 0.0, 1, buf), -6) << e.name;
    fakecore::setThreadLimit(1);
  }
}

}  // namespace
