// The largest cache, as the kernel lists a CPU's caches: one folder per
// cache (index0, index1, ...), from the first level up, each with a size
// file such as "48K" or "32768K". The outermost cache listed is the one the
// threads of a team share, which is what the streaming decisions need.
//
// Pure functions over the texts of those files, so any machine's listing
// can be tested with made-up contents.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "cpu_share.h"

namespace pxlcore {

// Bytes of a size text: a decimal number, optionally followed by K, M or G
// (powers of 1024), then only white space. 0 for anything else, and for
// sizes that do not fit 2^62.
inline int64_t cacheSizeBytes(const char* text) {
  const char* p = detail::skipSpaces(text);
  int64_t v = 0;
  if (!detail::number(p, v)) return 0;
  int shift = 0;
  switch (*p) {
    case 'K': shift = 10, ++p; break;
    case 'M': shift = 20, ++p; break;
    case 'G': shift = 30, ++p; break;
    default: break;
  }
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  if (*p != '\0' || v > (int64_t{1} << (62 - shift))) return 0;
  return v << shift;
}

// Cache folders looked at; a processor lists a handful.
constexpr int kCacheIndexes = 16;

// The size of the highest index folder under dir (a CPU's cache folder)
// whose size file holds a size; 0 when none does. read(path) gives a
// file's text, "" when it cannot be read.
template <class Read>
int64_t listedCacheBytes(const std::string& dir, Read read) {
  int64_t bytes = 0;
  for (int i = 0; i < kCacheIndexes; ++i) {
    const std::string text = read(dir + "/index" + std::to_string(i) + "/size");
    const int64_t size = cacheSizeBytes(text.c_str());
    if (size > 0) bytes = size;
  }
  return bytes;
}

// The listed size under dir, else the first size conf (the C library's
// sysconf) gives from the outermost level in, else 0. The C library's
// figure is only the fallback: it may be the sum over several caches of a
// level, which no team shares, and would send images that fit the shared
// cache to streaming stores.
template <class Read, class Conf>
int64_t largestCacheBytes(const std::string& dir, Read read, Conf conf) {
  const int64_t listed = listedCacheBytes(dir, read);
  if (listed > 0) return listed;
  for (int level : {_SC_LEVEL4_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE,
                    _SC_LEVEL1_DCACHE_SIZE}) {
    const int64_t size = conf(level);
    if (size > 0) return size;
  }
  return 0;
}

}  // namespace pxlcore
