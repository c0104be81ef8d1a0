// The integer column pipelines (16s, 16s8u, 16s8s, Low_16s) against the
// scalar reference: kernel sizes 1..9, widths 1..70, aligned and unaligned
// source and destination rows, repeated row pointers, divisors 1, 3, -1, 16,
// saturation, the checks and the thread split.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/pipeline_call.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_pipeline_int.h"

namespace {

using pxlref::IntColumn;
using pxltest::GuardedImage;

// Checks the integer column pipelines through ColumnCase, which builds the source rows, pointer
// list, destination and work buffer for one image. run() calls the pass and expectMatches() then
// compares the destination with pxlref::column, so they go in that order. Sweeps cover types,
// sizes, alignments and divisors on one thread, hand-made columns pin rounding, wrapping and
// saturation, and further tests cover the refusals and compare thread teams. The destination type
// D must agree with the IntColumn value, since the call casts the destination by that value alone.
const pipelinetest::ColumnExport& exportOf(IntColumn f, int ch) {
  using pipelinetest::ColumnType;
  return pipelinetest::columnExport(f == IntColumn::To16s  ? ColumnType::S16
                                    : f == IntColumn::To8u ? ColumnType::S16U8
                                    : f == IntColumn::To8s ? ColumnType::S16S8
                                                           : ColumnType::Low16s,
                                    ch);
}

// Uses EXPECT because a function that returns a value cannot use ASSERT; size starts at -1 so that
// a query which stores nothing does not return an indeterminate value.
int queryColumn(IntColumn f, int ch, RoiSize roi, int k) {
  int size = -1;
  EXPECT_EQ(pipelinetest::queryColumn(exportOf(f, ch), roi, k, &size), StatusOk);
  return size;
}

// Source rows in one block (16-byte aligned rows, or shifted by `shift`
// elements), the pointer list repeating the first and last rows like a
// replicate border, and a destination image of D.
template <class D>
struct ColumnCase {
  IntColumn f;
  int W, H, ch, k;
  std::vector<int16_t> block;
  // These point into block, so block must not be resized once the constructor has filled the list.
  std::vector<const int16_t*> rows;
  GuardedImage<D> dst;
  // Sized to exactly what the pass's own query reports for this shape, so a query that answers too
  // little leaves the pass too little room.
  pxltest::GarbageBuffer buffer;
  ColumnCase(IntColumn family, int w, int h, int channels, int kernelSize, int shift, int dstPad,
             uint32_t seed, int lo = -32768, int hi = 32767)
      : f(family),
        W(w),
        H(h),
        ch(channels),
        k(kernelSize),
        dst(w, h, channels, (w * channels + dstPad) * static_cast<int>(sizeof(D))),
        buffer(queryColumn(family, channels, RoiSize{w, h}, kernelSize), seed + 1) {
    // The stride is a multiple of 8 elements, or 16 bytes, so unshifted rows are all aligned; the
    // extra 8 elements hold a shifted row's overhang. A row of 9 elements gets a stride of 24.
    const int n = h + k - 1, stride = (w * ch + 7) / 8 * 8 + 8;
    // Two pointers fewer than n, since the first and last rows are each listed twice. The lower
    // limit of 1 covers a single row with a one-tap kernel.
    const int distinct = std::max(1, n - 2);
    // The 16 extra elements make room for moving the base up to a 16-byte boundary, which takes at
    // most 15 bytes.
    block.resize(static_cast<size_t>(stride) * distinct + 16);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    for (auto& v : block) v = static_cast<int16_t>(dist(gen));
    int16_t* base = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(block.data()) + 15) &
                                               ~uintptr_t{15});
    for (int i = 0; i < n; ++i) {
      // For n = 5 there are three distinct rows, listed as 0, 0, 1, 2, 2.
      const int r = std::min(std::max(i - 1, 0), distinct - 1);
      // Only odd rows are shifted, so with shift 1 a kernel meets aligned and unaligned rows in
      // the same column.
      rows.push_back(base + static_cast<size_t>(stride) * r + (r % 2 ? shift : 0));
    }
  }
  StatusCode run(const int16_t* kn, int divisor) {
    return pipelinetest::callColumn(exportOf(f, ch), rows.data(), dst.data(), dst.step(),
                                    RoiSize{W, H}, kn, k, divisor, buffer.data());
  }
  void expectMatches(const int16_t* kn, int divisor) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W * ch; ++x) {
        // The reference also gets the destination row's address, the row number and the image
        // height, because the exact result depends on position: some columns round and others
        // truncate, and one form needs three rows in the image.
        const int want =
            pxlref::column(f, rows.data() + y, dst.row(y), W * ch, x, kn, k, divisor, y, H);
        // A failed ASSERT leaves only this function; the caller's loops go on with the next case.
        ASSERT_EQ(want, static_cast<int>(dst.row(y)[x]))
            << "family=" << static_cast<int>(f) << " ch=" << ch << " W=" << W << " H=" << H
            << " k=" << k << " divisor=" << divisor << " x=" << x << " y=" << y;
      }
    ASSERT_TRUE(dst.paddingIntact());
  }
};

