// Plain scalar models of the watershed family, written from the behaviour's
// description rather than from the kernels: whole images in vectors, keys in
// 64 bits clamped to the largest 32-bit value, candidate lists spelt as
// neighbour names. The iterative model also plays the striped road phase by
// phase (within a phase the stripes touch disjoint rows, so playing the
// threads one after the other gives the team's result).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace pxltest::wsref {

// ---- Iterative flooding -----------------------------------------------------

struct Iterative {
  enum Conn { Four, Eight, FM };
  int w, h;
  Conn conn;
  // Extra cost of an axis step and a diagonal step. Both stay 0 for norms that set none, and every
  // step costs one more on top.
  int64_t side = 0, diag = 0;
  std::vector<int> level;     // source grey levels
  std::vector<uint32_t> lab;  // labels
  // The flooding key holds the grey level in bits 23 and up and the path cost below, so a lower
  // pass level wins over a shorter path.
  std::vector<int64_t> key;
  // Where the label came from: 0 for a seed, 1 to 8 for a neighbour counted from E anticlockwise
  // to SE, 9 for a pixel not yet assigned.
  std::vector<int> dir;
  // The spare row at each end lets mark() write above row 0 and below row h - 1 without a test.
  std::vector<int> pend;  // (h + 2) rows, image row y at y + 1
  std::vector<int> flag;  // rows -1 .. h at index y + 1
  static constexpr int64_t kMax = 2147483647;
  // This lies above 255 << 23, the key of the highest 8-bit level, and below kMax, so a reached
  // pixel normally beats an unreached one.
  static constexpr int64_t kUnreached = 0x7FC00000;

  Iterative(int width, int height, int norm, const std::vector<int>& levels,
            const std::vector<uint32_t>& seeds)
      : w(width),
        h(height),
        level(levels),
        lab(seeds),
        key(size_t(width) * height, 0),
        dir(size_t(width) * height, 9),
        pend(size_t(width) * (height + 2), 0),
        flag(height + 2, 1) {
    // A one-column image has no diagonal neighbours, so it is forced to Four whatever the norm.
    if (w == 1 || norm == 1)
      conn = Four;
    else if (norm == 3) {
      conn = FM;
      side = 63;
    } else {
      conn = Eight;
      if (norm == 2) {
        side = 10;
        diag = 14;
      }
    }
  }

  size_t at(int x, int y) const { return size_t(y) * w + x; }
  int& P(int x, int y) { return pend[size_t(y + 1) * w + x]; }
  int64_t lk(int x, int y) const { return int64_t(level[at(x, y)]) << 23; }

  struct Cand {
    int64_t v;
    int dx, dy, code;
  };

  // There is no bounds check here: the plan's lists must name only neighbours that exist for the
  // column and row. An unknown name aborts.
  Cand cand(const std::string& name, int x, int y) const {
    static const char* names[] = {"", "E", "NE", "N", "NW", "W", "SW", "S", "SE"};
    static const int dxs[] = {0, 1, 1, 0, -1, -1, -1, 0, 1}, dys[] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
    for (int c = 1; c <= 8; ++c)
      if (name == names[c]) {
        // Odd codes are the axis neighbours and pay side, even codes are the diagonals and pay
        // diag.
        const int64_t cost = c % 2 ? side : diag;
        return {std::min(kMax, key[at(x + dxs[c], y + dys[c])] + cost), dxs[c], dys[c], c};
      }
    std::abort();
  }

  // Candidates are folded from left to right, and only a strictly smaller one replaces the best,
  // so the order of names in a list decides ties and must be kept.
  Cand combine(const std::string& list, int x, int y) const {
    std::istringstream in(list);
    std::string n;
    in >> n;
    Cand best = cand(n, x, y);
    while (in >> n) {
      Cand c = cand(n, x, y);
      if (conn == FM) {
        const Cand lo = c.v < best.v ? c : best;
        // Two close candidates support each other: the smaller keeps its direction but is lowered
        // by the table entry for their difference. Two candidates of 100 give 100 - 19 = 81, and
        // that lowered value meets the next name. The test against side, 63, keeps d inside the 64
        // entries.
        const int64_t d = std::max(c.v, best.v) - lo.v;
        best = lo;
        if (d <= side) {
          static const int sub[64] = {
              19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12, 11, 11, 11, 10, 10, 9,
              9,  9,  8,  8,  8,  7,  7,  7,  6,  6,  6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,
              2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};
          best.v -= sub[d];
        }
      } else if (c.v < best.v) {
        best = c;
      }
    }
    return best;
  }

