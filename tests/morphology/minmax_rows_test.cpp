// The running-extremum row kernels against the plain windowed extremum:
// every width 1 to 70, windows 1 to 70 with every anchor for the van Herk
// kernel (and the wide windows that widen), every fixed-width kernel at its
// own window and at the wider ones the small-image tables hand it, every
// element type and channel count, rows that end (or start) at a guard page,
// and infinities passing through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "morphology/minmax/minmax_kernels.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_minmax.h"

namespace {

using namespace pxl::minmax;
using pxl::MaxOp;
using pxl::MinOp;
using pxltest::GuardedBuffer;
using pxltest::minmax::refRow;

constexpr int kMaxWidth = 70;

// A source row with random values; floats get some infinities, 8-bit rows
// a narrow range now and then so that ties are common.
template <class T>
void fillRow(T* p, int n, uint32_t seed) {
  std::mt19937 gen(seed);
  if constexpr (std::is_floating_point_v<T>) {
    std::uniform_real_distribution<double> d(-1000.0, 1000.0);
    for (int i = 0; i < n; ++i) {
      const uint32_t r = gen() % 16;
      p[i] = r == 0   ? std::numeric_limits<T>::infinity()
             : r == 1 ? -std::numeric_limits<T>::infinity()
                      : static_cast<T>(d(gen));
    }
  } else {
    const bool narrow = seed % 3 == 0;
    for (int i = 0; i < n; ++i)
      p[i] =
          static_cast<T>(narrow ? gen() % 4 + 100 : gen() % (std::numeric_limits<T>::max() + 1ull));
  }
}

// Rows of every width, each in its own guarded buffers: the source ends at a
// guard page, the destination ends at one for even widths and starts right
// after one for odd widths.
template <class T, int Ch>
struct Rows {
  std::vector<GuardedBuffer> src, dst;
  Rows() {
    for (int w = 1; w <= kMaxWidth; ++w) {
      const size_t bytes = sizeof(T) * Ch * w;
      src.emplace_back(bytes);
      dst.emplace_back(bytes, w % 2 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
      fillRow(reinterpret_cast<T*>(src.back().data()), w * Ch, 977u * w + Ch);
    }
  }
  const T* s(int w) const { return reinterpret_cast<const T*>(src[w - 1].data()); }
  T* d(int w) const { return reinterpret_cast<T*>(dst[w - 1].data()); }
};

template <class T, int Ch>
::testing::AssertionResult rowMatches(const Rows<T, Ch>& rows, RowKernel<T> k, bool isMax, int W,
                                      int M, int A) {
  T* d = rows.d(W);
  std::memset(d, 0x5C, sizeof(T) * Ch * W);
  k(rows.s(W), d, W, M, A);
  const auto want = refRow(rows.s(W), W, Ch, M, A, isMax);
  for (int i = 0; i < W * Ch; ++i)
    if (std::memcmp(&d[i], &want[i], sizeof(T)) != 0)
      return ::testing::AssertionFailure()
             << "width " << W << " window " << M << " anchor " << A << " element " << i << ": "
             << +d[i] << " want " << +want[i];
  return ::testing::AssertionSuccess();
}

template <class Op, class T, int Ch>
void checkAnyWindow(RowKernel<T> kernel, int maxWindow) {
  const Rows<T, Ch> rows;
  for (int W = 1; W <= kMaxWidth; ++W) {
    for (int M = 2; M <= maxWindow; ++M)
      for (int A = 0; A < M; ++A) {
        ASSERT_TRUE((rowMatches<T, Ch>(rows, kernel, Op::kIsMax, W, M, A)));
      }
    // Windows that need the widening passes, anchors on both sides of 63.
    for (int M : {63, 64, 65, 100, 126, 127, 128, 129, 200})
      for (int A : {0, 1, 14, 15, 61, 62, 63, 64, 99, M / 2, M - 2, M - 1}) {
        if (A < 0 || A >= M) continue;
        ASSERT_TRUE((rowMatches<T, Ch>(rows, kernel, Op::kIsMax, W, M, A)));
      }
  }
  // A one-pixel row is copied for any window.
  ASSERT_TRUE((rowMatches<T, Ch>(rows, kernel, Op::kIsMax, 1, 1, 0)));
}

// Both the dispatching kernel and its scalar blocks, which it hands only
// short rows and narrow windows.
template <class Op, class T, int Ch>
void checkVanHerk(int maxWindow) {
  checkAnyWindow<Op, T, Ch>(rowVanHerk<Op, T, Ch>, maxWindow);
  checkAnyWindow<Op, T, Ch>(rowVanHerkBlocks<Op, T, Ch>, maxWindow);
}

TEST(MinMaxRowKernels, VanHerkOneChannelEveryWindowAndAnchor) {
  checkVanHerk<MaxOp, uint8_t, 1>(kMaxWidth);
  checkVanHerk<MinOp, uint8_t, 1>(kMaxWidth);
  checkVanHerk<MaxOp, float, 1>(kMaxWidth);
  checkVanHerk<MinOp, float, 1>(kMaxWidth);
  checkVanHerk<MaxOp, uint16_t, 1>(kMaxWidth);
  checkVanHerk<MinOp, uint16_t, 1>(kMaxWidth);
  checkVanHerk<MaxOp, double, 1>(kMaxWidth);
  checkVanHerk<MinOp, double, 1>(kMaxWidth);
}

TEST(MinMaxRowKernels, VanHerkThreeAndFourChannels) {
  checkVanHerk<MaxOp, uint8_t, 3>(24);
  checkVanHerk<MinOp, uint8_t, 3>(24);
  checkVanHerk<MaxOp, uint8_t, 4>(24);
  checkVanHerk<MinOp, uint8_t, 4>(24);
  checkVanHerk<MaxOp, float, 3>(24);
  checkVanHerk<MinOp, float, 3>(24);
  checkVanHerk<MaxOp, float, 4>(24);
  checkVanHerk<MinOp, float, 4>(24);
}

// Window N with every anchor on every width, then the wider windows: N + 1
// for 7 .. 13, every window from 16 for 15.
template <class Op, class T, int Ch, int N>
void checkFixed(const Rows<T, Ch>& rows) {
  const RowKernel<T> k = rowFixed<Op, T, Ch, N>;
  for (int W = 1; W <= kMaxWidth; ++W) {
    for (int A = 0; A < N; ++A) ASSERT_TRUE((rowMatches<T, Ch>(rows, k, Op::kIsMax, W, N, A)));
    if (N >= 7 && N <= 13) {
      for (int A = 0; A <= N; ++A)
        ASSERT_TRUE((rowMatches<T, Ch>(rows, k, Op::kIsMax, W, N + 1, A)));
    }
    if (N == 15) {
      for (int M = 16; M <= 64; M += (M < 20 ? 1 : 7))
        for (int A : {0, 1, 14, 15, 16, M / 2, M - 2, M - 1}) {
          ASSERT_TRUE((rowMatches<T, Ch>(rows, k, Op::kIsMax, W, M, A)));
        }
    }
  }
}

template <class Op, class T, int Ch>
void checkAllFixed() {
  const Rows<T, Ch> rows;
  checkFixed<Op, T, Ch, 2>(rows);
  checkFixed<Op, T, Ch, 3>(rows);
  checkFixed<Op, T, Ch, 4>(rows);
  checkFixed<Op, T, Ch, 5>(rows);
  checkFixed<Op, T, Ch, 6>(rows);
  checkFixed<Op, T, Ch, 7>(rows);
  checkFixed<Op, T, Ch, 8>(rows);
  checkFixed<Op, T, Ch, 9>(rows);
  checkFixed<Op, T, Ch, 10>(rows);
  checkFixed<Op, T, Ch, 11>(rows);
  checkFixed<Op, T, Ch, 12>(rows);
  checkFixed<Op, T, Ch, 13>(rows);
  checkFixed<Op, T, Ch, 14>(rows);
  checkFixed<Op, T, Ch, 15>(rows);
}

TEST(MinMaxRowKernels, Fixed8uEveryWindowAnchorAndWidth) {
  checkAllFixed<MaxOp, uint8_t, 1>();
  checkAllFixed<MinOp, uint8_t, 1>();
  checkAllFixed<MaxOp, uint8_t, 3>();
  checkAllFixed<MinOp, uint8_t, 3>();
  checkAllFixed<MaxOp, uint8_t, 4>();
  checkAllFixed<MinOp, uint8_t, 4>();
}

TEST(MinMaxRowKernels, Fixed32fEveryWindowAnchorAndWidth) {
  checkAllFixed<MaxOp, float, 1>();
  checkAllFixed<MinOp, float, 1>();
  checkAllFixed<MaxOp, float, 3>();
  checkAllFixed<MinOp, float, 3>();
  checkAllFixed<MaxOp, float, 4>();
  checkAllFixed<MinOp, float, 4>();
}

// Integer rows long enough for many lane blocks past the first few, where
// the windows are doubled inside registers and each block waits for the
// blocks after it: every window 4 .. 15 with anchors at both ends and in
// the middle, rows ending at a guard page so a block read past the row end
// faults.
template <class Op, class T, int Ch, int N>
void checkFixedLong() {
  for (int W : {71, 77, 100, 131, 258, 1920}) {
    const size_t bytes = sizeof(T) * Ch * W;
    GuardedBuffer src(bytes),
        dst(bytes, W % 2 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
    T* s = reinterpret_cast<T*>(src.data());
    T* d = reinterpret_cast<T*>(dst.data());
    fillRow(s, W * Ch, 31u * W + N + (Op::kIsMax ? 1 : 0));
    for (int A : {0, N / 2, N - 1}) {
      std::memset(d, 0x5C, bytes);
      rowFixed<Op, T, Ch, N>(s, d, W, N, A);
      const auto want = refRow(s, W, Ch, N, A, Op::kIsMax);
      for (int i = 0; i < W * Ch; ++i)
        ASSERT_EQ(+d[i], +want[i]) << "width " << W << " window " << N << " anchor " << A
                                   << " channels " << Ch << " element " << i;
    }
  }
}

template <class T, int Ch, int... N>
void checkFixedLongWindows(std::integer_sequence<int, N...>) {
  (checkFixedLong<MaxOp, T, Ch, N + 4>(), ...);
  (checkFixedLong<MinOp, T, Ch, N + 4>(), ...);
}

TEST(MinMaxRowKernels, FixedIntegerWindowsOnLongRows) {
  constexpr auto windows = std::make_integer_sequence<int, 12>{};  // 4 .. 15
  checkFixedLongWindows<uint8_t, 1>(windows);
  checkFixedLongWindows<uint8_t, 3>(windows);
  checkFixedLongWindows<uint8_t, 4>(windows);
  checkFixedLongWindows<uint16_t, 1>(windows);
  checkFixedLongWindows<uint16_t, 3>(windows);
  checkFixedLongWindows<uint16_t, 4>(windows);
}

// Float windows 7 and 8 doubled inside registers keep the joins of the
// doubling in a buffer, so NaNs and zeros of both signs come out bit for
// bit as there: long rows of such values against that road.
template <class Op, int N>
void checkFloatRegistersKeepTheJoins() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {
      nan, -nan, 0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity()};
  for (int W : {71, 100, 257, 1920}) {
    GuardedBuffer src(sizeof(float) * W), dst(sizeof(float) * W), old(sizeof(float) * W);
    float* s = reinterpret_cast<float*>(src.data());
    std::mt19937 gen(W + N);
    for (int i = 0; i < W; ++i) s[i] = specials[gen() % 7];
    const int64_t e1 = W - N + 1;
    fixedBodyRegisters<Op, float, 1, N>(s, reinterpret_cast<float*>(dst.data()), 0, e1);
    fixedBodyDoubling<Op, float, 1, N>(s, reinterpret_cast<float*>(old.data()), 0, e1);
    ASSERT_EQ(std::memcmp(dst.data(), old.data(), sizeof(float) * e1), 0) << "width " << W;
  }
}

TEST(MinMaxRowKernels, FloatRegisterWindowsKeepNanAndSignedZeros) {
  checkFloatRegistersKeepTheJoins<MaxOp, 7>();
  checkFloatRegistersKeepTheJoins<MinOp, 7>();
  checkFloatRegistersKeepTheJoins<MaxOp, 8>();
  checkFloatRegistersKeepTheJoins<MinOp, 8>();
}

// The float window-7 body of three or four channels held in registers
// against the doubling in a buffer, on rows of NaN of both signs, zeros of
// both signs, infinities and ones: every anchor (the body then starts at
// another element), every width from one window up to 70 and frame-wide
// rows, the body's bounds at a guard page on both sides so that a read or
// write past them faults, the rest of the destination untouched.
template <class Op, int Ch>
void checkPixelBodyKeepsTheJoins() {
  constexpr int N = 7;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {nan,
                            -nan,
                            0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
  std::vector<int> widths;
  for (int W = N; W <= kMaxWidth; ++W) widths.push_back(W);
  widths.push_back(1920);
  for (int W : widths)
    for (int a = 0; a < N; ++a) {
      const int64_t e0 = static_cast<int64_t>(a) * Ch,
                    e1 = static_cast<int64_t>(W - N + a + 1) * Ch;
      // Source elements e0 .. e1 + (N - 1) * Ch - 1 are the body's windows.
      const int64_t srcLen = e1 - e0 + (N - 1) * Ch;
      GuardedBuffer src(sizeof(float) * srcLen,
                        (W + a) % 2 ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End);
      GuardedBuffer got(sizeof(float) * e1), want(sizeof(float) * e1);
      float* s = reinterpret_cast<float*>(src.data());
      std::mt19937 gen(W * 8 + a + Ch);
      for (int64_t i = 0; i < srcLen; ++i) s[i] = specials[gen() % 8];
      std::memset(got.data(), 0x5C, sizeof(float) * e1);
      std::memset(want.data(), 0x5C, sizeof(float) * e1);
      // Odd anchors also fetch a row ahead (here the source itself), which
      // must not change a bit.
      fixedBodyPixels<Op, Ch>(s - e0, reinterpret_cast<float*>(got.data()), e0, e1,
                              a % 2 ? s : nullptr);
      fixedBodyDoubling<Op, float, Ch, N>(s - e0, reinterpret_cast<float*>(want.data()), e0, e1);
      ASSERT_EQ(std::memcmp(got.data(), want.data(), sizeof(float) * e1), 0)
          << "channels " << Ch << " width " << W << " anchor " << a;
    }
}

TEST(MinMaxRowKernels, FloatPixelWindowsKeepNanAndSignedZeros) {
  checkPixelBodyKeepsTheJoins<MaxOp, 3>();
  checkPixelBodyKeepsTheJoins<MinOp, 3>();
  checkPixelBodyKeepsTheJoins<MaxOp, 4>();
  checkPixelBodyKeepsTheJoins<MinOp, 4>();
}

TEST(MinMaxRowKernels, WidthThreeKernelsOfEveryTypeFromWidthOne) {
  const Rows<uint8_t, 1> r8;
  const Rows<uint16_t, 1> r16;
  const Rows<float, 1> r32;
  const Rows<double, 1> r64;
  for (int W = 1; W <= kMaxWidth; ++W)
    for (int A = 0; A < 3; ++A) {
      ASSERT_TRUE(rowMatches(r8, ownFilterMaxRow03_8u_C1R, true, W, 3, A));
      ASSERT_TRUE(rowMatches(r8, ownFilterMinRow03_8u_C1R, false, W, 3, A));
      ASSERT_TRUE(rowMatches(r16, ownFilterMaxRow03_16u_C1R, true, W, 3, A));
      ASSERT_TRUE(rowMatches(r16, ownFilterMinRow03_16u_C1R, false, W, 3, A));
      ASSERT_TRUE(rowMatches(r32, ownFilterMaxRow03_32f_C1R, true, W, 3, A));
      ASSERT_TRUE(rowMatches(r32, ownFilterMinRow03_32f_C1R, false, W, 3, A));
      ASSERT_TRUE(rowMatches(r64, ownFilterMaxRow03_64f_C1R, true, W, 3, A));
      ASSERT_TRUE(rowMatches(r64, ownFilterMinRow03_64f_C1R, false, W, 3, A));
    }
}

// Infinities at the ends of a window that widens from the left: the first
// output of a leftward-anchored window is exactly the first pixel.
TEST(MinMaxRowKernels, InfinitiesPassThroughWideningWindows) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> src(16), dst(16);
  for (int i = 0; i < 16; ++i) src[i] = static_cast<float>(i % 5);
  src[0] = -inf;
  rowFixed<MaxOp, float, 1, 7>(src.data(), dst.data(), 16, 8, 7);
  EXPECT_EQ(dst[0], -inf);
  EXPECT_EQ(dst[1], 1.0f);
  src[0] = inf;
  rowFixed<MinOp, float, 1, 7>(src.data(), dst.data(), 16, 8, 7);
  EXPECT_EQ(dst[0], inf);
  EXPECT_EQ(dst[1], 1.0f);
  rowVanHerk<MaxOp, float, 1>(src.data(), dst.data(), 16, 200, 150);
  for (float v : dst) EXPECT_EQ(v, inf);
}

}  // namespace
