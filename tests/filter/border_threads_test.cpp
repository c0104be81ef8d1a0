// Row bands on a thread team give the single call's image bit for bit,
// float results included. Also the large-image switch of two 8u16s filters
// and the in-place float lowpass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filter/border_call.h"
#include "support/fake_core.h"

namespace {

using namespace bordertest;

// The filter's image for one thread limit, team size and border word.
std::vector<uint8_t> run(const Export& e, const Case& c, int m, int border, int limit, int team) {
  fakecore::setThreadLimit(limit);
  fakecore::setTeamSize(team);
  fakecore::setCoresOnDie(8);
  const int mask = m == 3 ? 33 : 55;
  int size = 0;
  EXPECT_EQ(query(e, {c.W, c.H}, mask, &size), 0);
  pxltest::GuardedBuffer buf(size);
  garbage(buf.data(), size, static_cast<uint32_t>(team * 31 + border));
  EXPECT_EQ(call(e, c.roi(), c.srcStep, c.out(), c.dstStep, {c.W, c.H}, mask, border, 9.0, 3,
                 buf.data()),
            0);
  return c.dst.pixels();
}

// Every result, float ones included, equals the single call bit for bit.
// The 5x5 box pairs rows from each band's start, and bands hold even row
// counts; H = 1030 gives odd halves and thirds.
void expectSame(const Export& e, int m, const std::vector<uint8_t>& one,
                const std::vector<uint8_t>& many, const std::string& what) {
  EXPECT_EQ(one, many) << e.name << " m=" << m << " " << what;
}

TEST(BorderThreads, BandsEqualOneBand) {
  fakecore::Scope scope;
  for (const Export& e : exports())
    for (int m : {3, 5}) {
      if (m == 5 && !e.hasMask) continue;
      Case c(e, 256, 1030, 2, 77);
      for (int border : {0, 1, 2, 3, 4, 6, 0x41}) {
        const std::vector<uint8_t> one = run(e, c, m, border, 1, 1);
        for (int team : {1, 2, 3, 8}) {
          const std::vector<uint8_t> many = run(e, c, m, border, 8, team);
          const std::string what = "border " + std::to_string(border) + " team " + std::to_string(team);
          expectSame(e, m, one, many, what);
        }
      }
    }
}

// Both sides of the gate: rows, columns, rows per thread limit.
TEST(BorderThreads, GateEdges) {
  fakecore::Scope scope;
  struct Size { int W, H, limit; };
  for (const Export& e : exports()) {
    const bool lap8s = e.filter == Filter::Laplacian && e.type == Type::U8S;
    std::vector<Size> sizes = {{256, 255, 8}, {256, 256, 8}, {255, 256, 8}, {256, 256, 52}};
    if (lap8s) sizes.insert(sizes.end(), {{256, 63, 4}, {256, 64, 4}, {300, 100, 4}});
    for (const Size& s : sizes)
      for (int m : {3, 5}) {
        if (m == 5 && !e.hasMask) continue;
        Case c(e, s.W, s.H, 2, 5);
        const std::vector<uint8_t> one = run(e, c, m, 3, 1, 1);
        expectSame(e, m, one, run(e, c, m, 3, s.limit, 8), "gate");
      }
  }
}

// 8u16s ScharrHoriz and 3x3 SobelCross take the generic driver for calls
// of 2^20 pixels and more: the same values on both sides.
TEST(BorderThreads, LargeImageRule) {
  fakecore::Scope scope;
  for (const char* name : {"ScharrHoriz_8u16s", "SobelCross_8u16s"}) {
    const Export* e = nullptr;
    for (const Export& x : exports())
      if (std::strcmp(x.name, name) == 0) e = &x;
    for (int H : {1023, 1024}) {
      Case c(*e, 1024, H, 0, 3);
      run(*e, c, 3, 2, 1, 1);
      const std::vector<int> sums =
          refborder::sums8u(c.roi(), c.srcStep, c.W, c.H, e->filter, 3, 2, 9);
      for (int y = 0; y < H; ++y)
        ASSERT_EQ(0, std::memcmp(c.dst.row(y), std::vector<int16_t>(sums.begin() + y * 1024, sums.begin() + (y + 1) * 1024).data(), 2048))
            << name << " H=" << H << " row " << y;
    }
    // 4096 x 512: the generic route, whatever the bands.
    Case c(*e, 4096, 512, 2, 4);
    const std::vector<uint8_t> one = run(*e, c, 3, 1, 1, 1);
    EXPECT_EQ(one, run(*e, c, 3, 1, 4, 2)) << name;
    EXPECT_EQ(one, run(*e, c, 3, 1, 4, 4)) << name;
  }
}

// In one thread the float lowpass reads every source row before writing the
// output row at its place, so with the replicate border it may run in place.
TEST(BorderThreads, LowpassInPlace) {
  fakecore::Scope scope;
  struct Size { int W, H, limit; };
  for (const Size& s : std::vector<Size>{{37, 23, 1}, {300, 300, 1}, {100, 50, 8}, {1, 40, 8}, {70, 1, 8}})
    for (int mask : {33, 55}) {
      fakecore::setThreadLimit(s.limit);
      const int step = (s.W + 3) * 4;
      pxltest::GuardedImage<float> img(s.W, s.H, 1, step), out(s.W, s.H, 1, step);
      pxltest::fillRandom(img, 9);
      int size = 0;
      ASSERT_EQ(pxliFilterLowpassGetBufferSize_32f_C1R({s.W, s.H}, mask, &size), 0);
      std::vector<uint8_t> buf(size);
      ASSERT_EQ(pxliFilterLowpassBorder_32f_C1R(img.data(), step, out.data(), step, {s.W, s.H},
                                                mask, 1, 0.0f, buf.data()), 0);
      ASSERT_EQ(pxliFilterLowpassBorder_32f_C1R(img.data(), step, img.data(), step, {s.W, s.H},
                                                mask, 1, 0.0f, buf.data()), 0);
      EXPECT_EQ(img.pixels(), out.pixels()) << s.W << "x" << s.H << " mask " << mask;
    }
}

}  // namespace
