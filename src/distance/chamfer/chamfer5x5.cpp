// 5x5 chamfer distance transforms. The call first settles how the three
// costs relate: a knight step never cheaper than side + diagonal adds
// nothing, so the 3x3 transform serves; regular costs need one forward and
// one backward raster pass with the classic eight-neighbour half masks;
// general costs replace every step by its cheapest composition, use all
// twelve neighbours of each half window, and relax the bottom four rows until
// they are stable; images under 4 rows or columns take per-pixel passes that
// repeat for general costs until nothing changes.
#include "core/pxl_internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/lanes.h"
#include "distance/chamfer/chamfer_common.h"
#include "distance/chamfer/chamfer_rows.h"

namespace {

using namespace pxl::chamfer;
using F = pxl::Lanes<float>;

// Which cost a step of a neighbour set takes.
enum Cost { kSide, kStraight2, kDiag, kDiag2, kKnight, kCostCount };

struct Offset {
  int dx, dy;
  Cost cost;
};

// Forward halves; the backward halves are their negations.
constexpr Offset kRegular[] = {{-1, 0, kSide},    {-2, -1, kKnight}, {-1, -1, kDiag},
                               {0, -1, kSide},    {1, -1, kDiag},    {2, -1, kKnight},
                               {-1, -2, kKnight}, {1, -2, kKnight}};
constexpr Offset kFull[] = {{-1, 0, kSide},      {-2, 0, kStraight2}, {-2, -1, kKnight},
                            {-1, -1, kDiag},     {0, -1, kSide},      {1, -1, kDiag},
                            {2, -1, kKnight},    {-2, -2, kDiag2},    {-1, -2, kKnight},
                            {0, -2, kStraight2}, {1, -2, kKnight},    {2, -2, kDiag2}};
// Visited before a pixel when columns go left to right, each top to bottom.
constexpr Offset kColumn[] = {{0, -1, kSide},      {0, -2, kStraight2}, {-1, -2, kKnight},
                              {-1, -1, kDiag},     {-1, 0, kSide},      {-1, 1, kDiag},
                              {-1, 2, kKnight},    {-2, -2, kDiag2},    {-2, -1, kKnight},
                              {-2, 0, kStraight2}, {-2, 1, kKnight},    {-2, 2, kDiag2}};

template <size_t N>
constexpr int countOf(const Offset (&)[N]) {
  return static_cast<int>(N);
}

// Values are computed in V: int32 for the integer outputs (costs clamped to
// the ceiling, so no sum wraps), float for the float output (one addition
// per candidate, capped at the largest float).
template <class T>
using ValueOf = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;

template <class V>
inline V plus(V v, V c) {
  if constexpr (std::is_floating_point_v<V>)
    return std::min(v + c, FLT_MAX);
  else
    return v + c;
}

// The diagonal steps that cost b' instead of the general b'': a step
// between a corner of the image and its diagonal neighbour, where neither
// two-knight detour stays inside the image, and the band's exceptions.
struct NoDiagRule {
  template <class V>
  V operator()(int, int, int, int, V cost) const {
    return cost;
  }
};

template <class T>
struct Engine {
  using V = ValueOf<T>;
  static constexpr V kMax = ceilingOf<T>();
  Planes<T> im;
  V cost[kCostCount];
  int yLo = 0, yHi = 0;  // rows that may be candidates

  V at(int x, int y) const { return static_cast<V>(im.d(y)[x]); }

  // The smallest candidate of (x, y) over a set, `sign` -1 negating it.
  template <class Diag>
  V best(int x, int y, const Offset* set, int n, int sign, const Diag& diag) const {
    V v = kMax;
    for (int k = 0; k < n; ++k) {
      const int nx = x + sign * set[k].dx, ny = y + sign * set[k].dy;
      if (nx < 0 || nx >= im.width || ny < yLo || ny > yHi) continue;
      V c = cost[set[k].cost];
      if (set[k].cost == kDiag) c = diag(x, y, sign * set[k].dx, sign * set[k].dy, c);
      v = std::min(v, plus(at(nx, ny), c));
    }
    return v;
  }

  // Raster pass that assigns every pixel from the source.
  template <class Diag>
  void assignPixel(int x, int y, const Offset* set, int n, const Diag& diag) const {
    im.d(y)[x] = im.s(y)[x] == 0 ? T(0) : static_cast<T>(best(x, y, set, n, 1, diag));
  }

