// The flat-morphology state: a structuring mask studied once, sorted into one
// of four kinds, and kept together with the work buffer of its run-time path
// in one self-contained block. Every pointer in a state points into the same
// block, so a state is used where it was built and never moved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pxl_internal.h"
#include "core/size_math.h"

namespace pxl::morph {

// How a mask is run.
enum MorphKind : int32_t {
  kArbitrary = 0,  // select-table kernels over the whole mask rectangle
  kRectangle = 1,  // the rectangular min/max filter over the members' block
  kRowRun = 2,     // one row extremum per distinct run length, combined over rows
  kEmpty = 3,      // no member: a copy
};

// The descriptor the classification extracts. Rectangle: only the first four
// numbers are kept (the anchor may lie outside the block). Row-run: all, the
// four arrays following the descriptor in the same block.
struct MorphShape {
  int32_t maskW, maskH;      // bounding block of the members
  int32_t anchorX, anchorY;  // relative to that block
  int32_t nrows;             // non-empty rows (at least 2)
  int32_t nlens;             // distinct run lengths
  int32_t* rowIndex;         // nrows: row of each non-empty row, from the first
  int32_t* lenIndex;         // nrows: position of its run length in lens
  int32_t* lens;             // nlens: the run lengths, strictly descending
  int32_t* anchorOffset;     // nlens: anchor column - run start for each length
};

// Bytes the state keeps in front of its parts for its own fields.
constexpr int kFieldBytes = 96;
// Bytes reserved for a rectangle's four numbers and for a row-run descriptor.
constexpr int kRectShapeBytes = 32;
constexpr int kRowRunShapeBytes = 64;

}  // namespace pxl::morph

// The state's fields; the parts of the block follow them. The block must be
// 8-byte aligned (the library's allocations are).
struct MorphState {
  uint8_t* pMaskCopy;     // the mask as built (all zero for the empty kind)
  uint8_t* pErodeTable;   // arbitrary: 16 bytes per mask element; else null
  uint8_t* pDilateTable;  // arbitrary: 16 bytes per mask element; else null
  uint8_t* pWork;         // work buffer of the run-time path; null when empty
  void* pShape;           // rectangle, row-run: the descriptor; empty: the mask copy
  int32_t maskW, maskH;   // rectangle, row-run: the block; else the mask as passed
  int32_t anchorX, anchorY;
  int32_t rightExtent, bottomExtent;  // arbitrary: mask columns / rows after the anchor
  int32_t rowPitch;                   // arbitrary: bytes between bordered rows
  int32_t stateSize;                  // bytes of the block as built
  int32_t elementType;                // ElementType8u or ElementType32f
  int32_t channels;                   // 1, 3 or 4
  int32_t maxRoiWidth;                // widest ROI the work buffer serves
  int32_t kind;                       // MorphKind
  int32_t rectRings;                  // rectangle: thread rings the work buffer holds
  int32_t reserved;
};
static_assert(sizeof(MorphState) == pxl::morph::kFieldBytes, "state fields");

namespace pxl::morph {

// What the builder does with the state.
enum class BuildMode { Size, InPlace, Allocate };

// The one builder behind every state entry point, checks in order: null mask
// -8; roiWidth or a mask side below 1 -6; anchor outside the mask -34; a
// state that cannot fit in 2^31 - 1 bytes -6; classification scratch not
// obtained -9; then by mode: Size writes *pSize (null: -8); InPlace builds at
// *ppState (null: -8); Allocate allocates the block (ppState null: -8, no
// block: -9, *ppState untouched) and builds in it.
//
// The size query without the force flag returns a size that serves every
// anchor: where the kind depends on the anchor (neither a rectangle nor
// empty), the larger of the arbitrary size and, when some anchor makes the
// mask row-run, the row-run size. With the force flag every mask that is
// neither a rectangle nor empty is run as arbitrary, whose size does not
// depend on the anchor.
StatusCode buildState(int elementType, int channels, int roiWidth, const uint8_t* pMask,
                      RoiSize maskSize, ImagePoint anchor, MorphState** ppState, int32_t* pSize,
                      BuildMode mode, bool forceArbitrary);

// The check every operation makes of the state it is given: -5 unless it was
// built for this element type and channel count.
inline bool stateFits(const MorphState* s, int elementType, int channels) {
  return s->elementType == elementType && s->channels == channels;
}

// The row-run work buffer for a ROI width, a block height and nlens lengths.
Bytes rowRunWorkBytes(int roiWidth, int maskH, int nlens, int channels, int elemSize);

}  // namespace pxl::morph
