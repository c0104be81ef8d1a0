#include "core/border_index.h"
#include "filter/separable/row_kernels_32f.h"

#include <cstdint>
#include <type_traits>

#include "core/threads.h"
#include "filter/separable/row_driver_32f.h"

namespace {

using namespace pxl::sep;

// The image's source and destination (bytesPerPixel per pixel) fit the
// largest cache: rows are written with ordinary stores.
bool fitsCache(int64_t bytesPerPixel, int W, int H) {
  return bytesPerPixel * W * H < owncvGetCacheSize();
}

// A border word outside 0..4 is filtered as the constant border.
int borderSlot(int borderType) { return pxl::constantIfUnknown(borderType); }

// Window pixel j of the output at s, channels St floats apart.
template <class T, int St>
inline T px(const float* s, int j) {
  return ld<T>(s + j * St);
}

// ---- 3 taps: pj = kj x sj -------------------------------------------------

template <int St>
struct Tap3Seq {  // (p0 + p1) + p2
  float k0, k1, k2;
  template <class T>
  T operator()(const float* s) const {
    return (bc<T>(k0) * px<T, St>(s, 0) + bc<T>(k1) * px<T, St>(s, 1)) +
           bc<T>(k2) * px<T, St>(s, 2);
  }
};

struct Tap3OuterFirst {  // (p0 + p2) + p1
  float k0, k1, k2;
  template <class T>
  T operator()(const float* s) const {
    return (bc<T>(k0) * ld<T>(s) + bc<T>(k2) * ld<T>(s + 2)) + bc<T>(k1) * ld<T>(s + 1);
  }
};

// ---- 5 taps -----------------------------------------------------------------

struct Taps5 {
  float k0, k1, k2, k3, k4;
  explicit Taps5(const float* k) : k0(k[0]), k1(k[1]), k2(k[2]), k3(k[3]), k4(k[4]) {}
  bool symmetric() const { return k0 == k4 && k1 == k3; }
};

template <int St>
struct Tap5Seq : Taps5 {  // (((p0 + p1) + p2) + p3) + p4
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return (((bc<T>(k0) * px<T, St>(s, 0) + bc<T>(k1) * px<T, St>(s, 1)) +
             bc<T>(k2) * px<T, St>(s, 2)) +
            bc<T>(k3) * px<T, St>(s, 3)) +
           bc<T>(k4) * px<T, St>(s, 4);
  }
};

struct Tap5InnerGroup : Taps5 {  // ((p0 + p3) + p4) + (p1 + p2)
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return ((bc<T>(k0) * ld<T>(s) + bc<T>(k3) * ld<T>(s + 3)) + bc<T>(k4) * ld<T>(s + 4)) +
           (bc<T>(k1) * ld<T>(s + 1) + bc<T>(k2) * ld<T>(s + 2));
  }
};

struct Tap5InnerSingle : Taps5 {  // (p2 + p3) + ((p0 + p1) + p4)
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return (bc<T>(k2) * ld<T>(s + 2) + bc<T>(k3) * ld<T>(s + 3)) +
           ((bc<T>(k0) * ld<T>(s) + bc<T>(k1) * ld<T>(s + 1)) + bc<T>(k4) * ld<T>(s + 4));
  }
};

struct Tap5InnerSym : Taps5 {  // (k4 (s0 + s4) + k3 (s1 + s3)) + k2 s2
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return (bc<T>(k4) * (ld<T>(s) + ld<T>(s + 4)) + bc<T>(k3) * (ld<T>(s + 1) + ld<T>(s + 3))) +
           bc<T>(k2) * ld<T>(s + 2);
  }
};

struct Tap5Whole : Taps5 {  // ((p0 + p2) + p4) + (p1 + p3)
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return ((bc<T>(k0) * ld<T>(s) + bc<T>(k2) * ld<T>(s + 2)) + bc<T>(k4) * ld<T>(s + 4)) +
           (bc<T>(k1) * ld<T>(s + 1) + bc<T>(k3) * ld<T>(s + 3));
  }
};

