// Pyramidal Lucas-Kanade tracking of feature points between two pyramids:
// the state with its work buffer, the checks of both pyramids, the
// whole-level derivative images of the coarse levels, and the per-feature
// iteration, the features divided among the threads of a team.
#include "core/align.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/convert.h"
#include "core/lanes.h"
#include "core/mul_const.h"
#include "core/scratch.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/vector_copy.h"
#include "filter/border/passes.h"
#include "tracking/optflow/window_derivatives.h"
#include "tracking/optflow/window_sums.h"
#include "tracking/subpix/rect_subpix.h"

struct OpticalFlowPyrLKState {
  int32_t width;  // the region given at creation: levels smaller in both directions are coarse
  int32_t height;
  int32_t numThreads;  // the creating team's size: at most this many threads work on features
  int32_t elemType;    // ElementTypeCode 1, 5 or 13
  int32_t hint;        // the caller's hint, kept and not used
  int32_t winSize;
  void* pBuffer;        // windows per thread, derivative images and the filters' scratch
  int64_t scharrBytes;  // the filters' scratch reserved in the buffer
  // Window sets the buffer holds, one per thread that may work on points:
  // at least numThreads, and the thread limit when the buffer could be had
  // that large. Every point's result is the same whichever thread tracks it.
  int32_t windowSets;
  int32_t setBytes;  // from one set to the next
};

