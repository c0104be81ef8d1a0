// Rows of the pyramids (records, sizes, layer steps and their states, the
// Gaussian octaves), the sub-pixel copies and the optical flow tracker.
#include <algorithm>
#include <climits>
#include <limits>
#include <vector>

#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

PyramidRecord* makePyramid(Call&, RoiSize roi) {
  PyramidRecord* p = nullptr;
  return pxliPyramidInitAlloc(&p, 3, roi, 2.f) == StatusOk ? p : nullptr;
}
using Pyramid = StateOf<PyramidRecord, makePyramid, pxliPyramidFree>;

// The rate and kernel length a call's layer states are built with: the
// scene's when the constructor would take them, else rate 2 and five taps,
// so the general resampling and every kernel length are reached.
float layerRate(const Call& c) { return c.s.rateBad ? 2.f : c.s.rate; }
int layerTaps(const Call& c) { return c.s.ksize >= 3 && c.s.ksize % 2 == 1 ? c.s.ksize : 5; }

// Layer states of symmetric taps (no warning), built by the constructor
// under test's own family: mostly binomial, sometimes large taps of both
// signs (which the integer sums must hold); all ones when the constructor
// refuses those.
template <class S, class Tap, auto Ctor>
S* makeLayer(Call& c, RoiSize roi) {
  const int k = layerTaps(c);
  const bool mixed = k > 15 || c.chance(30);  // binomials past 15 taps pass 16 bits
  std::vector<Tap> taps(static_cast<size_t>(k));
  int64_t binomial = 1;
  for (int i = 0; i <= k / 2; ++i) {
    const Tap v = static_cast<Tap>(mixed ? c.pick(-32767, 32767) : binomial);
    taps[static_cast<size_t>(i)] = taps[static_cast<size_t>(k - 1 - i)] = v;
    binomial = binomial * (k - 1 - i) / (i + 1);
  }
  S* p = nullptr;
  if (Ctor(&p, roi, layerRate(c), taps.data(), k, 2) == StatusOk) return p;
  std::fill(taps.begin(), taps.end(), Tap(1));
  return Ctor(&p, roi, layerRate(c), taps.data(), k, 2) == StatusOk ? p : nullptr;
}
#define PXLFUZZ_LAYER(Dir, T, Tap)                                                            \
  using Dir##T =                                                                              \
      StateOf<PyramidLayer##Dir##State,                                                       \
              makeLayer<PyramidLayer##Dir##State, Tap, pxliPyramidLayer##Dir##InitAlloc_##T>, \
              pxliPyramidLayer##Dir##Free_##T>;
PXLFUZZ_LAYER(Down, 8u_C1R, int16_t)
PXLFUZZ_LAYER(Down, 8u_C3R, int16_t)
PXLFUZZ_LAYER(Down, 16u_C1R, int16_t)
PXLFUZZ_LAYER(Down, 16u_C3R, int16_t)
PXLFUZZ_LAYER(Down, 32f_C1R, float)
PXLFUZZ_LAYER(Down, 32f_C3R, float)
PXLFUZZ_LAYER(Up, 8u_C1R, int16_t)
PXLFUZZ_LAYER(Up, 8u_C3R, int16_t)
PXLFUZZ_LAYER(Up, 16u_C1R, int16_t)
PXLFUZZ_LAYER(Up, 16u_C3R, int16_t)
PXLFUZZ_LAYER(Up, 32f_C1R, float)
PXLFUZZ_LAYER(Up, 32f_C3R, float)
#undef PXLFUZZ_LAYER

