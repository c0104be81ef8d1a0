// Corner measures against a double-precision model of the structure tensor:
// derivatives and box averages with the replicate border, the scaled tensor
// and its eigen decomposition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// One pixel's symmetric 2x2 matrix, rows (a, c) and (c, b). Its eigenvalues are (a + b ± sqrt((a -
// b)² + 4c²)) / 2, which the checks below recompute in doubles.
struct Tensor {
  double a, b, c;  // scaled Sxx, Syy, Sxy (Sxy in the Scharr sign)
};

// The tensor of every pixel of a one-channel image (values in `img`).
std::vector<Tensor> modelTensor(const std::vector<double>& img, int w, int h, int kernType, int ap,
                                int win) {
  // Replicate border: x = -1 reads column 0 and x = w reads column w - 1, so images narrower than
  // the taps, even 1 x 1, need no special case.
  auto px = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return img[size_t(y) * w + x];
  };
  // Smoothing and difference taps; derivatives grow with x (and y).
  std::vector<double> smooth, diff;
  // The kernel type wins over the aperture: type 1 takes the Scharr taps whatever `ap` is, and any
  // other type takes three taps for aperture 3 and five otherwise.
  if (kernType == 1) {
    smooth = {3, 10, 3};
    diff = {-1, 0, 1};
  } else if (ap == 3) {
    smooth = {1, 2, 1};
    diff = {-1, 0, 1};
  } else {
    smooth = {1, 4, 6, 4, 1};
    diff = {-1, -2, 0, 2, 1};
  }
  // The radius is 1 for three taps and 2 for five; it also turns an offset -r..r into a tap index.
  const int r = int(smooth.size()) / 2;
  std::vector<double> ix(size_t(w) * h), iy(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double gx = 0, gy = 0;
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
          // The 2-D kernel is the outer product of the two tap rows: x derivatives are smoothed
          // along y, y derivatives along x. The sums stay unnormalised here; `s` below carries the
          // gain.
          gx += smooth[j + r] * diff[i + r] * px(x + i, y + j);
          gy += diff[j + r] * smooth[i + r] * px(x + i, y + j);
        }
      ix[size_t(y) * w + x] = gx;
      iy[size_t(y) * w + x] = gy;
    }
  // Aperture 3 gives 1 / (255 * 16) and aperture 5 gives 1 / (255 * 256). The power of two is the
  // square of the smoothing taps' sum (4² and 16²), because each tensor entry is a product of two
  // derivatives.
  double s = 1.0 / (255.0 * std::pow(2.0, 2 * ap - 2));
  // Applied on top of the aperture-3 scale, since Scharr is used only with aperture 3 in these
  // tests.
  if (kernType == 1) s *= 0.6125;
  const int q = win / 2;
  std::vector<Tensor> out(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sxx = 0, syy = 0, sxy = 0;
      for (int j = -q; j <= q; ++j)
        for (int i = -q; i <= q; ++i) {
          // The window clamps positions in the derivative planes, not in the image. At x = 0 with
          // a window of 3, column 0 counts twice. Computing a derivative at x = -1 from the
          // replicated image would instead give 0 for the three-tap kernels and change the border
          // results.
          const size_t k = size_t(std::clamp(y + j, 0, h - 1)) * w + std::clamp(x + i, 0, w - 1);
          sxx += ix[k] * ix[k];
          syy += iy[k] * iy[k];
          sxy += ix[k] * iy[k];
        }
      // Turns the window sum into a box average; a window of 5 divides by 25, at the borders too,
      // because repeated samples still count.
      const double n = double(win) * win;
      out[size_t(y) * w + x] = {s * sxx / n, s * syy / n, s * sxy / n};
    }
  return out;
}

// Widens the pixels to double in the row order modelTensor indexes (y * w + x), so a single model
// serves both source types.
template <class T>
std::vector<double> values(const GuardedImage<T>& img) {
  std::vector<double> v;
  for (T p : img.pixels()) v.push_back(double(p));
  return v;
}

