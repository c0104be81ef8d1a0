// Radial undistortion and camera undistortion maps against a double-precision
// model of the camera: positions, bilinear samples, and the pixels outside
// the covered area left untouched.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// Checks radial undistortion kernels and the camera map builder by working out where an output
// pixel reads from, then comparing values, return codes and untouched memory. checkRadial marks
// the destination with a byte pattern, calls a kernel under a changed rounding mode, and uses
// modelPosition to sort pixels into covered, uncovered and too close to call. The map tests
// compare both maps with double formulas and with a second run that has a work buffer.
// checkGrouping needs no model and compares runs of different widths, while refRadial32f repeats
// the float arithmetic for a bitwise comparison.
struct Camera {
  float fx, fy, cx, cy, k1, k2;
};

// Arguments run source, destination, size, then fx, fy, cx, cy, k1, k2 and a work buffer that may
// be null. The six floats share a type, so a swapped pair would still compile.
template <class T>
using Radial = StatusCode (*)(const T*, int, T*, int, RoiSize, float, float, float, float, float,
                              float, uint8_t*);

template <class T>
struct RadialForms {
  // Indexed by channels / 3, so 1 channel picks entry 0 and 3 channels pick entry 1.
  Radial<T> fn[2];  // C1, C3
};
const RadialForms<uint8_t> k8u{{pxliUndistortRadial_8u_C1R, pxliUndistortRadial_8u_C3R}};
const RadialForms<uint16_t> k16u{{pxliUndistortRadial_16u_C1R, pxliUndistortRadial_16u_C3R}};
const RadialForms<float> k32f{{pxliUndistortRadial_32f_C1R, pxliUndistortRadial_32f_C3R}};

// Gives the source position that output pixel (x, y) samples. The focal lengths enter only
// squared, so their sign has no effect.
void modelPosition(const Camera& c, int x, int y, double& xs, double& ys) {
  const double dx = x - double(c.cx), dy = y - double(c.cy);
  const double r2 = dx * dx / (double(c.fx) * c.fx) + dy * dy / (double(c.fy) * c.fy);
  // This is the radial factor less one, which is why x and y are added back below. For the first
  // camera, pixel (0, 0) has r2 of about 0.324 and f of about -0.092, so it samples near (1.87,
  // 1.07).
  const double f = c.k1 * r2 + c.k2 * r2 * r2;
  xs = x + dx * f;
  ys = y + dy * f;
}

// Repeated over a float this pattern is about 1.5e16, far outside the random data. In 8 bits it is
// 90, a value a covered pixel may hold, so the marker alone cannot prove that a pixel was skipped.
const uint8_t kMarker = 0x5A;

