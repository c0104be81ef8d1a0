// Shared pieces of the morphology tests: structuring masks, the exports of
// each element type and channel count behind one name, and guarded images
// filled from packed vectors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "core/pxl_internal.h"
#include "morphology/morph/morph_state.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_morph.h"

namespace morphtest {

using refmorph::Mask;

inline Mask filled(int w, int h) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)};
}
inline Mask empty(int w, int h) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)};
}

// Circle-like shapes on a (2r+1) square: |dx|^p + |dy|^p <= r^p style tests.
inline Mask disc(int r) {
  Mask m = empty(2 * r + 1, 2 * r + 1);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      m.bits[y * m.w + x] = (x - r) * (x - r) + (y - r) * (y - r) <= r * r + r;
  return m;
}
inline Mask diamond(int r) {
  Mask m = empty(2 * r + 1, 2 * r + 1);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) m.bits[y * m.w + x] = std::abs(x - r) + std::abs(y - r) <= r;
  return m;
}
inline Mask cross(int w, int h) {
  Mask m = empty(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.bits[y * w + x] = (x == w / 2 || y == h / 2);
  return m;
}
inline Mask ring(int r) {
  Mask m = empty(2 * r + 1, 2 * r + 1);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const int d = (x - r) * (x - r) + (y - r) * (y - r);
      m.bits[y * m.w + x] = d <= r * r + r && d >= (r - 1) * (r - 1);
    }
  return m;
}
inline Mask randomMask(int w, int h, uint32_t seed, int percent = 50) {
  Mask m = empty(w, h);
  std::mt19937 g(seed);
  for (auto& b : m.bits)
    b = static_cast<int>(g() % 100) < percent ? static_cast<uint8_t>(1 + g() % 255) : 0;
  return m;
}
// A row-run shape that is not symmetric: rows of different lengths sharing
// the anchor column 1, with an empty row.
inline Mask lopsided() {
  return {5, 4, {1, 1, 1, 1, 0,  //
                 0, 1, 1, 0, 0,  //
                 0, 0, 0, 0, 0,  //
                 1, 1, 1, 1, 1}};
}

// The exports of one element type and channel count.
template <class T, int CH>
struct Api;

#define MORPH_API(T, CH, sfx)                                         \
  template <>                                                         \
  struct Api<T, CH> {                                                 \
    static constexpr int kType = std::is_same_v<T, float> ? 13 : 1;   \
    static constexpr auto getSize = pxliMorphologyGetSize_##sfx;      \
    static constexpr auto init = pxliMorphologyInit_##sfx;            \
    static constexpr auto initAlloc = pxliMorphologyInitAlloc_##sfx;  \
    static constexpr auto dilate = pxliDilateBorderReplicate_##sfx;   \
    static constexpr auto erode = pxliErodeBorderReplicate_##sfx;     \
    static constexpr auto advGetSize = pxliMorphAdvGetSize_##sfx;     \
    static constexpr auto advInit = pxliMorphAdvInit_##sfx;           \
    static constexpr auto advInitAlloc = pxliMorphAdvInitAlloc_##sfx; \
    static constexpr auto open = pxliMorphOpenBorder_##sfx;           \
    static constexpr auto close = pxliMorphCloseBorder_##sfx;         \
    static constexpr auto tophat = pxliMorphTophatBorder_##sfx;       \
    static constexpr auto blackhat = pxliMorphBlackhatBorder_##sfx;   \
    static constexpr auto gradient = pxliMorphGradientBorder_##sfx;   \
  };
MORPH_API(uint8_t, 1, 8u_C1R)
MORPH_API(uint8_t, 3, 8u_C3R)
MORPH_API(uint8_t, 4, 8u_C4R)
MORPH_API(float, 1, 32f_C1R)
MORPH_API(float, 3, 32f_C3R)
MORPH_API(float, 4, 32f_C4R)
#undef MORPH_API

// The six forms of the flat and advanced operations, for typed tests.
template <class T, int C>
struct Form {
  using Elem = T;
  static constexpr int kCh = C;
};
using Forms = ::testing::Types<Form<uint8_t, 1>, Form<uint8_t, 3>, Form<uint8_t, 4>, Form<float, 1>,
                               Form<float, 3>, Form<float, 4>>;

struct StateFree {
  void operator()(MorphState* s) const { pxliMorphologyFree(s); }
};
using StatePtr = std::unique_ptr<MorphState, StateFree>;

// A state built by the library's builder, optionally forced to the
// arbitrary kind, in a block of its own (8-byte aligned, 16 spare bytes).
template <class T, int CH>
std::vector<uint64_t> buildForced(int roiWidth, const Mask& m, ImagePoint anchor, bool force) {
  int32_t size = 0;
  const RoiSize ms{m.w, m.h};
  EXPECT_EQ(pxl::morph::buildState(Api<T, CH>::kType, CH, roiWidth, m.bits.data(), ms, anchor,
                                   nullptr, &size, pxl::morph::BuildMode::Size, force),
            StatusOk);
  std::vector<uint64_t> block(static_cast<size_t>(size) / 8 + 2);
  MorphState* st = reinterpret_cast<MorphState*>(block.data());
  EXPECT_EQ(pxl::morph::buildState(Api<T, CH>::kType, CH, roiWidth, m.bits.data(), ms, anchor, &st,
                                   nullptr, pxl::morph::BuildMode::InPlace, force),
            StatusOk);
  return block;
}

