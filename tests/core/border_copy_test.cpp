// Constant- and replicate-border copies against pixel-by-pixel references:
// borders wider than the image, one-pixel images, every channel count, odd
// steps, guarded images, in place against out of place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/border_copy.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_core_border.h"

namespace {

using pxlref::BorderPlace;
using pxltest::GuardedImage;

// Byte images (px bytes a pixel) standing for images of any element type.
struct Frame {
  // Sizes and border widths are in pixels; the sweeps multiply the horizontal ones by px to get
  // bytes.
  int width, height, top, left, right, bottom;
};

// Builds 9 * 2 * 4 * 7 = 504 frames. The widths include values on both sides of 8 and just above
// 16 and 32, and the borders mix absent, one-sided, equal and unequal ones.
std::vector<Frame> frames() {
  std::vector<Frame> v;
  for (int w : {1, 2, 3, 7, 8, 9, 17, 33, 70})
    for (int h : {1, 3})
      for (auto [top, bottom] : {std::pair{0, 0}, {1, 1}, {0, 2}, {4, 0}})
        for (auto [left, right] :
             {std::pair{0, 0}, {1, 1}, {8, 8}, {9, 0}, {0, 9}, {3, 40}, {25, 2}})
          v.push_back({w, h, top, left, right, bottom});
  return v;
}

// Runs `call` on every frame and compares it with the reference built from the same source. Images
// are declared as px * width single bytes, so one sweep serves any element type; `call` casts the
// pointers back.
template <class Call>
void sweepBorder(int px, int stepPad, bool replicate, Call call) {
  // The reference gets the constant as raw bytes; each caller must build its typed value from the
  // same leading bytes.
  const uint8_t value[16] = {0xA1, 0xB2, 0xC3, 0xD4};
  for (const Frame& f : frames()) {
    const BorderPlace b{f.width, f.height, f.left + f.width + f.right, f.top + f.height + f.bottom,
                        f.top,   f.left};
    // The two steps always differ, here by at least 2 bytes, so a copy that mixed them up would
    // not match.
    const int srcStep = f.width * px + stepPad, dstStep = b.dstWidth * px + stepPad + 2;
    GuardedImage<uint8_t> src(f.width * px, f.height, 1, srcStep),
        dst(b.dstWidth * px, b.dstHeight, 1, dstStep);
    // The seed comes from the frame, so source contents vary between frames.
    pxltest::fillRandom(src, f.width * 31 + f.left);
    GuardedImage<uint8_t> expected(b.dstWidth * px, b.dstHeight, 1, dstStep);
    if (replicate)
      pxlref::replicateBorder(src.data(), srcStep, expected.data(), dstStep, b, px);
    else
      pxlref::constBorder(src.data(), srcStep, expected.data(), dstStep, b, px, value);
    ASSERT_EQ(StatusOk, call(src.data(), srcStep, RoiSize{f.width, f.height}, dst.data(), dstStep,
                             RoiSize{b.dstWidth, b.dstHeight}, f.top, f.left, value));
    ASSERT_EQ(expected.pixels(), dst.pixels())
        << "px=" << px << " w=" << f.width << " h=" << f.height << " top=" << f.top
        << " left=" << f.left << " right=" << f.right << " bottom=" << f.bottom;
    // The pixel comparison covers the image area only; this one catches writes into the bytes
    // between the end of a row and the next step.
    ASSERT_TRUE(dst.paddingIntact());
  }
}

TEST(ConstBorderCopy, MatchesTheDefinition) {
  sweepBorder(1, 3, false,
              [](const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, int t, int l,
                 const uint8_t* v) {
                return pxliCopyConstBorder_8u_C1R(s, ss, sr, d, ds, dr, t, l, v[0]);
              });
  // An even and an odd padding: with 5, the rows of 16-bit pixels start at odd addresses every
  // other row, and the call must still succeed.
  for (int pad : {2, 5}) {
    sweepBorder(2, pad, false,
                [](const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, int t,
                   int l, const uint8_t* v) {
                  int16_t value;
                  // Copying the bytes gives the typed constant the same memory image as the
                  // reference's, whatever the byte order.
                  std::memcpy(&value, v, 2);
                  return pxliCopyConstBorder_16s_C1R(reinterpret_cast<const int16_t*>(s), ss, sr,
                                                     reinterpret_cast<int16_t*>(d), ds, dr, t, l,
                                                     value);
                });
  }
}

TEST(ConstBorderCopy, UnsignedAndSignedSixteenBitAgree) {
  // The 5 x 4 source sits at top 2, left 1 in a 9 x 7 destination, which leaves 3 columns on the
  // right and 1 row below.
  GuardedImage<uint16_t> src(5, 4), a(9, 7), b(9, 7);
  pxltest::fillRandom(src, 8);
  ASSERT_EQ(StatusOk, pxliCopyConstBorder_16u_C1R(src.data(), src.step(), {5, 4}, a.data(),
                                                  a.step(), {9, 7}, 2, 1, 65535));
  // -1 and 65535 share the bit pattern 0xFFFF, so both calls must produce identical bits.
  ASSERT_EQ(StatusOk, pxliCopyConstBorder_16s_C1R(
                          reinterpret_cast<const int16_t*>(src.data()), src.step(), {5, 4},
                          reinterpret_cast<int16_t*>(b.data()), b.step(), {9, 7}, 2, 1, -1));
  EXPECT_EQ(a.pixels(), b.pixels());
  EXPECT_EQ(65535, a.at(0, 0));
  // at() takes the column first: the source origin lands at column left = 1, row top = 2.
  EXPECT_EQ(src.at(0, 0), a.at(1, 2));
}

// Pointers, then steps (before sizes), then sizes and placement, with sums
// that cannot wrap; nothing is written on failure.
TEST(ConstBorderCopy, ArgumentChecks) {
  GuardedImage<uint8_t> src(4, 4), dst(6, 6);
  // A known fill over all 6 * 6 bytes, so that the final loop can detect any write by a refused
  // call.
  std::memset(dst.data(), 0x77, 36);
  const auto call = [&](const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, int t,
                        int l) {
    return pxliCopyConstBorder_8u_C1R(s, ss, sr, d, ds, dr, t, l, 1);
  };
  // The zero step is wrong as well, so this also fixes that pointers are tested first.
  EXPECT_EQ(StatusNullPointer, call(nullptr, 0, {4, 4}, dst.data(), 6, {6, 6}, 1, 1));
  EXPECT_EQ(StatusNullPointer, call(src.data(), 4, {4, 4}, nullptr, 6, {6, 6}, 1, 1));
  // This call and the next each pair a bad step with a bad placement or size, and the step must be
  // the one reported.
  EXPECT_EQ(StatusBadStep, call(src.data(), 0, {4, 4}, dst.data(), 6, {6, 6}, -1, 1));
  EXPECT_EQ(StatusBadStep, call(src.data(), 4, {0, 4}, dst.data(), -6, {6, 6}, 1, 1));
  // Each entry breaks one rule: a negative offset, a destination too small for offset plus source
  // (1 + 4 > 4), an empty or negative size, or an extent near INT32_MAX, where a 32-bit sum such
  // as 1 + INT32_MAX would overflow.
  const struct {
    RoiSize s, d;
    int t, l;
  } bad[] = {
      {{4, 4}, {6, 6}, -1, 1},        {{4, 4}, {6, 6}, 1, -1},
      {{4, 4}, {4, 6}, 1, 1},         {{4, 4}, {6, 4}, 1, 1},
      {{0, 4}, {6, 6}, 1, 1},         {{4, 0}, {6, 6}, 1, 1},
      {{4, 4}, {0, 6}, 0, 0},         {{4, 4}, {6, -6}, 0, 0},
      {{INT32_MAX, 4}, {6, 6}, 1, 1}, {{4, INT32_MAX}, {6, 6}, 1, 1},
      {{4, 4}, {6, 6}, 0, INT32_MAX},
  };
  for (const auto& c : bad)
    EXPECT_EQ(StatusBadSize, call(src.data(), 4, c.s, dst.data(), 6, c.d, c.t, c.l));
  for (int i = 0; i < 36; ++i) ASSERT_EQ(0x77, dst.data()[i]);
}

// Adapts a typed replicate function to the byte-based signature of the sweep and drops the
// constant, which replication has no use for.
template <class T, int C>
auto replicateCall(StatusCode (*fn)(const T*, int, RoiSize, T*, int, RoiSize, int, int)) {
  return [fn](const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, int t, int l,
              const uint8_t*) {
    return fn(reinterpret_cast<const T*>(s), ss, sr, reinterpret_cast<T*>(d), ds, dr, t, l);
  };
}

TEST(ReplicateBorderCopy, MatchesTheDefinitionForEveryPixelSize) {
  sweepBorder(1, 3, true, replicateCall<uint8_t, 1>(pxliCopyReplicateBorder_8u_C1R));
  sweepBorder(3, 1, true, replicateCall<uint8_t, 3>(pxliCopyReplicateBorder_8u_C3R));
  sweepBorder(4, 5, true, replicateCall<uint8_t, 4>(pxliCopyReplicateBorder_8u_C4R));
  // The destination padding is 2 bytes more than the source's, so in the 32-bit sweeps the
  // destination step is not a multiple of 4 and must still be accepted.
  sweepBorder(4, 4, true, replicateCall<int32_t, 1>(pxliCopyReplicateBorder_32s_C1R));
  sweepBorder(12, 8, true, replicateCall<int32_t, 3>(pxliCopyReplicateBorder_32s_C3R));
  sweepBorder(16, 12, true, replicateCall<int32_t, 4>(pxliCopyReplicateBorder_32s_C4R));
}

// In place: the image holds the source region at (left, top) and garbage
// around it; afterwards it equals the out-of-place result, and with no
// border nothing changes.
template <class T, int C>
void inPlaceAgrees(StatusCode (*outOfPlace)(const T*, int, RoiSize, T*, int, RoiSize, int, int),
                   StatusCode (*inPlace)(T*, int, RoiSize, RoiSize, int, int)) {
  // Bytes per pixel; as in the sweeps, the images are laid out in bytes.
  const int px = C * sizeof(T);
  for (const Frame& f : frames()) {
    const int dw = f.left + f.width + f.right, dh = f.top + f.height + f.bottom;
    // Row padding of 4, 8 or 12 bytes depending on the width, so the step stays a multiple of the
    // 4-byte element: width 7 gives 8.
    const int step = dw * px + 4 * ((f.width % 3) + 1);
    GuardedImage<uint8_t> src(f.width * px, f.height), img(dw * px, dh, 1, step),
        expected(dw * px, dh, 1, step);
    pxltest::fillRandom(src, f.width + 7 * f.top);
    // A different fill from the source's, so a border pixel left unwritten shows up as a mismatch.
    pxltest::fillRandom(img, f.left + 3);
    for (int y = 0; y < f.height; ++y)
      std::memcpy(img.row(f.top + y) + f.left * px, src.row(y), static_cast<size_t>(f.width) * px);
    ASSERT_EQ(StatusOk,
              outOfPlace(reinterpret_cast<const T*>(src.data()), src.step(), {f.width, f.height},
                         reinterpret_cast<T*>(expected.data()), step, {dw, dh}, f.top, f.left));
    // The in-place call takes the address of the region, not of the image, and has to reach back
    // `top` rows and `left` pixels to fill the border.
    T* inner = reinterpret_cast<T*>(img.row(f.top) + f.left * px);
    ASSERT_EQ(StatusOk, inPlace(inner, step, {f.width, f.height}, {dw, dh}, f.top, f.left));
    ASSERT_EQ(expected.pixels(), img.pixels())
        << "px=" << px << " w=" << f.width << " h=" << f.height << " top=" << f.top
        << " left=" << f.left;
    ASSERT_TRUE(img.paddingIntact());
    // No border at all: nothing is written.
    ASSERT_EQ(StatusOk, inPlace(reinterpret_cast<T*>(img.data()), step, {dw, dh}, {dw, dh}, 0, 0));
    // The whole bordered image was passed as its own region, so it must still equal the earlier
    // result.
    ASSERT_EQ(expected.pixels(), img.pixels());
  }
}

// The out-of-place functions serve as the expected result here; the sweep above checks the same
// six against the reference.
TEST(ReplicateBorderCopy, InPlaceMatchesOutOfPlace) {
  inPlaceAgrees<uint8_t, 1>(pxliCopyReplicateBorder_8u_C1R, pxliCopyReplicateBorder_8u_C1IR);
  inPlaceAgrees<uint8_t, 3>(pxliCopyReplicateBorder_8u_C3R, pxliCopyReplicateBorder_8u_C3IR);
  inPlaceAgrees<uint8_t, 4>(pxliCopyReplicateBorder_8u_C4R, pxliCopyReplicateBorder_8u_C4IR);
  inPlaceAgrees<int32_t, 1>(pxliCopyReplicateBorder_32s_C1R, pxliCopyReplicateBorder_32s_C1IR);
  inPlaceAgrees<int32_t, 3>(pxliCopyReplicateBorder_32s_C3R, pxliCopyReplicateBorder_32s_C3IR);
  inPlaceAgrees<int32_t, 4>(pxliCopyReplicateBorder_32s_C4R, pxliCopyReplicateBorder_32s_C4IR);
}

// In place with top = left = 0 writes only right of and below the region;
// with no right and bottom border only left of and above it.
TEST(ReplicateBorderCopy, InPlaceWritesOnlyAroundTheRegion) {
  GuardedImage<uint8_t> img(10, 8);
  // The fill 0xEE is 238, while the largest region value is 45, so an unfilled border pixel cannot
  // pass for a correct one.
  std::memset(img.data(), 0xEE, 80);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) img.at(x, y) = static_cast<uint8_t>(10 * y + x);
  // With zero offsets the region starts at the image origin, leaving 4 columns on the right and 3
  // rows below. The expected value clamps the coordinates to the region: (9, 7) takes (5, 4),
  // which is 45.
  ASSERT_EQ(StatusOk, pxliCopyReplicateBorder_8u_C1IR(img.data(), 10, {6, 5}, {10, 8}, 0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(10 * std::min(y, 4) + std::min(x, 5), img.at(x, y)) << x << "," << y;
  GuardedImage<float> f(7, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) f.at(x, y) = -0.0f;
  // A NaN with a payload, surrounded by negative zeros, shows whether pixels are moved as bits; it
  // is the region's first pixel and so the source of the upper-left border.
  const uint32_t nanBits = 0x7FC0ABCDu;
  std::memcpy(&f.at(3, 2), &nanBits, 4);
  // The region at column 3, row 2 ends exactly at the image edge (3 + 4 = 7, 2 + 4 = 6), so there
  // is border only on the left and above.
  ASSERT_EQ(StatusOk, pxliCopyReplicateBorder_32s_C1IR(reinterpret_cast<int32_t*>(&f.at(3, 2)),
                                                       f.step(), {4, 4}, {7, 6}, 2, 3));
  uint32_t corner;
  // Compared as an integer, because a NaN is unequal even to itself and a float comparison would
  // not see the payload.
  std::memcpy(&corner, &f.at(0, 0), 4);
  EXPECT_EQ(nanBits, corner);
}

TEST(ReplicateBorderCopy, ArgumentChecks) {
  GuardedImage<uint8_t> src(4, 4, 3), dst(6, 6, 3);
  // 6 * 6 pixels of 3 channels make 108 bytes.
  std::memset(dst.data(), 0x77, 108);
  EXPECT_EQ(StatusNullPointer,
            pxliCopyReplicateBorder_8u_C3R(nullptr, 0, {4, 4}, dst.data(), 18, {6, 6}, 1, 1));
  EXPECT_EQ(StatusNullPointer, pxliCopyReplicateBorder_32s_C1IR(nullptr, 0, {4, 4}, {6, 6}, 1, 1));
  // The negative top offset is also invalid, so these two calls fix that the step is reported
  // before the placement.
  EXPECT_EQ(StatusBadStep,
            pxliCopyReplicateBorder_8u_C3R(src.data(), 12, {4, 4}, dst.data(), 0, {6, 6}, -1, 1));
  EXPECT_EQ(StatusBadStep, pxliCopyReplicateBorder_8u_C3IR(dst.data(), 0, {4, 4}, {6, 6}, -1, 1));
  EXPECT_EQ(StatusBadSize,
            pxliCopyReplicateBorder_8u_C3R(src.data(), 12, {4, 4}, dst.data(), 18, {4, 6}, 1, 1));
  // Byte 21 is 18 + 3, the pixel at row 1, column 1, matching the offsets passed; the height is at
  // fault, since 1 + 4 exceeds 4.
  EXPECT_EQ(StatusBadSize,
            pxliCopyReplicateBorder_8u_C3IR(dst.data() + 21, 18, {4, 4}, {6, 4}, 1, 1));
  EXPECT_EQ(StatusBadSize, pxliCopyReplicateBorder_8u_C3IR(dst.data(), 18, {4, 4}, {6, 6}, 0, -1));
  // Adding the region height to this top offset would overflow 32 bits, and the call must still
  // report the size.
  EXPECT_EQ(StatusBadSize,
            pxliCopyReplicateBorder_8u_C4IR(dst.data(), 18, {4, 4}, {6, 6}, INT32_MAX, 0));
  for (int i = 0; i < 108; ++i) ASSERT_EQ(0x77, dst.data()[i]);
}

}  // namespace
