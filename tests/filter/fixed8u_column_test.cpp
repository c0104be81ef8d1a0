// Fixed column kernels from 16s rows against the plain reference: every slot
// of the three tables, widths 1 to 70, row counts 1 to 18, both cacheFlag
// values, aligned, unaligned and mixed destination rows, source rows that
// end at a guard page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/align.h"
#include "filter/separable/column8u_kernels.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_fixed8u.h"

namespace {

using namespace pxltest;
using namespace pxltest::fixed8u;

// Source rows, each alone in a buffer whose end is a guard page.
struct RowPool {
  std::vector<std::unique_ptr<GuardedBuffer>> bufs;
  std::vector<int16_t*> rows;
  RowPool(int count, int elems, int lo, int hi, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int i = 0; i < count; ++i) {
      bufs.push_back(std::make_unique<GuardedBuffer>(sizeof(int16_t) * elems));
      auto* r = reinterpret_cast<int16_t*>(bufs.back()->data());
      for (int x = 0; x < elems; ++x) r[x] = static_cast<int16_t>(dist(gen));
      // The extremes of the range appear in every row.
      r[0] = static_cast<int16_t>(hi);
      if (elems > 1) r[elems - 1] = static_cast<int16_t>(lo);
      rows.push_back(r);
    }
  }
  // H + m - 1 pointers in a scrambled order with repeats, as a driver's ring
  // and its repeated border rows give them.
  std::vector<const int16_t*> window(int n, uint32_t seed) const {
    std::vector<const int16_t*> w(n);
    for (int i = 0; i < n; ++i) w[i] = rows[(i * 7 + seed) % rows.size()];
    return w;
  }
};

enum class Layout { Aligned, Mixed, Unaligned };

// A destination of H rows of W elements in guarded memory, filled with a
// marker (or random start values where the kernel adds to them).
template <class T>
struct Dest {
  GuardedBuffer buf;
  T* first;
  int step;  // in elements
  static int stepFor(int W, Layout layout) {
    const int aligned =
        (W * static_cast<int>(sizeof(T)) + 15) / 16 * 16 / sizeof(T) + 16 / sizeof(T);
    return layout == Layout::Mixed ? W + 3 : aligned;
  }
  Dest(int W, int H, Layout layout)
      : buf(sizeof(T) * (static_cast<size_t>(stepFor(W, layout)) * H + 16),
            GuardedBuffer::Tight::Start),
        first(reinterpret_cast<T*>(buf.data()) + (layout == Layout::Unaligned ? 1 : 0)),
        step(stepFor(W, layout)) {
    std::memset(buf.data(), 0x5A, buf.size());
  }
  T* row(int y) const { return first + static_cast<ptrdiff_t>(step) * y; }
  bool inside(const T* p, int W, int H) const {
    const ptrdiff_t i = p - first;
    return i >= 0 && i / step < H && i % step < W;
  }
};

constexpr int kMaxRows = 18;

template <class T>
using Call = std::function<void(const int16_t* const*, T*, int, RoiSize, int cacheFlag)>;
using Expect = std::function<int(int sum, int before)>;

// One call of a kernel for each combination, compared element by element.
template <class T>
void sweep(const ColumnKind& kind, int poolLo, int poolHi, const Call<T>& call,
           const Expect& expect, bool adds, uint32_t seed) {
  const int m = static_cast<int>(kind.coeffs.size());
  for (int W = 1; W <= 70; ++W) {
    const int elems = kind.laplacian ? pxl::alignUp(W, 8) + W : W;
    const RowPool pool(kMaxRows + 4, elems, poolLo, poolHi, seed + W);
    for (Layout layout : {Layout::Aligned, Layout::Mixed, Layout::Unaligned})
      for (int cacheFlag : {0, 1}) {
        const int H = 1 + static_cast<int>(
                              (seed + W * 5 + static_cast<int>(layout) * 3 + cacheFlag) % kMaxRows);
        const auto window = pool.window(H + m - 1, seed + W);
        Dest<T> dst(W, H, layout);
        if (adds) {
          std::mt19937 gen(seed + W);
          std::uniform_int_distribution<int> dist(-10000, 10000);
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) dst.row(y)[x] = static_cast<T>(dist(gen));
        }
        const std::vector<uint8_t> before(dst.buf.data(), dst.buf.data() + dst.buf.size());
        const T* old = reinterpret_cast<const T*>(before.data()) +
                       (dst.first - reinterpret_cast<T*>(dst.buf.data()));
        call(window.data(), dst.first, dst.step, RoiSize{W, H}, cacheFlag);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const int s = columnSum(kind, window.data() + y, x, W);
            const int want = expect(s, old[static_cast<ptrdiff_t>(dst.step) * y + x]);
            ASSERT_EQ(static_cast<int>(dst.row(y)[x]), want)
                << kind.name << " W=" << W << " H=" << H << " y=" << y << " x=" << x
                << " layout=" << static_cast<int>(layout) << " cacheFlag=" << cacheFlag;
          }
        const T* all = reinterpret_cast<const T*>(dst.buf.data());
        const T* was = reinterpret_cast<const T*>(before.data());
        for (size_t i = 0; i < dst.buf.size() / sizeof(T); ++i)
          if (!dst.inside(all + i, W, H)) {
            ASSERT_EQ(all[i], was[i]) << kind.name << " W=" << W << " wrote outside at " << i;
          }
      }
  }
}