// Both limits are inclusive, and the same seed gives the same taps again.
std::vector<int16_t> taps(int k, uint32_t seed, int lo, int hi) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(lo, hi);
  std::vector<int16_t> kn(k);
  for (auto& t : kn) t = static_cast<int16_t>(dist(gen));
  return kn;
}

// Small, large and symmetric kernels of each size.
std::vector<std::vector<int16_t>> kernelsOf(int k, uint32_t seed) {
  std::vector<std::vector<int16_t>> out{taps(k, seed, -40, 40), taps(k, seed + 1, -32768, 32767)};
  std::vector<int16_t> sym = taps(k, seed + 2, -6, 6);
  // Copies the first half mirrored onto the second; an odd size keeps its middle tap, and a size
  // of 1 is symmetric already.
  for (int j = 0; j < k / 2; ++j) sym[k - 1 - j] = sym[j];
  out.push_back(sym);
  return out;
}

template <class D>
void sweep(IntColumn f, int ch) {
  fakecore::Scope core;
  // One thread means one stripe, so a mismatch here comes from the kernels and not from how rows
  // are split.
  fakecore::setThreadLimit(1);
  for (int k : {1, 2, 3, 4, 5, 9})
    for (const auto& kn : kernelsOf(k, 17u * k))
      for (int W = 1; W <= 70; W += (ch == 3 ? 3 : 1))
        for (int shift : {0, 1})
          for (int dstPad : {0, 8, 1}) {
            // Small samples keep the Low sums inside 16 bits for the small kernels.
            const bool small = f == IntColumn::Low && (W % 2);
            ColumnCase<D> c(f, W, 3, ch, k, shift, dstPad, 101u * W + k + shift,
                            small ? -500 : -32768, small ? 500 : 32767);
            // The same case runs for all four divisors; each run overwrites the whole image, so it
            // needs no clearing in between.
            for (int divisor : {1, 3, -1, 16}) {
              ASSERT_EQ(c.run(kn.data(), divisor), StatusOk);
              c.expectMatches(kn.data(), divisor);
            }
          }
}

// In each of these calls the template argument has to be the element type that the enum value
// stands for; a mismatch would compile and write elements of the wrong size.
TEST(PipelineColumnInt, To16sOneChannel) { sweep<int16_t>(IntColumn::To16s, 1); }
TEST(PipelineColumnInt, To16sThreeChannels) { sweep<int16_t>(IntColumn::To16s, 3); }
TEST(PipelineColumnInt, To8uOneChannel) { sweep<uint8_t>(IntColumn::To8u, 1); }
TEST(PipelineColumnInt, To8uThreeChannels) { sweep<uint8_t>(IntColumn::To8u, 3); }
TEST(PipelineColumnInt, To8sOneChannel) { sweep<int8_t>(IntColumn::To8s, 1); }
TEST(PipelineColumnInt, To8sThreeChannels) { sweep<int8_t>(IntColumn::To8s, 3); }
TEST(PipelineColumnInt, LowOneChannel) { sweep<int16_t>(IntColumn::Low, 1); }
TEST(PipelineColumnInt, LowThreeChannels) { sweep<int16_t>(IntColumn::Low, 3); }

// The fast symmetric 5-row form needs three rows in the whole image.
TEST(PipelineColumnInt, LowFastFormByImageHeight) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  // The taps add up to 16, the divisor used below, so a flat column would keep its value.
  const std::vector<int16_t> kn{1, 4, 6, 4, 1};
  // Heights 1 and 2 lie below the three-row limit, 3 is the first at it and 7 is well past it.
  for (int H : {1, 2, 3, 7})
    for (int W : {1, 7, 8, 9, 20, 33}) {
      // Widths divisible by 3 shift the odd source rows by one element, and odd widths leave one
      // spare element after each destination row.
      ColumnCase<int16_t> c(IntColumn::Low, W, H, 1, 5, (W % 3) == 0, W % 2, 3u * W + H);
      ASSERT_EQ(c.run(kn.data(), 16), StatusOk);
      c.expectMatches(kn.data(), 16);
    }
}

