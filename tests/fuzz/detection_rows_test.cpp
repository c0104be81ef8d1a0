// Rows of the detection and restoration operations: Haar stages (built,
// turned, measured, applied and freed), inpainting and the super-resolution
// steps, every state made by the library's own constructors.
#include <climits>
#include <limits>
#include <type_traits>

#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();

// A state type whose constructor takes no size: built from the call's
// generator alone, freed by its own free.
template <class S, S* (*Make)(Call&), auto Free>
struct Built {
  using State = S;
  static S* make(Call& c, RoiSize) { return Make(c); }
  static void release(S* p) { Free(p); }
};

// Mostly a state of the right kind; sometimes null or one of the other kind
// (both refused). Freed after the call.
template <class Same, class Other>
struct SizelessState {
  std::tuple<typename Same::State*> operator()(Call& c) const {
    typename Same::State* p = nullptr;
    const int r = c.pick(0, 99);
    if (r < 5) {
      c.refuse("null state");
      return {nullptr};
    }
    if (r < 12) {
      p = Other::make(c, c.s.roi);
      c.refuse("state of the other kind");
      if (p) c.cleanup([p] { Other::release(p); });
    } else {
      p = Same::make(c, c.s.roi);
      if (p) c.cleanup([p] { Same::release(p); });
    }
    if (!p) c.refuse("no state");
    return {p};
  }
};

// Fills an array from the generator: values of a stage or a kernel table.
template <class T>
void fillNumbers(Call& c, T* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_floating_point_v<T>)
      v[i] = c.chance(97) ? static_cast<T>(c.real(-4, 4)) : c.oneOf({T(0), T(1e30f), T(kNan)});
    else
      v[i] = c.chance(95) ? static_cast<T>(c.pick(-1000, 1000))
                          : c.oneOf({T(INT_MIN), T(INT_MAX), T(0)});
  }
}

template <class T>
T* numbersOf(Call& c, size_t n, const char* what, bool nullable = true) {
  return reinterpret_cast<T*>(
      drawArray(c, sizeof(T) * std::max<size_t>(n, 1), Call::Role::In, nullable, what,
                [&c, n](uint8_t* b) { fillNumbers(c, reinterpret_cast<T*>(b), n); }));
}

// ---- Haar stages ----------------------------------------------------------------

// A stage's description: rectangles within a window of a few elements,
// classifiers of 1 to 4 rectangles (mostly 2 and 3). Hanging rectangles keep
// height <= x + 1.
template <class T>
struct Description {
  std::vector<ImageRect> rects;
  std::vector<T> weights, thresholds, val1, val2;
  std::vector<int> counts;
  int length = 0;
};

template <class T>
Description<T> drawDescription(Call& c, bool hanging) {
  Description<T> d;
  d.length = c.chance(8) ? 0 : c.pick(1, 8);
  // Most upright stages can be turned either way without a corner leaving
  // the window by more than one element.
  const bool turnable = hanging || c.chance(60);
  for (int i = 0; i < d.length; ++i) {
    const int n = c.oneOf({2, 2, 3, 3, 1, 4});
    d.counts.push_back(n);
    for (int k = 0; k < n; ++k) {
      ImageRect r{c.pick(0, 6), c.pick(0, 6), c.pick(1, 6), c.pick(1, 6)};
      if (turnable) r.height = std::min(r.height, r.x + 1);
      if (turnable && !hanging) r.width = std::min(r.width, r.y + 1);
      d.rects.push_back(r);
    }
  }
  auto fill = [&c](std::vector<T>& v, size_t n) {
    v.resize(n);
    fillNumbers(c, v.data(), n);
  };
  fill(d.weights, d.rects.size());
  fill(d.thresholds, d.counts.size());
  fill(d.val1, d.counts.size());
  fill(d.val2, d.counts.size());
  return d;
}

template <class T, bool Tilted>
constexpr auto haarCtor() {
  if constexpr (std::is_same_v<T, float>)
    return Tilted ? pxliTiltedHaarClassifierInitAlloc_32f : pxliHaarClassifierInitAlloc_32f;
  else
    return Tilted ? pxliTiltedHaarClassifierInitAlloc_32s : pxliHaarClassifierInitAlloc_32s;
}

