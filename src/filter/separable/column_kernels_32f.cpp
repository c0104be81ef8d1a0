#include "filter/separable/column_kernels_32f.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "filter/separable/vec32f.h"

namespace {

using namespace pxl::sep;

// Row i of the window at column x.
template <class T>
inline T rowAt(const float* const* r, int i, int64_t x) {
  return ld<T>(r[i] + x);
}

// Output rows of at least 131072 floats in all bypass the cache.
bool largeOutput(RoiSize roi) { return static_cast<int64_t>(roi.width) * roi.height >= 131072; }

// How output row d is stored: aligned (streamed for large outputs) when d
// and, with `checkSources`, its k source rows are 16-byte aligned.
Store rowStore(const float* d, const float* const* r, int k, bool checkSources, bool large) {
  bool aligned = aligned16(d);
  for (int i = 0; checkSources && aligned && i < k; ++i) aligned = aligned16(r[i]);
  return !aligned ? Store::Unaligned : large ? Store::Streaming : Store::Aligned;
}

// One output row: the body over whole groups of `group` columns (computed
// Wide columns at a time while enough remain, then four at a time), the last
// W mod group columns by `tail`.
template <class Wide, class Body, class Tail>
void columnRow(const float* const* r, float* d, int W, int group, Store st, const Body& body,
               const Tail& tail) {
  const int64_t bodyEnd = W - W % group;
  int64_t x = 0;
  for (; x + widthOf<Wide>() <= bodyEnd; x += widthOf<Wide>())
    store4(d + x, body.template operator()<Wide>(r, x), st);
  for (; x < bodyEnd; x += 4) store4(d + x, body.template operator()<__m128>(r, x), st);
  for (; x < W; ++x) d[x] = tail(r, x);
}

// Every output row by columnRow, then a store fence.
template <class Wide = __m128, class Body, class Tail>
StatusCode columnRows(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi, int k,
                      int group, bool checkSources, const Body& body, const Tail& tail) {
  const bool large = largeOutput(roi);
  for (int y = 0; y < roi.height; ++y) {
    const float* const* r = ppSrc + y;
    float* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    columnRow<Wide>(r, d, roi.width, group, rowStore(d, r, k, checkSources, large), body, tail);
  }
  _mm_sfence();
  return StatusOk;
}

// Scalar form of a body functor, for kernels whose tail rounds alike.
template <class Body>
struct AsTail {
  const Body& body;
  float operator()(const float* const* r, int64_t x) const {
    return body.template operator()<float>(r, x);
  }
};

struct Col3Sym {  // (r0 + r2) k0 + r1 k1
  float k0, k1;
  template <class T>
  T operator()(const float* const* r, int64_t x) const {
    return (rowAt<T>(r, 0, x) + rowAt<T>(r, 2, x)) * bc<T>(k0) + rowAt<T>(r, 1, x) * bc<T>(k1);
  }
};

struct Col3 {  // (r0 k0 + r1 k1) + r2 k2
  float k0, k1, k2;
  template <class T>
  T operator()(const float* const* r, int64_t x) const {
    return (rowAt<T>(r, 0, x) * bc<T>(k0) + rowAt<T>(r, 1, x) * bc<T>(k1)) +
           rowAt<T>(r, 2, x) * bc<T>(k2);
  }
};

struct Col5Taps {
  float k0, k1, k2, k3, k4;
  explicit Col5Taps(const float* k) : k0(k[0]), k1(k[1]), k2(k[2]), k3(k[3]), k4(k[4]) {}
};

struct Col5SymBody : Col5Taps {  // ((r0 + r4) k0 + r2 k2) + (r1 + r3) k1
  using Col5Taps::Col5Taps;
  template <class T>
  T operator()(const float* const* r, int64_t x) const {
    return ((rowAt<T>(r, 0, x) + rowAt<T>(r, 4, x)) * bc<T>(k0) + rowAt<T>(r, 2, x) * bc<T>(k2)) +
           (rowAt<T>(r, 1, x) + rowAt<T>(r, 3, x)) * bc<T>(k1);
  }
};

struct Col5SymTail : Col5Taps {  // (r2 k2 + (r1 + r3) k1) + (r0 + r4) k0
  using Col5Taps::Col5Taps;
  float operator()(const float* const* r, int64_t x) const {
    return (r[2][x] * k2 + (r[1][x] + r[3][x]) * k1) + (r[0][x] + r[4][x]) * k0;
  }
};

struct Col5Body : Col5Taps {  // ((r0 k0 + r1 k1) + r4 k4) + (r2 k2 + r3 k3)
  using Col5Taps::Col5Taps;
  template <class T>
  T operator()(const float* const* r, int64_t x) const {
    return ((rowAt<T>(r, 0, x) * bc<T>(k0) + rowAt<T>(r, 1, x) * bc<T>(k1)) +
            rowAt<T>(r, 4, x) * bc<T>(k4)) +
           (rowAt<T>(r, 2, x) * bc<T>(k2) + rowAt<T>(r, 3, x) * bc<T>(k3));
  }
};

struct Col5Tail : Col5Taps {  // (((r0 k0 + r1 k1) + r2 k2) + r3 k3) + r4 k4
  using Col5Taps::Col5Taps;
  float operator()(const float* const* r, int64_t x) const {
    return (((r[0][x] * k0 + r[1][x] * k1) + r[2][x] * k2) + r[3][x] * k3) + r[4][x] * k4;
  }
};

struct ColXBody {  // r0 k0, then + ri ki
  const float* k;
  int n;
  template <class T>
  T operator()(const float* const* r, int64_t x) const {
    T acc = rowAt<T>(r, 0, x) * bc<T>(k[0]);
    for (int i = 1; i < n; ++i) acc = acc + rowAt<T>(r, i, x) * bc<T>(k[i]);
    return acc;
  }
  // The outputs of two neighbouring rows, each in the order above: source
  // row i + 1 is loaded once for tap i + 1 of the upper output and tap i of
  // the lower one.
  template <class T>
  void pair(const float* const* r, int64_t x, float* d0, Store s0, float* d1, Store s1) const {
    T next = rowAt<T>(r, 1, x);
    T a0 = rowAt<T>(r, 0, x) * bc<T>(k[0]);
    T a1 = next * bc<T>(k[0]);
    for (int i = 1; i < n; ++i) {
      const T tap = bc<T>(k[i]);
      a0 = a0 + next * tap;
      next = rowAt<T>(r, i + 1, x);
      a1 = a1 + next * tap;
    }
    store4(d0 + x, a0, s0);
    store4(d1 + x, a1, s1);
  }
};

struct ColXTail {  // 0, then + ri ki from i = 0
  const float* k;
  int n;
  float operator()(const float* const* r, int64_t x) const {
    float acc = 0.0f;
    for (int i = 0; i < n; ++i) acc = acc + r[i][x] * k[i];
    return acc;
  }
};

}  // namespace

