// Byte ranges placed at a chosen address offset inside guarded memory, with
// marked bytes around them, for the vector and image routines of the core:
// a write outside the range changes a marker, a read past a tight end faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace pxltest {

class PlacedBytes {
 public:
  enum class Where { Offset, TightEnd, TightStart };

  // Offset: the range starts at an address = offset (mod 16) with 16 to 31
  // marked bytes on each side. TightEnd / TightStart: the range touches a
  // guard page after its last / before its first byte.
  PlacedBytes(size_t len, unsigned offset, Where where = Where::Offset)
      : buf_(len + 64, where == Where::TightStart ? GuardedBuffer::Tight::Start
                                                  : GuardedBuffer::Tight::End),
        len_(len) {
    uint8_t* base = buf_.data();
    if (where == Where::TightEnd) {
      p_ = base + 64;
    } else if (where == Where::TightStart) {
      p_ = base;
    } else {
      const unsigned shift = (offset - reinterpret_cast<uintptr_t>(base + 16)) & 15;
      p_ = base + 16 + shift;
    }
    std::memset(buf_.data(), kMark, buf_.size());
  }

  uint8_t* data() const { return p_; }
  size_t size() const { return len_; }
  template <class T>
  T* as() const { return reinterpret_cast<T*>(p_); }

  void fill(uint32_t seed) { fillGarbage(p_, len_, seed); }

  // Every byte of the buffer outside the range still holds the marker.
  bool outsideIntact() const {
    for (const uint8_t* q = buf_.data(); q < p_; ++q)
      if (*q != kMark) return false;
    for (const uint8_t* q = p_ + len_; q < buf_.data() + buf_.size(); ++q)
      if (*q != kMark) return false;
    return true;
  }

  static constexpr uint8_t kMark = 0x5C;

 private:
  GuardedBuffer buf_;
  size_t len_;
  uint8_t* p_;
};

}  // namespace pxltest
