// Calls any accumulation export by source type, formula and mask, on the
// images of a test, and states its expected result through the reference.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "core/pxl_internal.h"
#include "support/ref_motion.h"

namespace motiontest {

using pxlref::AccumKind;
using pxltest::RawImage;

// Lets one generic test drive the separately named accumulation functions and check them against
// the reference. AccumImages owns the sources, mask and accumulator of one case; its call picks a
// function through the specialization of Exports for S, and expected works out the same result
// pixel by pixel. accumulates ties the two together: it must take the expected values first,
// because the call overwrites the accumulator they are computed from. Tests loop over kKinds and
// ask exists before an unmasked case, since one pairing of type and formula has no function behind
// it.
template <class S>
struct Exports;

// Only the Weighted cases pass alpha on; the other formulas drop it. The default branches feed the
// one source in twice, so two different sources need product or productMasked instead. has32fPlain
// is the name of the function for the unmasked sum, passed in separately because pasting the
// suffix would name a function that float lacks.
#define PXL_ACCUM_EXPORTS(S, suffix, has32fPlain)                                                 \
  template <>                                                                                     \
  struct Exports<S> {                                                                             \
    static StatusCode one(AccumKind k, const S* s, int ss, float* a, int as, RoiSize r,           \
                          float alpha) {                                                          \
      switch (k) {                                                                                \
        case AccumKind::Add: return addPlain(s, ss, a, as, r);                                    \
        case AccumKind::Square: return pxliAddSquare_##suffix##_C1IR(s, ss, a, as, r);            \
        case AccumKind::Weighted: return pxliAddWeighted_##suffix##_C1IR(s, ss, a, as, r, alpha); \
        default: return pxliAddProduct_##suffix##_C1IR(s, ss, s, ss, a, as, r);                   \
      }                                                                                           \
    }                                                                                             \
    static StatusCode product(const S* s1, int s1s, const S* s2, int s2s, float* a, int as,       \
                              RoiSize r) {                                                        \
      return pxliAddProduct_##suffix##_C1IR(s1, s1s, s2, s2s, a, as, r);                          \
    }                                                                                             \
    static StatusCode oneMasked(AccumKind k, const S* s, int ss, const uint8_t* m, int ms,        \
                                float* a, int as, RoiSize r, float alpha) {                       \
      switch (k) {                                                                                \
        case AccumKind::Add: return pxliAdd_##suffix##_C1IMR(s, ss, m, ms, a, as, r);             \
        case AccumKind::Square: return pxliAddSquare_##suffix##_C1IMR(s, ss, m, ms, a, as, r);    \
        case AccumKind::Weighted:                                                                 \
          return pxliAddWeighted_##suffix##_C1IMR(s, ss, m, ms, a, as, r, alpha);                 \
        default: return pxliAddProduct_##suffix##_C1IMR(s, ss, s, ss, m, ms, a, as, r);           \
      }                                                                                           \
    }                                                                                             \
    static StatusCode productMasked(const S* s1, int s1s, const S* s2, int s2s, const uint8_t* m, \
                                    int ms, float* a, int as, RoiSize r) {                        \
      return pxliAddProduct_##suffix##_C1IMR(s1, s1s, s2, s2s, m, ms, a, as, r);                  \
    }                                                                                             \
    static StatusCode addPlain(const S* s, int ss, float* a, int as, RoiSize r) {                 \
      return has32fPlain(s, ss, a, as, r);                                                        \
    }                                                                                             \
  };

// The argument is expanded before it replaces has32fPlain, as that parameter is not next to ##, so
// 8u32f arrives as pxliAdd_8u32f_C1IR.
#define PXL_PLAIN_ADD(suffix) pxliAdd_##suffix##_C1IR
// There is no unmasked 32f sum; the harness never asks for it.
inline StatusCode noPlainAdd32f(const float*, int, float*, int, RoiSize) { return -1000; }
// For a source type not listed here Exports stays incomplete, and using it fails to compile.
PXL_ACCUM_EXPORTS(uint8_t, 8u32f, PXL_PLAIN_ADD(8u32f))
PXL_ACCUM_EXPORTS(int8_t, 8s32f, PXL_PLAIN_ADD(8s32f))
PXL_ACCUM_EXPORTS(uint16_t, 16u32f, PXL_PLAIN_ADD(16u32f))
PXL_ACCUM_EXPORTS(float, 32f, noPlainAdd32f)
#undef PXL_ACCUM_EXPORTS
#undef PXL_PLAIN_ADD

// The images of one accumulation call. Offsets are bytes from a 16-byte
// boundary; pads are extra step bytes.
template <class S>
struct AccumImages {
  // The steps differ between images so that a mix-up shows. For uint16_t, width 5 and pad 3 they
  // are 10 + 6 = 16, 10 + 12 = 22, 5 + 1 + 3 = 9 and 20 + 12 = 32 bytes. With pad 0 the two
  // sources share a step, while the mask still has one spare byte per row.
  AccumImages(RoiSize r, const int (&off)[4], int pad, uint32_t seed, bool specials)
      : roi(r),
        s1(r.width, r.height, r.width * int(sizeof(S)) + pad * int(sizeof(S)), off[0]),
        s2(r.width, r.height, r.width * int(sizeof(S)) + 2 * pad * int(sizeof(S)), off[1]),
        mask(r.width, r.height, r.width + 1 + pad, off[2]),
        acc(r.width, r.height, 4 * r.width + 4 * pad, off[3]) {
    pxltest::fillMotion(s1, seed, specials);
    pxltest::fillMotion(s2, seed + 1, specials);
    pxltest::fillMotion(acc, seed + 2, specials);
    fillMask(seed + 3, 2);
  }
  // density: 0 all off, 1 all on, 2 random (with large mask values too).
  void fillMask(uint32_t seed, int density) {
    std::mt19937 gen(seed);
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        // One draw decides two things: r % 3 picks the nonzero value, and bit 8 picks on or off at
        // density 2. r = 256 gives 0x80 and on, so 0x80 is stored; r = 5 gives 255 but off, so 0
        // is stored, where density 1 would store 255.
        const uint32_t r = gen();
        // Any nonzero byte counts as on, matching the == 0 test in expected. The three values
        // catch code that looks only at the top bit, only at the lowest bit or for a full 255.
        const uint8_t on = static_cast<uint8_t>(r % 3 == 0 ? 1 : r % 3 == 1 ? 0x80 : 255);
        mask.set(x, y, density == 0 ? 0 : density == 1 ? on : (r >> 8) % 2 ? on : 0);
      }
  }

