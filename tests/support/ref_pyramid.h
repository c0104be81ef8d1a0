// Scalar models of the pyramid steps, written from the behaviour's
// description element by element (no bands, no row buffers): the size
// rules, the tap normalisations, the smoothing with its per-form order of
// float additions and its body/tail rounding, the fused rate-2 pass, the
// resampling and the weighted spreading of the step up.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "pxlcv.h"

namespace refpyr {

// ---- Size rules ------------------------------------------------------------

inline int64_t upMin(int64_t s, float rate) {
  // A single sample may stay a single sample; otherwise the last sample must fall inside, and the
  // size must grow by at least one. s = 5 gives 9 at rate 2, and 6 at rate 1.1, where the position
  // alone would give 5.
  if (s == 1) return 1;
  const float p = static_cast<float>(s - 1) * rate;
  return std::max<int64_t>(s + 1, static_cast<int64_t>(p) + 1);
}
inline int64_t upMax(int64_t s, float rate) {
  const float p = static_cast<float>(s) * rate;
  return std::max<int64_t>(s + 1, static_cast<int64_t>(p));
}
// The d whose finer range holds n, by walking from 1 (slow but plain).
inline int64_t downOf(int64_t n, float rate) {
  // The walk ends because upMax(d) is at least d + 1. For n = 9 at rate 2 it passes 2, 4, 6, 8 and
  // stops at d = 5, whose maximum is 10.
  int64_t d = 1;
  while (upMax(d, rate) < n) ++d;
  return d;
}

inline bool rate2(float r) {
  return static_cast<double>(r) > 1.99998 && static_cast<double>(r) < 2.00002;
}

// ---- Taps --------------------------------------------------------------------

inline std::vector<int16_t> downTaps(const std::vector<int16_t>& k) {
  const int K = static_cast<int>(k.size()), c = K / 2;
  int32_t s = k[c];
  for (int i = 0; i < c; ++i) s += 2 * k[i];
  std::vector<int16_t> t(K);
  for (int i = 0; i <= c; ++i) {
    // Scales the taps to a sum near 2^13: 1 4 6 4 1 has s = 16 and becomes 512 2048 3072 2048 512.
    // A zero sum leaves the taps unscaled, avoiding the division.
    const int32_t v = s == 0 ? k[i] : ((k[i] * 16384) / s) >> 1;
    t[i] = t[K - 1 - i] = static_cast<int16_t>(v);
  }
  return t;
}
inline std::vector<float> floatTaps(const std::vector<float>& k) {
  const int K = static_cast<int>(k.size()), c = K / 2;
  float s = k[c];
  for (int i = 0; i < c; ++i) s += 2.0f * k[i];
  std::vector<float> t(K);
  for (int i = 0; i <= c; ++i) t[i] = t[K - 1 - i] = std::fabs(s) > FLT_MIN ? k[i] / s : k[i];
  return t;
}
inline std::vector<int16_t> upTaps(const std::vector<int16_t>& k) {
  const int K = static_cast<int>(k.size()), c = K / 2;
  float s4 = static_cast<float>(4 * k[c]);
  for (int i = 0; i < c; ++i) s4 += static_cast<float>(8 * k[i]);
  std::vector<int16_t> t(K);
  for (int i = 0; i <= c; ++i) {
    int16_t v = k[i];
    if (std::fabs(s4) > FLT_MIN) {
      // half is twice the kernel sum, so a tap becomes 16384 times its share plus one half, and
      // the shift below halves it. For 1 4 6 4 1, half is 32 and the first tap goes 1024.5, 1024,
      // 512.
      const float half = s4 * 0.5f;
      v = static_cast<int16_t>(
          static_cast<int32_t>(static_cast<float>(4 * k[i]) / half * 8192.0f + 0.5f));
      v = static_cast<int16_t>(v >> 1);
    }
    t[i] = t[K - 1 - i] = v;
  }
  return t;
}

// ---- Images ----------------------------------------------------------------

template <class T>
struct Img {
  int w = 0, h = 0, ch = 1;
  std::vector<T> v;
  Img() = default;
  Img(int w_, int h_, int ch_) : w(w_), h(h_), ch(ch_), v(static_cast<size_t>(w_) * h_ * ch_) {}
  T& at(int x, int y, int k) { return v[(static_cast<size_t>(y) * w + x) * ch + k]; }
  T at(int x, int y, int k) const { return v[(static_cast<size_t>(y) * w + x) * ch + k]; }
};

// One reflection that does not repeat the edge: for n = 5, -1 gives 1 and 5 gives 3. It holds for
// x from -(n - 1) to 2(n - 1), a range that smooth keeps to because its images are larger than the
// kernel.
inline int mir(int x, int n) { return x < 0 ? -x : (x >= n ? 2 * (n - 1) - x : x); }
// Reflects as often as needed by reducing to one period of 2(n - 1): for n = 3, both -3 and 5
// become 1. A single pixel has no period, so it returns early instead of dividing by zero.
inline int bounce(int p, int n) {
  if (n == 1) return 0;
  const int per = 2 * (n - 1);
  p %= per;
  if (p < 0) p += per;
  return p >= n ? per - p : p;
}

inline float roundEven(float v) { return std::nearbyint(v); }  // default mode: ties to even

// Intermediate values carry three fraction bits for the integer types: 255 becomes 2040, which
// fits int16_t, and 65535 becomes 524280, which needs int32_t.
template <class T>
struct MidOf {
  using type = std::conditional_t<std::is_same_v<T, uint8_t>, int16_t,
                                  std::conditional_t<std::is_same_v<T, uint16_t>, int32_t, float>>;
};

template <class M>
M satI(int64_t v) {
  return static_cast<M>(
      std::clamp<int64_t>(v, std::numeric_limits<M>::min(), std::numeric_limits<M>::max()));
}

// Smoothing of a whole image larger than the kernel (w, h > K). Integer
// types: exact row sums shifted by 8 (8u) or 10 (16u), a single-precision
// column sum in the form's order, body rounded to even after scaling by
// 2^-15 / 2^-13, tail rounded half up. Floats: the form's orders.
template <class T>
Img<typename MidOf<T>::type> smooth(const Img<T>& s, const void* tapsV, int K) {
  using M = typename MidOf<T>::type;
  const int W = s.w, H = s.h, CH = s.ch, c = K / 2;
  Img<M> out(W, H, CH);
  if constexpr (std::is_same_v<T, float>) {
    const float* t = static_cast<const float*>(tapsV) + c;  // t[j], j = 0..c
    // Horizontal value of element (x, k) of row y.
    auto smp = [&](int y, int x, int k) { return s.at(mir(x, W), y, k); };
    auto T_ = [&](int y, int x, int k, int j) {
      return (smp(y, x - j, k) + smp(y, x + j, k)) * t[j];
    };
    auto C_ = [&](int y, int x, int k) { return smp(y, x, k) * t[0]; };
    auto hval = [&](int y, int x, int k) -> float {
      const int e = x * CH + k;
      if (K == 3) {
        if (CH == 3 && W > 8) {
          const int n = (3 * W - 10) / 12;
          if (e >= 4 && e <= 12 * n + 3)
            return (smp(y, x - 1, k) * t[1] + C_(y, x, k)) + smp(y, x + 1, k) * t[1];
        }
        return C_(y, x, k) + T_(y, x, k, 1);
      }
      if (K == 5) {
        if (CH == 3 && W > 6 && x == 1) return (C_(y, x, k) + T_(y, x, k, 1)) + T_(y, x, k, 2);
        return (T_(y, x, k, 1) + T_(y, x, k, 2)) + C_(y, x, k);
      }
      if (x < c || x >= W - c) {
        float a = C_(y, x, k);
        for (int j = c; j >= 1; --j) a += T_(y, x, k, j);
        return a;
      }
      // The upper bound takes in just channel 0 of the last interior pixel. With W = 10 and c = 3
      // the range is elements 9..18, so elements 19 and 20 of pixel 6 use the order below.
      if (CH == 3 && W >= 3 * c + 1 && e >= 3 * c && e <= 3 * (W - c - 1)) {
        float a = (T_(y, x, k, 1) + T_(y, x, k, 2)) + C_(y, x, k);
        for (int j = c; j >= 3; --j) a += T_(y, x, k, j);
        return a;
      }
      float a = C_(y, x, k);
      for (int j = 1; j <= c; ++j) a += T_(y, x, k, j);
      return a;
    };
    Img<float> hr(W, H, CH);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int k = 0; k < CH; ++k) hr.at(x, y, k) = hval(y, x, k);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int k = 0; k < CH; ++k) {
          auto b = [&](int d) { return hr.at(x, mir(y + d, H), k); };
          auto V = [&](int j) { return (b(-j) + b(j)) * t[j]; };
          float a;
          if (K == 3)
            a = V(1) + b(0) * t[0];
          else if (K == 5)
            a = (b(0) * t[0] + V(1)) + V(2);
          else {
            a = ((V(2) + V(3)) + V(1)) + b(0) * t[0];
            for (int j = 4; j <= c; ++j) a += V(j);
          }
          out.at(x, y, k) = a;
        }
  } else {
    const int16_t* t = static_cast<const int16_t*>(tapsV) + c;
    const int rs = std::is_same_v<T, uint8_t> ? 8 : 10, sh = std::is_same_v<T, uint8_t> ? 15 : 13;
    const float lo = std::is_same_v<T, uint8_t> ? -32768.0f : -2147483648.0f;
    // As a float this upper limit for 16u is 2^31, one above the int32_t range, so satI below
    // still has work to do.
    const float hi = std::is_same_v<T, uint8_t> ? 32767.0f : 2147483647.0f;
    Img<int32_t> hr(W, H, CH);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int k = 0; k < CH; ++k) {
          int64_t a = int64_t{t[0]} * s.at(x, y, k);
          for (int j = 1; j <= c; ++j)
            a += int64_t{t[j]} * (s.at(mir(x - j, W), y, k) + s.at(mir(x + j, W), y, k));
          hr.at(x, y, k) = static_cast<int32_t>(a >> rs);
        }
    // The body is whole groups of eight elements, whatever pixel they fall in: W = 10 with 3
    // channels gives 24, so pixels 8 and 9 are tail.
    const int body = (W * CH) / 8 * 8;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int k = 0; k < CH; ++k) {
          auto Q = [&](int j) -> int32_t {
            return j == 0 ? hr.at(x, y, k)
                          : hr.at(x, mir(y - j, H), k) + hr.at(x, mir(y + j, H), k);
          };
          auto F = [&](int j) { return static_cast<float>(Q(j)) * static_cast<float>(t[j]); };
          float A;
          if (K == 3)
            A = F(1) + F(0);
          else if (K == 5)
            A = (F(2) + F(1)) + F(0);
          else {
            A = F(0);
            for (int j = 1; j <= c; ++j) A += F(j);
          }
          const int e = x * CH + k;
          int64_t v;
          if (e < body) {
            // Scaling by a power of two adds no rounding, and ties go to even: a scaled 2.5 gives
            // 2 here, while the tail forms below give 3.
            float f = A * std::ldexp(1.0f, -sh);
            f = std::max(std::min(f, hi), lo);
            const double r = std::nearbyint(static_cast<double>(f));
            v = static_cast<int64_t>(r);
          } else if (K <= 5) {
            v = (static_cast<int64_t>(A) + (int64_t{1} << (sh - 1))) >> sh;
          } else {
            int64_t N = int64_t{t[0]} * Q(0);
            for (int j = 1; j <= c; ++j) N += int64_t{t[j]} * Q(j);
            v = (N + (int64_t{1} << (sh - 1))) >> sh;
          }
          out.at(x, y, k) = satI<M>(v);
        }
  }
  return out;
}

