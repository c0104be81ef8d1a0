// Canny edges from derivative images: kept L1 magnitudes in a ring of four
// rows, non-maximum suppression into a candidate map with a zero border, and
// hysteresis growth from the seeds over an explicit point stack; the
// destination doubles as the visited mark.
#include "core/align.h"
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/image_copy.h"

namespace {

constexpr float kTan22 = 0.41421357f;  // tan 22.5 degrees in single precision
constexpr float kTan67 = 2.4142137f;   // tan 67.5 degrees

// Both coordinates fit 16 bits below 65533 columns and rows.
bool shortCoordinates(RoiSize roi) { return roi.width < 65533 && roi.height < 65533; }

// The work buffer's bytes in 64 bits.
int64_t cannyBytes(RoiSize roi) {
  const int64_t cells =
      (static_cast<int64_t>(roi.width) + 2) * (static_cast<int64_t>(roi.height) + 2);
  if (cells > INT32_MAX) return cells;  // past the int range already; 9 x cells could pass 64 bits
  return (shortCoordinates(roi) ? 5 : 9) * cells + 16 * static_cast<int64_t>(roi.width) + 160;
}

// What differs between the two derivative types: the magnitude, which
// magnitudes are kept and which are seeds.
template <class D>
struct Form;

template <>
struct Form<int16_t> {
  using Mag = int32_t;
  static Mag magnitude(int16_t dx, int16_t dy) { return std::abs(int{dx}) + std::abs(int{dy}); }
  static float absf(int16_t v) { return static_cast<float>(std::abs(int{v})); }
  static bool negative(int16_t v) { return v < 0; }
  static bool kept(Mag m, float low) { return static_cast<double>(m) > static_cast<double>(low); }
  static bool seed(Mag m, float high) { return static_cast<double>(m) > static_cast<double>(high); }

  // Kept magnitudes of columns 0 .. 8 floor(w / 8) - 1, eight at a time: the
  // absolute values as unsigned 16-bit lanes (|-32768| = 32768), summed in 32
  // bits, against low truncated toward zero. Returns the columns done.
  static int keptRow(const int16_t* dx, const int16_t* dy, Mag* out, int w, float low) {
    const __m128i lowInt =
        _mm_set1_epi32(low >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(low));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i ax = _mm_abs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dx + x)));
      const __m128i ay = _mm_abs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dy + x)));
      const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(ax, zero), _mm_unpacklo_epi16(ay, zero));
      const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(ax, zero), _mm_unpackhi_epi16(ay, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                       _mm_and_si128(lo, _mm_cmpgt_epi32(lo, lowInt)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                       _mm_and_si128(hi, _mm_cmpgt_epi32(hi, lowInt)));
    }
    return x;
  }
};

template <>
struct Form<float> {
  using Mag = float;
  static float absf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    b &= 0x7FFFFFFFu;
    std::memcpy(&v, &b, 4);
    return v;
  }
  static Mag magnitude(float dx, float dy) { return absf(dx) + absf(dy); }
  static bool negative(float v) { return std::signbit(v); }
  static bool kept(Mag m, float low) { return m >= low; }
  static bool seed(Mag m, float high) { return m > high; }

  static int keptRow(const float* dx, const float* dy, Mag* out, int w, float low) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 low4 = _mm_set1_ps(low);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      const __m128 m = _mm_add_ps(_mm_and_ps(_mm_loadu_ps(dx + x), mask),
                                  _mm_and_ps(_mm_loadu_ps(dy + x), mask));
      _mm_storeu_ps(out + x, _mm_and_ps(m, _mm_cmpge_ps(m, low4)));
    }
    return x;
  }
};

// The point stack: (row, column) pairs of 16- or 32-bit coordinates. Its
// room is checked before every push; a visited mark keeps the pushes at
// most w x h, within the room of (w + 2)(h + 2) points.
template <class C>
struct PointStack {
  C* base;
  int64_t room, count = 0;
  bool push(int64_t r, int64_t c) {
    if (count >= room) return false;
    base[2 * count] = static_cast<C>(r);
    base[2 * count + 1] = static_cast<C>(c);
    ++count;
    return true;
  }
};

