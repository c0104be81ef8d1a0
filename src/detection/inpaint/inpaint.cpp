// Inpainting: a state built once per mask, distance map, radius and method
// (the box around the damaged pixels, their order as sorted keys, the
// neighbour table with its weights, two structuring elements and the work
// areas), and the fill of one 8u image, one pixel at a time in key order, each
// from the already known pixels within the radius.
#include "core/pxl_internal.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/align.h"
#include "core/checks.h"
#include "core/image_copy.h"
#include "core/image_sub.h"
#include "core/scratch.h"
#include "core/threshold.h"
#include "core/vector_copy.h"
#include "core/vector_sort.h"
#include "detection/inpaint/inpaint_gradient.h"
#include "detection/inpaint/inpaint_state.h"

namespace {

using pxl::rowAt;
using pxl::inpaint::Neighbour;

using pxl::alignUp;
// A float widened to double leaves its low 29 mantissa bits zero, so 28 of them can carry a box
// index without changing the order of two different distances. The same width limits the size of
// the box, which create checks before any key is made.
constexpr uint64_t kIndexBits = 28;
constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;

// The pixel key: the distance as a double whose low bits carry the box
// index, so that ascending keys order by distance, then row by row. An
// infinite distance is keyed as the largest finite double, so the index
// bits never turn it into a NaN and it sorts after every finite distance.
double keyOf(float distance, uint64_t index) {
  // Distance 1.0 at index 5 becomes the hex pattern 3FF0000000000005: still a double just above
  // 1.0, so a plain numeric sort puts it right after index 4 at the same distance.
  double d = static_cast<double>(distance);
  if (std::isinf(d)) d = 1.7976931348623157e308;
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // The low bits are cleared first because the largest finite double has them all set, and an OR
  // alone would lose the index.
  bits = (bits & ~kIndexMask) | index;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Takes back only the index. The distance part has done its work once the keys are sorted, since
// the fill reads distances from the state's own copy.
uint32_t indexOf(double key) {
  uint64_t bits;
  std::memcpy(&bits, &key, 8);
  return static_cast<uint32_t>(bits & kIndexMask);
}

// Counts the nonzero bytes and their bounding rectangle ((-1, -1, 0, 0)
// when there are none).
void owncvNoZero_8u(const uint8_t* pSrc, int srcStep, RoiSize roi, int64_t* pCount,
                    ImageRect* pRect) {
  int64_t n = 0;
  // The limits start inverted, so the first nonzero pixel sets all four. Nonzero pixels at (4, 2)
  // and (7, 5) give the rectangle {4, 2, 4, 4}.
  int left = roi.width, right = -1, top = roi.height, bottom = -1;
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = rowAt(pSrc, srcStep, y);
    for (int x = 0; x < roi.width; ++x)
      if (row[x]) {
        ++n;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
  }
  *pCount = n;
  *pRect = n ? ImageRect{left, top, right - left + 1, bottom - top + 1} : ImageRect{-1, -1, 0, 0};
}

// Keys of the positive pixels of a float image, row by row, at most maxCount.
int owncvFillNoZero_32f(const float* pSrc, int srcStep, RoiSize roi, double* pKeys, int maxCount) {
  // Zero, negative and NaN distances fail the test below and get no key. The caller passes the
  // number of mask pixels as maxCount, which is also the number of keys its array has room for.
  int n = 0;
  for (int y = 0; y < roi.height && n < maxCount; ++y) {
    const float* row = rowAt(pSrc, srcStep, y);
    for (int x = 0; x < roi.width && n < maxCount; ++x)
      if (row[x] > 0.0f) pKeys[n++] = keyOf(row[x], static_cast<uint64_t>(y) * roi.width + x);
  }
  return n;
}

// Calls `visit(dx, dy, d)` for every offset of the neighbourhood within the
// radius other than (0, 0), rows outer, both ascending: the order of the
// neighbour table.
template <class Visit>
void forEachOffset(int t, float radius, Visit visit) {
  // The limit uses the unrounded radius while the loops use its integer part: radius 1.5 has t = 1
  // and limit 2.25, so all 8 surrounding pixels are visited, whereas radius 1 leaves only the 4
  // direct neighbours.
  const float limit = radius * radius;
  for (int dy = -t; dy <= t; ++dy)
    for (int dx = -t; dx <= t; ++dx) {
      const float d = static_cast<float>(dx * dx + dy * dy);
      if (d > limit || (dx == 0 && dy == 0)) continue;
      visit(dx, dy, d);
    }
}

// The radius's integer part, at least 1.
int radiusSteps(float radius) { return std::max(1, static_cast<int>(radius)); }

// Checks the arguments, sizes every area, then takes the state as a single block, so that one free
// releases it. *ppState is written only on success; each failure after an allocation gives back
// what was taken until then.
StatusCode create(InpaintState** ppState, const float* pDist, int distStep, const uint8_t* pMask,
                  int maskStep, RoiSize roi, float radius, int flag, int channels) {
  if (!pMask || !pDist || !ppState) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(maskStep, roi.width, 1, 1) || pxl::stepTooSmall(distStep, roi.width, 1, 4))
    return StatusBadStep;
  if (pxl::stepMisaligned(distStep, 4)) return StatusStepNotElementMultiple;
  if (flag != 0 && flag != 1) return StatusBadArgument;
  // The neighbourhood's half side must be an int whose square stays far
  // inside the 32-bit sizes.
  if (!(radius >= 1.0f) || radius >= 16384.0f) return StatusBadArgument;
  // The radius is now known to lie in [1, 16384), as the negated comparison turns away NaN too, so
  // t runs from 1 to 16383.
  const int t = radiusSteps(radius);

  int64_t count;
  ImageRect r;
  owncvNoZero_8u(pMask, maskStep, roi, &count, &r);
  const int64_t header = alignUp(sizeof(InpaintState), 16);
  // An empty mask gets a header with no data areas. Its zeroed keyCount makes the fill stop right
  // after copying the source, so the null area pointers are not followed.
  if (count == 0) {
    auto* s = reinterpret_cast<InpaintState*>(pxlsMalloc_8u(static_cast<int>(header)));
    if (!s) return StatusNoMemory;
    std::memset(s, 0, sizeof(InpaintState));
    s->roiWidth = roi.width;
    s->roiHeight = roi.height;
    s->channels = channels;
    s->method = flag;
    s->radius = radius;
    *ppState = s;
    return StatusOk;
  }

  // The box: the mask's bounding rectangle grown by t + 1, clipped to the ROI.
  int64_t bx = static_cast<int64_t>(r.x) - t - 1, by = static_cast<int64_t>(r.y) - t - 1;
  // The margin of t + 1 keeps every masked pixel on the table path wherever the ROI does not clip
  // the box. A mask from x = 10, 5 wide, with t = 3 gives bx = 6 and bw = 13.
  int64_t bw = static_cast<int64_t>(r.width) + 2 * t + 2,
          bh = static_cast<int64_t>(r.height) + 2 * t + 2;
  // Clipping at the left or top takes the overhang off the size before the origin moves to 0: bx =
  // -2 with bw = 13 becomes bx = 0 with bw = 11.
  if (bx < 0) bw += bx, bx = 0;
  if (by < 0) bh += by, by = 0;
  if (bx + bw > roi.width) bw = roi.width - bx;
  if (by + bh > roi.height) bh = roi.height - by;
  if (bw * bh > static_cast<int64_t>(kIndexMask)) return StatusBadSize;  // beyond the key index

  // The table is sized for the full square, although the radius test leaves its corners unused, so
  // the number of entries written later cannot pass it.
  const int side = 2 * t + 1;
  // A neighbourhood whose offset table alone passes one block is refused
  // before its side x side structuring element (up to a gigabyte) is
  // requested: the answer must not depend on whether that memory is free.
  const int64_t tableBytes = alignUp(static_cast<int64_t>(side) * side * sizeof(Neighbour), 64);
  if (tableBytes > INT32_MAX) return StatusBadSize;
  const int64_t maskStride = alignUp(bw, 64);
  const int64_t distanceStride = alignUp(4 * bw, 64);
  // A gradient is two 16-bit values per channel, hence 4 bytes times the channels. The distance
  // gradient has one pair per pixel and is needed by method 0 alone.
  const int64_t gradientStride = alignUp(4 * channels * bw, 64);
  const int64_t distanceGradientStride = flag == 0 ? alignUp(4 * bw, 64) : 0;

  // The two structuring elements.
  uint8_t* cross = pxlsMalloc_8u(9);
  uint8_t* square = pxlsMalloc_8u(side * side);
  auto releaseScratch = [&] {
    pxlsFree(cross);
    pxlsFree(square);
  };
  if (!cross || !square) {
    releaseScratch();
    return StatusNoMemory;
  }
  static const uint8_t kCross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  std::memcpy(cross, kCross, 9);
  pxlsSet_8u(1, square, side * side);
  // Both morphology states are measured before the block is allocated, because they are placed
  // inside it directly after the header.
  int squareBytes = 0, crossBytes = 0;
  StatusCode st =
      pxliMorphologyGetSize_8u_C1R(static_cast<int>(bw), square, {side, side}, &squareBytes);
  if (st == StatusOk)
    st = pxliMorphologyGetSize_8u_C1R(static_cast<int>(bw), cross, {3, 3}, &crossBytes);
  if (st != StatusOk) {
    releaseScratch();
    return st;
  }
  const int64_t morphEnd = header + alignUp(squareBytes, 16) + alignUp(crossBytes, 16);
  const int64_t keyBytes = alignUp(8 * count, 64);
  const int64_t dataStart = alignUp(morphEnd, 64);
  // The final 64 bytes are slack: the data areas start at a 64-byte address, which may lie up to
  // 63 bytes beyond dataStart.
  const int64_t total = dataStart + tableBytes + keyBytes + 2 * maskStride * bh +
                        distanceStride * bh + gradientStride * bh + distanceGradientStride * bh +
                        64;
  if (total > INT32_MAX) {
    releaseScratch();
    return StatusBadSize;
  }
  uint8_t* block = pxlsMalloc_8u(static_cast<int>(total));
  if (!block) {
    releaseScratch();
    return StatusNoMemory;
  }
  auto* s = reinterpret_cast<InpaintState*>(block);
  std::memset(s, 0, sizeof(InpaintState));
  s->pSquareMorph = reinterpret_cast<MorphState*>(block + header);
  s->pCrossMorph = reinterpret_cast<MorphState*>(block + header + alignUp(squareBytes, 16));
  st = pxliMorphologyInit_8u_C1R(static_cast<int>(bw), square, {side, side}, {t, t},
                                 s->pSquareMorph);
  if (st == StatusOk)
    st = pxliMorphologyInit_8u_C1R(static_cast<int>(bw), cross, {3, 3}, {1, 1}, s->pCrossMorph);
  // The elements are needed only while the two morphology states are set up, so they are freed
  // here whether or not that succeeded.
  releaseScratch();
  if (st != StatusOk) {
    pxlsFree(block);
    return st;
  }
  // The data areas from the first 64-byte boundary of the block's addresses.
  uint8_t* p = block + dataStart;
  p += (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64;
  s->pNeighbours = reinterpret_cast<Neighbour*>(p);
  p += tableBytes;
  s->pKeys = reinterpret_cast<double*>(p);
  p += keyBytes;
  s->pBoxMask = p;
  p += maskStride * bh;
  s->pWorkMask = p;
  p += maskStride * bh;
  s->pDistance = reinterpret_cast<float*>(p);
  p += distanceStride * bh;
  // The distance gradient must directly follow the image gradient, because the fill clears both
  // with a single call that starts here.
  s->pImageGradient = reinterpret_cast<int16_t*>(p);
  p += gradientStride * bh;
  s->pDistanceGradient = flag == 0 ? reinterpret_cast<int16_t*>(p) : nullptr;

  s->roiWidth = roi.width;
  s->roiHeight = roi.height;
  s->boxX = static_cast<int>(bx);
  s->boxY = static_cast<int>(by);
  s->boxWidth = static_cast<int>(bw);
  s->boxHeight = static_cast<int>(bh);
  s->channels = channels;
  s->method = flag;
  s->radius = radius;
  s->maskStride = static_cast<int>(maskStride);
  s->distanceStride = static_cast<int>(distanceStride);
  s->gradientStride = static_cast<int>(gradientStride);
  s->distanceGradientStride = static_cast<int>(distanceGradientStride);

  const RoiSize box{s->boxWidth, s->boxHeight};
  // Every nonzero mask byte becomes exactly 255. The interior fallback relies on this when it
  // counts unknown neighbours by summing mask bytes.
  pxliThreshold_GTVal_8u_C1R(rowAt(pMask, maskStep, by) + bx, maskStep, s->pBoxMask, s->maskStride,
                             box, 0, 255);
  pxliCopy_32f_C1R(rowAt(pDist, distStep, by) + bx, distStep, s->pDistance, s->distanceStride, box);

  // Entries are filled in the order of forEachOffset. The fill walks the same offsets again to set
  // imageOffset, so the two walks must stay identical.
  int n = 0;
  forEachOffset(t, radius, [&](int dx, int dy, float d) {
    Neighbour& e = s->pNeighbours[n++];
    e.rx = -dx;
    e.ry = -dy;
    const float root = std::sqrt(d);
    // Only the part of the weight that depends on the distance is tabulated. For d = 4 the root is
    // 2, giving 1 / 8 = 0.125 for method 0 and 1 / (17 * 2), about 0.029, for method 1.
    e.weight = flag == 0 ? 1.0f / (d * root) : 1.0f / ((d * d + 1.0f) * root);
    // Offsets count elements, not bytes, so the strides are divided by 4 for floats and by 2 for
    // 16-bit values. With a mask stride of 64, the neighbour at dx = 1, dy = -1 is at -63.
    e.maskOffset = dy * s->maskStride + dx;
    e.distanceOffset = dy * (s->distanceStride / 4) + dx;
    e.gradientOffset = dy * (s->gradientStride / 2) + 2 * channels * dx;
    // This offset depends on the destination's step, which is known only when an image is filled.
    e.imageOffset = 0;
  });
  s->neighbourCount = n;

  // Keys come from positive distances inside the box, not from the mask itself, so keyCount can be
  // smaller than count and may be 0.
  s->keyCount =
      owncvFillNoZero_32f(s->pDistance, s->distanceStride, box, s->pKeys, static_cast<int>(count));
  if (s->keyCount > 0) pxlsSortAscend_64f_I(s->pKeys, s->keyCount);
  *ppState = s;
  return StatusOk;
}

// The processor's approximate reciprocal square root, refined once.
inline float refinedRsqrt(float v) {
  // One Newton step, y * (3 - v * y * y) / 2, written with both signs turned. For v = 4 an
  // estimate of 0.5 stays 0.5. The callers keep v = 0 away, as the estimate is then infinite and
  // the step yields NaN.
  const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
  return (y0 * (v * y0 * y0 - 3.0f)) * -0.5f;
}

// The fill of one call, over C interleaved channels.
template <int C>
class Fill {
 public:
  Fill(InpaintState& s, uint8_t* dst, int dstStep)
      : s_(s),
        t_(radiusSteps(s.radius)),
        dstStep_(dstStep),
        dstBox_(rowAt(dst, dstStep, s.boxY) + s.boxX * C) {}

  // Fills one box pixel and then makes it usable as a source for the next. The value is computed
  // first, then the pixel is marked known, then the gradients around it are renewed from the new
  // value; each later pixel depends on all three.
  void pixel(int x, int y) {
    // True when the whole neighbourhood lies in the box, so that table offsets can be added
    // without bounds checks.
    const bool interior =
        y - t_ >= 0 && y + t_ < s_.boxHeight && x - t_ >= 0 && x + t_ < s_.boxWidth;
    uint8_t* out = rowAt(dstBox_, dstStep_, y) + x * C;
    if (s_.method == 0)
      methodZero(x, y, interior, out);
    else
      methodOne(x, y, interior, out);
    rowAt(s_.pWorkMask, s_.maskStride, y)[x] = 0;
    const RoiSize box{s_.boxWidth, s_.boxHeight};
    if (s_.method == 0) {
      (C == 1 ? owncvModGradientPoint_8u16s_C1MR : owncvModGradientPoint_8u16s_C3MR)(
          dstBox_, dstStep_, s_.pImageGradient, s_.gradientStride, s_.pWorkMask, s_.maskStride, box,
          y, x);
    } else {
      (C == 1 ? owncvModAbsGradientPoint_8u16s_C1MR : owncvModAbsGradientPoint_8u16s_C3MR)(
          dstBox_, dstStep_, s_.pImageGradient, s_.gradientStride, s_.pWorkMask, s_.maskStride, box,
          y, x);
    }
  }

 private:
  // One known neighbour q of the pixel: the vector p - q, its squared
  // length, q's value and gradient pairs, q's distance; `weight` is the
  // table's weight (table pass) or negative (window pass).
  struct Seen {
    int rx, ry;
    float d;
    const uint8_t* value;
    const int16_t* grad;
    float distance;
    float weight;
    bool table;
  };

  // Visits the known neighbours of (x, y) in table order.
  template <class Visit>
  void neighbours(int x, int y, bool interior, Visit visit) {
    const uint8_t* work = rowAt(s_.pWorkMask, s_.maskStride, y) + x;
    const uint8_t* img = rowAt(dstBox_, dstStep_, y) + x * C;
    const int16_t* grad = rowAt(s_.pImageGradient, s_.gradientStride, y) + 2 * C * x;
    const float* dist = rowAt(s_.pDistance, s_.distanceStride, y) + x;
    // The table pass reads precomputed offsets and weights; the window pass below clips its loops
    // to the box and has visit compute the weight instead.
    if (interior) {
      for (int i = 0; i < s_.neighbourCount; ++i) {
        const Neighbour& e = s_.pNeighbours[i];
        if (work[e.maskOffset]) continue;
        visit(Seen{e.rx, e.ry, static_cast<float>(e.rx * e.rx + e.ry * e.ry), img + e.imageOffset,
                   grad + e.gradientOffset, dist[e.distanceOffset], e.weight, true});
      }
      return;
    }
    // Here the limit is the integer part squared, while the table was built with the full radius
    // squared. With radius 2.5 the table holds offsets up to d = 6, of which d = 5 occurs, but
    // this pass stops at 4.
    const float limit = static_cast<float>(t_ * t_);
    for (int qy = std::max(y - t_, 0); qy <= std::min(y + t_, s_.boxHeight - 1); ++qy)
      for (int qx = std::max(x - t_, 0); qx <= std::min(x + t_, s_.boxWidth - 1); ++qx) {
        const int rx = x - qx, ry = y - qy;
        const float d = static_cast<float>(rx * rx + ry * ry);
        // The pixel itself is skipped even when it is known (a key outside
        // the mask), as the table never holds it.
        if (d > limit || d == 0.0f) continue;
        if (rowAt(s_.pWorkMask, s_.maskStride, qy)[qx]) continue;
        visit(Seen{rx, ry, d, rowAt(dstBox_, dstStep_, qy) + qx * C,
                   rowAt(s_.pImageGradient, s_.gradientStride, qy) + 2 * C * qx,
                   rowAt(s_.pDistance, s_.distanceStride, qy)[qx], -1.0f, false});
      }
  }

  // The fallback: the known 4-neighbours' values (interior pixels replace
  // the sums, the others add to them). `channel` -1 serves every channel.
  void fallback(int x, int y, bool interior, float* ia, float* s, int channel) {
    // Used when the weights near a pixel are too small to divide by. It averages the direct
    // neighbours that are known, and if none is, the near-zero start value of s still prevents a
    // division by zero.
    const uint8_t* work = rowAt(s_.pWorkMask, s_.maskStride, y) + x;
    const uint8_t* img = rowAt(dstBox_, dstStep_, y) + x * C;
    struct Side {
      bool inside;
      int dx, dy;
    };
    const Side sides[4] = {
        {y > 0, 0, -1}, {x > 0, -1, 0}, {x < s_.boxWidth - 1, 1, 0}, {y < s_.boxHeight - 1, 0, 1}};
    const int first = channel < 0 ? 0 : channel, last = channel < 0 ? C : channel + 1;
    // An interior pixel has all four neighbours in the box because t is at least 1, so the inside
    // flags need no test.
    if (interior) {
      int sum[C] = {};
      int maskSum = 0;
      for (const Side& d : sides) {
        const uint8_t m = work[d.dy * s_.maskStride + d.dx];
        maskSum += m;
        if (!m)
          for (int c = first; c < last; ++c) sum[c] += img[d.dy * dstStep_ + d.dx * C + c];
      }
      // Sum and count are both scaled by 255 to match the mask bytes. With known neighbours 10 and
      // 20, maskSum is 510, ia is 7650 and s grows by 1020 - 510 = 510, giving 15.
      for (int c = first; c < last; ++c) ia[c] = 255.0f * static_cast<float>(sum[c]);
      for (int c = channel < 0 ? 0 : channel; c < (channel < 0 ? 1 : channel + 1); ++c)
        s[c] += static_cast<float>(1020 - maskSum);
      return;
    }
    // Near the box edge the plain values and a count of 1 each are added on top of the small
    // weighted sums already gathered.
    for (const Side& d : sides) {
      if (!d.inside || work[d.dy * s_.maskStride + d.dx]) continue;
      for (int c = first; c < last; ++c) ia[c] += img[d.dy * dstStep_ + d.dx * C + c];
      for (int c = channel < 0 ? 0 : channel; c < (channel < 0 ? 1 : channel + 1); ++c)
        s[c] += 1.0f;
    }
  }

  void methodZero(int x, int y, bool interior, uint8_t* out) {
    // The tiny start value keeps the later division defined when no neighbour is known.
    float s = 1e-30f, ia[C] = {}, jx[C] = {}, jy[C] = {};
    const int16_t* dt = rowAt(s_.pDistanceGradient, s_.distanceGradientStride, y) + 2 * x;
    const float tp = rowAt(s_.pDistance, s_.distanceStride, y)[x];
    neighbours(x, y, interior, [&](const Seen& q) {
      float dir = static_cast<float>(dt[0] * q.rx + dt[1] * q.ry);
      // A neighbour across the distance gradient, or a zero gradient, would give weight 0. The
      // floor leaves it a minute share instead.
      if (std::fabs(dir) < 2.5e-25f) dir = 2.5e-25f;
      // The constant is 2^-12 and undoes the 2^12 scale with which the distance gradient is
      // stored. The rest favours neighbours whose distance is close to the pixel's own.
      const float lev = 2.44140625e-4f / (std::fabs(q.distance - tp) + 1.0f);
      // Both forms compute the same product; the table already holds 1 / (d * sqrt(d)), the window
      // pass works it out here.
      const float w = q.table ? std::fabs(lev * q.weight * dir)
                              : std::fabs((lev / (q.d * std::sqrt(q.d))) * dir);
      for (int c = 0; c < C; ++c) {
        ia[c] += static_cast<float>(q.value[c]) * w;
        jx[c] -= static_cast<float>(q.grad[2 * c] * q.rx) * w;
        jy[c] -= static_cast<float>(q.grad[2 * c + 1] * q.ry) * w;
      }
      s += w;
    });
    if (1e-4f > s) {
      fallback(x, y, interior, ia, &s, -1);
      // The averaged value stands without a gradient correction, so the sums behind it are
      // dropped.
      for (int c = 0; c < C; ++c) jx[c] = jy[c] = 0.0f;
    }
    for (int c = 0; c < C; ++c) {
      const double sx = jx[c], sy = jy[c];
      // The correction is the sum of the two components over their length, so it stays within
      // about 1.42 either way. For jx = 3 and jy = 4 it is 7 / 5 = 1.4, and an average of 100
      // becomes 101.9, stored as 101.
      const double norm = static_cast<double>(static_cast<float>(std::sqrt(sx * sx + sy * sy)));
      const double v = static_cast<double>(ia[c] / s) + 0.5 +
                       static_cast<double>(jx[c] + jy[c]) / (norm + 1e-20);
      // The cast truncates, and the 0.5 added above makes that a rounding for values that are not
      // negative. Clamping is done on the wide integer, before the narrowing to a byte.
      const int64_t iv = static_cast<int64_t>(v);
      out[c] = static_cast<uint8_t>(iv < 0 ? 0 : iv > 255 ? 255 : iv);
    }
  }

  void methodOne(int x, int y, bool interior, uint8_t* out) {
    float s[C], ia[C] = {};
    // Each channel has its own weight sum here, since its weights come from its own gradient;
    // method 0 shares one sum among the channels.
    for (int c = 0; c < C; ++c) s[c] = 1e-30f;
    neighbours(x, y, interior, [&](const Seen& q) {
      for (int c = 0; c < C; ++c) {
        const int gx = q.grad[2 * c], gy = q.grad[2 * c + 1];
        // This is the size of the cross product of p - q and the gradient. It is largest when p
        // lies at a right angle to the gradient, and 0 when it lies along it or the gradient is
        // zero.
        const float a = std::fabs(static_cast<float>(q.rx * -gy + q.ry * gx));
        const float g2 = static_cast<float>(gx * gx + gy * gy);
        float w;
        if (q.table) {
          // The test for a = 0 also covers a zero gradient, which must not reach the reciprocal
          // root. The table's weight already includes 1 / sqrt(d), so only g2 is passed.
          w = q.weight * (a == 0.0f ? 1e-6f : refinedRsqrt(g2) * a);
        } else {
          // Without a table weight, the length of p - q goes under the root together with the
          // gradient's.
          const float v = a == 0.0f ? 1e-6f : refinedRsqrt(g2 * q.d) * a;
          w = C == 1 ? v / (q.d * q.d + 1.0f) : v * (1.0f / (q.d * q.d + 1.0f));
        }
        ia[c] += static_cast<float>(q.value[c]) * w;
        s[c] += w;
      }
    });
    for (int c = 0; c < C; ++c) {
      // The decision is made per channel, so one channel may use the average while another keeps
      // its weighted value.
      if (1e-4f > s[c]) fallback(x, y, interior, ia, s, c);
      const int v = static_cast<int>(ia[c] / s[c] + 0.5f);
      out[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }

  InpaintState& s_;
  int t_;
  int dstStep_;
  uint8_t* dstBox_;
};

// Runs one fill in a fixed order: copy the source, prepare gradients around the mask, then fill by
// key. It rewrites the state's table offsets, gradients and work mask, so two calls sharing a
// state must not overlap in time.
template <int C>
StatusCode inpaint(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi,
                   InpaintState* pState) {
  if (!pSrc || !pDst || !pState) return StatusNullPointer;
  if (pxl::badSize(roi) || roi.width != pState->roiWidth || roi.height != pState->roiHeight)
    return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, C, 1) || pxl::stepTooSmall(dstStep, roi.width, C, 1))
    return StatusBadStep;
  // Gradient strides and offsets were laid out for the channel count given at creation, so a state
  // cannot serve the other count.
  if (pState->channels != C) return StatusBadArgument;
  InpaintState& s = *pState;
  (C == 1 ? pxliCopy_8u_C1R : pxliCopy_8u_C3R)(pSrc, srcStep, pDst, dstStep, roi);
  if (s.keyCount <= 0) return StatusOk;

  const int t = radiusSteps(s.radius);
  // Completes the table for this destination step. It is redone on each call, as the next image
  // may have another step.
  int n = 0;
  forEachOffset(t, s.radius, [&](int dx, int dy, float) {
    s.pNeighbours[n++].imageOffset = dy * dstStep + dx * C;
  });
  const RoiSize box{s.boxWidth, s.boxHeight};
  // One call clears both gradient areas, which lie side by side. Pixels the passes below do not
  // write, such as masked ones, thus begin at 0 rather than with values from an earlier call.
  pxlsZero_8u(reinterpret_cast<uint8_t*>(s.pImageGradient),
              (s.gradientStride + s.distanceGradientStride) * s.boxHeight);
  const uint8_t* srcBox = rowAt(pSrc, srcStep, s.boxY) + s.boxX * C;

  // The band: pixels outside the mask within t of it.
  pxliDilateBorderReplicate_8u_C1R(s.pBoxMask, s.maskStride, s.pWorkMask, s.maskStride, box,
                                   BorderReplicate, s.pSquareMorph);
  // Subtracting the mask from its dilation leaves only the surrounding ring. Its differences may
  // still read damaged pixels; the rim pass corrects those.
  pxliSub_8u_C1IRSfs(s.pBoxMask, s.maskStride, s.pWorkMask, s.maskStride, box, 0);
  if (s.method == 0)
    (C == 1 ? owncvGradient_8u16s_C1MR : owncvGradient_8u16s_C3MR)(
        srcBox, srcStep, s.pImageGradient, s.gradientStride, s.pWorkMask, s.maskStride, box);
  else
    (C == 1 ? owncvAbsGradient_8u16s_C1MR : owncvAbsGradient_8u16s_C3MR)(
        srcBox, srcStep, s.pImageGradient, s.gradientStride, s.pWorkMask, s.maskStride, box);
  // The rim: pixels outside the mask with a 4-neighbour in it.
  pxliDilateBorderReplicate_8u_C1R(s.pBoxMask, s.maskStride, s.pWorkMask, s.maskStride, box,
                                   BorderReplicate, s.pCrossMorph);
  // This thinner ring lies within the band, so every pixel in it already has a gradient, and the
  // pass replaces just the components that touch the mask.
  pxliSub_8u_C1IRSfs(s.pBoxMask, s.maskStride, s.pWorkMask, s.maskStride, box, 0);
  if (s.method == 0) {
    (C == 1 ? owncvModGradient_8u16s_C1MR : owncvModGradient_8u16s_C3MR)(
        srcBox, srcStep, s.pImageGradient, s.gradientStride, s.pWorkMask, s.maskStride, s.pBoxMask,
        s.maskStride, box);
    // The factor -12 scales the distance gradient by 4096 to keep fractions in 16 bits; methodZero
    // divides it out again.
    owncvGradient_32f16s_C1MR_Sfs(s.pDistance, s.distanceStride, s.pDistanceGradient,
                                  s.distanceGradientStride, s.pBoxMask, s.maskStride, box, -12);
  } else {
    (C == 1 ? owncvModAbsGradient_8u16s_C1MR : owncvModAbsGradient_8u16s_C3MR)(
        srcBox, srcStep, s.pImageGradient, s.gradientStride, s.pWorkMask, s.maskStride, s.pBoxMask,
        s.maskStride, box);
  }
  // From here the work mask means unknown: 255 until a pixel is filled, then 0. It is a copy
  // because the box mask must survive for the next call.
  const StatusCode st = pxliCopy_8u_C1R(s.pBoxMask, s.maskStride, s.pWorkMask, s.maskStride, box);

  Fill<C> fill(s, pDst, dstStep);
  // Ascending keys fill from the smallest distance onward, so later pixels can build on earlier
  // ones.
  for (int k = 0; k < s.keyCount; ++k) {
    const uint32_t idx = indexOf(s.pKeys[k]);
    // Splits the index with the box width: 30 in a box 13 wide is row 2, column 4.
    const uint32_t y = idx / static_cast<uint32_t>(s.boxWidth);
    fill.pixel(static_cast<int>(idx - y * s.boxWidth), static_cast<int>(y));
  }
  return st;
}

// The morphology states and all data areas lie inside the state's block, so this one free covers
// them.
StatusCode release(InpaintState* pState) {
  if (!pState) return StatusNullPointer;
  pxlsFree(pState);
  return StatusOk;
}

}  // namespace

// The last argument fixes the channel count in the state; the three-channel fill refuses a state
// made here.
StatusCode pxliInpaintInitAlloc_8u_C1R(InpaintState** ppState, const float* pDist, int distStep,
                                       const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                       float radius, int flag) {
  return create(ppState, pDist, distStep, pMask, maskStep, roiSize, radius, flag, 1);
}

StatusCode pxliInpaintInitAlloc_8u_C3R(InpaintState** ppState, const float* pDist, int distStep,
                                       const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                       float radius, int flag) {
  return create(ppState, pDist, distStep, pMask, maskStep, roiSize, radius, flag, 3);
}

StatusCode pxliInpaintFree_8u_C1R(InpaintState* pState) { return release(pState); }

StatusCode pxliInpaintFree_8u_C3R(InpaintState* pState) { return release(pState); }

// The ROI must have the same size as at creation. Source and destination steps may change from
// call to call.
StatusCode pxliInpaint_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                              RoiSize roiSize, InpaintState* pState) {
  return inpaint<1>(pSrc, srcStep, pDst, dstStep, roiSize, pState);
}

StatusCode pxliInpaint_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                              RoiSize roiSize, InpaintState* pState) {
  return inpaint<3>(pSrc, srcStep, pDst, dstStep, roiSize, pState);
}