template <class T>
constexpr auto haarTilt() {
  if constexpr (std::is_same_v<T, float>)
    return pxliTiltHaarFeatures_32f;
  else
    return pxliTiltHaarFeatures_32s;
}

template <class T>
constexpr auto haarSize() {
  if constexpr (std::is_same_v<T, float>)
    return pxliGetHaarClassifierSize_32f;
  else
    return pxliGetHaarClassifierSize_32s;
}

// How a stage was made: upright, by the tilted constructor, or upright and
// then partly turned (either way) by the tilt operation.
enum class Shape { Upright, Hanging, TurnedLater };

struct MadeStage {
  HaarClassifierState* state = nullptr;
  bool tilted = false;  // a later tilt is refused
  int length = 0;       // classifiers, as the caller counts them
};

template <class T>
MadeStage makeStage(Call& c, Shape shape) {
  const Description<T> d = drawDescription<T>(c, shape == Shape::Hanging);
  MadeStage m;
  const auto ctor = shape == Shape::Hanging ? haarCtor<T, true>() : haarCtor<T, false>();
  if (ctor(&m.state, d.rects.data(), d.weights.data(), d.thresholds.data(), d.val1.data(),
           d.val2.data(), d.counts.data(), d.length) != StatusOk)
    return {};
  m.tilted = shape == Shape::Hanging;
  m.length = d.length;
  if (shape == Shape::TurnedLater && d.length > 0) {
    std::vector<uint8_t> mask(static_cast<size_t>(d.length));
    for (uint8_t& b : mask) b = c.chance(50) ? 1 : 0;
    // A refused turn leaves the stage upright.
    if (haarTilt<T>()(mask.data(), c.pick(0, 1), m.state) == StatusOk)
      for (uint8_t b : mask) m.tilted = m.tilted || b;
  }
  return m;
}

template <class T>
HaarClassifierState* makeUpright(Call& c) {
  return makeStage<T>(c, Shape::Upright).state;
}
using HaarF = Built<HaarClassifierState, makeUpright<float>, pxliHaarClassifierFree_32f>;
using HaarS = Built<HaarClassifierState, makeUpright<int32_t>, pxliHaarClassifierFree_32s>;

template <class T>
using OtherOf = std::conditional_t<std::is_same_v<T, float>, int32_t, float>;

// A stage for an operation of form T: mostly of that form and one of the
// shapes it takes; sometimes null or of the other form (refused). Freed
// after the call.
template <class T>
MadeStage stageFor(Call& c, std::initializer_list<Shape> shapes) {
  MadeStage m;
  const int r = c.pick(0, 99);
  if (r < 5) {
    c.refuse("null stage");
    return m;
  }
  const Shape shape = shapes.begin()[c.pick(0, static_cast<int>(shapes.size()) - 1)];
  if (r < 12) {
    m = makeStage<OtherOf<T>>(c, shape);
    c.refuse("stage of the other form");
  } else {
    m = makeStage<T>(c, shape);
  }
  if (!m.state) c.refuse("no stage");
  if (HaarClassifierState* p = m.state) c.cleanup([p] { pxliHaarClassifierFree_32f(p); });
  c.note(std::string("stage ") + (m.tilted ? "tilted" : "upright"));
  return m;
}

// The window a stage reads (of whichever form it was built).
RoiSize windowOf(HaarClassifierState* p) {
  RoiSize w{0, 0};
  if (p && pxliGetHaarClassifierSize_32f(p, &w) != StatusOk) pxliGetHaarClassifierSize_32s(p, &w);
  return w;
}

