// Rows of the sub-pixel geometry: line sampling, radial undistortion, the
// camera undistortion maps and the corner measures with their buffer
// queries.
#include <xmmintrin.h>

#include <climits>
#include <cstdlib>
#include <limits>

#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

bool inRegion(const Call& c, ImagePoint p) {
  return p.x >= 0 && p.y >= 0 && p.x < c.s.roi.width && p.y < c.s.roi.height;
}

// A point of the region, sometimes outside it (refused).
ImagePoint linePoint(Call& c) {
  ImagePoint p{c.pick(0, std::max(c.s.roi.width, 1) - 1),
               c.pick(0, std::max(c.s.roi.height, 1) - 1)};
  if (c.chance(8))
    (c.chance(50) ? p.x : p.y) = c.oneOf({-1, c.s.roi.width, c.s.roi.height, INT_MIN, INT_MAX});
  if (!inRegion(c, p)) c.refuse("point outside the region");
  return p;
}

// The destination of a sampled line and its two end points: room for
// max(|dx|, |dy|) + 1 pixels, the pixels the walk visits.
template <class T, int C>
struct LineOut {
  std::tuple<T*, ImagePoint, ImagePoint> operator()(Call& c) const {
    const ImagePoint a = linePoint(c), b = linePoint(c);
    const bool inside = inRegion(c, a) && inRegion(c, b);
    const int64_t n =
        inside ? std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y)) + 1 : 1;
    c.note("line " + std::to_string(a.x) + "," + std::to_string(a.y) + " to " +
           std::to_string(b.x) + "," + std::to_string(b.y));
    auto* dst = reinterpret_cast<T*>(
        drawArray(c, static_cast<size_t>(n) * C * sizeof(T), Call::Role::Out, true, "line"));
    return {dst, a, b};
  }
};

// A focal length: mostly a camera's, sometimes 0 (refused) or far from one.
struct Focal {
  std::tuple<float> operator()(Call& c) const {
    float f = c.chance(80) ? static_cast<float>(c.real(20, 800))
                           : c.oneOf({0.f, -0.f, -300.f, 0.5f, 1e-30f, 1e30f, kInf, kNan});
    if (f == 0.f) c.refuse("focal length 0");
    return {f};
  }
};

// A principal point coordinate, mostly near the region (X across, else down).
template <bool X>
struct Centre {
  std::tuple<float> operator()(Call& c) const {
    const int side = X ? c.s.roi.width : c.s.roi.height;
    if (c.chance(80)) return {static_cast<float>(c.real(-10, side + 10))};
    return Val<float>{}(c);
  }
};

// A distortion coefficient: mostly a lens's, sometimes any value.
struct Coef {
  std::tuple<float> operator()(Call& c) const {
    if (c.chance(75)) return {static_cast<float>(c.real(-0.5, 0.5))};
    return Val<float>{}(c);
  }
};

// Kernel type, aperture and averaging window of the corner measures, and
// their work buffer sized by the matching query (required).
template <auto Query>
struct CornerArgs {
  std::tuple<int, int, int, uint8_t*> operator()(Call& c) const {
    int kern = c.pick(0, 1);
    if (c.chance(8)) {
      kern = c.oneOf({2, -1, 100});
      c.refuse("kernel type " + std::to_string(kern));
    }
    int aperture = kern == 0 ? c.oneOf({3, 5}) : 3;
    if (c.chance(8)) {
      aperture = c.oneOf({1, 4, 7, 0, -3, kern == 1 ? 5 : 6});
      c.refuse("aperture " + std::to_string(aperture));
    }
    int avg = c.oneOf({3, 5});
    if (c.chance(8)) {
      avg = c.oneOf({1, 4, 7, 0, -5});
      c.refuse("averaging window " + std::to_string(avg));
    }
    int bytes = -1;
    const StatusCode st = Query(c.s.roi, aperture, avg, &bytes);
    uint8_t* buf = drawWorkBuffer(c, st, bytes);
    if (!buf) c.refuse("null buffer");
    c.note("corners " + std::to_string(kern) + " " + std::to_string(aperture) + " " +
           std::to_string(avg));
    return {kern, aperture, avg, buf};
  }
};

// Aperture and averaging window of a corner query.
struct CornerQuery {
  std::tuple<int, int> operator()(Call& c) const {
    int aperture = c.oneOf({3, 5}), avg = c.oneOf({3, 5});
    if (c.chance(10)) {
      aperture = c.oneOf({1, 4, 7, 0, INT_MIN, INT_MAX});
      c.refuse("aperture " + std::to_string(aperture));
    }
    if (c.chance(10)) {
      avg = c.oneOf({1, 4, 7, 0, INT_MIN, INT_MAX});
      c.refuse("averaging window " + std::to_string(avg));
    }
    return {aperture, avg};
  }
};

