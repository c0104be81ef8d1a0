// Haar stages: building one from the caller's flat description (upright or
// turned by 45 degrees), turning chosen classifiers later, the window size a
// stage needs, and its release.
#include "core/pxl_internal.h"
#include "core/size_math.h"

#include <algorithm>
#include <cstdint>

#include "core/scratch.h"
#include "detection/haar/haar_state.h"

namespace {

using namespace pxl::haar;

// The caller's description of one stage.
template <class T>
struct Description {
  // Rectangles and weights are parallel arrays holding the classifiers' entries back to back. With
  // counts {2, 3}, classifier 1 owns entries 2 to 4.
  const ImageRect* rects;
  const T* weights;
  // From here on the arrays hold one entry per classifier, `length` in all.
  const T* thresholds;
  const T* val1;
  const T* val2;
  const int* counts;
  int length;
};

// A Hanging rectangle is turned about its top left corner (x, y), which becomes its highest point.
// A Standing one is turned about its bottom left corner (x, y + h), which becomes its lowest.
enum class Kind { Upright, Hanging, Standing };

// Corners of a rectangle in 64 bits, so that a description whose corners
// leave the 32-bit range is recognised rather than wrapped.
struct Corners64 {
  int64_t x[4], y[4];  // br, bl, tr, tl
};

// When turned, a step along the width or height moves both coordinates by the same amount. Hanging
// x=4, y=0, w=3, h=2 gives tl (4,0), tr (7,3), bl (2,2) and br (5,5).
Corners64 cornersOf(const ImageRect& r, Kind kind) {
  const int64_t x = r.x, y = r.y, w = r.width, h = r.height;
  switch (kind) {
    case Kind::Upright: return {{x + w, x, x + w, x}, {y + h, y + h, y, y}};
    case Kind::Hanging: return {{x + w - h, x - h, x + w, x}, {y + w + h, y + h, y + w, y}};
    case Kind::Standing: break;
  }
  return {{x, x - h, x + w, x + w - h}, {y + h, y, y + h - w, y - w}};
}

// The integral images are read one element right of and below the window
// for turned classifiers, so a turned corner may lie at -1 but not further
// out; no corner may leave the 32-bit range.
bool cornersFit(const Corners64& c, Kind kind) {
  const int64_t lowest = kind == Kind::Upright ? 0 : -1;
  for (int i = 0; i < 4; ++i)
    if (c.x[i] < lowest || c.y[i] < lowest || c.x[i] > INT32_MAX || c.y[i] > INT32_MAX)
      return false;
  return true;
}

bool rectValid(const ImageRect& r, Kind kind) {
  if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1) return false;
  // The left corner of a hanging rectangle lies at x - height, so x=2 admits height 3 (corner at
  // -1) but not 4. The sum is taken in 64 bits because x + 1 could overflow.
  if (kind == Kind::Hanging && r.height > static_cast<int64_t>(r.x) + 1) return false;
  return cornersFit(cornersOf(r, kind), kind);
}

// Narrows the corners without checking them, so the result is usable only if `cornersFit` accepted
// them. `Builder` also converts rejected ones, but `build` then discards the whole stage.
template <class T>
Feature<T> featureOf(const Corners64& c, T weight) {
  auto pt = [&](int i) {
    return ImagePoint{static_cast<int32_t>(c.x[i]), static_cast<int32_t>(c.y[i])};
  };
  return {pt(0), pt(1), pt(2), pt(3), weight};
}

// Bytes of a stage of n classifiers and r rectangles, or -1 beyond one block.
template <class T>
int64_t stageBytes(int64_t n, int64_t r) {
  // One allocation holds the header, then the classifiers, then the rectangle records. Its size
  // must fit an int because the allocator is called with one.
  const pxl::Bytes bytes = pxl::Bytes(sizeof(Stage<T>)) + pxl::Bytes(n) * sizeof(Classifier<T>) +
                           pxl::Bytes(r) * sizeof(Feature<T>);
  return bytes.fitsInt() ? bytes.value() : -1;
}

// Writes classifiers into a new stage, in the order the passes choose, with
// cursors into the caller's rectangles and weights.
template <class T>
class Builder {
 public:
  // `stage->pClassifiers` must already be set, since both write cursors derive from it. The
  // description is kept by reference and must outlive the builder.
  Builder(Stage<T>* stage, const Description<T>& d, Kind kind)
      : d_(d),
        kind_(kind),
        next_(stage->pClassifiers),
        feature_(reinterpret_cast<Feature<T>*>(stage->pClassifiers + d.length)) {}

  // Places, in the caller's order, every classifier whose count `accept`
  // admits; the others only move the cursors on.
  template <class Accept>
  void pass(Accept accept) {
    // Index of classifier i's first rectangle in the caller's arrays. It advances for skipped
    // classifiers too: with counts {3, 2}, the pass for pairs skips the first and reads entries 3
    // and 4.
    int64_t first = 0;
    for (int i = 0; i < d_.length; ++i) {
      const int n = d_.counts[i];
      if (accept(n)) place(i, first);
      first += n;
    }
  }

