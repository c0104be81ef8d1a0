// A band for the fused kernels in guarded memory: source rows 0..H (with
// the pixels just left and right of each row where the layout provides
// them), the row above kept apart (it reaches the kernel only filtered),
// destination rows 0..H-1, three row buffers and the work buffer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/align.h"
#include "filter/fused/fused_kernels.h"
#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace fusedtest {

using pxltest::GuardedBuffer;
using pxltest::GuardedImage;

// Bare: the source is exactly W pixels wide and ends at the last one (no
// neighbours in memory). Margins: one readable pixel left and right of every
// row. Aligned: every source and destination row starts on 16 bytes, and the
// memory before the first source row faults.
enum class Layout { Bare, Margins, Aligned };

template <class S>
struct Types;
template <>
struct Types<float> {
  using Row = float;
  static StatusCode run(int kind, const float* s, int ss, float* d, int ds, float** rows,
                        float* work, RoiSize roi, int border, float value, int cacheFlag) {
    return owntabRowColumn_32f[kind](s, ss, d, ds, rows, work, 1, roi, border, value, cacheFlag);
  }
};
template <>
struct Types<uint8_t> {
  using Row = int16_t;
  static StatusCode run(int kind, const uint8_t* s, int ss, int16_t* d, int ds, int16_t** rows,
                        uint8_t* work, RoiSize roi, int border, uint8_t value, int cacheFlag) {
    return owntabRowColumn_8u16s[kind](s, ss, d, ds, rows, work, 1, roi, border, value, cacheFlag);
  }
};

// Cheap garbage for the many small buffers of a sweep (a work buffer's old
// content must not matter).
inline void scribble(void* p, size_t bytes, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 1;
  auto* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < bytes; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<uint8_t>(x);
  }
}

template <class S>
class Band {
 public:
  using Row = typename Types<S>::Row;
  static constexpr uint8_t kPad = 0xA5;

  Band(int W, int H, Layout layout) : W_(W), H_(H), above_(W + 2) {
    const int e = sizeof(S), r = sizeof(Row);
    const bool aligned = layout == Layout::Aligned;
    lead_ = layout == Layout::Bare ? 0 : aligned ? 16 / e : 1;
    const int width = lead_ + W + (layout == Layout::Bare ? 0 : 1);
    const int srcStep = aligned ? pxl::alignUp(width * e, 16) + 16 : (width + 3) * e;
    const int dstStep = aligned ? pxl::alignUp(W * r, 16) + 16 : (W + 1) * r;
    const auto tight = aligned ? GuardedBuffer::Tight::Start : GuardedBuffer::Tight::End;
    src_ = std::make_unique<GuardedImage<S>>(width, H + 1, 1, srcStep, tight);
    dst_ = std::make_unique<GuardedImage<Row>>(W, H > 0 ? H : 1, 1, dstStep, tight);
    for (auto& b : bufs_) b = std::make_unique<GuardedBuffer>(pxl::alignUp(W * r, 16));
    work_ = std::make_unique<GuardedBuffer>(6 * e);
  }

  int W() const { return W_; }
  int H() const { return H_; }
  // Pixel x of source row y, x from -1 to W, y from -1 to H (where present).
  S& at(int x, int y) { return y < 0 ? above_[x + 1] : src_->row(y)[lead_ + x]; }
  bool hasNeighbours() const { return lead_ > 0; }

  // Every pixel the layout holds, from f(x, y).
  void fill(const std::function<S(int, int)>& f) {
    const int lo = hasNeighbours() ? -1 : 0, hi = hasNeighbours() ? W_ : W_ - 1;
    for (int x = -1; x <= W_; ++x) at(x, -1) = f(x, -1);
    for (int y = 0; y <= H_; ++y)
      for (int x = lo; x <= hi; ++x) at(x, y) = f(x, y);
  }
  void fillRandom(uint32_t seed, double lo, double hi, bool integers) {
    std::vector<double> v(static_cast<size_t>(W_ + 2) * (H_ + 2));
    pxltest::fillRandom(v.data(), v.size(), seed, lo, hi);
    fill([&](int x, int y) {
      const double d = v[static_cast<size_t>(y + 1) * (W_ + 2) + x + 1];
      return static_cast<S>(integers ? std::floor(d) : d);
    });
  }

  // Rows -1..H with their border pixels, as the reference sees them.
  template <class Extend>
  std::vector<std::vector<S>> extended(int border, S value, Extend extend) {
    std::vector<std::vector<S>> ext{extend(above_.data() + 1, W_, border, value)};
    for (int y = 0; y <= H_; ++y) ext.push_back(extend(&at(0, y), W_, border, value));
    return ext;
  }

  // Runs the kind's dispatcher with R(-1) in entry 0 and garbage elsewhere.
  // Returns the three entries afterwards.
  std::array<Row*, 3> run(int kind, int border, S value, int cacheFlag,
                          const std::vector<Row>& rowAbove, uint32_t seed) {
    for (int i = 0; i < 3; ++i) {
      GuardedBuffer& b = *bufs_[i];
      std::memset(b.data(), kPad, b.size());
      if (i > 0) scribble(b.data(), W_ * sizeof(Row), seed + i);
    }
    std::memcpy(bufs_[0]->data(), rowAbove.data(), W_ * sizeof(Row));
    scribble(work_->data(), work_->size(), seed + 3);
    for (int y = 0; y < H_; ++y) scribble(dst_->row(y), W_ * sizeof(Row), seed + 4 + y);
    std::array<Row*, 3> rows{buf(0), buf(1), buf(2)};
    const StatusCode st = Types<S>::run(kind, &at(0, 0), src_->step() / static_cast<int>(sizeof(S)),
                                        dst_->data(), dst_->step() / static_cast<int>(sizeof(Row)),
                                        rows.data(), reinterpret_cast<S*>(work_->data()),
                                        RoiSize{W_, H_}, border, value, cacheFlag);
    EXPECT_EQ(st, 0);
    return rows;
  }

  Row* buf(int i) const { return reinterpret_cast<Row*>(bufs_[i]->data()); }
  Row* dstRow(int y) const { return dst_->row(y); }
  // Nothing written beyond W in the row buffers or between destination rows.
  bool untouchedOutside() const {
    for (const auto& b : bufs_)
      for (size_t i = W_ * sizeof(Row); i < b->size(); ++i)
        if (b->data()[i] != kPad) return false;
    return dst_->paddingIntact();
  }
  bool destinationAligned() const { return (reinterpret_cast<uintptr_t>(dst_->data()) & 15) == 0; }

 private:
  int W_, H_, lead_ = 0;
  std::vector<S> above_;
  std::unique_ptr<GuardedImage<S>> src_;
  std::unique_ptr<GuardedImage<Row>> dst_;
  std::unique_ptr<GuardedBuffer> bufs_[3], work_;
};

// Where R(y) lives after a call of H rows that started with R(-1) in
// buffer 0: buffer (y + 1) mod 3.
inline int bufferOf(int y) { return (y + 1) % 3; }

}  // namespace fusedtest