// Ranges of the source rows that keep each sum inside 16 bits, as the fixed
// row kernels' outputs do.
int poolLimit(const ColumnKind& kind) {
  if (kind.laplacian) return 5000;
  int total = 0;
  for (int c : kind.coeffs) total += std::abs(c);
  return 30000 / total;
}

TEST(FixedColumn8u16s, EverySlotMatchesReference) {
  for (int slot = 0; slot < 13; ++slot) {
    const ColumnKind kind = columnKind16s(slot);
    const bool adds = slot == 8;
    const int lim = adds ? 1000 : poolLimit(kind);
    sweep<int16_t>(
        kind, -lim, lim,
        [&](const int16_t* const* src, int16_t* dst, int step, RoiSize roi, int cacheFlag) {
          owntabColumn_8u16s[slot](src, dst, step, roi, nullptr, cacheFlag);
        },
        [&](int s, int before) { return adds ? static_cast<int16_t>(s + before) : s; }, adds,
        100u * slot);
    if (HasFatalFailure()) return;
  }
}

TEST(FixedColumn8u8s, EverySlotRoundsEveryPixelAlike) {
  const int divisors[] = {1, 2, 3, -4, 7, 100, -1};
  for (int slot = 0; slot < 13; ++slot) {
    const ColumnKind kind = columnKind8s(slot);
    const int divisor = divisors[slot % 7];
    const int lim = poolLimit(kind);
    sweep<int8_t>(
        kind, -lim, lim,
        [&](const int16_t* const* src, int8_t* dst, int step, RoiSize roi, int cacheFlag) {
          owntabColumn_8u8s[slot](src, dst, step, roi, divisor, nullptr, cacheFlag);
        },
        [&](int s, int) { return to8s(s, divisor); }, false, 200u * slot + 7);
    if (HasFatalFailure()) return;
  }
}

TEST(FixedColumn8u, BoxAveragesRoundToNearest) {
  // Source rows are box row sums of 8-bit pixels: 0 .. 765 or 0 .. 1275.
  sweep<uint8_t>(
      columnKind8u(0), 0, 765,
      [](const int16_t* const* src, uint8_t* dst, int step, RoiSize roi, int cacheFlag) {
        owntabColumn_8u[0](src, dst, step, roi, nullptr, cacheFlag);
      },
      [](int s, int) { return avr3(s); }, false, 11);
  sweep<uint8_t>(
      columnKind8u(1), 0, 1275,
      [](const int16_t* const* src, uint8_t* dst, int step, RoiSize roi, int cacheFlag) {
        owntabColumn_8u[1](src, dst, step, roi, nullptr, cacheFlag);
      },
      [](int s, int) { return avr5(s); }, false, 12);
}