struct Tap5WholeSym : Taps5 {  // (k0 (s0 + s4) + k2 s2) + k1 (s1 + s3)
  using Taps5::Taps5;
  template <class T>
  T operator()(const float* s) const {
    return (bc<T>(k0) * (ld<T>(s) + ld<T>(s + 4)) + bc<T>(k2) * ld<T>(s + 2)) +
           bc<T>(k1) * (ld<T>(s + 1) + ld<T>(s + 3));
  }
};

// ---- any number of taps ---------------------------------------------------

// The taps, and each repeated in four lanes for the vector forms.
struct TapsX {
  const float* k;
  const __m128* kb;
  int n;
  template <class T>
  T tap(int j) const {
    if constexpr (std::is_same_v<T, float>)
      return k[j];
    else
      return rep<T>(kb[j]);
  }
};

// The blocks of outputs the any-size kernels compute together, as
// independent chains: enough to hide the latency of the adds without
// running out of registers. The tap-order chains add once per tap and
// want more of them than the triples, which add twice per three taps.
using WideSeq = Vecs<6>;
using WideTriples = Vecs<3>;

template <int St>
struct TapXSeq : TapsX {  // +0, then + p0, + p1, ... in tap order
  template <class T>
  T operator()(const float* s) const {
    T acc = bc<T>(0.0f);
    for (int j = 0; j < n; ++j) acc = acc + tap<T>(j) * px<T, St>(s, j);
    return acc;
  }
};

struct TapXTriples : TapsX {  // acc = (acc + pj) + (pj+1 + pj+2) per whole triple, then + pj
  template <class T>
  T operator()(const float* s) const {
    T acc = bc<T>(0.0f);
    int j = 0;
    for (; j + 3 <= n; j += 3)
      acc = (acc + tap<T>(j) * ld<T>(s + j)) +
            (tap<T>(j + 1) * ld<T>(s + j + 1) + tap<T>(j + 2) * ld<T>(s + j + 2));
    for (; j < n; ++j) acc = acc + tap<T>(j) * ld<T>(s + j);
    return acc;
  }
};

__m128* broadcastTaps(const float* pKernel, int k, void* where) {
  __m128* kb = alignUpPtr<__m128>(where, 16);
  for (int j = 0; j < k; ++j) kb[j] = _mm_set1_ps(pKernel[j]);
  return kb;
}

// ---- three channels ---------------------------------------------------------

// Channel c of an interleaved row as a one-channel row for FillBorder: the
// whole channel when it is shorter than 2k, else its first and last k pixels
// side by side. For border types 0..4 without flags the edge row of a long
// row reads only those pixels, and a row of 2k stays a long row with the same
// wrap and mirror partners, so the edge row comes out the same.
int gatherChannel(const float* row, int W, int k, int c, float* g) {
  if (W < 2 * k) {
    for (int x = 0; x < W; ++x) g[x] = row[3 * x + c];
    return W;
  }
  for (int i = 0; i < k; ++i) {
    g[i] = row[3 * i + c];
    g[k + i] = row[3 * (W - k + i) + c];
  }
  return 2 * k;
}

// Three channels, every pixel in one order: edge pixels by edgeFn on each
// channel's own edge row, the interior by innerFn over the interleaved row
// (windows three floats apart). g holds 2k floats, e three edge rows of
// 3(k-1) floats each.
template <class Wide = __m128, class EdgeFn, class InnerFn>
StatusCode filterRowsC3(const float* pSrc, int srcStep, float** ppDst, RoiSize roi, int k, int a,
                        int borderType, const float* pBorderValue, float* g, float* e,
                        const EdgeFn& edgeFn, const InnerFn& innerFn, bool stream) {
  const int W = roi.width;
  const RowSplit s(W, k, a);
  const int edgeLen = 3 * (k - 1);
  bool streamed = false;
  for (int y = 0; y < roi.height; ++y) {
    float* d = ppDst[y];
    if (!d) return StatusNullPointer;
    const float* p = pSrc + static_cast<ptrdiff_t>(srcStep) * y;
    int r = 0;
    for (int c = 0; c < 3; ++c) {
      const int wv = gatherChannel(p, W, k, c, g);
      const float v = borderType == 0 ? pBorderValue[c] : 0.0f;
      r = FillBorder_32f_C1(g, e + c * edgeLen, wv, k, a, borderType, v);
    }
    for (int c = 0; c < 3; ++c) {
      const float* ec = e + c * edgeLen;
      for (int x = 0; x < s.left; ++x) d[3 * x + c] = edgeFn.template operator()<float>(ec + x);
      float* dr = d + 3 * (s.left + s.interior);
      for (int i = 0; i < s.right; ++i)
        dr[3 * i + c] = edgeFn.template operator()<float>(ec + r + i);
    }
    if (s.interior > 0)
      streamed |=
          uniformRun<Wide>(p, d + 3 * a, 3 * static_cast<int64_t>(s.interior), innerFn, stream);
  }
  if (streamed) _mm_sfence();
  return StatusOk;
}

}  // namespace