template <class T>
void checkRadial(const RadialForms<T>& forms, uint32_t seed) {
  fakecore::Scope core;
  // The cameras cover a usual lens, a negative focal length, and zero distortion, where positions
  // fall on whole pixels.
  const Camera cams[] = {{40.0f, 45.0f, 20.3f, 11.6f, -0.3f, 0.05f},
                         {-35.0f, 30.0f, 3.0f, 2.0f, 0.2f, -0.02f},
                         {25.0f, 25.0f, 12.5f, 7.25f, 0.0f, 0.0f}};
  for (int ch : {1, 3})
    for (int w : {1, 2, 3, 4, 5, 7, 16, 33, 70})
      for (int h : {1, 2, 9, 23})
        for (const Camera& cam : cams)
          for (bool withBuffer : {false, true}) {
            // 8-bit rows get an odd amount of padding, while wider types get one whole element
            // because their steps must stay a multiple of the element size.
            const int pad = sizeof(T) == 1 ? 3 : int(sizeof(T));
            GuardedImage<T> src(w, h, ch, w * ch * int(sizeof(T)) + pad);
            if constexpr (std::is_same_v<T, float>)
              pxltest::fillRandom(src, seed + w + h, -100.0, 100.0);
            else
              pxltest::fillRandom(src, seed + w + h);
            GuardedImage<T> dst(w, h, ch, w * ch * int(sizeof(T)) + 2 * int(sizeof(T)));
            // Only the pixels are marked. The row padding keeps its own contents, which
            // paddingIntact checks after the call.
            for (int y = 0; y < h; ++y)
              std::memset(dst.row(y), kMarker, size_t(w) * ch * sizeof(T));
            int size = 0;
            ASSERT_EQ(pxliUndistortGetSize({w, h}, &size), StatusOk);
            GuardedBuffer buf{size_t(size)};
            // A buffer full of garbage makes a kernel that reads scratch before writing it fail
            // the comparison.
            pxltest::fillGarbage(buf.data(), buf.size(), seed);
            // The caller's rounding mode (down) comes back unchanged.
            const unsigned csr = _mm_getcsr();
            // Bits 0x6000 hold the SSE rounding mode, and 0x2000 selects rounding down. It differs
            // from the default, so a kernel that merely resets the default would be noticed.
            _mm_setcsr((csr & ~0x6000u) | 0x2000u);
            const StatusCode st = forms.fn[ch / 3](src.data(), src.step(), dst.data(), dst.step(),
                                                   {w, h}, cam.fx, cam.fy, cam.cx, cam.cy, cam.k1,
                                                   cam.k2, withBuffer ? buf.data() : nullptr);
            const unsigned after = _mm_getcsr();
            // The mode is restored before the assertions, since a failing ASSERT returns at once
            // and the model arithmetic below expects the original mode.
            _mm_setcsr(csr);
            ASSERT_EQ(st, StatusOk);
            // The low six bits are sticky exception flags that ordinary arithmetic may raise, so
            // they are left out of the comparison.
            ASSERT_EQ(after & ~0x3Fu, ((csr & ~0x6000u) | 0x2000u) & ~0x3Fu);
            ASSERT_TRUE(dst.paddingIntact());
            T marker;
            std::memset(&marker, kMarker, sizeof(T));
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                double xs, ys;
                modelPosition(cam, x, y, xs, ys);
                // Float and double positions may fall on different sides of the border, so a band
                // of 0.001 on either side is not judged. With zero distortion, column 0 lies in
                // that band, and the exact-copy test below covers it.
                const double e = 1e-3;
                // The upper limits also keep ix + 1 and iy + 1 inside the image. For a width or
                // height of 1 no pixel can qualify, so such images check only the marker.
                const bool in = xs >= e && ys >= e && xs < w - 1 - e && ys < h - 1 - e;
                const bool out = xs < -e || ys < -e || xs > w - 1 + e || ys > h - 1 + e;
                for (int c = 0; c < ch; ++c) {
                  const T got = dst.at(x, y, c);
                  if (out) {
                    ASSERT_EQ(std::memcmp(&got, &marker, sizeof(T)), 0)
                        << "written outside at " << x << "," << y;
                  } else if (in) {
                    // Truncation equals floor here because covered positions are positive.
                    const int ix = int(xs), iy = int(ys);
                    const double ax = xs - ix, ay = ys - iy;
                    const double v = (1 - ax) * (1 - ay) * src.at(ix, iy, c) +
                                     ax * (1 - ay) * src.at(ix + 1, iy, c) +
                                     (1 - ax) * ay * src.at(ix, iy + 1, c) +
                                     ax * ay * src.at(ix + 1, iy + 1, c);
                    // Integer results may differ from the half-up rounded model by one plus a
                    // share of the range: about 1.03 for 8 bits and 7.55 for 16 bits. Floats get
                    // an absolute 0.05 on data from -100 to 100.
                    if constexpr (std::is_same_v<T, float>)
                      ASSERT_NEAR(got, v, 0.05) << x << "," << y << " w=" << w << " h=" << h;
                    else
                      ASSERT_NEAR(double(got), std::floor(v + 0.5),
                                  1.0 + 1e-4 * std::numeric_limits<T>::max())
                          << x << "," << y;
                  }
                }
              }
          }
}