// The slot a Haar constructor writes its stage into. On an error the slot
// keeps its canary; the constructors that check rectangles while building
// set it to null on a bad rectangle.
template <bool NullOnBadRect>
struct HaarSlot {
  std::tuple<HaarClassifierState**> operator()(Call& c) const {
    auto** slot = reinterpret_cast<HaarClassifierState**>(c.buffer(sizeof(HaarClassifierState*)));
    auto* canary =
        reinterpret_cast<HaarClassifierState*>(static_cast<uintptr_t>(0x5a5a5a5a5a5a5a5aull));
    *slot = canary;
    if (c.chance(4)) {
      c.refuse("null state slot");
      return {nullptr};
    }
    c.after([slot, canary](StatusCode st) -> std::string {
      if (st >= 0) {
        if (!*slot || *slot == canary) return "success without a stage; ";
        pxliHaarClassifierFree_32f(*slot);
        return "";
      }
      if (*slot == canary || (NullOnBadRect && st == StatusBadArgument && !*slot)) return "";
      return "state slot written with status " + std::to_string(st) + "; ";
    });
    return {slot};
  }
};

// A constructor's description: mostly valid; sometimes a negative length, a
// count below 1, a stage too large for one block or a bad rectangle (all
// refused), or null arrays.
template <class T, bool Hanging>
struct HaarDescription {
  std::tuple<const ImageRect*, const T*, const T*, const T*, const T*, const int*, int> operator()(
      Call& c) const {
    Description<T> d = drawDescription<T>(c, Hanging);
    const int r = c.pick(0, 99);
    if (r < 5) {
      d.length = -1;
      c.refuse("length -1");
    } else if (r < 10 && d.length > 0) {
      d.counts[c.pick(0, d.length - 1)] = c.oneOf({0, -1, INT_MIN});
      c.refuse("count below 1");
    } else if (r < 13 && d.length > 0) {
      d.counts[c.pick(0, d.length - 1)] = 1 << 30;  // never read past: too large
      c.refuse("stage too large");
    } else if (r < 28 && d.length > 0) {
      ImageRect& bad = d.rects[c.pick(0, static_cast<int>(d.rects.size()) - 1)];
      switch (c.pick(0, Hanging ? 6 : 5)) {
        case 0: bad.x = -1; break;
        case 1: bad.y = -1; break;
        case 2: bad.width = 0; break;
        case 3: bad.height = c.oneOf({0, -2}); break;
        case 4:
          bad.x = INT_MAX - 2;
          bad.width = 5;
          break;
        case 5:
          bad.y = INT_MAX - 1;
          bad.height = 4;
          break;
        default: bad.height = bad.x + 2; break;
      }
      c.refuse("bad rectangle");
    } else if (r < 33 && d.length > 0) {
      // Corners at the end of the 32-bit range are still a stage.
      ImageRect& far = d.rects[c.pick(0, static_cast<int>(d.rects.size()) - 1)];
      (c.chance(50) ? far.x : far.y) = INT_MAX - 6 - (Hanging ? far.width + far.height : 0);
      if (Hanging) far.height = std::min(far.height, far.x + 1);
    }
    const size_t nr = d.rects.size(), nc = d.counts.size();
    auto* rects = reinterpret_cast<const ImageRect*>(
        drawArray(c, sizeof(ImageRect) * std::max<size_t>(nr, 1), Call::Role::In, true,
                  "rectangles", [&d, nr](uint8_t* b) {
                    if (nr) std::memcpy(b, d.rects.data(), sizeof(ImageRect) * nr);
                  }));
    auto copyOf = [&c](const std::vector<T>& v, const char* what) {
      return reinterpret_cast<const T*>(drawArray(c, sizeof(T) * std::max<size_t>(v.size(), 1),
                                                  Call::Role::In, true, what, [&v](uint8_t* b) {
                                                    if (!v.empty())
                                                      std::memcpy(b, v.data(),
                                                                  sizeof(T) * v.size());
                                                  }));
    };
    const T* weights = copyOf(d.weights, "weights");
    const T* thresholds = copyOf(d.thresholds, "thresholds");
    const T* val1 = copyOf(d.val1, "values 1");
    const T* val2 = copyOf(d.val2, "values 2");
    auto* counts = reinterpret_cast<const int*>(
        drawArray(c, sizeof(int) * std::max<size_t>(nc, 1), Call::Role::In, true, "counts",
                  [&d, nc](uint8_t* b) {
                    if (nc) std::memcpy(b, d.counts.data(), sizeof(int) * nc);
                  }));
    c.note("classifiers " + std::to_string(d.length));
    return {rects, weights, thresholds, val1, val2, counts, d.length};
  }
};

