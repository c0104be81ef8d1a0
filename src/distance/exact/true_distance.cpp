// Exact Euclidean distance transform. A column pass gives every pixel the
// distance to the nearest zero pixel of its own column; a row pass then
// takes, for every pixel, the lower envelope of the parabolas
// (x - i)^2 + g(i)^2 over the columns i of its row, in exact 64-bit integer
// arithmetic, so the squared distance is exact for every image size the
// library serves; a square root ends the computation. The row pass is split
// by rows over a thread team for large images.
#include "core/align.h"
#include "core/lanes.h"
#include "core/pxl_internal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"
#include "core/vector_sqrt.h"

namespace {

using pxl::rowAt;

// Column distances live in the destination of the float form, whose
// elements are 4 bytes as well; they are read back as integers.
typedef int32_t __attribute__((may_alias)) Aliased32;

// A column without a zero pixel: farther than any distance in the image.
constexpr int32_t kNone = INT32_MAX;

// Per-thread row tables: parabola origins and starts (int32), squared
// distances of the row (int64), each block a multiple of 16 bytes. Half as
// many bytes again before them hold the shared table of 1 / (2 k).
constexpr int64_t rowTableBytes(int64_t alignedWidth) { return 16 * alignedWidth; }

StatusCode storeSize(int64_t bytes, int* pSize) {
  if (bytes > INT32_MAX) return StatusBadSize;
  *pSize = static_cast<int>(bytes);
  return StatusOk;
}

// Column pass: g(x, y) = rows from y to the nearest zero pixel of column x,
// kNone when the column has none. Row by row, down then up, so every row is
// read whole; columns x0 .. x1 - 1 only, so that a team can share the image
// out by columns (every column is independent of the others).
inline int32_t below(int32_t u) { return u == kNone ? kNone : u + 1; }

// Four columns at a time: u + 1, or kNone kept, is u + 1 + (u == kNone ? -1 : 0).
inline __m128i below4(__m128i u) {
  return _mm_add_epi32(_mm_sub_epi32(u, _mm_set1_epi32(-1)),
                       _mm_cmpeq_epi32(u, _mm_set1_epi32(kNone)));
}
// All ones in the lanes whose source byte is 0, for the four bytes at s.
inline __m128i zeroLanes4(const uint8_t* s) {
  const __m128i b = pxl::loadPartialBytes(s, 4);
  const __m128i z = _mm_cmpeq_epi8(b, _mm_setzero_si128());
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(z, z), _mm_unpacklo_epi8(z, z));
}
inline __m128i load4(const Aliased32* p) { return pxl::loadBytes(p); }
inline void store4(Aliased32* p, __m128i v) { pxl::storeBytes(p, v); }

void columnPass(const uint8_t* pSrc, int srcStep, uint8_t* g, int64_t gStep, int h, int x0,
                int x1) {
  auto grow = [&](int y) { return reinterpret_cast<Aliased32*>(g + gStep * y); };
  const int x4 = x0 + (x1 - x0) / 4 * 4;
  {
    const uint8_t* s = pSrc;
    Aliased32* d = grow(0);
    for (int x = x0; x < x4; x += 4)
      store4(d + x, _mm_andnot_si128(zeroLanes4(s + x), _mm_set1_epi32(kNone)));
    for (int x = x4; x < x1; ++x) d[x] = s[x] == 0 ? 0 : kNone;
  }
  for (int y = 1; y < h; ++y) {
    const uint8_t* s = rowAt(pSrc, srcStep, y);
    const Aliased32* u = grow(y - 1);
    Aliased32* d = grow(y);
    for (int x = x0; x < x4; x += 4)
      store4(d + x, _mm_andnot_si128(zeroLanes4(s + x), below4(load4(u + x))));
    for (int x = x4; x < x1; ++x) d[x] = s[x] == 0 ? 0 : below(u[x]);
  }
  for (int y = h - 2; y >= 0; --y) {
    const Aliased32* l = grow(y + 1);
    Aliased32* d = grow(y);
    for (int x = x0; x < x4; x += 4)
      store4(d + x, pxl::Lanes<int32_t>::min(load4(d + x), below4(load4(l + x))));
    for (int x = x4; x < x1; ++x) d[x] = std::min(d[x], below(l[x]));
  }
}

