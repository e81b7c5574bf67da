// SuperSampleBitmap: the box filter's rounding (down), independent channels,
// every factor on a frame whose width and height differ, byte 3 untouched,
// and a rendered frame that is the mean of its enlarged frame.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exact/render/supersample_rows.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using supersample_rows::ReduceRowPlain;

TEST(SuperSample, BlocksOfTwoRoundDown) {
  struct Case {
    uint8_t samples[4][3];  // (blue, green, red) of the 2 x 2 block, row by row
    uint32_t pixel;         // output in RGB order, byte 3 kept at 0xAB
  };
  const Case cases[] = {
      {{{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}, 0xABFFFFFFu},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0, 0}}, 0xAB000000u},
      {{{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {254, 0, 0}}, 0xAB0000FEu},
      // Half pure red, half pure blue: 510 >> 2 = 127 in each.
      {{{0, 0, 255}, {255, 0, 0}, {0, 0, 255}, {255, 0, 0}}, 0xAB7F007Fu},
  };
  for (const Case& c : cases) {
    uint8_t rows[2][8] = {};
    for (int k = 0; k < 4; ++k) std::copy_n(c.samples[k], 3, &rows[k / 2][4 * (k % 2)]);
    const uint8_t* sources[2] = {rows[0], rows[1]};
    uint8_t out[4] = {0x56, 0x34, 0x12, 0xAB};
    ReduceRowPlain(sources, 2, 1, 2, out);
    EXPECT_EQ(uint32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24), c.pixel);
  }
}

TEST(SuperSample, EveryFactorAveragesItsOwnBlock) {
  std::mt19937 random(5);
  for (uint8_t shift : {1, 2, 3, 4}) {
    const int32_t f = 1 << shift;
    SCOPED_TRACE(f);
    constexpr int32_t width = 3;
    std::vector<std::vector<uint8_t>> rows(std::size_t(f),
                                           std::vector<uint8_t>(std::size_t(4 * width * f)));
    std::vector<const uint8_t*> sources;
    for (auto& row : rows) {
      for (uint8_t& b : row) b = uint8_t(random());
      sources.push_back(row.data());
    }
    std::vector<uint8_t> out(4 * width, 0xCD);
    ReduceRowPlain(sources.data(), f, width, uint8_t(2 * shift), out.data());
    for (int32_t i = 0; i < width; ++i) {
      for (int k = 0; k < 3; ++k) {
        uint32_t sum = 0;
        for (const auto& row : rows) {
          for (int32_t x = i * f; x < (i + 1) * f; ++x) sum += row[std::size_t(4 * x + k)];
        }
        EXPECT_EQ(out[std::size_t(4 * i + k)], sum / uint32_t(f * f)) << i << ", " << k;
      }
      EXPECT_EQ(out[std::size_t(4 * i + 3)], 0xCD);
    }
  }
}

// After Render every output pixel is the mean, rounded down, of its block
// of the enlarged frame, which SuperBitmap shows as drawn.
TEST(SuperSample, RenderedFrameIsTheMeanOfTheEnlargedFrame) {
  for (uint8_t level : {2, 4, 6}) {
    SCOPED_TRACE(int(level));
    T3DWorld world;
    world.SetViewport({0, 0, 19, 13});
    world.Camera.FocalLength = 20;
    world.Camera.Near = 1;
    world.Camera.Far = 1000;
    world.Camera.SetupFrustum();
    world.LightPos = {30, -50, -20};
    world.Diffuse = 180;
    world.Ambient = 40;
    world.Models.push_back(std::make_unique<T3DModel>());
    BuildPlatonicSolid(world.Models.back().get(), Dodecahedron, 0x3080F0, 6.0, true);
    world.Models.back()->Rotate(AxisY, 0.4);
    world.Models.back()->Translate({1, 0, 20});
    world.SetSuperSample(level);
    for (int32_t y = 0; y < 13; ++y) {
      for (int32_t x = 0; x < 19; ++x) world.Bitmap.SetPixelValue(x, y, 0xCD000000u | uint32_t(x * y));
    }
    world.Render();

    const TBitmap& enlarged = *world.SuperBitmap();
    const int32_t f = world.SuperFactor();
    for (int32_t j = 0; j < 13; ++j) {
      for (int32_t i = 0; i < 19; ++i) {
        uint32_t expected = 0xCD000000u;
        for (int k = 0; k < 3; ++k) {
          uint32_t sum = 0;
          for (int32_t y = j * f; y < (j + 1) * f; ++y) {
            for (int32_t x = i * f; x < (i + 1) * f; ++x) sum += enlarged.Pixel(x, y) >> (8 * k) & 0xFF;
          }
          expected |= sum / uint32_t(f * f) << (8 * k);
        }
        EXPECT_EQ(world.Bitmap.Pixel(i, j), expected) << i << ", " << j;
      }
    }
  }
}

TEST(SuperSample, WithoutAnEnlargedFrameItIsReported) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.SetViewport({0, 0, 4, 4});
  world.SuperSampleBitmap();
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"Exception in World SuperSampleBitmap method"});
}

}  // namespace
}  // namespace world3d