namespace {

using pxl::rowAt;
using pxl::flow::Box;
using pxl::flow::Sums;

template <class T>
struct Flow;
template <>
struct Flow<uint8_t> {
  using Win = int16_t;  // grey levels x 128
  using Deriv = int16_t;
  static constexpr int code = ElementType8u;
  static constexpr double errScale = 0.0078125;
  static constexpr int images = 2;
};
template <>
struct Flow<uint16_t> {
  using Win = float;
  using Deriv = float;
  static constexpr int code = ElementType16u;
  static constexpr double errScale = 1.0;
  static constexpr int images = 3;  // with the converted level
};
template <>
struct Flow<float> {
  using Win = float;
  using Deriv = float;
  static constexpr int code = ElementType32f;
  static constexpr double errScale = 1.0;
  static constexpr int images = 2;
};

// Bytes of one thread's windows (I, J, Ix, Iy of (w + 2)^2) and the two
// float scratch blocks of the window derivatives.
template <class T>
int64_t perThreadBytes(int w) {
  const int64_t win =
      pxl::alignUp(static_cast<size_t>(w + 2) * (w + 2) * sizeof(typename Flow<T>::Win), 16);
  const int64_t scratch = pxl::alignUp(static_cast<size_t>(w + 2) * (w + 2) * sizeof(float), 16);
  return 4 * win + 2 * scratch;
}

template <class T>
StatusCode scharrQuery(RoiSize roi, int64_t& bytes) {
  int h = 0, v = 0;
  StatusCode s;
  if constexpr (std::is_same_v<T, uint8_t>) {
    s = pxliFilterScharrHorizGetBufferSize_8u16s_C1R(roi, &h);
    if (s == StatusOk) s = pxliFilterScharrVertGetBufferSize_8u16s_C1R(roi, &v);
  } else {
    s = pxliFilterScharrHorizGetBufferSize_32f_C1R(roi, &h);
    if (s == StatusOk) s = pxliFilterScharrVertGetBufferSize_32f_C1R(roi, &v);
  }
  bytes = std::max(h, v);
  return s;
}

template <class T>
int64_t imageBytes(int64_t width, int64_t height) {
  return Flow<T>::images *
         pxl::alignUp(
             static_cast<size_t>((width + 5) * (height + 5)) * sizeof(typename Flow<T>::Deriv), 16);
}

template <class T>
StatusCode flowInitAlloc(OpticalFlowPyrLKState** ppState, RoiSize roi, int winSize, int hint) {
  if (!ppState) return StatusNullPointer;
  if (winSize < 1 || roi.height < 1 || roi.width < 1) return StatusBadSize;
  const int team = std::max(1, owncvGetNumThreads());
  int64_t scharr = 0;
  if (roi.width > INT32_MAX - 5 || roi.height > INT32_MAX - 5 || winSize > 46000)
    return StatusNoMemory;
  if (scharrQuery<T>({roi.width + 5, roi.height + 5}, scharr) != StatusOk) return StatusNoMemory;
  const int64_t shared = imageBytes<T>(roi.width, roi.height) +
                         static_cast<int64_t>(pxl::alignUp(static_cast<size_t>(scharr), 16)) + 64;
  // The creating team's sets, packed: the least the state can work with.
  const int64_t packed = perThreadBytes<T>(winSize);
  const int64_t least = team * packed + shared;
  if (least > INT32_MAX) return StatusNoMemory;
  // Sets for the whole thread limit, each on cache lines of its own, so that
  // a state made outside a parallel region still spreads its points over
  // the team of every call.
  int sets = std::max(team, owncvGetMaxNumThreads());
  int64_t setBytes = pxl::alignUp(packed, 64);
  const int64_t wide = sets * setBytes + shared;
  auto* st = reinterpret_cast<OpticalFlowPyrLKState*>(pxlsMalloc_8u(sizeof(OpticalFlowPyrLKState)));
  if (!st) return StatusNoMemory;
  st->width = roi.width;
  st->height = roi.height;
  st->elemType = Flow<T>::code;
  st->hint = hint;
  st->winSize = winSize;
  st->numThreads = team;
  st->scharrBytes = static_cast<int64_t>(pxl::alignUp(static_cast<size_t>(scharr), 16));
  st->pBuffer = wide <= INT32_MAX ? pxlsMalloc_8u(static_cast<int>(wide)) : nullptr;
  if (!st->pBuffer && wide != least) {
    sets = team;
    setBytes = packed;
    st->pBuffer = pxlsMalloc_8u(static_cast<int>(least));
  }
  if (!st->pBuffer) {
    pxlsFree(st);
    return StatusNoMemory;
  }
  st->windowSets = sets;
  st->setBytes = static_cast<int32_t>(setBytes);
  *ppState = st;
  return StatusOk;
}

StatusCode flowFree(OpticalFlowPyrLKState* st) {
  if (!st) return StatusNullPointer;
  if (st->pBuffer) pxlsFree(st->pBuffer);
  pxlsFree(st);
  return StatusOk;
}

// One thread's windows: the (w + 2)^2 first-image window, the second-image
// window (its interior from element (1, 1)), the two derivative windows and
// the scratch of the window derivatives.
template <class T>
struct WindowSet {
  using Win = typename Flow<T>::Win;
  Win *I, *J, *Ix, *Iy;
  float *A, *B;
  int w, stride;  // stride in elements: w + 2
  Win at(const Win* p, int u, int v) const { return p[(v + 1) * stride + u + 1]; }
};

template <class T>
WindowSet<T> windowSet(uint8_t* base, int64_t setBytes, int thread, int w) {
  using Win = typename Flow<T>::Win;
  uint8_t* p = base + thread * setBytes;
  const size_t win = pxl::alignUp(static_cast<size_t>(w + 2) * (w + 2) * sizeof(Win), 16);
  const size_t scratch = pxl::alignUp(static_cast<size_t>(w + 2) * (w + 2) * sizeof(float), 16);
  WindowSet<T> s;
  s.I = reinterpret_cast<Win*>(p);
  s.J = reinterpret_cast<Win*>(p + win);
  s.Ix = reinterpret_cast<Win*>(p + 2 * win);
  s.Iy = reinterpret_cast<Win*>(p + 3 * win);
  s.A = reinterpret_cast<float*>(p + 4 * win);
  s.B = reinterpret_cast<float*>(p + 4 * win + scratch);
  s.w = w;
  s.stride = w + 2;
  return s;
}

// A coarse level's derivative images in the state's buffer: planes of
// stride x rows elements, the level in the top-left part of each, followed
// by a margin of kMargin zero columns and rows (the window sampling touches
// the element after the level's last column and row with zero weight;
// nothing beyond the margin is read). Inside, the derivatives scaled to the
// windows' units (8u: 4 x Scharr, the slope x 128; others: the slope).
template <class T>
struct LevelPlanes {
  using D = typename Flow<T>::Deriv;
  static constexpr int kMargin = 5;
  D* dx = nullptr;
  D* dy = nullptr;
  D* conv = nullptr;  // 16u: the level as floats scaled to grey levels / 32
  int stride = 0, rows = 0;
  size_t plane = 0;  // elements from one plane to the next