StatusCode ownFilterColumnPipeline_32f_C1R_3x3(const float* const* ppSrc, float* pDst, int dstStep,
                                               RoiSize roi, const float* pKernel) {
  if (pKernel[0] == pKernel[2]) {
    const Col3Sym f{pKernel[0], pKernel[1]};
    return columnRows(ppSrc, pDst, dstStep, roi, 3, 4, true, f, AsTail<Col3Sym>{f});
  }
  const Col3 f{pKernel[0], pKernel[1], pKernel[2]};
  return columnRows(ppSrc, pDst, dstStep, roi, 3, 4, true, f, AsTail<Col3>{f});
}

StatusCode ownFilterColumnPipeline_32f_C1R_5x5(const float* const* ppSrc, float* pDst, int dstStep,
                                               RoiSize roi, const float* pKernel) {
  if (pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3])
    return columnRows(ppSrc, pDst, dstStep, roi, 5, 4, true, Col5SymBody(pKernel),
                      Col5SymTail(pKernel));
  return columnRows(ppSrc, pDst, dstStep, roi, 5, 4, true, Col5Body(pKernel), Col5Tail(pKernel));
}

StatusCode ownFilterColumnPipeline_32f_C1R_X(const float* const* ppSrc, float* pDst, int dstStep,
                                             RoiSize roi, const float* pKernel, int kernelSize) {
  const int W = roi.width, k = kernelSize;
  const ColXBody body{pKernel, k};
  const ColXTail tail{pKernel, k};
  const bool large = largeOutput(roi);
  const int64_t bodyEnd = W - W % 8;
  int y = 0;
  // Pairs of output rows, sixteen columns per pass over their k + 1 rows:
  // half the loads of single rows, and eight independent chains.
  for (; y + 1 < roi.height; y += 2) {
    const float* const* r = ppSrc + y;
    float* d0 = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    float* d1 = d0 + dstStep;
    const Store s0 = rowStore(d0, r, k, false, large), s1 = rowStore(d1, r + 1, k, false, large);
    int64_t x = 0;
    // Source rows of one alignment (a row step of a multiple of 64 bytes)
    // share cache sets; blocks that start on a line of the first row then
    // use every line whole in one pass, before the other rows evict it.
    if (aligned16(r[0]))
      for (; x < bodyEnd && (reinterpret_cast<uintptr_t>(r[0] + x) & 63) != 0; x += 4)
        body.pair<__m128>(r, x, d0, s0, d1, s1);
    for (; x + 16 <= bodyEnd; x += 16) body.pair<Vecs<4>>(r, x, d0, s0, d1, s1);
    for (; x < bodyEnd; x += 4) body.pair<__m128>(r, x, d0, s0, d1, s1);
    for (; x < W; ++x) {
      d0[x] = tail(r, x);
      d1[x] = tail(r + 1, x);
    }
  }
  // A last single row: thirty-two columns per pass, eight chains.
  if (y < roi.height) {
    float* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    columnRow<Vecs<8>>(ppSrc + y, d, W, 8, rowStore(d, ppSrc + y, k, false, large), body, tail);
  }
  _mm_sfence();
  return StatusOk;
}
