/*
 * Builds the enlarged copy in two passes over one newly allocated block. The six typed entry
 * points forward to a single template, which checks its arguments, allocates, and copies source
 * rows into the middle columns of every output row. It then fills the left and right columns from
 * the block itself. The second pass relies on the first, since it reads only columns the first has
 * written.
 */
#include "core/copy_with_border.h"

#include <cstring>

#include "core/border_index.h"
#include "core/checks.h"
#include "core/scratch.h"

namespace {

// The primary template has no body, so using an element type without a specialization below fails
// to build. The argument counts elements, not bytes.
template <class T>
T* allocate(int elements);
template <>
uint8_t* allocate<uint8_t>(int elements) {
  return pxlsMalloc_8u(elements);
}
template <>
uint16_t* allocate<uint16_t>(int elements) {
  return pxlsMalloc_16u(elements);
}
template <>
float* allocate<float>(int elements) {
  return pxlsMalloc_32f(elements);
}

template <class T, int C>
T* copyWithMirror(const T* pSrc, int srcStep, RoiSize roi, int borderType, int left, int right,
                  int top, int bottom) {
  if (borderType != BorderMirror || left < 0 || right < 0 || top < 0 || bottom < 0) return nullptr;
  // Widened before adding, because three int terms can exceed 32 bits.
  const int64_t W = static_cast<int64_t>(left) + roi.width + right;
  const int64_t H = static_cast<int64_t>(top) + roi.height + bottom;
  const int64_t elements = W * H * C;
  // Mirroring needs at least one source pixel in each direction, and the element count must fit
  // the int that allocate takes.
  if (roi.width < 1 || roi.height < 1 || elements > INT32_MAX) return nullptr;
  T* img = allocate<T>(static_cast<int>(elements));
  if (!img) return nullptr;

  // The pitch counts elements, while srcStep counts bytes.
  const size_t pitch = static_cast<size_t>(W) * C;
  const size_t rowBytes = static_cast<size_t>(roi.width) * C * sizeof(T);
  const auto row = [&](int64_t y) { return img + pitch * y; };
  const auto srcRow = [&](int i) { return pxl::rowAt(pSrc, srcStep, i); };
  const size_t inner = static_cast<size_t>(left) * C;

  const auto mirror = [](int64_t i, int n) { return pxl::borderIndex(i, n, BorderMirror, 0); };
  // Border rows come straight from the source too: with top 2 and height 4, output rows 0, 1 and 2
  // read source rows 2, 1 and 0, and output row 6 reads source row 2.
  for (int64_t y = 0; y < H; ++y)
    std::memcpy(row(y) + inner, srcRow(static_cast<int>(mirror(y - top, roi.height))), rowBytes);

  // The side columns read only the columns of the copied region, so each row
  // can be completed on its own.
  for (int64_t y = 0; y < H; ++y) {
    T* r = row(y);
    // Copies one whole pixel. With left 2 and width 5, x = 0 mirrors to region column 2, which is
    // block column 4. The pixel read lies in the middle columns and the one written outside them,
    // so memcpy never sees an overlap.
    const auto side = [&](int64_t x) {
      std::memcpy(r + static_cast<size_t>(x) * C,
                  r + inner + static_cast<size_t>(mirror(x - left, roi.width)) * C, C * sizeof(T));
    };
    for (int64_t x = 0; x < left; ++x) side(x);
    for (int64_t x = left + static_cast<int64_t>(roi.width); x < W; ++x) side(x);
  }
  return img;
}

}  // namespace

uint8_t* ownCopyWithBorder_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                  uint8_t, int left, int right, int top, int bottom) {
  return copyWithMirror<uint8_t, 1>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
uint8_t* ownCopyWithBorder_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                  const uint8_t*, int left, int right, int top, int bottom) {
  return copyWithMirror<uint8_t, 3>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
uint16_t* ownCopyWithBorder_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                    int borderType, uint16_t, int left, int right, int top,
                                    int bottom) {
  return copyWithMirror<uint16_t, 1>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
uint16_t* ownCopyWithBorder_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                    int borderType, const uint16_t*, int left, int right, int top,
                                    int bottom) {
  return copyWithMirror<uint16_t, 3>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
float* ownCopyWithBorder_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                 float, int left, int right, int top, int bottom) {
  return copyWithMirror<float, 1>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
float* ownCopyWithBorder_32f_C3R(const float* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                 const float*, int left, int right, int top, int bottom) {
  return copyWithMirror<float, 3>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