  static size_t planeElements(RoiSize roi) {
    return pxl::alignUp(
               static_cast<size_t>(roi.width + kMargin) * (roi.height + kMargin) * sizeof(D), 16) /
           sizeof(D);
  }
  // Bytes of a level's planes.
  static int64_t bytes(RoiSize roi) {
    return static_cast<int64_t>(Flow<T>::images * planeElements(roi) * sizeof(D));
  }
  LevelPlanes() = default;
  LevelPlanes(uint8_t* at, RoiSize roi)
      : stride(roi.width + kMargin), rows(roi.height + kMargin), plane(planeElements(roi)) {
    dx = reinterpret_cast<D*>(at);
    dy = dx + plane;
    if (Flow<T>::images > 2) conv = dy + plane;
  }
  D* row(D* p, int y) const { return p + static_cast<ptrdiff_t>(stride) * y; }
  // Rows [first, first + n) of a plane: fill(row, y) for the rows of the
  // level, followed by the margin columns; margin rows below the level
  // cleared, and the plane's tail after its last row too.
  template <class Fill>
  void band(D* p, RoiSize roi, int first, int n, Fill&& fill) const {
    for (int y = first; y < first + n; ++y) {
      D* r = row(p, y);
      if (y < roi.height) {
        fill(r, y);
        std::memset(r + roi.width, 0, sizeof(D) * (stride - roi.width));
      } else {
        std::memset(r, 0, sizeof(D) * stride);
      }
    }
    if (first + n == rows)
      std::memset(p + static_cast<size_t>(stride) * rows, 0,
                  sizeof(D) * (plane - static_cast<size_t>(stride) * rows));
  }
};

// Everything one call shares among its threads.
template <class T>
struct Call {
  const PyramidRecord* p1;
  const PyramidRecord* p2;
  const ImagePointF* prev;
  ImagePointF* next;
  int8_t* status;
  float* error;
  int w, maxIter;
  float thr2;
  uint8_t* windows;
  // Coarse levels: the derivative images of each level being tracked.
  const LevelPlanes<T>* planes;
};

template <class T>
StatusCode cutI(const Call<T>& c, int L, const WindowSet<T>& ws, ImagePointF x0, ImagePoint& mn,
                ImagePoint& mx) {
  const T* img = static_cast<const T*>(c.p1->pImage[L]);
  const int step = c.p1->pStep[L];
  const RoiSize roi = c.p1->pRoi[L];
  const RoiSize win{c.w + 2, c.w + 2};
  const int ws_ = ws.stride * static_cast<int>(sizeof(typename Flow<T>::Win));
  if constexpr (std::is_same_v<T, uint8_t>)
    return pxliCopySubpixIntersect_8u16u_C1R_Sfs(img, step, roi, reinterpret_cast<uint16_t*>(ws.I),
                                                 ws_, win, x0, &mn, &mx, -7);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return pxliCopySubpixIntersect_16u32f_C1R(img, step, roi, ws.I, ws_, win, x0, &mn, &mx);
  else
    return pxliCopySubpixIntersect_32f_C1R(img, step, roi, ws.I, ws_, win, x0, &mn, &mx);
}

template <class T>
StatusCode cutJ(const Call<T>& c, int L, const WindowSet<T>& ws, ImagePointF g, ImagePoint& mn,
                ImagePoint& mx) {
  const T* img = static_cast<const T*>(c.p2->pImage[L]);
  const int step = c.p2->pStep[L];
  const RoiSize roi = c.p1->pRoi[L];
  const RoiSize win{c.w, c.w};
  const int ws_ = ws.stride * static_cast<int>(sizeof(typename Flow<T>::Win));
  auto* j = ws.J + ws.stride + 1;
  if constexpr (std::is_same_v<T, uint8_t>)
    return ownGetRectSubpix_8u16u_C1R_Sfs(img, step, roi, reinterpret_cast<uint16_t*>(j), ws_, win,
                                          g, &mn, &mx, -7);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return ownGetRectSubpix_16u32f_C1R(img, step, roi, j, ws_, win, g, &mn, &mx);
  else
    return ownGetRectSubpix_32f_C1R(img, step, roi, j, ws_, win, g, &mn, &mx);
}

// The derivative windows over the I range: from the I window (fine levels)
// or sampled from the level's derivative images (coarse levels).
template <class T>
void derivatives(const Call<T>& c, const WindowSet<T>& ws, const Box& r, ImagePointF x0, int L,
                 bool coarse) {
  using Win = typename Flow<T>::Win;
  const int stepB = ws.stride * static_cast<int>(sizeof(Win));
  const ptrdiff_t at = static_cast<ptrdiff_t>(r.ly + 1) * ws.stride + r.lx + 1;
  if (!coarse) {
    const Win* src = ws.I + static_cast<ptrdiff_t>(r.ly) * ws.stride + r.lx;
    if constexpr (std::is_same_v<T, uint8_t>)
      ownOptConvolution_16s_C1R(src, stepB, r.hy - r.ly + 3, r.hx - r.lx + 3, ws.Ix + at, stepB,
                                ws.Iy + at, stepB, ws.A, ws.B);
    else
      ownOptConvolution_32f_C1R(src, stepB, r.hy - r.ly + 3, r.hx - r.lx + 3, ws.Ix + at, stepB,
                                ws.Iy + at, stepB, ws.A, ws.B);
    return;
  }
  const float ax = x0.x - static_cast<float>(c.w + 1) * 0.5f,
              ay = x0.y - static_cast<float>(c.w + 1) * 0.5f;
  const int col0 = ax >= 0 ? static_cast<int>(ax) + 1 : 0,
            row0 = ay >= 0 ? static_cast<int>(ay) + 1 : 0;
  const LevelPlanes<T>& lp = c.planes[L];
  const ptrdiff_t from = static_cast<ptrdiff_t>(row0) * lp.stride + col0;
  const RoiSize size{r.hx - r.lx + 1, r.hy - r.ly + 1};
  const int srcStep = lp.stride * static_cast<int>(sizeof(typename Flow<T>::Deriv));
  if constexpr (std::is_same_v<T, uint8_t>) {
    const RoiSize win{c.w + 2, c.w + 2};
    ownModifiedConvolution_16s_C1R(lp.dx + from, srcStep, ws.Ix + at, stepB, size, win, size, x0);
    ownModifiedConvolution_16s_C1R(lp.dy + from, srcStep, ws.Iy + at, stepB, size, win, size, x0);
  } else {
    pxliCopySubpix_32f_C1R(lp.dx + from, srcStep, ws.Ix + at, stepB, size, ax, ay);
    pxliCopySubpix_32f_C1R(lp.dy + from, srcStep, ws.Iy + at, stepB, size, ax, ay);
  }
}

template <class T>
pxl::flow::Windows<typename Flow<T>::Win> windowsOf(const WindowSet<T>& ws) {
  return {ws.I, ws.J, ws.Ix, ws.Iy, ws.w};
}

template <class T>
void sums(const WindowSet<T>& ws, const Box& b, bool withMatrix, Sums& s) {
  pxl::flow::windowSums(windowsOf(ws), b, withMatrix, s);
}

// The root-mean-square difference of the two windows over the box without
// its last row and column, in grey levels.
template <class T>
float residual(const WindowSet<T>& ws, const Box& b) {
  const double s = pxl::flow::squaredDifferences(windowsOf(ws), b);
  if (!(s > 0)) return 0.0f;
  return static_cast<float>(std::sqrt(s / (static_cast<double>(b.hx - b.lx) * (b.hy - b.ly))) *
                            Flow<T>::errScale);
}

enum class Outcome { Done, Lost, IError };

// One feature at one level: g in (level coordinates) and out.
template <class T>
Outcome iterate(const Call<T>& c, const WindowSet<T>& ws, int i, int L, bool coarse, ImagePointF& g,
                Box& last) {
  const double r = c.p1->pRate[L];
  const ImagePointF x0{static_cast<float>(c.prev[i].x * r), static_cast<float>(c.prev[i].y * r)};
  c.status[i] = static_cast<int8_t>(L);
  ImagePoint mn, mx;
  if (cutI(c, L, ws, x0, mn, mx) != StatusOk) return Outcome::IError;
  const int w = c.w;
  const Box range{mn.x > 0 ? mn.x - 1 : 0, mn.y > 0 ? mn.y - 1 : 0, mx.x > w ? mx.x - 2 : mx.x - 1,
                  mx.y > w ? mx.y - 2 : mx.y - 1};
  if (!range.empty()) derivatives(c, ws, range, x0, L, coarse);
  const RoiSize roi = c.p1->pRoi[L];
  double px = static_cast<double>(roi.width) + roi.height, py = px;
  Sums s;
  Box prevBox{};
  for (int k = 0;;) {
    ImagePoint jmn, jmx;
    if (cutJ(c, L, ws, g, jmn, jmx) != StatusOk) {
      c.status[i] = static_cast<int8_t>(L + 1);
      c.error[i] = 0;
      return Outcome::Lost;
    }
    const Box box{std::max(range.lx, jmn.x), std::max(range.ly, jmn.y), std::min(range.hx, jmx.x),
                  std::min(range.hy, jmx.y)};
    if (box.empty()) {
      c.next[i] = ImagePointF{static_cast<float>(g.x / r), static_cast<float>(g.y / r)};
      c.status[i] = static_cast<int8_t>(L + 1);
      c.error[i] = 0;
      return Outcome::Lost;
    }
    sums(ws, box, k == 0 || box != prevBox, s);
    last = box;
    const double det = s.gxx * s.gyy - s.gxy * s.gxy;
    if (det < 2.220446049250313e-16) {
      c.status[i] = static_cast<int8_t>(L + 1);
      c.error[i] = 0;
      return Outcome::Lost;
    }
    const double dx = (s.gyy * s.bx - s.gxy * s.by) / det, dy = (s.gxx * s.by - s.gxy * s.bx) / det;
    g.x = static_cast<float>(g.x + dx);
    g.y = static_cast<float>(g.y + dy);
    if (dx * dx + dy * dy < c.thr2) return Outcome::Done;
    constexpr double e = 0.0003452669770922512;
    if (std::fabs(px + dx) < e && std::fabs(py + dy) < e) {
      g.x = static_cast<float>(g.x - 0.5 * dx);
      g.y = static_cast<float>(g.y - 0.5 * dy);
      return Outcome::Done;
    }
    ++k;
    prevBox = box;
    if (k >= c.maxIter) return Outcome::Done;
    px = dx;
    py = dy;
  }
}

// Point i at coarse level L, when it reached the level.
template <class T>
void coarseStep(const Call<T>& c, const WindowSet<T>& ws, int i, int L) {
  if (c.status[i] != static_cast<int8_t>(L + 1)) return;
  const double r = c.p1->pRate[L];
  ImagePointF g{static_cast<float>(c.next[i].x * r), static_cast<float>(c.next[i].y * r)};
  Box box{};
  // The checks of both pyramids leave the first-image window nothing to
  // refuse; should it, the point keeps status L and goes on at L - 1.
  const Outcome o = iterate(c, ws, i, L, true, g, box);
  if (o != Outcome::Done) return;
  if (L == 0) {
    c.status[i] = 0;
    c.next[i] = g;
  } else {
    c.next[i] = ImagePointF{static_cast<float>(g.x / r), static_cast<float>(g.y / r)};
  }
  c.error[i] = residual(ws, box);
}

// Point i through levels top .. 0 (all fine), when it reached level top.
template <class T>
void fineSteps(const Call<T>& c, const WindowSet<T>& ws, int i, int top, double f) {
  if (c.status[i] != static_cast<int8_t>(top + 1)) return;
  const double rc = c.p1->pRate[top];
  ImagePointF g{static_cast<float>(c.next[i].x * rc), static_cast<float>(c.next[i].y * rc)};
  Box box{};
  for (int L = top; L >= 0; --L) {
    const Outcome o = iterate(c, ws, i, L, false, g, box);
    if (o == Outcome::IError) {
      c.error[i] = 0;
      return;
    }
    if (o == Outcome::Lost) return;
    if (L == 0) {
      c.status[i] = 0;
      c.next[i] = g;
      c.error[i] = residual(ws, box);
    } else {
      g = ImagePointF{static_cast<float>(g.x * f), static_cast<float>(g.y * f)};
    }
  }
}

// The levels a pass over the points takes each point through: coarse levels
// coarseTop down to coarseBottom (none when coarseTop < coarseBottom), then,
// when fineTop >= 0, the fine levels fineTop .. 0.
struct LevelWalk {
  int coarseTop, coarseBottom, fineTop;
  double f;  // from one fine level to the next
};

// A share of the points, point by point: each runs the same arithmetic
// whether its levels are taken in one pass or level by level.
template <class T>
void pointsBody(const Call<T>& c, const WindowSet<T>& ws, int first, int count,
                const LevelWalk& p) {
  for (int i = first; i < first + count; ++i) {
    for (int L = p.coarseTop; L >= p.coarseBottom; --L) coarseStep(c, ws, i, L);
    if (p.fineTop >= 0) fineSteps(c, ws, i, p.fineTop, p.f);
  }
}

// The filters' scratch for one band of a level (either filter's), on whole
// cache lines.
template <class T>
int64_t bandScratchBytes(RoiSize roi) {
  using namespace pxl::border;
  const bool byte = std::is_same_v<T, uint8_t>;
  const int64_t h = bufferBytes(byte ? kScharrHoriz8u16s : kScharrHoriz32f, roi, 3, 1);
  const int64_t v = bufferBytes(byte ? kScharrVert8u16s : kScharrVert32f, roi, 3, 1);
  return h < 0 || v < 0 ? -1 : static_cast<int64_t>(pxl::alignUp(std::max(h, v), 64));
}

// A level is cut into bands of at least this many pixels (fewer would cost
// more in waking threads and in the filters' rows above each band than
// they save) and at least kLevelBandRows rows.
constexpr int64_t kLevelPixelsPerBand = 16384;
constexpr int kLevelBandRows = 8;

// The derivative images of coarse levels lo .. hi, each in its planes, by
// row bands: each band runs both filters on its rows (neighbouring rows
// read in memory, so the bands give the whole image's values), then scales
// them and clears the margin on the same rows; a level's last band also
// clears the margin rows below it. Bands are numbered from the largest
// level's first; threads below `threads` (the call's request and the bands
// the filters' scratch holds) may take them.
template <class T>
struct DerivativeBands {
  using D = typename Flow<T>::Deriv;
  using Src = std::conditional_t<std::is_same_v<T, uint8_t>, uint8_t, float>;
  const Call<T>& c;
  const LevelPlanes<T>* planes;
  int lo;
  uint8_t* scratch;
  int firstBand[128];  // level lo + k's bands start at firstBand[k]
  int total = 0, threads = 1;
  int64_t slice = 0;