inline MorphState* asState(std::vector<uint64_t>& block) {
  return reinterpret_cast<MorphState*>(block.data());
}

// Fills a state's work buffer (up to the end of its block) with garbage: no
// result may depend on what it held.
inline void spoilWork(MorphState* st, uint32_t seed) {
  if (!st->pWork) return;
  uint8_t* end = reinterpret_cast<uint8_t*>(st) + st->stateSize;
  pxltest::fillGarbage(st->pWork, static_cast<size_t>(end - st->pWork), seed);
}

// A guarded image with an uneven step (a whole number of elements).
template <class T>
pxltest::GuardedImage<T> image(int w, int h, int ch, int extraElements = 3) {
  const int step = (w * ch + extraElements) * static_cast<int>(sizeof(T));
  return pxltest::GuardedImage<T>(w, h, ch, step);
}

// An image whose rows all start on 16-byte boundaries.
template <class T>
pxltest::GuardedImage<T> alignedImage(int w, int h, int ch) {
  const int step = (w * ch * static_cast<int>(sizeof(T)) + 15) & ~15;
  return pxltest::GuardedImage<T>(w, h, ch, step,
                                  pxltest::Place(pxltest::GuardedBuffer::Tight::End, 0, 16, 0));
}

template <class T>
void put(const pxltest::GuardedImage<T>& img, const std::vector<T>& packed) {
  const size_t row = static_cast<size_t>(img.width()) * img.channels();
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(img.row(y), packed.data() + y * row, row * sizeof(T));
}

// Random packed pixels; 8u with few distinct levels now and then so that
// ties are common, floats in [-100, 100).
template <class T>
std::vector<T> randomPixels(int w, int h, int ch, uint32_t seed) {
  std::vector<T> v(static_cast<size_t>(w) * h * ch);
  pxltest::fillRandom(v.data(), v.size(), seed, -100.0, 100.0);
  return v;
}

// Bitwise equality, so that -0.0 and +0.0 differ and NaN equals itself.
template <class T>
::testing::AssertionResult sameBits(const std::vector<T>& got, const std::vector<T>& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "size differs";
  for (size_t k = 0; k < got.size(); ++k)
    if (std::memcmp(&got[k], &want[k], sizeof(T)) != 0)
      return ::testing::AssertionFailure()
             << "element " << k << ": got " << +got[k] << ", want " << +want[k];
  return ::testing::AssertionSuccess();
}

// The min/max filter of each form: the rectangle kind's passes run on it,
// so composing its exports gives the bits a composite operation must keep,
// NaN and signed zeros included.
template <class T, int CH>
struct Filters;
#define MORPH_FILTERS(T, CH, sfx)                                     \
  template <>                                                         \
  struct Filters<T, CH> {                                             \
    static constexpr auto max = pxliFilterMaxBorderReplicate_##sfx;   \
    static constexpr auto min = pxliFilterMinBorderReplicate_##sfx;   \
    static constexpr auto maxSize = pxliFilterMaxGetBufferSize_##sfx; \
    static constexpr auto minSize = pxliFilterMinGetBufferSize_##sfx; \
  };
MORPH_FILTERS(uint8_t, 1, 8u_C1R)
MORPH_FILTERS(uint8_t, 3, 8u_C3R)
MORPH_FILTERS(uint8_t, 4, 8u_C4R)
MORPH_FILTERS(float, 1, 32f_C1R)
MORPH_FILTERS(float, 3, 32f_C3R)
MORPH_FILTERS(float, 4, 32f_C4R)
#undef MORPH_FILTERS

// One 3x3 min or max filter pass over a packed image.
template <class T, int CH>
std::vector<T> filter3(const std::vector<T>& src, int w, int h, bool max) {
  using F = Filters<T, CH>;
  int size = 0;
  EXPECT_EQ((max ? F::maxSize : F::minSize)(w, {3, 3}, &size), StatusOk);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  std::vector<T> out(src.size());
  const int step = w * CH * static_cast<int>(sizeof(T));
  EXPECT_EQ((max ? F::max : F::min)(src.data(), step, out.data(), step, {w, h}, {3, 3}, {1, 1},
                                    buf.data()),
            StatusOk);
  return out;
}

// Floats drawn from zeros of both signs, infinities, NaN and a few numbers,
// where the order of the comparisons shows in the bits; bytes with few
// levels, so that ties are common.
template <class T>
std::vector<T> specialPixels(size_t count, uint32_t seed) {
  std::vector<T> v(count);
  std::mt19937 g(seed);
  if constexpr (std::is_same_v<T, float>) {
    const float inf = std::numeric_limits<float>::infinity();
    const float pool[] = {0.0f,  -0.0f, inf,  -inf, std::numeric_limits<float>::quiet_NaN(),
                          -3.0f, 2.5f,  0.0f, -0.0f};
    for (auto& x : v) x = pool[g() % 9];
  } else {
    for (auto& x : v) x = static_cast<T>(g() % 4 * 85);
  }
  return v;
}

}  // namespace morphtest