TEST(UndistortRadial, Radial8uMatchesTheModel) { checkRadial(k8u, 1); }
TEST(UndistortRadial, Radial16uMatchesTheModel) { checkRadial(k16u, 2); }
TEST(UndistortRadial, Radial32fMatchesTheModel) { checkRadial(k32f, 3); }

// Without distortion every covered pixel is its own source pixel, exactly;
// the last row and column are not covered.
TEST(UndistortRadial, NoDistortionCopiesAllButTheLastRowAndColumn) {
  fakecore::Scope core;
  const int w = 13, h = 6;
  GuardedImage<uint16_t> src(w, h, 3);
  pxltest::fillRandom(src, 9);
  std::vector<uint8_t> buf(1024);
  // Runs once without a buffer and once with one at an odd offset, so the kernel may not count on
  // an aligned buffer.
  for (uint8_t* b : {static_cast<uint8_t*>(nullptr), buf.data() + 3}) {
    GuardedImage<uint16_t> dst(w, h, 3);
    for (int y = 0; y < h; ++y) std::fill(dst.row(y), dst.row(y) + 3 * w, uint16_t(7));
    ASSERT_EQ(pxliUndistortRadial_16u_C3R(src.data(), src.step(), dst.data(), dst.step(), {w, h},
                                          10.0f, 10.0f, 6.0f, 3.0f, 0.0f, 0.0f, b),
              StatusOk);
    // A position must be strictly below w - 1, as sampling also needs the next column. With w =
    // 13, column 11 is copied, while column 12 keeps the 7.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(dst.at(x, y, c), x < w - 1 && y < h - 1 ? src.at(x, y, c) : 7) << x << "," << y;
  }
}