template <class D>
class Canny {
  using F = Form<D>;
  using Mag = typename F::Mag;

 public:
  Canny(const D* dx, int dxStep, const D* dy, int dyStep, uint8_t* dst, int dstStep, RoiSize roi,
        float low, float high, uint8_t* buffer)
      : dx_(dx),
        dy_(dy),
        dxStep_(dxStep),
        dyStep_(dyStep),
        dst_(dst),
        dstStep_(dstStep),
        w_(roi.width),
        h_(roi.height),
        low_(low),
        high_(high) {
    const int64_t cells = (static_cast<int64_t>(w_) + 2) * (h_ + 2);
    map_ = pxl::alignUpPtr(buffer, 32);
    ring_ = reinterpret_cast<Mag*>(pxl::alignUpPtr(map_ + cells, 32) + 12);
    stack_ = reinterpret_cast<uint8_t*>(ring_ + 4 * (static_cast<int64_t>(w_) + 2));
    std::memset(map_, 0, static_cast<size_t>(cells));
    std::memset(ring_, 0, sizeof(Mag) * 4 * (static_cast<size_t>(w_) + 2));
    room_ = cells;
  }

  template <class C>
  void run() {
    PointStack<C> stack{reinterpret_cast<C*>(stack_), room_};
    pxliSet_8u_C1R(0, dst_, dstStep_, {w_, h_});
    magnitudes(0);
    if (h_ >= 2) magnitudes(1);
    bool cleared = false;
    for (int y = 0; y < h_; ++y) {
      if (y + 2 < h_) {
        magnitudes(y + 2);
      } else if (!cleared) {
        std::memset(ringRow(h_), 0, sizeof(Mag) * (static_cast<size_t>(w_) + 2));
        cleared = true;
      }
      suppress(y, stack);
    }
    grow(stack);
  }

 private:
  // Ring row of image row i (-1 <= i <= h), at entry 0 (column -1).
  Mag* ringRow(int64_t i) const { return ring_ + ((i + 1) & 3) * (static_cast<int64_t>(w_) + 2); }
  uint8_t* mapAt(int64_t r, int64_t c) const { return map_ + (r + 1) * (w_ + 2) + (c + 1); }

  void magnitudes(int y) {
    const D* a = pxl::rowAt(dx_, dxStep_, y);
    const D* b = pxl::rowAt(dy_, dyStep_, y);
    Mag* out = ringRow(y) + 1;
    for (int x = F::keptRow(a, b, out, w_, low_); x < w_; ++x) {
      const Mag m = F::magnitude(a[x], b[x]);
      out[x] = F::kept(m, low_) ? m : Mag(0);
    }
  }

  template <class Stack>
  void suppress(int y, Stack& stack) {
    const D* a = pxl::rowAt(dx_, dxStep_, y);
    const D* b = pxl::rowAt(dy_, dyStep_, y);
    const Mag* up = ringRow(y - 1) + 1;
    const Mag* mid = ringRow(y) + 1;
    const Mag* down = ringRow(y + 1) + 1;
    uint8_t* d = pxl::rowAt(dst_, dstStep_, y);
    for (int x = 0; x < w_; ++x) {
      // Groups of four pixels with nothing kept are passed over whole.
      if ((x & 3) == 0 && x + 4 <= w_ && mid[x] == 0 && mid[x + 1] == 0 && mid[x + 2] == 0 &&
          mid[x + 3] == 0) {
        x += 3;
        continue;
      }
      const Mag m = mid[x];
      if (m == 0) continue;
      const float ax = F::absf(a[x]), ay = F::absf(b[x]);
      bool survives;
      if (ay > ax * kTan67) {
        survives = m > up[x] && m >= down[x];
      } else if (ay < ax * kTan22) {
        survives = m > mid[x - 1] && m >= mid[x + 1];
      } else if (F::negative(a[x]) != F::negative(b[x])) {
        survives = m > up[x + 1] && m > down[x - 1];
      } else {
        survives = m > up[x - 1] && m > down[x + 1];
      }
      if (!survives) continue;
      *mapAt(y, x) = 128;
      if (F::seed(m, high_) && stack.push(y, x)) d[x] = 255;
    }
  }

