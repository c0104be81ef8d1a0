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

// An image of T in a guarded buffer. The step (in bytes) may be any value at
// least one row; the buffer ends exactly after the last row's last pixel, so
// reading past the region faults. Padding bytes between rows are filled with
// a marker so writes outside the region can be detected.
template <class T>
class GuardedImage {
 public:
  GuardedImage(int width, int height, int channels = 1, int step = 0,
               GuardedBuffer::Tight tight = GuardedBuffer::Tight::End)
      : width_(width), height_(height), channels_(channels),
        step_(step > 0 ? step : width * channels * static_cast<int>(sizeof(T))),
        buf_(bytesFor(width, height, channels, step_), tight) {
    std::memset(buf_.data(), kPad, buf_.size());
  }

  static size_t bytesFor(int width, int height, int channels, int step) {
    if (width < 1 || height < 1) return 1;
    return static_cast<size_t>(step) * (height - 1) +
           static_cast<size_t>(width) * channels * sizeof(T);
  }

  T* data() const { return reinterpret_cast<T*>(buf_.data()); }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  T* row(int y) const { return reinterpret_cast<T*>(buf_.data() + static_cast<ptrdiff_t>(step_) * y); }
  T& at(int x, int y, int c = 0) const { return row(y)[x * channels_ + c]; }

  // True when every padding byte between rows still holds the marker.
  bool paddingIntact() const;
  // The region's pixels row by row, without padding.
  std::vector<T> pixels() const;

  static constexpr uint8_t kPad = 0xA5;

 private:
  int width_, height_, channels_, step_;
  GuardedBuffer buf_;
};

template <class T>
bool GuardedImage<T>::paddingIntact() const {
  const size_t rowBytes = static_cast<size_t>(width_) * channels_ * sizeof(T);
  for (int y = 0; y + 1 < height_; ++y) {
    const uint8_t* p = buf_.data() + static_cast<size_t>(step_) * y + rowBytes;
    for (size_t i = rowBytes; i < static_cast<size_t>(step_); ++i, ++p)
      if (*p != kPad) return false;
  }
  return true;
}

template <class T>
std::vector<T> GuardedImage<T>::pixels() const {
  std::vector<T> out;
  out.reserve(static_cast<size_t>(width_) * height_ * channels_);
  for (int y = 0; y < height_; ++y)
    out.insert(out.end(), row(y), row(y) + width_ * channels_);
  return out;
}

}  // namespace pxltest