// The tilt operation's mask (a byte per classifier), flag and stage; a stage
// already tilted is refused.
template <class T>
struct TiltArgs {
  std::tuple<const uint8_t*, int, HaarClassifierState*> operator()(Call& c) const {
    const MadeStage m =
        stageFor<T>(c, {Shape::Upright, Shape::Upright, Shape::Hanging, Shape::TurnedLater});
    if (m.tilted) c.refuse("stage already tilted");
    const int n = std::max(m.length, 1);
    const uint8_t* mask = drawArray(
        c, static_cast<size_t>(n), Call::Role::In, true, "tilt mask", [&c, n](uint8_t* b) {
          for (int i = 0; i < n; ++i)
            b[i] = c.chance(40) ? 0 : static_cast<uint8_t>(c.pick(1, 255));
        });
    const int flag = c.oneOf({0, 1, 1, 2, -1});
    // A refused turn changes nothing: the stage keeps its window.
    if (HaarClassifierState* p = m.state) {
      const RoiSize before = windowOf(p);
      c.after([p, before](StatusCode st) -> std::string {
        const RoiSize now = windowOf(p);
        return st < 0 && (now.width != before.width || now.height != before.height)
                   ? "refused turn changed the stage; "
                   : "";
      });
    }
    return {mask, flag, m.state};
  }
};

// A stage for the window query.
template <class T>
struct SizeArgs {
  std::tuple<HaarClassifierState*> operator()(Call& c) const {
    return {stageFor<T>(c, {Shape::Upright, Shape::Hanging, Shape::TurnedLater}).state};
  }
};

// Every argument of an application up to the stage: the integral image(s)
// extending right of and below the region by the stage's window (one more
// element for the tilted image), the normalisation factors, the window mask
// (read and written), the region, the count of kept windows, the stage
// threshold and the stage. The plain forms take upright stages only: they
// read tilted classifiers from the upright image, left of the window.
template <class Img, class Norm, class Threshold, bool Mixed>
struct HaarApply {
  using Form = std::conditional_t<std::is_same_v<Threshold, float>, float, int32_t>;
  using Plain = std::tuple<const Img*, int, const Norm*, int, uint8_t*, int, RoiSize, int*,
                           Threshold, HaarClassifierState*>;
  using Both = std::tuple<const Img*, int, const Img*, int, const Norm*, int, uint8_t*, int,
                          RoiSize, int*, Threshold, HaarClassifierState*>;
  std::conditional_t<Mixed, Both, Plain> operator()(Call& c) const {
    const MadeStage m =
        Mixed ? stageFor<Form>(c, {Shape::Upright, Shape::Hanging, Shape::TurnedLater})
              : stageFor<Form>(c, {Shape::Upright});
    const RoiSize win = windowOf(m.state);
    c.note("window " + std::to_string(win.width) + "x" + std::to_string(win.height));
    const int W = c.s.roi.width, H = c.s.roi.height;
    auto integral = [&](int extra, const char* what) {
      ImageShape sh{W + win.width + extra, H + win.height + extra, 1, 4};
      sh.stepChecked = false;  // only a step below the region's row is refused
      ImageArg a = drawImage(c, sh, Call::Role::In, what);
      if (a.step < 4 * static_cast<int64_t>(std::max(W, 1)))
        c.refuse(std::string(what) + " step below a row");
      return a;
    };
    const ImageArg src = integral(0, "integral");
    ImageArg tilt{};
    if constexpr (Mixed) tilt = integral(1, "tilted integral");
    const ImageArg norm = drawImage(c, ImageShape{W, H, 1, 4}, Call::Role::In, "norm");
    const ImageArg mask = drawImage(c, ImageShape{W, H, 1, 1}, Call::Role::InOut, "window mask");
    auto [roi] = Roi{}(c);
    int* positive = reinterpret_cast<int*>(drawSlot(c, sizeof(int), false, "kept count"));
    if (positive) {
      const int64_t most = static_cast<int64_t>(std::max(W, 0)) * std::max(H, 0);
      c.after([positive, most](StatusCode st) -> std::string {
        return st >= 0 && (*positive < 0 || *positive > most)
                   ? "kept count " + std::to_string(*positive) + "; "
                   : "";
      });
    }
    // A kept window keeps its mask byte, a rejected one gets 0, and the count
    // is the number of windows left nonzero.
    if (positive && mask.first && W > 0 && H > 0) {
      std::vector<uint8_t> was;
      for (int y = 0; y < H; ++y)
        was.insert(was.end(), mask.first + int64_t{y} * mask.step,
                   mask.first + int64_t{y} * mask.step + W);
      c.after([positive, m = mask, W, H, was](StatusCode st) -> std::string {
        if (st < 0 || m.step < W) return "";
        int kept = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const uint8_t now = m.first[int64_t{y} * m.step + x],
                          before = was[static_cast<size_t>(y) * W + x];
            if (now != before && now != 0)
              return "mask byte " + std::to_string(before) + " became " + std::to_string(now) +
                     "; ";
            kept += now != 0;
          }
        return kept == *positive ? ""
                                 : "kept count " + std::to_string(*positive) + " for " +
                                       std::to_string(kept) + " windows; ";
      });
    }
    auto [threshold] = Val<Threshold>{}(c);
    auto* s = reinterpret_cast<const Img*>(src.first);
    auto* n = reinterpret_cast<const Norm*>(norm.first);
    if constexpr (Mixed)
      return {s,          src.step,  reinterpret_cast<const Img*>(tilt.first),
              tilt.step,  n,         norm.step,
              mask.first, mask.step, roi,
              positive,   threshold, m.state};
    else
      return {s, src.step, n, norm.step, mask.first, mask.step, roi, positive, threshold, m.state};
  }
};

