// Upright, squared and 45-degree integral images of 8u images. Each output
// row is made from one source row and the row(s) above it, the squared
// forms making both output rows while that source row is in the cache. The
// cell types decide the arithmetic: 32-bit sums wrap modulo 2^32, single
// precision sums round the exact row prefix once and add the cell above,
// double squared sums hold exact integers, tilted float cells are evaluated
// in double and rounded once (in 32-bit lanes where that is exact, below).
//
// Large upright images are split into column strips over the team. A cell
// is one operation on the exact row prefix before it and the cell above, so
// a strip needs only the prefix of the pixels left of it in every row: a
// first pass over the rows finds those prefixes, the second makes each strip
// from the top down. Whatever the split, every cell sees the same two
// operands and the same operation, so the output does not depend on the team.
// Large tilted images with 32-bit cells go over the team in bands of rows
// (TiltedBands below), those with double squares in blocks of rows
// (TiltedTeam); tilted float sums stay in the calling thread. In one
// thread the integer cells are carried by running diagonal differences
// (tiltedByDiagonals).
#include "core/pxl_internal.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"
#include "core/scratch.h"
#include "core/team.h"

namespace {

using pxl::loadBytes;
using pxl::rowAt;
using L32 = pxl::Lanes<int32_t>;
using LF = pxl::Lanes<float>;
using LD = pxl::Lanes<double>;

// ---- Scalar cell rules (heads, tails and rows too wide for 32-bit lanes) --

// One output cell type: how a row prefix (an exact integer) joins the cell
// above it, and how a tilted cell is combined from its neighbours.
template <class Cell>
struct CellMath;

// 32-bit cells: every operation modulo 2^32, done on unsigned values.
template <>
struct CellMath<int32_t> {
  static int32_t up(int64_t prefix, int32_t above) {
    return static_cast<int32_t>(static_cast<uint32_t>(prefix) + static_cast<uint32_t>(above));
  }
  // P1(j-1) + P1(j+1) - P2(j) + a + b, a and b the two new source terms.
  static int32_t tilt(int32_t left, int32_t right, int32_t below, int64_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right) -
                                static_cast<uint32_t>(below) + static_cast<uint32_t>(a + b));
  }
  static int32_t tiltLast(int32_t left, int32_t right, int32_t below, int64_t a) {
    return tilt(left, right, below, a, 0);
  }
};

// Single-precision sums: the prefix rounded, then one float addition.
// Tilted cells are evaluated in double and rounded once.
template <>
struct CellMath<float> {
  static float up(int64_t prefix, float above) { return static_cast<float>(prefix) + above; }
  static float tilt(float left, float right, float below, int64_t a, int64_t b) {
    const double v = (((static_cast<double>(left) - below) + right) + static_cast<double>(a)) +
                     static_cast<double>(b);
    return static_cast<float>(v);
  }
  static float tiltLast(float left, float right, float below, int64_t a) {
    return static_cast<float>(((static_cast<double>(a) + left) + right) - below);
  }
};

// Double squared sums: exact integers added in double.
template <>
struct CellMath<double> {
  static double up(int64_t prefix, double above) { return static_cast<double>(prefix) + above; }
  static double tilt(double left, double right, double below, int64_t a, int64_t b) {
    return ((static_cast<double>(a + b) + left) - below) + right;
  }
  static double tiltLast(double left, double right, double below, int64_t a) {
    return ((static_cast<double>(a) + left) + right) - below;
  }
};

// ---- Vector pieces --------------------------------------------------------

// Four cells from their 32-bit row prefixes and the cells above them, held
// in registers (V) from the load of the row above through the rows a pass
// makes below it. The lanes hold the exact prefix (float and double cells
// are only made this way when no prefix of the row reaches 2^31) or, for
// 32-bit cells, the prefix modulo 2^32, which is all a 32-bit cell keeps.
template <class Cell>
struct Up4;
template <>
struct Up4<int32_t> {
  using V = __m128i;
  static V load(const int32_t* c) { return L32::load(c); }
  static V add(__m128i p, V above) { return L32::add(p, above); }
  template <pxl::Store S>
  static void put(int32_t* out, V v) {
    L32::put<S>(out, v);
  }
};
// What this form costs over the 32-bit one is the four conversions of a
// block, not the additions: with the output lines in the cache it runs
// about a fifth slower for them alone. Converting by adding the prefix to
// the bits of 2^23 and taking 2^23 off in float is one float operation as
// well and runs no faster, so the plain conversion stays.
template <>
struct Up4<float> {
  using V = __m128;
  static V load(const float* c) { return LF::load(c); }
  static V add(__m128i p, V above) { return LF::add(_mm_cvtepi32_ps(p), above); }
  template <pxl::Store S>
  static void put(float* out, V v) {
    LF::put<S>(out, v);
  }
};
template <>
struct Up4<double> {
  struct V {
    __m128d lo, hi;
  };
  static V load(const double* c) { return {LD::load(c), LD::load(c + 2)}; }
  static V add(__m128i p, V above) {
    return {LD::add(_mm_cvtepi32_pd(p), above.lo),
            LD::add(_mm_cvtepi32_pd(_mm_shuffle_epi32(p, 0xEE)), above.hi)};
  }
  template <pxl::Store S>
  static void put(double* out, V v) {
    LD::put<S>(out, v.lo);
    LD::put<S>(out + 2, v.hi);
  }
};

// Prefixes of 16 pixels, as four vectors of 32-bit lanes (lane i of vector
// k: the prefix before the block, carry, plus pixels 0 .. 4k + i), made half
// a block at a time: half(h, v, carry) gives vectors 2h and 2h + 1 and moves
// carry on to the prefix after the half (the last lane, broadcast). Taking
// the halves in turn for every row of a pass keeps two vectors of a row
// live instead of four, and the loop's values then fit in the registers.
template <bool Squares>
struct BlockHalves;

// Pair sums are summed up in 16-bit lanes within each half of the block (at
// most 8 x 255), which gives the prefixes at the odd pixels; the even ones
// are those less their odd pixel. The second half takes the prefix through
// the first half's last lane on widening, one broadcast instead of a third
// shift and add.
template <>
struct BlockHalves<false> {
  __m128i lo, hi;  // the 16-bit prefixes of pixels 0 .. 7 and of 8 .. 15
  BlockHalves() = default;
  explicit BlockHalves(__m128i b) {
    const __m128i odd = _mm_srli_epi16(b, 8);
    __m128i p = _mm_maddubs_epi16(b, _mm_set1_epi8(1));
    p = _mm_add_epi16(p, _mm_slli_epi64(p, 16));
    p = _mm_add_epi16(p, _mm_slli_epi64(p, 32));
    const __m128i even = _mm_sub_epi16(p, odd);
    lo = _mm_unpacklo_epi16(even, p);
    hi = _mm_unpackhi_epi16(even, p);
  }
  void half(int h, __m128i v[2], __m128i& carry) const {
    const __m128i zero = _mm_setzero_si128(), x = h ? hi : lo;
    v[0] = _mm_add_epi32(_mm_unpacklo_epi16(x, zero), carry);
    v[1] = _mm_add_epi32(_mm_unpackhi_epi16(x, zero), carry);
    carry = _mm_shuffle_epi32(v[1], 0xFF);
  }
};

// Squared pixels (at most 16 x 255^2 in a lane): the products of adjacent
// 16-bit pixel pairs give pair sums of squares, summed up to the odd pixels
// from the carry on; the even prefixes leave out their odd square. The lanes
// are 32 bits wide from the first product, so the carry joins the half and
// travels with it, instead of being added to both vectors at the end.
template <>
struct BlockHalves<true> {
  __m128i b;
  BlockHalves() = default;
  explicit BlockHalves(__m128i pixels) : b(pixels) {}
  void half(int h, __m128i v[2], __m128i& carry) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i oddOnly = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i px = h ? _mm_unpackhi_epi8(b, zero) : _mm_unpacklo_epi8(b, zero);
    __m128i p = _mm_madd_epi16(px, px);
    const __m128i odd = _mm_madd_epi16(_mm_and_si128(px, oddOnly), px);
    p = _mm_add_epi32(p, _mm_slli_si128(p, 4));
    p = _mm_add_epi32(p, _mm_slli_si128(p, 8));
    p = _mm_add_epi32(p, carry);
    const __m128i even = _mm_sub_epi32(p, odd);
    v[0] = _mm_unpacklo_epi32(even, p);
    v[1] = _mm_unpackhi_epi32(even, p);
    carry = _mm_shuffle_epi32(p, 0xFF);
  }
};

// ---- Upright images -------------------------------------------------------

// An optional second output of squared pixels; Sq = void means none.
template <class Sq>
struct SqrOut {
  Sq* p;
  int step;
  Sq val;
};
template <>
struct SqrOut<void> {
  std::nullptr_t p = nullptr;
  int step = 0;
};

// The pixels of a row whose prefixes 32-bit lanes hold exactly: rows up to
// this many pixels take the vector road. Sums of 32-bit cells wrap by
// definition, so for them any row does.
template <class T, bool Squares>
constexpr int64_t laneExactPixels() {
  if constexpr (std::is_same_v<T, int32_t> || std::is_void_v<T>) return INT64_MAX;
  return INT32_MAX / (Squares ? 255 * 255 : 255);
}

