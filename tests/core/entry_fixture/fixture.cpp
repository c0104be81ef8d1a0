// Implementations behind the fixture's thin entries: they report exactly the
// arguments they received, so a test can see that the entries pass them on
// untouched, including those on the stack.
#include <cstdint>

#define HIDDEN __attribute__((visibility("hidden")))

extern "C" {

HIDDEN int32_t q9_pxltestTenArgs(const float* a, int b, float* c, int d, int e, int f,
                                 const float* g, int h, int i, void* j) {
  const int64_t sum = (reinterpret_cast<intptr_t>(a) & 0xff) + b * 3 +
                      (reinterpret_cast<intptr_t>(c) & 0xff) + d * 5 + e * 7 + f * 11 +
                      (reinterpret_cast<intptr_t>(g) & 0xff) + h * 13 + i * 17 +
                      (reinterpret_cast<intptr_t>(j) & 0xff);
  return static_cast<int32_t>(sum) - 1000;
}

struct Pair {
  int32_t x, y;
};

HIDDEN double q9_pxltestMixedArgs(double a, float b, Pair p, int64_t c, double d, double e,
                                  double f, double g, double h, double i, double k, int32_t last) {
  return a + b * 2 + p.x * 3 + p.y * 4 + c * 5 + d * 6 + e * 7 + f * 8 + g * 9 + h * 10 + i * 11 +
         k * 12 + last * 13;
}

__attribute__((visibility("default"))) int pxltestDirect(void) { return 42; }

}  // extern "C"