  // The row's plan: candidate lists for column 0, 1..w-2, w-1 and the
  // right-to-left sweep. V names the neighbour row of a run.
  struct Plan {
    std::string c0, mid, last, back;
  };
  // Column 0 lists nothing to the west and the last column nothing to the east, which keeps cand()
  // inside the image. The back list has no use for the last column, as that sweep starts at w - 2.
  Plan plan(const std::string& kernel, char kind /* F above, B below, I both */) const {
    const std::string V = kind == 'F' ? "N" : "S";
    if (conn == Four) {
      if (kind == 'I') return {"N S", "W N S", "W N S", "E"};
      return {V, "W " + V, "W " + V, "E"};
    }
    if (conn == FM) {
      if (kind == 'I') return {"N S", "W N S", "W N S", "E N S"};
      return {V, "W " + V, "W " + V, "E " + V};
    }
    if (kind == 'I') return {"N S", "W NW N NE SW S SE", "W NW N SW S", "E"};
    const bool first = kernel == "First";
    if (kind == 'F') return {"N", "W NW N NE", "W NW N", first ? "E N" : "E"};
    // Check tries SE before S and SW while the other kernels try SW first, so equal keys can pick
    // a different neighbour and thus another label.
    return {"S", kernel == "Check" ? "W SE S SW" : "W SW S SE", "W SW S", first ? "E S" : "E"};
  }

  // Keys start at 0, which would look like a perfect neighbour, so a row has to be loaded before
  // any other row reads it. Unlabelled pixels keep direction 9 from the constructor.
  void load(int y) {
    for (int x = 0; x < w; ++x) {
      if (lab[at(x, y)] != 0) {
        key[at(x, y)] = lk(x, y);
        dir[at(x, y)] = 0;
      } else
        key[at(x, y)] = kUnreached;
    }
  }