  // Lowers a pixel to its best candidate; true when it changed.
  template <class Diag>
  bool lowerPixel(int x, int y, const Offset* set, int n, int sign, const Diag& diag) const {
    T& d = im.d(y)[x];
    const V v = best(x, y, set, n, sign, diag);
    if (v < static_cast<V>(d)) {
      d = static_cast<T>(v);
      return true;
    }
    return false;
  }

  void initialise() const {
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) im.d(y)[x] = im.s(y)[x] == 0 ? T(0) : T(kMax);
  }

  // A forward and a backward pass over a set, rows or columns; true when
  // any pixel was lowered.
  template <class Diag>
  bool passPair(const Offset* set, int n, bool columns, const Diag& diag) {
    const int W = im.width, H = im.height;
    bool changed = false;
    if (columns) {
      for (int x = 0; x < W; ++x)
        for (int y = yLo; y <= yHi; ++y) changed |= lowerPixel(x, y, set, n, 1, diag);
      for (int x = W - 1; x >= 0; --x)
        for (int y = yHi; y >= yLo; --y) changed |= lowerPixel(x, y, set, n, -1, diag);
    } else {
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) changed |= lowerPixel(x, y, set, n, 1, diag);
      for (int y = H - 1; y >= 0; --y)
        for (int x = W - 1; x >= 0; --x) changed |= lowerPixel(x, y, set, n, -1, diag);
    }
    return changed;
  }
};

// The costs of a call in the value type.
template <class V>
struct Metrics5 {
  V a, b, c;
  V b1;                 // b' = min(b, 2a)
  V ag, bg, s2, d2, t;  // general: a', b'', s2, d2, t
};

// Integer costs in 64 bits, then clamped.
template <class T>
Metrics5<int32_t> integerCosts(int64_t a, int64_t b, int64_t c) {
  const int64_t b1 = std::min(b, 2 * a);
  const int64_t ag = std::min(a, 3 * c);
  const int64_t bg = std::min(b1, 2 * c);
  const int64_t s2 = std::min({2 * ag, 2 * bg, 2 * c});
  const int64_t d2 = std::min(c + ag, 2 * bg);
  const int64_t t = std::min({a, bg, c});
  Metrics5<int32_t> m;
  m.a = clampCost<T>(a);
  m.b = clampCost<T>(b);
  m.c = clampCost<T>(c);
  m.b1 = clampCost<T>(b1);
  m.ag = clampCost<T>(ag);
  m.bg = clampCost<T>(bg);
  m.s2 = clampCost<T>(s2);
  m.d2 = clampCost<T>(d2);
  m.t = clampCost<T>(t);
  return m;
}

// Float costs, one single-precision operation each.
inline Metrics5<float> floatCosts(float a, float b, float c) {
  Metrics5<float> m;
  m.a = a;
  m.b = b;
  m.c = c;
  m.b1 = std::min(b, a + a);
  m.ag = std::min(a, 3.0f * c);
  m.bg = std::min(m.b1, c + c);
  m.s2 = std::min({m.ag + m.ag, m.bg + m.bg, c + c});
  m.d2 = std::min(c + m.ag, m.bg + m.bg);
  m.t = std::min({a, m.bg, c});
  return m;
}

template <class V>
void plainCosts(V* cost, const Metrics5<V>& m) {
  cost[kSide] = m.a;
  cost[kStraight2] = plus(m.a, m.a);
  cost[kDiag] = m.b1;
  cost[kDiag2] = plus(m.b1, m.b1);
  cost[kKnight] = m.c;
}

template <class V>
void generalCosts(V* cost, const Metrics5<V>& m) {
  cost[kSide] = m.ag;
  cost[kStraight2] = m.s2;
  cost[kDiag] = m.bg;
  cost[kDiag2] = m.d2;
  cost[kKnight] = m.c;
}

// Images under 4 rows or columns: per-pixel passes from 0 / ceiling.
template <class T>
void smallImage(Engine<T>& e, bool regular) {
  e.initialise();
  if (regular) {
    e.passPair(kFull, countOf(kFull), false, NoDiagRule{});
    return;
  }
  const bool columns = e.im.width >= 4;
  const Offset* set = columns ? kColumn : kFull;
  const int n = columns ? countOf(kColumn) : countOf(kFull);
  while (e.passPair(set, n, columns, NoDiagRule{})) {}
}