// Selects the entry point from the source type at compile time; the branch not taken is discarded,
// so its mismatched source pointer never has to compile. The output is float either way, with six
// values per pixel and `step` in bytes.
template <class T>
StatusCode eigenCall(const GuardedImage<T>& src, float* dst, int step, int kt, int ap, int win,
                     uint8_t* buf) {
  if constexpr (std::is_same_v<T, float>)
    return pxliEigenValsVecs_32f_C1R(src.data(), src.step(), dst, step, {src.width(), src.height()},
                                     kt, ap, win, buf);
  else
    return pxliEigenValsVecs_8u32f_C1R(src.data(), src.step(), dst, step,
                                       {src.width(), src.height()}, kt, ap, win, buf);
}
template <class T>
StatusCode minCall(const GuardedImage<T>& src, float* dst, int step, int kt, int ap, int win,
                   uint8_t* buf) {
  if constexpr (std::is_same_v<T, float>)
    return pxliMinEigenVal_32f_C1R(src.data(), src.step(), dst, step, {src.width(), src.height()},
                                   kt, ap, win, buf);
  else
    return pxliMinEigenVal_8u32f_C1R(src.data(), src.step(), dst, step, {src.width(), src.height()},
                                     kt, ap, win, buf);
}
// Asks the query that belongs to the source type and to the call (`eigen` or minimum). The tests
// allocate what it returns, so a size that is too small shows up in the calls themselves.
template <class T>
int querySize(RoiSize roi, int ap, int win, bool eigen) {
  int size = -1;
  StatusCode st;
  if constexpr (std::is_same_v<T, float>)
    st = eigen ? pxliEigenValsVecsGetBufferSize_32f_C1R(roi, ap, win, &size)
               : pxliMinEigenValGetBufferSize_32f_C1R(roi, ap, win, &size);
  else
    st = eigen ? pxliEigenValsVecsGetBufferSize_8u32f_C1R(roi, ap, win, &size)
               : pxliMinEigenValGetBufferSize_8u32f_C1R(roi, ap, win, &size);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_EQ(st, StatusOk);
  return size;
}

struct Config {
  int kernType, aperture, window;
};
// Both Sobel apertures with both windows, but Scharr with aperture 3 alone: Scharr with aperture 5
// is rejected, as the bad-argument test checks.
const Config kConfigs[] = {{0, 3, 3}, {0, 3, 5}, {0, 5, 3}, {0, 5, 5}, {1, 3, 3}, {1, 3, 5}};

// Checks one output pixel against the model; pixels whose branch decision
// is too close to call in single precision are skipped.
void expectEigenPixel(const Tensor& m, const float* o, double scale, const char* where) {
  // Pixels count as cornerless when the smaller diagonal entry or the determinant is below 1% of
  // the larger diagonal entry. The determinant is in squared units, so weak tensors fail too: a =
  // 0.005, b = 0.004, c = 0 gives t = 0.00005 but det = 0.00002, hence six zeros.
  const double t = 0.01 * std::max(m.a, m.b);
  const double det = m.a * m.b - m.c * m.c;
  // For a = 2, b = 5, c = 2: d = sqrt(16 + 9) = 5, so l1 = 6 and l2 = 1, whose product is the
  // determinant 10 - 4 = 6.
  const double d = std::sqrt(4 * m.c * m.c + (m.a - m.b) * (m.a - m.b));
  const double l1 = (m.a + m.b + d) / 2, l2 = (m.a + m.b - d) / 2;
  const double tol = 1e-4 * scale + 1e-30;
  // Relative comparison at 0.1% of the summed magnitudes. The tiny constant makes two zeros count
  // as close, so an all-zero tensor, such as that of a 1 x 1 image, is skipped here.
  auto close = [](double x, double y) {
    return std::fabs(x - y) <= 1e-3 * (std::fabs(x) + std::fabs(y)) + 1e-30;
  };
  // Each of these comparisons picks a branch below, or which axis comes first, so a rounding
  // difference near equality would demand entirely different output.
  if (close(t, std::min(m.a, m.b)) || close(t, det) || close(t, std::fabs(m.c)) || close(m.a, m.b))
    return;
  if (t > std::min(m.a, m.b) || t > det) {
    // Exact comparison: a rejected pixel must have all six values written as zero, not left alone
    // or merely small.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(o[i], 0.0f) << where;
    return;
  }
  // The larger eigenvalue comes first, then the smaller; o[2..3] is the vector of the first and
  // o[4..5] that of the second.
  ASSERT_NEAR(o[0], l1, tol) << where;
  ASSERT_NEAR(o[1], l2, tol) << where;
  // Only the vectors snap to the axes; the eigenvalues checked above still include c. For a = 2, b
  // = 1, c = 0.01, t is 0.02, so the vectors must be exactly (1, 0) and (0, 1).
  if (t > std::fabs(m.c)) {  // nearly diagonal: the axes, the larger entry's first
    const bool yFirst = m.b > m.a;
    const float axes[4] = {yFirst ? 0.0f : 1.0f, yFirst ? 1.0f : 0.0f, yFirst ? 1.0f : 0.0f,
                           yFirst ? 0.0f : 1.0f};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(o[2 + i], axes[i]) << where;
    return;
  }
  // Each vector is a unit eigenvector of its own eigenvalue.
  for (int k = 0; k < 2; ++k) {
    // Checks length and M v = l v rather than fixed components, because v and -v are equally valid
    // eigenvectors.
    const double vx = o[2 + 2 * k], vy = o[3 + 2 * k], l = k == 0 ? l1 : l2;
    ASSERT_NEAR(vx * vx + vy * vy, 1.0, 1e-3) << where;
    ASSERT_NEAR(m.a * vx + m.c * vy, l * vx, 1e-3 * scale) << where << " vector " << k;
    ASSERT_NEAR(m.c * vx + m.b * vy, l * vy, 1e-3 * scale) << where << " vector " << k;
  }
}

