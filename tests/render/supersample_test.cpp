// SuperSampleBitmap: the box filter's rounding (down), independent channels,
// every factor on a frame whose width and height differ, byte 3 untouched.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/world.h"
#include "support/message_recorder.h"

namespace world3d {
namespace {

void SetSample(T3DWorld& world, int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* p = world.Scanlines[y] + 4 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

TEST(SuperSample, BlocksOfTwoRoundDown) {
  struct Case {
    uint8_t samples[4][3];  // (blue, green, red) of the 2 x 2 block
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
    T3DWorld world;
    world.SetViewport({0, 0, 1, 1});
    world.SetSuperSample(2);
    world.Bitmap.SetPixelValue(0, 0, 0xAB123456u);
    for (int k = 0; k < 4; ++k) {
      SetSample(world, k % 2, k / 2, c.samples[k][0], c.samples[k][1], c.samples[k][2]);
    }
    world.SuperSampleBitmap();
    EXPECT_EQ(world.Bitmap.Pixel(0, 0), c.pixel);
  }
}

TEST(SuperSample, EveryFactorAveragesItsOwnBlock) {
  std::mt19937 random(5);
  for (uint8_t level : {2, 4, 6, 8}) {
    SCOPED_TRACE(int(level));
    T3DWorld world;
    world.SetViewport({0, 0, 3, 2});
    world.SetSuperSample(level);
    const int32_t f = world.SuperFactor;
    std::vector<uint8_t> samples;
    for (int32_t y = 0; y < 2 * f; ++y) {
      for (int32_t x = 0; x < 3 * f; ++x) {
        for (int k = 0; k < 4; ++k) samples.push_back(uint8_t(random()));
        std::copy_n(samples.end() - 4, 4, world.Scanlines[y] + 4 * x);
      }
    }
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) world.Bitmap.SetPixelValue(x, y, 0xCD000000u);
    }
    world.SuperSampleBitmap();
    for (int32_t j = 0; j < 2; ++j) {
      for (int32_t i = 0; i < 3; ++i) {
        uint32_t expected = 0xCD000000u;
        for (int k = 0; k < 3; ++k) {
          uint32_t sum = 0;
          for (int32_t y = j * f; y < (j + 1) * f; ++y) {
            for (int32_t x = i * f; x < (i + 1) * f; ++x) sum += samples[(y * 3 * f + x) * 4 + k];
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