// Images no larger than the kernel in one direction: the direct sum over a
// bordered copy that mirrors back and forth; each row product shifted on
// its own for the integer types.
template <class T>
Img<typename MidOf<T>::type> smoothSmall(const Img<T>& s, const void* tapsV, int K) {
  using M = typename MidOf<T>::type;
  const int W = s.w, H = s.h, CH = s.ch, hf = K / 2;
  Img<M> out(W, H, CH);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int k = 0; k < CH; ++k) {
        // r and q are positions in a copy bordered by hf on each side, so y + i and x + j put the
        // kernel centre on (x, y).
        auto B = [&](int r, int q) { return s.at(bounce(q - hf, W), bounce(r - hf, H), k); };
        if constexpr (std::is_same_v<T, float>) {
          const float* kr = static_cast<const float*>(tapsV);
          float a = 0;
          for (int i = 0; i < K; ++i) {
            float si = 0;
            for (int j = 0; j < K; ++j) si += B(y + i, x + j) * kr[j];
            a += si * kr[i];
          }
          out.at(x, y, k) = a;
        } else {
          const int16_t* kr = static_cast<const int16_t*>(tapsV);
          const int rs = std::is_same_v<T, uint8_t> ? 8 : 10,
                    sh = std::is_same_v<T, uint8_t> ? 15 : 13;
          int64_t a = 0;
          for (int i = 0; i < K; ++i) {
            int64_t si = 0;
            // Each product loses its low bits before the sum: for 8u, two products of 200 give 0 +
            // 0, while shifting their sum of 400 would give 1.
            for (int j = 0; j < K; ++j) si += (kr[j] * static_cast<int32_t>(B(y + i, x + j))) >> rs;
            a += kr[i] * si;
          }
          out.at(x, y, k) = satI<M>((a + (int64_t{1} << (sh - 1))) >> sh);
        }
      }
  return out;
}

