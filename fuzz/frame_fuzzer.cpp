// Fuzz target: whole frames of a small scene (a lathed solid, a geodesic
// sphere, a cube and a two-sided floor, built by the builders) from any
// camera pose: anywhere, inside a model, under the floor, at the light, far
// away or at infinity, turned any way, with any focal length and depth
// range, in every drawing mode and supersampling level, on a frame of any
// size from 1 x 1, for up to three frames with the camera and models moving
// in between. Nothing may crash, hang or write outside the frames.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_input.h"
#include "small_world.h"
#include "world3d/builders.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

T3DModel& AddModel(T3DWorld& world) {
  world.Models.push_back(std::make_unique<T3DModel>());
  return *world.Models.back();
}

// Built the way the demo builds its scene, smaller: every builder and
// every kind of face (smooth quadrilaterals, flat caps with many corners,
// smooth triangles, flat quadrilaterals, both sides of a sheet).
void BuildScene(T3DWorld& world) {
  T3DModel& lathe = AddModel(world);
  BuildSolidOfRevolution(&lathe, {0, 16, 360, 568, 792}, {26.4, 13.6, 24, 64, 30},
                         {0xFFFFFF, 0xFCDDDD, 0xDDDDFC, 0xDDDDFC, 0xFFFFFF, 0xFFFFFF}, 10);
  lathe.Pivot = TVector{0, 440, 0};
  lathe.Translate(TVector{-200, -540, 1400});
  lathe.Color = 0xFFFFFF;

  T3DModel& sphere = AddModel(world);
  BuildGeoSphere(&sphere, 3, 1, 60.0, 0xFCDDDD, true, true);
  sphere.Translate(TVector{0, 0, 1400});
  sphere.Color = 0x0000FF;

  T3DModel& cube = AddModel(world);
  BuildPlatonicSolid(&cube, 2, 0x00FF00, 80.0, true);
  cube.Translate(TVector{200, 200, 1300});
  cube.Color = 0xFF0000;

  T3DModel& floor = AddModel(world);
  BuildSurface(&floor, T2DFloatArray(3, TFloatArray(3, 0.0)), 0xA58F67, 500.0, 400.0, 0.0);
  floor.Pivot = TVector{500, 400, 0};
  floor.Translate(TVector{-500, -400, 0});
  floor.Rotate(0, 1.5707963267948966);
  floor.Translate(TVector{0, 350, 1400});
  floor.Color = 0x678FA5;
  T3DModel& underside = AddModel(world);
  underside.Assign(floor);
  underside.Rotate(0, 3.141592653589793);
}

void PoseCamera(T3DWorld& world, FuzzInput& in) {
  TCamera& camera = world.Camera;
  switch (in.IntInRange(0, 3)) {
    case 0: camera.FocalLength = in.AnyInt(600); break;
    case 1: camera.FocalLength = world.Viewport.Right * 3 / 2; break;
    default: camera.FocalLength = 600; break;
  }
  camera.SetupFrustum();
  if (in.IntInRange(0, 3) == 0) {
    camera.Near = in.Real(100.0);
    camera.Far = in.Real(10000.0);
  } else {
    camera.Near = 100.0;
    camera.Far = 10000.0;
  }
  camera.Position = TVector{in.Real(500.0), in.Real(300.0), 1400.0 + in.Real(500.0)};
  for (int32_t turns = in.IntInRange(0, 4); turns > 0; --turns) {
    const uint8_t axis = in.Byte();
    camera.Turn(axis, in.Real(1.0));
  }
  const SinCos yaw = SinCosOf(in.Real(1.0));
  RotateVectorP(camera.ZAxis, 1, yaw.Sin, yaw.Cos);
  RotateVectorP(camera.XAxis, 1, yaw.Sin, yaw.Cos);
  RotateVectorP(camera.YAxis, 1, yaw.Sin, yaw.Cos);
}

void PlaceLight(T3DWorld& world, FuzzInput& in) {
  switch (in.IntInRange(0, 3)) {
    case 0: world.LightPos = TVector{in.Real(1000.0), in.Real(1000.0), in.Real(1000.0)}; break;
    case 1: {
      const T3DModel& model = *world.Models[in.IntInRange(0, int32_t(world.Models.size()) - 1)];
      world.LightPos = model.Vertices[in.IntInRange(0, int32_t(model.Vertices.size()) - 1)].Position;
      break;
    }
    default: world.LightPos = TVector{400, -800, 0}; break;
  }
  world.Diffuse = in.Byte();
  world.Ambient = in.Byte();
}

void ChooseMode(T3DWorld& world, FuzzInput& in) {
  world.Wireframe = in.Bool();
  world.Phong = in.Bool();
  world.BackfaceCulling = in.IntInRange(0, 3) != 0;
  const bool flat = in.Bool();
  for (auto& model : world.Models) {
    for (TFace& face : model->Faces) {
      if (face.Vertices.size() < 5) face.Smooth = !flat;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  T3DWorld world;
  SetupSmallFrame(world, in, 160, 320 * 320);
  BuildScene(world);
  PoseCamera(world, in);
  PlaceLight(world, in);
  ChooseMode(world, in);
  for (int32_t frames = in.IntInRange(1, 3); frames > 0; --frames) {
    world.Render();
    world.Camera.MoveAlong(in.Byte(), in.Real(60.0));
    world.Models[0]->Rotate(0, 0.13089969389957473);
    world.Models[1]->Translate(TVector{0, in.Real(100.0), 0});
  }
  return 0;
}