  DerivativeBands(const Call<T>& call, const LevelPlanes<T>* p, int lowest, int hi, int request,
                  uint8_t* s, int64_t scratchBytes)
      : c(call), planes(p), lo(lowest), scratch(s) {
    for (int L = lo; L <= hi; ++L) {
      const RoiSize roi = c.p1->pRoi[L];
      const int64_t byWork = int64_t{roi.width} * roi.height / kLevelPixelsPerBand;
      firstBand[L - lo] = total;
      total += static_cast<int>(
          std::clamp<int64_t>(std::min<int64_t>(byWork, roi.height / kLevelBandRows), 1, request));
      slice = std::max(slice, bandScratchBytes<T>(roi));
    }
    firstBand[hi - lo + 1] = total;
    threads = static_cast<int>(std::clamp<int64_t>(
        std::min<int64_t>(total, slice > 0 ? scratchBytes / slice : 1), 1, request));
  }

  // each(level, planes, roi, first row, rows) for band j.
  template <class Each>
  void at(int j, Each&& each) const {
    int k = 0;
    while (firstBand[k + 1] <= j) ++k;
    const int L = lo + k;
    const RoiSize roi = c.p1->pRoi[L];
    const pxl::Stripe s =
        pxl::stripeOf(j - firstBand[k], firstBand[k + 1] - firstBand[k], roi.height, 2);
    each(L, planes[L], roi, s.firstRow, s.rows);
  }

