// The tests' one guarded image: where each placement puts the pixels, and
// that a stray byte before, between or after the rows is seen.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/core_arith_images.h"
#include "support/core_placed.h"
#include "support/guarded_buffer.h"

namespace {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;
using pxltest::Place;

TEST(GuardedImage, EveryMarkedByteIsWatched) {
  using Tight = GuardedBuffer::Tight;
  for (const Place& place : {Place(Tight::End), Place(Tight::Start), Place(Tight::End, 5, 7),
                             Place(Tight::Start, 16, 48, 9)}) {
    // Each row is 3 floats, 12 bytes, at a step of 17, so bytes 12 to 16 are the first row's
    // padding; the loop below changes the first and the last of them.
    GuardedImage<float> img(3, 4, 1, 17, place);
    if (place.mod16 >= 0) { EXPECT_EQ(reinterpret_cast<uintptr_t>(img.bytePtr()) & 15, 9u); }
    EXPECT_TRUE(img.outsideIntact());
    img.set(2, 3, 1.5f);
    img.set(0, 0, -2.0f);
    EXPECT_TRUE(img.outsideIntact());
    // pixels() packs the rows without padding, so x = 2, y = 3 is element 3 * 3 + 2 = 11.
    EXPECT_EQ(img.pixels()[11], 1.5f);
    uint8_t* const p = img.bytePtr();
    for (ptrdiff_t at : {ptrdiff_t{12}, ptrdiff_t{16}, ptrdiff_t{-1}, ptrdiff_t(img.bytes())}) {
      // Byte -1 is tried only where the placement asks for bytes in front or fixes the alignment.
      if (at < 0 && place.before == 0 && place.mod16 < 0) continue;
      if (at == ptrdiff_t(img.bytes()) && place.after == 0) continue;
      const uint8_t keep = p[at];
      p[at] ^= 1;
      EXPECT_FALSE(img.outsideIntact()) << "byte " << at;
      // paddingIntact() answers for the bytes between rows alone: a change at -1 or at bytes()
      // must leave it true.
      EXPECT_EQ(img.paddingIntact(), at < 0 || at >= ptrdiff_t(img.bytes())) << "byte " << at;
      // Put the byte back, or the next offset would fail because of this one.
      p[at] = keep;
    }
  }
}

TEST(GuardedImage, ShorthandsPlaceAsBefore) {
  pxltest::RawImage<int16_t> raw(5, 2, 12, 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(raw.bytePtr()) % 4096, 3u);
  for (unsigned off : {0u, 5u, 15u}) {
    pxltest::PlacedBytes bytes(33, off);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) & 15, off);
    EXPECT_EQ(bytes.size(), 33u);
    bytes.fill(off);
    EXPECT_TRUE(bytes.outsideIntact());
    // Offset 33 is the first byte past the 33 asked for.
    bytes.data()[33] = 0;
    EXPECT_FALSE(bytes.outsideIntact());
  }
}

}  // namespace