// Whole 16-pixel blocks of R output rows from i on, while n allows: row r
// at out + r * step bytes, from the pixels px[r] and the cells above it,
// the row above the first one at above, one step up. p[r] is row r's prefix
// before cell i and becomes the one after the last block (the exact prefix,
// or for 32-bit cells the prefix modulo 2^32, all that those cells keep).
// The cells above are loaded once per pass, and each row's cells stay in
// registers as the cells above the next row: every cell is still the one
// operation on its prefix and the cell above. The R prefix chains are
// independent and run side by side. Returns the cell after the last block.
// S is the first row's store, S2 that of the rows below it.
template <bool Squares, int R, pxl::Store S, pxl::Store S2, class Cell>
int uprightBlocks(const uint8_t* const* px, Cell* out, ptrdiff_t step, const Cell* above, int i,
                  int n, int64_t* p) {
  using U = Up4<Cell>;
  __m128i carry[R];
  // The pixel rows are held in locals: a vector store may alias anything,
  // so rows read through px would be loaded again for every block.
  const uint8_t* src[R];
  for (int r = 0; r < R; ++r) {
    carry[r] = L32::set1(static_cast<int32_t>(static_cast<uint32_t>(p[r])));
    src[r] = px[r];
  }
  const auto row = [&](int r) {
    return reinterpret_cast<Cell*>(reinterpret_cast<char*>(out) + r * step);
  };
  for (; i + 16 <= n; i += 16) {
    BlockHalves<Squares> block[R];
    for (int r = 0; r < R; ++r) block[r] = BlockHalves<Squares>(loadBytes(src[r] + i));
    for (int h = 0; h < 2; ++h) {
      const int at = i + 8 * h;
      typename U::V c[2];
      for (int r = 0; r < R; ++r) {
        __m128i v[2];
        block[r].half(h, v, carry[r]);
        for (int k = 0; k < 2; ++k) {
          if (r == 0) {
            c[k] = U::add(v[k], U::load(above + at + 4 * k));
            U::template put<S>(row(0) + at + 4 * k, c[k]);
          } else {
            c[k] = U::add(v[k], c[k]);
            U::template put<S2>(row(r) + at + 4 * k, c[k]);
          }
        }
      }
    }
    // The output is fetched ahead of its stores: two outputs of a frame
    // rarely stay in the last-level cache, and a store that waits for its
    // line stalls the loop. Every line the block writes is fetched (two for
    // double cells) kAhead passes ahead, the same cells of the rows that
    // pass makes: far enough for memory to answer, and inside the columns
    // this call (or this strip of a team) writes, never in a neighbour
    // strip's lines. Leaving out one of those rows costs a fifth on the
    // squared forms. Passes of two rows ask two passes ahead: one pass
    // ahead ran 4-8% slower on the double squares of a frame in one thread
    // on a busy machine (the 32-bit forms gained less), three or four no
    // faster than two. The one-row passes of a team's strips keep the one
    // pass they were tuned with.
    constexpr int kAhead = R > 1 ? 2 : 1;
    const char* ahead = reinterpret_cast<const char*>(row(kAhead * R) + i);
    for (int r = 0; r < R; ++r)
      for (size_t line = 0; line < 16 * sizeof(Cell); line += 64)
        _mm_prefetch(ahead + r * step + line, _MM_HINT_T0);
  }
  for (int r = 0; r < R; ++r) p[r] = static_cast<uint32_t>(_mm_cvtsi128_si32(carry[r]));
  return i;
}

// n cells of R output rows (as in uprightBlocks), cell i of row r taking
// pixel px[r][i] (or its square) into its prefix; p[r] is the prefix of
// row r's pixels before the first cell. With vectors false every cell goes
// one at a time with the exact 64-bit prefix. The vector road first makes
// single cells up to the first 16-byte boundary of the first row, so that
// none of its stores straddles two cache lines (with row steps that are not
// multiples of 16, the usual 4w + 4, one store in four would): that matters
// when the output lines come from memory rather than from the cache. The
// rows below are aligned too where the step allows; straddling stores in
// them measured no slower. The cells above are loaded from wherever they
// fall; they were written one pass ago and are still in the cache.
// The sums and the squares of a row are made in two such passes over the
// row's pixels (still in the first-level cache for the second): one loop of
// both needs more registers than there are and runs slower. Whole rows go
// one after the other even where the rows above and the lines fetched ahead
// overflow the first-level cache (the squared forms at frame widths): column
// strips of a cache's width in one thread, or the two passes taken in turns
// over pieces of a row, ran slower or the same, as long row streams are what
// the line fetcher follows best.
template <bool Squares, int R, class Cell>
void uprightCells(const uint8_t* const* px, Cell* out, ptrdiff_t step, const Cell* above, int n,
                  int64_t* p, bool vectors) {
  int i = 0;
  const auto one = [&](int k) {
    Cell c = above[k];
    for (int r = 0; r < R; ++r) {
      const int v = px[r][k];
      p[r] += Squares ? v * v : v;
      c = CellMath<Cell>::up(p[r], c);
      reinterpret_cast<Cell*>(reinterpret_cast<char*>(out) + r * step)[k] = c;
    }
  };
  if (vectors) {
    constexpr auto kA = pxl::Store::Aligned, kU = pxl::Store::Unaligned;
    const auto offset = reinterpret_cast<uintptr_t>(out) & 15u;
    if (offset % sizeof(Cell)) {
      // Cells off their natural boundary never reach a 16-byte one.
      i = uprightBlocks<Squares, R, kU, kU>(px, out, step, above, 0, n, p);
    } else {
      const int head = std::min<int>(n, static_cast<int>((16 - offset) % 16 / sizeof(Cell)));
      for (; i < head; ++i) one(i);
      if (step % 16 == 0)
        i = uprightBlocks<Squares, R, kA, kA>(px, out, step, above, i, n, p);
      else
        i = uprightBlocks<Squares, R, kA, kU>(px, out, step, above, i, n, p);
    }
  }
  for (; i < n; ++i) one(i);
}

// Column strips of an upright image: strip k makes cells [start[k],
// start[k + 1]) of every row. Every strip but the first starts right after a
// whole number of 16-pixel blocks, so the prefixes before it come from
// whole blocks.
struct Strips {
  static constexpr int kMax = 64;
  int count = 1;
  int start[kMax + 1];
};

Strips stripsOf(int w, int count) {
  Strips st;
  st.count = count;
  const int blocks = w / 16;
  for (int k = 0; k < count; ++k)
    st.start[k] = 1 + 16 * static_cast<int>(static_cast<int64_t>(blocks) * k / count);
  st.start[count] = w + 1;
  return st;
}

// Until its strip makes it, a strip's first cell of each row holds the
// prefixes of that row's pixels before the strip (32 bits of each, exact on
// the vector road), put there by the first pass. The strip reads them just
// before it writes the cell.
template <class T>
void putCarry(T* cell, uint32_t v) {
  std::memcpy(cell, &v, sizeof v);
}
template <class T>
uint32_t takeCarry(const T* cell) {
  uint32_t v;
  std::memcpy(&v, cell, sizeof v);
  return v;
}

// First pass for one source row: the prefixes at every strip start but the
// first, from 16-pixel block sums, parked in the strip's first cell of the
// row it makes (out, and sqOut for the squares).
template <bool kSq, class Cell, class SqCell>
void stripCarries(const uint8_t* s, const Strips& st, Cell* out, SqCell* sqOut) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero, squares = zero;
  int x = 0;
  for (int k = 1; k < st.count; ++k) {
    const int end = st.start[k] - 1;
    for (; x < end; x += 16) {
      const __m128i px = loadBytes(s + x);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(px, zero));
      if constexpr (kSq) {
        const __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        squares =
            _mm_add_epi32(squares, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
      }
    }
    const uint64_t p = static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
                       static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    putCarry(out + st.start[k], static_cast<uint32_t>(p));
    if constexpr (kSq) {
      __m128i t = _mm_add_epi32(squares, _mm_shuffle_epi32(squares, 0x4E));
      t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1));
      putCarry(sqOut + st.start[k], static_cast<uint32_t>(_mm_cvtsi128_si32(t)));
    }
  }
}

// Below this many pixels an upright image is made in the calling thread;
// each strip of a team holds at least kStripPixels columns.
constexpr int64_t kSplitPixels = int64_t{1} << 18;
constexpr int kStripPixels = 128;
// A team's strips, per thread where the width allows, and the source rows
// whose carries a thread finds at a time. The threads of a team neither
// start nor run at one pace on a shared machine (the last of a whole team
// often came 1 to 6 ms late to an empty region), so the strips go from a
// shared counter, two a thread, and a thread that comes late finds fewer of
// them left; the carries and the strips share one region, so the team is
// gathered once.
constexpr int kStripsPerThread = 2;
constexpr int kCarryRows = 64;

// One call's source and outputs, w x h source pixels.
template <class Cell, class Sq>
struct Frame {
  const uint8_t* src;
  int srcStep;
  Cell* dst;
  int dstStep;
  SqrOut<Sq> sq;
  int w, h;
};

template <class Cell, class Sq>
struct Upright : Frame<Cell, Sq> {
  static constexpr bool kSq = !std::is_void_v<Sq>;
  using SqCell = std::conditional_t<kSq, Sq, int32_t>;
  using Frame<Cell, Sq>::src, Frame<Cell, Sq>::srcStep, Frame<Cell, Sq>::dst,
      Frame<Cell, Sq>::dstStep, Frame<Cell, Sq>::sq, Frame<Cell, Sq>::w, Frame<Cell, Sq>::h;
  Cell val;
  bool vectors;
  // Output rows made in one pass over the columns of a frame made in one
  // strip. Two take about a twentieth off the one-row pass; three or four
  // ran slower than two, their prefixes and cells needing more registers
  // than there are (three with the blocks made half by half ran the same as
  // two). The narrow strips of a team stay one row a pass: bound by memory,
  // they showed no gain from pairs above the noise, and the squared 32-bit
  // form looked slower.
  static constexpr int kPass = 2;