// The mixed integer form's scale factor: 0 or below, or above 0 (refused).
struct HaarScale {
  std::tuple<int> operator()(Call& c) const {
    int f = c.chance(85) ? c.pick(-20, 0) : c.oneOf({INT_MIN, -64, -63, 1, 5, INT_MAX});
    if (f > 0) c.refuse("scale factor above 0");
    return {f};
  }
};

// ---- Inpainting --------------------------------------------------------------------

// A state for the region: a sparse mask, distances positive at its pixels, a
// small radius and either method.
template <auto Ctor>
InpaintState* makeInpaint(Call& c, RoiSize roi) {
  const size_t n = static_cast<size_t>(roi.width) * roi.height;
  std::vector<uint8_t> mask(n);
  std::vector<float> dist(n);
  // A full mask (nothing known) only on small images: it is the slowest fill.
  const int density = n <= 2500 ? c.oneOf({0, 3, 15, 60, 100}) : c.oneOf({0, 3, 15, 60});
  for (size_t i = 0; i < n; ++i) {
    mask[i] = c.pick(0, 99) < density ? 255 : 0;
    dist[i] = mask[i] ? static_cast<float>(c.real(0.5, 20)) : 0.f;
  }
  InpaintState* p = nullptr;
  return Ctor(&p, dist.data(), roi.width * 4, mask.data(), roi.width, roi,
              static_cast<float>(c.real(1, 6)), c.pick(0, 1)) == StatusOk
             ? p
             : nullptr;
}
using InpaintC1 =
    StateOf<InpaintState, makeInpaint<pxliInpaintInitAlloc_8u_C1R>, pxliInpaintFree_8u_C1R>;
using InpaintC3 =
    StateOf<InpaintState, makeInpaint<pxliInpaintInitAlloc_8u_C3R>, pxliInpaintFree_8u_C3R>;

struct InpaintRadius {  // at least 1 and below 16384, else refused
  std::tuple<float> operator()(Call& c) const {
    float r = c.chance(80)   ? static_cast<float>(c.real(1, 8))
              : c.chance(25) ? static_cast<float>(c.real(8, 16))
                             : c.oneOf({0.99f, 0.f, -1.f, kNan, 16384.f, 1e30f});
    if (!(r >= 1.f && r < 16384.f)) c.refuse("radius");
    return {r};
  }
};