// Hand-made columns that show which columns round and which truncate.
TEST(PipelineColumnInt, ConversionExamples) {
  fakecore::Scope core;
  fakecore::setThreadLimit(1);
  alignas(16) int16_t ones[80], minus[80], big[80];
  for (int i = 0; i < 80; ++i) {
    ones[i] = 1;
    minus[i] = -1;
    big[i] = 30000;
  }
  std::vector<uint8_t> buf(4096);
  // With unit taps the sum is three times the source value, which keeps the divisions below easy
  // to follow: 3 / 2 = 1.5 for the ones and -1.5 for the minus ones.
  const int16_t k111[3] = {1, 1, 1};
  {
    // Two output rows with three taps read 2 + 3 - 1 = 4 pointers.
    const int16_t* r[4] = {ones, ones, ones, ones};
    GuardedImage<int8_t> d(12, 2, 1, 16);
    ASSERT_EQ(pxliFilterColumnPipeline_16s8s_C1R(r, d.data(), 16, {12, 2}, k111, 3, 2, buf.data()),
              StatusOk);
    for (int x = 0; x < 12; ++x) {
      EXPECT_EQ(d.at(x, 0), 2) << x;              // row 0: blocks of four, 1.5 to even
      EXPECT_EQ(d.at(x, 1), x < 8 ? 2 : 1) << x;  // then blocks of eight, the rest truncated
    }
    const int16_t* m[4] = {minus, minus, minus, minus};
    ASSERT_EQ(pxliFilterColumnPipeline_16s8s_C1R(m, d.data(), 16, {12, 2}, k111, 3, 2, buf.data()),
              StatusOk);
    // -1.5 rounds to the even -2 in the block of eight and is cut towards zero to -1 in the last
    // four columns.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(d.at(x, 1), x < 8 ? -2 : -1) << x;
    GuardedImage<uint8_t> u(12, 2, 1, 16);
    ASSERT_EQ(pxliFilterColumnPipeline_16s8u_C1R(m, u.data(), 16, {12, 2}, k111, 3, 2, buf.data()),
              StatusOk);
    // Negative results saturate to 0 in an unsigned destination, so rounding and truncating
    // columns agree here.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(u.at(x, 1), 0) << x;
  }
  {
    const int16_t* r[3] = {big, big, big};
    GuardedImage<int16_t> d(11, 1);
    ASSERT_EQ(pxliFilterColumnPipeline_16s_C1R(r, d.data(), 22, {11, 1}, k111, 3, 1, buf.data()),
              StatusOk);
    // The sum 90000 exceeds the 16-bit range and must saturate in all 11 columns instead of
    // wrapping.
    for (int x = 0; x < 11; ++x) EXPECT_EQ(d.at(x, 0), 32767);
    const int16_t three[3] = {3, 3, 3};
    const int16_t* t[3] = {three, three, three};
    // A negative divisor: 9 / -3 = -3. The width is 1, so the three-element source rows are long
    // enough.
    ASSERT_EQ(pxliFilterColumnPipeline_16s_C1R(t, d.data(), 22, {1, 1}, k111, 3, -3, buf.data()),
              StatusOk);
    EXPECT_EQ(d.at(0, 0), -3);
  }
  {
    // Low: 3 x 20000 wraps in the vector columns, not in the last ones.
    alignas(16) int16_t v[32];
    // In 16 bits the sum 60000 wraps to -5536, and halving gives -2768; with a wider sum it stays
    // 60000 and halves to 30000. The result therefore tells which path a column took.
    for (auto& x : v) x = 20000;
    const int16_t* r[3] = {v, v, v};
    alignas(16) int16_t out[32];
    ASSERT_EQ(pxliFilterColumnPipeline_Low_16s_C1R(r, out, 64, {20, 1}, k111, 3, 2, buf.data()),
              StatusOk);
    // Of the 20 columns the first 16 form one whole vector block, and the last four keep the wider
    // sum.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(out[x], x < 16 ? -2768 : 30000) << x;
    ASSERT_EQ(pxliFilterColumnPipeline_Low_16s_C1R(r, out, 64, {12, 1}, k111, 3, 2, buf.data()),
              StatusOk);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(out[x], 30000) << x;  // aligned: no whole 16
    // Starting one element in makes the rows unaligned, and the pass then works in blocks of
    // eight, so 8 of the 12 columns wrap where the aligned rows had none.
    const int16_t* u[3] = {v + 1, v + 1, v + 1};
    ASSERT_EQ(pxliFilterColumnPipeline_Low_16s_C1R(u, out, 64, {12, 1}, k111, 3, 2, buf.data()),
              StatusOk);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(out[x], x < 8 ? -2768 : 30000) << x;
  }
}

