// Row kernels of the iterative watershed, included by the two files that
// compile them (one per label width). A row is treated in two sweeps: column
// 0, columns 1 .. w-2, column w-1 left to right, then columns w-2 .. 0 right
// to left; each visited pixel takes the best of a short, ordered list
// of neighbour candidates (the 4- and 8-connected sets keep the strictly
// smallest, the fast-marching set merges them with an eikonal correction).
// Keys saturate at INT32_MAX, so long runs of unreached pixels never wrap
// into small keys and the relaxation keeps its order.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "core/lanes.h"
#include "segmentation/watershed/watershed_flood.h"

namespace pxl::ws {

namespace {

enum class Role { First, Set, Check };
enum class Kind { Forward, Backward, Interior };  // neighbour row(s): above, below, both
enum class Step { Assign, AssignClear, Try, Relax };

struct List {
  int8_t n;
  int8_t code[7];
};

struct Plan {
  List x0, mid, last, r2l;
};

// Candidate lists, in the order they are tried (earlier wins ties).
template <Conn C>
constexpr Plan planFor(Role role, Kind kind) {
  if constexpr (C == Conn::Four) {
    switch (kind) {
      case Kind::Forward: return {{1, {3}}, {2, {5, 3}}, {2, {5, 3}}, {1, {1}}};
      case Kind::Backward: return {{1, {7}}, {2, {5, 7}}, {2, {5, 7}}, {1, {1}}};
      default: return {{2, {3, 7}}, {3, {5, 3, 7}}, {3, {5, 3, 7}}, {1, {1}}};
    }
  } else if constexpr (eightConnected(C)) {
    const bool first = role == Role::First;
    switch (kind) {
      case Kind::Forward:
        return {
            {1, {3}}, {4, {5, 4, 3, 2}}, {3, {5, 4, 3}}, first ? List{2, {1, 3}} : List{1, {1}}};
      case Kind::Backward:
        return {{1, {7}},
                role == Role::Check ? List{4, {5, 8, 7, 6}} : List{4, {5, 6, 7, 8}},
                {3, {5, 6, 7}},
                first ? List{2, {1, 7}} : List{1, {1}}};
      default: return {{2, {3, 7}}, {7, {5, 4, 3, 2, 6, 7, 8}}, {5, {5, 4, 3, 6, 7}}, {1, {1}}};
    }
  } else {
    switch (kind) {
      case Kind::Forward: return {{1, {3}}, {2, {5, 3}}, {2, {5, 3}}, {2, {1, 3}}};
      case Kind::Backward: return {{1, {7}}, {2, {5, 7}}, {2, {5, 7}}, {2, {1, 7}}};
      default: return {{2, {3, 7}}, {3, {5, 3, 7}}, {3, {5, 3, 7}}, {3, {1, 3, 7}}};
    }
  }
}

struct Cand {
  int32_t value;
  int code;
};

// `a` when `first`, else `b`. Which neighbour offers the best candidate
// depends on the data alone: a mask, not a branch the flood would
// mispredict.
inline int pickCode(bool first, int a, int b) { return b ^ ((a ^ b) & -static_cast<int>(first)); }

// A visit's outcome before the step: the new key and the code of the
// winning neighbour. Keys are never negative, so they go unsigned here,
// where a key may pass the largest one by a step's cost without wrapping.
struct Pick {
  uint32_t key;
  int code;
};

inline int32_t saturated(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// key + c for a key of at most INT32_MAX and a constant 0 <= c, saturated.
// Keys come near the top only along very long unreached runs, so the test
// is a branch the flood predicts, which keeps it off the sweep's chain of
// dependent keys (a conditional move would sit on it).
template <int Cost>
inline int32_t plus(int32_t key) {
  if constexpr (Cost == 0) {
    return key;
  } else {
    if (__builtin_expect(key > INT32_MAX - Cost, 0)) return INT32_MAX;
    return key + Cost;
  }
}

// Bytes that a neighbouring stripe's thread may store to in the same phase.
inline void raise(uint8_t* byte) { __atomic_store_n(byte, uint8_t{1}, __ATOMIC_RELAXED); }

// One row y of the image with its neighbour rows. A kernel builds one on its
// own stack for every row and keeps every pointer, cost and the width in
// it: label, pending and direction bytes are written through char-sized
// pointers, which would otherwise force the compiler to reload each field
// from the shared Flood after every store. Without Sat every key is known
// to lie far enough below the largest one that no candidate can pass it,
// and the candidates go unsaturated.
template <class L, Conn C, bool Sat = true>
class Row {
 public:
  PXL_ALWAYS_INLINE inline Row(const Flood<L>& f, int y)
      : off_(f.offsets), flags_(f.rowFlags), y_(y), w_(f.width) {
    const ptrdiff_t s = f.stride;
    for (int i = 0; i < 3; ++i) {
      const int r = y - 1 + i;
      // Row y itself is always inside the image.
      k_[i] = (i == 1 || (r >= 0 && r < f.height)) ? f.keys + s * r : nullptr;
      p_[i] = f.pending + s * r;  // guard rows exist for -1 and height
    }
    m_ = f.marker + f.mStep * y;
    d_ = f.dir + s * y;
    src_ = f.src + static_cast<ptrdiff_t>(f.srcStep) * y;
  }

  PXL_ALWAYS_INLINE inline void load() {
    // Row y itself is always inside the image; only its neighbours may be
    // missing. NOLINTBEGIN(clang-analyzer-core.NullDereference)
    int32_t* k = k_[1];
    for (int x = 0; x < w_; ++x) {
      if (m_[x] != 0) {
        k[x] = static_cast<int32_t>(src_[x]) << 23;
        d_[x] = 0;
      } else {
        k[x] = kUnreached;
      }
    }
    // NOLINTEND(clang-analyzer-core.NullDereference)
  }

  // Label from the left along the row, then improvements from the right.
  PXL_ALWAYS_INLINE inline void start() {
    load();
    int32_t* k = k_[1];
    const int64_t step = side() + 1;
    for (int x = 1; x < w_; ++x) {
      if (d_[x] == 0) continue;
      m_[x] = m_[x - 1];
      k[x] = std::max(level(x), saturated(k[x - 1] + step));
      d_[x] = 5;
    }
    for (int x = w_ - 2; x >= 0; --x) {
      if (d_[x] == 0) continue;
      const int32_t c = std::max(level(x), saturated(k[x + 1] + step));
      if (c < k[x]) {
        m_[x] = m_[x + 1];
        k[x] = c;
        d_[x] = 1;
      }
    }
  }

  // The two sweeps; true when a RELAX step changed a pixel. The plan is a
  // compile-time constant, so every candidate list unrolls.
  // With Loads the row is loaded from the markers inside the first sweep,
  // pixel by pixel just before its visit: that sweep reads only pixels of
  // the row left of the one it visits, so the result is that of a load
  // before the sweeps, without the extra pass.
  template <Role R, Kind K, Step L2R, Step R2L, bool PendingOnly, bool Loads = false>
  PXL_ALWAYS_INLINE inline bool sweep() {
    static_assert(R2L != Step::Assign && R2L != Step::AssignClear,
                  "a side neighbour alone may offer a key past the largest one");
    bool changed = false;
    const int w = w_;
    // NOLINTBEGIN(clang-analyzer-core.NullDereference): row y itself is
    // always inside the image; only its neighbours may be missing.
    int32_t* const k = k_[1];
    auto visited = [&](int x) { return PendingOnly ? p_[1][x] != 0 : d_[x] != 0; };
    auto enters = [&](int x) {
      if constexpr (Loads) {
        if (m_[x] != 0) {
          k[x] = level(x);
          d_[x] = 0;
          return false;
        }
        k[x] = kUnreached;
      }
      return visited(x);
    };
    // The key the previous visit left at its pixel, the side candidate of
    // the next one. A full sweep carries it from visit to visit, so the key
    // just written never goes through memory on its way to the next pixel;
    // a pending-only sweep visits pixels far apart and reads it.
    uint32_t side = 0;
    // A pending-only sweep leaves no pixel of the row pending after its
    // first part but the left neighbours of the pixels that part changed:
    // the second part starts at the rightmost of them, or not at all.
    int reach = -1;
    if (enters(0)) {
      changed |= apply<L2R, 0>(0, pick<R, K, 0>(0, 0), side);
    } else {
      side = static_cast<uint32_t>(k[0]);
    }
    if constexpr (PendingOnly) {
      for (int x = nextPending(1, w - 1); x < w - 1; x = nextPending(x + 1, w - 1)) {
        const bool c = apply<L2R, 1>(x, pick<R, K, 1>(x, static_cast<uint32_t>(k[x - 1])), side);
        changed |= c;
        reach = c ? x - 1 : reach;
      }
    } else if constexpr (C != Conn::FastMarching && planFor<C>(R, K).mid.n >= 3) {
      // Every pixel is visited: the rests of a block of the row are found
      // first, away from the chain of keys that the sweep writes and reads.
      constexpr int kBlock = 32;
      Cand rest[kBlock];
      for (int x0 = 1; x0 < w - 1; x0 += kBlock) {
        const int n = std::min(kBlock, w - 1 - x0);
        for (int i = 0; i < n; ++i) rest[i] = restOf<R, K, 1>(x0 + i);
        for (int i = 0; i < n; ++i) {
          const int x = x0 + i;
          if (enters(x)) {
            changed |= apply<L2R, 1>(x, withHead<R, K, 1>(x, rest[i], side), side);
          } else {
            side = static_cast<uint32_t>(k[x]);
          }
        }
      }
    } else {
      for (int x = 1; x < w - 1; ++x) {
        if (enters(x)) {
          changed |= apply<L2R, 1>(x, pick<R, K, 1>(x, side), side);
        } else {
          side = static_cast<uint32_t>(k[x]);
        }
      }
    }
    if (w >= 2) {
      if (enters(w - 1)) {
        if (apply<L2R, 2>(
                w - 1, pick<R, K, 2>(w - 1, PendingOnly ? static_cast<uint32_t>(k[w - 2]) : side),
                side)) {
          changed = true;
          reach = w - 2;
        }
      } else {
        side = static_cast<uint32_t>(k[w - 1]);
      }
    }
    if constexpr (PendingOnly) {
      for (int x = prevPending(reach); x >= 0; x = prevPending(x - 1))
        changed |= apply<R2L, 3>(x, pick<R, K, 3>(x, static_cast<uint32_t>(k[x + 1])), side);
    } else {
      for (int x = w - 2; x >= 0; --x) {
        if (visited(x)) {
          changed |= apply<R2L, 3>(x, pick<R, K, 3>(x, side), side);
        } else {
          side = static_cast<uint32_t>(k[x]);
        }
      }
    }
    // NOLINTEND(clang-analyzer-core.NullDereference)
    return changed;
  }

  // Row end of the counting kernels.
  PXL_ALWAYS_INLINE inline void finish(bool changed, int32_t& count) {
    if (changed) {
      raise(flags_ + y_ - 1);
      raise(flags_ + y_ + 1);
      ++count;
    }
    __atomic_store_n(flags_ + y_, uint8_t{0}, __ATOMIC_RELAXED);
  }

 private:
  // The first pending pixel in x .. end-1, or end. The byte at x may have
  // been stored a moment ago (x-1 changed), so it is read alone: a block
  // load over a fresh byte store would wait for the store. The rest of the
  // row goes 16 bytes at a time, reading only bytes of the row.
  PXL_ALWAYS_INLINE inline int nextPending(int x, int end) const {
    const uint8_t* p = p_[1];
    if (x >= end || p[x] != 0) return x;
    for (++x; x + 16 <= end; x += 16) {
      const unsigned zero = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(loadBytes(p + x), _mm_setzero_si128())));
      if (zero != 0xFFFF) return x + __builtin_ctz(~zero);
    }
    while (x < end && p[x] == 0) ++x;
    return x;
  }

