// Row kernels of the iterative watershed. A row is treated in two sweeps:
// column 0, columns 1 .. w-2, column w-1 left to right, then columns w-2 .. 0
// right to left; each visited pixel takes the best of a short, ordered list
// of neighbour candidates (the 4- and 8-connected sets keep the strictly
// smallest, the fast-marching set merges them with an eikonal correction).
// Keys saturate at INT32_MAX, so long runs of unreached pixels never wrap
// into small keys and the relaxation keeps its order.
#include "segmentation/watershed/watershed_flood.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace pxl::ws {

// Nearest integer to 64 - (d + sqrt(8192 - d^2)) / 2.
const int32_t kFmmSub[64] = {19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12,
                             11, 11, 11, 10, 10, 9,  9,  9,  8,  8,  8,  7,  7,  7,  6,  6,
                             6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,  2,  2,  2,  2,
                             2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};

void fillOffsets(ptrdiff_t (&offsets)[10], ptrdiff_t ms) {
  const ptrdiff_t table[10] = {0, 1, -ms + 1, -ms, -ms - 1, -1, ms - 1, ms, ms + 1, 0};
  std::copy(table, table + 10, offsets);
}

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
  } else if constexpr (C == Conn::Eight) {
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

inline int32_t saturated(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// Bytes that a neighbouring stripe's thread may store to in the same phase.
inline void raise(uint8_t* byte) { __atomic_store_n(byte, uint8_t{1}, __ATOMIC_RELAXED); }

// The per-pixel steps are inlined into the sweeps, where the candidate
// lists are constants.
#define PXL_WS_INLINE [[gnu::always_inline]] inline

// One row y of the image with its neighbour rows.
template <class L, Conn C>
class Row {
 public:
  Row(const Flood<L>& f, int y) : f_(f), y_(y), w_(f.width) {
    const ptrdiff_t s = f.stride;
    for (int i = 0; i < 3; ++i) {
      const int r = y - 1 + i;
      k_[i] = (r >= 0 && r < f.height) ? f.keys + s * r : nullptr;
      p_[i] = f.pending + s * r;  // guard rows exist for -1 and height
    }
    m_ = f.marker + f.mStep * y;
    d_ = f.dir + s * y;
    src_ = f.src + static_cast<ptrdiff_t>(f.srcStep) * y;
  }

  void load() {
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
  void start() {
    load();
    int32_t* k = k_[1];
    const int64_t step = f_.sideCost + 1;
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
  template <Role R, Kind K, Step L2R, Step R2L, bool PendingOnly>
  bool sweep() {
    bool changed = false;
    const int w = w_;
    auto visited = [&](int x) { return PendingOnly ? p_[1][x] != 0 : d_[x] != 0; };
    if (visited(0)) changed |= apply<L2R>(0, pick<R, K, 0>(0));
    for (int x = 1; x < w - 1; ++x)
      if (visited(x)) changed |= apply<L2R>(x, pick<R, K, 1>(x));
    if (w >= 2 && visited(w - 1)) changed |= apply<L2R>(w - 1, pick<R, K, 2>(w - 1));
    for (int x = w - 2; x >= 0; --x)
      if (visited(x)) changed |= apply<R2L>(x, pick<R, K, 3>(x));
    return changed;
  }

  // Row end of the counting kernels.
  void finish(bool changed, int32_t& count) {
    uint8_t* flags = f_.rowFlags;
    if (changed) {
      raise(flags + y_ - 1);
      raise(flags + y_ + 1);
      ++count;
    }
    __atomic_store_n(flags + y_, uint8_t{0}, __ATOMIC_RELAXED);
  }

 private:
  PXL_WS_INLINE int32_t level(int x) const { return static_cast<int32_t>(src_[x]) << 23; }

  PXL_WS_INLINE int cost(int code) const { return (code & 1) ? f_.sideCost : f_.diagCost; }

  PXL_WS_INLINE Cand cand(int code, int x) const {
    // A row's role leaves out the candidates above the first row and below
    // the last, so a missing neighbour row is never read.
    const int32_t key =
        k_[1 + kDy[code]][x + kDx[code]];  // NOLINT(clang-analyzer-core.NullDereference)
    return {saturated(static_cast<int64_t>(key) + cost(code)), code};
  }

  // p is the candidate tried first; it keeps equal values.
  PXL_WS_INLINE Cand merge(Cand p, Cand q) const {
    Cand lo = q.value < p.value ? q : p;
    const int64_t d = static_cast<int64_t>(q.value < p.value ? p.value : q.value) - lo.value;
    if (d <= f_.sideCost) lo.value -= kFmmSub[d];
    return lo;
  }

  // List `Which` of the plan: 0 column 0, 1 the middle, 2 the last column,
  // 3 the right-to-left sweep.
  template <Role R, Kind K, int Which>
  PXL_WS_INLINE Cand pick(int x) const {
    constexpr Plan plan = planFor<C>(R, K);
    constexpr List Lst = Which == 0   ? plan.x0
                         : Which == 1 ? plan.mid
                         : Which == 2 ? plan.last
                                      : plan.r2l;
    Cand best = cand(Lst.code[0], x);
    for (int i = 1; i < Lst.n; ++i) {
      const Cand c = cand(Lst.code[i], x);
      if constexpr (C == Conn::FastMarching) {
        best = merge(best, c);
      } else if (c.value < best.value) {
        best = c;
      }
    }
    return best;
  }

  PXL_WS_INLINE void take(int x, Cand c, int32_t key) {
    m_[x] = m_[x + f_.offsets[c.code]];
    k_[1][x] = key;
    d_[x] = static_cast<uint8_t>(c.code);
  }

  template <Step S>
  PXL_WS_INLINE bool apply(int x, Cand c) {
    const int32_t key = std::max(level(x), saturated(static_cast<int64_t>(c.value) + 1));
    switch (S) {
      case Step::Assign: take(x, c, key); return false;
      case Step::AssignClear:
        take(x, c, key);
        p_[1][x] = 0;
        return false;
      case Step::Try:
        if (key < k_[1][x]) take(x, c, key);
        return false;
      case Step::Relax: break;
    }
    if (key < k_[1][x]) {
      take(x, c, key);
    } else {
      const L label = m_[x + f_.offsets[d_[x]]];
      if (label == m_[x]) {
        p_[1][x] = 0;
        return false;
      }
      m_[x] = label;
    }
    markAround(x);
    return true;
  }

  PXL_WS_INLINE void markAround(int x) {
    const int w = w_;
    if (x > 0) p_[1][x - 1] = 1;
    if (x < w - 1) p_[1][x + 1] = 1;
    raise(p_[0] + x);
    raise(p_[2] + x);
    if constexpr (C == Conn::Eight) {
      if (x > 0) {
        raise(p_[0] + x - 1);
        raise(p_[2] + x - 1);
      }
      if (x < w - 1) {
        raise(p_[0] + x + 1);
        raise(p_[2] + x + 1);
      }
    }
    p_[1][x] = 0;
  }

  const Flood<L>& f_;
  int y_, w_;
  int32_t* k_[3];
  uint8_t* p_[3];
  L* m_;
  uint8_t* d_;
  const uint8_t* src_;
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
  Row<L, C>(f, row).start();
}

template <class L, Conn C>
void Kernels<L, C>::first(const Flood<L>& f, int rowFrom, int rowTo) {
  forRun(rowFrom, rowTo, rowFrom <= rowTo, [&](int y, auto kind) {
    Row<L, C> r(f, y);
    r.load();
    r.template sweep<Role::First, decltype(kind)::value, Step::Assign, Step::Try, false>();
  });
}

template <class L, Conn C>
void Kernels<L, C>::set(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                        int32_t* counter) {
  int32_t count = *counter;
  forRun(rowFrom, rowTo, runForward(rowFrom, rowTo, direction), [&](int y, auto kind) {
    Row<L, C> r(f, y);
    r.finish(r.template sweep<Role::Set, decltype(kind)::value, Step::Relax, Step::Relax, false>(),
             count);
  });
  *counter = count;
}

template <class L, Conn C>
void Kernels<L, C>::check(const Flood<L>& f, int rowFrom, int rowTo, int direction,
                          int32_t* counter) {
  int32_t count = *counter;
  forRun(rowFrom, rowTo, runForward(rowFrom, rowTo, direction), [&](int y, auto kind) {
    if (f.rowFlags[y] == 0) return;
    Row<L, C> r(f, y);
    r.finish(r.template sweep<Role::Check, decltype(kind)::value, Step::Relax, Step::Relax, true>(),
             count);
  });
  *counter = count;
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

#undef PXL_WS_INLINE

template struct Kernels<uint8_t, Conn::Four>;
template struct Kernels<uint8_t, Conn::Eight>;
template struct Kernels<uint8_t, Conn::FastMarching>;
template struct Kernels<uint16_t, Conn::Four>;
template struct Kernels<uint16_t, Conn::Eight>;
template struct Kernels<uint16_t, Conn::FastMarching>;

}  // namespace pxl::ws
