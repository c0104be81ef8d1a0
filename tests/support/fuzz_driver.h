// Argument fuzzing of the exports: a table of rows, one per export, each
// naming the kinds of the export's arguments. A kind draws its argument(s)
// from a seeded generator (sizes, steps, codes, scalars, pointers into
// guarded buffers sized from the call, states made by the library's own
// constructors), watches the memory it hands out, and says when it drew a
// value that every export must refuse. After the call the driver checks:
// the status is one of the library's codes; an error wrote nothing; a
// success wrote only inside the images the arguments describe (reads past
// them fault on the guard pages); inputs are never written; refused input
// gave an error; no block of the core services is left allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"

namespace pxlfuzz {

using pxltest::GuardedBuffer;
using u8 = uint8_t;
using s8 = int8_t;
using u16 = uint16_t;
using s16 = int16_t;
using s32 = int32_t;
using f32 = float;
using f64 = double;

// What one call shares between its kinds, drawn before any argument so that a
// kind may depend on a value that comes later in the argument list (images
// sized by the RoiSize that follows them, buffers sized by the mask code).
struct Scene {
  RoiSize roi{};
  bool roiBad = false;
  int ksize = 3;  // kernel lengths of the operations (bounded)
  bool ksizeBad = false;
  int anchor = 0;
  int mask = MaskSize3x3;
  bool maskBad = false;
  int border = 0;
  int count = 1;  // lengths of output arrays (lines, ...)
  bool countBad = false;
  int coi = 1;
  bool coiBad = false;
  int norm = 0;
  bool normBad = false;
  ImageRect rect{};
  bool rectBad = false;
  HoughLinePolar delta{1.f, 0.05f};
  bool deltaBad = false;
  int chamfer = 3;  // chamfer mask length (3 or 5)
  bool chamferBad = false;
  RoiSize maskSize{3, 3};  // structuring elements and min/max masks
  bool maskSizeBad = false;
  std::vector<double> maskValues;  // the mask's members or values, shared by
                                   // a state's query and its constructor
  ImagePoint anchorPt{1, 1};
  bool anchorPtBad = false;
  RoiSize win{3, 3};  // sub-pixel windows
  bool winBad = false;
  float rate = 2.f;  // pyramid rates
  bool rateBad = false;
};

class Call {
 public:
  explicit Call(uint32_t seed);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  int pick(int lo, int hi);  // uniform in [lo, hi]
  bool chance(int percent);
  double real(double lo, double hi);
  template <class T>
  const T& oneOf(std::initializer_list<T> values) {
    return values.begin()[pick(0, static_cast<int>(values.size()) - 1)];
  }

  // Hands out a guarded buffer for the call; the driver keeps it alive until
  // the checks are done.
  uint8_t* buffer(size_t bytes, GuardedBuffer::Tight tight = GuardedBuffer::Tight::End);

  enum class Role { In, Out, InOut };
  // Watches bytes [base, base + bytes); `inside` marks the bytes the call may
  // write on success (null: all of them). Inputs must never change; outputs
  // must not change on an error.
  void watch(const uint8_t* base, size_t bytes, Role role, std::vector<uint8_t> inside = {},
             const char* what = "image");
  // An argument every export must refuse was drawn.
  void refuse(const std::string& why);
  void note(const std::string& text) {
    log_ += text;
    log_ += ' ';
  }
  // Just before the export is called: sometimes makes an allocation fail.
  void beforeCall();
  // Runs after the call with its status; returns a complaint or "".
  void after(std::function<std::string(StatusCode)> check) { checks_.push_back(std::move(check)); }
  // Runs when the call's checks are done (frees states).
  void cleanup(std::function<void()> fn) { cleanups_.push_back(std::move(fn)); }
  // The checks of one call; returns the complaints ("" when none).
  std::string verify(StatusCode status);

  Scene s;
  const std::string& log() const { return log_; }
  bool refused() const { return !refusals_.empty(); }
  StatusCode status() const { return status_; }  // of the call, once verified

