// Mask classification and the building of flat-morphology states.
#include "core/align.h"
#include "core/pxl_internal.h"

#include "morphology/morph/morph_state.h"

#include <emmintrin.h>

#include <cstring>
#include <limits>

#include "core/lanes.h"
#include "core/scratch.h"
#include "core/threads.h"
#include "core/vector_copy.h"
#include "morphology/morph/rect_path.h"

namespace pxl::morph {
namespace {

// Upper limit for the scratch requests in buildState, whose allocators take an int count.
constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max();

// First column at or after `from` whose byte is (member) or is not
// (!member) non-zero; width when there is none. Sixteen bytes per compare.
int scanRow(const uint8_t* row, int from, int width, bool member) {
  // The compare sets a bit for each zero byte, and the lowest wanted bit is the first hit. In a
  // 20-byte row 0 0 1 1 0 ..., the search for a member from 0 stops at 2, and the search for a
  // non-member from 2 stops at 4.
  const __m128i zero = _mm_setzero_si128();
  int c = from;
  for (; c + 16 <= width; c += 16) {
    const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(loadBytes(row + c), zero));
    const int hits = member ? (~zeros & 0xFFFF) : zeros;
    if (hits != 0) return c + __builtin_ctz(static_cast<unsigned>(hits));
  }
  // Fewer than sixteen bytes are left, so they are tested one at a time and no load reads past the
  // row.
  for (; c < width; ++c)
    if ((row[c] != 0) == member) return c;
  return width;
}

// The classification's scratch: six arrays of maskH numbers, and a block
// for the descriptor with room for its four arrays.
struct Scratch {
  int32_t* rows;     // non-empty row indices
  int32_t* lengths;  // their run lengths
  int32_t* offsets;  // anchor column - run start
  int32_t* starts;   // run starts
  int32_t* listLen;  // distinct lengths, descending
  int32_t* listOff;  // their offsets
  MorphShape* shape;
};

// The default kind is arbitrary, so each early return in classify means that no special form was
// found. singleRuns stays false unless every row has been scanned.
struct Classified {
  MorphKind kind = kArbitrary;
  // Every non-empty row is one run, and the runs share the columns
  // [commonStart, commonEnd) (empty when commonStart >= commonEnd).
  bool singleRuns = false;
  int commonStart = 0, commonEnd = 0, firstRow = 0;
};

// Records the run of each non-empty row, then tries the forms in order: empty, rectangle, row
// runs. Whatever fits none is arbitrary. For a rectangle or row runs the descriptor in s.shape is
// filled in, trimmed to the box around the members, with the anchor relative to that box.
Classified classify(const uint8_t* mask, int W, int H, int ax, int ay, bool force,
                    const Scratch& s) {
  Classified out;
  MorphShape& sh = *s.shape;
  int n = 0, first = -1, last = -1;
  int minStart = W, maxEnd = 0, maxStart = 0, minEnd = W;
  // Counts what rules out the row-run form. A forced call starts with one defect, but the count is
  // looked at only after the empty and rectangle tests, so those two kinds are still returned.
  int defects = force ? 1 : 0;
  for (int r = 0; r < H; ++r) {
    const uint8_t* row = mask + static_cast<ptrdiff_t>(r) * W;
    const int start = scanRow(row, 0, W, true);
    // Empty rows are not recorded; a gap between recorded rows shows up later as n - 1 differing
    // from last - first.
    if (start == W) continue;
    const int end = scanRow(row, start, W, false);
    if (scanRow(row, end, W, true) != W) return out;  // two runs: arbitrary
    s.rows[n] = r;
    s.lengths[n] = end - start;
    s.offsets[n] = ax - start;
    s.starts[n] = start;
    ++n;
    if (first < 0) first = r;
    last = r;
    if (start < minStart) minStart = start;
    if (end > maxEnd) maxEnd = end;
    if (start > maxStart) maxStart = start;
    if (end < minEnd) minEnd = end;
    // The row-run form needs the anchor column inside each run; a rectangle does not.
    if (!(start <= ax && ax < end)) ++defects;
  }
  if (n == 0) {
    out.kind = kEmpty;
    return out;
  }
  out.singleRuns = true;
  out.commonStart = maxStart;
  out.commonEnd = minEnd;
  out.firstRow = first;
  // The anchor row must also lie between the first and last non-empty rows, though it may itself
  // be empty.
  if (ay < first || ay > last) ++defects;

  // No empty row lies between the recorded ones if this holds; rows 2, 3, 4 give 3 - 1 == 4 - 2,
  // rows 2 and 4 do not.
  bool rectangle = (n - 1 == last - first);
  for (int k = 1; k < n && rectangle; ++k)
    rectangle = s.lengths[k] == s.lengths[0] && s.starts[k] == s.starts[0];
  if (rectangle) {
    // For a 5x5 mask with members in columns 1..3 of rows 2..4 and anchor (2, 2), the result is
    // 3x3 with anchor (1, 0). An anchor outside the members gives a coordinate that is negative or
    // beyond the box, such as -1 for column 0.
    sh.maskW = maxEnd - minStart;
    sh.maskH = n;
    sh.anchorX = ax - minStart;
    sh.anchorY = ay - first;
    out.kind = kRectangle;
    return out;
  }
  if (defects != 0) return out;

  // Distinct lengths, descending, each with the one offset its runs share.
  int nlens = 0;
  // Insertion into a list kept in descending order without duplicates. A 5x5 diamond with runs 1,
  // 3, 5, 3, 1 and a centred anchor yields lengths 5, 3, 1 with offsets 2, 1, 0.
  for (int k = 0; k < n; ++k) {
    const int len = s.lengths[k], off = s.offsets[k];
    int p = 0;
    while (p < nlens && s.listLen[p] > len) ++p;
    if (p < nlens && s.listLen[p] == len) {
      // The list has room for one offset per length, so equal runs that start in different columns
      // cannot be described.
      if (s.listOff[p] != off) return out;  // same length, other start: arbitrary
      continue;
    }
    // Moves the shorter lengths up by one, from the end so that none is overwritten before it is
    // moved.
    for (int q = nlens; q > p; --q) {
      s.listLen[q] = s.listLen[q - 1];
      s.listOff[q] = s.listOff[q - 1];
    }
    s.listLen[p] = len;
    s.listOff[p] = off;
    ++nlens;
  }
  sh.maskW = maxEnd - minStart;
  // Counts empty rows inside the box too, whereas nrows counts only the rows that have a run.
  sh.maskH = last - first + 1;
  sh.anchorX = ax - minStart;
  sh.anchorY = ay - first;
  sh.nrows = n;
  sh.nlens = nlens;
  for (int k = 0; k < n; ++k) {
    sh.rowIndex[k] = s.rows[k] - first;
    // This search ends without a bounds test because the loop above put each row's length into the
    // list. The diamond gets the indices 2, 1, 0, 1, 2.
    int p = 0;
    while (s.listLen[p] != s.lengths[k]) ++p;
    sh.lenIndex[k] = p;
  }
  for (int p = 0; p < nlens; ++p) {
    sh.lens[p] = s.listLen[p];
    sh.anchorOffset[p] = s.listOff[p];
  }
  out.kind = kRowRun;
  return out;
}

// Small three- and four-channel float masks run faster on the select
// tables than on the row-run path.
MorphKind restrictKind(MorphKind kind, int elementType, int channels, int64_t area) {
  // The area is that of the full mask, empty margins included. A 4x4 mask (16) goes to the tables
  // with three channels, 5x5 (25) only with four, and 7x7 (49) keeps the row-run path with both.
  if (kind != kRowRun || elementType != ElementType32f) return kind;
  if ((channels == 3 && area < 17) || (channels == 4 && area < 49)) return kArbitrary;
  return kind;
}

// The numbers that sizes and layout depend on, gathered once so that kindBytes and fillState work
// from the same values.
struct Geometry {
  int elementType, channels, roiWidth, W, H;
  int threadLimit;
  int es() const { return elementType == ElementType32f ? 4 : 1; }
  // Rounded so that whatever follows the mask copy keeps its 16-byte alignment: a 5x5 mask takes
  // 32 bytes.
  Bytes maskBytes() const { return (Bytes(W) * H).roundedUp(16); }
  // One row of the ROI widened by the mask: 100 pixels, W = 5 and three float channels make 1260
  // bytes, rounded to 1264.
  Bytes rowPitch() const { return ((Bytes(roiWidth) + W) * channels * es()).roundedUp(16); }
};

// Bytes of the state of one kind.
Bytes kindBytes(MorphKind kind, const MorphShape& sh, const Geometry& g) {
  // The sums must cover the layout fillState writes for the same kind; a change in one needs the
  // matching change in the other.
  const Bytes A = g.maskBytes();
  switch (kind) {
    case kRectangle:
      return A + rectWorkBytes(g.elementType, g.channels, g.roiWidth, sh.maskH, g.threadLimit) +
             kFieldBytes + kRectShapeBytes;
    case kRowRun:
      // Eight bytes per row and per length pay for four int32 arrays, two with nrows entries and
      // two with nlens.
      return A + rowRunWorkBytes(g.roiWidth, sh.maskH, sh.nlens, g.channels, g.es()) +
             Bytes(8) * (Bytes(sh.nrows) + sh.nlens) + kFieldBytes + kRowRunShapeBytes;
    case kEmpty: return A + kFieldBytes;
    case kArbitrary:
    // The 33 parts are the mask copy and two tables of 16 bytes per mask byte. The last 16 bytes
    // are room for aligning the start.
    default: return Bytes(33) * A + Bytes(2) * g.H * g.rowPitch() + kFieldBytes + 16;
  }
}

// Writes one 16-byte entry per mask element, the same value in each lane, so that a single load
// gives the operand for a whole vector. Entry k starts at byte 16 * k in both tables.
template <class T>
void fillTables(const uint8_t* mask, int64_t count, uint8_t* erode, uint8_t* dilate) {
  for (int64_t k = 0; k < count; ++k) {
    const bool member = mask[k] != 0;
    T e, d;
    if constexpr (std::is_same_v<T, float>) {
      constexpr float inf = std::numeric_limits<float>::infinity();
      e = member ? -inf : inf;
      d = member ? inf : -inf;
    } else {
      e = member ? 0x00 : 0xFF;
      d = member ? 0xFF : 0x00;
    }
    for (int l = 0; l < 16 / static_cast<int>(sizeof(T)); ++l) {
      std::memcpy(erode + 16 * k + l * sizeof(T), &e, sizeof(T));
      std::memcpy(dilate + 16 * k + l * sizeof(T), &d, sizeof(T));
    }
  }
}

// Lays the state out in one block and points its members into that block, so it cannot be moved by
// copying bytes. The block must hold kindBytes for the same kind, shape and geometry, and sh must
// lie outside it because the fields are cleared first.
void fillState(MorphState* st, MorphKind kind, const MorphShape& sh, const Geometry& g,
               ImagePoint anchor, const uint8_t* mask, int64_t size) {
  uint8_t* base = reinterpret_cast<uint8_t*>(st);
  const int64_t area = static_cast<int64_t>(g.W) * g.H;
  const int64_t A = g.maskBytes().value();
  *st = MorphState{};
  st->stateSize = static_cast<int32_t>(size);
  st->elementType = g.elementType;
  st->channels = g.channels;
  st->maxRoiWidth = g.roiWidth;
  st->kind = kind;
  switch (kind) {
    case kRectangle: {
      auto* shape = reinterpret_cast<MorphShape*>(base + kFieldBytes);
      // Copying the whole descriptor would bring along pointers into the scratch, which buildState
      // frees.
      std::memcpy(shape, &sh, 4 * sizeof(int32_t));  // only the four numbers are kept
      st->pShape = shape;
      st->pMaskCopy = base + kFieldBytes + kRectShapeBytes;
      st->pWork = st->pMaskCopy + A;
      st->maskW = sh.maskW;
      st->maskH = sh.maskH;
      st->anchorX = sh.anchorX;
      st->anchorY = sh.anchorY;
      // Takes the same arguments as rectWorkBytes in kindBytes, so the ring count and the memory
      // set aside rest on the same thread limit.
      st->rectRings = rectRings(g.elementType, g.channels, g.roiWidth, sh.maskH, g.threadLimit);
      break;
    }
    case kRowRun: {
      auto* shape = reinterpret_cast<MorphShape*>(base + kFieldBytes);
      int32_t* arrays = reinterpret_cast<int32_t*>(base + kFieldBytes + kRowRunShapeBytes);
      *shape = sh;
      // The assignment above copied pointers into the scratch; they are redirected to the arrays
      // behind the descriptor before the contents are copied from sh.
      shape->rowIndex = arrays;
      shape->lenIndex = shape->rowIndex + sh.nrows;
      shape->lens = shape->lenIndex + sh.nrows;
      shape->anchorOffset = shape->lens + sh.nlens;
      std::memcpy(shape->rowIndex, sh.rowIndex, sh.nrows * sizeof(int32_t));
      std::memcpy(shape->lenIndex, sh.lenIndex, sh.nrows * sizeof(int32_t));
      std::memcpy(shape->lens, sh.lens, sh.nlens * sizeof(int32_t));
      std::memcpy(shape->anchorOffset, sh.anchorOffset, sh.nlens * sizeof(int32_t));
      st->pShape = shape;
      // The mask copy starts right after the last array, 8 * (nrows + nlens) bytes past the first
      // one.
      st->pMaskCopy = reinterpret_cast<uint8_t*>(shape->anchorOffset + sh.nlens);
      st->pWork = st->pMaskCopy + A;
      st->maskW = sh.maskW;
      st->maskH = sh.maskH;
      st->anchorX = sh.anchorX;
      st->anchorY = sh.anchorY;
      break;
    }
    case kEmpty:
      st->pMaskCopy = base + kFieldBytes;
      // There is no descriptor for an empty mask, so pShape gets the address of the mask copy.
      // This kind also has no work area, and its anchor stays at zero.
      st->pShape = st->pMaskCopy;
      st->maskW = g.W;
      st->maskH = g.H;
      std::memset(st->pMaskCopy, 0, static_cast<size_t>(area));
      return;
    case kArbitrary: {
      // The table entries are read with aligned loads. Aligning here is enough for everything
      // behind it, because A and 16 * A are multiples of 16.
      st->pMaskCopy = alignUpPtr(base + kFieldBytes, 16);
      st->pErodeTable = st->pMaskCopy + A;
      st->pDilateTable = st->pErodeTable + 16 * A;
      st->pWork = st->pDilateTable + 16 * A;
      st->maskW = g.W;
      st->maskH = g.H;
      st->anchorX = anchor.x;
      st->anchorY = anchor.y;
      // Mask columns to the right of the anchor, and below it rows: W = 5 with anchor column 1
      // gives 3.
      st->rightExtent = g.W - anchor.x - 1;
      st->bottomExtent = g.H - anchor.y - 1;
      st->rowPitch = static_cast<int32_t>(g.rowPitch().value());
      break;
    }
  }
  // Copies the real mask bytes only; the padding up to A is not part of the caller's mask and must
  // not be read from it.
  std::memcpy(st->pMaskCopy, mask, static_cast<size_t>(area));
  if (kind == kArbitrary) {
    if (g.elementType == ElementType32f)
      fillTables<float>(st->pMaskCopy, area, st->pErodeTable, st->pDilateTable);
    else
      fillTables<uint8_t>(st->pMaskCopy, area, st->pErodeTable, st->pDilateTable);
  }
}

}  // namespace