  // The last pending pixel in 0 .. x, or -1: nextPending's mirror.
  PXL_ALWAYS_INLINE inline int prevPending(int x) const {
    const uint8_t* p = p_[1];
    if (x < 0 || p[x] != 0) return x;
    for (--x; x >= 15; x -= 16) {
      const unsigned zero = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(loadBytes(p + x - 15), _mm_setzero_si128())));
      if (zero != 0xFFFF) return x - 15 + (31 - __builtin_clz(~zero & 0xFFFF));
    }
    while (x >= 0 && p[x] == 0) --x;
    return x;
  }

  PXL_ALWAYS_INLINE inline int32_t level(int x) const {
    return static_cast<int32_t>(src_[x]) << 23;
  }
  PXL_ALWAYS_INLINE inline uint32_t ulevel(int x) const {
    return static_cast<uint32_t>(src_[x]) << 23;
  }

  // Step costs by cost model, as constants: a zero cost needs no
  // saturation at all.
  static constexpr int side() {
    if constexpr (C == Conn::EightWeighted) return 10;
    if constexpr (C == Conn::FastMarching) return 63;
    return 0;
  }

  static constexpr int cost(int code) {
    if constexpr (C == Conn::EightWeighted) return (code & 1) ? 10 : 14;
    return side();
  }

  PXL_ALWAYS_INLINE inline Cand cand(int code, int x) const {
    // A row's role leaves out the candidates above the first row and below
    // the last, so a missing neighbour row is never read.
    const int32_t key =
        k_[1 + kDy[code]][x + kDx[code]];  // NOLINT(clang-analyzer-core.NullDereference)
    constexpr int kSide = cost(1), kDiag = cost(2);
    if constexpr (!Sat) return {key + ((code & 1) ? kSide : kDiag), code};
    return {(code & 1) ? plus<kSide>(key) : plus<kDiag>(key), code};
  }

  // p is the candidate tried first; it keeps equal values.
  PXL_ALWAYS_INLINE inline Cand merge(Cand p, Cand q) const {
    const int32_t lo = std::min(p.value, q.value);
    // Both keys lie in 0 .. INT32_MAX, so their difference fits.
    const auto d = static_cast<uint32_t>(std::max(p.value, q.value) - lo);
    // The table ends in zeros, so differences past the step read its last
    // entry instead of taking a branch that the flood cannot predict.
    static_assert(side() == 63);
    return {lo - kFmmSub[std::min<uint32_t>(d, 63)], pickCode(q.value < p.value, q.code, p.code)};
  }

  template <Role R, Kind K, int Which>
  static constexpr List listOf() {
    constexpr Plan plan = planFor<C>(R, K);
    return Which == 0 ? plan.x0 : Which == 1 ? plan.mid : Which == 2 ? plan.last : plan.r2l;
  }

  // The new key and the code of the best of list `Which` of the plan: 0
  // column 0, 1 the middle, 2 the last column, 3 the right-to-left sweep.
  // Every list but column 0's starts with the side neighbour, whose key
  // is `sideKey`.
  template <Role R, Kind K, int Which>
  PXL_ALWAYS_INLINE inline Pick pick(int x, uint32_t sideKey) const {
    constexpr List Lst = listOf<R, K, Which>();
    if constexpr (Which == 0) {
      if constexpr (C == Conn::FastMarching) {
        Cand best = cand(Lst.code[0], x);
        for (int i = 1; i < Lst.n; ++i) best = merge(best, cand(Lst.code[i], x));
        return {static_cast<uint32_t>(newKey(x, best.value)), best.code};
      } else {
        const Cand rest = restOf<R, K, Which>(x, 0);
        return {static_cast<uint32_t>(newKey(x, rest.value)), rest.code};
      }
    } else if constexpr (C == Conn::FastMarching) {
      if constexpr (Lst.n == 2) {
        // Away from the largest key the side candidate needs no
        // saturation, and neither does the merged key: the chain from the
        // side key is an add, the difference, the table and the level.
        const Cand v = cand(Lst.code[1], x);
        static_assert(side() + 1 <= kTopMargin);
        if (!Sat || __builtin_expect(sideKey <= uint32_t{INT32_MAX - kTopMargin}, 1)) {
          const uint32_t a = sideKey + side(), b = static_cast<uint32_t>(v.value);
          // Both lie below 2^31: the difference that does not wrap is the
          // smaller one.
          const uint32_t d = std::min(a - b, b - a);
          const uint32_t lo = std::min(a, b);
          const auto key = lo + 1 - static_cast<uint32_t>(kFmmSub[std::min(d, 63u)]);
          return {std::max(ulevel(x), key), pickCode(b < a, v.code, Lst.code[0])};
        }
        const Cand best = merge({plus<side()>(static_cast<int32_t>(sideKey)), Lst.code[0]}, v);
        return {static_cast<uint32_t>(newKey(x, best.value)), best.code};
      }
      Cand best = {plus<side()>(static_cast<int32_t>(sideKey)), Lst.code[0]};
      for (int i = 1; i < Lst.n; ++i) best = merge(best, cand(Lst.code[i], x));
      return {static_cast<uint32_t>(newKey(x, best.value)), best.code};
    } else if constexpr (Lst.n == 1) {
      // The key may pass the largest one here: it only ever meets a
      // comparison with the pixel's own key, which is never past it.
      return {std::max(ulevel(x), sideKey + (side() + 1)), Lst.code[0]};
    } else {
      return withHead<R, K, Which>(x, restOf<R, K, Which>(x), sideKey);
    }
  }

  // The best of a list's candidates from `from` on (after the head, unless
  // the list has no side neighbour): all of them lie in the neighbour rows,
  // which the row's sweeps never write.
  template <Role R, Kind K, int Which>
  PXL_ALWAYS_INLINE inline Cand restOf(int x, int from = 1) const {
    constexpr List Lst = listOf<R, K, Which>();
    Cand rest = cand(Lst.code[from], x);
    for (int i = from + 1; i < Lst.n; ++i) {
      const Cand c = cand(Lst.code[i], x);
      rest = {std::min(c.value, rest.value), pickCode(c.value < rest.value, c.code, rest.code)};
    }
    return rest;
  }

  // The new key and the code of the best of the side neighbour and the
  // rest. The new key grows with the candidate, so the key of the best is
  // the smaller of the two keys: the rest's key is made before the side
  // key is known, which then meets one add, one max and one min. The rest's
  // key is never past the largest key, so the side's needs no saturation
  // on that path; the code still compares saturated candidates, so equal
  // ones keep going to the side neighbour.
  template <Role R, Kind K, int Which>
  PXL_ALWAYS_INLINE inline Pick withHead(int x, Cand rest, uint32_t sideKey) const {
    constexpr List Lst = listOf<R, K, Which>();
    constexpr uint32_t kCost = cost(Lst.code[0]);
    const uint32_t head = sideKey + kCost;
    const uint32_t key =
        std::min(std::max(ulevel(x), head + 1), static_cast<uint32_t>(newKey(x, rest.value)));
    const bool restWins =
        static_cast<uint32_t>(rest.value) < (Sat ? std::min<uint32_t>(head, INT32_MAX) : head);
    return {key, pickCode(restWins, rest.code, Lst.code[0])};
  }

  // The key a pixel takes from a best candidate of this value.
  PXL_ALWAYS_INLINE inline int32_t newKey(int x, int32_t value) const {
    return std::max(level(x), Sat ? plus<1>(value) : value + 1);
  }

  PXL_ALWAYS_INLINE inline void take(int x, int code, int32_t key) {
    m_[x] = m_[x + off_[code]];
    k_[1][x] = key;
    d_[x] = static_cast<uint8_t>(code);
  }

  // c carries the new key and the code of the best candidate; Which names
  // the sweep part as in pick, and tells markAround which bounds of the row
  // x may touch. `after` receives the key the pixel is left with.
  template <Step S, int Which>
  PXL_ALWAYS_INLINE inline bool apply(int x, Pick c, uint32_t& after) {
    const uint32_t key = c.key;
    if constexpr (S == Step::Assign || S == Step::AssignClear) {
      take(x, c.code, static_cast<int32_t>(key));
      if (S == Step::AssignClear) p_[1][x] = 0;
      after = key;
      return false;
    }
    const auto old = static_cast<uint32_t>(k_[1][x]);
    if (key < old) {
      take(x, c.code, static_cast<int32_t>(key));
      after = key;
      if constexpr (S == Step::Try) return false;
    } else {
      after = old;
      if constexpr (S == Step::Try) return false;
      const L label = m_[x + off_[d_[x]]];
      if (label == m_[x]) {
        p_[1][x] = 0;
        return false;
      }
      m_[x] = label;
    }
    markAround<Which>(x);
    return true;
  }

  // Column 0's first visit has no left neighbour; the middle columns have
  // both; the last column no right one; the second sweep (w-2 .. 0) always
  // has a right one.
  template <int Which>
  PXL_ALWAYS_INLINE inline void markAround(int x) {
    const bool left = Which == 1 || Which == 2 || (Which == 3 && x > 0);
    const bool right = Which == 1 || Which == 3 || (Which == 0 && x < w_ - 1);
    if (left) p_[1][x - 1] = 1;
    if (right) p_[1][x + 1] = 1;
    raise(p_[0] + x);
    raise(p_[2] + x);
    if constexpr (eightConnected(C)) {
      if (left) {
        raise(p_[0] + x - 1);
        raise(p_[2] + x - 1);
      }
      if (right) {
        raise(p_[0] + x + 1);
        raise(p_[2] + x + 1);
      }
    }
    p_[1][x] = 0;
  }

  int32_t* k_[3];
  uint8_t* p_[3];
  L* m_;
  uint8_t* d_;
  const uint8_t* src_;
  const ptrdiff_t* off_;
  uint8_t* flags_;
  int y_, w_;
};

