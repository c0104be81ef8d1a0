// The thin entries pass every argument and the result through unchanged.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
int32_t pxltestTenArgs(const float* a, int b, float* c, int d, int e, int f, const float* g, int h,
                       int i, void* j);
struct Pair {
  int32_t x, y;
};
double pxltestMixedArgs(double a, float b, Pair p, int64_t c, double d, double e, double f,
                        double g, double h, double i, double k, int32_t last);
int pxltestDirect(void);
}

namespace {

TEST(EntryTable, TenArgumentsReachTheImplementationUnchanged) {
  // Made-up addresses that are never dereferenced: the implementation adds only their low bytes,
  // 1, 2, 3 and 4. The sum is 394, so the call returns -606. In the x86-64 System V convention the
  // first six arguments travel in registers and the last four on the stack.
  const auto* a = reinterpret_cast<const float*>(0x1001);
  auto* c = reinterpret_cast<float*>(0x2002);
  const auto* g = reinterpret_cast<const float*>(0x3003);
  auto* j = reinterpret_cast<void*>(0x4004);
  const int64_t expect = 1 + 2 * 3 + 2 + 4 * 5 + 5 * 7 + 6 * 11 + 3 + 8 * 13 + 9 * 17 + 4;
  EXPECT_EQ(pxltestTenArgs(a, 2, c, 4, 5, 6, g, 8, 9, j), expect - 1000);
  // Negative status codes come back as they are.
  EXPECT_EQ(pxltestTenArgs(nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0, nullptr), -1000);
}

TEST(EntryTable, FloatingPointStructAndStackArgumentsPassThrough) {
  // There are nine floating-point arguments for eight vector registers, so k, the 7 here, goes on
  // the stack. All terms are exact in a double, so the results can be compared for equality.
  const double r =
      pxltestMixedArgs(0.5, 1.25f, Pair{3, -4}, int64_t(1) << 40, 1, 2, 3, 4, 5, 6, 7, -9);
  const double expect =
      0.5 + 2.5 + 9 - 16 + 5.0 * (int64_t(1) << 40) + 6 + 14 + 24 + 36 + 50 + 66 + 84 - 117;
  EXPECT_EQ(r, expect);
}

TEST(EntryTable, ImplementationsAreNotExported) {
  EXPECT_EQ(pxltestDirect(), 42);
  // Finding the entry by name shows that the lookup works, so the null results below mean that
  // those names are not exported.
  EXPECT_NE(dlsym(RTLD_DEFAULT, "pxltestTenArgs"), nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "q9_pxltestTenArgs"), nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "pxltestTenArgs_arraddr"), nullptr);
}

}  // namespace
