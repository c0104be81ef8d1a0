#include "core/copy_with_border.h"

#include <cstring>

#include "core/checks.h"
#include "core/scratch.h"

namespace {

// Walks the mirror indices of one side outward from the edge: it starts next
// to the edge and turns back (by two, reversing) whenever it leaves 0..n-1.
class MirrorWalk {
 public:
  // fromStart: the top or left side (starting at 1), else bottom or right
  // (starting at n - 2).
  MirrorWalk(int n, bool fromStart)
      : n_(n), idx_(n == 1 ? 0 : (fromStart ? 1 : n - 2)), dir_(fromStart ? 1 : -1) {}
  int index() const { return idx_; }
  void next() {
    if (n_ == 1) return;
    idx_ += dir_;
    if (idx_ > n_ - 1 || idx_ < 0) {
      idx_ -= 2 * dir_;
      dir_ = -dir_;
    }
  }

 private:
  int n_, idx_, dir_;
};

template <class T>
T* allocate(int elements);
template <>
uint8_t* allocate<uint8_t>(int elements) { return pxlsMalloc_8u(elements); }
template <>
uint16_t* allocate<uint16_t>(int elements) { return pxlsMalloc_16u(elements); }
template <>
float* allocate<float>(int elements) { return pxlsMalloc_32f(elements); }

template <class T, int C>
T* copyWithMirror(const T* pSrc, int srcStep, RoiSize roi, int borderType, int left, int right,
                  int top, int bottom) {
  if (borderType != BorderMirror || left < 0 || right < 0 || top < 0 || bottom < 0) return nullptr;
  const int64_t W = static_cast<int64_t>(left) + roi.width + right;
  const int64_t H = static_cast<int64_t>(top) + roi.height + bottom;
  const int64_t elements = W * H * C;
  if (roi.width < 1 || roi.height < 1 || elements > INT32_MAX) return nullptr;
  T* img = allocate<T>(static_cast<int>(elements));
  if (!img) return nullptr;

  const size_t pitch = static_cast<size_t>(W) * C;
  const size_t rowBytes = static_cast<size_t>(roi.width) * C * sizeof(T);
  const auto row = [&](int64_t y) { return img + pitch * y; };
  const auto srcRow = [&](int i) { return pxl::rowAt(pSrc, srcStep, i); };
  const size_t inner = static_cast<size_t>(left) * C;

  MirrorWalk up(roi.height, true);
  for (int y = top - 1; y >= 0; --y, up.next()) std::memcpy(row(y) + inner, srcRow(up.index()), rowBytes);
  for (int i = 0; i < roi.height; ++i) std::memcpy(row(top + i) + inner, srcRow(i), rowBytes);
  MirrorWalk down(roi.height, false);
  for (int64_t y = top + roi.height; y < H; ++y, down.next())
    std::memcpy(row(y) + inner, srcRow(down.index()), rowBytes);

  // The side columns read only the columns of the copied region, so each row
  // can be completed on its own.
  for (int64_t y = 0; y < H; ++y) {
    T* r = row(y);
    MirrorWalk toLeft(roi.width, true);
    for (int x = left - 1; x >= 0; --x, toLeft.next())
      std::memcpy(r + static_cast<size_t>(x) * C, r + inner + static_cast<size_t>(toLeft.index()) * C,
                  C * sizeof(T));
    MirrorWalk toRight(roi.width, false);
    for (int64_t x = left + static_cast<int64_t>(roi.width); x < W; ++x, toRight.next())
      std::memcpy(r + static_cast<size_t>(x) * C, r + inner + static_cast<size_t>(toRight.index()) * C,
                  C * sizeof(T));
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
uint16_t* ownCopyWithBorder_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                    uint16_t, int left, int right, int top, int bottom) {
  return copyWithMirror<uint16_t, 1>(pSrc, srcStep, roiSize, borderType, left, right, top, bottom);
}
uint16_t* ownCopyWithBorder_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                    const uint16_t*, int left, int right, int top, int bottom) {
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
