// Every float border filter gives the same bits for every team size and
// band cut: images on both sides of the 2^20-pixel route switch and odd
// heights, every border type (and the caller's own in-memory flags), both
// masks, teams of 1, 2, 3, 7 and 15.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pxl_internal.h"
#include "filter/float_call.h"
#include "support/fake_core.h"
#include "support/filter_case.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace {

using floattest::FloatExport;
using floattest::floatExports;

// A fractional source with readable pixels around the region (two columns
// on each side, eight rows above and below: the caller's in-memory flags
// may open them, for the Gaussian up to 7 rows) and a padded destination.
struct Image {
  int W, H;
  pxltest::FilterSource<float> src;
  pxltest::GuardedImage<float> dst;
  Image(int w, int h, uint32_t seed)
      : W(w), H(h), src(w, h, {8, 8, 2, 2}, 1, 1), dst(w, h, 1, w * 4 + 12) {
    for (int y = 0; y < src.image().height(); ++y)
      pxltest::fillRandom(src.image().row(y), W + 4, seed * 977 + y, -50.0, 50.0);
  }
};

// The filter's output for one team size, with a garbage-filled work buffer
// sized for the machine's thread limit.
std::vector<float> run(const FloatExport& e, Image& im, int mask, int border, int team) {
  fakecore::setTeamSize(team);
  int size = 0;
  EXPECT_EQ(e.query({im.W, im.H}, mask, &size), StatusOk);
  pxltest::GarbageBuffer buf(size, static_cast<uint32_t>(team * 7 + border));
  EXPECT_EQ(e.run(im.src.region(), im.src.step(), im.dst.data(), im.dst.step(), {im.W, im.H}, mask,
                  border, buf.data()),
            StatusOk)
      << e.name;
  return im.dst.pixels();
}

void expectTeamsAgree(const FloatExport& e, Image& im, int mask, int border,
                      const std::vector<int>& teams) {
  const std::vector<float> one = run(e, im, mask, border, 1);
  for (int team : teams) {
    const std::vector<float> many = run(e, im, mask, border, team);
    ASSERT_EQ(one.size(), many.size());
    const auto at = [&](const std::vector<float>& v) {
      return [&v, W = im.W](int x, int y) { return v[static_cast<size_t>(y) * W + x]; };
    };
    ASSERT_TRUE(pxltest::everyPixelMatches(im.W, im.H, at(many), at(one)))
        << e.name << " " << im.W << "x" << im.H << " mask " << mask << " border 0x" << std::hex
        << border << std::dec << " team " << team;
  }
}

class FloatTeams : public ::testing::Test {
 protected:
  void SetUp() override {
    fakecore::reset();
    fakecore::setThreadLimit(15);
    fakecore::setCoresOnDie(15);
  }
  void TearDown() override { fakecore::reset(); }
};

// 1024 x 1024 takes the two-pass route where a filter switches at 2^20
// pixels, 1024 x 1023 stays fused; 1021 x 1029 cuts bands of odd sizes.
TEST_F(FloatTeams, SameBitsOnBothSidesOfTheRouteSwitch) {
  struct Size {
    int W, H;
  };
  const int borders[] = {0, 1, 2, 3, 4, 6, 0x43, 0xB1};
  int n = 0;
  for (const Size s : {Size{1024, 1024}, Size{1024, 1023}, Size{1021, 1029}}) {
    Image im(s.W, s.H, static_cast<uint32_t>(s.W + s.H));
    for (const FloatExport& e : floatExports())
      for (int mask : e.masks)
        for (int k = 0; k < 2; ++k) {
          expectTeamsAgree(e, im, mask, e.border(borders[n++ % 8]), {2, 3, 7, 15});
          if (HasFatalFailure()) return;
        }
  }
}

// A frame of 12 million pixels: many bands of uneven height.
TEST_F(FloatTeams, SameBitsOnALargeFrame) {
  Image im(4097, 3001, 5);
  for (const FloatExport& e : floatExports()) {
    expectTeamsAgree(e, im, e.masks.front(), 3, {3, 15});
    if (HasFatalFailure()) return;
  }
}

}  // namespace
