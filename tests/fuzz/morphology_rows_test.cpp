// Rows of the morphology: min/max filters and peaks, flat, advanced and
// grey-scale morphology (states from their own constructors or in memory of
// their own size queries), and reconstruction.
#include "fuzz/fuzz_rows.h"

namespace pxlfuzz {
namespace {

// The scene's mask (a full 3 x 3 one where the scene's is refused) and an
// anchor inside it.
struct StateMask {
  // Must agree with values, which is read as size.width * size.height numbers: the fallback pairs
  // 3 x 3 with exactly 9 values, so changing one means changing the other. Each of the three
  // initializers tests the scene's flags itself and none reads another member, so the order of
  // these fields does not affect the result.
  RoiSize size;
  // Falls back to the top left cell when either the size or the anchor of the scene is refused. A
  // refused size discards the scene's anchor too, even a good one, because it was drawn for
  // another mask and may lie outside the 3 x 3 one; (0, 0) lies inside any mask that has a cell.
  // When only the anchor is refused, the scene's own size and values stay and just this field
  // changes.
  ImagePoint anchor;
  // Kept as double so that one mask can serve constructors with different element types: as()
  // turns the same numbers into bytes for flat morphology, or into 32-bit integers or floats for
  // the grey-scale one. It is a copy of its own, so nothing done here changes the scene that other
  // arguments of the call still read.
  std::vector<double> values;
  // Only reads the scene: it draws nothing from the call, so building a state here does not shift
  // the values that later arguments get from the same seed. It records no refusal either. A row
  // such as pxliDilateBorderReplicate_8u_C1R takes a state but no mask, so a bad mask in the scene
  // is no reason for that call to fail, and the fallback still gives it a usable state. The vector
  // needs round brackets: (9, 1.0) is nine ones, while braces would make two elements, 9 and 1.
  explicit StateMask(Call& c)
      : size(c.s.maskSizeBad ? RoiSize{3, 3} : c.s.maskSize),
        anchor(c.s.maskSizeBad || c.s.anchorPtBad ? ImagePoint{0, 0} : c.s.anchorPt),
        values(c.s.maskSizeBad ? std::vector<double>(9, 1.0) : c.s.maskValues) {}
  // Converts the mask to the element type a constructor expects and returns it as a plain array in
  // the order of values. Each call rewrites the one buffer, so a pointer from an earlier call must
  // not be used after the next, whether or not T is the same. The values have to fit T: the cast
  // drops the fraction, so 2.7 becomes 2 for an integer type, and a number outside that type's
  // range has no defined result.
  template <class T>
  const T* as() {
    // The size is in bytes: nine values take 9 bytes as uint8_t and 36 as a four-byte float. It
    // has to come before the loop, which writes through data() and would otherwise run past the
    // end, and before any pointer is taken, since growing the vector can move its storage. That
    // storage comes from the default allocator, so it is aligned for the ordinary arithmetic types
    // although the vector holds bytes.
    typed_.resize(values.size() * sizeof(T));
    // Goes element by element because source and target differ in width and representation;
    // copying the bytes of the doubles would not give valid T values. With the fallback mask every
    // element comes out as 1, whatever T is. An empty mask skips the loop, and the returned
    // pointer then has no element behind it.
    for (size_t i = 0; i < values.size(); ++i)
      reinterpret_cast<T*>(typed_.data())[i] = static_cast<T>(values[i]);
    // The memory still belongs to this object. Both makers below use the pointer inside a single
    // constructor call while their StateMask is alive, and it dangles once they return. A state
    // that kept this pointer instead of the mask's contents would therefore read freed memory when
    // a later call uses it.
    return reinterpret_cast<const T*>(typed_.data());
  }
  // Raw bytes rather than a vector of T, because T is known only at each as() call and not to the
  // struct. It stays empty until the first such call, and it must live as long as the pointer that
  // as() handed out, which is why it is a member and not a local of that method.
  std::vector<uint8_t> typed_;
};

// Builds a state for the flat dilate and erode rows. The constructor is a template argument, not a
// parameter, so each data type and channel count gives a separate function that the StateOf
// aliases below can name together with the matching free function. Of the region only the width is
// passed on: 64 x 48 and 64 x 10 lead to the same constructor call. The caller owns the result and
// has to handle nullptr, which means that no state was made.
template <auto InitAlloc>
MorphState* makeFlat(Call& c, RoiSize roi) {
  // A named local rather than a temporary inside one argument, since the values, size and anchor
  // must all come from the same mask and the converted values must last through the constructor
  // call.
  StateMask m(c);
  // Starts as null so that the constructor is handed a defined value to overwrite, not an
  // indeterminate pointer.
  MorphState* p = nullptr;
  // The mask is passed as bytes for the 32f constructors as well: a flat mask only selects pixels,
  // so its type does not follow the image's, just as the 32f init rows below take a u8 mask. The
  // status is compared before p is read, so p is seen after the constructor has filled it. Only
  // StatusOk passes; a positive status gives nullptr here, although the success count in
  // fuzz_test.cpp accepts any status from 0 up.
  return InitAlloc(roi.width, m.as<uint8_t>(), m.size, m.anchor, &p) == StatusOk ? p : nullptr;
}

// The counterpart of makeFlat for constructors that take the state pointer first and the whole
// region, shared by the advanced and the grey-scale states through S. The mask's element type is
// read from the constructor's own signature: argument 2, counting from 0, is the mask pointer, so
// const uint8_t* gives uint8_t. The pointer has to be stripped before the const, because the const
// belongs to the pointee and remove_const would leave the pointer type unchanged. A constructor
// with another argument order needs its own maker.
template <class S, auto InitAlloc>
S* makeAdv(Call& c, RoiSize roi) {
  using Value = std::remove_const_t<std::remove_pointer_t<ArgOf<InitAlloc, 2>>>;
  // The fallback mask of ones means different things by state: for the advanced states it selects
  // all nine cells, while for the grey-scale ones the ones are the heights of the structuring
  // element.
  StateMask m(c);
  // Typed as S so that its address matches the constructor's first parameter; an S that does not
  // belong to InitAlloc fails to compile instead of mixing up two kinds of state.
  S* p = nullptr;
  // Value makes as() fill the buffer in the width the constructor reads: the nine fallback values
  // take 9 bytes for an advanced state but 36 for a grey-scale one, whose masks are 32-bit
  // integers or floats. Ownership passes to the caller, and the free function has to be the one
  // its alias names: the advanced states share pxliMorphAdvFree, while the 8u and 32f grey-scale
  // states each have their own.
  return InitAlloc(&p, roi, m.as<Value>(), m.size, m.anchor) == StatusOk ? p : nullptr;
}

using Flat8u1 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_8u_C1R>, pxliMorphologyFree>;
using Flat8u3 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_8u_C3R>, pxliMorphologyFree>;
using Flat8u4 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_8u_C4R>, pxliMorphologyFree>;
using Flat32f1 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_32f_C1R>, pxliMorphologyFree>;
using Flat32f3 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_32f_C3R>, pxliMorphologyFree>;
using Flat32f4 = StateOf<MorphState, makeFlat<pxliMorphologyInitAlloc_32f_C4R>, pxliMorphologyFree>;
using Adv8u1 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_8u_C1R>, pxliMorphAdvFree>;
using Adv8u3 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_8u_C3R>, pxliMorphAdvFree>;
using Adv8u4 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_8u_C4R>, pxliMorphAdvFree>;
using Adv32f1 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_32f_C1R>, pxliMorphAdvFree>;
using Adv32f3 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_32f_C3R>, pxliMorphAdvFree>;
using Adv32f4 =
    StateOf<MorphAdvState, makeAdv<MorphAdvState, pxliMorphAdvInitAlloc_32f_C4R>, pxliMorphAdvFree>;
using Gray8u = StateOf<MorphGrayState, makeAdv<MorphGrayState, pxliMorphGrayInitAlloc_8u_C1R>,
                       pxliMorphGrayFree_8u_C1R>;
using Gray32f = StateOf<MorphGrayState, makeAdv<MorphGrayState, pxliMorphGrayInitAlloc_32f_C1R>,
                        pxliMorphGrayFree_32f_C1R>;

// clang-format off
const Row kMorphologyRows[] = {
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_8u_C1R, In<u8>, Out<u8>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_8u_C1R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_8u_C3R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_8u_C4R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_32f_C1R, In<f32>, Out<f32>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_32f_C1R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_32f_C3R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxBorderReplicate_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMaxGetBufferSize_32f_C4R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_8u_C1R, In<u8>, Out<u8>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_8u_C1R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_8u_C3R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_8u_C4R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_32f_C1R, In<f32>, Out<f32>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_32f_C1R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_32f_C3R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMinBorderReplicate_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, MaskSize, AnchorPt, Buf<pxliFilterMinGetBufferSize_32f_C4R, QueryBy::WidthMask>),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_8u_C1R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_8u_C3R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_8u_C4R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_32f_C1R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_32f_C3R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMaxGetBufferSize_32f_C4R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_8u_C1R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_8u_C3R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_8u_C4R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_32f_C1R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_32f_C3R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFilterMinGetBufferSize_32f_C4R, QueryWidth, QueryMaskSize, SizeOut),
    PXLFUZZ_ROW(pxliFindPeaks3x3_32f_C1R, In<f32>, Roi, Val<f32>, ArrOut<ImagePoint, Extent::Count>, Count, LineCountOut, Norm, PeakBorder, Buf<pxliFindPeaks3x3GetBufferSize_32f_C1R, QueryBy::Width>),
    PXLFUZZ_ROW(pxliFindPeaks3x3_32s_C1R, In<s32>, Roi, Val<int>, ArrOut<ImagePoint, Extent::Count>, Count, LineCountOut, Norm, PeakBorder, Buf<pxliFindPeaks3x3GetBufferSize_32s_C1R, QueryBy::Width>),
    PXLFUZZ_ROW(pxliFindPeaks3x3GetBufferSize_32f_C1R, QueryWidth, SizeOut),
    PXLFUZZ_ROW(pxliFindPeaks3x3GetBufferSize_32s_C1R, QueryWidth, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_8u_C1R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_8u_C3R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_8u_C4R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_32f_C1R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_32f_C3R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyGetSize_32f_C4R, QueryWidth, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphologyInit_8u_C1R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_8u_C1R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInit_8u_C3R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_8u_C3R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInit_8u_C4R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_8u_C4R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInit_32f_C1R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_32f_C1R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInit_32f_C3R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_32f_C3R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInit_32f_C4R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, StateMem<MorphState, pxliMorphologyGetSize_32f_C4R, QueryBy::FlatMask>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_8u_C1R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat8u1>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_8u_C3R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat8u3>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_8u_C4R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat8u4>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_32f_C1R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat32f1>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_32f_C3R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat32f3>),
    PXLFUZZ_ROW(pxliMorphologyInitAlloc_32f_C4R, Width, Arr<u8, Extent::Mask>, MaskSize, AnchorPt, NewState<Flat32f4>),
    PXLFUZZ_ROW(pxliMorphologyFree, StateToFree<Flat8u1>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Flat8u1, Flat8u3>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Flat8u3, Flat8u4>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Flat8u4, Flat8u1>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Flat32f1, Flat32f3>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Flat32f3, Flat32f4>),
    PXLFUZZ_ROW(pxliDilateBorderReplicate_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Flat32f4, Flat32f1>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Flat8u1, Flat8u3>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Flat8u3, Flat8u4>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Flat8u4, Flat8u1>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Flat32f1, Flat32f3>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Flat32f3, Flat32f4>),
    PXLFUZZ_ROW(pxliErodeBorderReplicate_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Flat32f4, Flat32f1>),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_8u_C1R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_8u_C3R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_8u_C4R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_32f_C1R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_32f_C3R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvGetSize_32f_C4R, QueryRoi, Arr<u8, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphAdvInit_8u_C1R, StateMem<MorphAdvState, pxliMorphAdvGetSize_8u_C1R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInit_8u_C3R, StateMem<MorphAdvState, pxliMorphAdvGetSize_8u_C3R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInit_8u_C4R, StateMem<MorphAdvState, pxliMorphAdvGetSize_8u_C4R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInit_32f_C1R, StateMem<MorphAdvState, pxliMorphAdvGetSize_32f_C1R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInit_32f_C3R, StateMem<MorphAdvState, pxliMorphAdvGetSize_32f_C3R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInit_32f_C4R, StateMem<MorphAdvState, pxliMorphAdvGetSize_32f_C4R, QueryBy::RoiMask>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_8u_C1R, NewState<Adv8u1>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_8u_C3R, NewState<Adv8u3>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_8u_C4R, NewState<Adv8u4>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_32f_C1R, NewState<Adv32f1>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_32f_C3R, NewState<Adv32f3>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvInitAlloc_32f_C4R, NewState<Adv32f4>, Roi, Arr<u8, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphAdvFree, StateToFree<Adv8u1>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Adv8u1, Adv8u3>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Adv8u3, Adv8u4>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Adv8u4, Adv8u1>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Adv32f1, Adv32f3>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Adv32f3, Adv32f4>),
    PXLFUZZ_ROW(pxliMorphOpenBorder_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Adv32f4, Adv32f1>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Adv8u1, Adv8u3>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Adv8u3, Adv8u4>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Adv8u4, Adv8u1>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Adv32f1, Adv32f3>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Adv32f3, Adv32f4>),
    PXLFUZZ_ROW(pxliMorphCloseBorder_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Adv32f4, Adv32f1>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Adv8u1, Adv8u3>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Adv8u3, Adv8u4>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Adv8u4, Adv8u1>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Adv32f1, Adv32f3>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Adv32f3, Adv32f4>),
    PXLFUZZ_ROW(pxliMorphTophatBorder_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Adv32f4, Adv32f1>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Adv8u1, Adv8u3>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Adv8u3, Adv8u4>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Adv8u4, Adv8u1>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Adv32f1, Adv32f3>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Adv32f3, Adv32f4>),
    PXLFUZZ_ROW(pxliMorphBlackhatBorder_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Adv32f4, Adv32f1>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Adv8u1, Adv8u3>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_8u_C3R, In<u8, 3>, Out<u8, 3>, Roi, ReplicateBorder, State<Adv8u3, Adv8u4>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_8u_C4R, In<u8, 4>, Out<u8, 4>, Roi, ReplicateBorder, State<Adv8u4, Adv8u1>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Adv32f1, Adv32f3>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_32f_C3R, In<f32, 3>, Out<f32, 3>, Roi, ReplicateBorder, State<Adv32f3, Adv32f4>),
    PXLFUZZ_ROW(pxliMorphGradientBorder_32f_C4R, In<f32, 4>, Out<f32, 4>, Roi, ReplicateBorder, State<Adv32f4, Adv32f1>),
    PXLFUZZ_ROW(pxliMorphGrayGetSize_8u_C1R, QueryRoi, Arr<s32, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphGrayGetSize_32f_C1R, QueryRoi, Arr<f32, Extent::Mask>, MaskSize, SizeOut),
    PXLFUZZ_ROW(pxliMorphGrayInit_8u_C1R, StateMem<MorphGrayState, pxliMorphGrayGetSize_8u_C1R, QueryBy::RoiMask>, Roi, Arr<s32, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphGrayInit_32f_C1R, StateMem<MorphGrayState, pxliMorphGrayGetSize_32f_C1R, QueryBy::RoiMask>, Roi, Arr<f32, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphGrayInitAlloc_8u_C1R, NewState<Gray8u>, Roi, Arr<s32, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphGrayInitAlloc_32f_C1R, NewState<Gray32f>, Roi, Arr<f32, Extent::Mask>, MaskSize, AnchorPt),
    PXLFUZZ_ROW(pxliMorphGrayFree_8u_C1R, StateToFree<Gray8u>),
    PXLFUZZ_ROW(pxliMorphGrayFree_32f_C1R, StateToFree<Gray32f>),
    PXLFUZZ_ROW(pxliGrayErodeBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Gray8u, Gray32f>),
    PXLFUZZ_ROW(pxliGrayErodeBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Gray32f, Gray8u>),
    PXLFUZZ_ROW(pxliGrayDilateBorder_8u_C1R, In<u8>, Out<u8>, Roi, ReplicateBorder, State<Gray8u, Gray32f>),
    PXLFUZZ_ROW(pxliGrayDilateBorder_32f_C1R, In<f32>, Out<f32>, Roi, ReplicateBorder, State<Gray32f, Gray8u>),
    PXLFUZZ_ROW(pxliMorphReconstructDilate_8u_C1IR, In<u8>, InOut<u8>, Roi, Buf<pxliMorphReconstructGetBufferSize_8u_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructDilate_16u_C1IR, In<u16>, InOut<u16>, Roi, Buf<pxliMorphReconstructGetBufferSize_16u_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructDilate_32f_C1IR, In<f32>, InOut<f32>, Roi, Buf<pxliMorphReconstructGetBufferSize_32f_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructDilate_64f_C1IR, In<f64>, InOut<f64>, Roi, Buf<pxliMorphReconstructGetBufferSize_64f_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructErode_8u_C1IR, In<u8>, InOut<u8>, Roi, Buf<pxliMorphReconstructGetBufferSize_8u_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructErode_16u_C1IR, In<u16>, InOut<u16>, Roi, Buf<pxliMorphReconstructGetBufferSize_16u_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructErode_32f_C1IR, In<f32>, InOut<f32>, Roi, Buf<pxliMorphReconstructGetBufferSize_32f_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructErode_64f_C1IR, In<f64>, InOut<f64>, Roi, Buf<pxliMorphReconstructGetBufferSize_64f_C1>, Norm),
    PXLFUZZ_ROW(pxliMorphReconstructGetBufferSize_8u_C1, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliMorphReconstructGetBufferSize_16u_C1, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliMorphReconstructGetBufferSize_32f_C1, QueryRoi, SizeOut),
    PXLFUZZ_ROW(pxliMorphReconstructGetBufferSize_64f_C1, QueryRoi, SizeOut),
};
// clang-format on

PXLFUZZ_AREA(Morphology, kMorphologyRows);

}  // namespace
}  // namespace pxlfuzz
