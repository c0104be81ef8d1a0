// Every kind, border type and flag pair, widths 1 to 70 (both sides of the
// 32/33 switch between the per-pixel path and the whole-image kernels),
// unaligned and 16-byte aligned rows, against the scalar references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "filter/fused_band.h"
#include "support/ref_fused.h"

namespace {

using fusedtest::Band;
using fusedtest::bufferOf;
using fusedtest::Layout;
using reffused::kKinds;

constexpr Layout kLayouts[] = {Layout::Bare, Layout::Margins, Layout::Aligned};
// Both flag bits in all four combinations. They are ORed onto the border type, which stays in the
// low four bits, so 0xC3 is type 3 with both flags.
constexpr int kFlags[] = {0, 0x40, 0x80, 0xC0};
// With these heights bufferOf(H - 1) and bufferOf(H) are together checked for every argument from
// 0 to 3.
constexpr int kHeights[] = {1, 2, 3};

std::string where(int W, int H, Layout layout, int kind, int border, int cacheFlag) {
  char text[160];
  std::snprintf(text, sizeof text, "W=%d H=%d layout=%d kind=%s border=0x%x cacheFlag=%d", W, H,
                static_cast<int>(layout), kKinds[kind].name, border, cacheFlag);
  return text;
}

// Calls fn(band, border) for every band shape and border type the layout
// can serve (flags need the neighbours in memory).
template <class S, class Fn>
void forEveryBand(double lo, double hi, bool integers, Fn fn) {
  // The seed advances once per band, so a run is reproducible and all borders and kinds of one
  // band share one image. fn sees the seed after the increment: the band filled with seed 1 is
  // reported with 2.
  uint32_t seed = 1;
  for (int W = 1; W <= 70; ++W)
    for (int H : kHeights)
      for (Layout layout : kLayouts) {
        Band<S> band(W, H, layout);
        // A failed ASSERT only returns from this function, which ends the sweep. That return is
        // also why the function must be void.
        if (layout == Layout::Aligned) { ASSERT_TRUE(band.destinationAligned()); }
        band.fillRandom(seed++, lo, hi, integers);
        for (int flags : kFlags) {
          if (flags && !band.hasNeighbours()) continue;
          // A false result from fn abandons the whole sweep, not just this band.
          for (int type = 0; type <= 4; ++type)
            if (!fn(band, layout, type | flags, seed)) return;
        }
      }
}

TEST(FusedKernels8u16s, ExactAndEqualToTwoPassEverywhere) {
  int failures = 0;
  forEveryBand<uint8_t>(
      0, 256, true, [&](Band<uint8_t>& band, Layout layout, int border, uint32_t seed) {
        const int W = band.W(), H = band.H();
        // The product wraps modulo 256: seed 7 gives 259, stored as 3. Since 37 is odd, 256
        // consecutive seeds reach every byte value.
        const uint8_t value = static_cast<uint8_t>(seed * 37);
        const auto ext = band.extended(border, value, reffused::extendRow<uint8_t>);
        for (int kind = 0; kind < 8; ++kind) {
          const auto direct = reffused::direct8u(ext, kKinds[kind]);
          const auto twoPass = reffused::twoPass8u(ext, kKinds[kind]);
          // Row 0 of the reference's intermediate rows lies above the first destination row and is
          // handed to the kernel as input. The rows are thus offset by one, and a call over H rows
          // must end with rows H and H + 1.
          const std::vector<int16_t> above(twoPass.rows[0].begin(), twoPass.rows[0].end());
          for (int cacheFlag : {1, 0}) {
            const auto rows = band.run(kind, border, value, cacheFlag, above, seed);
            const std::string at = where(W, H, layout, kind, border, cacheFlag);
            // The returned pointers are checked before their contents. The loops below run only
            // while ok holds, so a wrong pointer is never read through.
            bool ok = rows[0] == band.buf(bufferOf(H - 1)) && rows[1] == band.buf(bufferOf(H)) &&
                      rows[2] == band.buf(2) && band.untouchedOutside();
            for (int y = 0; y < H && ok; ++y)
              for (int x = 0; x < W && ok; ++x)
                ok = band.dstRow(y)[x] == direct[y][x] && direct[y][x] == twoPass.dst[y][x];
            for (int x = 0; x < W && ok; ++x)
              ok = rows[0][x] == twoPass.rows[H][x] && rows[1][x] == twoPass.rows[H + 1][x];
            if (!ok) {
              ADD_FAILURE() << at;
              // Five failing cases are reported and the sweep goes on; the sixth is reported too
              // and then stops it.
              if (++failures > 5) return false;
            }
          }
        }
        return true;
      });
}

// Bit for bit in the single-precision order of the path serving the width.
TEST(FusedKernels32f, BitExactInTheirOrderEverywhere) {
  int failures = 0;
  forEveryBand<float>(
      -1000, 1000, false, [&](Band<float>& band, Layout layout, int border, uint32_t seed) {
        const int W = band.W(), H = band.H();
        // A fractional border value that changes with the band: seed 100 gives 37 - 150 = -113.
        const float value = static_cast<float>(seed % 1000) * 0.37f - 150.0f;
        const auto ext = band.extended(border, value, reffused::extendRow<float>);
        for (int kind = 0; kind < 8; ++kind) {
          const auto ref = reffused::ordered32f(ext, kind);
          const auto rows = band.run(kind, border, value, 1, ref.rows[0], seed);
          bool ok = rows[0] == band.buf(bufferOf(H - 1)) && rows[1] == band.buf(bufferOf(H)) &&
                    rows[2] == band.buf(2) && band.untouchedOutside();
          for (int y = 0; y < H && ok; ++y)
            ok = std::memcmp(band.dstRow(y), ref.dst[y].data(), W * sizeof(float)) == 0;
          // memcmp is stricter than ==, as it also tells -0 from +0. The leading ok keeps
          // unverified row pointers from being read.
          ok = ok && std::memcmp(rows[0], ref.rows[H].data(), W * sizeof(float)) == 0 &&
               std::memcmp(rows[1], ref.rows[H + 1].data(), W * sizeof(float)) == 0;
          if (!ok) {
            ADD_FAILURE() << where(W, H, layout, kind, border, 1);
            if (++failures > 5) return false;
          }
        }
        return true;
      });
}

// Against the plain two-pass route: exact on integer-valued pixels (every
// order is exact there), and within the rounding of the order otherwise.
TEST(FusedKernels32f, TwoPassRoute) {
  for (bool integers : {true, false}) {
    int failures = 0;
    forEveryBand<float>(
        integers ? 0 : -1000, integers ? 256 : 1000, integers,
        [&](Band<float>& band, Layout layout, int border, uint32_t seed) {
          // Returning true skips the case but continues the sweep. Flags 0 and 0x40 with types 0,
          // 1, 3 and 4 remain, 8 of the 20 combinations.
          if (border & 0x80 || (border & 15) == 2) return true;  // fewer cases, same paths
          const int W = band.W(), H = band.H();
          // The border value must be a whole number in the integer pass, or the zero tolerance
          // there would no longer be justified.
          const float value = integers ? 17.0f : 3.25f;
          const auto ext = band.extended(border, value, reffused::extendRow<float>);
          for (int kind = 0; kind < 8; ++kind) {
            const auto ref = reffused::twoPass32f(ext, kKinds[kind]);
            // The incoming row comes from the ordered reference, not the two-pass one, so it
            // carries the rounding of the kernel's own order.
            const auto above = reffused::ordered32f(ext, kind).rows[0];
            band.run(kind, border, value, 1, above, seed);
            bool ok = true;
            for (int y = 0; y < H && ok; ++y)
              for (int x = 0; x < W && ok; ++x) {
                const double got = band.dstRow(y)[x], want = ref.dst[y][x];
                // Five roundings at most on the way to a destination value.
                const double tolerance = integers ? 0.0 : 5 * std::ldexp(ref.magnitude[y][x], -24);
                // A magnitude of 8000 allows 5 x 8000 / 2^24, about 0.0024. With integers the
                // tolerance is 0, so only equality passes, and a NaN fails either way because its
                // comparison is false.
                ok = std::fabs(got - want) <= tolerance;
              }
            if (!ok) {
              ADD_FAILURE() << where(W, H, layout, kind, border, 1) << " integers=" << integers;
              if (++failures > 5) return false;
            }
          }
          return true;
        });
  }
}

}  // namespace