// Regular costs, pixel by pixel: the float output's rows 0 and 1, and
// every row of an image 4 pixels wide.
template <class T>
void regularForwardRow(Engine<T>& e, int y) {
  for (int x = 0; x < e.im.width; ++x)
    e.assignPixel(x, y, kRegular, countOf(kRegular), NoDiagRule{});
}

// Regular costs, integer outputs: each row in two steps, as the 3x3 rows
// (chamfer_rows.h): the candidates from the two rows above (below), vector
// blocks between columns 2 and W-3, then the run of side steps. The
// candidate sets without the side step along the row start at kRegular + 1.
template <class T>
void regularInt(Engine<T>& e) {
  using L = Lanes<T>;
  constexpr int32_t kMax = ceilingOf<T>();
  const int W = e.im.width, H = e.im.height;
  const int32_t a = e.cost[kSide];
  const RunCosts<T> rc(a, e.cost[kDiag]);
  const __m128i c = L::set1(e.cost[kKnight]);
  const int n = countOf(kRegular) - 1;
  // The candidates of rows y + 2 dir and y + dir for the block at x.
  auto block = [&](const T* r1, const T* r2, int x) {
    const __m128i side = L::adds(L::load(r1 + x), rc.a);
    const __m128i diag = L::adds(L::min(L::load(r1 + x - 1), L::load(r1 + x + 1)), rc.b);
    const __m128i knight = L::adds(L::min(L::min(L::load(r1 + x - 2), L::load(r1 + x + 2)),
                                          L::min(L::load(r2 + x - 1), L::load(r2 + x + 1))),
                                   c);
    return L::min(side, L::min(diag, knight));
  };
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = e.im.s(y);
    T* d = e.im.d(y);
    auto put = [&](int x) {
      d[x] = s[x] == 0
                 ? T(0)
                 : static_cast<T>(std::min(e.best(x, y, kRegular + 1, n, 1, NoDiagRule{}), kMax));
    };
    int x = 0;
    if (y >= 2) {
      for (; x < 2; ++x) put(x);
      for (; x + L::kCount <= W - 2; x += L::kCount)
        L::store(d + x, _mm_andnot_si128(L::zeros(s + x), block(e.im.d(y - 1), e.im.d(y - 2), x)));
    }
    for (; x < W; ++x) put(x);
    runRight(d, W, a, rc);
  }
  for (int y = H - 1; y >= 0; --y) {
    T* d = e.im.d(y);
    auto low = [&](int x) {
      d[x] =
          static_cast<T>(std::min<int32_t>(d[x], e.best(x, y, kRegular + 1, n, -1, NoDiagRule{})));
    };
    int x = 0;
    if (y + 2 < H) {
      for (; x < 2; ++x) low(x);
      for (; x + L::kCount <= W - 2; x += L::kCount)
        L::store(d + x, L::min(L::load(d + x), block(e.im.d(y + 1), e.im.d(y + 2), x)));
    }
    for (; x < W; ++x) low(x);
    runLeft(d, W, a, rc);
  }
}

// Float rows from 2 on with regular costs: the pixels x..x+3 of a group
// take the smaller of their candidates from the two rows above, the run of
// side steps from the group's last zero pixel and the run from the pixel
// left of the group, each run one addition of a carried multiple of a
// (Groups32f, chamfer_rows.h).
void groupForward5(Engine<float>& e, const Groups32f& g, int y) {
  const int W = e.im.width;
  const __m128 a = F::set1(e.cost[kSide]), b = F::set1(e.cost[kDiag]), c = F::set1(e.cost[kKnight]);
  const uint8_t* s = e.im.s(y);
  float* d = e.im.d(y);
  const float* u1 = e.im.d(y - 1);
  const float* u2 = e.im.d(y - 2);
  auto at = [](const float* r, int x) { return F::load(r + x); };
  int x = 0;
  for (; x <= std::min(3, W - 3); ++x)
    e.assignPixel(x, y, kRegular, countOf(kRegular), NoDiagRule{});
  __m128 left = F::set1(d[x - 1]);
  for (; x + 3 <= W - 3; x += 4) {
    const __m128 side = g.add(at(u1, x), a);
    const __m128 diag = F::min(g.add(at(u1, x - 1), b), g.add(at(u1, x + 1), b));
    const __m128 knight = F::min(F::min(g.add(at(u1, x - 2), c), g.add(at(u1, x + 2), c)),
                                 F::min(g.add(at(u2, x - 1), c), g.add(at(u2, x + 1), c)));
    g.group(s + x, d + x, F::min(side, F::min(diag, knight)), left);
  }
  for (; x < W; ++x) e.assignPixel(x, y, kRegular, countOf(kRegular), NoDiagRule{});
}

