// Sub-pixel block copies and clipped windows against the scalar models:
// every form, fractions near 0 and 1 and negative, the row schedules around
// their size thresholds, windows on and beyond every edge of the source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_subpix.h"
#include "tracking/subpix/rect_subpix.h"
#include "tracking/subpix/subpix_weights.h"

namespace {

using pxltest::GuardedImage;

// Compares bytes rather than values, so 0.0 and -0.0 differ and a NaN can match itself. The size
// test comes first, which keeps memcmp inside both vectors.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Selects the entry point from the pixel types at compile time, so the sweeps can be written once.
// Only the 8u16u form takes sf; the other forms drop it. if constexpr is required, since the calls
// for other type pairs would not compile with these pointers.
template <class S, class D>
StatusCode copy(const S* s, int ss, D* d, int ds, RoiSize r, int sf, float dx, float dy) {
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>)
    return pxliCopySubpix_8u_C1R(s, ss, d, ds, r, dx, dy);
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>)
    return pxliCopySubpix_8u16u_C1R_Sfs(s, ss, d, ds, r, sf, dx, dy);
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, float>)
    return pxliCopySubpix_8u32f_C1R(s, ss, d, ds, r, dx, dy);
  if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>)
    return pxliCopySubpix_16u_C1R(s, ss, d, ds, r, dx, dy);
  if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, float>)
    return pxliCopySubpix_16u32f_C1R(s, ss, d, ds, r, dx, dy);
  if constexpr (std::is_same_v<S, float>) return pxliCopySubpix_32f_C1R(s, ss, d, ds, r, dx, dy);
}

// The same selection for the clipped copies. Here the scale factor goes last in the 8u16u call,
// after the range pointers, whereas the block copy takes it before the offsets.
template <class S, class D>
StatusCode inter(const S* s, int ss, RoiSize sr, D* d, int ds, RoiSize w, ImagePointF p,
                 ImagePoint* lo, ImagePoint* hi, int sf) {
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>)
    return pxliCopySubpixIntersect_8u_C1R(s, ss, sr, d, ds, w, p, lo, hi);
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>)
    return pxliCopySubpixIntersect_8u16u_C1R_Sfs(s, ss, sr, d, ds, w, p, lo, hi, sf);
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, float>)
    return pxliCopySubpixIntersect_8u32f_C1R(s, ss, sr, d, ds, w, p, lo, hi);
  if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>)
    return pxliCopySubpixIntersect_16u_C1R(s, ss, sr, d, ds, w, p, lo, hi);
  if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, float>)
    return pxliCopySubpixIntersect_16u32f_C1R(s, ss, sr, d, ds, w, p, lo, hi);
  if constexpr (std::is_same_v<S, float>)
    return pxliCopySubpixIntersect_32f_C1R(s, ss, sr, d, ds, w, p, lo, hi);
}

// Float images get a range on both sides of zero, so the weighted sums meet mixed signs; integer
// images use the helper's own range.
template <class S>
void fill(const GuardedImage<S>& img, uint32_t seed) {
  if constexpr (std::is_same_v<S, float>)
    pxltest::fillRandom(img, seed, -300.0, 300.0);
  else
    pxltest::fillRandom(img, seed);
}