  Cell* sumRow(int64_t r) const { return rowAt(dst, dstStep, r); }
  SqCell* sqRow(int64_t r) const {
    if constexpr (kSq)
      return rowAt(sq.p, sq.step, r);
    else
      return nullptr;
  }

  // Strip k of every row, top down, row 0 and (first strip) column 0 too,
  // in passes of kPass rows where pairs is set.
  void strip(const Strips& st, int k, bool pairs) const {
    const int a = st.start[k], b = st.start[k + 1];
    std::fill(dst + (k ? a : 0), dst + b, val);
    if constexpr (kSq) std::fill(sq.p + (k ? a : 0), sq.p + b, sq.val);
    // A strip's first cell of a row holds the prefixes before the strip
    // until it is made. With pairs the rows go kPass at a time, the last
    // few of a height off that multiple one by one.
    int y = 0;
    if (vectors && pairs)
      for (; y + kPass <= h; y += kPass) rows<kPass>(st, k, y);
    for (; y < h; ++y) rows<1>(st, k, y);
  }

  // Output rows y + 1 .. y + R of strip k.
  template <int R>
  void rows(const Strips& st, int k, int y) const {
    const int a = st.start[k], b = st.start[k + 1];
    const uint8_t* px[R];
    int64_t p[R] = {}, q[R] = {};
    for (int r = 0; r < R; ++r) {
      Cell* out = sumRow(y + 1 + r);
      SqCell* sqOut = sqRow(y + 1 + r);
      if (k) {
        p[r] = takeCarry(out + a);
        if constexpr (kSq) q[r] = takeCarry(sqOut + a);
      } else {
        out[0] = val;
        if constexpr (kSq) sqOut[0] = sq.val;
      }
      px[r] = rowAt(src, srcStep, y + r) + a - 1;
    }
    // The next rows' pixels are asked for ahead: the output stores keep
    // the line fetcher busy, and a block whose pixels come from memory
    // stalls on them (a row is a few dozen lines).
    for (int r = R; r < 2 * R && y + r < h; ++r) {
      const char* next = reinterpret_cast<const char*>(rowAt(src, srcStep, y + r) + a - 1);
      for (int x = 0; x < b - a; x += 64) _mm_prefetch(next + x, _MM_HINT_T0);
    }
    uprightCells<false, R>(px, sumRow(y + 1) + a, dstStep, sumRow(y) + a, b - a, p, vectors);
    if constexpr (kSq)
      uprightCells<true, R>(px, sqRow(y + 1) + a, sq.step, sqRow(y) + a, b - a, q, vectors);
  }

  void run() const {
    const int64_t pixels = static_cast<int64_t>(w) * h;
    int team = 1, count = 1;
    if (vectors && pixels >= kSplitPixels) {
      team = std::min({pxl::teamRequest(Strips::kMax), w / kStripPixels, h});
      count = std::min({Strips::kMax, w / kStripPixels, kStripsPerThread * team});
    }
    if (team < 2) {
      strip(stripsOf(w, 1), 0, true);
      return;
    }
    const Strips st = stripsOf(w, count);
    pxl::forEachChunkThen(
        team, team, h, kCarryRows,
        [&](int y0, int rows, int) {
          for (int y = y0; y < y0 + rows; ++y)
            stripCarries<kSq>(rowAt(src, srcStep, y), st, sumRow(y + 1), sqRow(y + 1));
        },
        st.count, 1,
        [&](int k0, int n, int) {
          for (int k = k0; k < k0 + n; ++k) strip(st, k, false);
        });
  }
};

template <class Cell, class Sq>
void uprightIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, SqrOut<Sq> sq, int w,
                     int h, Cell val) {
  constexpr bool kSq = !std::is_void_v<Sq>;
  const bool vectors = w <= laneExactPixels<Cell, false>() && w <= laneExactPixels<Sq, kSq>();
  Upright<Cell, Sq>{{src, srcStep, dst, dstStep, sq, w, h}, val, vectors}.run();
}

// ---- Tilted images --------------------------------------------------------

// The source terms of 16 tilted cells j .. j+15 of rule 2 (s points at
// pixel j), four cells a vector: pixels j-1+i and j+i side by side in the
// 16-bit halves of 32-bit lanes.
inline void pixelPairs(const uint8_t* s, __m128i pairs[4]) {
  const __m128i zero = L32::zero();
  const __m128i left = loadBytes(s - 1), here = loadBytes(s);
  const __m128i l0 = _mm_unpacklo_epi8(left, zero), l1 = _mm_unpackhi_epi8(left, zero);
  const __m128i h0 = _mm_unpacklo_epi8(here, zero), h1 = _mm_unpackhi_epi8(here, zero);
  pairs[0] = _mm_unpacklo_epi16(l0, h0);
  pairs[1] = _mm_unpackhi_epi16(l0, h0);
  pairs[2] = _mm_unpacklo_epi16(l1, h1);
  pairs[3] = _mm_unpackhi_epi16(l1, h1);
}
// Their sums s(j-1+i) + s(j+i) in 32-bit lanes, each four cells by one byte
// shuffle of a load and one multiply-add: unpacking the pairs first takes
// half as many operations again, and the tilted row loops are bound by
// their operations. The loads stay within pixels s-1 .. s+15.
PXL_ALWAYS_INLINE inline void pairSums(const uint8_t* s, __m128i sums[4]) {
  constexpr char z = -1;  // a zero byte
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i left = loadBytes(s - 1), here = loadBytes(s);
  sums[0] = _mm_maddubs_epi16(
      _mm_shuffle_epi8(left, _mm_setr_epi8(0, 1, z, z, 1, 2, z, z, 2, 3, z, z, 3, 4, z, z)), ones);
  sums[1] = _mm_maddubs_epi16(
      _mm_shuffle_epi8(left, _mm_setr_epi8(4, 5, z, z, 5, 6, z, z, 6, 7, z, z, 7, 8, z, z)), ones);
  sums[2] = _mm_maddubs_epi16(
      _mm_shuffle_epi8(left, _mm_setr_epi8(8, 9, z, z, 9, 10, z, z, 10, 11, z, z, 11, 12, z, z)),
      ones);
  sums[3] = _mm_maddubs_epi16(
      _mm_shuffle_epi8(here, _mm_setr_epi8(11, 12, z, z, 12, 13, z, z, 13, 14, z, z, 14, 15, z, z)),
      ones);
}
// ... and of their squares.
inline void pairSquares(const uint8_t* s, __m128i squares[4]) {
  pixelPairs(s, squares);
  for (int k = 0; k < 4; ++k) squares[k] = _mm_madd_epi16(squares[k], squares[k]);
}

// Both terms of the 16 cells from pixel s: cells(c, sums, squares) for
// the four cells from c = 0, 4, 8, 12.
template <class Cells>
PXL_ALWAYS_INLINE inline void sumsAndSquares(const uint8_t* s, Cells cells) {
  __m128i pairs[4];
  pixelPairs(s, pairs);
  for (int k = 0; k < 4; ++k)
    cells(4 * k, _mm_madd_epi16(pairs[k], _mm_set1_epi16(1)), _mm_madd_epi16(pairs[k], pairs[k]));
}

// One tilted output row: t from p1 (row above), p2 (two rows above).
template <class Cell>
struct TiltRow {
  Cell* t;
  const Cell* p1;
  const Cell* p2;
};

// Four 32-bit cells of rule 2 from their source terms (pair sums, or sums
// of squares).
inline void tiltCells(TiltRow<int32_t> r, int j, __m128i terms) {
  const __m128i v =
      L32::sub(L32::add(L32::load(r.p1 + j - 1), L32::load(r.p1 + j + 1)), L32::load(r.p2 + j));
  L32::store(r.t + j, L32::add(v, terms));
}

// Float cells: ((((P1(j-1) - P2(j)) + P1(j+1)) + s(j-1)) + s(j)) in double,
// rounded once, two cells a step.
inline __m128 tiltTwo(__m128d left, __m128d below, __m128d right, __m128d a, __m128d b) {
  __m128d v = _mm_sub_pd(left, below);
  v = _mm_add_pd(v, right);
  v = _mm_add_pd(v, a);
  return _mm_cvtpd_ps(_mm_add_pd(v, b));
}
inline void tiltCells(TiltRow<float> r, int j, __m128i pair) {
  const __m128 left = LF::load(r.p1 + j - 1), right = LF::load(r.p1 + j + 1);
  const __m128 below = LF::load(r.p2 + j);
  const __m128i a = _mm_and_si128(pair, _mm_set1_epi32(0xFFFF)), b = _mm_srli_epi32(pair, 16);
  auto high = [](__m128 f) { return _mm_movehl_ps(f, f); };
  auto highI = [](__m128i i) { return _mm_unpackhi_epi64(i, i); };
  const __m128 lo = tiltTwo(_mm_cvtps_pd(left), _mm_cvtps_pd(below), _mm_cvtps_pd(right),
                            _mm_cvtepi32_pd(a), _mm_cvtepi32_pd(b));
  const __m128 hi =
      tiltTwo(_mm_cvtps_pd(high(left)), _mm_cvtps_pd(high(below)), _mm_cvtps_pd(high(right)),
              _mm_cvtepi32_pd(highI(a)), _mm_cvtepi32_pd(highI(b)));
  LF::store(r.t + j, _mm_movelh_ps(lo, hi));
}