TEST(PipelineColumnInt, ChecksInOrderAndWriteNothing) {
  fakecore::Scope core;
  const int W = 8, H = 4;
  std::vector<int16_t> src(64, 1);
  // All pointers share one row of ones. The list is longer than a 3-row kernel needs, which leaves
  // a pointer to spoil further down.
  std::vector<const int16_t*> rows(H + 4, src.data());
  // Three channels wide, so the same image and step serve the one- and three-channel calls.
  GuardedImage<int16_t> d16(W, H, 3);
  // The padding of one byte gives a step of 25 bytes, the odd step that the 8-bit passes have to
  // accept.
  GuardedImage<uint8_t> d8(W, H, 3, W * 3 + 1);
  for (int y = 0; y < H; ++y) {
    std::memset(d16.row(y), 0, W * 6);
    std::memset(d8.row(y), 0, W * 3);
  }
  std::vector<uint8_t> buf(queryColumn(IntColumn::Low, 3, {W, H}, 9));
  const int16_t kn[5] = {1, 2, 3, 2, 1};
  int16_t* p16 = d16.data();
  // Sends every check through the 16s and the Low_16s pass and requires the same status from both,
  // so each line below covers two functions.
  auto c16 = [&](const int16_t* const* s, int16_t* d, int step, RoiSize roi, const int16_t* k,
                 int ks, int dv, uint8_t* b) {
    const StatusCode x = pxliFilterColumnPipeline_16s_C1R(s, d, step, roi, k, ks, dv, b);
    EXPECT_EQ(x, pxliFilterColumnPipeline_Low_16s_C1R(s, d, step, roi, k, ks, dv, b));
    return x;
  };
  const int st = d16.step();
  EXPECT_EQ(c16(nullptr, p16, st, {W, H}, kn, 3, 1, buf.data()), StatusNullPointer);
  EXPECT_EQ(c16(rows.data(), nullptr, st, {W, H}, kn, 3, 1, buf.data()), StatusNullPointer);
  EXPECT_EQ(c16(rows.data(), p16, st, {W, H}, nullptr, 3, 1, buf.data()), StatusNullPointer);
  EXPECT_EQ(c16(rows.data(), p16, st, {0, H}, kn, 3, 1, buf.data()), StatusBadSize);
  EXPECT_EQ(c16(rows.data(), p16, st, {W, 0}, kn, 3, 1, buf.data()), StatusBadSize);
  EXPECT_EQ(c16(rows.data(), p16, st, {W, H}, kn, 0, 1, buf.data()), StatusBadSize);
  // The 14-byte step is too small and the buffer is null; StatusBadStep shows that the step is
  // checked first.
  EXPECT_EQ(c16(rows.data(), p16, W * 2 - 2, {W, H}, kn, 3, 1, nullptr), StatusBadStep);
  EXPECT_EQ(c16(rows.data(), p16, -2, {W, H}, kn, 3, 1, buf.data()), StatusBadStep);
  // 17 bytes hold the 16-byte row but split an element.
  EXPECT_EQ(c16(rows.data(), p16, W * 2 + 1, {W, H}, kn, 3, 1, buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(c16(rows.data(), p16, st, {W, H}, kn, 3, 1, nullptr), StatusNullPointer);
  std::vector<const int16_t*> holes = rows;
  holes[H + 1] = nullptr;  // the last of the H + 2 rows a 3-row kernel reads
  // The zero divisor and the null row are both wrong here, and StatusBadArgument shows that the
  // divisor is checked before the row pointers.
  EXPECT_EQ(c16(holes.data(), p16, st, {W, H}, kn, 3, 0, buf.data()), StatusBadArgument);
  EXPECT_EQ(c16(holes.data(), p16, st, {W, H}, kn, 3, 1, buf.data()), StatusNullPointer);
  holes[H + 1] = src.data();
  // Four output rows with three taps read pointers 0 to H + 1 only, so a null right after them
  // must not be refused.
  holes[H + 2] = nullptr;  // never read by a 3-row kernel
  EXPECT_EQ(c16(holes.data(), d16.data(), st, {W, H}, kn, 3, 1, buf.data()), StatusOk);
  // The accepted call above filled the image, so it is cleared again for the refusals that follow
  // and the zero check after them.
  for (int y = 0; y < H; ++y) std::memset(d16.row(y), 0, W * 6);
  // 8-bit destinations: an odd step is accepted, the step is checked
  // against three bytes a pixel.
  EXPECT_EQ(pxliFilterColumnPipeline_16s8u_C3R(rows.data(), d8.data(), W * 3 - 1, {W, H}, kn, 3, 1,
                                               buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliFilterColumnPipeline_16s8s_C3R(rows.data(), reinterpret_cast<int8_t*>(d8.data()),
                                               d8.step(), {W, H}, kn, 3, 0, buf.data()),
            StatusBadArgument);
  // 46 bytes are enough for one channel but short of the 48 that eight three-channel pixels take.
  EXPECT_EQ(
      pxliFilterColumnPipeline_16s_C3R(rows.data(), p16, W * 6 - 2, {W, H}, kn, 3, 1, buf.data()),
      StatusBadStep);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W * 3; ++x) {
      ASSERT_EQ(d16.row(y)[x], 0);
      ASSERT_EQ(d8.row(y)[x], 0);
    }
  EXPECT_EQ(pxliFilterColumnPipeline_16s8u_C3R(rows.data(), d8.data(), d8.step(), {W, H}, kn, 3, 1,
                                               buf.data()),
            StatusOk);
}

// Below and at the gate, teams of 1, 2, 3 and 8 threads give the image of
// one thread, also for one output row and for stripes of one or two rows
// (where the fast 5-row form still holds); 3- and 5-row kernels fork only
// on a multi-core die.
TEST(PipelineColumnInt, ThreadedEqualsOneThread) {
  fakecore::Scope core;
  const int T = 8;
  // The limit is 8, so the largest team tried below is still allowed.
  fakecore::setThreadLimit(T);
  struct Shape {
    int W, H;
  };
  // The first shape has 261632 pixels, just under 2^18 = 262144; the second has exactly 2^18, as
  // does the single wide row. 37 x 7086 = 262182 is just above, and ten rows over eight threads
  // leave stripes of one or two rows.
  const Shape shapes[] = {{512, 511}, {512, 512}, {1 << 18, 1}, {37, 7086}, {32771, 10}};
  for (int cores : {1, 4}) {
    fakecore::setCoresOnDie(cores);
    for (const Shape& sh : shapes)
      for (IntColumn f : {IntColumn::To16s, IntColumn::To8u, IntColumn::To8s, IntColumn::Low})
        for (int ch : {1, 3})
          for (int k : {3, 5, 9}) {
            // Skips only the 32771 x 10 shape, 327710 pixels, for three channels.
            if (ch == 3 && sh.W * sh.H > 300000) continue;
            std::vector<int16_t> kn =
                k == 5 ? std::vector<int16_t>{1, 4, 6, 4, 1} : taps(k, 3u + k, -9, 9);
            // Makes the random 3-tap kernel symmetric, as the 1, 4, 6, 4, 1 kernel already is.
            if (k == 3) kn[2] = kn[0];  // the symmetric grouping of rows >= 1
            const int divisor = k == 5 ? 16 : 3;
            // The tag is a null pointer that is never read; its type alone carries the destination
            // element type into the lambda.
            auto runAll = [&](auto* tag) {
              using D = std::remove_pointer_t<decltype(tag)>;
              ColumnCase<D> c(f, sh.W, sh.H, ch, k, 1, 3, 11u + k);
              std::vector<std::vector<D>> outs;
              for (int team : {1, 2, 3, 8}) {
                fakecore::setTeamSize(team);
                // Cleared before each team, so a stripe that a team failed to write cannot pass
                // with the pixels of the previous run.
                for (int y = 0; y < sh.H; ++y) std::memset(c.dst.row(y), 0, sh.W * ch * sizeof(D));
                EXPECT_EQ(c.run(kn.data(), divisor), StatusOk);
                // Stores a copy, because the next team writes into the same destination.
                outs.push_back(c.dst.pixels());
              }
              // Compares with the scalar reference for the single-row and the 37-wide shape only.
              // The destination then holds the image of the last team, the one of 8 threads.
              if (cores == 4 && (sh.H < 3 || sh.W < 40)) c.expectMatches(kn.data(), divisor);
              for (size_t t = 1; t < outs.size(); ++t)
                ASSERT_EQ(outs[0], outs[t])
                    << "W=" << sh.W << " H=" << sh.H << " f=" << static_cast<int>(f) << " ch=" << ch
                    << " k=" << k << " cores=" << cores;
            };
            // Picks the element type that fits f; To16s and Low share int16_t.
            if (f == IntColumn::To8u)
              runAll(static_cast<uint8_t*>(nullptr));
            else if (f == IntColumn::To8s)
              runAll(static_cast<int8_t*>(nullptr));
            else
              runAll(static_cast<int16_t*>(nullptr));
          }
  }
}

}  // namespace
