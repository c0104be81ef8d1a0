// The row and column kernels paired as the fixed-kernel filters pair them,
// against a direct 2-D convolution: the Laplacian two-part rows, the
// two-pass 5x5 Laplacian, saturation to 8s and 8u at the extremes, and a
// flat image through the box average staying flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/align.h"
#include "filter/separable/column8u_kernels.h"
#include "filter/separable/row8u16s_kernels.h"
#include "support/random_image.h"
#include "support/ref_fixed8u.h"

namespace {

using namespace pxltest::fixed8u;

// Builds small images, sends every image row through a row kernel into its own 16-bit buffer, and
// gives the column kernel a list of pointers to those buffers. The tests then recompute each
// output pixel in plain int arithmetic from tap lists, or take the known flat value, and compare.
// The pointer list must be built for the column kernel's tap count m: entry y + i stands for image
// row y - m / 2 + i, the same row the direct sum reads. Pixels are packed, so row y starts at y *
// W.
struct Image {
  int W, H;
  std::vector<uint8_t> px;
  uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * W + x]; }
};

// Row-filters every image row and lays the rows out as a driver's ring
// would: the rows above and below the image repeat the edge rows.
struct Filtered {
  std::vector<std::vector<int16_t>> rows;  // 16-byte aligned storage per row
  // These point into the heap buffers of `rows`. Returning or moving a Filtered keeps them valid,
  // but a copy would still point at the original's buffers.
  std::vector<const int16_t*> window;      // H + m - 1 pointers
};

Filtered rowPass(const Image& img, int rowSlot, int m, int border, uint8_t bv) {
  Filtered f;
  // Room for the two-part Laplacian row, whose second part starts at alignUp(W, 8) and is W long.
  // For W = 5 that part fills elements 8 to 12 of 24; the other kinds use only the first W.
  const int len = 2 * pxl::alignUp(img.W, 8) + 8;
  f.rows.assign(img.H, std::vector<int16_t>(len));
  // Three bytes per tap beyond the first, 3 * (k - 1), which is 12 for the widest rows of 5 taps.
  uint8_t scratch[12];
  for (int y = 0; y < img.H; ++y) {
    // Each call filters a single row, so the destination list has one entry and the ROI height is
    // 1.
    int16_t* dst[1] = {f.rows[y].data()};
    owntabRow_8u16s[rowSlot](img.px.data() + static_cast<size_t>(y) * img.W, dst, scratch, img.W,
                             rowKinds()[rowSlot].taps.size() / 2, RoiSize{img.W, 1}, border, bv);
  }
  // For H = 4 and m = 5 the eight entries are rows 0, 0, 0, 1, 2, 3, 3, 3. Entry y is thus the
  // topmost row needed for output row y, and no entry is null even when H is smaller than m.
  for (int i = 0; i < img.H + m - 1; ++i)
    f.window.push_back(f.rows[std::clamp(i - m / 2, 0, img.H - 1)].data());
  return f;
}

// sum over the 2-D window of colTap[i] * rowTap[j] * pixel, the rows
// replicated above and below, the columns extended by the row border.
int direct(const Image& img, const std::vector<int>& rowTaps, const std::vector<int>& colTaps,
           int x, int y, int border, uint8_t bv) {
  const int k = static_cast<int>(rowTaps.size()), m = static_cast<int>(colTaps.size());
  int s = 0;
  for (int i = 0; i < m; ++i) {
    // Only the columns follow `border`; rows are clamped for every border type, because rowPass
    // repeats the edge rows whatever the type. Taps are applied unflipped: colTaps[0] weighs the
    // topmost row and rowTaps[0] the leftmost pixel.
    const int yy = std::clamp(y - m / 2 + i, 0, img.H - 1);
    const uint8_t* p = img.px.data() + static_cast<size_t>(yy) * img.W;
    for (int j = 0; j < k; ++j)
      s += colTaps[i] * rowTaps[j] * extPixel(p, x - k / 2 + j, img.W, border, bv);
  }
  return s;
}

// The slots choose the kernels and the taps drive the reference, so an entry is only right when
// both describe the same weights. One colSlot serves both the 16s and the 8s column table, and
// colTaps.size() also sets the window height.
struct Filter {
  const char* name;
  int rowSlot, colSlot;
  std::vector<int> rowTaps, colTaps;
};

