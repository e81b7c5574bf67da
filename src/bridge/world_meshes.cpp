/*
 * Restates a world's camera, light and drawing settings for the mesh renderer and holds the
 * buffers its frame is drawn into. Points and directions all pass through the same half turn,
 * which keeps the camera and light in step with the turned models. For a frame, the settings are
 * taken and For hands out the output pointers before rendering; Finish afterwards completes the
 * surface or empties it.
 */
#include "bridge/world_meshes.h"

#include "bridge/lightness_coloring.h"

#include <algorithm>

namespace world3d {

TVector HalfTurnAboutX(const TVector& AVector) { return TVector{AVector.X, -AVector.Y, -AVector.Z}; }

// The world's Y axis points down and its Z axis away, while the mesh camera wants up and back,
// hence the two sign changes after the turn. An unturned camera's YAxis (0, 1, 0) becomes (0, -1,
// 0), then up = (0, 1, 0).
TMeshCamera MeshCameraOf(const TCamera& ACamera) {
  const TVector right = HalfTurnAboutX(ACamera.XAxis);
  const TVector up = ScaleVector(HalfTurnAboutX(ACamera.YAxis), -1.0);
  const TVector back = ScaleVector(HalfTurnAboutX(ACamera.ZAxis), -1.0);
  const TVector position = HalfTurnAboutX(ACamera.Position);
  TMeshCamera mesh;
  mesh.Rotation = {{{right.X, right.Y, right.Z}, {up.X, up.Y, up.Z}, {back.X, back.Y, back.Z}}};
  mesh.Position = {position.X, position.Y, position.Z};
  mesh.Fx = mesh.Fy = ACamera.FocalLength;
  mesh.Cx = ACamera.CenterX;
  mesh.Cy = ACamera.CenterY;
  mesh.Near = ACamera.Near;
  return mesh;
}

std::array<double, 3> MeshLightOf(const TVector& ALightPos) {
  const TVector light = HalfTurnAboutX(ALightPos);
  return {light.X, light.Y, light.Z};
}

void TakeWorldSettings(TMeshRenderer& ARenderer, const T3DWorld& AWorld, TMeshShading AShading) {
  ARenderer.Camera = MeshCameraOf(AWorld.Camera);
  ARenderer.LightPosition = MeshLightOf(AWorld.LightPos);
  ARenderer.LightAtInfinity = false;
  ARenderer.Ambient = AWorld.Ambient;
  ARenderer.Diffuse = AWorld.Diffuse;
  ARenderer.Shading = AShading;
  ARenderer.LevelColoring = LightnessColoring();
  ARenderer.CullBackFaces = AWorld.BackfaceCulling;
  ARenderer.Supersampling = std::min<int32_t>(AWorld.SuperFactor(), MaxMeshSupersampling);
  // The world's frames keep every sample shaded, as they always were.
  ARenderer.ShadeEverySample = true;
  ARenderer.Threads = AWorld.Threads;
}

TMeshFrameOutputs WorldFrameOutputs::For(TBitmap& AFrame, bool AKeepSurface) {
  TMeshFrameOutputs outputs{&AFrame};
  if (AKeepSurface) {
    outputs.Depth = &surface_.Depth;
    outputs.MeshId = &surface_.ModelIndex;
    // Face numbers arrive here as 64-bit values; Finish copies them into the surface's own list.
    outputs.FaceId = &faces_;
    outputs.Alpha = &surface_.Alpha;
  }
  return outputs;
}

void WorldFrameOutputs::Finish(const TBitmap& AFrame, bool AKeepSurface) {
  if (!AKeepSurface) {
    ClearSurface();
    return;
  }
  // A model's faces number below 2^31 (its face list is indexed by int32).
  surface_.Width = AFrame.Width();
  surface_.Height = AFrame.Height();
  surface_.FaceIndex.assign(faces_.begin(), faces_.end());
}

void WorldFrameOutputs::ClearSurface() {
  surface_.Width = surface_.Height = 0;
  surface_.Depth.clear();
  surface_.ModelIndex.clear();
  surface_.FaceIndex.clear();
  surface_.Alpha.clear();
}

}  // namespace world3d