// The fixed-point forms equal the rounded quotient for every reachable sum.
TEST(FixedColumn8u, EveryBoxSumGivesItsRoundedAverage) {
  for (int slot : {0, 1}) {
    const int m = slot == 0 ? 3 : 5, maxSum = m * m * 255;
    std::vector<int16_t> zeros(maxSum + 1, 0), sums(maxSum + 1);
    for (int s = 0; s <= maxSum; ++s) sums[s] = static_cast<int16_t>(s);
    std::vector<const int16_t*> rows(m, zeros.data());
    rows[m / 2] = sums.data();
    std::vector<uint8_t> out(maxSum + 1);
    owntabColumn_8u[slot](rows.data(), out.data(), 0, RoiSize{maxSum + 1, 1}, nullptr, 1);
    for (int s = 0; s <= maxSum; ++s)
      ASSERT_EQ(out[s], slot == 0 ? avr3(s) : avr5(s)) << "slot " << slot << " s=" << s;
  }
  EXPECT_EQ(avr3(4), 0);
  EXPECT_EQ(avr3(5), 1);
  EXPECT_EQ(avr3(2295), 255);
  EXPECT_EQ(avr5(25), 1);
  EXPECT_EQ(avr5(6375), 255);
}

TEST(FixedColumn8u8s, HalvesRoundToEvenInEveryColumn) {
  // Rows 0 and 2 of Dx 3x3 hold 0 and 3: 3 / 2 = 1.5 gives 2 everywhere,
  // whatever the block a column falls in, the alignment or cacheFlag.
  for (int W : {1, 7, 20, 37}) {
    std::vector<int16_t> r0(W, 0), r2(W, 3), rn(W, -3);
    for (int shift : {0, 1})
      for (int cacheFlag : {0, 1}) {
        alignas(16) int8_t out[64 + 16];
        const int16_t* up[3] = {r0.data(), nullptr, r2.data()};
        owntabColumn_8u8s[1](up, out + shift, 64, RoiSize{W, 1}, 2, nullptr, cacheFlag);
        for (int x = 0; x < W; ++x) ASSERT_EQ(out[shift + x], 2) << "W=" << W << " x=" << x;
        const int16_t* down[3] = {r0.data(), nullptr, rn.data()};
        owntabColumn_8u8s[1](down, out + shift, 64, RoiSize{W, 1}, 2, nullptr, cacheFlag);
        for (int x = 0; x < W; ++x) ASSERT_EQ(out[shift + x], -2) << "W=" << W << " x=" << x;
      }
  }
}

// Rows a kind does not combine are not read: null pointers stand there.
TEST(FixedColumn8u16s, UnusedRowsAreNotRead) {
  const int W = 37;
  const RowPool pool(5, W, -500, 500, 5);
  struct Case {
    int slot;
    std::vector<int> unused;
  };
  for (const Case& c : {Case{1, {1}}, Case{4, {2}}, Case{6, {1, 3}}}) {
    const ColumnKind kind = columnKind16s(c.slot);
    const int m = static_cast<int>(kind.coeffs.size());
    std::vector<const int16_t*> full(pool.rows.begin(), pool.rows.begin() + m), holes = full;
    for (int u : c.unused) holes[u] = nullptr;
    std::vector<int16_t> out16(W);
    std::vector<int8_t> out8(W);
    owntabColumn_8u16s[c.slot](holes.data(), out16.data(), W, RoiSize{W, 1}, nullptr, 1);
    owntabColumn_8u8s[c.slot](holes.data(), out8.data(), W, RoiSize{W, 1}, 3, nullptr, 0);
    for (int x = 0; x < W; ++x) {
      const int s = columnSum(kind, full.data(), x, W);
      ASSERT_EQ(out16[x], s) << kind.name << " x=" << x;
      ASSERT_EQ(out8[x], to8s(s, 3)) << kind.name << " x=" << x;
    }
  }
}

TEST(FixedColumn8u16s, NoRowsWriteNothing) {
  int16_t out16 = 7;
  int8_t out8 = 7;
  uint8_t out8u = 7;
  for (int slot = 0; slot < 13; ++slot) {
    owntabColumn_8u16s[slot](nullptr, &out16, 1, RoiSize{1, 0}, nullptr, 0);
    owntabColumn_8u8s[slot](nullptr, &out8, 1, RoiSize{1, 0}, 1, nullptr, 0);
  }
  for (int slot = 0; slot < 2; ++slot)
    owntabColumn_8u[slot](nullptr, &out8u, 1, RoiSize{1, 0}, nullptr, 0);
  EXPECT_EQ(out16, 7);
  EXPECT_EQ(out8, 7);
  EXPECT_EQ(out8u, 7);
}

}  // namespace