inline int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return q - ((n % d != 0) & (n < 0));
}

// floor(n / d) for d > 0 given r ~ 1 / d, or any value of at least `cap`
// when it is at least cap - 1. The double quotient is corrected by exact
// products, so no 64-bit division is needed.
inline int64_t floorQuotient(int64_t n, int64_t d, double r, int64_t cap) {
  const double q = static_cast<double>(n) * r;
  if (q >= static_cast<double>(cap)) return cap;
  if (q < -static_cast<double>(cap)) return floorDiv(n, d);
  int64_t k = static_cast<int64_t>(std::floor(q));
  while (k * d > n) --k;
  while ((k + 1) * d <= n) ++k;
  return k;
}

struct RowTables {
  int32_t* origin;  // parabola origins
  int32_t* start;   // first column each parabola is lowest at
  int64_t* d2;      // squared distances of the row, -1 where infinite
};

// Lower envelope of the row's parabolas; columns without a zero are left
// out. Squares stay below 2^62 for widths and heights below 2^31, and their
// sums below 2^63.
void rowPass(const Aliased32* g, int w, const double* halfInverse, const RowTables& t) {
  auto f = [g](int64_t x, int64_t i) {
    const int64_t gi = g[i];
    return (x - i) * (x - i) + gi * gi;
  };
  int q = -1;
  for (int u = 0; u < w; ++u) {
    if (g[u] == kNone) continue;
    while (q >= 0 && f(t.start[q], t.origin[q]) > f(t.start[q], u)) --q;
    if (q < 0) {
      q = 0;
      t.origin[0] = u;
      t.start[0] = 0;
      continue;
    }
    const int64_t i = t.origin[q];
    const int64_t gu = g[u], gi = g[i];
    const int64_t sep = 1 + floorQuotient(int64_t{u} * u - i * i + gu * gu - gi * gi,
                                          2 * (int64_t{u} - i), halfInverse[u - i], w);
    if (sep < w) {
      ++q;
      t.origin[q] = u;
      t.start[q] = static_cast<int32_t>(sep);
    }
  }
  if (q < 0) {
    std::fill(t.d2, t.d2 + w, int64_t{-1});
    return;
  }
  for (int u = w - 1; u >= 0; --u) {
    t.d2[u] = f(u, t.origin[q]);
    if (u == t.start[q]) --q;
  }
}

// Rows whose column distances are all at most kNear: a pixel's nearest
// zero pixel then lies within g(x) <= kNear columns (a column farther away
// is at least (kNear + 1)^2 from it), so the minimum over that window is
// exact. The window runs on 16-bit lanes with saturating sums, below
// 2 kNear^2 + 1 < 32767. Dense images, where the envelope's data-dependent
// branches cost most, take this road; rows shorter than 64 pixels do not
// (their tables have no room for the padded row).
constexpr int kNear = 32;

bool nearRow(const Aliased32* g, int w, const RowTables& t) {
  if (w < 64) return false;
  int32_t reach = 0;
  for (int x = 0; x < w; ++x) reach = std::max(reach, g[x]);  // kNone is far above
  if (reach > kNear) return false;
  const int r = reach;
  // The squares padded with r saturated entries on either side, in the
  // origin table (2 (w + 2 r) <= 4 w bytes), the window minima in the start
  // table.
  int16_t* pad = reinterpret_cast<int16_t*>(t.origin);
  int16_t* out = reinterpret_cast<int16_t*>(t.start);
  for (int k = 0; k < r; ++k) pad[k] = pad[r + w + k] = INT16_MAX;
  for (int x = 0; x < w; ++x) pad[r + x] = static_cast<int16_t>(g[x] * g[x]);
  const int16_t* mid = pad + r;
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    __m128i v = pxl::Lanes<int16_t>::load(mid + x);
    for (int k = 1; k <= r; ++k) {
      const __m128i kk = _mm_set1_epi16(static_cast<int16_t>(k * k));
      const __m128i l = pxl::Lanes<int16_t>::load(mid + x - k);
      const __m128i h = pxl::Lanes<int16_t>::load(mid + x + k);
      v = _mm_min_epi16(v, _mm_min_epi16(_mm_adds_epi16(l, kk), _mm_adds_epi16(h, kk)));
    }
    pxl::Lanes<int16_t>::store(out + x, v);
  }
  for (; x < w; ++x) {
    int32_t v = mid[x];
    for (int k = 1; k <= r; ++k) v = std::min({v, mid[x - k] + k * k, mid[x + k] + k * k});
    out[x] = static_cast<int16_t>(v);
  }
  for (x = 0; x < w; ++x) t.d2[x] = out[x];
  return true;
}

