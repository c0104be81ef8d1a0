// The 5x5 Gaussian pyramid steps against a plain integer model: the down
// step's weight-256 sum over mirrored indices, the up step's weight-64 sum
// with the left edge mirrored and the right edge repeated.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// The weights add to 16, so a product of two of them over the 5x5 window adds to 256. The array is
// indexed by offset + 2.
const int kTap[5] = {1, 4, 6, 4, 1};

// Reflects an index about the first or last sample without repeating that sample, so -1 becomes 1
// and n becomes n - 2. It loops because a short line can need more than one reflection: with n =
// 2, t = -2 goes to 2 and then to 0.
int mirror(int t, int n) {
  // With n = 1 both reflections are about 0, so -1 and 1 would alternate forever in the loop
  // below.
  if (n == 1) return 0;
  while (t < 0 || t > n - 1) t = t < 0 ? -t : 2 * (n - 1) - t;
  return t;
}

// Weight-256 sums of the down step, one per destination sample and channel.
template <class T>
std::vector<int64_t> downSums(const GuardedImage<T>& s) {
  // The destination size rounds up, so w = 5 gives 3 columns, centred on source columns 0, 2 and
  // 4.
  const int w = s.width(), h = s.height(), ch = s.channels(), dw = (w + 1) / 2, dh = (h + 1) / 2;
  std::vector<int64_t> out;
  for (int Y = 0; Y < dh; ++Y)
    for (int X = 0; X < dw; ++X)
      for (int c = 0; c < ch; ++c) {
        int64_t sum = 0;
        for (int j = -2; j <= 2; ++j)
          for (int i = -2; i <= 2; ++i)
            sum += kTap[j + 2] * kTap[i + 2] *
                   int64_t(s.at(mirror(2 * X + i, w), mirror(2 * Y + j, h), c));
        // Sums are stored row by row, then by column, then by channel, the order in which the
        // tests walk the step's pixels.
        out.push_back(sum);
      }
  return out;
}

// Weight-64 sums of the up step.
template <class T>
std::vector<int64_t> upSums(const GuardedImage<T>& s) {
  const int w = s.width(), h = s.height(), ch = s.channels();
  // Only -1 and n can fall outside the line here. -1 mirrors to 1, or to 0 if there is just one
  // sample, while n repeats the last sample. This differs from mirror(), which would send n to n -
  // 2.
  auto idx = [](int t, int n) { return t < 0 ? (n > 1 ? 1 : 0) : t > n - 1 ? n - 1 : t; };
  auto hsum = [&](int r, int o, int c) -> int64_t {  // horizontal sum at output column o
    const int i = o / 2;
    auto px = [&](int k) { return int64_t(s.at(idx(k, w), r, c)); };
    // Even outputs sit on a source sample (1 + 6 + 1) and odd ones between two samples (4 + 4), so
    // both weigh 8. At w = 3 and o = 5, i is 2 and px(3) repeats px(2), giving 8 * px(2).
    return o % 2 == 0 ? px(i - 1) + 6 * px(i) + px(i + 1) : 4 * px(i) + 4 * px(i + 1);
  };
  std::vector<int64_t> out;
  for (int oy = 0; oy < 2 * h; ++oy)
    for (int ox = 0; ox < 2 * w; ++ox)
      for (int c = 0; c < ch; ++c) {
        const int j = oy / 2;
        auto H = [&](int r) { return hsum(idx(r, h), ox, c); };
        // The same two patterns applied to rows bring the total weight to 8 * 8 = 64.
        out.push_back(oy % 2 == 0 ? H(j - 1) + 6 * H(j) + H(j + 1) : 4 * H(j) + 4 * H(j + 1));
      }
  return out;
}

// Plain division truncates toward zero, which would round negative sums differently from positive
// ones. This rounds down for b > 0: floorDiv(-1, 256) is -((1 + 255) / 256) = -1. With half the
// divisor added first, ties go up: a sum of -384 (-1.5) becomes floorDiv(-256, 256) = -1.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Arguments are source and its step, destination and its step, the source size, then the work
// buffer. Steps are in bytes. Down and up share this signature, which lets run() take either.
template <class T>
using Step = StatusCode (*)(const T*, int, T*, int, RoiSize, uint8_t*);

