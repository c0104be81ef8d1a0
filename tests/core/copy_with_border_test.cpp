// The enlarged mirrored copy against the mirror formula: borders wider than
// the image, one-pixel images, both channel counts, every element type,
// padding between source rows that must not matter, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/copy_with_border.h"
#include "core/scratch.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_core_border.h"

namespace {

using pxltest::GuardedImage;

// Runs one form of the copy through fn, which takes the borders as left, right, top, bottom and
// returns a block to be released with pxlsFree. Each case is copied twice with different bytes in
// the row padding, and both results must equal the same reference.
template <class T, int C, class Fn>
void sweep(Fn fn) {
  fakecore::Scope core;
  const int px = C * sizeof(T);
  for (int w : {1, 2, 3, 4, 5, 17})
    for (int h : {1, 2, 3, 6})
      for (auto [l, r, t, b] :
           {std::tuple{0, 0, 0, 0}, {1, 1, 1, 1}, {5, 4, 5, 3}, {2, 0, 0, 7}, {9, 11, 10, 9}}) {
        const int step = w * px + 2 * sizeof(T);
        GuardedImage<T> src(w, h, C, step);
        // The fill stops at the last pixel because the last row is counted without padding: 2 x 3
        // pixels of three bytes have a step of 8, giving 8 * 2 + 6 = 22 bytes.
        pxltest::fillGarbage(src.data(), static_cast<size_t>(step) * (h - 1) + w * px, w * 100 + h);
        const int W = l + w + r, H = t + h + b;
        std::vector<uint8_t> expected(static_cast<size_t>(W) * H * px);
        pxlref::mirrorBorder(reinterpret_cast<const uint8_t*>(src.data()), step, w, h,
                             expected.data(), l, r, t, b, px);
        T* out = fn(src.data(), step, RoiSize{w, h}, l, r, t, b);
        ASSERT_NE(nullptr, out);
        // The reference is packed at W * px bytes a row, so comparing whole blocks also requires
        // the copy to leave no gap between its rows.
        ASSERT_EQ(0, std::memcmp(expected.data(), out, expected.size()))
            << "C=" << C << " w=" << w << " h=" << h << " borders " << l << "," << r << "," << t
            << "," << b;
        pxlsFree(out);
        // Padding between source rows does not matter.
        for (int y = 0; y + 1 < h; ++y)
          std::memset(reinterpret_cast<uint8_t*>(src.row(y)) + w * px, y, 2 * sizeof(T));
        // The reference dates from before the padding was overwritten, so a copy that took in
        // padding bytes would differ here.
        out = fn(src.data(), step, RoiSize{w, h}, l, r, t, b);
        ASSERT_EQ(0, std::memcmp(expected.data(), out, expected.size()));
        pxlsFree(out);
      }
  EXPECT_EQ(0, fakecore::liveBlocks());
}

TEST(CopyWithBorder, MirrorsEveryFormAndSize) {
  sweep<uint8_t, 1>([](const uint8_t* s, int st, RoiSize r, int a, int b, int c, int d) {
    return ownCopyWithBorder_8u_C1R(s, st, r, BorderMirror, 0, a, b, c, d);
  });
  sweep<uint8_t, 3>([](const uint8_t* s, int st, RoiSize r, int a, int b, int c, int d) {
    const uint8_t v[3] = {0, 0, 0};
    return ownCopyWithBorder_8u_C3R(s, st, r, BorderMirror, v, a, b, c, d);
  });
  sweep<uint16_t, 1>([](const uint16_t* s, int st, RoiSize r, int a, int b, int c, int d) {
    return ownCopyWithBorder_16u_C1R(s, st, r, BorderMirror, 0, a, b, c, d);
  });
  sweep<uint16_t, 3>([](const uint16_t* s, int st, RoiSize r, int a, int b, int c, int d) {
    // Mirroring needs no constant, so a null value pointer has to work here; the 8u form above
    // gets a real array.
    return ownCopyWithBorder_16u_C3R(s, st, r, BorderMirror, nullptr, a, b, c, d);
  });
  sweep<float, 1>([](const float* s, int st, RoiSize r, int a, int b, int c, int d) {
    return ownCopyWithBorder_32f_C1R(s, st, r, BorderMirror, 0.0f, a, b, c, d);
  });
  sweep<float, 3>([](const float* s, int st, RoiSize r, int a, int b, int c, int d) {
    return ownCopyWithBorder_32f_C3R(s, st, r, BorderMirror, nullptr, a, b, c, d);
  });
}

// Width 4 with borders 5 and 4: columns 1 2 3 2 1 | 0 1 2 3 | 2 1 0 1 (the
// left border listed from column 0). Height 3 with a top border of 5: rows
// 1 0 1 2 1 above the image, read from the top.
TEST(CopyWithBorder, WorkedBounces) {
  fakecore::Scope core;
  const uint8_t cols[4] = {0, 1, 2, 3};
  uint8_t* out = ownCopyWithBorder_8u_C1R(cols, 4, {4, 1}, BorderMirror, 0, 5, 4, 0, 0);
  ASSERT_NE(nullptr, out);
  // The edge pixel is not repeated, so the pattern for width 4 has a period of 2 * (4 - 1) = 6:
  // column -5 lands on -5 + 6 = 1, and column 7 on 7 - 6 = 1.
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}),
            std::vector<uint8_t>(out, out + 13));
  pxlsFree(out);
  const uint8_t rows[3] = {0, 1, 2};
  out = ownCopyWithBorder_8u_C1R(rows, 1, {1, 3}, BorderMirror, 0, 0, 0, 5, 0);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 2, 1, 0, 1, 2}), std::vector<uint8_t>(out, out + 8));
  pxlsFree(out);
}