// round(sqrt(n) * 2^-sf), ties to even, at most 32767, for the squared
// distances beyond 32 bits (n > 2^31 - 1), decided in exact integers.
uint16_t scaledRoot(uint64_t n, int sf) {
  if (sf <= 0) return 32767;  // sqrt(n) > 46340
  if (sf >= 40) return 0;     // sqrt(n) < 2^32, below half of 2^sf
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;  // r = floor(sqrt(n))
  const uint64_t k = r >> sf;          // floor(sqrt(n) * 2^-sf)
  // Above k + 1/2 when 4n > ((2k + 1) 2^sf)^2; equal is a tie.
  const unsigned __int128 half = (2 * static_cast<unsigned __int128>(k) + 1) << sf;
  const unsigned __int128 four = static_cast<unsigned __int128>(n) * 4;
  uint64_t v = k;
  if (four > half * half || (four == half * half && (k & 1))) v = k + 1;
  return static_cast<uint16_t>(std::min<uint64_t>(v, 32767));
}

struct Job {
  const uint8_t* src;
  int srcStep;
  uint8_t* dst;
  int dstStep;
  int w, h;
  uint8_t* g;  // column distances, row y at g + gStep * y
  int64_t gStep;
  uint8_t* tables;  // 1 / (2 k) for k < w, then the per-thread row tables
  int64_t tableBytes;
  bool half;  // 16u output
  int scaleFactor;
};

void rowsOf(const Job& j, const pxl::Stripe& s) {
  const int64_t aw = j.tableBytes / 16;
  const double* halfInverse = reinterpret_cast<const double*>(j.tables);
  uint8_t* block = j.tables + j.tableBytes / 2 + j.tableBytes * s.thread;
  const RowTables t{reinterpret_cast<int32_t*>(block), reinterpret_cast<int32_t*>(block + 4 * aw),
                    reinterpret_cast<int64_t*>(block + 8 * aw)};
  for (int y = s.firstRow; y < s.firstRow + s.rows; ++y) {
    Aliased32* g = reinterpret_cast<Aliased32*>(j.g + j.gStep * y);
    if (!nearRow(g, j.w, t)) rowPass(g, j.w, halfInverse, t);
    if (!j.half) {
      float* d = rowAt(reinterpret_cast<float*>(j.dst), j.dstStep, y);
      for (int x = 0; x < j.w; ++x) d[x] = t.d2[x] < 0 ? FLT_MAX : static_cast<float>(t.d2[x]);
      pxlsSqrt_32f_I(d, j.w);
      continue;
    }
    // The integer row through the vector root; values beyond 32 bits (and
    // infinite ones) are finished exactly afterwards.
    bool wide = false;
    for (int x = 0; x < j.w; ++x) {
      const int64_t v = t.d2[x];
      wide |= v < 0 || v > INT32_MAX;
      g[x] = static_cast<int32_t>(std::min<int64_t>(v < 0 ? INT32_MAX : v, INT32_MAX));
    }
    int16_t* d = rowAt(reinterpret_cast<int16_t*>(j.dst), j.dstStep, y);
    pxlsSqrt_32s16s_Sfs(reinterpret_cast<const int32_t*>(g), d, j.w, j.scaleFactor);
    if (!wide) continue;
    for (int x = 0; x < j.w; ++x) {
      const int64_t v = t.d2[x];
      if (v < 0)
        d[x] = 32767;
      else if (v > INT32_MAX)
        d[x] = static_cast<int16_t>(scaledRoot(static_cast<uint64_t>(v), j.scaleFactor));
    }
  }
}

// Columns go to the team in groups of kColumnGroup, so that no two threads
// write parts of one 16-byte block; a thread may have none.
constexpr int kColumnGroup = 16;

