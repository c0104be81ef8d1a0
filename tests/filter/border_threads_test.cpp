// Row bands on a thread team give the single call's image bit for bit,
// float results included. Also the large-image switch of two 8u16s filters
// and the in-place float lowpass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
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
  pxltest::GarbageBuffer buf(size, static_cast<uint32_t>(team * 31 + border));
  EXPECT_EQ(
      call(e, c.roi(), c.srcStep, c.out(), c.dstStep, {c.W, c.H}, mask, border, 9.0, 3, buf.data()),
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
          const std::string what =
              "border " + std::to_string(border) + " team " + std::to_string(team);
          expectSame(e, m, one, many, what);
        }
      }
    }
}

// Both sides of the gate: rows, columns, rows per thread limit.
TEST(BorderThreads, GateEdges) {
  fakecore::Scope scope;
  struct Size {
    int W, H, limit;
  };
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

// Large calls of some 3x3 filters take the generic driver (8u16s
// ScharrHoriz, SobelCross, SobelVert and the second derivatives; float
// SobelHorizSecond, whose order of additions changes with it) from 2^20
// pixels per band on: both sides of the switch match the reference, floats
// bit for bit.
TEST(BorderThreads, LargeImageRule) {
  fakecore::Scope scope;
  fakecore::setThreadLimit(1);
  struct Switch {
    const char* name;
    int border;
  };
  const Switch switches[] = {
      {"ScharrHoriz_8u16s", 2},
      {"SobelCross_8u16s", 2},
      {"SobelVert_8u16s", 1},
      {"SobelHorizSecond_8u16s", 0x32},
      {"SobelVertSecond_8u16s", 2},
      {"SobelHorizSecond_32f", 3},
      {"SobelVert_32f", 1},
      {"SobelNegVert_32f", 1},
      {"SobelVertSecond_32f", 0x10001},
  };
  for (const Switch& s : switches)
    for (int H : {1023, 1024}) {
      Case c(exportNamed(s.name), 1024, H, Margins::forBorder(s.border, 3), 3 + H);
      expectReference(c, 3, s.border, 9.0, 3);
      if (HasFailure()) return;
    }
  for (const char* name : {"ScharrHoriz_8u16s", "SobelCross_8u16s"}) {
    const Export& e = exportNamed(name);
    // 4096 x 512: the generic route, whatever the bands.
    Case c(e, 4096, 512, 2, 4);
    const std::vector<uint8_t> one = run(e, c, 3, 1, 1, 1);
    EXPECT_EQ(one, run(e, c, 3, 1, 4, 2)) << name;
    EXPECT_EQ(one, run(e, c, 3, 1, 4, 4)) << name;
  }
  // The same for floats on a team, against the reference: SobelHorizSecond
  // takes the two-pass route for the whole call however it is cut, SobelVert
  // stays fused.
  fakecore::setThreadLimit(4);
  fakecore::setCoresOnDie(8);
  for (auto [name, border, team] : {std::tuple{"SobelHorizSecond_32f", 2, 2},
                                    {"SobelHorizSecond_32f", 2, 4},
                                    {"SobelVert_32f", 3, 2}}) {
    fakecore::setTeamSize(team);
    Case c(exportNamed(name), 4096, 512, Margins::forBorder(border, 3), 11);
    expectReference(c, 3, border, -37.3, 1);
    if (HasFailure()) return;
  }
}

// Row bands on a team against the reference, whatever the team and wherever
// the bands are cut, also when the runtime grants fewer threads than asked
// or the die has one core (no fork), under border words whose rows come from
// the neighbouring band, the far end or memory past the image.
class BorderTeams : public ::testing::TestWithParam<int> {};

TEST_P(BorderTeams, SplitsMatchReference) {
  fakecore::Scope scope;
  const Export& e = exports()[GetParam()];
  struct Split {
    int limit, team, cores, W, H;
  };
  const Split splits[] = {{2, 2, 8, 256, 256},  {2, 2, 8, 256, 300}, {3, 3, 8, 300, 389},
                          {8, 8, 8, 257, 1030}, {8, 3, 8, 256, 700}, {4, 4, 1, 256, 512},
                          {8, 8, 8, 255, 600},  {8, 8, 8, 600, 255}};
  const int borders[] = {0, 1, 2, 3, 4, 6, 0x41, 0x82};
  int n = 0;
  for (const Split& s : splits) {
    fakecore::setThreadLimit(s.limit);
    fakecore::setTeamSize(s.team);
    fakecore::setCoresOnDie(s.cores);
    for (int m : {3, 5}) {
      if (m == 5 && !e.hasMask) continue;
      const int border = borders[(n++ + s.H) % 8];
      Case c(e, s.W, s.H, Margins::forBorder(border, m), s.W + s.H + m);
      expectReference(c, m, border, e.type == Type::F32 ? -37.3 : 201, 3);
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllFilters, BorderTeams, allExports(), exportName);

// In one thread the float lowpass reads every source row before writing the
// output row at its place, so with the replicate border it may run in place.
TEST(BorderThreads, LowpassInPlace) {
  fakecore::Scope scope;
  struct Size {
    int W, H, limit;
  };
  for (const Size& s :
       std::vector<Size>{{37, 23, 1}, {300, 300, 1}, {100, 50, 8}, {1, 40, 8}, {70, 1, 8}})
    for (int mask : {33, 55}) {
      fakecore::setThreadLimit(s.limit);
      const int step = (s.W + 3) * 4;
      pxltest::GuardedImage<float> img(s.W, s.H, 1, step), out(s.W, s.H, 1, step);
      pxltest::fillRandom(img, 9);
      int size = 0;
      ASSERT_EQ(pxliFilterLowpassGetBufferSize_32f_C1R({s.W, s.H}, mask, &size), 0);
      std::vector<uint8_t> buf(size);
      ASSERT_EQ(pxliFilterLowpassBorder_32f_C1R(img.data(), step, out.data(), step, {s.W, s.H},
                                                mask, 1, 0.0f, buf.data()),
                0);
      ASSERT_EQ(pxliFilterLowpassBorder_32f_C1R(img.data(), step, img.data(), step, {s.W, s.H},
                                                mask, 1, 0.0f, buf.data()),
                0);
      EXPECT_EQ(img.pixels(), out.pixels()) << s.W << "x" << s.H << " mask " << mask;
    }
}

}  // namespace
