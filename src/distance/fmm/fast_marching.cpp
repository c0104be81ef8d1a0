// Fast-marching distance by row sweeps. The first sweep builds every row
// from the row above, the second corrects it from the row below, then
// downward and upward sweeps alternate, each re-examining only the pixels an
// earlier change marked in a byte map (and whole rows only when their flag
// is set), until a sweep changes nothing. The object (non-zero pixels) gets
// the first-order upwind solution of |grad u| = 1; with a positive radius
// the zero pixels near the object get a negative band as well. Tall images
// are split at a seam row between two threads that meet at barriers.
#include "core/align.h"
#include "core/size_math.h"
#include "core/pxl_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/vector_copy.h"

namespace {

using pxl::rowAt;

constexpr float kFar = 999999.0f;  // pixel 0 of a row without a zero pixel yet
constexpr float kEdge = -1e-10f;   // a zero pixel 4-adjacent to the object

// Pending bits: the pass that is to look at a pixel again.
enum : uint8_t {
  kDownLR = 1,  // next downward sweep, left to right (candidate from above)
  kDownRL = 2,
  kUpLR = 4,  // next upward sweep, left to right (candidate from below)
  kUpRL = 8,
};

// Map and flags of one numbering of the rows (the second thread's copy is
// shifted by one row so that the seam row has two of each).
struct Marks {
  uint8_t* map;  // map row 0
  int64_t mapStep;
  uint8_t* flags;  // flag of row 0
  uint8_t* row(int r) const { return map + mapStep * r; }
  uint8_t& flag(int r) const { return flags[r]; }
};

// The upwind update from a vertical value a and a horizontal value b.
inline float upwind(float a, float b) {
  const float d = a - b;
  if (std::fabs(d) >= 1.0f) return std::min(a, b) + 1.0f;
  return ((a + b) + std::sqrt(2.0f - d * d)) * 0.5f;
}

// What the band rule makes of a zero pixel.
struct BandStep {
  enum Kind { kNone, kToEdge, kValue } kind;
  float t;
};

inline BandStep bandStep(float a, bool hasB, float b) {
  if (a > 0 || (hasB && b > 0)) return {BandStep::kToEdge, 0};
  if (!hasB) return a < 0 ? BandStep{BandStep::kValue, a - 1.0f} : BandStep{BandStep::kNone, 0};
  if (!(a < 0) && !(b < 0)) return {BandStep::kNone, 0};
  float t;
  if (a == 0 || b == 0)
    t = std::min(a, b) - 1.0f;
  else if (std::fabs(a - b) >= 1.0f)
    t = std::max(a, b) - 1.0f;
  else
    t = ((a + b) - std::sqrt(2.0f - (a - b) * (a - b))) * 0.5f;
  return {BandStep::kValue, t};
}

// How an examination ended.
enum Outcome { kSame, kChanged, kEdgeSet };

template <bool Band>
struct Field {
  const uint8_t* src;
  int srcStep;
  float* dst;
  int64_t dstStep;  // elements
  int W, H;
  float negL;  // 0 - (radius + 1e-5)

  const uint8_t* s(int r) const { return rowAt(src, srcStep, r); }
  float* d(int r) const { return dst + dstStep * r; }

  // Object candidate from a vertical value and, when present, a horizontal.
  static float objectCandidate(float a, bool hasB, float b) {
    if constexpr (Band) {
      a = std::max(a, 0.0f);
      b = std::max(b, 0.0f);
    }
    return hasB ? upwind(a, b) : a + 1.0f;
  }

  // Lowers (object) or raises (band) pixel v by one candidate.
  Outcome update(bool object, float& v, float a, bool hasB, float b) const {
    if (object) {
      const float t = objectCandidate(a, hasB, b);
      if (t < v) {
        v = t;
        return kChanged;
      }
      return kSame;
    }
    if constexpr (!Band) return kSame;
    const BandStep st = bandStep(a, hasB, b);
    if (st.kind == BandStep::kToEdge) {
      v = kEdge;
      return kEdgeSet;
    }
    if (st.kind == BandStep::kValue && st.t >= negL && (v == 0 || st.t > v)) {
      v = st.t;
      return kChanged;
    }
    return kSame;
  }