// Double squared cells: ((S + Q1(j-1)) - Q2(j)) + Q1(j+1), S the exact sum
// of the two squares.
inline void tiltCells(TiltRow<double> r, int j, __m128i terms) {
  for (int k = 0; k < 2; ++k) {
    const int c = j + 2 * k;
    __m128d v = _mm_cvtepi32_pd(k ? _mm_srli_si128(terms, 8) : terms);
    v = LD::add(v, LD::load(r.p1 + c - 1));
    v = LD::sub(v, LD::load(r.p2 + c));
    v = LD::add(v, LD::load(r.p1 + c + 1));
    LD::store(r.t + c, v);
  }
}

// How a tilted row is made: how far ahead of the stores (in bytes) it asks
// for output lines, and whether integer sums and squares share one pass.
// The frame is written once, line after line, and a store that waits for
// its line stalls the loop: in one thread a page ahead covers that wait on
// a busy shared cache, a quarter of it did not, and the shared pass saves a
// tenth. The team's strips keep the shorter reach, which stays nearer their
// own columns, and the two passes, which measured faster there.
struct TiltRoad {
  int ahead;
  bool onePass;
};
constexpr TiltRoad kTiltSerial{4096, true};
constexpr TiltRoad kTiltStrip{1024, false};

// The output lines of the 16 cells at t, asked for ahead bytes before their
// stores.
template <class Cell>
inline void prefetchBlock(const Cell* t, int ahead) {
  const char* line = reinterpret_cast<const char*>(t) + ahead;
  for (size_t b = 0; b < 16 * sizeof(Cell); b += 64) _mm_prefetch(line + b, _MM_HINT_T0);
}

// Rule-2 cells [j, end) of one output row t: block(j) makes 16 cells from
// j, one(j) a single cell. Single cells up to the row's first 16-byte
// boundary first, so that the block stores do not straddle cache lines
// (cells off their own boundary never reach one and go straight to blocks).
template <class Cell, class Block, class One>
void rule2Cells(const Cell* t, int j, int end, int ahead, Block block, One one) {
  const auto offset = reinterpret_cast<uintptr_t>(t + j) & 15u;
  if (offset % sizeof(Cell) == 0) {
    const int head = std::min<int>(end, j + static_cast<int>((16 - offset) % 16 / sizeof(Cell)));
    for (; j < head; ++j) one(j);
  }
  for (; j + 16 <= end; j += 16) {
    // Every output line of the block asked for well ahead of its stores (a
    // row's end asks for the next rows' lines, as wanted).
    prefetchBlock(t + j, ahead);
    block(j);
  }
  for (; j < end; ++j) one(j);
}

// The edge cells of rules 1, 3 and 4 that [lo, hi) holds, in row r; f maps
// a pixel to its term (itself or its square). True when each passes check.
template <class Cell, class F, class Check>
bool tiltEdges(const uint8_t* s, TiltRow<Cell> r, int w, int lo, int hi, F f, Check check) {
  using M = CellMath<Cell>;
  bool ok = true;
  if (lo == 0) {
    r.t[0] = r.p1[1];
    ok = check(r.t[0]);
  }
  if (lo <= w && w < hi) {
    r.t[w] = M::tiltLast(r.p1[w - 1], r.p1[w + 1], r.p2[w], f(s[w - 1]));
    ok = ok && check(r.t[w]);
  }
  if (hi == w + 2) {
    r.t[w + 1] = r.p1[w];
    ok = ok && check(r.t[w + 1]);
  }
  return ok;
}

// Cells [lo, hi) of one tilted output row, 0 <= lo < hi <= w + 2, the
// rule-2 cells of the range by rule2Cells (block and one as there), the
// edge cells by tiltEdges. Returns the cells' flag of check: true when
// every cell made outside the blocks passes it.
template <class Cell, class F, class Block, class Check>
bool tiltedCells(const uint8_t* s, TiltRow<Cell> r, int w, int lo, int hi, int ahead, F f,
                 Block block, Check check) {
  using M = CellMath<Cell>;
  bool ok = true;
  const auto one = [s, r, f, check, &ok](int j) {
    r.t[j] = M::tilt(r.p1[j - 1], r.p1[j + 1], r.p2[j], f(s[j - 1]), f(s[j]));
    ok = ok && check(r.t[j]);
  };
  const int first = std::max(lo, 1), end = std::min(hi, w);
  if (first < end) rule2Cells(r.t, first, end, ahead, block, one);
  const bool edges = tiltEdges(s, r, w, lo, hi, f, check);
  return ok && edges;
}

// Integer sums and their squares in one pass over the source row: the
// pixel pairs of a block give both terms, and one loop keeps both outputs'
// stores going. The blocks follow the sum row's boundaries.
template <class Sq>
void tiltedBoth(const uint8_t* s, TiltRow<int32_t> r, TiltRow<Sq> rq, int w, int lo, int hi,
                int ahead) {
  const auto id = [](int v) { return static_cast<int64_t>(v); };
  const auto square = [](int v) { return static_cast<int64_t>(v) * v; };
  const auto any = [](auto) { return true; };
  const auto one = [s, r, rq, square](int j) {
    r.t[j] = CellMath<int32_t>::tilt(r.p1[j - 1], r.p1[j + 1], r.p2[j], s[j - 1], s[j]);
    rq.t[j] =
        CellMath<Sq>::tilt(rq.p1[j - 1], rq.p1[j + 1], rq.p2[j], square(s[j - 1]), square(s[j]));
  };
  const auto block = [s, r, rq, ahead](int j) {
    prefetchBlock(rq.t + j, ahead);
    sumsAndSquares(s + j, [r, rq, j](int c, __m128i sums, __m128i squares) {
      tiltCells(r, j + c, sums);
      tiltCells(rq, j + c, squares);
    });
  };
  const int first = std::max(lo, 1), end = std::min(hi, w);
  if (first < end) rule2Cells(r.t, first, end, ahead, block, one);
  tiltEdges(s, r, w, lo, hi, id, any);
  tiltEdges(s, rq, w, lo, hi, square, any);
}

// Row y + 2 of a tilted output and the two rows above it; a missing
// squared output gives an empty view.
template <class Cell>
TiltRow<Cell> tiltRowOf(Cell* dst, int dstStep, int y) {
  return {rowAt(dst, dstStep, y + 2), rowAt(dst, dstStep, y + 1), rowAt(dst, dstStep, y)};
}
inline TiltRow<std::nullptr_t> tiltRowOf(std::nullptr_t, int, int) { return {}; }

template <class Cell>
void fillRows01(Cell* dst, int dstStep, int w, Cell val) {
  for (int r = 0; r < 2; ++r) std::fill_n(rowAt(dst, dstStep, r), w + 2, val);
}

// Float tilted cells on whole numbers. While the offset is a whole number
// and every cell of the two rows above is a whole number of magnitude at
// most 2^29, a cell's double evaluation is exact: its terms are whole
// numbers and no partial result reaches 2^31 in magnitude, far inside the
// 2^53 of a double. The double result is then the whole number
// E = P1(j-1) + P1(j+1) - P2(j) + s(j-1) + s(j), whichever way it is
// grouped, and the cell is E rounded to float. In 32-bit lanes E is exact
// as well (|P1(j-1) + P1(j+1)| <= 2^30, |E| <= 3 x 2^29 + 510 < 2^31), and
// converting it to float rounds as converting the double does (to nearest,
// ties to even): the same cell. A whole number rounded to float is whole,
// so a row whose cells all stay within 2^29 lets the next row take this
// road too; after the first row beyond it the rows go the double road.
constexpr int32_t kWholeLimit = 1 << 29;

bool wholeWithinLimit(float v) {
  return std::floor(v) == v && v >= -static_cast<float>(kWholeLimit) &&
         v <= static_cast<float>(kWholeLimit);
}

// Four float cells of rule 2 by E in 32-bit lanes; returns E.
inline __m128i tiltWhole(TiltRow<float> r, int j, __m128i pairSum) {
  const __m128i left = _mm_cvttps_epi32(LF::load(r.p1 + j - 1));
  const __m128i right = _mm_cvttps_epi32(LF::load(r.p1 + j + 1));
  const __m128i below = _mm_cvttps_epi32(LF::load(r.p2 + j));
  const __m128i e = L32::add(L32::sub(L32::add(left, right), below), pairSum);
  LF::store(r.t + j, _mm_cvtepi32_ps(e));
  return e;
}