TEST(SubpixWeights, Q14RuleSumsToOneAndMatchesTheExamples) {
  const auto z = pxl::subpix::q14Weights(0, 0);
  // Even at zero fractions w00 is not the full 16384: the other three weights together hold 3, and
  // w00 gives them up to keep the sum.
  EXPECT_EQ(z.w00, 16381);
  EXPECT_EQ(z.w10 + z.w01 + z.w11, 3);
  const auto h = pxl::subpix::q14Weights(8192, 8192);
  // Exact quarters would be 4096 each. The other three come out one higher, and w00 absorbs the
  // difference: 4093 + 3 x 4097 = 16384.
  EXPECT_EQ(h.w00, 4093);
  EXPECT_EQ(h.w10, 4097);
  EXPECT_EQ(h.w01, 4097);
  EXPECT_EQ(h.w11, 4097);
  // The strides sample the square of fractions without a common pattern; the last values reached
  // are 16348 for a and 16383 for b.
  for (int a = 0; a <= 16384; a += 61)
    for (int b = 0; b <= 16384; b += 127) {
      const auto w = pxl::subpix::q14Weights(a, b);
      const auto r = refsub::q14(a, b);
      // The sum is asserted on its own as well as through the reference weights, because a
      // constant image keeps its value only if the weights add up to exactly 16384.
      ASSERT_EQ(w.w00 + w.w10 + w.w01 + w.w11, 16384);
      ASSERT_EQ(w.w00, r.w00);
      ASSERT_EQ(w.w10, r.w10);
      ASSERT_EQ(w.w01, r.w01);
      ASSERT_EQ(w.w11, r.w11);
    }
  // The fraction is taken from the floor, not by truncation: -0.25 lies 0.75 above -1, and 0.75 x
  // 16384 = 12288. Whole offsets give 0.
  EXPECT_EQ(pxl::subpix::q14Fraction(-0.25f), 12288);
  EXPECT_EQ(pxl::subpix::q14Fraction(2.25f), 4096);
  EXPECT_EQ(pxl::subpix::q14Fraction(3.0f), 0);
}

// Only the fraction of an offset matters to the block copy, so 2.25 and -3.75 both mean 0.25. The
// values around 1e-7 put the fraction just above 0 or just below 1, where rounding and lower
// bounds show.
const float kOffsets[] = {0.0f,   0.25f,  2.25f, -0.5f, 0.9999999f, 1e-7f,
                          -1e-7f, -3.75f, 0.5f,  7.0f,  -2.0f};

template <class S, class D>
void copySweep() {
  // The seed advances with each size, so the images differ between sizes yet repeat from run to
  // run.
  uint32_t seed = 11;
  // Every width to 70 (the lanes' four- and eight-column steps, their
  // overlapping last step and the narrow rows), and both sides of the
  // kernels' width and height limits.
  std::vector<int> widths{128, 129};
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  for (int w : widths)
    for (int h : {1, 2, 3, 4, 5, 64, 65}) {
      if (w * h > 5000 && h != 3) continue;
      // The tall blocks run only at widths 1, 8, 15 and so on up to 64, which keeps the sweep
      // short while still meeting 64 x 64 and 64 x 65.
      if (h > 5 && w % 7 != 1) continue;
      // A bilinear sample reads the pixel to the right and the one below, so a w x h block needs a
      // source of (w + 1) x (h + 1). The step leaves one more column of padding.
      GuardedImage<S> src(w + 1, h + 1, 1, (w + 2) * static_cast<int>(sizeof(S)));
      fill(src, seed++);
      const auto sv = src.pixels();
      for (float dx : kOffsets)
        for (float dy : {0.0f, 0.75f, -0.25f, 1e-7f, 0.9999999f}) {
          for (int sf : {0, -7, -8, 3}) {
            // The scale factor is varied only for 16u output. In the 16u to 16u form copy drops
            // it, so the reference has to give the same result whatever sf is.
            if (sf != 0 && !std::is_same_v<D, uint16_t>) continue;
            GuardedImage<D> dst(w, h, 1, (w + 3) * static_cast<int>(sizeof(D)));
            // The extra parentheses are needed: the comma in copy<S, D> would otherwise split the
            // macro's arguments.
            ASSERT_EQ(
                (copy<S, D>(src.data(), src.step(), dst.data(), dst.step(), {w, h}, sf, dx, dy)),
                StatusOk);
            const auto want = refsub::copy<S, D>(sv, w, h, dx, dy, sf);
            // Floats are compared by bits too, so the reference model has to follow the same order
            // of operations and not merely the same formula.
            ASSERT_TRUE(sameBits(dst.pixels(), want))
                << w << "x" << h << " dx " << dx << " dy " << dy << " sf " << sf;
            // Each destination row has three spare pixels after it, which a store running past the
            // block's width would overwrite.
            ASSERT_TRUE(dst.paddingIntact());
          }
        }
    }
}