  // The value a first sweep assigns from one candidate.
  float assign(bool object, float a, bool hasB, float b) const {
    if (object) return objectCandidate(a, hasB, b);
    if constexpr (!Band) return 0.0f;
    const BandStep st = bandStep(a, hasB, b);
    if (st.kind == BandStep::kToEdge) return kEdge;
    if (st.kind == BandStep::kValue && st.t >= negL) return st.t;
    return 0.0f;
  }

  // A row from its own pixels alone: rows 0 and H-1 before the sweeps.
  void initialiseRow(int r) const {
    const uint8_t* s = this->s(r);
    float* d = this->d(r);
    d[0] = s[0] != 0 ? kFar : 0.0f;
    for (int x = 1; x < W; ++x) {
      const float p = d[x - 1];
      if (s[x] != 0) {
        d[x] = (Band ? std::max(p, 0.0f) : p) + 1.0f;
      } else if (!Band) {
        d[x] = 0.0f;
      } else {
        d[x] = p > 0 ? kEdge : (p < 0 && p - 1.0f >= negL ? p - 1.0f : 0.0f);
      }
    }
    for (int x = W - 2; x >= 0; --x) {
      const float q = d[x + 1];
      if (s[x] != 0) {
        const float t = (Band ? std::max(q, 0.0f) : q) + 1.0f;
        if (t < d[x]) d[x] = t;
      } else if (Band) {
        if (q > 0) {
          d[x] = kEdge;
        } else if (q < 0) {
          const float t = q - 1.0f;
          if ((d[x] == 0 || t > d[x]) && t >= negL) d[x] = t;
        }
      }
    }
  }

  // ---- the three sweeps -----------------------------------------------------

  // First sweep: rows start, start + dir, ... up to end (excluded), every
  // pixel written from scratch before its row is read.
  int first(const Marks& m, int start, int end) const {
    const int dir = start <= end ? 1 : -1;
    int any = 0;
    for (int r = start; r != end; r += dir) {
      firstRow(r, r - dir);
      m.flag(r - 1) = m.flag(r) = m.flag(r + 1) = 1;
      any = 1;
    }
    return any;
  }

  void firstRow(int r, int p) const {
    const uint8_t* s = this->s(r);
    float* d = this->d(r);
    const float* u = this->d(p);
    // The neighbour just computed is carried in a register.
    float left = d[0] = assign(s[0] != 0, u[0], false, 0.0f);
    for (int x = 1; x < W; ++x) d[x] = left = assign(s[x] != 0, u[x], true, left);
    float right = left;
    for (int x = W - 2; x >= 0; --x) {
      float v = d[x];
      update(s[x] != 0, v, u[x], true, right);
      d[x] = right = v;
    }
  }

  // Marks after a change of (x, r) in a sweep going `dir`.
  void mark(const Marks& m, int x, int r, int dir, bool nextRow) const {
    const bool down = dir > 0;
    uint8_t* row = m.row(r);
    if (x + 1 < W) row[x + 1] |= down ? kUpLR : kDownLR;
    if (x > 0) row[x - 1] |= down ? kUpRL : kDownRL;
    m.row(r - dir)[x] |= down ? (kUpLR | kUpRL) : (kDownLR | kDownRL);
    if (nextRow) m.row(r + dir)[x] |= down ? (kDownLR | kDownRL) : (kUpLR | kUpRL);
  }

  // Second sweep: every pixel of a flagged row in both passes. `orFlag`:
  // the row's change is ORed into its own flag instead of replacing it.
  int second(const Marks& m, int start, int end, bool orFlag) const {
    const int dir = start <= end ? 1 : -1;
    int any = 0;
    for (int r = start; r != end; r += dir) {
      if (m.flag(r) == 0) continue;
      const uint8_t c = secondRow(m, r, dir);
      m.flag(r) = orFlag ? static_cast<uint8_t>(m.flag(r) | c) : c;
      m.flag(r - 1) |= c;
      m.flag(r + 1) |= c;
      any |= c;
    }
    return any;
  }