// Rows of a run in their order; one-row runs follow `forward`.
template <Kind K>
using KindTag = std::integral_constant<Kind, K>;

template <class Fn>
void forRun(int from, int to, bool forward, Fn&& fn) {
  if (forward) {
    for (int y = from; y <= to; ++y) fn(y, KindTag<Kind::Forward>{});
  } else {
    for (int y = from; y >= to; --y) fn(y, KindTag<Kind::Backward>{});
  }
}

inline bool runForward(int from, int to, int direction) {
  return from < to || (from == to && direction >= 1);
}

}  // namespace

template <class L, Conn C>
void Kernels<L, C>::rowStart(const Flood<L>& f, int row) {
  Row<L, C> r(f, row);
  r.start();
}

template <class L, Conn C>
void Kernels<L, C>::first(const Flood<L>& f, int rowFrom, int rowTo) {
  forRun(rowFrom, rowTo, rowFrom <= rowTo, [&](int y, auto kind) {
    Row<L, C> r(f, y);
    r.template sweep<Role::First, decltype(kind)::value, Step::Assign, Step::Try, false, true>();
  });
}

// Set visits every pixel but the seeds of every row; Check only the
// pending pixels of the rows whose flag is raised.
template <class L, Conn C>
template <bool Check, bool Sat>
void Kernels<L, C>::relaxRun(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                             int32_t* counter) {
  constexpr Role R = Check ? Role::Check : Role::Set;
  int32_t count = *counter;
  forRun(rowFrom, rowTo, runForward(rowFrom, rowTo, direction), [&](int y, auto kind) {
    if (Check && f.rowFlags[y] == 0) return;
    Row<L, C, Sat> r(f, y);
    r.finish(r.template sweep<R, decltype(kind)::value, Step::Relax, Step::Relax, Check>(), count);
  });
  *counter = count;
}