// Cells [lo, hi) of one tilted output row (and its squared row). With
// whole set (float cells whose two rows above are whole and within 2^29)
// the float cells go by E; the result says whether the new cells are whole
// and within 2^29 as well. The blocks hold copies of the row pointers: the
// vector stores may alias anything, so pointers read through a reference
// would be read again after every store.
template <class Cell, class Sq>
bool tiltedRow(const uint8_t* s, TiltRow<Cell> r, TiltRow<Sq> rq, int w, int lo, int hi,
               TiltRoad road, bool whole) {
  const int ahead = road.ahead;
  const auto id = [](int v) { return static_cast<int64_t>(v); };
  const auto any = [](auto) { return true; };
  bool result = false;
  if constexpr (std::is_same_v<Cell, float>) {
    if (whole) {
      __m128i spread = L32::zero();  // E + 2^29 of every block cell, or-ed
      const auto block = [s, r, &spread](int j) {
        __m128i terms[4];
        pairSums(s + j, terms);
        const __m128i bias = L32::set1(kWholeLimit);
        for (int k = 0; k < 4; ++k)
          spread = _mm_or_si128(spread, L32::add(tiltWhole(r, j + 4 * k, terms[k]), bias));
      };
      const bool cells = tiltedCells(s, r, w, lo, hi, ahead, id, block, wholeWithinLimit);
      // Every E of the blocks in [-2^29, 2^29) as well.
      result = cells && _mm_movemask_epi8(
                            _mm_cmpeq_epi32(_mm_srli_epi32(spread, 30), L32::zero())) == 0xFFFF;
    } else {
      const auto block = [s, r](int j) {
        __m128i terms[4];
        pixelPairs(s + j, terms);
        for (int k = 0; k < 4; ++k) tiltCells(r, j + 4 * k, terms[k]);
      };
      tiltedCells(s, r, w, lo, hi, ahead, id, block, any);
    }
  } else if (!std::is_same_v<Sq, std::nullptr_t> && road.onePass) {
    if constexpr (!std::is_same_v<Sq, std::nullptr_t>) tiltedBoth(s, r, rq, w, lo, hi, ahead);
    return result;
  } else {
    const auto block = [s, r](int j) {
      __m128i terms[4];
      pairSums(s + j, terms);
      for (int k = 0; k < 4; ++k) tiltCells(r, j + 4 * k, terms[k]);
    };
    tiltedCells(s, r, w, lo, hi, ahead, id, block, any);
  }
  // Otherwise the squares in a pass of their own: one loop of both outputs
  // with float sums needs more registers than there are.
  if constexpr (!std::is_same_v<Sq, std::nullptr_t>) {
    const auto square = [](int v) { return static_cast<int64_t>(v) * v; };
    const auto block = [s, rq](int j) {
      __m128i terms[4];
      pairSquares(s + j, terms);
      for (int k = 0; k < 4; ++k) tiltCells(rq, j + 4 * k, terms[k]);
    };
    tiltedCells(s, rq, w, lo, hi, ahead, square, block, any);
  }
  return result;
}

// 32-bit tilted cells in one thread, carried by their diagonal differences
// D(r, j) = T(r, j) - T(r-1, j+1), j = 0 .. w. The four rules become
//   D(r, 0) = 0,                 T(r, 0) = T(r-1, 1),
//   D(r, j) = D(r-1, j-1) + s(j-1) + s(j), T(r, j) = T(r-1, j+1) + D(r, j)
//                                (j = 1 .. w-1, and j = w without s(w)),
//   T(r, w+1) = T(r-1, w),
// and rows 0 and 1, both val, give D(1, j) = 0. Modulo 2^32 these are the
// same cells as the three-neighbour rule, made with two additions a cell
// instead of three and without reading the row two above. D(r-1, j-1) and
// D(r, j) lie on one diagonal, so a single buffer indexed by j - r holds
// them, each cell's difference updated in place.
template <class Cell>
struct DiagRow {
  Cell* t;         // output row r
  const Cell* p1;  // output row r-1
  int32_t* d;      // d[j]: D(r-1, j-1) before the row, D(r, j) after it
};

inline void diagCells(DiagRow<int32_t> r, int j, __m128i terms) {
  const __m128i d = L32::add(L32::load(r.d + j), terms);
  L32::store(r.d + j, d);
  L32::store(r.t + j, L32::add(L32::load(r.p1 + j + 1), d));
}
// Double squares whose differences are exact in 32 bits (diagonalsExact).
inline void diagCells(DiagRow<double> r, int j, __m128i terms) {
  const __m128i d = L32::add(L32::load(r.d + j), terms);
  L32::store(r.d + j, d);
  LD::store(r.t + j, LD::add(LD::load(r.p1 + j + 1), _mm_cvtepi32_pd(d)));
  LD::store(r.t + j + 2,
            LD::add(LD::load(r.p1 + j + 3), _mm_cvtepi32_pd(_mm_unpackhi_epi64(d, d))));
}
template <class Cell>
inline void diagOne(DiagRow<Cell> r, int j, uint32_t terms) {
  const uint32_t d = static_cast<uint32_t>(r.d[j]) + terms;
  r.d[j] = static_cast<int32_t>(d);
  if constexpr (std::is_same_v<Cell, double>)
    r.t[j] = r.p1[j + 1] + static_cast<int32_t>(d);
  else
    r.t[j] = static_cast<int32_t>(static_cast<uint32_t>(r.p1[j + 1]) + d);
}
// The cells of rules 1, 3 and 4; last is the term of pixel w-1. D(r, 0)
// starts a diagonal no row has touched yet: it is still the buffer's 0.
template <class Cell>
inline void diagEdges(DiagRow<Cell> r, int w, uint32_t last) {
  r.t[0] = r.p1[1];
  diagOne(r, w, last);
  r.t[w + 1] = r.p1[w];
}

// One output row of the sums (and of the squares, when rq has a row), every
// cell 0 .. w+1.
template <class Sq>
void diagonalRow(const uint8_t* s, DiagRow<int32_t> r, DiagRow<Sq> rq, int w, int ahead) {
  constexpr bool kSq = !std::is_same_v<Sq, std::nullptr_t>;
  const auto square = [](uint32_t v) { return v * v; };
  // Captured by default: the sums-only form uses neither rq nor square.
  const auto one = [=](int j) {
    diagOne(r, j, uint32_t{s[j - 1]} + s[j]);
    if constexpr (kSq) diagOne(rq, j, square(s[j - 1]) + square(s[j]));
  };
  const auto block = [=](int j) {
    if constexpr (kSq) {
      prefetchBlock(rq.t + j, ahead);
      sumsAndSquares(s + j, [r, rq, j](int c, __m128i sums, __m128i squares) {
        diagCells(r, j + c, sums);
        diagCells(rq, j + c, squares);
      });
    } else {
      __m128i terms[4];
      pairSums(s + j, terms);
      for (int k = 0; k < 4; ++k) diagCells(r, j + 4 * k, terms[k]);
    }
  };
  if (w > 1) rule2Cells(r.t, 1, w, ahead, block, one);
  diagEdges(r, w, s[w - 1]);
  if constexpr (kSq) diagEdges(rq, w, square(s[w - 1]));
}

// The sums alone go two output rows a pass. D(r+1, j+1) = D(r, j) + s'(j)
// + s'(j+1) (s' the next source row) lies on the diagonal entry of D(r, j),
// so a pass over rows r and r+1 loads each entry once, adds row r's terms
// and then row r+1's, and stores it once: three stores and two loads per
// eight cells where one row a pass takes four of each. Row r+1's cells
// T(r+1, j+1) = T(r, j+2) + D(r+1, j+1) take row r's cells two columns on
// from the registers of this vector and the next; loading them back would
// straddle two recent stores, which cannot forward to the load. (With the
// squares as well, two rows of both outputs a pass measured slower than one
// row a pass, in one loop or in two: those frames wait on their output
// lines more than on operations.)
struct DiagPair {
  int32_t* t0;        // output row r
  int32_t* t1;        // output row r+1
  const int32_t* p1;  // output row r-1
  int32_t* d;         // d[j]: D(r-1, j-1) before the pass, D(r+1, j+1) after it
};

// What a vector of cells j .. j+3 hands to the next: row r's cells and row
// r+1's differences of cells j+1 .. j+4, whose cells are stored once the
// next vector's row r cells are known.
struct PairCarry {
  __m128i t, d1;
};

// Row r's cells j .. j+3 from terms a, row r+1's differences of cells
// j+1 .. j+4 from terms b, and row r+1's cells of the vector before (none
// when kFirst).
template <bool kFirst>
inline void diagPairCells(DiagPair p, int j, __m128i a, __m128i b, PairCarry& c) {
  const __m128i d = L32::add(L32::load(p.d + j), a);
  const __m128i t = L32::add(L32::load(p.p1 + j + 1), d);
  L32::store(p.t0 + j, t);
  const __m128i d1 = L32::add(d, b);
  L32::store(p.d + j, d1);
  // Row r's cells j-2 .. j+1: the halves of the two vectors, taken by a
  // shuffle that may overwrite the old vector (a lane shift would need a
  // copy of the new one, which the next vector needs).
  if constexpr (!kFirst) {
    const __m128i mid =
        _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(c.t), _mm_castsi128_pd(t), 1));
    L32::store(p.t1 + j - 3, L32::add(mid, c.d1));
  }
  c.t = t;
  c.d1 = d1;
}

// Row r+1's cells of the last vector, once row r's cells from j (the end of
// the vectors) are stored.
inline void diagPairLast(DiagPair p, int j, const PairCarry& c) {
  L32::store(p.t1 + j - 3, L32::add(pxl::shiftPair<8>(c.t, L32::loadLow(p.t0 + j)), c.d1));
}

// The output lines of both rows' 16 cells from column j, asked for ahead
// bytes before their stores in the order the passes write them: past the
// rows' end, the lines of the next pass's two rows (asking along one row
// would leave the second row of every pass unasked for).
inline void prefetchPair(DiagPair p, int j, int w, int ahead) {
  const auto t0 = reinterpret_cast<uintptr_t>(p.t0), t1 = reinterpret_cast<uintptr_t>(p.t1);
  const uintptr_t rowBytes = (static_cast<uintptr_t>(w) + 2) * 4;
  uintptr_t at = static_cast<uintptr_t>(j) * 4 + static_cast<uintptr_t>(ahead);
  if (at >= rowBytes) at += 2 * (t1 - t0) - rowBytes;
  _mm_prefetch(reinterpret_cast<const char*>(t0 + at), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(t1 + at), _MM_HINT_T0);
}