  uint8_t secondRow(const Marks& m, int r, int dir) const {
    const uint8_t* s = this->s(r);
    float* d = this->d(r);
    const float* u = this->d(r - dir);
    uint8_t c = 0;
    // Returns the pixel's value, which the next pixel takes as its
    // horizontal neighbour from a register.
    auto look = [&](int x, bool hasB, float b) {
      float v = d[x];
      // Setting the edge value counts as a change here, every time.
      if (update(s[x] != 0, v, u[x], hasB, b) != kSame) {
        d[x] = v;
        c = 1;
        mark(m, x, r, dir, false);
      }
      return v;
    };
    float next = look(0, false, 0.0f);
    for (int x = 1; x < W; ++x) next = look(x, true, next);
    for (int x = W - 2; x >= 0; --x) next = look(x, true, next);
    return c;
  }

  // Repeated sweeps: only pixels with their pass's pending bit, or right
  // after a change (the carry, kept across passes and rows of one call).
  int third(const Marks& m, int start, int end) const {
    const int dir = start <= end ? 1 : -1;
    int any = 0;
    bool carry = false;
    for (int r = start; r != end; r += dir) {
      if (m.flag(r) == 0) continue;
      const uint8_t c = thirdRow(m, r, dir, carry);
      m.flag(r) = c;
      m.flag(r - 1) |= c;
      m.flag(r + 1) |= c;
      any |= c;
    }
    return any;
  }

  uint8_t thirdRow(const Marks& m, int r, int dir, bool& carry) const {
    const uint8_t* s = this->s(r);
    float* d = this->d(r);
    const float* u = this->d(r - dir);
    uint8_t* pend = m.row(r);
    const uint8_t bitLR = dir > 0 ? kDownLR : kUpLR;
    const uint8_t bitRL = dir > 0 ? kDownRL : kUpRL;
    uint8_t c = 0;
    // Returns the pixel's value for its neighbour in the pass, as above.
    auto look = [&](int x, uint8_t bit, bool hasB, float b) {
      float v = d[x];
      if (!(pend[x] & bit) && !carry) return v;
      pend[x] = static_cast<uint8_t>(pend[x] & ~bit);
      carry = false;
      // Setting the edge value is no change here.
      const Outcome o = update(s[x] != 0, v, u[x], hasB, b);
      d[x] = v;
      if (o == kChanged) {
        carry = true;
        c = 1;
        mark(m, x, r, dir, true);
      }
      return v;
    };
    float next = look(0, bitLR, false, 0.0f);
    for (int x = 1; x < W; ++x) next = look(x, bitLR, true, next);
    for (int x = W - 2; x >= 0; --x) next = look(x, bitRL, true, next);
    return c;
  }

  // ---- rows of the two-thread schedule --------------------------------------

  // An outer row (0 or H-1) as one row of the second sweep, whatever its
  // flag; row 0 behaves as in an upward sweep, row H-1 as in a downward one.
  int secondOuter(const Marks& m, int r) const {
    const int dir = r == 0 ? -1 : 1;
    const uint8_t c = secondRow(m, r, dir);
    m.flag(r) = c;
    m.flag(r - dir) |= c;
    return c;
  }

  int thirdOuter(const Marks& m, int r) const {
    if (m.flag(r) == 0) return 0;
    const int dir = r == 0 ? -1 : 1;
    bool carry = false;
    const uint8_t c = thirdRow(m, r, dir, carry);
    m.flag(r) = c;
    m.flag(r - dir) |= c;
    return c;
  }

  // The seam row s from both neighbours, the first time: from above by
  // assignment, from below by update, left to right; then both by update,
  // right to left.
  int firstSeam(const Marks& m0, const Marks& m1, int sr) const {
    const uint8_t* s = this->s(sr);
    float* d = this->d(sr);
    const float* u = this->d(sr - 1);
    const float* l = this->d(sr + 1);
    for (int x = 0; x < W; ++x) {
      const bool obj = s[x] != 0;
      const bool hasB = x > 0;
      const float b = hasB ? d[x - 1] : 0.0f;
      d[x] = assign(obj, u[x], hasB, b);
      update(obj, d[x], l[x], hasB, b);
    }
    for (int x = W - 2; x >= 0; --x) {
      const bool obj = s[x] != 0;
      update(obj, d[x], u[x], true, d[x + 1]);
      update(obj, d[x], l[x], true, d[x + 1]);
    }
    m0.flag(sr) = m1.flag(sr) = 1;
    m0.flag(sr - 1) |= 1;
    m1.flag(sr + 1) |= 1;
    return 1;
  }