  // Asks the neighbours to look again after a change. Columns are tested because x = -1 would land
  // in the row before, whereas rows have padding.
  void mark(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        if (conn != Eight && dx != 0 && dy != 0) continue;
        if (x + dx < 0 || x + dx >= w) continue;
        P(x + dx, y + dy) = 1;
      }
    P(x, y) = 0;
  }

  // A = assign, C = assign and clear pending, T = try, R = relax. Returns changed.
  bool step(char kind, int x, int y, const std::string& list) {
    const Cand c = combine(list, x, y);
    // The new key is the neighbour's key plus its cost and one step, but never below the pixel's
    // own level. With Four, a neighbour at 3 << 23 gives a level-2 pixel (3 << 23) + 1, while a
    // level-4 pixel gets 4 << 23.
    const int64_t nk = std::max(lk(x, y), std::min(kMax, c.v + 1));
    const size_t i = at(x, y);
    auto take = [&] {
      lab[i] = lab[at(x + c.dx, y + c.dy)];
      key[i] = nk;
      dir[i] = c.code;
    };
    // Assignment takes the best neighbour even if that one is still unreached, so a later sweep
    // has to improve such pixels.
    if (kind == 'A' || kind == 'C') {
      take();
      if (kind == 'C') P(x, y) = 0;
      return false;
    }
    if (kind == 'T') {
      if (nk < key[i]) take();
      return false;
    }
    // A seed's key is its own level and nk is never lower, so a seed is never overwritten here.
    if (nk < key[i])
      take();
    else {
      static const int dxs[] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0},
                       dys[] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};
      // Even without a better key, the neighbour the pixel was flooded from may have changed its
      // label since, and the pixel must follow it. Directions 0 and 9 point at the pixel itself,
      // so they report no change.
      const uint32_t via = lab[at(x + dxs[dir[i]], y + dys[dir[i]])];
      if (via == lab[i]) {
        P(x, y) = 0;
        return false;
      }
      lab[i] = via;
    }
    // Both a new key and a new label are news to the neighbours; only the quiet case above skips
    // this.
    mark(x, y);
    return true;
  }

  bool row(int y, const Plan& p, char l2r, char r2l, bool pendingOnly) {
    bool changed = false;
    // Tested at the moment of the visit, so a pixel marked earlier in the same sweep is still
    // handled in it. The unrestricted form skips seeds, which have direction 0.
    auto visit = [&](int x) { return pendingOnly ? P(x, y) != 0 : dir[at(x, y)] != 0; };
    if (visit(0)) changed |= step(l2r, 0, y, p.c0);
    for (int x = 1; x <= w - 2; ++x)
      if (visit(x)) changed |= step(l2r, x, y, p.mid);
    if (w >= 2 && visit(w - 1)) changed |= step(l2r, w - 1, y, p.last);
    for (int x = w - 2; x >= 0; --x)
      if (visit(x)) changed |= step(r2l, x, y, p.back);
    return changed;
  }

  // Flags are offset by one, so y and y + 2 wake the rows above and below, and y + 1 is the row
  // just finished. The counter grows by one per changed row, not per pixel.
  void rowEnd(int y, bool changed, int& counter) {
    if (changed) {
      flag[y] = 1;
      flag[y + 2] = 1;
      ++counter;
    }
    flag[y + 1] = 0;
  }

  // Floods a row from its own seeds alone, so it needs no other row to be loaded. With Four, level
  // 0 throughout and one seed at x = 0, the keys become 0, 1, 2, 3 and so on.
  void rowStart(int y) {
    load(y);
    for (int x = 1; x < w; ++x)
      if (dir[at(x, y)] != 0) {
        lab[at(x, y)] = lab[at(x - 1, y)];
        key[at(x, y)] = std::max(lk(x, y), std::min(kMax, key[at(x - 1, y)] + side + 1));
        dir[at(x, y)] = 5;
      }
    for (int x = w - 2; x >= 0; --x)
      if (dir[at(x, y)] != 0) {
        const int64_t c = std::max(lk(x, y), std::min(kMax, key[at(x + 1, y)] + side + 1));
        // The way back replaces a key only if strictly smaller, so a pixel midway between two
        // seeds keeps the label from the left.
        if (c < key[at(x, y)]) {
          lab[at(x, y)] = lab[at(x + 1, y)];
          key[at(x, y)] = c;
          dir[at(x, y)] = 1;
        }
      }
  }

  // First, Set and Check over a run; direction settles one-row runs.
  void run(const std::string& kernel, int from, int to, int direction, int& counter) {
    // For h = 2, serial() calls Set with from = to = 0 and direction -1, which makes row 0 read
    // the row below. Callers must pass a non-empty range, because from = 5 and to = 4 means a
    // backward run over both rows.
    const bool fwd = kernel == "First" ? from <= to : (from < to || (from == to && direction >= 1));
    for (int y = from; fwd ? y <= to : y >= to; y += fwd ? 1 : -1) {
      const Plan p = plan(kernel, fwd ? 'F' : 'B');
      if (kernel == "First") {
        // First reads just the row visited before it, so the row next to from must already be
        // loaded and flooded.
        load(y);
        row(y, p, 'A', 'T', false);
        continue;
      }
      if (kernel == "Check" && flag[y + 1] == 0) continue;
      // Set relaxes every non-seed pixel of the row, Check only the pending ones.
      rowEnd(y, row(y, p, 'R', 'R', kernel == "Check"), counter);
    }
  }

  // Joins two floods at a seam, so the rows on both sides must have been through First. At an
  // image edge only one side exists; the row is then flooded as in First, without counting or
  // touching the flags.
  void allSet(int y, int& counter) {
    load(y);
    if (y == 0 || y == h - 1) {
      row(y, plan("First", y == 0 ? 'B' : 'F'), 'A', 'T', false);
      return;
    }
    // The assigning sweep reports no change, so whether the neighbouring rows are flagged depends
    // on the relaxing sweep back.
    rowEnd(y, row(y, plan("Set", 'I'), 'C', 'R', false), counter);
  }

  void allCheck(int y, int& counter) {
    if (flag[y + 1] == 0) return;
    const char kind = y == 0 ? 'B' : y == h - 1 ? 'F' : 'I';
    rowEnd(y, row(y, plan("Check", kind), 'R', 'R', true), counter);
  }

  // First carries labels down and Set brings them up, leaving pending marks for the Check passes
  // to work off.
  void serial() {
    rowStart(0);
    if (h < 2) return;
    int changed = 1;
    run("First", 1, h - 1, 1, changed);
    run("Set", h - 2, 0, -1, changed);
    do {
      run("Check", 1, h - 1, 1, changed);
      // The counter is cleared between the two passes, so the loop ends when the upward pass
      // changes no row, whatever the downward pass did.
      changed = 0;
      run("Check", h - 2, 0, -1, changed);
    } while (changed != 0);
  }

  // The striped road for n stripes, every phase played thread by thread.
  void striped(int n) {
    std::vector<int> b(n + 1);
    // The step equals (h - 1) / n. For h = 17 and n = 4 it is 4, and the boundaries are rows 0, 4,
    // 8, 12 and 16.
    const float stepF = float(h - n - 1) / float(n) + 1.0f;
    for (int k = 0; k < n; ++k) b[k] = int(float(k) * stepF + 0.5f);
    b[n] = h - 1;
    auto anchorOf = [&](int t) -> int {
      // Even boundaries are anchors, where flooding starts, and odd ones are seams, where two
      // floods meet. With n = 4, stripes 0, 2 and 3 own the anchors b[0], b[2] and b[4]; stripe 3
      // gets the last because no stripe 4 exists.
      return t % 2 == 0 || (n % 2 == 0 && t == n - 1) ? b[t + t % 2] : -1;
    };
    auto seamOf = [&](int t) -> int { return t % 2 == 0 ? b[t + 1] : -1; };
    std::vector<int> cnt(n, 1);
    for (int t = 0; t < n; ++t)
      if (anchorOf(t) >= 0) rowStart(anchorOf(t));
    // Each stripe floods from its anchor towards its seam, leaving out both boundary rows. In the
    // example stripe 0 takes rows 1 to 3 and stripe 1 rows 7 down to 5.
    for (int t = 0; t < n; ++t) {
      if (t % 2 == 0)
        run("First", b[t] + 1, b[t + 1] - 1, 1, cnt[t]);
      else
        run("First", b[t + 1] - 1, b[t] + 1, 1, cnt[t]);
    }
    // Only now are the rows on both sides of a seam filled, so this cannot move before the First
    // phase.
    for (int t = 0; t < n; ++t)
      if (seamOf(t) >= 0) allSet(seamOf(t), cnt[t]);
    // The reverse way, from the seam back to the anchor, carries what crossed the seam into each
    // stripe.
    for (int t = 0; t < n; ++t) {
      if (t % 2 == 0)
        run("Set", b[t + 1] - 1, b[t] + 1, -1, cnt[t]);
      else
        run("Set", b[t] + 1, b[t + 1] - 1, 1, cnt[t]);
    }
    // Each round has two halves, anchors then outwards and seams then inwards. The counts restart
    // for each half, and the first half in which no row changes in any stripe ends the loop.
    for (;;) {
      for (int t = 0; t < n; ++t) {
        cnt[t] = 0;
        if (anchorOf(t) >= 0) allCheck(anchorOf(t), cnt[t]);
      }
      for (int t = 0; t < n; ++t) {
        if (t % 2 == 0)
          run("Check", b[t] + 1, b[t + 1] - 1, 1, cnt[t]);
        else
          run("Check", b[t + 1] - 1, b[t] + 1, -1, cnt[t]);
      }
      int sum = 0;
      for (int c : cnt) sum += c;
      if (sum == 0) break;
      for (int t = 0; t < n; ++t) {
        cnt[t] = 0;
        if (seamOf(t) >= 0) allCheck(seamOf(t), cnt[t]);
      }
      for (int t = 0; t < n; ++t) {
        if (t % 2 == 0)
          run("Check", b[t + 1] - 1, b[t] + 1, -1, cnt[t]);
        else
          run("Check", b[t] + 1, b[t + 1] - 1, 1, cnt[t]);
      }
      sum = 0;
      for (int c : cnt) sum += c;
      if (sum == 0) break;
    }
  }
};

