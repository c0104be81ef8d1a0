// The float column pipeline against the scalar reference, its checks, and
// every pipeline buffer query.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/pipeline_call.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_filter32f.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// Kernel sizes 1..31 through the 3, 5 and any-size kernels, symmetric and
// not, widths 1..70 (3W floats for three channels), source rows of mixed
// alignment with repeated pointers, destinations with odd steps.
TEST(PipelineColumn32f, MatchesReference) {
  fakecore::Scope core;
  std::vector<std::vector<float>> kernels;
  // Sizes 3 and 5 reach the dedicated kernels, the others the any-size one. The seed depends on k
  // alone, so a failure repeats with the same taps.
  for (int k : {1, 2, 3, 4, 5, 7, 8, 15, 31}) {
    std::vector<float> kn(k);
    pxltest::fillRandom(kn.data(), k, 40 + k, -2.0, 2.0);
    kernels.push_back(kn);
  }
  // Random taps are hardly ever symmetric, so symmetric kernels are given by hand. The last of the
  // three differs from the second in its outer tap only, 0.25 against 0.125, so a symmetry test
  // that looked just at the inner taps would be caught.
  kernels.push_back({0.5f, -3.0f, 0.5f});
  kernels.push_back({0.125f, 1.5f, -4.0f, 1.5f, 0.125f});
  kernels.push_back({0.125f, 1.5f, -4.0f, 1.5f, 0.25f});
  // 32 bytes is what the float column queries report in the buffer size test below, whatever the
  // image, kernel size or thread limit.
  uint8_t token[32];
  for (int ch : {1, 3})
    for (const auto& kn : kernels)
      for (int W = 1; W <= 70; ++W) {
        // Output row y reads source rows y to y + k - 1, so H rows need H + k - 1 pointers, nine
        // for k = 5. wf is the row length in floats over all channels.
        const int k = static_cast<int>(kn.size()), H = 5, n = H + k - 1, wf = W * ch;
        // Source rows: n distinct rows at floats 1 + i (wf + 1) apart plus
        // one repeated pointer; the block ends at a guard page.
        GuardedBuffer src(static_cast<size_t>(n) * (wf + 1) * 4 + 4);
        float* base = reinterpret_cast<float*>(src.data());
        pxltest::fillRandom(base, static_cast<size_t>(n) * (wf + 1) + 1, 9 * W + k);
        // The pointer list sits in a guarded buffer of its own, so reading a pointer past the n-th
        // is caught as well.
        GuardedBuffer ptrs(static_cast<size_t>(n) * sizeof(float*));
        const float** pp = reinterpret_cast<const float**>(ptrs.data());
        // Odd rows start one float early, which varies the alignment without overlap: for wf = 4
        // the rows start at floats 1, 5, 11 and 15.
        for (int i = 0; i < n; ++i) pp[i] = base + 1 + static_cast<size_t>(i) * (wf + 1) - (i % 2);
        // The last pointer repeats the first, so the pass has to accept the same row twice in its
        // list.
        if (n > 2) pp[n - 1] = pp[0];
        // Rows lie either back to back or one float apart; the spare float belongs to the padding
        // checked at the end.
        for (int extra : {0, 1}) {
          GuardedImage<float> dst(W, H, ch, (wf + extra) * 4);
          // The 0 is the divisor, which callColumn does not use for the float form.
          const StatusCode st = pipelinetest::callColumn(
              pipelinetest::columnExport(pipelinetest::ColumnType::F32, ch), pp, dst.data(),
              dst.step(), {W, H}, kn.data(), k, 0, token);
          ASSERT_EQ(st, StatusOk);
          std::vector<float> want(wf);
          for (int y = 0; y < H; ++y) {
            pxlref::columnRow(pp + y, want.data(), wf, kn.data(), k);
            // The comparison is exact to the bit, so the pass must add its products in the same
            // order as the reference, not merely come close.
            ASSERT_EQ(0, std::memcmp(want.data(), dst.row(y), wf * 4))
                << "ch=" << ch << " k=" << k << " W=" << W << " y=" << y << " extra=" << extra;
          }
          ASSERT_TRUE(dst.paddingIntact());
        }
      }
}

