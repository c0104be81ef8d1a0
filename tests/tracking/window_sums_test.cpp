// The Lucas-Kanade sums over a box of the tracker's windows against a plain
// reading: every window side to 70 and a side beyond the lanes' exactness
// gate, boxes touching every edge, values at the ends of their ranges, and
// windows that meet guard pages at either end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "tracking/optflow/window_sums.h"

namespace {

using pxl::flow::Box;
using pxl::flow::Sums;
using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

template <class Win>
struct Four {
  std::vector<GuardedImage<Win>> im;
  int w;
  Four(int side, GuardedBuffer::Tight tight) : w(side) {
    for (int k = 0; k < 4; ++k) im.emplace_back(w + 2, w + 2, 1, 0, tight);
  }
  pxl::flow::Windows<Win> windows() const {
    return {im[0].data(), im[1].data(), im[2].data(), im[3].data(), w};
  }
  Win at(int k, int u, int v) const { return im[k].get(u + 1, v + 1); }
};

// Random contents; `extreme` puts most values at the ends of their ranges.
template <class Win>
void fill(Four<Win>& f, std::mt19937& rng, bool extreme) {
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < f.w + 2; ++y)
      for (int x = 0; x < f.w + 2; ++x) {
        double v;
        if constexpr (std::is_same_v<Win, float>) {
          v = std::uniform_real_distribution<double>(-300, 300)(rng);
        } else {
          const bool image = k < 2;
          const int lo = image ? 0 : -16320, hi = image ? 32640 : 16320;
          v = extreme && rng() % 4 != 0 ? (rng() % 2 ? lo : hi)
                                        : std::uniform_int_distribution<int>(lo, hi)(rng);
        }
        f.im[k].set(x, y, static_cast<Win>(v));
      }
}

// The plain reading: 16-bit windows row by row in exact integers, each row
// converted and added; floats term by term in row order.
template <class Win>
Sums reference(const Four<Win>& f, const Box& b, bool withMatrix, Sums s) {
  if (withMatrix) s = Sums{};
  s.bx = s.by = 0;
  for (int v = b.ly; v <= b.hy; ++v) {
    if constexpr (std::is_same_v<Win, float>) {
      for (int u = b.lx; u <= b.hx; ++u) {
        const double ix = f.at(2, u, v), iy = f.at(3, u, v);
        const double d = static_cast<float>(f.at(0, u, v) - f.at(1, u, v));
        if (withMatrix) {
          s.gxx += ix * ix;
          s.gxy += ix * iy;
          s.gyy += iy * iy;
        }
        s.bx += d * ix;
        s.by += d * iy;
      }
    } else {
      int64_t xx = 0, xy = 0, yy = 0, bx = 0, by = 0;
      for (int u = b.lx; u <= b.hx; ++u) {
        const int64_t ix = f.at(2, u, v), iy = f.at(3, u, v);
        const int64_t d = static_cast<int64_t>(static_cast<uint16_t>(f.at(0, u, v))) -
                          static_cast<uint16_t>(f.at(1, u, v));
        xx += ix * ix;
        xy += ix * iy;
        yy += iy * iy;
        bx += d * ix;
        by += d * iy;
      }
      if (withMatrix) {
        s.gxx += static_cast<double>(xx);
        s.gxy += static_cast<double>(xy);
        s.gyy += static_cast<double>(yy);
      }
      s.bx += static_cast<double>(bx);
      s.by += static_cast<double>(by);
    }
  }
  return s;
}

template <class Win>
double squaresReference(const Four<Win>& f, const Box& b) {
  double s = 0;
  for (int v = b.ly; v < b.hy; ++v)
    for (int u = b.lx; u < b.hx; ++u) {
      double d;
      if constexpr (std::is_same_v<Win, float>)
        d = static_cast<float>(f.at(0, u, v) - f.at(1, u, v));
      else
        d = static_cast<double>(static_cast<int32_t>(static_cast<uint16_t>(f.at(0, u, v))) -
                                static_cast<uint16_t>(f.at(1, u, v)));
      s += d * d;
    }
  return s;
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const Sums& a, const Sums& b) {
  return same(a.gxx, b.gxx) && same(a.gxy, b.gxy) && same(a.gyy, b.gyy) && same(a.bx, b.bx) &&
         same(a.by, b.by);
}

// A matrix sum, then (the second window cut again, as the next step does)
// a sum of the mismatch alone over the same box, and one without an earlier
// matrix sum; each against the plain reading.
template <class Win>
void check(Four<Win>& f, const Box& b, std::mt19937& rng) {
  auto where = [&] {
    return "side " + std::to_string(f.w) + " box " + std::to_string(b.lx) + "," +
           std::to_string(b.ly) + " .. " + std::to_string(b.hx) + "," + std::to_string(b.hy);
  };
  Sums got;
  pxl::flow::windowSums(f.windows(), b, true, got);
  ASSERT_TRUE(same(got, reference(f, b, true, Sums{}))) << where() << " with the matrix";
  ASSERT_TRUE(same(pxl::flow::squaredDifferences(f.windows(), b), squaresReference(f, b)))
      << where();
  auto& J = f.im[1];
  for (int y = 0; y < f.w + 2; ++y)
    for (int x = 0; x < f.w + 2; ++x)
      J.set(x, y,
            static_cast<Win>(std::is_same_v<Win, float> ? J.get(x, y) * 0.5f + 7.0f
                                                        : (rng() % 32641)));
  const Sums kept = got;
  pxl::flow::windowSums(f.windows(), b, false, got);
  ASSERT_TRUE(same(got, reference(f, b, false, kept))) << where() << " after the matrix";
  const Sums before{1.5, -2.5, 3.5, 9, 9};  // kept when the matrix is not summed
  Sums alone = before;
  pxl::flow::windowSums(f.windows(), b, false, alone);
  ASSERT_TRUE(same(alone, reference(f, b, false, before))) << where() << " alone";
}

template <class Win>
void sweep() {
  std::mt19937 rng(17);
  for (int w = 1; w <= 70; ++w)
    for (auto tight : {GuardedBuffer::Tight::End, GuardedBuffer::Tight::Start}) {
      Four<Win> f(w, tight);
      for (bool extreme : {false, true}) {
        fill(f, rng, extreme);
        check(f, Box{0, 0, w - 1, w - 1}, rng);
        for (int k = 0; k < 6; ++k) {
          int lx = static_cast<int>(rng() % w), hx = static_cast<int>(rng() % w);
          int ly = static_cast<int>(rng() % w), hy = static_cast<int>(rng() % w);
          if (lx > hx) std::swap(lx, hx);
          if (ly > hy) std::swap(ly, hy);
          check(f, Box{lx, ly, hx, hy}, rng);
          check(f, Box{lx, ly, w - 1, hy}, rng);  // up to the last column
          check(f, Box{0, ly, lx, ly}, rng);      // one row from the first column
        }
      }
    }
}

TEST(WindowSums, EverySide16u) { sweep<int16_t>(); }
TEST(WindowSums, EverySideFloat) { sweep<float>(); }

// A box of more than 2^21 pixels is summed row by row; the values still
// equal the plain reading.
TEST(WindowSums, LargeBoxRowByRow) {
  std::mt19937 rng(3);
  const int w = 1460;
  Four<int16_t> f(w, GuardedBuffer::Tight::End);
  fill(f, rng, true);
  check(f, Box{0, 0, w - 1, w - 1}, rng);
  check(f, Box{3, 1, w - 2, w - 1}, rng);
}

}  // namespace