// ---- Boundary marking --------------------------------------------------------

// Label-only marking of the whole image, serial.
template <class L>
void boundLabels(std::vector<L>& m, int w, int h, L val, bool eight) {
  if (w == 1) eight = false;
  auto other = [&](L n, L v) { return n != val && n != v; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Marking is done in place in raster order, and val never counts as another label, so a
      // border stays one pixel thick: 1 1 2 3 becomes 1 1 val 3.
      const L v = m[size_t(y) * w + x];
      bool hit = x > 0 && other(m[size_t(y) * w + x - 1], v);
      if (y > 0) {
        hit = hit || other(m[size_t(y - 1) * w + x], v);
        if (eight)
          hit = hit || (x > 0 && other(m[size_t(y - 1) * w + x - 1], v)) ||
                (x + 1 < w && other(m[size_t(y - 1) * w + x + 1], v));
      }
      if (hit) m[size_t(y) * w + x] = val;
    }
}

// Key-driven marking: the row-0 pass when fromY is 0, then the row pairs
// (y - 1, y) for y = max(fromY, 1) .. toY - 1.
template <class L>
void boundKeyRows(std::vector<L>& m, const std::vector<int32_t>& k, int w, L val, bool eight,
                  int fromY, int toY) {
  if (w == 1) eight = false;
  auto M = [&](int x, int y) -> L& { return m[size_t(y) * w + x]; };
  auto K = [&](int x, int y) { return k[size_t(y) * w + x]; };
  // The pixel with the larger key is marked, and the right one on a tie. After marking the right
  // one the scan jumps over it, as it no longer carries a label to compare.
  if (fromY == 0)
    for (int x = 0; x < w - 1;) {
      if (M(x, 0) != M(x + 1, 0)) {
        if (K(x, 0) <= K(x + 1, 0)) {
          M(x + 1, 0) = val;
          x += 2;
          continue;
        }
        M(x, 0) = val;
      }
      ++x;
    }
  for (int y = std::max(fromY, 1); y < toY; ++y) {
    int x = 0;
    while (x < w - 1) {
      // The pair with the row above comes first. If the current pixel is marked, its comparison
      // with the right neighbour is dropped. The row above may be changed too, so neighbouring row
      // pairs cannot be processed independently.
      if (M(x, y - 1) != val && M(x, y - 1) != M(x, y)) {
        if (K(x, y - 1) <= K(x, y)) {
          M(x, y) = val;
          ++x;
          continue;
        }
        M(x, y - 1) = val;
      }
      if (M(x, y) != M(x + 1, y)) {
        if (K(x, y) <= K(x + 1, y)) {
          M(x + 1, y) = val;
          // The skipped pixel is not compared with the row above either.
          x += 2;
        } else {
          M(x, y) = val;
          ++x;
        }
      } else {
        ++x;
      }
    }
    // The last column has no right neighbour and is reached only if the scan did not jump past it.
    // For w = 1 this is the only comparison made.
    if (x == w - 1 && M(x, y - 1) != val && M(x, y - 1) != M(x, y)) {
      if (K(x, y - 1) > K(x, y))
        M(x, y - 1) = val;
      else
        M(x, y) = val;
    }
    if (!eight) continue;
    // Diagonals follow once the whole row has its axis marks, so a contact already separated by
    // those marks gets no second one.
    for (x = 0; x < w; ++x) {
      if (M(x, y) == val) continue;
      if (x >= 1 && M(x - 1, y - 1) != val && M(x - 1, y - 1) != M(x, y)) {
        if (K(x - 1, y - 1) > K(x, y))
          M(x - 1, y - 1) = val;
        else {
          M(x, y) = val;
          continue;
        }
      }
      if (x + 1 < w && M(x + 1, y - 1) != val && M(x + 1, y - 1) != M(x, y)) {
        if (K(x + 1, y - 1) > K(x, y))
          M(x + 1, y - 1) = val;
        else
          M(x, y) = val;
      }
    }
  }
}