// Output rows r and r+1 of the sums from source rows s0 and s1, every cell
// 0 .. w+1. Row r's head cells (up to its first 16-byte boundary), then
// blocks of 16 cells of both rows while row r+1's cells j+1 .. j+16 all
// take both pixels, then row r's remaining cells and edges, and last row
// r+1's cells left and right of the blocks and its edges.
void diagonalPair(const uint8_t* s0, const uint8_t* s1, DiagPair p, int w, int ahead) {
  const DiagRow<int32_t> r0{p.t0, p.p1, p.d}, r1{p.t1, p.t0, p.d - 1};
  const auto one = [](const uint8_t* s, DiagRow<int32_t> r, int j) {
    diagOne(r, j, uint32_t{s[j - 1]} + s[j]);
  };
  int jb = 1;
  const auto offset = reinterpret_cast<uintptr_t>(p.t0 + 1) & 15u;
  if (offset % 4 == 0) jb = std::min<int>(w, 1 + static_cast<int>((16 - offset) % 16 / 4));
  for (int j = 1; j < jb; ++j) one(s0, r0, j);
  PairCarry carry{};
  const auto block = [=, &carry](auto first, int j) {
    prefetchPair(p, j, w, ahead);
    __m128i a[4], b[4];
    pairSums(s0 + j, a);
    pairSums(s1 + j + 1, b);
    diagPairCells<decltype(first)::value>(p, j, a[0], b[0], carry);
    for (int k = 1; k < 4; ++k) diagPairCells<false>(p, j + 4 * k, a[k], b[k], carry);
  };
  int je = jb;
  if (je + 16 <= w - 1) {
    block(std::true_type{}, je);
    for (je += 16; je + 16 <= w - 1; je += 16) block(std::false_type{}, je);
  }
  for (int j = je; j < w; ++j) one(s0, r0, j);
  diagEdges(r0, w, s0[w - 1]);
  int from = 1;
  if (je > jb) {
    diagPairLast(p, je, carry);
    for (int j = 1; j <= jb; ++j) one(s1, r1, j);
    from = je + 1;
  }
  for (int j = from; j < w; ++j) one(s1, r1, j);
  diagEdges(r1, w, s1[w - 1]);
}

// Double squares go this road when every value on either road is an exact
// integer well below 2^53, so that each addition is exact and the cells are
// the same whatever the order: a cell is the offset and at most twice the
// squares of the frame, and the three-neighbour rule adds three such values
// before it is done, so the offset is whole and within 2^50 and the squares
// of the frame within 2^46. Each difference, a diagonal of at most h pairs
// of squares, stays within 2^31.
bool diagonalsExact(double valSqr, int w, int h) {
  constexpr double kTwo50 = 1125899906842624.0;
  const int64_t square = 255 * 255;
  return std::floor(valSqr) == valSqr && std::fabs(valSqr) <= kTwo50 &&
         static_cast<int64_t>(w) * h * square <= (int64_t{1} << 46) &&
         static_cast<int64_t>(h) * 2 * square <= INT32_MAX;
}

// Rows 2 .. h+1 of the integer forms by their differences, one diagonal
// buffer of w + h + 1 cells per output, all 0 to begin with (row y reads
// and writes cells h - y .. h - y + w). False, with nothing written, when
// the buffer is not granted or double squares could round.
template <class Sq>
bool tiltedByDiagonals(const uint8_t* src, int srcStep, int32_t* dst, int dstStep, SqrOut<Sq> sq,
                       int w, int h) {
  constexpr int kOutputs = std::is_void_v<Sq> ? 1 : 2;
  if constexpr (std::is_same_v<Sq, double>)
    if (!diagonalsExact(sq.val, w, h)) return false;
  const int64_t len = static_cast<int64_t>(w) + h + 1;
  if (len * kOutputs > INT32_MAX / 4) return false;
  int32_t* buf = pxlsMalloc_32s(static_cast<int>(len * kOutputs));
  if (!buf) return false;
  std::fill_n(buf, len * kOutputs, 0);
  int y = 0;
  if constexpr (kOutputs == 1)
    for (; y + 1 < h; y += 2) {
      const TiltRow<int32_t> r = tiltRowOf(dst, dstStep, y);
      diagonalPair(rowAt(src, srcStep, y), rowAt(src, srcStep, y + 1),
                   {r.t, rowAt(dst, dstStep, y + 3), r.p1, buf + h - y}, w, kTiltSerial.ahead);
    }
  for (; y < h; ++y) {  // with squares every row, else an odd height's last
    const TiltRow<int32_t> r = tiltRowOf(dst, dstStep, y);
    const auto q = tiltRowOf(sq.p, sq.step, y);
    DiagRow<std::remove_const_t<std::remove_pointer_t<decltype(q.t)>>> rq{};
    if constexpr (kOutputs == 2) rq = {q.t, q.p1, buf + len + h - y};
    diagonalRow(rowAt(src, srcStep, y), {r.t, r.p1, buf + h - y}, rq, w, kTiltSerial.ahead);
  }
  pxlsFree(buf);
  return true;
}

// Large tilted images with double squares (sums modulo 2^32, squares as
// exact integers in double: each cell is the same operation on the same
// neighbours whoever makes it) are made over the team in blocks of kTileRows
// rows. A cell needs the row above one column to each side, so within a
// block column strip k can make, on its own, a trapezoid: block row i from
// column start[k] + i to start[k + 1] - i (the image edges do not shrink).
// The triangle over boundary a = start[k], block row i from a - i to a + i,
// then needs only the trapezoids of strips k - 1 and k and its own rows
// above; the next trapezoid of strip k needs the triangles over both its
// boundaries. Each strip and boundary counts the blocks it has finished and
// the strips wait only for their neighbours' counts, so a thread that the
// system holds back delays its neighbours, not a barrier of the whole team.
// Every cell is made once, in place, from the same neighbours as on the
// serial road, so the output does not depend on the team.
constexpr int kTileRows = 64;
constexpr int kTiltStripMax = 64;

// Blocks finished by one strip (its trapezoids) or one boundary (its
// triangles), a cache line each.
struct alignas(64) BlocksDone {
  std::atomic<int> n{0};
  void publish(int blocks) { n.store(blocks, std::memory_order_release); }
  void awaitAtLeast(int blocks) const {
    for (int spins = 0; n.load(std::memory_order_acquire) < blocks; ++spins) {
      if (spins < 4096)
        _mm_pause();
      else
        std::this_thread::yield();
    }
  }
};

template <class Cell, class Sq>
struct TiltedTeam : Frame<Cell, Sq> {
  using Frame<Cell, Sq>::src, Frame<Cell, Sq>::srcStep, Frame<Cell, Sq>::dst,
      Frame<Cell, Sq>::dstStep, Frame<Cell, Sq>::sq, Frame<Cell, Sq>::w, Frame<Cell, Sq>::h;

  void cells(int y, int lo, int hi) const {
    if (lo < hi)
      tiltedRow(rowAt(src, srcStep, y), tiltRowOf(dst, dstStep, y), tiltRowOf(sq.p, sq.step, y), w,
                lo, hi, kTiltStrip, false);
  }

  // Strips of at least 2 x kTileRows columns each. A thread takes a run of
  // strips and, block by block, makes their trapezoids, then the triangles
  // over their left boundaries: every wait is for work that comes earlier
  // in that order or belongs to a neighbour's earlier step, so none waits
  // for ever.
  void run(int count) const {
    const int cols = w + 2;
    int start[kTiltStripMax + 1];
    for (int k = 0; k <= count; ++k)
      start[k] = static_cast<int>(static_cast<int64_t>(cols) * k / count);
    BlocksDone trapezoids[kTiltStripMax], triangles[kTiltStripMax];  // triangles[k]: start[k]
    pxl::forEachStripe(count, count, [&](const pxl::Stripe& st) {
      const int k0 = st.firstRow, k1 = st.firstRow + st.rows;
      for (int b = 0, y0 = 0; y0 < h; ++b, y0 += kTileRows) {
        const int rows = std::min(kTileRows, h - y0);
        for (int k = k0; k < k1; ++k) {
          if (k > 0) triangles[k].awaitAtLeast(b);
          if (k + 1 < count) triangles[k + 1].awaitAtLeast(b);
          for (int i = 0; i < rows; ++i)
            cells(y0 + i, k ? start[k] + i : 0, k + 1 < count ? start[k + 1] - i : cols);
          trapezoids[k].publish(b + 1);
        }
        for (int k = std::max(k0, 1); k < k1; ++k) {
          trapezoids[k - 1].awaitAtLeast(b + 1);
          for (int i = 1; i < rows; ++i) cells(y0 + i, start[k] - i, start[k] + i);
          triangles[k].publish(b + 1);
        }
      }
    });
  }
};