  template <class Stack>
  void grow(Stack& stack) {
    static constexpr int kDr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr int kDc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    while (stack.count > 0) {
      --stack.count;
      const int64_t r = stack.base[2 * stack.count], c = stack.base[2 * stack.count + 1];
      for (int i = 0; i < 8; ++i) {
        const int64_t nr = r + kDr[i], nc = c + kDc[i];
        if (*mapAt(nr, nc) <= 127) continue;
        uint8_t* e = pxl::rowAt(dst_, dstStep_, nr) + nc;
        if (*e == 0 && stack.push(nr, nc)) *e = 255;
      }
    }
  }

  const D *dx_, *dy_;
  int dxStep_, dyStep_;
  uint8_t* dst_;
  int dstStep_;
  int w_, h_;
  float low_, high_;
  uint8_t* map_;
  Mag* ring_;
  uint8_t* stack_;
  int64_t room_;
};

template <class D>
StatusCode canny(const D* pDx, int dxStep, const D* pDy, int dyStep, uint8_t* pDst, int dstStep,
                 RoiSize roi, float low, float high, uint8_t* pBuffer) {
  if (!pDx || !pDy || !pDst || !pBuffer) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  if (pxl::stepTooSmall(dxStep, roi.width, 1, sizeof(D)) ||
      pxl::stepTooSmall(dyStep, roi.width, 1, sizeof(D)) ||
      pxl::stepTooSmall(dstStep, roi.width, 1, 1))
    return StatusBadStep;
  if (pxl::stepMisaligned(dxStep, sizeof(D)) || pxl::stepMisaligned(dyStep, sizeof(D)))
    return StatusStepNotElementMultiple;
  if (low < 0.0f || low > high) return StatusBadArgument;
  // No buffer beyond the int range can have come from the query.
  if (cannyBytes(roi) > INT32_MAX) return StatusBadSize;
  Canny<D> c(pDx, dxStep, pDy, dyStep, pDst, dstStep, roi, low, high, pBuffer);
  if (shortCoordinates(roi))
    c.template run<uint16_t>();
  else
    c.template run<int32_t>();
  return StatusOk;
}

}  // namespace

StatusCode pxliCannyGetSize(RoiSize roiSize, int* pBufferSize) {
  if (!pBufferSize) return StatusNullPointer;
  if (pxl::badSize(roiSize)) return StatusBadSize;
  const int64_t bytes = cannyBytes(roiSize);
  if (bytes > INT32_MAX) return StatusBadSize;
  *pBufferSize = static_cast<int>(bytes);
  return StatusOk;
}

StatusCode pxliCanny_16s8u_C1R(const int16_t* pSrcDx, int srcDxStep, const int16_t* pSrcDy,
                               int srcDyStep, uint8_t* pDstEdges, int dstEdgeStep, RoiSize roiSize,
                               float lowThresh, float highThresh, uint8_t* pBuffer) {
  return canny(pSrcDx, srcDxStep, pSrcDy, srcDyStep, pDstEdges, dstEdgeStep, roiSize, lowThresh,
               highThresh, pBuffer);
}

StatusCode pxliCanny_32f8u_C1R(const float* pSrcDx, int srcDxStep, const float* pSrcDy,
                               int srcDyStep, uint8_t* pDstEdges, int dstEdgeStep, RoiSize roiSize,
                               float lowThresh, float highThresh, uint8_t* pBuffer) {
  return canny(pSrcDx, srcDxStep, pSrcDy, srcDyStep, pDstEdges, dstEdgeStep, roiSize, lowThresh,
               highThresh, pBuffer);
}