TEST(UndistortRadial, ChecksComeInOrderAndWriteNothing) {
  fakecore::Scope core;
  uint16_t src[64] = {}, dst[64];
  std::fill(dst, dst + 64, uint16_t(3));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Most calls below carry one or two faults, and the returned code shows which check wins. Here
  // the null destination is reported although the width is zero too.
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 8, nullptr, 8, {0, 2}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusNullPointer);
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 2, dst, 8, {0, 2}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusBadSize);
  // Four 16-bit pixels need 8 bytes, so a step of 9 is long enough and fails only for being odd.
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 9, dst, 8, {4, 2}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusStepNotElementMultiple);
  // The source step is too short and the destination step is odd; the short step is reported.
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 6, dst, 9, {4, 2}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusBadStep);
  // A bad step is reported ahead of the zero focal length.
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 9, dst, 8, {4, 2}, 0, 1, 0, 0, 0, 0, nullptr),
            StatusStepNotElementMultiple);
  // Negative zero compares equal to zero, so it is refused as well.
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 8, dst, 8, {4, 2}, -0.0f, 1, 0, 0, 0, 0, nullptr),
            StatusBadArgument);
  EXPECT_EQ(pxliUndistortRadial_16u_C1R(src, 8, dst, 8, {4, 2}, 1, 0.0f, 0, 0, 0, 0, nullptr),
            StatusBadArgument);
  // Four three-channel floats take 48 bytes; 50 is long enough but not a multiple of 4.
  EXPECT_EQ(
      pxliUndistortRadial_32f_C3R(reinterpret_cast<float*>(src), 50, reinterpret_cast<float*>(dst),
                                  48, {4, 1}, 1, 1, 0, 0, 0, 0, nullptr),
      StatusStepNotElementMultiple);
  uint8_t s8[16] = {}, d8[16];
  std::fill(d8, d8 + 16, uint8_t(3));
  // Two three-channel pixels take 6 bytes, so the destination step of 5 is too short.
  EXPECT_EQ(pxliUndistortRadial_8u_C3R(s8, 7, d8, 5, {2, 2}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusBadStep);
  EXPECT_EQ(pxliUndistortRadial_8u_C1R(s8, 3, d8, 5, {3, 3}, 1, 1, 0, 0, 0, 0, nullptr),
            StatusOk);  // odd steps are fine
  EXPECT_EQ(d8[0], 0);
  EXPECT_EQ(d8[1], 0);
  EXPECT_EQ(d8[2], 3);  // the last column is not covered
  std::fill(d8, d8 + 16, uint8_t(3));
  // A NaN focal length passes, and every position is outside.
  EXPECT_EQ(pxliUndistortRadial_8u_C1R(s8, 4, d8, 4, {4, 4}, nan, 1, 0, 0, 0.1f, 0, nullptr),
            StatusOk);
  // The 4 x 4 region with a step of 4 fills the array, so this sees each of its pixels.
  for (uint8_t v : d8) ASSERT_EQ(v, 3);
  // The 16-bit and float calls above all failed, so their shared destination must still hold its
  // fill.
  for (uint16_t v : dst) ASSERT_EQ(v, 3);
  int size = 0;
  EXPECT_EQ(pxliUndistortGetSize({4, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(pxliUndistortGetSize({4, 0}, &size), StatusBadSize);
  // A positive width can still be refused: the byte count, already 128 at width 4, would not fit
  // an int here.
  EXPECT_EQ(pxliUndistortGetSize({INT32_MAX - 3, 1}, &size), StatusBadSize);
  // The size grows with the width in groups of four. 128 bytes for 4 x 1000 pixels is less than a
  // byte per pixel, so the buffer cannot hold whole maps.
  for (int w = 1; w <= 8; ++w) {
    ASSERT_EQ(pxliUndistortGetSize({w, 1000}, &size), StatusOk);
    EXPECT_EQ(size, w <= 4 ? 128 : 224);
  }
}

// ---- Maps -------------------------------------------------------------------

struct MapCase {
  // The members follow the argument order of the map builder; k1 and k2 are radial, p1 and p2
  // tangential.
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

TEST(CameraUndistortMap, MatchesTheModelWithAndWithoutBuffer) {
  fakecore::Scope core;
  // The cases cover full distortion, radial only, a negative focal length with a negative-zero p1,
  // and tangential only.
  const MapCase cases[] = {{300.0f, 320.0f, 31.5f, 20.25f, -0.25f, 0.08f, 0.001f, -0.002f},
                           {300.0f, 320.0f, 31.5f, 20.25f, -0.25f, 0.08f, 0.0f, 0.0f},
                           {-50.0f, 60.0f, 3.0f, 4.0f, 0.3f, -0.01f, -0.0f, 0.0f},
                           {45.0f, 45.0f, 10.0f, 5.0f, 0.0f, 0.0f, 0.05f, 0.0f}};
  for (const MapCase& m : cases)
    for (int w : {1, 2, 3, 4, 5, 8, 13, 70})
      for (int h : {1, 3, 17}) {
        // Four different steps, so using one map's step for the other would misplace rows or
        // damage padding.
        GuardedImage<float> mx(w, h, 1, 4 * w + 4), my(w, h, 1, 4 * w + 12), bx(w, h, 1, 4 * w),
            by(w, h, 1, 4 * w + 8);
        int size = 0;
        ASSERT_EQ(pxliUndistortGetSize({w, h}, &size), StatusOk);
        GuardedBuffer buf{size_t(size)};
        pxltest::fillGarbage(buf.data(), buf.size(), uint32_t(w + h));
        ASSERT_EQ(pxliCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(),
                                                       {w, h}, m.fx, m.fy, m.cx, m.cy, m.k1, m.k2,
                                                       m.p1, m.p2, nullptr),
                  StatusOk);
        ASSERT_EQ(pxliCreateMapCameraUndistort_32f_C1R(bx.data(), bx.step(), by.data(), by.step(),
                                                       {w, h}, m.fx, m.fy, m.cx, m.cy, m.k1, m.k2,
                                                       m.p1, m.p2, buf.data()),
                  StatusOk);
        EXPECT_TRUE(mx.paddingIntact() && my.paddingIntact() && bx.paddingIntact() &&
                    by.paddingIntact());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const double xn = (x - double(m.cx)) / m.fx, yn = (y - double(m.cy)) / m.fy,
                         r2 = xn * xn + yn * yn;
            const double radial = 1 + m.k1 * r2 + m.k2 * r2 * r2;
            // The tangential terms are crossed: p2 scales the squared term in x, and p1 does so in
            // y.
            const double ex =
                m.cx + m.fx * (xn * radial + 2 * m.p1 * xn * yn + m.p2 * (r2 + 2 * xn * xn));
            const double ey =
                m.cy + m.fy * (yn * radial + m.p1 * (r2 + 2 * yn * yn) + 2 * m.p2 * xn * yn);
            // The tolerance grows with the coordinate: 0.0001 at 0 and about 0.003 at 31.5.
            ASSERT_NEAR(mx.at(x, y), ex, 1e-4 * (std::fabs(ex) + 1)) << x << "," << y;
            ASSERT_NEAR(my.at(x, y), ey, 1e-4 * (std::fabs(ey) + 1)) << x << "," << y;
            // Comparing bytes requires the buffered and unbuffered runs to agree to the last bit,
            // which is stricter than the tolerance above.
            ASSERT_EQ(std::memcmp(&mx.at(x, y), &bx.at(x, y), 4), 0) << x << "," << y;
            ASSERT_EQ(std::memcmp(&my.at(x, y), &by.at(x, y), 4), 0) << x << "," << y;
          }
      }
}

TEST(CameraUndistortMap, IdentityAndPrincipalPointAreExact) {
  fakecore::Scope core;
  const int w = 9, h = 7;
  GuardedImage<float> mx(w, h), my(w, h);
  ASSERT_EQ(pxliCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), {w, h},
                                                 3.0f, -2.0f, 4.3f, 1.7f, 0, 0, 0, 0, nullptr),
            StatusOk);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Without distortion the map must be exact, although dividing by the focal length and
      // multiplying back could lose a last bit in float.
      ASSERT_EQ(mx.at(x, y), float(x));
      ASSERT_EQ(my.at(x, y), float(y));
    }
  // At pixel (4, 3) both normalised coordinates are zero, so the radial and tangential terms
  // vanish and the centre maps to itself for either p.
  for (float p : {0.0f, 0.01f}) {
    ASSERT_EQ(
        pxliCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), {w, h},
                                             5.0f, 6.0f, 4.0f, 3.0f, 0.4f, -0.1f, p, p, nullptr),
        StatusOk);
    EXPECT_EQ(mx.at(4, 3), 4.0f);
    EXPECT_EQ(my.at(4, 3), 3.0f);
  }
  // A NaN tangential coefficient takes the general road: NaN maps.
  ASSERT_EQ(pxliCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), {w, h},
                                                 5.0f, 6.0f, 4.0f, 3.0f, 0.4f, -0.1f, 0.0f,
                                                 std::numeric_limits<float>::quiet_NaN(), nullptr),
            StatusOk);
  EXPECT_TRUE(std::isnan(mx.at(1, 1)));
}