 private:
  struct Watched {
    const uint8_t* base;
    std::vector<uint8_t> before;
    std::vector<uint8_t> inside;
    Role role;
    const char* what;
  };
  std::mt19937 gen_;
  std::vector<std::unique_ptr<GuardedBuffer>> buffers_;
  std::vector<Watched> watched_;
  std::vector<std::function<std::string(StatusCode)>> checks_;
  std::vector<std::function<void()>> cleanups_;
  std::string refusals_;
  std::string log_;
  StatusCode status_ = StatusModeNotSupported;
};

bool isLibraryStatus(StatusCode status);

// ---- Images -----------------------------------------------------------------

struct ImageArg {
  uint8_t* first = nullptr;  // first pixel of the region (null when drawn so)
  int step = 0;
};

struct ImageShape {
  int width = 0, height = 0;  // in pixels, before the margin
  int channels = 1;
  int elem = 1;
  int margin = 0;           // pixels in memory on every side of the region
  bool nullable = true;     // a null pointer may be drawn (and must be refused)
  bool stepChecked = true;  // a step below one row must be refused
  int beyond = 0;           // columns and rows read past the region
};

// Draws a step (valid, padded, misaligned, short, zero or negative) and a
// pointer (sometimes null) for an image of `shape`, allocates it in a guarded
// buffer filled with random bytes and watches it.
ImageArg drawImage(Call& c, const ImageShape& shape, Call::Role role, const char* what);

// Which size an image has: the scene's region or its sub-pixel window.
enum class SizeOf { Roi, Win };
template <class T, int C, Call::Role R, int Grow = 0, bool StepChecked = true,
          SizeOf Z = SizeOf::Roi, int Beyond = 0>
struct ImageKind {
  using Ptr = std::conditional_t<R == Call::Role::In, const T*, T*>;
  std::tuple<Ptr, int> operator()(Call& c) const {
    const RoiSize size = Z == SizeOf::Roi ? c.s.roi : c.s.win;
    ImageShape shape{size.width + Grow, size.height + Grow, C, static_cast<int>(sizeof(T))};
    shape.stepChecked = StepChecked;
    shape.beyond = Beyond;
    ImageArg a = drawImage(c, shape, R, R == Call::Role::In ? "source" : "destination");
    return {reinterpret_cast<Ptr>(a.first), a.step};
  }
};

// A source image, a destination, an image read and written in place.
template <class T, int C = 1>
using In = ImageKind<T, C, Call::Role::In>;
template <class T, int C = 1>
using Out = ImageKind<T, C, Call::Role::Out>;
template <class T, int C = 1>
using InOut = ImageKind<T, C, Call::Role::InOut>;
// A destination of (width + G) x (height + G) pixels (integral images).
template <class T, int G>
using OutGrown = ImageKind<T, 1, Call::Role::Out, G>;
// A source read one column and one row beyond the region (sub-pixel copies).
template <class T>
using InPlusOne = ImageKind<T, 1, Call::Role::In, 0, true, SizeOf::Roi, 1>;
// A destination of the scene's sub-pixel window.
template <class T>
using OutWin = ImageKind<T, 1, Call::Role::Out, 0, true, SizeOf::Win>;
// Images whose step the export does not test (any step is used as given).
template <class T, int C = 1>
using InAnyStep = ImageKind<T, C, Call::Role::In, 0, false>;
template <class T, int C = 1>
using OutAnyStep = ImageKind<T, C, Call::Role::Out, 0, false>;
// An 8u mask image of the region's size.
using MaskImg = In<uint8_t>;

// A source with every pixel a border filter may read from memory around the
// region: kernel half of the scene's mask (FromMask), of its kernel length
// (FromKernel) or a fixed number.
enum class Margin { FromMask, FromKernel, One };
template <class T, Margin M = Margin::FromMask>
struct Src {
  std::tuple<const T*, int> operator()(Call& c) const {
    int margin = M == Margin::One        ? 1
                 : M == Margin::FromMask ? 2
                                         : (c.s.ksizeBad ? 1 : c.s.ksize / 2 + 1);
    ImageShape shape{c.s.roi.width, c.s.roi.height, 1, static_cast<int>(sizeof(T)), margin};
    ImageArg a = drawImage(c, shape, Call::Role::In, "source");
    return {reinterpret_cast<const T*>(a.first), a.step};
  }
};

// An integral image read by the window deviations: as many cells as the
// scene's window reaches from every output pixel (a window the tilted form
// must refuse is refused here).
ImageShape integralShape(Call& c, bool tilted, int elem);
template <class T, bool Tilted>
struct Integral {
  std::tuple<const T*, int> operator()(Call& c) const {
    ImageArg a = drawImage(c, integralShape(c, Tilted, sizeof(T)), Call::Role::In, "integral");
    return {reinterpret_cast<const T*>(a.first), a.step};
  }
};

// Row pointers of a destination (one a region row) or of a source
// (height + kernel length - 1 rows, as the column passes read them).
template <class T, int C = 1>
struct RowsOut {
  std::tuple<T**> operator()(Call& c) const;
};
template <class T, int C = 1>
struct RowsIn {
  std::tuple<const T* const*> operator()(Call& c) const;
};
uint8_t** drawRows(Call& c, int rows, int rowBytes, Call::Role role);

template <class T, int C>
std::tuple<T**> RowsOut<T, C>::operator()(Call& c) const {
  return {reinterpret_cast<T**>(drawRows(
      c, c.s.roi.height, c.s.roi.width * C * static_cast<int>(sizeof(T)), Call::Role::Out))};
}
template <class T, int C>
std::tuple<const T* const*> RowsIn<T, C>::operator()(Call& c) const {
  int rows = c.s.roi.height + (c.s.ksizeBad ? 0 : c.s.ksize - 1);
  return {reinterpret_cast<const T* const*>(
      drawRows(c, rows, c.s.roi.width * C * static_cast<int>(sizeof(T)), Call::Role::In))};
}

// Plain arrays: an input or output of n elements in a buffer tight at its
// end; n comes from the scene (Len: the region width, Count: the scene's
// count, KLen: the kernel length, or a fixed number).
enum class Extent { Width, Count, Kernel, Two, Three, Chamfer, Mask };
int extentOf(const Call& c, Extent e);
// Fills the array (`fill`, else random bytes) before watching it.
uint8_t* drawArray(Call& c, size_t bytes, Call::Role role, bool nullable, const char* what,
                   const std::function<void(uint8_t*)>& fill = {});
void fillValues(Call& c, float* v, int n);
void fillValues(Call& c, int32_t* v, int n);
void fillValues(Call& c, HoughLinePolar* v, int n);
template <class T>
void fillValues(Call& c, T* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = static_cast<T>(c.pick(-100000, 100000));
}

template <class T, Extent E, Call::Role R = Call::Role::In, bool Required = true>
struct Arr {
  using Ptr = std::conditional_t<R == Call::Role::In, const T*, T*>;
  std::tuple<Ptr> operator()(Call& c) const {
    int n = extentOf(c, E);
    auto fill = [&c, n](uint8_t* b) {
      if constexpr (E == Extent::Mask) {
        for (int i = 0; i < n; ++i) reinterpret_cast<T*>(b)[i] = static_cast<T>(c.s.maskValues[i]);
      } else if constexpr (R != Call::Role::Out) {
        fillValues(c, reinterpret_cast<T*>(b), n);
      }
    };
    T* p =
        reinterpret_cast<T*>(drawArray(c, sizeof(T) * (n > 0 ? n : 1), R, Required, "array", fill));
    if (!Required && c.chance(10)) return {nullptr};
    return {p};
  }
};
// An input array that may be null where the export does not read it.
template <class T, Extent E>
using OptArr = Arr<T, E, Call::Role::In, false>;
template <class T, Extent E>
using ArrOut = Arr<T, E, Call::Role::Out>;
template <class T, Extent E>
using ArrInOut = Arr<T, E, Call::Role::InOut>;

// ---- Sizes and codes ----------------------------------------------------------

struct Roi {  // the scene's region; a size below 1 must be refused
  std::tuple<RoiSize> operator()(Call& c) const;
};
struct QueryRoi {  // a size for a buffer query, up to the int range
  std::tuple<RoiSize> operator()(Call& c) const;
};
struct Len {  // the region width as a vector length
  std::tuple<int> operator()(Call& c) const;
};
struct KSize {  // the scene's kernel length
  std::tuple<int> operator()(Call& c) const;
};
struct QueryKSize {  // a kernel length for a buffer query, up to the int range
  std::tuple<int> operator()(Call& c) const;
};
struct Anchor {
  std::tuple<int> operator()(Call& c) const { return {c.s.anchor}; }
};
struct Mask {  // the scene's mask code (33, 55 or another value, refused)
  std::tuple<int> operator()(Call& c) const;
};
struct Border {  // border types with or without flag bits
  std::tuple<int> operator()(Call& c) const { return {c.s.border}; }
};
struct ReplicateBorder {  // mostly BorderReplicate, sometimes any border code
  std::tuple<int> operator()(Call& c) const {
    return {c.chance(85) ? int{BorderReplicate} : c.s.border};
  }
};
struct Coi {
  std::tuple<int> operator()(Call& c) const;
};
struct Norm {
  std::tuple<int> operator()(Call& c) const;
};
struct Count {
  std::tuple<int> operator()(Call& c) const;
};
struct Rect {  // window of the rectangle deviations
  std::tuple<ImageRect> operator()(Call& c) const;
};
struct Delta {  // Hough steps
  std::tuple<HoughLinePolar> operator()(Call& c) const;
};
struct Divisor {
  std::tuple<int> operator()(Call& c) const;
};
struct ChamferSize {  // 3 or 5 (or another value, refused)
  std::tuple<int> operator()(Call& c) const;
};
struct MaskType {  // 10 x kernel length + norm
  std::tuple<int> operator()(Call& c) const;
};
struct Order {  // derivative order of a kernel of the scene's length
  std::tuple<int> operator()(Call& c) const;
};

struct Width {  // the region width alone; below 1 refused
  std::tuple<int> operator()(Call& c) const;
};
struct QueryWidth {  // a width for a buffer query, up to the int range
  std::tuple<int> operator()(Call& c) const;
};
struct MaskSize {  // the scene's mask rectangle; a side below 1 refused
  std::tuple<RoiSize> operator()(Call& c) const;
};
struct QueryMaskSize {  // a mask rectangle for a buffer query, sides up to the int range
  std::tuple<RoiSize> operator()(Call& c) const;
};
struct AnchorPt {  // a point of the mask, or outside it (refused)
  std::tuple<ImagePoint> operator()(Call& c) const;
};
struct WinSize {  // the scene's sub-pixel window; a side below 1 refused
  std::tuple<RoiSize> operator()(Call& c) const;
};
struct PointF {  // a point in or around the region, or far away
  std::tuple<ImagePointF> operator()(Call& c) const;
};
struct PeakBorder {  // rows and columns left out by the peak finder
  std::tuple<int> operator()(Call& c) const;
};
struct Rate {  // pyramid rate, (1, 10] or refused
  std::tuple<float> operator()(Call& c) const;
};
struct Level {  // pyramid levels below level 0, at least 1 or refused
  std::tuple<int> operator()(Call& c) const;
};

// A scalar of type T: edge values of the type, infinities and NaN for floats.
template <class T>
struct Val {
  std::tuple<T> operator()(Call& c) const;
};
template <>
std::tuple<float> Val<float>::operator()(Call& c) const;
template <>
std::tuple<double> Val<double>::operator()(Call& c) const;
template <>
std::tuple<int> Val<int>::operator()(Call& c) const;
template <>
std::tuple<uint8_t> Val<uint8_t>::operator()(Call& c) const;
template <>
std::tuple<int16_t> Val<int16_t>::operator()(Call& c) const;

// A positive scalar (sigma, radius, thresholds) drawn mostly in range.
struct Positive {
  std::tuple<float> operator()(Call& c) const;
};

// A low and a high threshold, mostly 0 <= low <= high.
struct Thresholds {
  std::tuple<float, float> operator()(Call& c) const;
};

// A kernel: pointer to scene ksize taps and the length.
template <class T>
struct Kernel {
  std::tuple<const T*, int> operator()(Call& c) const {
    auto [p] = Arr<T, Extent::Kernel>{}(c);
    auto [k] = KSize{}(c);
    return {p, k};
  }
};

// Step costs of the chamfer transforms (N of them).
template <class T, int N>
struct Metrics {
  std::tuple<const T*> operator()(Call& c) const;
};
void drawMetrics(Call& c, float* m, int n);
void drawMetrics(Call& c, int32_t* m, int n);
template <class T, int N>
std::tuple<const T*> Metrics<T, N>::operator()(Call& c) const {
  auto fill = [&c](uint8_t* b) { drawMetrics(c, reinterpret_cast<T*>(b), N); };
  return {reinterpret_cast<const T*>(
      drawArray(c, sizeof(T) * N, Call::Role::In, true, "metrics", fill))};
}

// ---- Outputs of one value ---------------------------------------------------------

// One value written by the call, in a guarded slot filled with a canary; a
// null pointer is refused unless the export documents it as optional.
uint8_t* drawSlot(Call& c, size_t bytes, bool optional, const char* what);

template <class T>
struct OutVal {
  std::tuple<T*> operator()(Call& c) const {
    return {reinterpret_cast<T*>(drawSlot(c, sizeof(T), false, "output value"))};
  }
};
template <class T>
struct OptOut {
  std::tuple<T*> operator()(Call& c) const {
    return {reinterpret_cast<T*>(drawSlot(c, sizeof(T), true, "optional output"))};
  }
};
// A buffer size from a query: never negative on success.
struct SizeOut {
  std::tuple<int*> operator()(Call& c) const;
};
// A line count, which a reversed range sets to 0 with StatusRangeReversed.
struct LineCountOut {
  std::tuple<int*> operator()(Call& c) const;
};
// An opaque model pointer that must not be null and is not read.
struct Model {
  std::tuple<const void*> operator()(Call& c) const;
};

// ---- Work buffers sized by the library's own query ------------------------------

uint8_t* drawWorkBuffer(Call& c, StatusCode queryStatus, int bytes);
uint8_t* drawStateMemory(Call& c, StatusCode queryStatus, int bytes);

// What the query takes besides the size: nothing, the scene's kernel length,
// its mask code, or the Hough steps and line count.
// (Width: the region width alone; WidthMask: width and mask rectangle;
// FlatMask: width, mask bytes and rectangle; RoiMask: size, mask values and
// rectangle.)
enum class QueryBy { Size, Kernel, Mask, Hough, Width, WidthMask, FlatMask, RoiMask };

template <class R, class... A>
std::tuple<A...> argsOf(R (*)(A...));
template <auto F, size_t I>
using ArgOf = std::tuple_element_t<I, decltype(argsOf(F))>;

template <auto Query, QueryBy By>
StatusCode askQuery(Call& c, int* n) {
  if constexpr (By == QueryBy::Size) return Query(c.s.roi, n);
  if constexpr (By == QueryBy::Kernel) return Query(c.s.roi, c.s.ksize, n);
  if constexpr (By == QueryBy::Mask) return Query(c.s.roi, c.s.mask, n);
  if constexpr (By == QueryBy::Hough) return Query(c.s.roi, c.s.delta, c.s.count, n);
  if constexpr (By == QueryBy::Width) return Query(c.s.roi.width, n);
  if constexpr (By == QueryBy::WidthMask) return Query(c.s.roi.width, c.s.maskSize, n);
  if constexpr (By == QueryBy::FlatMask || By == QueryBy::RoiMask) {
    using Value = std::remove_const_t<std::remove_pointer_t<ArgOf<Query, 1>>>;
    std::vector<Value> values(c.s.maskValues.begin(), c.s.maskValues.end());
    if constexpr (By == QueryBy::FlatMask)
      return Query(c.s.roi.width, values.data(), c.s.maskSize, n);
    if constexpr (By == QueryBy::RoiMask) return Query(c.s.roi, values.data(), c.s.maskSize, n);
  }
}

template <auto Query, QueryBy By = QueryBy::Size>
struct Buf {
  std::tuple<uint8_t*> operator()(Call& c) const {
    int n = -1;
    StatusCode st = askQuery<Query, By>(c, &n);
    return {drawWorkBuffer(c, st, n)};
  }
};
// Caller memory for a state, of the size its query gives, 8-byte aligned;
// null is refused.
template <class S, auto Query, QueryBy By>
struct StateMem {
  std::tuple<S*> operator()(Call& c) const {
    int n = -1;
    StatusCode st = askQuery<Query, By>(c, &n);
    return {reinterpret_cast<S*>(drawStateMemory(c, st, n))};
  }
};
template <auto Query>
using BufK = Buf<Query, QueryBy::Kernel>;
template <auto Query>
using BufM = Buf<Query, QueryBy::Mask>;
template <auto Query>
using BufHough = Buf<Query, QueryBy::Hough>;

// ---- States made by the library's constructors -------------------------------------

// A state type, the function that builds one for a size (null when the
// library refuses) and its free.
template <class S, S* (*Make)(Call&, RoiSize), auto Free>
struct StateOf {
  using State = S;
  static S* make(Call& c, RoiSize roi) {
    return roi.width < 1 || roi.height < 1 ? nullptr : Make(c, roi);
  }
  static void release(S* p) { Free(p); }
};
void fillFrame(Call& c, uint8_t* p, size_t bytes);

// Foreground models: built from a random first frame.
template <class S, auto Ctor, int Channels>
S* makeForeground(Call& c, RoiSize roi) {
  std::vector<uint8_t> frame(static_cast<size_t>(roi.width) * Channels * roi.height);
  fillFrame(c, frame.data(), frame.size());
  uint8_t model[64] = {};
  S* state = nullptr;
  return Ctor(frame.data(), roi.width * Channels, roi, model, &state) == StatusOk ? state : nullptr;
}

// A state for the call: mostly built for the scene's region with the
// matching constructor; sometimes for a narrower image or by another type's
// or channel count's constructor (both refused), or null (refused). Freed
// after the call.
template <class Same, class Other>
struct State {
  std::tuple<typename Same::State*> operator()(Call& c) const {
    using S = typename Same::State;
    S* p = nullptr;
    int r = c.pick(0, 99);
    if (r < 5) {
      c.refuse("null state");
    } else if (r < 12 && c.s.roi.width > 1) {
      RoiSize narrower = {c.s.roi.width - 1, c.s.roi.height};
      p = Same::make(c, narrower);
      c.refuse("state for a narrower image");
      if (p) c.cleanup([p] { Same::release(p); });
    } else if (r < 19) {
      p = Other::make(c, c.s.roi);
      c.refuse("state of another type or channel count");
      if (p) c.cleanup([p] { Other::release(p); });
    } else {
      p = Same::make(c, c.s.roi);
      if (p) c.cleanup([p] { Same::release(p); });
    }
    if (!p) c.refuse("no state");
    c.note(p ? "state" : "no state");
    return {p};
  }
};

// The state handed to a free function: freed by the call itself.
template <class Same>
struct StateToFree {
  std::tuple<typename Same::State*> operator()(Call& c) const {
    if (c.chance(10)) {
      c.refuse("null state");
      return {nullptr};
    }
    auto* p = Same::make(c, c.s.roi);
    if (!p) c.refuse("no state could be made");
    return {p};
  }
};

// The slot a constructor writes its new state into; the state is freed
// after the call. On an error the slot keeps its canary.
template <class Same>
struct NewState {
  std::tuple<typename Same::State**> operator()(Call& c) const {
    using S = typename Same::State;
    auto** slot = reinterpret_cast<S**>(drawSlot(c, sizeof(S*), false, "state slot"));
    if (slot) {
      c.after([slot](StatusCode st) -> std::string {
        if (st >= 0) {
          S* p = *slot;
          if (!p) return "success without a state";
          Same::release(p);
        }
        return "";
      });
    }
    return {slot};
  }
};

// ---- Rows ---------------------------------------------------------------------------

struct Row {
  const char* name;
  std::string (*run)(Call& c);  // draws, calls, checks; returns complaints
};

template <auto Fn, class... K>
std::string runRow(Call& c) {
  std::tuple<decltype(K{}(c))...> parts{K{}(c)...};
  auto args = std::apply([](auto&... p) { return std::tuple_cat(p...); }, parts);
  c.beforeCall();
  StatusCode status = std::apply(Fn, args);
  return c.verify(status);
}

}  // namespace pxlfuzz

// One row: the export and its argument kinds in argument order.
#define PXLFUZZ_ROW(fn, ...) \
  ::pxlfuzz::Row { #fn, &::pxlfuzz::runRow < fn, __VA_ARGS__> }
