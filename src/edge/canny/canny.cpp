// Canny edges from derivative images: kept L1 magnitudes in a ring of four
// rows, non-maximum suppression sixteen pixels at a time into a candidate
// map with a zero border, and hysteresis growth from the seeds over an
// explicit point stack. Large images are cut into row bands for a team;
// since the edge map is a set (the seeds and the candidates joined to them),
// growth within the bands and a join across their cuts give the same map
// for every team.
#include "core/align.h"
#include "core/lanes.h"
#include "core/pxl_internal.h"

#include <tmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/team.h"
#include "core/threads.h"

namespace {

constexpr float kTan22 = 0.41421357f;  // tan 22.5 degrees in single precision
constexpr float kTan67 = 2.4142137f;   // tan 67.5 degrees

// Map bytes: 0 for no candidate, 128 for a candidate, 255 for a seed (a
// candidate above high), 1 for a pixel growth has reached. Growth follows
// every byte above 127.
constexpr uint8_t kCandidate = 128;
constexpr uint8_t kSeed = 255;
constexpr uint8_t kReached = 1;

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
  // bits, against low truncated toward zero (low >= 0 here: the checks
  // refuse a negative one). Returns the columns done.
  static int keptRow(const int16_t* dx, const int16_t* dy, Mag* out, int w, float low) {
    // A NaN low keeps nothing, as the one-at-a-time rule has it.
    const __m128i lowInt =
        _mm_set1_epi32(!(low < 2147483647.0f) ? INT32_MAX : static_cast<int32_t>(low));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i ax = _mm_abs_epi16(pxl::Lanes<int16_t>::load(dx + x));
      const __m128i ay = _mm_abs_epi16(pxl::Lanes<int16_t>::load(dy + x));
      const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(ax, zero), _mm_unpacklo_epi16(ay, zero));
      const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(ax, zero), _mm_unpackhi_epi16(ay, zero));
      pxl::Lanes<int32_t>::store(out + x, _mm_and_si128(lo, _mm_cmpgt_epi32(lo, lowInt)));
      pxl::Lanes<int32_t>::store(out + x + 4, _mm_and_si128(hi, _mm_cmpgt_epi32(hi, lowInt)));
    }
    return x;
  }

  // Sixteen pixels' |dx| and |dy| as floats (exact for 16-bit values) and
  // all ones where the signs of dx and dy differ.
  static void lanes16(const int16_t* dx, const int16_t* dy, __m128 ax[4], __m128 ay[4],
                      __m128i differ[4]) {
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 2; ++k) {
      const __m128i a = pxl::Lanes<int16_t>::load(dx + 8 * k);
      const __m128i b = pxl::Lanes<int16_t>::load(dy + 8 * k);
      const __m128i aa = _mm_abs_epi16(a), ab = _mm_abs_epi16(b);
      const __m128i d = _mm_srai_epi16(_mm_xor_si128(a, b), 15);
      ax[2 * k] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(aa, zero));
      ax[2 * k + 1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(aa, zero));
      ay[2 * k] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(ab, zero));
      ay[2 * k + 1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(ab, zero));
      differ[2 * k] = _mm_unpacklo_epi16(d, d);
      differ[2 * k + 1] = _mm_unpackhi_epi16(d, d);
    }
  }
  // Kept magnitudes as floats, for the test against high (exact: m <= 65536).
  static __m128 asFloat(__m128i m) { return _mm_cvtepi32_ps(m); }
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
      const __m128 m = _mm_add_ps(_mm_and_ps(pxl::Lanes<float>::load(dx + x), mask),
                                  _mm_and_ps(pxl::Lanes<float>::load(dy + x), mask));
      pxl::Lanes<float>::store(out + x, _mm_and_ps(m, _mm_cmpge_ps(m, low4)));
    }
    return x;
  }

  static void lanes16(const float* dx, const float* dy, __m128 ax[4], __m128 ay[4],
                      __m128i differ[4]) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int k = 0; k < 4; ++k) {
      const __m128 a = pxl::Lanes<float>::load(dx + 4 * k), b = pxl::Lanes<float>::load(dy + 4 * k);
      ax[k] = _mm_and_ps(a, mask);
      ay[k] = _mm_and_ps(b, mask);
      differ[k] = _mm_srai_epi32(_mm_castps_si128(_mm_xor_ps(a, b)), 31);
    }
  }
  static __m128 asFloat(__m128i m) { return _mm_castsi128_ps(m); }
};