  // Changes acc in place, so a second call would accumulate onto the first result.
  StatusCode call(AccumKind k, bool masked, float alpha) {
    using E = Exports<S>;
    // Product goes its own way because it is the one formula that needs s2.
    if (k == AccumKind::Product)
      return masked ? E::productMasked(s1.data(), s1.step(), s2.data(), s2.step(), mask.data(),
                                       mask.step(), acc.data(), acc.step(), roi)
                    : E::product(s1.data(), s1.step(), s2.data(), s2.step(), acc.data(), acc.step(),
                                 roi);
    return masked ? E::oneMasked(k, s1.data(), s1.step(), mask.data(), mask.step(), acc.data(),
                                 acc.step(), roi, alpha)
                  : E::one(k, s1.data(), s1.step(), acc.data(), acc.step(), roi, alpha);
  }

  // The accumulator after the call, by the reference: a masked-off pixel
  // keeps its bits.
  std::vector<float> expected(AccumKind k, bool masked, float alpha) const {
    // Filled row after row without padding, so pixel (x, y) sits at y * width + x; accumulates
    // relies on that order.
    std::vector<float> out;
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        const float a = acc.get(x, y);
        // The old value is copied without arithmetic: even adding 0 would turn -0.0 into +0.0.
        if (masked && mask.get(x, y) == 0) {
          out.push_back(a);
          continue;
        }
        // The casts to float are exact, as the largest integer source value, 65535, is well below
        // 2^24.
        out.push_back(pxlref::accumulate(k, a, static_cast<float>(s1.get(x, y)),
                                         static_cast<float>(s2.get(x, y)), alpha));
      }
    return out;
  }

  RoiSize roi;
  RawImage<S> s1, s2;
  RawImage<uint8_t> mask;
  RawImage<float> acc;
};

// Runs one call and compares the accumulator bit by bit.
template <class S>
::testing::AssertionResult accumulates(AccumImages<S>& im, AccumKind k, bool masked, float alpha) {
  const std::vector<float> want = im.expected(k, masked, alpha);
  const StatusCode st = im.call(k, masked, alpha);
  if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
  const std::vector<float> got = im.acc.pixels();
  for (size_t i = 0; i < got.size(); ++i) {
    // Turns the flat index back into a position: with width 5, i = 7 is x = 2, y = 1.
    const int x = int(i % im.roi.width), y = int(i / im.roi.width);
    const bool off = masked && im.mask.get(x, y) == 0;  // kept bit for bit
    if (off ? !pxltest::sameFloat(got[i], want[i]) : !pxltest::sameResult(got[i], want[i]))
      return ::testing::AssertionFailure() << "pixel " << i << " (x " << i % im.roi.width
                                           << ") got " << got[i] << " want " << want[i];
  }
  // Correct pixels are not enough: a write past the end of a row lands in the step gap, which the
  // pixel loop does not look at.
  if (!im.acc.paddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

constexpr AccumKind kKinds[] = {AccumKind::Add, AccumKind::Square, AccumKind::Product,
                                AccumKind::Weighted};

// Every kind that exists for S in the given family (no plain 32f sum).
template <class S>
bool exists(AccumKind k, bool masked) {
  // False for a single combination, float with Add and no mask. That is the pairing bound to
  // noPlainAdd32f, so the two must change together.
  return masked || !std::is_same_v<S, float> || k != AccumKind::Add;
}

}  // namespace motiontest