// The float backward pass with regular costs: the candidates from the two
// rows below first (vectors of four between columns 2 and W-3), then the
// sequential run from the right; each candidate is one addition, so the
// values are those of the pixel-by-pixel rule.
void regularBackward32f(Engine<float>& e) {
  const int W = e.im.width, H = e.im.height;
  const float a = e.cost[kSide];
  const __m128 av = F::set1(a), bv = F::set1(e.cost[kDiag]), cv = F::set1(e.cost[kKnight]);
  const int n = countOf(kRegular) - 1;
  auto at = [](const float* r, int x) { return F::load(r + x); };
  for (int y = H - 1; y >= 0; --y) {
    float* d = e.im.d(y);
    auto low = [&](int x) {
      d[x] = std::min(d[x], e.best(x, y, kRegular + 1, n, -1, NoDiagRule{}));
    };
    int x = 0;
    if (y + 2 < H) {
      const float* l1 = e.im.d(y + 1);
      const float* l2 = e.im.d(y + 2);
      for (; x < 2; ++x) low(x);
      for (; x + 4 <= W - 2; x += 4) {
        const __m128 side = F::add(at(l1, x), av);
        const __m128 diag = F::min(F::add(at(l1, x - 1), bv), F::add(at(l1, x + 1), bv));
        const __m128 knight = F::min(F::min(F::add(at(l1, x - 2), cv), F::add(at(l1, x + 2), cv)),
                                     F::min(F::add(at(l2, x - 1), cv), F::add(at(l2, x + 1), cv)));
        F::store(d + x, F::min(at(d, x), F::min(side, F::min(diag, knight))));
      }
    }
    for (; x < W; ++x) low(x);
    runLeft32f(d, W, a);
  }
}

// Corner steps of the raster passes that keep b'.
struct CornerRule {
  int W, H;
  float bPrime;
  int32_t bPrimeInt;
  template <class V>
  V operator()(int x, int y, int dx, int dy, V cost) const {
    const int nx = x + dx, ny = y + dy;  // the neighbour the step comes from
    const bool corner = ((nx == 0 || nx == W - 1) && (ny == 0 || ny == H - 1)) ||
                        ((x == 0 || x == W - 1) && (y == 0 || y == H - 1));
    if (!corner) return cost;
    if constexpr (std::is_floating_point_v<V>)
      return bPrime;
    else
      return bPrimeInt;
  }
};

// Band sweeps: a step from the row below costs b''; a step from the row
// above costs b' but in column 1 of the forward sweep. A step out of or
// into a corner always costs b': with 4 rows the band holds the top corners
// too, and no two-knight detour of theirs stays inside the image.
struct BandRule {
  CornerRule corner;
  template <class V>
  V operator()(int x, int y, int dx, int dy, V cost) const {
    const V prime = corner(x, y, dx, dy, V(-1));
    if (prime >= 0) return prime;
    if (dy > 0) return cost;            // from the row below
    if (dx < 0 && x == 1) return cost;  // forward sweep, column 1
    if constexpr (std::is_floating_point_v<V>)
      return corner.bPrime;
    else
      return corner.bPrimeInt;
  }
};

// Vector lanes of one output type for the general rows: saturating
// integers (chamfer_rows.h) or floats with sums capped at the largest float.
template <class T>
struct GeneralLanes : Lanes<T> {
  using V = __m128i;
  static V add(V a, V b) { return Lanes<T>::adds(a, b); }
  static V clearZeros(const uint8_t* s, V v) { return _mm_andnot_si128(Lanes<T>::zeros(s), v); }
};

