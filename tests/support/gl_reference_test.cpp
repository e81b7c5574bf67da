// The llvmpipe reference works as the depth tests will read it: where two
// triangles overlap the nearer one is seen whichever is drawn first, each
// keeps its own colour elsewhere, and clip Y = +W is the top row; a
// textured square filling the frame shows its image as stored, row 0 at
// the top, texel for pixel.
#include "support/gl_reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace world3d::testing {
namespace {

constexpr int32_t kSide = 64;
constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreen{0, 255, 0, 255};
constexpr std::array<uint8_t, 4> kNothing{0, 0, 0, 0};

std::array<uint8_t, 4> PixelAt(const std::vector<uint8_t>& pixels, int32_t x, int32_t y) {
  const size_t at = 4 * (size_t(y) * kSide + size_t(x));
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST(GLReference, TheNearerOfTwoOverlappingTrianglesWins) {
  GLReference reference(kSide, kSide);
  // The far (red, Z 0.5) triangle covers the left and top of the frame,
  // the near (green, Z -0.5) one the right and top; they overlap at the top.
  const ReferenceTriangle far{{{{-1, -1, 0.5f}, {0.5f, 1, 0.5f}, {-1, 1, 0.5f}}}, kRed};
  const ReferenceTriangle near{{{{1, -1, -0.5f}, {1, 1, -0.5f}, {-0.5f, 1, -0.5f}}}, kGreen};
  struct Probe {
    int32_t x, y;
    std::array<uint8_t, 4> color;
  };
  const std::vector<Probe> probes = {
      {32, 4, kGreen},     // the top middle, inside both
      {4, 32, kRed},       // the left, inside red only
      {60, 32, kGreen},    // the right, inside green only
      {32, 60, kNothing},  // the bottom middle, inside neither
  };
  for (const auto& order : {std::vector{far, near}, std::vector{near, far}}) {
    const std::vector<uint8_t>& pixels = reference.Draw(order, kIdentity);
    ASSERT_EQ(size_t(4 * kSide * kSide), pixels.size());
    for (const Probe& p : probes) {
      EXPECT_EQ(p.color, PixelAt(pixels, p.x, p.y))
          << "at " << p.x << ", " << p.y << ", the "
          << (order[0].Color == kRed ? "far" : "near") << " triangle drawn first";
    }
  }
}

TEST(GLReference, ATextureFillingTheFrameShowsEachTexelOnItsPixel) {
  GLReference reference(kSide, kSide);
  // Texels numbered by their place, so a row or column turned shows.
  std::vector<uint8_t> image(4 * kSide * kSide);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      uint8_t* t = &image[4 * (size_t(y) * kSide + size_t(x))];
      t[0] = uint8_t(4 * x), t[1] = uint8_t(4 * y), t[2] = uint8_t(x ^ y), t[3] = 255;
    }
  }
  using Corner = std::array<float, 3>;
  using Uv = std::array<float, 2>;
  const Corner a{-1, -1, 0}, b{1, -1, 0}, c{1, 1, 0}, d{-1, 1, 0};
  const Uv ua{0, 0}, ub{1, 0}, uc{1, 1}, ud{0, 1};
  const std::vector<ReferenceTexturedTriangle> square = {{{{a, b, c}}, {{ua, ub, uc}}},
                                                         {{{a, c, d}}, {{ua, uc, ud}}}};
  const std::vector<uint8_t>& pixels =
      reference.DrawTextured(square, {{kSide, kSide, image.data()}}, kIdentity);
  ASSERT_EQ(image, pixels);
}

}  // namespace
}  // namespace world3d::testing
