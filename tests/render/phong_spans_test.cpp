// Phong's fast path against the plain one, bit for bit: random triangles
// with random normals and light vectors (lengths from tiny to huge, some
// zero, light levels that land on halves), and spans built to sit right at
// the edges the fast form has to hand back to the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fast_path_frames.h"
#include "exact/render/phong_pixels.h"
#include "exact/render/phong_spans.h"
#include "world3d/color.h"

namespace world3d::phong_spans {
namespace {

TVectorS RandomVector(std::mt19937& random) {
  std::normal_distribution<float> normal;
  TVectorS v{normal(random), normal(random), normal(random)};
  switch (random() % 8) {
    case 0:
      return {0.0f, 0.0f, 0.0f};
    case 1:
      return ScaleVectorS(v, std::ldexp(1.0f, int(random() % 120) - 60));
    case 2:
      return ScaleVectorS(v, 1e-25f);  // beyond the fast form's range
    default:
      return ScaleVectorS(v, 1000.0f);
  }
}

TEST(PhongSpans, FastPathEqualsPlainPathOnRandomTriangles) {
  std::mt19937 random(31);
  for (const auto& [width, height] : {std::pair{97, 61}, std::pair{300, 200}}) {
    testing::TwinFrames frames(width, height, random);
    for (int n = 0; n < 1500; ++n) {
      TPhongTriangle triangle;
      for (TPhongVertex& corner : triangle) {
        corner.X = testing::RandomCoordinate(random, width);
        corner.Y = testing::RandomCoordinate(random, height);
        corner.Normal = RandomVector(random);
        corner.Light = RandomVector(random);
      }
      const Light light{uint8_t(random()), uint8_t(random() % 3 == 0 ? 0 : random()),
                        uint8_t(random()), uint8_t(random())};
      FillTriangle(triangle, width - 1, height - 1, frames.plainRows, light, Path::Plain);
      FillTriangle(triangle, width - 1, height - 1, frames.fastRows, light, Path::Fast);
      ASSERT_TRUE(frames.Same()) << "after triangle " << n;
    }
  }
}

// Spans starting at pixels whose exact level is a half (Diffuse x d +
// Ambient = k + 0.5 for the exact cosine d), a hair either side of it, or at
// the facing limit, and moving on by tiny steps, so that most of their
// pixels stay that close: the fast form must hand them to the reference and
// agree with it, pixel by pixel.
TEST(PhongSpans, ShadedSpansAgreeAtHalvesAndAtTheFacingLimit) {
  if (!phong_pixels::ShadeSpanAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(41);
  for (int trial = 0; trial < 20000; ++trial) {
    const phong_pixels::Shade shade{uint8_t(random()), uint8_t(random()), 140, 75};
    // Cosine on a half step of the level, or just off it, or about 0.
    const int k = int(random() % 141);
    double cosine = (k + 0.5) / 140.0;
    if (trial % 3 == 1) cosine += (int(random() % 5) - 2) * 1e-7;
    if (trial % 3 == 2) cosine = (int(random() % 9) - 4) * 1e-7;
    const double angle = std::acos(std::fmin(1.0, std::fmax(-1.0, cosine)));
    const double turn = std::uniform_real_distribution<double>(0, 6.283)(random);
    const float length = float(1 + random() % 1000);
    TVectorS normal{float(std::cos(turn)), float(std::sin(turn)), 0.0f};
    TVectorS light{float(std::cos(turn + angle)) * length, float(std::sin(turn + angle)) * length,
                   0.0f};
    std::normal_distribution<float> tiny(0.0f, 1e-7f);
    const TVectorS normalStep{tiny(random), tiny(random), tiny(random)};
    const TVectorS lightStep = ScaleVectorS({tiny(random), tiny(random), tiny(random)}, length);

    constexpr int kLongest = 40;
    const int count = 1 + int(random() % kLongest);
    uint8_t fast[4 * kLongest];
    phong_pixels::ShadeSpan(normal, light, normalStep, lightStep, count, shade, fast);
    for (int i = 0; i < count; ++i) {
      const uint8_t level =
          phong_pixels::PlainLightness(normal, light, shade.diffuse, shade.ambient);
      const auto rgb = uint32_t(HSLToRGB({shade.hue, level, shade.saturation}));
      const uint32_t plain = rgb & 0xFFFFFFu;
      const uint32_t got = uint32_t(fast[4 * i]) | uint32_t(fast[4 * i + 1]) << 8 |
                           uint32_t(fast[4 * i + 2]) << 16 | uint32_t(fast[4 * i + 3]) << 24;
      ASSERT_EQ(got, plain) << "trial " << trial << ", pixel " << i;
      normal = {normal.X + normalStep.X, normal.Y + normalStep.Y, normal.Z + normalStep.Z};
      light = {light.X + lightStep.X, light.Y + lightStep.Y, light.Z + lightStep.Z};
    }
  }
}

}  // namespace
}  // namespace world3d::phong_spans
