// Phong pixel colours: the reference per pixel, and eight pixels at a time.
//
// Why the fast form gives the reference's levels. Write u = 2^-24 (half an
// ulp of a Single), v and w for a pixel's running normal and light vector,
// and d* = v.w / (|v| |w|) for the exact cosine (|d*| <= 1).
//
// The reference rounds |v| to a Single, its reciprocal to a Single and each
// scaled component to a Single (products and sums in long double are exact
// or off by 2^-64): every unit component is off by at most 3.0001u relative,
// so their exact dot product is off by at most 6.0003u (Cauchy-Schwarz), and
// rounding it to a Single adds u: |d_ref - d*| <= 7.01u. The level sum
// Diffuse x d + Ambient is exact in long double up to 2^-55, so
// |T_ref - T*| <= 255 x 7.01u + 2^-55 < 1790u.
//
// The fast form computes in Singles A = |v|^2 and B = |w|^2 (each off by at
// most 3.0001u relative), a = v.w (off by at most 3.0001u |v||w|),
// q = sqrt(A x B) (off by 4.501u relative), d = a / q (one more rounding):
// |d_fast - d*| <= 3.0001u + 5.502u < 8.51u; then T = Diffuse x d + Ambient
// in two Single operations adds at most 766u: |T_fast - T*| < 255 x 8.51u +
// 766u < 2940u. Hence |T_fast - T_ref| < 4730u < 2.9e-4.
//
// So where T_fast lies more than 1e-3 from every half-integer the two round
// to the same integer, and where d_fast lies more than 1e-5 from 0 the two
// agree on facing or not; every other pixel goes to the reference. The
// bounds hold while A and B lie in [2^-60, 2^60]: then no Single overflows,
// A x B stays a normal number, and the absolute errors of any underflowing
// product (at most 2^-149) are negligible against |v||w| >= 2^-60. Vectors
// outside that range (the reference may refuse them) also go to the
// reference. Fallbacks are rare: about one pixel in five hundred.
#include "exact/render/phong_pixels.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "exact/geometry/hsl_to_rgb.h"
#include "exact/render/cpu_features.h"
#include "exact/render/round_half_even.h"
#include "world3d/color.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace world3d::phong_pixels {

namespace {

// UnitVectorS without its message: the same length, reciprocal and scaling,
// false where UnitVectorS would report a failure.
bool UnitDirection(const TVectorS& v, TVectorS& unit) {
  const float length = VectorLengthS(v);
  if (length == 0.0f) return false;
  const auto reciprocal = static_cast<float>(1.0L / length);
  if (std::isinf(reciprocal)) return false;
  unit = ScaleVectorS(v, reciprocal);
  return true;
}

}  // namespace

uint8_t PlainLightness(const TVectorS& normal, const TVectorS& light, uint8_t diffuse,
                       uint8_t ambient) {
  TVectorS n, l;
  if (!UnitDirection(normal, n) || !UnitDirection(light, l)) return ambient;
  const float d = DotProductS(n, l);
  if (!(d >= 0.0f)) return ambient;
  const long double level = RoundHalfEven(static_cast<long double>(diffuse) * d + ambient);
  return level > 255.0L ? 255 : uint8_t(level);
}

#if defined(__x86_64__)

