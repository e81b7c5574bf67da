// The starfield: the portable Random(n), the stars drawn from a seed, the
// rolled copy for every offset (also far outside the frame) and the
// rounding of the float offsets.
#include "demo/starfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world3d/canvas.h"

namespace world3d {
namespace {

TEST(StarRandom, ScalesA32BitDrawToTheRange) {
  // mt19937 seeded with 1 draws 1791095845, 4282876139, 3093770124 first.
  DemoRandom random(1);
  EXPECT_EQ(91, random.Random(220));   // 1791095845 * 220 >> 32
  EXPECT_EQ(398, random.Random(400));  // 4282876139 * 400 >> 32
  EXPECT_EQ(288, random.Random(400));
  EXPECT_EQ(0, random.Random(0));
  EXPECT_EQ(0, random.Random(-5));
}

TEST(Starfield, DrawsGreyStarsOnBlackFromTheSeed) {
  TBitmap sky;
  sky.SetSize(400, 400);
  FillRect(sky, TRect{0, 0, 400, 400}, 0x0000FF);  // every pixel is drawn over
  DemoRandom random(1);
  DrawStarfield(sky, random);
  EXPECT_EQ(0x7E7E7Eu, sky.Pixel(288, 398) & 0xFFFFFF);  // the first star: grey 91 + 35
  int32_t stars = 0;
  for (int32_t y = 0; y < 400; ++y) {
    for (int32_t x = 0; x < 400; ++x) {
      const uint32_t pixel = sky.Pixel(x, y) & 0xFFFFFF;
      if (pixel == 0) continue;
      ++stars;
      const uint32_t grey = pixel & 0xFF;
      ASSERT_EQ(grey * 0x010101u, pixel);
      ASSERT_GE(grey, 35u);
      ASSERT_LE(grey, 254u);
    }
  }
  EXPECT_LE(stars, StarCount);
  EXPECT_GT(stars, StarCount - 20);  // a few land on one another
}

TEST(Starfield, KeepsTheStarDensityOfFourHundredSquare) {
  struct Case {
    int32_t width;
    int32_t height;
    int64_t stars;
  };
  const Case cases[] = {
      {400, 400, 1001},   {320, 200, 400},    {1920, 1080, 12973},  {2, 2, 0},
      {80, 100, 50},      // 50.05
      {20, 40, 5},        // 5.005
      {2147483647, 2147483647, 28851860625915956},  // no overflow on the way
      {0, 400, 0},        {400, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stars, StarCountFor(c.width, c.height)) << c.width << " x " << c.height;
  }
  TBitmap sky;
  sky.SetSize(320, 200);
  DemoRandom random(3);
  DrawStarfield(sky, random);
  int64_t lit = 0;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) lit += (sky.Pixel(x, y) & 0xFFFFFF) != 0;
  }
  EXPECT_LE(lit, 400);
  EXPECT_GT(lit, 390);
}

// A 7 x 5 source whose every pixel is distinct, and the rolled copy checked
// pixel by pixel against ((x - ox) mod W, (y - oy) mod H).
TEST(ScrollBackground, RollsTheWholeFrameForEveryOffset) {
  constexpr int32_t w = 7;
  constexpr int32_t h = 5;
  TBitmap source;
  source.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) source.SetPixelValue(x, y, uint32_t(0x10000 + y * 16 + x));
  }
  const auto floorMod = [](int64_t a, int64_t m) { return ((a % m) + m) % m; };
  struct Offset {
    int32_t x;
    int32_t y;
  };
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  const int32_t highest = std::numeric_limits<int32_t>::max();
  for (const Offset o : {Offset{0, 0}, Offset{3, 2}, Offset{7, 5}, Offset{7, 0}, Offset{-1, 0},
                         Offset{8, 6}, Offset{-15, -11}, Offset{lowest, highest}}) {
    SCOPED_TRACE("offset (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ")");
    TBitmap dest;
    dest.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) dest.SetPixelValue(x, y, 0xDEAD);
    }
    ScrollBackground(source, dest, w, h, o.x, o.y);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const auto sx = int32_t(floorMod(int64_t(x) - o.x, w));
        const auto sy = int32_t(floorMod(int64_t(y) - o.y, h));
        ASSERT_EQ(source.Pixel(sx, sy), dest.Pixel(x, y)) << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(RoundOffset, RoundsHalvesToEvenAndReducesHugeOffsets) {
  struct Case {
    float offset;
    int32_t rounded;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{399.5f, 400},
                       Case{-1400.0f, -1400}, Case{2147483520.0f, 2147483520},
                       Case{2147483648.0f, 48},     // 2^31 mod 400
                       Case{-2147483904.0f, -304},  // -(2^31 + 256) mod 400, sign kept
                       Case{infinity, 0}, Case{std::nanf(""), 0}}) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(c.rounded, RoundOffset(c.offset, 400));
  }
}

}  // namespace
}  // namespace world3d