  // 16u: the converted rows of band j, which the filters of band j and its
  // neighbours read.
  void convert(int j) const {
    at(j, [&](int L, const LevelPlanes<T>& lp, RoiSize roi, int first, int n) {
      const auto* img = static_cast<const uint16_t*>(c.p1->pImage[L]);
      for (int y = first; y < first + n; ++y) {
        float* r = lp.row(lp.conv, y);
        pxlsConvert_16u32f(rowAt(img, c.p1->pStep[L], y), r, roi.width);
        pxlsMulC_32f_I(0.03125f, r, roi.width);
      }
    });
  }

  void filter(int j, int thread) const {
    at(j, [&](int L, const LevelPlanes<T>& lp, RoiSize roi, int first, int n) {
      const Src* src;
      int srcStep;
      if constexpr (std::is_same_v<T, uint16_t>) {
        src = lp.conv;
        srcStep = lp.stride * static_cast<int>(sizeof(D));
      } else {
        src = static_cast<const Src*>(c.p1->pImage[L]);
        srcStep = c.p1->pStep[L];
      }
      const int dstStep = lp.stride * static_cast<int>(sizeof(D));
      int code = BorderReplicate;
      if (first > 0) code |= BorderInMemTop;
      if (first + n < roi.height) code |= BorderInMemBottom;
      const pxl::border::Band b{first, n, code, scratch + slice * thread};
      pxl::border::scharrHorizBand(pxl::border::Image<Src, D>{src, srcStep, lp.dy, dstStep, roi, 0},
                                   b);
      pxl::border::scharrVertBand(pxl::border::Image<Src, D>{src, srcStep, lp.dx, dstStep, roi, 0},
                                  b);
      auto scale = [&](D* r, int) {
        if constexpr (std::is_same_v<T, uint8_t>)
          pxlsMulC_16s_ISfs(4, r, roi.width, 0);
        else if constexpr (std::is_same_v<T, float>)
          pxlsMulC_32f_I(0.03125f, r, roi.width);
      };
      const int below = first + n == roi.height ? lp.rows - roi.height : 0;
      for (D* p : {lp.dy, lp.dx}) lp.band(p, roi, first, n + below, scale);
    });
  }