  // The seam row in the repeated sweeps: the second thread's pending bits
  // are merged into the first's copy, then each pixel's candidate from
  // above and from below is examined on its own bit.
  int thirdSeam(const Marks& m0, const Marks& m1, int sr) const {
    uint8_t* pend = m0.row(sr);
    uint8_t* other = m1.row(sr);
    for (int x = 0; x < W; ++x) {
      pend[x] |= other[x];
      other[x] = 0;
    }
    if (m0.flag(sr) == 0 && m1.flag(sr) == 0) return 0;
    const uint8_t* s = this->s(sr);
    float* d = this->d(sr);
    const float* u = this->d(sr - 1);
    const float* l = this->d(sr + 1);
    uint8_t c = 0;
    bool carry = false;
    auto changed = [&](int x) {
      c = 1;
      if (x > 0) pend[x - 1] |= kDownRL | kUpRL;
      if (x + 1 < W) pend[x + 1] |= kDownLR | kUpLR;
      m0.row(sr - 1)[x] |= kUpLR | kUpRL;
      m1.row(sr + 1)[x] |= kDownLR | kDownRL;
    };
    auto look = [&](int x, uint8_t bitAbove, uint8_t bitBelow, bool hasB, float b) {
      const bool obj = s[x] != 0;
      bool above = false;
      if ((pend[x] & bitAbove) || carry) {
        pend[x] = static_cast<uint8_t>(pend[x] & ~bitAbove);
        carry = false;
        above = update(obj, d[x], u[x], hasB, b) == kChanged;
        if (above) changed(x);
      }
      if ((pend[x] & bitBelow) || above) {
        pend[x] = static_cast<uint8_t>(pend[x] & ~bitBelow);
        carry = false;
        if (update(obj, d[x], l[x], hasB, b) == kChanged) {
          carry = true;
          changed(x);
        }
      }
    };
    for (int x = 0; x < W; ++x) look(x, kDownLR, kUpLR, x > 0, x > 0 ? d[x - 1] : 0.0f);
    for (int x = W - 2; x >= 0; --x) look(x, kDownRL, kUpRL, true, d[x + 1]);
    m0.flag(sr) = m1.flag(sr) = c;
    m0.flag(sr - 1) |= c;
    m1.flag(sr + 1) |= c;
    return c;
  }

  // ---- schedules ------------------------------------------------------------

  void serial(const Marks& m) const {
    initialiseRow(0);
    m.flag(0) = 1;
    m.flag(1) |= 1;
    first(m, 1, H);
    m.flag(H - 1) = 0;
    if (!second(m, H - 2, -1, false)) return;
    for (;;) {
      m.flag(0) = 0;
      if (!third(m, 1, H)) return;
      m.flag(H - 1) = 0;
      if (!third(m, H - 2, -1)) return;
    }
  }

  // Thread 0 owns rows 0 to s-1, thread 1 rows s+1 to H-1; the seam row s
  // is computed by thread 0 alone between barriers. A team of one runs
  // both parts of every phase, thread 0's first.
  void twoThreads(const Marks& m0, const Marks& m1, int sr) const {
    int c0 = 0, c1 = 0, total = 0;
    pxl::inMeetingTeam(pxl::teamRequest(2), [&](int id, int team, const pxl::Meeting& meet) {
      auto phase = [&](auto&& part0, auto&& part1) {
        if (team == 1) {
          part0();
          part1();
        } else if (id == 0) {
          part0();
        } else {
          part1();
        }
        meet.wait();
      };
      auto none = [] {};
      auto sum = [&] { total = c0 + c1; };
      phase(
          [&] {
            startOuter(m0, 0);
            c0 = 1;
          },
          [&] {
            startOuter(m1, H - 1);
            c1 = 1;
          });
      phase([&] { c0 = first(m0, 1, sr); }, [&] { c1 = first(m1, H - 2, sr); });
      phase([&] { c0 |= firstSeam(m0, m1, sr); }, none);
      phase([&] { c0 = second(m0, sr - 1, 0, true); },
            [&] { c1 = second(m1, sr + 1, H - 1, true); });
      phase([&] { c0 |= secondOuter(m0, 0); }, [&] { c1 |= secondOuter(m1, H - 1); });
      phase(sum, none);
      // The sum phase sets total through its lambda.
      while (total != 0) {  // NOLINT(bugprone-infinite-loop)
        phase([&] { c0 = third(m0, 1, sr); }, [&] { c1 = third(m1, H - 2, sr); });
        phase([&] { c0 |= thirdSeam(m0, m1, sr); }, none);
        phase(sum, none);
        if (total == 0) break;
        phase([&] { c0 = third(m0, sr - 1, 0); }, [&] { c1 = third(m1, sr + 1, H - 1); });
        phase([&] { c0 |= thirdOuter(m0, 0); }, [&] { c1 |= thirdOuter(m1, H - 1); });
        phase(sum, none);
      }
    });
  }