// The fused rate-2 pass of one-channel 8u images with a 5-tap kernel.
inline Img<uint8_t> fused5(const Img<uint8_t>& s, const int16_t* taps5) {
  const int W = s.w, H = s.h;
  const int t0 = taps5[2], t1 = taps5[3], t2 = taps5[4];
  Img<uint8_t> out((W + 1) / 2, (H + 1) / 2, 1);
  auto hp = [&](int y, int j) {
    const int x = 2 * j;
    auto p = [&](int q) { return static_cast<int32_t>(s.at(mir(q, W), y, 0)); };
    const int32_t a = t0 * p(x) + t1 * (p(x - 1) + p(x + 1)) + t2 * (p(x - 2) + p(x + 2));
    return static_cast<int64_t>(satI<int16_t>(a >> 8));
  };
  for (int i = 0; i < out.h; ++i)
    for (int j = 0; j < out.w; ++j) {
      auto R = [&](int d) { return hp(mir(2 * i + d, H), j); };
      // The row shift of 8 leaves 26 - 8 = 18 bits to remove. With taps summing to 8192, a flat
      // 100 gives 3200 per row, 26214400 after the column, and 100 after adding 196608 and
      // shifting.
      const int64_t v = t2 * (R(-2) + R(2)) + t1 * (R(-1) + R(1)) + t0 * R(0) + 196608;
      out.at(j, i, 0) = static_cast<uint8_t>(std::clamp<int64_t>(v >> 18, 0, 255));
    }
  return out;
}

