// The 36 fills behind one call signature, so one test body can run every
// element type, channel count, connectivity and rule, with images in guarded
// memory and work buffers of exactly the queried size filled with garbage.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/pxl_internal.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"
#include "support/ref_floodfill.h"

namespace floodtest {

// Every exported fill is wrapped in a Form, which pairs a common call signature with the rule,
// channel count and connectivity needed to predict its result. A test takes its forms from
// allForms or formsOf, describes an image, seed and values in a Case, and passes both to
// runAndCompare. That function runs the fill on a guarded copy and checks pixels and record
// against a region the reference model computes from the original. The rule also decides which
// size query applies and whether an early return is expected.
enum class Rule { Plain, Range, Grad };

// A std::function is used because the adapters are lambdas that capture the export's address. The
// three value pointers lead to one entry per channel.
template <class T>
using Call = std::function<StatusCode(T*, int, RoiSize, ImagePoint, const T* newVal, const T* minD,
                                      const T* maxD, FloodFillRegion*, uint8_t*)>;

// rule and conn select the reference region, and name labels the failure messages.
template <class T>
struct Form {
  std::string name;
  Rule rule;
  int channels;
  int conn;
  Call<T> call;
};

// One-channel exports take the fill value itself, three-channel ones a pointer. This difference in
// type is what selects the right form overload.
template <class T>
using PlainC1 = StatusCode (*)(T*, int, RoiSize, ImagePoint, T, FloodFillRegion*, uint8_t*);
template <class T>
using PlainC3 = StatusCode (*)(T*, int, RoiSize, ImagePoint, const T*, FloodFillRegion*, uint8_t*);
// The three values are, in order, the new value, the lower and the upper tolerance.
template <class T>
using TolC1 = StatusCode (*)(T*, int, RoiSize, ImagePoint, T, T, T, FloodFillRegion*, uint8_t*);
template <class T>
using TolC3 = StatusCode (*)(T*, int, RoiSize, ImagePoint, const T*, const T*, const T*,
                             FloodFillRegion*, uint8_t*);

// Drops the tolerances. *v is read before the export is entered, so a null fill value cannot be
// tested through this form.
template <class T>
Form<T> form(std::string name, int conn, PlainC1<T> f) {
  return {name, Rule::Plain, 1, conn,
          [f](T* p, int s, RoiSize r, ImagePoint q, const T* v, const T*, const T*,
              FloodFillRegion* g, uint8_t* b) { return f(p, s, r, q, *v, g, b); }};
}
template <class T>
Form<T> form(std::string name, int conn, PlainC3<T> f) {
  return {name, Rule::Plain, 3, conn,
          [f](T* p, int s, RoiSize r, ImagePoint q, const T* v, const T*, const T*,
              FloodFillRegion* g, uint8_t* b) { return f(p, s, r, q, v, g, b); }};
}
// Range and gradient fills share one signature, so the rule cannot be told from the function
// pointer and has to be passed in.
template <class T>
Form<T> form(std::string name, Rule rule, int conn, TolC1<T> f) {
  return {name, rule, 1, conn,
          [f](T* p, int s, RoiSize r, ImagePoint q, const T* v, const T* lo, const T* hi,
              FloodFillRegion* g, uint8_t* b) { return f(p, s, r, q, *v, *lo, *hi, g, b); }};
}
template <class T>
Form<T> form(std::string name, Rule rule, int conn, TolC3<T> f) {
  return {name, rule, 3, conn,
          [f](T* p, int s, RoiSize r, ImagePoint q, const T* v, const T* lo, const T* hi,
              FloodFillRegion* g, uint8_t* b) { return f(p, s, r, q, v, lo, hi, g, b); }};
}

// SUF goes into both the name and the function: 8u gives "4Con_8u_C1" and
// pxliFloodFill_4Con_8u_C1IR. Each use defines one function that returns twelve forms.
#define FLOOD_FORMS(SUF, T)                                                                     \
  inline std::vector<Form<T>> forms_##SUF() {                                                   \
    return {                                                                                    \
        form<T>("4Con_" #SUF "_C1", 4, pxliFloodFill_4Con_##SUF##_C1IR),                        \
        form<T>("8Con_" #SUF "_C1", 8, pxliFloodFill_8Con_##SUF##_C1IR),                        \
        form<T>("4Con_" #SUF "_C3", 4, pxliFloodFill_4Con_##SUF##_C3IR),                        \
        form<T>("8Con_" #SUF "_C3", 8, pxliFloodFill_8Con_##SUF##_C3IR),                        \
        form<T>("Range4Con_" #SUF "_C1", Rule::Range, 4, pxliFloodFill_Range4Con_##SUF##_C1IR), \
        form<T>("Range8Con_" #SUF "_C1", Rule::Range, 8, pxliFloodFill_Range8Con_##SUF##_C1IR), \
        form<T>("Range4Con_" #SUF "_C3", Rule::Range, 4, pxliFloodFill_Range4Con_##SUF##_C3IR), \
        form<T>("Range8Con_" #SUF "_C3", Rule::Range, 8, pxliFloodFill_Range8Con_##SUF##_C3IR), \
        form<T>("Grad4Con_" #SUF "_C1", Rule::Grad, 4, pxliFloodFill_Grad4Con_##SUF##_C1IR),    \
        form<T>("Grad8Con_" #SUF "_C1", Rule::Grad, 8, pxliFloodFill_Grad8Con_##SUF##_C1IR),    \
        form<T>("Grad4Con_" #SUF "_C3", Rule::Grad, 4, pxliFloodFill_Grad4Con_##SUF##_C3IR),    \
        form<T>("Grad8Con_" #SUF "_C3", Rule::Grad, 8, pxliFloodFill_Grad8Con_##SUF##_C3IR),    \
    };                                                                                          \
  }
FLOOD_FORMS(8u, uint8_t)
FLOOD_FORMS(16u, uint16_t)
FLOOD_FORMS(32f, float)
#undef FLOOD_FORMS

template <class T>
std::vector<Form<T>> allForms();
// A full specialization is an ordinary function, so it needs inline to be defined in a header that
// several sources include. The general template has no body, so other element types fail to link.
template <>
inline std::vector<Form<uint8_t>> allForms<uint8_t>() {
  return forms_8u();
}
template <>
inline std::vector<Form<uint16_t>> allForms<uint16_t>() {
  return forms_16u();
}
template <>
inline std::vector<Form<float>> allForms<float>() {
  return forms_32f();
}

// Keeps the order of allForms and gives four forms for each rule: both connectivities for one
// channel, then for three.
template <class T>
std::vector<Form<T>> formsOf(Rule rule) {
  std::vector<Form<T>> out;
  for (auto& f : allForms<T>())
    if (f.rule == rule) out.push_back(f);
  return out;
}

// Gradient fills have their own size query; plain and range fills share the other.
inline int bufferBytes(Rule rule, RoiSize roi) {
  int n = -1;
  const StatusCode st =
      rule == Rule::Grad ? pxliFloodFillGetSize_Grad(roi, &n) : pxliFloodFillGetSize(roi, &n);
  EXPECT_EQ(st, StatusOk);
  return n;
}

// One fill case: the image (w x h, channels of the form), a seed, the fill
// value and the tolerances (ignored by the plain forms).
template <class T>
struct Case {
  // Its channel count must match the form's, which runAndCompare checks.
  pxltest::flood::Plane<T> plane;
  int sx = 0, sy = 0;
  // Always three entries, so one Case type serves both channel counts; one-channel forms read only
  // the first.
  T newVal[3] = {};
  T minD[3] = {};
  T maxD[3] = {};
  int padBytes = 0;  // added to the tight step (a whole number of elements)
  // Varying this shows whether a result depends on what the work buffer held before.
  uint32_t garbageSeed = 1;
};

// n counts elements, not pixels, so callers multiply by the channel count.
template <class T>
bool sameBits(const T* a, const T* b, int n) {
  return std::memcmp(a, b, sizeof(T) * n) == 0;
}

template <class T>
pxltest::flood::Region expectedRegion(const Form<T>& f, const pxltest::flood::Plane<T>& im, int sx,
                                      int sy, const T* minD, const T* maxD) {
  // The image must be in its state before the fill, because the region follows from the original
  // values.
  switch (f.rule) {
    case Rule::Plain: return pxltest::flood::plainRegion(im, sx, sy, f.conn);
    case Rule::Range: return pxltest::flood::rangeRegion(im, sx, sy, f.conn, minD, maxD);
    default: return pxltest::flood::gradRegion(im, sx, sy, f.conn, minD, maxD);
  }
}

// Runs the form on the case and compares the image and the record with the
// reference region (an early return on a seed that holds newVal included).
// Returns the reported area.
template <class T>
double runAndCompare(const Form<T>& f, const Case<T>& k) {
  const auto& im = k.plane;
  const int C = f.channels;
  EXPECT_EQ(im.c, C);
  // Steps are in bytes: 5 pixels of 3 floats make 60, plus the padding.
  const int step = im.w * C * static_cast<int>(sizeof(T)) + k.padBytes;
  pxltest::GuardedImage<T> img(im.w, im.h, C, step);
  // Copied row by row, since the plane is packed and the image may have padding. The plane stays
  // unchanged and later supplies the expected pixels.
  for (int y = 0; y < im.h; ++y) std::memcpy(img.row(y), im.at(0, y), sizeof(T) * im.w * C);
  const RoiSize roi{im.w, im.h};
  const int bytes = bufferBytes(f.rule, roi);
  pxltest::GuardedBuffer buf(static_cast<size_t>(bytes));
  pxltest::fillGarbage(buf.data(), buf.size(), k.garbageSeed);

  FloodFillRegion rec;
  // A known pattern makes it visible whether the call wrote the record.
  std::memset(&rec, 0x5A, sizeof rec);
  FloodFillRegion untouched = rec;
  const StatusCode st =
      f.call(img.data(), step, roi, {k.sx, k.sy}, k.newVal, k.minD, k.maxD, &rec, buf.data());
  EXPECT_EQ(st, StatusOk) << f.name;
  EXPECT_TRUE(img.paddingIntact()) << f.name;

  // The plain and fixed-range fills return at once on a seed that already
  // holds newVal (compared as values: -0 equals +0).
  bool early = f.rule != Rule::Grad;
  // One differing channel is enough for a real fill. NaN never equals NaN, so a NaN seed with a
  // NaN fill value is filled too.
  for (int c = 0; c < C; ++c)
    if (!(im.at(k.sx, k.sy)[c] == k.newVal[c])) early = false;
  if (early) {
    EXPECT_EQ(std::memcmp(&rec, &untouched, sizeof rec), 0) << f.name;
    // Compared by bits, so a -0 seed must stay -0 when the fill value is +0.
    for (int y = 0; y < im.h; ++y)
      EXPECT_TRUE(sameBits(img.row(y), im.at(0, y), im.w * C)) << f.name << " row " << y;
    return 0;
  }

  const auto want = expectedRegion(f, im, k.sx, k.sy, k.minD, k.maxD);
  // Stops after five wrong pixels, so a broken fill does not flood the log.
  int wrong = 0;
  for (int y = 0; y < im.h && wrong < 5; ++y)
    for (int x = 0; x < im.w && wrong < 5; ++x) {
      const T* got = img.row(y) + x * C;
      // Inside the region the new value is expected bit for bit, outside it the original pixel.
      const T* exp = want.has(x, y, im.w) ? k.newVal : im.at(x, y);
      if (!sameBits(got, exp, C)) {
        ++wrong;
        ADD_FAILURE() << f.name << " " << im.w << "x" << im.h << " seed (" << k.sx << "," << k.sy
                      << ") pixel (" << x << "," << y << ") in region " << want.has(x, y, im.w);
      }
    }
  EXPECT_EQ(rec.area, static_cast<double>(want.area)) << f.name;
  EXPECT_EQ(rec.x, want.x0) << f.name;
  EXPECT_EQ(rec.y, want.y0) << f.name;
  // The region's limits are inclusive: columns 2 to 5 give a width of 4.
  EXPECT_EQ(rec.width, want.x1 - want.x0 + 1) << f.name;
  EXPECT_EQ(rec.height, want.y1 - want.y0 + 1) << f.name;
  // The record has three value entries for every form, and those beyond the channel count must be
  // 0.
  for (int c = 0; c < 3; ++c) {
    const double v = c < C ? static_cast<double>(k.newVal[c]) : 0.0;
    if (std::isnan(v))
      EXPECT_TRUE(std::isnan(rec.value[c])) << f.name;
    else
      EXPECT_EQ(rec.value[c], v) << f.name;
  }
  return rec.area;
}

// A plane from rows of single-channel values, each copied to every channel.
template <class T>
pxltest::flood::Plane<T> planeFrom(const std::vector<std::vector<int>>& rows, int channels) {
  pxltest::flood::Plane<T> p;
  p.h = static_cast<int>(rows.size());
  // The first row sets the width, so there must be at least one row and all must be equally long.
  p.w = static_cast<int>(rows[0].size());
  p.c = channels;
  for (auto& r : rows)
    for (int v : r)
      for (int c = 0; c < channels; ++c) p.v.push_back(static_cast<T>(v));
  return p;
}

// Writes three entries whatever the channel count, so dst must have room for them, as the arrays
// in Case do. For integer types v must lie in range, and a fraction is cut off: 2.7 becomes 2.
template <class T>
void setAll(T* dst, double v) {
  for (int c = 0; c < 3; ++c) dst[c] = static_cast<T>(v);
}

}  // namespace floodtest