TEST(CameraUndistortMap, ChecksComeInOrderAndWriteNothing) {
  fakecore::Scope core;
  std::vector<float> a(64, 2.0f), b(64, 2.0f);
  // Fixes fy at 1 and the other parameters at 0, leaving pointers, steps, size and fx to vary. A
  // row of 4 floats needs a step of 16 bytes.
  auto call = [&](float* x, int xs, float* y, int ys, RoiSize r, float fx) {
    return pxliCreateMapCameraUndistort_32f_C1R(x, xs, y, ys, r, fx, 1, 0, 0, 0, 0, 0, 0, nullptr);
  };
  EXPECT_EQ(call(a.data(), 16, nullptr, 16, {4, 2}, 1), StatusNullPointer);
  EXPECT_EQ(call(a.data(), 16, b.data(), 16, {4, 0}, 1), StatusBadSize);
  EXPECT_EQ(call(a.data(), 18, b.data(), 16, {4, 2}, 1), StatusStepNotElementMultiple);
  EXPECT_EQ(call(a.data(), 12, b.data(), 16, {4, 2}, 1), StatusBadStep);
  EXPECT_EQ(call(a.data(), 16, b.data(), 12, {4, 2}, 1), StatusBadStep);
  EXPECT_EQ(call(a.data(), 16, b.data(), 16, {4, 2}, -0.0f), StatusBadArgument);
  // These checks must precede the NaN call, which succeeds and writes the maps.
  for (float v : a) ASSERT_EQ(v, 2.0f);
  for (float v : b) ASSERT_EQ(v, 2.0f);
  EXPECT_EQ(call(a.data(), 16, b.data(), 16, {4, 2}, std::numeric_limits<float>::quiet_NaN()),
            StatusOk);
}

}  // namespace