// The destination size of a layer step from a source of the scene's region:
// down, the next coarser size; up, a size in the finer range. Sometimes one
// side is one off that, which the step must refuse.
RoiSize layerDestination(Call& c, bool down) {
  const float rate = layerRate(c);
  RoiSize lo{1, 1}, hi{1, 1};
  if (down) {
    if (pxliGetPyramidDownROI(c.s.roi, &lo, rate) != StatusOk) lo = {1, 1};
    hi = lo;
  } else if (pxliGetPyramidUpROI(c.s.roi, &lo, &hi, rate) != StatusOk) {
    lo = hi = {1, 1};
  }
  RoiSize d{c.pick(lo.width, hi.width), c.pick(lo.height, hi.height)};
  if (!c.chance(88)) {
    int& side = c.chance(50) ? d.width : d.height;
    const bool wide = &side == &d.width;
    side = c.chance(50) ? (wide ? lo.width : lo.height) - 1 : (wide ? hi.width : hi.height) + 1;
    c.refuse(down ? "destination other than the down size" : "destination outside the up range");
  }
  c.note("destination " + std::to_string(d.width) + "x" + std::to_string(d.height));
  return d;
}

// The whole argument list of a layer step: source of the scene's region,
// destination of the size above, and a state made for the source (down) or
// the destination (up). The state is sometimes null, one column too small,
// of another type or channel count (all refused) or larger than needed.
template <class T, int C, bool Down, class Same, class Other>
struct LayerStep {
  using S = typename Same::State;
  std::tuple<const T*, int, RoiSize, T*, int, RoiSize, S*> operator()(Call& c) const {
    auto [src, srcStep] = In<T, C>{}(c);
    auto [srcRoi] = Roi{}(c);
    const RoiSize dst = layerDestination(c, Down);
    ImageShape shape{dst.width, dst.height, C, static_cast<int>(sizeof(T))};
    const ImageArg d = drawImage(c, shape, Call::Role::Out, "destination");
    RoiSize served = Down ? srcRoi : dst;
    S* p = nullptr;
    const int r = c.pick(0, 99);
    if (r < 5) {
      c.refuse("null state");
    } else if (r < 12 && served.width > 1) {
      p = Same::make(c, {served.width - 1, served.height});
      c.refuse(Down ? "source wider than the state" : "destination wider than the state");
      if (p) c.cleanup([p] { Same::release(p); });
    } else if (r < 19) {
      p = Other::make(c, served);
      c.refuse("state of another type or channel count");
      if (p) c.cleanup([p] { Other::release(p); });
    } else {
      if (r < 35) served = {served.width + c.pick(0, 6), served.height + c.pick(0, 6)};
      p = Same::make(c, served);
      if (p) c.cleanup([p] { Same::release(p); });
    }
    if (!p) c.refuse("no state");
    return {src, srcStep, srcRoi, reinterpret_cast<T*>(d.first), d.step, dst, p};
  }
};
template <class T, int C, class Same, class Other>
using LayerDown = LayerStep<T, C, true, Same, Other>;
template <class T, int C, class Same, class Other>
using LayerUp = LayerStep<T, C, false, Same, Other>;

// ---- Optical flow ----------------------------------------------------------

// The window side a call's tracker states are made with.
int flowWindow(const Call& c) { return c.s.winBad ? 3 : c.s.win.width; }

template <auto Ctor>
OpticalFlowPyrLKState* makeFlow(Call& c, RoiSize roi) {
  OpticalFlowPyrLKState* p = nullptr;
  return Ctor(&p, roi, flowWindow(c), c.pick(0, 2)) == StatusOk ? p : nullptr;
}
using Flow8u = StateOf<OpticalFlowPyrLKState, makeFlow<pxliOpticalFlowPyrLKInitAlloc_8u_C1R>,
                       pxliOpticalFlowPyrLKFree_8u_C1R>;
using Flow16u = StateOf<OpticalFlowPyrLKState, makeFlow<pxliOpticalFlowPyrLKInitAlloc_16u_C1R>,
                        pxliOpticalFlowPyrLKFree_16u_C1R>;
using Flow32f = StateOf<OpticalFlowPyrLKState, makeFlow<pxliOpticalFlowPyrLKInitAlloc_32f_C1R>,
                        pxliOpticalFlowPyrLKFree_32f_C1R>;

struct FlowWin {  // a tracker window side for the constructor
  std::tuple<int> operator()(Call& c) const {
    int w = c.chance(85)   ? flowWindow(c)
            : c.chance(50) ? c.pick(13, 64)
                           : c.oneOf({0, -1, INT_MIN, 1 << 20, INT_MAX});
    if (w < 1) c.refuse("window below 1");
    c.note("window " + std::to_string(w));
    return {w};
  }
};