// Drops the three fraction bits with halves going up: 2040 gives 255, 20 gives 3, and 2047 would
// give 256 but is held at 255 for 8u. Floats carry no such bits and pass through.
template <class T, class M>
T toDst(M v) {
  if constexpr (std::is_same_v<T, float>)
    return v;
  else
    return static_cast<T>(
        std::clamp<int64_t>((static_cast<int64_t>(v) + 4) >> 3, 0, std::numeric_limits<T>::max()));
}

// f is the weight of p1. The one half is added to the first product before the second joins, and
// the cast cuts the rest: p0 = 8, p1 = 16, f = 0.25 gives 4.5 + 6 = 10.5, so 10.
template <class M>
M lerp(M p0, M p1, float f) {
  if constexpr (std::is_same_v<M, float>)
    return p1 * f + (1.0f - f) * p0;
  else
    return static_cast<M>(static_cast<int64_t>((static_cast<float>(p1) * f + 0.5f) +
                                               static_cast<float>(p0) * (1.0f - f)));
}

// The whole step down. `forceBilinear` resamples bilinearly even at rate 2.
template <class T, class Tap>
Img<T> layerDown(const Img<T>& s, const std::vector<Tap>& userKernel, float rate, RoiSize dst,
                 bool forceBilinear = false) {
  using M = typename MidOf<T>::type;
  const int K = static_cast<int>(userKernel.size());
  std::vector<Tap> taps;
  if constexpr (std::is_same_v<Tap, float>)
    taps = floatTaps(userKernel);
  else
    taps = downTaps(userKernel);
  // Rate 2 alone is not enough: the output must also be half the source, rounded up, so that
  // sample 2 * j stays inside. A source width of 5 gives 3 outputs, read from 0, 2 and 4.
  const bool half =
      !forceBilinear && rate2(rate) && dst.width == (s.w + 1) / 2 && dst.height == (s.h + 1) / 2;
  const bool small = s.w <= K || s.h <= K;
  if constexpr (std::is_same_v<T, uint8_t>) {
    if (s.ch == 1 && half && !small && K == 5) return fused5(s, taps.data());
  }
  Img<M> mid = small ? smoothSmall(s, taps.data(), K) : smooth(s, taps.data(), K);
  Img<T> out(dst.width, dst.height, s.ch);
  if (half) {
    for (int i = 0; i < dst.height; ++i)
      for (int j = 0; j < dst.width; ++j)
        for (int k = 0; k < s.ch; ++k) out.at(j, i, k) = toDst<T>(mid.at(2 * j, 2 * i, k));
    return out;
  }
  Img<M> hr(dst.width, s.h, s.ch);
  for (int y = 0; y < s.h; ++y)
    for (int i = 0; i < dst.width; ++i) {
      const float x = static_cast<float>(i) * rate;
      const int x0 = static_cast<int>(x);
      const float f = x - static_cast<float>(x0);
      // The last column may lack a right neighbour, and it then copies x0; the earlier columns
      // rely on dst and rate keeping x0 + 1 inside the source.
      for (int k = 0; k < s.ch; ++k)
        hr.at(i, y, k) = (i < dst.width - 1 || x0 + 1 < s.w)
                             ? lerp(mid.at(x0, y, k), mid.at(x0 + 1, y, k), f)
                             : mid.at(x0, y, k);
    }
  for (int j = 0; j < dst.height; ++j) {
    const float y = static_cast<float>(j) * rate;
    const int y0 = static_cast<int>(y);
    const float g = y - static_cast<float>(y0);
    for (int i = 0; i < dst.width; ++i)
      for (int k = 0; k < s.ch; ++k)
        out.at(i, j, k) = toDst<T>((j < dst.height - 1 || y0 + 1 < s.h)
                                       ? lerp(hr.at(i, y0, k), hr.at(i, y0 + 1, k), g)
                                       : hr.at(i, y0, k));
  }
  return out;
}