template <class L>
void boundKeys(std::vector<L>& m, const std::vector<int32_t>& k, int w, int h, L val, bool eight) {
  boundKeyRows(m, k, w, val, eight, 0, h);
}

// First row of stripe i of n, as the threaded marking cuts them.
inline int boundStripeStart(int i, int n, int h) {
  // For h = 10 and n = 4 the starts are 0, 3, 5 and 8. Any i from n on gives h, which closes the
  // last stripe.
  return i >= n ? h : int(float(i) * (float(h) / float(n)) + 0.5f);
}

// The threaded key-driven marking: each stripe without the pair across its
// upper seam, then the seam pairs top to bottom.
template <class L>
void boundKeysStriped(std::vector<L>& m, const std::vector<int32_t>& k, int w, int h, L val,
                      bool eight, int n) {
  for (int i = 0; i < n; ++i) {
    const int from = boundStripeStart(i, n, h);
    // Starting at from + 1 also postpones the horizontal pairs inside the stripe's first row,
    // since they are handled with its seam pair.
    boundKeyRows(m, k, w, val, eight, i == 0 ? 0 : from + 1, boundStripeStart(i + 1, n, h));
  }
  for (int i = 1; i < n; ++i) {
    const int y = boundStripeStart(i, n, h);
    boundKeyRows(m, k, w, val, eight, y, y + 1);
  }
}

