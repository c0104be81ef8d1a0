// A last-in-first-out stack and a first-in-first-out queue of plain entries
// laid out in a caller's work buffer. Neither ever writes past the bytes it
// was given: every push compares the count with the room first and reports a
// full structure instead of growing, so the operation that owns the buffer
// decides what to do (finish by another route, or fail before writing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/align.h"

namespace pxl {

// Whole entries of T that fit between the aligned start and end.
template <class T>
inline size_t entriesBetween(uint8_t* begin, uint8_t* end, size_t align) {
  uint8_t* first = alignUpPtr(begin, align);
  return first < end ? static_cast<size_t>(end - first) / sizeof(T) : 0;
}

template <class T>
class BoundedStack {
  static_assert(std::is_trivially_copyable_v<T>, "entries are copied as bytes");

 public:
  BoundedStack() = default;
  // Entries start at the first multiple of `align` at or after `begin`; the
  // room is the whole entries before `end`.
  BoundedStack(uint8_t* begin, uint8_t* end, size_t align = alignof(T))
      : base_(alignUpPtr<T>(begin, align)), cap_(entriesBetween<T>(begin, end, align)) {}

  size_t capacity() const { return cap_; }
  size_t size() const { return top_; }
  bool empty() const { return top_ == 0; }
  bool full() const { return top_ == cap_; }

  // False, with nothing written, when the stack is full.
  [[nodiscard]] bool push(const T& v) {
    if (top_ == cap_) return false;
    base_[top_++] = v;
    return true;
  }
  // The caller tests empty() first.
  T pop() { return base_[--top_]; }
  void clear() { top_ = 0; }

 private:
  T* base_ = nullptr;
  size_t cap_ = 0;
  size_t top_ = 0;
};

// A ring of entries: push at the back, pop at the front.
template <class T>
class BoundedQueue {
  static_assert(std::is_trivially_copyable_v<T>, "entries are copied as bytes");

 public:
  BoundedQueue() = default;
  BoundedQueue(uint8_t* begin, uint8_t* end, size_t align = alignof(T))
      : base_(alignUpPtr<T>(begin, align)), cap_(entriesBetween<T>(begin, end, align)) {}

  size_t capacity() const { return cap_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == cap_; }

  // False, with nothing written, when the queue is full.
  [[nodiscard]] bool push(const T& v) {
    if (count_ == cap_) return false;
    size_t at = head_ + count_;
    if (at >= cap_) at -= cap_;
    base_[at] = v;
    ++count_;
    return true;
  }
  // The caller tests empty() first.
  T pop() {
    const T v = base_[head_];
    if (++head_ == cap_) head_ = 0;
    --count_;
    return v;
  }
  void clear() { head_ = count_ = 0; }

 private:
  T* base_ = nullptr;
  size_t cap_ = 0;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace pxl
