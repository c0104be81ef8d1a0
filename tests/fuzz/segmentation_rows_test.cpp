// Rows of the segmentation: flood fills (plain, fixed-range, floating-range),
// marker labelling, watershed, gradient segmentation, segment bounds, and
// their buffer queries.
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include <omp.h>

#include "fuzz/fuzz_rows.h"
#include "core/checks.h"
#include "support/ref_floodfill.h"
#include "support/ref_watershed.h"

namespace pxlfuzz {
namespace {

// An image whose step this kind judges itself: a step below one row (in
// magnitude, where NegativeRows lets negative steps address rows upwards) or
// not a whole number of elements must be refused.
template <class T, int C, Call::Role R, bool NegativeRows = false>
struct Image {
  using Ptr = std::conditional_t<R == Call::Role::In, const T*, T*>;
  std::tuple<Ptr, int> operator()(Call& c) const {
    ImageShape shape{c.s.roi.width, c.s.roi.height, C, static_cast<int>(sizeof(T))};
    shape.stepChecked = false;
    ImageArg a = drawImage(c, shape, R, R == Call::Role::In ? "source" : "image");
    const int64_t row = static_cast<int64_t>(std::max(c.s.roi.width, 1)) * C * sizeof(T);
    const int64_t magnitude = a.step < 0 ? -static_cast<int64_t>(a.step) : a.step;
    if ((NegativeRows ? magnitude : static_cast<int64_t>(a.step)) < row)
      c.refuse("step below a row");
    if (a.step % static_cast<int>(sizeof(T)) != 0) c.refuse("step not whole elements");
    return {reinterpret_cast<Ptr>(a.first), a.step};
  }
};
template <class T, int C = 1>
using SrcImg = Image<T, C, Call::Role::In>;
template <class T, int C = 1>
using Img = Image<T, C, Call::Role::InOut>;
template <class T>
using ImgUpOrDown = Image<T, 1, Call::Role::InOut, true>;

// A seed pixel of the region, or one outside it (refused).
struct Seed {
  std::tuple<ImagePoint> operator()(Call& c) const {
    const int w = std::max(c.s.roi.width, 1), h = std::max(c.s.roi.height, 1);
    ImagePoint p{c.pick(0, w - 1), c.pick(0, h - 1)};
    if (c.chance(30)) (c.chance(50) ? p.x : p.y) = 0;  // edges, where runs meet the border
    if (c.chance(15)) p = {c.chance(50) ? w - 1 : p.x, c.chance(50) ? h - 1 : p.y};
    if (c.chance(8)) {
      (c.chance(50) ? p.x : p.y) = c.oneOf({-1, w, h, INT_MIN, INT_MAX});
      if (p.x < 0 || p.x >= w || p.y < 0 || p.y >= h) c.refuse("seed outside the region");
    }
    c.note("seed " + std::to_string(p.x) + "," + std::to_string(p.y));
    return {p};
  }
};

// One value of an element type: mostly the small values the images are
// often filled with (so fills find regions and seeds that hold the fill
// value), sometimes anything; floats also the special values.
template <class T>
T drawElement(Call& c) {
  if constexpr (std::is_floating_point_v<T>) {
    if (c.chance(50)) return static_cast<T>(c.pick(0, 3));
    if (c.chance(80)) return static_cast<T>(c.real(-300, 300));
    return c.oneOf({0.f, -0.f, FLT_MAX, -FLT_MAX, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), FLT_MIN});
  } else {
    if (c.chance(50)) return static_cast<T>(c.pick(0, 3));
    return static_cast<T>(c.pick(0, std::numeric_limits<T>::max()));
  }
}

// Tolerances of a floating-range fill: for floats mostly at least 0; a
// negative one (-0 and NaN pass) must be refused.
template <class T>
T drawTolerance(Call& c) {
  T v = drawElement<T>(c);
  if constexpr (std::is_floating_point_v<T>) {
    if (c.chance(90) && v < 0) v = -v;
    if (v < 0) c.refuse("negative tolerance");
  }
  return v;
}

// One value, or three read by a C3 form (null refused).
template <class T, T (*Draw)(Call&) = drawElement<T>>
struct Elem {
  std::tuple<T> operator()(Call& c) const { return {Draw(c)}; }
};
template <class T, T (*Draw)(Call&) = drawElement<T>>
struct Elem3 {
  std::tuple<const T*> operator()(Call& c) const {
    auto fill = [&c](uint8_t* b) {
      for (int i = 0; i < 3; ++i) reinterpret_cast<T*>(b)[i] = Draw(c);
    };
    return {reinterpret_cast<const T*>(
        drawArray(c, 3 * sizeof(T), Call::Role::In, true, "values", fill))};
  }
};
template <class T>
using GradTol = Elem<T, drawTolerance<T>>;
template <class T>
using GradTol3 = Elem3<T, drawTolerance<T>>;

// The region record: kept on an error and on the early return; once written,
// its area and box lie in the region.
struct Record {
  std::tuple<FloodFillRegion*> operator()(Call& c) const {
    auto* p = reinterpret_cast<FloodFillRegion*>(
        drawSlot(c, sizeof(FloodFillRegion), false, "region record"));
    if (p) {
      auto before = std::make_shared<FloodFillRegion>(*p);
      const RoiSize roi = c.s.roi;
      c.after([p, before, roi](StatusCode st) -> std::string {
        if (st < 0 || std::memcmp(p, before.get(), sizeof *p) == 0) return "";
        const double cells = static_cast<double>(roi.width) * roi.height;
        if (!(p->area >= 1 && p->area <= cells))
          return "area " + std::to_string(p->area) + " out of range; ";
        if (p->x < 0 || p->y < 0 || p->width < 1 || p->height < 1 || p->x + p->width > roi.width ||
            p->y + p->height > roi.height || p->area > static_cast<double>(p->width) * p->height)
          return "bounding box outside the region; ";
        return "";
      });
    }
    return {p};
  }
};

// A work buffer of the query's size; fills, labelling and the segmentations
// refuse a null one.
template <auto Query>
struct Work {
  std::tuple<uint8_t*> operator()(Call& c) const {
    auto [p] = Buf<Query>{}(c);
    if (!p) c.refuse("null work buffer");
    return {p};
  }
};

// The first and last label: 1 <= min <= max <= Max, else refused.
template <int Max>
struct Labels {
  std::tuple<int, int> operator()(Call& c) const {
    int lo = c.pick(1, Max), hi = c.pick(lo, Max);
    if (c.chance(30)) hi = std::min(Max, lo + c.pick(0, 3));  // few labels, reused
    if (c.chance(12)) {
      if (c.chance(50))
        lo = c.oneOf({0, -1, INT_MIN, Max + 1, hi + 1});
      else
        hi = c.oneOf({0, lo - 1, Max + 1, INT_MAX});
    }
    if (lo < 1 || hi > Max || lo > hi)
      c.refuse("labels " + std::to_string(lo) + ".." + std::to_string(hi));
    return {lo, hi};
  }
};

// A count of groups written by labelling: at most one per pixel.
struct GroupCount {
  std::tuple<int*> operator()(Call& c) const {
    int* const p = std::get<0>(OutVal<int>{}(c));
    if (p) {
      const int64_t cells = static_cast<int64_t>(c.s.roi.width) * c.s.roi.height;
      c.after([p, cells](StatusCode st) -> std::string {
        return st >= 0 && (*p < 0 || *p > cells) ? "group count " + std::to_string(*p) + "; " : "";
      });
    }
    return {p};
  }
};

// Norm 0 or 1 (8- or 4-connected); anything else refused.
struct Conn {
  std::tuple<int> operator()(Call& c) const {
    if (c.s.norm != 0 && c.s.norm != 1) c.refuse("norm " + std::to_string(c.s.norm));
    return {c.s.norm};
  }
};

// Watershed norm and flag: bit 1 (queue, norms 0 and 1) tested first, then
// bit 2 (iterative, norms 0 to 3); neither bit is refused. Bits 64 and 128
// mark lines; other bits are ignored.
struct NormFlag {
  std::tuple<int, int> operator()(Call& c) const {
    const int norm = c.chance(85) ? c.pick(0, 3) : c.oneOf({-1, 4, 100, INT_MIN});
    int flag = c.oneOf({1, 2, 3}) | c.oneOf({0, 0, 64, 128, 192});
    if (c.chance(10)) flag |= c.pick(0, 255) & ~(1 | 2 | 64 | 128);
    if (c.chance(8)) flag = c.oneOf({0, 64, 128, 4, INT_MIN});
    if (flag & 1) {
      if (norm != 0 && norm != 1) c.refuse("queue norm " + std::to_string(norm));
    } else if (!(flag & 2)) {
      c.refuse("flag " + std::to_string(flag));
    } else if (norm < 0 || norm > 3) {
      c.refuse("norm " + std::to_string(norm));
    }
    c.note("norm " + std::to_string(norm) + " flag " + std::to_string(flag));
    return {norm, flag};
  }
};

// Any flag word: gradient segmentation reads bits 64 and 128 only.
struct AnyFlag {
  std::tuple<int> operator()(Call& c) const {
    return {c.chance(80) ? c.oneOf({0, 64, 128, 192}) : c.pick(INT_MIN, INT_MAX)};
  }
};

// The watershed and the segment bounds split a large image into stripes
// only when called inside a parallel region: a row of theirs makes some
// calls from thread 0 of an outer team of 2 to 6 threads (nested teams
// allowed), the size drawn by the kind InTeam before the arguments.
int outerTeam = 0;
struct InTeam {
  std::tuple<> operator()(Call& c) const {
    outerTeam = c.chance(40) ? c.pick(2, 6) : 0;
    if (outerTeam) c.note("from an outer team of " + std::to_string(outerTeam));
    return {};
  }
};
template <auto Fn, class Sig = decltype(Fn)>
struct FromTeam;
template <auto Fn, class... A>
struct FromTeam<Fn, StatusCode (*)(A...)> {
  static StatusCode call(A... args) {
    if (outerTeam < 2) return Fn(args...);
    StatusCode st = StatusModeNotSupported;
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(2);
#pragma omp parallel num_threads(outerTeam)
    {
#pragma omp master
      st = Fn(args...);
    }
    omp_set_max_active_levels(levels);
    return st;
  }
};

// Rows whose successful calls are also compared with the plain references:
// Oracle takes a copy of what the call reads before it runs (only where the
// arguments are ones the call must accept) and judges the outcome after.
template <auto Fn, class Oracle, class... K>
std::string runJudged(Call& c) {
  std::tuple<decltype(K{}(c))...> parts{K{}(c)...};
  auto args = std::apply([](auto&... p) { return std::tuple_cat(p...); }, parts);
  Oracle oracle(args);
  c.beforeCall();
  const StatusCode status = std::apply(Fn, args);
  std::string out = c.verify(status);
  if (out.empty() && status == StatusOk && oracle.ready) {
    const std::string wrong = oracle.judge(args);
    if (!wrong.empty()) out = wrong + " [drawn: " + c.log() + "]";
  }
  return out;
}

// The region of interest of an image as a packed plane; false when the
// arguments describe no image a call may accept.
template <class T>
bool readPlane(const T* img, int step, RoiSize roi, int channels, pxltest::flood::Plane<T>& plane,
               bool negativeRows = false) {
  const int64_t magnitude = negativeRows && step < 0 ? -static_cast<int64_t>(step) : step;
  if (!img || roi.width < 1 || roi.height < 1 || step % static_cast<int>(sizeof(T)) != 0 ||
      magnitude < static_cast<int64_t>(roi.width) * channels * static_cast<int>(sizeof(T)))
    return false;
  plane.w = roi.width;
  plane.h = roi.height;
  plane.c = channels;
  plane.v.resize(static_cast<size_t>(roi.width) * roi.height * channels);
  for (int y = 0; y < roi.height; ++y)
    std::memcpy(&plane.v[static_cast<size_t>(y) * roi.width * channels], pxl::rowAt(img, step, y),
                sizeof(T) * roi.width * channels);
  return true;
}

template <class T>
const T* valuesOf(const T& v) {
  return &v;
}
template <class T>
const T* valuesOf(const T* p) {
  return p;
}

// A fill is judged by the pixels it repaints and its record: the plain and
// fixed-range fills stop at once on a seed that holds the fill value.
enum class Rule { Plain, Range, Grad };
template <class T, int C, int Conn, Rule R>
struct FillOracle {
  static constexpr size_t kRecord = R == Rule::Plain ? 5 : 7;
  bool ready = false;
  pxltest::flood::Plane<T> before;
  template <class Args>
  explicit FillOracle(const Args& a) {
    const ImagePoint seed = std::get<3>(a);
    const RoiSize roi = std::get<2>(a);
    if (!valuesOf(std::get<4>(a)) || !std::get<kRecord>(a) || !std::get<kRecord + 1>(a)) return;
    if constexpr (R != Rule::Plain)
      if (!valuesOf(std::get<5>(a)) || !valuesOf(std::get<6>(a))) return;
    if (seed.x < 0 || seed.y < 0 || seed.x >= roi.width || seed.y >= roi.height) return;
    ready = readPlane<T>(std::get<0>(a), std::get<1>(a), roi, C, before);
  }
  template <class Args>
  std::string judge(const Args& a) const {
    namespace ff = pxltest::flood;
    const ImagePoint seed = std::get<3>(a);
    const T* nv = valuesOf(std::get<4>(a));
    ff::Region region;
    bool stops = false;
    if constexpr (R == Rule::Grad) {
      region = ff::gradRegion(before, seed.x, seed.y, Conn, valuesOf(std::get<5>(a)),
                              valuesOf(std::get<6>(a)));
    } else {
      stops = true;
      for (int k = 0; k < C; ++k) stops = stops && before.at(seed.x, seed.y)[k] == nv[k];
      if constexpr (R == Rule::Plain)
        region = ff::plainRegion(before, seed.x, seed.y, Conn);
      else
        region = ff::rangeRegion(before, seed.x, seed.y, Conn, valuesOf(std::get<5>(a)),
                                 valuesOf(std::get<6>(a)));
    }
    pxltest::flood::Plane<T> after;
    readPlane<T>(std::get<0>(a), std::get<1>(a), std::get<2>(a), C, after);
    for (int y = 0; y < before.h; ++y)
      for (int x = 0; x < before.w; ++x) {
        const T* want = !stops && region.has(x, y, before.w) ? nv : before.at(x, y);
        if (std::memcmp(after.at(x, y), want, sizeof(T) * C) != 0)
          return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                 " differs from the reference;";
      }
    if (stops) return "";
    const FloodFillRegion* r = std::get<kRecord>(a);
    if (r->area != static_cast<double>(region.area) || r->x != region.x0 || r->y != region.y0 ||
        r->width != region.x1 - region.x0 + 1 || r->height != region.y1 - region.y0 + 1)
      return "record (area " + std::to_string(r->area) + ") differs from the reference (area " +
             std::to_string(region.area) + ");";
    return "";
  }
};

// Labelling is judged by the labels and the count of a two-pass labelling.
template <class T>
struct LabelOracle {
  bool ready = false;
  pxltest::flood::Plane<T> before;
  template <class Args>
  explicit LabelOracle(const Args& a) {
    const int lo = std::get<3>(a), hi = std::get<4>(a), norm = std::get<5>(a);
    if (lo < 1 || hi < lo || hi >= std::numeric_limits<T>::max() || (norm != 0 && norm != 1) ||
        !std::get<6>(a))
      return;
    ready = readPlane<T>(std::get<0>(a), std::get<1>(a), std::get<2>(a), 1, before);
  }
  template <class Args>
  std::string judge(const Args& a) const {
    std::vector<T> want = before.v;
    const int count = pxltest::flood::labelTwoPass(
        want, before.w, before.h, std::get<5>(a) == 0 ? 8 : 4, std::get<3>(a), std::get<4>(a));
    pxltest::flood::Plane<T> after;
    readPlane<T>(std::get<0>(a), std::get<1>(a), std::get<2>(a), 1, after);
    if (after.v != want) return "labels differ from the reference;";
    if (*std::get<6>(a) != count)
      return "count " + std::to_string(*std::get<6>(a)) + ", the reference " +
             std::to_string(count) + ";";
    return "";
  }
};

// Segment bounds are judged by the serial marking, or where a call from an
// outer team splits the image, by the striped one (or the serial one, which
// the split falls back to without memory for its seam rows).
template <class L>
struct BoundOracle {
  bool ready = false;
  int stripes = 1;
  pxltest::flood::Plane<L> before;
  template <class Args>
  explicit BoundOracle(const Args& a) {
    const RoiSize roi = std::get<2>(a);
    const int norm = std::get<4>(a);
    if (norm != 0 && norm != 1) return;
    ready = readPlane<L>(std::get<0>(a), std::get<1>(a), roi, 1, before, true);
    if (ready && outerTeam >= 2)
      stripes = std::min(
          {outerTeam, roi.height >> 4, static_cast<int>((int64_t{roi.width} * roi.height) >> 10)});
  }
  template <class Args>
  std::string judge(const Args& a) const {
    std::vector<L> serial = before.v, striped = before.v;
    const bool eight = std::get<4>(a) == 0;
    pxltest::wsref::boundLabels<L>(serial, before.w, before.h, std::get<3>(a), eight);
    if (stripes >= 2)
      pxltest::wsref::boundLabelsStriped<L>(striped, before.w, before.h, std::get<3>(a), eight,
                                            stripes);
    pxltest::flood::Plane<L> after;
    readPlane<L>(std::get<0>(a), std::get<1>(a), std::get<2>(a), 1, after, true);
    if (after.v == serial || (stripes >= 2 && after.v == striped)) return "";
    return "marks differ from the reference (stripes " + std::to_string(stripes) + ");";
  }
};

// The source as packed ints for the references.
inline std::vector<int> sourceInts(const uint8_t* src, int step, RoiSize roi, int channels,
                                   bool& ok) {
  pxltest::flood::Plane<uint8_t> p;
  ok = readPlane<uint8_t>(src, step, roi, channels, p);
  return std::vector<int>(p.v.begin(), p.v.end());
}

// The queue watershed is judged by its reference; the iterative one, which
// has none, by what holds for any flooding: without line marks every seed
// keeps its label, and every pixel ends unlabelled, with a seed's label or
// (with marks) the line value.
template <class L>
struct WatershedOracle {
  bool ready = false;
  std::vector<int> src;
  pxltest::flood::Plane<L> before;
  template <class Args>
  explicit WatershedOracle(const Args& a) {
    const int norm = std::get<5>(a), flag = std::get<6>(a);
    if ((flag & 1) ? norm != 0 && norm != 1 : !(flag & 2) || norm < 0 || norm > 3) return;
    bool ok = false;
    src = sourceInts(std::get<0>(a), std::get<1>(a), std::get<4>(a), 1, ok);
    ready = ok && readPlane<L>(std::get<2>(a), std::get<3>(a), std::get<4>(a), 1, before);
  }
  template <class Args>
  std::string judge(const Args& a) const {
    const int norm = std::get<5>(a), flag = std::get<6>(a);
    pxltest::flood::Plane<L> after;
    readPlane<L>(std::get<2>(a), std::get<3>(a), std::get<4>(a), 1, after);
    if (flag & 1) {
      std::vector<L> want = before.v;
      pxltest::wsref::floodQueue<L>(want, src, before.w, before.h, norm, flag);
      return after.v == want ? "" : "labels differ from the queue reference;";
    }
    const bool lines = flag & (64 | 128);
    std::vector<L> seeds;
    for (L v : before.v)
      if (v) seeds.push_back(v);
    std::sort(seeds.begin(), seeds.end());
    for (size_t i = 0; i < after.v.size(); ++i) {
      const L v = after.v[i];
      if (!lines && before.v[i] && v != before.v[i])
        return "seed " + std::to_string(i) + " lost its label;";
      if (v == 0 || (lines && v == std::numeric_limits<L>::max())) continue;
      if (!std::binary_search(seeds.begin(), seeds.end(), v))
        return "pixel " + std::to_string(i) + " holds " + std::to_string(v) + ", no seed's label;";
    }
    return "";
  }
};

// Gradient segmentation is judged by its reference.
template <int Channels>
struct GradientOracle {
  bool ready = false;
  std::vector<int> src;
  pxltest::flood::Plane<uint8_t> before;
  template <class Args>
  explicit GradientOracle(const Args& a) {
    const int norm = std::get<5>(a);
    if (norm != 0 && norm != 1) return;
    bool ok = false;
    src = sourceInts(std::get<0>(a), std::get<1>(a), std::get<4>(a), Channels, ok);
    ready = ok && readPlane<uint8_t>(std::get<2>(a), std::get<3>(a), std::get<4>(a), 1, before);
  }
  template <class Args>
  std::string judge(const Args& a) const {
    std::vector<uint8_t> want = before.v;
    pxltest::wsref::growGradient(want, src, Channels, before.w, before.h, std::get<5>(a),
                                 std::get<6>(a));
    pxltest::flood::Plane<uint8_t> after;
    readPlane<uint8_t>(std::get<2>(a), std::get<3>(a), std::get<4>(a), 1, after);
    return after.v == want ? "" : "labels differ from the reference;";
  }
};

// The oracle comes first among the kinds.
#define PXLFUZZ_JUDGED_ROW(fn, ...) \
  ::pxlfuzz::Row { #fn, &runJudged < fn, __VA_ARGS__> }

#define PXLFUZZ_JUDGED_TEAM_ROW(fn, oracle, ...) \
  ::pxlfuzz::Row { #fn, &runJudged < &FromTeam < fn> ::call, oracle, InTeam, __VA_ARGS__> }

// clang-format off
const Row kSegmentationRows[] = {
    PXLFUZZ_ROW(pxliFloodFillGetSize, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliFloodFillGetSize_Grad, QueryRoi, SizeOut),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_8u_C1IR, FillOracle<u8, 1, 4, Rule::Plain>, Img<u8>, Roi, Seed, Elem<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_8u_C3IR, FillOracle<u8, 3, 4, Rule::Plain>, Img<u8, 3>, Roi, Seed, Elem3<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_8u_C1IR, FillOracle<u8, 1, 4, Rule::Range>, Img<u8>, Roi, Seed, Elem<u8>, Elem<u8>, Elem<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_8u_C3IR, FillOracle<u8, 3, 4, Rule::Range>, Img<u8, 3>, Roi, Seed, Elem3<u8>, Elem3<u8>, Elem3<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_8u_C1IR, FillOracle<u8, 1, 4, Rule::Grad>, Img<u8>, Roi, Seed, Elem<u8>, GradTol<u8>, GradTol<u8>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_8u_C3IR, FillOracle<u8, 3, 4, Rule::Grad>, Img<u8, 3>, Roi, Seed, Elem3<u8>, GradTol3<u8>, GradTol3<u8>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_8u_C1IR, FillOracle<u8, 1, 8, Rule::Plain>, Img<u8>, Roi, Seed, Elem<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_8u_C3IR, FillOracle<u8, 3, 8, Rule::Plain>, Img<u8, 3>, Roi, Seed, Elem3<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_8u_C1IR, FillOracle<u8, 1, 8, Rule::Range>, Img<u8>, Roi, Seed, Elem<u8>, Elem<u8>, Elem<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_8u_C3IR, FillOracle<u8, 3, 8, Rule::Range>, Img<u8, 3>, Roi, Seed, Elem3<u8>, Elem3<u8>, Elem3<u8>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_8u_C1IR, FillOracle<u8, 1, 8, Rule::Grad>, Img<u8>, Roi, Seed, Elem<u8>, GradTol<u8>, GradTol<u8>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_8u_C3IR, FillOracle<u8, 3, 8, Rule::Grad>, Img<u8, 3>, Roi, Seed, Elem3<u8>, GradTol3<u8>, GradTol3<u8>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_16u_C1IR, FillOracle<u16, 1, 4, Rule::Plain>, Img<u16>, Roi, Seed, Elem<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_16u_C3IR, FillOracle<u16, 3, 4, Rule::Plain>, Img<u16, 3>, Roi, Seed, Elem3<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_16u_C1IR, FillOracle<u16, 1, 4, Rule::Range>, Img<u16>, Roi, Seed, Elem<u16>, Elem<u16>, Elem<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_16u_C3IR, FillOracle<u16, 3, 4, Rule::Range>, Img<u16, 3>, Roi, Seed, Elem3<u16>, Elem3<u16>, Elem3<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_16u_C1IR, FillOracle<u16, 1, 4, Rule::Grad>, Img<u16>, Roi, Seed, Elem<u16>, GradTol<u16>, GradTol<u16>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_16u_C3IR, FillOracle<u16, 3, 4, Rule::Grad>, Img<u16, 3>, Roi, Seed, Elem3<u16>, GradTol3<u16>, GradTol3<u16>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_16u_C1IR, FillOracle<u16, 1, 8, Rule::Plain>, Img<u16>, Roi, Seed, Elem<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_16u_C3IR, FillOracle<u16, 3, 8, Rule::Plain>, Img<u16, 3>, Roi, Seed, Elem3<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_16u_C1IR, FillOracle<u16, 1, 8, Rule::Range>, Img<u16>, Roi, Seed, Elem<u16>, Elem<u16>, Elem<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_16u_C3IR, FillOracle<u16, 3, 8, Rule::Range>, Img<u16, 3>, Roi, Seed, Elem3<u16>, Elem3<u16>, Elem3<u16>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_16u_C1IR, FillOracle<u16, 1, 8, Rule::Grad>, Img<u16>, Roi, Seed, Elem<u16>, GradTol<u16>, GradTol<u16>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_16u_C3IR, FillOracle<u16, 3, 8, Rule::Grad>, Img<u16, 3>, Roi, Seed, Elem3<u16>, GradTol3<u16>, GradTol3<u16>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_32f_C1IR, FillOracle<f32, 1, 4, Rule::Plain>, Img<f32>, Roi, Seed, Elem<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_4Con_32f_C3IR, FillOracle<f32, 3, 4, Rule::Plain>, Img<f32, 3>, Roi, Seed, Elem3<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_32f_C1IR, FillOracle<f32, 1, 4, Rule::Range>, Img<f32>, Roi, Seed, Elem<f32>, Elem<f32>, Elem<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range4Con_32f_C3IR, FillOracle<f32, 3, 4, Rule::Range>, Img<f32, 3>, Roi, Seed, Elem3<f32>, Elem3<f32>, Elem3<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_32f_C1IR, FillOracle<f32, 1, 4, Rule::Grad>, Img<f32>, Roi, Seed, Elem<f32>, GradTol<f32>, GradTol<f32>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad4Con_32f_C3IR, FillOracle<f32, 3, 4, Rule::Grad>, Img<f32, 3>, Roi, Seed, Elem3<f32>, GradTol3<f32>, GradTol3<f32>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_32f_C1IR, FillOracle<f32, 1, 8, Rule::Plain>, Img<f32>, Roi, Seed, Elem<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_8Con_32f_C3IR, FillOracle<f32, 3, 8, Rule::Plain>, Img<f32, 3>, Roi, Seed, Elem3<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_32f_C1IR, FillOracle<f32, 1, 8, Rule::Range>, Img<f32>, Roi, Seed, Elem<f32>, Elem<f32>, Elem<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Range8Con_32f_C3IR, FillOracle<f32, 3, 8, Rule::Range>, Img<f32, 3>, Roi, Seed, Elem3<f32>, Elem3<f32>, Elem3<f32>, Record, Work<pxliFloodFillGetSize>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_32f_C1IR, FillOracle<f32, 1, 8, Rule::Grad>, Img<f32>, Roi, Seed, Elem<f32>, GradTol<f32>, GradTol<f32>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_JUDGED_ROW(pxliFloodFill_Grad8Con_32f_C3IR, FillOracle<f32, 3, 8, Rule::Grad>, Img<f32, 3>, Roi, Seed, Elem3<f32>, GradTol3<f32>, GradTol3<f32>, Record, Work<pxliFloodFillGetSize_Grad>),
    PXLFUZZ_ROW(pxliLabelMarkersGetBufferSize_8u_C1R, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliLabelMarkersGetBufferSize_16u_C1R, QueryRoi, SizeOut),
    PXLFUZZ_JUDGED_ROW(pxliLabelMarkers_8u_C1IR, LabelOracle<u8>, Img<u8>, Roi, Labels<254>, Conn, GroupCount, Work<pxliLabelMarkersGetBufferSize_8u_C1R>),
    PXLFUZZ_JUDGED_ROW(pxliLabelMarkers_16u_C1IR, LabelOracle<u16>, Img<u16>, Roi, Labels<65534>, Conn, GroupCount, Work<pxliLabelMarkersGetBufferSize_16u_C1R>),
    PXLFUZZ_ROW(pxliSegmentWatershedGetBufferSize_8u_C1R, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliSegmentWatershedGetBufferSize_8u16u_C1R, QueryRoi, SizeOut),
    PXLFUZZ_JUDGED_TEAM_ROW(pxliSegmentWatershed_8u_C1IR, WatershedOracle<u8>, SrcImg<u8>, Img<u8>, Roi, NormFlag, Work<pxliSegmentWatershedGetBufferSize_8u_C1R>),
    PXLFUZZ_JUDGED_TEAM_ROW(pxliSegmentWatershed_8u16u_C1IR, WatershedOracle<u16>, SrcImg<u8>, Img<u16>, Roi, NormFlag, Work<pxliSegmentWatershedGetBufferSize_8u16u_C1R>),
    PXLFUZZ_JUDGED_TEAM_ROW(pxliBoundSegments_8u_C1IR, BoundOracle<u8>, ImgUpOrDown<u8>, Roi, Elem<u8>, Conn),
    PXLFUZZ_JUDGED_TEAM_ROW(pxliBoundSegments_16u_C1IR, BoundOracle<u16>, ImgUpOrDown<u16>, Roi, Elem<u16>, Conn),
    PXLFUZZ_ROW(pxliSegmentGradientGetBufferSize_8u_C1R, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliSegmentGradientGetBufferSize_8u_C3R, QueryRoi, SizeOut),
    PXLFUZZ_JUDGED_ROW(pxliSegmentGradient_8u_C1IR, GradientOracle<1>, SrcImg<u8>, Img<u8>, Roi, Conn, AnyFlag, Work<pxliSegmentGradientGetBufferSize_8u_C1R>),
    PXLFUZZ_JUDGED_ROW(pxliSegmentGradient_8u_C3IR, GradientOracle<3>, SrcImg<u8, 3>, Img<u8>, Roi, Conn, AnyFlag, Work<pxliSegmentGradientGetBufferSize_8u_C3R>),
};
// clang-format on

#undef PXLFUZZ_FILLS
#undef PXLFUZZ_JUDGED_TEAM_ROW
#undef PXLFUZZ_JUDGED_ROW

PXLFUZZ_AREA(Segmentation, kSegmentationRows);

}  // namespace
}  // namespace pxlfuzz