// Kept magnitudes are +0 or at least low >= 0, never NaN: as 32-bit lanes
// they order the same as integers, whatever the element type, so one set of
// integer comparisons serves both forms.
inline __m128i loadMag(const void* p) { return pxl::loadBytes(p); }

// Suppression of sixteen pixels: their map bytes (0, 128, or 255 for a
// seed) and destination bytes (255 on a seed, else 0). up, mid and down
// point at the pixels' ring entries in the rows above, at and below.
template <class F, class D, class Mag>
void suppress16(const D* dx, const D* dy, const Mag* up, const Mag* mid, const Mag* down,
                float high, uint8_t* map, uint8_t* dst) {
  __m128i m[4];
  for (int k = 0; k < 4; ++k) m[k] = loadMag(mid + 4 * k);
  const __m128i any = _mm_or_si128(_mm_or_si128(m[0], m[1]), _mm_or_si128(m[2], m[3]));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) {
    pxl::storeBytes(map, _mm_setzero_si128());
    pxl::storeBytes(dst, _mm_setzero_si128());
    return;
  }
  __m128 ax[4], ay[4];
  __m128i differ[4], keep[4], seed[4];
  F::lanes16(dx, dy, ax, ay, differ);
  const __m128 tan67 = _mm_set1_ps(kTan67), tan22 = _mm_set1_ps(kTan22);
  const __m128 high4 = _mm_set1_ps(high);
  for (int k = 0; k < 4; ++k) {
    const int o = 4 * k;
    const __m128i c3 = _mm_castps_si128(_mm_cmpgt_ps(ay[k], _mm_mul_ps(ax[k], tan67)));
    const __m128i c1 =
        _mm_andnot_si128(c3, _mm_castps_si128(_mm_cmplt_ps(ay[k], _mm_mul_ps(ax[k], tan22))));
    const __m128i diagonal = _mm_andnot_si128(_mm_or_si128(c3, c1), _mm_set1_epi32(-1));
    const __m128i c2 = _mm_and_si128(diagonal, differ[k]);
    using L = pxl::Lanes<int32_t>;
    auto pick = [&](__m128i v3, __m128i v1, __m128i v2, __m128i v4) {
      return L::select(c3, v3, L::select(c1, v1, L::select(c2, v2, v4)));
    };
    const __m128i before =
        pick(loadMag(up + o), loadMag(mid + o - 1), loadMag(up + o + 1), loadMag(up + o - 1));
    const __m128i after =
        pick(loadMag(down + o), loadMag(mid + o + 1), loadMag(down + o - 1), loadMag(down + o + 1));
    // Classes 1 and 3 need m >= after, the diagonals m > after.
    const __m128i fails = _mm_or_si128(_mm_andnot_si128(_mm_cmpgt_epi32(m[k], after), diagonal),
                                       _mm_andnot_si128(diagonal, _mm_cmpgt_epi32(after, m[k])));
    keep[k] = _mm_andnot_si128(fails, _mm_cmpgt_epi32(m[k], before));
    seed[k] = _mm_and_si128(keep[k], _mm_castps_si128(_mm_cmpgt_ps(F::asFloat(m[k]), high4)));
  }
  const __m128i keep8 =
      _mm_packs_epi16(_mm_packs_epi32(keep[0], keep[1]), _mm_packs_epi32(keep[2], keep[3]));
  const __m128i seed8 =
      _mm_packs_epi16(_mm_packs_epi32(seed[0], seed[1]), _mm_packs_epi32(seed[2], seed[3]));
  const __m128i bytes =
      _mm_or_si128(_mm_and_si128(keep8, _mm_set1_epi8(static_cast<char>(kCandidate))), seed8);
  pxl::storeBytes(map, bytes);
  pxl::storeBytes(dst, seed8);
}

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