namespace {

// Pixels computed in a group of four and one at a time agree: the same
// source seen through regions of widths w .. w + 3 puts column x in a group
// in some and in the single tail in others; a pixel written in the narrower
// region has the same value in the wider ones.
template <class T, int CH>
void checkGrouping(Radial<T> fn) {
  fakecore::Scope core;
  const int h = 9;
  GuardedImage<T> src(40, h, CH);
  if constexpr (std::is_same_v<T, float>)
    pxltest::fillRandom(src, 77, -10.0, 10.0);
  else
    pxltest::fillRandom(src, 77);
  // With w = 5, column 4 is a single pixel at widths 5 to 7 and joins a group at width 8.
  for (int w = 5; w <= 30; ++w)
    for (bool withBuffer : {false, true}) {
      std::vector<std::vector<T>> rows;
      for (int extra = 0; extra < 4; ++extra) {
        const int ww = w + extra;
        GuardedImage<T> dst(ww, h, CH);
        for (int y = 0; y < h; ++y) std::memset(dst.row(y), kMarker, size_t(ww) * CH * sizeof(T));
        int size = 0;
        ASSERT_EQ(pxliUndistortGetSize({ww, h}, &size), StatusOk);
        std::vector<uint8_t> buf(size_t(size) + 1);
        // The region is narrower than the 40-column source, so the coverage limit follows the
        // region. Widening it only relaxes the right-hand limit, and a pixel covered at w stays
        // covered.
        ASSERT_EQ(fn(src.data(), src.step(), dst.data(), dst.step(), {ww, h}, 30.0f, 28.0f, 14.2f,
                     4.1f, -0.35f, 0.1f, withBuffer ? buf.data() + 1 : nullptr),
                  StatusOk);
        std::vector<T> v;
        // Only the first w columns are kept, so the same index means the same pixel in all four
        // runs.
        for (int y = 0; y < h; ++y) v.insert(v.end(), dst.row(y), dst.row(y) + w * CH);
        rows.push_back(v);
      }
      T marker;
      std::memset(&marker, kMarker, sizeof(T));
      for (size_t i = 0; i < rows[0].size(); ++i) {
        // A computed value that happens to equal the marker is skipped too, which costs just that
        // one comparison.
        if (std::memcmp(&rows[0][i], &marker, sizeof(T)) == 0) continue;
        for (int extra = 1; extra < 4; ++extra)
          ASSERT_EQ(std::memcmp(&rows[0][i], &rows[extra][i], sizeof(T)), 0)
              << "w=" << w << " +" << extra << " i=" << i;
      }
    }
}

TEST(UndistortRadial, GroupsOfFourAgreeWithSinglePixels) {
  checkGrouping<uint8_t, 1>(pxliUndistortRadial_8u_C1R);
  checkGrouping<uint16_t, 3>(pxliUndistortRadial_16u_C3R);
  checkGrouping<float, 1>(pxliUndistortRadial_32f_C1R);
}

}  // namespace