template <class T>
void checkAgainstModel(uint32_t seed) {
  fakecore::Scope core;
  // Widths 1 and 2 and height 1 are smaller than the kernels, so both borders are clamped at once;
  // 16, 17 and 33 lie at and just past multiples of 16.
  for (int w : {1, 2, 5, 16, 17, 33}) {
    for (int h : {1, 3, 8}) {
      // The step exceeds the row by one float, or by three bytes for 8u, so code that assumes
      // tightly packed rows reads wrong pixels.
      GuardedImage<T> src(w, h, 1, w * int(sizeof(T)) + (std::is_same_v<T, float> ? 4 : 3));
      pxltest::fillRandom(src, seed + w * 31 + h, 0.0, 255.0);
      for (const Config& cf : kConfigs) {
        const std::vector<Tensor> model =
            modelTensor(values(src), w, h, cf.kernType, cf.aperture, cf.window);
        const RoiSize roi{w, h};
        GuardedBuffer buf(size_t(querySize<T>(roi, cf.aperture, cf.window, true)));
        // The work buffer starts with arbitrary bytes, so a result that relied on zeroed scratch
        // would not match the model.
        pxltest::fillGarbage(buf.data(), buf.size(), seed);
        // Six floats per pixel, stored as a one-channel image 6 * w wide: 24 bytes a pixel plus 8
        // bytes of padding per row, which must survive the call.
        GuardedImage<float> eig(6 * w, h, 1, 24 * w + 8);
        ASSERT_EQ(
            eigenCall(src, eig.data(), eig.step(), cf.kernType, cf.aperture, cf.window, buf.data()),
            StatusOk);
        EXPECT_TRUE(eig.paddingIntact());
        GuardedImage<float> mn(w, h, 1, 4 * w + 4);
        GuardedBuffer buf2(size_t(querySize<T>(roi, cf.aperture, cf.window, false)));
        pxltest::fillGarbage(buf2.data(), buf2.size(), seed + 1);
        ASSERT_EQ(
            minCall(src, mn.data(), mn.step(), cf.kernType, cf.aperture, cf.window, buf2.data()),
            StatusOk);
        EXPECT_TRUE(mn.paddingIntact());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const Tensor& m = model[size_t(y) * w + x];
            // Tolerances follow the largest tensor entry rather than the value compared: the
            // smaller eigenvalue is a difference of nearly equal terms, and its error grows with
            // those terms.
            const double scale = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c)});
            const std::string where = "w=" + std::to_string(w) + " h=" + std::to_string(h) +
                                      " kt=" + std::to_string(cf.kernType) +
                                      " ap=" + std::to_string(cf.aperture) +
                                      " win=" + std::to_string(cf.window) + " at " +
                                      std::to_string(x) + "," + std::to_string(y);
            expectEigenPixel(m, &eig.at(6 * x, y), scale, where.c_str());
            // Unlike the eigenvector output, the minimum has no zeroing threshold, so it is
            // compared at every pixel, including those skipped above.
            const double lmin =
                (m.a + m.b - std::sqrt((m.a - m.b) * (m.a - m.b) + 4 * m.c * m.c)) / 2;
            ASSERT_NEAR(mn.at(x, y), lmin, 1e-4 * scale + 1e-30) << where;
          }
      }
    }
  }
}