// Bands of at least this many rows, so that the two magnitude rows a band
// computes beyond its own stay a small share; images below kTeamPixels run
// in the calling thread.
constexpr int kBandRows = 16;
constexpr int64_t kTeamPixels = int64_t{1} << 17;
constexpr int kBandsPerThread = 4;

// The edge map is the set of seeds and of the candidates joined to a seed by
// 8-connected candidates, whatever the order of the work. So the image is
// cut into row bands: each band computes its magnitudes (with the rows just
// above and below it) and suppresses its rows, then grows its own seeds
// within its rows, and last the calling thread joins the bands across every
// cut and grows what the joins reach. The ring of magnitudes of every band
// but the first lies in the band's own share of the point stack's region
// (see chunkRows).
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
    ring0_ = reinterpret_cast<Mag*>(pxl::alignUpPtr(map_ + cells, 32) + 12);
    stack_ = reinterpret_cast<uint8_t*>(ring0_ + 4 * (static_cast<int64_t>(w_) + 2));
  }

  template <class C>
  void run() {
    const int64_t pixels = static_cast<int64_t>(w_) * h_;
    const int limit = owncvGetMaxNumThreads();
    const int cap = std::min(limit, h_ / kBandRows);
    if (limit < 2 || pixels < kTeamPixels || cap < 2 || ringRows<C>() > kBandRows) {
      band<C>(0, h_, ring0_);
      return;
    }
    // A few bands per thread, taken in turn: a thread that loses its core
    // for a while holds up one small band, not a whole share of the image.
    // Where the bands are cut does not change the map.
    int bands = 1;
    std::atomic<int> next{0};
    pxl::forEachStripe(pxl::teamRequest(cap), h_, [&](const pxl::Stripe& s) {
      const int count = std::min(h_ / kBandRows, kBandsPerThread * s.team);
      if (s.thread == 0) bands = count;
      for (int b = next.fetch_add(1); b < count; b = next.fetch_add(1)) {
        const pxl::Stripe rows = pxl::stripeOf(b, count, h_);
        const int y1 = rows.firstRow + rows.rows;
        band<C>(rows.firstRow, y1, b == 0 ? ring0_ : ringAtEnd<C>(y1));
      }
    });
    joinBands<C>(bands);
  }

 private:
  // A ring of four magnitude rows of w + 2 entries, entry 1 on a 16-byte
  // boundary, with room to align it.
  int64_t ringBytes() const { return 16 * (static_cast<int64_t>(w_) + 2) + 64; }
  static Mag* ringRow(Mag* ring, int64_t i, int w) {
    return ring + ((i + 1) & 3) * (int64_t{w} + 2);
  }
  uint8_t* mapRow(int64_t r) const { return map_ + (r + 1) * (w_ + 2); }  // at column -1
  uint8_t* dstRow(int64_t r) const { return pxl::rowAt(dst_, dstStep_, r); }

  // The point stack's share of rows y0 .. y1 - 1: room for their pixels,
  // from the share of row y0.
  template <class C>
  PointStack<C> stackOf(int y0, int y1) const {
    return PointStack<C>{reinterpret_cast<C*>(stack_) + 2 * static_cast<int64_t>(y0) * w_,
                         static_cast<int64_t>(y1 - y0) * w_};
  }

  // Rows are suppressed and grown in chunks of about 64 KiB of map, so that
  // growth finds the map and the destination still in the cache. A band's
  // chunks but the last hold chunkRows() rows, the last up to twice that.
  // A band but the first keeps its ring at the end of its share
  // of the stack: the growth of every chunk but the last stays clear of it
  // (a chunk's rows of points are at least a ring), and the last grows only
  // once every row of the band is suppressed.
  template <class C>
  int ringRows() const {  // rows of points that hold a ring
    const int64_t pointRow = 2 * static_cast<int64_t>(sizeof(C)) * w_;
    return static_cast<int>(std::min<int64_t>((ringBytes() + pointRow - 1) / pointRow, INT32_MAX));
  }
  template <class C>
  int chunkRows() const {
    return std::max(ringRows<C>(),
                    static_cast<int>(std::clamp<int64_t>(65536 / (int64_t{w_} + 2), 8, 256)));
  }
  template <class C>
  Mag* ringAtEnd(int y1) const {
    uint8_t* end = stack_ + 2 * static_cast<int64_t>(sizeof(C)) * y1 * w_;
    return reinterpret_cast<Mag*>(pxl::alignUpPtr(end - ringBytes(), 16) + 12);
  }

  void magnitudes(int y, Mag* out) const {
    const D* a = pxl::rowAt(dx_, dxStep_, y);
    const D* b = pxl::rowAt(dy_, dyStep_, y);
    for (int x = F::keptRow(a, b, out, w_, low_); x < w_; ++x) {
      const Mag m = F::magnitude(a[x], b[x]);
      out[x] = F::kept(m, low_) ? m : Mag(0);
    }
  }

  // Rows y0 .. y1 - 1: every map byte of the rows (their border columns
  // 0), the map's border row above or below where the band touches it, and
  // every destination byte; then the growth of the band's seeds within the
  // band, chunk by chunk. Growth of a chunk may run up into the band's
  // earlier chunks; an edge pixel of the row above the chunk passes it on
  // into the chunk first.
  template <class C>
  void band(int y0, int y1, Mag* ring) const {
    const size_t rowEntries = static_cast<size_t>(w_) + 2;
    for (int k = 0; k < 4; ++k) {  // border entries of every ring row
      ring[k * rowEntries] = 0;
      ring[k * rowEntries + w_ + 1] = 0;
    }
    auto fill = [&](int i) {
      Mag* r = ringRow(ring, i, w_);
      if (i < 0 || i >= h_)
        std::memset(r, 0, sizeof(Mag) * rowEntries);
      else
        magnitudes(i, r + 1);
    };
    if (y0 == 0) std::memset(mapRow(-1), 0, rowEntries);
    if (y1 == h_) std::memset(mapRow(h_), 0, rowEntries);
    fill(y0 - 1);
    fill(y0);
    const int rows = chunkRows<C>();
    for (int c0 = y0, c1; c0 < y1; c0 = c1) {
      c1 = y1 - c0 < 2 * rows ? y1 : c0 + rows;
      for (int y = c0; y < c1; ++y) {
        fill(y + 1);
        suppressRow(y, ringRow(ring, y - 1, w_) + 1, ringRow(ring, y, w_) + 1,
                    ringRow(ring, y + 1, w_) + 1);
      }
      PointStack<C> stack = stackOf<C>(y0, c1);
      if (c0 > y0) across(stack, c0 - 1, c0);
      grow(stack, y0, c1);
      growSeeds(stack, c0, c1, y0);
    }
  }

  // One pixel by the rule, as the blocks compute it.
  uint8_t classify(const D* a, const D* b, const Mag* up, const Mag* mid, const Mag* down,
                   int x) const {
    const Mag m = mid[x];
    if (m == 0) return 0;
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
    if (!survives) return 0;
    return F::seed(m, high_) ? kSeed : kCandidate;
  }

  void suppressRow(int y, const Mag* up, const Mag* mid, const Mag* down) const {
    const D* a = pxl::rowAt(dx_, dxStep_, y);
    const D* b = pxl::rowAt(dy_, dyStep_, y);
    uint8_t* map = mapRow(y);
    uint8_t* d = dstRow(y);
    map[0] = 0;
    map[w_ + 1] = 0;
    ++map;
    if (w_ < 16) {
      for (int x = 0; x < w_; ++x) {
        map[x] = classify(a, b, up, mid, down, x);
        d[x] = map[x] == kSeed ? 255 : 0;
      }
      return;
    }
    const float high = high_;
    // Sixteen pixels per block; the last block ends at the last pixel,
    // overlapping the one before, and writes the same bytes again.
    for (int x = 0;; x += 16) {
      if (x > w_ - 16) x = w_ - 16;
      suppress16<F>(a + x, b + x, up + x, mid + x, down + x, high, map + x, d + x);
      if (x == w_ - 16) break;
    }
  }

  // Seeds of rows c0 .. c1 - 1 and what joins them within rows r0 .. c1 - 1.
  // Every pixel is pushed once at most, so the stack's room of the rows'
  // pixels suffices.
  template <class C>
  void growSeeds(PointStack<C>& stack, int c0, int c1, int r0) const {
    for (int y = c0; y < c1; ++y) {
      uint8_t* map = mapRow(y) + 1;
      for (int x = 0; x < w_; ++x) {
        if (x + 16 <= w_) {
          const __m128i v = pxl::loadBytes(map + x);
          if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) == 0) {
            x += 15;
            continue;
          }
        }
        if (map[x] != kSeed || !stack.push(y, x)) continue;
        map[x] = kReached;  // its destination byte is 255 already
        grow(stack, r0, c1);
      }
    }
  }

  // Every edge pixel of row `from` passes growth to the unreached
  // candidates next to it in row `to`, the row above or below; they are
  // pushed, to be grown by the caller.
  template <class C>
  void across(PointStack<C>& stack, int from, int to) const {
    const uint8_t* e = dstRow(from);
    for (int x = 0; x < w_; ++x) {
      if (x + 16 <= w_) {
        const __m128i v = pxl::loadBytes(e + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF) {
          x += 15;
          continue;
        }
      }
      if (e[x] == 0) continue;
      for (unsigned bits = unreached3(to, x); bits != 0; bits &= bits - 1)
        follow(stack, to, x - 1 + __builtin_ctz(bits));
    }
  }

  // Which of columns c - 1, c, c + 1 of map row r are unreached
  // candidates, as bits 0, 1, 2, without a branch. The map row holds columns
  // -1 .. w. Byte loads, so that each is served by the store that marked it.
  unsigned unreached3(int64_t r, int64_t c) const {
    const uint8_t* m = mapRow(r) + c;
    return (m[0] >> 7) | ((m[1] >> 7) << 1) | ((m[2] >> 7) << 2);
  }

  // Work the stack empty; only rows r0 .. r1 - 1 are visited.
  template <class C>
  void grow(PointStack<C>& stack, int r0, int r1) const {
    while (stack.count > 0) {
      --stack.count;
      const int64_t r = stack.base[2 * stack.count], c = stack.base[2 * stack.count + 1];
      for (int64_t nr = r - 1; nr <= r + 1; ++nr) {
        if (nr < r0 || nr >= r1) continue;
        for (unsigned bits = unreached3(nr, c); bits != 0; bits &= bits - 1)
          follow(stack, nr, c - 1 + __builtin_ctz(bits));
      }
    }
  }

  // A pixel growth reaches gets 255 and its map byte becomes kReached, below
  // 128: a map byte above 127 is a candidate not yet reached, so the map
  // alone tells where to go and nothing outside the image is read.
  template <class C>
  void follow(PointStack<C>& stack, int64_t r, int64_t c) const {
    if (!stack.push(r, c)) return;
    mapRow(r)[c + 1] = kReached;
    dstRow(r)[c] = 255;
  }

  // The cuts between the bands: every edge pixel on one side of a cut passes
  // growth to the candidates next to it on the other side; the whole stack
  // then grows what the joins reach, over every row.
  template <class C>
  void joinBands(int bands) const {
    PointStack<C> stack = stackOf<C>(0, h_);
    for (int b = 1; b < bands; ++b) {
      const int cut = pxl::stripeOf(b, bands, h_).firstRow;
      if (cut <= 0 || cut >= h_) continue;
      across(stack, cut - 1, cut);
      across(stack, cut, cut - 1);
    }
    grow(stack, 0, h_);
  }

  const D *dx_, *dy_;
  int dxStep_, dyStep_;
  uint8_t* dst_;
  int dstStep_;
  int w_, h_;
  float low_, high_;
  uint8_t* map_;
  Mag* ring0_;
  uint8_t* stack_;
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
