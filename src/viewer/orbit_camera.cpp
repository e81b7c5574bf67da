// The viewer's orbit, pan and zoom on the orbit view's pose.
#include "viewer/orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace world3d {

namespace {

// An angle brought into [-180, 180) so that endless turning stays exact.
double WrapDegrees(double degrees) {
  const double wrapped = std::fmod(degrees + 180.0, 360.0);
  return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

}  // namespace

double ViewerFocal(const ViewFrame& AFrame) {
  return FocalPerSmallerSide * std::max(1, std::min(AFrame.Width, AFrame.Height));
}

OrbitCamera::OrbitCamera(const OrbitView& AStart, double ARadius)
    : start_(AStart), view_(AStart), radius_(ARadius) {}

void OrbitCamera::Orbit(double ARight, double ADown) {
  if (!std::isfinite(ARight) || !std::isfinite(ADown)) return;
  view_.YawDegrees = WrapDegrees(view_.YawDegrees + ARight * OrbitDegreesPerPixel);
  view_.PitchDegrees = std::clamp(view_.PitchDegrees + ADown * OrbitDegreesPerPixel,
                                  -MaxPitchDegrees, MaxPitchDegrees);
}

void OrbitCamera::Turn(double ADegrees) {
  if (std::isfinite(ADegrees)) view_.YawDegrees = WrapDegrees(view_.YawDegrees + ADegrees);
}

void OrbitCamera::Pan(double ARight, double ADown, const ViewFrame& AFrame) {
  if (!std::isfinite(ARight) || !std::isfinite(ADown)) return;
  const OrbitPlacing placing = Place(AFrame);
  // A pixel on the pivot's plane is distance / focal world units wide.
  const double unit = placing.Distance / placing.Camera.Fx;
  const auto& right = placing.Camera.Rotation[0];
  const auto& up = placing.Camera.Rotation[1];
  for (int axis = 0; axis < 3; ++axis) {
    pivot_[axis] += (-ARight * right[axis] + ADown * up[axis]) * unit;
  }
  KeepPivotInReach();
}

void OrbitCamera::ZoomAt(double ANotches, double AX, double AY, const ViewFrame& AFrame,
                         std::optional<double> ASurfaceDepth) {
  if (!std::isfinite(ANotches) || !std::isfinite(AX) || !std::isfinite(AY)) return;
  const OrbitPlacing placing = Place(AFrame);
  const double factor = std::clamp(view_.Distance * std::pow(ZoomPerNotch, ANotches),
                                   MinDistanceFactor, MaxDistanceFactor);
  const double shrink = factor / view_.Distance;
  // The point under the cursor at the surface's depth, or the pivot's
  // plane's. The camera and the pivot move towards it by the distance's
  // ratio (a scaling about it), so the ray from the camera to it keeps its
  // direction and the point stays under the cursor; a shrink above zero
  // never takes the camera past it.
  const bool onSurface = ASurfaceDepth && std::isfinite(*ASurfaceDepth) && *ASurfaceDepth > 0;
  const double depth = onSurface ? *ASurfaceDepth : placing.Distance;
  const TMeshCamera& camera = placing.Camera;
  const double unit = depth / camera.Fx;
  const double across = (AX - camera.Cx) * unit;
  const double down = (AY - camera.Cy) * unit;
  for (int axis = 0; axis < 3; ++axis) {
    // The point straight ahead at that depth: the pivot itself on its
    // plane; else from the camera forward (-Z, its third row negated).
    const double ahead = onSurface ? camera.Position[axis] - depth * camera.Rotation[2][axis]
                                   : pivot_[axis];
    const double under =
        ahead + across * camera.Rotation[0][axis] - down * camera.Rotation[1][axis];
    pivot_[axis] = under + (pivot_[axis] - under) * shrink;
  }
  view_.Distance = factor;
  KeepPivotInReach();
}

void OrbitCamera::Reframe() {
  view_ = start_;
  pivot_ = {0, 0, 0};
}

void OrbitCamera::KeepPivotInReach() {
  const double reach = MaxPivotRadii * radius_;
  const double length = std::hypot(pivot_[0], pivot_[1], pivot_[2]);
  if (!(length <= reach)) {
    // Also catches a pivot that is not finite: back to the centre.
    const double scale = std::isfinite(length) ? reach / length : 0.0;
    for (double& value : pivot_) value *= scale;
  }
}

OrbitPlacing OrbitCamera::Place(const ViewFrame& AFrame) const {
  OrbitPlacing placing = PlaceOrbitView(view_, OrbitSphere{pivot_, radius_},
                                        OrbitFrame{AFrame.Width, AFrame.Height, ViewerFocal(AFrame)});
  placing.Camera.Near = std::min(placing.Camera.Near, placing.Distance / 4);
  return placing;
}

}  // namespace world3d