StatusCode ownFilterRowBorderPipeline_32f_C1R_3x3(const float* pSrc, int srcStep, float** ppDst,
                                                  void*, RoiSize roi, const float* pKernel,
                                                  int xAnchor, int borderType, float borderValue,
                                                  int storeHeight) {
  const int W = roi.width;
  const Tap3Seq<1> seq{pKernel[0], pKernel[1], pKernel[2]};
  const bool fits = fitsCache(8, W, storeHeight);
  const RowSplit split(W, 3, xAnchor);
  float edge[6];
  bool streamed = false;
  StatusCode st;
  if (W > 10 && xAnchor == 1) {
    // Wide rows, centred taps: every output in one order.
    st = forEachRowWithEdge(pSrc, srcStep, ppDst, roi, 3, 1, borderSlot(borderType), borderValue,
                            edge, [&](const float* p, float* d, const float* e, int r) {
                              writeRow(p, d, e, r, split, 1, seq,
                                       [&](const float* s, float* o, int n) {
                                         streamed |= uniformRun(s, o, n, seq, !fits);
                                       });
                            });
  } else {
    const Tap3OuterFirst group{pKernel[0], pKernel[1], pKernel[2]};
    st = forEachRowWithEdge(pSrc, srcStep, ppDst, roi, 3, xAnchor, borderType, borderValue, edge,
                            [&](const float* p, float* d, const float* e, int r) {
                              writeRow(p, d, e, r, split, xAnchor, seq,
                                       [&](const float* s, float* o, int n) {
                                         if (n < 12)
                                           uniformRun(s, o, n, seq, false);
                                         else
                                           streamed |= peeledRun(s, o, n, fits, seq, group);
                                       });
                            });
  }
  if (streamed) _mm_sfence();
  return st;
}

StatusCode ownFilterRowBorderPipeline_32f_C1R_5x5(const float* pSrc, int srcStep, float** ppDst,
                                                  void*, RoiSize roi, const float* pKernel,
                                                  int xAnchor, int borderType, float borderValue,
                                                  int storeHeight) {
  const int W = roi.width;
  const bool sym = Taps5(pKernel).symmetric();
  const bool fits = fitsCache(8, W, storeHeight);
  const RowSplit split(W, 5, xAnchor);
  float edge[12];
  bool streamed = false;
  auto rows = [&](int a, int border, const auto& edgeFn, auto&& inner) {
    return forEachRowWithEdge(pSrc, srcStep, ppDst, roi, 5, a, border, borderValue, edge,
                              [&](const float* p, float* d, const float* e, int r) {
                                writeRow(p, d, e, r, split, a, edgeFn, inner);
                              });
  };
  StatusCode st;
  if (W > 16 && xAnchor == 2) {
    // Wide rows, centred taps: every output in the order of its tap set.
    const int border = borderSlot(borderType);
    if (sym) {
      const Tap5WholeSym f(pKernel);
      st = rows(2, border, f, [&](const float* s, float* o, int n) {
        streamed |= uniformRun(s, o, n, f, !fits);
      });
    } else {
      const Tap5Whole f(pKernel);
      st = rows(2, border, f, [&](const float* s, float* o, int n) {
        streamed |= uniformRun(s, o, n, f, !fits);
      });
    }
  } else {
    const Tap5Seq<1> seq(pKernel);
    if (W <= 16) {
      st = rows(xAnchor, borderType, seq,
                [&](const float* s, float* o, int n) { uniformRun(s, o, n, seq, false); });
    } else if (sym) {
      const Tap5InnerSym f(pKernel);
      st = rows(xAnchor, borderType, seq, [&](const float* s, float* o, int n) {
        streamed |= peeledRun(s, o, n, fits, f, f);
      });
    } else {
      const Tap5InnerSingle one(pKernel);
      const Tap5InnerGroup four(pKernel);
      st = rows(xAnchor, borderType, seq, [&](const float* s, float* o, int n) {
        streamed |= peeledRun(s, o, n, fits, one, four);
      });
    }
  }
  if (streamed) _mm_sfence();
  return st;
}