// One test per form, so a failure names the pixel types at once.
TEST(CopySubpix, Form8u) { copySweep<uint8_t, uint8_t>(); }
TEST(CopySubpix, Form8u16u) { copySweep<uint8_t, uint16_t>(); }
TEST(CopySubpix, Form8u32f) { copySweep<uint8_t, float>(); }
TEST(CopySubpix, Form16u) { copySweep<uint16_t, uint16_t>(); }
TEST(CopySubpix, Form16u32f) { copySweep<uint16_t, float>(); }
TEST(CopySubpix, Form32f) { copySweep<float, float>(); }

TEST(CopySubpix, WorkedValues) {
  // Integer offsets leave 8u images as they are.
  GuardedImage<uint8_t> s(9, 9, 1);
  pxltest::fillRandom(s, 3);
  GuardedImage<uint8_t> d(8, 8, 1);
  // The whole part of an offset does not move the block; the source pointer alone picks the first
  // pixel. With 3 and -1 the result is therefore s itself, not a shifted copy.
  ASSERT_EQ(pxliCopySubpix_8u_C1R(s.data(), 9, d.data(), 8, {8, 8}, 3.0f, -1.0f), StatusOk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(d.at(x, y), s.at(x, y));
  // 8u16u at integer offsets with scale -7: a 0 beside three 255s gives 6.
  uint8_t q[4] = {0, 255, 255, 255};
  uint16_t o = 0;
  // The three neighbours share a weight of 3, so the sum is 3 x 255 = 765. Scale -7 multiplies by
  // 128: 765 x 128 / 16384 = 5.98, which rounds to 6.
  ASSERT_EQ(pxliCopySubpix_8u16u_C1R_Sfs(q, 2, &o, 2, {1, 1}, -7, 0.0f, 0.0f), StatusOk);
  EXPECT_EQ(o, 6);
  // 2.25, -0.5 samples at (c + 0.25, r + 0.5).
  float f[4] = {0, 4, 8, 12}, r = 0;
  // The four floats form a 2 x 2 image, rows {0, 4} and {8, 12}, with value 4x + 8y. Sampling at
  // (0.25, 0.5) gives 1 + 4 = 5.
  ASSERT_EQ(pxliCopySubpix_32f_C1R(f, 8, &r, 4, {1, 1}, 2.25f, -0.5f), StatusOk);
  EXPECT_NEAR(r, 0.25f * 4 + 0.5f * 8, 1e-5f);
}

TEST(CopySubpix, ChecksWriteNothing) {
  std::vector<uint8_t> s(64, 1), d(64, 0x5A);
  auto* s16 = reinterpret_cast<uint16_t*>(s.data());
  auto* d16 = reinterpret_cast<uint16_t*>(d.data());
  auto* d32 = reinterpret_cast<float*>(d.data());
  EXPECT_EQ(pxliCopySubpix_8u_C1R(nullptr, 4, d.data(), 4, {3, 3}, 0, 0), StatusNullPointer);
  EXPECT_EQ(pxliCopySubpix_8u_C1R(s.data(), 4, nullptr, 4, {3, 3}, 0, 0), StatusNullPointer);
  EXPECT_EQ(pxliCopySubpix_8u_C1R(s.data(), 4, d.data(), 4, {0, 3}, 0, 0), StatusBadSize);
  EXPECT_EQ(pxliCopySubpix_8u_C1R(s.data(), 2, d.data(), 4, {3, 3}, 0, 0), StatusBadStep);
  // A 16u row of three pixels takes 6 bytes, so 7 is long enough and only its oddness is at fault.
  // The next call uses 5, which is both too short and odd, and the length is reported first.
  EXPECT_EQ(pxliCopySubpix_8u16u_C1R_Sfs(s.data(), 4, d16, 7, {3, 3}, 0, 0, 0),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliCopySubpix_8u16u_C1R_Sfs(s.data(), 4, d16, 5, {3, 3}, 0, 0, 0),
            StatusBadStep);  // -14 first
  EXPECT_EQ(pxliCopySubpix_8u32f_C1R(s.data(), 4, d32, 14, {3, 3}, 0, 0),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliCopySubpix_16u_C1R(s16, 9, d16, 8, {3, 3}, 0, 0), StatusStepNotElementMultiple);
  EXPECT_EQ(pxliCopySubpix_16u32f_C1R(s16, 9, d32, 12, {3, 3}, 0, 0), StatusStepNotElementMultiple);
  EXPECT_EQ(pxliCopySubpix_32f_C1R(reinterpret_cast<float*>(s.data()), 14, d32, 12, {3, 3}, 0, 0),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliCopySubpix_8u_C1R(s.data(), 5, d.data(), 5, {3, 3}, 0, 0),
            StatusOk);  // odd 8u steps are fine
  // The successful call above writes three rows at step 5, the last byte at index 12, so the check
  // begins after those rows, at 15.
  for (int i = 15; i < 64; ++i) ASSERT_EQ(d[i], 0x5A);
}

// ---- Clipped windows ------------------------------------------------------------

template <class S, class D>
void intersectSweep() {
  uint32_t seed = 21;
  // The sources include a single pixel, a single column and a single row, where no sample has both
  // a right and a lower neighbour. The 21 x 21 window is larger than most of them, so it can hang
  // over opposite edges at once.
  for (RoiSize sr : {RoiSize{1, 1}, RoiSize{1, 9}, RoiSize{9, 1}, RoiSize{12, 10}, RoiSize{40, 33}})
    for (RoiSize win : {RoiSize{1, 1}, RoiSize{5, 5}, RoiSize{7, 4}, RoiSize{21, 21}}) {
      GuardedImage<S> src(sr.width, sr.height, 1, (sr.width + 1) * static_cast<int>(sizeof(S)));
      fill(src, seed++);
      const auto sv = src.pixels();
      // The positions run from wholly left to wholly right of the widest source. 11.0 and 39.0
      // fall exactly on the last columns of the 12 and 40 wide sources, the case where the right
      // neighbour is missing.
      for (float px : {-30.0f, -12.3f, -3.4f, -0.5f, 0.0f, 2.5f, 5.25f, 11.0f, 11.9f, 20.7f, 38.6f,
                       39.0f, 45.1f, 80.0f})
        for (float py : {-25.0f, -1.75f, 0.3f, 4.0f, 9.6f, 31.5f, 33.0f, 60.2f})
          for (int sf : {0, -7, -8}) {
            if (sf != 0 && !std::is_same_v<D, uint16_t>) continue;
            GuardedImage<D> dst(win.width, win.height, 1,
                                (win.width + 2) * static_cast<int>(sizeof(D)));
            // 99 lies beyond the widest window, 21, so a range that the call leaves unwritten
            // cannot pass for a result.
            ImagePoint lo{99, 99}, hi{99, 99};
            ASSERT_EQ((inter<S, D>(src.data(), src.step(), sr, dst.data(), dst.step(), win,
                                   {px, py}, &lo, &hi, sf)),
                      StatusOk);
            refsub::Range range;
            const auto want = refsub::intersect<S, D>(sv, sr.width, sr.height, win.width,
                                                      win.height, {px, py}, range, sf);
            ASSERT_EQ(lo.x, range.lo.x);
            ASSERT_EQ(lo.y, range.lo.y);
            ASSERT_EQ(hi.x, range.hi.x);
            ASSERT_EQ(hi.y, range.hi.y);
            // The whole window is compared, not only the part between lo and hi, because the
            // clipped copy also fills the pixels that fall outside the source.
            ASSERT_TRUE(sameBits(dst.pixels(), want))
                << sr.width << "x" << sr.height << " win " << win.width << "x" << win.height
                << " at " << px << "," << py;
            ASSERT_TRUE(dst.paddingIntact());
          }
    }
}

// Windows of every width to 70 around points inside a wider source, so that
// every interior width meets the lanes.
template <class S, class D>
void intersectWidths() {
  uint32_t seed = 77;
  const RoiSize sr{90, 9};
  GuardedImage<S> src(sr.width, sr.height, 1, (sr.width + 3) * static_cast<int>(sizeof(S)));
  fill(src, seed++);
  const auto sv = src.pixels();
  // With the first two points the columns stay inside the source even at W = 70 (44.3 - 34.5 =
  // 9.8). The third, at 7.7, hangs over the left edge from W = 17 on, and its rows start above the
  // image.
  for (int W = 1; W <= 70; ++W)
    for (ImagePointF p :
         {ImagePointF{44.3f, 4.6f}, ImagePointF{40.0f, 3.0f}, ImagePointF{7.7f, 0.2f}})
      for (int sf : {0, -7, -8}) {
        if (sf != 0 && !std::is_same_v<D, uint16_t>) continue;
        const RoiSize win{W, 5};
        GuardedImage<D> dst(W, 5, 1, (W + 1) * static_cast<int>(sizeof(D)));
        // The ranges are not compared here, only the pixels; intersectSweep checks lo and hi.
        ImagePoint lo, hi;
        ASSERT_EQ(
            (inter<S, D>(src.data(), src.step(), sr, dst.data(), dst.step(), win, p, &lo, &hi, sf)),
            StatusOk);
        refsub::Range range;
        const auto want = refsub::intersect<S, D>(sv, sr.width, sr.height, W, 5, p, range, sf);
        ASSERT_TRUE(sameBits(dst.pixels(), want)) << "width " << W << " at " << p.x;
        // Looks outside the window after each width, since an overlapping or too wide last step
        // would write there.
        ASSERT_TRUE(dst.outsideIntact());
      }
}

TEST(CopySubpixIntersect, EveryWindowWidth) {
  intersectWidths<uint8_t, uint8_t>();
  intersectWidths<uint8_t, uint16_t>();
  intersectWidths<uint8_t, float>();
  intersectWidths<uint16_t, uint16_t>();
  intersectWidths<uint16_t, float>();
  intersectWidths<float, float>();
}

TEST(CopySubpixIntersect, Form8u) { intersectSweep<uint8_t, uint8_t>(); }
TEST(CopySubpixIntersect, Form8u16u) { intersectSweep<uint8_t, uint16_t>(); }
TEST(CopySubpixIntersect, Form8u32f) { intersectSweep<uint8_t, float>(); }
TEST(CopySubpixIntersect, Form16u) { intersectSweep<uint16_t, uint16_t>(); }
TEST(CopySubpixIntersect, Form16u32f) { intersectSweep<uint16_t, float>(); }
TEST(CopySubpixIntersect, Form32f) { intersectSweep<float, float>(); }

TEST(CopySubpixIntersect, RangesAndEdges) {
  GuardedImage<uint8_t> s(10, 8, 1);
  pxltest::fillRandom(s, 8);
  GuardedImage<uint8_t> d(5, 5, 1);
  ImagePoint lo, hi;
  // Inside: the whole window; on the last column: one column short.
  ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 10, {10, 8}, d.data(), 5, {5, 5}, {4.5f, 3.5f},
                                           &lo, &hi),
            0);
  EXPECT_EQ(lo.x, 0);
  EXPECT_EQ(hi.x, 4);
  EXPECT_EQ(hi.y, 4);
  // The window covers columns 5 to 9. Column 9 would need a right neighbour at 10, and although
  // its weight is next to nothing it counts as outside, so hi.x is 3.
  ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 10, {10, 8}, d.data(), 5, {5, 5}, {7.0f, 3.0f},
                                           &lo, &hi),
            0);
  EXPECT_EQ(hi.x, 3);
  // Wholly below and right: the corner pixel everywhere, empty ranges.
  ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 10, {10, 8}, d.data(), 5, {5, 5},
                                           {30.2f, 20.7f}, &lo, &hi),
            0);
  // An empty range has hi = lo - 1. Past the right or lower edge it sits before the window, as 0
  // and -1; past the left edge it sits after it, as 5 and 4.
  EXPECT_EQ(lo.x, 0);
  EXPECT_EQ(hi.x, -1);
  EXPECT_EQ(lo.y, 0);
  EXPECT_EQ(hi.y, -1);
  for (uint8_t v : d.pixels()) ASSERT_EQ(v, s.at(9, 7));
  // Wholly left, rows inside: every row constant.
  ASSERT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 10, {10, 8}, d.data(), 5, {5, 5},
                                           {-20.0f, 3.5f}, &lo, &hi),
            0);
  EXPECT_EQ(lo.x, 5);
  EXPECT_EQ(hi.x, 4);
  // All columns read source column 0, but the rows are still blended vertically. Each pixel is
  // therefore compared with the first one of its row, not with a source pixel.
  for (int y = 0; y < 5; ++y)
    for (int x = 1; x < 5; ++x) ASSERT_EQ(d.at(x, y), d.at(0, y));
  // A constant source gives the constant, and 128 v in the 8u16u form.
  GuardedImage<uint8_t> c(6, 6, 1);
  for (int y = 0; y < 6; ++y) std::memset(c.row(y), 77, 6);
  GuardedImage<uint16_t> w(9, 9, 1);
  // The 9 x 9 window is larger than the 6 x 6 source, so interior and replicated pixels both
  // occur. The weights add up to 16384, which makes the result exactly 77 x 16384 x 128 / 16384 =
  // 9856.
  ASSERT_EQ(pxliCopySubpixIntersect_8u16u_C1R_Sfs(c.data(), 6, {6, 6}, w.data(), 18, {9, 9},
                                                  {1.3f, 4.8f}, &lo, &hi, -7),
            0);
  for (uint16_t v : w.pixels()) ASSERT_EQ(v, 77 * 128);
}