// Large 32-bit tilted images over the team in row bands. Modulo 2^32 the
// rules are linear in the two rows above and the source, so a band's rows
// are the rows it makes from a zero start (its own source alone) plus what
// the true start, carried through the band with no source at all, adds.
// In the diagonal form that carrying has a closed form: with no source a
// difference moves one column right per row, D(r+H, j) = D(r, j-H) (0 left
// of column 0), and a cell follows its anti-diagonal up and to the right,
// T(r, j) = T(r-1, j+1) + D(r, j), bouncing between columns w and w+1 at the
// right edge (T(r, w+1) = T(r-1, w)). Every difference it meets on the way
// is D(r, i) for i of one parity in a run, so two prefix sums, one per
// parity, give each carried cell. Each band first makes its end from a
// zero start (in its own slots, writing nothing); with its own true start
// from the band above, that gives the next band's true start, and then the
// band makes its rows from its start.
// The rows above are the band's own slots, not the output, so the output is
// only written, and a frame larger than the cache streams past it.
//
// A band holds, per output, the slots of its cells and of its differences:
// t[j + i] is T(r0+i, j) and d[j - i + H] is D(r0+i, j) after its row i (r0
// the output row above its first row), both updated in place as in the
// diagonal road; and the state of its start row, T (w + 2 cells) and D
// (w + 1 cells).
struct BandSlots {
  int32_t* t;       // w + 2 + h cells
  int32_t* d;       // w + 1 + h cells
  int32_t* startT;  // w + 2 cells
  int32_t* startD;  // w + 1 cells
  static int64_t cells(int w, int h) { return 4 * static_cast<int64_t>(w) + 2 * h + 6; }
  BandSlots(int32_t* p, int w, int h)
      : t(p), d(p + w + 2 + h), startT(d + w + 1 + h), startD(startT + w + 2) {}
};

// One row of a band: the cells go to the slots and, unless out is null, to
// the output row.
struct BandRow {
  int32_t* out;  // output row r, or null
  int32_t* t;    // t[j]: T(r-1, j+1) before the row, T(r, j) after it
  int32_t* d;    // d[j]: D(r-1, j-1) before the row, D(r, j) after it
};

template <bool kOut>
PXL_ALWAYS_INLINE inline void bandCells(BandRow r, int j, __m128i terms, pxl::Store store) {
  const __m128i d = L32::add(L32::load(r.d + j), terms);
  L32::store(r.d + j, d);
  const __m128i t = L32::add(L32::load(r.t + j), d);
  L32::store(r.t + j, t);
  if constexpr (kOut) pxl::putAs(store, r.out + j, t);
}
template <bool kOut>
inline void bandOne(BandRow r, int j, uint32_t terms) {
  const uint32_t d = static_cast<uint32_t>(r.d[j]) + terms;
  r.d[j] = static_cast<int32_t>(d);
  r.t[j] = static_cast<int32_t>(static_cast<uint32_t>(r.t[j]) + d);
  if constexpr (kOut) r.out[j] = r.t[j];
}

// Every cell 0 .. w+1 of one band row (and of its squares, with kSq). The
// blocks start where the sums' row reaches a 16-byte boundary; sums stream
// with streamSums, squares with streamSquares (set only when their row
// shares that boundary).
template <bool kSq, bool kOut>
void bandRow(const uint8_t* s, BandRow r, BandRow rq, int w, bool streamSums, bool streamSquares) {
  const auto square = [](uint32_t v) { return v * v; };
  // T(r, w+1) = T(r-1, w) before cell w-1 overwrites that slot.
  r.t[w + 1] = r.t[w - 1];
  if constexpr (kSq) rq.t[w + 1] = rq.t[w - 1];
  const auto one = [=](int j) {
    bandOne<kOut>(r, j, uint32_t{s[j - 1]} + s[j]);
    if constexpr (kSq) bandOne<kOut>(rq, j, square(s[j - 1]) + square(s[j]));
  };
  const pxl::Store sumStore = streamSums ? pxl::Store::Streaming : pxl::Store::Unaligned;
  const pxl::Store sqStore = streamSquares ? pxl::Store::Streaming : pxl::Store::Unaligned;
  int j = 1;
  if (kOut && streamSums) {
    const int head =
        static_cast<int>((16 - (reinterpret_cast<uintptr_t>(r.out + 1) & 15)) % 16 / 4);
    for (const int end = std::min(w, 1 + head); j < end; ++j) one(j);
  }
  for (; j + 16 <= w; j += 16) {
    if constexpr (kSq) {
      sumsAndSquares(s + j, [=](int c, __m128i sums, __m128i squares) {
        bandCells<kOut>(r, j + c, sums, sumStore);
        bandCells<kOut>(rq, j + c, squares, sqStore);
      });
    } else {
      __m128i terms[4];
      pairSums(s + j, terms);
      for (int k = 0; k < 4; ++k) bandCells<kOut>(r, j + 4 * k, terms[k], sumStore);
    }
  }
  for (; j < w; ++j) one(j);
  bandOne<kOut>(r, w, s[w - 1]);
  if constexpr (kSq) bandOne<kOut>(rq, w, square(s[w - 1]));
  if constexpr (kOut) {
    r.out[0] = r.t[0];
    r.out[w + 1] = r.t[w + 1];
    if constexpr (kSq) {
      rq.out[0] = rq.t[0];
      rq.out[w + 1] = rq.t[w + 1];
    }
  }
}

// The start of the next band: end (from a zero start) plus the start T, D
// of H rows above carried through them. e is w + H + 3 cells of scratch.
inline void chainBand(const int32_t* startT, const int32_t* startD, const int32_t* endT,
                      const int32_t* endD, int32_t* nextT, int32_t* nextD, uint32_t* e, int w,
                      int H) {
  using U = uint32_t;
  // run[i] = D(i) + D(i-2) + ..., the run of one parity up to i, for
  // i >= -H - 2 (0 below 0). D(i) for i = a, a+2, .., b is run[b] - run[a-2].
  std::fill_n(e, H + 2, 0u);
  U* run = e + H + 2;
  for (int i = 0; i <= w; ++i) run[i] = run[i - 2] + static_cast<U>(startD[i]);
  // Step k = 0 .. H-1 up from (r0+H, j) meets column c_k: j + k until it
  // reaches w + 1 at k0 = w + 1 - j, then w + 1, w, w + 1, ..., and adds
  // D(r0+H-k, c_k) = D(r0, c_k - H + k) wherever c_k <= w: D(j - H + 2k)
  // for k < min(H, k0), and D(w - H + k) for k = k0 + 1, k0 + 3, .. < H.
  // Cells whose climb stays left of the edge (k0 > H) first.
  const int inside = std::max(0, std::min(w + 2, w + 1 - H));
  for (int j = 0; j < inside; ++j)
    nextT[j] = static_cast<int32_t>(run[j + H - 2] - run[j - H - 2] +
                                    static_cast<U>(startT[j + H]) + static_cast<U>(endT[j]));
  for (int j = inside; j <= w + 1; ++j) {
    const int k0 = w + 1 - j;
    const int bounces = std::max(0, (H - k0) / 2);  // steps k0 + 1, k0 + 3, .. below H
    const int from = w - H + k0 + 1;
    const U sum =
        run[2 * w - j - H] - run[j - H - 2] + run[from + 2 * (bounces - 1)] - run[from - 2];
    nextT[j] = static_cast<int32_t>(sum + static_cast<U>(startT[w + 1 - ((H - k0) & 1)]) +
                                    static_cast<U>(endT[j]));
  }
  const int shifted = std::min(H, w + 1);
  for (int j = 0; j < shifted; ++j) nextD[j] = endD[j];
  for (int j = shifted; j <= w; ++j)
    nextD[j] = static_cast<int32_t>(static_cast<U>(endD[j]) + static_cast<U>(startD[j - H]));
}

template <class Sq>
struct TiltedBands {
  static constexpr bool kSq = std::is_same_v<Sq, int32_t>;
  const uint8_t* src;
  int srcStep;
  int32_t* dst;
  int dstStep;
  SqrOut<Sq> sq;
  int w, h;
  int32_t val;
  bool stream;

  // Rows [y0, y0 + H) of the source in band slots a (sums) and b (squares):
  // from a zero start into the slots alone, or from the slots' start state
  // into the output too.
  template <bool kOut>
  void band(BandSlots a, BandSlots b, int y0, int H) const {
    const auto init = [this, H](BandSlots x) {
      if (kOut) {
        std::copy_n(x.startT, w + 2, x.t);
        std::fill_n(x.d, H, 0);
        std::copy_n(x.startD, w + 1, x.d + H);
      } else {
        std::fill_n(x.t, w + 2, 0);
        std::fill_n(x.d, w + 1 + H, 0);
      }
    };
    init(a);
    if constexpr (kSq) init(b);
    for (int i = 1; i <= H; ++i) {
      const int y = y0 + i - 1;
      int32_t* out = kOut ? rowAt(dst, dstStep, y + 2) : nullptr;
      BandRow rq{};
      bool sameLines = false;
      if constexpr (kSq) {
        int32_t* outQ = kOut ? rowAt(sq.p, sq.step, y + 2) : nullptr;
        rq = {outQ, b.t + i, b.d + H - i};
        sameLines =
            ((reinterpret_cast<uintptr_t>(out) ^ reinterpret_cast<uintptr_t>(outQ)) & 15) == 0;
      }
      bandRow<kSq, kOut>(rowAt(src, srcStep, y), {out, a.t + i, a.d + H - i}, rq, w, stream,
                         stream && sameLines);
    }
    if (kOut && stream) _mm_sfence();
  }