StatusCode ownFilterRowBorderPipeline_32f_C1R_X(const float* pSrc, int srcStep, float** ppDst,
                                                void* pScratch, RoiSize roi, const float* pKernel,
                                                int kernelSize, int xAnchor, int borderType,
                                                float borderValue, int) {
  const int W = roi.width, k = kernelSize;
  // Scratch: the broadcast taps (16k bytes), then the edge row.
  __m128* kb = broadcastTaps(pKernel, k, pScratch);
  float* edge = reinterpret_cast<float*>(kb + k);
  const TapXSeq<1> seq{{pKernel, kb, k}};
  const TapXTriples triples{{pKernel, kb, k}};
  const RowSplit split(W, k, xAnchor);
  const bool routine = W > 16 && W > k;
  return forEachRowWithEdge(pSrc, srcStep, ppDst, roi, k, xAnchor, borderType, borderValue, edge,
                            [&](const float* p, float* d, const float* e, int r) {
                              writeRow<true>(p, d, e, r, split, xAnchor, seq,
                                             [&](const float* s, float* o, int n) {
                                               if (routine)
                                                 uniformRun<WideTriples>(s, o, n, triples, false);
                                               else
                                                 uniformRun(s, o, n, seq, false);
                                             });
                            });
}

StatusCode ownFilterRowBorderPipeline_32f_C3R_3x3(const float* pSrc, int srcStep, float** ppDst,
                                                  void*, RoiSize roi, const float* pKernel,
                                                  int xAnchor, int borderType,
                                                  const float* pBorderValue, int storeHeight) {
  float g[6], e[18];
  const Tap3Seq<1> edgeFn{pKernel[0], pKernel[1], pKernel[2]};
  const Tap3Seq<3> innerFn{pKernel[0], pKernel[1], pKernel[2]};
  const bool stream = !fitsCache(24, roi.width, storeHeight);
  return filterRowsC3(pSrc, srcStep, ppDst, roi, 3, xAnchor, borderType, pBorderValue, g, e, edgeFn,
                      innerFn, stream);
}

StatusCode ownFilterRowBorderPipeline_32f_C3R_5x5(const float* pSrc, int srcStep, float** ppDst,
                                                  void*, RoiSize roi, const float* pKernel,
                                                  int xAnchor, int borderType,
                                                  const float* pBorderValue, int storeHeight) {
  float g[10], e[36];
  const Tap5Seq<1> edgeFn(pKernel);
  const Tap5Seq<3> innerFn(pKernel);
  const bool stream = !fitsCache(24, roi.width, storeHeight);
  return filterRowsC3(pSrc, srcStep, ppDst, roi, 5, xAnchor, borderType, pBorderValue, g, e, edgeFn,
                      innerFn, stream);
}

StatusCode ownFilterRowBorderPipeline_32f_C3R_X(const float* pSrc, int srcStep, float** ppDst,
                                                void* pScratch, RoiSize roi, const float* pKernel,
                                                int kernelSize, int xAnchor, int borderType,
                                                const float* pBorderValue, int) {
  const int k = kernelSize;
  // Scratch: the broadcast taps (16k bytes), the gathered channel (2k
  // floats), then three edge rows of 3(k-1) floats.
  __m128* kb = broadcastTaps(pKernel, k, pScratch);
  float* g = reinterpret_cast<float*>(kb + k);
  float* e = g + 2 * k;
  const TapXSeq<1> edgeFn{{pKernel, kb, k}};
  const TapXSeq<3> innerFn{{pKernel, kb, k}};
  return filterRowsC3<WideSeq>(pSrc, srcStep, ppDst, roi, k, xAnchor, borderType, pBorderValue, g,
                               e, edgeFn, innerFn, false);
}
