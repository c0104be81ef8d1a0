// Super-resolution steps against a plain float reading in index order:
// random samples over padded and negative-step images, overlapping windows,
// the stored kernel table, the checks and allocation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/pxl_internal.h"
#include "support/fake_core.h"
#include "support/guarded_buffer.h"

namespace {

// Owns a state of either size.
struct Psf {
  // The kernel count follows from the table length: 45 weights at side 3 are 45 / 9 = 5 kernels. A
  // failed construction is reported with EXPECT, since ASSERT cannot be used in a constructor, and
  // s then stays null for the destructor to skip.
  Psf(int side, const std::vector<float>& kernels) : side(side) {
    const int n = static_cast<int>(kernels.size()) / (side * side);
    EXPECT_EQ(side == 2 ? pxliSRHNInitAlloc_PSF2x2(&s, kernels.data(), n)
                        : pxliSRHNInitAlloc_PSF3x3(&s, kernels.data(), n),
              StatusOk);
  }
  ~Psf() {
    if (s) { EXPECT_EQ(side == 2 ? pxliSRHNFree_PSF2x2(s) : pxliSRHNFree_PSF3x3(s), StatusOk); }
  }
  int side;
  SRHNState* s = nullptr;
};

// An f32 image of w x h elements whose rows are `step` bytes apart (negative:
// rows at decreasing addresses); `origin` is the element of row 0, column 0.
struct Plane {
  // For a negative step row 0 is the last row in memory: with step -92 and h = 17 the origin lies
  // 23 * 16 = 368 floats past the start. The fill covers the row padding too.
  Plane(int w, int h, int step) : buf(static_cast<size_t>(std::abs(step)) * h), step(step) {
    float* base = reinterpret_cast<float*>(buf.data());
    origin = step > 0 ? base : base + static_cast<ptrdiff_t>(-step / 4) * (h - 1);
    std::mt19937 g(static_cast<uint32_t>(w * 31 + h));
    for (size_t i = 0; i < buf.size() / 4; ++i)
      base[i] = static_cast<float>(g() % 20001) / 100.0f - 100.0f;
  }
  pxltest::GuardedBuffer buf;
  int step;
  float* origin;
};

template <class Sample>
StatusCode residual(int side, const float* src, int step, const Sample* low, const int* off,
                    const uint16_t* idx, float* res, int len, const SRHNState* s) {
  // The choice has to be made at compile time: with a plain if both calls would be compiled, and
  // one of them would get a pointer to the wrong sample type.
  if constexpr (sizeof(Sample) == 1)
    return side == 2 ? pxliSRHNCalcResidual_PSF2x2_8u32f_C1R(src, step, low, off, idx, res, len, s)
                     : pxliSRHNCalcResidual_PSF3x3_8u32f_C1R(src, step, low, off, idx, res, len, s);
  else
    return side == 2
               ? pxliSRHNCalcResidual_PSF2x2_16u32f_C1R(src, step, low, off, idx, res, len, s)
               : pxliSRHNCalcResidual_PSF3x3_16u32f_C1R(src, step, low, off, idx, res, len, s);
}

// `wi` picks an entry of the table `w` for each sample, and that weight scales the sample's
// residual.
StatusCode gradient(int side, float* g, int step, const int* off, const uint16_t* idx,
                    const float* res, const uint8_t* wi, int len, const float* w,
                    const SRHNState* s) {
  return side == 2 ? pxliSRHNUpdateGradient_PSF2x2_32f_C1R(g, step, off, idx, res, wi, len, w, s)
                   : pxliSRHNUpdateGradient_PSF3x3_32f_C1R(g, step, off, idx, res, wi, len, w, s);
}

// Random samples: windows anywhere inside a w x h image, several sharing
// their offset so that gradient windows overlap.
struct Samples {
  // x and y stop at w - side and h - side so that the window fits, and weight indices run from 0
  // to 6 for the seven weights of the test below. Offsets count floats, not bytes, and a negative
  // stride makes them negative from row 1 on, apart from small columns' effect on their size.
  Samples(int side, int w, int h, int stride, int numPsf, int len, uint32_t seed) {
    std::mt19937 g(seed);
    for (int i = 0; i < len; ++i) {
      const int x = static_cast<int>(g() % (w - side + 1)),
                y = static_cast<int>(g() % (h - side + 1));
      // Each fifth sample repeats the offset before it. The first repeat is at i = 4, so back()
      // has an element to read.
      offsets.push_back(i % 5 == 4 ? offsets.back() : y * stride + x);
      kernels.push_back(static_cast<uint16_t>(g() % numPsf));
      low8.push_back(static_cast<uint8_t>(g()));
      low16.push_back(static_cast<uint16_t>(g()));
      residuals.push_back(static_cast<float>(g() % 2001) / 10.0f - 100.0f);
      weightIdx.push_back(static_cast<uint8_t>(g() % 7));
    }
  }
  std::vector<int> offsets;
  std::vector<uint16_t> kernels;
  std::vector<uint8_t> low8;
  std::vector<uint16_t> low16;
  std::vector<float> residuals;
  std::vector<uint8_t> weightIdx;
};

// Weights run from -0.25 to 0.75, so both signs occur; kernel i starts at i * side * side.
std::vector<float> randomKernels(int side, int n, uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<float> k(static_cast<size_t>(side) * side * n);
  for (float& v : k) v = static_cast<float>(g() % 1001) / 1000.0f - 0.25f;
  return k;
}

// The comparisons are exact, so the reference has to round as the library does. Float sums depend
// on the order of their terms, and reordering a loop here can change the last bits.
TEST(SuperResolution, StepsMatchPlainReadingInIndexOrder) {
  const std::vector<float> weights = {0.5f, -1.25f, 0.0f, 3.0f, 1e-3f, 2.0f, -0.75f};
  for (int side : {2, 3})
    for (int step : {4 * 23, 4 * 29 + 16, -4 * 23}) {
      SCOPED_TRACE(testing::Message() << "side " << side << " step " << step);
      const int w = 23, h = 17, numPsf = 5, len = 301;
      const auto kernels = randomKernels(side, numPsf, 3 + side);
      Psf psf(side, kernels);
      // Floats from one row to the next. The step 4 * 29 + 16 = 132 gives 33, ten more than the 23
      // in use; the last step gives -23.
      const int stride = step / 4;
      Samples smp(side, w, h, stride, numPsf, len, 17 + side);
      Plane img(w, h, step);

      // Residuals of both sample types.
      std::vector<float> got8(len), got16(len);
      ASSERT_EQ(residual(side, img.origin, step, smp.low8.data(), smp.offsets.data(),
                         smp.kernels.data(), got8.data(), len, psf.s),
                StatusOk);
      ASSERT_EQ(residual(side, img.origin, step, smp.low16.data(), smp.offsets.data(),
                         smp.kernels.data(), got16.data(), len, psf.s),
                StatusOk);
      for (int i = 0; i < len; ++i) {
        const float* k = &kernels[static_cast<size_t>(smp.kernels[i]) * side * side];
        const float* p = img.origin + smp.offsets[i];
        float sum = 0;
        bool first = true;
        for (int r = 0; r < side; ++r)
          for (int c = 0; c < side; ++c) {
            const float term = k[r * side + c] * p[r * stride + c];
            sum = first ? term : sum + term;
            first = false;
          }
        ASSERT_EQ(got8[i], sum - static_cast<float>(smp.low8[i])) << i;
        ASSERT_EQ(got16[i], sum - static_cast<float>(smp.low16[i])) << i;
      }

      // Gradient updates, applied to a copy by the reference.
      Plane grad(w, h, step), expect(w, h, step);
      // Both start from the same bytes, padding included, so the final memcmp also catches a write
      // beside the windows.
      std::memcpy(expect.buf.data(), grad.buf.data(), grad.buf.size());
      ASSERT_EQ(gradient(side, grad.origin, step, smp.offsets.data(), smp.kernels.data(),
                         smp.residuals.data(), smp.weightIdx.data(), len, weights.data(), psf.s),
                StatusOk);
      // Windows overlap, so one element can collect several contributions, which have to be added
      // in sample order. The weight is multiplied by the residual before the kernel entry comes
      // in; another grouping may round differently.
      for (int i = 0; i < len; ++i) {
        const float c = weights[smp.weightIdx[i]] * smp.residuals[i];
        const float* k = &kernels[static_cast<size_t>(smp.kernels[i]) * side * side];
        float* g = expect.origin + smp.offsets[i];
        for (int r = 0; r < side; ++r)
          for (int col = 0; col < side; ++col) g[r * stride + col] += k[r * side + col] * c;
      }
      ASSERT_EQ(std::memcmp(grad.buf.data(), expect.buf.data(), grad.buf.size()), 0);
    }
}

// The residual as pxlcv.h states it above pxliSRHNCalcResidual_PSF2x2_8u32f_C1R:
// the weighted sum of the window at the sample's position less the sample.
TEST(SuperResolution, TableLayoutAndResidual) {
  std::vector<float> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  Psf three(3, nine);
  // The state holds the table's address first; 3x3 rows are padded to four.
  const float* table = *reinterpret_cast<float* const*>(three.s);
  // Entry (r, c) is at 4 * r + c, so the weight 8 in row 2, column 1 is at index 9.
  const float stored[] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(table[i], stored[i]);

  // With all weights 1 and rows 8 bytes apart the residual is 1 + 2 + 3 + 4 - 6 = 4.
  Psf two(2, {1, 1, 1, 1});
  const float window[] = {1, 2, 3, 4};
  const uint8_t sample = 6;
  const int offset = 0;
  const uint16_t kernel = 0;
  float r = 0;
  ASSERT_EQ(
      pxliSRHNCalcResidual_PSF2x2_8u32f_C1R(window, 8, &sample, &offset, &kernel, &r, 1, two.s),
      StatusOk);
  EXPECT_EQ(r, 4.0f);
}

TEST(SuperResolution, ChecksWriteNothing) {
  fakecore::Scope scope;
  const float k[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  SRHNState* const sentinel = reinterpret_cast<SRHNState*>(0x10);
  SRHNState* s = sentinel;
  EXPECT_EQ(pxliSRHNInitAlloc_PSF2x2(nullptr, k, 1), StatusNullPointer);
  // A null table together with a count of 0: the pointer is checked before the size.
  EXPECT_EQ(pxliSRHNInitAlloc_PSF3x3(&s, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(pxliSRHNInitAlloc_PSF3x3(&s, k, 0), StatusBadSize);
  // A padded kernel takes 12 floats, so this is 50000000 * 48 = 2.4e9 bytes, while nine floats
  // each would stay at 1.8e9. k holds a single kernel, so the count has to be refused before the
  // table is read.
  EXPECT_EQ(pxliSRHNInitAlloc_PSF3x3(&s, k, 50000000), StatusBadSize);  // table beyond 2^31
  // A state takes two blocks. When the second allocation fails, the first block must be given
  // back.
  for (int fail : {0, 1}) {
    fakecore::failAllocationAfter(fail);
    EXPECT_EQ(pxliSRHNInitAlloc_PSF2x2(&s, k, 1), StatusNoMemory);
    EXPECT_EQ(fakecore::liveBlocks(), 0);
    fakecore::failAllocationAfter(-1);
  }
  EXPECT_EQ(s, sentinel);
  EXPECT_EQ(pxliSRHNFree_PSF2x2(nullptr), StatusNullPointer);
  EXPECT_EQ(pxliSRHNFree_PSF3x3(nullptr), StatusNullPointer);

  // Created after the loop above, which expects no live blocks at all.
  Psf two(2, {1, 1, 1, 1}), three(3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  float img[64] = {};
  const uint8_t low = 1;
  const int off = 0;
  const uint16_t idx = 0;
  const uint8_t wi = 0;
  const float wt = 1, res = 1;
  float out = -7;
  struct Step {
    int side, step;
    StatusCode status;
  };
  // A step needs a magnitude of at least side * 4 bytes (8 or 12) and must be a multiple of 4: 10
  // is long enough for side 2 but refused. Negative steps follow the same rule.
  for (const Step& c :
       {Step{2, 4, StatusBadStep}, Step{2, 8, StatusOk}, Step{2, 10, StatusBadStep},
        Step{2, 0, StatusBadStep}, Step{2, -16, StatusOk}, Step{3, 8, StatusBadStep},
        Step{3, 12, StatusOk}, Step{3, -16, StatusOk}, Step{3, -6, StatusBadStep}}) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.step);
    const SRHNState* s2 = c.side == 2 ? two.s : three.s;
    // A negative step walks back from the origin: at -16 bytes the three rows start at elements
    // 40, 36 and 32, inside img.
    const float* src = c.step < 0 ? img + 40 : img;
    EXPECT_EQ(residual(c.side, src, c.step, &low, &off, &idx, &out, 1, s2), c.status);
    float* g = c.step < 0 ? img + 40 : img;
    EXPECT_EQ(gradient(c.side, g, c.step, &off, &idx, &res, &wi, 1, &wt, s2), c.status);
  }
  // The accepted steps above wrote to out. From here on each call has one fault and must leave it
  // at -7.
  out = -7;
  for (int side : {2, 3}) {
    const SRHNState* st = side == 2 ? two.s : three.s;
    const SRHNState* other = side == 2 ? three.s : two.s;
    EXPECT_EQ(residual<uint8_t>(side, nullptr, 16, &low, &off, &idx, &out, 1, st),
              StatusNullPointer);
    EXPECT_EQ(residual<uint8_t>(side, img, 16, nullptr, &off, &idx, &out, 1, st),
              StatusNullPointer);
    EXPECT_EQ(residual(side, img, 16, &low, &off, &idx, &out, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(residual(side, img, 16, &low, &off, &idx, &out, 0, st), StatusBadSize);
    EXPECT_EQ(residual(side, img, 16, &low, &off, &idx, &out, 1, other), StatusBadArgument);
    EXPECT_EQ(gradient(side, img, 16, &off, &idx, &res, nullptr, 1, &wt, st), StatusNullPointer);
    EXPECT_EQ(gradient(side, img, 16, &off, &idx, &res, &wi, 1, nullptr, st), StatusNullPointer);
    EXPECT_EQ(gradient(side, img, 16, &off, &idx, &res, &wi, 0, &wt, st), StatusBadSize);
    EXPECT_EQ(gradient(side, img, 16, &off, &idx, &res, &wi, 1, &wt, other), StatusBadArgument);
  }
  EXPECT_EQ(out, -7);
  // Either Free releases either state.
  SRHNState* a = nullptr;
  ASSERT_EQ(pxliSRHNInitAlloc_PSF3x3(&a, k, 1), StatusOk);
  EXPECT_EQ(pxliSRHNFree_PSF2x2(a), StatusOk);
  EXPECT_EQ(fakecore::liveBlocks(), 4);  // the two states above, two blocks each
}

}  // namespace
