// Memory with an inaccessible page right after its last byte (or right
// before its first): a stray read or write faults in the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pxltest {

class GuardedBuffer {
 public:
  enum class Tight { End, Start };
  // `bytes` usable bytes; with Tight::End the byte after the last is the
  // first of a guard page, with Tight::Start the byte before the first is the
  // last of one. Both ends always have a guard page beyond them.
  explicit GuardedBuffer(size_t bytes, Tight tight = Tight::End);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  GuardedBuffer(GuardedBuffer&& other) noexcept;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* map_ = nullptr;
  size_t mapBytes_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Where an image sits in its guarded buffer: against the guard page after its
// last byte or before its first (Tight), with `before` / `after` marked bytes
// between it and the buffer's ends, and, when mod16 >= 0, moved up by 0..15 of
// the `after` bytes so that its first byte has an address = mod16 (mod 16).
struct Place {
  Place(GuardedBuffer::Tight t = GuardedBuffer::Tight::End) : tight(t) {}  // NOLINT: implicit
  Place(GuardedBuffer::Tight t, size_t b, size_t a, int m = -1)
      : tight(t), before(b), after(a), mod16(m) {}
  GuardedBuffer::Tight tight;
  size_t before = 0, after = 0;
  int mod16 = -1;
};

// The one guarded image of the tests: an image of T (any step in bytes of at
// least one row, any byte address) in a guarded buffer. Every byte of the
// buffer outside the pixels, between rows and around the image, holds the
// marker, so a write outside the region is seen and a read past a tight end
// faults. The pixels may be misaligned: get/set/pixels copy bytes.
template <class T>
class GuardedImage {
 public:
  GuardedImage(int width, int height, int channels = 1, int step = 0, Place place = {})
      : width_(width),
        height_(height),
        channels_(channels),
        step_(step > 0 ? step : width * channels * static_cast<int>(sizeof(T))),
        buf_(place.before + bytesFor(width, height, channels, step_) + place.after, place.tight),
        base_(buf_.data() + place.before) {
    if (place.mod16 >= 0)
      base_ += (static_cast<uintptr_t>(place.mod16) - reinterpret_cast<uintptr_t>(base_)) & 15;
    std::memset(buf_.data(), kPad, buf_.size());
  }

  static size_t bytesFor(int width, int height, int channels, int step) {
    if (width < 1 || height < 1) return 1;
    return static_cast<size_t>(step) * (height - 1) +
           static_cast<size_t>(width) * channels * sizeof(T);
  }

  T* data() const { return reinterpret_cast<T*>(base_); }
  uint8_t* bytePtr() const { return base_; }
  // Bytes from the first pixel to the last one's end (0 for an empty image).
  size_t bytes() const {
    return width_ < 1 || height_ < 1 ? 0 : bytesFor(width_, height_, channels_, step_);
  }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  T* row(int y) const { return reinterpret_cast<T*>(base_ + static_cast<ptrdiff_t>(step_) * y); }
  T& at(int x, int y, int c = 0) const { return row(y)[x * channels_ + c]; }

  T get(int x, int y) const {
    T v;
    std::memcpy(&v, base_ + static_cast<ptrdiff_t>(step_) * y + sizeof(T) * x, sizeof(T));
    return v;
  }
  void set(int x, int y, T v) {
    std::memcpy(base_ + static_cast<ptrdiff_t>(step_) * y + sizeof(T) * x, &v, sizeof(T));
  }

  // True when every padding byte between rows still holds the marker.
  bool paddingIntact() const;
  // ... and every byte before and after the image as well.
  bool outsideIntact() const;
  // The region's pixels row by row, without padding.
  std::vector<T> pixels() const;

  static constexpr uint8_t kPad = 0xA5;

 private:
  int width_, height_, channels_, step_;
  GuardedBuffer buf_;
  uint8_t* base_;
};

template <class T>
bool GuardedImage<T>::paddingIntact() const {
  const size_t rowBytes = static_cast<size_t>(width_) * channels_ * sizeof(T);
  for (int y = 0; y + 1 < height_; ++y) {
    const uint8_t* p = base_ + static_cast<size_t>(step_) * y + rowBytes;
    for (size_t i = rowBytes; i < static_cast<size_t>(step_); ++i, ++p)
      if (*p != kPad) return false;
  }
  return true;
}

template <class T>
bool GuardedImage<T>::outsideIntact() const {
  for (const uint8_t* q = buf_.data(); q < base_; ++q)
    if (*q != kPad) return false;
  for (const uint8_t* q = base_ + bytes(); q < buf_.data() + buf_.size(); ++q)
    if (*q != kPad) return false;
  return paddingIntact();
}

template <class T>
std::vector<T> GuardedImage<T>::pixels() const {
  const size_t rowElems = static_cast<size_t>(width_) * channels_;
  std::vector<T> out(rowElems * height_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.data() + rowElems * y, base_ + static_cast<ptrdiff_t>(step_) * y,
                rowElems * sizeof(T));
  return out;
}

}  // namespace pxltest