namespace {

// The plain 32f kernel read from its formulas, evaluated under whatever
// rounding mode the caller set; writes only covered pixels.
void refRadial32f(const GuardedImage<float>& src, GuardedImage<float>& dst, const Camera& c) {
  const int w = src.width(), h = src.height();
  // Constants in the caller's (nearest) mode.
  const float ifx2 = 1.0f / (c.fx * c.fx), ify2 = 1.0f / (c.fy * c.fy), ncx = 0.0f - c.cx,
              ncy = 0.0f - c.cy;
  const float k2x2 = c.k2 + c.k2, lastX = float(w - 1), lastY = float(h - 1);
  const unsigned csr = _mm_getcsr();
  // Setting both mode bits selects rounding toward zero. The constants above must be computed
  // before this point, or their last bits could change.
  _mm_setcsr((csr & ~0x6000u) | 0x6000u);
  // Multiplying by a volatile one leaves values unchanged but ties the row and column terms to a
  // run-time read, so they cannot be folded at compile time in nearest mode.
  volatile float one = 1.0f;  // read after the switch
  for (int y = 0; y < h; ++y) {
    // With r2 = xx + yy, k1 * r2 + k2 * r2 * r2 splits into a + b * xx + cc, and b and cc depend
    // on the row alone. For k1 = k2 = 1, xx = 2 and yy = 3 this gives 6 + 12 + 12 = 30, the same
    // as 5 + 25.
    const float fy = float(y) * one, dy = ncy + fy, yy = (ify2 * dy) * dy, b = k2x2 * yy,
                cc = (c.k2 * yy + c.k1) * yy;
    for (int x = 0; x < w; ++x) {
      const float fx = float(x) * one, dx = ncx + fx, xx = (ifx2 * dx) * dx,
                  a = (c.k2 * xx + c.k1) * xx;
      const float f = a + (b * xx + cc), xs = dx * f + fx, ys = dy * f + fy;
      // Written as a negated test so that a NaN position, which fails each comparison, is skipped.
      if (!(0.0f <= xs && 0.0f <= ys && xs < lastX && ys < lastY)) continue;
      const int ix = int(xs), iy = int(ys);
      const float ax = xs - float(ix), ay = ys - float(iy);
      const float w00 = (one - ax) * (one - ay), w10 = ax * (one - ay), w01 = (one - ax) * ay,
                  w11 = ax * ay;
      // The grouping by source row is part of the expected result: adding the four products in
      // another order could round differently.
      dst.at(x, y) = (src.at(ix, iy) * w00 + src.at(ix + 1, iy) * w10) +
                     (src.at(ix, iy + 1) * w01 + src.at(ix + 1, iy + 1) * w11);
    }
  }
  _mm_setcsr(csr);
}

TEST(UndistortRadial, FloatKernelRoundsTowardZero) {
  fakecore::Scope core;
  const int w = 37, h = 21;
  const Camera cam{33.0f, 29.0f, 17.3f, 9.7f, -0.27f, 0.04f};
  GuardedImage<float> src(w, h), got(w, h), want(w, h);
  pxltest::fillRandom(src, 12, -3.0, 3.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) got.at(x, y) = want.at(x, y) = -7.0f;
  ASSERT_EQ(pxliUndistortRadial_32f_C1R(src.data(), src.step(), got.data(), got.step(), {w, h},
                                        cam.fx, cam.fy, cam.cx, cam.cy, cam.k1, cam.k2, nullptr),
            StatusOk);
  // Called in the default nearest mode, which the constants in refRadial32f rely on.
  refRadial32f(src, want, cam);
  EXPECT_EQ(0, std::memcmp(got.pixels().data(), want.pixels().data(), size_t(w) * h * 4));
}

}  // namespace