template <>
struct GeneralLanes<float> : F {
  static V add(V a, V b) { return F::min(F::add(a, b), F::set1(FLT_MAX)); }
  static V clearZeros(const uint8_t* s, V v) {
    int32_t w;
    std::memcpy(&w, s, 4);
    __m128i m = _mm_cmpeq_epi8(_mm_cvtsi32_si128(w), _mm_setzero_si128());
    m = _mm_unpacklo_epi8(m, m);
    return _mm_andnot_ps(_mm_castsi128_ps(_mm_unpacklo_epi16(m, m)), v);
  }
};

// The general route's candidates of the block at x from the rows one (r1)
// and two (r2) away, with the general costs: every offset of the half
// window but the two along the row.
template <class T>
typename GeneralLanes<T>::V generalBlock(const T* r1, const T* r2, int x,
                                         const typename GeneralLanes<T>::V (&c)[kCostCount]) {
  using G = GeneralLanes<T>;
  auto at = [](const T* r, int i) { return G::load(r + i); };
  const auto near =
      G::min(G::add(at(r1, x), c[kSide]), G::add(G::min(at(r1, x - 1), at(r1, x + 1)), c[kDiag]));
  const auto knight =
      G::add(G::min(G::min(at(r1, x - 2), at(r1, x + 2)), G::min(at(r2, x - 1), at(r2, x + 1))),
             c[kKnight]);
  const auto far = G::min(G::add(at(r2, x), c[kStraight2]),
                          G::add(G::min(at(r2, x - 2), at(r2, x + 2)), c[kDiag2]));
  return G::min(near, G::min(knight, far));
}

// The run along a general row from pixel `first` in direction `dir`:
// d = min(d, previous + a', the one before + s2), the two previous values
// kept in registers.
template <class T, class V>
void generalRun(T* d, int first, int dir, int W, V a1, V a2) {
  V p1 = static_cast<V>(d[first]);
  V p2 = ceilingOf<T>();
  for (int k = 1; k < W; ++k) {
    T& cell = d[first + dir * k];
    const V v = std::min({static_cast<V>(cell), plus(p1, a1), plus(p2, a2)});
    cell = static_cast<T>(v);
    p2 = p1;
    p1 = v;
  }
}

// General route: the forward pass, the relaxed bottom band, the backward
// pass over the rows above the band. Each raster row goes in two steps: the
// candidates from the two rows above (below), in vector blocks between
// columns 2 and W-3, where no corner step occurs; then the sequential run
// along the row with its steps of one (a') and two (s2) pixels. Every
// candidate is one addition, so the values are those of the pixel rules.
template <class T>
void generalRoute(Engine<T>& e, const Metrics5<ValueOf<T>>& m) {
  using G = GeneralLanes<T>;
  using V = ValueOf<T>;
  constexpr V kMax = ceilingOf<T>();
  const int W = e.im.width, H = e.im.height;
  generalCosts(e.cost, m);
  typename G::V c[kCostCount];
  for (int k = 0; k < kCostCount; ++k) c[k] = G::set1(e.cost[k]);
  const V a1 = e.cost[kSide], a2 = e.cost[kStraight2];
  const CornerRule corner{W, H, static_cast<float>(m.b1), static_cast<int32_t>(m.b1)};
  const Offset* upper = kFull + 2;
  const int n = countOf(kFull) - 2;
  e.yLo = 0;
  e.yHi = H - 1;
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = e.im.s(y);
    T* d = e.im.d(y);
    auto put = [&](int x) {
      d[x] = s[x] == 0 ? T(0) : static_cast<T>(std::min(e.best(x, y, upper, n, 1, corner), kMax));
    };
    int x = 0;
    if (y >= 2) {
      for (; x < 2; ++x) put(x);
      for (; x + G::kCount <= W - 2; x += G::kCount)
        G::store(d + x, G::clearZeros(s + x, generalBlock(e.im.d(y - 1), e.im.d(y - 2), x, c)));
    }
    for (; x < W; ++x) put(x);
    generalRun(d, 0, 1, W, a1, a2);
  }
  // The bottom band, until a pair of sweeps lowers nothing.
  const BandRule band{corner};
  e.yLo = H - 4;
  while (e.passPair(kColumn, countOf(kColumn), true, band)) {}
  e.yLo = 0;
  for (int y = std::max(H - 5, 0); y >= 0; --y) {
    T* d = e.im.d(y);
    auto low = [&](int x) {
      d[x] = static_cast<T>(std::min(static_cast<V>(d[x]), e.best(x, y, upper, n, -1, corner)));
    };
    int x = 0;
    for (; x < 2; ++x) low(x);
    for (; x + G::kCount <= W - 2; x += G::kCount)
      G::store(d + x, G::min(G::load(d + x), generalBlock(e.im.d(y + 1), e.im.d(y + 2), x, c)));
    for (; x < W; ++x) low(x);
    generalRun(d, W - 1, -1, W, a1, a2);
  }
}