TEST(CornerMeasures, EigenAndMinimumMatchTheModel32f) { checkAgainstModel<float>(11); }
TEST(CornerMeasures, EigenAndMinimumMatchTheModel8u) { checkAgainstModel<uint8_t>(23); }

// A bowl steeper along y than along x: at its centre the tensor is diagonal
// with b > a, and the larger eigenvalue comes with the y axis.
TEST(CornerMeasures, AxisAlignedTensorPairsEachEigenvalueWithItsAxis) {
  fakecore::Scope core;
  const int w = 11, h = 11, c = 5;
  GuardedImage<float> src(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      src.at(x, y) = 50.0f * float((x - c) * (x - c) + 2 * (y - c) * (y - c));
  for (int kt : {0, 1}) {
    GuardedBuffer buf(size_t(querySize<float>({w, h}, 3, 3, true)));
    GuardedImage<float> eig(6 * w, h);
    ASSERT_EQ(pxliEigenValsVecs_32f_C1R(src.data(), src.step(), eig.data(), eig.step(), {w, h}, kt,
                                        3, 3, buf.data()),
              StatusOk);
    // Points into `eig`, which the transposed call below overwrites, so the second group of checks
    // reads the new results through the same pointer.
    const float* o = &eig.at(6 * c, c);
    // Around the centre gx grows with the x offset i and gy with the y offset j, so the window sum
    // of their product cancels and c is 0. For Sobel, gx = 800i and gy = 1600j, giving a of about
    // 104.6 and b of about 418.3.
    const Tensor m = modelTensor(values(src), w, h, kt, 3, 3)[size_t(c) * w + c];
    ASSERT_GT(m.b, m.a);
    EXPECT_NEAR(o[0], m.b, 1e-4 * m.b);
    EXPECT_NEAR(o[1], m.a, 1e-4 * m.b);
    EXPECT_EQ(o[2], 0.0f);
    EXPECT_EQ(o[3], 1.0f);
    EXPECT_EQ(o[4], 1.0f);
    EXPECT_EQ(o[5], 0.0f);
    // Transposed, a > b: the x axis first.
    GuardedImage<float> srcT(w, h);
    // Swapping the indices is in range only because the image is square.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) srcT.at(x, y) = src.at(y, x);
    ASSERT_EQ(pxliEigenValsVecs_32f_C1R(srcT.data(), srcT.step(), eig.data(), eig.step(), {w, h},
                                        kt, 3, 3, buf.data()),
              StatusOk);
    EXPECT_EQ(o[2], 1.0f);
    EXPECT_EQ(o[3], 0.0f);
    EXPECT_EQ(o[4], 0.0f);
    EXPECT_EQ(o[5], 1.0f);
  }
}

// Flat and one-directional images: no division by zero, only zeros.
TEST(CornerMeasures, ConstantAndRampImagesGiveZeros) {
  fakecore::Scope core;
  const int w = 20, h = 6;
  for (bool ramp : {false, true}) {
    GuardedImage<uint8_t> src(w, h);
    // The ramp has a > 0 but b = c = 0, so the threshold 0.01a exceeds the smaller diagonal entry
    // and the eigen output is zeroed; the minimum is (a - sqrt(a²)) / 2 = 0.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) src.at(x, y) = uint8_t(ramp ? 10 + x : 77);
    for (const Config& cf : kConfigs) {
      GuardedBuffer buf(size_t(querySize<uint8_t>({w, h}, cf.aperture, cf.window, true)));
      GuardedImage<float> eig(6 * w, h), mn(w, h);
      ASSERT_EQ(
          eigenCall(src, eig.data(), eig.step(), cf.kernType, cf.aperture, cf.window, buf.data()),
          StatusOk);
      // Reuses the buffer sized for the eigen call; the query test below checks that both queries
      // report the same size.
      ASSERT_EQ(minCall(src, mn.data(), mn.step(), cf.kernType, cf.aperture, cf.window, buf.data()),
                StatusOk);
      for (float v : eig.pixels()) ASSERT_EQ(v, 0.0f);
      for (float v : mn.pixels()) ASSERT_EQ(v, 0.0f);
    }
  }
}

// In place (one thread) and into the plane below (several) give the same
// bits, whatever the buffer held.
TEST(CornerMeasures, ThreadLimitAndBufferContentDoNotChangeTheResult) {
  // The larger image is past the filters' threading threshold.
  for (auto [w, h] : {std::pair{70, 45}, std::pair{300, 240}}) {
    GuardedImage<uint8_t> src8(w, h, 1, w + 5);
    GuardedImage<float> src32(w, h, 1, 4 * w + 12);
    pxltest::fillRandom(src8, 5);
    pxltest::fillRandom(src32, 6, 0.0, 255.0);
    for (const Config& cf : kConfigs) {
      std::vector<float> ref8, ref32, refMin;
      // Limit 1 has to come first: its outputs become the reference for the other limits.
      for (int limit : {1, 2, 3, 8}) {
        fakecore::Scope core;
        // Set before the size queries below, since the scratch a filter asks for may depend on the
        // thread limit.
        fakecore::setThreadLimit(limit);
        fakecore::setTeamSize(limit);
        fakecore::setCoresOnDie(limit);
        // One buffer serves all three calls, so it takes the larger of the 8u and float sizes;
        // each later call also starts on what the previous one left behind.
        GuardedBuffer buf(size_t(std::max(querySize<uint8_t>({w, h}, cf.aperture, cf.window, true),
                                          querySize<float>({w, h}, cf.aperture, cf.window, true))));
        pxltest::fillGarbage(buf.data(), buf.size(), 100 + limit);
        GuardedImage<float> e8(6 * w, h), e32(6 * w, h), mn(w, h);
        ASSERT_EQ(
            eigenCall(src8, e8.data(), e8.step(), cf.kernType, cf.aperture, cf.window, buf.data()),
            StatusOk);
        ASSERT_EQ(eigenCall(src32, e32.data(), e32.step(), cf.kernType, cf.aperture, cf.window,
                            buf.data()),
                  StatusOk);
        ASSERT_EQ(
            minCall(src32, mn.data(), mn.step(), cf.kernType, cf.aperture, cf.window, buf.data()),
            StatusOk);
        if (ref8.empty()) {
          ref8 = e8.pixels();
          ref32 = e32.pixels();
          refMin = mn.pixels();
          continue;
        }
        // Compares bytes, four per float, so even a zero of the other sign counts as a difference.
        EXPECT_EQ(0, std::memcmp(ref8.data(), e8.pixels().data(), ref8.size() * 4)) << limit;
        EXPECT_EQ(0, std::memcmp(ref32.data(), e32.pixels().data(), ref32.size() * 4)) << limit;
        EXPECT_EQ(0, std::memcmp(refMin.data(), mn.pixels().data(), refMin.size() * 4)) << limit;
      }
    }
  }
}

TEST(CornerMeasures, BadArgumentsAreRejectedBeforeWriting) {
  fakecore::Scope core;
  const int w = 8, h = 4;
  GuardedImage<float> src(w, h);
  GuardedImage<uint8_t> src8(w, h, 1, w + 1);
  // Filled with a sentinel value that the check near the end looks for.
  std::vector<float> out(6 * w * h + 8, 3.0f);
  std::vector<uint8_t> buf(size_t(querySize<float>({w, h}, 5, 5, true)));
  // Steps are in bytes and written for the float source; `eig` and `eig8` are the statuses
  // expected from the float and the 8u call. The row with kernel type -1 and aperture 7 breaks two
  // rules and expects the kernel type to be reported first.
  struct Case {
    int srcStep, dstStep, kt, ap, win;
    StatusCode eig, eig8;
  } cases[] = {
      {4 * w, 24 * w, 1, 5, 3, StatusBadSize, StatusBadSize},
      {4 * w, 24 * w, 2, 3, 3, StatusBadArgument, StatusBadArgument},
      {4 * w, 24 * w, -1, 7, 3, StatusBadArgument, StatusBadArgument},
      {4 * w, 24 * w, 0, 7, 3, StatusBadSize, StatusBadSize},
      {4 * w, 24 * w, 0, 3, 4, StatusBadSize, StatusBadSize},
      {4 * w, 24 * w - 4, 0, 3, 3, StatusBadStep, StatusBadStep},
      {4 * w, 24 * w + 2, 0, 3, 3, StatusStepNotElementMultiple, StatusStepNotElementMultiple},
      {4 * w + 2, 24 * w, 0, 3, 3, StatusStepNotElementMultiple, StatusOk},
      {4 * w - 4, 24 * w, 0, 3, 3, StatusBadStep, StatusOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pxliEigenValsVecs_32f_C1R(src.data(), c.srcStep, out.data(), c.dstStep, {w, h - 1},
                                        c.kt, c.ap, c.win, buf.data()),
              c.eig);
    // Derives the 8u step from the float one: 32 becomes 9, 34 also 9, and 28 becomes 8, still a
    // full row of 8 pixels. That is why the last two rows fail for float but succeed for 8u.
    EXPECT_EQ(pxliEigenValsVecs_8u32f_C1R(src8.data(), c.srcStep / 4 + 1, out.data(), c.dstStep,
                                          {w, h - 1}, c.kt, c.ap, c.win, buf.data()),
              c.eig8);
  }
  // The accepted 8u calls in the loop wrote their results here, so the sentinel is restored for
  // the rejections that follow.
  std::fill(out.begin(), out.end(), 3.0f);
  EXPECT_EQ(pxliMinEigenVal_32f_C1R(src.data(), 4 * w + 2, out.data(), 4 * w, {w, h - 1}, 0, 3, 3,
                                    buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(pxliMinEigenVal_32f_C1R(src.data(), 4 * w, out.data(), 4 * w, {w, h}, 0, 3, 3, nullptr),
            StatusNullPointer);
  EXPECT_EQ(pxliMinEigenVal_8u32f_C1R(src8.data(), w + 1, out.data(), 4 * w - 4, {w, h}, 0, 3, 3,
                                      buf.data()),
            StatusBadStep);
  EXPECT_EQ(pxliMinEigenVal_8u32f_C1R(src8.data(), w + 1, out.data(), 4 * w + 1, {w, h}, 0, 3, 3,
                                      buf.data()),
            StatusStepNotElementMultiple);
  EXPECT_EQ(
      pxliMinEigenVal_8u32f_C1R(src8.data(), w + 1, out.data(), 4 * w, {0, h}, 0, 3, 3, buf.data()),
      StatusBadSize);
  // Both the pointer and the width are bad; the null pointer must be reported first.
  EXPECT_EQ(
      pxliMinEigenVal_8u32f_C1R(nullptr, w + 1, out.data(), 4 * w, {0, h}, 0, 3, 3, buf.data()),
      StatusNullPointer);
  EXPECT_EQ(
      pxliEigenValsVecs_32f_C1R(src.data(), 4 * w, nullptr, 24 * w, {w, h}, 0, 3, 3, buf.data()),
      StatusNullPointer);
  // Has to stay ahead of the final call, which is accepted and writes into `out`.
  for (float v : out) ASSERT_EQ(v, 3.0f);
  // An 8u source step may be odd.
  EXPECT_EQ(
      pxliMinEigenVal_8u32f_C1R(src8.data(), w + 1, out.data(), 4 * w, {w, h}, 0, 3, 3, buf.data()),
      StatusOk);
}

TEST(CornerMeasures, QueriesCoverEveryFilterAndThePlanes) {
  fakecore::Scope core;
  int size = 0;
  EXPECT_EQ(pxliEigenValsVecsGetBufferSize_32f_C1R({8, 8}, 3, 3, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliEigenValsVecsGetBufferSize_32f_C1R({0, 8}, 3, 3, &size), StatusBadSize);
  EXPECT_EQ(pxliMinEigenValGetBufferSize_8u32f_C1R({8, 8}, 7, 3, &size), StatusBadSize);
  EXPECT_EQ(pxliMinEigenValGetBufferSize_8u32f_C1R({8, 8}, 3, 4, &size), StatusBadSize);
  // 46341² is 2147488281, just above the largest 32-bit int (2147483647), so the query must refuse
  // the size instead of returning a wrapped one.
  EXPECT_EQ(pxliMinEigenValGetBufferSize_32f_C1R({46341, 46341}, 3, 3, &size), StatusBadSize);
  for (RoiSize roi : {RoiSize{1, 1}, RoiSize{17, 3}, RoiSize{640, 480}}) {
    // Pixels per plane with the width rounded up to a multiple of 16: 17 x 3 gives 32 * 3 = 96.
    // The product is taken in 64 bits.
    const int64_t n = ((roi.width + 15) & ~15) * int64_t(roi.height);
    int e32 = 0, m32 = 0, e8 = 0, m8 = 0, f = 0;
    ASSERT_EQ(pxliEigenValsVecsGetBufferSize_32f_C1R(roi, 3, 5, &e32), StatusOk);
    ASSERT_EQ(pxliMinEigenValGetBufferSize_32f_C1R(roi, 3, 5, &m32), StatusOk);
    ASSERT_EQ(pxliEigenValsVecsGetBufferSize_8u32f_C1R(roi, 3, 5, &e8), StatusOk);
    ASSERT_EQ(pxliMinEigenValGetBufferSize_8u32f_C1R(roi, 3, 5, &m8), StatusOk);
    EXPECT_EQ(e32, m32);
    EXPECT_EQ(e8, m8);
    // `f` is overwritten by each filter query; the reported size must cover each filter's scratch
    // on its own, plus 20 bytes per padded pixel for a float source or 16 for 8u, plus 224.
    pxliFilterScharrVertGetBufferSize_32f_C1R(roi, &f);
    EXPECT_GE(e32, f + 20 * n + 224);
    pxliFilterSobelHorizGetBufferSize_32f_C1R(roi, 33, &f);
    EXPECT_GE(e32, f + 20 * n + 224);
    pxliFilterScharrHorizGetBufferSize_8u16s_C1R(roi, &f);
    EXPECT_GE(e8, f + 16 * n + 224);
    pxliFilterLowpassGetBufferSize_32f_C1R(roi, 55, &f);
    EXPECT_GE(e8, f + 16 * n + 224);
  }
}

}  // namespace

namespace {

// The eigen pass gives a pixel the same bits in every vector lane and in the
// scalar tail: the same content shifted right by k columns moves every
// output pixel away from the borders by k columns, bit for bit. Samples of
// 0..15 keep every derivative, product and window sum exact, so the tensor
// itself does not depend on the column.
TEST(CornerMeasures, VectorLanesAndTailAgreeBitForBit) {
  fakecore::Scope core;
  // A width of 23 is no multiple of 4, 8 or 16, so rows leave a tail after whole vectors.
  const int w = 23, h = 9;
  GuardedImage<uint8_t> base(w, h);
  pxltest::fillRandom(base, 41);
  // With five taps a derivative is at most 16 * 3 * 15 = 720; its square summed over a 5 x 5
  // window is 12960000, below 2^24, up to which float holds every integer exactly.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) base.at(x, y) &= 15;
  for (const Config& cf : kConfigs) {
    std::vector<std::vector<float>> outs;
    // Shifts 0 to 3 put the same content at every column position modulo 4.
    for (int k = 0; k < 4; ++k) {
      GuardedImage<uint8_t> src(w, h);
      // Columns left of the shifted content repeat column 0 of the base image.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.at(x, y) = base.at(std::max(0, x - k), y);
      GuardedBuffer buf{size_t(querySize<uint8_t>({w, h}, cf.aperture, cf.window, true))};
      GuardedImage<float> eig(6 * w, h);
      ASSERT_EQ(pxliEigenValsVecs_8u32f_C1R(src.data(), src.step(), eig.data(), eig.step(), {w, h},
                                            cf.kernType, cf.aperture, cf.window, buf.data()),
                StatusOk);
      outs.push_back(eig.pixels());
    }
    // How far an output pixel reaches sideways: 2 + 2 = 4 for aperture 5 and window 5. The x range
    // below keeps that reach inside both images; rows need no such margin, because the shift
    // leaves the top and bottom borders alike.
    const int r = cf.aperture / 2 + cf.window / 2;
    for (int k = 1; k < 4; ++k)
      for (int y = 0; y < h; ++y)
        for (int x = r; x + k + r < w; ++x)
          ASSERT_EQ(0, std::memcmp(&outs[0][size_t(y) * 6 * w + 6 * x],
                                   &outs[k][size_t(y) * 6 * w + 6 * (x + k)], 24))
              << "k=" << k << " at " << x << "," << y;
  }
}

}  // namespace
