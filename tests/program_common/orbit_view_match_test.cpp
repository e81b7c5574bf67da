// The engine's orbit view against the demo's model scene: for a table of
// views, frames and focal lengths, PlaceOrbitView gives the camera and the
// light the bridge makes of the world's (MeshCameraOf, MeshLightOf), equal
// to the last bit, so the thumbnailer's pictures, placed by the engine
// alone, stay those the world's camera gave.
#include <gtest/gtest.h>

#include <string>

#include "bridge/world_meshes.h"
#include "engine/mesh/orbit_view.h"
#include "program_common/model_scene.h"
#include "world3d/world.h"

namespace world3d {
namespace {

TEST(OrbitViewMatch, IsTheModelScenesCameraToTheBit) {
  const OrbitView views[] = {{30, 25, 1},    {0, 0, 1},          {-70, 80, 1},      {135, -40, 1},
                             {90, 90, 1},    {-360, -90, 1},     {17.3, -5.5, 1},   {30, 20, 2.5},
                             {-45, 10, 0.3}, {359.9, 89.9, 0.1}, {1e-3, -1e-3, 100}};
  struct TFrame {
    int32_t Width, Height, Focal;
  } frames[] = {{256, 256, 512}, {97, 97, 194}, {640, 480, 600}, {33, 70, 1}, {2, 2, 4}};
  for (const OrbitView& view : views) {
    for (const TFrame& frame : frames) {
      const std::string name = std::to_string(view.YawDegrees) + ":" +
                               std::to_string(view.PitchDegrees) + " x" +
                               std::to_string(view.Distance) + " " +
                               std::to_string(frame.Width) + "x" + std::to_string(frame.Height);
      T3DWorld world;
      world.SetViewport(TRect{0, 0, frame.Width, frame.Height});
      world.Camera.FocalLength = frame.Focal;
      BuildModelScene(world, {}, view);
      const TMeshCamera expected = MeshCameraOf(world.Camera);
      const std::array<double, 3> expectedLight = MeshLightOf(world.LightPos);

      const OrbitPlacing placing =
          PlaceOrbitView(view, OrbitSphere{{0, 0, 0}, ModelSceneRadius},
                         OrbitFrame{frame.Width, frame.Height, double(frame.Focal)});
      const TMeshCamera& camera = placing.Camera;
      for (int row = 0; row < 3; ++row) {
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_EQ(expected.Rotation[row][axis], camera.Rotation[row][axis])
              << name << ": rotation " << row << "," << axis;
        }
        EXPECT_EQ(expected.Position[row], camera.Position[row]) << name << ": position " << row;
        EXPECT_EQ(expectedLight[row], placing.LightPosition[row]) << name << ": light " << row;
      }
      EXPECT_EQ(expected.Fx, camera.Fx) << name;
      EXPECT_EQ(expected.Fy, camera.Fy) << name;
      EXPECT_EQ(expected.Cx, camera.Cx) << name;
      EXPECT_EQ(expected.Cy, camera.Cy) << name;
      EXPECT_EQ(expected.Near, camera.Near) << name;
    }
  }
}

}  // namespace
}  // namespace world3d
