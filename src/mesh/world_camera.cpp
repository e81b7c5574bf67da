/*
 * Carries the world's camera and light over to the mesh's axes. Both go through the same half turn
 * that the models' vertices get, so their places relative to each other are kept.
 */
#include "mesh/world_camera.h"

namespace world3d {

TVector HalfTurnAboutX(const TVector& AVector) { return TVector{AVector.X, -AVector.Y, -AVector.Z}; }

TMeshCamera MeshCameraOf(const TCamera& ACamera) {
  const TVector right = HalfTurnAboutX(ACamera.XAxis);
  // A world YAxis of (0, 1, 0) turns into (0, -1, 0), still down, and the negation makes it up.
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

}  // namespace world3d