TEST(CopySubpixIntersect, ChecksWriteNothing) {
  std::vector<uint8_t> s(64, 1), d(64, 0x5A);
  ImagePoint lo{9, 9}, hi{9, 9};
  const RoiSize r{4, 4};
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(nullptr, 4, r, d.data(), 4, r, {1, 1}, &lo, &hi),
            StatusNullPointer);
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 4, r, d.data(), 4, r, {1, 1}, nullptr, &hi),
            StatusNullPointer);
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 4, r, d.data(), 4, r, {1, 1}, &lo, nullptr),
            StatusNullPointer);
  // Both the negative step and the zero height are wrong; the size is reported.
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), -4, {4, 0}, d.data(), 4, r, {1, 1}, &lo, &hi),
            StatusBadSize);
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 4, r, d.data(), 4, {0, 4}, {1, 1}, &lo, &hi),
            StatusBadSize);
  EXPECT_EQ(pxliCopySubpixIntersect_8u_C1R(s.data(), 3, r, d.data(), 4, r, {1, 1}, &lo, &hi),
            StatusBadStep);
  EXPECT_EQ(pxliCopySubpixIntersect_16u_C1R(reinterpret_cast<uint16_t*>(s.data()), 9, r,
                                            reinterpret_cast<uint16_t*>(d.data()), 8, r, {1, 1},
                                            &lo, &hi),
            StatusStepNotElementMultiple);
  EXPECT_EQ(
      pxliCopySubpixIntersect_32f_C1R(reinterpret_cast<float*>(s.data()), 16, r,
                                      reinterpret_cast<float*>(d.data()), 18, r, {1, 1}, &lo, &hi),
      StatusStepNotElementMultiple);
  // The range outputs must stay untouched on failure as well. No call in this test succeeds, so
  // all 64 destination bytes are checked.
  EXPECT_EQ(lo.x, 9);
  EXPECT_EQ(hi.y, 9);
  for (uint8_t v : d) ASSERT_EQ(v, 0x5A);
}

}  // namespace

