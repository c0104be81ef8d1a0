// Plain readings of the two foreground models' per-pixel rules: the
// Gaussian-mixture update of one pixel, and the automatic change threshold
// of the histogram model recomputed from scratch for every tail.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pxlref {

// One pixel of the Gaussian mixture with C channels: five components in
// their current order.
template <int C>
struct GaussianPixel {
  // A count of 0 marks an unused component: its sort key is 0, but the match search below does not
  // skip it. Its mean of 0 and variance of 12.5 can still catch a dark pixel.
  struct Comp {
    int count = 0;
    double weight = 0, var[C], mean[C];
  };
  Comp comp[5];

  explicit GaussianPixel(const uint8_t* first) {
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < C; ++c) comp[i].var[c] = 12.5, comp[i].mean[c] = i == 0 ? first[c] : 0.0;
    comp[0].count = 1;
    comp[0].weight = 1.0;
  }

  // The update of frame number `frame` (1 for the first after creation);
  // writes the background bytes and returns the mask byte.
  uint8_t update(const uint8_t* px, int64_t frame, uint8_t* bg) {
    int match = -1;
    // Components stay in the key order left by the last update, so the first match is the one with
    // the highest key, not the nearest mean.
    for (int i = 0; i < 5 && match < 0; ++i) {
      double v = 0, d2 = 0;
      for (int c = 0; c < C; ++c) {
        v += comp[i].var[c];
        d2 += (comp[i].mean[c] - px[c]) * (comp[i].mean[c] - px[c]);
      }
      // Squares stand in for a 2.5-sigma test. With one channel and variance 12.5 the limit is
      // 78.125, so a difference of 8 (64) matches and 9 (81) does not.
      if (v * (2.5 * 2.5) > d2) match = i;
    }
    if (frame == 200) {
      for (int i = 0; i < 5; ++i) {
        const double m = i == match ? 1.0 : 0.0;
        comp[i].weight += (m - comp[i].weight) * (1.0 / 200);
        if (i != match) continue;
        // The matched weight was raised just above and is at least 1/200, which keeps rho at or
        // below 1.
        const double rho = 1.0 / (200 * comp[i].weight);
        for (int c = 0; c < C; ++c) {
          const double d = px[c] - comp[i].mean[c];
          comp[i].mean[c] += d * rho;
          comp[i].var[c] += rho * (d * d - comp[i].var[c]);
        }
      }
      if (match < 0) {
        comp[4].count = 1;
        int total = 0;
        for (const Comp& k : comp) total += k.count;
        comp[4].weight = 1.0 / total;
        for (int c = 0; c < C; ++c) comp[4].var[c] = 900.0, comp[4].mean[c] = px[c];
        for (int i = 0; i < 4; ++i) comp[i].weight *= 1.0 - 1.0 / 200;
      }
    } else {
      int before = 0;
      for (const Comp& k : comp) before += k.count;
      for (int i = 0; i < 5; ++i) {
        const double m = i == match ? 1.0 : 0.0;
        comp[i].count += i == match;
        // While weight equals count / before, this yields the new count over the new total: counts
        // 3 and 1 with a match on the first give 0.75 + 0.25 / 5 = 0.8, or 4/5.
        comp[i].weight += (m - comp[i].weight) * (1.0 / (before + 1));
        if (i != match) continue;
        const double rho = 1.0 / comp[i].count;
        for (int c = 0; c < C; ++c) {
          // The deviation is taken before the mean moves, and the variance step below relies on
          // that old value.
          const double d = px[c] - comp[i].mean[c];
          comp[i].mean[c] += d * rho;
          comp[i].var[c] += rho * (d * d - comp[i].var[c]);
        }
      }
      if (match < 0) {
        comp[4].count = 1;
        for (int c = 0; c < C; ++c) comp[4].var[c] = 900.0, comp[4].mean[c] = px[c];
        // Summed after slot 4 is reset, so the replaced component's history drops out and the
        // weights again add up to 1.
        int total = 0;
        for (const Comp& k : comp) total += k.count;
        for (Comp& k : comp) k.weight = double(k.count) / total;
      }
    }
    // Descending keys by insertion; the match travels with its component.
    double key[5];
    bool marked[5];
    for (int i = 0; i < 5; ++i) {
      double v = 0;
      for (int c = 0; c < C; ++c) v += comp[i].var[c];
      // High weight and small spread rank first. The count test keeps unused components at 0.
      key[i] = comp[i].count > 0 ? comp[i].weight / std::sqrt(v) : 0.0;
      marked[i] = i == match;
    }
    // The strict comparison leaves equal keys in their existing order.
    for (int i = 1; i < 5; ++i)
      for (int j = i; j > 0 && key[j] > key[j - 1]; --j) {
        std::swap(comp[j], comp[j - 1]);
        std::swap(key[j], key[j - 1]);
        std::swap(marked[j], marked[j - 1]);
      }
    for (int c = 0; c < C; ++c) bg[c] = static_cast<uint8_t>(std::floor(comp[0].mean[c] + 0.5));
    uint8_t out = 255;
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
      // Leading components count as background up to and including the one that takes the sum past
      // 0.7. Weights 0.5, 0.3, 0.2 stop at 0.8, so a match on the third returns 255, as does no
      // match.
      if (marked[i]) out = 0;
      sum += comp[i].weight;
      if (sum > 0.7) break;
    }
    return out;
  }
};

