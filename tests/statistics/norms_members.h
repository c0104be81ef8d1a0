// The 72 masked-norm exports as one table: what each measures, its element
// type, layout and thread gate, and a uniform way to call it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pxl_internal.h"
#include "support/ref_norms.h"

namespace normtest {

using refnorm::Nm;
using refnorm::Of;

// withType in the fixture maps each value to a C++ element type, with F32 as the case left after
// its switch. The numeric order matters a little too: the width sweep adds the value to its seed
// (w * 31 + type), so reordering the enumerators changes the random images that are tested.
enum class Type { U8, S8, U16, F32 };
// The rule by which an export decides to fork; forksAt evaluates it. Serial never forks, Size
// looks at the pixel count alone, Cores also wants more than one core, and TwoLevel has two fixed
// thresholds, the lower of which counts only with several cores.
enum class GateKind { Serial, Size, Cores, TwoLevel };

// One call's arguments; b is ignored by the norms of one image, coi by the
// one-channel forms.
struct Call {
  // Untyped so that one Call serves every element type. callWith casts it back to the type in the
  // export's signature, so the pixels must really have that type; the compiler cannot check it.
  // The fixture ensures it by choosing the image type from Member::type.
  const void* a;
  // Distance between row starts in bytes, not elements: a row of 37 U16 pixels without padding has
  // step 74.
  int aStep;
  // Second image, with the same element type and channel count as a. The relative norms divide by
  // its norm: with a = 127 and b = -128 in 8s the result is 255 / 128 = 1.9921875.
  const void* b;
  int bStep;
  // One byte per pixel, also for three-channel images. Any nonzero value selects the pixel, not
  // just 255; the tests use 1, 9 and random values.
  const uint8_t* m;
  int mStep;
  // Width and height in pixels; the width is not multiplied by the channel count.
  RoiSize roi;
  // Counted from 1, so 1 to 3 for three-channel images. The reference counts from 0, which is why
  // the fixture hands it coi - 1.
  int coi;
  // Receives the result and must stay valid during the call. The fixture presets its target to
  // -12345.0, so a result that was never written does not pass for a plausible norm.
  double* out;
};

// The four overloads adapt the four export signatures to a Call. Overload resolution goes by the
// type of f alone, and T is deduced from it, so naming an export in the table picks both the
// argument list and the casts. This one is for one image with one channel: b, bStep and coi are
// dropped.
template <class T>
StatusCode callWith(StatusCode (*f)(const T*, int, const uint8_t*, int, RoiSize, double*),
                    const Call& c) {
  return f(static_cast<const T*>(c.a), c.aStep, c.m, c.mStep, c.roi, c.out);
}
// One image with a channel of interest: the int between RoiSize and double* tells this signature
// from the one above.
template <class T>
StatusCode callWith(StatusCode (*f)(const T*, int, const uint8_t*, int, RoiSize, int, double*),
                    const Call& c) {
  return f(static_cast<const T*>(c.a), c.aStep, c.m, c.mStep, c.roi, c.coi, c.out);
}
// Two images with one channel. Both pointers are cast to the same T, since the export takes one
// element type for both.
template <class T>
StatusCode callWith(StatusCode (*f)(const T*, int, const T*, int, const uint8_t*, int, RoiSize,
                                    double*),
                    const Call& c) {
  return f(static_cast<const T*>(c.a), c.aStep, static_cast<const T*>(c.b), c.bStep, c.m, c.mStep,
           c.roi, c.out);
}
// Two images with a channel of interest, the only form that uses every field of Call.
template <class T>
StatusCode callWith(StatusCode (*f)(const T*, int, const T*, int, const uint8_t*, int, RoiSize, int,
                                    double*),
                    const Call& c) {
  return f(static_cast<const T*>(c.a), c.aStep, static_cast<const T*>(c.b), c.bStep, c.m, c.mStep,
           c.roi, c.coi, c.out);
}

// One row of the table. The rows are filled by position, so the order of the fields is part of the
// format: swapping the two int fields would still compile. The tests take the image layout, the
// reference's norm and the expected gate from here, so a wrong entry shows up as a failing
// comparison.
struct Member {
  // Only labels failure messages; the function that runs is the one in call.
  const char* name;
  // Also decides whether the reference sees a second image: for Of::Image the fixture passes it a
  // null pointer instead of b.
  Of of;
  Nm norm;
  Type type;
  // 1 or 3. With 3 the fixture interleaves three elements per pixel and the reference honours coi;
  // with 1 it uses channel 0 whatever coi says.
  int channels;
  GateKind gate;
  // The threshold is the thread limit shifted left by this many bits: with shift 17 and limit 3 a
  // fork starts at 3 * 131072 = 393216 pixels. It is read only for Size and Cores; the Serial and
  // TwoLevel rows hold 0.
  int shift;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing. This gives exports with different signatures one common type.
  StatusCode (*call)(const Call&);
};

// The last arm covers whatever is not named before it, so a new enumerator needs its own arm
// unless its elements take 4 bytes.
inline int elemSize(Type t) { return t == Type::U8 || t == Type::S8 ? 1 : t == Type::U16 ? 2 : 4; }

// clang-format off
inline const std::vector<Member>& members() {
  // Built once, on the first call. Rows run by Of, then norm, then channel count, then element
  // type: 3 * 3 * 2 * 4 = 72. Gates follow no pattern that could be computed from the other
  // fields: NormDiff L1 C3 is Size 17 for 8u but Cores 15 for 8s. In each row the name, the fields
  // and the export in the lambda must agree, and the compiler does not check that.
  static const std::vector<Member> all = {
    {"pxliNorm_Inf_8u_C1MR", Of::Image, Nm::Inf, Type::U8, 1, GateKind::Size, 19, [](const Call& c) { return callWith(pxliNorm_Inf_8u_C1MR, c); }},
    {"pxliNorm_Inf_8s_C1MR", Of::Image, Nm::Inf, Type::S8, 1, GateKind::Size, 19, [](const Call& c) { return callWith(pxliNorm_Inf_8s_C1MR, c); }},
    {"pxliNorm_Inf_16u_C1MR", Of::Image, Nm::Inf, Type::U16, 1, GateKind::Size, 19, [](const Call& c) { return callWith(pxliNorm_Inf_16u_C1MR, c); }},
    {"pxliNorm_Inf_32f_C1MR", Of::Image, Nm::Inf, Type::F32, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_Inf_32f_C1MR, c); }},
    {"pxliNorm_Inf_8u_C3CMR", Of::Image, Nm::Inf, Type::U8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_Inf_8u_C3CMR, c); }},
    {"pxliNorm_Inf_8s_C3CMR", Of::Image, Nm::Inf, Type::S8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_Inf_8s_C3CMR, c); }},
    {"pxliNorm_Inf_16u_C3CMR", Of::Image, Nm::Inf, Type::U16, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_Inf_16u_C3CMR, c); }},
    {"pxliNorm_Inf_32f_C3CMR", Of::Image, Nm::Inf, Type::F32, 3, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNorm_Inf_32f_C3CMR, c); }},
    {"pxliNorm_L1_8u_C1MR", Of::Image, Nm::L1, Type::U8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNorm_L1_8u_C1MR, c); }},
    {"pxliNorm_L1_8s_C1MR", Of::Image, Nm::L1, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNorm_L1_8s_C1MR, c); }},
    {"pxliNorm_L1_16u_C1MR", Of::Image, Nm::L1, Type::U16, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_16u_C1MR, c); }},
    {"pxliNorm_L1_32f_C1MR", Of::Image, Nm::L1, Type::F32, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_32f_C1MR, c); }},
    {"pxliNorm_L1_8u_C3CMR", Of::Image, Nm::L1, Type::U8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_8u_C3CMR, c); }},
    {"pxliNorm_L1_8s_C3CMR", Of::Image, Nm::L1, Type::S8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_8s_C3CMR, c); }},
    {"pxliNorm_L1_16u_C3CMR", Of::Image, Nm::L1, Type::U16, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_16u_C3CMR, c); }},
    {"pxliNorm_L1_32f_C3CMR", Of::Image, Nm::L1, Type::F32, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L1_32f_C3CMR, c); }},
    {"pxliNorm_L2_8u_C1MR", Of::Image, Nm::L2, Type::U8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNorm_L2_8u_C1MR, c); }},
    {"pxliNorm_L2_8s_C1MR", Of::Image, Nm::L2, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNorm_L2_8s_C1MR, c); }},
    {"pxliNorm_L2_16u_C1MR", Of::Image, Nm::L2, Type::U16, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L2_16u_C1MR, c); }},
    {"pxliNorm_L2_32f_C1MR", Of::Image, Nm::L2, Type::F32, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNorm_L2_32f_C1MR, c); }},
    {"pxliNorm_L2_8u_C3CMR", Of::Image, Nm::L2, Type::U8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNorm_L2_8u_C3CMR, c); }},
    {"pxliNorm_L2_8s_C3CMR", Of::Image, Nm::L2, Type::S8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNorm_L2_8s_C3CMR, c); }},
    {"pxliNorm_L2_16u_C3CMR", Of::Image, Nm::L2, Type::U16, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNorm_L2_16u_C3CMR, c); }},
    {"pxliNorm_L2_32f_C3CMR", Of::Image, Nm::L2, Type::F32, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNorm_L2_32f_C3CMR, c); }},
    {"pxliNormDiff_Inf_8u_C1MR", Of::Diff, Nm::Inf, Type::U8, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_8u_C1MR, c); }},
    {"pxliNormDiff_Inf_8s_C1MR", Of::Diff, Nm::Inf, Type::S8, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_8s_C1MR, c); }},
    {"pxliNormDiff_Inf_16u_C1MR", Of::Diff, Nm::Inf, Type::U16, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_16u_C1MR, c); }},
    {"pxliNormDiff_Inf_32f_C1MR", Of::Diff, Nm::Inf, Type::F32, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_32f_C1MR, c); }},
    {"pxliNormDiff_Inf_8u_C3CMR", Of::Diff, Nm::Inf, Type::U8, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_8u_C3CMR, c); }},
    {"pxliNormDiff_Inf_8s_C3CMR", Of::Diff, Nm::Inf, Type::S8, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_8s_C3CMR, c); }},
    {"pxliNormDiff_Inf_16u_C3CMR", Of::Diff, Nm::Inf, Type::U16, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_16u_C3CMR, c); }},
    {"pxliNormDiff_Inf_32f_C3CMR", Of::Diff, Nm::Inf, Type::F32, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_Inf_32f_C3CMR, c); }},
    {"pxliNormDiff_L1_8u_C1MR", Of::Diff, Nm::L1, Type::U8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormDiff_L1_8u_C1MR, c); }},
    {"pxliNormDiff_L1_8s_C1MR", Of::Diff, Nm::L1, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormDiff_L1_8s_C1MR, c); }},
    {"pxliNormDiff_L1_16u_C1MR", Of::Diff, Nm::L1, Type::U16, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormDiff_L1_16u_C1MR, c); }},
    {"pxliNormDiff_L1_32f_C1MR", Of::Diff, Nm::L1, Type::F32, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_L1_32f_C1MR, c); }},
    {"pxliNormDiff_L1_8u_C3CMR", Of::Diff, Nm::L1, Type::U8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormDiff_L1_8u_C3CMR, c); }},
    {"pxliNormDiff_L1_8s_C3CMR", Of::Diff, Nm::L1, Type::S8, 3, GateKind::Cores, 15, [](const Call& c) { return callWith(pxliNormDiff_L1_8s_C3CMR, c); }},
    {"pxliNormDiff_L1_16u_C3CMR", Of::Diff, Nm::L1, Type::U16, 3, GateKind::Cores, 15, [](const Call& c) { return callWith(pxliNormDiff_L1_16u_C3CMR, c); }},
    {"pxliNormDiff_L1_32f_C3CMR", Of::Diff, Nm::L1, Type::F32, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_L1_32f_C3CMR, c); }},
    {"pxliNormDiff_L2_8u_C1MR", Of::Diff, Nm::L2, Type::U8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormDiff_L2_8u_C1MR, c); }},
    {"pxliNormDiff_L2_8s_C1MR", Of::Diff, Nm::L2, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormDiff_L2_8s_C1MR, c); }},
    {"pxliNormDiff_L2_16u_C1MR", Of::Diff, Nm::L2, Type::U16, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormDiff_L2_16u_C1MR, c); }},
    {"pxliNormDiff_L2_32f_C1MR", Of::Diff, Nm::L2, Type::F32, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_L2_32f_C1MR, c); }},
    {"pxliNormDiff_L2_8u_C3CMR", Of::Diff, Nm::L2, Type::U8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormDiff_L2_8u_C3CMR, c); }},
    {"pxliNormDiff_L2_8s_C3CMR", Of::Diff, Nm::L2, Type::S8, 3, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormDiff_L2_8s_C3CMR, c); }},
    {"pxliNormDiff_L2_16u_C3CMR", Of::Diff, Nm::L2, Type::U16, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormDiff_L2_16u_C3CMR, c); }},
    {"pxliNormDiff_L2_32f_C3CMR", Of::Diff, Nm::L2, Type::F32, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormDiff_L2_32f_C3CMR, c); }},
    {"pxliNormRel_Inf_8u_C1MR", Of::Rel, Nm::Inf, Type::U8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormRel_Inf_8u_C1MR, c); }},
    {"pxliNormRel_Inf_8s_C1MR", Of::Rel, Nm::Inf, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormRel_Inf_8s_C1MR, c); }},
    {"pxliNormRel_Inf_16u_C1MR", Of::Rel, Nm::Inf, Type::U16, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormRel_Inf_16u_C1MR, c); }},
    {"pxliNormRel_Inf_32f_C1MR", Of::Rel, Nm::Inf, Type::F32, 1, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNormRel_Inf_32f_C1MR, c); }},
    {"pxliNormRel_Inf_8u_C3CMR", Of::Rel, Nm::Inf, Type::U8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_Inf_8u_C3CMR, c); }},
    {"pxliNormRel_Inf_8s_C3CMR", Of::Rel, Nm::Inf, Type::S8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_Inf_8s_C3CMR, c); }},
    {"pxliNormRel_Inf_16u_C3CMR", Of::Rel, Nm::Inf, Type::U16, 3, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNormRel_Inf_16u_C3CMR, c); }},
    {"pxliNormRel_Inf_32f_C3CMR", Of::Rel, Nm::Inf, Type::F32, 3, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNormRel_Inf_32f_C3CMR, c); }},
    {"pxliNormRel_L1_8u_C1MR", Of::Rel, Nm::L1, Type::U8, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormRel_L1_8u_C1MR, c); }},
    {"pxliNormRel_L1_8s_C1MR", Of::Rel, Nm::L1, Type::S8, 1, GateKind::Cores, 17, [](const Call& c) { return callWith(pxliNormRel_L1_8s_C1MR, c); }},
    {"pxliNormRel_L1_16u_C1MR", Of::Rel, Nm::L1, Type::U16, 1, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L1_16u_C1MR, c); }},
    {"pxliNormRel_L1_32f_C1MR", Of::Rel, Nm::L1, Type::F32, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormRel_L1_32f_C1MR, c); }},
    {"pxliNormRel_L1_8u_C3CMR", Of::Rel, Nm::L1, Type::U8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L1_8u_C3CMR, c); }},
    {"pxliNormRel_L1_8s_C3CMR", Of::Rel, Nm::L1, Type::S8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L1_8s_C3CMR, c); }},
    {"pxliNormRel_L1_16u_C3CMR", Of::Rel, Nm::L1, Type::U16, 3, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNormRel_L1_16u_C3CMR, c); }},
    {"pxliNormRel_L1_32f_C3CMR", Of::Rel, Nm::L1, Type::F32, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormRel_L1_32f_C3CMR, c); }},
    {"pxliNormRel_L2_8u_C1MR", Of::Rel, Nm::L2, Type::U8, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormRel_L2_8u_C1MR, c); }},
    {"pxliNormRel_L2_8s_C1MR", Of::Rel, Nm::L2, Type::S8, 1, GateKind::Size, 17, [](const Call& c) { return callWith(pxliNormRel_L2_8s_C1MR, c); }},
    {"pxliNormRel_L2_16u_C1MR", Of::Rel, Nm::L2, Type::U16, 1, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L2_16u_C1MR, c); }},
    {"pxliNormRel_L2_32f_C1MR", Of::Rel, Nm::L2, Type::F32, 1, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormRel_L2_32f_C1MR, c); }},
    {"pxliNormRel_L2_8u_C3CMR", Of::Rel, Nm::L2, Type::U8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L2_8u_C3CMR, c); }},
    {"pxliNormRel_L2_8s_C3CMR", Of::Rel, Nm::L2, Type::S8, 3, GateKind::TwoLevel, 0, [](const Call& c) { return callWith(pxliNormRel_L2_8s_C3CMR, c); }},
    {"pxliNormRel_L2_16u_C3CMR", Of::Rel, Nm::L2, Type::U16, 3, GateKind::Size, 15, [](const Call& c) { return callWith(pxliNormRel_L2_16u_C3CMR, c); }},
    {"pxliNormRel_L2_32f_C3CMR", Of::Rel, Nm::L2, Type::F32, 3, GateKind::Serial, 0, [](const Call& c) { return callWith(pxliNormRel_L2_32f_C3CMR, c); }},
  };
  // The vector lives until the program ends, so references to its elements stay valid between
  // tests.
  return all;
}
// clang-format on

// Does the member fork for this many pixels, thread limit and cores?
inline bool forksAt(const Member& m, int64_t pixels, int limit, int cores) {
  // The bound is inclusive: exactly limit << k pixels fork, one fewer does not, and the gate tests
  // try both sides. The limit is widened before the shift because a product such as 16384 << 17 =
  // 2^31 does not fit in an int.
  auto atLeast = [&](int k) { return pixels >= (static_cast<int64_t>(limit) << k); };
  // expectGate relies on this answer twice: it sets the reference's team to 40 or 1, and it
  // expects one allocation or none.
  switch (m.gate) {
    case GateKind::Serial: return false;
    // The core count plays no part. With shift 19 and limit 1, 524288 pixels fork even on one
    // core.
    case GateKind::Size: return atLeast(m.shift);
    // A single core rules out the fork at any size.
    case GateKind::Cores: return atLeast(m.shift) && cores > 1;
    // With limit 1, several cores fork from 32768 pixels and a single core from 131072; between
    // the two the core count decides. The shift field is not consulted.
    case GateKind::TwoLevel: return (atLeast(15) && cores > 1) || atLeast(17);
  }
  // Reached only for a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new GateKind lacks a case.
  return false;
}

}  // namespace normtest
