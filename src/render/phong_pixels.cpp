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
#include "render/phong_pixels.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "geometry/color.h"
#include "render/round_half_even.h"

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

__attribute__((target("avx2"))) inline Floats Load(const float* at) {
  Floats v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// One channel of HSLToRGB at the hue position x, for eight lightness values
// with their m1, m2 and ramp: the same integer formula, with the branch on x
// (fixed for a face) taken once.
__attribute__((target("avx2"))) inline Ints ChannelAt(int32_t x, const Ints& m1, const Ints& m2,
                                                      const Ints& ramp) {
  Ints value;
  if (x < 43) {
    value = m1 + ((ramp * x) >> 8);
  } else if (x < 128) {
    value = m2;
  } else if (x < 171) {
    value = m1 + ((ramp * (170 - x)) >> 8);
  } else {
    value = m1;
  }
  return value > 255 ? Ints{} + 255 : value;
}

// HSLToRGB of eight lightness values (0..255) as pixel words: blue in the
// low byte, then green, then red; byte 3 is 0.
__attribute__((target("avx2"))) inline Ints RgbOf(const Ints& l, int32_t hue, int32_t s) {
  if (s == 0) return l * 65793;
  const Ints m2 = l < 128 ? (l * (s + 256)) >> 8 : l + s - ((l * s) >> 8);
  const Ints m1 = 2 * l - m2;
  const Ints ramp = (m2 - m1) * 6;
  const Ints red = ChannelAt((hue + 85) & 0xFF, m1, m2, ramp);
  const Ints green = ChannelAt(hue, m1, m2, ramp);
  const Ints blue = ChannelAt((hue - 85) & 0xFF, m1, m2, ramp);
  return blue | (green << 8) | (red << 16);
}

// Light levels of pixels first..first+7 of the run, with the reference for
// every pixel the bound does not settle (only those below `count`).
__attribute__((target("avx2"))) Ints LevelsAt(const Run& run, int first, int count,
                                              const Shade& shade) {
  const Floats vx = Load(run.normalX + first), vy = Load(run.normalY + first),
               vz = Load(run.normalZ + first);
  const Floats wx = Load(run.lightX + first), wy = Load(run.lightY + first),
               wz = Load(run.lightZ + first);
  const Floats a = vx * wx + vy * wy + vz * wz;
  const Floats squareV = vx * vx + vy * vy + vz * vz;
  const Floats squareW = wx * wx + wy * wy + wz * wz;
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
  // Lanes of the run (below `count`) the bound does not settle, one bit each.
  const int inRun = count - first >= 8 ? 0xFF : (1 << (count - first)) - 1;
  for (int unsettled = _mm256_movemask_ps((__m256)(~settled)) & inRun; unsettled != 0;
       unsettled &= unsettled - 1) {
    const int lane = std::countr_zero(unsigned(unsettled));
    levels[lane] = PlainLightness(run.Normal(first + lane), run.Light(first + lane),
                                  shade.diffuse, shade.ambient);
  }
  // Lanes past the run's end were not given a level; keeping every lane in
  // 0..255 (no change to the others) keeps the colour arithmetic in range.
  return levels & 0xFF;
}

__attribute__((target("avx2"))) void ShadeRunAvx2(const Run& run, int count, const Shade& shade,
                                                  uint8_t* pixels) {
  for (int first = 0; first < count; first += 8) {
    const Ints words = RgbOf(LevelsAt(run, first, count, shade), shade.hue, shade.saturation);
    uint8_t* at = pixels + 4 * first;  // little-endian words
    if (count - first >= 8) {
      std::memcpy(at, &words, sizeof words);
    } else {
      const Ints lane = {0, 1, 2, 3, 4, 5, 6, 7};
      _mm256_maskstore_epi32(reinterpret_cast<int*>(at), __m256i(lane < count - first),
                             __m256i(words));
    }
  }
}

}  // namespace

bool ShadeRunAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

void ShadeRun(const Run& run, int count, const Shade& shade, uint8_t* pixels) {
  ShadeRunAvx2(run, count, shade, pixels);
}

#else

bool ShadeRunAvailable() { return false; }

void ShadeRun(const Run& run, int count, const Shade& shade, uint8_t* pixels) {
  for (int i = 0; i < count; ++i, pixels += 4) {
    const uint8_t level =
        PlainLightness(run.Normal(i), run.Light(i), shade.diffuse, shade.ambient);
    const auto rgb = uint32_t(HSLToRGB({shade.hue, level, shade.saturation}));
    pixels[0] = uint8_t(rgb);
    pixels[1] = uint8_t(rgb >> 8);
    pixels[2] = uint8_t(rgb >> 16);
    pixels[3] = 0;
  }
}

#endif

}  // namespace world3d::phong_pixels
