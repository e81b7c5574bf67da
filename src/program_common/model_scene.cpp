// The loaded model's scene: camera, light and turning.
#include "program_common/model_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "exact/geometry/pooled_derivations.h"

namespace world3d {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr double TurnPerFrame = 0.026179938779914941;  // pi / 120
constexpr int64_t TurnsPerRound = 240;
// The light's place, in multiples of the camera distance along the camera's
// right, up and backward directions: over the viewer's right shoulder.
constexpr double LightRight = 0.5;
constexpr double LightUp = 0.7;
constexpr double LightBack = 0.3;
// The demo's clipping planes, widened only as far as a view needs.
constexpr double SceneNear = 100.0;
constexpr double SceneFar = 10000.0;

double Radians(double degrees) { return double(degrees * Pi / 180.0L); }

}  // namespace

double FramingDistance(double ARadius, int32_t AWidth, int32_t AHeight, int32_t AFocal) {
  return OrbitFramingDistance(ARadius, AWidth, AHeight, AFocal);
}

void BuildModelScene(T3DWorld& AWorld, std::vector<std::unique_ptr<T3DModel>> AModels,
                     const OrbitView& AView) {
  AWorld.Models = std::move(AModels);
  TCamera& camera = AWorld.Camera;
  camera.XAxis = MakeVector(1, 0, 0);
  camera.YAxis = MakeVector(0, 1, 0);
  camera.ZAxis = MakeVector(0, 0, 1);
  // Pitch first, about the camera's own X axis (a positive turn looks up),
  // then yaw about the world's vertical, as the demo turns the view.
  camera.Turn(AxisX, -Radians(AView.PitchDegrees));
  const SinCos yaw = SinCosOf(Radians(AView.YawDegrees));
  RotateVectorP(camera.ZAxis, AxisY, yaw.Sin, yaw.Cos);
  RotateVectorP(camera.XAxis, AxisY, yaw.Sin, yaw.Cos);
  RotateVectorP(camera.YAxis, AxisY, yaw.Sin, yaw.Cos);

  const double distance =
      AView.Distance * FramingDistance(ModelSceneRadius, AWorld.Viewport.Right,
                                       AWorld.Viewport.Bottom, camera.FocalLength);
  camera.Position = ScaleVector(camera.ZAxis, -distance);
  // A close camera gets a near plane short of the model; a far one a far
  // plane beyond it.
  const double gap = distance - ModelSceneRadius;
  camera.Near = gap >= 2 * SceneNear ? SceneNear : std::max(1.0, gap / 2);
  camera.Far = std::max(SceneFar, 2 * (distance + ModelSceneRadius));

  TVector light = camera.Position;
  AddVectorP(light, ScaleVector(camera.XAxis, LightRight * distance));
  AddVectorP(light, ScaleVector(camera.YAxis, -LightUp * distance));
  AddVectorP(light, ScaleVector(camera.ZAxis, -LightBack * distance));
  AWorld.LightPos = light;
}

TMeshTransform ModelSceneTurn(int64_t ATurns) {
  // The world turns x to x cos + z sin and z to z cos - x sin; with Y and Z
  // reversed in the mesh's coordinates that is the opposite turn there.
  const double angle = double(ATurns % TurnsPerRound) * TurnPerFrame;
  const double c = std::cos(angle), s = std::sin(angle);
  TMeshTransform turn;
  turn.M = {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}}};
  return turn;
}

void AnimateModelScene(T3DWorld& AWorld, WorkerPool* APool) {
  for (const auto& model : AWorld.Models) {
    if (APool) {
      pooled::Rotate(*model, AxisY, TurnPerFrame, *APool);
    } else {
      model->Rotate(AxisY, TurnPerFrame);
    }
  }
}

}  // namespace world3d
