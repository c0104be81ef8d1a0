// Element access at any byte address. Several internal routines accept 16-
// and 32-bit data at addresses that are not multiples of the element size;
// their scalar steps go through these so no misaligned object is formed.
#pragma once

#include <cstring>

namespace pxl {

template <class T>
inline T loadAt(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T>
inline void storeAt(void* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

}  // namespace pxl