template <class T>
struct Forms {
  // Tests pick the entry with ch / 3, which maps 1 to 0 and 3 to 1; no other channel count fits
  // this table.
  Step<T> down[2], up[2];  // C1, C3
  ElementTypeCode type;
};
const Forms<uint8_t> k8u{{pxliPyrDown_Gauss5x5_8u_C1R, pxliPyrDown_Gauss5x5_8u_C3R},
                         {pxliPyrUp_Gauss5x5_8u_C1R, pxliPyrUp_Gauss5x5_8u_C3R},
                         ElementType8u};
const Forms<int8_t> k8s{{pxliPyrDown_Gauss5x5_8s_C1R, pxliPyrDown_Gauss5x5_8s_C3R},
                        {pxliPyrUp_Gauss5x5_8s_C1R, pxliPyrUp_Gauss5x5_8s_C3R},
                        ElementType8s};
const Forms<float> k32f{{pxliPyrDown_Gauss5x5_32f_C1R, pxliPyrDown_Gauss5x5_32f_C3R},
                        {pxliPyrUp_Gauss5x5_32f_C1R, pxliPyrUp_Gauss5x5_32f_C3R},
                        ElementType32f};

// Runs one step on a guarded image with an odd step and a buffer of exactly
// the query's size full of garbage; checks the padding and returns the
// destination pixels. `untouched` asks that the buffer keep its bytes.
template <class T>
std::vector<T> run(Step<T> fn, const GuardedImage<T>& src, bool down, ElementTypeCode type,
                   bool untouched, uint32_t seed) {
  const int w = src.width(), h = src.height(), ch = src.channels();
  const int dw = down ? (w + 1) / 2 : 2 * w, dh = down ? (h + 1) / 2 : 2 * h;
  // The extra bytes give paddingIntact() something to check after every row. Floats need 4,
  // because a step that isn't a whole number of elements is rejected with
  // StatusStepNotElementMultiple.
  const int pad = std::is_same_v<T, float> ? 4 : 1;
  GuardedImage<T> dst(dw, dh, ch, dw * ch * int(sizeof(T)) + pad);
  int size = 0;
  // Both queries take the source width, also for the up step. EXPECT is used throughout because
  // gtest's ASSERT macros return without a value and can't be used in a function that returns a
  // vector.
  EXPECT_EQ(
      (down ? pxliPyrDownGetBufSize_Gauss5x5 : pxliPyrUpGetBufSize_Gauss5x5)(w, type, ch, &size),
      StatusOk);
  // Allocating exactly the queried size, with no slack, ties the query to what the step really
  // uses.
  GuardedBuffer buf{size_t(size)};
  // Callers vary the seed to run the same source over different garbage, so a result that depends
  // on stale buffer bytes shows up as a difference.
  pxltest::fillGarbage(buf.data(), buf.size(), seed);
  std::vector<uint8_t> before(buf.data(), buf.data() + buf.size());
  EXPECT_EQ(fn(src.data(), src.step(), dst.data(), dst.step(), {w, h}, buf.data()), StatusOk);
  EXPECT_TRUE(dst.paddingIntact());
  if (untouched) { EXPECT_EQ(0, std::memcmp(before.data(), buf.data(), buf.size())); }
  return dst.pixels();
}

template <class T>
void checkIntegerForms(const Forms<T>& forms) {
  fakecore::Scope core;
  for (int ch : {1, 3})
    for (int w = 1; w <= 70; ++w)
      for (int h : {1, 2, 3, 4, 5, 6, 7, 12}) {
        // Three spare bytes a row keep the step apart from the row width, so code that confuses
        // the two reads wrong samples.
        GuardedImage<T> src(w, h, ch, w * ch + 3);
        pxltest::fillRandom(src, uint32_t(w * 131 + h * 7 + ch));
        // The last flag says which shapes must leave the buffer alone: for down, a width or height
        // below 3; for up, a width or height of 1. These are the shapes the float references below
        // compute straight from one or two lines.
        const auto gotDown = run(forms.down[ch / 3], src, true, forms.type, h < 3 || w < 3, w + h);
        const auto sums = downSums(src);
        // Comparing the sizes first keeps the indexing in the loop below within both vectors.
        ASSERT_EQ(gotDown.size(), sums.size());
        // Adding 128 before the floor rounds to nearest with ties up: a sum of 384 (1.5) gives 512
        // / 256 = 2.
        for (size_t i = 0; i < sums.size(); ++i)
          ASSERT_EQ(int(gotDown[i]), floorDiv(sums[i] + 128, 256))
              << "down w=" << w << " h=" << h << " ch=" << ch << " i=" << i;
        const auto gotUp = run(forms.up[ch / 3], src, false, forms.type, h == 1 || w == 1, w + h);
        const auto up = upSums(src);
        ASSERT_EQ(gotUp.size(), up.size());
        for (size_t i = 0; i < up.size(); ++i)
          ASSERT_EQ(int(gotUp[i]), floorDiv(up[i] + 32, 64))
              << "up w=" << w << " h=" << h << " ch=" << ch << " i=" << i;
      }
}