// The threaded label-only marking: each stripe's first row is compared with
// the row above as it was before any stripe started.
template <class L>
void boundLabelsStriped(std::vector<L>& m, int w, int h, L val, bool eight, int n) {
  if (w == 1) eight = false;
  const std::vector<L> before = m;
  std::vector<bool> seamRow(h, false);
  for (int i = 1; i < n; ++i) seamRow[boundStripeStart(i, n, h)] = true;
  auto other = [&](L nb, L v) { return nb != val && nb != v; };
  for (int y = 0; y < h; ++y) {
    // On a seam row the labels above are still unmarked, so a pixel can be marked here that the
    // serial pass would leave alone.
    const L* up =
        y == 0 ? nullptr : (seamRow[y] ? &before[size_t(y - 1) * w] : &m[size_t(y - 1) * w]);
    for (int x = 0; x < w; ++x) {
      const L v = m[size_t(y) * w + x];
      bool hit = x > 0 && other(m[size_t(y) * w + x - 1], v);
      if (up) {
        hit = hit || other(up[x], v);
        if (eight)
          hit = hit || (x > 0 && other(up[x - 1], v)) || (x + 1 < w && other(up[x + 1], v));
      }
      if (hit) m[size_t(y) * w + x] = val;
    }
  }
}

// ---- Priority-queue flooding ------------------------------------------------