  // The count runs on across passes, so reading it after each one gives the end of that group.
  int placed() const { return placed_; }
  int32_t rectsWritten() const { return rects_; }
  bool allValid() const { return valid_; }

 private:
  // The caller's index is stored above the low eight bits of the tilt word, so upright classifier
  // 5 gets 5 * 256 = 1280. `tilt` needs it to find a classifier after the passes have reordered
  // them.
  void place(int i, int64_t first) {
    const int n = d_.counts[i];
    *next_++ = Classifier<T>{n,
                             feature_,
                             d_.thresholds[i],
                             d_.val1[i],
                             d_.val2[i],
                             static_cast<int32_t>((static_cast<uint32_t>(i) << 8) |
                                                  (kind_ == Kind::Upright ? 0 : kTiltedFlag))};
    for (int k = 0; k < n; ++k) {
      const ImageRect& r = d_.rects[first + k];
      // Once false this stays false, while writing continues, so the outcome must be read after
      // the last pass.
      valid_ = valid_ && rectValid(r, kind_);
      *feature_++ = featureOf(cornersOf(r, kind_), d_.weights[first + k]);
    }
    rects_ += n;
    ++placed_;
  }

  const Description<T>& d_;
  Kind kind_;
  Classifier<T>* next_;
  Feature<T>* feature_;
  int placed_ = 0;
  int32_t rects_ = 0;
  bool valid_ = true;
};

template <class T>
StatusCode build(HaarClassifierState** ppState, const Description<T>& d, bool tilted) {
  if (!ppState || !d.rects || !d.weights || !d.thresholds || !d.val1 || !d.val2 || !d.counts)
    return StatusNullPointer;
  // A length of 0 is accepted and yields a stage without classifiers.
  if (d.length < 0) return StatusBadSize;
  int64_t rects = 0;
  for (int i = 0; i < d.length; ++i) {
    if (d.counts[i] < 1) return StatusBadSize;
    rects += d.counts[i];
  }
  const int64_t bytes = stageBytes<T>(d.length, rects);
  if (bytes < 0) return StatusBadSize;
  const Kind kind = tilted ? Kind::Hanging : Kind::Upright;
  // The upright float form refuses a bad rectangle before it allocates.
  if (!tilted && formOf<T>() == Form::Float)
    for (int64_t k = 0; k < rects; ++k)
      if (!rectValid(d.rects[k], kind)) return StatusBadArgument;

  auto* stage = reinterpret_cast<Stage<T>*>(pxlsMalloc_8u(static_cast<int>(bytes)));
  if (!stage) return StatusNoMemory;
  stage->nClassifiers = d.length;
  stage->nRects = static_cast<int32_t>(rects);
  // Must precede the builder, which starts writing at this address.
  stage->pClassifiers = reinterpret_cast<Classifier<T>*>(stage + 1);
  stage->flags = tilted ? kTiltedFlag : 0;
  stage->form = formOf<T>();

  Builder<T> b(stage, d, kind);
  // Turned stages keep the caller's order. Zero group bounds leave the range of three-rectangle
  // classifiers empty.
  if (tilted) {
    b.pass([](int) { return true; });
    stage->nTwoRect = stage->nTwoThreeRect = 0;
  } else {
    // Groups classifiers by rectangle count: pairs, triples, then the rest. Counts {3, 2, 4, 2}
    // are stored as caller indices 1, 3, 0, 2 with bounds 2 and 3. `floatStageSum` relies on these
    // bounds to pick its reordered sum.
    b.pass([](int n) { return n == 2; });
    stage->nTwoRect = b.placed();
    b.pass([](int n) { return n == 3; });
    stage->nTwoThreeRect = b.placed();
    if (b.placed() < d.length) b.pass([](int n) { return n != 2 && n != 3; });
  }
  // This failure sets the caller's pointer to null, whereas the earlier error returns leave it
  // untouched.
  if (!b.allValid()) {
    pxlsFree(stage);
    *ppState = nullptr;
    return StatusBadArgument;
  }
  // The plain apply forms size their corner table by this count.
  stage->nRectsStored = b.rectsWritten();
  *ppState = reinterpret_cast<HaarClassifierState*>(stage);
  return StatusOk;
}

