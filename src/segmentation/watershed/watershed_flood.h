// The iterative watershed's row kernels. A key image (grey level in bits
// 23..30, path cost below it), a direction map naming the neighbour each
// pixel took its label from, a pending map and row flags that keep the
// check passes next to the previous pass's changes. One template serves
// both label widths and the four cost models; the driver picks the roles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxl::ws {

// The cost models: four or eight neighbours with no step cost, eight
// neighbours with side and diagonal costs 10 and 14, and fast marching
// with a step of 63. Each kernel set takes its costs as constants.
enum class Conn { Four, Eight, EightWeighted, FastMarching };

constexpr bool eightConnected(Conn c) { return c == Conn::Eight || c == Conn::EightWeighted; }

constexpr int32_t kUnreached = 0x7FC00000;

// Direction codes: 0 seed, 1 right, 2 upper right, 3 up, 4 upper left,
// 5 left, 6 lower left, 7 down, 8 lower right, 9 not assigned.
constexpr int kDx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0};
constexpr int kDy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};

// Everything one call's kernels share. Rows of the maps are `stride` apart;
// pending points at image row 0's pending bytes (a guard row lies above and
// below), rowFlags at row 0's flag (entries -1 and height exist).
template <class L>
struct Flood {
  const uint8_t* src;
  int srcStep;  // bytes
  L* marker;
  ptrdiff_t mStep;  // elements
  int32_t* keys;
  uint8_t* dir;
  uint8_t* pending;
  uint8_t* rowFlags;
  ptrdiff_t stride;  // entries of a map row
  int width;
  int height;
  ptrdiff_t offsets[10];  // marker elements from a pixel to the neighbour a code names
  // False only while every key lies at least kTopMargin below INT32_MAX.
  // The Set and Check kernels only ever lower keys, so once that holds for
  // the whole key image it holds for the rest of the flooding, and they
  // then skip the saturation of their candidates.
  bool nearTop = true;
};

// No candidate or new key of a key this far below INT32_MAX passes it.
constexpr int32_t kTopMargin = 64;

// True when no key of the image exceeds `limit`.
template <class L>
bool keysBelow(const Flood<L>& f, int32_t limit);

// The five roles plus the row start. counters[thread] receives the number of
// changed rows; it is read at the start and written at the end.
template <class L, Conn C>
struct Kernels {
  static void rowStart(const Flood<L>& f, int row);
  static void first(const Flood<L>& f, int rowFrom, int rowTo);
  static void set(const Flood<L>& f, int rowFrom, int rowTo, int direction, int32_t* counter);
  static void check(const Flood<L>& f, int rowFrom, int rowTo, int direction, int32_t* counter);
  static void allSet(const Flood<L>& f, int row, int32_t* counter);
  static void allCheck(const Flood<L>& f, int row, int32_t* counter);

 private:
  template <bool Check>
  static void relax(const Flood<L>& f, int rowFrom, int rowTo, int direction, int32_t* counter);
  template <bool Check, bool Sat>
  static void relaxRun(const Flood<L>& f, int rowFrom, int rowTo, int direction, int32_t* counter);
};

// The neighbour offset table for a marker step in elements.
void fillOffsets(ptrdiff_t (&offsets)[10], ptrdiff_t markerStep);

// The fast-marching correction by the difference of two candidates, 0..63.
extern const int32_t kFmmSub[64];

}  // namespace pxl::ws