template <class T>
StatusCode chamfer5x5Int(const uint8_t* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi,
                         const int32_t* pMetrics) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roi, pMetrics, 3);
  if (st != StatusOk) return st;
  const int64_t a = pMetrics[0], b = pMetrics[1], c = pMetrics[2];
  const int64_t b1 = std::min(b, 2 * a);
  if (c >= a + b1) {
    if constexpr (sizeof(T) == 1)
      return pxliDistanceTransform_3x3_8u_C1R(pSrc, srcStep, pDst, dstStep, roi, pMetrics);
    else
      return pxliDistanceTransform_3x3_8u16u_C1R(pSrc, srcStep, pDst, dstStep, roi, pMetrics);
  }
  const bool regular = a < b1 && c > 2 * a && 2 * c > 3 * b1;
  const Metrics5<int32_t> m = integerCosts<T>(a, b, c);
  Engine<T> e{
      Planes<T>{pSrc, srcStep, pDst, dstStep, roi.width, roi.height}, {}, 0, roi.height - 1};
  if (roi.width < 4 || roi.height < 4) {
    plainCosts(e.cost, m);
    smallImage(e, regular);
  } else if (regular) {
    plainCosts(e.cost, m);
    regularInt(e);
  } else {
    generalRoute(e, m);
  }
  return StatusOk;
}

// Float comparisons with a relative margin of 1e-7, in double.
inline bool below(float diff, float scale) {
  return static_cast<double>(diff) <= -1e-7 * std::fabs(static_cast<double>(scale));
}

}  // namespace

StatusCode pxliDistanceTransform_5x5_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                            int dstStep, RoiSize roiSize, const int32_t* pMetrics) {
  return chamfer5x5Int(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics);
}

StatusCode pxliDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                             const int32_t* pMetrics) {
  return pxliDistanceTransform_5x5_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize,
                                          pMetrics);
}

StatusCode pxliDistanceTransform_5x5_8u16u_C1R(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                               int dstStep, RoiSize roiSize,
                                               const int32_t* pMetrics) {
  return chamfer5x5Int(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics);
}

StatusCode pxliDistanceTransform_5x5_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize,
                                               const float* pMetrics) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics, 3);
  if (st != StatusOk) return st;
  const Metrics5<float> m = floatCosts(pMetrics[0], pMetrics[1], pMetrics[2]);
  // A knight step at (or within a relative 1e-7 of) side + diagonal or
  // above adds nothing to the 3x3 mask.
  const float knightGain = (m.c - m.a) - m.b1;
  if (static_cast<double>(knightGain) > -1e-7 * std::fabs(static_cast<double>(m.a + m.b1)))
    return pxliDistanceTransform_3x3_8u32f_C1R(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics);
  const bool regular = below(m.a - m.b1, m.b1) && below((m.a + m.a) - m.c, m.c) &&
                       1.5 * static_cast<double>(m.b1) - static_cast<double>(m.c) <=
                           -1e-7 * std::fabs(static_cast<double>(m.c));
  const int W = roiSize.width, H = roiSize.height;
  Engine<float> e{Planes<float>{pSrc, srcStep, pDst, dstStep, W, H}, {}, 0, H - 1};
  if (W < 4 || H < 4) {
    plainCosts(e.cost, m);
    smallImage(e, regular);
  } else if (regular) {
    plainCosts(e.cost, m);
    const Groups32f g(m.a);
    regularForwardRow(e, 0);
    regularForwardRow(e, 1);
    for (int y = 2; y < H; ++y) {
      if (W >= 5)
        groupForward5(e, g, y);
      else
        regularForwardRow(e, y);
    }
    regularBackward32f(e);
  } else {
    generalRoute(e, m);
  }
  return StatusOk;
}