struct InpaintMethod {  // 0 or 1, else refused
  std::tuple<int> operator()(Call& c) const {
    int f = c.chance(90) ? c.pick(0, 1) : c.oneOf({2, -1, INT_MIN});
    if (f != 0 && f != 1) c.refuse("method " + std::to_string(f));
    return {f};
  }
};

// ---- Super-resolution -----------------------------------------------------------------

// The number of kernels of the call's tables, shared by the state and the
// kernel indices.
int kernelCount(const Call& c) { return c.s.countBad ? 2 : 1 + c.s.count % 6; }

template <int N>
SRHNState* makeSrhn(Call& c) {
  const int k = kernelCount(c);
  std::vector<float> psf(static_cast<size_t>(k) * N * N);
  fillNumbers(c, psf.data(), psf.size());
  SRHNState* p = nullptr;
  const auto ctor = N == 2 ? pxliSRHNInitAlloc_PSF2x2 : pxliSRHNInitAlloc_PSF3x3;
  return ctor(&p, psf.data(), k) == StatusOk ? p : nullptr;
}
using Srhn2 = Built<SRHNState, makeSrhn<2>, pxliSRHNFree_PSF2x2>;
using Srhn3 = Built<SRHNState, makeSrhn<3>, pxliSRHNFree_PSF3x3>;

// A kernel table and its length: mostly a few kernels; sometimes none, a
// negative count or one too large for one block (refused, never read).
template <int N>
struct PsfTable {
  std::tuple<const float*, int> operator()(Call& c) const {
    int k = kernelCount(c);
    const float* table = numbersOf<float>(c, static_cast<size_t>(k) * N * N, "kernels");
    if (c.chance(10)) {
      k = c.oneOf({0, -1, INT_MIN, INT_MAX, 1 << 28});
      c.refuse("kernel count " + std::to_string(k));
    }
    return {table, k};
  }
};

// A high-resolution image of at least one window, addressed as the caller
// lays it out: row j at j x step from the first pixel (the step may be
// negative or shorter than a row); windows at element offsets inside it.
template <int N>
struct Windows {
  int width, height;
  int stepBytes;   // as passed
  int64_t stride;  // elements between rows as laid out
  float* first;
  uint8_t* base;
  size_t bytes;
  std::vector<int> offsets;

  Windows(Call& c, int len, Call::Role role, const char* what) {
    width = std::max(c.s.roi.width, N);
    height = std::max(c.s.roi.height, N);
    const int r = c.pick(0, 99);
    bool bad = false;
    if (r < 60) {
      stride = width + c.pick(0, 3);
    } else if (r < 72) {
      stride = -(width + c.pick(0, 2));
    } else if (r < 80) {
      stride = c.pick(N, width);  // rows overlap
    } else if (r < 88) {
      stride = -c.pick(1, width);
    } else {
      bad = true;
      stride = width;
    }
    stepBytes = bad ? c.oneOf({0, 4, 4 * N - 4, 4 * width + 1, 4 * width + 2, -4 * width - 1})
                    : static_cast<int>(stride * 4);
    if (bad) c.refuse("step " + std::to_string(stepBytes));
    const int64_t span = (height - 1) * std::abs(stride) + width;
    bytes = static_cast<size_t>(span) * 4;
    base = c.buffer(bytes);
    fillFrame(c, base, bytes);
    first = reinterpret_cast<float*>(base) + (stride < 0 ? (height - 1) * -stride : 0);
    std::vector<uint8_t> inside;
    if (role != Call::Role::In) {
      inside.assign(bytes, 0);
      for (int j = 0; j < height; ++j)
        for (int x = 0; x < width; ++x) {
          const size_t at =
              static_cast<size_t>(reinterpret_cast<uint8_t*>(first + j * stride + x) - base);
          for (int b = 0; b < 4; ++b) inside[at + b] = 1;
        }
    }
    c.watch(base, bytes, role, std::move(inside), what);
    for (int i = 0; i < std::max(len, 1); ++i)
      offsets.push_back(static_cast<int>(c.pick(0, height - N) * stride + c.pick(0, width - N)));
    c.note(std::string(what) + " step " + std::to_string(stepBytes));
  }
};