// One buffer row for each pair of mask row and length plus one spare, each 32 bytes longer than
// the ROI row, and 40 bytes per mask row plus 40. For 100 8u pixels, five rows and three lengths
// that is 16 * 132 + 240 = 2352.
Bytes rowRunWorkBytes(int roiWidth, int maskH, int nlens, int channels, int elemSize) {
  return (Bytes(maskH) * nlens + 1) * (Bytes(roiWidth) * channels * elemSize + 32) +
         Bytes(40) * maskH + 40;
}

// Common path of the size, init and allocate functions: check the arguments, classify the mask in
// scratch memory, compute the size, then do what mode asks. Output pointers are checked last, so
// an oversized state is reported before a null output.
StatusCode buildState(int elementType, int channels, int roiWidth, const uint8_t* pMask,
                      RoiSize maskSize, ImagePoint anchor, MorphState** ppState, int32_t* pSize,
                      BuildMode mode, bool forceArbitrary) {
  if (!pMask) return StatusNullPointer;
  if (roiWidth < 1 || maskSize.width < 1 || maskSize.height < 1) return StatusBadSize;
  if (anchor.x < 0 || anchor.x >= maskSize.width || anchor.y < 0 || anchor.y >= maskSize.height)
    return StatusBadAnchor;
  const Geometry g{elementType,    channels,        roiWidth,
                   maskSize.width, maskSize.height, owncvGetMaxNumThreads()};
  // Every kind holds at least the fields and the mask copy.
  if (!(g.maskBytes() + kFieldBytes).fitsInt()) return StatusBadSize;

  const int64_t scratchCount = 6 * static_cast<int64_t>(g.H);
  // 64 bytes for the descriptor, then four int32 arrays of H entries, enough because neither the
  // rows nor the distinct lengths can exceed H.
  const int64_t shapeBytes = 16 * static_cast<int64_t>(g.H) + 64;
  int32_t* arrays =
      scratchCount <= kMaxBytes / 4 ? pxlsMalloc_32s(static_cast<int>(scratchCount)) : nullptr;
  uint8_t* shapeBlock =
      shapeBytes <= kMaxBytes ? pxlsMalloc_8u(static_cast<int>(shapeBytes)) : nullptr;
  // Both requests are made before either is tested, so one of them may have succeeded and has to
  // be given back.
  if (!arrays || !shapeBlock) {
    pxlsFree(arrays);
    pxlsFree(shapeBlock);
    return StatusNoMemory;
  }
  MorphShape* shape = reinterpret_cast<MorphShape*>(shapeBlock);
  int32_t* shapeArrays = reinterpret_cast<int32_t*>(shapeBlock + 64);
  *shape = MorphShape{};
  shape->rowIndex = shapeArrays;
  shape->lenIndex = shapeArrays + g.H;
  shape->lens = shapeArrays + 2 * static_cast<ptrdiff_t>(g.H);
  shape->anchorOffset = shapeArrays + 3 * static_cast<ptrdiff_t>(g.H);
  const Scratch s{arrays,
                  arrays + g.H,
                  arrays + 2 * static_cast<ptrdiff_t>(g.H),
                  arrays + 3 * static_cast<ptrdiff_t>(g.H),
                  arrays + 4 * static_cast<ptrdiff_t>(g.H),
                  arrays + 5 * static_cast<ptrdiff_t>(g.H),
                  shape};
  const int64_t area = static_cast<int64_t>(g.W) * g.H;

  const Classified c = classify(pMask, g.W, g.H, anchor.x, anchor.y, forceArbitrary, s);
  const MorphKind kind = restrictKind(c.kind, elementType, channels, area);
  Bytes size = kindBytes(kind, *shape, g);
  // Empty masks and rectangles are recognised before the anchor counts, so their size holds for
  // any anchor and needs no second look.
  if (mode == BuildMode::Size && !forceArbitrary && (kind == kRowRun || kind == kArbitrary)) {
    // Another anchor may make the mask the other of the two kinds: the size
    // serves both.
    MorphShape none{};
    size = maxOf(size, kindBytes(kArbitrary, none, g));
    // An anchor at the first shared column of the first non-empty row has no defects, so only the
    // lengths and starts decide. Rows 1 0 0 and 1 1 0 are arbitrary with the centre (1, 1), but
    // row runs with (0, 0). Without shared columns no anchor can give row runs.
    if (c.singleRuns && c.commonStart < c.commonEnd) {
      const Classified r = classify(pMask, g.W, g.H, c.commonStart, c.firstRow, false, s);
      if (restrictKind(r.kind, elementType, channels, area) == kRowRun) {
        // The second classify has refilled the shape, and its row and length counts do not depend
        // on which valid anchor was used.
        size = maxOf(size, kindBytes(kRowRun, *shape, g));
      }
    }
  }

  StatusCode status = StatusOk;
  // Comes before the narrowing casts below, which would otherwise cut the size to 32 bits.
  if (!size.fitsInt()) {
    status = StatusBadSize;
  } else if (mode == BuildMode::Size) {
    if (!pSize)
      status = StatusNullPointer;
    else
      *pSize = static_cast<int32_t>(size.value());
  } else if (!ppState || (mode == BuildMode::InPlace && !*ppState)) {
    status = StatusNullPointer;
  } else {
    MorphState* st = *ppState;
    // In place, st is the caller's block and its capacity is not known here; it must be at least
    // the size reported for this mask.
    if (mode == BuildMode::Allocate) {
      st = reinterpret_cast<MorphState*>(pxlsMalloc_8u(static_cast<int>(size.value())));
      if (!st) status = StatusNoMemory;
    }
    if (st) {
      fillState(st, kind, *shape, g, anchor, pMask, size.value());
      *ppState = st;
    }
  }
  // Reached on success and failure alike. The state holds its own copies by now, so nothing in it
  // refers to the scratch.
  pxlsFree(arrays);
  pxlsFree(shapeBlock);
  return status;
}

}  // namespace pxl::morph

