#include "filter/separable/column_kernels_32f.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "filter/separable/vec32f.h"

namespace {

using namespace pxl::sep;

// Row i of the window at column x.
template <class T>
inline T rowAt(const float* const* r, int i, int64_t x) { return ld<T>(r[i] + x); }

// Output rows of at least 131072 floats in all bypass the cache.
bool largeOutput(RoiSize roi) { return static_cast<int64_t>(roi.width) * roi.height >= 131072; }

// Every output row: the body over whole groups of `group` columns (computed
// Wide columns at a time while enough remain, then four at a time), the last
// W mod group columns by `tail`. With `checkSources` the source rows must be
// aligned too for aligned stores.
template <class Wide = __m128, class Body, class Tail>
StatusCode columnRows(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roi, int k,
                      int group, bool checkSources, const Body& body, const Tail& tail) {
  const int W = roi.width;
  const bool large = largeOutput(roi);
  const int64_t bodyEnd = W - W % group;
  for (int y = 0; y < roi.height; ++y) {
    const float* const* r = ppSrc + y;
    float* d = pDst + static_cast<ptrdiff_t>(dstStep) * y;
    bool aligned = aligned16(d);
    for (int i = 0; checkSources && aligned && i < k; ++i) aligned = aligned16(r[i]);
    const Store st = !aligned ? Store::Plain : large ? Store::Stream : Store::Aligned;
    int64_t x = 0;
    for (; x + widthOf<Wide>() <= bodyEnd; x += widthOf<Wide>())
      store4(d + x, body.template operator()<Wide>(r, x), st);
    for (; x < bodyEnd; x += 4) store4(d + x, body.template operator()<__m128>(r, x), st);
    for (; x < W; ++x) d[x] = tail(r, x);
  }
  _mm_sfence();
  return StatusOk;
}

// Scalar form of a body functor, for kernels whose tail rounds alike.
template <class Body>
struct AsTail {
  const Body& body;
  float operator()(const float* const* r, int64_t x) const { return body.template operator()<float>(r, x); }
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
    return (rowAt<T>(r, 0, x) * bc<T>(k0) + rowAt<T>(r, 1, x) * bc<T>(k1)) + rowAt<T>(r, 2, x) * bc<T>(k2);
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
    return ((rowAt<T>(r, 0, x) * bc<T>(k0) + rowAt<T>(r, 1, x) * bc<T>(k1)) + rowAt<T>(r, 4, x) * bc<T>(k4)) +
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

StatusCode ownFilterColumnPipeline_32f_C1R_3x3(const float* const* ppSrc, float* pDst,
                                               int dstStep, RoiSize roi, const float* pKernel) {
  if (pKernel[0] == pKernel[2]) {
    const Col3Sym f{pKernel[0], pKernel[1]};
    return columnRows(ppSrc, pDst, dstStep, roi, 3, 4, true, f, AsTail<Col3Sym>{f});
  }
  const Col3 f{pKernel[0], pKernel[1], pKernel[2]};
  return columnRows(ppSrc, pDst, dstStep, roi, 3, 4, true, f, AsTail<Col3>{f});
}

StatusCode ownFilterColumnPipeline_32f_C1R_5x5(const float* const* ppSrc, float* pDst,
                                               int dstStep, RoiSize roi, const float* pKernel) {
  if (pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3])
    return columnRows(ppSrc, pDst, dstStep, roi, 5, 4, true, Col5SymBody(pKernel),
                      Col5SymTail(pKernel));
  return columnRows(ppSrc, pDst, dstStep, roi, 5, 4, true, Col5Body(pKernel), Col5Tail(pKernel));
}

StatusCode ownFilterColumnPipeline_32f_C1R_X(const float* const* ppSrc, float* pDst,
                                             int dstStep, RoiSize roi, const float* pKernel,
                                             int kernelSize) {
  // Thirty-two columns per pass over the kernel rows: eight independent
  // chains, and each source row's cache lines used whole before moving on.
  return columnRows<Vecs<8>>(ppSrc, pDst, dstStep, roi, kernelSize, 8, false,
                             ColXBody{pKernel, kernelSize}, ColXTail{pKernel, kernelSize});
}