// The 16s and 8s filters: row slot, column slot and their taps.
const std::vector<Filter>& filters() {
  // Row slots are shared where only the column differs: SobelVertNeg3 keeps row slot 2 of
  // SobelVert3 and gets its opposite sign from negated column taps.
  static const std::vector<Filter> f = {
      {"SobelHoriz3", 6, 1, {1, 2, 1}, {-1, 0, 1}},
      {"SobelHoriz5", 7, 4, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
      {"SobelCross3", 2, 1, {1, 0, -1}, {-1, 0, 1}},
      {"SobelCross5", 3, 4, {1, 2, 0, -2, -1}, {-1, -2, 0, 2, 1}},
      {"ScharrHoriz", 1, 1, {3, 10, 3}, {-1, 0, 1}},
      {"ScharrVert", 0, 0, {-1, 0, 1}, {3, 10, 3}},
      {"SobelVert3", 2, 2, {1, 0, -1}, {1, 2, 1}},
      {"SobelVertNeg3", 2, 11, {1, 0, -1}, {-1, -2, -1}},
      {"SobelVertNeg5", 3, 12, {1, 2, 0, -2, -1}, {-1, -4, -6, -4, -1}},
      {"SobelHorizSecond3", 6, 5, {1, 2, 1}, {1, -2, 1}},
      {"SobelVertSecond3", 4, 2, {1, -2, 1}, {1, 2, 1}},
      {"SobelHorizSecond5", 7, 6, {1, 4, 6, 4, 1}, {1, 0, -2, 0, 1}},
      {"SobelVertSecond5", 5, 3, {1, 0, -2, 0, 1}, {1, 4, 6, 4, 1}},
  };
  return f;
}

std::vector<Image> images(uint32_t seed) {
  std::vector<Image> out;
  for (auto [W, H] :
       {std::pair{1, 1}, std::pair{5, 4}, std::pair{17, 3}, std::pair{18, 9}, std::pair{45, 6}}) {
    Image random{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H)};
    pxltest::fillRandom(random.px.data(), random.px.size(), seed + W);
    out.push_back(random);
    out.push_back(Image{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H, 255)});
    // A vertical edge: the derivatives' extremes, saturating in 8s.
    Image edge{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H, 0)};
    // For W = 5 columns 2 to 4 become 255. For W = 1 the edge starts at column 0, so that image
    // equals the all-255 one.
    for (int y = 0; y < H; ++y)
      for (int x = W / 2; x < W; ++x) edge.px[static_cast<size_t>(y) * W + x] = 255;
    out.push_back(edge);
  }
  return out;
}

// Types alone, without the 0x40 and 0x80 flags that let a row kernel read real pixels beside the
// row. The images have no margins, so with those flags it would read neighbouring rows or leave
// the buffer.
const int kBorders[] = {0, 1, 2, 3, 4};

TEST(FixedPipeline8u, DerivativesMatchTheDirectConvolution) {
  for (const Image& img : images(3))
    for (const Filter& f : filters())
      for (int border : kBorders)
        for (uint8_t bv : {uint8_t{0}, uint8_t{255}}) {
          const int m = static_cast<int>(f.colTaps.size());
          const Filtered rows = rowPass(img, f.rowSlot, m, border, bv);
          std::vector<int16_t> out16(static_cast<size_t>(img.W) * img.H);
          std::vector<int8_t> out8(out16.size());
          // The destination step counts elements, not bytes: img.W matches the packed y * W + x
          // indexing below. Both column calls read the same filtered rows.
          owntabColumn_8u16s[f.colSlot](rows.window.data(), out16.data(), img.W,
                                        RoiSize{img.W, img.H}, nullptr, 1);
          owntabColumn_8u8s[f.colSlot](rows.window.data(), out8.data(), img.W,
                                       RoiSize{img.W, img.H}, 3, nullptr, 0);
          for (int y = 0; y < img.H; ++y)
            for (int x = 0; x < img.W; ++x) {
              const int s = direct(img, f.rowTaps, f.colTaps, x, y, border, bv);
              const size_t i = static_cast<size_t>(y) * img.W + x;
              // The 16-bit result is compared unclipped. The largest magnitude in the table is 16
              // * 3 * 255 = 12240, from the 5-tap Sobels, so every sum fits.
              ASSERT_EQ(out16[i], s) << f.name << " W=" << img.W << " border=" << border;
              ASSERT_EQ(out8[i], to8s(s, 3)) << f.name << " W=" << img.W << " border=" << border;
            }
        }
}