using pxl::morph::BuildMode;
using pxl::morph::buildState;

namespace {

template <int Type, int Ch>
StatusCode getSize(int roiWidth, const uint8_t* pMask, RoiSize maskSize, int* pSize) {
  // The caller gives no anchor when asking for a size, so the centre stands in. It is inside any
  // valid mask: 5 gives 2, and 1 gives 0.
  return buildState(Type, Ch, roiWidth, pMask, maskSize,
                    {maskSize.width >> 1, maskSize.height >> 1}, nullptr, pSize, BuildMode::Size,
                    false);
}
template <int Type, int Ch>
StatusCode init(int roiWidth, const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor,
                MorphState* pState) {
  // Passes the address of the local parameter, so the pointer written back by buildState does not
  // reach the caller, who already has it.
  return buildState(Type, Ch, roiWidth, pMask, maskSize, anchor, &pState, nullptr,
                    BuildMode::InPlace, false);
}
template <int Type, int Ch>
StatusCode initAlloc(int roiWidth, const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor,
                     MorphState** ppState) {
  return buildState(Type, Ch, roiWidth, pMask, maskSize, anchor, ppState, nullptr,
                    BuildMode::Allocate, false);
}

constexpr int k8u = ElementType8u, k32f = ElementType32f;

}  // namespace