// A pyramid record for a level-0 image of `roi`, freed after the call.
PyramidRecord* flowPyramid(Call& c, RoiSize roi, int levels, float rate) {
  PyramidRecord* p = nullptr;
  if (pxliPyramidInitAlloc(&p, levels, roi, rate) != StatusOk) return nullptr;
  c.cleanup([p] { pxliPyramidFree(p); });
  return p;
}

// Points around the level-0 image, sometimes far away or not numbers.
void fillPoints(Call& c, ImagePointF* v, int n, RoiSize roi) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN(),
              kInf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    v[i] = {static_cast<float>(c.real(-4, roi.width + 4)),
            static_cast<float>(c.real(-4, roi.height + 4))};
    if (c.chance(5)) (c.chance(50) ? v[i].x : v[i].y) = c.oneOf({kNaN, kInf, -kInf, 1e30f, -3e9f});
  }
}

// A level image in a guarded buffer of padded rows, filled with random
// bytes and watched as an input: the drawn steps of drawImage, given to every
// level of both frames, would leave few calls valid.
ImageArg cleanLevel(Call& c, RoiSize size, int elem, const char* what) {
  const int step = (size.width + c.pick(0, 3)) * elem;
  const size_t bytes =
      static_cast<size_t>(step) * (size.height - 1) + static_cast<size_t>(size.width) * elem;
  uint8_t* p = c.buffer(bytes);
  fillFrame(c, p, bytes);
  c.watch(p, bytes, Call::Role::In, {}, what);
  return {p, step};
}