// The change threshold of one channel's absolute differences: the largest
// standard deviation over every tail [t, 255], at least 10.
inline double changeThreshold(const std::vector<int>& diffs) {
  // For differences 0, 0, 0, 100 the full tail has variance 2500 - 625 = 1875, so the result is
  // about 43.3; later tails hold one value and give 0.
  double best = 10.0;
  for (int t = 0; t <= 254; ++t) {
    int n = 0;
    double s1 = 0, s2 = 0;
    for (int d : diffs)
      if (d >= t) ++n, s1 += d, s2 += double(d) * d;
    if (n == 0) n = 1;
    // If rounding makes the variance slightly negative, the root is NaN and fails the comparison,
    // leaving best unchanged.
    const double m = s1 / n, s = std::sqrt(s2 / n - m * m);
    if (s > best) best = s;
  }
  return best;
}

// The histogram model over a whole frame of w x h pixels with C channels,
// images stored without padding.
template <int C>
class HistogramModel {
 public:
  HistogramModel(const std::vector<uint8_t>& first, int w, int h)
      : w_(w),
        h_(h),
        bg_(first),
        prev_(first),
        fc_(size_t(w) * h, 0),
        bc_(size_t(w) * h, 0),
        px_(size_t(w) * h) {}

  // Leaves its change masks in fc_ and bc_ for update(), so call it first with the same frame. It
  // does not alter the tables.
  std::vector<uint8_t> classify(const std::vector<uint8_t>& f) {
    changes(f, prev_, fc_);
    changes(f, bg_, bc_);
    std::vector<uint8_t> out(size_t(w_) * h_, 0);
    for (size_t k = 0; k < out.size(); ++k) {
      const Pixel& p = px_[k];
      const uint8_t* cur = &f[C * k];
      if (fc_[k]) {
        // A pixel that changed since the previous frame is foreground until its pair table is
        // trained; one that differs only from the background defaults to 0 instead.
        out[k] = p.coTrained ? decide(p.co, 25, cur, 8, p.coPb) : 255;
      } else if (bc_[k]) {
        out[k] = p.colourTrained ? decide(p.colour, 15, cur, 4, p.colourPb) : 0;
      }
    }
    return out;
  }

  std::vector<uint8_t> update(const std::vector<uint8_t>& f, const std::vector<uint8_t>& mask) {
    for (size_t k = 0; k < px_.size(); ++k) {
      Pixel& p = px_[k];
      const bool bg = mask[k] == 0;
      const uint8_t* cur = &f[C * k];
      if (fc_[k] || !p.coTrained) {
        std::vector<uint8_t> feature(&prev_[C * k], &prev_[C * k] + C);
        feature.insert(feature.end(), cur, cur + C);
        // The fast rate 0.1 applies until the table is trained, then 0.005.
        const float a = fc_[k] && p.coTrained ? 0.005f : 0.1f;
        learn(p.co, 25, 8, true, false, feature, a, bg, p.coPb, p.coTrained);
      }
      if (!fc_[k]) {
        const float a = p.colourTrained ? 0.005f : 0.1f;
        learn(p.colour, 15, 4, false, true, std::vector<uint8_t>(cur, cur + C), a, bg, p.colourPb,
              p.colourTrained);
      }
      if (bg)
        for (int c = 0; c < C; ++c) {
          uint8_t& b = bg_[C * k + c];
          // The cast truncates, so small rises are lost: 100 blended with 105 gives 100.5 and
          // stays 100.
          b = !fc_[k] && !bc_[k] ? static_cast<uint8_t>(0.9f * float(b) + 0.1f * float(cur[c]))
                                 : cur[c];
        }
    }
    // Must follow the loop, which still reads the old frame for the pair features.
    prev_ = f;
    return bg_;
  }

