// The element-wise minimum and maximum on 1 MiB vectors, single thread
// (bytes per second counts one operand's bytes).
#include <vector>

#include "bench_util.h"
#include "core/min_max_every.h"

namespace {

// Times element-wise functions through two templates, one writing to a separate destination and
// one overwriting its second operand. The function under test is a template argument, so the
// registrations at the end only pair an element type with a function and a printed name. Both
// templates fill their operands with the same two repeating patterns before the timing starts.
constexpr size_t kBytes = size_t{1} << 20;

template <class T, StatusCode (*Fn)(const T*, const T*, T*, uint32_t)>
void BM_Three(benchmark::State& state) {
  // The byte size is fixed and the element count follows from the type: 1048576 for uint8_t,
  // 131072 for double.
  const size_t n = kBytes / sizeof(T);
  std::vector<T> a(n), b(n), d(n);
  for (size_t i = 0; i < n; ++i) {
    // Remainders below 251 and 241 fit even uint8_t. The different periods make the larger operand
    // change along the vector: i = 1 gives 7 and 13, i = 20 gives 140 and 19.
    a[i] = static_cast<T>(i * 7 % 251);
    b[i] = static_cast<T>(i * 13 % 241);
  }
  for (auto _ : state) {
    Fn(a.data(), b.data(), d.data(), static_cast<uint32_t>(n));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

// Len is a parameter because the in-place double functions take a uint32_t length where the other
// types take int.
template <class T, class Len, StatusCode (*Fn)(const T*, T*, Len)>
void BM_InPlace(benchmark::State& state) {
  const size_t n = kBytes / sizeof(T);
  std::vector<T> a(n), d(n);
  for (size_t i = 0; i < n; ++i) {
    a[i] = static_cast<T>(i * 7 % 251);
    d[i] = static_cast<T>(i * 13 % 241);
  }
  // d is not refilled, so from the second iteration on it already holds the result of the first.
  for (auto _ : state) {
    Fn(a.data(), d.data(), static_cast<Len>(n));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

BENCHMARK(BM_Three<uint8_t, pxlsMinEvery_8u>)->Name("BM_pxlsMinEvery_8u");
BENCHMARK(BM_Three<uint8_t, pxlsMaxEvery_8u>)->Name("BM_pxlsMaxEvery_8u");
BENCHMARK(BM_Three<uint16_t, pxlsMinEvery_16u>)->Name("BM_pxlsMinEvery_16u");
BENCHMARK(BM_Three<uint16_t, pxlsMaxEvery_16u>)->Name("BM_pxlsMaxEvery_16u");
BENCHMARK(BM_Three<float, pxlsMinEvery_32f>)->Name("BM_pxlsMinEvery_32f");
BENCHMARK(BM_Three<float, pxlsMaxEvery_32f>)->Name("BM_pxlsMaxEvery_32f");
BENCHMARK(BM_Three<double, pxlsMinEvery_64f>)->Name("BM_pxlsMinEvery_64f");
BENCHMARK(BM_Three<double, pxlsMaxEvery_64f>)->Name("BM_pxlsMaxEvery_64f");
BENCHMARK(BM_InPlace<uint8_t, int, pxlsMinEvery_8u_I>)->Name("BM_pxlsMinEvery_8u_I");
BENCHMARK(BM_InPlace<uint8_t, int, pxlsMaxEvery_8u_I>)->Name("BM_pxlsMaxEvery_8u_I");
BENCHMARK(BM_InPlace<uint16_t, int, pxlsMinEvery_16u_I>)->Name("BM_pxlsMinEvery_16u_I");
BENCHMARK(BM_InPlace<uint16_t, int, pxlsMaxEvery_16u_I>)->Name("BM_pxlsMaxEvery_16u_I");
BENCHMARK(BM_InPlace<float, int, pxlsMinEvery_32f_I>)->Name("BM_pxlsMinEvery_32f_I");
BENCHMARK(BM_InPlace<float, int, pxlsMaxEvery_32f_I>)->Name("BM_pxlsMaxEvery_32f_I");
BENCHMARK(BM_InPlace<double, uint32_t, pxlsMinEvery_64f_I>)->Name("BM_pxlsMinEvery_64f_I");
BENCHMARK(BM_InPlace<double, uint32_t, pxlsMaxEvery_64f_I>)->Name("BM_pxlsMaxEvery_64f_I");

}  // namespace
