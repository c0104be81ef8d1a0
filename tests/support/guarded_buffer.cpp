/*
 * Reserves an inaccessible mapping, opens only its middle pages, and sets the usable bytes against
 * one end of them.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace pxltest {

// With 4096-byte pages, 100 bytes at Tight::End start at offset 8092 of 12288; zero bytes leave
// just the two guard pages.
GuardedBuffer::GuardedBuffer(size_t bytes, Tight tight) : size_(bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t body = (bytes + page - 1) / page * page;
  mapBytes_ = body + 2 * page;
  void* m = mmap(nullptr, mapBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  map_ = static_cast<uint8_t*>(m);
  if (body > 0 && mprotect(map_ + page, body, PROT_READ | PROT_WRITE) != 0) std::abort();
  data_ = tight == Tight::End ? map_ + page + body - bytes : map_ + page;
}

// Nulling map_ stops the source's destructor from unmapping; addresses into the buffer survive the
// move.
GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      mapBytes_(other.mapBytes_),
      data_(other.data_),
      size_(other.size_) {}

GuardedBuffer::~GuardedBuffer() {
  if (map_) munmap(map_, mapBytes_);
}

}  // namespace pxltest
