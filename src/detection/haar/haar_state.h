// The layout of a Haar stage: one block holding a header, the classifier
// records in stored order and then every rectangle's four corners. The
// constructors store two-rectangle classifiers first and three-rectangle ones
// next, so the evaluation can reach each group as a contiguous range.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

// Kept outside any namespace: the public header names this record.
struct HaarClassifierState;

namespace pxl::haar {

// Which element type a stage keeps its numbers in.
enum class Form : int32_t { Float = 13, Int = 32 };

template <class T>
struct Feature {
  ImagePoint br, bl, tr, tl;  // corners relative to the window origin
  T weight;
};

template <class T>
struct Classifier {
  int32_t nRects;
  Feature<T>* pFeatures;
  T threshold, val1, val2;
  int32_t tiltWord;  // caller's index << 8, bit 0 set when tilted
};

constexpr int32_t kTiltedFlag = 1;

template <class T>
struct Stage {
  int32_t nClassifiers;
  int32_t nRects;
  Classifier<T>* pClassifiers;
  int32_t flags;  // bit 0: the stage holds tilted classifiers
  int32_t nTwoRect;
  int32_t nTwoThreeRect;
  int32_t nRectsStored;
  Form form;
};

template <class T>
constexpr Form formOf() {
  return sizeof(T) == 4 && static_cast<T>(0.5) != 0 ? Form::Float : Form::Int;
}

// The stage behind a public state, or null when it was built for the other
// element type.
template <class T>
Stage<T>* stageOf(HaarClassifierState* state) {
  auto* s = reinterpret_cast<Stage<T>*>(state);
  return s->form == formOf<T>() ? s : nullptr;
}

}  // namespace pxl::haar
