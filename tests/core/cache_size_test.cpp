// The largest cache size: the kernel's cache listing read from made-up
// folders, the C library's figure as the fallback, and the core services'
// query as the built library answers it on this machine.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>

#include "cache_size.h"

namespace {

TEST(CacheSize, SizeTexts) {
  struct Case {
    const char* text;
    int64_t bytes;
  };
  const Case cases[] = {
      {"32768K\n", int64_t{32} << 20},
      {"48K", 48 << 10},
      {"1M", 1 << 20},
      {"2G\n", int64_t{2} << 30},
      {"512", 512},
      {"  1024K \n", 1 << 20},
      {"", 0},
      {"\n", 0},
      {"K", 0},
      {"-1K", 0},
      {"12X", 0},
      {"32768 K", 0},
      {"16M trailing", 0},
      {"99999999999999999999K", 0},  // saturated, larger than any cache
  };
  for (const Case& c : cases) EXPECT_EQ(pxlcore::cacheSizeBytes(c.text), c.bytes) << c.text;
}

// A cache folder with the given files; any other path reads as missing.
struct Listing {
  std::map<std::string, std::string> files;
  std::string operator()(const std::string& path) const {
    const auto it = files.find(path);
    return it == files.end() ? "" : it->second;
  }
};

int64_t noConf(int) { return -1; }

TEST(CacheSize, OutermostListedCacheWins) {
  const std::string d = "/cpu/cache";
  struct Case {
    const char* what;
    Listing listing;
    int64_t bytes;
  };
  const Case cases[] = {
      {"four levels",
       {{{d + "/index0/size", "48K\n"},
         {d + "/index1/size", "32K\n"},
         {d + "/index2/size", "1024K\n"},
         {d + "/index3/size", "32768K\n"}}},
       int64_t{32} << 20},
      // The outermost level is listed last, not the largest number.
      {"last, not largest", {{{d + "/index0/size", "64M"}, {d + "/index1/size", "1M"}}}, 1 << 20},
      {"unreadable outermost",
       {{{d + "/index0/size", "32K"}, {d + "/index1/size", "1M"}, {d + "/index2/size", "?"}}},
       1 << 20},
      {"gap in the indexes", {{{d + "/index0/size", "32K"}, {d + "/index3/size", "8M"}}}, 8 << 20},
      {"other cpu only", {{{"/cpu1/cache/index0/size", "32K"}}}, 0},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxlcore::largestCacheBytes(d, c.listing, noConf), c.bytes) << c.what;
}

TEST(CacheSize, CLibraryFigureOnlyWithoutListing) {
  const Listing listed{{{"/c/index0/size", "32K"}, {"/c/index2/size", "32768K"}}};
  const Listing none{};
  // The C library's figures on a machine where its level 3 is twelve
  // times the cache the cores share, and level 4 is unknown.
  auto conf = [](int name) -> int64_t {
    if (name == _SC_LEVEL4_CACHE_SIZE) return 0;
    if (name == _SC_LEVEL3_CACHE_SIZE) return 402653184;
    if (name == _SC_LEVEL2_CACHE_SIZE) return 1 << 20;
    return -1;
  };
  EXPECT_EQ(pxlcore::largestCacheBytes("/c", listed, conf), int64_t{32} << 20);
  EXPECT_EQ(pxlcore::largestCacheBytes("/c", none, conf), 402653184);
  auto l1Only = [](int name) -> int64_t { return name == _SC_LEVEL1_DCACHE_SIZE ? 49152 : -1; };
  EXPECT_EQ(pxlcore::largestCacheBytes("/c", none, l1Only), 49152);
  EXPECT_EQ(pxlcore::largestCacheBytes("/c", none, noConf), 0);
}

// The library's own query (the test programs otherwise run on a stand-in
// core): the listed cache of this machine where the kernel lists one, else
// the C library's figure; written on every call, with status 0 exactly when
// a size was found (0 is written when none was).
TEST(CacheSize, CoreQueryWritesTheListedSize) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &mask)) ++cpu;
  auto readFile = [](const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      char buf[64];
      const size_t n = std::fread(buf, 1, sizeof buf, f);
      text.assign(buf, n);
      std::fclose(f);
    }
    return text;
  };
  const int64_t want = pxlcore::largestCacheBytes(
      "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache", readFile,
      [](int name) { return static_cast<int64_t>(sysconf(name)); });

  void* core = dlopen(PXL_CORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  using Query = int(int*);
  auto query = reinterpret_cast<Query*>(dlsym(core, "pxlGetMaxCacheSizeB"));
  ASSERT_NE(query, nullptr);
  for (int call = 0; call < 2; ++call) {
    int size = -1;
    EXPECT_EQ(query(&size), want > 0 ? 0 : 1) << call;
    EXPECT_EQ(size, std::min<int64_t>(want, 0x7fffffff)) << call;
  }
  EXPECT_EQ(query(nullptr), 1);
}

}  // namespace