#define PXL_MORPH_GET_SIZE(NAME, TYPE, CH)                                            \
  StatusCode NAME(int roiWidth, const uint8_t* pMask, RoiSize maskSize, int* pSize) { \
    return getSize<TYPE, CH>(roiWidth, pMask, maskSize, pSize);                       \
  }
#define PXL_MORPH_INIT(NAME, TYPE, CH)                                                     \
  StatusCode NAME(int roiWidth, const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor, \
                  MorphState* pState) {                                                    \
    return init<TYPE, CH>(roiWidth, pMask, maskSize, anchor, pState);                      \
  }
#define PXL_MORPH_INIT_ALLOC(NAME, TYPE, CH)                                               \
  StatusCode NAME(int roiWidth, const uint8_t* pMask, RoiSize maskSize, ImagePoint anchor, \
                  MorphState** ppState) {                                                  \
    return initAlloc<TYPE, CH>(roiWidth, pMask, maskSize, anchor, ppState);                \
  }
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_8u_C1R, k8u, 1)
PXL_MORPH_INIT(pxliMorphologyInit_8u_C1R, k8u, 1)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_8u_C1R, k8u, 1)
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_8u_C3R, k8u, 3)
PXL_MORPH_INIT(pxliMorphologyInit_8u_C3R, k8u, 3)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_8u_C3R, k8u, 3)
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_8u_C4R, k8u, 4)
PXL_MORPH_INIT(pxliMorphologyInit_8u_C4R, k8u, 4)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_8u_C4R, k8u, 4)
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_32f_C1R, k32f, 1)
PXL_MORPH_INIT(pxliMorphologyInit_32f_C1R, k32f, 1)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_32f_C1R, k32f, 1)
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_32f_C3R, k32f, 3)
PXL_MORPH_INIT(pxliMorphologyInit_32f_C3R, k32f, 3)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_32f_C3R, k32f, 3)
PXL_MORPH_GET_SIZE(pxliMorphologyGetSize_32f_C4R, k32f, 4)
PXL_MORPH_INIT(pxliMorphologyInit_32f_C4R, k32f, 4)
PXL_MORPH_INIT_ALLOC(pxliMorphologyInitAlloc_32f_C4R, k32f, 4)
#undef PXL_MORPH_INIT_ALLOC
#undef PXL_MORPH_INIT
#undef PXL_MORPH_GET_SIZE

StatusCode pxliMorphologyFree(MorphState* pState) {
  if (!pState) return StatusNullPointer;
  // Descriptor, mask copy, tables and work area are parts of one block, so one call frees them
  // all. Only states from the allocating functions belong here; a block initialised in place is
  // its owner's to release.
  pxlsFree(pState);
  return StatusOk;
}
