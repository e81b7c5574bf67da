// The plain texture reads.
#include "engine/texture/texture_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace world3d {
namespace {

// Within 2^20 of [0, 1]: far enough for any repeating a model asks for,
// near enough that the texel numbers fit a 64-bit integer.
constexpr float FarCoordinate = 1048576.0f;

float Tame(float c) {
  if (!std::isfinite(c)) return 0.0f;
  return std::clamp(c, -FarCoordinate, FarCoordinate);
}

// Texel number i (any integer) wrapped onto [0, n).
int32_t Wrap(int64_t i, int32_t n, TTextureWrap mode) {
  // Every mode keeps a texel within the image (most reads: no division).
  if (i >= 0 && i < n) return int32_t(i);
  switch (mode) {
    case TTextureWrap::Clamp:
      return int32_t(std::clamp<int64_t>(i, 0, n - 1));
    case TTextureWrap::Mirror: {
      int64_t m = i % (2 * int64_t(n));
      if (m < 0) m += 2 * int64_t(n);
      return int32_t(m < n ? m : 2 * int64_t(n) - 1 - m);
    }
    case TTextureWrap::Repeat:
      break;
  }
  int64_t m = i % n;
  if (m < 0) m += n;
  return int32_t(m);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// std::floor, here without a library call: a float of 2^23 or more is
// whole already, and below it the truncation moves down where it rose.
float Floor(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  const float t = float(int32_t(v));
  return t > v ? t - 1.0f : t;
}

// std::nearbyint of v in [0, 256] in the default rounding (to nearest,
// halves to even), without a library call: adding 2^23 leaves no bits for
// a fraction, so the addition itself rounds.
float RoundFraction(float v) { return (v + 8388608.0f) - 8388608.0f; }

TexelColor Bilinear(const TTexture& texture, int32_t level, float s, float t, TextureWraps wraps) {
  const int32_t w = texture.LevelWidth(level), h = texture.LevelHeight(level);
  const uint8_t* const pixels = texture.LevelPixels(level);
  // Texel space, rows counted from the bottom; centres at whole numbers.
  const float x = s * float(w) - 0.5f;
  const float y = t * float(h) - 0.5f;
  // The weights rounded to 1/256, as GL's implementations keep 8 bits of
  // a texel's fraction: a read a rounding away from a texel's centre reads
  // that texel alone.
  const float x0 = Floor(x), y0 = Floor(y);
  const float fx = RoundFraction((x - x0) * 256.0f) * (1.0f / 256.0f);
  const float fy = RoundFraction((y - y0) * 256.0f) * (1.0f / 256.0f);
  const int32_t i0 = Wrap(int64_t(x0), w, wraps.S), i1 = Wrap(int64_t(x0) + 1, w, wraps.S);
  const int32_t j0 = Wrap(int64_t(y0), h, wraps.T), j1 = Wrap(int64_t(y0) + 1, h, wraps.T);
  // Row j from the bottom is stored row h - 1 - j.
  const auto texel = [&](int32_t i, int32_t j) {
    return pixels + (std::size_t(h - 1 - j) * std::size_t(w) + std::size_t(i)) * 4;
  };
  const uint8_t *a = texel(i0, j0), *b = texel(i1, j0), *c = texel(i0, j1), *d = texel(i1, j1);
  const auto channel = [&](int k) {
    return Lerp(Lerp(float(a[k]), float(b[k]), fx), Lerp(float(c[k]), float(d[k]), fx), fy);
  };
  return {channel(0), channel(1), channel(2), channel(3)};
}

}  // namespace

float TextureLevelOfDetail(const TTexture& ATexture, float ADsDx, float ADtDx, float ADsDy,
                           float ADtDy) {
  // log2 of the longer footprint axis, as half the log2 of its square (in
  // double no float's square overflows, and no hypot is needed).
  const double w = ATexture.Width(), h = ATexture.Height();
  const auto square = [](double a, double b) { return a * a + b * b; };
  const double x = square(double(ADsDx) * w, double(ADtDx) * h);
  const double y = square(double(ADsDy) * w, double(ADtDy) * h);
  const double rho2 = std::max(x, y);
  if (!(rho2 > 0.0) || !std::isfinite(rho2)) return -std::numeric_limits<float>::infinity();
  return float(0.5 * std::log2(rho2));
}

TexelColor SampleBilinear(const TTexture& ATexture, int32_t ALevel, float AS, float AT,
                          TextureWraps AWraps) {
  return Bilinear(ATexture, ALevel, Tame(AS), Tame(AT), AWraps);
}

TexelColor SampleTrilinear(const TTexture& ATexture, float AS, float AT, float ALod,
                           TextureWraps AWraps) {
  const int32_t last = ATexture.Levels() - 1;
  const float s = Tame(AS), t = Tame(AT);
  if (!(ALod > 0.0f)) return Bilinear(ATexture, 0, s, t, AWraps);
  if (ALod >= float(last)) return Bilinear(ATexture, last, s, t, AWraps);
  const float floor = Floor(ALod);
  const int32_t level = int32_t(floor);
  const float f = ALod - floor;
  const TexelColor a = Bilinear(ATexture, level, s, t, AWraps);
  const TexelColor b = Bilinear(ATexture, level + 1, s, t, AWraps);
  return {Lerp(a.R, b.R, f), Lerp(a.G, b.G, f), Lerp(a.B, b.B, f), Lerp(a.A, b.A, f)};
}

}  // namespace world3d