int drawLen(Call& c) {
  if (c.chance(90)) return c.pick(1, 40);
  const int len = c.oneOf({0, -1, INT_MIN});
  c.refuse("length " + std::to_string(len));
  return len;
}

template <int N>
const int* offsetsOf(Call& c, const Windows<N>& w) {
  return reinterpret_cast<const int*>(drawArray(
      c, sizeof(int) * w.offsets.size(), Call::Role::In, true, "offsets",
      [&w](uint8_t* b) { std::memcpy(b, w.offsets.data(), sizeof(int) * w.offsets.size()); }));
}

const uint16_t* kernelIndices(Call& c, int len) {
  const int k = kernelCount(c);
  return reinterpret_cast<const uint16_t*>(
      drawArray(c, sizeof(uint16_t) * std::max(len, 1), Call::Role::In, true, "kernel indices",
                [&c, len, k](uint8_t* b) {
                  for (int i = 0; i < std::max(len, 1); ++i)
                    reinterpret_cast<uint16_t*>(b)[i] = static_cast<uint16_t>(c.pick(0, k - 1));
                }));
}

// The residual step's arguments up to the state.
template <int N, class Sample>
struct ResidualArgs {
  std::tuple<const float*, int, const Sample*, const int*, const uint16_t*, float*, int> operator()(
      Call& c) const {
    const int len = drawLen(c);
    const int n = std::max(len, 1);
    Windows<N> w(c, len, Call::Role::In, "estimate");
    const float* src = w.first;
    if (c.chance(3)) {
      c.refuse("null estimate");
      src = nullptr;
    }
    auto* low = reinterpret_cast<const Sample*>(
        drawArray(c, sizeof(Sample) * n, Call::Role::In, true, "samples"));
    const int* offsets = offsetsOf(c, w);
    const uint16_t* kernels = kernelIndices(c, len);
    auto* residuals = reinterpret_cast<float*>(
        drawArray(c, sizeof(float) * n, Call::Role::Out, true, "residuals"));
    return {src, w.stepBytes, low, offsets, kernels, residuals, len};
  }
};

// The gradient step's arguments but the state.
template <int N>
struct GradientArgs {
  std::tuple<float*, int, const int*, const uint16_t*, const float*, const uint8_t*, int,
             const float*>
  operator()(Call& c) const {
    const int len = drawLen(c);
    const int n = std::max(len, 1);
    Windows<N> w(c, len, Call::Role::InOut, "gradient");
    float* grad = w.first;
    if (c.chance(3)) {
      c.refuse("null gradient");
      grad = nullptr;
    }
    const int* offsets = offsetsOf(c, w);
    const uint16_t* kernels = kernelIndices(c, len);
    const float* residuals = numbersOf<float>(c, static_cast<size_t>(n), "residuals");
    const int weightCount = c.pick(1, 8);
    const uint8_t* weightIdx = drawArray(c, static_cast<size_t>(n), Call::Role::In, true,
                                         "weight indices", [&c, n, weightCount](uint8_t* b) {
                                           for (int i = 0; i < n; ++i)
                                             b[i] =
                                                 static_cast<uint8_t>(c.pick(0, weightCount - 1));
                                         });
    const float* weights = numbersOf<float>(c, static_cast<size_t>(weightCount), "weights");
    return {grad, w.stepBytes, offsets, kernels, residuals, weightIdx, len, weights};
  }
};