void run(const Job& j) {
  double* halfInverse = reinterpret_cast<double*>(j.tables);
  halfInverse[0] = 0;
  for (int k = 1; k < j.w; ++k) halfInverse[k] = 0.5 / k;
  const int limit = owncvGetMaxNumThreads();
  const bool fork =
      limit > 1 && (runomp() != 0 || (static_cast<int64_t>(limit) * j.h >= 256 && j.w >= 256));
  if (!fork) {
    columnPass(j.src, j.srcStep, j.g, j.gStep, j.h, 0, j.w);
    rowsOf(j, pxl::stripeOf(0, 1, j.h));
    return;
  }
  // One region for both passes: the threads share the column groups, and
  // no row starts before every column is done. Each row depends on its
  // column values alone, so rows may go to any thread (each with its own
  // tables); no more threads than rows.
  const int groups = (j.w + kColumnGroup - 1) / kColumnGroup;
  const int team = pxl::teamRequest(std::min(limit, j.h));
  pxl::forEachChunkThen(
      team, team, groups, (groups + team - 1) / team,
      [&](int first, int count, int) {
        columnPass(j.src, j.srcStep, j.g, j.gStep, j.h, first * kColumnGroup,
                   std::min(j.w, (first + count) * kColumnGroup));
      },
      j.h, (j.h + team - 1) / team,
      [&](int first, int count, int thread) {
        rowsOf(j, pxl::Stripe{first, count, thread, team});
      });
}

StatusCode checkArgs(const uint8_t* pSrc, int srcStep, const void* pDst, int dstStep, RoiSize roi,
                     const uint8_t* pBuffer, int es) {
  if (pSrc == nullptr || pDst == nullptr || pBuffer == nullptr) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (pxl::stepTooSmall(srcStep, roi.width, 1, 1) || pxl::stepTooSmall(dstStep, roi.width, 1, es))
    return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, es)) return StatusStepNotElementMultiple;
  return StatusOk;
}

}  // namespace

StatusCode pxliTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pSize) {
  if (pSize == nullptr) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  const int64_t a = std::max(pxl::alignUp(roiSize.width, 4), pxl::alignUp(roiSize.height, 4));
  return storeSize((24 * a + 56) * owncvGetMaxNumThreads(), pSize);
}

StatusCode pxliTrueDistanceTransformGetBufferSize_8u16u_C1RSfs(RoiSize roiSize, int* pSize) {
  if (pSize == nullptr) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  const int64_t aw = pxl::alignUp(roiSize.width, 8);
  const int64_t a = std::max(aw, pxl::alignUp(roiSize.height, 8));
  // The 16u result rows alone pass the int range: stop before 4 x h x aw can
  // pass the 64-bit one.
  if (roiSize.height * aw > INT32_MAX) return StatusBadSize;
  return storeSize(4 * roiSize.height * aw + (24 * a + 24) * owncvGetMaxNumThreads() + 32, pSize);
}

StatusCode pxliTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                               int dstStep, RoiSize roiSize, uint8_t* pBuffer) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer, 4);
  if (st != StatusOk) return st;
  const int w = roiSize.width, h = roiSize.height;
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  run(Job{pSrc, srcStep, dst, dstStep, w, h, dst, dstStep, pxl::alignUpPtr(pBuffer, 16),
          rowTableBytes(pxl::alignUp(w, 4)), false, 0});
  return StatusOk;
}

StatusCode pxliTrueDistanceTransform_8u16u_C1RSfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                                  int dstStep, RoiSize roiSize, int scaleFactor,
                                                  uint8_t* pBuffer) {
  const StatusCode st = checkArgs(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer, 2);
  if (st != StatusOk) return st;
  const int w = roiSize.width, h = roiSize.height;
  uint8_t* base = pxl::alignUpPtr(pBuffer, 16);
  const int64_t gStep = 4 * pxl::alignUp(w, 8);
  run(Job{pSrc, srcStep, reinterpret_cast<uint8_t*>(pDst), dstStep, w, h, base, gStep,
          base + gStep * h, rowTableBytes(pxl::alignUp(w, 8)), true, scaleFactor});
  return StatusOk;
}