// Level queues as plain deques of pixel indices of the framed image.
template <class L>
void floodQueue(std::vector<L>& m, const std::vector<int>& src, int w, int h, int norm, int flag) {
  const L line = L(~L(0));
  const int W = w + 2;
  // The frame is filled with the line value, so neighbour reads need no bounds test, and as it is
  // never 0 the flood does not enter it.
  std::vector<L> g(size_t(W) * (h + 2), line);
  std::vector<int> s(size_t(W) * (h + 2), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      g[size_t(y + 1) * W + x + 1] = m[size_t(y) * w + x];
      s[size_t(y + 1) * W + x + 1] = src[size_t(y) * w + x];
    }
  // The four axis neighbours come first, so a loop that stops at 4 sees no diagonals.
  const int nb[8] = {-1, 1, -W, W, -W - 1, -W + 1, W - 1, W + 1};
  const int nf = norm == 1 ? 4 : 8;
  std::vector<std::vector<int>> q(256);
  std::vector<size_t> headAt(256, 0);
  const bool lines = flag & (64 | 128);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int p = (y + 1) * W + x + 1;
      if (g[p] == 0) continue;
      bool open = false;
      for (int i = 0; i < nf; ++i) open = open || g[p + nb[i]] == 0;
      // Only labelled pixels that touch an unlabelled one can spread, and they wait at their own
      // grey level, which must be within 0..255.
      if (open) q[s[p]].push_back(p);
      // Seeds that touch under different labels get a line between them. The change is made in
      // place, so the partner no longer sees a foreign label there.
      if (lines && g[p] != line)
        for (int i = 0; i < ((flag & 128) ? 8 : 4); ++i) {
          const L v = g[p + nb[i]];
          if (v != 0 && v != line && v != g[p]) {
            g[p] = line;
            break;
          }
        }
    }
  for (int L0 = 0; L0 < 256;) {
    if (headAt[L0] == q[L0].size()) {
      ++L0;
      continue;
    }
    const int p = q[L0][headAt[L0]++];
    for (int i = 0; i < nf; ++i) {
      const int n = p + nb[i];
      if (g[n] != 0) continue;
      // A pixel lower than the current level is queued at the current one: level 3 reached at
      // level 10 waits in queue 10. Passed queues therefore never refill and L0 only rises. Both
      // branches below make g[n] non-zero, so no pixel is queued twice.
      q[std::max(s[n], L0)].push_back(n);
      if (!lines) {
        g[n] = g[p];
        continue;
      }
      L found = 0;
      bool many = false;
      for (int j = 0; j < ((flag & 64) ? 4 : 8); ++j) {
        const L v = g[n + nb[j]];
        if (v == 0 || v == line) continue;
        if (found == 0)
          found = v;
        else if (v != found)
          many = true;
      }
      // A pixel reached only from line pixels finds no label and becomes line as well.
      g[n] = (many || found == 0) ? line : found;
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[size_t(y) * w + x] = g[size_t(y + 1) * W + x + 1];
}

// ---- Gradient segmentation ----------------------------------------------------

// src holds `channels` values per pixel, packed.
inline void growGradient(std::vector<uint8_t>& m, const std::vector<int>& src, int channels, int w,
                         int h, int norm, int flag) {
  if (w < 3 || h < 3) return;
  std::vector<uint8_t> g = m;
  // The border serves as a fence of 255, so neighbour reads from the interior stay in the image.
  // It is copied back with the result, but only if something was flooded.
  for (int x = 0; x < w; ++x) g[x] = g[size_t(h - 1) * w + x] = 255;
  for (int y = 0; y < h; ++y) g[size_t(y) * w] = g[size_t(y) * w + w - 1] = 255;
  const int nb[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
  const int nf = norm == 1 ? 4 : 8;
  const int nbnd = (flag & 128) ? 8 : (flag & 64) ? 4 : 0;
  auto diff = [&](int a, int b) {
    int d = 0;
    for (int c = 0; c < channels; ++c)
      d = std::max(d, std::abs(src[size_t(a) * channels + c] - src[size_t(b) * channels + c]));
    // The largest channel difference, not the sum, is the queue index, so values must lie within
    // 0..255.
    return d;
  };
  std::vector<std::vector<int>> q(256);
  std::vector<size_t> head(256, 0);
  bool any = false;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const int p = y * w + x;
      if (g[p] != 0) continue;
      int best = 256;
      for (int i = 0; i < nf; ++i)
        if (g[p + nb[i]] >= 1 && g[p + nb[i]] <= 254) best = std::min(best, diff(p, p + nb[i]));
      if (best < 256) {
        q[best].push_back(p);
        // 255 stands for queued as well as for the fence: it stops a second push and is not taken
        // for a label. 254 is the boundary, and 1 to 253 are ordinary labels.
        g[p] = 255;
        any = true;
      }
    }
  if (!any) return;
  int L0 = 0;
  for (;;) {
    while (L0 < 256 && head[L0] == q[L0].size()) ++L0;
    if (L0 == 256) break;
    const int p = q[L0][head[L0]++];
    int best = 256;
    uint8_t label = 0;
    for (int i = 0; i < nf; ++i) {
      const uint8_t v = g[p + nb[i]];
      if (v < 1 || v > 254) continue;
      const int d = diff(p, p + nb[i]);
      // On equal differences an ordinary label beats the boundary value, and among ordinary ones
      // the later neighbour in nb order wins.
      if (d < best || (d == best && v != 254)) {
        best = d;
        label = v;
      }
    }
    g[p] = label;
    for (int i = 0; i < nbnd; ++i) {
      const uint8_t v = g[p + nb[i]];
      // The pixel touches a second ordinary label, so it becomes boundary instead of joining the
      // nearer one.
      if (v >= 1 && v <= 253 && v != label) {
        g[p] = 254;
        break;
      }
    }
    for (int i = 0; i < nf; ++i) {
      const int n = p + nb[i];
      if (g[n] != 0) continue;
      const int k = diff(p, n);
      q[k].push_back(n);
      g[n] = 255;
      // Unlike in floodQueue, a neighbour may land in a lower queue than the current one, so the
      // level must step back or that entry would be passed over.
      L0 = std::min(L0, k);
    }
  }
  m = g;
}

}  // namespace pxltest::wsref