TEST(PyrGauss5x5, Integer8uMatchesTheModel) { checkIntegerForms(k8u); }
TEST(PyrGauss5x5, Integer8sMatchesTheModel) { checkIntegerForms(k8s); }

// Float: exact on small integer samples (every sum is exact), close to the
// model on random reals, and the same bits whatever the buffer held.
TEST(PyrGauss5x5, FloatMatchesTheModel) {
  fakecore::Scope core;
  for (int ch : {1, 3})
    for (int w = 1; w <= 70; w += (w < 12 ? 1 : 7))
      for (int h : {1, 2, 3, 4, 5, 8, 11}) {
        GuardedImage<float> src(w, h, ch, w * ch * 4 + 8);
        // Holds the same samples as integers, so that the model's sums are computed without any
        // float arithmetic.
        GuardedImage<int> ints(w, h, ch);
        pxltest::fillRandom(src, uint32_t(w * 13 + h), -100.0, 100.0);
        // Doubling and truncating leaves whole numbers of magnitude up to about 200. Their
        // weighted sums stay near 200 * 256 = 51200, far below 2^24, so a float holds each one
        // exactly whatever the order of addition.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w * ch; ++x) src.row(y)[x] = float(int(src.row(y)[x] * 2.0f));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w * ch; ++x) ints.row(y)[x] = int(src.row(y)[x]);
        const auto down = run(k32f.down[ch / 3], src, true, ElementType32f, h < 3 || w < 3, 1);
        const auto dsum = downSums(ints);
        // Exact equality is fair here: the sums are exact and dividing by 256 changes only the
        // exponent.
        for (size_t i = 0; i < dsum.size(); ++i)
          ASSERT_EQ(down[i], float(dsum[i]) / 256.0f) << w << "x" << h << " " << i;
        const auto up = run(k32f.up[ch / 3], src, false, ElementType32f, h == 1 || w == 1, 2);
        const auto usum = upSums(ints);
        for (size_t i = 0; i < usum.size(); ++i)
          ASSERT_EQ(up[i], float(usum[i]) / 64.0f) << w << "x" << h << " " << i;
        // Reals: within rounding of the model, bit-identical between buffers.
        pxltest::fillRandom(src, uint32_t(w * 17 + h), -1.0, 1.0);
        // Two runs over one source differ only in the garbage seed, 3 against 4. The untouched
        // flag is off because just the output matters here.
        const auto a = run(k32f.down[ch / 3], src, true, ElementType32f, false, 3);
        const auto b = run(k32f.down[ch / 3], src, true, ElementType32f, false, 4);
        // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
        ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * 4));
        const auto ua = run(k32f.up[ch / 3], src, false, ElementType32f, false, 5);
        const auto ub = run(k32f.up[ch / 3], src, false, ElementType32f, false, 6);
        ASSERT_EQ(0, std::memcmp(ua.data(), ub.data(), ua.size() * 4));
      }
}