  // The last band has no end to make from a zero start, so it takes half as
  // many rows again as each band above it, which make their ends first.
  static pxl::Stripe bandOf(int k, int team, int h) {
    const int parts = 2 * team + 1;
    const int first = static_cast<int>(static_cast<int64_t>(h) * 2 * k / parts);
    const int last =
        k + 1 < team ? static_cast<int>(static_cast<int64_t>(h) * 2 * (k + 1) / parts) : h;
    return {first, last - first, k, team};
  }

  // Each thread of the team takes one band, in the order the threads come:
  // band k's slots (and its squares') are the k-th pair of slot blocks at
  // scratch, its chaining scratch (w + h + 3 cells) the k-th block after
  // them. The thread of band k makes its end from a zero start, waits for
  // band k's start, makes band k+1's start from the two and hands it on,
  // then makes band k's rows. A thread that the system holds back delays
  // the bands below its own, not the ones above, so the bands go in the
  // order the threads start (on a shared machine the last of a team often
  // came milliseconds late): the latest takes the last band, which waits
  // for every band above it anyway and has no end to make.
  void run(int request, int32_t* scratch) const {
    constexpr int kOutputs = kSq ? 2 : 1;
    const int64_t per = BandSlots::cells(w, h);
    const auto slots = [=](int k, int o) {
      return BandSlots(scratch + (static_cast<int64_t>(k) * kOutputs + o) * per, w, h);
    };
    int32_t* const chains = scratch + static_cast<int64_t>(request) * kOutputs * per;
    BlocksDone started[kTiltStripMax];  // started[k]: band k's start made
    std::atomic<int> arrived{0};
    pxl::inTeam(request, [&](int, int team) {
      const int k = arrived.fetch_add(1, std::memory_order_relaxed);
      const pxl::Stripe st = bandOf(k, team, h);
      const BandSlots a = slots(k, 0), b = kSq ? slots(k, 1) : a;
      const bool last = k + 1 == team;
      if (!last) band<false>(a, b, st.firstRow, st.rows);
      if (k == 0) {
        for (int o = 0; o < kOutputs; ++o) {
          int32_t offset = val;
          if constexpr (kSq) offset = o ? sq.val : val;
          std::fill_n(slots(0, o).startT, w + 2, offset);
          std::fill_n(slots(0, o).startD, w + 1, 0);
        }
      } else {
        started[k].awaitAtLeast(1);
      }
      if (!last) {
        auto* e = reinterpret_cast<uint32_t*>(chains + static_cast<int64_t>(k) * (w + h + 3));
        for (int o = 0; o < kOutputs; ++o) {
          const BandSlots x = slots(k, o), next = slots(k + 1, o);
          chainBand(x.startT, x.startD, x.t + st.rows, x.d, next.startT, next.startD, e, w,
                    st.rows);
        }
        started[k + 1].publish(1);
      }
      band<true>(a, b, st.firstRow, st.rows);
    });
  }
};

// The band road for a large frame and a team of two or more, each band at
// least kMinBandRows rows; false, with nothing written, when it is not taken
// or its slots are not granted.
constexpr int kMinBandRows = 16;

template <class Sq>
bool tiltedInBands(const uint8_t* src, int srcStep, int32_t* dst, int dstStep, SqrOut<Sq> sq, int w,
                   int h, int32_t val) {
  constexpr int kOutputs = std::is_void_v<Sq> ? 1 : 2;
  const int64_t frame = static_cast<int64_t>(w + 2) * (h + 2) * 4 * kOutputs;
  if (!pxl::streamPiece(frame) || reinterpret_cast<uintptr_t>(dst) % 4 != 0) return false;
  const int count = std::min(pxl::teamRequest(kTiltStripMax), h / kMinBandRows);
  if (count < 2) return false;
  const int64_t cells = (BandSlots::cells(w, h) * kOutputs + w + h + 3) * count;
  if (cells > INT32_MAX / 4) return false;
  int32_t* scratch = pxlsMalloc_32s(static_cast<int>(cells));
  if (!scratch) return false;
  TiltedBands<Sq>{src, srcStep, dst, dstStep, sq, w, h, val, true}.run(count, scratch);
  pxlsFree(scratch);
  return true;
}

template <class Cell, class Sq>
void tiltedIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, SqrOut<Sq> sq, int w,
                    int h, Cell val) {
  fillRows01(dst, dstStep, w, val);
  if constexpr (!std::is_void_v<Sq>) fillRows01(sq.p, sq.step, w, sq.val);
  if constexpr (!std::is_same_v<Cell, float>) {
    if (static_cast<int64_t>(w) * h >= kSplitPixels && h > kTileRows) {
      if constexpr (!std::is_same_v<Sq, double>)
        if (tiltedInBands(src, srcStep, dst, dstStep, sq, w, h, val)) return;
      const int count = std::min({pxl::teamRequest(kTiltStripMax), (w + 2) / (2 * kTileRows)});
      if (count >= 2) {
        TiltedTeam<Cell, Sq>{{src, srcStep, dst, dstStep, sq, w, h}}.run(count);
        return;
      }
    }
  }
  if constexpr (std::is_same_v<Cell, int32_t>)
    if (tiltedByDiagonals(src, srcStep, dst, dstStep, sq, w, h)) return;
  bool wholeAbove2 = false, wholeAbove1 = false;
  if constexpr (std::is_same_v<Cell, float>) wholeAbove2 = wholeAbove1 = wholeWithinLimit(val);
  for (int y = 0; y < h; ++y) {
    const bool whole =
        tiltedRow(rowAt(src, srcStep, y), tiltRowOf(dst, dstStep, y), tiltRowOf(sq.p, sq.step, y),
                  w, 0, w + 2, kTiltSerial, wholeAbove2 && wholeAbove1);
    wholeAbove2 = wholeAbove1;
    wholeAbove1 = whole;
  }
}

// ---- Entries --------------------------------------------------------------

// The checks every form shares, in their order. sqrElem is 0 without a
// squared output; extra is 1 (upright) or 2 (tilted) cells per row.
StatusCode checkIntegral(const void* src, int srcStep, const void* dst, int dstStep,
                         const void* sqr, int sqrStep, int sqrElem, RoiSize roi, int extra) {
  if (!src || !dst || (sqrElem && !sqr)) return StatusNullPointer;
  if (pxl::badSize(roi)) return StatusBadSize;
  const int64_t cells = static_cast<int64_t>(roi.width) + extra;
  if (srcStep < roi.width || static_cast<int64_t>(dstStep) < 4 * cells ||
      (sqrElem && static_cast<int64_t>(sqrStep) < sqrElem * cells))
    return StatusBadStep;
  if (pxl::stepMisaligned(dstStep, 4) || (sqrElem && pxl::stepMisaligned(sqrStep, sqrElem)))
    return StatusStepNotElementMultiple;
  return StatusOk;
}

template <class Cell>
StatusCode integral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, RoiSize roi,
                    Cell val) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, nullptr, 0, 0, roi, 1)) return st;
  uprightIntegral<Cell, void>(src, srcStep, dst, dstStep, {}, roi.width, roi.height, val);
  return StatusOk;
}

template <class Cell, class Sq>
StatusCode sqrIntegral(const uint8_t* src, int srcStep, Cell* dst, int dstStep, Sq* sqr,
                       int sqrStep, RoiSize roi, Cell val, Sq valSqr) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, sqr, sqrStep, sizeof(Sq), roi, 1))
    return st;
  uprightIntegral<Cell, Sq>(src, srcStep, dst, dstStep, {sqr, sqrStep, valSqr}, roi.width,
                            roi.height, val);
  return StatusOk;
}

template <class Cell>
StatusCode tilted(const uint8_t* src, int srcStep, Cell* dst, int dstStep, RoiSize roi, Cell val) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, nullptr, 0, 0, roi, 2)) return st;
  tiltedIntegral<Cell, void>(src, srcStep, dst, dstStep, {}, roi.width, roi.height, val);
  return StatusOk;
}

template <class Cell, class Sq>
StatusCode tiltedSqr(const uint8_t* src, int srcStep, Cell* dst, int dstStep, Sq* sqr, int sqrStep,
                     RoiSize roi, Cell val, Sq valSqr) {
  if (StatusCode st = checkIntegral(src, srcStep, dst, dstStep, sqr, sqrStep, sizeof(Sq), roi, 2))
    return st;
  tiltedIntegral<Cell, Sq>(src, srcStep, dst, dstStep, {sqr, sqrStep, valSqr}, roi.width,
                           roi.height, val);
  return StatusOk;
}

}  // namespace

StatusCode pxliIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                  RoiSize roiSize, int32_t val) {
  return integral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                  RoiSize roiSize, float val) {
  return integral(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                     int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                     int32_t valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                        int dstStep, double* pSqr, int sqrStep, RoiSize roiSize,
                                        int32_t val, double valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                        double* pSqr, int sqrStep, RoiSize roiSize, float val,
                                        double valSqr) {
  return sqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                        int dstStep, RoiSize roiSize, int32_t val) {
  return tilted(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                        RoiSize roiSize, float val) {
  return tilted(pSrc, srcStep, pDst, dstStep, roiSize, val);
}
StatusCode pxliTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                           int dstStep, int32_t* pSqr, int sqrStep, RoiSize roiSize,
                                           int32_t val, int32_t valSqr) {
  return tiltedSqr(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                              int dstStep, double* pSqr, int sqrStep,
                                              RoiSize roiSize, int32_t val, double valSqr) {
  return tiltedSqr(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
StatusCode pxliTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                              int dstStep, double* pSqr, int sqrStep,
                                              RoiSize roiSize, float val, double valSqr) {
  return tiltedSqr(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}