  template <class Band>
  void share(Band&& band) const {
    pxl::forEachChunk(threads, total, 1, [&](int first, int count, int thread) {
      for (int j = first; j < first + count; ++j) band(j, thread);
    });
  }

  // 16u: every band converted.
  void convertAll() const {
    if constexpr (std::is_same_v<T, uint16_t>) share([&](int j, int) { convert(j); });
  }

  // Every band made.
  void run() const {
    convertAll();
    share([&](int j, int thread) { filter(j, thread); });
  }
};

// Both pyramids, level by level up to maxLev: images present, steps of
// whole rows and elements, and the second frame's levels not smaller.
template <class T>
StatusCode checkPyramids(const PyramidRecord* p1, const PyramidRecord* p2, int maxLev) {
  if (maxLev > p1->level || maxLev > p2->level || maxLev > 126) return StatusBadArgument;
  for (int L = 0; L <= maxLev; ++L)
    if (!p1->pImage[L] || !p2->pImage[L]) return StatusNullPointer;
  for (int L = 0; L <= maxLev; ++L) {
    const RoiSize r = p1->pRoi[L];
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (pxl::stepTooSmall(p1->pStep[L], r.width, 1, sizeof(T)) ||
        pxl::stepTooSmall(p2->pStep[L], r.width, 1, sizeof(T)))
      return StatusBadStep;
    if (pxl::stepMisaligned(p1->pStep[L], sizeof(T)) ||
        pxl::stepMisaligned(p2->pStep[L], sizeof(T)))
      return StatusStepNotElementMultiple;
  }
  for (int L = 0; L <= maxLev; ++L)
    if (p2->pRoi[L].width < p1->pRoi[L].width || p2->pRoi[L].height < p1->pRoi[L].height)
      return StatusBadSize;
  return StatusOk;
}

template <class T>
StatusCode opticalFlow(const PyramidRecord* pPyr1, const PyramidRecord* pPyr2,
                       const ImagePointF* pPrev, ImagePointF* pNext, int8_t* pStatus, float* pError,
                       int numFeat, int winSize, int maxLev, int maxIter, float threshold,
                       OpticalFlowPyrLKState* st) {
  if (!pPyr1 || !pPyr2 || !st) return StatusNullPointer;
  if (!pPrev || !pNext) return StatusNullPointer;
  if (!pStatus || !pError) return StatusNullPointer;
  if (numFeat < 1) return StatusBadSize;
  if (winSize < 1 || winSize != st->winSize) return StatusBadSize;
  if (maxLev < 0 || maxIter < 1 || threshold < 0) return StatusBadArgument;
  if (st->elemType != Flow<T>::code) return StatusBadArgument;
  if (const StatusCode s = checkPyramids<T>(pPyr1, pPyr2, maxLev)) return s;
  // Coarse levels: from maxLev down while smaller than the state's region.
  int c = maxLev + 1;
  for (int L = maxLev; L >= 0; --L) {
    if (pPyr1->pRoi[L].width < st->width && pPyr1->pRoi[L].height < st->height)
      c = L;
    else
      break;
  }
  const int sets = std::max(1, st->windowSets);
  auto* base = pxl::alignUpPtr(st->pBuffer, 64);
  uint8_t* imagesAt = base + static_cast<int64_t>(sets) * st->setBytes;
  const int64_t imagesBytes = imageBytes<T>(st->width, st->height);
  uint8_t* scratch = imagesAt + imagesBytes;
  // A team makes the coarse levels' planes one after the other, when they
  // all fit, and takes each point through all its levels at once: no
  // gathering at every level. One thread goes level by level (each level's
  // planes in turn at the start), which keeps a level's data in its cache.
  LevelPlanes<T> planes[127];
  int64_t allBytes = 0;
  if (c <= maxLev) {
    RoiSize big{0, 0};
    for (int L = c; L <= maxLev; ++L) {
      const RoiSize roi = pPyr1->pRoi[L];
      big.width = std::max(big.width, roi.width);
      big.height = std::max(big.height, roi.height);
      allBytes += LevelPlanes<T>::bytes(roi);
    }
    // The filters' scratch depends on the thread limit now in force.
    int64_t need = 0;
    if (scharrQuery<T>(big, need) != StatusOk || need > st->scharrBytes) return StatusNoMemory;
  }

  Call<T> call{pPyr1, pPyr2, pPrev, pNext, pStatus, pError, winSize, maxIter, threshold * threshold,
               base,  planes};
  pxlsSet_8u(static_cast<uint8_t>(maxLev + 1), reinterpret_cast<uint8_t*>(pStatus), numFeat);
  // Points are independent: each runs the same arithmetic whichever thread
  // takes it, in that thread's window set. Small chunks even out points
  // that are lost early or converge late.
  const int request = pxl::teamRequest(sets);
  const bool together = request > 1 && c <= maxLev && allBytes <= imagesBytes;
  const int chunk = std::clamp(numFeat / (request * 32), 1, 8);
  const int64_t setBytes = st->setBytes;
  auto points = [&](const LevelWalk& p) {
    pxl::forEachChunk(request, numFeat, chunk, [&](int first, int count, int thread) {
      pointsBody(call, windowSet<T>(base, setBytes, thread, winSize), first, count, p);
    });
  };
  const double f = maxLev >= 1 ? 1.0 / pPyr1->pRate[1] : 1.0;
  if (together) {
    uint8_t* at = imagesAt;
    for (int L = c; L <= maxLev; ++L) {
      planes[L] = LevelPlanes<T>(at, pPyr1->pRoi[L]);
      at += LevelPlanes<T>::bytes(pPyr1->pRoi[L]);
    }
    // The bands and then the points in one team: a point starts once every
    // band is made.
    const DerivativeBands<T> bands(call, planes, c, maxLev, request, scratch, st->scharrBytes);
    bands.convertAll();
    const LevelWalk all{maxLev, c, c - 1, f};
    pxl::forEachChunkThen(
        request, bands.threads, bands.total, 1,
        [&](int first, int count, int thread) {
          for (int j = first; j < first + count; ++j) bands.filter(j, thread);
        },
        numFeat, chunk,
        [&](int first, int count, int thread) {
          pointsBody(call, windowSet<T>(base, setBytes, thread, winSize), first, count, all);
        });
    return StatusOk;
  }
  for (int L = maxLev; L >= c; --L) {
    planes[L] = LevelPlanes<T>(imagesAt, pPyr1->pRoi[L]);
    DerivativeBands<T>(call, planes, L, L, request, scratch, st->scharrBytes).run();
    points(LevelWalk{L, L, -1, f});
  }
  if (c > 0) points(LevelWalk{-1, 0, c - 1, f});
  return StatusOk;
}

}  // namespace