TEST(PyrGauss5x5, SmallExamples) {
  fakecore::Scope core;
  uint8_t buf[256];
  // Up on one row: the right edge repeats, the left edge mirrors.
  const uint8_t row[3] = {0, 0, 64}, rev[3] = {64, 0, 0};
  uint8_t out[12];
  // With one row both output rows are equal. Column 2 is 64 / 8 = 8, column 3 is 4 * 64 / 8 = 32,
  // and column 4 is (6 * 64 + 64) / 8 = 56 because the missing right neighbour repeats the last
  // sample.
  ASSERT_EQ(pxliPyrUp_Gauss5x5_8u_C1R(row, 3, out, 6, {3, 1}, buf), StatusOk);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
            (std::vector<uint8_t>{0, 0, 8, 32, 56, 64, 0, 0, 8, 32, 56, 64}));
  // Column 0 is 6 * 64 / 8 = 48, since its left neighbour mirrors to the 0 at index 1. A repeated
  // edge would give 56.
  ASSERT_EQ(pxliPyrUp_Gauss5x5_8u_C1R(rev, 3, out, 6, {3, 1}, buf), StatusOk);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{48, 32, 8, 0, 0, 0}));
  // Down on two 8s samples: ties go up.
  const int8_t pairs[2][2] = {{-1, 0}, {-2, -1}};
  int8_t d = 99;
  ASSERT_EQ(pxliPyrDown_Gauss5x5_8s_C1R(pairs[0], 2, &d, 1, {2, 1}, buf), StatusOk);
  EXPECT_EQ(d, 0);
  ASSERT_EQ(pxliPyrDown_Gauss5x5_8s_C1R(pairs[1], 2, &d, 1, {2, 1}, buf), StatusOk);
  EXPECT_EQ(d, -1);
  // 1x1 down and up.
  const float one = 3.5f;
  // Every tap lands on the single sample, so its full weight must give 3.5 back exactly. The
  // outputs start at 0 so that an unwritten one fails.
  float up4[4] = {0, 0, 0, 0}, down1 = 0;
  ASSERT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(&one, 4, &down1, 4, {1, 1}, buf), StatusOk);
  ASSERT_EQ(pxliPyrUp_Gauss5x5_32f_C1R(&one, 4, up4, 8, {1, 1}, buf), StatusOk);
  EXPECT_EQ(down1, 3.5f);
  for (float v : up4) EXPECT_EQ(v, 3.5f);
}

TEST(PyrGauss5x5, ChecksComeInOrderAndWriteNothing) {
  fakecore::Scope core;
  float src[64] = {}, dst[256];
  uint8_t buf[1024];
  // 7 marks the destination; the loop after the failing calls checks that none of them wrote to
  // it.
  std::fill(dst, dst + 256, 7.0f);
  EXPECT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(src, 32, dst, 16, {8, 2}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(src, 32, dst, 16, {0, 2}, buf), StatusBadSize);
  // A row of 8 floats takes 32 bytes and its 4 outputs take 16, so 28 and 12 are each too short.
  // The 34 below is long enough but not a multiple of 4, which has its own status.
  EXPECT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(src, 28, dst, 16, {8, 2}, buf), StatusBadStep);
  EXPECT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(src, 32, dst, 12, {8, 2}, buf), StatusBadStep);
  EXPECT_EQ(pxliPyrDown_Gauss5x5_32f_C1R(src, 34, dst, 16, {8, 2}, buf),
            StatusStepNotElementMultiple);
  // Two C3 pixels become four, or 48 bytes a row: 44 is too short, and 50 is long enough but not a
  // multiple of 4.
  EXPECT_EQ(pxliPyrUp_Gauss5x5_32f_C3R(src, 24, dst, 44, {2, 2}, buf), StatusBadStep);
  EXPECT_EQ(pxliPyrUp_Gauss5x5_32f_C3R(src, 24, dst, 50, {2, 2}, buf),
            StatusStepNotElementMultiple);
  for (float v : dst) ASSERT_EQ(v, 7.0f);
  uint8_t s8[64] = {}, d8[64];
  EXPECT_EQ(pxliPyrUp_Gauss5x5_8u_C1R(s8, 3, d8, 9, {3, 2}, buf), StatusOk);  // odd 8u steps
  EXPECT_EQ(pxliPyrUp_Gauss5x5_8u_C1R(s8, 3, d8, 5, {3, 2}, buf), StatusBadStep);
  int size = 0;
  EXPECT_EQ(pxliPyrDownGetBufSize_Gauss5x5(8, ElementType8u, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliPyrDownGetBufSize_Gauss5x5(0, ElementType8u, 1, &size), StatusBadSize);
  // The type is 16u in both calls, yet 2 channels reports the channel count and 3 channels the
  // type, so the channel count is checked first.
  EXPECT_EQ(pxliPyrUpGetBufSize_Gauss5x5(8, ElementType16u, 2, &size), StatusBadChannelCount);
  EXPECT_EQ(pxliPyrUpGetBufSize_Gauss5x5(8, ElementType16u, 3, &size), StatusBadDataType);
  // One source row would take 536870911 * 12 bytes, more than an int can hold, so the query must
  // refuse the width instead of returning a wrapped size.
  EXPECT_EQ(pxliPyrUpGetBufSize_Gauss5x5(INT32_MAX / 4, ElementType32f, 3, &size), StatusBadSize);
  EXPECT_EQ(pxliPyrDownGetBufSize_Gauss5x5(5, ElementType8s, 3, &size), StatusOk);
  EXPECT_EQ(size, 64 * 6 + 32);
  EXPECT_EQ(pxliPyrUpGetBufSize_Gauss5x5(5, ElementType32f, 1, &size), StatusOk);
  EXPECT_EQ(size, 48 * 3 + 32);
}

}  // namespace

