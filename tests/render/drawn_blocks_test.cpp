// Render reduces only the blocks its drawing touched: the marking itself
// (clipping, boxes off the frame, runs) and, on whole scenes, that the
// output is bit for bit the reduction of every block.
#include "exact/render/drawn_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "demo/demo_scene.h"
#include "support/message_recorder.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

Runs RunsOf(const DrawnBlocks& blocks, int32_t y, int32_t width) {
  Runs runs;
  blocks.ForEachRun(y, width, [&](int32_t from, int32_t to) { runs.emplace_back(from, to); });
  return runs;
}

PixelBox Box(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  PixelBox box;
  box.AddPoint(left, top);
  box.AddPoint(right, bottom);
  return box;
}

TEST(DrawnBlocks, MarksTheBlocksABoxMeetsClippedToTheFrame) {
  // Output 6 x 3, blocks of 4 x 4.
  DrawnBlocks blocks;
  blocks.Start(6, 3, 2);
  blocks.Mark(Box(5, 3, 8, 4));        // columns 1..2 of rows 0..1
  blocks.Mark(Box(-100, 9, 0, 9));     // left of the frame up to column 0, row 2
  blocks.Mark(Box(23, -7, 1000, -1));  // wholly above the frame: nothing
  blocks.Mark(Box(-9, -9, -1, 100));   // wholly left of it: nothing
  blocks.Mark(PixelBox{});             // empty: nothing
  blocks.Mark(Box(20, 11, 23, 11));    // last column of the last row
  EXPECT_EQ(RunsOf(blocks, 0, 6), (Runs{{1, 3}}));
  EXPECT_EQ(RunsOf(blocks, 1, 6), (Runs{{1, 3}}));
  EXPECT_EQ(RunsOf(blocks, 2, 6), (Runs{{0, 1}, {5, 6}}));

  // Outside recording, and for a row or width it was not started for,
  // every block counts as drawn.
  EXPECT_EQ(RunsOf(blocks, 7, 6), (Runs{{0, 6}}));
  EXPECT_EQ(RunsOf(blocks, 0, 5), (Runs{{0, 5}}));
  blocks.Stop();
  EXPECT_EQ(RunsOf(blocks, 0, 6), (Runs{{0, 6}}));
  blocks.Start(6, 3, 2);
  EXPECT_EQ(RunsOf(blocks, 0, 6), Runs{});
}

TEST(DrawnBlocks, WidenedSaturatesAtTheEndsOfTheRange) {
  const PixelBox far = Box(INT64_MIN + 1, 0, INT64_MAX, 0).Widened(2);
  EXPECT_EQ(far.left, INT64_MIN);
  EXPECT_EQ(far.right, INT64_MAX);
  EXPECT_EQ(far.top, -2);
  EXPECT_TRUE(PixelBox{}.Widened(5).Empty());
}

// The demo scene seen from several places, some with models running off
// the frame: after Render, reducing every block of the enlarged frame again
// must not change a single output byte.
TEST(DrawnBlocks, RenderEqualsTheReductionOfEveryBlock) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.SetViewport({0, 0, 53, 41});
  world.LightPos = MakeVector(400, -800, 0);
  world.Diffuse = 140;
  world.Ambient = 75;
  world.Camera.Near = 100.0;
  world.Camera.FocalLength = 60;
  world.Camera.SetupFrustum();
  BuildDemoScene(world);

  struct Mode {
    bool wireframe, flat, phong;
  };
  const std::vector<TVector> places{{0, -60, -400}, {-150, -20, -160}, {90, -120, -250}};
  for (uint8_t level : {2, 4, 6, 8}) {
    world.SetSuperSample(level);
    for (const Mode mode : {Mode{true, false, false}, Mode{false, true, false},
                            Mode{false, false, false}, Mode{false, false, true}}) {
      for (std::size_t p = 0; p < places.size(); ++p) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << int(level) << " wireframe " << mode.wireframe << " flat "
                     << mode.flat << " phong " << mode.phong << " place " << p);
        world.Wireframe = mode.wireframe;
        world.Phong = mode.phong;
        for (const auto& model : world.Models) {
          for (TFace& face : model->Faces) face.Smooth = !mode.flat;
        }
        world.Camera.Position = places[p];
        for (int32_t y = 0; y < 41; ++y) {
          for (int32_t x = 0; x < 53; ++x) {
            world.Bitmap.SetPixelValue(x, y, uint32_t(x * 2654435761u ^ y * 40503u));
          }
        }
        world.Render();
        std::vector<uint32_t> rendered;
        for (int32_t y = 0; y < 41; ++y) {
          for (int32_t x = 0; x < 53; ++x) rendered.push_back(world.Bitmap.Pixel(x, y));
        }
        world.SuperSampleBitmap();
        std::size_t differing = 0;
        for (int32_t y = 0; y < 41; ++y) {
          for (int32_t x = 0; x < 53; ++x) {
            differing += world.Bitmap.Pixel(x, y) != rendered[y * 53 + x];
          }
        }
        EXPECT_EQ(differing, 0u);
      }
    }
  }
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
}  // namespace world3d