// Wide rows and row counts of both parities: the any-size kernel works on
// pairs of output rows in blocks of many columns, then a last single row.
TEST(PipelineColumn32f, WideRowsMatchReference) {
  fakecore::Scope core;
  uint8_t token[32];
  // These sizes all avoid the dedicated 3- and 5-row kernels. The heights below cover a single row
  // alone (1), a pair alone (2), pairs with a last single row (5) and pairs only (6).
  for (int k : {7, 15, 31})
    for (int ch : {1, 3})
      for (int W : {71, 97, 130, 517})
        for (int H : {1, 2, 5, 6}) {
          std::vector<float> kn(k);
          pxltest::fillRandom(kn.data(), k, 70 + k, -2.0, 2.0);
          const int n = H + k - 1, wf = W * ch;
          // Each row has three floats to spare: up to two for the shifted start set below, and at
          // least one left over.
          GuardedBuffer src(static_cast<size_t>(n) * (wf + 3) * 4);
          float* base = reinterpret_cast<float*>(src.data());
          pxltest::fillRandom(base, static_cast<size_t>(n) * (wf + 3), 5 * W + k + H);
          std::vector<const float*> pp(n);
          // Starts shift by 0, 1 or 2 floats in turn, so the rows under one output pixel differ in
          // alignment.
          for (int i = 0; i < n; ++i) pp[i] = base + static_cast<size_t>(i) * (wf + 3) + (i % 3);
          GuardedImage<float> dst(W, H, ch, (wf + 1) * 4);
          const StatusCode st = pipelinetest::callColumn(
              pipelinetest::columnExport(pipelinetest::ColumnType::F32, ch), pp.data(), dst.data(),
              dst.step(), {W, H}, kn.data(), k, 0, token);
          ASSERT_EQ(st, StatusOk);
          std::vector<float> want(wf);
          for (int y = 0; y < H; ++y) {
            pxlref::columnRow(pp.data() + y, want.data(), wf, kn.data(), k);
            ASSERT_EQ(0, std::memcmp(want.data(), dst.row(y), wf * 4))
                << "ch=" << ch << " k=" << k << " W=" << W << " H=" << H << " y=" << y;
          }
          ASSERT_TRUE(dst.paddingIntact());
        }
}

// Outer rows added first by the symmetric 3-row form: 1 + 1 + 2^24 exactly.
TEST(PipelineColumn32f, SymmetricFormAddsOuterRowsFirst) {
  const float big = 16777216.0f;
  const float ones[4] = {1, 1, 1, 1}, bigs[4] = {big, big, big, big};
  // In pointer order, 1 + 2^24 would round back to 2^24 and so would the second 1, giving 2^24;
  // only adding the two outer rows first reaches 2^24 + 2.
  const float* rows[3] = {ones, bigs, ones};
  const float kn[3] = {1, 1, 1};
  float out[4];
  uint8_t token[32];
  ASSERT_EQ(pxliFilterColumnPipeline_32f_C1R(rows, out, 16, {4, 1}, kn, 3, token), StatusOk);
  for (float v : out) EXPECT_EQ(v, big + 2.0f);
}

