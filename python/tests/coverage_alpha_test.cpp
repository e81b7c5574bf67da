// Coverage alpha from a black and a white background: exact at the ends,
// close to the covered share in between, never above 255.
#include "coverage_alpha.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace world3d::python {
namespace {

using Pixel = std::array<uint8_t, 4>;  // frame order: blue, green, red, unused

Pixel Frame(int red, int green, int blue) {
  return {uint8_t(blue), uint8_t(green), uint8_t(red), 0};
}

Pixel Rgba(const Pixel& black, const Pixel& white) {
  Pixel out{};
  RgbaFromBlackAndWhite(black.data(), white.data(), 1, out.data());
  return out;
}

TEST(CoverageAlpha, TheTwoEndsAreExact) {
  // Wholly covered: the same colour over both backgrounds.
  EXPECT_EQ(Rgba(Frame(10, 200, 37), Frame(10, 200, 37)), (Pixel{10, 200, 37, 255}));
  EXPECT_EQ(Rgba(Frame(0, 0, 0), Frame(0, 0, 0)), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(Rgba(Frame(255, 255, 255), Frame(255, 255, 255)), (Pixel{255, 255, 255, 255}));
  // Empty: the two backgrounds themselves.
  EXPECT_EQ(Rgba(Frame(0, 0, 0), Frame(255, 255, 255)), (Pixel{0, 0, 0, 0}));
  // A draw that comes out darker over white than over black gives no
  // negative difference: clamped, wholly covered.
  EXPECT_EQ(Rgba(Frame(9, 9, 9), Frame(8, 9, 9)), (Pixel{9, 9, 9, 255}));
}

// Every colour and share a 4 x 4 box filter can give: the frame over black
// and over white is formed as the reduction rounds it, and the result must
// come back within one step of the true colour and share.
TEST(CoverageAlpha, PartialCoverageGivesTheShareAndTheColour) {
  constexpr int samples = 16;
  for (int covered = 1; covered <= samples; ++covered) {
    for (int color = 0; color <= 255; color += 15) {
      const auto reduce = [&](int background) {
        return int(
            std::nearbyint(double(covered * color + (samples - covered) * background) / samples));
      };
      const Pixel out = Rgba(Frame(reduce(0), reduce(0), reduce(0)),
                             Frame(reduce(255), reduce(255), reduce(255)));
      const int share = int(std::lround(255.0 * covered / samples));
      EXPECT_NEAR(out[3], share, 1) << covered << " of 16, colour " << color;
      // Half a step of rounding in the colour and one in the share, both
      // divided by the share.
      EXPECT_NEAR(out[0], color, (127.5 + color) / share + 1)
          << covered << " of 16, colour " << color;
      EXPECT_EQ(out[0], out[1]);
      EXPECT_EQ(out[0], out[2]);
    }
  }
}

TEST(CoverageAlpha, ColourStaysWithinAByteWhenRoundingOvershoots) {
  // Differences 55, 130 and 130 give alpha 255 - 105 = 150; red 200 under
  // it would be 340: held at 255.
  const Pixel out = Rgba(Frame(200, 0, 0), Frame(255, 130, 130));
  EXPECT_EQ(out[3], 150);
  EXPECT_EQ(out[0], 255);
}

TEST(CoverageAlpha, OpaqueFramesTakeFullAlphaInRgbaOrder) {
  const std::array<uint8_t, 8> frame = {1, 2, 3, 99, 4, 5, 6, 77};  // two pixels
  std::array<uint8_t, 8> out{};
  RgbaOpaque(frame.data(), 2, out.data());
  EXPECT_EQ(out, (std::array<uint8_t, 8>{3, 2, 1, 255, 6, 5, 4, 255}));
}

}  // namespace
}  // namespace world3d::python