// The whole argument list of a tracking call. Both pyramids are made by the
// library for the scene's region (the second sometimes larger, or smaller,
// refused), their levels 0 .. maxLev filled with guarded images whose steps
// are drawn as for any image; the levels above maxLev stay null, so a read
// of them faults. The state is made for a region around the scene's (the
// tracker works on levels smaller or larger than it), sometimes of another
// type or null (refused).
template <class T, class Same, class Other>
struct FlowCall {
  std::tuple<const PyramidRecord*, const PyramidRecord*, const ImagePointF*, ImagePointF*, int8_t*,
             float*, int, int, int, int, float, OpticalFlowPyrLKState*>
  operator()(Call& c) const {
    const RoiSize roi = c.s.roi;
    const float rate = layerRate(c);
    const int levels = c.pick(1, 4);
    PyramidRecord* p1 =
        roi.width < 1 || roi.height < 1 ? nullptr : flowPyramid(c, roi, levels, rate);
    RoiSize roi2 = roi;
    const int r2 = c.pick(0, 99);
    if (r2 < 15)
      roi2 = {roi.width + c.pick(0, 6), roi.height + c.pick(1, 6)};
    else if (r2 < 22 && roi.width > 1)
      roi2.width -= c.pick(1, roi.width - 1);
    PyramidRecord* p2 =
        roi2.width < 1 || roi2.height < 1 ? nullptr : flowPyramid(c, roi2, levels, rate);
    if (!p1 || !p2) c.refuse("no pyramid");
    const int top = p1 && p2 ? std::min(p1->level, p2->level) : 0;
    int maxLev = c.pick(0, top);
    if (!c.chance(90)) {
      maxLev = c.oneOf({-1, top + 1, 127, INT_MIN});
      c.refuse("maxLev " + std::to_string(maxLev));
    }
    const bool drawn = c.chance(30);  // level steps and pointers drawn as for any image
    if (p1 && p2) {
      for (int L = 0; L <= std::min(maxLev, top); ++L) {
        const RoiSize a = p1->pRoi[L], b = p2->pRoi[L];
        const int elem = static_cast<int>(sizeof(T));
        ImageArg i1 = cleanLevel(c, a, elem, "first frame"),
                 i2 = cleanLevel(c, b, elem, "second frame");
        if (drawn) {
          ImageShape s1{a.width, a.height, 1, elem};
          i1 = drawImage(c, s1, Call::Role::In, "first frame");
          // The second frame's steps are checked against the first's rows.
          ImageShape s2{b.width, b.height, 1, elem};
          s2.stepChecked = b.width == a.width;
          i2 = drawImage(c, s2, Call::Role::In, "second frame");
          if (!s2.stepChecked && i2.step < static_cast<int64_t>(a.width) * elem)
            c.refuse("second frame step below a first-frame row");
        }
        p1->pImage[L] = i1.first;
        p1->pStep[L] = i1.step;
        p2->pImage[L] = i2.first;
        p2->pStep[L] = i2.step;
        if (b.width < a.width || b.height < a.height) c.refuse("second frame level smaller");
      }
    }
    auto [numFeat] = Count{}(c);
    const int n = std::max(numFeat, 1);
    const size_t pointBytes = sizeof(ImagePointF) * static_cast<size_t>(n);
    auto* prev = reinterpret_cast<ImagePointF*>(
        drawArray(c, pointBytes, Call::Role::In, true, "points",
                  [&](uint8_t* b) { fillPoints(c, reinterpret_cast<ImagePointF*>(b), n, roi); }));
    auto* next = reinterpret_cast<ImagePointF*>(
        drawArray(c, pointBytes, Call::Role::InOut, true, "guesses",
                  [&](uint8_t* b) { fillPoints(c, reinterpret_cast<ImagePointF*>(b), n, roi); }));
    auto* status = reinterpret_cast<int8_t*>(
        drawArray(c, static_cast<size_t>(n), Call::Role::Out, true, "status"));
    auto* error =
        reinterpret_cast<float*>(drawArray(c, sizeof(float) * n, Call::Role::Out, true, "errors"));
    int win = flowWindow(c);
    if (!c.chance(88)) {
      win = c.oneOf({win + 1, win - 1, 0, -1, INT_MIN});
      c.refuse("window other than the state's");
    }
    int maxIter = c.chance(90) ? c.pick(1, 40) : c.oneOf({0, -1, INT_MIN});
    if (maxIter < 1) c.refuse("maxIter below 1");
    float threshold = static_cast<float>(c.real(0, 0.3));
    const int rt = c.pick(0, 99);
    if (rt < 8) {
      threshold = c.oneOf({0.f, 1e-30f, 1e30f, std::numeric_limits<float>::infinity()});
    } else if (rt < 16) {
      threshold = c.oneOf({-1e-6f, -1.f, -std::numeric_limits<float>::infinity()});
      c.refuse("threshold below 0");
    }
    OpticalFlowPyrLKState* st = nullptr;
    const int rs = c.pick(0, 99);
    if (rs < 5) {
      c.refuse("null state");
    } else if (rs < 12) {
      st = Other::make(c, roi);
      c.refuse("state of another type");
      if (st) c.cleanup([st] { Other::release(st); });
    } else {
      RoiSize served = roi;
      if (rs < 30)
        served = {std::max(1, roi.width - c.pick(0, 20)), std::max(1, roi.height - c.pick(0, 20))};
      else if (rs < 45)
        served = {roi.width + c.pick(0, 20), roi.height + c.pick(0, 20)};
      st = Same::make(c, served);
      if (st) c.cleanup([st] { Same::release(st); });
    }
    if (!st) c.refuse("no state");
    c.note("levels " + std::to_string(levels) + " maxLev " + std::to_string(maxLev) + " win " +
           std::to_string(win) + " iter " + std::to_string(maxIter));
    return {p1, p2, prev, next, status, error, numFeat, win, maxLev, maxIter, threshold, st};
  }
};

// ---- Gaussian octaves --------------------------------------------------------

// Destination of an octave of the scene's region: half (rounded up) or twice
// its sides.
template <class T, int C, bool Down>
struct OctaveOut {
  std::tuple<T*, int> operator()(Call& c) const {
    const int w = std::max(c.s.roi.width, 1), h = std::max(c.s.roi.height, 1);
    ImageShape shape{Down ? (w + 1) / 2 : 2 * w, Down ? (h + 1) / 2 : 2 * h, C,
                     static_cast<int>(sizeof(T))};
    const ImageArg a = drawImage(c, shape, Call::Role::Out, "destination");
    return {reinterpret_cast<T*>(a.first), a.step};
  }
};