// ---- Step up -----------------------------------------------------------------

// Weight of sample i (at i x rate) at pixel x, and whether it lands on a
// pixel (then `tap` is the tap index).
struct Hit {
  int x;
  float w;
  int tap;
};
inline std::vector<Hit> hits(int i, float rate, const std::vector<float>& tf, int n) {
  const int K = static_cast<int>(tf.size()), c = K / 2;
  const float p = static_cast<float>(i) * rate;
  // Adding 100 before the cast makes it a floor for negative p above -100: p = -1.5 gives 98, then
  // -2, with f = 0.5, while a plain cast would give -1.
  const int p0 = static_cast<int>(p + 100.0f) - 100;
  const float f = p - static_cast<float>(p0);
  std::vector<Hit> out;
  if (std::fabs(f) > FLT_MIN) {
    // Between pixels the kernel covers K - 1 of them, each weight mixing two neighbouring taps by
    // f. With c = 2 and f = 0.25, pixel p0 gets tf[1] * 0.25 + tf[2] * 0.75.
    for (int t = 1 - c; t <= c; ++t) {
      const int x = p0 + t;
      if (x >= 0 && x < n) out.push_back({x, tf[c + t - 1] * f + tf[c + t] * (1.0f - f), -1});
    }
  } else {
    const int cc = tf[0] == 0.0f ? c - 1 : c;
    for (int t = -cc; t <= cc; ++t) {
      const int x = p0 + t;
      if (x >= 0 && x < n) out.push_back({x, tf[c + t], c + t});
    }
  }
  return out;
}