TEST(FixedPipeline8u, LaplaciansMatchTheDirectConvolution) {
  for (const Image& img : images(4))
    for (int border : kBorders) {
      const uint8_t bv = 200;
      const size_t n = static_cast<size_t>(img.W) * img.H;
      // 3x3: the two-part rows, then 2 (A above + A below) - B.
      const Filtered lap = rowPass(img, 10, 3, border, bv);
      std::vector<int16_t> out3(n);
      std::vector<int8_t> out3s(n);
      // The window is an ordinary three-row one; B lies in the same buffer as A, alignUp(W, 8)
      // elements further on, so both row pass and column kernel depend on that offset.
      owntabColumn_8u16s[7](lap.window.data(), out3.data(), img.W, RoiSize{img.W, img.H}, nullptr,
                            0);
      owntabColumn_8u8s[7](lap.window.data(), out3s.data(), img.W, RoiSize{img.W, img.H}, 1,
                           nullptr, 1);
      // 5x5: Sobel rows with the second difference down, then second
      // difference rows with the Sobel sum added.
      const Filtered p1 = rowPass(img, 7, 5, border, bv), p2 = rowPass(img, 5, 5, border, bv);
      std::vector<int16_t> out5(n);
      owntabColumn_8u16s[6](p1.window.data(), out5.data(), img.W, RoiSize{img.W, img.H}, nullptr,
                            1);
      // Slot 8 adds to what out5 already holds, so the slot 6 pass must run first, with the same
      // step and size.
      owntabColumn_8u16s[8](p2.window.data(), out5.data(), img.W, RoiSize{img.W, img.H}, nullptr,
                            0);
      for (int y = 0; y < img.H; ++y)
        for (int x = 0; x < img.W; ++x) {
          const size_t i = static_cast<size_t>(y) * img.W + x;
          // A is left + right and B is 8 times the centre, giving weight 2 on the corners, -8 in
          // the middle and 0 elsewhere. A flat image of v yields 8v - 8v = 0.
          const int s3 = 2 * direct(img, {1, 0, 1}, {1, 0, 1}, x, y, border, bv) - 8 * img.at(x, y);
          // The two separable parts add up to weight -24 at the centre (6 * -2 twice) and 2 at
          // each corner.
          const int s5 = direct(img, {1, 4, 6, 4, 1}, {1, 0, -2, 0, 1}, x, y, border, bv) +
                         direct(img, {1, 0, -2, 0, 1}, {1, 4, 6, 4, 1}, x, y, border, bv);
          ASSERT_EQ(out3[i], s3) << "W=" << img.W << " border=" << border;
          ASSERT_EQ(out3s[i], to8s(s3, 1)) << "W=" << img.W << " border=" << border;
          ASSERT_EQ(out5[i], s5) << "W=" << img.W << " border=" << border;
        }
    }
}

TEST(FixedPipeline8u, BoxAverageKeepsFlatImagesFlat) {
  for (int v : {0, 1, 2, 127, 128, 254, 255})
    for (auto [W, H] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{16, 2}, std::pair{40, 5}})
      for (int border : kBorders)
        for (int slot : {0, 1}) {
          const Image img{
              W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H, static_cast<uint8_t>(v))};
          const int m = slot == 0 ? 3 : 5;
          // The border value is v as well, so a constant border keeps the windows flat: the sums
          // are 9v or 25v, and the average has to return exactly v.
          const Filtered rows = rowPass(img, slot == 0 ? 8 : 9, m, border, static_cast<uint8_t>(v));
          std::vector<uint8_t> out(static_cast<size_t>(W) * H);
          owntabColumn_8u[slot](rows.window.data(), out.data(), W, RoiSize{W, H}, nullptr, 0);
          for (uint8_t o : out) ASSERT_EQ(o, v) << "slot " << slot << " W=" << W;
        }
}

TEST(FixedPipeline8u, BoxAverageMatchesTheRoundedMean) {
  for (const Image& img : images(5))
    for (int border : kBorders)
      for (int slot : {0, 1}) {
        const int m = slot == 0 ? 3 : 5;
        const std::vector<int> ones(m, 1);
        const Filtered rows = rowPass(img, slot == 0 ? 8 : 9, m, border, 31);
        std::vector<uint8_t> out(static_cast<size_t>(img.W) * img.H);
        owntabColumn_8u[slot](rows.window.data(), out.data(), img.W, RoiSize{img.W, img.H}, nullptr,
                              1);
        for (int y = 0; y < img.H; ++y)
          for (int x = 0; x < img.W; ++x) {
            // With all taps 1 this is the plain window sum. A 1x1 image of 255 with constant
            // border 31 gives three equal rows of 31 + 255 + 31, so s = 951 for the 3x3 box.
            const int s = direct(img, ones, ones, x, y, border, 31);
            ASSERT_EQ(out[static_cast<size_t>(y) * img.W + x], slot == 0 ? avr3(s) : avr5(s));
          }
      }
}

}  // namespace