template <class L, Conn C>
template <bool Check>
void Kernels<L, C>::relax(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                          int32_t* counter) {
  if (f.nearTop) {
    relaxRun<Check, true>(f, rowFrom, rowTo, direction, counter);
  } else {
    relaxRun<Check, false>(f, rowFrom, rowTo, direction, counter);
  }
}

template <class L, Conn C>
void Kernels<L, C>::set(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                        int32_t* counter) {
  relax<false>(f, rowFrom, rowTo, direction, counter);
}

template <class L, Conn C>
void Kernels<L, C>::check(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                          int32_t* counter) {
  relax<true>(f, rowFrom, rowTo, direction, counter);
}

template <class L, Conn C>
void Kernels<L, C>::allSet(const Flood<L>& f, int row, int32_t* counter) {
  Row<L, C> r(f, row);
  r.load();
  if (row == 0) {
    r.template sweep<Role::First, Kind::Backward, Step::Assign, Step::Try, false>();
    return;
  }
  if (row == f.height - 1) {
    r.template sweep<Role::First, Kind::Forward, Step::Assign, Step::Try, false>();
    return;
  }
  int32_t count = *counter;
  r.finish(r.template sweep<Role::Set, Kind::Interior, Step::AssignClear, Step::Relax, false>(),
           count);
  *counter = count;
}

template <class L, Conn C>
void Kernels<L, C>::allCheck(const Flood<L>& f, int row, int32_t* counter) {
  if (f.rowFlags[row] == 0) return;
  Row<L, C> r(f, row);
  int32_t count = *counter;
  bool changed;
  if (row == 0) {
    changed = r.template sweep<Role::Check, Kind::Backward, Step::Relax, Step::Relax, true>();
  } else if (row == f.height - 1) {
    changed = r.template sweep<Role::Check, Kind::Forward, Step::Relax, Step::Relax, true>();
  } else {
    changed = r.template sweep<Role::Check, Kind::Interior, Step::Relax, Step::Relax, true>();
  }
  r.finish(changed, count);
  *counter = count;
}
}  // namespace pxl::ws