namespace {

using Floats = float __attribute__((vector_size(32)));
using Ints = int32_t __attribute__((vector_size(32)));

constexpr float kLeastSquare = 0x1p-60f;  // the range of |v|^2 and |w|^2 the bound covers
constexpr float kMostSquare = 0x1p60f;
constexpr float kLevelMargin = 1e-3f;  // > 2.9e-4, the largest |T_fast - T_ref|
constexpr float kFacingMargin = 1e-5f;  // > 15.6u, the largest |d_fast - d_ref|

// HSLToRGB of eight lightness values (0..255) as pixel words: blue in the
// low byte, then green, then red; byte 3 is 0.
__attribute__((target("avx2"))) inline Ints RgbOf(const Ints& l, int32_t hue, int32_t s) {
  Ints word;
  HslToRgbWord(hue, l, s, word);
  return word;
}

// The running vectors of eight consecutive pixels, one component each.
struct Columns {
  Floats vx, vy, vz;  // normal
  Floats wx, wy, wz;  // light vector
};

// Light levels of eight pixels, with the reference for every pixel among
// the lanes of `wanted` (one bit per lane) that the bound does not settle.
__attribute__((target("avx2"))) Ints LevelsOf(const Columns& c, int wanted, const Shade& shade) {
  const Floats a = c.vx * c.wx + c.vy * c.wy + c.vz * c.wz;
  const Floats squareV = c.vx * c.vx + c.vy * c.vy + c.vz * c.vz;
  const Floats squareW = c.wx * c.wx + c.wy * c.wy + c.wz * c.wz;
  const Floats d = a / Floats(_mm256_sqrt_ps(squareV * squareW));
  const Floats level = float(shade.diffuse) * d + float(shade.ambient);
  const Floats nearest = _mm256_round_ps(level, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const Floats off = level - nearest;  // within 0.5 - margin: not near a half

  const Ints inRange = (squareV >= kLeastSquare) & (squareV <= kMostSquare) &
                       (squareW >= kLeastSquare) & (squareW <= kMostSquare);
  const Ints away = d <= -kFacingMargin;
  const Ints facing = d >= kFacingMargin;
  const Ints clearOfHalf = (off <= 0.5f - kLevelMargin) & (off >= kLevelMargin - 0.5f);
  const Ints settled = inRange & (away | (facing & clearOfHalf));

  const Ints rounded = (Ints)_mm256_cvttps_epi32(nearest);
  Ints levels = away ? Ints{} + shade.ambient : (rounded > 255 ? Ints{} + 255 : rounded);
  // Wanted lanes the bound does not settle, one bit each.
  for (int unsettled = _mm256_movemask_ps((__m256)(~settled)) & wanted; unsettled != 0;
       unsettled &= unsettled - 1) {
    const int lane = std::countr_zero(unsigned(unsettled));
    levels[lane] = PlainLightness({c.vx[lane], c.vy[lane], c.vz[lane]},
                                  {c.wx[lane], c.wy[lane], c.wz[lane]}, shade.diffuse,
                                  shade.ambient);
  }
  // Lanes not wanted were not given a level; keeping every lane in 0..255
  // (no change to the others) keeps the colour arithmetic in range.
  return levels & 0xFF;
}

// Writes the pixel words of the lanes of `wanted` (one bit per lane) at `at`.
__attribute__((target("avx2"))) inline void StoreWords(const Ints& words, int wanted, uint8_t* at) {
  if (wanted == 0xFF) {
    std::memcpy(at, &words, sizeof words);  // little-endian words
  } else {
    const Ints bit = {1, 2, 4, 8, 16, 32, 64, 128};
    _mm256_maskstore_epi32(reinterpret_cast<int*>(at), __m256i((bit & wanted) != 0),
                           __m256i(words));
  }
}

// The span: both vectors held side by side in one register, (normal x, y,
// z, light x, y, z, 0, 0), stepped by one vector addition per pixel (lane
// by lane the same Single additions as one component at a time), eight
// pixels turned into columns and shaded. The stepping is one long chain of
// dependent additions; the shading of each eight pixels does not wait for
// it, so the processor overlaps the two.
__attribute__((target("avx2"))) void ShadeSpanAvx2(const TVectorS& normal, const TVectorS& light,
                                                   const TVectorS& normalStep,
                                                   const TVectorS& lightStep, int64_t count,
                                                   const Shade& shade, uint8_t* pixels) {
  Floats at = {normal.X, normal.Y, normal.Z, light.X, light.Y, light.Z, 0.0f, 0.0f};
  const Floats step = {normalStep.X, normalStep.Y, normalStep.Z,
                       lightStep.X,  lightStep.Y,  lightStep.Z,  0.0f, 0.0f};
  for (int64_t first = 0; first < count; first += 8, pixels += 32) {
    const int lanes = count - first >= 8 ? 8 : int(count - first);
    // Rows: pixel k of the eight; past the span's end the last pixel is
    // repeated, so every lane holds values of the span.
    __m256 p[8];
    for (int k = 0; k < 8; ++k) {
      p[k] = __m256(at);
      if (k + 1 < lanes || lanes == 8) at += step;
    }
    const int wanted = (1 << lanes) - 1;
    // 8 x 8 transpose; only the six component columns are kept.
    const __m256 t0 = _mm256_unpacklo_ps(p[0], p[1]), t1 = _mm256_unpackhi_ps(p[0], p[1]);
    const __m256 t2 = _mm256_unpacklo_ps(p[2], p[3]), t3 = _mm256_unpackhi_ps(p[2], p[3]);
    const __m256 t4 = _mm256_unpacklo_ps(p[4], p[5]), t5 = _mm256_unpackhi_ps(p[4], p[5]);
    const __m256 t6 = _mm256_unpacklo_ps(p[6], p[7]), t7 = _mm256_unpackhi_ps(p[6], p[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    // u0 holds component 0 of pixels 0-3 and component 4 of the same
    // pixels in its upper half; u4 the same of pixels 4-7; and so on.
    const Columns columns{Floats(_mm256_permute2f128_ps(u0, u4, 0x20)),
                          Floats(_mm256_permute2f128_ps(u1, u5, 0x20)),
                          Floats(_mm256_permute2f128_ps(u2, u6, 0x20)),
                          Floats(_mm256_permute2f128_ps(u3, u7, 0x20)),
                          Floats(_mm256_permute2f128_ps(u0, u4, 0x31)),
                          Floats(_mm256_permute2f128_ps(u1, u5, 0x31))};
    StoreWords(RgbOf(LevelsOf(columns, wanted, shade), shade.hue, shade.saturation), wanted,
               pixels);
  }
}

}  // namespace

bool ShadeSpanAvailable() { return cpu_features::HasAvx2(); }

void ShadeSpan(const TVectorS& normal, const TVectorS& light, const TVectorS& normalStep,
               const TVectorS& lightStep, int64_t count, const Shade& shade, uint8_t* pixels) {
  ShadeSpanAvx2(normal, light, normalStep, lightStep, count, shade, pixels);
}

#else

bool ShadeSpanAvailable() { return false; }

void ShadeSpan(const TVectorS& normal, const TVectorS& light, const TVectorS& normalStep,
               const TVectorS& lightStep, int64_t count, const Shade& shade, uint8_t* pixels) {
  TVectorS n = normal, l = light;
  for (int64_t i = 0; i < count; ++i, pixels += 4) {
    const uint8_t level = PlainLightness(n, l, shade.diffuse, shade.ambient);
    const auto rgb = uint32_t(HSLToRGB({shade.hue, level, shade.saturation}));
    pixels[0] = uint8_t(rgb);
    pixels[1] = uint8_t(rgb >> 8);
    pixels[2] = uint8_t(rgb >> 16);
    pixels[3] = 0;
    n = {n.X + normalStep.X, n.Y + normalStep.Y, n.Z + normalStep.Z};
    l = {l.X + lightStep.X, l.Y + lightStep.Y, l.Z + lightStep.Z};
  }
}

#endif

}  // namespace world3d::phong_pixels