// The octave's work buffer, sized by its query for the region width; it is
// required (null refused).
template <auto Query, ElementTypeCode Type, int C>
struct OctaveBuf {
  std::tuple<uint8_t*> operator()(Call& c) const {
    int n = -1;
    const StatusCode st = Query(c.s.roi.width, Type, C, &n);
    uint8_t* p = drawWorkBuffer(c, st, n);
    if (!p) c.refuse("null work buffer");
    return {p};
  }
};

struct OctaveType {  // element type of a buffer query: 8u, 8s, 32f or refused
  std::tuple<ElementTypeCode> operator()(Call& c) const {
    if (c.chance(85)) return {c.oneOf({ElementType8u, ElementType8s, ElementType32f})};
    const int t = c.oneOf({int{ElementType16u}, 0, 2, -1, 14, INT_MAX});
    c.refuse("element type " + std::to_string(t));
    return {t};
  }
};
struct OctaveChannels {  // 1 or 3, or refused
  std::tuple<int> operator()(Call& c) const {
    if (c.chance(85)) return {c.oneOf({1, 3})};
    const int n = c.oneOf({0, 2, 4, -1, INT_MIN});
    c.refuse("channels " + std::to_string(n));
    return {n};
  }
};

// clang-format off
const Row kTrackingRows[] = {
    PXLFUZZ_ROW(pxliGetPyramidDownROI, QueryRoi, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliGetPyramidUpROI, QueryRoi, OutVal<RoiSize>, OutVal<RoiSize>, Rate),
    PXLFUZZ_ROW(pxliPyramidInitAlloc, NewState<Pyramid>, Level, Roi, Rate),
    PXLFUZZ_ROW(pxliPyramidFree, StateToFree<Pyramid>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_8u_C1R, NewState<Down8u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_8u_C1R, StateToFree<Down8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_8u_C3R, NewState<Down8u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_8u_C3R, StateToFree<Down8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_16u_C1R, NewState<Down16u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_16u_C1R, StateToFree<Down16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_16u_C3R, NewState<Down16u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_16u_C3R, StateToFree<Down16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_32f_C1R, NewState<Down32f_C1R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_32f_C1R, StateToFree<Down32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDownInitAlloc_32f_C3R, NewState<Down32f_C3R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerDownFree_32f_C3R, StateToFree<Down32f_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_8u_C1R, NewState<Up8u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_8u_C1R, StateToFree<Up8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_8u_C3R, NewState<Up8u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_8u_C3R, StateToFree<Up8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_16u_C1R, NewState<Up16u_C1R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_16u_C1R, StateToFree<Up16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_16u_C3R, NewState<Up16u_C3R>, Roi, Rate, Kernel<int16_t>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_16u_C3R, StateToFree<Up16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_32f_C1R, NewState<Up32f_C1R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_32f_C1R, StateToFree<Up32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUpInitAlloc_32f_C3R, NewState<Up32f_C3R>, Roi, Rate, Kernel<float>, Val<int>),
    PXLFUZZ_ROW(pxliPyramidLayerUpFree_32f_C3R, StateToFree<Up32f_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_8u_C1R, LayerDown<u8, 1, Down8u_C1R, Down8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_8u_C3R, LayerDown<u8, 3, Down8u_C3R, Down16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_16u_C1R, LayerDown<u16, 1, Down16u_C1R, Down32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_16u_C3R, LayerDown<u16, 3, Down16u_C3R, Down16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_32f_C1R, LayerDown<f32, 1, Down32f_C1R, Down8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerDown_32f_C3R, LayerDown<f32, 3, Down32f_C3R, Down32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_8u_C1R, LayerUp<u8, 1, Up8u_C1R, Up8u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_8u_C3R, LayerUp<u8, 3, Up8u_C3R, Up16u_C3R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_16u_C1R, LayerUp<u16, 1, Up16u_C1R, Up32f_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_16u_C3R, LayerUp<u16, 3, Up16u_C3R, Up16u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_32f_C1R, LayerUp<f32, 1, Up32f_C1R, Up8u_C1R>),
    PXLFUZZ_ROW(pxliPyramidLayerUp_32f_C3R, LayerUp<f32, 3, Up32f_C3R, Up32f_C1R>),
    PXLFUZZ_ROW(pxliCopySubpix_8u_C1R, InPlusOne<u8>, Out<u8>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_8u16u_C1R_Sfs, InPlusOne<u8>, Out<u16>, Roi, Val<int>, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_8u32f_C1R, InPlusOne<u8>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_16u_C1R, InPlusOne<u16>, Out<u16>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_16u32f_C1R, InPlusOne<u16>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpix_32f_C1R, InPlusOne<f32>, Out<f32>, Roi, Val<f32>, Val<f32>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u_C1R, In<u8>, Roi, OutWin<u8>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u16u_C1R_Sfs, In<u8>, Roi, OutWin<u16>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>, Val<int>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_8u32f_C1R, In<u8>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_16u_C1R, In<u16>, Roi, OutWin<u16>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_16u32f_C1R, In<u16>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliCopySubpixIntersect_32f_C1R, In<f32>, Roi, OutWin<f32>, WinSize, PointF, OutVal<ImagePoint>, OutVal<ImagePoint>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKInitAlloc_8u_C1R, NewState<Flow8u>, Roi, FlowWin, Val<int>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKInitAlloc_16u_C1R, NewState<Flow16u>, Roi, FlowWin, Val<int>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKInitAlloc_32f_C1R, NewState<Flow32f>, Roi, FlowWin, Val<int>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKFree_8u_C1R, StateToFree<Flow8u>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKFree_16u_C1R, StateToFree<Flow16u>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLKFree_32f_C1R, StateToFree<Flow32f>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLK_8u_C1R, FlowCall<u8, Flow8u, Flow32f>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLK_16u_C1R, FlowCall<u16, Flow16u, Flow8u>),
    PXLFUZZ_ROW(pxliOpticalFlowPyrLK_32f_C1R, FlowCall<f32, Flow32f, Flow16u>),
    PXLFUZZ_ROW(pxliPyrDownGetBufSize_Gauss5x5, QueryWidth, OctaveType, OctaveChannels, SizeOut),
    PXLFUZZ_ROW(pxliPyrUpGetBufSize_Gauss5x5, QueryWidth, OctaveType, OctaveChannels, SizeOut),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_8u_C1R, In<u8>, OctaveOut<u8, 1, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType8u, 1>),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_8u_C3R, In<u8, 3>, OctaveOut<u8, 3, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType8u, 3>),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_8s_C1R, In<s8>, OctaveOut<s8, 1, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType8s, 1>),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_8s_C3R, In<s8, 3>, OctaveOut<s8, 3, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType8s, 3>),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_32f_C1R, In<f32>, OctaveOut<f32, 1, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType32f, 1>),
    PXLFUZZ_ROW(pxliPyrDown_Gauss5x5_32f_C3R, In<f32, 3>, OctaveOut<f32, 3, true>, Roi, OctaveBuf<pxliPyrDownGetBufSize_Gauss5x5, ElementType32f, 3>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_8u_C1R, In<u8>, OctaveOut<u8, 1, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType8u, 1>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_8u_C3R, In<u8, 3>, OctaveOut<u8, 3, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType8u, 3>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_8s_C1R, In<s8>, OctaveOut<s8, 1, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType8s, 1>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_8s_C3R, In<s8, 3>, OctaveOut<s8, 3, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType8s, 3>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_32f_C1R, In<f32>, OctaveOut<f32, 1, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType32f, 1>),
    PXLFUZZ_ROW(pxliPyrUp_Gauss5x5_32f_C3R, In<f32, 3>, OctaveOut<f32, 3, false>, Roi, OctaveBuf<pxliPyrUpGetBufSize_Gauss5x5, ElementType32f, 3>),
};
// clang-format on

PXLFUZZ_AREA(Tracking, kTrackingRows);

}  // namespace
}  // namespace pxlfuzz