TEST(PipelineColumn32f, ChecksInOrderAndWriteNothing) {
  const int W = 6, H = 3, k = 5;
  GuardedImage<float> dst(W, H);
  // A cleared image lets the loop near the end show that no refused call wrote a pixel.
  for (int y = 0; y < H; ++y) std::memset(dst.row(y), 0, W * 4);
  // All pointers share this one row; at W * 3 floats it is long enough for the three-channel call
  // too.
  std::vector<float> row(W * 3, 1.0f);
  // Exactly H + k - 1 pointers, ending at a guard page: one more is never read.
  GuardedBuffer ptrs((H + k - 1) * sizeof(float*));
  const float** pp = reinterpret_cast<const float**>(ptrs.data());
  for (int i = 0; i < H + k - 1; ++i) pp[i] = row.data();
  const float kn[5] = {1, 2, 3, 2, 1};
  uint8_t token[32];
  auto c1 = [&](const float* const* s, float* d, int step, RoiSize roi, const float* kk, int ks,
                uint8_t* b) {
    return pxliFilterColumnPipeline_32f_C1R(s, d, step, roi, kk, ks, b);
  };
  const int step = dst.step();
  EXPECT_EQ(c1(nullptr, dst.data(), step, {W, H}, kn, k, token), StatusNullPointer);
  EXPECT_EQ(c1(pp, nullptr, step, {W, H}, kn, k, token), StatusNullPointer);
  EXPECT_EQ(c1(pp, dst.data(), step, {W, H}, nullptr, k, token), StatusNullPointer);
  EXPECT_EQ(c1(pp, dst.data(), step, {0, H}, kn, k, token), StatusBadSize);
  EXPECT_EQ(c1(pp, dst.data(), step, {W, -1}, kn, k, token), StatusBadSize);
  EXPECT_EQ(c1(pp, dst.data(), step, {W, H}, kn, 0, token), StatusBadSize);
  // The step of 23 bytes is too small, is no multiple of 4 and comes with a null buffer. Getting
  // StatusBadStep shows that the size of the step is checked before the other two.
  EXPECT_EQ(c1(pp, dst.data(), W * 4 - 1, {W, H}, kn, k, nullptr), StatusBadStep);
  EXPECT_EQ(c1(pp, dst.data(), -step, {W, H}, kn, k, token), StatusBadStep);
  // 26 bytes would hold the 24-byte row but are not a whole number of floats.
  EXPECT_EQ(c1(pp, dst.data(), W * 4 + 2, {W, H}, kn, k, token), StatusStepNotElementMultiple);
  EXPECT_EQ(c1(pp, dst.data(), step, {W, H}, kn, k, nullptr), StatusNullPointer);
  // The step fits six one-channel pixels, while three channels need 72 bytes.
  EXPECT_EQ(pxliFilterColumnPipeline_32f_C3R(pp, dst.data(), step, {W, H}, kn, k, token),
            StatusBadStep);
  // Only the last output row reads this pointer. The image must still be all zero afterwards, so
  // the whole list has to be checked before the first row is written.
  pp[H + k - 2] = nullptr;
  EXPECT_EQ(c1(pp, dst.data(), step, {W, H}, kn, k, token), StatusNullPointer);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(dst.at(x, y), 0.0f);
  pp[H + k - 2] = row.data();
  EXPECT_EQ(c1(pp, dst.data(), step, {W, H}, kn, k, token), StatusOk);
  // All source values are 1, so the result is the sum of the taps, 1 + 2 + 3 + 2 + 1 = 9.
  EXPECT_EQ(dst.at(0, 0), 9.0f);
}

using Query = StatusCode (*)(RoiSize, int, int*);

// One expected buffer size: T is set as the thread limit before the query, W, H and k are its
// arguments, and bytes is the exact answer.
struct QueryCase {
  Query q;
  int T, W, H, k, bytes;
};

