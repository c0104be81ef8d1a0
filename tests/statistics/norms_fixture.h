// Runs one masked-norm export on guarded random images and the scalar
// reference on the same images, for a given team split.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "norms_members.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_norms.h"

namespace normtest {

enum class MaskKind { Random, Empty, Full, Sparse };

struct Case {
  int width = 1;
  int height = 1;
  int pad = 0;  // extra elements at the end of every source row (mask: bytes)
  MaskKind mask = MaskKind::Random;
  int coi = 1;
  uint32_t seed = 1;
  int team = 1;  // the split the reference follows
  // Which end of the images touches a guard page.
  pxltest::GuardedBuffer::Tight tight = pxltest::GuardedBuffer::Tight::End;
  // false: the images keep the buffers' marker bytes (every pixel selected),
  // for tests that do not look at the value.
  bool fill = true;
};

struct Outcome {
  StatusCode status;
  double value;
  int refStatus;
  double refValue;
};

inline bool sameResult(double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; }

inline void fillMask(const pxltest::GuardedImage<uint8_t>& m, MaskKind kind, uint32_t seed) {
  std::mt19937 gen(seed);
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      uint8_t v = 0;
      switch (kind) {
        case MaskKind::Random: v = gen() % 2 ? static_cast<uint8_t>(1 + gen() % 255) : 0; break;
        case MaskKind::Empty: v = 0; break;
        case MaskKind::Full: v = static_cast<uint8_t>(1 + (x + y) % 255); break;
        case MaskKind::Sparse: v = gen() % 16 == 0 ? 255 : 0; break;
      }
      m.at(x, y) = v;
    }
}

template <class T>
struct Scene {
  Scene(const Member& mem, const Case& c)
      : a(c.width, c.height, mem.channels, (c.width * mem.channels + c.pad) * int(sizeof(T)),
          c.tight),
        b(c.width, c.height, mem.channels, (c.width * mem.channels + c.pad) * int(sizeof(T)),
          c.tight),
        m(c.width, c.height, 1, c.width + c.pad + 1, c.tight) {
    if (!c.fill) return;
    pxltest::fillRandom(a, c.seed);
    pxltest::fillRandom(b, c.seed + 1000);
    fillMask(m, c.mask, c.seed + 2000);
  }
  pxltest::GuardedImage<T> a, b;
  pxltest::GuardedImage<uint8_t> m;

  Call call(const Case& c, double* out) const {
    return Call{
        a.data(), a.step(), b.data(), b.step(), m.data(), m.step(), RoiSize{c.width, c.height},
        c.coi,    out};
  }
  refnorm::Input<T> input(const Member& mem, const Case& c) const {
    return {a.data(),    a.step(), mem.of == Of::Image ? nullptr : b.data(),
            b.step(),    m.data(), m.step(),
            c.width,     c.height, mem.channels == 3 ? c.coi - 1 : 0,
            mem.channels};
  }
  Outcome run(const Member& mem, const Case& c) const {
    double out = -12345.0;
    const StatusCode st = mem.call(call(c, &out));
    const refnorm::Result r = refnorm::norm(input(mem, c), mem.of, mem.norm, c.team);
    return {st, out, r.status, r.value};
  }
};

template <class F>
auto withType(Type t, F&& f) {
  switch (t) {
    case Type::U8: return f(uint8_t{});
    case Type::S8: return f(int8_t{});
    case Type::U16: return f(uint16_t{});
    case Type::F32: break;
  }
  return f(float{});
}

inline Outcome runCase(const Member& mem, const Case& c) {
  return withType(mem.type, [&](auto tag) {
    using T = decltype(tag);
    return Scene<T>(mem, c).run(mem, c);
  });
}

// The export alone, for tests that look only at its side effects.
inline StatusCode runExport(const Member& mem, const Case& c) {
  return withType(mem.type, [&](auto tag) {
    using T = decltype(tag);
    double out = 0;
    return mem.call(Scene<T>(mem, c).call(c, &out));
  });
}

inline std::string describe(const Member& mem, const Case& c) {
  return std::string(mem.name) + " w=" + std::to_string(c.width) +
         " h=" + std::to_string(c.height) + " pad=" + std::to_string(c.pad) +
         " coi=" + std::to_string(c.coi) + " mask=" + std::to_string(int(c.mask)) +
         " team=" + std::to_string(c.team);
}

// The export and the reference agree on status and value, bit for bit.
inline void expectAgree(const Member& mem, const Case& c) {
  const Outcome o = runCase(mem, c);
  EXPECT_EQ(o.status, o.refStatus) << describe(mem, c);
  EXPECT_TRUE(sameResult(o.value, o.refValue))
      << describe(mem, c) << " got " << o.value << " want " << o.refValue;
}

}  // namespace normtest