// Null for another border type, a negative width, a block beyond the 32-bit
// range (without asking the allocator) and a failing allocation.
TEST(CopyWithBorder, Refusals) {
  fakecore::Scope core;
  const float src[4] = {1, 2, 3, 4};
  EXPECT_EQ(nullptr, ownCopyWithBorder_32f_C1R(src, 8, {2, 2}, BorderReplicate, 0.f, 1, 1, 1, 1));
  EXPECT_EQ(nullptr, ownCopyWithBorder_32f_C1R(src, 8, {2, 2}, BorderMirror, 0.f, -1, 1, 1, 1));
  EXPECT_EQ(nullptr, ownCopyWithBorder_32f_C1R(src, 8, {2, 2}, BorderMirror, 0.f, 1, 1, 1, -3));
  // Each side becomes 1 + 2 * 32768 = 65537 pixels of 12 bytes, about 51.5 billion bytes. In
  // 32-bit arithmetic that product would wrap to 1572876 and look like a reasonable request, so
  // the size has to be formed in a wider type.
  EXPECT_EQ(nullptr, ownCopyWithBorder_32f_C3R(src, 8, {1, 1}, BorderMirror, nullptr, 1 << 15,
                                               1 << 15, 1 << 15, 1 << 15));
  // Here the width alone overflows: 1 + 2 * INT32_MAX is 4294967295, which is -1 in 32 bits.
  EXPECT_EQ(nullptr, ownCopyWithBorder_8u_C1R(reinterpret_cast<const uint8_t*>(src), 8, {1, 1},
                                              BorderMirror, 0, INT32_MAX, INT32_MAX, 0, 0));
  // This count must be read before the next call, whose arguments are valid and which does reach
  // the allocator.
  EXPECT_EQ(0, fakecore::allocationCalls());
  fakecore::failAllocationAfter(0);
  EXPECT_EQ(nullptr, ownCopyWithBorder_32f_C1R(src, 8, {2, 2}, BorderMirror, 0.f, 1, 1, 1, 1));
  EXPECT_EQ(0, fakecore::liveBlocks());
}

}  // namespace