// The worked figures, and the refusals (nothing written).
TEST(PipelineBufferSize, FiguresAndRefusals) {
  fakecore::Scope core;
  const QueryCase cases[] = {
      {pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R, 1, 1, 1, 1, 196},
      {pxliFilterRowBorderPipelineGetBufferSize_8u16s_C3R, 1, 1, 1, 1, 220},
      {pxliFilterRowBorderPipelineGetBufferSize_16s_C1R, 1, 1, 1, 1, 176},
      {pxliFilterRowBorderPipelineGetBufferSize_16s_C3R, 1, 1, 1, 1, 152},
      {pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C1R, 1, 1, 1, 1, 136},
      {pxliFilterRowBorderPipelineGetBufferSize_Low_16s_C3R, 1, 1, 1, 1, 320},
      {pxliFilterRowBorderPipelineGetBufferSize_32f_C1R, 1, 1, 1, 1, 256},
      {pxliFilterRowBorderPipelineGetBufferSize_32f_C3R, 1, 1, 1, 1, 272},
      {pxliFilterRowBorderPipelineGetBufferSize_8u16s_C1R, 4, 640, 480, 5, 16816},
      {pxliFilterRowBorderPipelineGetBufferSize_32f_C1R, 4, 640, 480, 5, 18528},
      {pxliFilterRowBorderPipelineGetBufferSize_32f_C1R, 4, 9999, 480, 5, 18528},  // width-free
      {pxliFilterColumnPipelineGetBufferSize_16s_C1R, 1, 1, 1, 1, 128},
      {pxliFilterColumnPipelineGetBufferSize_16s8u_C1R, 1, 1, 1, 1, 128},
      {pxliFilterColumnPipelineGetBufferSize_16s8s_C1R, 1, 1, 1, 1, 128},
      {pxliFilterColumnPipelineGetBufferSize_16s_C3R, 1, 1, 1, 1, 224},
      {pxliFilterColumnPipelineGetBufferSize_16s8u_C3R, 1, 1, 1, 1, 224},
      {pxliFilterColumnPipelineGetBufferSize_16s8s_C3R, 1, 1, 1, 1, 224},
      {pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R, 1, 1, 1, 1, 176},
      {pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R, 1, 1, 1, 1, 368},
      {pxliFilterColumnPipelineGetBufferSize_32f_C1R, 1, 1, 1, 1, 32},
      {pxliFilterColumnPipelineGetBufferSize_32f_C3R, 7, 5000, 5000, 31, 32},
      {pxliFilterColumnPipelineGetBufferSize_16s_C1R, 2, 97, 100, 3, 4176},
      {pxliFilterColumnPipelineGetBufferSize_16s_C3R, 2, 97, 100, 3, 8976},
      {pxliFilterColumnPipelineGetBufferSize_Low_16s_C1R, 2, 97, 100, 3, 4272},
      {pxliFilterColumnPipelineGetBufferSize_Low_16s_C3R, 2, 97, 100, 3, 9264},
  };
  for (const QueryCase& c : cases) {
    // Must come before the query, because the expected figures hold for this thread limit.
    fakecore::setThreadLimit(c.T);
    int size = -1;
    ASSERT_EQ(c.q({c.W, c.H}, c.k, &size), StatusOk);
    EXPECT_EQ(size, c.bytes) << "T=" << c.T << " W=" << c.W << " H=" << c.H << " k=" << c.k;
    // Keeps its 77 through all the refused calls below; a query that stored a size before checking
    // its arguments would change it.
    int untouched = 77;
    EXPECT_EQ(c.q({c.W, c.H}, 0, &untouched), StatusBadSize);
    EXPECT_EQ(c.q({0, c.H}, c.k, &untouched), StatusBadSize);
    EXPECT_EQ(c.q({c.W, 0}, c.k, &untouched), StatusBadSize);
    EXPECT_EQ(c.q({c.W, c.H}, c.k, nullptr), StatusNullPointer);
    EXPECT_EQ(untouched, 77);
  }
  // A size past the int range is refused, not wrapped.
  fakecore::setThreadLimit(64);
  int untouched = 77;
  // A tall image with a long kernel here and a very wide one below push the two queries past
  // 2147483647 bytes at 64 threads.
  EXPECT_EQ(pxliFilterRowBorderPipelineGetBufferSize_32f_C3R({10, 1 << 22}, 1000, &untouched),
            StatusBadSize);
  EXPECT_EQ(pxliFilterColumnPipelineGetBufferSize_16s_C3R({1 << 24, 10}, 3, &untouched),
            StatusBadSize);
  EXPECT_EQ(untouched, 77);
}

}  // namespace