template <class T, class Tap>
Img<T> layerUp(const Img<T>& s, const std::vector<Tap>& userKernel, float rate, RoiSize dst) {
  const int K = static_cast<int>(userKernel.size()), c = K / 2, CH = s.ch;
  std::vector<Tap> taps;
  if constexpr (std::is_same_v<Tap, float>)
    taps = floatTaps(userKernel);
  else
    taps = upTaps(userKernel);
  std::vector<float> tf(taps.begin(), taps.end());
  // Number of mirrored samples taken beyond each end because they still reach into the output, c /
  // rate rounded: c = 2 at rate 2 gives 1.5, so 1.
  const int m = static_cast<int>(static_cast<double>(static_cast<float>(c) / rate) + 0.5);
  const float num = std::is_same_v<T, uint8_t> ? 32768.0f : 1.0f;
  auto line = [&](int n, int samples) {
    std::vector<float> W(n, 0.0f);
    for (int i = -m; i < samples + m; ++i) {
      const float p = static_cast<float>(i) * rate;
      const int p0 = static_cast<int>(p + 100.0f) - 100;
      const float f = p - static_cast<float>(p0);
      if (std::fabs(f) > FLT_MIN) {
        for (int t = 1 - c; t <= c; ++t) {
          const int x = p0 + t;
          // The running total joins between the two products, so Hit::w, which rounds their sum
          // first, cannot stand in for it here.
          if (x >= 0 && x < n) W[x] = (tf[c + t - 1] * f + W[x]) + tf[c + t] * (1.0f - f);
        }
      } else {
        for (const Hit& h : hits(i, rate, tf, n)) W[h.x] += h.w;
      }
    }
    // A pixel whose total is zero keeps it, avoiding the division. For 8u at rate 2 with taps 512
    // 2048 3072 2048 512, interior pixels total 4096 and get the factor 8.
    for (float& v : W)
      if (std::fabs(v) > FLT_MIN) v = num / v;
    return W;
  };
  const std::vector<float> Wr = line(dst.width, s.w), Wc = line(dst.height, s.h);
  auto src = [&](int r, int col, int k) { return s.at(bounce(col, s.w), bounce(r, s.h), k); };
  // Row spreading for source rows -c .. h + c - 1.
  std::vector<std::vector<double>> rows;  // exact holders of int32 or float values
  // Row r is stored at index c + r. The column pass asks for samples -m .. h + m - 1, which exist
  // as long as m does not exceed c, true for rates of 1 or more.
  for (int r = -c; r < s.h + c; ++r) {
    std::vector<double> row(static_cast<size_t>(dst.width) * CH, 0.0);
    std::vector<int64_t> irow(row.size(), 0);
    std::vector<float> frow(row.size(), 0.0f);
    for (int i = -m; i < s.w + m; ++i)
      for (const Hit& h : hits(i, rate, tf, dst.width))
        for (int k = 0; k < CH; ++k) {
          const size_t e = static_cast<size_t>(h.x) * CH + k;
          const T v = src(r, i, k);
          // A sample that lands on a pixel uses the exact integer tap; one between pixels is
          // rounded half up for each contribution.
          if constexpr (std::is_same_v<T, uint8_t>)
            irow[e] +=
                h.tap >= 0
                    ? int64_t{v} * taps[h.tap]
                    : static_cast<int64_t>(static_cast<double>(static_cast<float>(v) * h.w) + 0.5);
          else if constexpr (std::is_same_v<T, uint16_t>)
            frow[e] = frow[e] + static_cast<float>(v) * h.w;
          else
            frow[e] = frow[e] + h.w * v;
        }
    // Continuing with the factor 8, a flat 100 sums to 409600, becomes 3276800, and the rounded
    // shift leaves 12800, that is 100 with seven fraction bits.
    for (size_t e = 0; e < row.size(); ++e) {
      const float wx = Wr[e / CH];
      if constexpr (std::is_same_v<T, uint8_t>)
        row[e] = static_cast<double>(
            static_cast<int64_t>(static_cast<float>(irow[e]) * wx + 128.0f) >> 8);
      else
        row[e] = static_cast<double>(frow[e] * wx);
    }
    rows.push_back(row);
  }
  Img<T> out(dst.width, dst.height, CH);
  for (int e = 0; e < dst.width * CH; ++e) {
    std::vector<int64_t> ia(dst.height, 0);
    std::vector<float> fa(dst.height, 0.0f);
    for (int j = -m; j < s.h + m; ++j) {
      const double u = rows[c + j][e];
      for (const Hit& h : hits(j, rate, tf, dst.height)) {
        // Unlike the row pass, an 8u contribution between pixels is cut to an integer here with no
        // half added.
        if constexpr (std::is_same_v<T, uint8_t>)
          ia[h.x] += h.tap >= 0
                         ? static_cast<int64_t>(u) * taps[h.tap]
                         : static_cast<int64_t>(static_cast<float>(static_cast<int32_t>(u)) * h.w);
        else
          fa[h.x] = fa[h.x] + h.w * static_cast<float>(u);
      }
    }
    for (int y = 0; y < dst.height; ++y) {
      T& d = out.v[static_cast<size_t>(y) * dst.width * CH + e];
      // The 2097152 added is half of 2^22: a flat 12800 spreads to 52428800, times 8 is 419430400,
      // and the shift gives 100. 16u is clamped and then loses its fraction.
      if constexpr (std::is_same_v<T, uint8_t>)
        d = static_cast<uint8_t>(std::clamp<int64_t>(
            static_cast<int64_t>(static_cast<float>(ia[y]) * Wc[y] + 2097152.0f) >> 22, 0, 255));
      else if constexpr (std::is_same_v<T, uint16_t>)
        d = static_cast<uint16_t>(std::clamp(fa[y] * Wc[y], 0.0f, 65535.0f));
      else
        d = fa[y] * Wc[y];
    }
  }
  return out;
}

}  // namespace refpyr
