// Depth-tested frames drawn in bands on several threads against the serial
// reference (one thread, one band as tall as any target): for 1, 2, 3 and 8
// threads, band heights from one row up, the enlarged frame kept or drawn as
// scratch bands, the output frame, the surface readout and the messages are
// the same bit for bit. The scene makes every sample count: spheres that
// pass through each other, flat solids cutting them, faces that cross, and
// a floor reaching behind the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "depth_scenes.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

struct Layout {
  int32_t threads;
  int32_t bandRows;  // 0: automatic
  bool kept;         // the enlarged frame kept whole
};

const Layout kReference{1, 1 << 30, true};
const Layout kLayouts[] = {{2, 0, true}, {3, 1, true},  {8, 7, true},
                           {1, 0, true}, {3, 0, false}, {8, 2, false}};

void BuildScene(T3DWorld& world) {
  testing::SetUpDepthWorld(world, 160, 120, 150);
  world.Camera.Near = 5;
  world.Camera.SetupFrustum();
  world.Diffuse = 150;
  world.Ambient = 30;
  world.LightPos = {-300, -400, -200};
  world.Order = DepthOrder;
  world.KeepSurface = true;
  const struct {
    double x, y, z, radius;
    TColor colour;
  } spheres[] = {{-20, 0, 200, 45, 0x2060E0}, {25, 10, 210, 40, 0xE06020}, {0, -30, 230, 35, 0x20E060}};
  for (const auto& s : spheres) {
    world.Models.push_back(std::make_unique<T3DModel>());
    BuildGeoSphere(world.Models.back().get(), Icosahedron, 2, s.radius, s.colour, true, false);
    world.Models.back()->Translate({s.x, s.y, s.z});
  }
  world.Models.push_back(std::make_unique<T3DModel>());
  BuildPlatonicSolid(world.Models.back().get(), Cube, 0xC0C040, 60, false);
  world.Models.back()->Translate({10, 25, 190});
  world.Models.back()->Rotate(1, 0.6);
  world.Models.push_back(std::make_unique<T3DModel>());
  BuildPlatonicSolid(world.Models.back().get(), Icosahedron, 0xA040C0, 70, false);
  world.Models.back()->Translate({-35, -20, 185});
  testing::AddFaces(world,
                    {{{-90, -60, 150}, {90, -60, 260}, {90, 60, 260}, {-90, 60, 150}},
                     {{-90, -60, 260}, {90, -60, 150}, {90, 60, 150}, {-90, 60, 260}},
                     {{-200, 40, -30}, {200, 40, -30}, {200, 40, 600}, {-200, 40, 600}}},
                    {20, 170, 90}, false);
}

struct Record {
  std::vector<uint32_t> frame;
  TSurface surface;
  std::vector<std::string> messages;
};

Record Draw(bool phong, uint8_t level, const Layout& layout) {
  T3DWorld world;
  BuildScene(world);
  world.Phong = phong;
  world.Threads = layout.threads;
  world.BandRows = layout.bandRows;
  world.SetSuperBitmapKept(layout.kept);
  world.SetSuperSample(level);
  testing::MessageRecorder messages;
  world.Render();
  return {testing::PixelsOf(world.Bitmap), world.Surface(), messages.Texts()};
}

class ThreadedDepth : public ::testing::TestWithParam<uint8_t> {};

TEST_P(ThreadedDepth, FramesAndSurfaceDoNotDependOnThreadsOrBands) {
  const uint8_t level = GetParam();
  for (const bool phong : {false, true}) {
    const Record reference = Draw(phong, level, kReference);
    ASSERT_GT(std::count_if(reference.surface.Alpha.begin(), reference.surface.Alpha.end(),
                            [](uint8_t alpha) { return alpha > 0; }),
              160 * 120 / 3);
    for (const Layout& layout : kLayouts) {
      SCOPED_TRACE(std::string(phong ? "Phong" : "Gouraud") + ", " +
                   std::to_string(layout.threads) + " threads, band rows " +
                   std::to_string(layout.bandRows) + (layout.kept ? ", kept" : ", scratch"));
      const Record run = Draw(phong, level, layout);
      EXPECT_EQ(reference.frame, run.frame);
      EXPECT_EQ(reference.surface.Depth, run.surface.Depth);
      EXPECT_EQ(reference.surface.ModelIndex, run.surface.ModelIndex);
      EXPECT_EQ(reference.surface.FaceIndex, run.surface.FaceIndex);
      EXPECT_EQ(reference.surface.Alpha, run.surface.Alpha);
      EXPECT_EQ(reference.messages, run.messages);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadedDepthLevels, ThreadedDepth, ::testing::Values(0, 2, 4));

}  // namespace
}  // namespace world3d