namespace {

// The float steps' order of operations, read sample by sample from the
// source (no ring), channel c.
float refDown32f(const GuardedImage<float>& img, int X, int Y, int c) {
  // Float addition isn't associative, so the grouping and order of terms in this function are the
  // expected result itself. Regrouping a sum to tidy it can change the last bit and fail the
  // comparison.
  const int w = img.width(), h = img.height(), dw = (w + 1) / 2, dh = (h + 1) / 2;
  auto s = [&](int x, int y) { return img.at(x, y, c); };
  auto horiz = [&](int y) {  // main path, w >= 3
    auto r = [&](int x) { return s(x, y); };
    // Mirroring folds the two left taps onto columns 1 and 2, doubling 4 and 1 to 8 and 2.
    if (X == 0) return (6 * r(0) + 8 * r(1)) + 2 * r(2);
    const int x = 2 * X;
    if (X < dw - 1) return ((6 * r(x) + 4 * (r(x - 1) + r(x + 1))) + r(x - 2)) + r(x + 2);
    if (w % 2) return (6 * r(w - 1) + 8 * r(w - 2)) + 2 * r(w - 3);
    // For even w the last centre is w - 2. Its tap at w mirrors back to w - 2, which makes the
    // weight there 6 + 1 = 7.
    return (4 * (r(w - 3) + r(w - 1)) + r(w - 4)) + 7 * r(w - 2);
  };
  // Two lines a, b of n samples, sample i of the destination line.
  auto pair = [](auto a, auto b, int i, int n, bool column) {
    // Adding the two lines first gives a weight of 16 for each, 32 together, hence the 1/32 scale
    // in each branch.
    auto P = [&](int k) { return a(k) + b(k); };
    const int dn = (n + 1) / 2, x = 2 * i;
    // The index guards fold missing samples back onto the line: n = 1 puts all 16 on sample 0, and
    // n = 2 gives 6 + 2 = 8 and 8. Later branches are reached only with n >= 3, so x - 2 never
    // goes below 0.
    if (i == 0) return (6 * P(0) + (8 * P(n >= 2 ? 1 : 0) + 2 * P(n >= 3 ? 2 : 0))) * (1.0f / 32);
    if (i < dn - 1)
      return (6 * P(x) + (4 * ((a(x - 1) + a(x + 1)) + (b(x - 1) + b(x + 1))) +
                          (((a(x - 2) + a(x + 2)) + b(x - 2)) + b(x + 2)))) *
             (1.0f / 32);
    // At the last sample a column pair totals each line on its own and then adds the totals, while
    // a row pair adds the lines first. The weights are the same but the rounding isn't, hence the
    // flag.
    if (column && n % 2) {
      const int y = n - 1;
      return (((6 * a(y) + 8 * a(y - 1)) + 2 * a(y - 2)) +
              ((6 * b(y) + 8 * b(y - 1)) + 2 * b(y - 2))) *
             (1.0f / 32);
    }
    if (column) {
      const int y = n - 2;
      return ((7 * a(y) + (a(y - 2) + 4 * (a(y - 1) + a(y + 1)))) +
              (7 * b(y) + (b(y - 2) + 4 * (b(y - 1) + b(y + 1))))) *
             (1.0f / 32);
    }
    if (n % 2) return (6 * P(n - 1) + (8 * P(n - 2) + 2 * P(n - 3))) * (1.0f / 32);
    const int e = n - 2;
    return (4 * ((a(e - 1) + a(e + 1)) + (b(e - 1) + b(e + 1))) + (7 * P(e) + P(e - 2))) *
           (1.0f / 32);
  };
  // With two rows, vertical mirroring weighs each 8 of 16, so the rows simply pair up. With one
  // row, a and b are the same line. Height is tested before width, so an image small both ways
  // takes this path.
  if (h < 3)
    return pair([&](int k) { return s(k, 0); }, [&](int k) { return s(k, h - 1); }, X, w, false);
  if (w < 3)
    return pair([&](int k) { return s(0, k); }, [&](int k) { return s(w - 1, k); }, Y, h, true);
  (void)dh;
  // Rows outside the image reuse the mirrored row's horizontal sum. Scaling waits until the end,
  // where one factor of 1/256 covers both directions.
  auto row = [&](int y) { return horiz(mirror(y, h)); };
  const int m = 2 * Y;
  return (((6 * row(m) + 4 * (row(m - 1) + row(m + 1))) + row(m - 2)) + row(m + 2)) * (1.0f / 256);
}

float refUp32f(const GuardedImage<float>& img, int ox, int oy, int c) {
  const int w = img.width(), h = img.height();
  // Sums of weight 8 along a line of n samples, output position o.
  auto line = [](auto s, int o, int n, float scale) {
    // j falls back to sample 0 on a line of one sample, so the first branch still has weight 8.
    const int i = o / 2, j = n >= 2 ? 1 : 0;
    const bool even = o % 2 == 0;
    if (i == 0) return (even ? 6 * s(0) + 2 * s(j) : 4 * (s(0) + s(j))) * scale;
    if (i < n - 1) return (even ? (6 * s(i) + s(i - 1)) + s(i + 1) : 4 * (s(i) + s(i + 1))) * scale;
    // The repeated right sample is added before the left neighbour, whereas the interior branch
    // adds the left neighbour first.
    return (even ? (6 * s(i) + s(i)) + s(i - 1) : 4 * (s(i) + s(i))) * scale;
  };
  // With one row the vertical weights would all fall on it, so only the horizontal weight of 8 is
  // left to divide out.
  if (h == 1) return line([&](int k) { return img.at(k, 0, c); }, ox, w, 1.0f / 8);
  if (w == 1) return line([&](int k) { return img.at(0, k, c); }, oy, h, 1.0f / 8);
  auto H = [&](int r) {
    // Row -1 becomes 1 and row h becomes h - 1, the same edge rule as in upSums. The scale of 1
    // keeps H unscaled for the vertical step.
    return line([&](int k) { return img.at(k, std::clamp(r < 0 ? 1 : r, 0, h - 1), c); }, ox, w,
                1.0f);
  };
  const int y = oy / 2;
  if (oy % 2 == 0) return ((6 * H(y) + H(y - 1)) + H(y + 1)) * (1.0f / 64);
  // Odd rows weigh both sums by 4, and 4/64 is folded into the single factor 1/16.
  return (H(y) + H(y + 1)) * (1.0f / 16);
}

TEST(PyrGauss5x5, FloatFollowsItsOrderOfOperations) {
  fakecore::Scope core;
  for (int ch : {1, 3})
    for (int w = 1; w <= 70; w += (w < 10 ? 1 : 5))
      for (int h : {1, 2, 3, 4, 5, 6, 9}) {
        GuardedImage<float> src(w, h, ch, 4 * w * ch + 4);
        pxltest::fillRandom(src, uint32_t(w * 3 + h + ch), -1.0, 1.0);
        const auto down = run(k32f.down[ch / 3], src, true, ElementType32f, false, 8);
        const int dw = (w + 1) / 2;
        for (size_t i = 0; i < down.size(); ++i) {
          // Undoes the row, column, channel order. With ch = 3 and dw = 4, i = 17 gives pixel 5,
          // which is column 1, row 1, channel 2.
          const int px = int(i) / ch;
          const float want = refDown32f(src, px % dw, px / dw, int(i) % ch);
          ASSERT_EQ(0, std::memcmp(&down[i], &want, 4))
              << "down " << w << "x" << h << "x" << ch << " at " << i << ": " << down[i] << " vs "
              << want;
        }
        const auto up = run(k32f.up[ch / 3], src, false, ElementType32f, false, 9);
        for (size_t i = 0; i < up.size(); ++i) {
          const int px = int(i) / ch;
          const float want = refUp32f(src, px % (2 * w), px / (2 * w), int(i) % ch);
          ASSERT_EQ(0, std::memcmp(&up[i], &want, 4))
              << "up " << w << "x" << h << "x" << ch << " at " << i << ": " << up[i] << " vs "
              << want;
        }
      }
}

}  // namespace

