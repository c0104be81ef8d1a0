// Byte ranges placed at a chosen address offset inside guarded memory, with
// marked bytes around them, for the vector and image routines of the core:
// a write outside the range changes a marker, a read past a tight end faults.
// A one-row guarded image with its placements named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/guarded_buffer.h"
#include "support/random_image.h"

namespace pxltest {

class PlacedBytes : public GuardedImage<uint8_t> {
 public:
  enum class Where { Offset, TightEnd, TightStart };

  // Offset: the range starts at an address = offset (mod 16) with 16 to 31
  // marked bytes on each side. TightEnd / TightStart: the range touches a
  // guard page after its last / before its first byte.
  PlacedBytes(size_t len, unsigned offset, Where where = Where::Offset)
      : GuardedImage<uint8_t>(static_cast<int>(len), 1, 1, 0, placeOf(offset, where)) {}

  uint8_t* data() const { return bytePtr(); }
  size_t size() const { return static_cast<size_t>(width()); }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(bytePtr());
  }

  void fill(uint32_t seed) { fillGarbage(bytePtr(), size(), seed); }

 private:
  static Place placeOf(unsigned offset, Where where) {
    using Tight = GuardedBuffer::Tight;
    if (where == Where::TightEnd) return Place(Tight::End, 64, 0);
    if (where == Where::TightStart) return Place(Tight::Start, 0, 64);
    return Place(Tight::End, 16, 48, static_cast<int>(offset & 15));
  }
};

}  // namespace pxltest
