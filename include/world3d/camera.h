// TCamera: the eye point, its three axes, the projection constants and the
// six frustum planes used to cull models and faces.
//
// Camera space: x toward the right edge of the frame, y toward the bottom,
// z along the viewing direction. The axes are turned rigidly and never
// re-normalised. None of these operations has a guard of its own.
#pragma once

#include <array>
#include <cstdint>

#include "world3d/mesh.h"

namespace world3d {

// Where a bounding sphere lies against the frustum: wholly inside (0),
// wholly outside (1) or crossing a plane (2).
enum TSphereVisibility : uint8_t { SphereInside = 0, SphereOutside = 1, SphereCrossing = 2 };

// A world point P is inside when DotProduct(Normal, P) <= Distance; the
// normal points out of the frustum.
struct TPlane {
  TVector Normal;
  double Distance = 0.0;
};

class TCamera {
 public:
  std::array<TPlane, 6> ViewPlanes{};   // camera-space normals, slots 1..5
  std::array<TPlane, 6> WorldPlanes{};  // 0 near, 1 far, 2 left, 3 top, 4 right, 5 bottom
  // The frame centre in output pixels (set by T3DWorld::SetViewport) and the
  // focal length in pixels: a point at camera depth z projects FocalLength / z
  // times its x and y away from the centre.
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t FocalLength = 0;
  TVector Position = ZeroVector;
  TVector ZAxis{0.0, 0.0, 1.0};
  TVector YAxis{0.0, 1.0, 0.0};
  TVector XAxis{1.0, 0.0, 0.0};
  double Near = 10.0;  // the near and far planes' distances along ZAxis
  double Far = 10000.0;

  // Builds the camera-space side planes from CenterX, CenterY and
  // FocalLength. Call it after T3DWorld::SetViewport (which sets the centre)
  // and again whenever the centre or FocalLength change; until then the
  // planes cull nothing or the wrong things.
  void SetupFrustum();
  // Turns the planes of SetupFrustum into world space at the current
  // Position, axes, Near and Far. Render calls it at the start of every frame.
  void UpdateFrustum();
  // v (a point minus Position) replaced by its camera coordinates.
  void ToCameraSpace(TVector& v) const;
  TVector ToWorldSpace(const TVector& v) const;
  bool InsidePlane(uint8_t plane, const TVector& p) const;
  TSphereVisibility SphereVisibility(const TSphere& sphere) const;
  // Turns the camera about its own X (0), Y (1) or Z (other) axis by `angle`
  // radians: the other two axes turn, that one stays.
  void Turn(uint8_t axis, double angle);
  // Moves Position by `distance` along the camera's X (0), Y (1) or Z (2)
  // axis; another axis number leaves it where it is.
  void MoveAlong(uint8_t axis, double distance);
};

}  // namespace world3d