 private:
  // Tables are kept in descending p, with empty entries (p = 0) at the end; decide() and the
  // eviction in learn() depend on this.
  struct Entry {
    float p = 0, pb = 0;
    std::vector<uint8_t> f;
  };
  struct Pixel {
    float colourPb = 0, coPb = 0;
    bool colourTrained = false, coTrained = false;
    std::vector<Entry> colour = std::vector<Entry>(25, Entry{0, 0, std::vector<uint8_t>(C)});
    std::vector<Entry> co = std::vector<Entry>(40, Entry{0, 0, std::vector<uint8_t>(2 * C)});
  };

  void changes(const std::vector<uint8_t>& f, const std::vector<uint8_t>& other,
               std::vector<uint8_t>& mask) const {
    std::fill(mask.begin(), mask.end(), 0);
    for (int c = 0; c < C; ++c) {
      std::vector<int> d;
      for (size_t k = 0; k < mask.size(); ++k)
        d.push_back(std::abs(f[C * k + c] - other[C * k + c]));
      // Each channel has its own threshold, and one channel above it is enough to mark the pixel.
      const double t = changeThreshold(d);
      for (size_t k = 0; k < mask.size(); ++k)
        if (d[k] > t) mask[k] = 255;
    }
  }

  // The distance is complete only when the result is true; a failed channel returns early.
  static bool near(const std::vector<uint8_t>& a, const uint8_t* b, size_t n, int tol, int* dist) {
    *dist = 0;
    for (size_t i = 0; i < n; ++i) {
      if (std::abs(a[i] - b[i]) > tol) return false;
      *dist += std::abs(a[i] - b[i]);
    }
    return true;
  }

  static uint8_t decide(const std::vector<Entry>& t, int principal, const uint8_t* cur, int tol,
                        float prior) {
    float pv = 0, pvb = 0;
    for (int j = 0; j < principal && t[j].p > 0.005f; ++j) {
      int d;
      if (near(t[j].f, cur, C, tol, &d)) pv += t[j].p, pvb += t[j].pb;
    }
    // With prior 0.9 and pv 0.4, pvb 0.4 gives 0.72 and background, while 0.2 gives 0.36 and
    // foreground. If nothing matched, 0 <= 0 also yields 255.
    return 2.0f * pvb * prior <= pv ? 255 : 0;
  }

  static void learn(std::vector<Entry>& t, int principal, int tol, bool stopAtEmpty, bool flip,
                    const std::vector<uint8_t>& feature, float a, bool bg, float& prior,
                    bool& trained) {
    prior = prior * (1.0f - a);
    if (bg) prior = prior + a;
    int winner = -1, best = 1 << 30;
    for (size_t j = 0; j < t.size(); ++j) {
      if (stopAtEmpty && t[j].p == 0.0f) break;
      t[j].p = t[j].p * (1.0f - a);
      t[j].pb = t[j].pb * (1.0f - a);
      if (double(t[j].p) < 1e-10) {
        t[j].p = t[j].pb = 0;
        continue;
      }
      int d;
      if (near(t[j].f, feature.data(), feature.size(), tol, &d) && d < best)
        winner = int(j), best = d;
    }
    int at = winner;
    if (winner >= 0) {
      t[at].p = t[at].p + a;
      if (bg) t[at].pb = t[at].pb + a;
    } else {
      // No entry was close enough, so the last one, the least probable, is overwritten.
      at = int(t.size()) - 1;
      t[at] = Entry{a, a, feature};
    }
    // Only this entry can be out of order, so one move restores the sort; it goes ahead of equals.
    for (int j = 0; j < at; ++j)
      if (!(t[j].p > t[at].p)) {
        const Entry moved = t[at];
        t.erase(t.begin() + at);
        t.insert(t.begin() + j, moved);
        break;
      }
    float s = 0, sb = 0;
    int used = 0;
    while (used < principal && t[used].p != 0.0f) s += t[used].p, sb += t[used].pb, ++used;
    // Nothing here clears the flag. At rate 0.1 a constant feature reaches 1 - 0.9^n, which passes
    // 0.9 at the 22nd update.
    if (s > 0.9f) trained = true;
    if (s - sb * prior > 0.9f) {
      // Solves p = pb * prior + x * (1 - prior) for x and stores x as the new pb. With prior 0.02,
      // p 0.95 and pb 0.5, x is 0.94 / 0.98, about 0.96.
      for (int j = 0; j < used; ++j) t[j].pb = (t[j].p - t[j].pb * prior) / (1.0f - prior);
      if (flip) prior = 1.0f - prior;
    }
  }

  int w_, h_;
  // The two images hold C bytes per pixel, the two masks one.
  std::vector<uint8_t> bg_, prev_, fc_, bc_;
  std::vector<Pixel> px_;
};

}  // namespace pxlref