namespace {

// The tracker's window extraction writes exactly the interior that the
// clipped copy reports, with the same values (8u16u), and nothing else.
TEST(RectSubpix, InteriorOfTheClippedWindow) {
  GuardedImage<uint8_t> s(30, 20, 1);
  pxltest::fillRandom(s, 5);
  // The outermost positions put the 9 x 7 window wholly outside: at px = -9 it ends at column -5,
  // at px = 40 it begins at column 36. The ranges are then empty and the extraction has nothing to
  // write.
  for (float px : {-9.0f, -2.3f, 4.5f, 15.25f, 27.8f, 40.0f})
    for (float py : {-1.6f, 3.0f, 10.4f, 18.9f, 35.0f}) {
      // a takes the clipped copy, b the extraction. b is filled with 0xBEEF (48879), which no
      // result can equal, as the largest is 255 x 128 = 32640; a surviving marker thus proves the
      // pixel was not written.
      GuardedImage<uint16_t> a(9, 7, 1), b(9, 7, 1);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) b.at(x, y) = 0xBEEF;
      ImagePoint lo, hi, lo2, hi2;
      ASSERT_EQ(pxliCopySubpixIntersect_8u16u_C1R_Sfs(s.data(), 30, {30, 20}, a.data(), 18, {9, 7},
                                                      {px, py}, &lo, &hi, -7),
                0);
      ASSERT_EQ(ownGetRectSubpix_8u16u_C1R_Sfs(s.data(), 30, {30, 20}, b.data(), 18, {9, 7},
                                               {px, py}, &lo2, &hi2, -7),
                0);
      ASSERT_EQ(lo.x, lo2.x);
      ASSERT_EQ(hi.x, hi2.x);
      ASSERT_EQ(lo.y, lo2.y);
      ASSERT_EQ(hi.y, hi2.y);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
          // Both bounds are inclusive. For an empty range lo exceeds hi, so this is false
          // everywhere and the whole of b must still hold the marker.
          const bool in = x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y;
          ASSERT_EQ(b.at(x, y), in ? a.at(x, y) : 0xBEEF)
              << px << "," << py << " at " << x << "," << y;
        }
    }
  // Float windows: the interior is the block copy at the window's fractions,
  // fy raised to its bound, rows in pairs.
  GuardedImage<float> f(30, 20, 1);
  pxltest::fillRandom(f, 6, 0.0, 100.0);
  GuardedImage<float> w(8, 8, 1);
  ImagePoint lo, hi;
  // The window's first pixel is its centre minus (8 - 1) / 2: 10.5 - 3.5 = 7 and 9.5 - 3.5 = 6.
  // That is why the block copy below starts at row 6, column 7.
  ASSERT_EQ(ownGetRectSubpix_32f_C1R(f.data(), 120, {30, 20}, w.data(), 32, {8, 8}, {10.5f, 9.5f},
                                     &lo, &hi),
            0);
  GuardedImage<float> c(8, 8, 1);
  ASSERT_EQ(pxliCopySubpix_32f_C1R(f.row(6) + 7, 120, c.data(), 32, {8, 8}, 7.0f, 6.0f), 0);
  // Offsets on whole pixels: the copy raises both fractions to 1e-6, the
  // window only fy, so compare with a tolerance.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_NEAR(w.at(x, y), c.at(x, y), 1e-3f);
  EXPECT_EQ(ownGetRectSubpix_16u32f_C1R(nullptr, 2, {1, 1}, w.data(), 32, {8, 8}, {0, 0}, &lo, &hi),
            StatusNullPointer);
  // 121 bytes cover the 120-byte row, so only the multiple-of-4 rule is broken.
  EXPECT_EQ(
      ownGetRectSubpix_32f_C1R(f.data(), 121, {30, 20}, w.data(), 32, {8, 8}, {0, 0}, &lo, &hi),
      StatusStepNotElementMultiple);
}