namespace {

// Large images go in bands over the team: every team size gives the single
// thread's bits, and the integer forms still match the model; so does a
// destination streamed past the cache. The sizes
// pass the split gate for eight threads (16 rows and 64K destination
// elements a thread) with an odd width and height.
template <class T>
void checkTeams(const Forms<T>& forms, ElementTypeCode type) {
  fakecore::Scope core;
  fakecore::setCoresOnDie(8);
  for (int ch : {1, 3})
    for (bool down : {true, false}) {
      // The smallest destinations just clear 8 * 65536 = 524288 elements: 2051x1031 down gives
      // 1026 * 516 = 529416, and 513x263 up gives 1026 * 526 = 539676. Shrinking a size can drop
      // it below the gate, and then the larger teams would no longer be exercised.
      const int w = down ? (ch == 1 ? 2051 : 1027) : (ch == 1 ? 513 : 301);
      const int h = down ? 1031 : 263;
      GuardedImage<T> src(w, h, ch, w * ch * int(sizeof(T)) + (sizeof(T) == 1 ? 3 : 4));
      pxltest::fillRandom(src, uint32_t(w + h + ch), -100.0, 100.0);
      const Step<T> fn = down ? forms.down[ch / 3] : forms.up[ch / 3];
      fakecore::setTeamSize(1);
      // This single-thread result is the reference for every later run in this case.
      const auto one = run(fn, src, down, type, false, 11);
      // Float samples here are random reals, which the integer model would truncate, so floats are
      // compared only with the single-thread run.
      if constexpr (!std::is_same_v<T, float>) {
        const auto sums = down ? downSums(src) : upSums(src);
        for (size_t i = 0; i < sums.size(); ++i)
          ASSERT_EQ(int(one[i]), down ? floorDiv(sums[i] + 128, 256) : floorDiv(sums[i] + 32, 64))
              << (down ? "down" : "up") << " ch=" << ch << " i=" << i;
      }
      for (int team : {2, 3, 8}) {
        fakecore::setTeamSize(team);
        // The seed changes with the team, so the comparison also covers different garbage in the
        // buffer.
        const auto got = run(fn, src, down, type, false, 12 + team);
        ASSERT_EQ(0, std::memcmp(got.data(), one.data(), one.size() * sizeof(T)))
            << (down ? "down" : "up") << " ch=" << ch << " team=" << team;
      }
      // A small cache makes the large destination stream: the same bits.
      fakecore::setCacheSize(65536);
      // The last team size set was 8, so streaming is tried together with banding.
      const auto streamed = run(fn, src, down, type, false, 20);
      ASSERT_EQ(0, std::memcmp(streamed.data(), one.data(), one.size() * sizeof(T)))
          << (down ? "down" : "up") << " ch=" << ch << " streamed";
      // The small cache must not carry over into the next case's single-thread reference, so the
      // state is reset and the core count set again.
      fakecore::reset();
      fakecore::setCoresOnDie(8);
    }
}

TEST(PyrGauss5x5, TeamsGiveTheSingleThreadsBits) {
  // A failed ASSERT returns only from checkTeams, so the other types still run.
  checkTeams(k8u, ElementType8u);
  checkTeams(k8s, ElementType8s);
  checkTeams(k32f, ElementType32f);
}

}  // namespace