// clang-format off
const Row kDetectionRows[] = {
    PXLFUZZ_ROW(pxliHaarClassifierInitAlloc_32f, HaarSlot<false>, HaarDescription<f32, false>),
    PXLFUZZ_ROW(pxliHaarClassifierInitAlloc_32s, HaarSlot<true>, HaarDescription<s32, false>),
    PXLFUZZ_ROW(pxliTiltedHaarClassifierInitAlloc_32f, HaarSlot<true>, HaarDescription<f32, true>),
    PXLFUZZ_ROW(pxliTiltedHaarClassifierInitAlloc_32s, HaarSlot<true>, HaarDescription<s32, true>),
    PXLFUZZ_ROW(pxliHaarClassifierFree_32f, StateToFree<HaarF>),
    PXLFUZZ_ROW(pxliHaarClassifierFree_32s, StateToFree<HaarS>),
    PXLFUZZ_ROW(pxliTiltHaarFeatures_32f, TiltArgs<f32>),
    PXLFUZZ_ROW(pxliTiltHaarFeatures_32s, TiltArgs<s32>),
    PXLFUZZ_ROW(pxliGetHaarClassifierSize_32f, SizeArgs<f32>, OutVal<RoiSize>),
    PXLFUZZ_ROW(pxliGetHaarClassifierSize_32s, SizeArgs<s32>, OutVal<RoiSize>),
    PXLFUZZ_ROW(pxliApplyHaarClassifier_32f_C1R, HaarApply<f32, f32, f32, false>),
    PXLFUZZ_ROW(pxliApplyHaarClassifier_32s32f_C1R, HaarApply<s32, f32, f32, false>),
    PXLFUZZ_ROW(pxliApplyHaarClassifier_32s_C1RSfs, HaarApply<s32, s32, s32, false>, Val<int>),
    PXLFUZZ_ROW(pxliApplyMixedHaarClassifier_32f_C1R, HaarApply<f32, f32, f32, true>),
    PXLFUZZ_ROW(pxliApplyMixedHaarClassifier_32s32f_C1R, HaarApply<s32, f32, f32, true>),
    PXLFUZZ_ROW(pxliApplyMixedHaarClassifier_32s_C1RSfs, HaarApply<s32, s32, s32, true>, HaarScale),
    PXLFUZZ_ROW(pxliInpaintInitAlloc_8u_C1R, NewState<InpaintC1>, In<f32>, MaskImg, Roi, InpaintRadius, InpaintMethod),
    PXLFUZZ_ROW(pxliInpaintInitAlloc_8u_C3R, NewState<InpaintC3>, In<f32>, MaskImg, Roi, InpaintRadius, InpaintMethod),
    PXLFUZZ_ROW(pxliInpaintFree_8u_C1R, StateToFree<InpaintC1>),
    PXLFUZZ_ROW(pxliInpaintFree_8u_C3R, StateToFree<InpaintC3>),
    PXLFUZZ_ROW(pxliInpaint_8u_C1R, In<u8>, Out<u8>, Roi, State<InpaintC1, InpaintC3>),
    PXLFUZZ_ROW(pxliInpaint_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, State<InpaintC3, InpaintC1>),
    PXLFUZZ_ROW(pxliSRHNInitAlloc_PSF2x2, NewState<Srhn2>, PsfTable<2>),
    PXLFUZZ_ROW(pxliSRHNInitAlloc_PSF3x3, NewState<Srhn3>, PsfTable<3>),
    PXLFUZZ_ROW(pxliSRHNFree_PSF2x2, StateToFree<Srhn2>),
    PXLFUZZ_ROW(pxliSRHNFree_PSF3x3, StateToFree<Srhn3>),
    PXLFUZZ_ROW(pxliSRHNCalcResidual_PSF2x2_8u32f_C1R, ResidualArgs<2, u8>, SizelessState<Srhn2, Srhn3>),
    PXLFUZZ_ROW(pxliSRHNCalcResidual_PSF3x3_8u32f_C1R, ResidualArgs<3, u8>, SizelessState<Srhn3, Srhn2>),
    PXLFUZZ_ROW(pxliSRHNCalcResidual_PSF2x2_16u32f_C1R, ResidualArgs<2, u16>, SizelessState<Srhn2, Srhn3>),
    PXLFUZZ_ROW(pxliSRHNCalcResidual_PSF3x3_16u32f_C1R, ResidualArgs<3, u16>, SizelessState<Srhn3, Srhn2>),
    PXLFUZZ_ROW(pxliSRHNUpdateGradient_PSF2x2_32f_C1R, GradientArgs<2>, SizelessState<Srhn2, Srhn3>),
    PXLFUZZ_ROW(pxliSRHNUpdateGradient_PSF3x3_32f_C1R, GradientArgs<3>, SizelessState<Srhn3, Srhn2>),
};
// clang-format on

PXLFUZZ_AREA(Detection, kDetectionRows);

}  // namespace
}  // namespace pxlfuzz