template <class T>
StatusCode tilt(const uint8_t* pMask, int flag, HaarClassifierState* pState) {
  if (!pState || !pMask) return StatusNullPointer;
  Stage<T>* s = stageOf<T>(pState);
  // A stage can be turned only once, because the upright rectangles cannot be recovered by
  // `rectOf` from turned corners.
  if (!s || (s->flags & kTiltedFlag)) return StatusBadArgument;
  if (s->nClassifiers < 1) return StatusOk;
  const Kind kind = flag ? Kind::Hanging : Kind::Standing;

  // The classifier record each caller index names (the first in stored
  // order), or null.
  auto find = [s](int i) -> Classifier<T>* {
    for (int c = 0; c < s->nClassifiers; ++c)
      if ((s->pClassifiers[c].tiltWord >> 8) == i) return &s->pClassifiers[c];
    return nullptr;
  };
  // Inverts the upright case of `cornersOf`: tl is the origin and br - tl the size.
  auto rectOf = [](const Feature<T>& f) {
    return ImageRect{f.tl.x, f.tl.y, f.br.x - f.tl.x, f.br.y - f.tl.y};
  };
  // Every turned corner is checked first, so a refused call changes nothing.
  for (int i = 0; i < s->nClassifiers; ++i) {
    // The mask has one byte per classifier in the caller's order, not the stored order.
    if (!pMask[i]) continue;
    const Classifier<T>* c = find(i);
    if (!c) continue;
    for (int k = 0; k < c->nRects; ++k)
      if (!cornersFit(cornersOf(rectOf(c->pFeatures[k]), kind), kind)) return StatusBadArgument;
  }
  // A mask of zeros leaves the stage unmarked, so it can still be turned later.
  bool any = false;
  for (int i = 0; i < s->nClassifiers; ++i) {
    if (!pMask[i]) continue;
    any = true;
    Classifier<T>* c = find(i);
    if (!c) continue;
    // This drops the stored index. With the flag below bit 8 the word then reads as index 0, which
    // the ascending loop has already looked up.
    c->tiltWord = kTiltedFlag;
    for (int k = 0; k < c->nRects; ++k) {
      Feature<T>& f = c->pFeatures[k];
      // The new record is complete before the old corners are overwritten.
      f = featureOf(cornersOf(rectOf(f), kind), f.weight);
    }
  }
  if (any) s->flags |= kTiltedFlag;
  return StatusOk;
}

template <class T>
StatusCode windowSize(HaarClassifierState* pState, RoiSize* pSize) {
  if (!pState || !pSize) return StatusNullPointer;
  const Stage<T>* s = stageOf<T>(pState);
  if (!s) return StatusBadArgument;
  int32_t w = 0, h = 0;
  for (int c = 0; c < s->nClassifiers; ++c) {
    const Classifier<T>& cl = s->pClassifiers[c];
    for (int k = 0; k < cl.nRects; ++k) {
      // In all three kinds tr is the rightmost corner and br the lowest, so these two suffice. The
      // hanging example at `cornersOf` needs 7 by 5; an empty stage gives 0 by 0.
      w = std::max(w, cl.pFeatures[k].tr.x);
      h = std::max(h, cl.pFeatures[k].br.y);
    }
  }
  *pSize = RoiSize{w, h};
  return StatusOk;
}

StatusCode release(HaarClassifierState* pState) {
  if (!pState) return StatusNullPointer;
  // Classifiers and rectangles share the stage's block, so one call frees everything.
  pxlsFree(pState);
  return StatusOk;
}

}  // namespace

StatusCode pxliHaarClassifierInitAlloc_32f(HaarClassifierState** ppState, const ImageRect* pFeature,
                                           const float* pWeight, const float* pThreshold,
                                           const float* pVal1, const float* pVal2, const int* pNum,
                                           int length) {
  return build<float>(ppState, {pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length}, false);
}

// Unlike the upright float form, this one finds a bad rectangle only while writing the stage.
StatusCode pxliHaarClassifierInitAlloc_32s(HaarClassifierState** ppState, const ImageRect* pFeature,
                                           const int32_t* pWeight, const int32_t* pThreshold,
                                           const int32_t* pVal1, const int32_t* pVal2,
                                           const int* pNum, int length) {
  return build<int32_t>(ppState, {pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length},
                        false);
}

StatusCode pxliTiltedHaarClassifierInitAlloc_32f(HaarClassifierState** ppState,
                                                 const ImageRect* pFeature, const float* pWeight,
                                                 const float* pThreshold, const float* pVal1,
                                                 const float* pVal2, const int* pNum, int length) {
  return build<float>(ppState, {pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length}, true);
}

StatusCode pxliTiltedHaarClassifierInitAlloc_32s(HaarClassifierState** ppState,
                                                 const ImageRect* pFeature, const int32_t* pWeight,
                                                 const int32_t* pThreshold, const int32_t* pVal1,
                                                 const int32_t* pVal2, const int* pNum,
                                                 int length) {
  return build<int32_t>(ppState, {pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length}, true);
}

// A nonzero flag turns the chosen classifiers as Hanging, zero as Standing.
StatusCode pxliTiltHaarFeatures_32f(const uint8_t* pMask, int flag, HaarClassifierState* pState) {
  return tilt<float>(pMask, flag, pState);
}

StatusCode pxliTiltHaarFeatures_32s(const uint8_t* pMask, int flag, HaarClassifierState* pState) {
  return tilt<int32_t>(pMask, flag, pState);
}

StatusCode pxliGetHaarClassifierSize_32f(HaarClassifierState* pState, RoiSize* pSize) {
  return windowSize<float>(pState, pSize);
}

StatusCode pxliGetHaarClassifierSize_32s(HaarClassifierState* pState, RoiSize* pSize) {
  return windowSize<int32_t>(pState, pSize);
}

StatusCode pxliHaarClassifierFree_32f(HaarClassifierState* pState) { return release(pState); }

StatusCode pxliHaarClassifierFree_32s(HaarClassifierState* pState) { return release(pState); }