using Camera = Buf<pxliUndistortGetSize>;

// The radial undistortion's optional column buffer. The call runs under a
// rounding mode of the caller's, which it must give back with every other
// control bit (the status flags are the arithmetic's to set).
struct RadialBuf {
  std::tuple<uint8_t*> operator()(Call& c) const {
    auto [buf] = Camera{}(c);
    const unsigned mode = c.oneOf<unsigned>({_MM_ROUND_NEAREST, _MM_ROUND_NEAREST, _MM_ROUND_UP,
                                             _MM_ROUND_DOWN, _MM_ROUND_TOWARD_ZERO});
    const unsigned saved = _mm_getcsr();
    _mm_setcsr((saved & ~_MM_ROUND_MASK) | mode);
    const unsigned set = _mm_getcsr();
    c.after([saved, set](StatusCode) -> std::string {
      constexpr unsigned kFlags = 0x3f;
      const unsigned now = _mm_getcsr();
      _mm_setcsr(saved);
      return (now & ~kFlags) == (set & ~kFlags) ? ""
                                                : "floating-point control state not restored; ";
    });
    return {buf};
  }
};

// clang-format off
const Row kGeometryRows[] = {
    PXLFUZZ_ROW(pxliSampleLine_8u_C1R, In<u8>, Roi, LineOut<u8, 1>),
    PXLFUZZ_ROW(pxliSampleLine_8u_C3R, In<u8, 3>, Roi, LineOut<u8, 3>),
    PXLFUZZ_ROW(pxliSampleLine_16u_C1R, In<u16>, Roi, LineOut<u16, 1>),
    PXLFUZZ_ROW(pxliSampleLine_16u_C3R, In<u16, 3>, Roi, LineOut<u16, 3>),
    PXLFUZZ_ROW(pxliSampleLine_32f_C1R, In<f32>, Roi, LineOut<f32, 1>),
    PXLFUZZ_ROW(pxliSampleLine_32f_C3R, In<f32, 3>, Roi, LineOut<f32, 3>),
    PXLFUZZ_ROW(pxliUndistortGetSize, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliUndistortRadial_8u_C1R, In<u8>, Out<u8>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliUndistortRadial_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliUndistortRadial_16u_C1R, In<u16>, Out<u16>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliUndistortRadial_16u_C3R, In<u16, 3>, Out<u16, 3>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliUndistortRadial_32f_C1R, In<f32>, Out<f32>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliUndistortRadial_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, RadialBuf),
    PXLFUZZ_ROW(pxliCreateMapCameraUndistort_32f_C1R, Out<f32>, Out<f32>, Roi, Focal, Focal, Centre<true>, Centre<false>, Coef, Coef, Coef, Coef, Camera),
    PXLFUZZ_ROW(pxliEigenValsVecs_32f_C1R, In<f32>, Out<f32, 6>, Roi, CornerArgs<pxliEigenValsVecsGetBufferSize_32f_C1R>),
    PXLFUZZ_ROW(pxliEigenValsVecs_8u32f_C1R, In<u8>, Out<f32, 6>, Roi, CornerArgs<pxliEigenValsVecsGetBufferSize_8u32f_C1R>),
    PXLFUZZ_ROW(pxliMinEigenVal_32f_C1R, In<f32>, Out<f32>, Roi, CornerArgs<pxliMinEigenValGetBufferSize_32f_C1R>),
    PXLFUZZ_ROW(pxliMinEigenVal_8u32f_C1R, In<u8>, Out<f32>, Roi, CornerArgs<pxliMinEigenValGetBufferSize_8u32f_C1R>),
    PXLFUZZ_ROW(pxliEigenValsVecsGetBufferSize_32f_C1R, QueryRoi, CornerQuery, SizeOut),
    PXLFUZZ_ROW(pxliEigenValsVecsGetBufferSize_8u32f_C1R, QueryRoi, CornerQuery, SizeOut),
    PXLFUZZ_ROW(pxliMinEigenValGetBufferSize_32f_C1R, QueryRoi, CornerQuery, SizeOut),
    PXLFUZZ_ROW(pxliMinEigenValGetBufferSize_8u32f_C1R, QueryRoi, CornerQuery, SizeOut),
};
// clang-format on

PXLFUZZ_AREA(Geometry, kGeometryRows);

}  // namespace
}  // namespace pxlfuzz