  void startOuter(const Marks& m, int r) const {
    initialiseRow(r);
    const int inner = r == 0 ? 1 : H - 2;
    m.flag(r) = 1;
    m.flag(inner) |= 1;
  }
};

// The seam: the first row at which the running count of object pixels
// passes half of all, kept 3 rows from either edge.
int seamRow(const uint8_t* pSrc, int srcStep, int W, int H, int32_t* counts) {
  int64_t total = 0;
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = rowAt(pSrc, srcStep, y);
    int32_t n = 0;
    for (int x = 0; x < W; ++x) n += s[x] != 0;
    counts[y] = n;
    total += n;
  }
  int sr = H;
  int64_t running = counts[0];
  for (int i = 1; i < H; ++i) {
    running += counts[i];
    if (running > total / 2) {
      sr = i;
      break;
    }
  }
  return std::clamp(sr, 3, H - 3);
}

template <bool Band>
void march(const Field<Band>& f, uint8_t* base, int64_t A) {
  const int H = f.H;
  uint8_t* counts = base + (H + 34) * A;
  uint8_t* flags = counts + 4 * static_cast<int64_t>(H);
  const Marks m0{base + A, A, flags + 1};
  if (H >= 6 && ownGetNumThreads() >= 2) {
    const int sr = seamRow(f.src, f.srcStep, f.W, H, reinterpret_cast<int32_t*>(counts));
    f.twoThreads(m0, Marks{base + 2 * A, A, flags + 2}, sr);
    return;
  }
  f.serial(m0);
}

}  // namespace

StatusCode pxliFastMarchingGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize) {
  if (pBufferSize == nullptr) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  return pxl::storeQuery(
      (pxl::Bytes(roiSize.height) + 34) * (pxl::alignUp(roiSize.width, 32) + 5) + 40, pBufferSize);
}

StatusCode pxliFastMarching_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                      RoiSize roiSize, float radius, uint8_t* pBuffer) {
  if (pSrc == nullptr || pDst == nullptr || pBuffer == nullptr) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roiSize.width, 1, 1) ||
      pxl::stepTooSmall(dstStep, roiSize.width, 1, 4))
    return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, 4)) return StatusStepNotElementMultiple;
  if (radius < 0) return StatusBadArgument;
  const int W = roiSize.width, H = roiSize.height;
  const int64_t A = pxl::alignUp(W, 32);
  uint8_t* base = pxl::alignUpPtr(pBuffer, 32);
  // Pending map rows -1 to H and the flags of rows -1 to H start clear.
  // (The query kept the whole buffer below 2^31 bytes.)
  pxlsZero_8u(base, static_cast<int>((H + 2) * A));
  pxlsZero_8u(base + (H + 34) * A + 4 * static_cast<int64_t>(H), H + 2);
  const float limit = radius + 1e-5f;
  const float negL = 0.0f - limit;
  if (!(radius <= 0)) {
    march(Field<true>{pSrc, srcStep, pDst, dstStep / 4, W, H, negL}, base, A);
  } else {
    march(Field<false>{pSrc, srcStep, pDst, dstStep / 4, W, H, negL}, base, A);
  }
  return StatusOk;
}