#define PXL_FLOW_INIT(NAME, T)                                                               \
  StatusCode NAME(OpticalFlowPyrLKState** ppState, RoiSize roiSize, int winSize, int hint) { \
    return flowInitAlloc<T>(ppState, roiSize, winSize, hint);                                \
  }
#define PXL_FLOW_FREE(NAME) \
  StatusCode NAME(OpticalFlowPyrLKState* pState) { return flowFree(pState); }
#define PXL_FLOW(NAME, T)                                                                        \
  StatusCode NAME(const PyramidRecord* pPyr1, const PyramidRecord* pPyr2,                        \
                  const ImagePointF* pPrev, ImagePointF* pNext, int8_t* pStatus, float* pError,  \
                  int numFeat, int winSize, int maxLev, int maxIter, float threshold,            \
                  OpticalFlowPyrLKState* pState) {                                               \
    return opticalFlow<T>(pPyr1, pPyr2, pPrev, pNext, pStatus, pError, numFeat, winSize, maxLev, \
                          maxIter, threshold, pState);                                           \
  }

PXL_FLOW_INIT(pxliOpticalFlowPyrLKInitAlloc_8u_C1R, uint8_t)
PXL_FLOW_INIT(pxliOpticalFlowPyrLKInitAlloc_16u_C1R, uint16_t)
PXL_FLOW_INIT(pxliOpticalFlowPyrLKInitAlloc_32f_C1R, float)
PXL_FLOW_FREE(pxliOpticalFlowPyrLKFree_8u_C1R)
PXL_FLOW_FREE(pxliOpticalFlowPyrLKFree_16u_C1R)
PXL_FLOW_FREE(pxliOpticalFlowPyrLKFree_32f_C1R)
PXL_FLOW(pxliOpticalFlowPyrLK_8u_C1R, uint8_t)
PXL_FLOW(pxliOpticalFlowPyrLK_16u_C1R, uint16_t)
PXL_FLOW(pxliOpticalFlowPyrLK_32f_C1R, float)
