// The demonstration scene: set-up and per-frame animation.
#include "demo/demo_scene.h"

#include <iterator>
#include <memory>

#include "world3d/builders.h"
#include "world3d/color.h"

namespace world3d {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double HalfPi = 1.5707963267948966;
constexpr double TurnPerFrame = 0.13089969389957473;  // pi / 24: a full turn in 48 frames

// The lathe profile: heights along the axis and the radius at each.
constexpr double ProfileHeights[8] = {0, 16, 32, 360, 568, 616, 780, 792};
constexpr double ProfileRadii[8] = {26.4, 26.4, 13.6, 24, 64, 64, 33.6, 30};
constexpr TColor ProfileColors[8] = {0xFFFFFF, 0xFFFFFF, 0xFCDDDD, 0xDDDDFC,
                                     0xDDDDFC, 0xDDDDFC, 0xFFFFFF, 0xFFFFFF};

constexpr TColor Lavender = 0xFCDDDD;
constexpr TColor Pink = 0xDDDDFC;
constexpr TColor FloorColor = 0xA58F67;

void BuildLathedSolid(T3DModel& model) {
  const TFloatArray heights(std::begin(ProfileHeights), std::end(ProfileHeights));
  const TFloatArray radii(std::begin(ProfileRadii), std::end(ProfileRadii));
  TColorArray colors(std::begin(ProfileColors), std::end(ProfileColors));
  colors.push_back(0xFFFFFF);  // the ninth colour, set apart from the table
  BuildSolidOfRevolution(&model, heights, radii, colors, 20);
  model.Pivot = MakeVector(0, 440, 0);
  model.Translate(MakeVector(-200, -540, 1400));
  model.Rotate(AxisX, Pi);
  model.Color = SwapRB(0xFFFFFF);
}

void BuildSphere(T3DModel& model) {
  BuildGeoSphere(&model, Icosahedron, 2, 60.0, Lavender, true, true);  // two levels
  model.Translate(MakeVector(0, 0, 1400));
  model.Color = SwapRB(0xFF0000);  // TColor blue
}

void PaintPink(T3DModel& model) {
  THSL pink;
  RGBToHSL(SwapRB(Pink), pink);
  for (TFace& face : model.Faces) {
    face.Hue = pink.Hue;
    face.Lightness = pink.Lightness;
    face.Saturation = pink.Saturation;
  }
}

void BuildFloor(T3DModel& model) {
  const T2DFloatArray grid(5, TFloatArray(5, 0.0));
  BuildSurface(&model, grid, FloorColor, 250.0, 200.0, 0.0);
  model.Pivot = MakeVector(500, 400, 0);
  model.Translate(MakeVector(-500, -400, 0));
  model.Rotate(AxisX, HalfPi);
  model.Translate(MakeVector(0, 350, 1400));
  model.Color = SwapRB(FloorColor);
}

// Moves the sphere so that its Pivot.Y becomes `height` exactly.
void PlaceSphere(T3DModel& sphere, int32_t height) {
  const double lift = double((long double)height - (long double)sphere.Pivot.Y);
  sphere.Translate(MakeVector(0, lift, 0));
}

}  // namespace

void BuildDemoScene(T3DWorld& AWorld) {
  auto& models = AWorld.Models;
  models.clear();
  models.resize(SceneModelCount);
  // Each slot gets its model just before its first step, as the builders
  // expect a model that already sits in the list.
  models[0] = std::make_unique<T3DModel>();
  BuildLathedSolid(*models[0]);

  models[1] = std::make_unique<T3DModel>();
  BuildSphere(*models[1]);

  models[2] = std::make_unique<T3DModel>();
  models[2]->Assign(*models[0]);
  models[2]->Translate(MakeVector(400, 0, 0));

  models[3] = std::make_unique<T3DModel>();
  models[3]->Assign(*models[1]);
  PaintPink(*models[3]);
  models[3]->Translate(MakeVector(-400, 0, 0));
  models[3]->Color = SwapRB(0x0000FF);  // TColor red

  models[4] = std::make_unique<T3DModel>();
  models[4]->Assign(*models[3]);
  models[4]->Translate(MakeVector(800, 0, 0));

  models[5] = std::make_unique<T3DModel>();
  BuildFloor(*models[5]);

  models[6] = std::make_unique<T3DModel>();
  models[6]->Assign(*models[5]);
  models[6]->Rotate(AxisX, Pi);  // the same sheet, facing down
}

SphereHeights BounceHeights(int32_t ATick) {
  // ATick is 0..23, so every term stays below 600 in magnitude.
  const auto height = [](int32_t phase) { return (12 - phase) * (12 - phase) * 4 - 290; };
  return SphereHeights{height(ATick), height((ATick + 8) % 24), height((ATick + 16) % 24)};
}

int32_t NextTick(int32_t ATick) { return ATick + 1 > 23 ? 0 : ATick + 1; }

void AnimateDemoScene(T3DWorld& AWorld, const SphereHeights& AHeights) {
  auto& models = AWorld.Models;
  models[0]->Rotate(AxisX, TurnPerFrame);
  models[2]->Rotate(AxisX, -TurnPerFrame);
  PlaceSphere(*models[1], AHeights.H1);
  PlaceSphere(*models[3], AHeights.H3);
  PlaceSphere(*models[4], AHeights.H4);
}

}  // namespace world3d