// The float window extractions at every interior width to 70: the block
// at the window's fractions, fx as it is and fy raised to its bound, rows
// in pairs (16u always; 32f while the interior is at most 64 x 64), and
// nothing written outside the interior.
template <class S>
void rectWidths(float bound) {
  // The source is large enough for the biggest window, 70 x 66, to lie inside it at both points,
  // neighbours included. Every window pixel is therefore interior and can be checked against the
  // formula.
  const RoiSize sr{100, 80};
  GuardedImage<S> src(sr.width, sr.height, 1, (sr.width + 1) * static_cast<int>(sizeof(S)));
  fill(src, 91);
  for (int W = 1; W <= 70; ++W)
    for (int H : {1, 2, 3, 5, 66})
      for (ImagePointF p : {ImagePointF{50.3f, 40.8f}, ImagePointF{50.0f, 40.0f}}) {
        GuardedImage<float> dst(W, H, 1, (W + 2) * 4);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) dst.at(x, y) = -123.0f;
        ImagePoint lo, hi;
        StatusCode r;
        if constexpr (std::is_same_v<S, float>)
          r = ownGetRectSubpix_32f_C1R(src.data(), src.step(), sr, dst.data(), dst.step(), {W, H},
                                       p, &lo, &hi);
        else
          r = ownGetRectSubpix_16u32f_C1R(src.data(), src.step(), sr, dst.data(), dst.step(),
                                          {W, H}, p, &lo, &hi);
        ASSERT_EQ(r, StatusOk);
        ASSERT_TRUE(dst.outsideIntact());
        const float ax = p.x - static_cast<float>(W - 1) * 0.5f,
                    ay = p.y - static_cast<float>(H - 1) * 0.5f;
        // The size is added before the cast and taken off afterwards, so truncation acts as a
        // floor for slightly negative corners too. For W = 4 at 50.3: ax = 48.8, int(52.8) - 4 =
        // 48, leaving fx near 0.8.
        const int ix = static_cast<int>(static_cast<float>(W) + ax) - W,
                  iy = static_cast<int>(static_cast<float>(H) + ay) - H;
        const float fx = ax - static_cast<float>(ix);
        float fy = ay - static_cast<float>(iy);
        // At p.y = 40 an odd H gives fy = 0, and q below divides by fy. Raising fy to the bound
        // keeps q finite; fx needs no bound, as nothing is divided by it.
        if (!(fy >= bound)) fy = bound;
        const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy,
                    w11 = fx * fy, q = (1 - fy) / fy;
        // For 32f the height of 66 and the widths above 64 switch to plain rows, so both schedules
        // are covered; 16u uses pairs at any size.
        const bool pairs = std::is_same_v<S, float> ? (W <= 64 && H <= 64) : true;
        auto f = [&](int c, int r) { return static_cast<float>(src.get(ix + c, iy + r)); };
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            // An odd row's upper source row is the lower one of the row before. Its sum with w01
            // and w11 can be reused, as q x w01 equals w00 and q x w11 equals w10 up to rounding.
            // That rounding shows in a comparison by bits, so the grouping of the sums must stay
            // as written.
            const float v = pairs && y % 2 == 1 ? q * (w01 * f(x, y) + w11 * f(x + 1, y)) +
                                                      (w01 * f(x, y + 1) + w11 * f(x + 1, y + 1))
                                                : (w00 * f(x, y) + w10 * f(x + 1, y)) +
                                                      (w01 * f(x, y + 1) + w11 * f(x + 1, y + 1));
            ASSERT_EQ(std::memcmp(&dst.row(y)[x], &v, 4), 0)
                << W << "x" << H << " at " << x << "," << y;
          }
      }
}

TEST(RectSubpix, FloatWindowsEveryWidth) {
  // The bound for fy depends on the source type, and q makes its value visible in the odd rows, so
  // these arguments must equal the bounds used by the extractions.
  rectWidths<uint16_t>(1e-9f);
  rectWidths<float>(1e-6f);
}

}  // namespace
